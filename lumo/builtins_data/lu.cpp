// lumo/builtins_data/lu.cpp: LU decomposition with partial pivoting (getrf), and the inverse
// (getri) and the solver (getrs) built on it, through the LAPACK layer.
//
// The inverse and the solver test U's diagonal against a threshold of their own before they go
// on, so a matrix that is singular to working precision comes back as result 1 with missing
// values rather than as a wild answer.
#include <algorithm>
#include <cmath>

#include "engine/numerics/numerics.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_data/builtins_data.h"
#include "lumo/builtins_data/lapack_internal.h"

using namespace bicore;
using namespace bilapack;

namespace {

// LU of A (m x n, LAPACK order) in place; its pivots, from w, into *piv, and whether the library
// takes its blocked path into *blocked. 0; 1 after a Break (m_xrc = 1, A filled with missing
// values); 3900 or 3930.
int la_lu(lumo_matrix* A, la_work& w, int** piv, double* blocked)
{
    bool cx = A->eltype == lumo_complex;
    int64_t m = A->rows, n = A->cols;
    int* p = w.ints(m);
    if (!p) return 3900;
    int64_t info = 0;
    int rc = la_getrf(cx, m, n, rdata(A), m, p, &info);
    if (rc == 1) fillmiss(A);
    if (rc) return rc;
    // An exactly zero pivot (info > 0) is left to the callers' own test.
    int64_t nb = la_ilaenv(1, cx ? "ZGETRF" : "DGETRF", " ", m, n, -1, -1);
    *blocked = nb > 1 && nb < std::min(m, n);
    *piv = p;
    return 0;
}

// The inverse of the n x n A from its LU factors. 0; 3352 when the library finds U singular;
// 1 after a Break; 3900 or 3930.
int la_inv(lumo_matrix* A, const int* piv, la_work& w, double* blocked)
{
    bool cx = A->eltype == lumo_complex;
    int64_t n = A->rows;
    int64_t nb = la_ilaenv(1, cx ? "ZGETRI" : "DGETRI", " ", n, -1, -1, -1);
    int64_t lwork = nb > 0 ? nb * n : 1;
    double* work = w.of(cx, lwork);
    if (!work) return 3900;
    int64_t info = 0;
    if (int rc = la_getri(cx, n, rdata(A), n, piv, work, lwork, &info)) return rc;
    *blocked = nb >= 2 && nb < n;
    return info > 0 ? 3352 : 0;
}

// 1 when some |u_ii| of the n x n U (LAPACK order) lies below the threshold: with tol > 0 the
// mean |u_ii| times tol times 1e-13, else -tol (0 turns the test off).
int issingular(const double* u, int64_t n, bool real, double tol)
{
    auto modulus = [&](int64_t i) {
        int64_t p = i + i * n;
        return real ? std::fabs(u[p]) : pythag(u[2 * p], u[2 * p + 1]);
    };
    double t = -tol;
    if (tol > 0) {
        double sum = 0;
        for (int64_t i = 0; i < n; ++i) sum += modulus(i);
        t = sum / double(n) * tol * 1e-13;
    }
    for (int64_t i = 0; i < n; ++i)
        if (modulus(i) < t) return 1;
    return 0;
}

bool fails(int code)
{
    m_xrc = code;
    return true;
}

// The optional tolerance argument: 1 when absent or missing.
bool badtol(int argc, double* tol)
{
    *tol = 1;
    if (argc < 3) return false;
    lumo_matrix* t = arg(argc, 2);
    if (notmat(t) || not1x1(t) || aview(t) || notrealx(t)) return true;
    double v = first(t);
    if (v < misval) *tol = v;
    return false;
}

// ---- _lud2_la(A, p, x) --------------------------------------------------------------------------

bool lud2_u(lumo_matrix* A, lumo_matrix* p, lumo_matrix* x)
{
    if (hasmissing(A, 1)) {
        fillmiss(A);
        bool none = A->rows == 0 || A->cols == 0;
        if (m_remkmat(p, lumo_real, 0, none ? 0 : 1, 1)) return true;
        if (!none) rdata(p)[0] = 1;
        return false;
    }
    if (m_remkmat(p, lumo_real, 0, uint64_t(std::min(A->rows, A->cols)), 1)) return true;
    // p may have been A itself: the shape is read after the remake
    int64_t m = A->rows, n = A->cols;
    if (m == 0 || n == 0) return false;
    if (flopin(A)) return true;
    la_work w;
    int* piv = nullptr;
    double blocked = 0;
    if (int rc = la_lu(A, w, &piv, &blocked)) return rc == 1 || fails(rc);
    rdata(x)[0] = blocked;
    if (flopout(A)) return true;
    int64_t k = std::min({m, n, int64_t(p->rows)});
    for (int64_t i = 0; i < k; ++i) rdata(p)[i] = piv[i];
    return false;
}

// ---- _luinv_la(A, x [, tol]) ---------------------------------------------------------------------

bool luinv_u(lumo_matrix* A, lumo_matrix* x, double tol, int* result)
{
    if (hasmissing(A, 1)) {
        fillmiss(A);
        return false;
    }
    int64_t n = A->rows;
    if (n == 0) {
        rdata(x)[0] = 0;
        return false;
    }
    bool cx = A->eltype == lumo_complex;
    if (flopin(A)) return true;
    la_work w;
    int* piv = nullptr;
    double blocked = 0;
    int rc = la_lu(A, w, &piv, &blocked);
    if (rc == 1) {
        *result = 1;
        return true;
    }
    if (rc) {
        fillmiss(A);
        return fails(rc);
    }
    if (issingular(rdata(A), n, !cx, tol)) {
        fillmiss(A);
        *result = 1;
        return false;
    }
    rc = la_inv(A, piv, w, &blocked);
    if (rc == 0) {
        rdata(x)[0] = blocked;
        return flopout(A) != 0;
    }
    fillmiss(A);
    *result = 1;
    if (rc == 3352) return false;
    return rc == 1 || fails(rc);
}

// ---- _lusolve_la(A, B [, tol]) -------------------------------------------------------------------

bool lusolve_u(lumo_matrix* A, lumo_matrix* B, double tol, int* result)
{
    if (hasmissing(A, 1) || hasmissing(B, 1)) {
        fillmiss(B);
        return false;
    }
    int64_t n = A->rows;
    if (n == 0) return false;
    bool cx = A->eltype == lumo_complex;
    if (flopin(A)) return true;
    la_work w;
    int* piv = nullptr;
    double blocked = 0;
    int rc = la_lu(A, w, &piv, &blocked);
    if (rc == 1) return true;   // A is all missing; B untouched
    if (rc) {
        fillmiss(B);
        return fails(rc);
    }
    if (issingular(rdata(A), n, !cx, tol)) {
        fillmiss(B);
        *result = 1;
        return false;
    }
    if (flopin(B)) return true;
    int64_t info = 0;
    rc = la_getrs(cx, 'N', n, B->cols, rdata(A), n, piv, rdata(B), n, &info);
    if (rc == 1) {
        fillmiss(B);
        return true;
    }
    if (rc || info != 0) return fails(3930);
    return flopout(A) || flopout(B);
}

}  // namespace

