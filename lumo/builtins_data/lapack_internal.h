// lumo/builtins_data/lapack_internal.h: the layer through which Lumo's linear-algebra built-ins
// call LAPACK: reordering between Lumo order and LAPACK order, the workspaces of a call, and
// the call itself with its outcomes.
//
// Lumo order: element (i, j) of an r x k array at i*k + j; a complex array keeps all real
// parts, then all imaginary parts, each plane row-major. LAPACK order: column-major (i + j*r);
// complex elements as interleaved (real, imaginary) pairs. A matrix in LAPACK order fills the
// same data block and keeps its recorded rows and columns; only this layer touches it then.
//
// A built-in calls LAPACK in four steps:
//   1. checks its arguments and brings each input to LAPACK order with flopin;
//   2. takes its workspaces from an la_work living in its own frame (freed on every exit);
//   3. calls the routine through its la_ wrapper (la_getrf, ...), or any code of its own
//      through la_run; the wrapper converts the layer's 64-bit counts to the library's
//      integers, arms lapack_env and installs xerbla_2 for the call;
//   4. brings each output back with flopout.
// Every la_ wrapper returns 0 when the routine returned with INFO >= 0 (left in *info for the
// caller to judge), 1 after a Break or another return through lapack_env (m_xrc is then 1),
// and 3930 when INFO < 0 (xerbla_2 has printed its line) or a count does not fit the
// library's integers. The wrappers never set m_xrc to 3930: the built-in does, after bringing
// its outputs to the state its failure leaves.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "lumo/runtime/runtime.h"

