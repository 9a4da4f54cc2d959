// engine/numerics/ratio_support.cpp: machine constants and the elementary special functions
// under the incomplete beta and gamma ratio kernels (ln gamma near its small arguments,
// 1/gamma(a+1) - 1, the error functions, digamma, e^x - 1, x - 1 - ln x, ln(1+a)).
// Coefficients are those published with ACM TOMS Algorithms 708 and 654.
#include <cmath>

#include "engine/numerics/ratio_kernels.h"

int ipmpar(int* i)
{
    static const int imach[11] = {0, 2, 31, 2147483647, 2, 24, -125, 128, 53, -1021, 1024};
    return imach[*i];
}

double spmpar(int* i)
{
    int k4 = 4, k8 = 8, k9 = 9, k10 = 10;
    double b = ipmpar(&k4);
    if (*i <= 1) {
        int m = ipmpar(&k8);
        return std::pow(b, 1 - m);
    }
    if (*i == 2) {
        int emin = ipmpar(&k9);
        double binv = 1.0 / b;
        double w = std::pow(b, emin + 2);
        return w * binv * binv * binv;
    }
    int m = ipmpar(&k8);
    int emax = ipmpar(&k10);
    double bm1 = b - 1;
    double z = std::pow(b, m - 1);
    double w = ((z - 1) * b + bm1) / (b * z);
    z = std::pow(b, emax - 2);
    return w * z * b * b;
}

double exparg(int* l)
{
    int k4 = 4, k9 = 9, k10 = 10;
    int b = ipmpar(&k4);
    double lnb;
    if (b == 2)
        lnb = .69314718055995e0;
    else if (b == 8)
        lnb = 2.0794415416798e0;
    else if (b == 16)
        lnb = 2.7725887222398e0;
    else
        lnb = std::log(static_cast<double>(b));
    int m = (*l == 0) ? ipmpar(&k10) : ipmpar(&k9) - 1;
    return 0.99999e0 * (m * lnb);
}

double fifdmax1(double a, double b) { return a < b ? b : a; }
double fifdmin1(double a, double b) { return a < b ? a : b; }
double fifdsign(double a, double b)
{
    double m = std::fabs(a);
    return b < 0 ? -m : m;
}
double fifidint(double a) { return std::trunc(a); }
long fifmod(long a, long b) { return a % b; }

double alnrel(double* a)
{
    const double p1 = -.129418923021993e+01, p2 = .405303492862024e+00,
                 p3 = -.178874546012214e-01, q1 = -.162752256355323e+01,
                 q2 = .747811014037616e+00, q3 = -.845104217945565e-01;
    if (std::fabs(*a) <= 0.375e0) {
        double t = *a / (*a + 2.0e0);
        double t2 = t * t;
        double w = (((p3 * t2 + p2) * t2 + p1) * t2 + 1.0e0) /
                   (((q3 * t2 + q2) * t2 + q1) * t2 + 1.0e0);
        return 2.0e0 * t * w;
    }
    double x = 1.e0 + *a;
    return std::log(x);
}

double rexp(double* x)
{
    const double p1 = .914041914819518e-09, p2 = .238082361044469e-01,
                 q1 = -.499999999085958e+00, q2 = .107141568980644e+00,
                 q3 = -.119041179760821e-01, q4 = .595130811860248e-03;
    if (std::fabs(*x) <= 0.15e0)
        return *x * (((p2 * *x + p1) * *x + 1.0e0) /
                     ((((q4 * *x + q3) * *x + q2) * *x + q1) * *x + 1.0e0));
    double w = std::exp(*x);
    if (*x <= 0.0e0) return w - 0.5e0 - 0.5e0;
    return w * (0.5e0 + (0.5e0 - 1.0e0 / w));
}

namespace {
const double rl_a = .566749439387324e-01, rl_b = .456512608815524e-01;
const double rl_p0 = .333333333333333e+00, rl_p1 = -.224696413112536e+00,
             rl_p2 = .620886815375787e-02, rl_q1 = -.127408923933623e+01,
             rl_q2 = .354508718369557e+00;

double rl_series(double u, double w1)
{
    double r = u / (u + 2.0e0);
    double t = r * r;
    double w = ((rl_p2 * t + rl_p1) * t + rl_p0) / ((rl_q2 * t + rl_q1) * t + 1.0e0);
    return 2.0e0 * t * (1.0e0 / (1.0e0 - r) - r * w) + w1;
}
}  // namespace

