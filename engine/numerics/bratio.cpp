// engine/numerics/bratio.cpp: the regularized incomplete beta ratio I_x(a,b) and its
// complement. Method: ACM TOMS Algorithm 708 (Didonato and Morris, 1992): power series,
// continued fraction, and asymptotic expansions chosen by the published thresholds.
#include <cmath>

#include "engine/numerics/ratio_kernels.h"

namespace {
// Continued fractions and series below stop at their tolerance; this cap only guards
// against arguments the published analysis does not cover.
constexpr int max_terms = 10000;
}  // namespace

double fpser(double* a, double* b, double* x, double* eps)
{
    // I_x(a,b) for b < min(eps, eps*a) and x <= 0.5
    double r = 1.0e0;
    if (*a > 1.e-3 * *eps) {
        int k1 = 1;
        double t = *a * std::log(*x);
        if (t < exparg(&k1)) return 0.0e0;
        r = std::exp(t);
    }
    r = *b / *a * r;  // 1/B(a,b) is b here
    double tol = *eps / *a;
    double an = *a + 1.0e0;
    double t = *x;
    double s = t / an;
    for (int k = 0; k < max_terms; k++) {
        an += 1.0e0;
        t = *x * t;
        double c = t / an;
        s += c;
        if (std::fabs(c) <= tol) break;
    }
    return r * (1.0e0 + *a * s);
}

double apser(double* a, double* b, double* x, double* eps)
{
    // I_(1-x)(b,a) for a <= min(eps, eps*b), b*x <= 1 and x <= 0.5
    const double g = .577215664901533e0;
    double bx = *b * *x;
    double t = *x - bx;
    double c;
    if (*b * *eps <= 2.e-2)
        c = std::log(*x) + psi(b) + g + t;
    else
        c = std::log(bx) + g + t;
    double tol = 5.0e0 * *eps * std::fabs(c);
    double j = 1.0e0;
    double s = 0.0e0;
    for (int k = 0; k < max_terms; k++) {
        j += 1.0e0;
        t *= *x - bx / j;
        double aj = t / j;
        s += aj;
        if (std::fabs(aj) <= tol) break;
    }
    return -(*a * (c + s));
}

double bpser(double* a, double* b, double* x, double* eps)
{
    // power series for b <= 1 or b*x <= 0.7
    if (*x == 0.0e0) return 0.0e0;
    double r;
    // the factor x^a/(a*B(a,b))
    double a0 = fifdmin1(*a, *b);
    if (a0 >= 1.0e0) {
        double z = *a * std::log(*x) - betaln(a, b);
        r = std::exp(z) / *a;
    } else {
        double b0 = fifdmax1(*a, *b);
        if (b0 >= 8.0e0) {
            double u = gamln1(&a0) + algdiv(&a0, &b0);
            double z = *a * std::log(*x) - u;
            r = a0 / *a * std::exp(z);
        } else if (b0 > 1.0e0) {
            double u = gamln1(&a0);
            int m = static_cast<int>(b0 - 1.0e0);
            if (m >= 1) {
                double c = 1.0e0;
                for (int i = 1; i <= m; i++) {
                    b0 -= 1.0e0;
                    c *= b0 / (a0 + b0);
                }
                u = std::log(c) + u;
            }
            double z = *a * std::log(*x) - u;
            b0 -= 1.0e0;
            double apb = a0 + b0;
            double t;
            if (apb > 1.0e0) {
                double u1 = a0 + b0 - 1.e0;
                t = (1.0e0 + gam1(&u1)) / apb;
            } else {
                t = 1.0e0 + gam1(&apb);
            }
            r = std::exp(z) * (a0 / *a) * (1.0e0 + gam1(&b0)) / t;
        } else {
            r = std::pow(*x, *a);
            if (r == 0.0e0) return r;
            double apb = *a + *b;
            double z;
            if (apb > 1.0e0) {
                double u = *a + *b - 1.e0;
                z = (1.0e0 + gam1(&u)) / apb;
            } else {
                z = 1.0e0 + gam1(&apb);
            }
            double c = (1.0e0 + gam1(a)) * (1.0e0 + gam1(b)) / z;
            r *= c * (*b / apb);
        }
    }
    if (r == 0.0e0 || *a <= 0.1e0 * *eps) return r;
    // the series
    double sum = 0.0e0, n = 0.0e0, c = 1.0e0;
    double tol = *eps / *a;
    for (int k = 0; k < max_terms; k++) {
        n += 1.0e0;
        c *= (0.5e0 + (0.5e0 - *b / n)) * *x;
        double w = c / (*a + n);
        sum += w;
        if (std::fabs(w) <= tol) break;
    }
    return r * (1.0e0 + *a * sum);
}

