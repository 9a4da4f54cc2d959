// Path records of nexum-carbon's screen renderer: smoothed drawing strokes a path at its end,
// whole-pixel drawing draws each segment as it comes.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>

#include "carbon/graph/graphwin.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/gdraw.h"
#include "graphics/display_list/ginfo.h"

namespace {

bool inked(gi_view* v, int x, int y)
{
    cairo_surface_flush(v->surface);
    uint32_t p;
    std::memcpy(&p, cairo_image_surface_get_data(v->surface) + y * cairo_image_surface_get_stride(v->surface) + 4 * x, 4);
    return (p & 0xFFFFFF) != 0xFFFFFF;
}

}  // namespace

TEST(CarbonGraphPaths, StrokedAtTheEndOrAsTheyCome)
{
    for (int engine : {0, 1}) {
        const int keep = macgphengine;
        macgphengine = engine;
        ginfo gi{};
        gi_view* v = gi_view_image(40, 40);
        gi.view = v;
        XCreatePort(&gi);
        cairo_set_source_rgb(v->cr, 1, 1, 1);
        cairo_paint(v->cr);
        XPenSize(&gi, 2);
        XStrokeColor(&gi, gi_rgb16{0, 0, 0}, 1.0);
        gwin_renderer(&gi, 144);
        XDrawLine(&gi, 5, 10, 35, 10, 0);
        XDrawLine(&gi, 35, 10, 35, 30, 0);
        EXPECT_EQ(inked(v, 20, 10), engine == 1) << engine;   // whole pixels: already drawn
        gwin_renderer(&gi, 145);
        EXPECT_TRUE(inked(v, 20, 10)) << engine;
        EXPECT_TRUE(inked(v, 35, 20)) << engine;
        // Smoothed: the end closes the outline back to its start, unfilled.
        EXPECT_EQ(inked(v, 20, 20), engine == 0) << engine;
        EXPECT_FALSE(inked(v, 30, 14)) << engine;
        EXPECT_FALSE(v->path_open);
        XClosePort(&gi);
        gi.view = nullptr;
        gi_view_free(v);
        macgphengine = keep;
    }
}
