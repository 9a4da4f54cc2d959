// dialogs/ctrlinfo_pending.h: what the running dialog needs of the control records, member
// helpers and copies until their own module lands.
#pragma once
#include <string>

#include "graphics/classes/classes.h"

struct ctrlinfo {
    cls_key cck;   // control object
    cls_key dck;   // d_dialog of the pane
    cls_key rck;   // d_resource of the dialog box
    void* hc;      // control view
    void* hp;      // pane
    void* hr;      // window controller
    int kind;
};
void ci_init(ctrlinfo* ci);
// Completes the record from what is known; an incomplete record alerts unless quiet.
void ci_resolve_wrk(ctrlinfo* ci, int quiet);
// The blob member's native handle, or null.
void* get_blob(cls_key object, const char* name);
// The object a name finds relative to the running dialog, else globally; null when none.
cls_key dlg_searchDlgClsKey(const char* name);
// One numeric argument at the tokenizer (missing when none); out is non-empty when a value was given.
double process_num_default_realwrk(const char* text, char* out);
// One string default at the tokenizer into out (5400 bytes).
int process_str_default_wrk(char* out);

// Front-end hooks of the control records.
void* nx_ctl_get_reference(void* native);
void nx_ctl_set_reference(void* native, void* key);
void* nx_get_parent_window(void* view);
void* nx_get_parent_dialog(void* view);
void* nx_get_tab_item(void* tabview, int index, int* count);
void nx_window_to_front(void* hwnd);
// A number or string member set, or declared when missing: 0 or the class system's code.
int declare_or_set_num(cls_key object, const char* name, double value);
int declare_or_set_str(cls_key object, const char* name, const char* text);

// Copies and the table of dialogs.
int dlg_gettempname(char* buf33);
cls_key dlg_copy_class(cls_key source, cls_key* dest, const char* name);
void copyClassElementsOfType(cls_key source, cls_key* dest, const char* classname);
int dialog_run(const char* name, int reset, void* parent, int centre);
// Removes a top-level object by name (nothing when there is none).
int dlg_free_name(const char* name);
// Builds the dialog of a file again under the name (Reset): 0 or a code.
int dlg_recreate(const char* file, const char* name, bool child, bool keep_submit, bool keep_copy);
