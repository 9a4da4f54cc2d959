// engine/interp/frontcmds.cpp: small commands that reach the user interface (beep, more, haver,
// window, the dialog words, inviewer).
// Under by, beep and more never get here: the by prefix refuses them first (r(190)).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/interp/commands.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/console_input.h"
#include "engine/interp/tokenizer.h"
#include "engine/base/text.h"
#include "engine/files/files.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"

namespace {

// Both take no argument: anything left on the line is 198.
bool has_argument()
{
    return gettok(prsestd)[0] != '\0';
}

}  // namespace

int cbeep()
{
    if (has_argument()) return error(198);
    makeabeep();
    return 0;
}

int more()
{
    if (has_argument()) return error(198);
    return vmlmore(vml_cur);
}

int haver_cmd()
{
    outlev_guard lev;
    c_outlev = outlev_error;
    spout21("haver is not supported on this platform.\n");
    return 198;
}

// ---- window ------------------------------------------------------------------------------------

namespace {

// word abbreviates full with at least min letters.
bool abbrev(const char* word, const char* full, size_t min)
{
    size_t n = std::strlen(word);
    return n >= min && n <= std::strlen(full) && std::strncmp(word, full, n) == 0;
}

// The alert box: a kind word, then up to four texts; the button pressed is the result.
// With report off (the dialog language) 198 and 101 come back without a message.
int stopbox_wrk(int report)
{
    if (nokbrd) return error(8002);
    char kindw[504];
    std::snprintf(kindw, sizeof kindw, "%s", gettok(prsestd));
    if (!kindw[0]) return report ? error(198) : 198;
    static const struct { const char* word; size_t min; int kind; } kinds[] = {
        {"cont", 1, 1}, {"note", 1, 1}, {"rusure", 1, 3}, {"abort", 2, 4}, {"stop", 2, 0}, {"again", 2, 3}};
    int kind = -1;
    for (const auto& k : kinds)
        if (abbrev(kindw, k.word, k.min)) { kind = k.kind; break; }
    if (kind < 0) return report ? notalow(kindw) : 101;
    std::string lines[4];
    for (auto& line : lines) {
        char tok[504];
        std::snprintf(tok, sizeof tok, "%s", gettok(prsestd));
        const char* t = tok[0] == '"' ? tok + 1 : tok;
        if (std::strlen(t) > 501) {
            outlev_guard lev;
            c_outlev = outlev_error;
            spout21("Warning: Message text exceeded maximum length\n");
        }
        line.assign(t, std::min<size_t>(std::strlen(t), 501));
    }
    std::string text = lines[0];
    for (int i = 1; i < 4; ++i) text += "\n" + lines[i];
    // The console's alert has no buttons to press: the kind only decides what is accepted.
    bigalert(text.c_str());
    return 0;
}

}  // namespace

int window_cmd()
{
    char sub[504];
    std::snprintf(sub, sizeof sub, "%s", gettok(prsestd));
    if (!sub[0]) return error(198);
    if (abbrev(sub, "stopbox", 4)) return stopbox_wrk(1);
    if (abbrev(sub, "fopen", 2)) return nokbrd ? error(8002) : wfopen(0);
    if (abbrev(sub, "fsave", 2)) return nokbrd ? error(8002) : wfopen(1);
    if (abbrev(sub, "menu", 1)) return nxcreatemenu();
    if (abbrev(sub, "manage", 3)) return subwin();
    if (abbrev(sub, "push", 4)) return nx_push();
    return notalow(sub);
}

// ---- built-in dialog words ---------------------------------------------------------------------
// The word itself (matched in full by the dispatcher) names the front end's action.
int dbcmd(const char* word)
{
    if (nokbrd) return error(8002);
    if (has_argument()) return error(198);
    return dbcmd_wrk(word);
}

// ---- inviewer ------------------------------------------------------------------------------------
// Runs the rest of the line (after an optional ":") with its output in a Viewer page: a markup
// log on a temporary file receives it while the Results window is off, and the Viewer shows
// the file. The command's own result stays inside the page; inviewer returns 0. In batch mode
// the command simply runs.
int inviewer()
{
    setcmd();
    if (cmd[0] == ':' && cmd[1] == '\0') setcmd();
    if (nokbrd) {
        selreq();
        return 0;
    }
    unsigned char busy = nexum_busy;
    nexum_busy = 0;
    char file[fnlen];
    mktmpfn(file);
    log_record page{};
    nxccpy(page.name, "__INVIEWER", sizeof page.name);
    int rc = log_logusing(file, 2, &page, 1, 1, 1);
    if (rc == 0) {
        vmlset_useroff(vml_reswin);
        selreq();
        newline();
        log_logclose(&page, 1);
        vmlset_useron(vml_reswin);
        std::string topic = std::string("\"") + file + "\", veml";
        spoutflush();
        winluh(getawi(), 19, topic.c_str(), 0);
    }
    nexum_busy = busy;
    if (!nexum_busy) enablecmdbtns();
    return rc;
}

