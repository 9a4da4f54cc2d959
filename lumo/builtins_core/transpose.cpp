// lumo/builtins_core/transpose.cpp: transposition and conjugation in place. m_transposeonly
// also serves the LAPACK layer, which turns row-major storage into column order and back.
//
// Square arrays swap mirrored elements; other shapes follow the cycles of the permutation
// p -> p div k + r (p mod k), marking visited positions in a bit set (one bit per element, on
// the stack below 2040 elements, else allocated).
#include <cstdlib>
#include <cstring>
#include <utility>

#include "lumo/builtins_core/bicore_internal.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

void m_transpose_re_sq(lumo_matrix* x)
{
    int64_t n = x->rows;
    double* d = rdata(x);
    for (int64_t i = 1; i < n; ++i)
        for (int64_t j = 0; j < i; ++j) std::swap(d[i * n + j], d[j * n + i]);
}

void m_transpose_cx_sq(lumo_matrix* x)
{
    m_transpose_re_sq(x);
    int64_t n = x->rows;
    double* d = rdata(x) + n * n;
    for (int64_t i = 1; i < n; ++i)
        for (int64_t j = 0; j < i; ++j) std::swap(d[i * n + j], d[j * n + i]);
}

inline bool seen(const unsigned char* bits, int64_t p) { return bits[p >> 3] & (1u << (p & 7)); }
inline void mark(unsigned char* bits, int64_t p) { bits[p >> 3] |= static_cast<unsigned char>(1u << (p & 7)); }

// One cycle from s: each element moves to its place in the transpose.
void dopath_re(double* d, unsigned char* bits, int64_t s, int64_t r, int64_t k)
{
    double carried = d[s];
    int64_t cur = s;
    for (;;) {
        mark(bits, cur);
        int64_t dest = cur / k + r * (cur % k);
        if (dest == s) {
            d[s] = carried;
            return;
        }
        std::swap(carried, d[dest]);
        cur = dest;
    }
}

void dopath_cx(double* d, unsigned char* bits, int64_t s, int64_t r, int64_t k)
{
    int64_t n = r * k;
    double cre = d[s], cim = d[n + s];
    int64_t cur = s;
    for (;;) {
        mark(bits, cur);
        int64_t dest = cur / k + r * (cur % k);
        if (dest == s) {
            d[s] = cre;
            d[n + s] = cim;
            return;
        }
        std::swap(cre, d[dest]);
        std::swap(cim, d[n + dest]);
        cur = dest;
    }
}

int m_transpose_genl(lumo_matrix* x)
{
    int64_t r = x->rows, k = x->cols, n = r * k;
    size_t nbytes = size_t(n / 8 + 1);
    unsigned char local[256];
    unsigned char* bits = local;
    if (nbytes > 255) {
        bits = static_cast<unsigned char*>(m_malloc(nbytes));
        if (!bits) return 1;   // 3900 reported; x unchanged
    }
    std::memset(bits, 0, nbytes);
    double* d = rdata(x);
    bool cx = x->eltype == lumo_complex;
    for (int64_t s = 1; s < n - 1; ++s) {
        // whole bytes of visited starts are skipped eight at a time
        if ((s & 7) == 0 && bits[s >> 3] == 0xff) {
            s += 7;
            continue;
        }
        if (seen(bits, s)) continue;
        if (cx) dopath_cx(d, bits, s, r, k);
        else dopath_re(d, bits, s, r, k);
    }
    if (bits != local) std::free(bits);
    return 0;
}

// Negates every imaginary part that is not missing, by flipping its sign bit (0 becomes -0).
void negate_im(lumo_matrix* x)
{
    int64_t n = nelem(x);
    double* im = rdata(x) + n;
    for (int64_t k = 0; k < n; ++k)
        if (im[k] < misval) im[k] = -im[k];
}

void transposed(int argc, bool conjugate)
{
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x) || m_transposeonly(x)) return;
    std::swap(x->rows, x->cols);
    if (conjugate && x->eltype == lumo_complex) negate_im(x);
    finishvoid(argc);
}

}  // namespace

int m_transposeonly(lumo_matrix* x)
{
    if (notmat(x) || notnumeric(x) || aview(x)) return 1;
    if (x->rows <= 1 || x->cols <= 1) return 0;   // a vector's order is its transpose's
    if (x->rows == x->cols) {
        if (x->eltype == lumo_complex) m_transpose_cx_sq(x);
        else m_transpose_re_sq(x);
        return 0;
    }
    return m_transpose_genl(x);
}

void bi_transposeonly(int argc)
{
    enter("_transposeonly()");
    transposed(argc, false);
}

void bi_transpose(int argc)
{
    enter("_transpose()");
    transposed(argc, true);
}

// Elements with a missing real part keep their imaginary part; so does a missing imaginary
// part, as conj() keeps it (negating its bits would give the finite -2^1023).
void bi_conj(int argc)
{
    enter("_conj()");
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x) || notnumeric(x)) return;
    if (x->eltype == lumo_complex) {
        int64_t n = nelem(x);
        double* re = rdata(x);
        double* im = re + n;
        for (int64_t k = 0; k < n; ++k)
            if (re[k] < misval && im[k] < misval) im[k] = -im[k];
    }
    finishvoid(argc);
}
