// bench/lumo_decomp_bench.cpp: Lumo's decompositions on large matrices, printed as bench rows:
// _svd_la (full form) of 1000 x 1000, _symeigen_la and _eigen_la of 1000 x 1000 with vectors,
// ginvr of 100,000 x 20. Built and run by bench/lumo_decomp.sh.
#include <cmath>
#include <cstdio>

#include "bench/lumo_builtin.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

namespace {
// The same pseudo-random matrix as the numpy side: sin of a scrambled index; symmetric takes
// the upper triangle's values into the lower one.
lumo_matrix* make(const char* name, int rows, int cols, bool symmetric = false)
{
    lumo_matrix* x = m_mkmat(name, lumo_real, rows, cols);
    for (int64_t i = 0; i < rows; ++i)
        for (int64_t j = 0; j < cols; ++j) {
            int64_t a = symmetric && j < i ? j : i, b = symmetric && j < i ? i : j;
            rdata(x)[i * cols + j] = std::sin(double((a * 7919 + b * 104729) % 1000003));
        }
    return x;
}

lumo_matrix* keep(double v)
{
    lumo_matrix* x = m_mktsmatsto(v);
    x->cnt = 100;
    return x;
}
}  // namespace

int main()
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    if (!lumo_bench_start()) return 1;
    m_speed = 1;
    const int n = 1000;
    lumo_matrix* U = m_mkmat("U", lumo_real, 0, 0);
    lumo_matrix* s = m_mkmat("s", lumo_real, 0, 0);
    lumo_matrix* Vt = m_mkmat("Vt", lumo_real, 0, 0);
    lumo_matrix* X = m_mkmat("X", lumo_real, 0, 0);
    lumo_matrix* L = m_mkmat("L", lumo_real, 0, 0);

    std::printf("row\tSVD 1000 x 1000, U and V\tNexum\t%.4f\n", run("_svd_la", {make("A", n, n), U, s, Vt}));
    std::printf("row\tsymmetric eigensystem 1000 x 1000\tNexum\t%.4f\n",
                run("_symeigen_la", {keep(1), make("S", n, n, true), X, L}));
    std::printf("row\tgeneral eigensystem 1000 x 1000, right vectors\tNexum\t%.4f\n",
                run("_eigen_la", {keep(1), make("G", n, n), X, L, keep(0), keep(0)}));
    std::printf("row\tgeneralized inverse 100000 x 20\tNexum\t%.4f\n", run("ginvr", {make("T", 100000, 20)}));
    return 0;
}
