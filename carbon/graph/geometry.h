// carbon/graph/geometry.h: the arithmetic of nexum-carbon's graph windows, kept free of widgets so
// that sizing, the Graph submenu's bookkeeping, arc angles and text anchors are tested alone.
// Rectangles are QuickDraw order: top, left, bottom, right (y downward).
#pragma once
#include <array>
#include <string>
#include <vector>

namespace carbon_graph {

using qd_rect = std::array<int, 4>;

// Counter-clockwise degrees from 3 o'clock to QuickDraw's clockwise degrees from 12 o'clock.
double MapAngle(double a);

// The window's bars below its menu bar: 1 the toolbar, 2 the editor toolbar, 3 the editor palette, 4 the bottom strip.
struct gph_bars {
    int icon_size = 64;           // "toolbarIconSize": 64 small, 256 large
    int scroll_bar = 15;          // the scroll-bar width (bar 4's height)
    bool editor = false;          // editor mode shows bars 2 and 3
    int menu_bar = 0;             // the window's menu bar above bar 1 (its height)
    int bar1_height() const { return icon_size == 256 ? 36 : 28; }
    int bar3_width() const { return icon_size == 256 ? 36 : 28; }
    // A horizontal (or vertical) button's size and offset along its bar; n counts from the first.
    int button_size(int layout_size) const { return icon_size == 256 && layout_size <= 31 ? 32 : layout_size; }
};

// The view inside a window rectangle (window-local) and the room the bars take.
qd_rect gi_calc_view_bounds(const qd_rect& win, const gph_bars& bars, int* extra_w, int* extra_h);
// The window rectangle whose view has the graph's proportions: mode 1 the width follows the
// height, mode 0 the height follows the width.
qd_rect gi_calc_window_bounds(const qd_rect& win, double page_xsize, double page_ysize, const gph_bars& bars, int mode);
// The optimum window in the available rectangle: full height, or full width when that is too wide.
qd_rect gph_optimum(const qd_rect& avail, double page_xsize, double page_ysize, const gph_bars& bars);
// The view keeping its diagonal at the graph's aspect; false when it is within a pixel already.
bool gph_keep_diagonal(int w, int h, double xsize, double ysize, int* W, int* H);
// The places of all graph windows reset, back to front: the first at the saved rectangle, the
// others 20 pixels right and down from it.
std::vector<qd_rect> gph_reset_places(const qd_rect& saved, int n);

// The Graph submenu of the Window menu: three fixed items while no graph is open; graph entries
// (identifiers 5000-5999) stand between item 2 and a separator added with the first of them.
struct graph_menu {
    struct item {
        std::string title;
        int command = 0;          // 0 for the fixed items and the separator
        bool separator = false;
    };
    std::vector<item> items;
    bool enabled = false;         // "GphW" and "CGph"
    std::array<unsigned char, 1000> used{};

    // The fixed items' titles, "-" for a separator.
    explicit graph_menu(std::vector<std::string> fixed);
    int get_graph_menuid();
    void del_graph_menuid(int id);
    // Adds an entry (menu_command 0) or retitles it; returns the entry's identifier.
    int add(int menu_command, const std::string& title);
    // Removes the entry; menu_command becomes 0.
    void remove(int& menu_command);
    std::vector<std::string> titles() const;
};

// Text alignment flags and the anchor moved from the alignment point to the start of the
// baseline (or, in bitmap mode, the top left of the quarter-turned bitmap).
enum : int { ta_left = 1, ta_center = 2, ta_right = 4, ta_top = 8, ta_base = 16, ta_bottom = 32 };
void XTransformPoint(int align, int angle_tenths, int w, int ascent, int descent, bool bitmap, int* x, int* y);

}  // namespace carbon_graph
