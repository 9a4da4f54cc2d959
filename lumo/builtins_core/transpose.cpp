// lumo/builtins_core/transpose.cpp: transposition and conjugation in place. m_transposeonly
// also serves the LAPACK layer, which turns row-major storage into column order and back.
//
// A large array's transpose is written by the run-time's blocked kernel into a new block, which
// then replaces the old one: moving elements where they lie jumps across the whole matrix, a
// cache miss for nearly every element. A small array, or a large one when no second block can
// be had, moves its elements where they lie: square arrays swap mirrored elements; other
// shapes follow the cycles of the permutation p -> p div k + r (p mod k), marking visited
// positions in a bit set (one bit per element, on the stack below 2040 elements, else
// allocated).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "lumo/builtins_core/biframe.h"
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

// The destination of position p: p div k + r (p mod k). Each element moves once, so the
// division is the walk's main cost; below 2^32 positions it is a multiply by a precomputed
// reciprocal (exact for 32-bit numerators and divisors).
struct perm {
    uint64_t r, k, magic;
    explicit perm(int64_t rows, int64_t cols) : r(uint64_t(rows)), k(uint64_t(cols)), magic(UINT64_MAX / k + 1) {}
    uint64_t dest(uint64_t p) const
    {
        uint64_t q = uint64_t((static_cast<unsigned __int128>(magic) * p) >> 64);
        return q + r * (p - q * k);
    }
};

inline bool seen(const unsigned char* bits, int64_t p) { return bits[p >> 3] & (1u << (p & 7)); }
inline void mark(unsigned char* bits, int64_t p) { bits[p >> 3] |= static_cast<unsigned char>(1u << (p & 7)); }

// One cycle from s: each element moves to its place in the transpose.
template <class P>
void dopath_re(double* d, unsigned char* bits, int64_t s, const P& pm)
{
    double carried = d[s];
    int64_t cur = s;
    // the positions a few steps ahead are known: fetching them early overlaps the cache misses
    // of a walk that jumps across the whole matrix
    constexpr int ahead = 16;
    int64_t next[ahead];
    int64_t p = s;
    for (int a = 0; a < ahead; ++a) {
        p = int64_t(pm.dest(uint64_t(p)));
        next[a] = p;
        __builtin_prefetch(d + p, 1);
    }
    for (int h = 0;; h = (h + 1) % ahead) {
        mark(bits, cur);
        int64_t dest = next[h];
        if (dest == s) {
            d[s] = carried;
            return;
        }
        p = int64_t(pm.dest(uint64_t(p)));
        next[h] = p;
        __builtin_prefetch(d + p, 1);
        std::swap(carried, d[dest]);
        cur = dest;
    }
}

template <class P>
void dopath_cx(double* d, unsigned char* bits, int64_t s, int64_t n, const P& pm)
{
    double cre = d[s], cim = d[n + s];
    int64_t cur = s;
    constexpr int ahead = 16;   // as in dopath_re, in both planes
    int64_t next[ahead];
    int64_t p = s;
    for (int a = 0; a < ahead; ++a) {
        p = int64_t(pm.dest(uint64_t(p)));
        next[a] = p;
        __builtin_prefetch(d + p, 1);
        __builtin_prefetch(d + n + p, 1);
    }
    for (int h = 0;; h = (h + 1) % ahead) {
        mark(bits, cur);
        int64_t dest = next[h];
        if (dest == s) {
            d[s] = cre;
            d[n + s] = cim;
            return;
        }
        p = int64_t(pm.dest(uint64_t(p)));
        next[h] = p;
        __builtin_prefetch(d + p, 1);
        __builtin_prefetch(d + n + p, 1);
        std::swap(cre, d[dest]);
        std::swap(cim, d[n + dest]);
        cur = dest;
    }
}

struct plainperm {
    uint64_t r, k;
    uint64_t dest(uint64_t p) const { return p / k + r * (p % k); }
};

// Positions 0 and N - 1 never move; every other start not yet visited opens a cycle.
template <class P>
void walk(lumo_matrix* x, unsigned char* bits, const P& pm)
{
    int64_t n = nelem(x);
    double* d = rdata(x);
    bool cx = x->eltype == lumo_complex;
    for (int64_t s = 1; s < n - 1; ++s) {
        // whole bytes of visited starts are skipped eight at a time
        if ((s & 7) == 0 && bits[s >> 3] == 0xff) {
            s += 7;
            continue;
        }
        if (seen(bits, s)) continue;
        if (cx) dopath_cx(d, bits, s, n, pm);
        else dopath_re(d, bits, s, pm);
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
    if (uint64_t(n) < (uint64_t(1) << 32)) walk(x, bits, perm(r, k));
    else walk(x, bits, plainperm{uint64_t(r), uint64_t(k)});
    if (bits != local) std::free(bits);
    return 0;
}

// Below this many elements both planes stay in the second-level cache, where moving elements
// in place costs no more than copying them.
constexpr int64_t inplace_below = int64_t(1) << 15;

// The transpose of each plane into a new block of the same size, which takes the old one's
// place; false, x unchanged, for a small x or when the block cannot be had.
bool into_new_block(lumo_matrix* x)
{
    if (nelem(x) < inplace_below) return false;
    void* block = m_tryalloc(size_t(x->size));
    if (!block) return false;
    const int64_t r = x->rows, k = x->cols, n = r * k;
    const double* from = rdata(x);
    double* to = static_cast<double*>(block);
    m_transpose_plane(to, from, r, k);
    if (x->eltype == lumo_complex) m_transpose_plane(to + n, from + n, r, k);
    std::free(x->data);
    x->data = block;
    return true;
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
    if (into_new_block(x)) return 0;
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
