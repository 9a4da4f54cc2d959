// lumo/builtins_core/ghk.cpp: the GHK simulator of multivariate normal probabilities (_ghk)
// and stretches of van der Corput sequences (ghalton).
//
// _ghk estimates P(X1 <= x1, ..., Xm <= xm) for X ~ N(0, V) by the recursive simulator: the
// variables are reordered so that the most restrictive bounds come first, degenerate and
// near-singular ones dropped on request, V factored, and each draw multiplies the conditional
// probabilities of the positions in turn. The simulated derivatives with respect to the bounds
// and to the factor are the recursions db_j/dx_i and db_t/dL_rw evaluated forward, each term
// computed once per draw (the recursive form repeats them, at a cost exponential in k); the
// sums run in the same order, so the numbers are the same.
//
// Built without floating-point contraction so that the results are the same on every machine.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/poll.h"
#include "engine/expr/expr.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/builtins_core.h"
#include "lumo/builtins_data/builtins_data.h"

using namespace bicore;

namespace {

// The bases of the sequences: the first 20 primes.
constexpr int g_pr[20] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71};
constexpr double eps = 0x1p-52;
constexpr int max_dim = 20;

// ---- van der Corput points ----------------------------------------------------------------------

using u128 = unsigned __int128;

int bitlen(u128 x)
{
    int n = 0;
    for (; x; x >>= 1) ++n;
    return n;
}

// n / d rounded to the nearest double (ties to even), 0 <= n < d. Up to 2^53 the division of
// doubles is exact in its operands and rounds once; up to 2^64 the quotient is formed in
// integers; beyond, 64-bit operands are close enough for one unit in the last place.
double ratio(u128 n, u128 d)
{
    if (d <= (u128(1) << 53)) return double(uint64_t(n)) / double(uint64_t(d));
    if (n == 0) return 0;
    if (d >> 64) return double(static_cast<long double>(n) / static_cast<long double>(d));
    int e = 52 + bitlen(d) - bitlen(n);   // at most 116 bits after the shift
    u128 q = (n << e) / d;
    if (q < (u128(1) << 52)) q = (n << ++e) / d;
    const u128 r = (n << e) - q * d;
    if (2 * r > d || (2 * r == d && (q & 1))) ++q;
    return std::ldexp(double(uint64_t(q)), -e);
}

// A base as an integer, or 0 when it exceeds every index (then each point has one digit).
uint64_t intbase(double base) { return base < 0x1p63 ? uint64_t(base) : 0; }

// The radical inverse of i in base b: its digits mirrored about the point, formed exactly as
// the integer of the mirrored digits over b^K and rounded once, so no point carries another's
// rounding.
double radical_inverse(uint64_t i, uint64_t b, double base)
{
    if (b == 0) return double(static_cast<long double>(i) / static_cast<long double>(base));
    u128 num = 0, den = 1;   // den = b^K <= b i < 2^127
    for (; i; i /= b) {
        num = num * b + i % b;
        den *= b;
    }
    return ratio(num, den);
}

// The points of successive indices in one base: the index's digits kept as an odometer beside
// the mirrored integer N over D = b^K, so a step costs no division; the same numbers as
// radical_inverse, which takes over should D pass 2^63.
struct vdc_counter {
    uint64_t b, i;
    std::vector<uint64_t> a, w;   // digits from the lowest, and their weights b^(K-1-k) in N
    uint64_t N = 0, D = 1;
    bool exact = true;
    vdc_counter(uint64_t index, uint64_t base) : b(base), i(index)
    {
        exact = b >= 2;
        for (uint64_t x = index; exact && x; x /= b) {
            a.push_back(x % b);
            exact = D <= (uint64_t(1) << 63) / b;
            D *= b;
        }
        w.assign(a.size(), 1);
        for (size_t k = a.size(); k-- > 1;) w[k - 1] = w[k] * b;
        for (size_t k = 0; k < a.size(); ++k) N += a[k] * w[k];
    }
    double next()
    {
        ++i;
        if (!exact) return radical_inverse(i, b, double(b));
        size_t k = 0;
        for (; k < a.size() && a[k] == b - 1; ++k) {
            a[k] = 0;
            N -= (b - 1) * w[k];
        }
        if (k < a.size()) {
            ++a[k];
            N += w[k];
        } else if (D > (uint64_t(1) << 63) / b) {
            exact = false;
            return radical_inverse(i, b, double(b));
        } else {
            // Every digit ran over: one more digit, 1, and N = 1 over the next power.
            D *= b;
            for (uint64_t& x : w) x *= b;
            a.push_back(1);
            w.push_back(1);
            N = 1;
        }
        return ratio(N, D);
    }
};

