// lumo/builtins_estimation/xtgm.cpp: the building blocks of the random-effects GLM fit: one
// cluster's objective and working weights, the random part of the linear predictor, the
// transformed random effects of a level, the quadrature-point counter, the pieces of the
// augmented least-squares design, and _2x2().
//
// They run once per cluster or observation, millions of times in a fit: every size the caller
// owes is checked in constant time (or as the loop reaches it), never with an extra pass.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/codes.h"
#include "engine/expr/expr.h"
#include "lumo/builtins_estimation/xt_internal.h"

namespace {

using bicore::fail;
using xt::bad;
using xt::rel;
using xt::ti;
using xt::tfirst;

lumo_matrix* arg(int argc, int k) { return bicore::arg(argc, k); }
const double* cr(const lumo_matrix* x) { return static_cast<const double*>(x->data); }

bool islogistic(lumo_matrix* family) { return std::strcmp(xt::stext(family), "logistic") == 0; }

// An output re-shaped by the call must not be one of the values it reads.
bool same(const lumo_matrix* out, std::initializer_list<const lumo_matrix*> ins)
{
    for (const lumo_matrix* x : ins)
        if (out == x) return fail(3002);
    return false;
}

}  // namespace

// i_xtgm_increment_index(idx, i, h, pP, pW, T): one step of the counter over every combination
// of tabulated points; 1 when the walk has wrapped completely.
void bii_xtgm_increment_index(int argc)
{
    bicore::enter("i_xtgm_increment_index()");
    lumo_matrix* idx = arg(argc, 0);
    lumo_matrix* ix = arg(argc, 1);
    lumo_matrix* hx = arg(argc, 2);
    lumo_matrix* pP = arg(argc, 3);
    lumo_matrix* pW = arg(argc, 4);
    lumo_matrix* T = arg(argc, 5);
    if (bad(idx, "arR") || bad(ix, "ar1") || bad(hx, "ar1") || bad(pP, "mp1") || bad(pW, "mp1") || bad(T, "ar")) return;
    int64_t i = tfirst(ix), h = tfirst(hx);
    if (i > idx->cols && fail(3300)) return;
    lumo_matrix* P = pdata(pP)[0];
    lumo_matrix* W = pdata(pW)[0];
    if (i >= 1) {
        if ((!P || !W) && fail(3010)) return;
        if (bad(P, "ar") || bad(W, "ar")) return;
        if ((nelem(P) < i || nelem(W) < i || T->cols < 2 || T->rows < std::max<int64_t>(h, 1)) && fail(3200)) return;
    }
    double* d = rdata(idx);
    const double* t = cr(T);
    int64_t tc = T->cols;
    for (int64_t k = i; k >= 1; --k) {
        int64_t digit = ti(d[k - 1]);
        if (digit < h) {
            if (digit < 0 && fail(3300)) return;
            d[k - 1] = double(digit + 1);
            rdata(P)[k - 1] = t[digit * tc];
            rdata(W)[k - 1] = t[digit * tc + 1];
            bicore::finishdbl(argc, 0);
            return;
        }
        d[k - 1] = 1;
        rdata(P)[k - 1] = t[0];
        rdata(W)[k - 1] = t[1];
    }
    bicore::finishdbl(argc, 1);
}