double brcomp(double* a, double* b, double* x, double* y)
{
    // x^a * y^b / B(a,b)
    const double cnst = .398942280401433e0;  // 1/sqrt(2 pi)
    if (*x == 0.0e0 || *y == 0.0e0) return 0.0e0;
    double a0 = fifdmin1(*a, *b);
    if (a0 < 8.0e0) {
        double lnx, lny;
        if (*x <= 0.375e0) {
            lnx = std::log(*x);
            double t = -*x;
            lny = alnrel(&t);
        } else if (*y <= 0.375e0) {
            double t = -*y;
            lnx = alnrel(&t);
            lny = std::log(*y);
        } else {
            lnx = std::log(*x);
            lny = std::log(*y);
        }
        double z = *a * lnx + *b * lny;
        if (a0 >= 1.0e0) {
            z -= betaln(a, b);
            return std::exp(z);
        }
        // a < 1 or b < 1
        double b0 = fifdmax1(*a, *b);
        if (b0 >= 8.0e0) {
            double u = gamln1(&a0) + algdiv(&a0, &b0);
            return a0 * std::exp(z - u);
        }
        if (b0 > 1.0e0) {
            double u = gamln1(&a0);
            int n = static_cast<int>(b0 - 1.0e0);
            if (n >= 1) {
                double c = 1.0e0;
                for (int i = 1; i <= n; i++) {
                    b0 -= 1.0e0;
                    c *= b0 / (a0 + b0);
                }
                u = std::log(c) + u;
            }
            z -= u;
            b0 -= 1.0e0;
            double apb = a0 + b0;
            double t;
            if (apb > 1.0e0) {
                double u1 = a0 + b0 - 1.e0;
                t = (1.0e0 + gam1(&u1)) / apb;
            } else {
                t = 1.0e0 + gam1(&apb);
            }
            return a0 * std::exp(z) * (1.0e0 + gam1(&b0)) / t;
        }
        // b0 <= 1
        double r = std::exp(z);
        if (r == 0.0e0) return r;
        double apb = *a + *b;
        double zz;
        if (apb > 1.0e0) {
            double u = *a + *b - 1.e0;
            zz = (1.0e0 + gam1(&u)) / apb;
        } else {
            zz = 1.0e0 + gam1(&apb);
        }
        double c = (1.0e0 + gam1(a)) * (1.0e0 + gam1(b)) / zz;
        return r * (a0 * c) / (1.0e0 + a0 / b0);
    }
    // a >= 8 and b >= 8
    double h, x0, y0, lambda;
    if (*a <= *b) {
        h = *a / *b;
        x0 = h / (1.0e0 + h);
        y0 = 1.0e0 / (1.0e0 + h);
        lambda = *a - (*a + *b) * *x;
    } else {
        h = *b / *a;
        x0 = 1.0e0 / (1.0e0 + h);
        y0 = h / (1.0e0 + h);
        lambda = (*a + *b) * *y - *b;
    }
    double e = -(lambda / *a);
    double u = std::fabs(e) > 0.6e0 ? e - std::log(*x / x0) : rlog1(&e);
    e = lambda / *b;
    double v = std::fabs(e) > 0.6e0 ? e - std::log(*y / y0) : rlog1(&e);
    double z = std::exp(-(*a * u + *b * v));
    return cnst * std::sqrt(*b * x0) * z * std::exp(-bcorr(a, b));
}

