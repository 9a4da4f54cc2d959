// engine/matrix/decomp.cpp: the dense decompositions the matrix subsystem computes itself:
// LU inversion (Crout with implicit row scaling and partial pivoting), the Golub-Reinsch
// singular value decomposition, and the symmetric eigen decomposition over tred2/tql2.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

// ---- LU -------------------------------------------------------------------------------------------

int ludcmp(double* a, int n, int* index, double* sign, double* scale)
{
    auto A = [&](int i, int j) -> double& { return a[static_cast<size_t>(i) * matsize + j]; };
    for (int i = 0; i < n; ++i) {
        double big = 0;
        for (int j = 0; j < n; ++j) big = std::max(big, std::fabs(A(i, j)));
        if (big == 0) return error(504);
        scale[i] = 1.0 / big;
    }
    *sign = 1;
    for (int j = 0; j < n; ++j) {
        if (poll_break()) return 1;
        for (int i = 0; i < j; ++i) {
            double s = A(i, j);
            for (int k = 0; k < i; ++k) s -= A(i, k) * A(k, j);
            A(i, j) = s;
        }
        double big = 0;
        int imax = j;
        for (int i = j; i < n; ++i) {
            double s = A(i, j);
            for (int k = 0; k < j; ++k) s -= A(i, k) * A(k, j);
            A(i, j) = s;
            double cand = scale[i] * std::fabs(s);
            if (cand >= big) {
                big = cand;
                imax = i;
            }
        }
        if (j != imax) {
            for (int k = 0; k < n; ++k) std::swap(A(imax, k), A(j, k));
            *sign = -*sign;
            scale[imax] = scale[j];
        }
        index[j] = imax;
        if (A(j, j) == 0) return error(504);
        if (j != n - 1) {
            double r = 1.0 / A(j, j);
            for (int i = j + 1; i < n; ++i) A(i, j) *= r;
        }
    }
    return 0;
}

void lubksb(const double* a, int n, const int* index, double* b)
{
    auto A = [&](int i, int j) { return a[static_cast<size_t>(i) * matsize + j]; };
    int ii = -1;
    for (int i = 0; i < n; ++i) {
        int ip = index[i];
        double s = b[ip];
        b[ip] = b[i];
        if (ii >= 0) {
            for (int j = ii; j < i; ++j) s -= A(i, j) * b[j];
        } else if (s != 0) {
            ii = i;
        }
        b[i] = s;
    }
    for (int i = n - 1; i >= 0; --i) {
        double s = b[i];
        for (int j = i + 1; j < n; ++j) s -= A(i, j) * b[j];
        b[i] = s / A(i, i);
    }
}

int invertutil(const char* target, int tclass, const char* source, int sclass, double* work, int* index,
               double* scale)
{
    dynmattype = sclass;
    matrix_handle h;
    matset(source, &h);
    int n = h.rows;
    if (matload(source, work)) return error(908);
    double sign;
    if (int rc = ludcmp(work, n, index, &sign, scale)) return rc;
    dynmattype = tclass;
    matrix_handle t;
    matset(target, &t);
    std::vector<double> col(n);
    for (int j = 0; j < n; ++j) {
        std::fill(col.begin(), col.end(), 0.0);
        col[j] = 1;
        lubksb(work, n, index, col.data());
        for (int i = 0; i < n; ++i) matstel(&t, i, j, col[i]);
    }
    return 0;
}

