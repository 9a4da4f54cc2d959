// lumo/builtins_data/hqrd.cpp: Householder QR with column pivoting in LAPACK's compact form
// (geqp3), products with Q (ormqr, unmqr) and Q's leading columns (orgqr, ungqr).
//
// The compact form (H, tau) of an m x n matrix: R on and above H's diagonal, the reflectors'
// vectors below it, their scalar factors in the 1 x n tau; Q = H(1)...H(n).
#include <algorithm>

#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_data/builtins_data.h"
#include "lumo/builtins_data/lapack_internal.h"

using namespace bicore;
using namespace bilapack;

namespace {

bool fails(int code)
{
    m_xrc = code;
    return true;
}

// One row exactly: the vector arguments are read or written by LAPACK as such.
bool notonerow(const lumo_matrix* x) { return x->rows != 1 && fails(3202); }

// ---- _hqrdp_la(A, tau, p) -----------------------------------------------------------------------

bool hqrdp_u(lumo_matrix* A, lumo_matrix* tau, lumo_matrix* p)
{
    int64_t m = A->rows, n = A->cols;
    if (m < n) return fails(3200);
    bool cx = A->eltype == lumo_complex;
    bool allfree = p->cols == 1 && rdata(p)[0] >= misval;
    if (!allfree && p->cols != n) return fails(3200);
    // p is read into the pivot work before anything changes, so a bad p leaves A as it was
    la_work w;
    int* piv = w.ints(n);
    if (!piv) return true;
    for (int64_t j = 0; j < n; ++j) {
        double v = allfree ? 0 : rdata(p)[j];
        if (v != 0 && v != 1) return fails(3300);
        piv[j] = int(v);
    }
    if (m_remkmat(tau, A->eltype, 0, 1, uint64_t(n))) return true;
    if (allfree && m_remkmat(p, lumo_real, 0, 1, uint64_t(n))) return true;
    // tau or p may be A itself: what LAPACK will be given is checked once more
    if (A->rows != m || A->cols != n || tau->eltype != A->eltype || p->eltype != lumo_real || p->cols != n)
        return fails(3200);
    if (m == 0 || n == 0) return false;
    if (hasmissing(A, 1)) {
        fillmiss(A);
        fillmiss(tau);
        for (int64_t j = 0; j < n; ++j) rdata(p)[j] = double(j + 1);
        return false;
    }
    if (flopin(A)) return true;
    int64_t nb = std::max<int64_t>(1, la_ilaenv(1, cx ? "ZGEQRF" : "DGEQRF", " ", m, n, -1, -1));
    int64_t lwork = nb * (n + 1) + 2 * n;
    double* work = w.of(cx, lwork);
    double* rwork = cx ? w.real(2 * n) : nullptr;
    if (!work || (cx && !rwork)) return true;
    int64_t info = 0;
    int rc = la_geqp3(cx, m, n, rdata(A), m, piv, rdata(tau), work, lwork, rwork, &info);
    if (rc == 1) {
        fillmiss(A);
        fillmiss(tau);
        fillmiss(p);
        return true;
    }
    if (rc || info != 0) return fails(3930);
    for (int64_t j = 0; j < n; ++j) rdata(p)[j] = piv[j];
    return flopout(A) || (cx && flopout(tau));
}

// ---- _hqrdmult(H, tau, Y, trans) ----------------------------------------------------------------

bool hqrdmult_u(lumo_matrix* H, lumo_matrix* tau, lumo_matrix* Y, bool trans)
{
    if (H->rows == 0 || Y->cols == 0) return false;
    if (hasmissing(H, 1) || hasmissing(tau, 1) || hasmissing(Y, 1)) {
        fillmiss(Y);
        return false;
    }
    bool cx = H->eltype == lumo_complex;
    char t = !trans ? 'N' : cx ? 'C' : 'T';
    int64_t m = Y->rows, n = Y->cols, k = H->cols;
    la_work w;
    double query[2] = {0, 0};
    int64_t info = 0, lwork = 0;
    int rc = la_ormqr(cx, 'L', t, m, n, k, rdata(H), m, rdata(tau), rdata(Y), m, query, -1, &info);
    if (rc == 1) return true;
    if (rc || info != 0 || la_querysize(query, &lwork)) return fails(3930);
    double* work = w.of(cx, lwork);
    if (!work) return true;
    if (flopin(H)) return true;
    if (flopin(Y)) return flopout(H), true;
    if (flopin(tau)) return flopout(H), flopout(Y), true;
    rc = la_ormqr(cx, 'L', t, m, n, k, rdata(H), m, rdata(tau), rdata(Y), m, work, lwork, &info);
    if (flopout(H) || flopout(tau)) return true;
    if (rc == 1) {
        fillmiss(Y);
        return true;
    }
    if (flopout(Y)) return true;
    if (rc || info != 0) return fails(3930);
    return false;
}

// ---- _hqrdq1(H, tau) ----------------------------------------------------------------------------

bool hqrdq1_u(lumo_matrix* H, lumo_matrix* tau)
{
    if (hasmissing(H, 1) || hasmissing(tau, 1)) {
        fillmiss(H);
        return false;
    }
    int64_t m = H->rows, n = H->cols;
    if (m == 0 || n == 0) return false;
    bool cx = H->eltype == lumo_complex;
    int64_t nb = std::max<int64_t>(1, la_ilaenv(1, cx ? "ZUNGQR" : "DORGQR", " ", m, n, n, -1));
    int64_t lwork = nb * n;
    la_work w;
    double* work = w.of(cx, lwork);
    if (!work) return true;
    if (flopin(H) || flopin(tau)) {
        fillmiss(H);
        return true;
    }
    int64_t info = 0;
    int rc = la_orgqr(cx, m, n, n, rdata(H), m, rdata(tau), work, lwork, &info);
    bool lost = flopout(tau) != 0;
    if (rc == 1 || lost || flopout(H)) {
        fillmiss(H);
        return true;
    }
    if (rc || info != 0) return fails(3930);
    return false;
}

}  // namespace

