// bench/gexport_bench.cpp: graph exports: the display list of bench/gwin_bench.cpp (100,000
// circle markers and 100,000 line segments) written as a 2000 x 1500 PNG and as a PDF, beside the
// same shapes drawn straight through cairo the way the renderer draws them, onto the same kinds of
// surface and written the same way (the limit rows, bench/gdraw_straight.h). Built and run by
// bench/gexport.sh.
#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/gdraw_straight.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gdraw.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

namespace {

constexpr int n = 100000;
constexpr int W = 2000, H = 1500;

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
    // The window: a small view, as a graph window has.
    gi_set_renderer(&gi, gwin_renderer, &gi);
    gi.view_size[0] = 550, gi.view_size[1] = 400;
    if (gi_replay(&gi) != 1) return 1;

    char dir[] = "/tmp/nxgexportXXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string png = std::string(dir) + "/g.png", pdf = std::string(dir) + "/g.pdf";
    auto t0 = std::chrono::steady_clock::now();
    if (savetobitmap(&gi, png.c_str(), W, H, 30) != 0) return 1;
    const double png_export = secs(t0);
    t0 = std::chrono::steady_clock::now();
    if (rewind_gio(&gi.gio) || savetopdf(&gi, &gi.gio, pdf.c_str()) != 0) return 1;
    const double pdf_export = secs(t0);
    if (std::getenv("NEXUM_BENCH_KEEP")) {
        std::rename(png.c_str(), (png + ".nexum.png").c_str());
        std::rename(pdf.c_str(), (pdf + ".nexum.pdf").c_str());
    }

    t0 = std::chrono::steady_clock::now();
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    straight::image(s, W, H, dots, a, b, std::max(1, static_cast<int>(std::lround(60 * (W - 1) / 32000.0))));
    cairo_surface_write_to_png(s, png.c_str());
    cairo_surface_destroy(s);
    const double png_straight = secs(t0);
    t0 = std::chrono::steady_clock::now();
    s = cairo_pdf_surface_create(pdf.c_str(), 11 * 72, 8 * 72);
    straight::pdf(s, 11 * 72, 8 * 72, dots, a, b, std::max(1, static_cast<int>(std::lround(60 * (11 * 72 - 1) / 32000.0))));
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
    const double pdf_straight = secs(t0);
    if (!std::getenv("NEXUM_BENCH_KEEP")) {
        unlink(png.c_str());
        unlink(pdf.c_str());
        rmdir(dir);
    }

    std::printf("row\tgph 100k circles + 100k lines as 2000x1500 PNG\tNexum\t%.4f\n", png_export);
    std::printf("row\tgph 100k circles + 100k lines as 2000x1500 PNG\tlimit\t%.4f\n", png_straight);
    std::printf("row\tgph 100k circles + 100k lines as PDF\tNexum\t%.4f\n", pdf_export);
    std::printf("row\tgph 100k circles + 100k lines as PDF\tlimit\t%.4f\n", pdf_straight);
    gi_set_view(&gi, nullptr);
    close_gio(&gi.gio);
    return 0;
}
