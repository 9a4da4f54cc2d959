// carbon/graph/graphwin.h: nexum-carbon's graph windows (kind 5). The engine keeps the instances
// and their cairo images (graphics/display_list); a window shows the instance's kept image in
// its view between the toolbar (bar 1) and the bottom strip (bar 4), keeps the graph's
// proportions, and saves, exports and copies the graph.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>
#include <QSize>

#include "carbon/app/window_info.h"
#include "carbon/graph/geometry.h"
#include "carbon/graph/gtext.h"

struct ginfo;
class NXGraphView;
// `set macgphengine`: 0 quartz (smoothed), 1 quickdraw (whole pixels); carbon/app/settings.cpp.
extern int macgphengine;
class QToolButton;
class QTimer;
struct carbon_editor;

struct graph_window {
    window_info wi;
    ginfo* gi = nullptr;
    NXGraphView* view = nullptr;
    QWidget* bar1 = nullptr;
    QWidget* bar4 = nullptr;
    std::vector<QToolButton*> buttons;   // 10-19, named by number
    int menu_command = 0;                // the Graph submenu's entry, 5000-5999
    bool creating = false, no_resize = false, no_select_once = false, was_sized = false;
    QSize export_kept;                   // the size and showing to go back to after a sized bitmap export
    bool export_shown = false;
    bool partial = false;                // the engine asked to show the drawing so far
    bool closing = false;
    int replays = 0;
    int paints = 0;                      // showings asked for while the graph is drawn
    bool zoomed = false;
    QRect user_state;                    // the window before a zoom
    std::string save_path;               // where the live graph was last saved
    QImage resize_snapshot;              // the view while a user resizes (and the drag image)
    QTimer* resize_done = nullptr;       // a user's resize counts as completed when it fires
    carbon_graph::gph_bars bars;
    carbon_editor* editor = nullptr;     // carbon/graph/editorwin.cpp
};

// A contextual menu shown without a loop of its own and gone once closed (what it runs may stop
// the editor and take the widget that asked for it); under the test driver its items are written
// instead ("popup A|B").
class QMenu;
class QPoint;
void graph_pop_up(QMenu* m, const QPoint& global);
// A control's contextual menu, built at the point of a right click (or the driver's `context`).
void graph_context_menu(QWidget* control, std::function<QMenu*(QPoint at)> build);

// The window of an instance, or null; the graph windows front to back.
graph_window* carbon_graph_window(const ginfo* gi);
// The title of a graph window running the editor.
QString editor_window_title(const ginfo* gi);
std::vector<graph_window*> carbon_graph_windows();
// The Window menu's Graph submenu (its items and the "GphW"/"CGph" state).
carbon_graph::graph_menu& carbon_graph_menu();
void sync_graph_submenu();

// Sizes the window to the graph keeping the view's diagonal, then brings it forward unless
// asked not to once.
void show_graph(graph_window* w);
// A shown window that meets the Command window or the toolbar moved clear of them, as a new one
// is placed (shrunk to the graph's shape where no gap holds it).
void keep_graph_clear(graph_window* w);
// Lays the bars and the view out for the window's size and the toolbar's icon size.
void gph_layout(graph_window* w);
// A proposed content size constrained to the graph: the height decides, the width follows.
void ConstrainGraphWindowResize(graph_window* w, int width, int height);
// A user's live resize: the view's image is kept and stretched over every new size until the
// resize completes, which replays the graph once at the final size.
void CreateResize(graph_window* w);
void gph_resize_completed(graph_window* w);
// Zoom to the optimum size in the available area, or back to the size before.
void gph_zoom(graph_window* w);
// "Small Toolbar" (64) and "Large Toolbar" (256).
void gph_set_icon_size(graph_window* w, int size);
// The window closed by its owner (engine_closed: the engine already dropped the instance).
void DestroyGraphWindow(graph_window* w, bool engine_closed);
// Every graph window at the saved graph rectangle, the others 20 pixels right and down.
void ResetGraphWindow();
// loopgi's visit after the graph preferences change: the window redrawn without coming forward;
// null, so that the loop goes on.
ginfo* gi_inval_win_proc(ginfo* gi, void* unused);

// The sleep record: waits ms·60/1000 ticks (TickCount) while events are taken; a Break ends it.
void xgdlsleep(ginfo* gi, int ms);

// A bitmap export of width x height pixels: the window hidden and sized to the picture plus a
// scroll-bar width and 5 both ways while it is drawn (no_resize set), then sized and shown as
// it was. The engine's tr_bitmap_window.
void gph_bitmap_export_begin(ginfo* gi, int width, int height);
void gph_bitmap_export_end(ginfo* gi);

// Saving: the panel, then the chosen entry of the live or as-is list.
void gph_save_as(graph_window* w, bool save_as);
bool gph_save_with_filename(graph_window* w, const std::string& path, int type);
// The graph as PDF bytes, or as a PNG of the view's size (empty on a failure); on the clipboard
// as application/pdf and image/png.
std::string gi_to_pdfdata(ginfo* gi);
QByteArray gi_to_pngdata(ginfo* gi);
bool gi_to_pasteboard(ginfo* gi);
