// lumo/builtins_estimation/xtdpd_products.cpp: the sums over panels of products of stacked
// blocks that the dynamic-panel GMM estimators form again and again: the general block product,
// sums of outer products of per-panel moment vectors, period-weighted cross products and the
// moment-derivative sums of the differenced and system estimators.
//
// Every product goes through xt::inmult, which skips exactly-zero multipliers: the instrument
// matrices are sparse and block-diagonal by period. Results and work arrays are re-shaped at the
// start; panel ranges the caller owes are checked against every stacked matrix before anything
// is written, and an output may not be one of the values the call reads (3002).
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/base/codes.h"
#include "lumo/builtins_estimation/xt_internal.h"

namespace {

using bicore::fail;
using xt::bad;
using xt::block;
using xt::inmult;
using xt::tfirst;
using xt::ti;

lumo_matrix* arg(int argc, int k) { return bicore::arg(argc, k); }
const double* cr(const lumo_matrix* x) { return static_cast<const double*>(x->data); }

// Each output differs from every input and from the other outputs.
bool aliased(std::initializer_list<const lumo_matrix*> outs, std::initializer_list<const lumo_matrix*> ins)
{
    for (auto o = outs.begin(); o != outs.end(); ++o) {
        for (const lumo_matrix* x : ins)
            if (*o == x) return fail(3002);
        for (auto p = o + 1; p != outs.end(); ++p)
            if (*o == *p) return fail(3002);
    }
    return false;
}

// A stacked range first..last (from 1) fits a matrix of n rows; an empty range always fits.
bool fits(int64_t first, int64_t last, int64_t n) { return first > last || (first >= 1 && last <= n); }

block blk(const lumo_matrix* x, int64_t r = 0, int64_t c = 0) { return block{cr(x), x->cols, r, c}; }

}  // namespace

// _xtdpd_inmult3i(A, rA1, cA1, rA2, cA2, B, rB1, cB1, rB2, cB2, C, rC1, cC1, rC2, cC2, acc, tA,
// tB): C's block += op(A block) op(B block), the C rectangle zeroed first unless acc.
void bi_xtdpd_inmult3i(int argc)
{
    bicore::enter("_xtdpd_inmult3i()");
    lumo_matrix* A = arg(argc, 0);
    lumo_matrix* B = arg(argc, 5);
    lumo_matrix* C = arg(argc, 10);
    int64_t v[18];
    for (int k = 0; k < 18; ++k) {
        lumo_matrix* x = arg(argc, k);
        if (k == 0 || k == 5 || k == 10) {
            if (bad(x, "ar")) return;
        } else {
            if (bad(x, "a1r")) return;
            v[k] = tfirst(x);
        }
    }
    int64_t rA1 = v[1], cA1 = v[2], rA2 = v[3], cA2 = v[4];
    int64_t rB1 = v[6], cB1 = v[7], rB2 = v[8], cB2 = v[9];
    int64_t rC1 = v[11], cC1 = v[12], rC2 = v[13], cC2 = v[14];
    bool acc = v[15] != 0, ta = v[16] != 0, tb = v[17] != 0;
    if ((A->rows < rA2 || A->cols < cA2 || B->rows < rB2 || B->cols < cB2 || C->rows < rC2 || C->cols < cC2) &&
        fail(3200))
        return;
    int64_t ra = std::max<int64_t>(rA2 - rA1 + 1, 0), ca = std::max<int64_t>(cA2 - cA1 + 1, 0);
    int64_t nr = ta ? ca : ra, n = ta ? ra : ca;
    int64_t nc = tb ? std::max<int64_t>(rB2 - rB1 + 1, 0) : std::max<int64_t>(cB2 - cB1 + 1, 0);
    bool product = nr > 0 && nc > 0 && n > 0;
    if (product) {
        bool ok = rA1 >= 1 && cA1 >= 1 && rB1 >= 1 && cB1 >= 1 && rC1 >= 1 && cC1 >= 1 &&
                  (tb ? cB1 + n - 1 <= B->cols : rB1 + n - 1 <= B->rows) && rC1 + nr - 1 <= C->rows &&
                  cC1 + nc - 1 <= C->cols;
        if (!ok && fail(3200)) return;
    }
    if (!acc && rC2 >= rC1 && cC2 >= cC1 && (rC1 < 1 || cC1 < 1) && fail(3200)) return;
    double* c = rdata(C);
    if (!acc && rC2 >= rC1 && cC2 >= cC1)
        for (int64_t r = rC1; r <= rC2; ++r) std::fill(c + (r - 1) * C->cols + cC1 - 1, c + (r - 1) * C->cols + cC2, 0.0);
    if (product)
        inmult(blk(A, rA1 - 1, cA1 - 1), ta, blk(B, rB1 - 1, cB1 - 1), tb, c + (rC1 - 1) * C->cols + cC1 - 1, C->cols, nr,
               nc, n);
    bicore::finishvoid(argc);
}

