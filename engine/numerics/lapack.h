// engine/numerics/lapack.h: how the engine calls LAPACK (and BLAS under it).
//
// The library is Debian's reference LAPACK and BLAS, built with gfortran. Its calling
// convention: every argument by reference, integers 32-bit, and one hidden size_t length per
// character argument after all the other arguments (leaving the lengths out corrupts the stack).
// The prototypes are declared here once; nothing else in the engine declares a LAPACK routine.
//
// Every call goes through lapack_call, the one place that arms the jump point lapack_env:
//  - Break: the BLAS routines that LAPACK calls are interposed by the engine (blasguard.cpp);
//    each call counts as a step of a heavy loop, polls search_event every poll_rate_rarely
//    steps, and when stopflag is set jumps back to lapack_env with status 1. The jump crosses
//    only Fortran frames and lapack_call's own.
//  - Parameter errors: the engine's xerbla_ takes precedence over the library's; it prints the
//    library's one-line message at the error level and returns, so the routine returns its
//    negative info instead of stopping the process.
// The memory and STOP hooks exist for a library built with them; this one has no run-time
// support that calls them, so the statuses 9615, 9616 and -9999 cannot occur with it.
#pragma once
#include <csetjmp>
#include <cstddef>

// ---- the library's routines ------------------------------------------------------------------
extern "C" {
void dgeev_(const char* jobvl, const char* jobvr, const int* n, double* a, const int* lda, double* wr, double* wi,
            double* vl, const int* ldvl, double* vr, const int* ldvr, double* work, const int* lwork, int* info,
            size_t jobvl_len, size_t jobvr_len);
// Complex arrays are passed as double* to interleaved (real, imaginary) pairs; a complex
// WORK of LWORK elements holds 2*LWORK doubles.
// LU: factor, inverse from the factors, solve with the factors.
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void zgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work, const int* lwork, int* info);
void zgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work, const int* lwork, int* info);
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda, const int* ipiv,
             double* b, const int* ldb, int* info, size_t trans_len);
void zgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda, const int* ipiv,
             double* b, const int* ldb, int* info, size_t trans_len);
// Cholesky.
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info, size_t uplo_len);
void zpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info, size_t uplo_len);
// QR with column pivoting; products with Q and Q itself from the compact form. The
// multiplying routines change A while they run and restore it.
void dgeqp3_(const int* m, const int* n, double* a, const int* lda, int* jpvt, double* tau, double* work,
             const int* lwork, int* info);
void zgeqp3_(const int* m, const int* n, double* a, const int* lda, int* jpvt, double* tau, double* work,
             const int* lwork, double* rwork, int* info);
void dormqr_(const char* side, const char* trans, const int* m, const int* n, const int* k, double* a, const int* lda,
             const double* tau, double* c, const int* ldc, double* work, const int* lwork, int* info, size_t side_len,
             size_t trans_len);
void zunmqr_(const char* side, const char* trans, const int* m, const int* n, const int* k, double* a, const int* lda,
             const double* tau, double* c, const int* ldc, double* work, const int* lwork, int* info, size_t side_len,
             size_t trans_len);
void dorgqr_(const int* m, const int* n, const int* k, double* a, const int* lda, const double* tau, double* work,
             const int* lwork, int* info);
void zungqr_(const int* m, const int* n, const int* k, double* a, const int* lda, const double* tau, double* work,
             const int* lwork, int* info);
// Singular value decomposition by divide and conquer.
void dgesdd_(const char* jobz, const int* m, const int* n, double* a, const int* lda, double* s, double* u,
             const int* ldu, double* vt, const int* ldvt, double* work, const int* lwork, int* iwork, int* info,
             size_t jobz_len);
void zgesdd_(const char* jobz, const int* m, const int* n, double* a, const int* lda, double* s, double* u,
             const int* ldu, double* vt, const int* ldvt, double* work, const int* lwork, double* rwork, int* iwork,
             int* info, size_t jobz_len);
// Eigensystems: the expert drivers, symmetric (Hermitian) and general.
void dsyevx_(const char* jobz, const char* range, const char* uplo, const int* n, double* a, const int* lda,
             const double* vl, const double* vu, const int* il, const int* iu, const double* abstol, int* m, double* w,
             double* z, const int* ldz, double* work, const int* lwork, int* iwork, int* ifail, int* info,
             size_t jobz_len, size_t range_len, size_t uplo_len);
