// dialogs/dlgrun_internal.h: the running dialog inside this folder: action messages, PROGRAM
// runs, property members, windows and buttons.
#pragma once
#include <string>
#include <vector>

#include "dialogs/dlg_internal.h"
#include "graphics/classes/classes.h"
#include "graphics/editor/editor_state.h"   // ge_level: at 3 or 4 hidden dialog commands echo

// ---- action messages ----------------------------------------------------------------------------
// Scripts and programs started by messages nest at most this deep (the depth runs 0..20).
constexpr int dlg_maxdepth = 20;
// 1 when the message was handled with success, 0 otherwise.
int handle_message(ctrlinfo* ci, const char* text);
int handle_message_noendlessloop(ctrlinfo* ci, const char* text, const char* name);
// A PROGRAM of the resource run for put's /program: its code, 9996 nested too deep, 9016 none.
int run_program(cls_key resource, const char* name, std::string& out, std::string& errname);
// 0 when the class call succeeded with key active, 1 when it failed.
int exec_cls_routine(const char* text, cls_key key);
// The text naming a control (its error text, else its label) and the title of its tab.
std::string get_errtxt(cls_key resource, const char* name, std::string& tabtitle);

// ---- PROGRAM runs -------------------------------------------------------------------------------
constexpr int dlg_cmdmax = 5000;
// Runs the PROGRAM array for the dialog into out (at most len - 1 characters, len <= 5000);
// the failing object's name goes to errname. With alert, a 101 shows the required-field alert.
int runguipgm(std::string& out, int len, cls_key program, cls_key dialog, bool stop, std::string* errname,
              bool alert);

// ---- members, kinds and windows --------------------------------------------------------------------------
// The dynamic members of an object in order, with their names.
struct dlg_member {
    std::string name;
    cls_key key;
};
std::vector<dlg_member> dlg_members(cls_key object);
// A blob member set in place, or declared when missing.
int set_blob(cls_key object, const char* name, const void* bytes, size_t length);
// The kind code of an object by its exact class name (0 for none).
int getctrltypefromkey(cls_key key);
bool is_dialog(cls_key key);
// The window of a resource object, or null.
void* create_resource(cls_key resource, void* parent, int centre);
int rsrc_onwm_create(void* win, cls_key resource);
// The window's layout from the dialog's size (points): the content size, the tab view and pane
// origin with more than one dialog, and the buttons present in the slots OK, Cancel, Submit
// (push buttons from the right) and Help, Reset, Copy (icon buttons from the left).
struct dlg_rect {
    int x = 0, y = 0, w = 0, h = 0;
};
struct dlg_layout {
    int w = 0, h = 0;
    bool tabs = false;
    dlg_rect tabview;
    int pane_x = 0, pane_y = 0;
    dlg_rect button[6];
};
dlg_layout dlg_compute_layout(int width, int height, int ndialogs, const bool present[6]);
void* create_dialog(void* win, void* parent, cls_key resource, cls_key dialog, int x, int y);
int dlg_onwm_create(void* pane, cls_key dialog);
// A box of a pane waiting to be created: its object, control number, kind and area (-1 without pos).
struct dlg_box {
    cls_key key;
    int id, kind;
    int64_t area;
};
// Inserts before the first node of larger area (nodes without pos and of equal area stay in front);
// an empty list takes any node, a non-empty one no node without pos.
void sort_boxes(std::vector<dlg_box>& list, const dlg_box& node);
int create_control(void* pane, cls_key dialog, cls_key control, int id);
std::string nx_dlg_getTitle(cls_key resource);
void nx_dlg_saveTitle(cls_key resource, const char* title);
int nx_dlg_getposition(cls_key resource, int* x, int* y);

// ---- buttons and closing -------------------------------------------------------------------------
enum dlg_btntype { btn_ok = 1, btn_cancel = 2, btn_submit = 3, btn_reset = 4, btn_help = 5, btn_copy = 6 };
int process_btn(cls_key resource, int type);
// Removes a top-level object by name (nothing when there is none).
void dlg_free_name(const char* name);
// Builds a dialog of a file again under its name (Reset): 0 or a code.
int dlg_recreate(const char* file, const char* name, bool child, bool keep_submit, bool keep_copy);
int handle_ok(void* win, cls_key resource);
int handle_submit(void* win, cls_key resource);
int handle_cancel(void* win, cls_key resource);
int handle_reset(void* win, cls_key resource);
int handle_help(cls_key button);
int handle_copy(cls_key resource);
int dlg_getsubmit_cmdstr(cls_key resource, std::string& out);
int rsrc_onwm_destroy(void* win);
void rsrc_closeout(cls_key resource);
void texttoclipboard(const char* text);

// ---- the property members -----------------------------------------------------------------------
int dlg_create();

// ---- alerts and the graph editor's level --------------------------------------------------------
// Nesting depth of scripts and programs started by messages.
extern int scriptdepth;
// Why the PROGRAM statement in hand failed, as its diagnostic says, whether or not `set debug`
// shows it (empty while it has not failed).
extern std::string pgm_reason;
// Where the next dialog window goes: the cascade point and the last point used.
struct dlg_point {
    double x, y;
};
extern dlg_point cascade_point, last_point;
