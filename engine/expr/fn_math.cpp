// engine/expr/fn_math.cpp: elementary functions under the missing-value rules, the power operator,
// the standard normal distribution and the small numeric functions of several arguments.
// Everything here runs once per observation or inside likelihood loops: no allocation.
#include <cmath>

#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/numerics/numerics.h"

namespace {
constexpr double sqrt2pi = 2.5066282746310007;
constexpr double pi = 3.14159265358979323846;

inline bool ismiss(double x) { return !(x < misval); }

// Rational Chebyshev coefficients of the normal integral: central (a, b), middle (c, d), tail (p, q).
const double an[5] = {2.2352520354606839287e00, 1.6102823106855587881e02, 1.0676894854603709582e03,
                      1.8154981253343561249e04, 6.5682337918207449113e-2};
const double bn[4] = {4.7202581904688241870e01, 9.7609855173777669322e02, 1.0260932208618978205e04,
                      4.5507789335026729956e04};
const double cn[9] = {3.9894151208813466764e-1, 8.8831497943883759412e00, 9.3506656132177855979e01,
                      5.9727027639480026226e02, 2.4945375852903726711e03, 6.8481904505362823326e03,
                      1.1602651437647350124e04, 9.8427148383839780218e03, 1.0765576773720192317e-8};
const double dn[8] = {2.2266688044328115691e01, 2.3538790178262499861e02, 1.5193775994075548050e03,
                      6.4855582982667607550e03, 1.8615571640885098091e04, 3.4900952721145977266e04,
                      3.8912003286093271411e04, 1.9685429676859990727e04};
const double pn[6] = {2.1589853405795699e-1, 1.274011611602473639e-1, 2.2235277870649807e-2,
                      1.421619193227893466e-3, 2.9112874951168792e-5, 2.307344176494017303e-2};
const double qn[5] = {1.28426009614491121e00, 4.68238212480865118e-1, 6.59881378689285515e-2,
                      3.78239633202758244e-3, 7.29751555083966205e-5};

constexpr double split1 = 0.67448975;
constexpr double split2 = 5.656854249492381;

double central(double x)
{
    double y = std::fabs(x);
    double s = y > 1.11e-16 ? x * x : 0.0;
    double num = an[4] * s, den = s;
    for (int i = 0; i < 3; ++i) {
        num = (num + an[i]) * s;
        den = (den + bn[i]) * s;
    }
    return x * (num + an[3]) / (den + bn[3]);
}

double splitexp(double x, double t)
{
    double x16 = std::trunc(x * 16.0) / 16.0;
    double del = (x - x16) * (x + x16);
    return nxexp(-x16 * x16 * 0.5) * nxexp(-del * 0.5) * t;
}

double middletail(double x)
{
    double y = std::fabs(x);
    double num = cn[8] * y, den = y;
    for (int i = 0; i < 7; ++i) {
        num = (num + cn[i]) * y;
        den = (den + dn[i]) * y;
    }
    return splitexp(y, (num + cn[7]) / (den + dn[7]));
}

double fartail(double x)
{
    double y = std::fabs(x);
    double r = 1.0 / (x * x);
    double num = pn[5] * r, den = r;
    for (int i = 0; i < 4; ++i) {
        num = (num + pn[i]) * r;
        den = (den + qn[i]) * r;
    }
    double t = (0.3989422804014327 - r * (num + pn[4]) / (den + qn[4])) / y;
    return splitexp(x, t);
}

double log1px(double v)
{
    double sum = 0.0, pw = v;
    for (int n = 1; n < 100000; ++n) {
        double next = sum + (n % 2 ? pw / n : -pw / n);
        if (next == sum) break;
        sum = next;
        pw *= v;
    }
    return sum;
}

double old_lnnormal(double x)
{
    if (x < -1e9) return -x * x / 2;
    double a = std::fabs(x), q = x * x;
    double A2 = 1, A1 = q + 2, B2 = a, B1 = (q + 3) * a;
    double H = A1 / B1, Hp1 = 1 / a, Hp2 = 1 / a;
    for (int n = 1; n < 100000; ++n) {
        double k = -(2.0 * n) * (2.0 * n + 1);
        double b = q + 3 + 4.0 * n;
        double A = k * A2 + b * A1, B = k * B2 + b * B1;
        A2 = A1; A1 = A; B2 = B1; B1 = B;
        if (B1 > 1e30) {
            A2 /= 1e30; A1 /= 1e30; B2 /= 1e30; B1 /= 1e30;
        }
        Hp2 = Hp1;
        Hp1 = H;
        H = A1 / B1;
        if (H == Hp1 || H == Hp2 || !std::isfinite(H)) break;
    }
    return nxlog(H) - q / 2 - nxlog(sqrt2pi);
}

// Power series of the absolute-moment function.
double intcp(double a, double k)
{
    double lgk1 = nxlgma(k + 1);
    if (ismiss(lgk1)) return misval;
    double sum = 0.0;
    double ratio = 1.0;
    for (int i = 0; ; ++i) {
        if (std::fabs(ratio) <= 1e-14) break;
        if (i >= 1000) return misval;
        double g = (k - i) / 2.0 + 1;
        double rg = std::round(g);
        if (rg <= 0 && (g == rg || std::fabs(g - rg) <= 1e-12 * std::fabs(g))) continue;
        double lg = nxlgma(g), lf = lnfact(i);
        if (ismiss(lg) || ismiss(lf)) return misval;
        double E = nxexp(lg + lf - lgk1);
        if (ismiss(E) || E == 0) return misval;
        double p2 = nxpow(2.0, g);
        if (ismiss(p2) || p2 == 0) return misval;
        double pa = nxpow(-a, i);
        if (ismiss(pa)) return misval;
        // lngamma is log|gamma|: gamma is negative between an odd negative integer and the next.
        double term = pa / (p2 * E);
        if (g < 0 && std::fmod(std::floor(g), 2.0) != 0) term = -term;
        if (!std::isfinite(term)) return misval;
        sum += term;
        if (sum == 0) return misval;
        ratio = term / sum;
        if (!std::isfinite(ratio)) return misval;
    }
    return sum;
}
}  // namespace

