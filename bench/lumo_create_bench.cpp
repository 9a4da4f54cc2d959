// bench/lumo_create_bench.cpp: Lumo's creation and in-place built-ins on the value stack:
// uniform(1e7, 1) and _transposeonly of a 4000 x 5000 real matrix, best of a few runs.
// Built and run by bench/lumo_create.sh against the engine's libraries.
#include <chrono>
#include <cstdio>

#include "lumo/builtins_core/builtins_core.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"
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
    lumostakinit();
    double best = 1e9, sink = 0;
    for (int r = 0; r < 5; ++r) {
        m_push(m_mktsmatsto(1e7));
        m_push(m_mktsmatsto(1));
        auto t0 = std::chrono::steady_clock::now();
        biuniform(2);
        double s = seconds_since(t0);
        sink += rdata(*m_stak)[9999999];
        m_pop();
        if (s < best) best = s;
    }
    std::printf("row\tuniform(1e7, 1)\tNexum\t%.6f\n", best);

    lumo_matrix* x = m_mkmat("X", lumo_real, 4000, 5000);
    for (int64_t k = 0; k < 20000000; ++k) rdata(x)[k] = double(k);
    best = 1e9;
    for (int r = 0; r < 3; ++r) {
        m_push(x);
        auto t0 = std::chrono::steady_clock::now();
        bi_transposeonly(1);
        double s = seconds_since(t0);
        m_pop();
        if (s < best) best = s;
    }
    std::printf("row\t_transposeonly 4000 x 5000\tNexum\t%.6f\n", best);
    lumoshutdown();
    return sink < 0;
}
