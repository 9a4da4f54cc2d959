// fuzz/classfile_fuzz.cpp: class files. Each input is loaded as fz.class when the class fz is
// first needed, then the class store is discarded.
#include <cstddef>
#include <cstdint>

#include "fuzz/guard.h"
#include "fuzz/harness.h"
#include "graphics/classes/classes.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fz_init_fuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A class file runs as a do-file does: the same refusals apply. Up to 8 MB, so that a
    // class of a few hundred thousand members (as large as a package may bring) is in reach.
    if (size > 8 * 1024 * 1024 || fz_refused(data, size)) return 0;
    fz_start();
    fz_begin();
    fz_write("fz.class", data, size);
    cls_key k;
    cls_findclasstype(&k, "fz");
    cls_discard();
    fz_end();
    return 0;
}
