// engine/matrix/matroutines.cpp: the internal matrix routines estimators use by name, in the
// current matrix class. An "a" routine takes the caller's matsize work space; the plain one
// allocates it (909 when refused).
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/sweep.h"
#include "engine/output/output.h"



namespace {
std::unique_ptr<double[]> alloc_work()
{
    return std::unique_ptr<double[]>(new (std::nothrow) double[static_cast<size_t>(matsize) * matsize]);
}
}  // namespace

int mat01(const char* name, int n, double value)
{
    matrix_handle h;
    if (!matdcl(&h, name, mk_full, n, n)) return 950;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) matstel(&h, i, j, i == j ? value : 0.0);
    return 0;
}

int matexta(const char* dst, int rows, int cols, const char* src, int r0, int c0, double* work)
{
    matrix_handle h;
    matset(src, &h);
    if (h.rows > matsize || h.cols > matsize) return error(908);
    if (matload(src, work)) return error(908);
    if (!matstorx(dst, mk_full, work, matsize, r0, r0 + rows - 1, c0, c0 + cols - 1)) return 950;
    return 0;
}

int matext(const char* dst, int rows, int cols, const char* src, int r0, int c0)
{
    auto w = alloc_work();
    if (!w) return error(909);
    return matexta(dst, rows, cols, src, r0, c0, w.get());
}

int matfel(const char* dst, const char* A, double (*f)(double))
{
    matrix_handle a;
    matset(A, &a);
    if (std::strcmp(dst, A) == 0) {
        for (int i = 0; i < a.rows; ++i)
            for (int j = 0; j < a.cols; ++j) matstel(&a, i, j, f(matel(&a, i, j)));
        return 0;
    }
    std::vector<double> v(static_cast<size_t>(a.rows) * a.cols);
    for (int i = 0; i < a.rows; ++i)
        for (int j = 0; j < a.cols; ++j) v[static_cast<size_t>(i) * a.cols + j] = f(matel(&a, i, j));
    matrix_handle d;
    if (!matdcl(&d, dst, mk_full, a.rows, a.cols)) return 950;
    if (!v.empty()) std::memcpy(d.data, v.data(), v.size() * sizeof(double));
    return 0;
}

int matf2el(const char* dst, const char* A, const char* B, double (*f)(double, double))
{
    matrix_handle a, b;
    matset(A, &a);
    matset(B, &b);
    if (a.rows != b.rows || a.cols != b.cols) return error(503);
    std::vector<double> v(static_cast<size_t>(a.rows) * a.cols);
    for (int i = 0; i < a.rows; ++i)
        for (int j = 0; j < a.cols; ++j) v[static_cast<size_t>(i) * a.cols + j] = f(matel(&a, i, j), matel(&b, i, j));
    matrix_handle d;
    matset(dst, &d);
    if (d.block && d.kind == mk_full && d.rows == a.rows && d.cols == a.cols) {
        std::memcpy(d.data, v.data(), v.size() * sizeof(double));
        return 0;
    }
    if (!matdcl(&d, dst, mk_full, a.rows, a.cols)) return 950;
    if (!v.empty()) std::memcpy(d.data, v.data(), v.size() * sizeof(double));
    return 0;
}

int matmulta(const char* dst, const char* A, const char* B, int flags, double* work)
{
    matrix_handle a, b;
    matset(A, &a);
    matset(B, &b);
    bool ta = flags & 2, tb = flags & 1;
    int mode = (flags / 4) % 4;
    auto opa = [&](int i, int j) { return ta ? matel(&a, j, i) : matel(&a, i, j); };
    auto opb = [&](int i, int j) { return tb ? matel(&b, j, i) : matel(&b, i, j); };
    int ar = ta ? a.cols : a.rows, ac = ta ? a.rows : a.cols;
    int br = tb ? b.cols : b.rows, bc = tb ? b.rows : b.cols;
    int rows, cols;
    switch (mode) {
    case 1: rows = ar; cols = ac; break;
    case 2: rows = br; cols = bc; break;
    default: rows = ar; cols = bc; break;
    }
    if (rows > matsize || cols > matsize) return error(908);
    int inner = std::min(ac, br);
    for (int i = 0; i < rows; ++i) {
        if (poll_break()) return 1;
        double* w = work + static_cast<size_t>(i) * matsize;
        for (int j = 0; j < cols; ++j) {
            switch (mode) {
            case 0: {
                double s = 0;
                for (int k = 0; k < inner; ++k) s += opa(i, k) * opb(k, j);
                w[j] = s;
                break;
            }
            case 1: w[j] = opa(i, j) * matel(&b, 0, j); break;
            case 2: w[j] = matel(&a, 0, i) * opb(i, j); break;
            default: w[j] = matel(&b, 0, i) * opa(i, j) * matel(&b, 0, j); break;
            }
        }
    }
    if (!matstorx(dst, mk_full, work, matsize, 0, rows - 1, 0, cols - 1)) return 950;
    return 0;
}