double rlog(double* x)
{
    if (*x < 0.61e0 || *x > 1.57e0) {
        double r = *x - 0.5e0 - 0.5e0;
        return r - std::log(*x);
    }
    double u, w1;
    if (*x < 0.82e0) {
        u = (*x - 0.7e0) / 0.7e0;
        w1 = rl_a - u * 0.3e0;
    } else if (*x > 1.18e0) {
        u = 0.75e0 * *x - 1.e0;
        w1 = rl_b + u / 3.0e0;
    } else {
        u = *x - 0.5e0 - 0.5e0;
        w1 = 0.0e0;
    }
    return rl_series(u, w1);
}

double rlog1(double* x)
{
    if (*x < -0.39e0 || *x > 0.57e0) {
        double w = *x + 0.5e0 + 0.5e0;
        return *x - std::log(w);
    }
    double h, w1;
    if (*x < -0.18e0) {
        h = (*x + 0.3e0) / 0.7e0;
        w1 = rl_a - h * 0.3e0;
    } else if (*x > 0.18e0) {
        h = 0.75e0 * *x - 0.25e0;
        w1 = rl_b + h / 3.0e0;
    } else {
        h = *x;
        w1 = 0.0e0;
    }
    return rl_series(h, w1);
}

double esum(int* mu, double* x)
{
    double w;
    if (*x > 0.0e0) {
        if (*mu <= 0) {
            w = *mu + *x;
            if (w >= 0.0e0) return std::exp(w);
        }
    } else if (*mu >= 0) {
        w = *mu + *x;
        if (w <= 0.0e0) return std::exp(w);
    }
    w = *mu;
    return std::exp(w) * std::exp(*x);
}

double gam1(double* a)
{
    const double s1 = .273076135303957e+00, s2 = .559398236957378e-01;
    static const double p[7] = {.577215664901533e+00,  -.409078193005776e+00,
                                -.230975380857675e+00, .597275330452234e-01,
                                .766968181649490e-02,  -.514889771323592e-02,
                                .589597428611429e-03};
    static const double q[5] = {.100000000000000e+01, .427569613095214e+00,
                                .158451672430138e+00, .261132021441447e-01,
                                .423244297896961e-02};
    static const double r[9] = {-.422784335098468e+00, -.771330383816272e+00,
                                -.244757765222226e+00, .118378989872749e+00,
                                .930357293360349e-03,  -.118290993445146e-01,
                                .223047661158249e-02,  .266505979058923e-03,
                                -.132674909766242e-03};
    double t = *a;
    double d = *a - 0.5e0;
    if (d > 0.0e0) t = d - 0.5e0;
    if (t == 0) return 0.0e0;
    if (t > 0) {
        double top = (((((p[6] * t + p[5]) * t + p[4]) * t + p[3]) * t + p[2]) * t + p[1]) * t + p[0];
        double bot = (((q[4] * t + q[3]) * t + q[2]) * t + q[1]) * t + 1.0e0;
        double w = top / bot;
        if (d > 0.0e0) return t / *a * (w - 0.5e0 - 0.5e0);
        return *a * w;
    }
    double top = (((((((r[8] * t + r[7]) * t + r[6]) * t + r[5]) * t + r[4]) * t + r[3]) * t +
                   r[2]) * t + r[1]) * t + r[0];
    double bot = (s2 * t + s1) * t + 1.0e0;
    double w = top / bot;
    if (d > 0.0e0) return t * w / *a;
    return *a * (w + 0.5e0 + 0.5e0);
}

double gamln1(double* a)
{
    const double p0 = .577215664901533e+00, p1 = .844203922187225e+00,
                 p2 = -.168860593646662e+00, p3 = -.780427615533591e+00,
                 p4 = -.402055799310489e+00, p5 = -.673562214325671e-01,
                 p6 = -.271935708322958e-02;
    const double q1 = .288743195473681e+01, q2 = .312755088914843e+01,
                 q3 = .156875193295039e+01, q4 = .361951990101499e+00,
                 q5 = .325038868253937e-01, q6 = .667465618796164e-03;
    const double r0 = .422784335098467e+00, r1 = .848044614534529e+00,
                 r2 = .565221050691933e+00, r3 = .156513060486551e+00,
                 r4 = .170502484022650e-01, r5 = .497958207639485e-03;
    const double s1 = .124313399877507e+01, s2 = .548042109832463e+00,
                 s3 = .101552187439830e+00, s4 = .713309612391000e-02,
                 s5 = .116165475989616e-03;
    double x = *a;
    if (x < 0.6e0) {
        double w = ((((((p6 * x + p5) * x + p4) * x + p3) * x + p2) * x + p1) * x + p0) /
                   ((((((q6 * x + q5) * x + q4) * x + q3) * x + q2) * x + q1) * x + 1.0e0);
        return -(x * w);
    }
    x = x - 0.5e0 - 0.5e0;
    double w = (((((r5 * x + r4) * x + r3) * x + r2) * x + r1) * x + r0) /
               (((((s5 * x + s4) * x + s3) * x + s2) * x + s1) * x + 1.0e0);
    return x * w;
}

