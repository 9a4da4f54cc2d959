// engine/base/frontend.h: the hooks the engine calls and every front end implements.
// console/ implements them for a terminal, a pipe or a batch run; another front end
// implements this same header. Nothing in the engine includes a front end's own headers.
#pragma once

struct ginfo;
struct packaged_line;
struct vml_context;
struct circbuf_store;
struct infbuf_store;

// ---- events and Break ------------------------------------------------------------------------
// Lets the front end process pending events, at most every poll_time ms; resets poll_counter.
// A Break found here sets stopflag (engine/base/poll.h).
void search_event();
// Runs the front end's event loop at once unless disable_poll is set.
void search_event_now();

// ---- key input -------------------------------------------------------------------------------
// Waits until the user has typed something and puts it into the keyboard ring; false when
// no more input will ever come (end of standard input).
bool fe_fill_ring();
// True when a person at a terminal can answer key waits; without one, key waits answer at once.
bool fe_has_keyboard();

// ---- files, folders and the working directory -----------------------------------------------
// File names and the working directory as the front end sees them (names are buffers of
// at least 504 bytes). fe_path_of converts a name as written into an operating-system path.
void fe_path_of(const char* name, char* path);
int fe_open(const char* name, int oflags);                   // a descriptor, or -1
int fe_open_mode(const char* name, int oflags, unsigned mode);
int fe_remove(const char* name);          // 0 when the file was removed
int fe_set_cwd(const char* dir);          // 0 on success; expands a leading '~'
void fe_get_cwd(char* buf);               // the working directory
// Capacity of the buffers of the folder look-ups below.
constexpr int nexum_dir_len = 1024;
// The installation directory (the one holding the marker file isnexum.100), with a trailing
// "/"; 0, or 1 when there is none.
int fe_install_dir(char* buf);
// The user's own folder for the program (made when missing), without a trailing "/"; 0 or 1.
int fe_user_dir(char* buf);

// ---- the front end's saved settings ----------------------------------------------------------
// Notify user, play sound, line ends, the proxy: read after the preferences store opens,
// saved before it is written at exit.
void fe_load_prefs();
void fe_save_prefs();

// ---- the clipboard -------------------------------------------------------------------------
// The text on the clipboard ("" when it holds none) and a new text for it; the console keeps
// it in memory, so a paste into the Data Editor works the same in a batch run or a test.
const char* fe_clipboard_text(unsigned long* length);
void fe_clipboard_set(const char* text, unsigned long length);

// ---- the Data Editor's paste ---------------------------------------------------------------------
// The engine's paste reader (clippaste_inst) reads the clipboard through the clip functions of
// engine/files and asks the front end what a grid column position and an absolute row of its
// editor stand for; the console's editor is the parsed varlist itself, its rows the observations.
int extsvna(int col);                      // variable at that column position, -1 past the list
int extsobsa_inst(void* state, int row);   // observation shown in that absolute row
// The cell's editable text (valid until the next formatting call): "" for -1 or a missing
// observation.
const char* getvarcontents(int v, int obs);
void extpost_edit_inst(void* state, int flags, void* data);   // after each stored cell

// ---- alerts, status and toolbar --------------------------------------------------------------
// An alert box of a kind and four texts (engine/base/alert.h joins them and splits the message
// from the detail); answers the button pressed: kinds 0 and 4 give 1, 1 and 2 give 0, the
// questions 3 and 5 give 0 for Yes and 1 for No; kinds above 5 show nothing and give 0.
int bigalert(int kind, const char* t1, const char* t2 = "", const char* t3 = "", const char* t4 = "");
// The status field shows text (null: the working directory again); getcurstat copies the text
// shown (size bytes at most, "" when the front end has no status field).
void drawstatus(const char* text = nullptr);
void getcurstat(char* out, int size);
// The progress indicator in place of the status field: shown (a moving bar when indeterminate),
// set to a value from 0 to 40, hidden.
void show_progress(int indeterminate);
void set_progress_value(int value);
void hide_progress();
void update_datafile_name(const char* name);
void enablecmdbtns();
void disablecmdbtns();
void update_title_bar(int force);
void NotifyUser();
// The batch do-file's progress in percent (0-100) after each of its lines; only a windowed
// program that shows it does something.
void drawdockstatus(int percent);
// The main toolbar's button of that tag (1-12) enabled or not; nothing without a toolbar.
void enable_toolbar_button(int tag, int enabled);
void repaint_variable(int force);
void record_rc_value();
// Appends a line to the front end's Review window.
void rollin_review(const char* line, int expectrc);
// The Review window's limit of rows changed (set reventries, and once at start-up).
void set_maxreview(int limit);