// _xtdpd_inmult4i(P, col, np, e1, e2, Z, X, W1, W2, S): S = sum over panels of (Z_p'e1_p)
// (e2_p'X_p), or of W1'W1 with W1 = e1_p'Z_p when X is the very value Z.
void bi_xtdpd_inmult4i(int argc)
{
    bicore::enter("_xtdpd_inmult4i()");
    lumo_matrix* P = arg(argc, 0);
    lumo_matrix* colx = arg(argc, 1);
    lumo_matrix* npx = arg(argc, 2);
    lumo_matrix* e1 = arg(argc, 3);
    lumo_matrix* e2 = arg(argc, 4);
    lumo_matrix* Z = arg(argc, 5);
    lumo_matrix* X = arg(argc, 6);
    lumo_matrix* W1 = arg(argc, 7);
    lumo_matrix* W2 = arg(argc, 8);
    lumo_matrix* S = arg(argc, 9);
    if (bad(P, "ar") || bad(colx, "a1r") || bad(npx, "a1r") || bad(e1, "avr") || bad(e2, "avr") || bad(Z, "ar") ||
        bad(X, "ar") || bad(W1, "a") || bad(W2, "a") || bad(S, "a"))
        return;
    bool sym = X == Z;
    if (sym ? aliased({W1, S}, {P, colx, npx, e1, e2, Z}) : aliased({W1, W2, S}, {P, colx, npx, e1, e2, Z, X})) return;
    int64_t col = tfirst(colx), np = tfirst(npx);
    if ((np < 0 || np > P->rows) && fail(3200)) return;
    if (np > 0 && (col < 1 || col > P->cols) && fail(3300)) return;
    const double* p = cr(P);
    int64_t total = 0;
    for (int64_t i = 0; i < np; ++i) total += std::max<int64_t>(ti(p[i * P->cols + col - 1]), 0);
    if ((total > Z->rows || total > nelem(e1) || (!sym && (total > X->rows || total > nelem(e2)))) && fail(3200)) return;
    int64_t f = Z->cols, l = X->cols;
    if (sym) {
        if (xt::remake0(W1, 1, f) || xt::remake0(S, f, f)) return;
    } else {
        if (xt::remake0(W1, f, 1) || xt::remake0(W2, 1, l) || xt::remake0(S, f, l)) return;
    }
    double* w1 = rdata(W1);
    double* s = rdata(S);
    const double* ev = cr(e1);
    block zb = blk(Z);
    int64_t r = 0;
    for (int64_t i = 0; i < np; ++i) {
        if (bicore::breakpoll()) break;
        int64_t q = ti(p[i * P->cols + col - 1]);
        if (q <= 0) continue;
        // W1 = e1_p'Z_p, one row either way (f x 1 and 1 x f hold the same numbers).
        std::fill(w1, w1 + f, 0.0);
        inmult(block{ev, 1, r, 0}, true, block{zb.p, zb.ld, r, 0}, false, w1, f, 1, f, q);
        if (sym) {
            // The upper triangle, then the lower copied from it at the end: each element adds
            // the same terms in the same order as the full product would.
            for (int64_t a = 0; a < f; ++a) {
                double x = w1[a];
                if (x == 0) continue;
                double* row = s + a * f;
                for (int64_t b = a; b < f; ++b) row[b] += x * w1[b];
            }
        } else {
            double* w2 = rdata(W2);
            std::fill(w2, w2 + l, 0.0);
            inmult(block{cr(e2), 1, r, 0}, true, blk(X, r, 0), false, w2, l, 1, l, q);
            inmult(block{w1, 1, 0, 0}, false, block{w2, l, 0, 0}, false, s, l, f, l, 1);
        }
        r += q;
    }
    if (sym)
        for (int64_t a = 0; a < f; ++a)
            for (int64_t b = 0; b < a; ++b) s[a * f + b] = s[b * f + a];
    if (m_xrc) return;
    bicore::finishvoid(argc);
}

