// dialogs/dialogs.h: Dialog-box language: dialog resource files, controls and their programs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/classes/classes.h"

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int dialog_cmd();                       // _dialog

// ---- the table of current dialogs (engine life cycle) -------------------------------------------
// Start-up: the table emptied.
void init_dialog_system();
// discard: every open dialog's window destroyed, then the table emptied (the objects are the
// class system's to free).
void zap_dialogs();
int ndialogs_exist();   // dialogs in the table of current dialogs

// ---- opening a dialog from the user interface ----------------------------------------------------
// Menus, the Variables window, Viewer links and the graph editor: reads NAME.dlg along the ado
// path, builds the objects under base (or NAME) followed by "_dlg" and shows the window. predict,
// estat and mfx stand for the last estimation's dialog. Saves and restores the command state;
// a return code.
int dialog_cr_and_run(const char* name, const char* base, int debug, const char* message, void* parent,
                      int centre);
// The quoted-list form of a string array (elements in double quotes, compound quotes around one
// holding quotes or parentheses) within size bytes: 0, or 912 when it would be longer.
int cls_array_to_qstring(cls_key array, size_t size, std::string& out);
// After a dialog failed to open from a menu or a link: an alert unless already reported; the code.
int dberror(int code, const char* name);

// ---- callbacks of the front end's dialog windows --------------------------------------------------
// A push button of a dialog window was pressed: the handler's result, 0 when it is none of the
// six buttons. The user closed a dialog window: as Cancel, else as OK, else just destroyed.
int rsrc_onwm_command(void* native);
int nx_close_window(void* win);
// The user moved a dialog window (resource: the window's engine reference).
void nx_dlg_saveposition(cls_key resource, double x, double y);
// A VARLIST or EXP field that got the focus becomes the Variables window's target: 1 when it did;
// the focused control of a dialog window likewise.
int nx_ctl_set_vw_target(void* view);
int nx_ctl_get_focus(void* hwnd);

// ---- compiled member programs of the dialog classes -------------------------------------------
// Each answers the member program of that name, or null.
cls_memberfn btn_actions(const char* name);
cls_memberfn browse_actions(const char* name);
cls_memberfn chk_actions(const char* name);
cls_memberfn cpic_actions(const char* name);
cls_memberfn combob_actions(const char* name);
cls_memberfn control_actions(const char* name);
cls_memberfn edit_actions(const char* name);
cls_memberfn exp_actions(const char* name);
cls_memberfn frame_actions(const char* name);
cls_memberfn grp_actions(const char* name);
cls_memberfn listb_actions(const char* name);
cls_memberfn rad_actions(const char* name);
cls_memberfn spinner_actions(const char* name);
cls_memberfn txt_actions(const char* name);
cls_memberfn vl_actions(const char* name);
cls_memberfn dlg_actions(const char* name);
cls_memberfn string_actions(const char* name);
cls_memberfn boolean_actions(const char* name);
cls_memberfn double_actions(const char* name);
cls_memberfn child_actions(const char* name);
cls_memberfn parent_actions(const char* name);
cls_memberfn textbox_actions(const char* name);
cls_memberfn svector_actions(const char* name);

// ---- events of native dialog controls (front ends call these on the engine's thread) --------------
// What the user did to a control: its text changed, a check box or radio button went on or off,
// a button (or a browse, EXP or colour button) was pushed, a list's selection changed, a row was
// double-clicked; a password field's text changed (copied into value and onchange run, without
// the field's max and numonly). The result of the action run, 0 when none ran.
enum dlg_ctl_ev {
    dlg_ev_change = 1, dlg_ev_clickon, dlg_ev_clickoff, dlg_ev_push, dlg_ev_selchange, dlg_ev_dblclick,
    dlg_ev_onchange
};
int dlg_ctl_event(void* native, int event);
// A file panel of a browse control ended with OK: the path (several quoted paths joined by
// blanks) goes into the field and the value.
int dlg_browse_done(void* native, const char* path);
// The value a row of a list or combo control stands for (label 0: its element of the values list,
// else of the contents list; label 1: the contents list only) into out: 0, or 1 when it has none.
int dlg_row_value(void* native, int row, int label, char* out, int size);
// The default extension (with its period) added to a chosen name (size bytes): 1 when changed.
int browse_append_ext(char* name, int size, const char* ext);

// The create member's CHILD kind: declares and runs a child dialog; a return code.
int create_child();

// What this subsystem hands to the engine at start-up (rows.cpp).
struct subsystem;
extern const subsystem dialogs_subsystem;