// i_xtgm_get_G(y, off, E, u, r1, r2, L, l, A, family, N): the cluster's log-linear or logistic
// log likelihood at level l, less the terms free of parameters, minus |A u|^2 / 2.
void bii_xtgm_get_G(int argc)
{
    bicore::enter("i_xtgm_get_G()");
    lumo_matrix* y = arg(argc, 0);
    lumo_matrix* off = arg(argc, 1);
    lumo_matrix* E = arg(argc, 2);
    lumo_matrix* u = arg(argc, 3);
    lumo_matrix* r1x = arg(argc, 4);
    lumo_matrix* r2x = arg(argc, 5);
    lumo_matrix* Lx = arg(argc, 6);
    lumo_matrix* lx = arg(argc, 7);
    lumo_matrix* A = arg(argc, 8);
    lumo_matrix* family = arg(argc, 9);
    lumo_matrix* N = arg(argc, 10);
    if (bad(y, "mrC") || bad(off, "arC") || bad(E, "ar") || bad(u, "arC") || bad(r1x, "ar1") || bad(r2x, "ar1") ||
        bad(Lx, "ar1") || bad(lx, "ar1") || bad(family, "as1") || bad(N, "arC"))
        return;
    // A is the caller's: real and k x k, with u at least k long.
    if (bad(A, "mr")) return;
    int64_t k = A->cols;
    if ((A->rows != k || u->rows < k) && fail(3200)) return;
    int64_t r1 = tfirst(r1x), r2 = tfirst(r2x), L = tfirst(Lx), l = tfirst(lx);
    bool logistic = islogistic(family);
    bool withN = false;
    if (r1 <= r2) {
        if ((r1 < 1 || r2 > y->rows || r2 > off->rows || r2 > E->rows) && fail(3200)) return;
        if ((l < 1 || l > E->cols) && fail(3300)) return;
        if (logistic && l == L) {
            if (N->rows < 1 && fail(3200)) return;
            withN = !is_missing(cr(N)[0]);
            if (withN && N->rows < r2 && fail(3200)) return;
        }
    }
    const double* o = cr(off);
    const double* e = cr(E);
    const double* n = cr(N);
    int64_t ec = E->cols;
    bool yarray = !isview(y);
    const double* yv = cr(y);
    double G = 0;
    for (int64_t t = r1 - 1; t < r2; ++t) {
        const double* row = e + t * ec;
        double g = row[l - 1];
        if (l == 1) g += o[t];
        G += g * (yarray ? yv[t] : v_el(y, t, 0));
        if (l == L) {
            double eta = o[t];
            for (int64_t c = 0; c < l; ++c) eta += row[c];
            double w = nxexp(eta);
            double b;
            if (!logistic) b = w;
            else if (!withN) b = nxlog(w + 1);
            else b = n[t] * nxlog(w + 1);
            G -= b;
        }
    }
    double q = 0;
    const double* uv = cr(u);
    for (int64_t r = 0; r < k; ++r) {
        double s = 0;
        for (int64_t c = 0; c < k; ++c) s += rel(A, r, c) * uv[c];
        q += s * s;
    }
    bicore::finishdbl(argc, G - q / 2);
}

// i_xtgm_get_mu_and_V(W, r1, r2, y, E, zu, family, N): the working regression of one cluster:
// W's columns scaled by the square roots of the variances, its last column the standardized
// residuals. Leaves the real scalar 0.
void bii_xtgm_get_mu_and_V(int argc)
{
    bicore::enter("i_xtgm_get_mu_and_V()");
    lumo_matrix* W = arg(argc, 0);
    lumo_matrix* r1x = arg(argc, 1);
    lumo_matrix* r2x = arg(argc, 2);
    lumo_matrix* y = arg(argc, 3);
    lumo_matrix* E = arg(argc, 4);
    lumo_matrix* zu = arg(argc, 5);
    lumo_matrix* family = arg(argc, 6);
    lumo_matrix* N = arg(argc, 7);
    if (bad(W, "ar") || bad(r1x, "ar1") || bad(r2x, "ar1") || bad(y, "mr") || bad(E, "ar") || bad(zu, "arC") ||
        bad(family, "as1") || bad(N, "arC"))
        return;
    int64_t r1 = tfirst(r1x), r2 = tfirst(r2x);
    int64_t n = r2 >= r1 ? r2 - r1 + 1 : 0;
    bool logistic = islogistic(family);
    bool withN = false;
    if (n > 0) {
        if ((r1 < 1 || r2 > y->rows || r2 > E->rows || y->cols < 1 || E->cols < 1 || W->rows < n || W->cols < 1 ||
             zu->rows < n) &&
            fail(3200))
            return;
        if (logistic) {
            if (N->rows < 1 && fail(3200)) return;
            withN = !is_missing(cr(N)[0]);
            if (withN && N->rows < r2 && fail(3200)) return;
        }
    }
    thread_local std::vector<double> mu, sd;
    mu.resize(size_t(n));
    sd.resize(size_t(n));
    const double* e = cr(E);
    const double* z = cr(zu);
    const double* nn = cr(N);
    int64_t ec = E->cols;
    for (int64_t k = 0; k < n; ++k) {
        int64_t t = r1 - 1 + k;
        double eta = e[t * ec] + z[k];
        double m, s;
        if (!logistic) {
            m = nxexp(eta);
            s = nxsqrt(m);
        } else if (!withN) {
            m = nxinvlogit(eta);
            s = nxsqrt(m * (1 - m));
        } else {
            m = nn[t] * nxinvlogit(eta);
            s = nxsqrt(m * (1 - m / nn[t]));
        }
        mu[size_t(k)] = m;
        sd[size_t(k)] = s;
    }
    double* w = rdata(W);
    int64_t wc = W->cols;
    for (int64_t k = 0; k < n; ++k) {
        double* row = w + k * wc;
        double s = sd[size_t(k)];
        for (int64_t j = 0; j < wc - 1; ++j) row[j] *= s;
        row[wc - 1] = (rel(y, r1 - 1 + k, 0) - mu[size_t(k)]) / s;
    }
    bicore::finishdbl(argc, 0);
}