namespace {
// Coefficients of the remainder of Stirling's series, shared by gamln, algdiv, bcorr.
const double st_c0 = .833333333333333e-01, st_c1 = -.277777777760991e-02,
             st_c2 = .793650666825390e-03, st_c3 = -.595202931351870e-03,
             st_c4 = .837308034031215e-03, st_c5 = -.165322962780713e-02;
}  // namespace

double gamln(double* a)
{
    const double d = .418938533204673e0;  // 0.5*(ln(2 pi) - 1)
    if (*a <= 0.8e0) return gamln1(a) - std::log(*a);
    if (*a <= 2.25e0) {
        double t = *a - 0.5e0 - 0.5e0;
        return gamln1(&t);
    }
    if (*a < 10.0e0) {
        int n = static_cast<int>(*a - 1.25e0);
        double t = *a;
        double w = 1.0e0;
        for (int i = 1; i <= n; i++) {
            t -= 1.0e0;
            w = t * w;
        }
        double t1 = t - 1.0e0;
        return gamln1(&t1) + std::log(w);
    }
    double t = (1.0e0 / *a) * (1.0e0 / *a);
    double w = (((((st_c5 * t + st_c4) * t + st_c3) * t + st_c2) * t + st_c1) * t + st_c0) / *a;
    return d + w + (*a - 0.5e0) * (std::log(*a) - 1.0e0);
}

double gsumln(double* a, double* b)
{
    double x = *a + *b - 2.e0;
    if (x <= 0.25e0) {
        double t = 1.0e0 + x;
        return gamln1(&t);
    }
    if (x <= 1.25e0) return gamln1(&x) + alnrel(&x);
    double t = x - 1.0e0;
    return gamln1(&t) + std::log(x * (1.0e0 + x));
}

double algdiv(double* a, double* b)
{
    double h, c, x, d;
    if (*a > *b) {
        h = *b / *a;
        c = 1.0e0 / (1.0e0 + h);
        x = h / (1.0e0 + h);
        d = *a + (*b - 0.5e0);
    } else {
        h = *a / *b;
        c = h / (1.0e0 + h);
        x = 1.0e0 / (1.0e0 + h);
        d = *b + (*a - 0.5e0);
    }
    // sN = (1 - x^N)/(1 - x)
    double x2 = x * x;
    double s3 = 1.0e0 + (x + x2);
    double s5 = 1.0e0 + (x + x2 * s3);
    double s7 = 1.0e0 + (x + x2 * s5);
    double s9 = 1.0e0 + (x + x2 * s7);
    double s11 = 1.0e0 + (x + x2 * s9);
    // w = del(b) - del(a + b)
    double t = (1.0e0 / *b) * (1.0e0 / *b);
    double w = ((((st_c5 * s11 * t + st_c4 * s9) * t + st_c3 * s7) * t + st_c2 * s5) * t +
                st_c1 * s3) * t + st_c0;
    w *= c / *b;
    double t1 = *a / *b;
    double u = d * alnrel(&t1);
    double v = *a * (std::log(*b) - 1.0e0);
    if (u > v) return w - v - u;
    return w - u - v;
}

double bcorr(double* a0, double* b0)
{
    double a = fifdmin1(*a0, *b0);
    double b = fifdmax1(*a0, *b0);
    double h = a / b;
    double c = h / (1.0e0 + h);
    double x = 1.0e0 / (1.0e0 + h);
    double x2 = x * x;
    double s3 = 1.0e0 + (x + x2);
    double s5 = 1.0e0 + (x + x2 * s3);
    double s7 = 1.0e0 + (x + x2 * s5);
    double s9 = 1.0e0 + (x + x2 * s7);
    double s11 = 1.0e0 + (x + x2 * s9);
    double t = (1.0e0 / b) * (1.0e0 / b);
    double w = ((((st_c5 * s11 * t + st_c4 * s9) * t + st_c3 * s7) * t + st_c2 * s5) * t +
                st_c1 * s3) * t + st_c0;
    w *= c / b;
    t = (1.0e0 / a) * (1.0e0 / a);
    return (((((st_c5 * t + st_c4) * t + st_c3) * t + st_c2) * t + st_c1) * t + st_c0) / a + w;
}