void bi_hqrdp_la(int argc)
{
    enter("_hqrdp_la()");
    lumo_matrix* A = arg(argc, 0);
    lumo_matrix* tau = arg(argc, 1);
    lumo_matrix* p = arg(argc, 2);
    if (notmat(A) || aview(A) || notnumeric(A)) return;
    if (notmat(tau) || aview(tau)) return;
    if (notmat(p) || aview(p) || notrealx(p) || notonerow(p)) return;
    if (hqrdp_u(A, tau, p)) return;
    finishvoid(argc);
}

void bi_hqrdmult(int argc)
{
    enter("_hqrdmult()");
    lumo_matrix* H = arg(argc, 0);
    lumo_matrix* tau = arg(argc, 1);
    lumo_matrix* Y = arg(argc, 2);
    lumo_matrix* trans = arg(argc, 3);
    if (notmat(H) || aview(H) || notnumeric(H)) return;
    if (notmat(tau) || aview(tau) || notnumeric(tau) || notonerow(tau)) return;
    if (notmat(Y) || aview(Y) || notnumeric(Y)) return;
    if (notmat(trans) || aview(trans) || notrealx(trans) || not1x1(trans)) return;
    if (H->eltype != tau->eltype || H->eltype != Y->eltype) {
        fails(3250);
        return;
    }
    // LAPACK reads cols(H) factors from tau
    if (H->rows != Y->rows || tau->cols < H->cols) {
        fails(3200);
        return;
    }
    if (hqrdmult_u(H, tau, Y, first(trans) != 0)) return;
    finishvoid(argc);
}

void bi_hqrdq1(int argc)
{
    enter("_hqrdq1()");
    lumo_matrix* H = arg(argc, 0);
    lumo_matrix* tau = arg(argc, 1);
    if (notmat(H) || aview(H) || notnumeric(H)) return;
    if (notmat(tau) || aview(tau) || notnumeric(tau) || notonerow(tau)) return;
    if (H->eltype != tau->eltype) {
        fails(3250);
        return;
    }
    if (tau->cols < H->cols) {
        fails(3200);
        return;
    }
    if (hqrdq1_u(H, tau)) return;
    finishvoid(argc);
}
