// bench/lumo_decomp_bench.cpp: Lumo's decompositions on large matrices, printed as bench rows:
// _svd_la (full form) of 1000 x 1000, _symeigen_la and _eigen_la of 1000 x 1000 with vectors,
// ginvr of 100,000 x 20. Built and run by bench/lumo_decomp.sh.
#include <chrono>
#include <cmath>
#include <cstdio>

#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/registry.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

namespace {
using clk = std::chrono::steady_clock;
double since(clk::time_point t0) { return std::chrono::duration<double>(clk::now() - t0).count(); }

// Calls the built-in with the arguments pushed (each keeps a reference of its own) and times it.
double run(const char* name, std::initializer_list<lumo_matrix*> args)
{
    for (lumo_matrix* a : args) m_push(a);
    auto t0 = clk::now();
    cbilist[size_t(bis[m_findbuiltin(name)].slot)](int(args.size()));
    double t = since(t0);
    if (m_xrc) std::printf("%s failed: %d\n", name, m_xrc);
    m_pop();
    return t;
}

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
    lumostakinit();
    if (init_bis()) return 1;
    init_cbilist();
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
