// engine/matrix/geigen.cpp: matrix eigenvalues re im = A, the eigenvalues of a square
// nonsymmetric matrix through LAPACK's dgeev (no eigenvectors).
//
// The results are built under working names and installed as re and im only at the end, so
// that re or im may name A itself. Every working matrix is removed on every path.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_internal.h"
#include "engine/numerics/lapack.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

constexpr const char* work_name = "<mat1>";   // 1 x 5n: dgeev's work area
constexpr const char* copy_name = "<mat2>";   // n x n: the copy of A that dgeev overwrites
constexpr const char* re_name = "<mat3>";
constexpr const char* im_name = "<mat4>";

struct working_matrices {
    ~working_matrices()
    {
        for (const char* n : {im_name, re_name, copy_name, work_name}) killusermat(n);
    }
};

// The outcome without results: re and im go (A itself is never removed).
int drop_results(const char* re, const char* im, const char* A, int rc)
{
    for (const char* n : {re, im})
        if (std::strcmp(n, A) != 0) killusermat(n);
    return rc;
}

}  // namespace

int geigen_v()
{
    char names[2][34], A[34];
    if (int rc = mat_targets(names, 2)) return rc;
    const char *re = names[0], *im = names[1];
    matrix_handle a;
    dynmattype = mt_user;
    if (int rc = getmatname(A, &a)) return rc;
    if (!mat_at_end()) return error(198);
    if (a.rows != a.cols) return error(503);
    if (int rc = umatnotmiss(&a, 0, "eigenvalues")) return rc;
    const int n = a.rows;

    working_matrices guard;
    matrix_handle wr, wi, work, copy;
    if (int rc = makeusermat(&wr, re_name, mk_full, 1, n)) return rc;
    if (int rc = makeusermat(&wi, im_name, mk_full, 1, n)) return rc;
    if (int rc = makeusermat(&work, work_name, mk_full, 1, 5 * n)) return rc;
    if (int rc = makeusermat(&copy, copy_name, mk_full, n, n)) return rc;
    for (const char* r : {re_name, im_name}) {
        if (int rc = copy_mstripe(r, 1, A, 1)) return rc;
        mstripe_element* s = declare_mstripe(r, mt_user, 0, 1);
        if (!s) return 950;
        std::memset(s, 0, sizeof *s);
        put_simple_mstripe(s, 0, "", "", r == re_name ? "real" : "complex");
    }

    // The handles are taken again: the stores above may have moved blocks of their names.
    dynmattype = mt_user;
    matset(A, &a);
    matset(re_name, &wr);
    matset(im_name, &wi);
    matset(work_name, &work);
    matset(copy_name, &copy);
    // Row by row: dgeev reads the transpose, which has the same eigenvalues.
    auto* c = reinterpret_cast<double*>(copy.data);
    if (a.kind == mk_full) {
        std::memcpy(c, a.data, sizeof(double) * n * n);
    } else {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) c[static_cast<size_t>(i) * n + j] = matel(&a, i, j);
    }

    int info = 0;
    double novectors = 0;
    int status = lapack_dgeev('N', 'N', n, c, n, reinterpret_cast<double*>(wr.data), reinterpret_cast<double*>(wi.data),
                              &novectors, n, &novectors, n, reinterpret_cast<double*>(work.data), 5 * n, &info);
    if (status != 0 && !stopflag && status != lapack_stop_status) {
        char line[40];
        std::snprintf(line, sizeof line, "lapack error %d", status);
        errline(0, line);
        error_in_lib = 9506;
    }
    killusermat(copy_name);
    killusermat(work_name);
    if (stopflag) return drop_results(re, im, A, stopflag);
    if (info > 0) {
        mtxfix(re, re_name);
        mtxfix(im, im_name);
        return errline(9507, "error in eigenvalue computation");
    }
    if (info < 0) return drop_results(re, im, A, errline(9507, "error in calling eigenvalue routine"));
    search_event_now();
    if (stopflag || error_in_lib) return drop_results(re, im, A, error_in_lib ? error_in_lib : stopflag);
    mtxfix(re, re_name);
    mtxfix(im, im_name);
    return 0;
}
