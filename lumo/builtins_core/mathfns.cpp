// lumo/builtins_core/mathfns.cpp: complex parts (abs, Re, Im, C, conj, arg), the elementwise
// mathematical functions over real and complex matrices, and chebyeval().
//
// A function of an array that only the stack holds works in place; anything else gets a new
// result, so a named variable is never changed by sin(x).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/expr/expr.h"
#include "engine/numerics/numerics.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

inline bool miss(double x) { return is_missing(x); }

// The result of an elementwise function of Z: Z itself when only the stack holds it (and it
// is an array), else a new temporary of Z's type and shape holding Z's values.
lumo_matrix* workcopy(lumo_matrix* Z, bool* inplace)
{
    *inplace = !isview(Z) && Z->cnt == 1;
    if (*inplace) return Z;
    lumo_matrix* r = m_mkmat(m_tname, Z->eltype, uint64_t(Z->rows), uint64_t(Z->cols));
    if (!r) return nullptr;
    const int64_t n = nelem(Z);
    if (isview(Z)) {
        for (int64_t k = 0; k < n; ++k) rdata(r)[k] = v_el1(Z, k);
    } else {
        std::memcpy(r->data, Z->data, size_t(n) * sizeof(double) * (Z->eltype == lumo_complex ? 2 : 1));
    }
    return r;
}

// Pushes the result of a one-argument function: in place it already holds the slot.
void done(int argc, lumo_matrix* r, bool inplace)
{
    if (inplace) {
        m_xeqerrid = nullptr;
        return;
    }
    finish(argc, r);
}

using realfn = double (*)(double);
using cxfn = void (*)(double*, double*, double, double);

double resqrt(double x) { return miss(x) || x < 0 ? misval : std::sqrt(x); }
double relog(double x) { return miss(x) || x <= 0 ? misval : std::log(x); }

void doeop(int argc, const char* errid, realfn f, cxfn g)
{
    enter(errid);
    lumo_matrix* Z = arg(argc, 0);
    if (notmat(Z) || notnumeric(Z)) return;
    if (breakpoll()) return;
    if (Z->eltype == lumo_complex && !g) {
        fail(3253);
        return;
    }
    bool inplace = false;
    lumo_matrix* r = workcopy(Z, &inplace);
    if (!r) return;
    tmp_guard guard(inplace ? nullptr : r);
    const int64_t n = nelem(r);
    double* d = rdata(r);
    if (r->eltype == lumo_complex) {
        double* im = d + n;
        for (int64_t k = 0; k < n; ++k) g(&d[k], &im[k], d[k], im[k]);
    } else {
        for (int64_t k = 0; k < n; ++k) d[k] = f(d[k]);
    }
    guard.release();
    done(argc, r, inplace);
}

}  // namespace

void biabs(int argc)
{
    enter("abs()");
    lumo_matrix* Z = arg(argc, 0);
    if (notmat(Z) || notnumeric(Z)) return;
    const int64_t n = nelem(Z);
    if (Z->eltype == lumo_complex) {
        lumo_matrix* r = m_mkmat(m_tname, lumo_real, uint64_t(Z->rows), uint64_t(Z->cols));
        if (!r) return;
        const double* re = rdata(Z);
        for (int64_t k = 0; k < n; ++k) rdata(r)[k] = nxpythag(re[k], re[n + k]);
        finish(argc, r);
        return;
    }
    bool inplace = false;
    lumo_matrix* r = workcopy(Z, &inplace);
    if (!r) return;
    double* d = rdata(r);
    for (int64_t k = 0; k < n; ++k) d[k] = miss(d[k]) ? misval : (d[k] < 0 ? -d[k] : d[k]);
    done(argc, r, inplace);
}

