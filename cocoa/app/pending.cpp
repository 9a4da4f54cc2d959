// cocoa/app/pending.cpp: hooks and commands of nexum64 whose windows have not landed (Viewer,
// file panels, Data Editor, Do-file Editor, graph windows, menus, window management). Each keeps
// the console's behaviour behind its real interface, or answers "not yet implemented"; its
// window's implementation replaces the line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cocoa/cmdwin/lists.h"
#include "engine/base/frontend.h"
#include "engine/interp/commands.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "gui/panels.h"
#include "gui/winrec.h"

namespace {

bool is(const char* word, const char* full, size_t min)
{
    size_t n = std::strlen(word);
    return n >= min && n <= std::strlen(full) && std::strncmp(word, full, n) == 0;
}

std::string next_text()
{
    const char* t = gettok(prsestd);
    return t[0] == '"' ? t + 1 : t;
}

// The Viewer's page: kept in the Viewer template's store until the Viewer window lands.
bool viewer_shown = false;

void viewer_reset()
{
    wininfodf* w = &wins[1];
    if (!w->ib) w->ib = infbufopen(tpl_maxlen);
    else infbufclear(w->ib);
    w->lastline = 0;
    w->appendnext = 1;
}

void show_topic(std::string rest)
{
    while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    int kind = 19;
    std::string text = rest;
    size_t blank = rest.find(' ');
    std::string word = rest.substr(0, blank);
    std::string after = blank == std::string::npos ? "" : rest.substr(blank + 1);
    while (!after.empty() && after[0] == ' ') after.erase(0, 1);
    if (word == "help") { kind = 12; text = after; }
    else if (word == "search") { kind = 14; text = after; }
    else if (word == "net") { kind = 15; text = after; }
    else if (word == "news") { kind = 20; text = "news"; }
    else if (word == "update") { kind = 17; text = after; }
    spoutflush();
    winluh(&wins[1], kind, text.c_str(), 0);
}

}  // namespace

int wfopen(int save) { return not_yet_implemented(save ? "window fsave" : "window fopen"); }
// The folder chooser: 1 with the folder, 0 when cancelled (or nobody can answer).
int openPanelGetPath(char* out, int size)
{
    std::vector<std::string> chosen;
    if (!run_open_panel(QStringLiteral("Choose a folder"), QString(), {}, false, true, &chosen)) return 0;
    std::snprintf(out, static_cast<size_t>(size), "%s", chosen.front().c_str());
    return 1;
}

int wi_viewer_prepare(void*)
{
    viewer_reset();
    viewer_shown = true;
    return 80;
}
void* getawi() { return &wins[1]; }
void* wifromname(const char* name)
{
    return viewer_shown && std::strcmp(wins[1].wname, name) == 0 ? &wins[1] : nullptr;
}
void* topwi() { return viewer_shown ? &wins[1] : nullptr; }
void wi_focus(void*) {}
void wi_closeviewer(const char* name)
{
    if (wifromname(name)) {
        viewer_reset();
        viewer_shown = false;
    }
}
const char* wi_name(void* window) { return static_cast<wininfodf*>(window)->wname; }
void wi_setname(void* window, const char* name)
{
    std::snprintf(static_cast<wininfodf*>(window)->wname, sizeof wins[1].wname, "%s", name);
}
int whelp(int)
{
    char* p = wheretok();
    show_topic(p ? p : "");
    return 0;
}
void donewtopic(const char* topic) { show_topic(topic); }

void gwin_show(ginfo*, const char*) {}
void gwin_retitle(ginfo*, const char*) {}
void gwin_forward(ginfo*) {}
void gwin_close(ginfo*) {}
void gwin_paint(ginfo*) {}

int _gedi() { return not_yet_implemented("_gedi"); }
int nxedit(int variant) { return not_yet_implemented(variant == 0 ? "browse" : "edit"); }
int doedit() { return not_yet_implemented("doedit"); }
int oldgprefs() { return not_yet_implemented("oldgprefs"); }
int printgr() { return not_yet_implemented("printgr"); }
int nxcreatemenu() { return not_yet_implemented("wmenu"); }

// window manage: the words as the console checks them; the windows to act on come later.
int subwin()
{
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
        next_text();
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

// Dialog windows arrive with their own issue: until then no native control is ever handed over.
void* nx_ctl_get_reference(void*) { return nullptr; }
void nx_ctl_set_reference(void*, void*) {}
void* nx_get_parent_window(void*) { return nullptr; }
void* nx_get_parent_dialog(void*) { return nullptr; }
void* nx_get_tab_item(void*, int, int* count)
{
    if (count) *count = 0;
    return nullptr;
}
void nx_ctl_set_visible(void*, int) {}
void nx_ctl_set_enable(void*, int) {}
void nx_ctl_set_label(void*, const char*) {}
void nx_ctl_get_edittext(void*, char* buf, int size)
{
    if (size > 0) buf[0] = '\0';
}
void nx_ctl_set_string(void*, const char*) {}
void nx_ctl_set_state(void*, int) {}
void nx_ctl_set_kbfocus(void*, void*) {}
void nx_ctl_set_origin(void*, int, int) {}
void nx_attach_tooltip(void*, void*, const char*) {}
void nx_window_to_front(void*) {}
void nx_ctl_insert_text(void*, const char*, int, int) {}

// The first responder of a window and whether a control is a text field: the dialog windows'.
void* nx_window_first_responder(void*) { return nullptr; }
int nx_ctl_is_textfield(void*) { return 0; }

// The notes dialog and the Do-file Editor come with their own windows.
int notes_dlg_wrk(int) { return 0; }
QPlainTextEdit* createNewDocumentWithPath(const char*) { return nullptr; }