namespace {

// One panel's piece of the system moment vector: columns [a, a + cols(X)) of out receive the sum
// over rows first..last of w[row] X[row, .] (from 1); with count <= 0 they are set to 0, or left
// as they are when accumulating.
void piece(const lumo_matrix* X, const lumo_matrix* w, int64_t first, int64_t last, int64_t count, double* out, bool accumulate)
{
    int64_t nc = X->cols;
    if (nc == 0) return;
    if (count <= 0) {
        if (!accumulate) std::fill(out, out + nc, 0.0);
        return;
    }
    if (!accumulate) std::fill(out, out + nc, 0.0);
    if (first <= last) xt::wsum(cr(X), nc, nc, cr(w), first - 1, last - 1, out);
}

}  // namespace

// _xtdpd_level_mka2i(flag, X1, X2, X3, X4, P, Q, w1, w2, E, H, I, G): G = sum over panels of
// I'H (flag on) or I'I, I the panel's system moment vector assembled from four blocks.
void bi_xtdpd_level_mka2i(int argc)
{
    bicore::enter("_xtdpd_level_mka2i()");
    lumo_matrix* flagx = arg(argc, 0);
    lumo_matrix* X1 = arg(argc, 1);
    lumo_matrix* X2 = arg(argc, 2);
    lumo_matrix* X3 = arg(argc, 3);
    lumo_matrix* X4 = arg(argc, 4);
    lumo_matrix* P = arg(argc, 5);
    lumo_matrix* Q = arg(argc, 6);
    lumo_matrix* w1 = arg(argc, 7);
    lumo_matrix* w2 = arg(argc, 8);
    lumo_matrix* E = arg(argc, 9);
    lumo_matrix* H = arg(argc, 10);
    lumo_matrix* I = arg(argc, 11);
    lumo_matrix* G = arg(argc, 12);
    if (bad(flagx, "a1r") || bad(G, "a") || bad(H, "av") || bad(I, "av") || bad(E, "ar") || bad(w2, "ar") ||
        bad(w1, "ar") || bad(Q, "ar") || bad(P, "ar") || bad(X4, "ar") || bad(X3, "ar") || bad(X2, "ar") || bad(X1, "ar"))
        return;
    bool flag = tfirst(flagx) != 0;
    if (aliased({G, H, I}, {flagx, X1, X2, X3, X4, P, Q, w1, w2, E})) return;
    int64_t o = X1->cols, t = X2->cols, l = X3->cols, u = o + t, D = u + X4->cols, F = E->cols;
    int64_t np = P->rows;
    if ((X4->cols != l || (np > 0 && (P->cols < 7 || Q->cols < 3 || Q->rows < np))) && fail(3200)) return;
    const double* p = cr(P);
    const double* q = cr(Q);
    for (int64_t i = 0; i < np; ++i) {
        const double* pr = p + i * P->cols;
        const double* qr = q + i * Q->cols;
        if (ti(pr[4]) > 0) {
            int64_t M = ti(pr[5]), N = ti(pr[6]);
            bool ok = fits(M, N, nelem(w1)) && (o == 0 || fits(M, N, X1->rows)) && (l == 0 || fits(M, N, X3->rows)) &&
                      (!flag || F == 0 || fits(M, N, E->rows));
            if (!ok && fail(3200)) return;
        }
        if (ti(qr[2]) > 0) {
            int64_t J = ti(qr[0]), K = ti(qr[1]);
            bool ok = fits(J, K, nelem(w2)) && (t == 0 || fits(J, K, X2->rows)) && (l == 0 || fits(J, K, X4->rows));
            if (!ok && fail(3200)) return;
        }
    }
    if (xt::remake0(G, D, flag ? F : D)) return;
    if (flag && xt::remake0(H, 1, F)) return;
    if (xt::remake0(I, 1, D)) return;
    double* g = rdata(G);
    double* iv = rdata(I);
    double* hv = flag ? rdata(H) : nullptr;
    int64_t gc = flag ? F : D;
    for (int64_t i = 0; i < np; ++i) {
        if (bicore::breakpoll()) return;
        const double* pr = p + i * P->cols;
        const double* qr = q + i * Q->cols;
        int64_t M = ti(pr[5]), N = ti(pr[6]), d = ti(pr[4]);
        int64_t J = ti(qr[0]), K = ti(qr[1]), e = ti(qr[2]);
        piece(X1, w1, M, N, d, iv, false);
        piece(X2, w2, J, K, e, iv + o, false);
        piece(X3, w1, M, N, d, iv + u, false);
        piece(X4, w2, J, K, e, iv + u, true);
        const double* right = iv;
        if (flag) {
            piece(E, w1, M, N, d, hv, false);
            right = hv;
        }
        inmult(block{iv, D, 0, 0}, true, block{right, gc, 0, 0}, false, g, gc, D, gc, 1);
    }
    bicore::finishvoid(argc);
}

