// lumo/builtins_data/cholesky.cpp: the Cholesky factor of a symmetric (Hermitian) positive
// definite matrix in place, through potrf. Only the lower triangle is read.
//
// A real matrix needs no reordering: its row-major data read column-major is its transpose,
// whose upper triangle is A's lower one, and potrf("U") writes U with A = U'U there, which is
// L = U' in A's lower triangle. A complex matrix is reordered and factored as "L".
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_data/builtins_data.h"
#include "lumo/builtins_data/lapack_internal.h"

using namespace bicore;
using namespace bilapack;

namespace {

// Every element above the diagonal set to 0 and, with fill, every other one to missing; both
// planes of a complex matrix (each plane row-major).
void triangles(lumo_matrix* A, bool fill)
{
    int64_t n = A->rows;
    int planes = A->eltype == lumo_complex ? 2 : 1;
    for (int q = 0; q < planes; ++q) {
        double* d = rdata(A) + q * n * n;
        for (int64_t i = 0; i < n; ++i) {
            double* row = d + i * n;
            if (fill)
                for (int64_t j = 0; j <= i; ++j) row[j] = misval;
            for (int64_t j = i + 1; j < n; ++j) row[j] = 0;
        }
    }
}

// The factorization; *failed set when A is to be left in its failure state (a missing value,
// not positive definite, a Break or an illegal argument).
void cholesky_u(lumo_matrix* A, bool* failed)
{
    int64_t n = A->rows;
    if (n == 0) return;
    if (hasmissing(A, 0)) {
        *failed = true;
        return;
    }
    bool cx = A->eltype == lumo_complex;
    if (cx && flopin(A)) return;
    int64_t info = 0;
    int rc = la_potrf(cx, cx ? 'L' : 'U', n, rdata(A), n, &info);
    if (rc || info > 0) {
        if (rc > 1) m_xrc = rc;
        *failed = true;
        return;
    }
    if (cx && flopout(A)) return;
    triangles(A, false);
}

}  // namespace

int nxu_cholesky(lumo_matrix* A)
{
    bool failed = false;
    cholesky_u(A, &failed);
    if (failed) triangles(A, true);
    return failed ? 1 : 0;
}

void bi_cholesky(int argc)
{
    enter("_cholesky()");
    lumo_matrix* A = arg(argc, 0);
    if (notmat(A) || aview(A) || notnumeric(A) || notsquare(A)) return;
    nxu_cholesky(A);
    if (m_xrc) return;
    finishvoid(argc);
}
