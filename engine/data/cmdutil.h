// engine/data/cmdutil.h: small helpers the data command handlers share.
#pragma once

#include <initializer_list>

#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"

namespace nxdata {

// Writes pieces at the error level and ends the line; returns rc.
inline int errline(int rc, std::initializer_list<const char*> pieces)
{
    unsigned char saved = c_outlev;
    c_outlev = 3;
    for (const char* p : pieces) spout21(p);
    newline();
    c_outlev = saved;
    return rc;
}

}  // namespace nxdata
