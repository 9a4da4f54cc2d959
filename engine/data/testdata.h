// engine/data/testdata.h: a fresh, empty dataset of a chosen size for unit tests.
#pragma once
#include "engine/data/data.h"
#include "engine/interp/interp.h"

inline void fresh_dataset(uint64_t bytes = 1048576)
{
    if (!varlist) alloc_fixed_u();
    if (begin_of_memory) free_data_area();
    alloc_data_area(bytes);
    nvar = nobs = i_nvar = 0;
    srtlist[0] = 0;
    sysflag = 0;
    updata = 0;
    hastmp_vars = 0;
    repart_cnt = shift_cnt = 0;
}
