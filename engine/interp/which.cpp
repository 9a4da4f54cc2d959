// engine/interp/which.cpp: the which command: where a command is found.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/base/poll.h"
#include "engine/interp/adopath.h"
#include "engine/interp/interp.h"
#include "engine/interp/typefile.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

namespace {

// A plug-in's version lines: after each "pluginversionnumber" in the library, the text from its
// "*!" to the line's end (a CR, LF or NUL within 80 bytes; none within them, nothing shown).
void vernum_plugin(const char* path)
{
    if (s_outlev >= 3) return;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return;
    std::string bytes;
    char block[512];
    for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) {
        if (poll_break()) break;
        bytes.append(block, n);
    }
    std::fclose(f);
    if (stopflag) return;
    static constexpr std::string_view mark = "pluginversionnumber*!";
    outlev_guard lev(0);
    for (size_t at = bytes.find(mark); at != std::string::npos; at = bytes.find(mark, at + 1)) {
        size_t from = at + mark.size() - 2;
        size_t end = bytes.find_first_of(std::string_view("\r\n\0", 3), from);
        if (end == std::string::npos || end - from >= 80) continue;
        spout21(bytes.substr(from, end - from).c_str());
        newline();
    }
}

// The path found on a line, then its version lines.
int show_found(const char* path, bool all, bool helpfile)
{
    {
        outlev_guard lev(1);
        if (all) newline();
        spout21(path);
        newline();
    }
    int rc = display_file(path, false, false, helpfile);
    if (rc == 1) return 1;
    return 0;
}

int vers_other(const std::string& name, const std::string& sfx, bool all)
{
    static const char* const text[] = {"mnu", "hlp", "nxhlp", "class", "dlg", "idlg", "ihlp", "style", "lumo",
                                       "key", "maint"};
    bool istext = false;
    for (const char* t : text) istext = istext || sfx == t;
    bool help = sfx == "hlp" || sfx == "nxhlp" || sfx == "ihlp";
    char path[504];
    bool found = false;
    for (int n = 1; srchado(name.c_str(), sfx.c_str(), n, path); ++n) {
        found = true;
        if (istext) {
            if (int rc = show_found(path, all, help)) return rc;
        } else {
            {
                outlev_guard lev(1);
                if (all) newline();
                spout21(path);
                newline();
            }
            if (sfx == "plugin") vernum_plugin(path);
        }
        if (stopflag) return error(1);
        if (!all) break;
    }
    if (!found) {
        errline(0, "file " + name + "." + sfx + " not found along adopath");
        return 111;
    }
    return 0;
}

}  // namespace

int verscmd()
{
    char name[504];
    if (int rc = gettokfn(name)) return error(rc);
    if (int rc = readoptions()) return rc < 0 ? error(198) : rc;
    bool all = takeopt("all", 1);
    if (int rc = chkopt()) return rc;
    std::string word = name;
    size_t dot = word.rfind('.');
    if (dot != std::string::npos && word.find('/') == std::string::npos) {
        std::string sfx = word.substr(dot);
        if (sfx != ".ado") {
            static const char* const own[] = {".mnu", ".hlp", ".nxhlp", ".class", ".dlg", ".idlg", ".ihlp",
                                              ".scheme", ".plugin", ".style", ".lumo", ".llib", ".key", ".maint"};
            bool known = false;
            for (const char* o : own) known = known || sfx == o;
            if (!known) {
                errline(0, "file " + word + " not allowable filetype");
                return 610;
            }
            return vers_other(word.substr(0, dot), sfx.substr(1), all);
        }
        word.erase(dot);
    }
    bool found = false;
    if (const char* full = findbuiltin(word.c_str())) {
        {
            outlev_guard lev(1);
            spout21("built-in command:  ");
            spout21(full);
            newline();
        }
        if (!all) return 0;
        found = true;
    }
    if (chkname(word.c_str(), 0) == 0) {
        char path[504];
        for (int n = 1; srchado(word.c_str(), "ado", n, path); ++n) {
            if (int rc = show_found(path, all, false)) return rc;
            found = true;
            if (!all) break;
        }
    }
    if (!found) {
        errline(0, "command " + word + " not found as either built-in or ado-file");
        return 111;
    }
    return 0;
}
