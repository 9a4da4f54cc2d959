// engine/matrix/msf.cpp: the matrix functions of the expression language that give a number.
// None fails: an absent matrix, a wrong shape or an index outside gives missing. Each puts the
// current matrix class back as it found it.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/base/codes.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/parse/parse.h"

namespace {
// Saves and restores the current matrix class.
struct class_guard {
    int saved = dynmattype;
    ~class_guard() { dynmattype = saved; }
};
bool open(const char* tn, matrix_handle* h)
{
    dynmattype = mxnmt(tn);
    matset(tn + 1, h);
    return h->block != nullptr;
}
bool miss(double v) { return v >= misval; }
}  // namespace

bool ismatrixname(const char* text)
{
    if (chkname(text, 0)) return false;
    return dmfind0(text, mt_user) != nullptr;
}

double msfrowsof(int cols, const char* tn)
{
    class_guard g;
    matrix_handle h;
    if (!open(tn, &h)) return misval;
    return cols ? h.cols : h.rows;
}

double msfissym(const char* tn)
{
    class_guard g;
    matrix_handle h;
    if (!open(tn, &h)) return misval;
    if (h.kind == mk_sym) return 1;
    if (h.rows != h.cols) return 0;
    for (int i = 1; i < h.rows; ++i)
        for (int j = 0; j < i; ++j) {
            double a = matel(&h, i, j), b = matel(&h, j, i);
            if (std::memcmp(&a, &b, sizeof a) != 0 && a != b) return 0;
        }
    return 1;
}

double msfmatmiss(const char* tn)
{
    class_guard g;
    matrix_handle h;
    if (!open(tn, &h)) return misval;
    for (int i = 0; i < h.rows; ++i)
        for (int j = 0; j < h.cols; ++j)
            if (miss(matel(&h, i, j))) return 1;
    return 0;
}

double msfdiag0(const char* tn)
{
    class_guard g;
    matrix_handle h;
    if (!open(tn, &h) || h.rows != h.cols) return misval;
    int n = 0;
    for (int i = 0; i < h.rows; ++i)
        if (matel(&h, i, i) == 0) ++n;
    return n;
}

double msftrace(const char* tn)
{
    class_guard g;
    matrix_handle h;
    if (!open(tn, &h) || h.rows != h.cols) return misval;
    return mattrace(tn + 1, mxnmt(tn));
}

double msfdet(const char* tn)
{
    class_guard g;
    matrix_handle h;
    if (!open(tn, &h) || h.rows != h.cols) return misval;
    int n = h.rows;
    bool lower = h.kind == mk_sym;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < (lower ? i + 1 : n); ++j)
            if (miss(matel(&h, i, j))) return misval;
    double result = 1;
    {
        if (matcpy("<mat1>", mt_user, tn + 1, mxnmt(tn), 0)) {
            killusermat("<mat1>");
            return misval;
        }
        dynmattype = mt_user;
        matrix_handle w;
        matset("<mat1>", &w);
        std::vector<double> a(static_cast<size_t>(n) * n);
        std::memcpy(a.data(), w.data, a.size() * sizeof(double));
        auto A = [&](int i, int j) -> double& { return a[static_cast<size_t>(i) * n + j]; };
        for (int j = 0; j < n; ++j) {
            for (int k = j + 1; k < n; ++k)
                if (std::fabs(A(k, j)) > std::fabs(A(j, j))) {
                    for (int l = 0; l < n; ++l) std::swap(A(j, l), A(k, l));
                    result = -result;
                }
            if (A(j, j) == 0) {
                result = 0;
                break;
            }
            for (int k = j + 1; k < n; ++k) {
                double f = A(k, j) / A(j, j);
                for (int l = 0; l < n; ++l) A(k, l) = A(k, l) - A(j, l) * f;
            }
            result *= A(j, j);
        }
        killusermat("<mat1>");
    }
    return result;
}

double msfelement(const char* tn, double i, double j)
{
    class_guard g;
    matrix_handle h;
    if (!open(tn, &h) || miss(i) || miss(j)) return misval;
    double r = std::floor(i), c = std::floor(j);
    if (r < 1 || r > h.rows || c < 1 || c > h.cols) return misval;
    return matel(&h, static_cast<int>(r) - 1, static_cast<int>(c) - 1);
}

double msfrownumb(int cols, const char* tn, const char* text)
{
    class_guard g;
    matrix_handle h;
    if (!open(tn, &h)) return misval;
    int n = 0;
    mstripe_element* s = find_mstripe(tn + 1, mxnmt(tn), cols, &n);
    if (!s) return misval;
    int idx;
    if (idx_first_mstripe(s, n, text, 2, 1, &idx) != 0 || idx < 0) return misval;
    return idx + 1;
}

double msfmreldif(const char* Y, const char* X)
{
    class_guard g;
    matrix_handle hx, hy;
    if (!open(X, &hx) || !open(Y, &hy)) return misval;
    if (hx.rows != hy.rows || hx.cols != hy.cols) return misval;
    double r = 0;
    for (int i = 0; i < hx.rows; ++i)
        for (int j = 0; j < hx.cols; ++j) {
            double x = matel(&hx, i, j), y = matel(&hy, i, j);
            if (vernum >= 800 && x == y) continue;
            if (miss(x) || miss(y)) return misval;
            double d = std::fabs(x - y) / (std::fabs(x) + 1);
            if (d > r) r = d;
        }
    return r;
}

int eqnamsam(const mstripe_element* s, int a, int b, int n)
{
    if (b >= n) return 0;
    return cmp_mstripe(&s[a], &s[b], 0, 1) == 0;
}

int umlrange(int k, int* first, int* end)
{
    int n = 0;
    mstripe_element* s = static_cast<mstripe_element*>(dmfind("colnames", mt_colnames, &n));
    if (!s || n <= 0) return 1;
    int eq = 0, start = 0;
    for (int i = 0; i < n; ++i) {
        if (i + 1 == n || !eqnamsam(s, i, i + 1, n)) {
            if (eq == k) {
                *first = start;
                *end = i + 1;
                return 0;
            }
            ++eq;
            start = i + 1;
        }
    }
    return 1;
}