double brcmp1(int* mu, double* a, double* b, double* x, double* y)
{
    // e^mu * x^a * y^b / B(a,b)
    const double cnst = .398942280401433e0;
    double a0 = fifdmin1(*a, *b);
    if (a0 < 8.0e0) {
        double lnx, lny;
        if (*x <= 0.375e0) {
            lnx = std::log(*x);
            double t = -*x;
            lny = alnrel(&t);
        } else if (*y <= 0.375e0) {
            double t = -*y;
            lnx = alnrel(&t);
            lny = std::log(*y);
        } else {
            lnx = std::log(*x);
            lny = std::log(*y);
        }
        double z = *a * lnx + *b * lny;
        if (a0 >= 1.0e0) {
            z -= betaln(a, b);
            return esum(mu, &z);
        }
        double b0 = fifdmax1(*a, *b);
        if (b0 >= 8.0e0) {
            double u = gamln1(&a0) + algdiv(&a0, &b0);
            double t = z - u;
            return a0 * esum(mu, &t);
        }
        if (b0 > 1.0e0) {
            double u = gamln1(&a0);
            int n = static_cast<int>(b0 - 1.0e0);
            if (n >= 1) {
                double c = 1.0e0;
                for (int i = 1; i <= n; i++) {
                    b0 -= 1.0e0;
                    c *= b0 / (a0 + b0);
                }
                u = std::log(c) + u;
            }
            z -= u;
            b0 -= 1.0e0;
            double apb = a0 + b0;
            double t;
            if (apb > 1.0e0) {
                double u1 = a0 + b0 - 1.e0;
                t = (1.0e0 + gam1(&u1)) / apb;
            } else {
                t = 1.0e0 + gam1(&apb);
            }
            return a0 * esum(mu, &z) * (1.0e0 + gam1(&b0)) / t;
        }
        double r = esum(mu, &z);
        if (r == 0.0e0) return r;
        double apb = *a + *b;
        double zz;
        if (apb > 1.0e0) {
            double u = *a + *b - 1.e0;
            zz = (1.0e0 + gam1(&u)) / apb;
        } else {
            zz = 1.0e0 + gam1(&apb);
        }
        double c = (1.0e0 + gam1(a)) * (1.0e0 + gam1(b)) / zz;
        return r * (a0 * c) / (1.0e0 + a0 / b0);
    }
    double h, x0, y0, lambda;
    if (*a <= *b) {
        h = *a / *b;
        x0 = h / (1.0e0 + h);
        y0 = 1.0e0 / (1.0e0 + h);
        lambda = *a - (*a + *b) * *x;
    } else {
        h = *b / *a;
        x0 = 1.0e0 / (1.0e0 + h);
        y0 = h / (1.0e0 + h);
        lambda = (*a + *b) * *y - *b;
    }
    double e = -(lambda / *a);
    double u = std::fabs(e) > 0.6e0 ? e - std::log(*x / x0) : rlog1(&e);
    e = lambda / *b;
    double v = std::fabs(e) > 0.6e0 ? e - std::log(*y / y0) : rlog1(&e);
    double t = -(*a * u + *b * v);
    double z = esum(mu, &t);
    return cnst * std::sqrt(*b * x0) * z * std::exp(-bcorr(a, b));
}

