// fuzz/dlg_fuzz.cpp: dialog files. Each input is read as foo.dlg along a private ado path that
// also holds two .idlg files (controls and top-level statements), listed and built into objects;
// then the dialogs and the class store are discarded.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/harness.h"
#include "graphics/classes/classes.h"

namespace {

const char ctl_idlg[] = "EDIT e9 +10 @ 100 ., label(x) max(5)\nLISTBOX l9 1 1 1 1, contents(scalar)\n";
const char top_idlg[] = "OK ok9\nLIST l9\nBEGIN\n\"a b\"\nEND\n";

}  // namespace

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
    fz_write("ctl.idlg", reinterpret_cast<const uint8_t*>(ctl_idlg), std::strlen(ctl_idlg));
    fz_write("top.idlg", reinterpret_cast<const uint8_t*>(top_idlg), std::strlen(top_idlg));
    fz_write("foo.dlg", data, size);
    fz_run("global S_ADO \".\"");
    fz_run("_dialog create foo, debug");
    fz_run("_dialog create foo again");
    fz_run("discard");
    cls_discard();
    fz_end();
    return 0;
}
