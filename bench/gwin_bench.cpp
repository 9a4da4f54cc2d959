// bench/gwin_bench.cpp: the screen renderer's drawing speed: a display list of 100,000 circle
// markers and 100,000 line segments replayed through gwin_renderer into a 1100 x 800 view, beside
// the same shapes drawn straight through cairo the way the renderer draws them (the limit row,
// bench/gdraw_straight.h). Built and run by bench/gwin.sh.
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/gdraw_straight.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gdraw.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

namespace {

constexpr int n = 100000;
constexpr int W = 1100, H = 800;

using straight::pt;
using straight::points;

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
    straight::image(s, W, H, dots, a, b, std::max(1, static_cast<int>(std::lround(60 * (W - 1) / 32000.0))));
    double straight_s = secs(t0);
    cairo_surface_destroy(s);

    std::printf("row\tgph 100k circles + 100k lines into 1100x800\tNexum\t%.4f\n", replay);
    std::printf("row\tgph 100k circles + 100k lines into 1100x800\tlimit\t%.4f\n", straight_s);
    gi_set_view(&gi, nullptr);
    close_gio(&gi.gio);
    return 0;
}