// Where a stretch of the sequence starts: u is the point of index `index` plus `tail`.
struct vdc_start {
    uint64_t index = 0;
    double tail = 0;
};

// Recovers the index of u: the fewest digits K with a fraction N / b^K within 4 units in the
// last place of u (a point computed elsewhere may be off by a unit or two; one more digit would
// read it as a run of digits b - 1). A u that is no such point, its expansion longer than 63
// bits of b^K hold, keeps the digits beyond as a tail added to every point, as the successor
// update carries them.
vdc_start vdc_index(double u, uint64_t b)
{
    vdc_start s;
    if (u == 0) return s;
    int ex = 0;
    const auto m = uint64_t(std::ldexp(std::frexp(u, &ex), 53));   // u = m 2^-sh
    const int sh = 53 - ex;                                          // >= 53 as u < 1
    auto digits = [&](u128 N, int K) {
        uint64_t i = 0;
        for (int k = 0; k < K; ++k, N /= b) i = i * b + uint64_t(N % b);
        return i;
    };
    u128 D = 1, lastD = 1;
    int K = 0, lastK = 0;
    // Past 116 bits of shift u b^K < 1/2 for every K here: no fraction but 0 is near.
    while (b && sh < 117 && D <= (u128(1) << 63)) {
        const u128 prod = u128(m) * D;   // < 2^116
        u128 N = (prod + (u128(1) << (sh - 1))) >> sh;
        if (N >= D) N = D - 1;
        const u128 at = N << sh, diff = at > prod ? at - prod : prod - at;
        if (diff <= 4 * D) {
            s.index = digits(N, K);
            return s;
        }
        lastD = D;
        lastK = K;
        D *= b;
        ++K;
    }
    // The tail: u less the fraction of its first lastK digits.
    const u128 N = sh >= 128 ? 0 : (u128(m) * lastD) >> sh;
    s.index = digits(N, lastK);
    s.tail = u - ratio(N, lastD);
    return s;
}

// ---- ghalton -----------------------------------------------------------------------------------

// A real matrix with exactly one column and at least one row (its first element is read).
bool onecol(const lumo_matrix* x) { return x->cols == 1 && x->rows >= 1; }

}  // namespace

void bighalton(int argc)
{
    enter("ghalton()");
    lumo_matrix* nm = arg(argc, 0);
    lumo_matrix* bm = arg(argc, 1);
    lumo_matrix* um = arg(argc, 2);
    if (notmat(nm) || notmat(bm) || notmat(um) || aview(um)) return;
    if (!onecol(nm) || um->rows != 1 || um->cols != 1 || !onecol(bm)) {
        fail(3200);
        return;
    }
    if (notrealx(nm) || notrealx(bm) || notrealx(um)) return;
    double nv = std::trunc(first(nm));
    double base = first(bm);
    double u = first(um);
    if (!(nv >= 1)) {
        fail(3300);
        return;
    }
    if (base >= misval || base < 2 || base != std::trunc(base)) {
        fail(3300);
        return;
    }
    // Refused above 1 - 100 eps, where the successor's digit search (u + (base + 1) g - 1 with
    // g the largest base^-j <= 1 - u - 100 eps) has no answer.
    if (!(u >= 0) || u >= 1 || 1.0 - u - 100.0 * eps <= 0) {
        fail(3300);
        return;
    }
    uint64_t n = nv >= 4e18 ? uint64_t(4e18) : uint64_t(nv);
    tmp_guard r(m_mkmat(m_tname, lumo_real, n, 1));
    if (!r.x) {
        m_xrc = 3996;
        return;
    }
    // Each point from its own index: successive updates of u would carry their roundings on.
    const uint64_t b = intbase(base);
    const vdc_start st = vdc_index(u, b);
    double* d = rdata(r.x);
    if (b) {
        vdc_counter c(st.index, b);
        for (uint64_t i = 0; i < n; ++i) d[i] = c.next() + st.tail;
    } else {
        for (uint64_t i = 0; i < n; ++i) d[i] = radical_inverse(st.index + i + 1, b, base) + st.tail;
    }
    finish(argc, r.release());
}

