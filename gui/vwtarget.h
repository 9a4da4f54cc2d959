// gui/vwtarget.h: the place that wants clicked variable names: the Command window, or a dialog
// field that has the focus. Whoever gets the focus installs its record; the Variables window
// hands the clicked names to the current one.
#pragma once

struct vwin_target {
    char label[88];                                  // "Command Window", a control's label, or ""
    void (*insert)(const char* text, void* data);    // null: nothing to insert into
    void* data;                                      // the receiving field or view
};
static_assert(sizeof(vwin_target) == 104, "dialogs keep copies of the record as 104 bytes");

// Clears a record: empty label, no insert function, no user data.
void vwin_init_target(vwin_target* record);
// Makes a copy of the record the current target; null clears it.
void vwin_set_target(const vwin_target* record);
// Copies the current target into the record (a vwin_target, or 104 bytes); nothing for null.
void vwin_get_target(void* record);
// Inserts the text into the current target, when it has an insert function.
void add_to_var_control(const char* text);
