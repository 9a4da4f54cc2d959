// engine/numerics/blasguard.cpp: the Break layer over the BLAS routines that LAPACK calls.
//
// The library comes from a distribution package, so no poll can be built into its loops.
// Instead the engine defines the double-precision real and complex BLAS routines itself (the
// executable exports them, see blasguard.dynlist, so LAPACK's calls through the shared-library
// interface reach these first). Each one takes a step of the Break layer (counts, polls,
// jumps back to lapack_env with status 1 on a Break) and then runs the library's routine,
// found once with dlsym(RTLD_NEXT). LAPACK's long routines call BLAS within every pass of
// their outer loops, so a Break stops the routine within one pass.
#include <dlfcn.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "engine/numerics/lapack.h"

long blas_guard_calls = 0;

namespace {
void* blas_next(const char* name)
{
    void* p = dlsym(RTLD_NEXT, name);
    if (!p) {
        std::fprintf(stderr, "BLAS routine %s not found\n", name);
        std::abort();
    }
    return p;
}

// Argument shorthands: all by reference; L is the hidden length of one character argument.
using C = const char*;
using I = const int*;
using D = const double*;
using Dw = double*;
using Z = const void*;   // double complex
using Zw = void*;
using L = size_t;
using zret = __complex__ double;
}  // namespace

