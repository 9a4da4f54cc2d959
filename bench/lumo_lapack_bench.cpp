// bench/lumo_lapack_bench.cpp: Lumo's LAPACK built-ins on large matrices, printed as bench rows:
// _lusolve_la and _luinv_la of 2000 x 2000, _cholesky of 2000 x 2000, _hqrdp_la of 1500 x 1000.
// Built and run by bench/lumo_lapack.sh.
#include <cmath>
#include <cstdio>

#include "bench/lumo_builtin.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

namespace {
// The same pseudo-random matrix as the numpy side: sin of a scrambled index, plus shift on
// the diagonal.
lumo_matrix* make(const char* name, int rows, int cols, double shift)
{
    lumo_matrix* x = m_mkmat(name, lumo_real, rows, cols);
    for (int64_t i = 0; i < rows; ++i)
        for (int64_t j = 0; j < cols; ++j)
            rdata(x)[i * cols + j] = std::sin(double((i * 7919 + j * 104729) % 1000003)) + (i == j ? shift : 0);
    return x;
}
}  // namespace

int main()
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    if (!lumo_bench_start()) return 1;
    m_speed = 1;
    const int n = 2000;
    lumo_matrix* x = m_mktsmatsto(0);
    x->cnt = 100;

    lumo_matrix* A = make("A", n, n, 0);
    lumo_matrix* B = make("B", n, 10, 0);
    std::printf("row\tLU solve 2000 x 2000, 10 right-hand sides\tNexum\t%.4f\n", run("_lusolve_la", {A, B}));

    A = make("A2", n, n, 0);
    std::printf("row\tLU inverse 2000 x 2000\tNexum\t%.4f\n", run("_luinv_la", {A, x}));

    // A'A-like positive definite: the symmetric part plus a dominant diagonal
    lumo_matrix* S = make("S", n, n, 2.0 * n);
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j < i; ++j) rdata(S)[j * n + i] = rdata(S)[i * n + j];
    std::printf("row\tCholesky 2000 x 2000\tNexum\t%.4f\n", run("_cholesky", {S}));

    lumo_matrix* Q = make("Q", 1500, 1000, 0);
    lumo_matrix* tau = m_mkmat("tau", lumo_real, 0, 0);
    lumo_matrix* p = m_mktsmatsto(8e307 * 10);
    p->cnt = 100;
    std::printf("row\tpivoted QR 1500 x 1000\tNexum\t%.4f\n", run("_hqrdp_la", {Q, tau, p}));
    return 0;
}
