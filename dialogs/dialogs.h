// dialogs/dialogs.h: Dialog-box language: dialog resource files, controls and their programs.
#pragma once
#include <cstddef>
#include <cstdint>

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

// ---- opening a dialog from the user interface ----------------------------------------------------
// Menus, the Variables window, Viewer links and the graph editor: reads NAME.dlg along the ado
// path, builds the objects under base (or NAME) followed by "_dlg" and shows the window. predict,
// estat and mfx stand for the last estimation's dialog. Saves and restores the command state;
// a return code.
int dialog_cr_and_run(const char* name, const char* base, int debug, const char* message, void* parent,
                      int centre);
// After a dialog failed to open from a menu or a link: an alert unless already reported; the code.
int dberror(int code, const char* name);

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
