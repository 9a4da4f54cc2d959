// fuzz/dofile_fuzz.cpp: do-files. Each input is a do-file run with `do`.
#include <cstddef>
#include <cstdint>

#include "fuzz/guard.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fz_init_fuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 32 * 1024 || fz_refused(data, size)) return 0;
    fz_start();
    fz_begin();
    fz_write("in.do", data, size);
    fz_run("capture noisily do in.do");
    fz_end();
    return 0;
}
