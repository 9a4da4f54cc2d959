// carbon/app/dlgwin_pending.cpp: the native controls of the dialog kinds nexum-carbon's dialog
// windows do not make yet (lists, combo boxes, spinners, colour wells, file panels, the expression
// builder): no control is made, so these are never given a handle.
#include "engine/base/frontend.h"

void nx_editbutton_set_title(void*, const char*) {}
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
