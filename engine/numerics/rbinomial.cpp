// engine/numerics/rbinomial.cpp: binomial variates: inversion for small means, a search from
// the mode (MDU) for middle ones, BTPE above 125.
#include <algorithm>
#include <cmath>

#include "engine/numerics/numerics.h"
#include "engine/numerics/random_internal.h"

namespace {
using namespace nxrand;

// Binomial(n, p) probability of x through Stirling's series.
double rbinomial_pm(double x, double n, double p)
{
    if (x == 0) return gpow(1 - p, n);
    if (x == n) return gpow(p, n);
    double d1 = randd_stirling(n + 1), d2 = randd_stirling(x + 1), d3 = randd_stirling(n - x + 1);
    if (d1 >= mis || d2 >= mis || d3 >= mis) return mis;
    double l1 = glog((n + 1) * (1 - p) / (n - x + 1));
    double l2 = glog(p * (n - x + 1) / ((1 - p) * (x + 1)));
    if (l1 >= mis || l2 >= mis) return mis;
    double e = gexp(n * l1 + x * l2 + d1 - d2 - d3);
    if (e >= mis) return mis;
    double r = 1.0844375514192277 * std::sqrt((n + 1) / ((x + 1) * (n - x + 1))) * e;
    return finite_or_mis(r);
}

struct inv_cache {
    double n = 0, p = 0, pp, qq, f0, odds;
    bool flip;
};

void rbinomial_inv(int64_t cnt, double* out, int64_t stride, double n, double p)
{
    static inv_cache c;
    if (n != c.n || changed(p, c.p, deps())) {
        c.flip = p > 0.5;
        c.pp = std::min(p, 1 - p);
        c.qq = 1 - c.pp;
        c.f0 = std::pow(c.qq, n);
        c.odds = c.pp / c.qq;
        c.n = n;
        c.p = p;
    }
    for (int64_t i = 0; i < cnt; ++i) {
        double u = U(), f = c.f0, k = 0;
        for (;;) {
            u -= f;
            if (u <= 0) break;
            f = f * (n - k) / (k + 1) * c.odds;
            k += 1;
            if (k > n) {
                k = 0;
                break;
            }
        }
        out[i * stride] = c.flip ? n - k : k;
        if (poll500(i)) return;
    }
}

void rbinomial_MDU(int64_t cnt, double* out, int64_t stride, double n, double p)
{
    static double on = 0, op = 0, pp, qq, M, pm;
    static bool flip;
    if (n != on || changed(p, op, deps())) {
        flip = p > 0.5;
        pp = std::min(p, 1 - p);
        qq = 1 - pp;
        M = std::floor((n + 1) * pp);
        pm = rbinomial_pm(M, n, pp);
        on = n;
        op = p;
    }
    if (pm >= mis) {
        random_set(cnt, out, stride, mis);
        return;
    }
    for (int64_t i = 0; i < cnt; ++i) {
        double u = U() - pm, k = M;
        if (u > 0) {
            double plo = pm, phi = pm, xlo = M, xhi = M;
            bool found = false;
            while (!found) {
                if (xlo >= 1) {
                    plo = plo * xlo * qq / ((n - xlo + 1) * pp);
                    xlo -= 1;
                    u -= plo;
                    if (u <= 0) {
                        k = xlo;
                        found = true;
                        break;
                    }
                }
                if (xhi >= n) break;
                phi = phi * (n - xhi) * pp / (qq * (xhi + 1));
                xhi += 1;
                if (phi == 0) break;
                u -= phi;
                if (u <= 0) {
                    k = xhi;
                    found = true;
                }
            }
            if (!found) k = M;   // the search ran out: the mode
        }
        out[i * stride] = flip ? n - k : k;
        if (poll500(i)) return;
    }
}

void rbinomial_BTPE(int64_t cnt, double* out, int64_t stride, double n, double p)
{
    static double on = 0, op = 0, r, q, fm, M, npq, p1, xm, xl, xr, c0, ll, lr, p2, p3, p4, sp, a, dsum;
    static bool flip, haveD;
    if (n != on || changed(p, op, deps())) {
        flip = p > 0.5;
        r = std::min(p, 1 - p);
        q = 1 - r;
        fm = (n + 1) * r;
        M = std::floor(fm);
        npq = n * r * q;
        p1 = std::floor(2.195 * std::sqrt(npq) - 4.6 * q) + 0.5;
        xm = M + 0.5;
        xl = xm - p1;
        xr = xm + p1;
        c0 = 0.134 + 20.5 / (15.3 + M);
        double al = (fm - xl) / (fm - xl * r);
        ll = al * (1 + 0.5 * al);
        double ar = (xr - fm) / (xr * q);
        lr = ar * (1 + 0.5 * ar);
        p2 = p1 * (1 + 2 * c0);
        p3 = p2 + c0 / ll;
        p4 = p3 + c0 / lr;
        sp = r / q;
        a = sp * (n + 1);
        haveD = false;
        on = n;
        op = p;
    }
    for (int64_t i = 0; i < cnt; ++i) {
        double k;
        for (;;) {
            double u = p4 * U(), v = U();
            if (u <= p1) {
                k = std::floor(xm - p1 * v + u);
                break;
            }
            if (u <= p2) {
                double x = xl + (u - p1) / c0;
                v = v * c0 + 1 - std::fabs(M - x + 0.5) / p1;
                if (v > 1) continue;
                k = std::floor(x);
            } else if (u <= p3) {
                k = std::floor(xl + std::log(v) / ll);
                if (k < 0) continue;
                v = v * (u - p2) * ll;
            } else {
                k = std::floor(xr - std::log(v) / lr);
                if (k > n) continue;
                v = v * (u - p3) * lr;
            }
            double y = std::fabs(k - M);
            if (y <= 20 || y >= npq / 2 - 1) {
                double f = 1;
                if (M < k)
                    for (double j = M + 1; j <= k; ++j) f *= a / j - sp;
                else if (M > k)
                    for (double j = k + 1; j <= M; ++j) f /= a / j - sp;
                if (v <= f) break;
                continue;
            }
            double alv = std::log(v);
            double rho = (y / npq) * (((y / 3 + 0.625) * y + 1.0 / 6.0) / npq + 0.5);
            double t = -y * y / (2 * npq);
            if (alv < t - rho) break;
            if (alv > t + rho) continue;
            if (!haveD) {
                double d1 = randd_stirling(M + 1), d2 = randd_stirling(n - M + 1);
                dsum = d1 >= mis || d2 >= mis ? mis : d1 + d2;
                haveD = true;
            }
            if (dsum >= mis) {
                random_set(cnt, out, stride, mis);
                return;
            }
            double dk1 = randd_stirling(k + 1), dk2 = randd_stirling(n - k + 1);
            if (dk1 >= mis || dk2 >= mis) continue;
            if (alv <= (M + 0.5) * std::log((M + 1) / (k + 1)) +
                           (n - M + 0.5) * std::log((n - M + 1) / (n - k + 1)) +
                           (k - M) * std::log((n - k + 1) * r / ((k + 1) * q)) + dsum - dk1 - dk2)
                break;
        }
        out[i * stride] = flip ? n - k : k;
        if (poll500(i)) return;
    }
}
}  // namespace

void rbinomial_(int64_t cnt, double* out, int64_t stride, double trials, double p)
{
    const double n = trials < mis ? std::floor(trials) : mis;
    if (!(n >= 1 && n <= 1e11 && p >= 1e-8 && p <= 1 - 1e-8)) {
        random_set(cnt, out, stride, mis);
        return;
    }
    const double s = n * std::min(p, 1 - p);
    if (n > max_nxlong || s > 125)
        rbinomial_BTPE(cnt, out, stride, n, p);
    else if (s <= 15)
        rbinomial_inv(cnt, out, stride, n, p);
    else
        rbinomial_MDU(cnt, out, stride, n, p);
}