// ---- Results and Viewer windows --------------------------------------------------------------
// Renderer of the Results window and Viewer pages; its user data is the window record.
long wi_renderer(void* window, const packaged_line* line, int code);
// The front end attaches the new Results context to its window: renderer, page length,
// underlining.
void wi_results_setup(vml_context* ctx);
// A Viewer window starts a new page; answers its width in characters.
int wi_viewer_prepare(void* window);
// The Results window's record (the first window record) and the lines a window record holds:
// the Results window's circular scroll-back or a Viewer's page store (the other one null).
void* wi_results_window();
void wi_line_store(void* window, circbuf_store** scroll, infbuf_store** page);
// Status area of the Results window (field 1 the log, 2 the command log).
void wi_setstatwintext(void* window, const char* text, int n, int field);

// ---- panels, dialogs and Viewer topics -----------------------------------------------------------
// The window command's fopen (save 0) and fsave (1): reads its own arguments from the tokenizer
// (the global macro name, then the panel's texts), shows the panel and stores the chosen file name
// in that global macro. 0 or a return code. The engine refuses it first in batch mode.
int wfopen(int save);
// The folder chooser: 1 with the chosen folder in out (size bytes), or 0 when the user cancels.
int openPanelGetPath(char* out, int size);
// The update check's question about checking now (interval: days between checks): the row chosen,
// 0 "Check for updates now", 1 "Check next time Nexum is launched", 2 "Check in N days",
// 3 "Disable automatic update checking"; *always_prompt holds the box "Always prompt before
// checking for updates" in and out. Without a person to answer: 1, nothing changed.
int cocoa_update_prompt_dialog(int interval, int* always_prompt);
// Opens a Viewer on the topic as view would ("update query", "help x", ...).
void donewtopic(const char* topic);
// The action of a built-in dialog word ("do_dlg", "use_dlg", ...): 0, or 1 for a word
// without one.
int dbcmd_wrk(const char* word);
// The Viewer window to use for a new topic (for Viewer requests of the engine: inviewer).
void* getawi();
// Named layouts: the window layout and the global preferences saved into, or loaded from,
// "<folder><name>.rc" (a null folder: the preferences folder); 0, or 1 on failure.
int save_prefs(const char* folder, const char* name);
int load_prefs(const char* name);

// ---- Viewer and graph windows ------------------------------------------------------------------
// The window of that name, the topmost one (null when there is none), bringing one to the front,
// closing one by name; a window's name ("" when it has none) and naming it.
void* wifromname(const char* name);
void* topwi();
void wi_focus(void* window);
void wi_closeviewer(const char* name);
const char* wi_name(void* window);
void wi_setname(void* window, const char* name);
// Graph windows are the engine's (graphics/display_list); a front end only shows them: it
// shows an instance's window with its title (made when needed), retitles it, brings it to the
// front, and takes it off the screen when the engine closes it.
void gwin_show(ginfo* gi, const char* title);
void gwin_retitle(ginfo* gi, const char* title);
void gwin_forward(ginfo* gi);
void gwin_close(ginfo* gi);
// The instance's view image changed: a front end with a screen shows it.
void gwin_paint(ginfo* gi);
// Waits ms milliseconds while handling events; returns early on Break (stopflag set).
void syssleep(int ms);

