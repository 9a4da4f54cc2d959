// gui/notes.cpp: the notes dialogs' writer. It changes the owner's characteristics directly;
// only a changed text leaves a line in the Results window, as no command is run for it.
#include "gui/notes.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"

namespace {

std::string charname(int n) { return "note" + std::to_string(n); }

}  // namespace

int notes_dlg()
{
    if (nvar == 0) return error(111);
    notes_dlg_wrk(0);
    return 0;
}

std::string notes_owner(int vidx)
{
    if (vidx <= 0 || vidx > nvar) return "_dta";
    return varlist[vidx - 1];
}

std::string note_text(const char* owner, int n)
{
    const char* t = nxcharptr(owner, charname(n).c_str());
    return t ? std::string(t).substr(0, macrolen - 1) : std::string();
}

int notes_count(const char* owner)
{
    std::string t = note_text(owner, 0);
    if (t.empty()) return 0;
    long n = std::strtol(t.c_str(), nullptr, 10);
    return n > 0 && n < 10000 ? static_cast<int>(n) : 0;
}

std::string notes_stamp(const std::string& text)
{
    std::string out = text;
    size_t at = 0;
    while ((at = out.find(" TS ", at)) != std::string::npos) {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char date[32], stamp[64];
        mkwdate(date, tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
        std::snprintf(stamp, sizeof stamp, " %s %02d:%02d:%02d ", date, tm.tm_hour, tm.tm_min, tm.tm_sec);
        out.replace(at, 4, stamp);
        at += std::string(stamp).size() - 1;
    }
    return out;
}

int notes_output_cmd(const char* owner, int step, int n, const char* text)
{
    switch (step) {
    case note_add: {
        int count = notes_count(owner);
        if (int rc = charsave(owner, charname(count + 1).c_str(), text)) return rc;
        return charsave(owner, "note0", std::to_string(count + 1).c_str());
    }
    case note_modify: {
        if (n < 1) return 198;
        if (note_text(owner, n) != text)
            if (int rc = charsave(owner, charname(n).c_str(), text)) return rc;
        std::string line = "- note " + std::to_string(n) + " for '" + owner + "' modified to \"" + text + "\"";
        outlev_guard lev(1);
        spout21(line.c_str());
        newline();
        spoutflush();
        return 0;
    }
    case note_drop:
        if (n < 1) return 198;
        return charsave(owner, charname(n).c_str(), "");
    default: return 198;
    }
}