// _xtdpd_glsaccum3i(Z, Om, R, X, t, V, g, S): S = sum over panels of Z_i' Om_i X_i, Om_i the rows
// and columns of Om that the panel's period indexes pick.
void bi_xtdpd_glsaccum3i(int argc)
{
    bicore::enter("_xtdpd_glsaccum3i()");
    lumo_matrix* Z = arg(argc, 0);
    lumo_matrix* Om = arg(argc, 1);
    lumo_matrix* R = arg(argc, 2);
    lumo_matrix* X = arg(argc, 3);
    lumo_matrix* tx = arg(argc, 4);
    lumo_matrix* V = arg(argc, 5);
    lumo_matrix* gx = arg(argc, 6);
    lumo_matrix* S = arg(argc, 7);
    if (bad(Z, "ar") || bad(Om, "aqr") || bad(R, "ar") || bad(X, "ar") || bad(tx, "a1r") || bad(S, "a") || bad(V, "a") ||
        bad(gx, "a"))
        return;
    if (aliased({S, V, gx}, {Z, Om, R, X, tx})) return;
    int64_t nz = Z->cols, b = X->cols, t = tfirst(tx), np = R->rows, rc = R->cols, no = Om->rows;
    if (b == 0) {
        if (xt::remake0(S, nz, 0)) return;
        bicore::finishvoid(argc);
        return;
    }
    if (t < 0 && fail(3200)) return;
    const double* r = cr(R);
    const double* om = cr(Om);
    for (int64_t i = 0; i < np; ++i) {
        const double* row = r + i * rc;
        int64_t K = rc > 0 ? ti(row[0]) : 0;
        if (K < 1) continue;
        int64_t L = rc > 1 ? ti(row[1]) : 0;
        if ((K > t || 3 + K > rc || !fits(L, L + K - 1, Z->rows) || !fits(L, L + K - 1, X->rows)) && fail(3200)) return;
        for (int64_t y = 0; y < K; ++y) {
            int64_t w = ti(row[3 + y]);
            if ((w < 1 || w > no) && fail(3300)) return;
        }
    }
    if (xt::remake0(S, nz, b) || xt::remake0(V, t, b) || xt::remake0(gx, 1, t)) return;
    double* s = rdata(S);
    double* v = rdata(V);
    double* g = rdata(gx);
    const double* xv = cr(X);
    for (int64_t i = 0; i < np; ++i) {
        if (bicore::breakpoll()) return;
        const double* row = r + i * rc;
        int64_t K = rc > 0 ? ti(row[0]) : 0;
        if (K < 1) continue;
        int64_t L = ti(row[1]);   // the check above saw 3 + K columns
        std::copy(row + 3, row + 3 + K, g);
        std::fill(v, v + t * b, 0.0);
        for (int64_t x = 0; x < K; ++x) {
            const double* omrow = om + (ti(g[x]) - 1) * no;
            double* vrow = v + x * b;
            for (int64_t y = 0; y < K; ++y) {
                double a = omrow[ti(g[y]) - 1];
                if (a == 0) continue;
                const double* xrow = xv + (L - 1 + y) * b;
                for (int64_t c = 0; c < b; ++c) vrow[c] += a * xrow[c];
            }
        }
        inmult(blk(Z, L - 1, 0), true, block{v, b, 0, 0}, false, s, b, nz, b, K);
    }
    bicore::finishvoid(argc);
}

