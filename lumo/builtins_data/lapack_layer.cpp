// lumo/builtins_data/lapack_layer.cpp: the LAPACK layer of Lumo's linear-algebra built-ins:
// reordering between Lumo order and LAPACK order, the parameter-error line, workspaces, the
// guarded call and the typed wrappers, and the two built-ins that expose the reordering.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/text.h"
#include "engine/numerics/lapack.h"
#include "engine/output/output.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/builtins_core.h"
#include "lumo/builtins_data/builtins_data.h"
#include "lumo/builtins_data/lapack_internal.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/runtime/llib.h"

namespace bilapack {

// ---- reordering ---------------------------------------------------------------------------------

namespace {

bool nomem()
{
    m_xrc = 3900;
    return true;
}

// A copy of the first n doubles of d; null with m_xrc = 3900.
double* copyof(const double* d, int64_t n)
{
    auto* c = static_cast<double*>(safemalloc(size_t(n) * sizeof(double)));
    if (!c) {
        nomem();
        return nullptr;
    }
    std::memcpy(c, d, size_t(n) * sizeof(double));
    return c;
}

// Tiles keep both sides of a transposing copy in cache.
constexpr int64_t tile = 32;

// dst[j*r + i] = src[i*k + j] for the r x k row-major src: its column-major order.
void transpose_copy(const double* src, double* dst, int64_t r, int64_t k) { m_transpose_plane(dst, src, r, k); }

// Planes (re, im), r x k row-major, to column-major pairs.
void interleave(const double* re, const double* im, double* pairs, int64_t r, int64_t k)
{
    for (int64_t i0 = 0; i0 < r; i0 += tile) {
        int64_t i1 = std::min(r, i0 + tile);
        for (int64_t j0 = 0; j0 < k; j0 += tile) {
            int64_t j1 = std::min(k, j0 + tile);
            for (int64_t i = i0; i < i1; ++i)
                for (int64_t j = j0; j < j1; ++j) {
                    pairs[2 * (j * r + i)] = re[i * k + j];
                    pairs[2 * (j * r + i) + 1] = im[i * k + j];
                }
        }
    }
}

// The inverse of interleave.
void deinterleave(const double* pairs, double* re, double* im, int64_t r, int64_t k)
{
    for (int64_t i0 = 0; i0 < r; i0 += tile) {
        int64_t i1 = std::min(r, i0 + tile);
        for (int64_t j0 = 0; j0 < k; j0 += tile) {
            int64_t j1 = std::min(k, j0 + tile);
            for (int64_t i = i0; i < i1; ++i)
                for (int64_t j = j0; j < j1; ++j) {
                    re[i * k + j] = pairs[2 * (j * r + i)];
                    im[i * k + j] = pairs[2 * (j * r + i) + 1];
                }
        }
    }
}

// The checks that flopin and flopout share: 1 to fail, -1 for nothing to move, 0 to go on.
int flopcheck(const lumo_matrix* m)
{
    if (m->eltype != lumo_real && m->eltype != lumo_complex) return m_xrc = 3251, 1;
    if (isview(m)) return m_xrc = 3103, 1;
    if (m->rows == 0 || m->cols == 0) return -1;
    return 0;
}

}  // namespace

int flopin(lumo_matrix* m)
{
    if (int c = flopcheck(m)) return c > 0;
    if (m->eltype == lumo_complex) return slow_flopin_cx(m);
    return m_speed ? speedy_flopin_re(m) : slow_flopin_re(m);
}

int flopout(lumo_matrix* m)
{
    if (int c = flopcheck(m)) return c > 0;
    if (m->eltype == lumo_complex) return slow_flopout_cx(m);
    return m_speed ? speedy_flopout_re(m) : slow_flopout_re(m);
}

int speedy_flopin_re(lumo_matrix* m)
{
    int64_t r = m->rows, k = m->cols;
    if (r == 1 || k == 1) return 0;
    double* c = copyof(rdata(m), r * k);
    if (!c) return 1;
    transpose_copy(c, rdata(m), r, k);
    std::free(c);
    return 0;
}

int speedy_flopout_re(lumo_matrix* m)
{
    int64_t r = m->rows, k = m->cols;
    if (r == 1 || k == 1) return 0;
    double* c = copyof(rdata(m), r * k);
    if (!c) return 1;
    transpose_copy(c, rdata(m), k, r);   // the copy is the k x r transpose, row-major
    std::free(c);
    return 0;
}

// The row-major order of the k x r transpose is the column-major order of the r x k matrix.
int slow_flopin_re(lumo_matrix* m) { return m_transposeonly(m) ? 1 : 0; }

int slow_flopout_re(lumo_matrix* m)
{
    std::swap(m->rows, m->cols);
    int rc = m_transposeonly(m);
    std::swap(m->rows, m->cols);
    return rc ? 1 : 0;
}

int speedy_flopin_cx(lumo_matrix* m)
{
    int64_t r = m->rows, k = m->cols, n = r * k;
    double* c = copyof(rdata(m), 2 * n);
    if (!c) return 1;
    interleave(c, c + n, rdata(m), r, k);
    std::free(c);
    return 0;
}

int speedy_flopout_cx(lumo_matrix* m)
{
    int64_t r = m->rows, k = m->cols, n = r * k;
    double* c = copyof(rdata(m), 2 * n);
    if (!c) return 1;
    deinterleave(c, rdata(m), rdata(m) + n, r, k);
    std::free(c);
    return 0;
}

int slow_flopin_cx(lumo_matrix* m) { return speedy_flopin_cx(m); }
int slow_flopout_cx(lumo_matrix* m) { return speedy_flopout_cx(m); }

// Lumo element (j, i) at j*n + i takes pair i + j*n: the same index, so the pairs are only
// split into planes, each imaginary part negated by its sign bit.
int speedy_conjflopout_cx(lumo_matrix* m)
{
    int64_t n = nelem(m);
    if (n == 0) return 0;
    double* c = copyof(rdata(m), 2 * n);
    if (!c) return 1;
    double* re = rdata(m);
    double* im = re + n;
    for (int64_t p = 0; p < n; ++p) {
        re[p] = c[2 * p];
        im[p] = -c[2 * p + 1];
    }
    std::free(c);
    return 0;
}

// ---- the error hook ---------------------------------------------------------------------------

int xerbla_2(const char* name, size_t name_len, const int64_t* position)
{
    std::string routine(name, name_len);
    while (!routine.empty() && (routine.back() == ' ' || routine.back() == '\0')) routine.pop_back();
    outlev_guard lev(3);
    std::snprintf(outbuf, sizeof outbuf, "(** On entry to %s parameter %d had an illegal value)\n", routine.c_str(),
                  static_cast<int>(*position));
    spout21o();
    spoutflush();
    return 3930;
}

namespace {
void xerbla_hook(const char* name, size_t name_len, int position)
{
    int64_t pos = position;
    xerbla_2(name, name_len, &pos);
}
}  // namespace

// ---- workspaces ---------------------------------------------------------------------------------

la_work::~la_work()
{
    for (int k = 0; k < used_; ++k) std::free(blocks_[k]);
}

void* la_work::take(int64_t n, size_t elsize)
{
    if (n < 1) n = 1;
    if (used_ == max_blocks || uint64_t(n) > SIZE_MAX / elsize) {
        nomem();
        return nullptr;
    }
    void* p = safemalloc(size_t(n) * elsize);
    if (!p) {
        nomem();
        return nullptr;
    }
    blocks_[used_++] = p;
    return p;
}

double* la_work::real(int64_t n) { return static_cast<double*>(take(n, sizeof(double))); }
double* la_work::cplx(int64_t n) { return static_cast<double*>(take(n, 2 * sizeof(double))); }
int* la_work::ints(int64_t n) { return static_cast<int*>(take(n, sizeof(int))); }

// ---- the call -----------------------------------------------------------------------------------

bool la_fits(std::initializer_list<int64_t> counts)
{
    for (int64_t c : counts)
        if (c > INT_MAX || c < INT_MIN) return false;
    return true;
}

int la_call(void (*routine)(void* args), void* args)
{
    auto* saved = lapack_xerbla_hook;
    lapack_xerbla_hook = xerbla_hook;
    int status = lapack_call(routine, args);
    lapack_xerbla_hook = saved;
    if (status == 0) return 0;
    m_xrc = 1;
    return 1;
}

int la_outcome(int status, int inf, int64_t* info)
{
    if (status) return 1;
    if (inf < 0) return 3930;
    *info = inf;
    return 0;
}

int64_t la_ilaenv(int ispec, const char* name, const char* opts, int64_t n1, int64_t n2, int64_t n3, int64_t n4)
{
    if (!la_fits({n1, n2, n3, n4})) return -1;
    int i1 = int(n1), i2 = int(n2), i3 = int(n3), i4 = int(n4);
    return ilaenv_(&ispec, name, opts, &i1, &i2, &i3, &i4, std::strlen(name), std::strlen(opts));
}

int la_getrf(bool cx, int64_t m, int64_t n, double* a, int64_t lda, int* ipiv, int64_t* info)
{
    if (!la_fits({m, n, lda})) return 3930;
    int im = int(m), in = int(n), ilda = int(lda), inf = 0;
    int s = la_run([&] { (cx ? zgetrf_ : dgetrf_)(&im, &in, a, &ilda, ipiv, &inf); });
    return la_outcome(s, inf, info);
}

int la_getri(bool cx, int64_t n, double* a, int64_t lda, const int* ipiv, double* work, int64_t lwork, int64_t* info)
{
    if (!la_fits({n, lda, lwork})) return 3930;
    int in = int(n), ilda = int(lda), ilw = int(lwork), inf = 0;
    int s = la_run([&] { (cx ? zgetri_ : dgetri_)(&in, a, &ilda, ipiv, work, &ilw, &inf); });
    return la_outcome(s, inf, info);
}

int la_getrs(bool cx, char trans, int64_t n, int64_t nrhs, const double* a, int64_t lda, const int* ipiv, double* b,
             int64_t ldb, int64_t* info)
{
    if (!la_fits({n, nrhs, lda, ldb})) return 3930;
    int in = int(n), inr = int(nrhs), ilda = int(lda), ildb = int(ldb), inf = 0;
    int s = la_run([&] { (cx ? zgetrs_ : dgetrs_)(&trans, &in, &inr, a, &ilda, ipiv, b, &ildb, &inf, 1); });
    return la_outcome(s, inf, info);
}

int la_potrf(bool cx, char uplo, int64_t n, double* a, int64_t lda, int64_t* info)
{
    if (!la_fits({n, lda})) return 3930;
    int in = int(n), ilda = int(lda), inf = 0;
    int s = la_run([&] { (cx ? zpotrf_ : dpotrf_)(&uplo, &in, a, &ilda, &inf, 1); });
    return la_outcome(s, inf, info);
}

int la_geqp3(bool cx, int64_t m, int64_t n, double* a, int64_t lda, int* jpvt, double* tau, double* work,
             int64_t lwork, double* rwork, int64_t* info)
{
    if (!la_fits({m, n, lda, lwork})) return 3930;
    int im = int(m), in = int(n), ilda = int(lda), ilw = int(lwork), inf = 0;
    int s = la_run([&] {
        if (cx) zgeqp3_(&im, &in, a, &ilda, jpvt, tau, work, &ilw, rwork, &inf);
        else dgeqp3_(&im, &in, a, &ilda, jpvt, tau, work, &ilw, &inf);
    });
    return la_outcome(s, inf, info);
}

int la_ormqr(bool cx, char side, char trans, int64_t m, int64_t n, int64_t k, double* a, int64_t lda,
             const double* tau, double* c, int64_t ldc, double* work, int64_t lwork, int64_t* info)
{
    if (!la_fits({m, n, k, lda, ldc, lwork})) return 3930;
    int im = int(m), in = int(n), ik = int(k), ilda = int(lda), ildc = int(ldc), ilw = int(lwork), inf = 0;
    int s = la_run([&] {
        (cx ? zunmqr_ : dormqr_)(&side, &trans, &im, &in, &ik, a, &ilda, tau, c, &ildc, work, &ilw, &inf, 1, 1);
    });
    return la_outcome(s, inf, info);
}

int la_orgqr(bool cx, int64_t m, int64_t n, int64_t k, double* a, int64_t lda, const double* tau, double* work,
             int64_t lwork, int64_t* info)
{
    if (!la_fits({m, n, k, lda, lwork})) return 3930;
    int im = int(m), in = int(n), ik = int(k), ilda = int(lda), ilw = int(lwork), inf = 0;
    int s = la_run([&] { (cx ? zungqr_ : dorgqr_)(&im, &in, &ik, a, &ilda, tau, work, &ilw, &inf); });
    return la_outcome(s, inf, info);
}

int la_gesdd(bool cx, char jobz, int64_t m, int64_t n, double* a, int64_t lda, double* s, double* u, int64_t ldu,
             double* vt, int64_t ldvt, double* work, int64_t lwork, double* rwork, int* iwork, int64_t* info)
{
    if (!la_fits({m, n, lda, ldu, ldvt, lwork})) return 3930;
    int im = int(m), in = int(n), ilda = int(lda), ildu = int(ldu), ildvt = int(ldvt), ilw = int(lwork), inf = 0;
    double udummy[2] = {0, 0}, vdummy[2] = {0, 0};
    if (!u) u = udummy;
    if (!vt) vt = vdummy;
    int st = la_run([&] {
        if (cx) zgesdd_(&jobz, &im, &in, a, &ilda, s, u, &ildu, vt, &ildvt, work, &ilw, rwork, iwork, &inf, 1);
        else dgesdd_(&jobz, &im, &in, a, &ilda, s, u, &ildu, vt, &ildvt, work, &ilw, iwork, &inf, 1);
    });
    return la_outcome(st, inf, info);
}

int la_syevx(bool cx, char jobz, char uplo, int64_t n, double* a, int64_t lda, double abstol, double* w, double* z,
             int64_t ldz, double* work, int64_t lwork, double* rwork, int* iwork, int* ifail, int64_t* info)
{
    if (!la_fits({n, lda, ldz, lwork})) return 3930;
    int in = int(n), ilda = int(lda), ildz = int(ldz), ilw = int(lwork), inf = 0, found = 0, il = 0, iu = 0;
    char range = 'A';
    double vl = 0, vu = 0, zdummy[2] = {0, 0};
    if (!z) z = zdummy;
    int st = la_run([&] {
        if (cx)
            zheevx_(&jobz, &range, &uplo, &in, a, &ilda, &vl, &vu, &il, &iu, &abstol, &found, w, z, &ildz, work, &ilw,
                    rwork, iwork, ifail, &inf, 1, 1, 1);
        else
            dsyevx_(&jobz, &range, &uplo, &in, a, &ilda, &vl, &vu, &il, &iu, &abstol, &found, w, z, &ildz, work, &ilw,
                    iwork, ifail, &inf, 1, 1, 1);
    });
    return la_outcome(st, inf, info);
}

int la_geevx(bool cx, char balanc, char jobvl, char jobvr, char sense, int64_t n, double* a, int64_t lda, double* wr,
             double* wi, double* vl, int64_t ldvl, double* vr, int64_t ldvr, double* scale, double* rconde,
             double* rcondv, double* work, int64_t lwork, double* rwork, int64_t* info)
{
    if (!la_fits({n, lda, ldvl, ldvr, lwork})) return 3930;
    int in = int(n), ilda = int(lda), ildvl = int(ldvl), ildvr = int(ldvr), ilw = int(lwork), inf = 0, ilo = 0,
        ihi = 0, iwork[2] = {0, 0};   // iwork is not referenced with sense "N" or "E"
    double abnrm = 0;
    int st = la_run([&] {
        if (cx)
            zgeevx_(&balanc, &jobvl, &jobvr, &sense, &in, a, &ilda, wr, vl, &ildvl, vr, &ildvr, &ilo, &ihi, scale,
                    &abnrm, rconde, rcondv, work, &ilw, rwork, &inf, 1, 1, 1, 1);
        else
            dgeevx_(&balanc, &jobvl, &jobvr, &sense, &in, a, &ilda, wr, wi, vl, &ildvl, vr, &ildvr, &ilo, &ihi, scale,
                    &abnrm, rconde, rcondv, work, &ilw, iwork, &inf, 1, 1, 1, 1);
    });
    return la_outcome(st, inf, info);
}

double la_safemin()
{
    char c = 'S';
    return dlamch_(&c, 1);
}

int la_querysize(const double* work, int64_t* out)
{
    int64_t v = 0;
    if (lapackintofdouble(&v, work[0]) || !la_fits({v})) return 3930;
    *out = std::max<int64_t>(v, 1);
    return 0;
}

void fillmiss(lumo_matrix* m) { fillwithmissing(m); }

}  // namespace bilapack

// ---- the built-ins --------------------------------------------------------------------------------

using namespace bicore;
using namespace bilapack;

namespace {

// flopin or flopout of x, then its recorded shape exchanged (after for flopin, before for
// flopout): a real matrix becomes its transpose either way.
void testflop(int argc, bool in)
{
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x)) return;
    if (in) {
        if (flopin(x)) return;
        std::swap(x->rows, x->cols);
    } else {
        std::swap(x->rows, x->cols);
        if (flopout(x)) {
            std::swap(x->rows, x->cols);   // a failure moves nothing
            return;
        }
    }
    finishvoid(argc);
}

}  // namespace

void bi_testflopin(int argc)
{
    enter("_testflopin()");
    testflop(argc, true);
}

void bi_testflopout(int argc)
{
    enter("_testflopout()");
    testflop(argc, false);
}