double nxlog(double x) { return (ismiss(x) || x <= 0) ? misval : std::log(x); }

double nxexp(double x)
{
    if (ismiss(x) || x > 709) return misval;
    if (x < -709) return 0.0;
    return std::exp(x);
}

double nxsqrt(double x) { return (ismiss(x) || x < 0) ? misval : std::sqrt(x); }

double nxpow(double x, double y)
{
    if (ismiss(x) || ismiss(y)) return misval;
    if (y == 0) return 1.0;
    if (x == 0) return y > 0 ? 0.0 : misval;
    bool integer = y == std::floor(y);
    if (integer && std::fabs(y) <= 64) {
        double e = x;
        if (y < 0) {
            e = 1.0 / x;
            if (!(std::fabs(e) < misval)) return misval;
        }
        int n = static_cast<int>(std::fabs(y));
        double r = e;
        for (int k = 1; k < n; ++k) r *= e;
        return (std::fabs(r) >= misval || std::isnan(r)) ? misval : r;
    }
    double l = nxlog(x);
    if (!ismiss(l)) return nxexp(l * y);
    if (x < 0 && integer) {
        double r = nxexp(nxlog(-x) * y);
        if (ismiss(r)) return misval;
        return std::floor(y / 2) != y / 2 ? -r : r;
    }
    return misval;
}

