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

int nxedit(int variant) { return not_yet_implemented(variant == 0 ? "browse" : "edit"); }
int doedit() { return not_yet_implemented("doedit"); }

// window manage: the words as the console checks them; the windows to act on come later.
int subwin() { return subwin_words(); }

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
void show_edit(int) {}
bool openAndShowDocumentWithFilename(const char*) { return false; }

// ---- dialog windows and their native controls ----------------------------------------------
// Until the Qt dialog windows land, a dialog cannot make its window here: the engine then
// untracks it, as it does for any dialog whose window cannot be made. The control operations
// are never reached without a window.
void* dlgwin_create(const char*, int, int, int) { return nullptr; }
void dlgwin_release(void*) {}
void dlgwin_settitle(void*, const char*) {}
void dlgwin_setsize(void*, int, int) {}
void dlgwin_getsize(void*, int* width, int* height) { *width = *height = 0; }
void dlgwin_center(void*) {}
void dlgwin_set_topleft(void*, double, double) {}
void dlgwin_get_topleft(void*, double* x, double* y) { *x = *y = 0; }
void dlgwin_cascade(void*, double x, double y, double* nx, double* ny) { *nx = x, *ny = y; }
void* dlgwin_add_tabview(void*, int, int, int, int, void*) { return nullptr; }
void dlgwin_add_tabitem(void*, int, const char*, void*) {}
void dlgwin_set_tablabel(void*, int, const char*) {}
void* dlgwin_add_pane(void*, void*, int, int, int, int, void*) { return nullptr; }
void* dlgwin_add_pushbutton(void*, const char*, int, int, int, int, void*, int) { return nullptr; }
void* dlgwin_add_iconbutton(void*, const char*, int, int, int, int, void*, const char*) { return nullptr; }
void dlgwin_show(void*, int, void*) {}
void dlgwin_close(void*) {}
int dlgwin_iskey(void*) { return 0; }
void dialog_list_add(void*) {}
void dialog_list_remove(void*) {}
int dialog_list_count() { return 0; }
int whelp_gui() { return whelp(1); }

void* nx_ctl_create(void*, int, int, int, int, int, int, int, const nx_ctl_args*, void*) { return nullptr; }
void nx_ctl_discard(void*) {}
const nx_ctl_geometry* fe_ctl_geometry(int) { return nullptr; }
void nx_editbutton_set_title(void*, const char*) {}
void nx_radio_set_selected(void*, void*) {}
void nx_ctl_perform_click(void*) {}
void nx_list_add(void*, const char*) {}
void nx_list_delete(void*, const char*) {}
void nx_list_remove_all(void*) {}
void nx_list_select(void*, int) {}
int nx_list_selected_rows(void*, int*, int) { return 0; }
int nx_list_selected_index(void*) { return -1; }
int nx_list_count(void*) { return 0; }
void nx_list_row_text(void*, int, char* buf, int size)
{
    if (size > 0) buf[0] = 0;
}
void nx_list_set_populating(void*, int) {}
void nx_spinner_set_value(void*, double) {}
void nx_spinner_set_range(void*, double, double) {}
void nx_color_set(void*, int, int, int) {}
void nx_color_get(void*, int* red, int* green, int* blue) { *red = *green = *blue = 0; }
void nx_browse_open_panel(void*, const char*, int, const char*) {}
void nx_browse_save_panel(void*, const char*, const char*) {}
int exp_dialog(void*, const char*, char*, int) { return 0; }
