// dataeditor_bench N: the Data Editor's filtered view of `edit if mod(x1,2)` over N observations
// of ten doubles: one typed cell (edit_field), the grid's update after it, and the index rebuilt
// (remakectr), each
// written as a row "row<TAB>operation<TAB>Nexum<TAB>seconds" to stderr.
#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/commands.h"
#include "engine/base/frontend.h"
#include "gui/editgrid.h"

// The grid's state without its window: its source is compiled into this driver, which links the
// engine and the console only.
#include "gui/editgrid.cpp"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

int main(int argc, char** argv)
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    long n = argc > 1 ? std::atol(argv[1]) : 10000000;
    if (!bench_data(n, 100)) return 1;
    for (int k = 1; k <= 10; ++k) {
        std::string g = "generate double x" + std::to_string(k) + " = mod(_n * " + std::to_string(k) +
                        " * 0.6180339887498949, 1)";
        if (k == 1) g = "generate double x1 = _n";
        if (bench_command(g.c_str()) < 0) return 1;
    }
    // The filter's work variables as the editor's set-up leaves them.
    bench_command("generate long __ix = .");
    bench_command("generate byte __mk = cond(mod(x1,2), ., 0)");
    for (int k = 0; k < 10; ++k) varlist_vr[k] = k + 1;
    lnvar = 10;
    edit_grid g;
    g.pr.subset = 1;
    std::snprintf(g.pr.index_name, sizeof g.pr.index_name, "__ix");
    std::snprintf(g.pr.marker_name, sizeof g.pr.marker_name, "__mk");
    g.refindctr();
    g.remakectr();
    edit_init(30);
    auto t0 = std::chrono::steady_clock::now();
    int flags = edit_field(2, g.obsof(1), getvarcontents(2, g.obsof(1)), "5");
    auto t1 = std::chrono::steady_clock::now();
    g.post_edit(flags);
    // The index itself, as a change of observations rebuilds it (a changed cell alone does not).
    auto t1b = std::chrono::steady_clock::now();
    g.remakectr();
    auto t2 = std::chrono::steady_clock::now();
    edit_close();
    auto s = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
    std::fprintf(stderr, "row\tone typed cell in edit if mod(x1,2), %ld obs\tNexum\t%.4f\n", n, s(t0, t1));
    std::fprintf(stderr, "row\tgrid update after one cell, %ld obs\tNexum\t%.4f\n", n, s(t1, t1b));
    std::fprintf(stderr, "row\tfiltered index after one cell, %ld obs\tNexum\t%.4f\n", n, s(t1b, t2));
    return g.pr.row_count == (n + 1) / 2 ? 0 : 3;
}