int mfnsinv2(const char* target, int tclass, const char* source, int sclass, double* work)
{
    std::vector<int> index;
    std::vector<double> scale;
    try {
        index.assign(matsize, 0);
        scale.assign(matsize, 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    return invertutil(target, tclass, source, sclass, work, index.data(), scale.data());
}

// ---- singular value decomposition -------------------------------------------------------------
//
// Each element sees the operations of the plain column-by-column statement of the algorithm in
// their order; only the traversal suits the row-major storage: the sums of a column step over
// the rows are carried for all later columns in one pass over the rows (each sum still over
// the rows in ascending order), and the plane rotations of one sweep are found first and then
// applied row by row in their order. So the results are those of the plain loops to the bit.

namespace {
double hyp(double p, double q) { return nxsqrt(p * p + q * q); }
double sgn(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

// A rotation of the column pair (p, q): (y, z) becomes (y c + z s, z c - y s).
struct svd_rotation {
    int p, q;
    double c, s;
};

// The rotations in order, over every one of the r rows (stride ld) of d. A row's rotations
// form one chain (each takes a column the one before changed), so four rows go side by side.
void rotate_rows(double* d, int ld, int r, const std::vector<svd_rotation>& rots)
{
    if (rots.empty()) return;
    int row = 0;
    for (; row + 4 <= r; row += 4) {
        double* a0 = d + static_cast<size_t>(row) * ld;
        double *a1 = a0 + ld, *a2 = a1 + ld, *a3 = a2 + ld;
        for (const svd_rotation& t : rots) {
            const double y0 = a0[t.p], z0 = a0[t.q], y1 = a1[t.p], z1 = a1[t.q];
            const double y2 = a2[t.p], z2 = a2[t.q], y3 = a3[t.p], z3 = a3[t.q];
            a0[t.p] = y0 * t.c + z0 * t.s;
            a0[t.q] = z0 * t.c - y0 * t.s;
            a1[t.p] = y1 * t.c + z1 * t.s;
            a1[t.q] = z1 * t.c - y1 * t.s;
            a2[t.p] = y2 * t.c + z2 * t.s;
            a2[t.q] = z2 * t.c - y2 * t.s;
            a3[t.p] = y3 * t.c + z3 * t.s;
            a3[t.q] = z3 * t.c - y3 * t.s;
        }
    }
    for (; row < r; ++row) {
        double* a = d + static_cast<size_t>(row) * ld;
        for (const svd_rotation& t : rots) {
            const double y = a[t.p], z = a[t.q];
            a[t.p] = y * t.c + z * t.s;
            a[t.q] = z * t.c - y * t.s;
        }
    }
}
}  // namespace

// a: m x n (row stride lda), w n values, v n x n (row stride ldv), e (rv1) n: 0-based here.
int svdutil(double* a0, int lda, int m, int n, double* w, double* v0, int ldv, double* e)
{
    auto A = [&](int i) { return a0 + static_cast<size_t>(i) * lda; };   // row i of a
    auto V = [&](int i) { return v0 + static_cast<size_t>(i) * ldv; };   // row i of v
    std::vector<double> sums(static_cast<size_t>(n));
    double* sj = sums.data();
    // sj[j] = the sum over rows k0.. of a(k, i) * a(k, j), j from l on, the rows in order; and
    // a(k, j) += sj[j] * a(k, i) over rows i..: both walk the rows, not the columns.
    auto column_products = [&](int i, int k0, int l) {
        for (int j = l; j < n; ++j) sj[j] = 0;
        for (int k = k0; k < m; ++k) {
            const double* r = A(k);
            const double aki = r[i];
            for (int j = l; j < n; ++j) sj[j] += aki * r[j];
        }
    };
    auto add_products = [&](int i, int l) {
        for (int k = i; k < m; ++k) {
            double* r = A(k);
            const double aki = r[i];
            for (int j = l; j < n; ++j) r[j] += sj[j] * aki;
        }
    };
    double anorm = 0, g = 0, scale = 0;
    // Householder reduction to bidiagonal form.
    for (int i = 0; i < n; ++i) {
        if (poll_break()) return 1;
        const int l = i + 1;
        e[i] = scale * g;
        g = scale = 0;
        double s = 0;
        for (int k = i; k < m; ++k) scale += std::fabs(A(k)[i]);
        if (scale != 0) {
            for (int k = i; k < m; ++k) {
                A(k)[i] /= scale;
                s += A(k)[i] * A(k)[i];
            }
            const double f = A(i)[i];
            g = -sgn(nxsqrt(s), f);
            const double h = f * g - s;
            A(i)[i] = f - g;
            if (l < n) {
                column_products(i, i, l);
                for (int j = l; j < n; ++j) sj[j] = sj[j] / h;
                add_products(i, l);
            }
            for (int k = i; k < m; ++k) A(k)[i] *= scale;
        }
        w[i] = scale * g;
        g = s = scale = 0;
        if (i != n - 1) {
            double* ri = A(i);
            for (int k = l; k < n; ++k) scale += std::fabs(ri[k]);
            if (scale != 0) {
                for (int k = l; k < n; ++k) {
                    ri[k] /= scale;
                    s += ri[k] * ri[k];
                }
                const double f = ri[l];
                g = -sgn(nxsqrt(s), f);
                const double h = f * g - s;
                ri[l] = f - g;
                for (int k = l; k < n; ++k) e[k] = ri[k] / h;
                for (int j = l; j < m; ++j) {
                    double* rj = A(j);
                    double q = 0;
                    for (int k = l; k < n; ++k) q += rj[k] * ri[k];
                    for (int k = l; k < n; ++k) rj[k] += q * e[k];
                }
                for (int k = l; k < n; ++k) ri[k] *= scale;
            }
        }
        anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(e[i]));
    }
    // The right-hand transformations into v.
    int l = n;
    for (int i = n - 1; i >= 0; --i) {
        if (poll_break()) return 1;
        if (i < n - 1) {
            if (g != 0) {
                const double* ri = A(i);
                for (int j = l; j < n; ++j) V(j)[i] = (ri[j] / ri[l]) / g;
                for (int j = l; j < n; ++j) sj[j] = 0;
                for (int k = l; k < n; ++k) {
                    const double* vk = V(k);
                    const double aik = ri[k];
                    for (int j = l; j < n; ++j) sj[j] += aik * vk[j];
                }
                for (int k = l; k < n; ++k) {
                    double* vk = V(k);
                    const double vki = vk[i];
                    for (int j = l; j < n; ++j) vk[j] += sj[j] * vki;
                }
            }
            for (int j = l; j < n; ++j) V(i)[j] = V(j)[i] = 0;
        }
        V(i)[i] = 1;
        g = e[i];
        l = i;
    }
    // The left-hand transformations into a.
    for (int i = n - 1; i >= 0; --i) {
        if (poll_break()) return 1;
        l = i + 1;
        g = w[i];
        for (int j = l; j < n; ++j) A(i)[j] = 0;
        if (g != 0) {
            g = 1.0 / g;
            if (l < n) {
                column_products(i, l, l);
                const double aii = A(i)[i];
                for (int j = l; j < n; ++j) sj[j] = (sj[j] / aii) * g;
                add_products(i, l);
            }
            for (int j = i; j < m; ++j) A(j)[i] *= g;
        } else {
            for (int j = i; j < m; ++j) A(j)[i] = 0;
        }
        ++A(i)[i];
    }
    // Diagonalization of the bidiagonal form.
    std::vector<svd_rotation> ra, rv;
    ra.reserve(static_cast<size_t>(n));
    rv.reserve(static_cast<size_t>(n));
    for (int k = n - 1; k >= 0; --k) {
        if (poll_break()) return 1;
        for (int its = 1; its <= 30; ++its) {
            bool flag = true;
            for (l = k; l >= 0; --l) {
                // e[0] is 0: the test stops at l = 0 at the latest
                if (l == 0 || std::fabs(e[l]) + anorm == anorm) {
                    flag = false;
                    break;
                }
                if (std::fabs(w[l - 1]) + anorm == anorm) break;
            }
            if (flag) {
                const int nm = l - 1;
                double c = 0, s = 1;
                ra.clear();
                for (int i = l; i <= k; ++i) {
                    const double f = s * e[i];
                    if (std::fabs(f) + anorm != anorm) {
                        const double gg = w[i];
                        double h = hyp(f, gg);
                        w[i] = h;
                        h = 1.0 / h;
                        c = gg * h;
                        s = (-f * h);
                        ra.push_back({nm, i, c, s});
                    }
                }
                rotate_rows(a0, lda, m, ra);
            }
            double z = w[k];
            if (l == k) {
                if (z < 0) {
                    w[k] = -z;
                    for (int j = 0; j < n; ++j) V(j)[k] = -V(j)[k];
                }
                break;
            }
            if (its == 30) return error(430);
            double x = w[l];
            const int nm = k - 1;
            double y = w[nm];
            g = e[nm];
            double h = e[k];
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = hyp(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + sgn(g, f))) - h)) / x;
            double c = 1, s = 1;
            ra.clear();
            rv.clear();
            for (int j = l; j <= nm; ++j) {
                const int i = j + 1;
                g = e[i];
                y = w[i];
                h = s * g;
                g = c * g;
                z = hyp(f, h);
                e[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y = y * c;
                rv.push_back({j, i, c, s});
                z = hyp(f, h);
                w[j] = z;
                if (z != 0) {
                    z = 1.0 / z;
                    c = f * z;
                    s = h * z;
                }
                f = (c * g) + (s * y);
                x = (c * y) - (s * g);
                ra.push_back({j, i, c, s});
            }
            rotate_rows(v0, ldv, n, rv);
            rotate_rows(a0, lda, m, ra);
            e[l] = 0;
            e[k] = f;
            w[k] = x;
        }
    }
    // Each column of U summing to a negative number is negated, with V's.
    for (int j = 0; j < n; ++j) sj[j] = 0;
    for (int i = 0; i < m; ++i) {
        const double* r = A(i);
        for (int j = 0; j < n; ++j) sj[j] += r[j];
    }
    for (int i = 0; i < m; ++i) {
        double* r = A(i);
        for (int j = 0; j < n; ++j)
            if (sj[j] < 0) r[j] = -r[j];
    }
    for (int i = 0; i < n; ++i) {
        double* r = V(i);
        for (int j = 0; j < n; ++j)
            if (sj[j] < 0) r[j] = -r[j];
    }
    return 0;
}

