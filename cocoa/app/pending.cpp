// cocoa/app/pending.cpp: hooks and commands of nexum64 whose windows have not landed (Viewer,
// file panels, Data Editor, Do-file Editor, graph windows, menus, window management). Each keeps
// the console's behaviour behind its real interface, or answers "not yet implemented"; its
// window's implementation replaces the line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cocoa/app/menudelegates.h"
#include "cocoa/cmdwin/lists.h"
#include "engine/base/frontend.h"
#include "engine/interp/commands.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "gui/panels.h"
#include "gui/winrec.h"

namespace {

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

int _gedi() { return not_yet_implemented("_gedi"); }
int doedit() { return not_yet_implemented("doedit"); }

// window manage: the words as the console checks them; the windows to act on come later.
int subwin() { return subwin_words(); }

// The Do-file Editor comes with its own window.
QPlainTextEdit* createNewDocumentWithPath(const char*) { return nullptr; }
bool openAndShowDocumentWithFilename(const char*) { return false; }

// The Help button of a dialog: the Viewer's help request.
int whelp_gui() { return whelp(1); }
