// fuzz/dta_fuzz.cpp: dataset files. Each input is a file read by `describe using` and `use`
// (whole and in parts); what loads is compressed, sorted, preserved and restored, saved and
// read back. The program's own files must always read back: a snapshot restore or a saved file
// refused (any code but a Break's) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
    fz_write("in.dta", data, size);
    fz_run("capture describe using in.dta");
    fz_run("capture describe using in.dta, short");
    // Parts of the file: a range, and two variables under an if clause on a third.
    fz_run("capture describe using in.dta, varlist");
    fz_run("local vl `r(varlist)'");
    fz_run("capture use in 2/4 using in.dta, clear");
    fz_run("capture use `:word 2 of `vl'' `:word 1 of `vl'' if !missing(`:word 3 of `vl'') in -3/l using in.dta, clear");
    fz_run("capture use in.dta, clear");
    if (captrc == 0) {
        fz_run("capture describe");
        fz_run("capture label list");
        fz_run("capture list in 1/3");
        fz_run("capture compress");
        fz_run("capture sort _all");
        // A Break (the harness's limit of CPU) may end any of them; nothing else may.
        auto taken = [] { return captrc == 0 || captrc == 1; };
        fz_run("capture preserve");
        if (captrc == 0) {
            fz_run("capture drop in 1");
            fz_run("capture restore");
            if (!taken()) std::abort();
        }
        if (fz_run("capture save out.dta, replace") == 0 && captrc == 0) {
            fz_run("capture describe using out.dta");
            if (!taken()) std::abort();
            fz_run("capture use out.dta, clear");
            if (!taken()) std::abort();
        }
    }
    fz_end();
    return 0;
}
