// dialogs/dlg_internal.h: what the files of the dialog-box language share (this folder only):
// the table of current dialogs, list sources, copies of object trees, control records, member
// helpers, defaults and text insertion.
#pragma once
#include <cstddef>
#include <string>

#include "dialogs/dialogs.h"
#include "graphics/classes/classes.h"

// ---- the table of current dialogs ---------------------------------------------------------------
bool find_dialog(const char* name);
void track_dialog(const char* name);
void untrack_dialog(const char* name);
void zap_dialog(int index);
int find_first_unused_dialog();         // -1 after its alert when none
int ndialogs_up();                       // entries whose window is open
// Whether the top-level object of that name exists and has a window (_dlg_hwnd).
bool dialog_is_open(const char* name);
// Appends "_dlg" to the base in name (33 bytes): 0, or 198 after "Dialog name too long".
int formdbname(char* name);
// Shows a built dialog: 0 or a return code (111 quietly when there is no object of the name).
int dialog_run(const char* iname, int reset, void* parent, int centre);
// The dialog of the last estimation into name (33 bytes); true when one was found.
bool dbpredict(char* name);
bool dbestat(char* name);
bool dbmfx(char* name);

// ---- windows (made and destroyed by the window layer) -----------------------------------------
// The new window controller of a resource object, or null when no window could be made.
void* create_resource(cls_key rsrc, void* parent, int centre);
// Destroys a dialog window and closes out its object: 0.
int rsrc_onwm_destroy(void* hwnd);

// ---- the control kinds (dialogs/controls) ----------------------------------------------------------
// The create function of the control's kind: 1 when its native control was made.
int create_kind(void* pane, cls_key control, int kind, int id);
// Radio groups belong to one window build: emptied before a window's controls are built.
void radio_build_reset();

// ---- list sources of list controls ------------------------------------------------------------
// Resolves a contents text (at most 503 characters) and a values text (32) at build time; both
// may be rewritten to the names of the arrays filled on the resource object.
int cr_lists(cls_key rsrc, std::string& contents, std::string& values);
// Refills the arrays of an existing list control (array names may be empty).
int cr_rebuild_list(cls_key rsrc, const char* contents_spec, const char* values_spec, const char* contents_name,
                    const char* values_name);
// A new empty array prefix+N (N the first of 0..299 not yet a member): 0 with its key and name
// (33 bytes), or 1001.
int cr_unqlist(cls_key rsrc, const char* prefix, char* name, cls_key* out);

// ---- copies of object trees -------------------------------------------------------------------
// The first free "_dlg__N" into name (33 bytes): 0, or 1 when none of 0..100000 is free.
int dlg_gettempname(char* name);
// A copy as a new top-level object under a temporary name (left in name); null on failure.
cls_key dlg_copy_resource(cls_key source, char* name);
// A copy of source: a new top-level object of that name when *dest is null (then stored in
// *dest), else a new member of *dest. Only member objects are carried; null on failure.
cls_key dlg_copy_class(cls_key source, cls_key* dest, const char* name);
// Every dynamic member of source that is of the class (or derived), copied by value into dest.
void copyClassElementsOfType(cls_key source, cls_key* dest, const char* classname);
void copy_svector_array_contents(cls_key source, cls_key dest);

// ---- control records ---------------------------------------------------------------------------
struct ctrlinfo {
    cls_key cck;      // the control object
    cls_key dck;      // its d_dialog
    cls_key rck;      // its d_resource
    void* hc;         // native control
    void* hp;         // native pane
    void* hr;         // native window controller
    int kind;         // kind code, 0 when not yet known
};
void ci_init(ctrlinfo& ci);
// Completes the record from what it holds; alerts when it stays incomplete unless quiet.
// true when complete.
bool ci_resolve_wrk(ctrlinfo& ci, int quiet);
// The kind code of a dialog object by its class (0 for none).
int getctrltypefromkey(cls_key key);
// The resource's tab view, or null.
void* dlg_getResourceTabCtrl(cls_key rsrc);
int dlg_setTabToIndex(int index, const ctrlinfo& ci);
// Reads the arguments of a control's setposition: x y [w h], "." keeping the stored value;
// pos (x, y, w, h) is updated; 0, 198 or 101.
int ctl_parsePositionArgs(int pos[4], int out[4]);

// Checks or unchecks the record's check box or radio button.
void nx_check_dlg_button(const ctrlinfo& ci, int state);
// Moves and sizes a native control (nx_ctl_setposition_real), shown again unless its object is hidden.
void nx_ctl_setposition(void* hc, int x, int y, int width, int height);

// Member program setfocus of edit-like controls.
int nx_edit_setfocus();
// The control kinds' focus handlers of VARLIST and EXP fields.
void vl_onwm_setfocus(void* field);
void exp_onwm_setfocus(void* field);

// ---- member helpers -------------------------------------------------------------------------------
void* get_blob(cls_key object, const char* member);
void* get_blob_lscope(const char* member);
const char* get_str_lscope(const char* member);   // "" when missing, null when not a string
double get_num_lscope(const char* member);        // missing when missing or not a number
double get_num(cls_key object, const char* member);
int declare_or_set_num(cls_key object, const char* member, double value);
int declare_or_set_str(cls_key object, const char* member, const char* text);
int declare_or_get_class(cls_key object, const char* member, const char* classname, cls_key* out);
// An object by name relative to the running dialog, else from the top level; null for none.
cls_key dlg_searchDlgClsKey(const char* name);
int show_curcontrol();
int hide_curcontrol();
int enable_curcontrol();
int disable_curcontrol();

// ---- list values and labels ---------------------------------------------------------------------
int nx_index2value(const ctrlinfo& ci, int index, char* out, int size, int contents_only);
int nx_value2label(const ctrlinfo& ci, char* buf, int size);
void nx_label2value(const ctrlinfo& ci, char* buf, int size);

// ---- defaults ------------------------------------------------------------------------------------
constexpr int dlg_defaultlen = 5400;   // the buffers of default texts
// A numeric default read at the tokenizer (positioned at the token text): the number, or
// missing; out (dlg_defaultlen bytes) is non-empty when a value was supplied.
double process_num_default_realwrk(const char* token, char* out);
// The same read from a text; the tokenizer is the caller's again afterwards.
double process_num_default_wrk(const char* text, char* out);
double get_numfromclass(char letter, const char* name);
// A string default read at the tokenizer into out (dlg_defaultlen bytes): c(), e(), r(), s(),
// global, char, class, literal, or the token itself; quotes dropped. 0 or a return code.
int process_str_default_wrk(char* out);
// The text of a stored result for c, e, r and s (names cut to 95 characters) into out
// (dlg_defaultlen bytes); any other letter leaves out as it is.
void get_strfromclass(char letter, const char* name, char* out);

// The text of a native edit field, refused when its object is numbers-only and the text is not,
// and cut to the object's max.
void nx_ctl_set_edittext(void* hc, const char* text);

// ---- edit values and insertion (member programs of edit-like controls) ------------------------------
int nx_setvalue(void** hc, int maxlen);
void nx_mac_insert_text(void* hc, const char* text, int size, int mode);
int nx_smartinsert(void** hc, int size);
int nx_insert(void** hc, int size);
int nx_prepend(void** hc, int size);
int nx_append(void** hc, int size);