void bi_lud2_la(int argc)
{
    enter("_lud2_la()");
    lumo_matrix* A = arg(argc, 0);
    lumo_matrix* p = arg(argc, 1);
    lumo_matrix* x = arg(argc, 2);
    if (notmat(A) || aview(A) || notnumeric(A)) return;
    if (notmat(x) || aview(x) || not1x1(x) || notrealx(x)) return;
    if (notmat(p)) return;
    if (lud2_u(A, p, x)) return;
    finishvoid(argc);
}

void bi_luinv_la(int argc)
{
    enter("_luinv_la()");
    lumo_matrix* A = arg(argc, 0);
    lumo_matrix* x = arg(argc, 1);
    if (notmat(A) || aview(A) || notnumeric(A) || notsquare(A)) return;
    // x is written, so a view (which holds no numbers of its own) is refused as well
    if (notmat(x) || not1x1(x) || notrealx(x) || aview(x)) return;
    double tol;
    if (badtol(argc, &tol)) return;
    int result = 0;
    if (luinv_u(A, x, tol, &result)) return;
    finishdbl(argc, result);
}

void bi_lusolve_la(int argc)
{
    enter("_lusolve_la()");
    lumo_matrix* A = arg(argc, 0);
    lumo_matrix* B = arg(argc, 1);
    if (notmat(A) || aview(A) || notnumeric(A) || notsquare(A)) return;
    if (notmat(B) || aview(B) || notnumeric(B)) return;
    double tol;
    if (badtol(argc, &tol)) return;
    if (A->rows != B->rows) {
        m_xrc = 3200;
        return;
    }
    if (A->eltype != B->eltype) {
        m_xrc = 3250;
        return;
    }
    int result = 0;
    if (lusolve_u(A, B, tol, &result)) return;
    // A's factors are of no use to the caller: it is given back empty
    if (m_remkmat(A, A->eltype, 0, 0, 0)) return;
    finishdbl(argc, result);
}
