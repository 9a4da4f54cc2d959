// bench/ps_render_bench.cpp: EPS output speed: a scatter of 1,000,000 circles read from a serset
// through the PostScript renderer into an EPS file, and the same circles replayed from a display
// list of point records. Built and run by bench/ps_render.sh; prints rows and the file sizes.
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/data/data.h"
#include "engine/files/files.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gprefs.h"
#include "graphics/display_list/gps.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

namespace {

constexpr int n = 1000000;

double secs(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

long size_of(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    std::fseek(f, 0, SEEK_END);
    long s = std::ftell(f);
    std::fclose(f);
    return s;
}

// One EPS written by `draw` after the init record; the seconds it took.
template <class Draw>
double eps(ginfo* gi, const std::string& path, Draw draw)
{
    graph_translator_options opt{};
    opt.eps = 1;
    gps_copyscheme(&opt);
    opt.outfd = nx_open(path.c_str(), fl_write | fl_replace | fl_quiet);
    opt.gi = gi;
    gps_doc doc(&opt);
    auto t0 = std::chrono::steady_clock::now();
    draw(&doc);
    int rc = gpsfinish(&doc);
    nx_close(opt.outfd);
    double t = secs(t0);
    if (rc) std::fprintf(stderr, "writing failed: %d\n", rc);
    std::fprintf(stderr, "%s: %ld bytes\n", path.c_str(), size_of(path));
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    // The serset: x and y uniform over the unit square, as R's runif.
    serinit_begin();
    serinit_addvar("x", "%9.0g", nx_double);
    serinit_addvar("y", "%9.0g", nx_double);
    serinit_finish_addvar();
    unsigned seed = 1;
    auto unif = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 8) & 0xFFFFFF) / 16777216.0;
    };
    for (int i = 0; i < n; ++i) {
        char* rec = addobs();
        ser_store(rec, 0, unif());
        ser_store(rec, 1, unif());
    }
    serinit_finish();
    int id = -1;
    serset_borrow(&id);

    static ginfo gi{};
    gi_zap_ginfo(&gi);
    graphics = 0;
    auto init = [](ginfo* g, gps_doc* doc) {
        gdl_set_renderer(gps_renderer, doc, g);
        gdl_init_renderer(g);
        g->op = 0;
        g->init_width = 32000, g->init_height = 21334, g->init_xsize = 6, g->init_ysize = 4;
        g->reg_rgb[0] = g->reg_rgb[1] = g->reg_rgb[2] = 255;
        gdl_exec_opcode(g);
        g->xbeta = 30000, g->xalpha = 1000, g->ybeta = 20000, g->yalpha = 600;
        g->sym = 1, g->symsize = 60;
    };
    double t = eps(&gi, dir + "/scatter.eps", [&](gps_doc* doc) {
        init(&gi, doc);
        gi.op = 147, gi.obj_a = id, gi.obj_b = 0, gi.obj_c = 1;
        gdl_exec_opcode(&gi);
        gi.op = 15;
        gdl_exec_opcode(&gi);
        gdl_end_renderer(&gi);
    });
    std::printf("row\tEPS of 1M circles (serset scatter)\tNexum\t%.4f\n", t);

    t = eps(&gi, dir + "/points.eps", [&](gps_doc* doc) {
        init(&gi, doc);
        gi.op = 52;
        for (int i = 0; i < n; ++i) {
            gi.x1 = static_cast<int>(serset_data(0, i) * 30000 + 1000);
            gi.y1 = static_cast<int>(serset_data(1, i) * 20000 + 600);
            gdl_exec_opcode(&gi);
        }
        gi.op = 15;
        gdl_exec_opcode(&gi);
        gdl_end_renderer(&gi);
    });
    std::printf("row\tEPS of 1M circles (point records)\tNexum\t%.4f\n", t);
    return 0;
}
