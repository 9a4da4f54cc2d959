// graphics/display_list/markglyph_internal.h: the areas a marker covers, as outlines to fill
// (even-odd): what gdraw's vector surfaces show as glyphs in place of a fill and a stroke.
#pragma once
#include <cairo.h>

#include <vector>

// A circle, or a closed polygon (x, y pairs).
struct outline_piece {
    bool circle;
    double cx, cy, r;
    std::vector<double> points;
};

// The area of a marker drawn at the origin: what 1 its fill, 2 its outline (the ring the stroke
// covers), 3 both in one colour (the shape grown by half the pen). outline empty: the oval of
// w x h whose box starts at (0.5, 0.5) (circles only); else the polygon's points, each taken at
// +0.5 as the drawing does. False when the area is not written so: an ellipse, a polygon that is
// not convex or has an edge of no length, a corner that the stroker would bevel (past the miter
// limit).
bool mark_outline(int what, const std::vector<int>& outline, int w, int h, double pen, double miter_limit,
                  std::vector<outline_piece>* pieces);
// The pieces as sub-paths of cr's path, the fill rule set to even-odd; box: their extent
// (x0, y0, x1, y1).
void trace_outline(cairo_t* cr, const std::vector<outline_piece>& pieces, double box[4]);
