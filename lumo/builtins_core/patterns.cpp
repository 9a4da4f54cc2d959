// lumo/builtins_core/patterns.cpp: the inner built-ins of vec(), vech() and the commutation,
// elimination and duplication matrices. Their Lumo callers make the destination (zeros for the
// pattern matrices); these write it in place and leave void.
#include <cstring>

#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

// n(n + 1)/2 as the callers compute it: in floating point, truncated.
int64_t halfcount(int64_t n) { return static_cast<int64_t>(double(n) * double(n + 1) / 2.0); }

// The common tail of _vec_u and _vech_u: v a column vector (or 1 x 1 row) of A's type and of
// length len. A as its own destination would be read while written: 3002.
bool badvecdest(lumo_matrix* a, lumo_matrix* v, int64_t len)
{
    if (notmat(v) || aview(v)) return true;
    if (a == v) return fail(3002);
    if (v->rows != 1 && v->cols != 1) return fail(3201);
    if (a->eltype != v->eltype) return fail(3250);
    if (v->rows != len || v->cols != 1) return fail(3200);
    if (a->eltype != lumo_real && a->eltype != lumo_complex) return fail(3250);
    return false;
}

// n of _lmatrix_u and _dmatrix_u: a real 1 x 1 array, truncated toward zero.
bool patternsize(lumo_matrix* x, int64_t* n)
{
    if (notmat(x) || aview(x) || notrealx(x) || not1x1(x)) return true;
    double v = rdata(x)[0];
    if (!(v >= 0 && v < 2147483648.0)) return fail(3200);   // no destination has such a shape
    *n = static_cast<int64_t>(v);
    return false;
}

bool badpattern(lumo_matrix* p)
{
    return notmat(p) || aview(p) || notrealx(p);
}

}  // namespace

void bi_vech_u(int argc)
{
    enter("_vech_u()");
    lumo_matrix* a = arg(argc, 0);
    lumo_matrix* v = arg(argc, 1);
    if (notmat(a) || aview(a) || notsquare(a)) return;
    int64_t n = a->rows;
    if (badvecdest(a, v, halfcount(n))) return;
    int64_t planes = a->eltype == lumo_complex ? 2 : 1, an = nelem(a), vn = nelem(v);
    for (int64_t pl = 0; pl < planes; ++pl) {
        const double* s = rdata(a) + pl * an;
        double* d = rdata(v) + pl * vn;
        for (int64_t j = 0; j < n; ++j)
            for (int64_t r = j; r < n; ++r) *d++ = s[r * n + j];
    }
    finishvoid(argc);
}

void bi_vec_u(int argc)
{
    enter("_vec_u()");
    lumo_matrix* a = arg(argc, 0);
    lumo_matrix* v = arg(argc, 1);
    if (notmat(a) || aview(a)) return;
    int64_t m = a->rows, n = a->cols;
    if (badvecdest(a, v, m * n)) return;
    int64_t planes = a->eltype == lumo_complex ? 2 : 1, an = nelem(a);
    for (int64_t pl = 0; pl < planes; ++pl) {
        const double* s = rdata(a) + pl * an;
        double* d = rdata(v) + pl * an;
        // bit for bit: missing values keep their letters
        for (int64_t j = 0; j < n; ++j)
            for (int64_t r = 0; r < m; ++r) std::memcpy(d + j * m + r, s + r * n + j, sizeof(double));
    }
    finishvoid(argc);
}

void bi_kmatrix_u(int argc)
{
    enter("_kmatrix_u()");
    lumo_matrix* k = arg(argc, 0);
    lumo_matrix* mx = arg(argc, 1);
    lumo_matrix* nx = arg(argc, 2);
    if (badpattern(k) || notsquare(k)) return;
    if (notmat(mx) || aview(mx) || notrealx(mx)) return;
    if (mx->rows != 1 && fail(3204)) return;
    if (mx->cols != 1 && fail(3204)) return;
    if (notmat(nx) || aview(nx) || notrealx(nx) || not1x1(nx)) return;
    double md = rdata(mx)[0], nd = rdata(nx)[0];
    // counts past the int range cannot match any K's rows
    if (!(md >= 0 && md < 2147483648.0 && nd >= 0 && nd < 2147483648.0)) {
        fail(3200);
        return;
    }
    int64_t m = static_cast<int64_t>(md), n = static_cast<int64_t>(nd);
    if (k->rows != m * n) {
        fail(3200);
        return;
    }
    double* d = rdata(k);
    int64_t c = k->cols;
    for (int64_t i = 0; i < m; ++i)
        for (int64_t j = 0; j < n; ++j) d[(i * n + j) * c + j * m + i] = 1;
    finishvoid(argc);
}

void bi_lmatrix_u(int argc)
{
    enter("_lmatrix_u()");
    lumo_matrix* l = arg(argc, 0);
    lumo_matrix* nx = arg(argc, 1);
    int64_t n;
    if (badpattern(l) || patternsize(nx, &n)) return;
    if (l->rows != halfcount(n) || l->cols != n * n) {
        fail(3200);
        return;
    }
    double* d = rdata(l);
    int64_t c = l->cols, row = 0;
    for (int64_t j = 0; j < n; ++j)
        for (int64_t r = j; r < n; ++r) d[row++ * c + j * n + r] = 1;
    finishvoid(argc);
}

void bi_dmatrix_u(int argc)
{
    enter("_dmatrix_u()");
    lumo_matrix* dm = arg(argc, 0);
    lumo_matrix* nx = arg(argc, 1);
    int64_t n;
    if (badpattern(dm) || patternsize(nx, &n)) return;
    if (dm->rows != n * n || dm->cols != halfcount(n)) {
        fail(3200);
        return;
    }
    double* d = rdata(dm);
    int64_t c = dm->cols;
    for (int64_t j = 0; j < n; ++j)
        for (int64_t r = 0; r < n; ++r) {
            int64_t a = r > j ? r : j, b = r > j ? j : r;   // the lower-triangle twin, from 0
            int64_t h = b * n - b * (b - 1) / 2 + (a - b);
            d[(j * n + r) * c + h] = 1;
        }
    finishvoid(argc);
}
