// fuzz/prefs_fuzz.cpp: preference files. Each input is opened as a preferences store and
// loaded through the global preference groups, saved and posted, then opened and loaded
// again, and the translators' settings are shown.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/interp/settings.h"
#include "engine/interp/sprefs.h"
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
    fz_write("in.prefs", data, size);
    char cwd[4096];
    std::string dir = ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" : "./";
    pref_store* const user = prefH;
    prefH = prefopen(dir.c_str(), "in.prefs");
    sprefs_init();
    sprefs_load();
    sprefs_save();
    prefwrite(prefH);
    prefclose(prefH);
    prefH = prefopen(dir.c_str(), "in.prefs");
    sprefs_load();
    for (const char* t : {"veml2ps", "veml2txt", "log2prn", "Results2prn", "txt2ps", "gph2ps"})
        fz_run(std::string("capture translator query ") + t);
    fz_run("capture transmap query");
    fz_run("capture transmap query nxhlp");
    prefclose(prefH);
    prefH = user;   // fz_end puts the settings back from the user's store
    fz_end();
    return 0;
}