void zheevx_(const char* jobz, const char* range, const char* uplo, const int* n, double* a, const int* lda,
             const double* vl, const double* vu, const int* il, const int* iu, const double* abstol, int* m, double* w,
             double* z, const int* ldz, double* work, const int* lwork, double* rwork, int* iwork, int* ifail,
             int* info, size_t jobz_len, size_t range_len, size_t uplo_len);
void dgeevx_(const char* balanc, const char* jobvl, const char* jobvr, const char* sense, const int* n, double* a,
             const int* lda, double* wr, double* wi, double* vl, const int* ldvl, double* vr, const int* ldvr, int* ilo,
             int* ihi, double* scale, double* abnrm, double* rconde, double* rcondv, double* work, const int* lwork,
             int* iwork, int* info, size_t balanc_len, size_t jobvl_len, size_t jobvr_len, size_t sense_len);
void zgeevx_(const char* balanc, const char* jobvl, const char* jobvr, const char* sense, const int* n, double* a,
             const int* lda, double* w, double* vl, const int* ldvl, double* vr, const int* ldvr, int* ilo, int* ihi,
             double* scale, double* abnrm, double* rconde, double* rcondv, double* work, const int* lwork,
             double* rwork, int* info, size_t balanc_len, size_t jobvl_len, size_t jobvr_len, size_t sense_len);
// Machine parameters ("S": the safe minimum).
double dlamch_(const char* cmach, size_t cmach_len);
// The library's tuning table (block sizes for ispec 1).
int ilaenv_(const int* ispec, const char* name, const char* opts, const int* n1, const int* n2, const int* n3,
            const int* n4, size_t name_len, size_t opts_len);
// The engine's parameter-error reporter, replacing the library's (see above).
void xerbla_(const char* srname, const int* info, size_t srname_len);
}

// ---- hooks -----------------------------------------------------------------------------------
// The one process-wide jump point; meaningless between calls. LAPACK calls never nest.
extern std::jmp_buf lapack_env;
// A return code left by the library layer; callers clear it before a call (lapack_call does)
// and read it afterwards. 0 means none.
extern int error_in_lib;
// While set, xerbla_ hands its report to this instead of printing the engine's line: a caller
// with a message of its own (Lumo's LAPACK layer) installs it around its calls. name is the
// routine's name as the library passes it, name_len bytes without a NUL.
extern void (*lapack_xerbla_hook)(const char* name, size_t name_len, int position);
// Jump statuses besides Break (1).
constexpr int lapack_stop_status = -9999;   // the STOP path, or lapack_abort(0)
constexpr int lapack_alloc_status = 9615;   // the library asked for memory
constexpr int lapack_free_status = 9616;    // the library asked to free memory

// Nothing for null; else at the error level "lapack: " and the text, each newline-ended line
// ended with a new line, a last part without one printed as it is.
void lapack_msg(const char* text);
// lapack_msg(text), then error_in_lib = code; the library goes on.
void lapack_failure(int code, const char* text);
// Jumps back to lapack_env with status (-9999 for 0). Outside lapack_call there is nowhere to
// jump: the process ends with a message, as the library itself would have.
[[noreturn]] void lapack_abort(int status);
void* lapack_m_alloc(size_t size);   // lapack_abort(9615): the library may not allocate
void lapack_f_ree(void* block);      // lapack_abort(9616): the library may not free

// Runs routine(args) with lapack_env armed and error_in_lib cleared. Returns 0 when the routine
// returned, else the status it jumped back with (1 for Break, stopflag left set). The routine
// must own no object with a destructor: a jump skips its frame.
int lapack_call(void (*routine)(void* args), void* args);

// dgeev through lapack_call: the jump status (0 when dgeev returned; info then holds its info).
int lapack_dgeev(char jobvl, char jobvr, int n, double* a, int lda, double* wr, double* wi, double* vl, int ldvl,
                 double* vr, int ldvr, double* work, int lwork, int* info);

// ---- the Break layer -------------------------------------------------------------------------
// BLAS calls seen by the layer since the process started (tests and benchmarks read it).
extern long blas_guard_calls;
// Fault switch for tests: the n-th BLAS call after this (counted from 1) finds a Break, as if
// the front end had set stopflag there; 0 turns it off.
void lapack_break_at(long n);
// The layer's own step: counts, polls, and jumps with status 1 when a Break is set inside
// lapack_call. Called by every interposed BLAS routine before it runs.
void blas_guard_step();