namespace bilapack {

// ---- reordering -------------------------------------------------------------------------------
// Each returns 0, or 1 with m_xrc set: 3251 not real or complex, 3103 a view, 3900 no memory
// for the temporary copy (or for the visited set of the in-place transpose). Matrices with no
// elements are left alone. flopin and flopout choose the form: real by the favor setting
// (m_speed: 1 speed, 0 space), complex always through a copy.
int flopin(lumo_matrix* m);
int flopout(lumo_matrix* m);
int speedy_flopin_re(lumo_matrix* m);    // through a copy; a vector does not move
int speedy_flopout_re(lumo_matrix* m);
int slow_flopin_re(lumo_matrix* m);      // in place by m_transposeonly
int slow_flopout_re(lumo_matrix* m);
int speedy_flopin_cx(lumo_matrix* m);    // planes to pairs, vectors included
int speedy_flopout_cx(lumo_matrix* m);
int slow_flopin_cx(lumo_matrix* m);      // the same as the speedy forms
int slow_flopout_cx(lumo_matrix* m);
// A complex square m in LAPACK order to the Lumo order of its conjugate transpose (every
// imaginary part's sign flipped, so 0 becomes -0).
int speedy_conjflopout_cx(lumo_matrix* m);

// ---- the error hook -------------------------------------------------------------------------
// Prints "(** On entry to NAME parameter N had an illegal value)" at the error level, the
// name read by its length (trailing blanks dropped), and returns 3930. It neither sets m_xrc
// nor jumps: the routine goes on to return its negative INFO.
int xerbla_2(const char* name, size_t name_len, const int64_t* position);

// ---- workspaces --------------------------------------------------------------------------------
// The workspaces of one built-in call. It lives in the built-in's frame, above the jump point,
// so its blocks are freed on every exit, a Break included. Each request returns room for at
// least one element, or null with m_xrc = 3900.
class la_work {
public:
    la_work() = default;
    la_work(const la_work&) = delete;
    la_work& operator=(const la_work&) = delete;
    ~la_work();
    double* real(int64_t n);   // n doubles
    double* cplx(int64_t n);   // n complex elements: 2n doubles
    int* ints(int64_t n);      // n of the library's integers
    // A block of n elements of the type of a matrix (real or complex).
    double* of(bool complex, int64_t n) { return complex ? cplx(n) : real(n); }

private:
    void* take(int64_t n, size_t elsize);
    static constexpr int max_blocks = 8;
    void* blocks_[max_blocks] = {};
    int used_ = 0;
};

// ---- the call ----------------------------------------------------------------------------------
// True when every count fits the library's integers (32-bit).
bool la_fits(std::initializer_list<int64_t> counts);
// Runs routine(args) with xerbla_2 installed and lapack_env armed. 0 when it returned; 1 with
// m_xrc = 1 after any return through the jump point (a Break, or a fatal library path).
int la_call(void (*routine)(void* args), void* args);
// la_call over a callable, typically a lambda capturing by reference. The jump skips its frame,
// so it may own nothing with a destructor.
template <class F>
int la_run(F&& f)
{
    using fn = std::remove_reference_t<F>;
    static_assert(std::is_trivially_destructible_v<fn>, "the jump skips this object's destructor");
    return la_call([](void* p) { (*static_cast<fn*>(p))(); }, const_cast<void*>(static_cast<const void*>(&f)));
}
// The outcome of a routine that ran (status from la_call, inf its INFO) as the wrappers return it.
int la_outcome(int status, int inf, int64_t* info);
// ilaenv_(ispec, name, opts, n1..n4); counts beyond the integers give -1 for the caller to reject.
int64_t la_ilaenv(int ispec, const char* name, const char* opts, int64_t n1, int64_t n2, int64_t n3, int64_t n4);

// The routines, d* for real and z* for complex data (complex: a points to pairs). Leading
// dimensions are passed explicitly; the built-ins pass each matrix's row count.
int la_getrf(bool cx, int64_t m, int64_t n, double* a, int64_t lda, int* ipiv, int64_t* info);
int la_getri(bool cx, int64_t n, double* a, int64_t lda, const int* ipiv, double* work, int64_t lwork, int64_t* info);
int la_getrs(bool cx, char trans, int64_t n, int64_t nrhs, const double* a, int64_t lda, const int* ipiv, double* b,
             int64_t ldb, int64_t* info);
int la_potrf(bool cx, char uplo, int64_t n, double* a, int64_t lda, int64_t* info);
// rwork: 2n doubles for complex data, unused for real.
int la_geqp3(bool cx, int64_t m, int64_t n, double* a, int64_t lda, int* jpvt, double* tau, double* work,
             int64_t lwork, double* rwork, int64_t* info);
// lwork -1 is the workspace query: the optimal size comes back in work[0].
int la_ormqr(bool cx, char side, char trans, int64_t m, int64_t n, int64_t k, double* a, int64_t lda,
             const double* tau, double* c, int64_t ldc, double* work, int64_t lwork, int64_t* info);
int la_orgqr(bool cx, int64_t m, int64_t n, int64_t k, double* a, int64_t lda, const double* tau, double* work,
             int64_t lwork, int64_t* info);
// lwork -1 is the workspace query. u and vt may be null where jobz does not reference them;
// rwork and iwork as the routines document (rwork unused for real data).
int la_gesdd(bool cx, char jobz, int64_t m, int64_t n, double* a, int64_t lda, double* s, double* u, int64_t ldu,
             double* vt, int64_t ldvt, double* work, int64_t lwork, double* rwork, int* iwork, int64_t* info);
// All eigenvalues (range "A") of the symmetric or Hermitian a into w, the vectors into z with
// jobz "V" (z may be null with "N"); rwork 7n doubles for complex data, iwork 5n, ifail n.
int la_syevx(bool cx, char jobz, char uplo, int64_t n, double* a, int64_t lda, double abstol, double* w, double* z,
             int64_t ldz, double* work, int64_t lwork, double* rwork, int* iwork, int* ifail, int64_t* info);
// The general eigensolver. Real data: the eigenvalues in wr and wi; complex: in w (pairs),
// wi unused, rwork 2n doubles. scale n doubles; rconde and rcondv n doubles where sense
// references them (else one).
int la_geevx(bool cx, char balanc, char jobvl, char jobvr, char sense, int64_t n, double* a, int64_t lda, double* wr,
             double* wi, double* vl, int64_t ldvl, double* vr, int64_t ldvr, double* scale, double* rconde,
             double* rcondv, double* work, int64_t lwork, double* rwork, int64_t* info);
// The library's safe minimum: the smallest x whose 1/x does not overflow.
double la_safemin();
// The optimal workspace size left in work[0] by a query (its real part for complex routines)
// as a count: 0, or 3930 when it is not a count the library's integers hold.
int la_querysize(const double* work, int64_t* out);

// ---- shared by the built-ins -------------------------------------------------------------------
// Every element of m, both planes of a complex m, set to missing, whatever m's order.
void fillmiss(lumo_matrix* m);

}  // namespace bilapack