double bup(double* a, double* b, double* x, double* y, int* n, double* eps)
{
    // I_x(a,b) - I_x(a+n,b) for a positive integer n
    // scaling factor exp(-mu) and exp(mu)*(x^a*y^b/B(a,b))/a
    double apb = *a + *b;
    double ap1 = *a + 1.0e0;
    int mu = 0;
    double d = 1.0e0;
    if (*n != 1 && *a >= 1.0e0 && apb >= 1.1e0 * ap1) {
        int k1 = 1, k0 = 0;
        mu = static_cast<int>(std::fabs(exparg(&k1)));
        int k = static_cast<int>(exparg(&k0));
        if (k < mu) mu = k;
        d = std::exp(-static_cast<double>(mu));
    }
    double r = brcmp1(&mu, a, b, x, y) / *a;
    if (*n == 1 || r == 0.0e0) return r;
    int nm1 = *n - 1;
    double w = d;
    // k: the index of the largest term
    int k = 0;
    if (*b > 1.0e0) {
        if (*y <= 1.e-4) {
            k = nm1;
        } else {
            double rr = (*b - 1.0e0) * *x / *y - *a;
            if (rr >= 1.0e0) {
                k = nm1;
                double t = nm1;
                if (rr < t) k = static_cast<int>(rr);
            }
        }
        // the increasing terms
        for (int i = 1; i <= k; i++) {
            double l = i - 1;
            d = (apb + l) / (ap1 + l) * *x * d;
            w += d;
        }
    }
    if (k != nm1) {
        // the remaining terms
        for (int i = k + 1; i <= nm1; i++) {
            double l = i - 1;
            d = (apb + l) / (ap1 + l) * *x * d;
            w += d;
            if (d <= *eps * w) break;
        }
    }
    return r * w;
}

double bfrac(double* a, double* b, double* x, double* y, double* lambda, double* eps)
{
    // continued fraction for a, b > 1; lambda = (a + b)*y - b
    double r0f = brcomp(a, b, x, y);
    if (r0f == 0.0e0) return 0.0e0;
    double c = 1.0e0 + *lambda;
    double c0 = *b / *a;
    double c1 = 1.0e0 + 1.0e0 / *a;
    double yp1 = *y + 1.0e0;
    double n = 0.0e0, p = 1.0e0, s = *a + 1.0e0;
    double an = 0.0e0, bn = 1.0e0, anp1 = 1.0e0;
    double bnp1 = c / c1;
    double r = c1 / c;
    for (int k = 0; k < max_terms; k++) {
        n += 1.0e0;
        double t = n / *a;
        double w = n * (*b - n) * *x;
        double e = *a / s;
        double alpha = p * (p + c0) * e * e * (w * *x);
        e = (1.0e0 + t) / (c1 + t + t);
        double beta = n + w / s + e * (c + n * yp1);
        p = 1.0e0 + t;
        s += 2.0e0;
        // update an, bn, anp1, bnp1
        t = alpha * an + beta * anp1;
        an = anp1;
        anp1 = t;
        t = alpha * bn + beta * bnp1;
        bn = bnp1;
        bnp1 = t;
        double rp = r;
        r = anp1 / bnp1;
        if (std::fabs(r - rp) <= *eps * r) break;
        // rescale
        an /= bnp1;
        bn /= bnp1;
        anp1 = r;
        bnp1 = 1.0e0;
    }
    return r0f * r;
}

