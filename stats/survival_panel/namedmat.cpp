// stats/survival_panel/namedmat.cpp: products, sums and quadratic forms on open matrix
// handles, for the VAR standard-error commands. Elements go through matel and matstel, so
// operands may be in any storage kind. Every routine tests every dimension before it writes,
// so a failed call leaves its output as it was; sums run from 0 in increasing inner index.
#include <cstdio>

#include "engine/base/codes.h"
#include "engine/output/output.h"
#include "stats/survival_panel/survival_panel_internal.h"

namespace {

// A message line of the routines that write through outbuf, flushed at once.
void outline(const char* text)
{
    outlev_guard lev(outlev_error);
    std::snprintf(outbuf, sizeof outbuf, "%s", text);
    spout21o();
    spoutflush();
}

int fail503(const char* text)
{
    outline(text);
    return error(503);
}

bool sameshape(const matrix_handle* a, const matrix_handle* b) { return a->rows == b->rows && a->cols == b->cols; }


}  // namespace

// ---- diagnostics ------------------------------------------------------------------------------
void putoutint(int n)
{
    std::snprintf(outbuf, sizeof outbuf, "%d", n);
    spout21o();
}

int dim_error(const char* text)
{
    {
        outlev_guard lev(outlev_error);
        spout_setcoloroflev();
        spoutvml("{p 0 4}\n");
        spoutvml(text);
        spoutvml("\n");
        spoutvml("does not have the correct dimensions\n");
        spoutvml("{p_end}\n");
    }
    return error(503);
}

int misalloc_error(const char* text, int erows, int ecols, int rrows, int rcols)
{
    {
        outlev_guard lev(outlev_error);
        spout_setcoloroflev();
        spoutvml("{p 0 4}\n");
        spoutvml(text);
        spoutvml(" improperly allocated");
        if (erows != rrows && ecols != rcols) {
            spoutvml(":  expected\n");
            putoutint(erows);
            spoutvml(" by ");
            putoutint(ecols);
            spoutvml("; received ");
            putoutint(rrows);
            spoutvml(" by ");
            putoutint(rcols);
        } else {
            spoutvml("\n");
        }
        spoutvml("{p_end}\n");
    }
    return error(503);
}

int notvec_error(const char* text)
{
    outlev_guard lev(outlev_error);
    spout21(text);
    spout21(" is not a vector");
    newline();
    return 503;
}

int notgmat_error(const char* text)
{
    outlev_guard lev(outlev_error);
    spout21(text);
    spout21(" is not a GMAT");
    newline();
    return 498;
}

// ---- arithmetic ---------------------------------------------------------------------------------
int mprod(matrix_handle* A, matrix_handle* B, matrix_handle* Z)
{
    if (A->cols != B->rows) return fail503("matrices not conformable, matrix product cannot be computed\n");
    if (Z->rows != A->rows || Z->cols != B->cols) return dim_error("output of matrix product");
    for (int i = 0; i < A->rows; ++i)
        for (int j = 0; j < B->cols; ++j) {
            double s = 0;
            for (int m = 0; m < A->cols; ++m) s += matel(A, i, m) * matel(B, m, j);
            matstel(Z, i, j, s);
        }
    return 0;
}

int mprodt(matrix_handle* A, matrix_handle* B, matrix_handle* Z)
{
    if (A->cols != B->cols) return fail503("matrix product with transpose cannot be computed\n");
    if (Z->rows != A->rows || Z->cols != B->rows) return dim_error("output matrix of product with transpose");
    for (int i = 0; i < A->rows; ++i)
        for (int j = 0; j < B->rows; ++j) {
            double s = 0;
            for (int m = 0; m < A->cols; ++m) s += matel(A, i, m) * matel(B, j, m);
            matstel(Z, i, j, s);
        }
    return 0;
}

int miprod(matrix_handle* A, matrix_handle* b, int row, double* out)
{
    if (row < 1 || row > A->rows) return fail503("the row specified in the inner product is out of range\n");
    if (b->rows != A->cols || b->cols != 1) return dim_error("column vector");
    double s = 0;
    for (int m = 0; m < A->cols; ++m) s += matel(A, row - 1, m) * matel(b, m, 0);
    *out = s;
    return 0;
}

int miprod2(matrix_handle* A, matrix_handle* B, int row, matrix_handle* z)
{
    if (row < 1 || row > B->rows) return fail503("the row specified in the matrix product is out of range\n");
    if (A->cols != B->cols) return fail503("the second matrix does not have the correct number of columns\n");
    if (z->rows != A->rows || z->cols != 1) return dim_error("output vector");
    for (int i = 0; i < A->rows; ++i) {
        double s = 0;
        for (int m = 0; m < A->cols; ++m) s += matel(A, i, m) * matel(B, row - 1, m);
        matstel(z, i, 0, s);
    }
    return 0;
}