void biRe(int argc)
{
    enter("Re()");
    lumo_matrix* Z = arg(argc, 0);
    if (notmat(Z) || notnumeric(Z)) return;
    if (Z->eltype == lumo_real) {
        m_xeqerrid = nullptr;
        return;
    }
    lumo_matrix* r = m_mkmat(m_tname, lumo_real, uint64_t(Z->rows), uint64_t(Z->cols));
    if (!r) return;
    std::memcpy(r->data, Z->data, size_t(nelem(Z)) * sizeof(double));
    finish(argc, r);
}

void biIm(int argc)
{
    enter("Im()");
    lumo_matrix* Z = arg(argc, 0);
    if (notmat(Z) || aview(Z) || notnumeric(Z)) return;
    const int64_t n = nelem(Z);
    if (Z->eltype == lumo_real) {
        if (Z->cnt == 1) {
            std::fill(rdata(Z), rdata(Z) + n, 0.0);
            m_xeqerrid = nullptr;
            return;
        }
        lumo_matrix* r = m_mkmat(m_tname, lumo_real, uint64_t(Z->rows), uint64_t(Z->cols));
        if (!r) return;
        std::fill(rdata(r), rdata(r) + n, 0.0);
        finish(argc, r);
        return;
    }
    lumo_matrix* r = m_mkmat(m_tname, lumo_real, uint64_t(Z->rows), uint64_t(Z->cols));
    if (!r) return;
    const double* re = rdata(Z);
    for (int64_t k = 0; k < n; ++k) rdata(r)[k] = miss(re[k]) ? re[k] : re[n + k];
    finish(argc, r);
}

void biC(int argc)
{
    enter("C()");
    if (argc == 1) {
        lumo_matrix* Z = arg(argc, 0);
        if (notmat(Z) || aview(Z) || notnumeric(Z)) return;
        if (Z->eltype == lumo_complex) {
            m_xeqerrid = nullptr;
            return;
        }
        const int64_t n = nelem(Z);
        lumo_matrix* r = m_mkmat(m_tname, lumo_complex, uint64_t(Z->rows), uint64_t(Z->cols));
        if (!r) return;
        for (int64_t k = 0; k < n; ++k) {
            const double x = rdata(Z)[k];
            rdata(r)[k] = x;
            rdata(r)[n + k] = miss(x) ? x : 0.0;
        }
        finish(argc, r);
        return;
    }
    lumo_matrix* R = arg(argc, 0);
    lumo_matrix* I = arg(argc, 1);
    if (notmat(R) || aview(R) || notmat(I) || aview(I) || notrealx(R) || notrealx(I)) return;
    const int64_t m = std::max(R->rows, I->rows), c = std::max(R->cols, I->cols);
    if (!iscconformable(m, c, R) || !iscconformable(m, c, I)) {
        fail(3200);
        return;
    }
    lumo_matrix* r = m_mkmat(m_tname, lumo_complex, uint64_t(m), uint64_t(c));
    if (!r) return;
    const int64_t n = m * c;
    double* d = rdata(r);
    for (int64_t i = 0; i < m; ++i)
        for (int64_t j = 0; j < c; ++j) {
            const int64_t k = i * c + j;
            const double re = rdata(R)[cconformidx(m, c, i, j, R)];
            if (miss(re)) {
                d[k] = d[n + k] = re;
                continue;
            }
            const double im = rdata(I)[cconformidx(m, c, i, j, I)];
            d[k] = miss(im) ? im : re;
            d[n + k] = im;
        }
    finish(argc, r);
}

void biconj(int argc)
{
    enter("conj()");
    lumo_matrix* Z = arg(argc, 0);
    if (notmat(Z) || aview(Z)) return;
    if (Z->eltype == lumo_real) {
        m_xeqerrid = nullptr;
        return;
    }
    if (Z->eltype != lumo_complex) {
        fail(3251);
        return;
    }
    bool inplace = false;
    lumo_matrix* r = workcopy(Z, &inplace);
    if (!r) return;
    const int64_t n = nelem(r);
    double* im = rdata(r) + n;
    for (int64_t k = 0; k < n; ++k)
        if (!miss(im[k])) im[k] = -im[k];
    done(argc, r, inplace);
}