void bgrat(double* a, double* b, double* x, double* y, double* w, double* eps, int* ierr)
{
    // asymptotic expansion for a large and b <= 1, added to *w
    double c[30], d[30];
    double bm1 = *b - 0.5e0 - 0.5e0;
    double nu = *a + 0.5e0 * bm1;
    double lnx;
    if (*y > 0.375e0) {
        lnx = std::log(*x);
    } else {
        double t = -*y;
        lnx = alnrel(&t);
    }
    double z = -(nu * lnx);
    if (*b * z == 0.0e0) {
        *ierr = 1;
        return;
    }
    // r = exp(-z)*z^b/gamma(b)
    double r = *b * (1.0e0 + gam1(b)) * std::exp(*b * std::log(z));
    r *= std::exp(*a * lnx) * std::exp(0.5e0 * bm1 * lnx);
    double u = algdiv(b, a) + *b * std::log(nu);
    u = r * std::exp(-u);
    if (u == 0.0e0) {
        *ierr = 1;
        return;
    }
    double p, q;
    grat1(b, &z, &r, &p, &q, eps);
    double v = 0.25e0 * (1.0e0 / nu) * (1.0e0 / nu);
    double t2 = 0.25e0 * lnx * lnx;
    double l = *w / u;
    double j = q / r;
    double sum = j;
    double t = 1.0e0, cn = 1.0e0, n2 = 0.0e0;
    for (int n = 1; n <= 30; n++) {
        double bp2n = *b + n2;
        j = (bp2n * (bp2n + 1.0e0) * j + (z + bp2n + 1.0e0) * t) * v;
        n2 += 2.0e0;
        t *= t2;
        cn /= n2 * (n2 + 1.0e0);
        c[n - 1] = cn;
        double s = 0.0e0;
        if (n != 1) {
            double coef = *b - n;
            for (int i = 1; i <= n - 1; i++) {
                s += coef * c[i - 1] * d[n - i - 1];
                coef += *b;
            }
        }
        d[n - 1] = bm1 * cn + s / n;
        double dj = d[n - 1] * j;
        sum += dj;
        if (sum <= 0.0e0) {
            *ierr = 1;
            return;
        }
        if (std::fabs(dj) <= *eps * (sum + l)) break;
    }
    *ierr = 0;
    *w += u * sum;
}

double basym(double* a, double* b, double* lambda, double* eps)
{
    // asymptotic expansion for a and b both large (>= 15), lambda >= 0
    const double e0 = 1.12837916709551e0;   // 2/sqrt(pi)
    const double e1 = .353553390593274e0;   // 2^(-3/2)
    constexpr int num = 20;                 // even; the arrays hold num + 1
    double a0[num + 1], b0[num + 1], c[num + 1], d[num + 1];
    double h, r0, r1, w0;
    if (*a < *b) {
        h = *a / *b;
        r0 = 1.0e0 / (1.0e0 + h);
        r1 = (*b - *a) / *b;
        w0 = 1.0e0 / std::sqrt(*a * (1.0e0 + h));
    } else {
        h = *b / *a;
        r0 = 1.0e0 / (1.0e0 + h);
        r1 = (*b - *a) / *a;
        w0 = 1.0e0 / std::sqrt(*b * (1.0e0 + h));
    }
    double t1a = -(*lambda / *a);
    double t2b = *lambda / *b;
    double f = *a * rlog1(&t1a) + *b * rlog1(&t2b);
    double t = std::exp(-f);
    if (t == 0.0e0) return 0.0e0;
    double z0 = std::sqrt(f);
    double z = 0.5e0 * (z0 / e1);
    double z2 = f + f;
    a0[0] = 2.0e0 / 3.0e0 * r1;
    c[0] = -(0.5e0 * a0[0]);
    d[0] = -c[0];
    int k1 = 1;
    double j0 = 0.5e0 / e0 * erfc1(&k1, &z0);
    double j1 = e1;
    double sum = j0 + d[0] * w0 * j1;
    double s = 1.0e0;
    double h2 = h * h;
    double hn = 1.0e0;
    double w = w0;
    double znm1 = z;
    double zn = z2;
    for (int n = 2; n <= num; n += 2) {
        hn = h2 * hn;
        a0[n - 1] = 2.0e0 * r0 * (1.0e0 + h * hn) / (n + 2.0e0);
        int np1 = n + 1;
        s += hn;
        a0[np1 - 1] = 2.0e0 * r1 * s / (n + 3.0e0);
        for (int i = n; i <= np1; i++) {
            double r = -(0.5e0 * (i + 1.0e0));
            b0[0] = r * a0[0];
            for (int m = 2; m <= i; m++) {
                double bsum = 0.0e0;
                for (int j = 1; j <= m - 1; j++) {
                    int mmj = m - j;
                    bsum += (j * r - mmj) * a0[j - 1] * b0[mmj - 1];
                }
                b0[m - 1] = r * a0[m - 1] + bsum / m;
            }
            c[i - 1] = b0[i - 1] / (i + 1.0e0);
            double dsum = 0.0e0;
            for (int j = 1; j <= i - 1; j++) dsum += d[i - j - 1] * c[j - 1];
            d[i - 1] = -(dsum + c[i - 1]);
        }
        j0 = e1 * znm1 + (n - 1.0e0) * j0;
        j1 = e1 * zn + n * j1;
        znm1 = z2 * znm1;
        zn = z2 * zn;
        w = w0 * w;
        double t0 = d[n - 1] * w * j0;
        w = w0 * w;
        double t1 = d[np1 - 1] * w * j1;
        sum += t0 + t1;
        if (std::fabs(t0) + std::fabs(t1) <= *eps * sum) break;
    }
    double u = std::exp(-bcorr(a, b));
    return e0 * t * u * sum;
}

