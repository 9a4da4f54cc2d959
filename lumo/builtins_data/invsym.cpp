// lumo/builtins_data/invsym.cpp: invsym() and _invsym(): the inverse of a real symmetric matrix by
// the sweep operator, the method the estimators invert their cross products with. Pivots whose
// remaining diagonal is negligible against its value before the sweeps are dropped (row and column
// zero), so a singular matrix gives a generalised inverse. Forced rows go first, in the order
// given; then the largest remaining diagonal (unless the reordering switch of set tol is off).
//
// Only the upper triangle is stored during the sweeps: element (i, j), i > j, is the stored (j, i),
// negated when exactly one of rows i and j is swept. A sweep first reads its pivot's row and column
// once into a vector, so the update of every other row is one contiguous, vectorised loop; the
// arithmetic (a -= c * f, f = aij(i, k) / b) and its order per element are those of the plain
// operator. The settings are the engine's own sweep tolerances (engine/matrix/matrix_state.h).
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/matrix/matrix_state.h"
#include "lumo/builtins_data/bidata_internal.h"
#include "lumo/builtins_data/builtins_data.h"

namespace {

using bidata::arg;
using bidata::aview;
using bidata::enter;
using bidata::fail;
using bidata::notmat;
using bidata::notrealx;

enum : unsigned char { unswept = 0, swept = 1, dropped = 2 };

struct sweepmat {
    double* a;
    int64_t n;
    unsigned char* flag;
    double& at(int64_t i, int64_t j) { return a[i * n + j]; }
    double aij(int64_t i, int64_t j) const
    {
        if (i <= j) return a[i * n + j];
        double v = a[j * n + i];
        return (flag[i] == swept) != (flag[j] == swept) ? -v : v;
    }
};

// Events only, at the cheap-step rate: the Break itself is seen once per pivot.
inline void rarepoll()
{
    if (++poll_counter >= poll_rate_rarely) search_event();
}

// row[g] -= c[g] * f for g in [g0, g1).
__attribute__((target_clones("avx2", "default"))) void rowupdate(double* row, const double* c, double f, int64_t g0,
                                                                 int64_t g1)
{
    for (int64_t g = g0; g < g1; ++g) row[g] -= c[g] * f;
}

// The sweep operator on pivot k over the upper triangle; c: n doubles of scratch.
void sweep(sweepmat& m, int64_t k, double* c)
{
    const int64_t n = m.n;
    const double b = m.at(k, k);
    for (int64_t g = 0; g < n; ++g) c[g] = m.aij(k, g);   // row k and column k change only below
    for (int64_t i = 0; i < n; ++i) {
        if (i == k) continue;
        rarepoll();
        const double f = m.aij(i, k) / b;
        double* row = m.a + i * n;
        if (i < k) {
            rowupdate(row, c, f, i, k);
            rowupdate(row, c, f, k + 1, n);
        } else {
            rowupdate(row, c, f, i, n);
        }
    }
    for (int64_t e = 0; e < k; ++e) m.at(e, k) = -m.at(e, k) / b;
    for (int64_t q = k + 1; q < n; ++q) m.at(k, q) = m.at(k, q) / b;
    m.at(k, k) = 1 / b;
    m.flag[k] = m.flag[k] == swept ? unswept : swept;
}

// Sweeps row k, or drops it when its diagonal is below its tolerance t (not a number: swept).
void nrsweep(sweepmat& m, int64_t k, double t, double* c)
{
    if (t > m.at(k, k)) {
        m.flag[k] = dropped;
        for (int64_t e = 0; e < k; ++e) m.at(e, k) = 0;
        for (int64_t q = k; q < m.n; ++q) m.at(k, q) = 0;
        return;
    }
    sweep(m, k, c);
}

// The row pivoted at step k: the forced ones first, then the largest remaining diagonal (the
// lowest row on a tie; a diagonal that is not a number never replaces); 0 when none is left.
int64_t nextrow(const sweepmat& m, int64_t k, int64_t nforced, const std::vector<int64_t>& forced)
{
    if (matrind_tolr == 0) return k;
    if (k < nforced) return forced[size_t(k)];
    int64_t best = -1;
    for (int64_t i = 0; i < m.n; ++i) {
        rarepoll();
        if (m.flag[i] != unswept) continue;
        if (best < 0 || m.a[i * m.n + i] > m.a[best * m.n + best]) best = i;
    }
    return best < 0 ? 0 : best;
}

// 0, or 1 after a Break.
int syminv_u2(sweepmat& m, const std::vector<int64_t>& forced, std::vector<double>& tol)
{
    const int64_t n = m.n;
    for (int64_t i = 0; i < n; ++i) {
        if (poll_break()) return 1;
        double& d = m.at(i, i);
        if (d < 0) d = 0;
        if (d != 0) {
            tol[size_t(i)] = d * matrind_tol1;
            if (tol[size_t(i)] < matrind_tol0) tol[size_t(i)] = matrind_tol0;
        } else {
            tol[size_t(i)] = matrind_tol1;
        }
        m.flag[i] = unswept;
    }
    std::vector<double> c(static_cast<size_t>(n));
    const int64_t nforced = int64_t(forced.size());
    for (int64_t k = 0; k < n; ++k) {
        if (poll_break()) return 1;
        int64_t r = nextrow(m, k, nforced, forced);
        nrsweep(m, r, tol[size_t(r)], c.data());
    }
    for (int64_t l = 0; l < n; ++l) {
        if (poll_break()) return 1;
        for (int64_t q = l + 1; q < n; ++q) m.at(q, l) = m.at(l, q);
    }
    return 0;
}

// The order vector as rows from 0: each element in 1..n (truncated), none twice; else 3300.
bool setupfswp(std::vector<int64_t>& forced, const lumo_matrix* order, int64_t n)
{
    const double* d = static_cast<const double*>(order->data);
    std::vector<char> seen(size_t(n), 0);
    for (int64_t k = 0, len = nelem(order); k < len; ++k) {
        double h = d[k];
        if (!(h >= 1 && h < double(n) + 1)) return fail(3300);   // a missing value is above
        int64_t r = int64_t(h) - 1;
        if (seen[size_t(r)]) return fail(3300);
        seen[size_t(r)] = 1;
        forced.push_back(r);
    }
    return false;
}

// 0, or 1 with m_xrc set.
int syminvf(lumo_matrix* A, const lumo_matrix* order)
{
    const int64_t n = A->rows;
    std::vector<int64_t> forced;
    std::vector<double> tol;
    std::vector<unsigned char> flag;
    if (order && setupfswp(forced, order, n)) return 1;
    tol.resize(size_t(n));
    flag.resize(size_t(n));
    sweepmat m{rdata(A), n, flag.data()};
    if (syminv_u2(m, forced, tol)) return fail(1), 1;
    return 0;
}

void bi_syminv_work(int argc, bool copy)
{
    lumo_matrix* A = arg(argc, 0);
    lumo_matrix* order = argc == 2 ? arg(argc, 1) : nullptr;
    if (notmat(A) || notrealx(A) || bicore::notsquare(A) || aview(A)) return;
    if (order) {
        if (notmat(order) || notrealx(order) || (order->rows != 1 && order->cols != 1 && fail(3201)) ||
            aview(order))
            return;
        if (nelem(order) > A->rows) {
            fail(3300);
            return;
        }
    }
    if (A->rows == 0) {
        bicore::finishvoid(argc);
        return;
    }
    bicore::tmp_guard dup;
    lumo_matrix* work = A;
    if (copy) {
        dup.x = m_dupmat(A);
        if (!dup.x) return;
        work = dup.x;
    }
    if (hasmissing(work, 1)) {
        fillwithmissing(work);
    } else {
        try {
            if (syminvf(work, order)) return;
        } catch (const std::bad_alloc&) {
            m_custom_xeqerr(3900, "unable to allocate working space");
            return;
        }
    }
    if (copy) bicore::finish(argc, dup.release());
    else bicore::finishvoid(argc);
}

}  // namespace

void bisyminv(int argc)
{
    enter("invsym()");
    bi_syminv_work(argc, true);
}

void bi_syminv(int argc)
{
    enter("_invsym()");
    bi_syminv_work(argc, false);
}
