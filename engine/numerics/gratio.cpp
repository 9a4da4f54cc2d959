// engine/numerics/gratio.cpp: the regularized incomplete gamma ratios P(a,x) and Q(a,x).
// Method: the ratio routine of ACM TOMS Algorithm 654 (Didonato and Morris, 1986):
// Taylor series, continued fraction, finite sums for whole and half-whole a, and
// Temme's uniform asymptotic expansion for large a.
#include <cmath>

#include "engine/numerics/ratio_kernels.h"

namespace {
constexpr int max_terms = 10000;  // guards the series and fractions beyond the analysed range
constexpr double rt2pin = .398942280401433e0;  // 1/sqrt(2 pi)
}  // namespace

void grat1(double* a, double* x, double* r, double* p, double* q, double* eps)
{
    // P(a,x), Q(a,x) for a <= 1, given r = e^-x * x^a / gamma(a)
    if (*a * *x == 0.0e0) {
        if (*x <= *a) {
            *p = 0.0e0;
            *q = 1.0e0;
        } else {
            *p = 1.0e0;
            *q = 0.0e0;
        }
        return;
    }
    if (*a == 0.5e0) {
        double rx = std::sqrt(*x);
        if (*x < 0.25e0) {
            *p = erf1(&rx);
            *q = 0.5e0 + (0.5e0 - *p);
        } else {
            int k0 = 0;
            *q = erfc1(&k0, &rx);
            *p = 0.5e0 + (0.5e0 - *q);
        }
        return;
    }
    if (*x < 1.1e0) {
        // Taylor series for P(a,x)/x^a
        double an = 3.0e0;
        double c = *x;
        double sum = *x / (*a + 3.0e0);
        double tol = 0.1e0 * *eps / (*a + 1.0e0);
        for (int k = 0; k < max_terms; k++) {
            an += 1.0e0;
            c = -(c * (*x / an));
            double t = c / (*a + an);
            sum += t;
            if (std::fabs(t) <= tol) break;
        }
        double j = *a * *x * ((sum / 6.0e0 - 0.5e0 / (*a + 2.0e0)) * *x + 1.0e0 / (*a + 1.0e0));
        double z = *a * std::log(*x);
        double h = gam1(a);
        double g = 1.0e0 + h;
        bool direct = (*x < 0.25e0) ? !(z > -.13394e0) : !(*a < *x / 2.59e0);
        if (direct) {
            double w = std::exp(z);
            *p = w * g * (0.5e0 + (0.5e0 - j));
            *q = 0.5e0 + (0.5e0 - *p);
            return;
        }
        double l = rexp(&z);
        double w = 0.5e0 + (0.5e0 + l);
        *q = (w * j - l) * g - h;
        if (*q < 0.0e0) {
            *p = 1.0e0;
            *q = 0.0e0;
            return;
        }
        *p = 0.5e0 + (0.5e0 - *q);
        return;
    }
    // continued fraction
    double a2nm1 = 1.0e0, a2n = 1.0e0;
    double b2nm1 = *x;
    double b2n = *x + (1.0e0 - *a);
    double c = 1.0e0;
    double an0 = a2n / b2n;
    for (int k = 0; k < max_terms; k++) {
        a2nm1 = *x * a2n + c * a2nm1;
        b2nm1 = *x * b2n + c * b2nm1;
        double am0 = a2nm1 / b2nm1;
        c += 1.0e0;
        double cma = c - *a;
        a2n = a2nm1 + cma * a2n;
        b2n = b2nm1 + cma * b2n;
        an0 = a2n / b2n;
        if (std::fabs(an0 - am0) < *eps * an0) break;
    }
    *q = *r * an0;
    *p = 0.5e0 + (0.5e0 - *q);
}

double rcomp_large(double* a, double* az)
{
    double t = (1.0e0 / *a) * (1.0e0 / *a);
    double t1 = (((0.75e0 * t - 1.0e0) * t + 3.5e0) * t - 105.0e0) / (*a * 1260.0e0);
    t1 -= *az;
    return rt2pin * std::sqrt(*a) * std::exp(t1);
}

