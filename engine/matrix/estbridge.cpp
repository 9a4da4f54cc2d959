// engine/matrix/estbridge.cpp: the saved estimation results "_b" and "VCE" (class 5) seen as
// user matrices with names, for the matrix function that fetches them and matrix listing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_internal.h"
#include "engine/output/output.h"

namespace {
constexpr const char* mat1 = "<mat1>";

// Copies the first count elements of "colnames" to the user stripe of name; -1 without it.
int copy_colnames(const char* name, int columns, int count)
{
    int len = 0;
    auto* src = static_cast<mstripe_element*>(dmfind("colnames", mt_colnames, &len));
    if (!src) return -1;
    if (count > len) count = len;
    mstripe_element* dst = declare_mstripe(name, mt_user, columns, count);
    if (!dst) return 950;
    std::memcpy(dst, src, sizeof(mstripe_element) * static_cast<size_t>(count));
    return 0;
}
}  // namespace

int matrix_est_class() { return lastest ? leclass() : -1; }

int attachestnames(const char* name, int rows, int cols, int count)
{
    if (!dmfind0("colnames", mt_colnames)) {
        if (int rc = make_std_mstripe(name, mt_user)) return rc;
        return -1;
    }
    if (rows)
        if (copy_colnames(name, 0, count) > 0) return 950;
    if (cols)
        if (copy_colnames(name, 1, count) > 0) return 950;
    return 0;
}

int mfget2(const char* name, double* work)
{
    dynmattype = mt_saved;
    int eclass = matrix_est_class();
    if (eclass < 0) return error(301);
    bool isb = std::strcmp(name, "_b") == 0, isv = std::strcmp(name, "VCE") == 0;
    matrix_handle h;
    matset(name, &h);
    if (!h.block) {
        if (isb || isv) return error(301);
        return matnotfound(name);
    }
    if (h.rows > matsize || h.cols > matsize) return error(908);
    int rows = h.rows, cols = h.cols;
    if (isb) {
        bool onerow = eclass == 4 && vernum >= 600;
        if (onerow) {
            // A multiple-equation vector is one row of all its elements.
            if (static_cast<long>(rows) * cols > matsize) return error(908);
            matloadmatasvec(&h, work);
            cols = rows * cols;
            rows = 1;
        } else if (matloadx(name, work, matsize)) {
            return error(301);
        }
        dynmattype = mt_user;
        killusermat(mat1);
        if (!gmatstor(mat1, work, rows, cols)) return 950;
        int rc = attachestnames(mat1, 0, 1, cols);
        if (rc > 0) return rc;
        if (rc == 0) {
            int n = 0;
            mstripe_element* s = find_mstripe(mat1, mt_user, 1, &n);
            if (eclass == 4 && vernum < 600)
                for (int i = 0; i < n; ++i) put_eqname(&s[i], nullptr);
            mstripe_element* r = declare_mstripe(mat1, mt_user, 0, rows);
            if (!r) return 950;
            for (int i = 0; i < rows; ++i) {
                char y[34];
                std::snprintf(y, sizeof y, "y%d", i + 1);
                put_simple(&r[i], nullptr, nullptr, y);
            }
        }
        return stopflag;
    }
    if (matloadx(name, work, matsize)) return error(301);
    if (isv) {
        if (eclass == 1 || eclass == 2) {
            int len = 0;
            auto* rec = static_cast<unsigned char*>(dmfind("regress", mt_saved, &len));
            if (!rec || dm_header(rec)->size < 6 * sizeof(double)) return error(301);
            double scale = matrd(rec + 5 * sizeof(double));
            for (int i = 0; i < rows; ++i)
                for (int j = 0; j < rows; ++j) work[static_cast<size_t>(i) * matsize + j] *= scale;
        }
        dynmattype = mt_user;
        killusermat(mat1);
        if (!symatstor(mat1, work, 0, rows - 1)) return 950;
        int rc = attachestnames(mat1, 1, 1, rows);
        if (rc > 0) return rc;
        return stopflag;
    }
    dynmattype = mt_user;
    killusermat(mat1);
    if (!gmatstor(mat1, work, rows, cols)) return 950;
    if (int rc = make_std_mstripe(mat1, mt_user)) return rc;
    dynmattype = mt_user;
    return stopflag;
}

int trytoload(const char* name)
{
    size_t n = static_cast<size_t>(matsize) * static_cast<size_t>(matsize);
    std::unique_ptr<double, decltype(&std::free)> work(static_cast<double*>(std::malloc(n * sizeof(double))),
                                                       &std::free);
    if (!work) return error(909);
    return mfget2(name, work.get());
}
