// engine/matrix/decomp.cpp: the dense decompositions the matrix subsystem computes itself:
// LU inversion (Crout with implicit row scaling and partial pivoting), the Golub-Reinsch
// singular value decomposition, and the symmetric eigen decomposition over tred2/tql2.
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

namespace {
double hyp(double p, double q) { return nxsqrt(p * p + q * q); }
double sgn(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }
}  // namespace

// a: m x n (row stride lda), 1-based in the comments; w n values; v n x n (stride ldv); rv1 n.
int svdutil(double* a0, int lda, int m, int n, double* w0, double* v0, int ldv, double* rv0)
{
    auto a = [&](int i, int j) -> double& { return a0[static_cast<size_t>(i - 1) * lda + (j - 1)]; };
    auto v = [&](int i, int j) -> double& { return v0[static_cast<size_t>(i - 1) * ldv + (j - 1)]; };
    auto w = [&](int i) -> double& { return w0[i - 1]; };
    auto rv1 = [&](int i) -> double& { return rv0[i - 1]; };
    int l = 1, nm = 1;
    double anorm = 0, c, f, g = 0, h, s, scale = 0, x, y, z;
    for (int i = 1; i <= n; ++i) {
        if (poll_break()) return 1;
        l = i + 1;
        rv1(i) = scale * g;
        g = s = scale = 0;
        if (i <= m) {
            for (int k = i; k <= m; ++k) scale += std::fabs(a(k, i));
            if (scale != 0) {
                for (int k = i; k <= m; ++k) {
                    a(k, i) /= scale;
                    s += a(k, i) * a(k, i);
                }
                f = a(i, i);
                g = -sgn(nxsqrt(s), f);
                h = f * g - s;
                a(i, i) = f - g;
                for (int j = l; j <= n; ++j) {
                    s = 0;
                    for (int k = i; k <= m; ++k) s += a(k, i) * a(k, j);
                    f = s / h;
                    for (int k = i; k <= m; ++k) a(k, j) += f * a(k, i);
                }
                for (int k = i; k <= m; ++k) a(k, i) *= scale;
            }
        }
        w(i) = scale * g;
        g = s = scale = 0;
        if (i <= m && i != n) {
            for (int k = l; k <= n; ++k) scale += std::fabs(a(i, k));
            if (scale != 0) {
                for (int k = l; k <= n; ++k) {
                    a(i, k) /= scale;
                    s += a(i, k) * a(i, k);
                }
                f = a(i, l);
                g = -sgn(nxsqrt(s), f);
                h = f * g - s;
                a(i, l) = f - g;
                for (int k = l; k <= n; ++k) rv1(k) = a(i, k) / h;
                for (int j = l; j <= m; ++j) {
                    s = 0;
                    for (int k = l; k <= n; ++k) s += a(j, k) * a(i, k);
                    for (int k = l; k <= n; ++k) a(j, k) += s * rv1(k);
                }
                for (int k = l; k <= n; ++k) a(i, k) *= scale;
            }
        }
        anorm = std::max(anorm, std::fabs(w(i)) + std::fabs(rv1(i)));
    }
    for (int i = n; i >= 1; --i) {
        if (poll_break()) return 1;
        if (i < n) {
            if (g != 0) {
                for (int j = l; j <= n; ++j) v(j, i) = (a(i, j) / a(i, l)) / g;
                for (int j = l; j <= n; ++j) {
                    s = 0;
                    for (int k = l; k <= n; ++k) s += a(i, k) * v(k, j);
                    for (int k = l; k <= n; ++k) v(k, j) += s * v(k, i);
                }
            }
            for (int j = l; j <= n; ++j) v(i, j) = v(j, i) = 0;
        }
        v(i, i) = 1;
        g = rv1(i);
        l = i;
    }
    for (int i = n; i >= 1; --i) {
        if (poll_break()) return 1;
        l = i + 1;
        g = w(i);
        for (int j = l; j <= n; ++j) a(i, j) = 0;
        if (g != 0) {
            g = 1.0 / g;
            for (int j = l; j <= n; ++j) {
                s = 0;
                for (int k = l; k <= m; ++k) s += a(k, i) * a(k, j);
                f = (s / a(i, i)) * g;
                for (int k = i; k <= m; ++k) a(k, j) += f * a(k, i);
            }
            for (int j = i; j <= m; ++j) a(j, i) *= g;
        } else {
            for (int j = i; j <= m; ++j) a(j, i) = 0;
        }
        ++a(i, i);
    }
    for (int k = n; k >= 1; --k) {
        if (poll_break()) return 1;
        for (int its = 1; its <= 30; ++its) {
            int flag = 1;
            for (l = k; l >= 1; --l) {
                nm = l - 1;
                if (std::fabs(rv1(l)) + anorm == anorm) {
                    flag = 0;
                    break;
                }
                if (std::fabs(w(nm)) + anorm == anorm) break;
            }
            if (flag) {
                c = 0;
                s = 1;
                for (int i = l; i <= k; ++i) {
                    f = s * rv1(i);
                    if (std::fabs(f) + anorm != anorm) {
                        g = w(i);
                        h = hyp(f, g);
                        w(i) = h;
                        h = 1.0 / h;
                        c = g * h;
                        s = (-f * h);
                        for (int j = 1; j <= m; ++j) {
                            y = a(j, nm);
                            z = a(j, i);
                            a(j, nm) = y * c + z * s;
                            a(j, i) = z * c - y * s;
                        }
                    }
                }
            }
            z = w(k);
            if (l == k) {
                if (z < 0) {
                    w(k) = -z;
                    for (int j = 1; j <= n; ++j) v(j, k) = -v(j, k);
                }
                break;
            }
            if (its == 30) return error(430);
            x = w(l);
            nm = k - 1;
            y = w(nm);
            g = rv1(nm);
            h = rv1(k);
            f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = hyp(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + sgn(g, f))) - h)) / x;
            c = s = 1;
            for (int j = l; j <= nm; ++j) {
                int i = j + 1;
                g = rv1(i);
                y = w(i);
                h = s * g;
                g = c * g;
                z = hyp(f, h);
                rv1(j) = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y = y * c;
                for (int jj = 1; jj <= n; ++jj) {
                    x = v(jj, j);
                    z = v(jj, i);
                    v(jj, j) = x * c + z * s;
                    v(jj, i) = z * c - x * s;
                }
                z = hyp(f, h);
                w(j) = z;
                if (z != 0) {
                    z = 1.0 / z;
                    c = f * z;
                    s = h * z;
                }
                f = (c * g) + (s * y);
                x = (c * y) - (s * g);
                for (int jj = 1; jj <= m; ++jj) {
                    y = a(jj, j);
                    z = a(jj, i);
                    a(jj, j) = y * c + z * s;
                    a(jj, i) = z * c - y * s;
                }
            }
            rv1(l) = 0;
            rv1(k) = f;
            w(k) = x;
        }
    }
    for (int j = 1; j <= n; ++j) {
        double sum = 0;
        for (int i = 1; i <= m; ++i) sum += a(i, j);
        if (sum < 0) {
            for (int i = 1; i <= m; ++i) a(i, j) = -a(i, j);
            for (int i = 1; i <= n; ++i) v(i, j) = -v(i, j);
        }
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
