// lumo/builtins_data/svdutil.cpp: the engine's own singular value decomposition (svdutil:
// Householder bidiagonalization, then implicitly shifted QR sweeps on the bidiagonal form), and
// on it _svd_2() and the generalized inverse ginvr().
//
// Every result is reproducible to the bit: each element sees the same operations in the same
// order as the plain column-by-column statement of the algorithm, and the file is compiled
// without floating-point contraction. Only the traversal is arranged for the row-major storage:
// the sums of one column step over the rows are carried for all columns in one pass over the
// rows (each sum still runs over the rows in ascending order), and the plane rotations of one
// sweep are found first and then applied row by row in their order.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/expr/expr.h"
#include "lumo/builtins_data/bidata_internal.h"
#include "lumo/builtins_data/builtins_data.h"

namespace {

using bidata::arg;
using bidata::aview;
using bidata::enter;
using bidata::fail;
using bidata::finish;
using bidata::finishvoid;
using bidata::notmat;
using bidata::tmp_guard;

// |a| with the sign of b; a b that is not a number counts as non-negative.
inline double sign(double a, double b) { return b < 0 ? -std::fabs(a) : std::fabs(a); }

// One rotation of a column pair: columns p and q of every row become
// (x cs + z sn, z cs - x sn) for x, z their old values.
struct rotation {
    int64_t p, q;
    double cs, sn;
};

// The rotations in order, over every row of the r x k row-major d.
void rotate_rows(double* d, int64_t r, int64_t k, const std::vector<rotation>& rots)
{
    for (int64_t row = 0; row < r; ++row) {
        double* a = d + row * k;
        for (const rotation& t : rots) {
            double x = a[t.p], z = a[t.q];
            a[t.p] = x * t.cs + z * t.sn;
            a[t.q] = z * t.cs - x * t.sn;
        }
    }
}

// One Break poll of the decomposition; true with m_xrc 1 when it must stop.
bool stopped()
{
    if (!poll_break()) return false;
    m_xrc = 1;
    return true;
}

// The Householder reduction of the m x n a to upper bidiagonal form: the diagonal into w, the
// superdiagonal into e (e[0] = 0), the transformations left in a. Returns anorm, or -1 after a
// Break.
double bidiagonalize(double* a, int64_t m, int64_t n, double* w, double* e, std::vector<double>& sums)
{
    double g = 0, scale = 0, anorm = 0;
    for (int64_t i = 0; i < n; ++i) {
        if (stopped()) return -1;
        int64_t l = i + 1;
        e[i] = scale * g;
        // column step: rows i..m-1 of column i
        g = 0;
        scale = 0;
        for (int64_t k = i; k < m; ++k) scale += std::fabs(a[k * n + i]);
        if (scale != 0) {
            double q = 0;
            for (int64_t k = i; k < m; ++k) {
                a[k * n + i] /= scale;
                q += a[k * n + i] * a[k * n + i];
            }
            double f = a[i * n + i];
            g = -sign(nxsqrt(q), f);
            double h = f * g - q;
            a[i * n + i] = f - g;
            if (l < n) {
                double* s = sums.data();
                for (int64_t j = l; j < n; ++j) s[j] = 0;
                for (int64_t k = i; k < m; ++k) {
                    const double* row = a + k * n;
                    double aki = row[i];
                    for (int64_t j = l; j < n; ++j) s[j] += aki * row[j];
                }
                for (int64_t j = l; j < n; ++j) s[j] = s[j] / h;
                for (int64_t k = i; k < m; ++k) {
                    double* row = a + k * n;
                    double aki = row[i];
                    for (int64_t j = l; j < n; ++j) row[j] += s[j] * aki;
                }
            }
            for (int64_t k = i; k < m; ++k) a[k * n + i] *= scale;
        }
        w[i] = scale * g;
        // row step: columns l..n-1 of row i
        g = 0;
        scale = 0;
        if (i != n - 1)
            for (int64_t k = l; k < n; ++k) scale += std::fabs(a[i * n + k]);
        if (scale != 0) {
            double* ri = a + i * n;
            double q = 0;
            for (int64_t k = l; k < n; ++k) {
                ri[k] /= scale;
                q += ri[k] * ri[k];
            }
            double f = ri[l];
            g = -sign(nxsqrt(q), f);
            double h = f * g - q;
            ri[l] = f - g;
            for (int64_t k = l; k < n; ++k) e[k] = ri[k] / h;
            for (int64_t j = l; j < m; ++j) {
                double* rj = a + j * n;
                double s = 0;
                for (int64_t k = l; k < n; ++k) s += rj[k] * ri[k];
                for (int64_t k = l; k < n; ++k) rj[k] += s * e[k];
            }
            for (int64_t k = l; k < n; ++k) ri[k] *= scale;
        }
        double t = std::fabs(w[i]) + std::fabs(e[i]);
        anorm = anorm > t ? anorm : t;
    }
    return anorm;
}

// The right-hand transformations accumulated into the n x n v. false after a Break.
bool accumulate_right(const double* a, int64_t n, double* v, const double* e)
{
    double g = 0;
    int64_t l = n;
    for (int64_t i = n - 1; i >= 0; --i) {
        if (stopped()) return false;
        if (i < n - 1) {
            if (g != 0) {
                for (int64_t j = l; j < n; ++j) v[j * n + i] = (a[i * n + j] / a[i * n + l]) / g;
                for (int64_t j = l; j < n; ++j) {
                    double s = 0;
                    for (int64_t k = l; k < n; ++k) s += a[i * n + k] * v[k * n + j];
                    for (int64_t k = l; k < n; ++k) v[k * n + j] += s * v[k * n + i];
                }
            }
            for (int64_t j = l; j < n; ++j) v[i * n + j] = v[j * n + i] = 0;
        }
        v[i * n + i] = 1;
        g = e[i];
        l = i;
    }
    return true;
}

// The left-hand transformations accumulated into a itself, which becomes U. false after a Break.
bool accumulate_left(double* a, int64_t m, int64_t n, const double* w, std::vector<double>& sums)
{
    for (int64_t i = n - 1; i >= 0; --i) {
        if (stopped()) return false;
        int64_t l = i + 1;
        double g = w[i];
        for (int64_t j = l; j < n; ++j) a[i * n + j] = 0;
        if (g != 0) {
            g = 1 / g;
            if (l < n) {
                double* s = sums.data();
                for (int64_t j = l; j < n; ++j) s[j] = 0;
                for (int64_t k = l; k < m; ++k) {
                    const double* row = a + k * n;
                    double aki = row[i];
                    for (int64_t j = l; j < n; ++j) s[j] += aki * row[j];
                }
                for (int64_t j = l; j < n; ++j) s[j] = (s[j] / a[i * n + i]) * g;
                for (int64_t k = i; k < m; ++k) {
                    double* row = a + k * n;
                    double aki = row[i];
                    for (int64_t j = l; j < n; ++j) row[j] += s[j] * aki;
                }
            }
            for (int64_t j = i; j < m; ++j) a[j * n + i] *= g;
        } else {
            for (int64_t j = i; j < m; ++j) a[j * n + i] = 0;
        }
        a[i * n + i] += 1;
    }
    return true;
}

// The QR sweeps on the bidiagonal (w, e), rotating the columns of a (m x n) and v (n x n).
// 0, 1 after a Break, or 3360 when one value does not converge in 30 passes.
int diagonalize(double* a, int64_t m, int64_t n, double* w, double* e, double* v, double anorm)
{
    std::vector<rotation> ra, rv;
    ra.reserve(size_t(n));
    rv.reserve(size_t(n));
    for (int64_t k = n - 1; k >= 0; --k) {
        if (stopped()) return 1;
        for (int its = 0; its < 30; ++its) {
            bool cancel = true;
            int64_t l = k;
            for (; l >= 0; --l) {
                // e[0] is 0: the test stops at l = 0 at the latest (also when anorm is no number)
                if (l == 0 || std::fabs(e[l]) + anorm == anorm) {
                    cancel = false;
                    break;
                }
                if (std::fabs(w[l - 1]) + anorm == anorm) break;
            }
            if (cancel) {
                double cs = 0, sn = 1;
                ra.clear();
                for (int64_t i = l; i <= k; ++i) {
                    double f = sn * e[i];
                    if (std::fabs(f) + anorm == anorm) continue;
                    double g = w[i];
                    double h = nxsqrt(f * f + g * g);
                    w[i] = h;
                    cs = g / h;
                    sn = -f / h;
                    ra.push_back({l - 1, i, cs, sn});
                }
                rotate_rows(a, m, n, ra);
            }
            double z = w[k];
            if (l == k) {
                if (z < 0) {
                    w[k] = -z;
                    for (int64_t j = 0; j < n; ++j) v[j * n + k] = -v[j * n + k];
                }
                break;
            }
            if (its == 29) return 3360;
            double x = w[l], y = w[k - 1], g = e[k - 1], h = e[k];
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y);
            g = nxsqrt(f * f + 1);
            f = ((x - z) * (x + z) + h * (y / (f + sign(g, f)) - h)) / x;
            double cs = 1, sn = 1;
            ra.clear();
            rv.clear();
            for (int64_t j = l; j < k; ++j) {
                int64_t i = j + 1;
                g = e[i];
                y = w[i];
                h = sn * g;
                g = cs * g;
                z = nxsqrt(f * f + h * h);
                e[j] = z;
                cs = f / z;
                sn = h / z;
                f = x * cs + g * sn;
                g = g * cs - x * sn;
                h = y * sn;
                y = y * cs;
                rv.push_back({j, i, cs, sn});
                z = nxsqrt(f * f + h * h);
                w[j] = z;
                if (z != 0) {
                    cs = f / z;
                    sn = h / z;
                }
                f = cs * g + sn * y;
                x = cs * y - sn * g;
                ra.push_back({j, i, cs, sn});
            }
            rotate_rows(v, n, n, rv);
            rotate_rows(a, m, n, ra);
            e[l] = 0;
            e[k] = f;
            w[k] = x;
        }
    }
    return 0;
}