// ---- symmetric eigen decomposition ----------------------------------------------------------

int eigenrs(int n, double* a, double* values)
{
    std::vector<double> e;
    try {
        e.assign(matsize, 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    if (int rc = tred2(n, matsize, a, values, e.data(), a)) return rc;
    return tql2(n, matsize, values, e.data(), a);
}

int mateigna(const char* A, const char* v, double* work, double* vec)
{
    matrix_handle h;
    matset(A, &h);
    int n = h.rows;
    if (n > matsize || h.cols > matsize) return error(908);
    if (matload(A, work)) return error(908);
    if (int rc = eigenrs(n, work, vec)) return rc == 909 ? rc : 9802;
    if (!matstorx(A, mk_full, work, matsize, 0, n - 1, 0, n - 1)) return 950;
    if (!vecstor(v, vec, 0, n - 1)) return 950;
    return 0;
}

int mateigen(const char* A, const char* v)
{
    std::unique_ptr<double[]> work(new (std::nothrow) double[static_cast<size_t>(matsize) * matsize]);
    std::unique_ptr<double[]> vec(new (std::nothrow) double[matsize]);
    if (!work || !vec) return error(909);
    return mateigna(A, v, work.get(), vec.get());
}

double mattrace(const char* name, int mclass)
{
    dynmattype = mclass;
    matrix_handle h;
    matset(name, &h);
    double s = 0;
    for (int i = 0; i < h.rows && i < h.cols; ++i) {
        double d = matel(&h, i, i);
        if (d >= misval) return misval;
        s += d;
    }
    return s;
}

int matcpy(const char* dst, int dclass, const char* src, int sclass, int diagonly)
{
    dynmattype = sclass;
    matrix_handle s;
    matset(src, &s);
    std::vector<double> a(static_cast<size_t>(s.rows) * s.cols);
    for (int i = 0; i < s.rows; ++i)
        for (int j = 0; j < s.cols; ++j)
            a[static_cast<size_t>(i) * s.cols + j] = diagonly && i != j ? 0.0 : matel(&s, i, j);
    dynmattype = dclass;
    matrix_handle d;
    if (!matdcl(&d, dst, mk_full, s.rows, s.cols)) return 950;
    if (!a.empty()) std::memcpy(d.data, a.data(), a.size() * sizeof(double));
    dynmattype = sclass;
    return 0;
}
