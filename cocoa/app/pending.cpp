// cocoa/app/pending.cpp: hooks and commands of nexum64 whose windows have not landed (file
// panels, Data Editor, Do-file Editor, graph windows, menus, window management). Each keeps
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

// The folder chooser: 1 with the folder, 0 when cancelled (or nobody can answer).
int openPanelGetPath(char* out, int size)
{
    std::vector<std::string> chosen;
    if (!run_open_panel(QStringLiteral("Choose a folder"), QString(), {}, false, true, &chosen)) return 0;
    std::snprintf(out, static_cast<size_t>(size), "%s", chosen.front().c_str());
    return 1;
}

int _gedi() { return not_yet_implemented("_gedi"); }
int nxedit(int variant) { return not_yet_implemented(variant == 0 ? "browse" : "edit"); }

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

// The notes dialog comes with its own window.
int notes_dlg_wrk(int) { return 0; }
void show_edit(int) {}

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
