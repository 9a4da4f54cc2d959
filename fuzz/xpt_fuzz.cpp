// fuzz/xpt_fuzz.cpp: XPORT transport files. Each input is read by fdadescribe and fdause,
// once as the data file and once as the formats file beside it; what loads is saved again
// with fdasave and read back.
#include <cstddef>
#include <cstdint>

#include "engine/interp/interp.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fz_init_fuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024) return 0;
    fz_start();
    fz_begin();
    fz_write("in.xpt", data, size);
    fz_run("capture fdadescribe in.xpt");
    fz_run("capture fdadescribe in.xpt, member(formats)");
    fz_run("capture fdause in.xpt, clear novallabels");
    fz_run("capture fdause in.xpt, clear");
    // The same bytes as the value labels of a member that names a user format.
    fz_write("formats.xpf", data, size);
    fz_run("capture clear");
    fz_run("capture set obs 1");
    fz_run("capture gen x = 1");
    fz_run("capture label define fmt 1 \"a\"");
    fz_run("capture label values x fmt");
    fz_run("capture fdasave lab.xpt, replace vallabfile(none)");
    fz_run("capture fdause lab.xpt, clear");
    fz_run("capture fdause in.xpt, clear novallabels");
    if (captrc == 0) {
        fz_run("capture describe");
        fz_run("capture list in 1/3");
        if (fz_run("capture fdasave out.xpt, replace rename vallabfile(both)") == 0) {
            fz_run("capture fdadescribe out.xpt");
            fz_run("capture fdause out.xpt, clear");
        }
    }
    fz_end();
    return 0;
}
