// fuzz/translate_fuzz.cpp: the text translators. Each input is a file translated as markup to
// text and to PostScript, and as a log to PostScript, into scratch files.
#include <cstddef>
#include <cstdint>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fz_init_fuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024) return 0;
    fz_start();
    fz_begin();
    fz_write("in.veml", data, size);
    fz_run("capture translate in.veml out.txt, replace user(fuzz) projecttext(p)");
    fz_run("capture translate in.veml out.ps, replace");
    fz_run("capture translate in.veml out.ps, translator(log2ps) replace fontsize(60)");
    fz_end();
    return 0;
}