double nxsin(double x) { return (ismiss(x) || x < -1e18 || x > 1e18) ? misval : std::sin(x); }
double nxcos(double x) { return (ismiss(x) || x < -1e18 || x > 1e18) ? misval : std::cos(x); }
double nxtan(double x)
{
    if (ismiss(x) || x < -1e18 || x > 1e18) return misval;
    double c = std::cos(x);
    if (c == 0) return misval;
    return std::sin(x) / c;
}
double nxatan(double x) { return ismiss(x) ? misval : std::atan(x); }
double nxasin(double x)
{
    if (ismiss(x)) return misval;
    if (x == 1) return pi / 2;
    if (x == -1) return -pi / 2;
    double r = nxsqrt(1 - x * x);
    return ismiss(r) ? misval : std::atan(x / r);
}
double nxacos(double x)
{
    if (ismiss(x)) return misval;
    if (x == 1) return 0.0;
    if (x == -1) return pi;
    double r = nxsqrt(1 - x * x);
    return ismiss(r) ? misval : pi / 2 - std::atan(x / r);
}
double nxatan2(double y, double x) { return (ismiss(y) || ismiss(x)) ? misval : std::atan2(y, x); }

double nxtanh(double x)
{
    if (ismiss(x)) return misval;
    if (x < 0) {
        double e = nxexp(2 * x);
        return (e - 1) / (1 + e);
    }
    if (x > 0) {
        double e = nxexp(-2 * x);
        return (1 - e) / (1 + e);
    }
    return 0.0;
}
double nxatanh(double x)
{
    if (ismiss(x) || x <= -1 || x >= 1) return misval;
    double l = nxlog((1 + x) / (1 - x));
    return ismiss(l) ? misval : 0.5 * l;
}
double nxlogit(double x)
{
    if (ismiss(x) || x <= 0 || x >= 1) return misval;
    return nxlog(x / (1 - x));
}
double nxinvlogit(double x)
{
    if (ismiss(x)) return misval;
    if (x < 0) {
        double e = nxexp(x);
        return e / (e + 1);
    }
    if (x > 0) return 1 / (nxexp(-x) + 1);
    return 0.5;
}
double nxcloglog(double x)
{
    if (ismiss(x) || x <= 0 || x >= 1) return misval;
    double l = nxlog(1 - x);
    return ismiss(l) ? misval : nxlog(-l);
}
double nxinvcloglog(double x)
{
    if (ismiss(x)) return misval;
    double e = nxexp(x);
    if (ismiss(e)) return misval;
    return 1 - nxexp(-e);
}

double nxnormal(double x)
{
    if (ismiss(x)) return misval;
    if (x == 0) return 0.5;
    double y = std::fabs(x);
    if (y <= split1) return 0.5 + central(x);
    double t;
    if (y <= split2) {
        t = middletail(x);
    } else {
        if (x < -37.519) return 0.0;
        if (x >= 8.572) return 1.0;
        t = fartail(x);
    }
    return x < 0 ? t : 1 - t;
}

double nxlnnormal(double x)
{
    if (ismiss(x)) return misval;
    if (x == 0) return nxlog(0.5);
    if (x > 38) return 0.0;
    if (x < -37.519) return old_lnnormal(x);
    double y = std::fabs(x);
    if (y <= split1) return nxlog(0.5 + central(x));
    if (y <= split2) {
        double t = middletail(x);
        if (x < 0) return nxlog(t);
        return t >= 0.1 ? nxlog(1 - t) : log1px(-t);
    }
    double t = fartail(x);
    return x < 0 ? nxlog(t) : log1px(-t);
}

