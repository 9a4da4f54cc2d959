// lumo/runtime/mult.cpp: the operators * (matrix product, scalar times matrix, string
// repetition), # (Kronecker product), / (division by a scalar) and ^ (scalar power).
//
// Every product element follows one rule: missing when its row of A or its column of B holds a
// missing value; otherwise the sum over k = 0, 1, ... of A(i, k) * B(k, j), accumulated from 0.0
// in ascending k, each step product + running sum; an infinite or NaN result becomes missing.
// The row-wise kernels skip terms whose A element is 0 and the column-wise ones terms whose B
// element is 0. With every B element finite or missing, a skipped term could only have added a
// zero to a sum that is never -0, so the blocked kernel below, which skips nothing, gives the
// same bits; it runs only then. This file is compiled without floating-point contraction: a
// fused multiply-add would round differently.
#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>

#include "engine/expr/expr.h"
#include "lumo/runtime/ops_internal.h"

using namespace opsx;
using i64 = int64_t;

const char opmultid[] = "*";
const char opdmultid[] = "#";
const char opdivid[] = "/";
const char oppowid[] = "^";

namespace {

inline bool miss(double v) { return v >= misval; }

void zapmat(double* v, i64 n)
{
    for (i64 k = 0; k < n; ++k) v[k] = misval;
}

// Rows of A (R x K) and columns of B (K x N) holding a missing value; real parts only.
void missingrows(const double* a, i64 r, i64 k, std::vector<char>& out)
{
    out.assign(size_t(r), 0);
    for (i64 i = 0; i < r; ++i) {
        const double* row = a + i * k;
        bool m = false;
        for (i64 c = 0; c < k; ++c) m |= miss(row[c]);
        out[size_t(i)] = m;
    }
}

void missingcols(const double* b, i64 k, i64 n, std::vector<char>& out)
{
    out.assign(size_t(n), 0);
    for (i64 r = 0; r < k; ++r) {
        const double* row = b + r * n;
        for (i64 j = 0; j < n; ++j) out[size_t(j)] |= miss(row[j]);
    }
}

// Missing rows and columns, then the guard, over a real R x N result.
void finishreal(double* p, i64 r, i64 n, const std::vector<char>& mr, const std::vector<char>& mc)
{
    for (i64 i = 0; i < r; ++i) {
        double* row = p + i * n;
        if (mr[size_t(i)]) {
            zapmat(row, n);
            continue;
        }
        for (i64 j = 0; j < n; ++j) {
            double v = row[j];
            row[j] = mc[size_t(j)] || !(std::fabs(v) <= DBL_MAX) ? misval : v;
        }
    }
}

// ---- real arrays -------------------------------------------------------------------------------

// The inner product of a 1 x K and a K x 1.
double mult11_ra_ra(const double* a, const double* b, i64 k)
{
    double s = 0.0;
    for (i64 c = 0; c < k; ++c) {
        if (miss(a[c]) || miss(b[c])) return misval;
        s = a[c] * b[c] + s;
    }
    return guard(s);
}

// Row-wise: each row of P gets B's rows scaled by the non-zero elements of A's row.
bool rowwise(double* p, const double* a, const double* b, i64 r, i64 k, i64 n, const std::vector<char>& mr)
{
    for (i64 i = 0; i < r; ++i) {
        if (opbreak()) return false;
        double* prow = p + i * n;
        std::memset(prow, 0, size_t(n) * sizeof(double));
        if (mr[size_t(i)]) continue;
        const double* arow = a + i * k;
        for (i64 c = 0; c < k; ++c) {
            double s = arow[c];
            if (s == 0.0) continue;
            const double* brow = b + c * n;
            for (i64 j = 0; j < n; ++j) prow[j] = s * brow[j] + prow[j];
        }
    }
    return true;
}

// Column-wise: each column of P gets A's columns scaled by the non-zero, non-missing elements
// of B's column.
bool colwise(double* p, const double* a, const double* b, i64 r, i64 k, i64 n)
{
    std::memset(p, 0, size_t(r * n) * sizeof(double));
    for (i64 c = 0; c < k; ++c) {
        if (opbreak()) return false;
        for (i64 j = 0; j < n; ++j) {
            double s = b[c * n + j];
            if (s == 0.0 || miss(s)) continue;
            for (i64 i = 0; i < r; ++i) p[i * n + j] = a[i * k + c] * s + p[i * n + j];
        }
    }
    return true;
}

// The blocked kernel: B is packed by blocks of kc rows and 512 columns into panels of 8 columns,
// and each 4 x 8 tile of P is summed in registers over the block, then written back; the next
// block of rows of B goes on from the written sums, so every element still sums in ascending k.
typedef double v4d __attribute__((vector_size(32)));
constexpr i64 mr_ = 4, nr_ = 8, kc_ = 256;

__attribute__((target_clones("avx2", "default"))) void lumo_gemm_tile(double* c, const double* const* arows,
    const double* bp, i64 kc)
{
    v4d c00, c01, c10, c11, c20, c21, c30, c31;
    std::memcpy(&c00, c + 0, 32);
    std::memcpy(&c01, c + 4, 32);
    std::memcpy(&c10, c + 8, 32);
    std::memcpy(&c11, c + 12, 32);
    std::memcpy(&c20, c + 16, 32);
    std::memcpy(&c21, c + 20, 32);
    std::memcpy(&c30, c + 24, 32);
    std::memcpy(&c31, c + 28, 32);
    const double *a0 = arows[0], *a1 = arows[1], *a2 = arows[2], *a3 = arows[3];
    for (i64 k = 0; k < kc; ++k) {
        v4d b0, b1;
        std::memcpy(&b0, bp + k * nr_, 32);
        std::memcpy(&b1, bp + k * nr_ + 4, 32);
        v4d x0 = {a0[k], a0[k], a0[k], a0[k]};
        c00 = x0 * b0 + c00;
        c01 = x0 * b1 + c01;
        v4d x1 = {a1[k], a1[k], a1[k], a1[k]};
        c10 = x1 * b0 + c10;
        c11 = x1 * b1 + c11;
        v4d x2 = {a2[k], a2[k], a2[k], a2[k]};
        c20 = x2 * b0 + c20;
        c21 = x2 * b1 + c21;
        v4d x3 = {a3[k], a3[k], a3[k], a3[k]};
        c30 = x3 * b0 + c30;
        c31 = x3 * b1 + c31;
    }
    std::memcpy(c + 0, &c00, 32);
    std::memcpy(c + 4, &c01, 32);
    std::memcpy(c + 8, &c10, 32);
    std::memcpy(c + 12, &c11, 32);
    std::memcpy(c + 16, &c20, 32);
    std::memcpy(c + 20, &c21, 32);
    std::memcpy(c + 24, &c30, 32);
    std::memcpy(c + 28, &c31, 32);
}

bool blocked(double* p, const double* a, const double* b, i64 r, i64 k, i64 n)
{
    std::memset(p, 0, size_t(r * n) * sizeof(double));
    constexpr i64 nc_ = 64 * nr_;   // columns packed at a time
    std::vector<double> bp(size_t(kc_ * nc_));
    std::vector<double> zero(size_t(kc_), 0.0);
    alignas(32) double tile[mr_ * nr_];
    for (i64 jb = 0; jb < n; jb += nc_) {
        i64 ncols = std::min(nc_, n - jb);
        i64 panels = (ncols + nr_ - 1) / nr_;
        for (i64 k0 = 0; k0 < k; k0 += kc_) {
            i64 kc = std::min(kc_, k - k0);
            for (i64 pn = 0; pn < panels; ++pn) {
                double* dst = bp.data() + pn * kc_ * nr_;
                i64 j0 = jb + pn * nr_, w = std::min(nr_, n - j0);
                for (i64 kk = 0; kk < kc; ++kk) {
                    const double* src = b + (k0 + kk) * n + j0;
                    i64 j = 0;
                    for (; j < w; ++j) dst[kk * nr_ + j] = src[j];
                    for (; j < nr_; ++j) dst[kk * nr_ + j] = 0.0;
                }
            }
            for (i64 i0 = 0; i0 < r; i0 += mr_) {
                if (poll_break_n(int(kc * panels / 8 + 1))) return m_xrc = 1, false;
                i64 h = std::min(mr_, r - i0);
                const double* rows[mr_];
                for (i64 u = 0; u < mr_; ++u) rows[u] = u < h ? a + (i0 + u) * k + k0 : zero.data();
                for (i64 pn = 0; pn < panels; ++pn) {
                    i64 j0 = jb + pn * nr_, w = std::min(nr_, n - j0);
                    for (i64 u = 0; u < mr_; ++u)
                        for (i64 v = 0; v < nr_; ++v)
                            tile[u * nr_ + v] = u < h && v < w ? p[(i0 + u) * n + j0 + v] : 0.0;
                    lumo_gemm_tile(tile, rows, bp.data() + pn * kc_ * nr_, kc);
                    for (i64 u = 0; u < h; ++u)
                        for (i64 v = 0; v < w; ++v) p[(i0 + u) * n + j0 + v] = tile[u * nr_ + v];
                }
            }
        }
    }
    return true;
}

// Whether every element is finite or missing (no NaN, no -infinity).
bool finiteormissing(const double* x, i64 n)
{
    bool ok = true;
    for (i64 k = 0; k < n; ++k) ok &= x[k] >= -DBL_MAX;
    return ok;
}

// P = A * B for real arrays, R x K times K x N; false after a Break.
bool multrc_ra_ra(double* p, const double* a, const double* b, i64 r, i64 k, i64 n, bool bcolwise)
{
    if (r == 0 || n == 0) return true;
    std::vector<char> mr, mc;
    missingrows(a, r, k, mr);
    missingcols(b, k, n, mc);
    bool done;
    if (bcolwise)
        done = colwise(p, a, b, r, k, n);
    else if (r * n * k >= 4096 && r >= mr_ && finiteormissing(b, k * n))
        done = blocked(p, a, b, r, k, n);
    else
        done = rowwise(p, a, b, r, k, n, mr);
    if (!done) return false;
    if (opbreak()) return false;
    finishreal(p, r, n, mr, mc);
    return true;
}

// The elements of a real view as an array (a temporary, or null with the error set).
lumo_matrix* asarray(lumo_matrix* x)
{
    return isview(x) ? m_dupmat(x) : x;
}

// ---- complex -----------------------------------------------------------------------------------

struct cxview {
    const double* re;
    const double* im;   // null: real
};

inline cxview planes(lumo_matrix* x)
{
    return {rdata(x), x->eltype == lumo_complex ? rdata(x) + nelem(x) : nullptr};
}

// Row-wise complex product; a real operand's imaginary parts are 0. skipzero: skip terms whose
// A element is 0 in both parts (the array kernel); otherwise every term is summed.
bool multcx(lumo_matrix* pm, lumo_matrix* am, lumo_matrix* bm, bool skipzero)
{
    i64 r = am->rows, k = am->cols, n = bm->cols;
    double* pre = rdata(pm);
    double* pim = pre + r * n;
    cxview a = planes(am), b = planes(bm);
    std::vector<char> mr, mc;
    missingrows(a.re, r, k, mr);
    missingcols(b.re, k, n, mc);
    std::memset(pre, 0, size_t(2 * r * n) * sizeof(double));
    for (i64 i = 0; i < r; ++i) {
        if (opbreak()) return false;
        if (mr[size_t(i)]) continue;
        for (i64 c = 0; c < k; ++c) {
            double ar = a.re[i * k + c], ai = a.im ? a.im[i * k + c] : 0.0;
            if (skipzero && ar == 0.0 && ai == 0.0) continue;
            const double* br = b.re + c * n;
            const double* bi = b.im ? b.im + c * n : nullptr;
            double* sr = pre + i * n;
            double* si = pim + i * n;
            for (i64 j = 0; j < n; ++j) {
                double xr = br[j], xi = bi ? bi[j] : 0.0;
                sr[j] = (ar * xr - ai * xi) + sr[j];
                si[j] = (ai * xr + ar * xi) + si[j];
            }
        }
    }
    for (i64 i = 0; i < r; ++i)
        for (i64 j = 0; j < n; ++j) {
            i64 e = i * n + j;
            if (mr[size_t(i)] || mc[size_t(j)] || !std::isfinite(pre[e]) || !std::isfinite(pim[e]))
                pre[e] = pim[e] = misval;
        }
    return true;
}

// ---- scalar times matrix -----------------------------------------------------------------------

void multcons(lumo_matrix* s, lumo_matrix* m)
{
    double v = relof1(s, 0);
    lumo_matrix* r = unshared(m) ? m : m_mkmat(m_tname, lumo_real, uint64_t(m->rows), uint64_t(m->cols));
    if (!r) return;
    i64 n = nelem(m);
    double* d = rdata(r);
    if (miss(v)) {
        zapmat(d, n);
    } else if (isview(m)) {
        for (i64 i = 0; i < m->rows; ++i) {
            if (opbreak()) return mo_free(r);
            for (i64 j = 0; j < m->cols; ++j) {
                double x = v_el(m, i, j);
                d[i * m->cols + j] = miss(x) ? misval : guard(x * v);
            }
        }
    } else {
        const double* x = rdata(m);
        for (i64 k0 = 0; k0 < n; k0 += 4096) {
            if (poll_break_n(4096)) {
                m_xrc = 1;
                if (r != m) mo_free(r);
                return;
            }
            i64 e = std::min(n, k0 + 4096);
            for (i64 k = k0; k < e; ++k) {
                double y = x[k] * v;
                d[k] = x[k] < misval && std::fabs(y) <= DBL_MAX ? y : misval;
            }
        }
    }
    ppp(r);
}

void cmultcons(lumo_matrix* s, lumo_matrix* m)
{
    double sr, si;
    if (s->eltype == lumo_complex) sr = rdata(s)[0], si = rdata(s)[1];
    else sr = relof1(s, 0), si = 0.0;
    lumo_matrix* r = m_mkmat(m_tname, lumo_complex, uint64_t(m->rows), uint64_t(m->cols));
    if (!r) return;
    i64 n = nelem(m);
    double* re = rdata(r);
    double* im = re + n;
    if (miss(sr) || miss(si)) {
        zapmat(re, 2 * n);
        return qppp(r);
    }
    for (i64 i = 0; i < m->rows; ++i) {
        if (opbreak()) return mo_free(r);
        for (i64 j = 0; j < m->cols; ++j) {
            i64 k = i * m->cols + j;
            double x, y = 0.0;
            if (m->eltype == lumo_complex) x = rdata(m)[k], y = rdata(m)[n + k];
            else x = relof(m, i, j);
            cxmult(re + k, im + k, sr, si, x, y);
        }
    }
    qppp(r);
}

// ---- strings -----------------------------------------------------------------------------------

void opstrmult(lumo_matrix* cnt, lumo_matrix* s)
{
    if (!isscalar(cnt)) return void(m_xrc = 3204);
    double v = relof1(cnt, 0);
    i64 times = v < 0 || v > 2147483647.0 ? 0 : i64(v);
    lumo_matrix* r = m_mkmat(m_tname, lumo_string_t, uint64_t(s->rows), uint64_t(s->cols));
    if (!r) return;
    i64 n = nelem(s);
    strel_buf slot;
    for (i64 k = 0; k < n; ++k) {
        if (opbreak()) return mo_free(r);
        const lumo_string* e = slot.get(s, k);
        i64 len = lslen(e);
        if (len * times > 2147483647) {
            m_xrc = 3492;
            return mo_free(r);
        }
        i64 t = len * times;
        if (t == 0) continue;
        if (selrecreate(sdata(r), k, t)) return mo_free(r);
        char* out = lstext(sdata(r)[k]);
        const char* text = lstext(e);
        if (len == 1) std::memset(out, text[0], size_t(t));
        else
            for (i64 c = 0; c < t; c += len) std::memcpy(out + c, text, size_t(len));
        out[t] = '\0';
    }
    qppp(r);
}

void opmult_u()
{
    lumo_matrix* b = m_stak[0];
    lumo_matrix* a = m_stak[-1];
    if (!ismat(a) || !ismat(b)) return void(m_xrc = 3102);
    if (a->eltype == lumo_real && b->eltype == lumo_real && !isview(a) && !isview(b) && isscalar(a) &&
        isscalar(b)) {
        double x = rdata(a)[0], y = rdata(b)[0];
        lumo_matrix* r = m_mktsmatsto(miss(x) || miss(y) ? misval : guard(x * y));
        if (r) qppp(r);
        return;
    }
    int ta = a->eltype, tb = b->eltype;
    if (ta == lumo_string_t && tb == lumo_real) return opstrmult(b, a);
    if (ta == lumo_real && tb == lumo_string_t) return opstrmult(a, b);
    if (!isnumeric(a) || !isnumeric(b)) return void(m_xrc = 3251);
    bool real = ta == lumo_real && tb == lumo_real;
    if (isscalar(a)) return real ? multcons(a, b) : cmultcons(a, b);
    if (isscalar(b)) return real ? multcons(b, a) : cmultcons(b, a);
    if (a->cols != b->rows) return void(m_xrc = 3200);
    i64 r = a->rows, k = a->cols, n = b->cols;
    lumo_matrix* p = m_mkmat(m_tname, real ? lumo_real : lumo_complex, uint64_t(r), uint64_t(n));
    if (!p) return;
    lumo_matrix* aa = asarray(a);
    lumo_matrix* ba = aa ? asarray(b) : nullptr;
    bool ok = aa && ba;
    if (ok) {
        if (real && r == 1 && n == 1 && !isview(a) && !isview(b))
            rdata(p)[0] = mult11_ra_ra(rdata(a), rdata(b), k);
        else if (real)
            ok = multrc_ra_ra(rdata(p), rdata(aa), rdata(ba), r, k, n, isview(b));
        else
            ok = multcx(p, aa, ba, !isview(a) && !isview(b));
    }
    if (aa && aa != a) mo_free(aa);
    if (ba && ba != b) mo_free(ba);
    if (!ok) return mo_free(p);
    qppp(p);
}

// ---- Kronecker product -------------------------------------------------------------------------

void opdmult_u()
{
    lumo_matrix* b = m_stak[0];
    lumo_matrix* a = m_stak[-1];
    if (!ismat(a) || !ismat(b)) return void(m_xrc = 3102);
    if (isview(a) || isview(b)) return void(m_xrc = 3103);
    if (!isnumeric(a) || !isnumeric(b)) return void(m_xrc = 3251);
    i64 m = a->rows, n = a->cols, p = b->rows, q = b->cols;
    if (m * p > 2147483647 || n * q > 2147483647) return void(m_xrc = 3900);
    bool cx = a->eltype == lumo_complex || b->eltype == lumo_complex;
    lumo_matrix* r = m_mkmat(m_tname, cx ? lumo_complex : lumo_real, uint64_t(m * p), uint64_t(n * q));
    if (!r) return;
    i64 rc = n * q, tot = nelem(r);
    cxview av = planes(a), bv = planes(b);
    double* re = rdata(r);
    for (i64 i = 0; i < m; ++i)
        for (i64 j = 0; j < n; ++j) {
            double xr = av.re[i * n + j], xi = av.im ? av.im[i * n + j] : 0.0;
            for (i64 k = 0; k < p; ++k)
                for (i64 l = 0; l < q; ++l) {
                    i64 e = (i * p + k) * rc + j * q + l;
                    double yr = bv.re[k * q + l], yi = bv.im ? bv.im[k * q + l] : 0.0;
                    if (cx)
                        cxmult(re + e, re + tot + e, xr, xi, yr, yi);
                    else
                        re[e] = miss(xr) || miss(yr) ? misval : guard(xr * yr);
                }
        }
    qppp(r);
}

// ---- division and power ------------------------------------------------------------------------

void opdiv_u()
{
    lumo_matrix* b = m_stak[0];
    lumo_matrix* a = m_stak[-1];
    if (!ismat(a) || !ismat(b)) return void(m_xrc = 3102);
    if (!isscalar(b)) return void(m_xrc = 3204);
    if (!isscalar(a)) {
        if (!isnumeric(a) || !isnumeric(b)) return void(m_xrc = 3251);
        m_xeqerrid = nullptr;
        return opcdiv();
    }
    if (!isnumeric(a) || !isnumeric(b)) return void(m_xrc = 3251);
    lumo_matrix* r;
    if (a->eltype == lumo_real && b->eltype == lumo_real) {
        double x = relof1(a, 0), y = relof1(b, 0);
        r = m_mktsmatsto(miss(x) || miss(y) || y == 0.0 ? misval : guard(x / y));
    } else {
        r = m_mkmat(m_tname, lumo_complex, 1, 1);
        if (r) {
            cxview av = planes(a), bv = planes(b);
            double ar = relof1(a, 0), br = relof1(b, 0);
            cxdiv(rdata(r), rdata(r) + 1, ar, av.im ? av.im[0] : 0.0, br, bv.im ? bv.im[0] : 0.0);
        }
    }
    if (!r) return;
    if (opbreak()) return mo_free(r);
    qppp(r);
}

void oppower_u()
{
    lumo_matrix* b = m_stak[0];
    lumo_matrix* a = m_stak[-1];
    if (!ismat(a) || !ismat(b)) return void(m_xrc = 3102);
    if (!isscalar(a) || !isscalar(b)) return void(m_xrc = 3204);
    if (!isnumeric(a) || !isnumeric(b)) return void(m_xrc = 3251);
    lumo_matrix* r;
    if (a->eltype == lumo_real && b->eltype == lumo_real) {
        double x = relof1(a, 0), y = relof1(b, 0);
        r = m_mktsmatsto(miss(x) || miss(y) ? misval : nxpow(x, y));
    } else {
        r = m_mkmat(m_tname, lumo_complex, 1, 1);
        if (r) {
            cxview av = planes(a), bv = planes(b);
            double ar = relof1(a, 0), br = relof1(b, 0);
            cxpower(rdata(r), rdata(r) + 1, ar, av.im ? av.im[0] : 0.0, br, bv.im ? bv.im[0] : 0.0);
        }
    }
    if (!r) return;
    if (opbreak()) return mo_free(r);
    qppp(r);
}

// Names the operator while it runs; cleared when it succeeds.
template <void (*work)(), const char* id>
void named()
{
    m_xeqerrid = id;
    work();
    if (!m_xrc) m_xeqerrid = nullptr;
}

}  // namespace

void opmult() { named<opmult_u, opmultid>(); }
void opdmult() { named<opdmult_u, opdmultid>(); }
void opdiv() { named<opdiv_u, opdivid>(); }
void oppower() { named<oppower_u, oppowid>(); }
