// lumo/builtins_data/eigen.cpp: eigensystems through LAPACK's expert drivers.
//   _symeigen_la(v, A, X, L): real symmetric or complex Hermitian A (one triangle read, syevx/
//     heevx, all eigenvalues): L real 1 x n ascending; with v = 1 the vectors in X's columns.
//   _eigen_la(side, A, X, L, rc, nobal): general square A (geevx): L complex 1 x n (n x 1 for
//     side 2) in LAPACK's order; side 1 the right vectors in X's columns, side 2 the conjugated
//     left vectors in X's rows; rc the reciprocal condition numbers of the eigenvalues when its
//     value is neither 0 nor missing; nobal non-zero turns balancing off.
// Both consume A (0 x 0 of its type after every completed call) and return 0, or 1 when LAPACK
// did not converge (outputs empty). A missing value in A is no error: the outputs are missing.
#include <cmath>
#include <cstdint>

#include "engine/numerics/numerics.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_data/builtins_data.h"
#include "lumo/builtins_data/lapack_internal.h"

using namespace bicore;
using namespace bilapack;

namespace {

constexpr int nonconverged = -3360;

// The checks of a real 1 x 1 control argument in their order.
bool badcontrol(const lumo_matrix* x) { return notmat(x) || aview(x) || not1x1(x) || notrealx(x); }

bool consume(lumo_matrix* A) { return m_remkmat(A, A->eltype, 0, 0, 0) != 0; }

// ---- _symeigen_la ---------------------------------------------------------------------------------

// L real 1 x 0 and, with vectors, X 0 x 0 of A's type. 0 or non-zero with m_xrc set.
int putnull_sym(lumo_matrix* L, lumo_matrix* X, bool vectors, int eltype)
{
    if (vectors && m_remkmat(X, eltype, 0, 0, 0)) return 1;
    return m_remkmat(L, lumo_real, 0, 1, 0);
}

// 0 or nonconverged; a positive code with m_xrc set (1 after a Break).
int get_seigen_la(bool vectors, lumo_matrix* A, lumo_matrix* L, lumo_matrix* X)
{
    int64_t n = A->rows;
    bool cx = A->eltype == lumo_complex;
    int type = A->eltype;
    if (vectors && m_remkmat(X, type, 0, uint64_t(n), uint64_t(n))) return 3900;
    if (n == 0) return consume(A) || putnull_sym(L, X, vectors, type) ? 3900 : 0;
    if (m_remkmat(L, lumo_real, 0, 1, uint64_t(n))) return 3900;
    char jobz = vectors ? 'V' : 'N';
    double abstol = 2 * la_safemin();
    la_work w;
    int* iwork = w.ints(5 * n);
    int* ifail = w.ints(n);
    double* rwork = cx ? w.real(8 * n) : nullptr;
    if (!iwork || !ifail || (cx && !rwork)) return 3900;
    // real A: no reordering; LAPACK's lower triangle of the column-major view is A's upper one
    if (cx && flopin(A)) return m_xrc;
    double* z = vectors ? rdata(X) : nullptr;
    double query[2] = {0, 0};
    int64_t info = 0, lwork = 0;
    int rc = la_syevx(cx, jobz, 'L', n, rdata(A), n, abstol, rdata(L), z, n, query, -1, rwork, iwork, ifail, &info);
    if (rc == 0 && (info != 0 || la_querysize(query, &lwork))) rc = 3930;
    if (rc == 0) {
        double* work = w.of(cx, lwork);
        if (!work) return 3900;
        rc = la_syevx(cx, jobz, 'L', n, rdata(A), n, abstol, rdata(L), z, n, work, lwork, rwork, iwork, ifail, &info);
    }
    if (consume(A)) return 3900;
    if (rc) return rc;
    if (info > 0) return putnull_sym(L, X, vectors, type) ? 3900 : nonconverged;
    if (vectors && flopout(X)) return 3900;
    return 0;
}

// ---- _eigen_la ------------------------------------------------------------------------------------

// The general solver's empty outputs: L complex 1 x 0 (0 x 1 for vectors 2), rc real the same
// when wanted, X complex 0 x 0 with vectors.
int putnull_gen(lumo_matrix* L, lumo_matrix* X, lumo_matrix* rc, int vectors, bool rcwanted)
{
    uint64_t r = vectors == 2 ? 0 : 1, c = vectors == 2 ? 1 : 0;
    if (m_remkmat(L, lumo_complex, 0, r, c)) return 1;
    if (rcwanted && m_remkmat(rc, lumo_real, 0, r, c)) return 1;
    if (vectors && m_remkmat(X, lumo_complex, 0, 0, 0)) return 1;
    return 0;
}

// Complex X from the real vectors of one side (LAPACK order, n x n): a conjugate pair of
// eigenvalues j, j + 1 has its vectors' real parts in column j and imaginary parts in j + 1.
int repack_real_vecs(const double* vl, const double* vr, lumo_matrix* X, int vectors, int64_t n, const double* wi)
{
    if (vectors != 1 && vectors != 2) return 0;
    if (m_remkmat(X, lumo_complex, 0, uint64_t(n), uint64_t(n))) return 3900;
    double* re = rdata(X);
    double* im = re + n * n;
    const double* v = vectors == 1 ? vr : vl;
    for (int64_t j = 0; j < n; ++j) {
        const double* cj = v + j * n;
        if (std::fabs(wi[j]) > 1e-16 && j + 1 < n) {
            const double* ck = cj + n;
            for (int64_t r = 0; r < n; ++r) {
                // side 1: X[r][j] = v(r, j) + i v(r, j+1), X[r][j+1] its conjugate; side 2: the
                // rows j and j+1 hold the conjugated left vectors
                int64_t p = vectors == 1 ? r * n + j : j * n + r;
                int64_t q = vectors == 1 ? r * n + j + 1 : (j + 1) * n + r;
                double sgn = vectors == 1 ? 1 : -1;
                re[p] = cj[r];
                im[p] = sgn * ck[r];
                re[q] = cj[r];
                im[q] = -(sgn * ck[r]);
            }
            ++j;
        } else {
            for (int64_t r = 0; r < n; ++r) {
                int64_t p = vectors == 1 ? r * n + j : j * n + r;
                re[p] = cj[r];
                im[p] = 0;
            }
        }
    }
    return 0;
}

int get_eigen_la(int vectors, lumo_matrix* A, lumo_matrix* X, lumo_matrix* L, lumo_matrix* rcm, bool rcwanted,
                 bool balance)
{
    int64_t n = A->rows;
    bool cx = A->eltype == lumo_complex;
    char balanc = balance ? 'S' : 'N';
    char jobvl = 'N', jobvr = 'N', sense = 'N';
    if (rcwanted) {
        jobvl = jobvr = 'V';
        sense = 'E';
    } else if (vectors == 1) {
        jobvr = 'V';
    } else if (vectors == 2) {
        jobvl = 'V';
    }
    if (n == 0) return consume(A) || putnull_gen(L, X, rcm, vectors, rcwanted) ? 3900 : 0;
    uint64_t lr = vectors == 2 ? uint64_t(n) : 1, lc = vectors == 2 ? 1 : uint64_t(n);
    if (m_remkmat(L, lumo_complex, 0, lr, lc)) return 3900;
    la_work w;
    double dummyl[2] = {0, 0}, dummyr[2] = {0, 0}, dummyc[2] = {0, 0}, rcondv[2] = {0, 0};
    double* vl = dummyl;
    double* vr = dummyr;
    if (cx && vectors && m_remkmat(X, lumo_complex, 0, uint64_t(n), uint64_t(n))) return 3900;
    if (jobvl == 'V') vl = cx && vectors == 2 ? rdata(X) : w.of(cx, n * n);
    if (jobvr == 'V') vr = cx && vectors == 1 ? rdata(X) : w.of(cx, n * n);
    if (!vl || !vr) return 3900;
    double* rconde = dummyc;
    if (rcwanted) {
        if (m_remkmat(rcm, lumo_real, 0, lr, lc)) return 3900;
        rconde = rdata(rcm);
    }
    double* scale = w.real(n);
    double* rwork = cx ? w.real(2 * n) : nullptr;
    if (!scale || (cx && !rwork)) return 3900;
    if (flopin(A)) return m_xrc;
    double* wr = rdata(L);
    double* wi = cx ? nullptr : rdata(L) + n;
    double query[2] = {0, 0};
    int64_t info = 0, lwork = 0;
    int rc = la_geevx(cx, balanc, jobvl, jobvr, sense, n, rdata(A), n, wr, wi, vl, n, vr, n, scale, rconde, rcondv,
                      query, -1, rwork, &info);
    if (rc == 0 && (info != 0 || la_querysize(query, &lwork))) rc = 3930;
    if (rc == 0) {
        double* work = w.of(cx, lwork);
        if (!work) return 3900;
        rc = la_geevx(cx, balanc, jobvl, jobvr, sense, n, rdata(A), n, wr, wi, vl, n, vr, n, scale, rconde, rcondv,
                      work, lwork, rwork, &info);
    }
    if (consume(A)) return 3900;
    if (rc) return rc;
    if (info > 0) return putnull_gen(L, X, rcm, vectors, rcwanted) ? 3900 : nonconverged;
    if (!cx) return repack_real_vecs(vl, vr, X, vectors, n, wi);
    if (flopout(L)) return 3900;
    if (vectors == 1 && flopout(X)) return 3900;
    if (vectors == 2 && speedy_conjflopout_cx(X)) return 3900;
    return 0;
}

// The outer protocol of both: a positive code fails the built-in; otherwise the result is 1
// for non-convergence and 0 else.
void conclude(int argc, int code)
{
    if (code > 0) {
        m_xrc = code;
        return;
    }
    if (m_xrc) return;
    finishdbl(argc, code ? 1 : 0);
}

}  // namespace

