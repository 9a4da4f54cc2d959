// lumo/builtins_data/svd.cpp: _svd_la(), the singular value decomposition of a real or complex
// matrix by LAPACK's divide and conquer (gesdd), in three forms by the argument count:
//   _svd_la(A, s)         job 0: singular values only; A is consumed (0 x 0)
//   _svd_la(A, s, Vt)     job 1: m >= n; A becomes U's first n columns, Vt n x n
//   _svd_la(A, U, s, Vt)  job 2: U m x m, Vt n x n; A is consumed
// s is the real min(m, n) x 1 of the values, descending; Vt holds V' (conjugated for complex A).
// The result is 0, or 1 when A holds a missing value or the decomposition did not converge:
// the outputs are then missing values.
#include <algorithm>
#include <cstdint>

#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_data/builtins_data.h"
#include "lumo/builtins_data/lapack_internal.h"

using namespace bicore;
using namespace bilapack;

namespace {

// Square m made the identity, both planes of a complex m.
void identity(lumo_matrix* m)
{
    int64_t n = m->rows, count = nelem(m) * (m->eltype == lumo_complex ? 2 : 1);
    double* d = rdata(m);
    for (int64_t k = 0; k < count; ++k) d[k] = 0;
    for (int64_t i = 0; i < n; ++i) d[i * n + i] = 1;
}

// The outputs of a job in their failure state: missing values in the shapes of a success.
// 0, or non-zero with m_xrc set.
int zapresults(int job, lumo_matrix* A, lumo_matrix* U, lumo_matrix* s, lumo_matrix* Vt)
{
    uint64_t m = uint64_t(A->rows), n = uint64_t(A->cols);
    switch (job) {
    case 0:
        fillmiss(s);
        return 0;
    case 1:
        if (m_remkmat(Vt, A->eltype, 0, n, n)) return 1;
        fillmiss(A);
        fillmiss(Vt);
        fillmiss(s);
        return 0;
    case 2:
        if (m_remkmat(Vt, A->eltype, 0, n, n) || m_remkmat(U, A->eltype, 0, m, m)) return 1;
        fillmiss(Vt);
        fillmiss(U);
        fillmiss(s);
        return 0;
    default:
        return fail(3999);
    }
}

// The decomposition: 0 with *result 0 or 1 (missing values, non-convergence), or non-zero
// with m_xrc set.
int svd_la_u(int* result, int job, lumo_matrix* A, lumo_matrix* s, lumo_matrix* U, lumo_matrix* Vt)
{
    int64_t m = A->rows, n = A->cols, p = std::min(m, n);
    bool cx = A->eltype == lumo_complex;
    if (m_remkmat(s, lumo_real, 0, uint64_t(p), 1)) return 1;
    if (hasmissing(A, 1)) {
        *result = 1;
        return zapresults(job, A, U, s, Vt);
    }
    if (job == 1 && m < n) return fail(3200);
    if (job >= 1 && m_remkmat(Vt, A->eltype, 0, uint64_t(n), uint64_t(n))) return 1;
    if (job == 2 && m_remkmat(U, A->eltype, 0, uint64_t(m), uint64_t(m))) return 1;
    *result = 0;
    if (m == 0 || n == 0) {
        // nothing to compute; the square factors are given a defined value, the identity
        if (job == 2) {
            identity(U);
            identity(Vt);
        }
        return 0;
    }
    const char jobz = "NOA"[job];
    double* u = job == 2 ? rdata(U) : nullptr;
    double* vt = job >= 1 ? rdata(Vt) : nullptr;
    la_work w;
    int* iwork = w.ints(8 * p);
    if (!iwork) return 1;
    double* rwork = nullptr;
    if (cx) {
        int64_t mx = std::max(m, n);
        int64_t lr = job == 0 ? 7 * p : std::max(5 * p * (p + 1), 2 * mx * p + 2 * p * p + p);
        if (!(rwork = w.real(lr))) return 1;
    }
    if (flopin(A)) return 1;
    double query[2] = {0, 0};
    int64_t info = 0, lwork = 0;
    int rc = la_gesdd(cx, jobz, m, n, rdata(A), m, rdata(s), u, m, vt, n, query, -1, rwork, iwork, &info);
    if (rc == 0 && (info != 0 || la_querysize(query, &lwork))) rc = 3930;
    double* work = nullptr;
    if (rc == 0 && !(work = w.of(cx, lwork))) return 1;
    if (rc == 0) rc = la_gesdd(cx, jobz, m, n, rdata(A), m, rdata(s), u, m, vt, n, work, lwork, rwork, iwork, &info);
    if (rc == 1) {   // Break: m_xrc is 1
        zapresults(job, A, U, s, Vt);
        m_xrc = 1;
        return 1;
    }
    if (rc) return fail(rc);
    if (info > 0) {
        *result = 1;
        return zapresults(job, A, U, s, Vt);
    }
    if ((job == 1 && flopout(A)) || flopout(s) || (job == 2 && flopout(U)) || (job >= 1 && flopout(Vt))) return 1;
    return 0;
}

}  // namespace

void bi_svd_la(int argc)
{
    enter("_svd_la()");
    int job = argc - 2;
    if (job < 0 || job > 2) {
        fail(3001);
        return;
    }
    lumo_matrix* A = arg(argc, 0);
    lumo_matrix* U = job == 2 ? arg(argc, 1) : nullptr;
    lumo_matrix* s = arg(argc, job == 2 ? 2 : 1);
    lumo_matrix* Vt = job == 2 ? arg(argc, 3) : job == 1 ? arg(argc, 2) : nullptr;
    if (notmat(A) || aview(A) || notnumeric(A)) return;
    lumo_matrix* outs[] = {U, s, Vt};
    for (lumo_matrix* x : outs)
        if (x && notmat(x)) return;
    lumo_matrix* all[] = {A, U, s, Vt};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (all[i] && all[i] == all[j]) {
                fail(3002);
                return;
            }
    int result = 1;
    if (svd_la_u(&result, job, A, s, U, Vt)) return;
    if (job != 1 && m_remkmat(A, A->eltype, 0, 0, 0)) return;
    finishdbl(argc, result);
}