// ---- dialog controls -------------------------------------------------------------------------------
// Native dialog objects (window controllers, panes, controls) are opaque handles; each keeps the
// class-system key of the engine object it shows as its reference. A front end without dialog
// windows makes none, so these are never given a handle there.
void* nx_ctl_get_reference(void* native);               // the engine object's key, or null
void nx_ctl_set_reference(void* native, void* key);
void* nx_get_parent_window(void* view);                 // the owning window's controller
void* nx_get_parent_dialog(void* view);                 // the enclosing pane (else the content view)
void* nx_get_tab_item(void* tabview, int index, int* count);   // selects item index when valid
void nx_ctl_set_visible(void* control, int flag);
void nx_ctl_set_enable(void* control, int flag);
void nx_ctl_set_label(void* control, const char* text);
void nx_ctl_get_edittext(void* control, char* buf, int size);
void nx_ctl_set_string(void* control, const char* text);      // the field's text, as given
void nx_ctl_set_state(void* control, int state);              // check box or radio button
void nx_ctl_set_kbfocus(void* ignored, void* control);
void nx_ctl_set_origin(void* control, int x, int y);          // width and height kept
void nx_attach_tooltip(void* control, void* ignored, const char* text);
void nx_setBusyCursor(int flag);
void nx_window_to_front(void* hwnd);
void* nx_window_first_responder(void* hwnd);            // a dialog view with a reference, or null
int nx_ctl_is_textfield(void* view);
// Inserts at the field's insertion point (smart: blanks around it as needed); mode 2 first moves
// the insertion point to the start, mode 3 to the end.
void nx_ctl_insert_text(void* control, const char* text, int smart, int mode);

// ---- front-end command handlers ---------------------------------------------------------------
// Dispatched from the engine's table with the tokenizer after the command word; each reads
// the rest of the line itself and returns a return code. The comment names the words it serves.
int nxedit(int variant);                // browse (0), edit (1)
int doedit();                           // doedit
int oldgprefs();                        // oldgprefs
int printgr();                          // printgr
int playsnd();                          // playsnd
int nxsleep();                          // sleep
int subwin();                           // subwin, window manage
int whelp(int variant);                 // view (1)
int nxcreatemenu();                     // wmenu, window menu

// ---- window subcommands a front end adds (nexum-carbon's programmable dialog) ---------------------
// Tested after stopbox: 1 with the code in *rc when word is one of them (control, dialog), else 0.
int fe_window_subcmd(const char* word, int* rc);

// ---- dialog windows of the dialog language ------------------------------------------------------
// The engine lays every dialog window out itself (positions in points, y growing downward in a
// pane) and hands the pieces here; each view keeps its engine object as its reference (a
// class-system key) and every callback enters on the engine's thread. The console keeps plain
// records and draws nothing.
// A window controller with its content size; modal windows are titled only, others also
// closable and miniaturizable. Null on failure.
void* dlgwin_create(const char* title, int width, int height, int modal);
void dlgwin_release(void* win);
void dlgwin_settitle(void* win, const char* title);
void dlgwin_setsize(void* win, int width, int height);     // the content size
void dlgwin_getsize(void* win, int* width, int* height);
// Placement: centred on the screen, or with its top-left corner at a point; the top-left corner,
// and the point the window's cascade step gives from a point.
void dlgwin_center(void* win);
void dlgwin_set_topleft(void* win, double x, double y);
void dlgwin_get_topleft(void* win, double* x, double* y);
void dlgwin_cascade(void* win, double x, double y, double* nx, double* ny);
// The tab view (key: the resource), its items (identifier, label, pane) and their labels;
// selecting an index outside the items does nothing.
void* dlgwin_add_tabview(void* win, int x, int y, int width, int height, void* key);
void dlgwin_add_tabitem(void* tabview, int id, const char* label, void* pane);
void dlgwin_set_tablabel(void* tabview, int index, const char* label);
// A pane in the window's content (parent null) or in the tab view; key: the d_dialog object.
void* dlgwin_add_pane(void* win, void* parent, int x, int y, int width, int height, void* key);
// Push buttons (keyequiv 1 Return, 2 Escape, 0 none) and icon buttons (a named image and a
// tooltip), each with its button object; null on failure.
void* dlgwin_add_pushbutton(void* win, const char* title, int x, int y, int width, int height, void* key,
                            int keyequiv);
void* dlgwin_add_iconbutton(void* win, const char* image, int x, int y, int width, int height, void* key,
                            const char* tooltip);
// One control of a kind code (1..18) in a pane with its id, frame, label and object; null on failure.
void* dlgwin_add_control(void* pane, int kind, int id, int x, int y, int width, int height, const char* label,
                         void* key);
