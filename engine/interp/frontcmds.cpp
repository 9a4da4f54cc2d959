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
#include "engine/interp/services.h"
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

// The pause's answer is a key, not a code: only a Break (q at the pause) stops the caller.
int more()
{
    if (has_argument()) return error(198);
    vmlmore(vml_cur);
    return stopflag ? 1 : 0;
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
    // The button pressed is the command's result (a question answered No gives 1).
    return bigalert(kind, lines[0].c_str(), lines[1].c_str(), lines[2].c_str(), lines[3].c_str());
}

}  // namespace

int window_cmd()
{
    char sub[504];
    std::snprintf(sub, sizeof sub, "%s", gettok(prsestd));
    if (!sub[0]) return error(198);
    if (abbrev(sub, "stopbox", 4)) return stopbox_wrk(1);
    if (int rc = 0; fe_window_subcmd(sub, &rc)) return rc;
    if (abbrev(sub, "fopen", 2)) return nokbrd ? error(8002) : wfopen(0);
    if (abbrev(sub, "fsave", 2)) return nokbrd ? error(8002) : wfopen(1);
    if (abbrev(sub, "menu", 1)) return nxcreatemenu();
    if (abbrev(sub, "manage", 3)) return subwin();
    if (abbrev(sub, "push", 4)) return nx_push();
    return notalow(sub);
}

// ---- window manage workers ---------------------------------------------------------------------
// The front end parses the subcommand words; these read the names that follow.

namespace {

// The next token, one leading double quote dropped, kept to at most keep characters.
std::string window_name(size_t keep)
{
    const char* t = gettok(prsestd);
    if (*t == '"') ++t;
    return std::string(t).substr(0, keep);
}

// 0, or the "not allowed" error for a word left on the line.
int no_extra_word()
{
    const char* extra = gettok(prsestd);
    return extra[0] ? notalow(extra) : 0;
}

// The named Viewer, or the topmost one without a name; null with an error code in *rc for
// an extra word.
void* get_wi_from_parsed_viewername(int* rc)
{
    std::string name = window_name(503);
    *rc = no_extra_word();
    if (*rc) return nullptr;
    return name.empty() ? topwi() : wifromname(name.c_str());
}

}  // namespace

int subwin_rename_graph()
{
    std::string from = window_name(503);
    if (from.empty()) return required("current graph name");
    std::string to = window_name(503);
    if (to.empty()) return required("new graph name");
    if (int rc = no_extra_word()) return rc;
    graph_link().rename(from.c_str(), to.c_str());
    return 0;
}

int subwin_save_prefs()
{
    std::string name = window_name(34);
    if (name.empty()) return 198;
    if (int rc = no_extra_word()) return rc;
    if (save_prefs(nullptr, name.c_str())) return fierr(693, (name + ".rc").c_str());
    return 0;
}

int subwin_load_prefs()
{
    std::string name = window_name(34);
    if (name.empty()) return 198;
    if (int rc = no_extra_word()) return rc;
    if (load_prefs(name.c_str())) return fierr(601, (name + ".rc").c_str());
    return 0;
}

// window manage: close|forward viewer|graph [name], rename graph old new, minimize, restore,
// maintitle text, update, prefs save|load name, print viewer|graph [name]. The workers read the
// names; minimize, restore, update and maintitle do nothing here.
int subwin_words()
{
    auto is = [](const char* word, const char* full, size_t min) {
        size_t n = std::strlen(word);
        return n >= min && n <= std::strlen(full) && std::strncmp(word, full, n) == 0;
    };
    char w[504];
    std::snprintf(w, sizeof w, "%s", gettok(prsestd));
    if (!w[0]) return error(198);
    bool close = is(w, "close", 2), forward = is(w, "forward", 2);
    if (close || forward || is(w, "print", 2)) {
        char kind[504];
        std::snprintf(kind, sizeof kind, "%s", gettok(prsestd));
        bool viewer = is(kind, "viewer", 1);
        if (!viewer && !is(kind, "graph", 1)) return kind[0] ? notalow(kind) : error(198);
        if (close) return viewer ? subwin_close_viewer() : subwin_close_graph();
        if (forward) return viewer ? subwin_forward_viewer() : subwin_forward_graph();
        gettok(prsestd);   // the window name, which printing does not use here
        if (const char* extra = gettok(prsestd); extra[0]) return notalow(extra);
        return 0;
    }
    if (is(w, "rename", 3)) {
        char kind[504];
        std::snprintf(kind, sizeof kind, "%s", gettok(prsestd));
        if (!is(kind, "graph", 1)) return kind[0] ? notalow(kind) : error(198);
        return subwin_rename_graph();
    }
    if (is(w, "prefs", 4)) {
        char how[504];
        std::snprintf(how, sizeof how, "%s", gettok(prsestd));
        if (is(how, "save", 4)) return subwin_save_prefs();
        if (is(how, "load", 4)) return subwin_load_prefs();
        return how[0] ? notalow(how) : error(198);
    }
    if (is(w, "minimize", 3) || is(w, "restore", 3) || is(w, "update", 2) || is(w, "maintitle", 5)) return 0;
    return notalow(w);
}

int subwin_forward_viewer()
{
    int rc = 0;
    if (void* w = get_wi_from_parsed_viewername(&rc)) wi_focus(w);
    return rc;
}

int subwin_close_viewer()
{
    int rc = 0;
    void* w = get_wi_from_parsed_viewername(&rc);
    if (rc || !w) return rc;
    std::string name = wi_name(w);
    if (name.empty()) {
        // A Viewer without a name is closed by its number, which becomes its name.
        name = "#1";
        wi_setname(w, name.c_str());
    }
    wi_closeviewer(name.c_str());
    return 0;
}

int subwin_forward_graph()
{
    std::string name = window_name(503);
    if (int rc = no_extra_word()) return rc;
    if (ginfo* g = name.empty() ? graph_link().top() : graph_link().named(name.c_str())) graph_link().focus(g);
    return 0;
}

int subwin_close_graph()
{
    std::string name = window_name(503);
    if (int rc = no_extra_word()) return rc;
    graph_link().close(name.c_str());
    return 0;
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
    if (clicksysbusy) {
        outlev_guard lev(outlev_inform);
        spout21("help system busy -- cannot complete request\n");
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
        donewtopic(topic.c_str());
    }
    nexum_busy = busy;
    if (!nexum_busy) enablecmdbtns();
    return rc;
}


int nx_dialog_stopbox(const char* text, void*)
{
    if (nokbrd) return -1;
    std::string line = text;
    tok_borrow borrowed;
    settok(line.data());
    int r = stopbox_wrk(0);
    return r == 198 || r == 101 ? -1 : r;
}

// ---- text for the Command window ---------------------------------------------------------------

void MyEnterCommand(const char* text)
{
    std::string line = text;
    bool submit = !line.empty() && line.back() == '\r';
    if (submit) line.pop_back();
    replace_text_command_window(line.c_str(), static_cast<int>(line.size()));
    search_event_now();
    if (submit) edit_enter();
}
