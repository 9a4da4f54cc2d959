// engine/matrix/sweep.cpp: inversion of a symmetric block of a work array by the sweep operator.
// Pivots go largest remaining diagonal first; a row whose unexplained part falls below its
// tolerance is dropped (zeroed), so a singular block yields a generalised inverse.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/base/compiler.h"
#include "engine/base/poll.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/sweep.h"
#include "engine/output/output.h"

namespace {

struct sweep_block {
    double* a;
    int first, n;
    std::vector<unsigned char> state;   // 0 not yet swept, 1 swept, 2 dropped
    std::vector<double> rk, fk;         // a pivot's row and its factors for the other rows
    double& s(int i, int j) { return a[static_cast<size_t>(first + i) * matsize + first + j]; }
    // The element (i, j) of the full swept matrix, from the upper triangle.
    double aij(int i, int j)
    {
        if (i <= j) return s(i, j);
        double v = s(j, i);
        return ((state[i] == 1) != (state[j] == 1)) ? -v : v;
    }
};

void matprt(sweep_block& b, const char* word)
{
    outlev_guard g(1);
    spout21("matrin ");
    spout21(word);
    newline();
    char buf[40];
    for (int i = 0; i < b.n; ++i) {
        for (int j = 0; j <= i; ++j) {
            std::snprintf(buf, sizeof buf, " %12.5e ", b.aij(j, i));
            spout21(buf);
        }
        newline();
    }
}

int nextrow(sweep_block& b, int l, const int* forced, int nforced, int lastrow)
{
    if (matrind_tolr == 0) return l;
    if (l < nforced) return forced[l] - b.first;
    int held = -1;
    if (lastrow >= b.first) {
        if (l == b.n - 1) return lastrow - b.first;
        held = lastrow - b.first;
        b.state[held] = 1;
    }
    int best = -1;
    for (int i = 0; i < b.n; ++i) {
        ++poll_counter;
        if (b.state[i] != 0) continue;
        if (best < 0 || b.s(i, i) > b.s(best, best)) best = i;
    }
    if (held >= 0) b.state[held] = 0;
    return best < 0 ? l : best;
}

// Every row j but k of the upper triangle: row j -= f[j] * r over its columns from j, column k
// left out. Wider vectors where the processor has them (chosen once a pivot, not once a row);
// each element is the same product and difference either way, so the bits do not depend on
// the processor. The 512-bit target brings fused multiply-add with it, which would round once
// instead of twice: contraction is off.
[[gnu::target_clones("avx512f", "avx2", "default"), NX_GCC_OPTIMIZE("fp-contract=off")]] void
pivotrows(double* a, size_t stride, int n, int k, const double* f, const double* r)
{
    for (int j = 0; j < n; ++j) {
        if (j == k) continue;
        double* row = a + j * stride;
        const double fj = f[j];
        // Two runs around column k, so the loops vectorise.
        for (int m = j; m < k; ++m) row[m] -= fj * r[m];
        for (int m = std::max(j, k + 1); m < n; ++m) row[m] -= fj * r[m];
    }
}

void sweeprow(sweep_block& b, int k)
{
    double d = b.s(k, k);
    double* const r = b.rk.data();
    double* const f = b.fk.data();
    for (int m = 0; m < b.n; ++m) r[m] = b.aij(k, m);
    for (int j = 0; j < b.n; ++j) f[j] = j == k ? 0 : b.aij(j, k) / d;
    poll_counter += b.n - 1;
    pivotrows(&b.s(0, 0), static_cast<size_t>(matsize), b.n, k, f, r);
    for (int i = 0; i < k; ++i) b.s(i, k) = -b.s(i, k) / d;
    for (int m = k + 1; m < b.n; ++m) b.s(k, m) = b.s(k, m) / d;
    b.s(k, k) = 1 / d;
    b.state[k] = b.state[k] == 1 ? 0 : 1;
}

void nrsweep(sweep_block& b, int k, double t)
{
    double d = b.s(k, k);
    char buf[64];
    if (nexum_debug) {
        outlev_guard g(1);
        std::snprintf(buf, sizeof buf, "*%2d %12.5e %12.5e", k, d, t);
        spout21(buf);
    }
    if (t > d) {
        b.state[k] = 2;
        for (int i = 0; i < k; ++i) b.s(i, k) = 0;
        for (int m = k; m < b.n; ++m) b.s(k, m) = 0;
        if (nexum_debug) {
            outlev_guard g(1);
            spout21("*");
        }
    } else {
        sweeprow(b, k);
    }
    if (nexum_debug) newline();
}

}  // namespace

int matrinf(double* a, int first, int last, const int* forced, int lastrow)
{
    int n = last - first + 1;
    if (n <= 0) return 0;
    sweep_block b{a, first, n, {}, {}, {}};
    std::vector<double> tol;
    try {
        b.state.assign(n, 0);
        b.rk.assign(n, 0.0);
        b.fk.assign(n, 0.0);
        tol.assign(n, 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    if (nexum_debug) matprt(b, "input");
    for (int i = 0; i < n; ++i) {
        if (poll_break()) return 1;
        if (b.s(i, i) < 0) b.s(i, i) = 0;
        double d0 = b.s(i, i);
        if (d0 == 0) tol[i] = matrind_tol1;
        else {
            tol[i] = d0 * matrind_tol1;
            if (tol[i] < matrind_tol0) tol[i] = matrind_tol0;
        }
    }
    int nforced = 0;
    while (forced && forced[nforced] != -1) ++nforced;
    for (int l = 0; l < n; ++l) {
        if (poll_break()) return 1;
        int k = nextrow(b, l, forced, nforced, lastrow);
        nrsweep(b, k, tol[k]);
    }
    for (int i = 0; i < n; ++i) {
        if (poll_break()) return 1;
        for (int j = i + 1; j < n; ++j) b.s(j, i) = b.s(i, j);
    }
    if (nexum_debug) matprt(b, "output");
    search_event();
    return stopflag;
}

big_array<double> work_rows(int rows)
{
    const size_t n = static_cast<size_t>(std::max(rows, 1)) * static_cast<size_t>(matsize);
    big_array<double> a(static_cast<double*>(scratch_alloc(std::max(n * sizeof(double), scratch_held_min))));
    if (a) std::fill(a.get(), a.get() + n, 0.0);
    return a;
}

int matrin(double* a, int first, int last, int lastrow)
{
    static const int none[1] = {-1};
    return matrinf(a, first, last, none, lastrow);
}
