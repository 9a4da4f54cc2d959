// carbon/app/dlgwin_pending.cpp: nexum-carbon's dialog windows and native controls come with its
// own control toolkit; until then a dialog cannot make its window here, and the engine untracks
// it as it does any dialog whose window cannot be made. The control operations are never reached
// without a window.
#include "engine/base/frontend.h"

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

void* nx_window_first_responder(void*) { return nullptr; }
int nx_ctl_is_textfield(void*) { return 0; }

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
int exp_dialog(void*) { return 0; }
void exp_builder_insert(const char*) {}
void fe_set_var_target(const char*, void (*)(const char*, void*), void*) {}
// The dialog windows a modal editor disables: none here.
void dialog_windows_set_enabled(bool) {}
