// bench/lumo_reduce_bench.cpp: Lumo's column sums (plain and compensated), running sum and
// column missing counts on 10 million x 10 doubles, each the best of five calls, printed as
// bench rows. Built and run by bench/lumo_reduce.sh.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/base/codes.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/registry.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

namespace {
double best_of(const char* name, lumo_matrix* x)
{
    const int slot = bis[m_findbuiltin(name)].slot;
    double best = 1e9;
    for (int r = 0; r < 5; ++r) {
        ++x->cnt;   // the call releases its argument
        m_push(x);
        auto t0 = std::chrono::steady_clock::now();
        cbilist[size_t(slot)](1);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        m_pop();
    }
    return best;
}
}  // namespace

int main()
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    lumostakinit();
    if (init_bis()) return 1;
    init_cbilist();
    const int rows = 10000000, cols = 10;
    lumo_matrix* x = m_mkmat("X", lumo_real, rows, cols);
    lumo_matrix* v = m_mkmat("v", lumo_real, rows, 1);
    double* d = rdata(x);
    for (long k = 0; k < long(rows) * cols; ++k) d[k] = (k % 97 == 0) ? misval : double(k % 1000) * 0.25;
    for (int k = 0; k < rows; ++k) rdata(v)[k] = d[k * cols];
    std::printf("row\tcolsum, 1e7 x 10\tNexum\t%.4f\n", best_of("colsum", x));
    std::printf("row\tquadcolsum, 1e7 x 10\tNexum\t%.4f\n", best_of("quadcolsum", x));
    std::printf("row\tcolmissing, 1e7 x 10\tNexum\t%.4f\n", best_of("colmissing", x));
    std::printf("row\trunningsum, 1e7\tNexum\t%.4f\n", best_of("runningsum", v));
    return 0;
}