// i_xtgm_update_Zgamma(X, col, Z, r1, r2, zc, spare, cnt, flag, g): column col of X over rows
// r1..r2 := the random part Z g, with categorical columns of Z when flag is on.
void bii_xtgm_update_Zgamma(int argc)
{
    bicore::enter("i_xtgm_update_Zgamma()");
    lumo_matrix* X = arg(argc, 0);
    lumo_matrix* colx = arg(argc, 1);
    lumo_matrix* Z = arg(argc, 2);
    lumo_matrix* r1x = arg(argc, 3);
    lumo_matrix* r2x = arg(argc, 4);
    lumo_matrix* zcx = arg(argc, 5);
    lumo_matrix* spare = arg(argc, 6);
    lumo_matrix* cnt = arg(argc, 7);
    lumo_matrix* flagx = arg(argc, 8);
    lumo_matrix* g = arg(argc, 9);
    if (bad(X, "ar") || bad(colx, "ar1") || bad(Z, "mr") || bad(r1x, "ar1") || bad(r2x, "ar1") || bad(zcx, "ar1") ||
        bad(spare, "ar1") || bad(cnt, "arR") || bad(flagx, "ar1") || bad(g, "arC"))
        return;
    int64_t col = tfirst(colx), r1 = tfirst(r1x), r2 = tfirst(r2x), zc = tfirst(zcx);
    bool flag = tfirst(flagx) != 0;
    int64_t ng = g->rows, nj = cnt->cols;
    const double* cn = cr(cnt);
    if (r1 <= r2) {
        if ((r1 < 1 || r2 > X->rows || r2 > Z->rows) && fail(3200)) return;
        if ((col < 1 || col > X->cols) && fail(3300)) return;
        int64_t used = flag ? nj : ng;
        if (used > 0) {
            if ((zc < 1 || zc > Z->cols) && fail(3300)) return;
            if (zc + used - 1 > Z->cols && fail(3200)) return;
        }
        if (flag) {
            int64_t o = 0;
            for (int64_t j = 0; j < nj; ++j) {
                int64_t F = ti(cn[j]);
                if ((o < 0 || (F < 2 ? o + 1 : o + F) > ng) && fail(3200)) return;
                o += F;
            }
        }
    }
    double* x = rdata(X);
    const double* gv = cr(g);
    int64_t xc = X->cols;
    for (int64_t t = r1 - 1; t < r2; ++t) {
        double* target = x + t * xc + (col - 1);
        if (!flag) {
            double s = 0;
            for (int64_t j = 0; j < ng; ++j) s += rel(Z, t, zc - 1 + j) * gv[j];
            *target = s;
            continue;
        }
        // Summed aside: a row whose category is out of range stops the loop untouched.
        double s = 0;
        int64_t o = 0;
        for (int64_t j = 0; j < nj; ++j) {
            int64_t F = ti(cn[j]);
            double v = rel(Z, t, zc - 1 + j);
            if (F < 2) {
                s += v * gv[o];
            } else {
                int64_t c = ti(v);
                if ((c < 1 || c > F) && fail(3300)) return;
                s += gv[o + c - 1];
            }
            o += F;
        }
        *target = s;
    }
    bicore::finishvoid(argc);
}