void bratio(double* a, double* b, double* x, double* y, double* w, double* w1, int* ierr)
{
    int k1 = 1;
    double eps = spmpar(&k1);
    *w = *w1 = 0.0e0;
    if (*a < 0.0e0 || *b < 0.0e0 || std::isnan(*a) || std::isnan(*b)) {
        *ierr = 1;
        return;
    }
    if (*a == 0.0e0 && *b == 0.0e0) {
        *ierr = 2;
        return;
    }
    if (*x < 0.0e0 || *x > 1.0e0 || std::isnan(*x)) {
        *ierr = 3;
        return;
    }
    if (*y < 0.0e0 || *y > 1.0e0 || std::isnan(*y)) {
        *ierr = 4;
        return;
    }
    double z = *x + *y - 0.5e0 - 0.5e0;
    if (std::fabs(z) > 3.0e0 * eps) {
        *ierr = 5;
        return;
    }
    *ierr = 0;
    if (*x == 0.0e0) {
        if (*a == 0.0e0) {
            *ierr = 6;
            return;
        }
        *w = 0.0e0;
        *w1 = 1.0e0;
        return;
    }
    if (*y == 0.0e0) {
        if (*b == 0.0e0) {
            *ierr = 7;
            return;
        }
        *w = 1.0e0;
        *w1 = 0.0e0;
        return;
    }
    if (*a == 0.0e0) {
        *w = 1.0e0;
        *w1 = 0.0e0;
        return;
    }
    if (*b == 0.0e0) {
        *w = 0.0e0;
        *w1 = 1.0e0;
        return;
    }
    eps = fifdmax1(eps, 1.e-15);
    if (fifdmax1(*a, *b) < 1.e-3 * eps) {
        *w = *b / (*a + *b);
        *w1 = *a / (*a + *b);
        return;
    }
    int ind = 0;
    double a0 = *a, b0 = *b, x0 = *x, y0 = *y;
    double lambda = 0;
    int n = 0, ierr1 = 0;
    enum { m_fpser, m_apser, m_bpser, m_bpser_swap, m_bfrac, m_bup_bgrat, m_bgrat,
           m_bup_bpser, m_basym } method;

    if (fifdmin1(a0, b0) <= 1.0e0) {
        // a0 <= 1 or b0 <= 1
        if (*x > 0.5e0) {
            ind = 1;
            a0 = *b;
            b0 = *a;
            x0 = *y;
            y0 = *x;
        }
        if (b0 < fifdmin1(eps, eps * a0)) {
            method = m_fpser;
        } else if (a0 < fifdmin1(eps, eps * b0) && b0 * x0 <= 1.0e0) {
            method = m_apser;
        } else if (fifdmax1(a0, b0) <= 1.0e0) {
            if (a0 >= fifdmin1(0.2e0, b0) || std::pow(x0, a0) <= 0.9e0) {
                method = m_bpser;
            } else if (x0 >= 0.3e0) {
                method = m_bpser_swap;
            } else {
                n = 20;
                method = m_bup_bgrat;
            }
        } else if (b0 <= 1.0e0) {
            method = m_bpser;
        } else if (x0 >= 0.3e0) {
            method = m_bpser_swap;
        } else if (x0 < 0.1e0 && std::pow(x0 * b0, a0) <= 0.7e0) {
            method = m_bpser;
        } else if (b0 > 15.0e0) {
            method = m_bgrat;
        } else {
            n = 20;
            method = m_bup_bgrat;
        }
    } else {
        // a0 > 1 and b0 > 1
        if (*a > *b)
            lambda = (*a + *b) * *y - *b;
        else
            lambda = *a - (*a + *b) * *x;
        if (lambda < 0.0e0) {
            ind = 1;
            a0 = *b;
            b0 = *a;
            x0 = *y;
            y0 = *x;
            lambda = std::fabs(lambda);
        }
        if (b0 < 40.0e0 && b0 * x0 <= 0.7e0)
            method = m_bpser;
        else if (b0 < 40.0e0)
            method = m_bup_bpser;
        else if (a0 > b0)
            method = (b0 <= 100.0e0 || lambda > 0.03e0 * b0) ? m_bfrac : m_basym;
        else
            method = (a0 <= 100.0e0 || lambda > 0.03e0 * a0) ? m_bfrac : m_basym;
    }

    switch (method) {
    case m_fpser:
        *w = fpser(&a0, &b0, &x0, &eps);
        *w1 = 0.5e0 + (0.5e0 - *w);
        break;
    case m_apser:
        *w1 = apser(&a0, &b0, &x0, &eps);
        *w = 0.5e0 + (0.5e0 - *w1);
        break;
    case m_bpser:
        *w = bpser(&a0, &b0, &x0, &eps);
        *w1 = 0.5e0 + (0.5e0 - *w);
        break;
    case m_bpser_swap:
        *w1 = bpser(&b0, &a0, &y0, &eps);
        *w = 0.5e0 + (0.5e0 - *w1);
        break;
    case m_bfrac: {
        double tol = 15.0e0 * eps;
        *w = bfrac(&a0, &b0, &x0, &y0, &lambda, &tol);
        *w1 = 0.5e0 + (0.5e0 - *w);
        break;
    }
    case m_bup_bgrat:
        *w1 = bup(&b0, &a0, &y0, &x0, &n, &eps);
        b0 += n;
        [[fallthrough]];
    case m_bgrat: {
        double tol = 15.0e0 * eps;
        bgrat(&b0, &a0, &y0, &x0, w1, &tol, &ierr1);
        *w = 0.5e0 + (0.5e0 - *w1);
        break;
    }
    case m_bup_bpser: {
        n = static_cast<int>(b0);
        b0 -= n;
        if (b0 == 0.0e0) {
            n -= 1;
            b0 = 1.0e0;
        }
        *w = bup(&b0, &a0, &y0, &x0, &n, &eps);
        if (x0 <= 0.7e0) {
            *w += bpser(&a0, &b0, &x0, &eps);
            *w1 = 0.5e0 + (0.5e0 - *w);
            break;
        }
        if (a0 <= 15.0e0) {
            n = 20;
            *w += bup(&a0, &b0, &x0, &y0, &n, &eps);
            a0 += n;
        }
        double tol = 15.0e0 * eps;
        bgrat(&a0, &b0, &x0, &y0, w, &tol, &ierr1);
        *w1 = 0.5e0 + (0.5e0 - *w);
        break;
    }
    case m_basym: {
        double tol = 100.0e0 * eps;
        *w = basym(&a0, &b0, &lambda, &tol);
        *w1 = 0.5e0 + (0.5e0 - *w);
        break;
    }
    }
    if (ind != 0) {
        double t = *w;
        *w = *w1;
        *w1 = t;
    }
}
