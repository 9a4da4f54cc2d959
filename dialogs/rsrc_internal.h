// dialogs/rsrc_internal.h: the resource record a dialog file is read into (this folder only).
// It lives while a dialog is created: read, turned into class-system objects, freed.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "graphics/classes/classes.h"

struct dofile_reader;

// Limits of a dialog file.
constexpr int dlg_maxdialogs = 15;
constexpr int dlg_maxcontrols = 200;
constexpr int dlg_maxscripts = 1000;
constexpr int dlg_maxscriptlines = 200;
constexpr int dlg_maxlists = 300;
constexpr int dlg_maxlistitems = 150;
constexpr int dlg_maxprograms = 1000;
constexpr int dlg_maxplines = 500;
constexpr int dlg_maxfiles = 10;
constexpr int dlg_defaultsize = 40000;   // a width or height standing for the kind's default

// Kind codes of dialog objects.
enum dlg_kind {
    k_checkbox = 1, k_button = 2, k_text = 3, k_radio = 4, k_groupbox = 5, k_edit = 6, k_listbox = 7,
    k_combobox = 8, k_color = 9, k_varlist = 10, k_spinner = 11, k_browse = 12, k_exp = 13, k_frame = 14,
    k_boolean = 15, k_string = 16, k_double = 17, k_textbox = 18,
};

// One control statement. Only the fields of its kind are read; texts hold at most the lengths
// of the file format.
struct dlg_control {
    int kind = 0;
    std::string name;
    int pos[4] = {0, 0, 0, 0};           // x, y, width, height
    std::string label, error, dflt, altvalue, tooltip;
    std::string onclickon, onclickoff, onpush, onclick, onchange, onreturnkey;
    std::string contents, values, ondblclick, onselchange, onselchangelist;
    std::string dialogtitle, filter, defext;
    int align = 0;                       // TEXT, TEXTBOX: 0 left, 1 center, 2 right
    int loc = 2;                         // RADIO: 1 first, 2 middle, 3 last
    int maxlen = -1;                     // EDIT: -1 no limit
    int spinmin = 0, spinmax = 100;      // SPINNER
    int multiselect = 0;                 // LISTBOX 1, 0 or 11; BROWSE 1 or 0
    double buttonwidth = 75;             // BROWSE, EXP
    unsigned char groupbox = 0, nomemory = 0, numonly = 0, password = 0;
    unsigned char dropdown = 0, dropdownlist = 0, append = 0;
    unsigned char allowcat = 0, allowts = 0, varname = 0, save = 0;
};

// A DIALOG block (one tab).
struct dlg_dialog {
    std::string name, title, tabtitle;
    std::vector<std::unique_ptr<dlg_control>> controls;
};

// A SCRIPT, LIST or PROGRAM block: its lines in file order.
struct dlg_block {
    std::string name;
    std::vector<std::string> lines;
};

// A special button; HELP keeps its view text in action.
struct dlg_button {
    std::string name, label, action, target;
};
enum dlg_btn { b_ok = 0, b_cancel = 1, b_submit = 2, b_reset = 3, b_help = 4, b_copy = 5 };

struct dlg_resource {
    char fname[33] = "";                 // NAME of NAME.dlg (set by the caller)
    char iname[33] = "";                 // the top-level object's name (set by the caller)
    std::unique_ptr<char[]> line;        // the line being parsed
    std::vector<dofile_reader*> files;   // the .dlg and the .idlg files open, outermost first
    unsigned char eof = 0;
    int state = 1;                       // reader state 1 to 10
    int version = 0;
    // Blocks in file order; the count says how many are complete (a block being read sits
    // behind them until its END).
    std::vector<std::unique_ptr<dlg_dialog>> dialogs;
    int ndialogs = 0;
    std::vector<std::unique_ptr<dlg_block>> scripts, lists, programs;
    int nscripts = 0, nlists = 0, nprograms = 0;
    int pos[4] = {0, 0, 0, 0};
    unsigned char seen_position = 0;
    unsigned char has_btn[6] = {0, 0, 0, 0, 0, 0};   // in dlg_btn order
    dlg_button btn[6];
    cls_key defck = nullkey;             // the DEFINE'd names while reading
    unsigned char synchronous_only = 0, modal = 0;
    unsigned char is_child = 0, child_submit = 0, child_copy = 0;
    unsigned char debug = 0;             // a reading that fails lists what it read (set by the caller)
};

// Reads the file named by fname into the record: 0, or a return code after which the record
// has been freed (with debug, once listed). A refusal names its file and line after its reason.
// The tokenizer is the caller's again on every return.
int dialog_wrk(dlg_resource& r);
// Releases what the record owns and clears its names; a second call does nothing more.
void free_resource(dlg_resource& r);
// Counts and presence flags to 0, no DEFINE store, no file open; names, version and the
// synchronous-only, modal and child flags kept.
void rsrc_zap(dlg_resource& r);
// The debug listing, as plain text at the current output level.
void dump_resource(const dlg_resource& r);

// ---- the objects built from a record -----------------------------------------------------------
// Builds the whole object tree: 0 or a return code (the caller removes the object on failure).
int cr_rsrc_cls(dlg_resource& r, int from_ui, const char* message);
// Reads and builds (from_ui: menus and windows rather than _dialog): 0 or a return code; the
// instance name is tracked on success, and no object of that name remains on failure.
int dialog_create(dlg_resource& r, int debug, int from_ui, int is_child, const char* message);
