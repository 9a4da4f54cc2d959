// engine/numerics/convert.cpp: exact conversions between doubles and the storage types
// with their 27 missing values, and the small numeric primitives the engine shares.
//
// The conversions decide on the exponent field rather than on comparisons: a double is in
// the missing range when its biased exponent is 2046 (|x| in [2^1023, 2^1024)), and its
// letter is then the byte in bits 40-47.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/numerics/numerics.h"

namespace {
inline int biased_exp(double x) { return static_cast<int>((std::bit_cast<uint64_t>(x) >> 52) & 0x7FF); }
inline unsigned letter_of(double x) { return static_cast<unsigned>(std::bit_cast<uint64_t>(x) >> 40) & 0xFF; }
inline double missing_letter(unsigned k)
{
    return std::bit_cast<double>(0x7FE0000000000000ull | (static_cast<uint64_t>(k) << 40));
}

// The narrowing rule shared by byte, int and long: dot is the code for `.`, maxexp the
// largest unbiased exponent that fits, top the largest nonmissing value.
inline int64_t narrow(double x, int64_t dot, int maxexp, int64_t top)
{
    int be = biased_exp(x);
    if (be == 2046) {
        unsigned k = letter_of(x);
        return dot + (k <= 26 ? k : 0);
    }
    if (be == 2047 || be - 1023 > maxexp) return dot;
    int64_t t = static_cast<int64_t>(x);   // truncates toward zero
    return t > top ? dot : t;
}
}  // namespace

short nxfloat(float* out, double x)
{
    int be = biased_exp(x);
    if (be == 2046) {
        // Keep the fraction under the exponent of 2^127, rounded to the nearest single.
        uint64_t frac = std::bit_cast<uint64_t>(x) & 0x000FFFFFFFFFFFFFull;
        double d = std::bit_cast<double>((uint64_t{127 + 1023} << 52) | frac);
        *out = static_cast<float>(d);
        return 1;
    }
    int e = be - 1023;
    if (e >= 127) {
        *out = fltmis;
        return 1;
    }
    if (e < -127) {
        *out = 0.0f;
        return 0;
    }
    *out = static_cast<float>(x);
    return 0;
}

double nxdouble_of_nxfloatp(const float* p)
{
    double d = static_cast<double>(*p);
    uint64_t b = std::bit_cast<uint64_t>(d);
    if (((b >> 52) & 0x7FF) == 1150) return std::bit_cast<double>((b & 0x000FFFFFFFFFFFFFull) | 0x7FE0000000000000ull);
    return d;
}

double nxdouble_of_nxlong(int32_t v) { return v <= max_nxlong ? v : missing_letter(static_cast<unsigned>(v - 2147483621)); }
double nxdouble_of_nxint(int16_t v) { return v <= max_nxint ? v : missing_letter(static_cast<unsigned>(v - 32741)); }
double nxdouble_of_nxbyte(int8_t v) { return v <= max_nxbyte ? v : missing_letter(static_cast<unsigned>(v - 101)); }

int32_t nxlong_of_nxdouble(double x) { return static_cast<int32_t>(narrow(x, 2147483621, 30, max_nxlong)); }
int16_t nxint_of_nxdouble(double x) { return static_cast<int16_t>(narrow(x, 32741, 14, max_nxint)); }
int8_t nxbyte_of_nxdouble(double x) { return static_cast<int8_t>(narrow(x, 101, 6, max_nxbyte)); }

double nxround(double x, double u)
{
    if (u == 0) return x;
    if (u >= misval) return misval;
    if (x >= misval) return x;
    // floor(q + 0.5) without the sum, which rounds: 2^52 + 1 + 0.5 is a tie that goes to
    // 2^52 + 2, and 0.49999999999999994 + 0.5 rounds up to 1. q - floor(q) is exact; adding
    // 0 or 1 makes floor's -0 a +0, as the sum did.
    const double q = x / u;
    const double f = std::floor(q);
    return (f + (q - f >= 0.5 ? 1.0 : 0.0)) * u;
}

int32_t int4ofdouble(double x)
{
    double r = nxround(x, 1);
    if (r >= 2147483647.0) return 2147483647;
    if (r > -2147483648.0) return static_cast<int32_t>(r);
    return -2147483647;
}

double nxfloor(double x) { return std::floor(x); }

double nxint(double x)
{
    double f = std::floor(x);
    return (f >= 0 || f == x) ? f : f + 1;
}

double nxceil(double x)
{
    double t = nxint(x);
    return (x == t || x <= 0) ? t : t + 1;
}

double dabs(double x) { return x >= 0 ? x : -x; }

double dsign(double a, double b) { return b >= 0 ? dabs(a) : -dabs(a); }

double pythag(double a, double b)
{
    double p = std::fmax(dabs(a), dabs(b));
    double q = std::fmin(dabs(a), dabs(b));
    if (p == 0) return 0;
    double r = (q / p) * (q / p);
    // two infinite parts (or NaNs) give a ratio that is no number, on which the iteration
    // would never stop: the larger part is the answer
    if (r != r) return p;
    for (;;) {
        double t = 4 + r;
        if (t == 4) break;
        double s = r / t;
        double u = 1 + 2 * s;
        p = u * p;
        r = (s / u) * (s / u) * r;
    }
    return p;
}

double nxpythag(double a, double b)
{
    if (a >= misval || b >= misval) return misval;
    return pythag(a, b);
}

double nxepslon(double x)
{
    if (x >= misval) return misval;
    if (priorepslon == 1.0) {
        double eps;
        volatile double a = 4.0 / 3.0;   // keep the rounding of each step
        do {
            volatile double b = a - 1.0;
            volatile double c = b + b + b;
            eps = std::fabs(c - 1.0);
        } while (eps == 0);
        priorepslon = eps;
    }
    return dabs(x) * priorepslon;
}

double stepslon(double x) { return nxepslon(x); }

double nxfctrl(double n)
{
    static double tab[60];
    static bool tabndf = true;
    if (std::isnan(n) || n < 0 || n > 167 || n >= misval) return misval;
    if (n != static_cast<double>(static_cast<int32_t>(n))) return misval;
    if (tabndf) {
        tab[0] = tab[1] = 1;
        for (int k = 2; k < 60; ++k) tab[k] = k * tab[k - 1];
        tabndf = false;
    }
    int k = static_cast<int>(n);
    if (k < 60) return tab[k];
    double r = 60 * tab[59];
    for (int m = 61; m <= k; ++m) r *= m;
    return r;
}
