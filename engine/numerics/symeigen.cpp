// engine/numerics/symeigen.cpp: all eigenvalues and eigenvectors of a real symmetric matrix.
// Method: EISPACK's tred2 (Householder reduction to tridiagonal form, accumulating the
// transformations) and tql2 (QL iteration with implicit shifts, at most 30 per eigenvalue),
// on row-major storage with a caller's row stride; then the eigenvalues are sorted into
// descending order and each eigenvector is given a nonnegative element sum.
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/numerics/numerics.h"

int tred2(int n, int ld, const double* a, double* d, double* e, double* z)
{
    auto Z = [&](int i, int j) -> double& { return z[static_cast<std::ptrdiff_t>(i) * ld + j]; };
    for (int i = 0; i < n; i++) {
        for (int j = i; j < n; j++) Z(j, i) = a[static_cast<std::ptrdiff_t>(j) * ld + i];
        d[i] = a[static_cast<std::ptrdiff_t>(n - 1) * ld + i];
    }
    if (n > 1) {
        for (int i = n - 1; i >= 1; i--) {
            int l = i - 1;
            double h = 0, scale = 0;
            if (l >= 1)
                for (int k = 0; k <= l; k++) scale += std::fabs(d[k]);
            if (scale == 0) {
                e[i] = d[l];
                for (int j = 0; j <= l; j++) {
                    d[j] = Z(l, j);
                    Z(i, j) = 0;
                    Z(j, i) = 0;
                }
            } else {
                for (int k = 0; k <= l; k++) {
                    d[k] /= scale;
                    h += d[k] * d[k];
                }
                double f = d[l];
                double g = -dsign(std::sqrt(h), f);
                e[i] = scale * g;
                h -= f * g;
                d[l] = f - g;
                // form A u
                for (int j = 0; j <= l; j++) e[j] = 0;
                for (int j = 0; j <= l; j++) {
                    f = d[j];
                    Z(j, i) = f;
                    g = e[j] + Z(j, j) * f;
                    for (int k = j + 1; k <= l; k++) {
                        g += Z(k, j) * d[k];
                        e[k] += Z(k, j) * f;
                    }
                    e[j] = g;
                }
                // form p
                f = 0;
                for (int j = 0; j <= l; j++) {
                    e[j] /= h;
                    f += e[j] * d[j];
                }
                double hh = f / (h + h);
                // form q
                for (int j = 0; j <= l; j++) e[j] -= hh * d[j];
                // form the reduced A
                for (int j = 0; j <= l; j++) {
                    f = d[j];
                    g = e[j];
                    for (int k = j; k <= l; k++) Z(k, j) -= f * e[k] + g * d[k];
                    d[j] = Z(l, j);
                    Z(i, j) = 0;
                }
            }
            d[i] = h;
        }
        // accumulate the transformations
        for (int i = 1; i < n; i++) {
            int l = i - 1;
            Z(n - 1, l) = Z(l, l);
            Z(l, l) = 1;
            double h = d[i];
            if (h != 0) {
                for (int k = 0; k <= l; k++) d[k] = Z(k, i) / h;
                for (int j = 0; j <= l; j++) {
                    double g = 0;
                    for (int k = 0; k <= l; k++) g += Z(k, i) * Z(k, j);
                    for (int k = 0; k <= l; k++) Z(k, j) -= g * d[k];
                }
            }
            for (int k = 0; k <= l; k++) Z(k, i) = 0;
        }
    }
    for (int i = 0; i < n; i++) {
        d[i] = Z(n - 1, i);
        Z(n - 1, i) = 0;
    }
    Z(n - 1, n - 1) = 1;
    e[0] = 0;
    return 0;
}

int tql2(int n, int ld, double* d, double* e, double* z)
{
    auto Z = [&](int i, int j) -> double& { return z[static_cast<std::ptrdiff_t>(i) * ld + j]; };
    if (n == 1) return 0;
    for (int i = 1; i < n; i++) e[i - 1] = e[i];
    e[n - 1] = 0;
    double f = 0, tst1 = 0;
    for (int l = 0; l < n; l++) {
        int iter = 0;
        double h = std::fabs(d[l]) + std::fabs(e[l]);
        if (tst1 < h) tst1 = h;
        int m = l;
        while (m < n - 1 && tst1 + std::fabs(e[m]) != tst1) m++;   // e[n-1] is 0
        if (m != l) {
            do {
                if (iter == 30) return 1;
                iter++;
                // form the shift
                int l1 = l + 1, l2 = l1 + 1;
                double g = d[l];
                double p = (d[l1] - g) / (2 * e[l]);
                double r = pythag(p, 1.0);
                d[l] = e[l] / (p + dsign(r, p));
                d[l1] = e[l] * (p + dsign(r, p));
                double dl1 = d[l1];
                h = g - d[l];
                for (int i = l2; i < n; i++) d[i] -= h;
                f += h;
                // QL transformation
                p = d[m];
                double c = 1, c2 = 1, c3 = 1, s = 0, s2 = 0;
                double el1 = e[l1];
                for (int i = m - 1; i >= l; i--) {
                    c3 = c2;
                    c2 = c;
                    s2 = s;
                    g = c * e[i];
                    h = c * p;
                    r = pythag(p, e[i]);
                    e[i + 1] = s * r;
                    s = e[i] / r;
                    c = p / r;
                    p = c * d[i] - s * g;
                    d[i + 1] = h + s * (c * g + s * d[i]);
                    for (int k = 0; k < n; k++) {
                        h = Z(k, i + 1);
                        Z(k, i + 1) = s * Z(k, i) + c * h;
                        Z(k, i) = c * Z(k, i) - s * h;
                    }
                }
                p = -s * s2 * c3 * el1 * e[l] / dl1;
                e[l] = s * p;
                d[l] = c * p;
            } while (tst1 + std::fabs(e[l]) > tst1);
        }
        d[l] += f;
    }
    // descending order; the first of equal values stays first
    for (int j = 0; j < n - 1; j++) {
        int g = j;
        for (int i = j + 1; i < n; i++)
            if (d[i] > d[g]) g = i;
        if (g != j) {
            std::swap(d[j], d[g]);
            for (int k = 0; k < n; k++) std::swap(Z(k, j), Z(k, g));
        }
    }
    // each eigenvector with a nonnegative sum
    for (int j = 0; j < n; j++) {
        double sum = 0;
        for (int k = 0; k < n; k++) sum += Z(k, j);
        if (sum < 0)
            for (int k = 0; k < n; k++) Z(k, j) = -Z(k, j);
    }
    return 0;
}