// i_xtgm_get_gamma(m, R1, R2, l, U, n, F): level l's random effects transformed given the
// levels above it: m + F_l[., l] (u_l - sum_k F_l[., k] triu(F_k) u_k).
void bii_xtgm_get_gamma(int argc)
{
    bicore::enter("i_xtgm_get_gamma()");
    lumo_matrix* m = arg(argc, 0);
    lumo_matrix* R1 = arg(argc, 1);
    lumo_matrix* R2 = arg(argc, 2);
    lumo_matrix* lx = arg(argc, 3);
    lumo_matrix* U = arg(argc, 4);
    lumo_matrix* nx = arg(argc, 5);
    lumo_matrix* F = arg(argc, 6);
    if (bad(m, "arC") || bad(R1, "arR") || bad(R2, "arR") || bad(lx, "ar1") || bad(U, "mpC") || bad(nx, "arR") ||
        bad(F, "mpC"))
        return;
    int64_t l = tfirst(lx);
    if ((l < 1 || l > nx->cols || l > R1->cols || l > R2->cols || l > U->rows || l > F->rows) && fail(3300)) return;
    const double* nv = cr(nx);
    auto nk = [&](int64_t k) { return ti(nv[k - 1]); };
    auto rk = [&](int64_t k) { return ti(cr(R1)[k - 1]); };
    for (int64_t k = 1; k <= l; ++k)
        if (nk(k) < 0 && fail(3200)) return;
    // The null tests in the order the computation meets them, then every size it will use.
    lumo_matrix* ul = pdata(U)[l - 1];
    lumo_matrix* Fl = pdata(F)[l - 1];
    if ((!ul || !Fl) && fail(3010)) return;
    for (int64_t k = l - 1; k >= 1; --k)
        if ((!pdata(F)[k - 1] || !pdata(U)[k - 1]) && fail(3010)) return;
    int64_t nl = nk(l), rl = rk(l), sl = ti(cr(R2)[l - 1]);
    if (bad(ul, "mr") || bad(Fl, "mr")) return;
    int64_t need = nl;
    for (int64_t k = l - 1; k >= 1; --k) {
        lumo_matrix* Fk = pdata(F)[k - 1];
        lumo_matrix* uk = pdata(U)[k - 1];
        if (bad(Fk, "mr") || bad(uk, "mr")) return;
        int64_t n = nk(k), r = rk(k);
        if (n > 0 && (r < 1 || r + n - 1 > Fk->rows || Fk->cols < n || nelem(uk) < n) && fail(3200)) return;
        need += n;
    }
    if ((sl - rl + 1 != nl || (nl > 0 && (rl < 1 || sl > Fl->rows)) || Fl->cols < need || nelem(ul) < nl || m->rows < nl) &&
        fail(3200))
        return;
    bicore::tmp_guard res(m_mkmat(m_tname, lumo_real, uint64_t(m->rows), 1));
    if (!res.x) return;
    std::vector<double> z(static_cast<size_t>(nl)), v(static_cast<size_t>(nl)), W;
    for (int64_t i = 0; i < nl; ++i) z[size_t(i)] = bicore::relem(ul, i);
    int64_t K = nl;
    for (int64_t k = l - 1; k >= 1; --k) {
        lumo_matrix* Fk = pdata(F)[k - 1];
        lumo_matrix* uk = pdata(U)[k - 1];
        int64_t n = nk(k), r = rk(k) - 1;
        W.assign(size_t(nl * n), 0.0);
        for (int64_t i = 0; i < nl; ++i)
            for (int64_t j = 0; j < n; ++j) {
                double s = 0;
                for (int64_t p = 0; p <= j; ++p) s += rel(Fl, rl - 1 + i, K + p) * rel(Fk, r + p, j);
                W[size_t(i * n + j)] = s;
            }
        for (int64_t i = 0; i < nl; ++i) {
            double s = 0;
            for (int64_t p = 0; p < n; ++p) s += W[size_t(i * n + p)] * bicore::relem(uk, p);
            z[size_t(i)] -= s;
        }
        K += n;
    }
    for (int64_t i = 0; i < nl; ++i) {
        double s = 0;
        for (int64_t p = 0; p < nl; ++p) s += rel(Fl, rl - 1 + i, p) * z[size_t(p)];
        v[size_t(i)] = s;
    }
    double* out = rdata(res.x);
    const double* mv = cr(m);
    for (int64_t i = 0; i < m->rows; ++i) out[i] = i < nl ? mv[i] + v[size_t(i)] : mv[i];
    bicore::finish(argc, res.release());
}