// _xtdpd_mka3ji(Z, e, P, np, X, j, gmax, S, W1, W2): S = sum over panels of
// Z_p'(e_p x_p' + x_p e_p')Z_p, x_p the panel's part of column j of X.
void bi_xtdpd_mka3ji(int argc)
{
    bicore::enter("_xtdpd_mka3ji()");
    lumo_matrix* Z = arg(argc, 0);
    lumo_matrix* e = arg(argc, 1);
    lumo_matrix* P = arg(argc, 2);
    lumo_matrix* npx = arg(argc, 3);
    lumo_matrix* X = arg(argc, 4);
    lumo_matrix* jx = arg(argc, 5);
    lumo_matrix* gmx = arg(argc, 6);
    lumo_matrix* S = arg(argc, 7);
    lumo_matrix* W1 = arg(argc, 8);
    lumo_matrix* W2 = arg(argc, 9);
    if (bad(S, "ar") || bad(gmx, "ar1") || bad(jx, "ar1") || bad(X, "ar") || bad(npx, "ar1") || bad(P, "ar") ||
        bad(e, "arv") || bad(Z, "ar") || bad(W1, "a") || bad(W2, "a"))
        return;
    if (aliased({S, W1, W2}, {Z, e, P, npx, X, jx, gmx})) return;
    int64_t np = tfirst(npx), j = tfirst(jx), gmax = tfirst(gmx), nz = Z->cols;
    if ((np < 0 || np > P->rows || (np > 0 && P->cols < 5) || gmax < 0) && fail(3200)) return;
    if (np > 0 && (j < 1 || j > X->cols) && fail(3300)) return;
    const double* p = cr(P);
    int64_t total = 0;
    for (int64_t i = 0; i < np; ++i) total += std::max<int64_t>(ti(p[i * P->cols + 4]), 0);
    if ((total > Z->rows || total > X->rows || total > nelem(e)) && fail(3200)) return;
    if (xt::remake0(S, nz, nz) || xt::remake0(W1, gmax, gmax) || xt::remake0(W2, gmax, nz)) return;
    double* s = rdata(S);
    double* w1 = rdata(W1);
    double* w2 = rdata(W2);
    const double* ev = cr(e);
    const double* xv = cr(X);
    int64_t xc = X->cols;
    int64_t r = 0;
    for (int64_t i = 0; i < np; ++i) {
        if (bicore::breakpoll()) return;
        int64_t F = ti(p[i * P->cols + 4]);
        if (F <= 0) continue;
        if (F > gmax && fail(3200)) return;
        for (int64_t a = 0; a < F; ++a)
            for (int64_t b = 0; b < F; ++b) w1[a * gmax + b] = ev[r + a] * xv[(r + b) * xc + j - 1];
        for (int64_t a = 0; a < F; ++a)
            for (int64_t b = a; b < F; ++b) {
                double sum = w1[a * gmax + b] + w1[b * gmax + a];
                w1[a * gmax + b] = sum;
                w1[b * gmax + a] = sum;
            }
        std::fill(w2, w2 + F * nz, 0.0);
        inmult(block{w1, gmax, 0, 0}, false, blk(Z, r, 0), false, w2, nz, F, nz, F);
        inmult(blk(Z, r, 0), true, block{w2, nz, 0, 0}, false, s, nz, nz, nz, F);
        r += F;
    }
    bicore::finishvoid(argc);
}

