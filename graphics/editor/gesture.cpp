// graphics/editor/gesture.cpp: presses, drags and releases in the editor's overlay turned into
// lines for the graph object, the drag feedback's geometry, the cursor and the two timers.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "graphics/display_list/display_list.h"
#include "graphics/editor/gedi.h"

namespace {

enum { tool_select = 1, tool_grid = 2, tool_line = 3, tool_text = 4, tool_marker = 5, tool_other = 6 };

void redisplay(ginfo* gi)
{
    if (gedi_fe && gedi_fe->redisplay) gedi_fe->redisplay(gi);
}

void set_cursor(int kind)
{
    if (gedi_fe && gedi_fe->set_cursor) gedi_fe->set_cursor(kind);
}

void timer(ginfo* gi, int which, bool on)
{
    unsigned char& running = which == 1 ? gi->ge_timer1 : gi->ge_timer2;
    if (!on && !running) return;
    running = on ? 1 : 0;
    if (gedi_fe && gedi_fe->timer) gedi_fe->timer(gi, which, on ? 1 : 0);
}

// A restart: a new repeating Shift timer from now.
void start_shift_timer(ginfo* gi)
{
    timer(gi, 1, false);
    timer(gi, 1, true);
}

struct pixrect {
    int left, top, right, bottom;
};

pixrect extent_px(const ginfo* gi)
{
    const int x0 = ge_px(gi, gi->ge_x0), x1 = ge_px(gi, gi->ge_x1);
    const int y0 = ge_py(gi, gi->ge_y0), y1 = ge_py(gi, gi->ge_y1);
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

bool grabbed(const ginfo* gi) { return gi->ge_grabx != -1 || gi->ge_graby != -1; }

void clear_grab(ginfo* gi) { gi->ge_grabx = gi->ge_graby = -1; }

}  // namespace

int ge_px(const ginfo* gi, int x) { return get_x(gi, x); }
int ge_py(const ginfo* gi, int y) { return get_y(gi, y); }

// ---- geometry -----------------------------------------------------------------------------------------

void constrain_drag(const ginfo* gi, int* x, int* y, int x_in, int y_in, int w, int h)
{
    int xlo = 0, xhi = w, ylo = 0, yhi = h;
    // A whole object dragged keeps its extent inside the overlay.
    if (gi->ge_mode == tool_select && !grabbed(gi) && gi->ge_has_selection) {
        const pixrect e = extent_px(gi);
        const int px = gi->ge_pressx, py = gi->ge_pressy;
        xlo = px - e.left;
        xhi = w + px - e.right;
        ylo = py - e.top;
        yhi = h + py - e.bottom;
    }
    // The upper limit first, then the lower one.
    *x = std::max(std::min(x_in, xhi), xlo);
    *y = std::max(std::min(y_in, yhi), ylo);
}

void constrain_endpoints(int* x, int* y, int ref_x, int ref_y, int flags)
{
    const int dx = ref_x - *x, dy = ref_y - *y;
    const int ax = std::abs(dx), ay = std::abs(dy);
    if (flags & 2) {
        if ((flags & 1) && ax < ay) *x = ref_x;
        else *y = ref_y;
    } else if (flags & 1) {
        *x = ref_x;
    }
    if (flags & 4) {
        if (ax < ay / 4) {
            *x = ref_x;
        } else if (ax / 4 < ay) {
            const int s = static_cast<long long>(dx) * dy < 0 ? 1 : -1;
            if (ax < ay) *x = ref_x + s * dy;
            else *y = ref_y + s * dx;
        } else {
            *y = ref_y;
        }
    }
}

bool pt_in_extents(const ginfo* gi, int x, int y)
{
    if (!gi->ge_has_selection) return false;
    const pixrect e = extent_px(gi);
    return x >= e.left && x <= e.right && y >= e.top && y <= e.bottom;
}

bool pt_on_line(const ginfo* gi, int x, int y)
{
    if (!pt_in_extents(gi, x, y)) return false;
    const double x0 = ge_px(gi, gi->ge_x0), y0 = ge_py(gi, gi->ge_y0);
    const double x1 = ge_px(gi, gi->ge_x1), y1 = ge_py(gi, gi->ge_y1);
    if (x0 == x1 || y0 == y1) return true;
    const double k = (y0 - y1) / (x0 - x1);
    const double m = y0 - x0 * k;
    // Steep lines are tested along y so that every row of the line counts.
    if (k > 1 || std::isnan(k)) {
        const double lx = (y - m) / k;
        return x == std::floor(lx) || x == std::ceil(lx);
    }
    const double ly = x * k + m;
    return y == std::floor(ly) || y == std::ceil(ly);
}

// ---- cursor and redisplay --------------------------------------------------------------------------------

void gi_set_cursor(ginfo* gi)
{
    if (gi->ge_busy) return set_cursor(1);
    if (gi->ge_mode == tool_line || gi->ge_mode == tool_other) return set_cursor(2);
    if (gi->ge_mode == tool_text) return set_cursor(3);
    set_cursor(gi->ge_dragging && gi->ge_has_selection && !gi->ge_pending ? 4 : 0);
}

void gi_set_cursor_from_pt(ginfo* gi, int x, int y)
{
    if (gi->ge_busy) return set_cursor(1);
    const int m = gi->ge_mode;
    if (m != tool_line && m != tool_text && m != tool_other && !gi->ge_dragging && pt_in_extents(gi, x, y) &&
        gi->ge_dragable && !gi->ge_pending) {
        const bool line = gi->ge_extcode == 1 || gi->ge_extcode == 10;
        if (!line || pt_on_line(gi, x, y)) return set_cursor(4);
    }
    gi_set_cursor(gi);
}

void erase_overlay(ginfo* gi)
{
    if ((gi->ge_mode == tool_select || gi->ge_mode == tool_grid) && gi->ge_pending) return;
    redisplay(gi);
}

void handle_gediextent(ginfo* gi)
{
    if (gi && gi->window && gedi_fe && gedi_fe->validate_deselect) gedi_fe->validate_deselect(gi);
}

void handle_gedishow(ginfo* gi)
{
    redisplay(gi);
    int x, y;
    if (gedi_fe && gedi_fe->mouse_location && gedi_fe->mouse_location(gi, &x, &y)) gi_set_cursor_from_pt(gi, x, y);
}

void handle_gedipointonobject(ginfo* gi, int x, int y)
{
    const int c0x = ge_px(gi, gi->ge_x0), c0y = ge_py(gi, gi->ge_y0);
    const int c1x = ge_px(gi, gi->ge_x1), c1y = ge_py(gi, gi->ge_y1);
    if (x == gi->ge_x0 && y == gi->ge_y0) {
        gi->ge_pressx = c1x, gi->ge_pressy = c1y;
        gi->ge_grabx = c0x, gi->ge_graby = c0y;
    } else if (x == gi->ge_x1 && y == gi->ge_y1) {
        gi->ge_pressx = c0x, gi->ge_pressy = c0y;
        gi->ge_grabx = c1x, gi->ge_graby = c1y;
    }
}

// ---- gestures ----------------------------------------------------------------------------------------

bool gr_edit_button_press(ginfo* gi, int x, int y, int w, int h, bool start_timer, bool alt)
{
    if (!gi->editor_on) return false;
    gi->ge_dragging = 0;
    gi->ge_grabx = gi->ge_graby = gi->ge_lastx = gi->ge_lasty = -1;
    gi->ge_pressx = x;
    gi->ge_pressy = y;
    // The feedback starts where the selection is, so a drag that may not move shows it in place.
    gi->ge_dragx = ge_px(gi, gi->ge_x0), gi->ge_dragy = ge_py(gi, gi->ge_y0);
    gi->ge_dragw = ge_px(gi, gi->ge_x1) - gi->ge_dragx, gi->ge_dragh = ge_py(gi, gi->ge_y1) - gi->ge_dragy;
    const int m = gi->ge_mode;
    if (start_timer && (m == tool_select || m == tool_line)) start_shift_timer(gi);
    // A press on the selection may be the start of a drag: its click waits.
    if ((m == tool_select || m == tool_grid) && pt_in_extents(gi, x, y)) {
        gi->ge_pending = 1;
        gi->ge_clickpending = 1;
        return true;
    }
    send_leftclick_cmd(gi, x, y, w, h, alt, ge_visible(), true);
    return true;
}

void gr_edit_mouse_moved(ginfo* gi, int x, int y, int w, int h, bool alt, bool shift, bool down, int threshold)
{
    int cx, cy;
    constrain_drag(gi, &cx, &cy, x, y, w, h);
    if (!gi->ge_shifttick && cx == gi->ge_lastx && cy == gi->ge_lasty) return;
    gi->ge_shifttick = 0;
    gi->ge_lastx = cx;
    gi->ge_lasty = cy;
    if (!down) return gi_set_cursor_from_pt(gi, cx, cy);
    const int px = gi->ge_pressx, py = gi->ge_pressy;
    int ax = px, ay = py;
    auto send_held_click = [&] {
        gi->ge_clickpending = 0;
        send_leftclick_cmd(gi, px, py, w, h, alt, ge_visible(), true);
    };
    switch (gi->ge_mode) {
    case tool_grid:
        if (!gi->ge_dragging) {
            if (std::abs(cx - px) <= 7 && std::abs(cy - py) <= 7) return;
            gi->ge_dragging = 1;
            if (gi->ge_clickpending) return send_held_click();
        }
        switch (query_draw_grid_target(gi, cx, cy)) {
        case 2: return;
        case 0: erase_overlay(gi); break;
        default: break;
        }
        break;
    case tool_line:
        gi->ge_dragging = 1;
        if (shift) constrain_endpoints(&cx, &cy, px, py, 7);
        gi->ge_extcode = 10;
        break;
    case tool_select: {
        if (!gi->ge_dragging) {
            if (std::abs(cx - px) > threshold || std::abs(cy - py) > threshold) {
                gi->ge_dragging = 1;
                if (gi->ge_clickpending) {
                    gi->ge_pending = 1;
                    return send_held_click();
                }
            } else {
                cx = px, cy = py;
            }
        }
        const bool grab = grabbed(gi);
        const int rx = grab ? gi->ge_grabx : px, ry = grab ? gi->ge_graby : py;
        switch (gi->ge_dragable) {
        case 0: return;
        case 2: constrain_endpoints(&cx, &cy, rx, ry, grab ? 3 : 2); break;
        case 3: constrain_endpoints(&cx, &cy, rx, ry, grab ? 3 : 1); break;
        default:
            if (shift) constrain_endpoints(&cx, &cy, rx, ry, 3);
            break;
        }
        if (!grab) {
            const int nx = cx - px + ge_px(gi, gi->ge_x0), ny = cy - py + ge_py(gi, gi->ge_y0);
            ax = cx - px + ge_px(gi, gi->ge_x1);
            ay = cy - py + ge_py(gi, gi->ge_y1);
            cx = nx, cy = ny;
        }
        break;
    }
    default: return;
    }
    gi->ge_dragx = cx;
    gi->ge_dragy = cy;
    gi->ge_dragw = ax - cx;
    gi->ge_dragh = ay - cy;
    redisplay(gi);
}

bool gr_edit_button_release(ginfo* gi, int x, int y, int w, int h, bool alt, bool shift)
{
    int cx, cy;
    constrain_drag(gi, &cx, &cy, x, y, w, h);
    timer(gi, 1, false);
    if (!gi->editor_on) return false;
    const int px = gi->ge_pressx, py = gi->ge_pressy;
    switch (gi->ge_mode) {
    case tool_grid:
        if (!gi->ge_clickpending && !gi->ge_dragging) {
            clear_grab(gi);
            return false;
        }
        break;
    case tool_line:
        if (shift) constrain_endpoints(&cx, &cy, px, py, 7);
        erase_overlay(gi);
        break;
    case tool_select:
        if (!gi->ge_clickpending && !gi->ge_dragging) {
            clear_grab(gi);
            return false;
        }
        if (shift) {
            const bool grab = grabbed(gi);
            constrain_endpoints(&cx, &cy, grab ? gi->ge_grabx : px, grab ? gi->ge_graby : py, 3);
        }
        break;
    default: break;
    }
    // A click still held back saw no drag start: every move stayed within the threshold, so it
    // is a click at the press point however the mouse wiggled.
    if (gi->ge_clickpending) {
        gi->ge_clickpending = 0;
        if (!gi->ge_dragging || (x == px && y == py)) send_leftclick_cmd(gi, px, py, w, h, alt, ge_visible(), true);
    }
    send_buttonup_cmd(gi, cx, cy, w, h, ge_visible(), false);
    if (gi->ge_mode == tool_line) gi->ge_dragging = 0;
    clear_grab(gi);
    return true;
}

void gr_edit_double_click(ginfo* gi)
{
    timer(gi, 1, false);
    send_doubleclick_cmd(gi, ge_visible());
}

void gr_edit_right_click(ginfo* gi, int x, int y, int w, int h) { send_rightclick_cmd(gi, x, y, w, h, ge_visible()); }

// ---- timers ----------------------------------------------------------------------------------------------

void gi_shiftchk(ginfo* gi, int x, int y, int w, int h, bool alt, bool shift)
{
    gi->ge_shifttick = 1;
    gr_edit_mouse_moved(gi, x, y, w, h, alt, shift, true, 7);
}

void gi_busy_chk(ginfo* gi)
{
    if (!gi->ge_busy || nexum_busy) {
        gi->ge_busyticks = 0;
        return;
    }
    if (++gi->ge_busyticks <= 3) return;
    gedicursor(gi, 0);
    bigalert(0, "An internal error has occured (error #w1210).", "Please report this error code to technical support.");
}

void gi_start_shift_timer(ginfo* gi) { start_shift_timer(gi); }

void gi_stop_timers(ginfo* gi)
{
    timer(gi, 1, false);
    timer(gi, 2, false);
}