double betaln(double* a0, double* b0)
{
    const double e = .918938533204673e0;  // 0.5*ln(2 pi)
    if (std::isnan(*a0) || std::isnan(*b0)) return *a0 + *b0;   // never a count made from NaN
    double a = fifdmin1(*a0, *b0);
    double b = fifdmax1(*a0, *b0);
    if (a >= 8.0e0) {
        double w = bcorr(&a, &b);
        double h = a / b;
        double c = h / (1.0e0 + h);
        double u = -((a - 0.5e0) * std::log(c));
        double v = b * alnrel(&h);
        if (u > v) return -(0.5e0 * std::log(b)) + e + w - v - u;
        return -(0.5e0 * std::log(b)) + e + w - u - v;
    }
    if (a < 1.0e0) {
        if (b >= 8.0e0) return gamln(&a) + algdiv(&a, &b);
        double t = a + b;
        return gamln(&a) + (gamln(&b) - gamln(&t));
    }
    // 1 <= a < 8
    double w;
    if (a <= 2.0e0) {
        if (b <= 2.0e0) return gamln(&a) + gamln(&b) - gsumln(&a, &b);
        w = 0.0e0;
        if (b >= 8.0e0) return gamln(&a) + algdiv(&a, &b);
    } else if (b > 1000.0e0) {
        // reduction of a when b > 1000
        int n = static_cast<int>(a - 1.0e0);
        w = 1.0e0;
        for (int i = 1; i <= n; i++) {
            a -= 1.0e0;
            w *= a / (1.0e0 + a / b);
        }
        return std::log(w) - n * std::log(b) + (gamln(&a) + algdiv(&a, &b));
    } else {
        // reduction of a when b <= 1000
        int n = static_cast<int>(a - 1.0e0);
        w = 1.0e0;
        for (int i = 1; i <= n; i++) {
            a -= 1.0e0;
            double h = a / b;
            w *= h / (1.0e0 + h);
        }
        w = std::log(w);
        if (b >= 8.0e0) return w + gamln(&a) + algdiv(&a, &b);
    }
    // reduction of b when b < 8
    int n = static_cast<int>(b - 1.0e0);
    double z = 1.0e0;
    for (int i = 1; i <= n; i++) {
        b -= 1.0e0;
        z *= b / (a + b);
    }
    return w + std::log(z) + (gamln(&a) + (gamln(&b) - gsumln(&a, &b)));
}

double Xgamm(double* a)
{
    const double d = .41893853320467274178e0;
    const double pi = 3.1415926535898e0;
    const double r1 = .820756370353826e-03, r2 = -.595156336428591e-03,
                 r3 = .793650663183693e-03, r4 = -.277777777770481e-02,
                 r5 = .833333333333333e-01;
    static const double p[7] = {.539637273585445e-03, .261939260042690e-02,
                                .204493667594920e-01, .730981088720487e-01,
                                .279648642639792e+00, .553413866010467e+00, 1.0e0};
    static const double q[7] = {-.832979206704073e-03, .470059485860584e-02,
                                .225211131035340e-01,  -.170458969313360e+00,
                                -.567902761974940e-01, .113062953091122e+01, 1.0e0};
    double x = *a;
    if (std::fabs(*a) < 15.0e0) {
        // gamma(a) for |a| < 15: reduce to gamma(1 + x), 0 <= x < 1
        double t = 1.0e0;
        int m = static_cast<int>(fifidint(*a)) - 1;
        if (m >= 0) {
            for (int j = 1; j <= m; j++) {
                x -= 1.0e0;
                t = x * t;
            }
            x -= 1.0e0;
        } else {
            t = *a;
            if (*a <= 0.0e0) {
                m = -m - 1;
                for (int j = 1; j <= m; j++) {
                    x += 1.0e0;
                    t = x * t;
                }
                x += 0.5e0 + 0.5e0;
                t = x * t;
                if (t == 0.0e0) return 0.0e0;
            }
            // 1/t may overflow
            if (std::fabs(t) < 1.e-30) {
                int k3 = 3;
                if (std::fabs(t) * spmpar(&k3) <= 1.0001e0) return 0.0e0;
                return 1.0e0 / t;
            }
        }
        double top = p[0], bot = q[0];
        for (int i = 1; i < 7; i++) {
            top = p[i] + x * top;
            bot = q[i] + x * bot;
        }
        double g = top / bot;
        if (*a >= 1.0e0) return g * t;
        return g / t;
    }
    // |a| >= 15
    if (std::fabs(*a) >= 1.e3) return 0.0e0;
    double s = 0;
    if (*a <= 0.0e0) {
        x = -*a;
        long n = static_cast<long>(x);
        double t = x - n;
        if (t > 0.9e0) t = 1.0e0 - t;
        s = std::sin(pi * t) / pi;
        if (fifmod(n, 2) == 0) s = -s;
        if (s == 0.0e0) return 0.0e0;
    }
    double t = 1.0e0 / (x * x);
    double g = ((((r1 * t + r2) * t + r3) * t + r4) * t + r5) / x;
    double lnx = std::log(x);
    g = d + g + (x - 0.5e0) * (lnx - 1.e0);
    double w = g;
    t = g - w;
    int k0 = 0;
    if (w > 0.99999e0 * exparg(&k0)) return 0.0e0;
    double r = std::exp(w) * (1.0e0 + t);
    if (*a < 0.0e0) r = 1.0e0 / (r * s) / x;
    return r;
}