namespace {

// ---- _ghk --------------------------------------------------------------------------------------

struct ghk_opts {
    int deriv = 1;           // 0 none, 1 derivatives, 2 and the draws
    int method = 2;          // 1 Halton, 2 Hammersley, 3 pseudo-random, 4 supplied
    int64_t n = 0;           // draws
    int64_t start = 0;       // sequence start; negative: 5 x the (k - 1)-th prime
    bool antithetic = false;
    int pivot = 1;
};

enum class outcome { ok, zero, one, missing };

// The problem in its current order. L is the result matrix (m x m, zero outside the k x k
// block); A the work copy of V in the same order.
struct ghk_state {
    int64_t m = 0;
    int64_t k = 0;
    std::vector<double> x;      // bounds by position
    std::vector<int64_t> ord;   // variable (0-based) at each position
    double* L = nullptr;
    double* A = nullptr;
    double& l(int64_t i, int64_t j) { return L[i * m + j]; }
    double& a(int64_t i, int64_t j) { return A[i * m + j]; }
};

// Removes position j (0-based) from the live block of k + 1 positions (k already decreased):
// the rows, then the columns after it move up and left, its bound and order entry go to k.
void shift(ghk_state& s, int64_t j)
{
    int64_t k = s.k;
    for (int64_t r = j + 1; r <= k; ++r)
        for (int64_t c = 0; c <= k; ++c) s.a(r - 1, c) = s.a(r, c);
    for (int64_t r = 0; r < k; ++r)
        for (int64_t c = j + 1; c <= k; ++c) s.a(r, c - 1) = s.a(r, c);
    double xj = s.x[size_t(j)];
    int64_t oj = s.ord[size_t(j)];
    for (int64_t p = j + 1; p <= k; ++p) {
        s.x[size_t(p - 1)] = s.x[size_t(p)];
        s.ord[size_t(p - 1)] = s.ord[size_t(p)];
    }
    s.x[size_t(k)] = xj;
    s.ord[size_t(k)] = oj;
}

// The tolerant factorization of the live block: a pivot too small for its diagonal drops its
// position and starts again. 0, or an error code (3352 every position dropped, 1 Break).
int tolerant_cholesky(ghk_state& s)
{
    const double tol = 100.0 * eps;
restart:
    std::fill(s.L, s.L + s.m * s.m, 0.0);
    for (int64_t j = 0; j < s.k; ++j) {
        if (poll_break()) return 1;
        for (int64_t i = j; i < s.k; ++i) {
            double e = 0;
            for (int64_t q = 0; q < j; ++q) e += s.l(i, q) * s.l(j, q);
            double d = s.a(i, j) - e;
            if (i > j) {
                s.l(i, j) = d / s.l(j, j);
                continue;
            }
            if (d > s.a(j, j) * tol * double(1 + j)) {
                s.l(j, j) = nxsqrt(d);
                continue;
            }
            if (--s.k == 0) return 3352;
            if (j == s.k) {
                for (int64_t q = 0; q < s.m; ++q) s.l(j, q) = s.l(q, j) = 0;
                return 0;
            }
            shift(s, j);
            goto restart;
        }
    }
    return 0;
}

// Factors the k x k top-left block of A into L by the Cholesky routine. 0 done, 1 failed (not
// positive definite), else an error status in m_xrc.
int lapack_block(ghk_state& s)
{
    tmp_guard w(m_mkmat(m_tname, lumo_real, uint64_t(s.k), uint64_t(s.k)));
    if (!w.x) return -1;
    double* d = rdata(w.x);
    for (int64_t i = 0; i < s.k; ++i)
        for (int64_t j = 0; j < s.k; ++j) d[i * s.k + j] = s.a(i, j);
    int failed = nxu_cholesky(w.x);
    if (m_xrc) return -1;
    if (failed) return 1;
    for (int64_t i = 0; i < s.k; ++i)
        for (int64_t j = 0; j <= i; ++j) s.l(i, j) = d[i * s.k + j];
    return 0;
}

// Reordering with degenerate dimensions (pivoting 1 or 2) and the factorization. The outcome,
// or -1 with m_xrc set.
int pivchol(ghk_state& s, const double* V, int pivot, outcome* out)
{
    int64_t m = s.m;
    for (int64_t k = 0; k < m * m; ++k)
        if (V[k] >= misval) return m_xrc = 3351, -1;
    double t = 0;
    for (int64_t i = 0; i < m; ++i) t = std::max(t, nxsqrt(std::max(V[i * m + i], 0.0)));
    t *= 0.1;
    std::vector<double> key(size_t(m), 0.0);
    std::vector<char> mark(size_t(m), 0);
    for (int64_t i = 0; i < m; ++i) {
        double si = nxsqrt(V[i * m + i]);   // missing (a very large number) when negative
        double xi = s.x[size_t(i)];
        if (si <= 0 || xi >= misval) {
            if (pivot == 1) return *out = outcome::missing, 0;
            mark[size_t(i)] = 1;
            key[size_t(i)] = 100;
            continue;
        }
        double K = xi / si;
        if (K <= -50) return *out = outcome::zero, 0;
        if (K >= 50 || (si < t && K < 1)) {
            key[size_t(i)] = 100;
        } else {
            key[size_t(i)] = 50 + K;
            if (key[size_t(i)] < 1e-8) return *out = outcome::zero, 0;
        }
    }
    auto swap_pos = [&](int64_t p, int64_t q) {
        std::swap(s.ord[size_t(p)], s.ord[size_t(q)]);
        std::swap(key[size_t(p)], key[size_t(q)]);
        std::swap(mark[size_t(p)], mark[size_t(q)]);
    };
    int64_t live = m;
    for (int64_t p = 0; p < live;) {
        if (!mark[size_t(p)]) {
            ++p;
            continue;
        }
        swap_pos(p, --live);   // the last live one is examined in its place
    }
    if (live == 0) return *out = outcome::one, 0;
    for (int64_t p = 0; p < live; ++p) {
        int64_t best = p;
        for (int64_t q = p + 1; q < live; ++q)
            if (key[size_t(q)] < key[size_t(best)]) best = q;
        if (best != p) swap_pos(p, best);
    }
    std::vector<double> x0 = s.x;
    for (int64_t p = 0; p < m; ++p) s.x[size_t(p)] = x0[size_t(s.ord[size_t(p)])];
    for (int64_t p = 0; p < live; ++p)
        for (int64_t q = 0; q < live; ++q) s.a(p, q) = V[s.ord[size_t(p)] * m + s.ord[size_t(q)]];
    s.k = live;
    if (pivot == 2) {
        int rc = tolerant_cholesky(s);
        if (rc) return m_xrc = rc, -1;
        return *out = outcome::ok, 0;
    }
    int rc = lapack_block(s);
    if (rc < 0) return -1;
    *out = rc ? outcome::missing : outcome::ok;
    return 0;
}

// The outputs that do not depend on the draws' bookkeeping.
struct ghk_result {
    double prob = 0, count = 0;
    double* dx = nullptr;      // m
    double* dL = nullptr;      // m(m + 1)/2
    double* draws = nullptr;   // rows x (m - 1), or null
    int64_t draw_cols = 0;
};

// The simulation over k >= 2 positions. 0, or an error code.
int m1norm(ghk_state& s, const ghk_opts& o, const lumo_matrix* U, ghk_result& res)
{
    const int64_t k = s.k;
    if (k > max_dim) return 3300;
    const bool deriv = o.deriv > 0;
    // Sequence state: draw j (0-based) of a van der Corput position is the point of index
    // st + j + 1; the Hammersley coordinate advances by 1/n.
    int64_t st = 0;
    double ham = 0, step = 1.0 / double(o.n);
    if (o.method == 1 || o.method == 2) {
        st = o.start < 0 ? 5 * g_pr[k - 2] : o.start;
        if (o.method == 2) {
            double h = (2.0 * double(st) - 1.0) / (2.0 * double(o.n));
            ham = h - std::floor(h);
        }
    }
    const size_t kk = size_t(k);
    std::vector<double> u(kk), first(kk), z(kk), b(kk), lambda(kk), dzdb(kk), db(kk);
    const int64_t ucols = U ? U->cols : 0;
    const int passes = o.antithetic ? 2 : 1;
    double mean = 0;
    int64_t count = 0;
    for (int64_t j = 0; j < o.n; ++j) {
        if (poll_break()) return 1;
        for (int pass = 0; pass < passes; ++pass) {
            double P = 1;
            for (int64_t l = 0; l < k; ++l) {
                double ul = 0;
                if (l < k - 1) {
                    if (pass == 1) {
                        ul = 1.0 - first[size_t(l)];
                    } else if (o.method == 4) {
                        ul = relem(U, j * ucols + l);
                    } else if (o.method == 3) {
                        ul = urnuni();
                    } else if (o.method == 2 && l == 0) {
                        ham += step;
                        ham -= std::floor(ham);
                        ul = ham;
                    } else {
                        const int base = g_pr[o.method == 1 ? l : l - 1];
                        ul = radical_inverse(uint64_t(st + j + 1), uint64_t(base), base);
                    }
                    if (pass == 0) first[size_t(l)] = ul;
                    u[size_t(l)] = ul;
                    if (res.draws) res.draws[count * res.draw_cols + l] = ul;
                }
                // One GHK step.
                double xl = s.x[size_t(l)];
                if (xl >= misval) return 3351;
                double sum = 0;
                for (int64_t q = 0; q < l; ++q) sum += s.l(l, q) * z[size_t(q)];
                double bl = (xl - sum) / s.l(l, l);
                bl = bl < -30 ? -30 : bl > 30 ? 30 : bl;
                double Phi = nxnormal(bl), phi = normald(bl);
                b[size_t(l)] = bl;
                lambda[size_t(l)] = phi / Phi;
                if (l < k - 1) {
                    z[size_t(l)] = inormal(ul * Phi);
                    dzdb[size_t(l)] = phi * ul / normald(z[size_t(l)]);
                }
                P = P * Phi;
            }
            ++count;
            mean = mean + (P - mean) / double(count);
            if (!deriv) continue;
            auto accumulate = [&](double* acc, double D) {
                double PD = (D >= misval || std::isnan(D)) ? 0.0 : P * D;
                *acc = *acc + (PD - *acc) / double(count);
            };
            // db_t for t > r from db_r by the recursion; then the lambda-weighted sum from r.
            auto propagate = [&](int64_t r) {
                for (int64_t t = r + 1; t < k; ++t) {
                    double e = 0;
                    for (int64_t q = r; q < t; ++q) e += s.l(t, q) * dzdb[size_t(q)] * db[size_t(q)];
                    db[size_t(t)] = -e / s.l(t, t);
                }
                double D = 0;
                for (int64_t t = r; t < k; ++t) D += lambda[size_t(t)] * db[size_t(t)];
                return D;
            };
            for (int64_t i = 0; i < k; ++i) {
                db[size_t(i)] = 1.0 / s.l(i, i);
                accumulate(&res.dx[i], propagate(i));
            }
            int64_t idx = 0;
            for (int64_t w = 0; w < k; ++w)
                for (int64_t r = w; r < k; ++r) {
                    db[size_t(r)] = (r == w ? -b[size_t(r)] : -z[size_t(w)]) / s.l(r, r);
                    accumulate(&res.dL[idx++], propagate(r));
                }
        }
    }
    res.prob = mean;
    res.count = double(count);
    return 0;
}

// Reads the options (checks 7 and 8 of the argument order). 0, or an error code.
int readopts(const lumo_matrix* opts, const lumo_matrix* U, int64_t m, ghk_opts* o)
{
    double v[6] = {1, 2, double(100 * m), 0, 0, 1};
    int64_t given = std::min<int64_t>(nelem(opts), 6);
    for (int64_t q = 0; q < given; ++q) v[q] = std::trunc(relem(opts, q));
    if (!(v[1] >= 1 && v[1] <= 4)) return 3300;
    if (!(v[2] >= 1)) return 3300;
    // Counts beyond the index range (a missing value included) could never be run or stored.
    if (v[2] > 2147483647.0 || v[3] > 2147483647.0) return 3300;
    o->method = int(v[1]);
    o->n = int64_t(v[2]);
    o->start = v[3] < 0 ? -1 : int64_t(v[3]);
    if (U) {
        o->n = U->rows;
        o->start = 0;
        if (o->n < 1) return 3300;
    }
    o->antithetic = v[4] != 0;
    o->pivot = v[5] < 0 ? 0 : v[5] > 2 ? 1 : int(v[5]);
    if (v[0] == 2 && U) return 3258;
    if (v[0] != 0 && v[0] != 1 && v[0] != 2) return 3001;
    o->deriv = int(v[0]);
    if (o->method == 4 && !U) return 3257;
    return 0;
}

lumo_matrix* realmat(uint64_t rows, uint64_t cols, double fill)
{
    lumo_matrix* r = m_mkmat(m_tname, lumo_real, rows, cols);
    if (r) std::fill(rdata(r), rdata(r) + nelem(r), fill);
    return r;
}

}  // namespace

