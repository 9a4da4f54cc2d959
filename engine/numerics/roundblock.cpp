// engine/numerics/roundblock.cpp: the rounding functions over whole arrays, element for element
// the bits that nxfloor, nxint, nxceil and nxround give one value at a time (missing values,
// NaNs, infinities and signed zeros included).
//
// floor is computed without a call: below 2^52 in magnitude, |x| + 2^52 - 2^52 rounds |x| to an
// integer, the sign of x is put back and one is taken off where that went above x; at 2^52 and
// beyond every double is an integer (missing values and infinities among them) and is kept, as
// is a NaN, as floor keeps it. trunc and ceil then follow the scalar functions' own steps.
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/codes.h"
#include "engine/numerics/numerics.h"

namespace {

#if defined(__SSE2__)
using v2 = __m128d;

inline v2 select(v2 mask, v2 a, v2 b) { return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b)); }

inline v2 floor2(v2 x)
{
    const v2 two52 = _mm_set1_pd(0x1p52), sign = _mm_set1_pd(-0.0), one = _mm_set1_pd(1.0);
    const v2 a = _mm_andnot_pd(sign, x);
    v2 t = _mm_sub_pd(_mm_add_pd(a, two52), two52);
    t = _mm_or_pd(t, _mm_and_pd(x, sign));
    t = _mm_sub_pd(t, _mm_and_pd(_mm_cmpgt_pd(t, x), one));
    return select(_mm_cmplt_pd(a, two52), t, x);
}

// nxint: f where f >= 0 or f == x, else f + 1 (so that -0.5 gives +0, as it always has).
inline v2 trunc2(v2 x)
{
    const v2 f = floor2(x);
    const v2 keep = _mm_or_pd(_mm_cmpge_pd(f, _mm_setzero_pd()), _mm_cmpeq_pd(f, x));
    return select(keep, f, _mm_add_pd(f, _mm_set1_pd(1.0)));
}

// nxceil: t = nxint(x) where x == t or x <= 0, else t + 1.
inline v2 ceil2(v2 x)
{
    const v2 t = trunc2(x);
    const v2 keep = _mm_or_pd(_mm_cmpeq_pd(x, t), _mm_cmple_pd(x, _mm_setzero_pd()));
    return select(keep, t, _mm_add_pd(t, _mm_set1_pd(1.0)));
}

// nxround(x, u) for one ordinary u: x itself where it is missing, else floor(x/u + 0.5)*u,
// by nxround's steps (floor(q), plus one where q - floor(q) is at least a half).
inline v2 round2(v2 x, v2 u)
{
    const v2 q = _mm_div_pd(x, u), f = floor2(q);
    const v2 up = _mm_and_pd(_mm_cmpge_pd(_mm_sub_pd(q, f), _mm_set1_pd(0.5)), _mm_set1_pd(1.0));
    const v2 r = _mm_mul_pd(_mm_add_pd(f, up), u);
    return select(_mm_cmpge_pd(x, _mm_set1_pd(misval)), x, r);
}

template <class F>
void pairs(const double* x, double* out, size_t n, F f)
{
    size_t k = 0;
    for (; k + 2 <= n; k += 2) _mm_storeu_pd(out + k, f(_mm_loadu_pd(x + k)));
    if (k < n) {
        // the odd last element through the same steps, in the low lane
        double two[2] = {x[k], 0.0};
        _mm_storeu_pd(two, f(_mm_loadu_pd(two)));
        out[k] = two[0];
    }
}
#endif

}  // namespace

void nxfloor_n(const double* x, double* out, size_t n)
{
#if defined(__SSE2__)
    pairs(x, out, n, floor2);
#else
    for (size_t k = 0; k < n; ++k) out[k] = nxfloor(x[k]);
#endif
}

void nxint_n(const double* x, double* out, size_t n)
{
#if defined(__SSE2__)
    pairs(x, out, n, trunc2);
#else
    for (size_t k = 0; k < n; ++k) out[k] = nxint(x[k]);
#endif
}

void nxceil_n(const double* x, double* out, size_t n)
{
#if defined(__SSE2__)
    pairs(x, out, n, ceil2);
#else
    for (size_t k = 0; k < n; ++k) out[k] = nxceil(x[k]);
#endif
}

void nxround_n(const double* x, double u, double* out, size_t n)
{
    // the units the scalar function answers without dividing: every element the same way
    if (u == 0 || u >= misval || std::isnan(u)) {
        for (size_t k = 0; k < n; ++k) out[k] = nxround(x[k], u);
        return;
    }
#if defined(__SSE2__)
    const v2 uu = _mm_set1_pd(u);
    pairs(x, out, n, [uu](v2 v) { return round2(v, uu); });
#else
    for (size_t k = 0; k < n; ++k) out[k] = nxround(x[k], u);
#endif
}