double psi(double* xx)
{
    const double dx0 = 1.461632144968362341262659542325721325e0;
    const double piov4 = .785398163397448e0;
    static const double p1[7] = {.895385022981970e-02, .477762828042627e+01,
                                 .142441585084029e+03, .118645200713425e+04,
                                 .363351846806499e+04, .413810161269013e+04,
                                 .130560269827897e+04};
    static const double p2[4] = {-.212940445131011e+01, -.701677227766759e+01,
                                 -.448616543918019e+01, -.648157123766197e+00};
    static const double q1[6] = {.448452573429826e+02, .520752771467162e+03,
                                 .221000799247830e+04, .364127349079381e+04,
                                 .190831076596300e+04, .691091682714533e-05};
    static const double q2[4] = {.322703493791143e+02, .892920700481861e+02,
                                 .546117738103215e+02, .777788548522962e+01};
    int k3 = 3, k1 = 1;
    double xmax1 = ipmpar(&k3);
    xmax1 = fifdmin1(xmax1, 1.0e0 / spmpar(&k1));
    const double xsmall = 1.e-9;
    double x = *xx;
    double aug = 0.0e0;
    if (x < 0.5e0) {
        // reflection: psi(1 - x) = psi(x) + pi*cot(pi*x)
        if (std::fabs(x) <= xsmall) {
            if (x == 0.0e0) return 0.0e0;
            aug = -(1.0e0 / x);  // 1/x stands for pi*cot(pi*x)
        } else {
            double w = -x;
            double sgn = piov4;
            if (w <= 0.0e0) {
                w = -w;
                sgn = -sgn;
            }
            if (w >= xmax1) return 0.0e0;
            long nq = static_cast<long>(fifidint(w));
            w -= nq;
            nq = static_cast<long>(fifidint(w * 4.0e0));
            w = 4.0e0 * (w - nq * .25e0);
            // w relates to the fractional part of 4x: fold into the first quadrant
            long n = nq / 2;
            if (n + n != nq) w = 1.0e0 - w;
            double z = piov4 * w;
            long m = n / 2;
            if (m + m != n) sgn = -sgn;
            n = (nq + 1) / 2;
            m = n / 2;
            m += m;
            if (m == n) {
                if (z == 0.0e0) return 0.0e0;  // a pole
                aug = sgn * (std::cos(z) / std::sin(z) * 4.0e0);
            } else {
                aug = sgn * (std::sin(z) / std::cos(z) * 4.0e0);
            }
        }
        x = 1.0e0 - x;
    }
    if (x <= 3.0e0) {
        double den = x;
        double upper = p1[0] * x;
        for (int i = 1; i <= 5; i++) {
            den = (den + q1[i - 1]) * x;
            upper = (upper + p1[i]) * x;
        }
        den = (upper + p1[6]) / (den + q1[5]);
        double xmx0 = x - dx0;
        return den * xmx0 + aug;
    }
    if (x < xmax1) {
        double w = 1.0e0 / (x * x);
        double den = w;
        double upper = p2[0] * w;
        for (int i = 1; i <= 3; i++) {
            den = (den + q2[i - 1]) * w;
            upper = (upper + p2[i]) * w;
        }
        aug = upper / (den + q2[3]) - 0.5e0 / x + aug;
    }
    return aug + std::log(x);
}