// Showing (how: 0 key window in front, 1 the front end's modal window, 2 a sheet on parent, which
// may be null), closing (ends a sheet or the modal run) and asking whether it is the key window.
void dlgwin_show(void* win, int how, void* parent);
void dlgwin_close(void* win);
int dlgwin_iskey(void* win);
// The list of open dialog windows (guarded by its own lock inside each call).
void dialog_list_add(void* win);
void dialog_list_remove(void* win);
int dialog_list_count();
// The Variables window's target: a copy of the target record (104 bytes). The Command-window
// hooks dialogs use (write_to_cwindow, add_to_cwindow, execute_nexum_command, cwindow_setfocus)
// are declared with the Command window below.
void vwin_get_target(void* record);
// Reads a help request from the tokenizer and shows it; non-zero when the help system is busy.
int whelp_gui();

// ---- dialog windows a front end lays out and places itself (nexum-carbon) --------------------------
// The window's layout from the dialog's size and the buttons present in the slots OK, Cancel, Submit,
// Help, Reset, Copy: 1 when out holds the front end's layout, 0 to keep the engine's.
struct nx_dlg_layout {
    int w = 0, h = 0;
    int tabs = 0;
    int tabview[4] = {};        // x, y, width, height
    int pane_x = 0, pane_y = 0;
    int button[6][4] = {};      // per slot: x, y, width, height
};
int fe_dlg_layout(int width, int height, int ndialogs, const bool present[6], nx_dlg_layout* out);
// Places a new window of a resource object (its class-system key): 1 when placed, 0 to let the
// engine place it.
int fe_dlg_place(void* win, void* resource);
// Moves and sizes a control within its pane; the engine has hidden it and shows it again after.
void nx_ctl_setposition_real(void* control, int x, int y, int width, int height);

// ---- native controls of the dialog control kinds ----------------------------------------------
// The constructors of native dialog controls; each view is made in a pane with its frame and the
// class-system key of its object as reference. Texts that are null or empty are not applied.
enum nx_ctor {
    nx_ctor_bevelbutton = 1, nx_ctor_checkbox, nx_ctor_checkboxgroupbox, nx_ctor_radio, nx_ctor_colorpicker,
    nx_ctor_statictext, nx_ctor_textbox, nx_ctor_groupbox, nx_ctor_edit, nx_ctor_spinner, nx_ctor_editbutton,
    nx_ctor_browse, nx_ctor_listbox, nx_ctor_combobox, nx_ctor_combolistbox, nx_ctor_combodropdownlist,
    nx_ctor_variables,
};
struct nx_ctl_args {
    const char* title = nullptr;    // title or label (button title of the edit-with-button kinds)
    const char* text = nullptr;     // the field's text
    const char* tooltip = nullptr;
    int flag = 0;                   // state, password, multiple selection, simple or varname flag
    int align = 0;                  // 1 centred, 2 right
    double value = 0, min = 0, max = 0;   // spinner
    void* groupmate = nullptr;      // radio: a button of the group to join, null for a new group
};
// A native control of a constructor in a pane (kind: the engine's kind code, id: its number);
// null on failure. Discarding takes it out of its pane.
void* nx_ctl_create(void* pane, int ctor, int kind, int id, int x, int y, int width, int height,
                    const nx_ctl_args* args, void* key);