namespace {

// The arguments of the two system derivative sums, in the roles they share.
struct system_args {
    // Differenced rows: up to two instrument blocks; level rows: up to two. Each block lands in
    // rows [at, at + cols) of D and g.
    struct part {
        const lumo_matrix* Z;
        int64_t at;
        bool level;
    };
    std::vector<part> parts;
    lumo_matrix *ed, *eL, *P, *Q, *Xd, *XL, *w, *S, *Y, *D, *g;
    int64_t np, V, m;
};

// Checks every panel's rows against the stacked matrices that read them: true (3200) when one
// does not fit.
bool badranges(const system_args& a)
{
    if (a.np < 0 || (a.np > 0 && (a.np > a.P->rows || a.np > a.Q->rows || a.P->cols < 7 || a.Q->cols < 3))) return fail(3200);
    if (a.w->rows < a.V) return fail(3200);
    const double* p = cr(a.P);
    const double* q = cr(a.Q);
    for (int64_t i = 0; i < a.np; ++i) {
        const double* pr = p + i * a.P->cols;
        const double* qr = q + i * a.Q->cols;
        if (ti(pr[4]) >= 1) {
            int64_t f = ti(pr[5]), l = ti(pr[6]);
            bool ok = fits(f, l, a.Xd->rows) && fits(f, l, a.ed->rows);
            for (auto& pt : a.parts)
                if (!pt.level && pt.Z->cols > 0) ok = ok && fits(f, l, pt.Z->rows);
            if (!ok) return fail(3200);
        }
        if (ti(qr[2]) >= 1) {
            int64_t f = ti(qr[0]), l = ti(qr[1]);
            bool ok = fits(f, l, a.XL->rows) && fits(f, l, a.eL->rows);
            for (auto& pt : a.parts)
                if (pt.level && pt.Z->cols > 0) ok = ok && fits(f, l, pt.Z->rows);
            if (!ok) return fail(3200);
        }
    }
    return false;
}

// The panel loop of both: D_i and g_i from the parts, then S += (g_i'w) D_i + g_i (w'D_i).
void systemsum(system_args& a)
{
    double* s = rdata(a.S);
    double* d = rdata(a.D);
    double* g = rdata(a.g);
    double* y = rdata(a.Y);
    const double* w = cr(a.w);
    const double* p = cr(a.P);
    const double* q = cr(a.Q);
    int64_t V = a.V, m = a.m;
    for (int64_t i = 0; i < a.np; ++i) {
        if (bicore::breakpoll()) return;
        const double* pr = p + i * a.P->cols;
        const double* qr = q + i * a.Q->cols;
        bool diff = ti(pr[4]) >= 1, level = ti(qr[2]) >= 1;
        if (!diff && !level) continue;
        std::fill(d, d + V * m, 0.0);
        std::fill(g, g + V, 0.0);
        for (auto& pt : a.parts) {
            if (pt.level ? !level : !diff) continue;
            int64_t f = pt.level ? ti(qr[0]) : ti(pr[5]), l = pt.level ? ti(qr[1]) : ti(pr[6]);
            int64_t n = l - f + 1, nc = pt.Z->cols;
            if (n <= 0 || nc == 0) continue;
            const lumo_matrix* X = pt.level ? a.XL : a.Xd;
            const lumo_matrix* e = pt.level ? a.eL : a.ed;
            inmult(blk(pt.Z, f - 1, 0), true, blk(X, f - 1, 0), false, d + pt.at * m, m, nc, m, n);
            inmult(blk(pt.Z, f - 1, 0), true, block{cr(e), 1, f - 1, 0}, false, g + pt.at, 1, nc, 1, n);
        }
        double gw = 0;
        for (int64_t k = 0; k < V; ++k) gw += g[k] * w[k];
        for (int64_t k = 0; k < V * m; ++k) s[k] += gw * d[k];
        std::fill(y, y + m, 0.0);
        inmult(block{w, 1, 0, 0}, true, block{d, m, 0, 0}, false, y, m, 1, m, V);
        for (int64_t k = 0; k < V; ++k) {
            double gk = g[k];
            double* srow = s + k * m;
            for (int64_t c = 0; c < m; ++c) srow[c] += gk * y[c];
        }
    }
}

}  // namespace