// A m x n (m >= n, real) becomes U, w the 1 x n singular values (not sorted), V the n x n right
// singular vectors: A = U diag(w) V'. 0, or non-zero with m_xrc set.
int svdutil(lumo_matrix* A, lumo_matrix* w, lumo_matrix* V)
{
    if (A == w || A == V || w == V) return fail(3002);
    int64_t m = A->rows, n = A->cols;
    if (m < n) return fail(3200);
    if (A->eltype != lumo_real) return fail(3253);
    if (hasmissing(A, 1)) return fail(3351);
    if (m_remkmat(w, lumo_real, 0, 1, uint64_t(n)) || m_remkmat(V, lumo_real, 0, uint64_t(n), uint64_t(n))) return 1;
    if (m == 0 || n == 0) return 0;
    double* e = static_cast<double*>(m_malloc(size_t(n) * sizeof(double)));
    if (!e) return 1;
    struct freer {
        double* p;
        ~freer() { std::free(p); }
    } guard{e};
    std::vector<double> sums(static_cast<size_t>(n));
    double* a = rdata(A);
    double* wd = rdata(w);
    double* vd = rdata(V);
    double anorm = bidiagonalize(a, m, n, wd, e, sums);
    if (anorm < 0) return 1;
    if (!accumulate_right(a, n, vd, e) || !accumulate_left(a, m, n, wd, sums)) return 1;
    if (int rc = diagonalize(a, m, n, wd, e, vd, anorm)) return fail(rc);
    return 0;
}

