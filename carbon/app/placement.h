// carbon/app/placement.h: where nexum-carbon's windows go: snapping a dragged or resized window
// to the screen edges and to its neighbours, the group drag, the push below the anchored
// toolbar, the zoom rectangles and the cascade position. Pure functions over rectangles in
// global coordinates (y downward); the window layer feeds them what the window system reports.
#pragma once

#include <vector>

struct qdrect {
    int top = 0, left = 0, bottom = 0, right = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const qdrect&) const = default;
};

namespace carbon {

// What the layout is computed from.
struct layout_metrics {
    int screen_w = 1024, screen_h = 768;  // the main screen
    int menubar = 22;
    int line_height = 12;                 // the default font's ascent + descent
    int char_width = 6;                   // width of "W" in the default font
    // The same of the Results window's font, which the Results and Command windows are laid out
    // for (0: the default font's).
    int results_line_height = 0, results_char_width = 0;
    int scrollbar = 15;
    // The window manager's frame around a window's content: the title bar above it (22 by
    // default), the border below it and the two side borders together (none by default).
    int title = 22, frame_bottom = 0, frame_sides = 0;
    int window_bar = 0;                   // a window's own menu bar above its text
    double scale = 1;                     // pixels per point of the fixed lengths
    // A fixed length of the layout, in points, in pixels.
    int px(int points) const;
};

}  // namespace carbon

// 1 when the rectangles share a non-empty area.
int IsRectInRect(const qdrect& a, const qdrect& b);

// The platform's "not handled" status: the window system applies its own bounds.
constexpr int event_not_handled = -9874;

// One bounds change the window system reports, and what snapping needs to know about it.
struct snap_request {
    qdrect proposed;              // the proposed content rectangle (rewritten when the result is 0)
    qdrect content;               // the current content rectangle
    int title_height = 22;        // the title bar above the content
    int side_title_width = 0;     // a title bar at the side instead (its width), else 0
    bool drag = false;            // a user drag
    bool resize = false;          // a user resize
    bool snap_on_resize = false;  // the window's kind snaps on resize
    bool control = false;         // Control held: the group drag
    bool option = false;          // Option held: no snapping
    bool is_toolbar = false;      // the window is the main toolbar
    bool screen_known = true;
    qdrect screen;                // the screen that shows most of the window
    int toolbar_band = 0;         // the anchored toolbar's band on this screen (0 when none)
    bool toolbar_visible = false; // the anchored toolbar is shown
    // Structure bounds of the program's floating and document windows other than this one,
    // front to back.
    std::vector<qdrect> neighbours;
    // For the group drag: structure bounds of every window of the list, this one included,
    // without the anchored toolbar.
    std::vector<qdrect> group;
};

struct snap_result {
    int status = event_not_handled;  // 0 when proposed was rewritten
    int group_dx = 0, group_dy = 0;  // a group drag moves every other window by this much
};

// snapwindows on or off and the gap between neighbours (clamped into 0 to 20 and stored back).
snap_result MySnapWindow(snap_request& req, bool snapwindows, int* windowgap);

// The zoom rectangles: the full one, and the one of the window's current width.
struct zoom_request {
    qdrect available;          // the screen less the menu bar
    qdrect titlebar;           // the window's title-bar rectangle
    bool toolbar_visible = false;
    qdrect toolbar;            // the toolbar's structure bounds
    bool keep_width = false;
};
void GetOptimumWindowSize(const zoom_request& req, int windowgap, qdrect* same_width, qdrect* full);

// The top-left corner of a new window cascaded from one whose content is content (h, v).
struct qdpoint {
    int h = 0, v = 0;
    bool operator==(const qdpoint&) const = default;
};
qdpoint get_tile_pos(const qdrect& content, int hoff, int voff, bool screen_known, const qdrect& screen,
                     int menubar_height, int toolbar_band);
