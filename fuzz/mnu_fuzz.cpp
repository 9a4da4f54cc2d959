// fuzz/mnu_fuzz.cpp: menu-definition files. Each input is read as nexum10.mnu along a private
// ado path that also holds sub.mnu, into a builder that records menus and items. Every reading
// ends in 0 or 1 with at most one alert.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "fuzz/harness.h"
#include "gui/mnufile.h"

namespace {

const char sub_mnu[] = "\"Inner\" \"describe\"\n---\nDeep {\n\"x\" \"y\"\n}\n#include [nosuch]\n";

std::deque<int> menus;   // stable addresses for the menus handed out
int alerts = 0;

void* rec_addmenu(const char* label, const char* tag, void* parent)
{
    if (!label) std::abort();
    if (!parent) {
        // The application's menus by tag, as a front end answers them.
        static const char* const tags[] = {"nxData", "nxGraphics", "nxStatistics", "nxUser", "nxImport", "nxExport"};
        bool known = false;
        for (const char* t : tags) known = known || (tag && std::strcmp(tag, t) == 0);
        if (!known) return nullptr;
    }
    if (std::strlen(label) > mnu_desclen || (tag && std::strlen(tag) > mnu_desclen)) std::abort();
    menus.push_back(0);
    return &menus.back();
}

int rec_additem(const char* label, const char* action, void* menu)
{
    if (!menu) std::abort();
    if (label && std::strlen(label) > mnu_desclen) std::abort();
    if (action && std::strlen(action) > mnu_actionlen) std::abort();
    ++*static_cast<int*>(menu);
    return 0;
}

void rec_alert(const char*) { ++alerts; }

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
    fz_write("sub.mnu", reinterpret_cast<const uint8_t*>(sub_mnu), std::strlen(sub_mnu));
    fz_write("nexum10.mnu", data, size);
    fz_run("global S_ADO \".\"");
    mnu_builder b;
    b.addmenu = rec_addmenu;
    b.additem = rec_additem;
    b.alert = rec_alert;
    mnu_set_builder(b);
    menus.clear();
    alerts = 0;
    int rc = makenexummenus();
    if ((rc != 0 && rc != 1) || alerts > 1) std::abort();
    fz_end();
    return 0;
}
