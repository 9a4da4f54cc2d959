// fuzz/dlgpgm_fuzz.cpp: dialog PROGRAMs. Each input's lines run as a PROGRAM (and each line also
// as an if condition) against one dialog object tree built from a fixed file; every outcome must
// be a code of the interpreter's table or one an `exit N` of the input gives, the nesting depth
// must be back at 0, and the objects go with discard. Inputs holding a `nexum` statement are
// skipped: they would run the commands the input assembled.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dlgrun_internal.h"
#include "fuzz/harness.h"
#include "graphics/classes/classes.h"

namespace {

const char fz_dlg[] =
    "VERSION 10.1\nPOSITION 0 0 300 200\nOK ok1\nSUBMIT sub1, uaction(p)\n"
    "DIALOG main, title(M) tabtitle(T)\nBEGIN\n"
    "  EDIT ed 1 1 1 1, error(E) option(dep)\n  CHECKBOX ck 1 1 1 1, option(robust)\n"
    "  SPINNER lev 1 1 1 1, option(level)\n  RADIO fw 1 1 1 1, first option(fweight)\n"
    "  RADIO aw 1 1 1 1, last option(aweight)\n  EDIT fn 1 1 1 1, option(saving)\n"
    "  GROUPBOX gb 1 1 1 1\n  TEXTBOX tb 1 1 1 1, label(t)\nEND\n"
    "PROGRAM q\nBEGIN\n  put \"q\"\nEND\n";

// The codes an `exit N` statement of the input may return: N is the program's own.
std::vector<int> exit_codes;

bool allowed(int rc)
{
    static const int codes[] = {0, 100, 101, 111, 198, 200, 4027, 9996, 9997, 9998};
    for (int c : codes)
        if (rc == c) return true;
    for (int c : exit_codes)
        if (rc == c) return true;
    return rc >= 9001 && rc <= 9023;
}

void collect_exit_codes(const std::vector<std::string>& lines)
{
    exit_codes.clear();
    for (const std::string& l : lines)
        for (size_t p = l.find("exit"); p != std::string::npos; p = l.find("exit", p + 4)) {
            const char* s = l.c_str() + p + 4;
            char* end = nullptr;
            long n = std::strtol(s, &end, 10);
            if (end != s) exit_codes.push_back(static_cast<int>(n));
        }
}

std::vector<std::string> lines_of(const uint8_t* data, size_t size)
{
    std::vector<std::string> out(1);
    for (size_t i = 0; i < size; ++i) {
        char c = static_cast<char>(data[i]);
        if (c == '\n') out.emplace_back();
        else if (c != '\0' && c != '\r') out.back() += c;
    }
    return out;
}

bool submits(const std::string& line)
{
    size_t p = line.find_first_not_of(' ');
    return p != std::string::npos && line.compare(p, 5, "nexum") == 0;
}

void check(int rc)
{
    if (!allowed(rc) || scriptdepth != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fz_init_fuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16 * 1024) return 0;
    std::vector<std::string> lines = lines_of(data, size);
    for (const std::string& l : lines)
        if (submits(l)) return 0;
    collect_exit_codes(lines);
    fz_start();
    fz_begin();
    fz_write("fz.dlg", reinterpret_cast<const uint8_t*>(fz_dlg), std::strlen(fz_dlg));
    fz_run("global S_ADO \".\"");
    if (fz_run("_dialog create fz") == 0) {
        cls_key res = cls_keyofnm("fz_dlg");
        cls_key arr = nullkey;
        if (cls_declare_array(res, "p") == 0) arr = cls_keyofnm_inclass(res, "p");
        for (const std::string& l : lines) cls_arr_push_str(arr, l.c_str());
        std::string out, name;
        check(runguipgm(out, dlg_cmdmax, arr, res, true, &name, false));
        cls_key one = nullkey;
        if (cls_declare_array(res, "c") == 0) one = cls_keyofnm_inclass(res, "c");
        for (const std::string& l : lines) {
            cls_arr_push_str(one, ("if " + l + " {").c_str());
            cls_arr_push_str(one, "}");
            check(runguipgm(out, dlg_cmdmax, one, res, true, &name, false));
            cls_array_pop(one);
            cls_array_pop(one);
        }
    }
    fz_run("discard");
    cls_discard();
    fz_end();
    return 0;
}
