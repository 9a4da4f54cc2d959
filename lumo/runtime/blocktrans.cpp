// lumo/runtime/blocktrans.cpp: the blocked transpose of a plane of doubles, which every
// transpose of real and complex arrays shares (the ' operator, _transposeonly and _transpose,
// the LAPACK layer's change of storage order).
//
// Tiles of 32 x 32 keep both sides in the first-level cache; inside a tile, pairs of rows are
// read two columns at a time and written as pairs of output rows, so each move is a 16-byte
// load or store. Edges of odd size fall back to single elements.
#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lumo/runtime/runtime.h"

namespace {

constexpr int64_t tile = 32;

// One tile: rows i0..i1 and columns j0..j1 of the rows x cols source.
inline void onetile(double* dst, const double* src, int64_t rows, int64_t cols, int64_t i0, int64_t i1,
                    int64_t j0, int64_t j1)
{
    int64_t i = i0;
#if defined(__SSE2__)
    for (; i + 1 < i1; i += 2) {
        const double* a = src + i * cols;
        const double* b = a + cols;
        int64_t j = j0;
        for (; j + 1 < j1; j += 2) {
            __m128d x = _mm_loadu_pd(a + j), y = _mm_loadu_pd(b + j);
            _mm_storeu_pd(dst + j * rows + i, _mm_unpacklo_pd(x, y));
            _mm_storeu_pd(dst + (j + 1) * rows + i, _mm_unpackhi_pd(x, y));
        }
        for (; j < j1; ++j) {
            dst[j * rows + i] = a[j];
            dst[j * rows + i + 1] = b[j];
        }
    }
#endif
    for (; i < i1; ++i)
        for (int64_t j = j0; j < j1; ++j) dst[j * rows + i] = src[i * cols + j];
}

}  // namespace

void m_transpose_plane(double* dst, const double* src, int64_t rows, int64_t cols)
{
    for (int64_t i0 = 0; i0 < rows; i0 += tile) {
        const int64_t i1 = std::min(rows, i0 + tile);
        for (int64_t j0 = 0; j0 < cols; j0 += tile)
            onetile(dst, src, rows, cols, i0, i1, j0, std::min(cols, j0 + tile));
    }
}