namespace {
const double ef_c = .564189583547756e0;  // 1/sqrt(pi)
const double ef_a[5] = {.771058495001320e-04, -.133733772997339e-02, .323076579225834e-01,
                        .479137145607681e-01, .128379167095513e+00};
const double ef_b[3] = {.301048631703895e-02, .538971687740286e-01, .375795757275549e+00};
const double ef_p[8] = {-1.36864857382717e-07, 5.64195517478974e-01, 7.21175825088309e+00,
                        4.31622272220567e+01,  1.52989285046940e+02, 3.39320816734344e+02,
                        4.51918953711873e+02,  3.00459261020162e+02};
const double ef_q[8] = {1.00000000000000e+00, 1.27827273196294e+01, 7.70001529352295e+01,
                        2.77585444743988e+02, 6.38980264465631e+02, 9.31354094850610e+02,
                        7.90950925327898e+02, 3.00459260956983e+02};
const double ef_r[5] = {2.10144126479064e+00, 2.62370141675169e+01, 2.13688200555087e+01,
                        4.65807828718470e+00, 2.82094791773523e-01};
const double ef_s[4] = {9.41537750555460e+01, 1.87114811799590e+02, 9.90191814623914e+01,
                        1.80124575948747e+01};

double ef_small(double t)  // (top/bot) of |x| <= 0.5, t = x^2
{
    double top = (((ef_a[0] * t + ef_a[1]) * t + ef_a[2]) * t + ef_a[3]) * t + ef_a[4] + 1.0e0;
    double bot = ((ef_b[0] * t + ef_b[1]) * t + ef_b[2]) * t + 1.0e0;
    return top / bot;
}
double ef_mid(double ax)
{
    double top = ef_p[0], bot = ef_q[0];
    for (int i = 1; i < 8; i++) {
        top = top * ax + ef_p[i];
        bot = bot * ax + ef_q[i];
    }
    return top / bot;
}
double ef_big(double t)  // t = 1/x^2
{
    double top = (((ef_r[0] * t + ef_r[1]) * t + ef_r[2]) * t + ef_r[3]) * t + ef_r[4];
    double bot = (((ef_s[0] * t + ef_s[1]) * t + ef_s[2]) * t + ef_s[3]) * t + 1.0e0;
    return top / bot;
}
}  // namespace

double erf1(double* x)
{
    double ax = std::fabs(*x);
    if (ax <= 0.5e0) return *x * ef_small(*x * *x);
    if (ax <= 4.0e0) {
        double r = 0.5e0 + (0.5e0 - std::exp(-(*x * *x)) * ef_mid(ax));
        return *x < 0.0e0 ? -r : r;
    }
    if (ax >= 5.8e0) return fifdsign(1.0e0, *x);
    double x2 = *x * *x;
    double t = 1.0e0 / x2;
    double r = (ef_c - ef_big(t) / x2) / ax;
    r = 0.5e0 + (0.5e0 - std::exp(-x2) * r);
    return *x < 0.0e0 ? -r : r;
}

double erfc1(int* ind, double* x)
{
    double ax = std::fabs(*x);
    double r;
    if (ax <= 0.5e0) {
        double t = *x * *x;
        r = 0.5e0 + (0.5e0 - *x * ef_small(t));
        if (*ind != 0) r = std::exp(t) * r;
        return r;
    }
    if (ax <= 4.0e0) {
        r = ef_mid(ax);
    } else {
        if (*x <= -5.6e0) {
            // limit for large negative x
            r = 2.0e0;
            if (*ind != 0) r = 2.0e0 * std::exp(*x * *x);
            return r;
        }
        if (*ind == 0) {
            int k1 = 1;
            if (*x > 100.0e0 || *x * *x > -exparg(&k1)) return 0.0e0;
        }
        double t = (1.0e0 / *x) * (1.0e0 / *x);
        r = (ef_c - t * ef_big(t)) / ax;
    }
    if (*ind != 0) {
        if (*x < 0.0e0) r = 2.0e0 * std::exp(*x * *x) - r;
        return r;
    }
    double w = *x * *x;
    double t = w;
    double e = w - t;
    r = (0.5e0 + (0.5e0 - e)) * std::exp(-t) * r;
    if (*x < 0.0e0) r = 2.0e0 - r;
    return r;
}