// _xtdpd_mka3j_zL0i(Zd, A2, A3, ed, eL, P, Q, np, nr, Xd, XL, w, S, Y, D, g): the derivative sum
// of the system estimator whose level instruments are split over differenced and level rows.
void bi_xtdpd_mka3j_zL0i(int argc)
{
    bicore::enter("_xtdpd_mka3j_zL0i()");
    lumo_matrix* x[16];
    for (int k = 0; k < 16; ++k) x[k] = arg(argc, k);
    static const char* const req[16] = {"ar", "ar", "ar", "arC", "arC", "ar", "ar", "ar1",
                                        "ar1", "ar", "ar", "arC", "a", "a", "a", "a"};
    for (int k = 15; k >= 0; --k)
        if (bad(x[k], req[k])) return;
    lumo_matrix *Zd = x[0], *A2 = x[1], *A3 = x[2];
    if (aliased({x[12], x[13], x[14], x[15]}, {x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[8], x[9], x[10], x[11]}))
        return;
    system_args a{{}, x[3], x[4], x[5], x[6], x[9], x[10], x[11], x[12], x[13], x[14], x[15], tfirst(x[7]), 0, x[9]->cols};
    int64_t nr = tfirst(x[8]);
    if (a.Xd->cols != a.XL->cols && fail(3999)) return;
    if (nr < 0 && fail(3200)) return;
    if (xt::remake0(a.S, nr, a.m)) return;
    int64_t l = Zd->cols, t = A2->cols;
    if ((A3->cols != t || t < 1) && fail(3999)) return;
    a.V = l + t;
    if (nr != a.V && fail(3200)) return;
    a.parts = {{Zd, 0, false}, {A2, l, false}, {A3, l, true}};
    if (badranges(a)) return;
    if (xt::remake0(a.D, a.V, a.m) || xt::remake0(a.g, a.V, 1) || xt::remake0(a.Y, 1, a.m)) return;
    systemsum(a);
    if (m_xrc) return;
    bicore::finishvoid(argc);
}

// _xtdpd_mka3j_sysi(Zd, ZL, Fd, GL, ed, eL, P, Q, np, nr, Xd, XL, w, S, Y, D, g): the derivative
// sum of the system estimator with separate level instruments and further instruments.
void bi_xtdpd_mka3j_sysi(int argc)
{
    bicore::enter("_xtdpd_mka3j_sysi()");
    lumo_matrix* x[17];
    for (int k = 0; k < 17; ++k) x[k] = arg(argc, k);
    static const char* const req[17] = {"ar", "ar", "ar", "ar", "arC", "arC", "ar", "ar", "ar1",
                                        "ar1", "ar", "ar", "arC", "ar", "a", "a", "a"};
    for (int k = 16; k >= 0; --k)
        if (bad(x[k], req[k])) return;
    lumo_matrix *Zd = x[0], *ZL = x[1], *Fd = x[2], *GL = x[3];
    if (aliased({x[13], x[14], x[15], x[16]},
                {x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[8], x[9], x[10], x[11], x[12]}))
        return;
    system_args a{{}, x[4], x[5], x[6], x[7], x[10], x[11], x[12], x[13], x[14], x[15], x[16], tfirst(x[8]), 0, x[10]->cols};
    int64_t nr = tfirst(x[9]);
    if ((a.Xd->cols != a.XL->cols || Fd->cols != GL->cols) && fail(3999)) return;
    int64_t h = Zd->cols, l = ZL->cols, u = Fd->cols, R = h + l;
    a.V = R + u;
    if (nr < 0 && fail(3200)) return;
    if (xt::remake0(a.S, nr, a.m) || xt::remake0(a.D, a.V, a.m) || xt::remake0(a.g, a.V, 1) || xt::remake0(a.Y, 1, a.m))
        return;
    if (nr != a.V && fail(3200)) return;
    a.parts = {{Zd, 0, false}, {ZL, h, true}, {Fd, R, false}, {GL, R, true}};
    if (badranges(a)) return;
    systemsum(a);
    if (m_xrc) return;
    bicore::finishvoid(argc);
}