// i_xtgm_bbsetup(out, cnt, P, I, L, e): observation e's random effects of every level, level k
// from the matrix of P[L - k + 1], gathered into out.
void bii_xtgm_bbsetup(int argc)
{
    bicore::enter("i_xtgm_bbsetup()");
    lumo_matrix* out = arg(argc, 0);
    lumo_matrix* cnt = arg(argc, 1);
    lumo_matrix* P = arg(argc, 2);
    lumo_matrix* I = arg(argc, 3);
    lumo_matrix* Lx = arg(argc, 4);
    lumo_matrix* ex = arg(argc, 5);
    if (bad(out, "arR") || bad(cnt, "arR") || bad(P, "mpC") || bad(I, "mr") || bad(Lx, "ar1") || bad(ex, "ar1")) return;
    int64_t L = tfirst(Lx), e = tfirst(ex);
    if ((L < 0 || L > cnt->cols || L > P->rows || L > I->cols) && fail(3200)) return;
    if (L > 0 && (e < 1 || e > I->rows) && fail(3300)) return;
    const double* c = cr(cnt);
    int64_t pos = 0;
    for (int64_t k = 1; k <= L; ++k) {
        int64_t q = ti(c[k - 1]);
        lumo_matrix* src = pdata(P)[L - k];
        if (q < 0 && fail(3200)) return;
        if (!src && fail(3010)) return;
        if (bad(src, "mr")) return;
        if (q == 0) continue;
        int64_t rho = ti(rel(I, e - 1, k - 1));
        if ((rho < 1 || rho > src->rows) && fail(3300)) return;
        if ((q > src->cols || pos + q > out->cols) && fail(3200)) return;
        pos += q;
    }
    double* o = rdata(out);
    pos = 0;
    for (int64_t k = 1; k <= L; ++k) {
        int64_t q = ti(c[k - 1]);
        if (q == 0) continue;
        lumo_matrix* src = pdata(P)[L - k];
        int64_t rho = ti(rel(I, e - 1, k - 1));
        for (int64_t j = 0; j < q; ++j) o[pos + j] = rel(src, rho - 1, j);
        pos += q;
    }
    bicore::finishvoid(argc);
}

// i_xtgm_cpyin(D, r, A, B): A's rows into D from row r, and B's first cols(A) rows to their right.
void bii_xtgm_cpyin(int argc)
{
    bicore::enter("i_xtgm_cpyin()");
    lumo_matrix* D = arg(argc, 0);
    lumo_matrix* rx = arg(argc, 1);
    lumo_matrix* A = arg(argc, 2);
    lumo_matrix* B = arg(argc, 3);
    if (bad(D, "ar") || bad(rx, "ar1") || bad(A, "ar") || bad(B, "ar")) return;
    int64_t r = tfirst(rx), q = A->cols, na = A->rows, nb = B->cols;
    if ((na > 0 || q > 0) && r < 1 && fail(3300)) return;
    if (na > 0 && q > 0 && (r + na - 1 > D->rows || q > D->cols) && fail(3200)) return;
    if (q > 0 && nb > 0 && (B->rows < q || r + q - 1 > D->rows || q + nb > D->cols) && fail(3200)) return;
    double* d = rdata(D);
    int64_t dc = D->cols;
    for (int64_t i = 0; i < na && q > 0; ++i) std::memmove(d + (r - 1 + i) * dc, cr(A) + i * q, size_t(q) * sizeof(double));
    for (int64_t j = 0; j < q && nb > 0; ++j)
        std::memmove(d + (r - 1 + j) * dc + q, cr(B) + j * nb, size_t(nb) * sizeof(double));
    bicore::finishvoid(argc);
}

// i_xtgm_setZaugZb(Zaug, Zb, a, nc, r1, r2, Z, b): the start of the augmented design: Z's rows
// r1..r2 on top, a zero rows below, and Zb := those rows times b.
void bii_xtgm_setZaugZb(int argc)
{
    bicore::enter("i_xtgm_setZaugZb()");
    lumo_matrix* Zaug = arg(argc, 0);
    lumo_matrix* Zb = arg(argc, 1);
    lumo_matrix* ax = arg(argc, 2);
    lumo_matrix* ncx = arg(argc, 3);
    lumo_matrix* r1x = arg(argc, 4);
    lumo_matrix* r2x = arg(argc, 5);
    lumo_matrix* Z = arg(argc, 6);
    lumo_matrix* b = arg(argc, 7);
    if (bad(ax, "ar1") || bad(ncx, "ar1") || bad(r1x, "ar1") || bad(r2x, "ar1") || bad(Z, "mr") || bad(b, "ar")) return;
    // The two outputs are re-shaped: matrices, and none of the values read.
    if (bad(Zaug, "m") || bad(Zb, "m") || same(Zaug, {Zb, Z, b}) || same(Zb, {Z, b})) return;
    int64_t a = tfirst(ax), nc = tfirst(ncx), r1 = tfirst(r1x), r2 = tfirst(r2x);
    int64_t n = r2 - r1 + 1, p = Z->cols;
    if ((n < 0 || a < 0 || nc < -1 || a + n > INT32_MAX || nc >= INT32_MAX) && fail(3200)) return;
    if (n > 0 && (r1 < 1 || r2 > Z->rows || nc + 1 < p || nelem(b) < p) && fail(3200)) return;
    void* old = Zaug->data;
    if (xt::remake(Zaug, a + n, nc + 1)) return;
    // A new block holds no data of the caller's: start it at 0 rather than at whatever it held.
    if (Zaug->data != old && nelem(Zaug)) std::memset(Zaug->data, 0, size_t(nelem(Zaug)) * sizeof(double));
    if (xt::remake(Zb, n, 1)) return;
    double* za = rdata(Zaug);
    double* zb = rdata(Zb);
    const double* bv = cr(b);
    int64_t w = nc + 1;
    for (int64_t i = 0; i < n; ++i) {
        double s = 0;
        for (int64_t j = 0; j < p; ++j) {
            double v = rel(Z, r1 - 1 + i, j);
            za[i * w + j] = v;
            s += v * bv[j];
        }
        zb[i] = s;
    }
    if (a > 0) std::memset(za + n * w, 0, size_t(a * w) * sizeof(double));
    bicore::finishvoid(argc);
}

