// lumo/builtins_data/cross.cpp: cross(), quadcross(), crossdev() and quadcrossdev(): the weighted
// cross product X1'WZ1 over the rows without missing values, optionally of deviations from given
// means, in double or compensated precision.
//
// Every element is summed over the used rows in ascending order, one addition per row (with its
// rounding error kept by accumerr in the quad forms), so results are reproducible to the bit.
// Speed comes from reading each row once, in blocks (a view straight from the data area), from
// working on one panel of result rows at a time while a block of rows is in cache, and from inner
// loops that run along contiguous result rows; never from reordering a sum.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/numerics/numerics.h"
#include "lumo/builtins_data/bidata_internal.h"
#include "lumo/builtins_data/builtins_data.h"

namespace {

using bidata::arg;
using bidata::enter;
using bidata::fail;
using bidata::not1x1;
using bidata::notmat;
using bidata::notrealx;
using bidata::relem;
using bidata::tmp_guard;

// ---- kernels -------------------------------------------------------------------------------------
// A block holds nu used rows: A (nu x r) the left rows with the constant's column, B (nu x s) the
// right ones, g the row weights. Only result rows j0..j1-1 are touched, so that a caller can keep a
// panel of the result in cache while it walks the block.

// One compensated addition r += v, its rounding error joining e: accumerr's rule (the operand of
// the larger exponent field first) with both candidates formed before a bitwise choice, so that
// the loops over l vectorise.
[[gnu::always_inline]] inline void qadd(double* __restrict r, double* __restrict e, double v)
{
    const double old = *r, sum = old + v;
    const uint64_t eo = (std::bit_cast<uint64_t>(old) >> 52) & 0x7FF;
    const uint64_t ev = (std::bit_cast<uint64_t>(v) >> 52) & 0x7FF;
    const uint64_t a = std::bit_cast<uint64_t>((old - sum) + v), b = std::bit_cast<uint64_t>((v - sum) + old);
    const uint64_t pick = uint64_t(0) - uint64_t(eo >= ev);
    *r = sum;
    *e += std::bit_cast<double>((a & pick) | (b & ~pick));
}

// Symmetric path over the lower triangle of the k x k R. Skip: a zero data value adds nothing
// (cross); crossdev adds every term. Quad: the error of (j, l), l < j, lives in the upper part of
// row k-1-j, which has exactly j places: e[l] with e = R + (k-1-j)k + k-j; the diagonal's in ed.
template <bool Skip, bool Wt, bool Quad>
[[gnu::always_inline]] inline void symrows(double* R, double* ed, int64_t k, const double* A, const double* g,
                                           int64_t nu, int64_t j0, int64_t j1)
{
    for (int64_t u = 0; u < nu; ++u) {
        const double* b = A + u * k;
        const double f = Wt ? g[u] : 1.0;
        for (int64_t j = j0; j < j1; ++j) {
            const double bj = b[j];
            if (Skip && bj == 0) continue;
            const double o = Wt ? f * bj : bj;
            double* rj = R + j * k;
            if constexpr (!Quad) {
                for (int64_t l = 0; l <= j; ++l) rj[l] += o * b[l];
            } else {
                // Row j's sums and their errors never overlap: one is below the diagonal, the
                // other above it.
                double* e = R + (k - 1 - j) * k + (k - j);
                for (int64_t l = 0; l < j; ++l) qadd(rj + l, e + l, o * b[l]);
                qadd(rj + j, ed + j, o * b[j]);
            }
        }
    }
}

// General path over the r x s R (row stride s); E the errors, one per element.
template <bool Skip, bool Quad>
[[gnu::always_inline]] inline void genrows(double* R, double* E, int64_t r, int64_t s, const double* A,
                                           const double* B, const double* g, int64_t nu, int64_t j0, int64_t j1)
{
    for (int64_t u = 0; u < nu; ++u) {
        const double* a = A + u * r;
        const double* b = B + u * s;
        const double gg = g[u];
        for (int64_t j = j0; j < j1; ++j) {
            const double t = gg * a[j];
            if (Skip && t == 0) continue;
            double* rj = R + j * s;
            if constexpr (!Quad) {
                for (int64_t l = 0; l < s; ++l) rj[l] += t * b[l];
            } else {
                double* ej = E + j * s;
                for (int64_t l = 0; l < s; ++l) qadd(rj + l, ej + l, t * b[l]);
            }
        }
    }
}

// The double kernels take four rows at a time: each element still receives its four terms one
// addition after the other, in row order, but is loaded and stored once. A zero that cross skips
// sends that result row of the four back to one row at a time.
template <bool Skip, bool Wt>
[[gnu::always_inline]] inline void symrows4(double* R, int64_t k, const double* A, const double* g, int64_t nu,
                                            int64_t j0, int64_t j1)
{
    int64_t u = 0;
    for (; u + 4 <= nu; u += 4) {
        const double* b0 = A + u * k;
        const double* b1 = b0 + k;
        const double* b2 = b1 + k;
        const double* b3 = b2 + k;
        for (int64_t j = j0; j < j1; ++j) {
            double* rj = R + j * k;
            if (Skip && (b0[j] == 0 || b1[j] == 0 || b2[j] == 0 || b3[j] == 0)) {
                symrows<Skip, Wt, false>(R, nullptr, k, b0, g + u, 4, j, j + 1);
                continue;
            }
            const double o0 = Wt ? g[u] * b0[j] : b0[j], o1 = Wt ? g[u + 1] * b1[j] : b1[j];
            const double o2 = Wt ? g[u + 2] * b2[j] : b2[j], o3 = Wt ? g[u + 3] * b3[j] : b3[j];
            for (int64_t l = 0; l <= j; ++l) rj[l] = (((rj[l] + o0 * b0[l]) + o1 * b1[l]) + o2 * b2[l]) + o3 * b3[l];
        }
    }
    symrows<Skip, Wt, false>(R, nullptr, k, A + u * k, g + u, nu - u, j0, j1);
}

template <bool Skip>
[[gnu::always_inline]] inline void genrows4(double* R, int64_t r, int64_t s, const double* A, const double* B,
                                            const double* g, int64_t nu, int64_t j0, int64_t j1)
{
    int64_t u = 0;
    for (; u + 4 <= nu; u += 4) {
        const double* a0 = A + u * r;
        const double* b0 = B + u * s;
        const double* b1 = b0 + s;
        const double* b2 = b1 + s;
        const double* b3 = b2 + s;
        for (int64_t j = j0; j < j1; ++j) {
            const double t0 = g[u] * a0[j], t1 = g[u + 1] * a0[r + j];
            const double t2 = g[u + 2] * a0[2 * r + j], t3 = g[u + 3] * a0[3 * r + j];
            if (Skip && (t0 == 0 || t1 == 0 || t2 == 0 || t3 == 0)) {
                genrows<Skip, false>(R, nullptr, r, s, a0, b0, g + u, 4, j, j + 1);
                continue;
            }
            double* rj = R + j * s;
            for (int64_t l = 0; l < s; ++l) rj[l] = (((rj[l] + t0 * b0[l]) + t1 * b1[l]) + t2 * b2[l]) + t3 * b3[l];
        }
    }
    genrows<Skip, false>(R, nullptr, r, s, A + u * r, B + u * s, g + u, nu - u, j0, j1);
}

// The entries by kind: bit 0 skip zeros, bit 1 weighted (symmetric only), bit 2 compensated.
#define NX_CROSS_CLONES __attribute__((target_clones("avx2", "default")))
NX_CROSS_CLONES void symk(int kind, double* R, double* ed, int64_t k, const double* A, const double* g, int64_t nu,
                          int64_t j0, int64_t j1)
{
    switch (kind) {
    case 0: symrows4<false, false>(R, k, A, g, nu, j0, j1); break;
    case 1: symrows4<true, false>(R, k, A, g, nu, j0, j1); break;
    case 2: symrows4<false, true>(R, k, A, g, nu, j0, j1); break;
    case 3: symrows4<true, true>(R, k, A, g, nu, j0, j1); break;
    case 4: symrows<false, false, true>(R, ed, k, A, g, nu, j0, j1); break;
    case 5: symrows<true, false, true>(R, ed, k, A, g, nu, j0, j1); break;
    case 6: symrows<false, true, true>(R, ed, k, A, g, nu, j0, j1); break;
    default: symrows<true, true, true>(R, ed, k, A, g, nu, j0, j1); break;
    }
}

NX_CROSS_CLONES void genk(int kind, double* R, double* E, int64_t r, int64_t s, const double* A, const double* B,
                          const double* g, int64_t nu, int64_t j0, int64_t j1)
{
    switch (kind & 5) {
    case 0: genrows4<false>(R, r, s, A, B, g, nu, j0, j1); break;
    case 1: genrows4<true>(R, r, s, A, B, g, nu, j0, j1); break;
    case 4: genrows<false, true>(R, E, r, s, A, B, g, nu, j0, j1); break;
    default: genrows<true, true>(R, E, r, s, A, B, g, nu, j0, j1); break;
    }
}

// ---- operands -------------------------------------------------------------------------------------

// A block of a real operand's rows: in place for an array; a view's are read from the data area
// straight into the caller's work rows (stride doubles apart).
struct rowblock {
    const double* p;
    int64_t stride;
};
rowblock readrows(const lumo_matrix* m, int64_t i0, int64_t nb, double* dst, int64_t stride)
{
    if (!isview(m)) return {static_cast<const double*>(m->data) + i0 * m->cols, m->cols};
    if (m->cols) v_getblock(m, i0, 0, nb, m->cols, dst, stride);
    return {dst, stride};
}

// Elements i0.. of a weight vector (a row or a column), a block at a time.
struct wsrc {
    const lumo_matrix* m = nullptr;
    std::vector<double> buf;
    void open(const lumo_matrix* x, int64_t block)
    {
        m = x;
        if (isview(x)) buf.resize(size_t(block));
    }
    const double* elems(int64_t i0, int64_t nb)
    {
        if (!isview(m)) return static_cast<const double*>(m->data) + i0;
        if (m->rows == 1) v_getblock(m, 0, i0, 1, nb, buf.data(), nb);
        else v_getblock(m, i0, 0, nb, 1, buf.data(), 1);
        return buf.data();
    }
};

inline bool nomissings(const double* row, int64_t cols)
{
    bool ok = true;
    for (int64_t j = 0; j < cols; ++j) ok &= row[j] < misval;
    return ok;
}

// 0 for an absent flag; else 1 unless the value equals 0 (a missing value or NaN counts).
int getflag(const lumo_matrix* m) { return m && !(bicore::first(m) == 0.0) ? 1 : 0; }

// The arguments of one call, by role; absent ones null.
struct crossargs {
    lumo_matrix *X = nullptr, *xc = nullptr, *x = nullptr, *w = nullptr, *Z = nullptr, *zc = nullptr, *z = nullptr;
};

bool badmat(const lumo_matrix* m) { return notmat(m) || notrealx(m); }
bool badflag(const lumo_matrix* m) { return m && (badmat(m) || not1x1(m)); }
bool badweight(const lumo_matrix* m) { return m && (badmat(m) || (m->rows != 1 && m->cols != 1 && fail(3201))); }
bool badmean(const lumo_matrix* m) { return badmat(m) || (m->rows != 1 && fail(3202)); }

// The means of a crossdev operand: the first p elements, and the constant's deviation.
struct means {
    std::vector<double> v;
    double ec = 1.0;
    bool missing = false;
};
// x must have p or p + c elements (3200); a missing element anywhere makes the result zeros.
bool getmeans(const lumo_matrix* x, int64_t p, int c, means* out)
{
    int64_t n = x->cols;
    if (n != p && n != p + c) return fail(3200);
    out->v.resize(size_t(n));
    for (int64_t k = 0; k < n; ++k) {
        out->v[size_t(k)] = relem(x, k);
        out->missing |= out->v[size_t(k)] >= misval;
    }
    if (n != p) out->ec = 1.0 - out->v[size_t(p)];
    return false;
}

lumo_matrix* zeromat(int64_t r, int64_t s)
{
    lumo_matrix* R = m_mkmat(m_tname, lumo_real, uint64_t(r), uint64_t(s));
    if (R && r * s != 0) std::memset(R->data, 0, size_t(r * s) * sizeof(double));
    return R;
}

void multby(lumo_matrix* m, double s)
{
    if (s == 1.0) return;
    double* d = rdata(m);
    for (int64_t k = 0, n = nelem(m); k < n; ++k) d[k] *= s;
}

// A sum that overflowed (an infinity, or the NaN of infinities of both signs) is missing, as an
// element of the matrix product is.
void guard_sums(lumo_matrix* m)
{
    double* d = rdata(m);
    for (int64_t k = 0, n = nelem(m); k < n; ++k)
        if (!std::isfinite(d[k])) d[k] = misval;
}

void copy_lower_to_upper(lumo_matrix* m)
{
    int64_t k = m->rows;
    double* d = rdata(m);
    for (int64_t i = 0; i < k; ++i)
        for (int64_t j = 0; j < i; ++j) d[j * k + i] = d[i * k + j];
}

// Result rows per panel: about 16K doubles of the result, so that a panel stays in cache while a
// block of rows goes through it.
int64_t panelrows(int64_t width) { return std::max<int64_t>(1, 16384 / std::max<int64_t>(width, 1)); }

// The shared worker. dev: crossdev's forms (means given, nothing skipped). Leaves the result on
// the stack, or m_xrc set and the stack untouched.
void crosswork(int argc, bool quad, bool dev)
{
    crossargs a;
    int lo = dev ? 4 : 2;
    if (argc < lo || argc > lo + 3) {
        fail(3001);
        return;
    }
    int k = 0;
    bool flags = argc >= lo + 2, weighted = (argc - lo) % 2 == 1;
    a.X = arg(argc, k++);
    if (flags) a.xc = arg(argc, k++);
    if (dev) a.x = arg(argc, k++);
    if (weighted) a.w = arg(argc, k++);
    a.Z = arg(argc, k++);
    if (flags) a.zc = arg(argc, k++);
    if (dev) a.z = arg(argc, k++);

    if (badmat(a.X) || badflag(a.xc) || (dev && badmean(a.x)) || badweight(a.w) || badmat(a.Z) || badflag(a.zc) ||
        (dev && badmean(a.z)))
        return;
    const int64_t n = a.Z->rows;
    const bool scalarx = a.X->rows != n;
    if ((scalarx && (a.X->rows != 1 || a.X->cols != 1)) || (a.w && nelem(a.w) != n && nelem(a.w) != 1)) {
        fail(3200);
        return;
    }
    const int cx = getflag(a.xc), cz = getflag(a.zc);
    const bool scalarw = a.w && nelem(a.w) != n;
    const bool wvec = a.w && !scalarw;
    const double xs = scalarx ? bicore::first(a.X) : 0.0;
    const double ws = scalarw ? bicore::first(a.w) : 1.0;
    // No row is used at all: a missing scalar X or a missing 1 x 1 weight.
    const bool none = (scalarx && xs >= misval) || (scalarw && ws >= misval);
    const bool sym = a.X == a.Z && cx == cz && (!dev || a.x == a.z);

    const int64_t p = scalarx ? 1 : a.X->cols, q = a.Z->cols;
    const int64_t r = p + cx, s = sym ? r : q + cz;

    // The widths of the means are judged after the selection pass, so a Break there comes first.
    means mx, mz;
    if (dev && (getmeans(a.x, p, cx, &mx) || (!sym && getmeans(a.z, q, cz, &mz)))) {
        int rc = m_xrc;
        if (!none && poll_break_n(int(std::min<int64_t>(n, 1 << 30)))) rc = 1;
        fail(rc);
        return;
    }
    if (sym) mz = mx;

    tmp_guard R(zeromat(r, s));
    if (!R.x) return;
    const bool zeros = none || n == 0 || (dev && (mx.missing || mz.missing));
    if (!zeros) {
        const int64_t block = std::clamp<int64_t>(16384 / std::max<int64_t>(std::max(r, s), 1), 16, 1024);
        wsrc wv;
        const bool sepx = !scalarx && a.X != a.Z;   // X's rows are read (and tested) on their own
        if (wvec) wv.open(a.w, block);
        std::vector<double> A, B, g, E, ed;
        std::vector<int32_t> used;
        try {
            A.resize(size_t(block * r));
            if (!sym) B.resize(size_t(block * s));
            g.assign(size_t(block), sym ? 1.0 : ws);
            if (quad) (sym ? ed : E).assign(size_t(sym ? r : r * s), 0.0);
            used.resize(size_t(block));
        } catch (const std::bad_alloc&) {
            m_custom_xeqerr(3900, "unable to allocate working space");
            return;
        }
        double* Rd = rdata(R.x);
        // cross skips zero terms; a weighted symmetric sum takes the weight per row.
        const int kind = (dev ? 0 : 1) | (sym && wvec ? 2 : 0) | (quad ? 4 : 0);
        const double* xm = dev ? mx.v.data() : nullptr;
        const double* zm = dev ? mz.v.data() : nullptr;
        const double ex = dev ? mx.ec : 1.0, ez = dev ? mz.ec : 1.0;
        const int64_t panel = panelrows(s);
        for (int64_t i0 = 0; i0 < n; i0 += block) {
            const int64_t nb = std::min(block, n - i0);
            // Rows are compacted in place when they were read into the work rows: row u comes
            // from row i >= u, and every row below i is done with.
            const rowblock zb = sym ? readrows(a.Z, i0, nb, A.data(), r) : readrows(a.Z, i0, nb, B.data(), s);
            const rowblock xb = scalarx ? rowblock{nullptr, 0} : sepx ? readrows(a.X, i0, nb, A.data(), r) : zb;
            const double* wb = wvec ? wv.elems(i0, nb) : nullptr;
            int64_t nu = 0;
            for (int64_t i = 0; i < nb; ++i) {
                bool ok = nomissings(zb.p + i * zb.stride, q);
                if (ok && sepx) ok = nomissings(xb.p + i * xb.stride, p);
                if (ok && wvec) ok = wb[i] < misval;
                if (ok) used[size_t(nu++)] = int32_t(i);
            }
            if (poll_break_n(int(nb + nu))) {
                fail(1);
                return;
            }
            // The rows as the kernels take them: deviations, the constant's column, the weights.
            for (int64_t u = 0; u < nu; ++u) {
                const int64_t i = used[size_t(u)];
                double* ar = A.data() + u * r;
                if (scalarx) {
                    ar[0] = dev ? xs - xm[0] : xs;
                } else {
                    const double* xr = xb.p + i * xb.stride;
                    if (dev) for (int64_t j = 0; j < p; ++j) ar[j] = xr[j] - xm[j];
                    else if (p > 0 && xr != ar) std::memmove(ar, xr, size_t(p) * sizeof(double));
                }
                if (cx) ar[p] = ex;
                if (!sym) {
                    double* br = B.data() + u * s;
                    const double* zr = zb.p + i * zb.stride;
                    if (dev) for (int64_t l = 0; l < q; ++l) br[l] = zr[l] - zm[l];
                    else if (zr != br) std::memmove(br, zr, size_t(q) * sizeof(double));
                    if (cz) br[q] = ez;
                }
                if (wvec) g[size_t(u)] = wb[i];
            }
            for (int64_t j0 = 0; j0 < r; j0 += panel) {
                const int64_t j1 = std::min(r, j0 + panel);
                if (sym) symk(kind, Rd, ed.data(), r, A.data(), g.data(), nu, j0, j1);
                else genk(kind, Rd, E.data(), r, s, A.data(), B.data(), g.data(), nu, j0, j1);
            }
        }
        if (quad) {
            if (sym) {
                for (int64_t j = 0; j < r; ++j) {
                    const double* e = Rd + (r - 1 - j) * r + (r - j);
                    for (int64_t l = 0; l < j; ++l) Rd[j * r + l] += e[l];
                    Rd[j * r + j] += ed[size_t(j)];
                }
            } else {
                for (int64_t t = 0; t < r * s; ++t) Rd[t] += E[size_t(t)];
            }
        }
    }
    if (sym) {
        if (scalarw) multby(R.x, ws);
        copy_lower_to_upper(R.x);
    }
    guard_sums(R.x);
    bicore::finish(argc, R.release());
}

}  // namespace

void bicrossproduct(int argc)
{
    enter("cross()");
    crosswork(argc, false, false);
}

void biquadcrossproduct(int argc)
{
    enter("quadcross()");
    crosswork(argc, true, false);
}

void bidcrossproduct(int argc)
{
    enter("crossdev()");
    crosswork(argc, false, true);
}

void biquaddcrossproduct(int argc)
{
    enter("quadcrossdev()");
    crosswork(argc, true, true);
}