void bi_seigen_work_la(int argc)
{
    enter("_symeigen_la()");
    lumo_matrix* v = arg(argc, 0);
    lumo_matrix* A = arg(argc, 1);
    lumo_matrix* X = arg(argc, 2);
    lumo_matrix* L = arg(argc, 3);
    if (badcontrol(v)) return;
    if (notmat(A) || aview(A) || notnumeric(A) || notsquare(A)) return;
    if (notmat(X) || notmat(L)) return;
    if (A == X || A == L || X == L) {
        fail(3002);
        return;
    }
    bool vectors = first(v) == 1;
    int64_t n = A->rows;
    int type = A->eltype;
    if (hasmissing(A, 1)) {
        int bad = consume(A) || (vectors && remakemiss(X, type, uint64_t(n), uint64_t(n))) ||
                  remakemiss(L, lumo_real, 1, uint64_t(n));
        conclude(argc, bad ? 3900 : 0);
        return;
    }
    conclude(argc, get_seigen_la(vectors, A, L, X));
}

void bi_eigen_work_la(int argc)
{
    enter("_eigen_la()");
    lumo_matrix* side = arg(argc, 0);
    lumo_matrix* A = arg(argc, 1);
    lumo_matrix* X = arg(argc, 2);
    lumo_matrix* L = arg(argc, 3);
    lumo_matrix* rcm = arg(argc, 4);
    lumo_matrix* nobal = arg(argc, 5);
    if (badcontrol(side)) return;
    if (notmat(A) || aview(A) || notnumeric(A) || notsquare(A)) return;
    if (badcontrol(rcm) || badcontrol(nobal)) return;
    if (notmat(X) || notmat(L)) return;
    lumo_matrix* all[] = {A, X, L, rcm};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (all[i] == all[j]) {
                fail(3002);
                return;
            }
    double sv = first(side), rv = first(rcm), bv = first(nobal);
    bool rcwanted = rv != 0 && rv < misval;
    int64_t n = A->rows;
    if (hasmissing(A, 1)) {
        // here side is rounded; the computation compares it exactly
        int s = int4ofdouble(sv);
        uint64_t un = uint64_t(n), lr = s == 2 ? un : 1, lc = s == 2 ? 1 : un;
        int bad = consume(A) || remakemiss(L, lumo_complex, lr, lc) ||
                  ((s == 1 || s == 2) && remakemiss(X, lumo_complex, un, un)) ||
                  (rcwanted && remakemiss(rcm, lumo_real, lr, lc));
        conclude(argc, bad ? 3900 : 0);
        return;
    }
    int vectors = sv == 1 ? 1 : sv == 2 ? 2 : 0;
    bool balance = bv == 0 || bv >= misval;
    conclude(argc, get_eigen_la(vectors, A, X, L, rcm, rcwanted, balance));
}