int matmult(const char* dst, const char* A, const char* B, int flags)
{
    auto w = alloc_work();
    if (!w) return error(909);
    return matmulta(dst, A, B, flags, w.get());
}

int matinvra(const char* dst, const char* A, double* work)
{
    matrix_handle a;
    matset(A, &a);
    int n = a.rows;
    if (n > matsize || a.cols > matsize) return error(908);
    if (matload(A, work)) return error(908);
    if (int rc = matrin(work, 0, n - 1, -1)) return rc;
    if (!matstorx(dst, mk_full, work, matsize, 0, n - 1, 0, n - 1)) return 950;
    return 0;
}

int matinvrs(const char* dst, const char* A)
{
    auto w = alloc_work();
    if (!w) return error(909);
    return matinvra(dst, A, w.get());
}

int matdiaga(const char* dst, const char* v, double* vec)
{
    matrix_handle h;
    matset(v, &h);
    if (h.rows > 1 && h.cols > 1) return error(503);
    int n = h.rows * h.cols;
    if (h.kind != mk_full || n > matsize) return error(908);
    std::memcpy(vec, h.data, static_cast<size_t>(n) * sizeof(double));
    matrix_handle d;
    if (!matdcl(&d, dst, mk_sym, n, n)) return 950;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) matstel(&d, i, j, i == j ? vec[i] : 0.0);
    return 0;
}

int matdiag(const char* dst, const char* v)
{
    std::unique_ptr<double[]> vec(new (std::nothrow) double[matsize]);
    if (!vec) return error(909);
    return matdiaga(dst, v, vec.get());
}

int matorth(const char* A, const char* B)
{
    matrix_handle a, b;
    matset(A, &a);
    matset(B, &b);
    if (a.rows != b.rows) return 9999;
    for (int r = 0; r < a.rows; ++r) {
        double s = 0;
        for (int k = 0; k < a.cols; ++k) s += matel(&a, r, k) * matel(&a, r, k);
        if (s == 0) return r + 2;
        double q = std::sqrt(s);
        for (int k = 0; k < a.cols; ++k) matstel(&a, r, k, matel(&a, r, k) / q);
        for (int k = 0; k < b.cols; ++k) matstel(&b, r, k, matel(&b, r, k) / q);
        for (int j = r + 1; j < a.rows; ++j) {
            double d = 0;
            for (int k = 0; k < a.cols; ++k) d += matel(&a, r, k) * matel(&a, j, k);
            for (int k = 0; k < a.cols; ++k) matstel(&a, j, k, matel(&a, j, k) - d * matel(&a, r, k));
            for (int k = 0; k < b.cols; ++k) matstel(&b, j, k, matel(&b, j, k) - d * matel(&b, r, k));
        }
    }
    return stopflag;
}

int matrin3(double* work, int first, int last, int sweeparg)
{
    matrin3flg = 0;
    if (!symatstor("matrin3", work, 0, last)) return 950;
    double k = 1;
    for (;;) {
        int rc = matrin(work, first, last, sweeparg);
        if (rc) break;
        matrix_handle saved;
        matset("matrin3", &saved);
        bool dropped = false;
        for (int i = first; i <= last; ++i)
            if (work[static_cast<size_t>(i) * matsize + i] == 0 && matel(&saved, i, i) != 0) dropped = true;
        if (poll_break() || !dropped) break;
        matload("matrin3", work);
        for (int i = first; i <= last; ++i) {
            double& d = work[static_cast<size_t>(i) * matsize + i];
            d = d + std::fabs(d) * k;
        }
        k *= 2;
        matrin3flg = 1;
    }
    dmrm(dmfind0("matrin3", dynmattype));
    return stopflag;
}
