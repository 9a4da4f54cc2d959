// fuzz/serset_fuzz.cpp: serset blocks. Each input is read with file sersetread; what loads
// is listed, loaded as the dataset, sorted, written again and read back.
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
    fz_write("in.ser", data, size);
    fz_run("capture file open fh using in.ser, read binary");
    const int rc = fz_run("capture file sersetread fh");
    fz_run("capture file close fh");
    if (rc == 0) {
        fz_run("capture serset dir");
        fz_run("capture local v : serset varnames");
        fz_run("capture local v : serset onlines 0 1 0 0 1 1 1 0 0 1");
        fz_run("capture local v : serset inarea 0 1 0 0 . 1 0 0");
        fz_run("capture serset summarize 1");
        fz_run("capture serset sort 1");
        fz_run("capture serset create_cspline 1 2");
        fz_run("capture serset 0");
        fz_run("capture file open fh using out.ser, write binary replace");
        fz_run("capture file sersetwrite fh");
        fz_run("capture file close fh");
        fz_run("capture file open fh using out.ser, read binary");
        fz_run("capture file sersetread fh");
        fz_run("capture file close fh");
        fz_run("capture serset use, clear");
        fz_run("capture list in 1/3");
    }
    fz_run("capture serset clear");
    fz_end();
    return 0;
}
