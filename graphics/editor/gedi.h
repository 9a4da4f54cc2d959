// graphics/editor/gedi.h: the graph editor's engine. The graph objects' class programs decide
// what a gesture means; this side keeps the editor state in the graph instance (ginfo), answers
// them through the _gedi command and query, turns gestures into member-program lines, and
// chooses the feedback drawn over the graph. Front ends supply the hooks and a painter; both
// windowed programs run these same functions.
#pragma once
#include <string>

#include "graphics/display_list/ginfo.h"
#include "graphics/editor/editor_state.h"

// ---- the front end's side ------------------------------------------------------------------------
// Every hook may be null (nothing happens). The window's own editor controls (toolbars, browser,
// right-click menu, undo and redo) are the window's business; they get the state through gi.
enum gedi_browser_op { gb_reinit, gb_refresh, gb_append, gb_modify, gb_delete, gb_selected };
struct gedi_hooks {
    void (*redisplay)(ginfo* gi);                   // mark the overlay for redrawing
    void (*set_cursor)(int kind);                   // 0 arrow, 1 busy, 2 crosshair, 3 I-beam, 4 move
    void (*timer)(ginfo* gi, int which, int on);    // 1 the 0.1 s Shift timer, 2 the 1 s watchdog
    // The mouse in overlay pixels and the overlay's size; false when it cannot be told.
    bool (*mouse_location)(ginfo* gi, int* x, int* y);
    void (*validate_deselect)(ginfo* gi);           // the selection changed
    void (*toolbar)(ginfo* gi);                     // rebuild the contextual toolbar
    void (*starteditor)(ginfo* gi);
    void (*stopeditor)(ginfo* gi);
    void (*dirtychanged)(ginfo* gi, int dirty);
    void (*rightmenu_add)(ginfo* gi, int index, const char* label, const char* action, const char* astr);
    void (*rightmenu_show)(ginfo* gi);
    void (*rightmenu_clear)(ginfo* gi);
    void (*undo)(ginfo* gi, int enabled, const char* label);
    void (*redo)(ginfo* gi, int enabled, const char* label);
    // Browser rows: append (label, hide, lock), modify (action, value), delete, selected; the
    // object is ge_browser_object.
    void (*browser)(ginfo* gi, gedi_browser_op op, const char* text, int a, int b);
    // The browser entry's dotted path of an object into out; false when there is none.
    bool (*browser_nameof)(ginfo* gi, const char* object, std::string* out);
    // The front end is in its modal graph-editor state.
    bool (*editor_modal)();
};
void gedi_set_hooks(const gedi_hooks* hooks);

// ---- the command, the query and the state -----------------------------------------------------------
int _gedi();
// The answer of `_gedi(query)' into buf (size bytes): "" when the current graph has no instance.
void _gedi_get_string(const char* query, char* buf, int size);
void _gedi_init(ginfo* gi);
void _gedi_clear_selection(ginfo* gi);
bool _gedi_has_selection(const ginfo* gi);
bool has_live_graph(const ginfo* gi);
// The alert for a graph that is not live, saying which graphs the editor works on.
void ge_not_live_alert();
bool is_dirty(const ginfo* gi);
void set_dirty(const ginfo* gi, int flag);
// A live graph saved in its own form is no longer changed: the object's mark and the window's.
void gedi_graph_saved(ginfo* gi);
bool isUnsignedInteger(const char* text);
void gedicursor(ginfo* gi, int on);
int gedishowdialog(ginfo* gi, const char* dialog, const char* text);
// Why the editor's menus cannot open the dialog gr_ed_NAME that the member `named_by` (such as
// "G1._dialog") names (a Graph-menu item is greyed with it as its tip): it names none, or no
// gr_ed_NAME.dlg is found along the ado path. Empty when the dialog can open.
std::string gedi_dialog_unavailable(const std::string& named_by);
// The object-type tables: 0 for "" and "none", -1 for a word not in the table.
int gedi_objtype2tbt(const char* word);
int gedi_objtype2et(const char* word);
// The instance of the current graph ("._Gr_Global.current_graph"), or null.
ginfo* gedi_current_gi();

// ---- lines sent to the graph object ----------------------------------------------------------------
// Nothing is sent for a graph without a name; visible is ge_level above 2.
bool ge_visible();
// For the front ends' editor windows: a line queued to the engine (shown when the editor is
// visible), and a member of the class system read by its path ("" when it holds no text).
void ge_run_line(const std::string& line);
std::string ge_member_text(const std::string& path);
bool ge_member_exists(const std::string& path);
void send_leftclick_cmd(ginfo* gi, int x, int y, int w, int h, bool alt, bool visible, bool blocking);
void send_buttonup_cmd(ginfo* gi, int x, int y, int w, int h, bool visible, bool blocking);
void send_rightclick_cmd(ginfo* gi, int x, int y, int w, int h, bool visible);
void send_rightclick_browser_cmd(ginfo* gi, const char* object, bool visible);
void send_doubleclick_cmd(ginfo* gi, bool visible);
void send_setrightmenu_cmd(ginfo* gi, bool visible);
void send_modechange_cmd(ginfo* gi, bool visible);
void send_clearselection_cmd(ginfo* gi, bool visible);
void send_browserselect_cmd(ginfo* gi, const char* object, bool visible);
void send_browseropen_cmd(ginfo* gi, bool visible);
// Whether the editor may start; false (after the busy alert) while the engine is busy.
bool send_openeditor_cmd(ginfo* gi, bool visible);
// A recording's path in compound double quotes for the graph object's RecorderEnd and
// RecorderPlay lines, $ and ` escaped; false for a path the line cannot carry as it is (one
// holding a line end, or a backslash before a $ or `).
bool grec_quoted_path(const std::string& path, std::string* out);
// obs < 0: no observation index.
void send_openobjectdialog_cmd(ginfo* gi, const char* object, int obs, bool visible);

