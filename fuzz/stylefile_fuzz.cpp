// fuzz/stylefile_fuzz.cpp: style files. Each input is the one style file of a folder, read by a
// population once under a plain name and once under a metaname, then the class store is discarded.
#include <cstddef>
#include <cstdint>

#include "fuzz/harness.h"
#include "graphics/classes/classes.h"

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
    static const uint8_t null_class[] = "class null {\n}\n";
    fz_write("null.class", null_class, sizeof null_class - 1);
    fz_write("fzstyle-a.style", data, size);
    fz_write("fzmeta-p#a.style", data, size);
    fz_run("global S_ADO .");
    stypop("fzobj", "fzstyle");
    stypop("fzobj", "fzmeta");
    stypopclear("fzobj");
    cls_discard();
    fz_end();
    return 0;
}