void biarg(int argc)
{
    enter("arg()");
    lumo_matrix* Z = arg(argc, 0);
    if (notmat(Z) || aview(Z)) return;
    if (Z->eltype != lumo_complex) {
        fail(3252);
        return;
    }
    if (breakpoll()) return;
    const int64_t n = nelem(Z);
    lumo_matrix* r = m_mkmat(m_tname, lumo_real, uint64_t(Z->rows), uint64_t(Z->cols));
    if (!r) return;
    const double* re = rdata(Z);
    for (int64_t k = 0; k < n; ++k) rdata(r)[k] = nxatan2(re[n + k], re[k]);
    finish(argc, r);
}

void bisqrt(int argc) { doeop(argc, "sqrt()", resqrt, cxsqrt); }
void biexp(int argc) { doeop(argc, "exp()", nxexp, cxexp); }
void biln(int argc) { doeop(argc, "ln()", relog, cxln); }
void bisin(int argc) { doeop(argc, "sin()", nxsin, cxsin); }
void bicos(int argc) { doeop(argc, "cos()", nxcos, cxcos); }
void bitan(int argc) { doeop(argc, "tan()", nxtan, cxtan); }
void biasinr(int argc) { doeop(argc, "asinr()", nxasin, nullptr); }
void biacosr(int argc) { doeop(argc, "acosr()", nxacos, nullptr); }
void biatanr(int argc) { doeop(argc, "atanr()", nxatan, nullptr); }
void bilngamma(int argc) { doeop(argc, "lngamma()", nxlgma, cxlgma); }
void bifactorial(int argc) { doeop(argc, "factorial()", nxfctrl, nullptr); }
void bilnfactorial(int argc) { doeop(argc, "lnfactorial()", nxlfctrl, nullptr); }

void bichebyeval(int argc)
{
    enter("chebyeval()");
    lumo_matrix* c = arg(argc, 0);
    lumo_matrix* a = arg(argc, 1);
    lumo_matrix* b = arg(argc, 2);
    lumo_matrix* X = arg(argc, 3);
    for (int k = 0; k < 4; ++k)
        if (notmat(arg(argc, k))) return;
    // Read as arrays: a view has no storage of its own to read.
    for (int k = 0; k < 4; ++k)
        if (aview(arg(argc, k))) return;
    for (int k = 0; k < 4; ++k)
        if (notrealx(arg(argc, k))) return;
    if (not1x1(a)) return;
    if (b->rows != 1 || c->rows != 1) {
        fail(3204);
        return;
    }
    const int64_t nc = c->cols, nx = nelem(X);
    if (nc < 1 || nx < 1 || b->cols < 1) {
        fail(3200);
        return;
    }
    lumo_matrix* r = m_mkmat(m_tname, lumo_real, uint64_t(X->rows), uint64_t(X->cols));
    if (!r) return;
    const double* cv = rdata(c);
    const double av = rdata(a)[0], bv = rdata(b)[0];
    bool bad = miss(av) || miss(bv) || !(av < bv);
    for (int64_t k = 0; k < nc && !bad; ++k) bad = miss(cv[k]);
    double* out = rdata(r);
    const double* x = rdata(X);
    for (int64_t e = 0; e < nx; ++e) {
        if (bad || miss(x[e]) || x[e] < av || x[e] > bv) {
            out[e] = misval;
            continue;
        }
        const double y = (2 * x[e] - av - bv) / (bv - av);
        double d = 0, f = 0;
        for (int64_t k = nc - 1; k >= 1; --k) {
            const double t = d;
            d = 2 * y * d - f + cv[k];
            f = t;
        }
        out[e] = y * d - f + cv[0] / 2;
    }
    finish(argc, r);
}