int iprod(matrix_handle* a, matrix_handle* b, double* out)
{
    const char* why = nullptr;
    if (a->rows != 1) why = "first matrix is not a vector\n";
    else if (b->rows != 1) why = "second matrix is not a vector\n";
    else if (a->cols != b->cols) why = "the two vectors do not have the same length\n";
    if (why) {
        outline(why);
        outline("    cannot compute inner product\n");
        return error(503);
    }
    double s = 0;
    for (int m = 0; m < a->cols; ++m) s += matel(a, 0, m) * matel(b, 0, m);
    *out = s;
    return 0;
}

int madd(matrix_handle* A, matrix_handle* B, matrix_handle* Z)
{
    if (!sameshape(A, B)) return dim_error("second matrix for addition");
    if (!sameshape(A, Z)) return dim_error("output matrix for addition");
    for (int i = 0; i < A->rows; ++i)
        for (int j = 0; j < A->cols; ++j) matstel(Z, i, j, matel(A, i, j) + matel(B, i, j));
    return 0;
}

int madd2(matrix_handle* A, matrix_handle* B)
{
    if (!sameshape(A, B)) return dim_error("second matrix");
    for (int i = 0; i < A->rows; ++i)
        for (int j = 0; j < (A->kind == mk_sym ? i + 1 : A->cols); ++j)
            matstel(A, i, j, matel(A, i, j) + matel(B, i, j));
    return 0;
}

int msub(matrix_handle* A, matrix_handle* B, matrix_handle* Z)
{
    if (!sameshape(A, B)) return dim_error("subtraction matrix");
    if (!sameshape(A, Z)) return dim_error("output matrix for subtraction");
    for (int i = 0; i < A->rows; ++i)
        for (int j = 0; j < A->cols; ++j) matstel(Z, i, j, matel(A, i, j) - matel(B, i, j));
    return 0;
}

void smprod(matrix_handle* A, double s)
{
    for (int i = 0; i < A->rows; ++i)
        for (int j = 0; j < (A->kind == mk_sym ? i + 1 : A->cols); ++j) matstel(A, i, j, s * matel(A, i, j));
}

int smprod2(matrix_handle* A, matrix_handle* B, double s)
{
    if (!sameshape(A, B)) {
        outline("output matrix not conformable\n");
        outline("    scalar times matrix cannot be computed\n");
        return error(503);
    }
    for (int i = 0; i < A->rows; ++i)
        for (int j = 0; j < A->cols; ++j) matstel(B, i, j, s * matel(A, i, j));
    return 0;
}

void initm(matrix_handle* A, double s)
{
    for (int i = 0; i < A->rows; ++i)
        for (int j = 0; j < A->cols; ++j) matstel(A, i, j, s);
}

int kron(matrix_handle* A, matrix_handle* B, matrix_handle* Z)
{
    const long long er = static_cast<long long>(A->rows) * B->rows, ec = static_cast<long long>(A->cols) * B->cols;
    if (Z->rows != er || Z->cols != ec)
        return misalloc_error("space for kroneker product", static_cast<int>(er), static_cast<int>(ec), Z->rows, Z->cols);
    for (int i = 0; i < A->rows; ++i)
        for (int j = 0; j < A->cols; ++j) {
            const double a = matel(A, i, j);
            for (int k = 0; k < B->rows; ++k)
                for (int l = 0; l < B->cols; ++l) matstel(Z, i * B->rows + k, j * B->cols + l, a * matel(B, k, l));
        }
    return 0;
}

int oprods(matrix_handle* X, matrix_handle* W, matrix_handle* Y, matrix_handle* OUT, matrix_handle* WORK)
{
    const int n = X->rows, m = X->cols;
    if (W->rows != m || W->cols != m) return dim_error("weight matrix in quadradic form");
    if (Y->rows != n || Y->cols != m) return dim_error("third matrix in quadradic form");
    if (WORK->rows != m || WORK->cols != n) return dim_error("work matrix for quadradic form");
    if (OUT->rows != n || OUT->cols != n) return dim_error("output matrix for quadradic form");
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            double s = 0;
            for (int k = 0; k < m; ++k) s += matel(W, i, k) * matel(Y, j, k);
            matstel(WORK, i, j, s);
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double s = 0;
            for (int k = 0; k < m; ++k) s += matel(X, i, k) * matel(WORK, k, j);
            matstel(OUT, i, j, s);
        }
    return 0;
}

int oprods2(matrix_handle* x, matrix_handle* W, matrix_handle* y, double* out, matrix_handle* work)
{
    if (x->rows != 1) return notvec_error("first matrix in quadratic form");
    const int n = x->cols;
    if (W->rows != n || W->cols != n) return dim_error("weight matrix in scalar quadradic form");
    if (y->rows != 1 || y->cols != n) return dim_error("third matrix in scalar quadradic form");
    if (work->rows != n || work->cols != 1) return dim_error("work matrix for scalar quadradic form");
    for (int i = 0; i < n; ++i) {
        double s = 0;
        for (int k = 0; k < n; ++k) s += matel(W, i, k) * matel(y, 0, k);
        matstel(work, i, 0, s);
    }
    double s = 0;
    for (int k = 0; k < n; ++k) s += matel(x, 0, k) * matel(work, k, 0);
    *out = s;
    return 0;
}