// i_xtgm_finishZaug(Lft, Rgt, Zaug, D, v, a, b): D below row a of Zaug with -D v in column b,
// then Zaug split into its first cols(D) columns and the rest.
void bii_xtgm_finishZaug(int argc)
{
    bicore::enter("i_xtgm_finishZaug()");
    lumo_matrix* Lft = arg(argc, 0);
    lumo_matrix* Rgt = arg(argc, 1);
    lumo_matrix* Zaug = arg(argc, 2);
    lumo_matrix* D = arg(argc, 3);
    lumo_matrix* v = arg(argc, 4);
    lumo_matrix* ax = arg(argc, 5);
    lumo_matrix* bx = arg(argc, 6);
    if (bad(Lft, "ar") || bad(Rgt, "ar") || bad(Zaug, "ar") || bad(D, "ar") || bad(v, "arR") || bad(ax, "ar1") ||
        bad(bx, "ar1"))
        return;
    if (same(Lft, {Rgt, Zaug, D, v, ax, bx}) || same(Rgt, {Zaug, D, v, ax, bx})) return;
    int64_t a = tfirst(ax), b = tfirst(bx), q = D->cols, w = Zaug->cols, nd = D->rows, nz = Zaug->rows;
    if ((q > w || a < 0 || a + nd > nz) && fail(3200)) return;
    if (nd > 0 && (b < 1 || b > w) && fail(3300)) return;
    if (nd > 0 && v->cols < q && fail(3200)) return;
    if (xt::remake(Lft, nz, q) || xt::remake(Rgt, nz, w - q)) return;
    double* z = rdata(Zaug);
    const double* d = cr(D);
    const double* vv = cr(v);
    for (int64_t i = 0; i < nd; ++i) {
        double* row = z + (a + i) * w;
        double s = 0;
        for (int64_t j = 0; j < q; ++j) {
            row[j] = d[i * q + j];
            s += d[i * q + j] * vv[j];
        }
        row[b - 1] = -s;
    }
    double* lf = rdata(Lft);
    double* rg = rdata(Rgt);
    for (int64_t t = 0; t < nz; ++t) {
        if (q) std::memcpy(lf + t * q, z + t * w, size_t(q) * sizeof(double));
        if (w - q) std::memcpy(rg + t * (w - q), z + t * w + q, size_t(w - q) * sizeof(double));
    }
    bicore::finishvoid(argc);
}

// _2x2(a, b, c, d): the real 2 x 2 matrix (a, b \ c, d) of the arguments' first elements.
void bi_2x2(int argc)
{
    double v[4];
    for (int k = 0; k < 4; ++k) {
        lumo_matrix* x = arg(argc, k);
        if (bad(x, "mr") || (nelem(x) == 0 && fail(3200))) {
            m_xeqerrid = "_2x2()";
            return;
        }
        v[k] = bicore::first(x);
    }
    lumo_matrix* r = m_mkmat(m_tname, lumo_real, 2, 2);
    if (!r) {
        m_xeqerrid = "_2x2()";
        return;
    }
    std::memcpy(r->data, v, sizeof v);
    bicore::finish(argc, r);
}
