// stats/linear/sweep.cpp: inversion of a symmetric block of a work array by the sweep operator.
// Pivots go largest remaining diagonal first; a row whose unexplained part falls below its
// tolerance is dropped (zeroed), so a singular block yields a generalised inverse.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/base/poll.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "stats/linear/linear.h"
#include "stats/linear/sweep_internal.h"

namespace {

struct sweep_block {
    double* a;
    int first, n;
    std::vector<unsigned char> state;   // 0 not yet swept, 1 swept, 2 dropped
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

// The next pivot; the diagonal as it stands is diag (null: the block's own).
int nextrow(sweep_block& b, int l, const int* forced, int nforced, int lastrow, const double* diag)
{
    if (matrind_tolr == 0) return l;
    if (l < nforced) return forced[l] - b.first;
    int held = -1;
    if (lastrow >= b.first) {
        if (l == b.n - 1) return lastrow - b.first;
        held = lastrow - b.first;
        b.state[held] = 1;
    }
    auto dg = [&](int i) { return diag ? diag[i] : b.s(i, i); };
    int best = -1;
    for (int i = 0; i < b.n; ++i) {
        ++poll_counter;
        if (b.state[i] != 0) continue;
        if (best < 0 || dg(i) > dg(best)) best = i;
    }
    if (held >= 0) b.state[held] = 0;
    return best < 0 ? l : best;
}

// row[m] -= f * r[m] for m in [m0, m1). Wider vectors where the processor has them; each
// element is the same product and difference either way (no fused multiply-add), so the bits
// do not depend on the processor.
__attribute__((target_clones("avx2", "default"))) void rowupdate(double* row, const double* r, double f, int m0,
                                                                 int m1)
{
    for (int m = m0; m < m1; ++m) row[m] -= f * r[m];
}

void sweeprow(sweep_block& b, int k)
{
    double d = b.s(k, k);
    std::vector<double> rk(b.n);
    for (int m = 0; m < b.n; ++m) rk[m] = b.aij(k, m);
    const double* r = rk.data();
    for (int j = 0; j < b.n; ++j) {
        if (j == k) continue;
        ++poll_counter;
        const double f = b.aij(j, k) / d;
        // Row j's upper triangle in two runs around column k, so the loops vectorise.
        double* row = &b.s(j, 0);
        rowupdate(row, r, f, j, k);
        rowupdate(row, r, f, std::max(j, k + 1), b.n);
    }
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

// ---- pivots in groups --------------------------------------------------------------------------
// A pivot changes every element of the block, each by its own value and the pivot's row and
// factors alone: (a, b) of the upper triangle becomes x - f[a] r[b] off the pivot's row and
// column, -x / d in its column, x / d in its row, 1 / d on its diagonal, or 0 for a dropped
// pivot. So the row updates of several pivots can wait and be done in one pass over the block,
// each row taking them in order while it sits in the cache: every element gets the same
// operations on the same values as one pivot at a time gives, so the same bits. What the next
// pivot needs before then (the diagonal for the choice and the tolerance, its own column for
// its row and factors) is brought up to date element by element.

struct pivot_op {
    int k = 0;
    bool dropped = false;
    double d = 0;
    std::vector<double> f, r;   // row factors aij(j, k) / d and the pivot row aij(k, m)
};

// Element (a, b), a <= b, after the pivot o.
inline double pivot_element(const pivot_op& o, int a, int b, double x)
{
    const int k = o.k;
    if (o.dropped) return a == k || b == k ? 0.0 : x;
    if (a == k) return b == k ? 1 / o.d : x / o.d;
    if (b == k) return -x / o.d;
    return x - o.f[a] * o.r[b];
}

// The waiting pivots done, row by row.
void flush(sweep_block& b, const std::vector<pivot_op>& ops, int np)
{
    const int n = b.n;
    for (int a = 0; a < n; ++a) {
        double* row = &b.s(a, 0);
        for (int q = 0; q < np; ++q) {
            const pivot_op& o = ops[q];
            const int k = o.k;
            ++poll_counter;
            if (o.dropped) {
                if (a < k) row[k] = 0;
                else if (a == k) std::fill(row + k, row + n, 0.0);
            } else if (a == k) {
                for (int m = k + 1; m < n; ++m) row[m] = row[m] / o.d;
                row[k] = 1 / o.d;
            } else {
                const double f = o.f[a];
                rowupdate(row, o.r.data(), f, a, k);
                rowupdate(row, o.r.data(), f, std::max(a, k + 1), n);
                if (a < k) row[k] = -row[k] / o.d;
            }
        }
    }
}

int sweep_grouped(sweep_block& b, const std::vector<double>& tol, const int* forced, int nforced, int lastrow, int group)
{
    const int n = b.n;
    std::vector<double> D(n), c(n);
    std::vector<pivot_op> ops(static_cast<size_t>(group));
    for (pivot_op& o : ops) {
        o.f.resize(n);
        o.r.resize(n);
    }
    for (int i = 0; i < n; ++i) D[i] = b.s(i, i);
    int np = 0;
    for (int l = 0; l < n; ++l) {
        if (poll_break()) return 1;
        const int k = nextrow(b, l, forced, nforced, lastrow, D.data());
        pivot_op& o = ops[np];
        o.k = k;
        const double d = D[k];
        o.dropped = tol[k] > d;
        if (o.dropped) {
            b.state[k] = 2;
            D[k] = 0;
        } else {
            o.d = d;
            // Column k as it stands: the stored element and the waiting pivots.
            for (int i = 0; i < n; ++i) {
                const int lo = std::min(i, k), hi = std::max(i, k);
                double x = b.s(lo, hi);
                for (int q = 0; q < np; ++q) x = pivot_element(ops[q], lo, hi, x);
                c[i] = x;
            }
            const bool ks = b.state[k] == 1;
            for (int m = 0; m < n; ++m) o.r[m] = k <= m || (b.state[m] == 1) == ks ? c[m] : -c[m];
            for (int j = 0; j < n; ++j) {
                if (j == k) continue;
                o.f[j] = (j <= k || (b.state[j] == 1) == ks ? c[j] : -c[j]) / d;
                D[j] -= o.f[j] * o.r[j];
            }
            D[k] = 1 / d;
            b.state[k] = ks ? 0 : 1;
        }
        if (++np == group || l == n - 1) {
            flush(b, ops, np);
            np = 0;
        }
    }
    return 0;
}

// Pivots waiting at most for one pass over the block: enough that the passes over a block of a
// few hundred rows (larger than the second-level cache) stop being the cost, few enough that
// the pivot rows stay in the first-level cache beside the row being updated.
constexpr int pivot_group = 8;

}  // namespace

int matrinf_group(double* a, int first, int last, const int* forced, int lastrow, int group)
{
    int n = last - first + 1;
    if (n <= 0) return 0;
    sweep_block b{a, first, n, {}};
    std::vector<double> tol;
    try {
        b.state.assign(n, 0);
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
    // The debugging listing shows each pivot as it is done.
    if (group > 1 && !nexum_debug) {
        if (sweep_grouped(b, tol, forced, nforced, lastrow, group)) return 1;
    } else {
        for (int l = 0; l < n; ++l) {
            if (poll_break()) return 1;
            int k = nextrow(b, l, forced, nforced, lastrow, nullptr);
            nrsweep(b, k, tol[k]);
        }
    }
    for (int i = 0; i < n; ++i) {
        if (poll_break()) return 1;
        for (int j = i + 1; j < n; ++j) b.s(j, i) = b.s(i, j);
    }
    if (nexum_debug) matprt(b, "output");
    search_event();
    return stopflag;
}

int matrinf(double* a, int first, int last, const int* forced, int lastrow)
{
    // A small block is one pass over the cache either way.
    return matrinf_group(a, first, last, forced, lastrow, last - first + 1 >= 64 ? pivot_group : 1);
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