// The generalized inverse V diag(w+) U' into the n x m r, w+ being 1/w[j] where w[j] is not 0
// (a w[j] that is not a number counts as non-zero) and 0 elsewhere. Back-substituting the unit
// vectors one by one gives t[j] = U[i][j] / w[j] for unit vector i; that is used directly.
// u is consumed: its rows become the t of their unit vectors.
void svbksb(double* u, int64_t m, int64_t n, const double* w, const double* v, double* r)
{
    for (int64_t i = 0; i < m; ++i) {
        double* t = u + i * n;
        for (int64_t j = 0; j < n; ++j) t[j] = w[j] != 0 ? t[j] / w[j] : 0;
    }
    for (int64_t j = 0; j < n; ++j) {
        const double* vj = v + j * n;
        double* rj = r + j * m;
        for (int64_t i = 0; i < m; ++i) {
            const double* t = u + i * n;
            double s = 0;
            for (int64_t jj = 0; jj < n; ++jj) s += vj[jj] * t[jj];
            rj[i] = s;
        }
    }
}

}  // namespace

void bisvd_2(int argc)
{
    enter("_svd_2()");
    lumo_matrix* A = arg(argc, 0);
    lumo_matrix* w = arg(argc, 1);
    lumo_matrix* V = arg(argc, 2);
    if (notmat(A) || aview(A) || notmat(w) || aview(w) || notmat(V) || aview(V)) return;
    if (svdutil(A, w, V)) return;
    finishvoid(argc);
}

void biginv(int argc)
{
    enter("ginvr()");
    lumo_matrix* A = arg(argc, 0);
    if (notmat(A) || aview(A)) return;
    tmp_guard X1(m_mktsmat()), W(m_mktsmat()), V(m_mktsmat());
    if (!X1.x || !W.x || !V.x) return;
    if (cpymat(X1.x, A, 1)) return;
    if (svdutil(X1.x, W.x, V.x)) return;
    int64_t m = X1.x->rows, n = X1.x->cols;
    double* w = rdata(W.x);
    double wmax = 0;
    for (int64_t j = 0; j < n; ++j)
        if (w[j] > wmax) wmax = w[j];
    double t = findglobalrs("_ginvEditVal", 1e-6) * wmax;
    for (int64_t j = 0; j < n; ++j)
        if (t > w[j]) w[j] = 0;
    tmp_guard R(m_mkmat(m_tname, lumo_real, uint64_t(n), uint64_t(m)));
    if (!R.x) return;
    if (m > 0 && n > 0) svbksb(rdata(X1.x), m, n, w, rdata(V.x), rdata(R.x));
    finish(argc, R.release());
}
