// lumo/builtins_data/fft.cpp: the discrete Fourier transform of a complex vector of 2^k
// elements in place, by the engine's own radix-2 transform: a bit-reversal permutation, then
// decimation-in-time butterflies whose twiddle factors advance by a trigonometric recurrence
// (two sines per stage). _fft uses the positive exponent without scaling; _invfft the negative
// one, divides by n and sets to exactly 0 every part lost in the rounding of the sums.
//
// Built without floating-point contraction: each butterfly and twiddle step rounds its
// products and sums separately, so results are the same on every machine.
#include <cmath>
#include <numbers>
#include <utility>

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
    if (radix2(re, im, n, sign)) {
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
