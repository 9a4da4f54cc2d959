// fuzz/grec_fuzz.cpp: the graph editor's recordings. A recording is played and saved by lines
// the front end sends to the graph object's member programs with the recording's path in them
// (grec_quoted_path): `.G1.RecorderPlay `"path"'` and `.G1.RecorderEnd `"path"'`. Each input is
// such a path (a file name from the recordings folder, the save sheet or the preferences, cut at
// its first zero byte); a stand-in class takes each line's argument text as it arrives. The text
// must be the path in its compound double quotes, unchanged by the line's macro expansion, or
// the path must have been refused (a line end, or a backslash before a $ or `) and nothing sent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/interp/macros.h"
#include "fuzz/harness.h"
#include "graphics/classes/classes.h"
#include "graphics/editor/gedi.h"

namespace {

const char fix_class[] =
    "class grecfix {\n    double x = 1\n}\n"
    "program RecorderPlay\n    global GREC_GOT : copy local 0\nend\n"
    "program RecorderEnd\n    global GREC_GOT : copy local 0\nend\n";

std::string got()
{
    int len = 0;
    const char* v = macfind("GREC_GOT", &len);
    return v ? v : "";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fz_init_fuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 2048) return 0;
    const std::string path(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    fz_start();
    fz_begin();
    fz_write("grecfix.class", reinterpret_cast<const uint8_t*>(fix_class), std::strlen(fix_class));
    fz_run("global S_ADO \".\"");
    if (fz_run(".G1 = .grecfix.new") != 0) std::abort();
    std::string quoted;
    if (!grec_quoted_path(path, &quoted)) {
        // Refused only for a line end, or a backslash before a $ or `.
        bool carried = path.find_first_of("\r\n") == std::string::npos;
        for (size_t i = 1; i < path.size(); ++i)
            if ((path[i] == '$' || path[i] == '`') && path[i - 1] == '\\') carried = false;
        if (carried) std::abort();
    } else {
        const std::string want = "`\"" + path + "\"'";
        for (const char* program : {"RecorderPlay", "RecorderEnd"}) {
            fz_run("global GREC_GOT");
            if (fz_run(std::string(".G1.") + program + " " + quoted) != 0) std::abort();
            if (got() != want) std::abort();
        }
    }
    fz_run("global GREC_GOT");
    cls_discard();
    fz_end();
    return 0;
}
