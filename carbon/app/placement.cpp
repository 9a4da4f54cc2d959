// carbon/app/placement.cpp: snapping, group drag, toolbar push, zoom and cascade rectangles.
#include "carbon/app/placement.h"

#include <algorithm>
#include <cstdlib>

int carbon::layout_metrics::px(int points) const { return static_cast<int>(points * scale + 0.5); }

namespace {

qdrect inset(const qdrect& r, int d) { return {r.top + d, r.left + d, r.bottom - d, r.right - d}; }

qdrect intersect(const qdrect& a, const qdrect& b)
{
    return {std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
            std::min(a.right, b.right)};
}

bool contains(const qdrect& outer, const qdrect& inner)
{
    return inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom &&
           inner.right <= outer.right;
}

// S touches the band outer less inner: part of S inside outer lies outside inner.
bool touches_band(const qdrect& s, const qdrect& outer, const qdrect& inner)
{
    qdrect in = intersect(s, outer);
    if (in.empty()) return false;
    return inner.empty() || !contains(inner, in);
}

// The first offset that is not 0 and within the reach; 0 when none is.
int first_within(std::initializer_list<int> offsets, int reach)
{
    for (int d : offsets)
        if (d != 0 && std::abs(d) < reach) return d;
    return 0;
}

void move(qdrect& r, int dx, int dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

}  // namespace

int IsRectInRect(const qdrect& a, const qdrect& b) { return intersect(a, b).empty() ? 0 : 1; }

snap_result MySnapWindow(snap_request& req, bool snapwindows, int* windowgap)
{
    *windowgap = std::clamp(*windowgap, 0, 20);
    const int g = *windowgap, reach = g + 10;
    snap_result res;
    qdrect nb = req.proposed;
    qdrect s = nb;
    if (req.side_title_width) s.left -= req.side_title_width;
    else s.top -= req.title_height;
    qdrect d = req.screen;
    if (req.screen_known) d.top += req.toolbar_band;

    // Windows dragged over the anchored toolbar go below it.
    if (!req.is_toolbar && req.toolbar_band > 0 && req.toolbar_visible && req.drag && s.top < d.top) {
        int dy = d.top - s.top + 1;
        move(nb, 0, dy);
        move(s, 0, dy);
    }

    if (req.control && req.drag) {
        qdrect ub = req.group.empty() ? s : req.group.front();
        for (const qdrect& r : req.group)
            ub = {std::min(ub.top, r.top), std::min(ub.left, r.left), std::max(ub.bottom, r.bottom),
                  std::max(ub.right, r.right)};
        int dx = nb.left - req.content.left, dy = nb.top - req.content.top;
        if (ub.right + dx >= d.right) dx = d.right - ub.right;
        else if (ub.left + dx <= d.left) dx = d.left - ub.left;
        if (ub.bottom + dy >= d.bottom) dy = d.bottom - ub.bottom;
        else if (ub.top + dy <= d.top) dy = d.top - ub.top;
        if (snapwindows && !req.option) {
            if (ub.right + dx > d.right - reach) dx = d.right - ub.right;
            else if (ub.left + dx < d.left + reach) dx = d.left - ub.left;
            if (ub.bottom + dy > d.bottom - reach) dy = d.bottom - ub.bottom;
            else if (ub.top + dy < d.top + reach) dy = d.top - ub.top;
        }
        res.group_dx = dx;
        res.group_dy = dy;
        req.proposed = req.content;
        move(req.proposed, dx, dy);
        res.status = 0;
        return res;
    }

    bool resizing = req.resize && req.snap_on_resize;
    if (snapwindows && !req.option && (req.drag || resizing)) {
        bool hdone = false, vdone = false;
        bool right_done = false, bottom_done = false;
        for (const qdrect& w : req.neighbours) {
            if (req.drag && hdone && vdone) break;
            struct band {
                qdrect outer, inner, target;
                bool valid;
            };
            band bands[2] = {{d, inset(d, reach), d, req.screen_known},
                             {inset(w, -reach), inset(w, reach), w, true}};
            for (const band& b : bands) {
                if (!b.valid || !touches_band(s, b.outer, b.inner)) continue;
                const qdrect& t = b.target;
                if (req.drag) {
                    if (!hdone) {
                        int dx = first_within({t.left - g - 1 - s.right, t.right + g + 1 - s.left, t.left - s.left,
                                               t.right - s.right},
                                              reach);
                        if (dx) {
                            move(nb, dx, 0);
                            hdone = true;
                        }
                    }
                    if (!vdone) {
                        int dy = first_within({t.top - g - 1 - s.bottom, t.bottom + g + 1 - s.top, t.top - s.top,
                                               t.bottom - s.bottom},
                                              reach);
                        if (dy) {
                            move(nb, 0, dy);
                            vdone = true;
                        }
                    }
                } else {
                    if (!right_done) {
                        int dx = first_within({t.left - g - 1 - s.right, t.right - s.right}, reach);
                        if (dx) {
                            nb.right += dx;
                            right_done = true;
                        }
                    }
                    if (!bottom_done) {
                        int dy = first_within({t.top - g - 1 - s.bottom, t.bottom - s.bottom}, reach);
                        if (dy) {
                            nb.bottom += dy;
                            bottom_done = true;
                        }
                    }
                }
            }
        }
    }

    if (nb.left < d.right && nb.right > 0 && nb.top < d.bottom) {
        req.proposed = nb;
        res.status = 0;
    }
    return res;
}

void GetOptimumWindowSize(const zoom_request& req, int windowgap, qdrect* same_width, qdrect* full)
{
    qdrect a = req.available;
    const qdrect& tb = req.titlebar;
    if (req.toolbar_visible) {
        qdrect r = a;
        if (req.keep_width) {
            r.left = tb.left;
            r.right = tb.right;
        }
        r.bottom = a.top + tb.height();
        if (IsRectInRect(r, req.toolbar)) a.top = req.toolbar.bottom + windowgap + 1;
    }
    a.top += tb.height();
    if (full) *full = a;
    if (same_width) {
        *same_width = a;
        same_width->right = a.left + tb.width();
    }
}

qdpoint get_tile_pos(const qdrect& content, int hoff, int voff, bool screen_known, const qdrect& screen,
                     int menubar_height, int toolbar_band)
{
    qdpoint p{content.left + hoff, content.top + voff};
    if (screen_known && (p.h + content.width() / 2 + 10 > screen.right ||
                         p.v + content.height() / 2 + 10 > screen.bottom)) {
        p.h = screen.left + 10;
        p.v = menubar_height + toolbar_band + 25;
    }
    return p;
}