void bi_ghk(int argc)
{
    enter("_ghk()");
    lumo_matrix* X = arg(argc, 0);
    lumo_matrix* V = arg(argc, 1);
    lumo_matrix* O = arg(argc, 2);
    lumo_matrix* U = argc > 3 ? arg(argc, 3) : nullptr;
    if (notmat(X) || notmat(V) || notmat(O)) return;
    if (aview(X) || aview(V) || aview(O)) return;
    if (U && notmat(U)) return;
    const int64_t m = V->rows;
    if (V->cols != V->rows || (X->rows != 1 && X->cols != 1) || nelem(X) != m) {
        fail(3200);
        return;
    }
    if (U && (notrealx(U) || (U->cols < m - 1 && fail(3200)))) return;
    if (notrealx(O) || notrealx(X) || notrealx(V)) return;
    ghk_opts o;
    if (int rc = readopts(O, U, m, &o)) {
        fail(rc);
        return;
    }
    const int64_t draw_rows = o.antithetic ? 2 * o.n : o.n;
    const int64_t draw_cols = std::max<int64_t>(m - 1, 0);
    tmp_guard draws;
    if (o.deriv == 2 && !(draws.x = realmat(uint64_t(draw_rows), uint64_t(draw_cols), misval))) return;

    tmp_guard prob(realmat(1, 2, 0)), Lm(realmat(uint64_t(m), uint64_t(m), 0)), ordm(realmat(1, uint64_t(m), 0)),
        km(realmat(1, 1, 0)), dx, dL, work;
    if (!prob.x || !Lm.x || !ordm.x || !km.x) return;
    if (o.deriv && (!(dx.x = realmat(1, uint64_t(m), 0)) || !(dL.x = realmat(1, uint64_t(m * (m + 1) / 2), 0)))) return;

    ghk_state s;
    s.m = m;
    s.L = rdata(Lm.x);
    s.x.assign(rdata(X), rdata(X) + m);
    s.ord.resize(size_t(m));
    for (int64_t p = 0; p < m; ++p) s.ord[size_t(p)] = p;

    outcome out = outcome::ok;
    if (m == 0) {
        out = outcome::one;   // no bound to meet
    } else if (o.pivot == 0) {
        // The factor of V as given, in place in the result L.
        std::copy(rdata(V), rdata(V) + m * m, s.L);
        s.k = m;
        if (nxu_cholesky(Lm.x)) out = outcome::missing;
        if (m_xrc) return;
    } else {
        if (!(work.x = m_mkmat(m_tname, lumo_real, uint64_t(m), uint64_t(m)))) return;
        s.A = rdata(work.x);
        if (pivchol(s, rdata(V), o.pivot, &out) < 0) return;
    }

    ghk_result res;
    res.dx = o.deriv ? rdata(dx.x) : nullptr;
    res.dL = o.deriv ? rdata(dL.x) : nullptr;
    res.draws = draws.x ? rdata(draws.x) : nullptr;
    res.draw_cols = draw_cols;
    if (out != outcome::ok) {
        s.k = 0;
        for (int64_t p = 0; p < m; ++p) s.ord[size_t(p)] = p;
        std::fill(s.L, s.L + m * m, 0.0);
        res.prob = out == outcome::zero ? 0 : out == outcome::one ? 1 : misval;
        if (out == outcome::missing && o.deriv) {
            std::fill(res.dx, res.dx + m, misval);
            std::fill(res.dL, res.dL + m * (m + 1) / 2, misval);
        }
    } else if (s.k == 1) {
        double l = s.l(0, 0), xb = s.x[0];
        if (xb >= misval) {
            fail(3351);
            return;
        }
        double b = xb / l;
        res.prob = nxnormal(b);
        if (o.deriv) {
            double phi = normald(b);
            res.dx[0] = phi / l;
            res.dL[0] = -b * phi / l;
        }
    } else if (int rc = m1norm(s, o, U, res)) {
        fail(rc);
        return;
    }

    rdata(prob.x)[0] = res.prob;
    rdata(prob.x)[1] = res.count;
    for (int64_t p = 0; p < m; ++p) rdata(ordm.x)[p] = double(s.ord[size_t(p)] + 1);
    rdata(km.x)[0] = double(s.k);
    int64_t nres = o.deriv == 0 ? 4 : o.deriv == 1 ? 6 : 7;
    tmp_guard ptr(m_mkmat(m_tname, lumo_pointer, 1, uint64_t(nres)));
    if (!ptr.x) return;
    tmp_guard* parts[7] = {&prob, &Lm, &ordm, &km, &dx, &dL, &draws};
    for (int64_t q = 0; q < nres; ++q) pelreplace(pdata(ptr.x), q, parts[q]->release());
    finish(argc, ptr.release());
}
