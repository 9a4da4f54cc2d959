// bench/lumo_values_bench.cpp: the cost of Lumo values: scalar temporaries made and released,
// a 1000 x 1000 real matrix duplicated, and a sweep of unlinked temporaries.
// Built and run by bench/lumo_values.sh against the engine's libraries.
#include <chrono>
#include <cstdio>

#include "lumo/runtime/runtime.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

namespace {
double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

int main()
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    // 1e7 scalar temporaries, each made and released (as every scalar operation does)
    const int n = 10000000;
    double sink = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        lumo_matrix* x = m_mktsmatsto(i);
        sink += rdata(x)[0];
        mo_freemat(x);
    }
    std::printf("row\t1e7 scalar temporaries\tNexum\t%.4f\n", seconds_since(t0));
    if (sink == -1) std::fprintf(stderr, " ");

    // m_dupmat of a 1000 x 1000 real matrix, best of 20
    lumo_matrix* a = m_mkmat("A", lumo_real, 1000, 1000);
    for (int k = 0; k < 1000000; ++k) rdata(a)[k] = k;
    double best = 1e9;
    for (int r = 0; r < 20; ++r) {
        t0 = std::chrono::steady_clock::now();
        lumo_matrix* d = m_dupmat(a);
        double s = seconds_since(t0);
        sink += rdata(d)[999999];
        mo_freemat(d);
        if (s < best) best = s;
    }
    std::printf("row\tcopy of a 1000 x 1000 matrix\tNexum\t%.4f\n", best);
    mo_freemat(a);

    // 1e5 unlinked 1 x 1 temporaries swept in one call
    for (int i = 0; i < 100000; ++i) rdata(m_mkmat(m_tname, lumo_real, 1, 1))[0] = i;
    t0 = std::chrono::steady_clock::now();
    m_freeunlinkedmats();
    std::printf("row\tdrop 1e5 temporaries\tNexum\t%.4f\n", seconds_since(t0));
    lumoshutdown();
    return sink < 0;
}
