// lumo/builtins_data/fft.cpp: the discrete Fourier transform of a complex vector of 2^k
// elements in place, by the engine's own radix-2 transform: a bit-reversal permutation, then
// decimation-in-time butterflies whose twiddle factors advance by a trigonometric recurrence
// (two sines per stage). _fft uses the positive exponent without scaling; _invfft the negative
// one, divides by n and sets to exactly 0 every part lost in the rounding of the sums.
//
// Built without floating-point contraction: each butterfly and twiddle step rounds its
// products and sums separately, so results are the same on every machine.
//
// The butterflies run in an order that keeps the data in cache, with the same operations on
// the same values: each stage's twiddle factors are taken from the recurrence into a table
// first; the stages up to a block of `inblock` elements run block by block, and the larger ones
// two at a time (a radix-4 pass: the four elements that two successive stages combine are
// read once), two butterflies at a time in vector registers. Without memory for the tables
// the stages run one after another over the whole vector, as they always did.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/poll.h"
#include "engine/expr/expr.h"
#include "engine/numerics/numerics.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_data/builtins_data.h"
#include "lumo/builtins_data/lapack_internal.h"

using namespace bicore;

namespace {

// The transform of the n elements re[0..n-1], im[0..n-1] (n a power of 2), sign +1 or -1.
// 0, or 1 after a Break (the data then partly transformed).
int radix2(double* re, double* im, int64_t n, int sign)
{
    // Classic interleaved numbering: position p (odd) stands for element (p - 1) / 2.
    int64_t j = 1;
    for (int64_t p = 1; p < 2 * n; p += 2) {
        if (poll_break()) return 1;
        if (p < j) {
            std::swap(re[(j - 1) / 2], re[(p - 1) / 2]);
            std::swap(im[(j - 1) / 2], im[(p - 1) / 2]);
        }
        int64_t m = n;
        while (m > 1 && j > m) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
    for (int64_t span = 2; span < 2 * n; span *= 2) {
        if (poll_break()) return 1;
        double theta = std::numbers::pi / double(sign * span);
        double s = nxsin(theta);
        double wpr = -2.0 * s * s;
        double wpi = nxsin(2.0 * theta);
        double wr = 1.0, wi = 0.0;
        int64_t half = span / 2;
        for (int64_t m = 0; m < half; ++m) {
            for (int64_t i = m; i < n; i += span) {
                int64_t k = i + half;
                double tr = wr * re[k] - wi * im[k];
                double ti = wr * im[k] + wi * re[k];
                re[k] = re[i] - tr;
                im[k] = im[i] - ti;
                re[i] = re[i] + tr;
                im[i] = im[i] + ti;
            }
            double wi2 = wi + (wi * wpr + wr * wpi);
            double wr2 = wr + (wr * wpr - wi * wpi);
            wi = wi2;
            wr = wr2;
        }
    }
    return 0;
}

// ---- the cache-ordered transform ---------------------------------------------------------------

constexpr int64_t inblock = 4096;   // 64 KiB of both planes: the second-level cache

// The twiddle factors of the stage of span `span`, m = 0 .. span/2 - 1, as the recurrence
// gives them.
void stage_twiddles(int64_t span, int sign, double* wr_out, double* wi_out)
{
    double theta = std::numbers::pi / double(sign * span);
    double s = nxsin(theta);
    double wpr = -2.0 * s * s;
    double wpi = nxsin(2.0 * theta);
    double wr = 1.0, wi = 0.0;
    int64_t half = span / 2;
    for (int64_t m = 0; m < half; ++m) {
        wr_out[m] = wr;
        wi_out[m] = wi;
        double wi2 = wi + (wi * wpr + wr * wpi);
        double wr2 = wr + (wr * wpr - wi * wpi);
        wi = wi2;
        wr = wr2;
    }
}

#if defined(__SSE2__)
// a + b, and a's NaN when both are NaNs: the order the stage-by-stage loop has always added
// in (t + re[i], and wr*im[k] before wi*re[k]), which the compiler would otherwise be free to
// swap, so that even NaN signs come out as before.
inline __m128d addpd_first(__m128d a, __m128d b)
{
    asm("addpd %1, %0" : "+x"(a) : "x"(b));
    return a;
}
inline __m128d addsd_first(__m128d a, __m128d b)
{
    asm("addsd %1, %0" : "+x"(a) : "x"(b));
    return a;
}
#endif

// Butterflies (i + m, k + m) for m = 0 .. count-1 with twiddles wr[m], wi[m].
void butterflies(double* re, double* im, int64_t i, int64_t k, const double* wr, const double* wi, int64_t count)
{
    int64_t m = 0;
#if defined(__SSE2__)
    for (; m + 2 <= count; m += 2) {
        const __m128d WR = _mm_loadu_pd(wr + m), WI = _mm_loadu_pd(wi + m);
        const __m128d rk = _mm_loadu_pd(re + k + m), ik = _mm_loadu_pd(im + k + m);
        const __m128d ri = _mm_loadu_pd(re + i + m), ii = _mm_loadu_pd(im + i + m);
        const __m128d tr = _mm_sub_pd(_mm_mul_pd(rk, WR), _mm_mul_pd(ik, WI));
        const __m128d ti = addpd_first(_mm_mul_pd(ik, WR), _mm_mul_pd(rk, WI));
        _mm_storeu_pd(re + k + m, _mm_sub_pd(ri, tr));
        _mm_storeu_pd(im + k + m, _mm_sub_pd(ii, ti));
        _mm_storeu_pd(re + i + m, addpd_first(tr, ri));
        _mm_storeu_pd(im + i + m, addpd_first(ti, ii));
    }
    for (; m < count; ++m) {
        const __m128d WR = _mm_load_sd(wr + m), WI = _mm_load_sd(wi + m);
        const __m128d rk = _mm_load_sd(re + k + m), ik = _mm_load_sd(im + k + m);
        const __m128d ri = _mm_load_sd(re + i + m), ii = _mm_load_sd(im + i + m);
        const __m128d tr = _mm_sub_sd(_mm_mul_sd(rk, WR), _mm_mul_sd(ik, WI));
        const __m128d ti = addsd_first(_mm_mul_sd(ik, WR), _mm_mul_sd(rk, WI));
        _mm_store_sd(re + k + m, _mm_sub_sd(ri, tr));
        _mm_store_sd(im + k + m, _mm_sub_sd(ii, ti));
        _mm_store_sd(re + i + m, addsd_first(tr, ri));
        _mm_store_sd(im + i + m, addsd_first(ti, ii));
    }
#else
    for (; m < count; ++m) {
        const int64_t a = i + m, b = k + m;
        double tr = wr[m] * re[b] - wi[m] * im[b];
        double ti = wr[m] * im[b] + wi[m] * re[b];
        re[b] = re[a] - tr;
        im[b] = im[a] - ti;
        re[a] = re[a] + tr;
        im[a] = im[a] + ti;
    }
#endif
}

uint64_t reversed(uint64_t v, int bits)
{
    uint64_t q = 0;
    for (int b = 0; b < bits; ++b, v >>= 1) q = (q << 1) | (v & 1);
    return q;
}

// The bit-reversal permutation of one plane of 2^bits elements. A position is hi | mid | lo,
// hi and lo of `qb` bits each; its reverse is rev(lo) | rev(mid) | rev(hi), so the 2^(2 qb)
// positions of one mid (runs of 2^qb in a row) all go to those of rev(mid): the two sets are
// read into buffers and written back each to the other's places, a run of a cache line at a
// time. Break polled every 256 sets.
int bitreverse_plane(double* d, int bits)
{
    constexpr int qb = 4, Q = 1 << qb;
    const int64_t n = int64_t(1) << bits;
    if (bits < 2 * qb + 2) {
        for (int64_t p = 0; p < n; ++p) {
            const auto q = int64_t(reversed(uint64_t(p), bits));
            if (q > p) std::swap(d[p], d[q]);
        }
        return 0;
    }
    const int mb = bits - 2 * qb, hishift = bits - qb;
    int64_t rq[Q];
    for (int k = 0; k < Q; ++k) rq[k] = int64_t(reversed(uint64_t(k), qb));
    double a[Q * Q], b[Q * Q];
    for (int64_t mid = 0; mid < (int64_t(1) << mb); ++mid) {
        if ((mid & 255) == 0 && poll_break()) return 1;
        const auto rm = int64_t(reversed(uint64_t(mid), mb));
        if (rm < mid) continue;
        const int64_t ma = mid << qb, mr = rm << qb;
        for (int64_t hi = 0; hi < Q; ++hi)
            for (int64_t lo = 0; lo < Q; ++lo) {
                a[hi * Q + lo] = d[(hi << hishift) | ma | lo];
                b[hi * Q + lo] = d[(hi << hishift) | mr | lo];
            }
        for (int64_t hi = 0; hi < Q; ++hi)
            for (int64_t lo = 0; lo < Q; ++lo) {
                d[(rq[lo] << hishift) | mr | rq[hi]] = a[hi * Q + lo];
                if (rm != mid) d[(rq[lo] << hishift) | ma | rq[hi]] = b[hi * Q + lo];
            }
    }
    return 0;
}

int bitreverse(double* re, double* im, int64_t n)
{
    int bits = 0;
    while ((int64_t(1) << bits) < n) ++bits;
    return bitreverse_plane(re, bits) || bitreverse_plane(im, bits);
}

// 0; 1 after a Break; -1 when the tables cannot be had (nothing changed).
int blocked(double* re, double* im, int64_t n, int sign)
{
    const int64_t b = std::min(n, inblock);
    // tables: the small stages' (b - 1 entries, span s at s/2 - 1) and room for a pair of large
    // ones (at most 3n/4)
    const int64_t small = b - 1, large = n > b ? n / 2 + n / 4 : 0;
    auto* table = static_cast<double*>(m_tryalloc(size_t(2 * (small + large)) * sizeof(double)));
    if (!table) return -1;
    struct freer {
        double* p;
        ~freer() { std::free(p); }
    } guard{table};
    double* swr = table;
    double* swi = table + small;
    double* lwr = table + 2 * small;
    double* lwi = lwr + large;
    for (int64_t span = 2; span <= b; span *= 2) stage_twiddles(span, sign, swr + span / 2 - 1, swi + span / 2 - 1);

    if (bitreverse(re, im, n)) return 1;
    for (int64_t base = 0; base < n; base += b) {
        if (poll_break()) return 1;
        for (int64_t span = 2; span <= b; span *= 2) {
            const int64_t half = span / 2;
            for (int64_t i = base; i < base + b; i += span)
                butterflies(re, im, i, i + half, swr + half - 1, swi + half - 1, half);
        }
    }
    for (int64_t span = 2 * b; span <= n;) {
        if (poll_break()) return 1;
        const int64_t half = span / 2;
        if (2 * span > n) {
            stage_twiddles(span, sign, lwr, lwi);
            for (int64_t i = 0; i < n; i += span) butterflies(re, im, i, i + half, lwr, lwi, half);
            span *= 2;
            continue;
        }
        // stages span and 2 span at once: a, a + half by the first and c, c + half, then a, c
        // and a + half, c + half by the second
        double* wr1 = lwr;
        double* wi1 = lwi;
        double* wr2 = lwr + half;
        double* wi2 = lwi + half;
        stage_twiddles(span, sign, wr1, wi1);
        stage_twiddles(2 * span, sign, wr2, wi2);
        constexpr int64_t step = 256;   // a run of m for all four streams at a time
        for (int64_t base = 0; base < n; base += 2 * span)
            for (int64_t m0 = 0; m0 < half; m0 += step) {
                const int64_t cnt = std::min(step, half - m0);
                const int64_t a = base + m0, c = a + span;
                butterflies(re, im, a, a + half, wr1 + m0, wi1 + m0, cnt);
                butterflies(re, im, c, c + half, wr1 + m0, wi1 + m0, cnt);
                butterflies(re, im, a, c, wr2 + m0, wi2 + m0, cnt);
                butterflies(re, im, a + half, c + half, wr2 + half + m0, wi2 + half + m0, cnt);
            }
        span *= 4;
    }
    return 0;
}

// The inverse's scaling: parts within 100 eps of the summed moduli become 0, the rest / n.
void unscale(double* re, double* im, int64_t n)
{
    double total = 0;
    for (int64_t k = 0; k < n; ++k) total += nxpythag(re[k], im[k]);
    double e = nxepslon(100.0 * total);
    double dn = double(n);
    for (double* plane : {re, im})
        for (int64_t k = 0; k < n; ++k) plane[k] = e >= std::fabs(plane[k]) ? 0.0 : plane[k] / dn;
}

void lcl_fft(int sign)
{
    lumo_matrix* h = m_stak[0];
    if (notmat(h) || aview(h)) return;
    if (h->eltype != lumo_complex) {
        fail(3252);
        return;
    }
    if (h->rows != 1 && h->cols != 1) {
        fail(3200);
        return;
    }
    int64_t n = nelem(h);
    if (n == 0) return;
    if ((n & (n - 1)) != 0) {
        fail(3200);
        return;
    }
    if (hasmissing(h, 0)) {
        bilapack::fillmiss(h);
        return;
    }
    double* re = rdata(h);
    double* im = re + n;
    int rc = blocked(re, im, n, sign);
    if (rc < 0) rc = radix2(re, im, n, sign);
    if (rc) {
        m_xrc = 1;
        return;
    }
    if (sign < 0) unscale(re, im, n);
}

void transform(int argc, const char* errid, int sign)
{
    enter(errid);
    lcl_fft(sign);
    if (m_xrc) return;
    finishvoid(argc);
}

}  // namespace

void bifft(int argc) { transform(argc, "_fft()", 1); }

void biifft(int argc) { transform(argc, "_invfft()", -1); }
