// engine/data/cmdutil.h: small helpers the data command handlers share.
#pragma once

#include <initializer_list>

#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"

namespace nxdata {

// One step of a polling loop; true when a Break asks the caller to stop.
inline bool poll_break()
{
    if (++poll_counter >= poll_rate) search_event();
    return stopflag != 0;
}

}  // namespace nxdata