// ---- gestures (overlay pixels, origin top left, y downward; w, h the overlay's size) -----------
bool gr_edit_button_press(ginfo* gi, int x, int y, int w, int h, bool start_timer, bool alt);
bool gr_edit_button_release(ginfo* gi, int x, int y, int w, int h, bool alt, bool shift);
void gr_edit_mouse_moved(ginfo* gi, int x, int y, int w, int h, bool alt, bool shift, bool down, int threshold);
// A double click in select mode (after a single click in the overlay).
void gr_edit_double_click(ginfo* gi);
void gr_edit_right_click(ginfo* gi, int x, int y, int w, int h);
// The timers' ticks: the Shift timer re-runs the move at the mouse's place; the watchdog ends a
// busy cursor left on while the engine is idle.
void gi_shiftchk(ginfo* gi, int x, int y, int w, int h, bool alt, bool shift);
void gi_busy_chk(ginfo* gi);
void gi_stop_timers(ginfo* gi);
// A new repeating Shift timer from now (a drag step outside grid editing).
void gi_start_shift_timer(ginfo* gi);

void constrain_drag(const ginfo* gi, int* x, int* y, int x_in, int y_in, int w, int h);
// flags: 1 vertical only, 2 horizontal only (with 1: whichever is nearer), 4 snap to 45 degrees.
void constrain_endpoints(int* x, int* y, int ref_x, int ref_y, int flags);
bool pt_in_extents(const ginfo* gi, int x, int y);
bool pt_on_line(const ginfo* gi, int x, int y);
void gi_set_cursor(ginfo* gi);
void gi_set_cursor_from_pt(ginfo* gi, int x, int y);
void erase_overlay(ginfo* gi);
void handle_gediextent(ginfo* gi);
void handle_gedishow(ginfo* gi);
void handle_gedipointonobject(ginfo* gi, int x, int y);

// Graph coordinates to overlay pixels.
int ge_px(const ginfo* gi, int x);
int ge_py(const ginfo* gi, int y);

// ---- grid editing -----------------------------------------------------------------------------------
struct ge_rect {
    int top, left, bottom, right;
};
void handle_gedigridinit(ginfo* gi);
bool load_grid_lines(ginfo* gi);
int FindLowerNeighbor(const ginfo* gi, int v, int n, const int32_t* positions, bool horizontal);
int FindUpperNeighbor(const ginfo* gi, int v, int n, const int32_t* positions, bool horizontal);
void gridrect_from_pt(const ginfo* gi, int x, int y, ge_rect* rect);
// 1 bottom, 2 top, 3 right, 4 left edge, 5 the cell.
int get_grid_dir(int x, int y, const ge_rect& rect);
// 0 no target, 1 the target changed, 2 unchanged.
int query_draw_grid_target(const ginfo* gi, int x, int y);

// ---- feedback ---------------------------------------------------------------------------------------
// What a front end draws with, straight into the overlay: a path of rectangles and lines, then a
// stroke or a fill in the colour and pen set last. Antialiasing stays off.
class ge_painter {
public:
    virtual ~ge_painter() = default;
    virtual void begin() = 0;   // the selection context: 1-pixel pen, square caps
    virtual void end() = 0;
    virtual void rgba(double r, double g, double b, double a) = 0;
    virtual void pen(double width, bool butt_caps) = 0;
    virtual void rectangle(double x, double y, double w, double h) = 0;
    virtual void move_to(double x, double y) = 0;
    virtual void line_to(double x, double y) = 0;
    virtual void stroke() = 0;
    virtual void fill() = 0;
    virtual int width() const = 0;    // the overlay's size
    virtual int height() const = 0;
};
// The overlay's whole picture (its drawRect).
void ge_draw_overlay(ginfo* gi, ge_painter& p);
void gr_edit_draw_object(ginfo* gi, ge_painter& p, int x0, int y0, int x1, int y1, bool dragging);
void draw_handle(ge_painter& p, int x, int y);
// The box from (x0, y0) to (x1, y1); with handles, a handle at each corner and edge middle,
// clockwise from (x0, y0).
void draw_boundbox(ge_painter& p, int x0, int y0, int x1, int y1, bool handles);
void draw_line(ge_painter& p, int x0, int y0, int x1, int y1);
void draw_plus(ge_painter& p, int x, int y, int s);
void draw_rect(const ginfo* gi, ge_painter& p, int x0, int y0, int x1, int y1, bool skip);
void draw_plotextent(ginfo* gi, ge_painter& p, bool with_box);
void draw_mlabelextent(ginfo* gi, ge_painter& p);
bool draw_grid_target(ginfo* gi, ge_painter& p, int x, int y);
void draw_grid(const ginfo* gi, ge_painter& p);

// What this subsystem hands to the engine at start-up (rows.cpp).
struct subsystem;
extern const subsystem editor_subsystem;