void gratio(double* a, double* x, double* ans, double* qans, int* ind)
{
    const double alog10 = 2.30258509299405e0;
    const double d10 = -.185185185185185e-02, d20 = .413359788359788e-02,
                 d30 = .649434156378601e-03, d40 = -.861888290916712e-03,
                 d50 = -.336798553366358e-03, d60 = .531307936463992e-03,
                 d70 = .344367606892378e-03;
    const double rtpi = 1.77245385090552e0;    // sqrt(pi)
    const double third = .333333333333333e0;
    static const double acc0[3] = {5.e-15, 5.e-7, 5.e-4};
    static const double big[3] = {20.0e0, 14.0e0, 10.0e0};
    static const double e00[3] = {.25e-3, .25e-1, .14e0};
    static const double x00[3] = {31.0e0, 17.0e0, 9.7e0};
    static const double d0[13] = {
        .833333333333333e-01,  -.148148148148148e-01, .115740740740741e-02,
        .352733686067019e-03,  -.178755144032922e-03, .391926317852244e-04,
        -.218544851067999e-05, -.185406221071516e-05, .829671134095309e-06,
        -.176659527368261e-06, .670785354340150e-08,  .102618097842403e-07,
        -.438203601845335e-08};
    static const double d1[12] = {
        -.347222222222222e-02, .264550264550265e-02,  -.990226337448560e-03,
        .205761316872428e-03,  -.401877572016461e-06, -.180985503344900e-04,
        .764916091608111e-05,  -.161209008945634e-05, .464712780280743e-08,
        .137863344691572e-06,  -.575254560351770e-07, .119516285997781e-07};
    static const double d2[10] = {
        -.268132716049383e-02, .771604938271605e-03,  .200938786008230e-05,
        -.107366532263652e-03, .529234488291201e-04,  -.127606351886187e-04,
        .342357873409614e-07,  .137219573090629e-05,  -.629899213838006e-06,
        .142806142060642e-06};
    static const double d3[8] = {
        .229472093621399e-03,  -.469189494395256e-03, .267720632062839e-03,
        -.756180167188398e-04, -.239650511386730e-06, .110826541153473e-04,
        -.567495282699160e-05, .142309007324359e-05};
    static const double d4[6] = {.784039221720067e-03,  -.299072480303190e-03,
                                 -.146384525788434e-05, .664149821546512e-04,
                                 -.396836504717943e-04, .113757269706784e-04};
    static const double d5[4] = {-.697281375836586e-04, .277275324495939e-03,
                                 -.199325705161888e-03, .679778047793721e-04};
    static const double d6[2] = {-.592166437353694e-03, .270878209671804e-03};

    auto set_p = [&](double p) {
        *ans = p;
        *qans = 0.5e0 + (0.5e0 - p);
    };
    auto set_q = [&](double q) {
        *qans = q;
        *ans = 0.5e0 + (0.5e0 - q);
    };
    auto fail = [&] { *ans = 2.0e0; };
    // no reliable expansion: the limits by the side of a on which x lies
    auto limits = [&] {
        if (*x <= *a)
            set_p(0.0e0);
        else
            set_p(1.0e0);
    };

    int k1 = 1, k0 = 0;
    double e = spmpar(&k1);
    if (*a < 0.0e0 || *x < 0.0e0 || std::isnan(*a) || std::isnan(*x)) return fail();
    if (*a == 0.0e0 && *x == 0.0e0) return fail();
    int iop = *ind + 1;
    if (iop != 1 && iop != 2) iop = 3;
    double acc = fifdmax1(acc0[iop - 1], e);
    double e0 = e00[iop - 1];
    double x0 = x00[iop - 1];

    double r = 0;
    enum { taylor, asymptotic, contfrac } tail;

    if (*a < 1.0e0) {
        if (*a == 0.5e0) {
            double rx = std::sqrt(*x);
            if (*x < 0.25e0)
                set_p(erf1(&rx));
            else
                set_q(erfc1(&k0, &rx));
            return;
        }
        if (*x < 1.1e0) {
            // Taylor series for P(a,x)/x^a
            double an = 3.0e0;
            double c = *x;
            double sum = *x / (*a + 3.0e0);
            double tol = 3.0e0 * acc / (*a + 1.0e0);
            for (int k = 0; k < max_terms; k++) {
                an += 1.0e0;
                c = -(c * (*x / an));
                double t = c / (*a + an);
                sum += t;
                if (std::fabs(t) <= tol) break;
            }
            double j = *a * *x * ((sum / 6.0e0 - 0.5e0 / (*a + 2.0e0)) * *x + 1.0e0 / (*a + 1.0e0));
            double z = *a * std::log(*x);
            double h = gam1(a);
            double g = 1.0e0 + h;
            bool direct = (*x < 0.25e0) ? !(z > -.13394e0) : !(*a < *x / 2.59e0);
            if (direct) {
                double w = std::exp(z);
                set_p(w * g * (0.5e0 + (0.5e0 - j)));
                return;
            }
            double l = rexp(&z);
            double w = 0.5e0 + (0.5e0 + l);
            double q = (w * j - l) * g - h;
            if (q < 0.0e0) return set_p(1.0e0);
            set_q(q);
            return;
        }
        double t1 = *a * std::log(*x) - *x;
        double u = *a * std::exp(t1);
        if (u == 0.0e0) return set_p(1.0e0);
        r = u * (1.0e0 + gam1(a));
        tail = contfrac;
    } else if (*a < big[iop - 1]) {
        if (*a <= *x && *x < x0) {
            double twoa = *a + *a;
            long m = static_cast<long>(fifidint(twoa));
            if (twoa == static_cast<double>(m)) {
                // finite sums for Q when a >= 1 and 2a is an integer
                long i = m / 2;
                double sum, t, c;
                long n;
                if (*a == static_cast<double>(i)) {
                    sum = std::exp(-*x);
                    t = sum;
                    n = 1;
                    c = 0.0e0;
                } else {
                    double rtx = std::sqrt(*x);
                    sum = erfc1(&k0, &rtx);
                    t = std::exp(-*x) / (rtpi * rtx);
                    n = 0;
                    c = -0.5e0;
                }
                while (n != i) {
                    n += 1;
                    c += 1.0e0;
                    t = *x * t / c;
                    sum += t;
                }
                set_q(sum);
                return;
            }
        }
        double t1 = *a * std::log(*x) - *x;
        r = std::exp(t1) / Xgamm(a);
        if (r == 0.0e0) return limits();
        tail = (*x <= fifdmax1(*a, alog10)) ? taylor : (*x < x0 ? contfrac : asymptotic);
    } else {
        // large a
        double l = *x / *a;
        if (l == 0.0e0) return set_p(0.0e0);
        double s = 0.5e0 + (0.5e0 - l);
        double z = rlog(&l);
        if (z >= 700.0e0 / *a) {
            if (std::fabs(s) <= 2.0e0 * e) return fail();
            return limits();
        }
        double y = *a * z;
        double rta = std::sqrt(*a);
        if (std::fabs(s) <= e0 / rta) {
            // Temme expansion for l = 1
            if (*a * e * e > 3.28e-3) return fail();
            double c = 0.5e0 + (0.5e0 - y);
            double w = (0.5e0 - std::sqrt(y) * (0.5e0 + (0.5e0 - y / 3.0e0)) / rtpi) / c;
            double u = 1.0e0 / *a;
            z = std::sqrt(z + z);
            if (l < 1.0e0) z = -z;
            double t;
            if (iop == 1) {
                double c0 = ((((((d0[6] * z + d0[5]) * z + d0[4]) * z + d0[3]) * z + d0[2]) * z +
                              d0[1]) * z + d0[0]) * z - third;
                double c1 = (((((d1[5] * z + d1[4]) * z + d1[3]) * z + d1[2]) * z + d1[1]) * z +
                             d1[0]) * z + d10;
                double c2 = ((((d2[4] * z + d2[3]) * z + d2[2]) * z + d2[1]) * z + d2[0]) * z + d20;
                double c3 = (((d3[3] * z + d3[2]) * z + d3[1]) * z + d3[0]) * z + d30;
                double c4 = (d4[1] * z + d4[0]) * z + d40;
                double c5 = (d5[1] * z + d5[0]) * z + d50;
                double c6 = d6[0] * z + d60;
                t = ((((((d70 * u + c6) * u + c5) * u + c4) * u + c3) * u + c2) * u + c1) * u + c0;
            } else if (iop == 2) {
                double c0 = (d0[1] * z + d0[0]) * z - third;
                double c1 = d1[0] * z + d10;
                t = (d20 * u + c1) * u + c0;
            } else {
                t = d0[0] * z - third;
            }
            if (l < 1.0e0)
                set_p(c * (w - rt2pin * t / rta));
            else
                set_q(c * (w + rt2pin * t / rta));
            return;
        }
        if (std::fabs(s) <= 0.4e0) {
            // general Temme expansion
            if (std::fabs(s) <= 2.0e0 * e && *a * e * e > 3.28e-3) return fail();
            double c = std::exp(-y);
            double ry = std::sqrt(y);
            double w = 0.5e0 * erfc1(&k1, &ry);
            double u = 1.0e0 / *a;
            z = std::sqrt(z + z);
            if (l < 1.0e0) z = -z;
            double t;
            if (iop == 1 && std::fabs(s) <= 1.e-3) {
                double c0 = ((((((d0[6] * z + d0[5]) * z + d0[4]) * z + d0[3]) * z + d0[2]) * z +
                              d0[1]) * z + d0[0]) * z - third;
                double c1 = (((((d1[5] * z + d1[4]) * z + d1[3]) * z + d1[2]) * z + d1[1]) * z +
                             d1[0]) * z + d10;
                double c2 = ((((d2[4] * z + d2[3]) * z + d2[2]) * z + d2[1]) * z + d2[0]) * z + d20;
                double c3 = (((d3[3] * z + d3[2]) * z + d3[1]) * z + d3[0]) * z + d30;
                double c4 = (d4[1] * z + d4[0]) * z + d40;
                double c5 = (d5[1] * z + d5[0]) * z + d50;
                double c6 = d6[0] * z + d60;
                t = ((((((d70 * u + c6) * u + c5) * u + c4) * u + c3) * u + c2) * u + c1) * u + c0;
            } else if (iop == 1) {
                double c0 = ((((((((((((d0[12] * z + d0[11]) * z + d0[10]) * z + d0[9]) * z +
                                     d0[8]) * z + d0[7]) * z + d0[6]) * z + d0[5]) * z + d0[4]) *
                                 z + d0[3]) * z + d0[2]) * z + d0[1]) * z + d0[0]) * z - third;
                double c1 = (((((((((((d1[11] * z + d1[10]) * z + d1[9]) * z + d1[8]) * z +
                                    d1[7]) * z + d1[6]) * z + d1[5]) * z + d1[4]) * z + d1[3]) *
                                z + d1[2]) * z + d1[1]) * z + d1[0]) * z + d10;
                double c2 = (((((((((d2[9] * z + d2[8]) * z + d2[7]) * z + d2[6]) * z + d2[5]) *
                                  z + d2[4]) * z + d2[3]) * z + d2[2]) * z + d2[1]) * z + d2[0]) *
                                z + d20;
                double c3 = (((((((d3[7] * z + d3[6]) * z + d3[5]) * z + d3[4]) * z + d3[3]) * z +
                               d3[2]) * z + d3[1]) * z + d3[0]) * z + d30;
                double c4 = (((((d4[5] * z + d4[4]) * z + d4[3]) * z + d4[2]) * z + d4[1]) * z +
                             d4[0]) * z + d40;
                double c5 = (((d5[3] * z + d5[2]) * z + d5[1]) * z + d5[0]) * z + d50;
                double c6 = (d6[1] * z + d6[0]) * z + d60;
                t = ((((((d70 * u + c6) * u + c5) * u + c4) * u + c3) * u + c2) * u + c1) * u + c0;
            } else if (iop == 2) {
                double c0 = (((((d0[5] * z + d0[4]) * z + d0[3]) * z + d0[2]) * z + d0[1]) * z +
                             d0[0]) * z - third;
                double c1 = (((d1[3] * z + d1[2]) * z + d1[1]) * z + d1[0]) * z + d10;
                double c2 = d2[0] * z + d20;
                t = (c2 * u + c1) * u + c0;
            } else {
                t = ((d0[2] * z + d0[1]) * z + d0[0]) * z - third;
            }
            if (l < 1.0e0)
                set_p(c * (w - rt2pin * t / rta));
            else
                set_q(c * (w + rt2pin * t / rta));
            return;
        }
        r = rcomp_large(a, &y);
        if (r == 0.0e0) return limits();
        tail = (*x <= fifdmax1(*a, alog10)) ? taylor : (*x < x0 ? contfrac : asymptotic);
    }

    double wk[20];
    if (tail == taylor) {
        // Taylor series for P/r
        double apn = *a + 1.0e0;
        double t = *x / apn;
        wk[0] = t;
        int n;
        for (n = 2; n <= 20; n++) {
            apn += 1.0e0;
            t *= *x / apn;
            if (t <= 1.e-3) break;
            wk[n - 1] = t;
        }
        if (n > 20) n = 20;
        double sum = t;
        double tol = 0.5e0 * acc;
        for (int k = 0; k < max_terms; k++) {
            apn += 1.0e0;
            t *= *x / apn;
            sum += t;
            if (t <= tol) break;
        }
        for (int m = 1, mx = n - 1; m <= mx; m++) {
            n -= 1;
            sum += wk[n - 1];
        }
        set_p(r / *a * (1.0e0 + sum));
        return;
    }
    if (tail == asymptotic) {
        double amn = *a - 1.0e0;
        double t = amn / *x;
        wk[0] = t;
        int n;
        for (n = 2; n <= 20; n++) {
            amn -= 1.0e0;
            t *= amn / *x;
            if (std::fabs(t) <= 1.e-3) break;
            wk[n - 1] = t;
        }
        if (n > 20) n = 20;
        double sum = t;
        for (int k = 0; k < max_terms && std::fabs(t) > acc; k++) {
            amn -= 1.0e0;
            t *= amn / *x;
            sum += t;
        }
        for (int m = 1, mx = n - 1; m <= mx; m++) {
            n -= 1;
            sum += wk[n - 1];
        }
        set_q(r / *x * (1.0e0 + sum));
        return;
    }
    // continued fraction
    double tol = fifdmax1(5.0e0 * e, acc);
    double a2nm1 = 1.0e0, a2n = 1.0e0;
    double b2nm1 = *x;
    double b2n = *x + (1.0e0 - *a);
    double c = 1.0e0;
    double an0 = a2n / b2n;
    for (int k = 0; k < max_terms; k++) {
        a2nm1 = *x * a2n + c * a2nm1;
        b2nm1 = *x * b2n + c * b2nm1;
        double am0 = a2nm1 / b2nm1;
        c += 1.0e0;
        double cma = c - *a;
        a2n = a2nm1 + cma * a2n;
        b2n = b2nm1 + cma * b2n;
        an0 = a2n / b2n;
        if (std::fabs(an0 - am0) < tol * an0) break;
    }
    set_q(r * an0);
}
