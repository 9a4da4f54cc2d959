// bench/lumo_ops_bench.cpp: Lumo's matrix operators on 1000 x 1000 real matrices, C = A op B as
// the compiler emits it (A and B named, so every result is a new matrix), best of several runs.
// Built and run by bench/lumo_ops.sh.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "lumo/runtime/lumoasm.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

using namespace lumo_op;

namespace {

// Seconds of the best of reps runs of C = A op B (op 0: C = A').
double best_of(int32_t op, int reps)
{
    lumoasm a;
    a.w({opfind, 1}).name("C").w({opfind, 3}).name("A").w({opfind, 3}).name("B");
    if (op == optrans)
        a.w({opldloc, 1, optrans, opstopop, 0});
    else
        a.w({opldloc, 1, opldloc, 2, op, opstopop, 0});
    lumo_function* f = a.build("<istmt1>");
    double best = 1e9;
    for (int r = 0; r < reps; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        if (m_xeqstmt(f)) return -1;
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int main()
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    lumostakinit();
    std::mt19937_64 gen(1);
    std::uniform_real_distribution<double> u(0, 1);
    for (const char* name : {"A", "B"}) {
        lumo_matrix* x = m_mkmat(name, lumo_real, 1000, 1000);
        for (int k = 0; k < 1000000; ++k) rdata(x)[k] = u(gen);
    }
    const struct {
        const char* what;
        int32_t op;
        int reps;
    } rows[] = {
        {"1000 x 1000: A :+ B", opcadd, 50},
        {"1000 x 1000: A :* B", opcmult, 50},
        {"1000 x 1000: A :< B", opclt, 50},
        {"1000 x 1000: A*B", opmult, 3},
        {"1000 x 1000: A' of a named A", optrans, 50},
    };
    for (const auto& r : rows) std::printf("row\t%s\tNexum\t%.6f\n", r.what, best_of(r.op, r.reps));
    return 0;
}