#define NX_BLAS(ret, name, params, args)                                                        \
    extern "C" ret name##_ params                                                               \
    {                                                                                           \
        static auto* real = reinterpret_cast<ret(*) params>(blas_next(#name "_"));              \
        blas_guard_step();                                                                      \
        return real args;                                                                       \
    }

// ---- level 1 -----------------------------------------------------------------------------------
NX_BLAS(double, dasum, (I n, D x, I ix), (n, x, ix))
NX_BLAS(void, daxpy, (I n, D a, D x, I ix, Dw y, I iy), (n, a, x, ix, y, iy))
NX_BLAS(void, dcopy, (I n, D x, I ix, Dw y, I iy), (n, x, ix, y, iy))
NX_BLAS(double, ddot, (I n, D x, I ix, D y, I iy), (n, x, ix, y, iy))
NX_BLAS(double, dnrm2, (I n, D x, I ix), (n, x, ix))
NX_BLAS(void, drot, (I n, Dw x, I ix, Dw y, I iy, D c, D s), (n, x, ix, y, iy, c, s))
NX_BLAS(void, drotm, (I n, Dw x, I ix, Dw y, I iy, D p), (n, x, ix, y, iy, p))
NX_BLAS(void, dscal, (I n, D a, Dw x, I ix), (n, a, x, ix))
NX_BLAS(void, dswap, (I n, Dw x, I ix, Dw y, I iy), (n, x, ix, y, iy))
NX_BLAS(int, idamax, (I n, D x, I ix), (n, x, ix))
NX_BLAS(double, dzasum, (I n, Z x, I ix), (n, x, ix))
NX_BLAS(double, dznrm2, (I n, Z x, I ix), (n, x, ix))
NX_BLAS(int, izamax, (I n, Z x, I ix), (n, x, ix))
NX_BLAS(void, zaxpy, (I n, Z a, Z x, I ix, Zw y, I iy), (n, a, x, ix, y, iy))
NX_BLAS(void, zcopy, (I n, Z x, I ix, Zw y, I iy), (n, x, ix, y, iy))
NX_BLAS(zret, zdotc, (I n, Z x, I ix, Z y, I iy), (n, x, ix, y, iy))
NX_BLAS(zret, zdotu, (I n, Z x, I ix, Z y, I iy), (n, x, ix, y, iy))
NX_BLAS(void, zdrot, (I n, Zw x, I ix, Zw y, I iy, D c, D s), (n, x, ix, y, iy, c, s))
NX_BLAS(void, zdscal, (I n, D a, Zw x, I ix), (n, a, x, ix))
NX_BLAS(void, zscal, (I n, Z a, Zw x, I ix), (n, a, x, ix))
NX_BLAS(void, zswap, (I n, Zw x, I ix, Zw y, I iy), (n, x, ix, y, iy))

// ---- level 2 -----------------------------------------------------------------------------------
NX_BLAS(void, dgbmv, (C t, I m, I n, I kl, I ku, D al, D a, I lda, D x, I ix, D be, Dw y, I iy, L lt),
        (t, m, n, kl, ku, al, a, lda, x, ix, be, y, iy, lt))
NX_BLAS(void, dgemv, (C t, I m, I n, D al, D a, I lda, D x, I ix, D be, Dw y, I iy, L lt),
        (t, m, n, al, a, lda, x, ix, be, y, iy, lt))
NX_BLAS(void, dger, (I m, I n, D al, D x, I ix, D y, I iy, Dw a, I lda), (m, n, al, x, ix, y, iy, a, lda))
NX_BLAS(void, dsbmv, (C u, I n, I k, D al, D a, I lda, D x, I ix, D be, Dw y, I iy, L lu),
        (u, n, k, al, a, lda, x, ix, be, y, iy, lu))
NX_BLAS(void, dspmv, (C u, I n, D al, D ap, D x, I ix, D be, Dw y, I iy, L lu), (u, n, al, ap, x, ix, be, y, iy, lu))
NX_BLAS(void, dspr, (C u, I n, D al, D x, I ix, Dw ap, L lu), (u, n, al, x, ix, ap, lu))
NX_BLAS(void, dspr2, (C u, I n, D al, D x, I ix, D y, I iy, Dw ap, L lu), (u, n, al, x, ix, y, iy, ap, lu))
NX_BLAS(void, dsymv, (C u, I n, D al, D a, I lda, D x, I ix, D be, Dw y, I iy, L lu),
        (u, n, al, a, lda, x, ix, be, y, iy, lu))
NX_BLAS(void, dsyr, (C u, I n, D al, D x, I ix, Dw a, I lda, L lu), (u, n, al, x, ix, a, lda, lu))
NX_BLAS(void, dsyr2, (C u, I n, D al, D x, I ix, D y, I iy, Dw a, I lda, L lu), (u, n, al, x, ix, y, iy, a, lda, lu))
NX_BLAS(void, dtbmv, (C u, C t, C d, I n, I k, D a, I lda, Dw x, I ix, L lu, L lt, L ld),
        (u, t, d, n, k, a, lda, x, ix, lu, lt, ld))
NX_BLAS(void, dtbsv, (C u, C t, C d, I n, I k, D a, I lda, Dw x, I ix, L lu, L lt, L ld),
        (u, t, d, n, k, a, lda, x, ix, lu, lt, ld))
NX_BLAS(void, dtpmv, (C u, C t, C d, I n, D ap, Dw x, I ix, L lu, L lt, L ld), (u, t, d, n, ap, x, ix, lu, lt, ld))
NX_BLAS(void, dtpsv, (C u, C t, C d, I n, D ap, Dw x, I ix, L lu, L lt, L ld), (u, t, d, n, ap, x, ix, lu, lt, ld))
NX_BLAS(void, dtrmv, (C u, C t, C d, I n, D a, I lda, Dw x, I ix, L lu, L lt, L ld),
        (u, t, d, n, a, lda, x, ix, lu, lt, ld))
NX_BLAS(void, dtrsv, (C u, C t, C d, I n, D a, I lda, Dw x, I ix, L lu, L lt, L ld),
        (u, t, d, n, a, lda, x, ix, lu, lt, ld))
NX_BLAS(void, zgbmv, (C t, I m, I n, I kl, I ku, Z al, Z a, I lda, Z x, I ix, Z be, Zw y, I iy, L lt),
        (t, m, n, kl, ku, al, a, lda, x, ix, be, y, iy, lt))
NX_BLAS(void, zgemv, (C t, I m, I n, Z al, Z a, I lda, Z x, I ix, Z be, Zw y, I iy, L lt),
        (t, m, n, al, a, lda, x, ix, be, y, iy, lt))
NX_BLAS(void, zgerc, (I m, I n, Z al, Z x, I ix, Z y, I iy, Zw a, I lda), (m, n, al, x, ix, y, iy, a, lda))
NX_BLAS(void, zgeru, (I m, I n, Z al, Z x, I ix, Z y, I iy, Zw a, I lda), (m, n, al, x, ix, y, iy, a, lda))
NX_BLAS(void, zhbmv, (C u, I n, I k, Z al, Z a, I lda, Z x, I ix, Z be, Zw y, I iy, L lu),
        (u, n, k, al, a, lda, x, ix, be, y, iy, lu))
NX_BLAS(void, zhemv, (C u, I n, Z al, Z a, I lda, Z x, I ix, Z be, Zw y, I iy, L lu),
        (u, n, al, a, lda, x, ix, be, y, iy, lu))
NX_BLAS(void, zher, (C u, I n, D al, Z x, I ix, Zw a, I lda, L lu), (u, n, al, x, ix, a, lda, lu))
NX_BLAS(void, zher2, (C u, I n, Z al, Z x, I ix, Z y, I iy, Zw a, I lda, L lu), (u, n, al, x, ix, y, iy, a, lda, lu))
NX_BLAS(void, zhpmv, (C u, I n, Z al, Z ap, Z x, I ix, Z be, Zw y, I iy, L lu), (u, n, al, ap, x, ix, be, y, iy, lu))
NX_BLAS(void, zhpr, (C u, I n, D al, Z x, I ix, Zw ap, L lu), (u, n, al, x, ix, ap, lu))
NX_BLAS(void, zhpr2, (C u, I n, Z al, Z x, I ix, Z y, I iy, Zw ap, L lu), (u, n, al, x, ix, y, iy, ap, lu))
NX_BLAS(void, ztbmv, (C u, C t, C d, I n, I k, Z a, I lda, Zw x, I ix, L lu, L lt, L ld),
        (u, t, d, n, k, a, lda, x, ix, lu, lt, ld))
NX_BLAS(void, ztbsv, (C u, C t, C d, I n, I k, Z a, I lda, Zw x, I ix, L lu, L lt, L ld),
        (u, t, d, n, k, a, lda, x, ix, lu, lt, ld))
NX_BLAS(void, ztpmv, (C u, C t, C d, I n, Z ap, Zw x, I ix, L lu, L lt, L ld), (u, t, d, n, ap, x, ix, lu, lt, ld))
NX_BLAS(void, ztpsv, (C u, C t, C d, I n, Z ap, Zw x, I ix, L lu, L lt, L ld), (u, t, d, n, ap, x, ix, lu, lt, ld))
NX_BLAS(void, ztrmv, (C u, C t, C d, I n, Z a, I lda, Zw x, I ix, L lu, L lt, L ld),
        (u, t, d, n, a, lda, x, ix, lu, lt, ld))
NX_BLAS(void, ztrsv, (C u, C t, C d, I n, Z a, I lda, Zw x, I ix, L lu, L lt, L ld),
        (u, t, d, n, a, lda, x, ix, lu, lt, ld))

// ---- level 3 -----------------------------------------------------------------------------------
NX_BLAS(void, dgemm, (C ta, C tb, I m, I n, I k, D al, D a, I lda, D b, I ldb, D be, Dw c, I ldc, L la, L lb),
        (ta, tb, m, n, k, al, a, lda, b, ldb, be, c, ldc, la, lb))
NX_BLAS(void, dsymm, (C s, C u, I m, I n, D al, D a, I lda, D b, I ldb, D be, Dw c, I ldc, L ls, L lu),
        (s, u, m, n, al, a, lda, b, ldb, be, c, ldc, ls, lu))
NX_BLAS(void, dsyrk, (C u, C t, I n, I k, D al, D a, I lda, D be, Dw c, I ldc, L lu, L lt),
        (u, t, n, k, al, a, lda, be, c, ldc, lu, lt))
NX_BLAS(void, dsyr2k, (C u, C t, I n, I k, D al, D a, I lda, D b, I ldb, D be, Dw c, I ldc, L lu, L lt),
        (u, t, n, k, al, a, lda, b, ldb, be, c, ldc, lu, lt))
NX_BLAS(void, dtrmm, (C s, C u, C t, C d, I m, I n, D al, D a, I lda, Dw b, I ldb, L ls, L lu, L lt, L ld),
        (s, u, t, d, m, n, al, a, lda, b, ldb, ls, lu, lt, ld))
NX_BLAS(void, dtrsm, (C s, C u, C t, C d, I m, I n, D al, D a, I lda, Dw b, I ldb, L ls, L lu, L lt, L ld),
        (s, u, t, d, m, n, al, a, lda, b, ldb, ls, lu, lt, ld))
NX_BLAS(void, zgemm, (C ta, C tb, I m, I n, I k, Z al, Z a, I lda, Z b, I ldb, Z be, Zw c, I ldc, L la, L lb),
        (ta, tb, m, n, k, al, a, lda, b, ldb, be, c, ldc, la, lb))
NX_BLAS(void, zhemm, (C s, C u, I m, I n, Z al, Z a, I lda, Z b, I ldb, Z be, Zw c, I ldc, L ls, L lu),
        (s, u, m, n, al, a, lda, b, ldb, be, c, ldc, ls, lu))
NX_BLAS(void, zherk, (C u, C t, I n, I k, D al, Z a, I lda, D be, Zw c, I ldc, L lu, L lt),
        (u, t, n, k, al, a, lda, be, c, ldc, lu, lt))
NX_BLAS(void, zher2k, (C u, C t, I n, I k, Z al, Z a, I lda, Z b, I ldb, D be, Zw c, I ldc, L lu, L lt),
        (u, t, n, k, al, a, lda, b, ldb, be, c, ldc, lu, lt))
NX_BLAS(void, ztrmm, (C s, C u, C t, C d, I m, I n, Z al, Z a, I lda, Zw b, I ldb, L ls, L lu, L lt, L ld),
        (s, u, t, d, m, n, al, a, lda, b, ldb, ls, lu, lt, ld))
NX_BLAS(void, ztrsm, (C s, C u, C t, C d, I m, I n, Z al, Z a, I lda, Zw b, I ldb, L ls, L lu, L lt, L ld),
        (s, u, t, d, m, n, al, a, lda, b, ldb, ls, lu, lt, ld))
