// bench/gwin_bench.cpp: the screen renderer's drawing speed: a display list of 100,000 circle
// markers and 100,000 line segments replayed through gwin_renderer into a 1100 x 800 view, beside
// the same shapes drawn straight through cairo (the limit row). Built and run by bench/gwin.sh.
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gdraw.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

namespace {

constexpr int n = 100000;
constexpr int W = 1100, H = 800;

// Deterministic positions in device units (32000 x 23272 for a 11 x 8 inch graph).
struct pt {
    int x, y;
};
std::vector<pt> points(int count, unsigned seed)
{
    std::vector<pt> v(count);
    for (auto& p : v) {
        seed = seed * 1103515245u + 12345u;
        p.x = static_cast<int>((seed >> 8) % 32000);
        seed = seed * 1103515245u + 12345u;
        p.y = static_cast<int>((seed >> 8) % 23000);
    }
    return v;
}

double secs(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main()
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    const std::vector<pt> dots = points(n, 1), a = points(n, 2), b = points(n, 3);
    static ginfo gi{};
    gi_zap_ginfo(&gi);
    gi.instance = 1;
    graphics = 1;
    gi.view_size[0] = W, gi.view_size[1] = H;
    gdl_set_renderer(nullptr, nullptr, &gi);
    gdlinit(&gi, 32000, 32000, 255, 255, 255, 11, 8, 0, 1);
    gdlregsetsym(&gi, 1);
    gdlregsetsymsize(&gi, 60);
    gdlregsetshadergb(&gi, 0, 0, 255);
    gdlregsetshadelevel(&gi, 100);
    gdlregsetshadepattern(&gi, 0);
    gdlregsetshadechange(&gi);
    gdlregsetlinergb(&gi, 0, 0, 0);
    gdlregsetpenchange(&gi);
    for (const pt& p : dots) gdlpoint(&gi, p.x, p.y);
    for (int i = 0; i < n; ++i) gdlline(&gi, a[i].x, a[i].y, b[i].x, b[i].y);
    gdlclos(&gi);

    gi_set_renderer(&gi, gwin_renderer, &gi);
    auto t0 = std::chrono::steady_clock::now();
    int status = gi_replay(&gi);
    double replay = secs(t0);
    if (status != 1) {
        std::fprintf(stderr, "replay ended with %d\n", status);
        return 1;
    }

    // The same shapes straight through cairo, in the same pixel places.
    t0 = std::chrono::steady_clock::now();
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);
    const double sx = (W - 1) / 32000.0, sy = (H - 2) / static_cast<double>(gi.height);
    const double r = std::max(1.0, std::round(60 * sx));
    for (const pt& p : dots) {
        cairo_new_path(cr);
        cairo_arc(cr, p.x * sx + 0.5, H - 1 - p.y * sy + 0.5, r, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_stroke(cr);
    }
    for (int i = 0; i < n; ++i) {
        cairo_move_to(cr, a[i].x * sx + 0.5, H - 1 - a[i].y * sy + 0.5);
        cairo_line_to(cr, b[i].x * sx + 0.5, H - 1 - b[i].y * sy + 0.5);
        cairo_stroke(cr);
    }
    cairo_surface_flush(s);
    double straight = secs(t0);
    cairo_destroy(cr);
    cairo_surface_destroy(s);

    std::printf("row\tgph 100k circles + 100k lines into 1100x800\tNexum\t%.4f\n", replay);
    std::printf("row\tgph 100k circles + 100k lines into 1100x800\tlimit\t%.4f\n", straight);
    gi_set_view(&gi, nullptr);
    close_gio(&gi.gio);
    return 0;
}