double inormal(double p)
{
    if (!(p > 0) || p >= 1) return misval;
    double q = p - 0.5;
    if (std::fabs(q) <= 0.425) {
        double r = 0.180625 - q * q;
        return q * (((((((2.5090809287301226727e+3 * r + 3.3430575583588128105e+4) * r +
                         6.7265770927008700853e+4) * r + 4.5921953931549871457e+4) * r +
                       1.3731693765509461125e+4) * r + 1.9715909503065514427e+3) * r +
                     1.3314166789178437745e+2) * r + 3.3871328727963666080e0) /
               (((((((5.2264952788528545610e+3 * r + 2.8729085735721942674e+4) * r +
                     3.9307895800092710610e+4) * r + 2.1213794301586595867e+4) * r +
                   5.3941960214247511077e+3) * r + 6.8718700749205790830e+2) * r +
                 4.2313330701600911252e+1) * r + 1.0);
    }
    double r = nxsqrt(-nxlog(q < 0 ? p : 1 - p));
    if (ismiss(r)) return misval;
    double v;
    if (r <= 5) {
        r -= 1.6;
        v = (((((((7.74545014278341407640e-4 * r + 2.27238449892691845833e-2) * r +
                  2.41780725177450611770e-1) * r + 1.27045825245236838258e0) * r +
                3.64784832476320460504e0) * r + 5.76949722146069140550e0) * r +
              4.63033784615654529590e0) * r + 1.42343711074968357734e0) /
            (((((((1.05075007164441684324e-9 * r + 5.47593808499534494600e-4) * r +
                  1.51986665636164571966e-2) * r + 1.48103976427480074590e-1) * r +
                6.89767334985100004550e-1) * r + 1.67638483018380384940e0) * r +
              2.05319162663775882187e0) * r + 1.0);
    } else {
        r -= 5;
        v = (((((((2.01033439929228813265e-7 * r + 2.71155556874348757815e-5) * r +
                  1.24266094738807843860e-3) * r + 2.65321895265761230930e-2) * r +
                2.96560571828504891230e-1) * r + 1.78482653991729133580e0) * r +
              5.46378491116411436990e0) * r + 6.65790464350110377720e0) /
            (((((((2.04426310338993978564e-15 * r + 1.42151175831644588870e-7) * r +
                  1.84631831751005468180e-5) * r + 7.86869131145613259100e-4) * r +
                1.48753612908506148525e-2) * r + 1.36929880922735805310e-1) * r +
              5.99832206555887937690e-1) * r + 1.0);
    }
    return q < 0 ? -v : v;
}

double normald(double z)
{
    if (ismiss(z)) return misval;
    return std::exp(-z * z / 2) / sqrt2pi;
}

double lnnormald(double z)
{
    if (ismiss(z)) return misval;
    double r = -0.5 * z * z - nxlog(sqrt2pi);
    return std::isfinite(r) ? r : misval;
}

double normalden(double x, double m, double s)
{
    if (ismiss(x) || ismiss(m) || ismiss(s) || s <= 0) return misval;
    double r = normald((x - m) / s);
    if (ismiss(r)) return misval;
    r /= s;
    return std::isfinite(r) ? r : misval;
}

double lnnormalden(double x, double m, double s)
{
    if (ismiss(x) || ismiss(m) || ismiss(s) || s <= 0) return misval;
    double r = lnnormald((x - m) / s);
    if (ismiss(r)) return misval;
    r -= nxlog(s);
    return std::isfinite(r) ? r : misval;
}

double eabsk(double m, double s, double k)
{
    if (ismiss(m) || ismiss(s) || ismiss(k) || s <= 0 || k < 0) return misval;
    double a = m / s;
    if (!std::isfinite(a)) return misval;
    if (k == 0) return 1.0;
    double sk = nxpow(s, k);
    double s1 = intcp(a, k), s2 = intcp(-a, k);
    if (ismiss(sk) || ismiss(s1) || ismiss(s2)) return misval;
    return sk * (s1 + s2);
}

double xeqacode(double x, double n, double x0, double x1)
{
    if (ismiss(n) || n <= 0 || n >= 1000 || ismiss(x0) || ismiss(x1) || x0 >= x1) return misval;
    if (ismiss(x)) return x;
    double step = (x1 - x0) / n;
    int k = static_cast<int>(n);
    double b = x0;
    for (int i = 1; i < k; ++i) {
        b += step;
        if (x <= b) return b;
    }
    return x1;
}

double xeqmxmn(int ismax, const double* a, int n)
{
    double r = misval;
    for (int i = n - 1; i >= 0; --i) {
        double v = a[i];
        if (ismiss(v)) continue;
        if (ismiss(r) || (ismax ? v > r : v < r)) r = v;
    }
    return r;
}

double xeqmod(double x, double y)
{
    if (ismiss(x) || ismiss(y) || y <= 0) return misval;
    double r = x - y * std::floor(x / y);
    if (r < 0) r += y;
    return r;
}