void nx_ctl_discard(void* control);
// Where each kind is placed: one row per geometry variant; a front end answers its own row, or
// null to keep the engine's default (dialogs/controls).
enum nx_ctl_geometry_variant {
    nx_geo_varlist, nx_geo_edit, nx_geo_editbutton, nx_geo_text, nx_geo_textbox, nx_geo_checkbox,
    nx_geo_checkgroup, nx_geo_radio, nx_geo_listbox, nx_geo_combolist, nx_geo_combodrop, nx_geo_comboplain,
    nx_geo_spinner, nx_geo_color, nx_geo_button, nx_geo_groupbox, nx_geo_frame, nx_geo_count
};
struct nx_ctl_geometry {
    int default_w, default_h;            // 0: no default
    int create[4], setpos[4];            // dx, dy, dw, dh
    int create_h, setpos_h;              // a fixed height, or -1
    int create_zero, setpos_zero;        // 1: a height of 0 stays 0
};
const nx_ctl_geometry* fe_ctl_geometry(int variant);
// Fields: the selection (start and length in bytes) and the button title of an edit-with-button.
void nx_field_get_selection(void* control, int* start, int* length);
void nx_field_set_selection(void* control, int start, int length);
void nx_editbutton_set_title(void* control, const char* title);
// Radio groups: the selected button made this one (no action runs), and a click performed as a
// user's click (the group reports the change back through dlg_ctl_event).
void nx_radio_set_selected(void* group, void* button);
void nx_ctl_perform_click(void* control);
// Lists and the three combo forms: rows added at the end, removed by text, all removed; one row
// selected (index -1 clears the selection), or one more row selected in a list of several choices
// (nx_list_select_also keeps the rows already selected); the selected rows (at most max, ascending; the count)
// and the selected index (-1 none); the populating flag, set while the engine fills the list.
void nx_list_add(void* control, const char* text);
void nx_list_delete(void* control, const char* text);
void nx_list_remove_all(void* control);
void nx_list_select(void* control, int index);
void nx_list_select_also(void* control, int index);
int nx_list_selected_rows(void* control, int* rows, int max);
int nx_list_selected_index(void* control);
int nx_list_count(void* control);
void nx_list_row_text(void* control, int index, char* buf, int size);
void nx_list_set_populating(void* control, int flag);
// Spinner: its value (the field shows it), its range and its text (nx_ctl_get_edittext).
void nx_spinner_set_value(void* control, double value);
double nx_spinner_get_value(void* control);
void nx_spinner_set_range(void* control, double min, double max);
// Colour well: the colour shown, and the colour the user chose (components 0..255; -1 each: none
// shown, which only the older build asks for).
void nx_color_set(void* control, int red, int green, int blue);
void nx_color_get(void* control, int* red, int* green, int* blue);
// File panels of a browse control (filters: pairs of description and pattern, each ended by a
// NUL, the list by two): modal to its window; on OK the front end calls dlg_browse_done.
void nx_browse_open_panel(void* control, const char* filters, int multiselect, const char* defext);
void nx_browse_save_panel(void* control, const char* filters, const char* defext);
// ---- the expression builder and the Variables window's target (dialog windows) -------------------
// Opens the expression builder for an EXP control (a sheet over its dialog; OK writes the
// expression back into the field, whose change then reaches the engine): 1 when it opened, 0 when
// the front end has none.
int exp_dialog(void* control);
// Inserts text, with blanks around it as needed, at the expression builder's selection.
void exp_builder_insert(const char* text);
// Makes a field the target of names clicked in the Variables window: its label, the function that
// inserts a name and that function's data. A front end without that window ignores it.
void fe_set_var_target(const char* label, void (*insert)(const char* name, void* data), void* data);

// ---- the Command window, the beep and the line gap (windowed front ends) ---------------------
// A front end without a Command window treats the keyboard ring as one: inserted text is typed
// into the ring and a submit presses Enter.
// Places text in the Command window; a final carriage return submits it.
void write_to_cwindow(const char* text);
// Inserts text at the insertion point, with blanks around it as needed (the second argument is
// the variable-name target's user data and is not used).
void add_to_cwindow(const char* text, void* unused);
// Submits the Command window's text as Return does.
void execute_nexum_command();
// The Command window becomes the target of clicked variable names again.
void cwindow_setfocus();
// Replaces the Command window's text by length bytes of text without submitting it.
void replace_text_command_window(const char* text, int length);
// Submits the Command window's text (the road of Return).
void edit_enter();
// Characters in the Command window (0 without one).
short len_command_text();
void show_command_window(int show);
void select_command_window(int, int);
// The Command window's input buffer among the fixed tables: 0, or 1 when it cannot be made.
int alloc_dmp_ibuf(long* size);
void qfree_dmp_ibuf();
// The system beep.
void fe_beep();
// Extra pixels between the rows of the Results window (set linegap, c(linegap)).
void setlinegap(int gap);
int getlinegap();

// ---- the Do-file Editor ----------------------------------------------------------------------------
// Closes every editor, asking to save changed ones; 1 when the user kept one open (then `exit`
// stops), else 0.
int CloseAllDoFileEditors();
