// lumo/builtins_core/missing.cpp: counts of missing and non-missing elements by matrix, column
// or row; all() and any(); allof() and anyof(), which compare every element with one scalar.
#include <cstring>
#include <vector>

#include "engine/base/codes.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

// Element k of a real array or view, or the real part of a complex element.
inline double realpart(const lumo_matrix* x, int64_t k)
{
    return isview(x) ? v_el1(x, k) : static_cast<const double*>(x->data)[k];
}

bool countable(const lumo_matrix* x) { return notmat(x) || notnumeric(x); }

void missing_u(int argc, const char* errid, bool nonmissing)
{
    enter(errid);
    lumo_matrix* x = arg(argc, 0);
    if (countable(x)) return;
    tmp_guard r(m_mkmat(m_tname, lumo_real, 1, 1));
    if (!r.x) return;
    const int64_t m = x->rows, n = x->cols;
    int64_t count = 0;
    for (int64_t i = 0; i < m; ++i) {
        if (breakpoll()) return;
        if (isview(x)) {
            for (int64_t j = 0; j < n; ++j) count += is_missing(v_el1(x, i * n + j));
        } else {
            const double* row = static_cast<const double*>(x->data) + i * n;
            for (int64_t j = 0; j < n; ++j) count += is_missing(row[j]);
        }
    }
    rdata(r.x)[0] = double(nonmissing ? m * n - count : count);
    finish(argc, r.release());
}

void colmissing_u(int argc, const char* errid, bool nonmissing)
{
    enter(errid);
    lumo_matrix* x = arg(argc, 0);
    if (countable(x)) return;
    const int64_t m = x->rows, n = x->cols;
    tmp_guard r(m_mkmat(m_tname, lumo_real, 1, uint64_t(n)));
    if (!r.x) return;
    double* d = rdata(r.x);
    for (int64_t j = 0; j < n; ++j) {
        if (breakpoll()) return;
        int64_t count = 0;
        for (int64_t i = 0; i < m; ++i) count += is_missing(realpart(x, i * n + j));
        d[j] = double(nonmissing ? m - count : count);
    }
    finish(argc, r.release());
}

void rowmissing_u(int argc, const char* errid, bool nonmissing)
{
    enter(errid);
    lumo_matrix* x = arg(argc, 0);
    if (countable(x)) return;
    const int64_t m = x->rows, n = x->cols;
    tmp_guard r(m_mkmat(m_tname, lumo_real, uint64_t(m), 1));
    if (!r.x) return;
    double* d = rdata(r.x);
    for (int64_t i = 0; i < m; ++i) {
        int64_t count = 0;
        for (int64_t j = 0; j < n; ++j) {
            if (breakpoll()) return;
            count += is_missing(realpart(x, i * n + j));
        }
        d[i] = double(nonmissing ? n - count : count);
    }
    finish(argc, r.release());
}

void allany(int argc, const char* errid, bool all)
{
    enter(errid);
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x) || notrealx(x)) return;
    const int64_t n = nelem(x);
    if (n == 0) {
        finishdbl(argc, 0);
        return;
    }
    if (breakpoll()) return;
    int result = all ? 1 : 0;
    for (int64_t k = 0; k < n; ++k) {
        const bool nonzero = realpart(x, k) != 0.0;
        if (all && !nonzero) {
            result = 0;
            break;
        }
        if (!all && nonzero) {
            result = 1;
            break;
        }
    }
    finishdbl(argc, result);
}

// ---- allof / anyof ------------------------------------------------------------------------------

// String element k of a string array or view, as bytes.
struct strel {
    const char* p;
    int64_t len;
};
strel getstr(const lumo_matrix* x, int64_t k, char* buffer)
{
    if (isview(x)) {
        const char* t = v_sel1(x, k, buffer);
        return {t, int64_t(std::strlen(t))};
    }
    const lumo_string* s = static_cast<lumo_string* const*>(x->data)[k];
    return s ? strel{lstext(s), lslen(s)} : strel{"", 0};
}

// Whether element k of P equals the scalar s; the types were found comparable by the caller.
bool elequal(const lumo_matrix* P, int64_t k, const lumo_matrix* s, char* b1, char* b2)
{
    switch (P->eltype) {
    case lumo_string_t: {
        strel a = getstr(P, k, b1), b = getstr(s, 0, b2);
        return a.len == b.len && std::memcmp(a.p, b.p, size_t(a.len)) == 0;
    }
    case lumo_pointer: return static_cast<lumo_matrix* const*>(P->data)[k] == static_cast<lumo_matrix* const*>(s->data)[0];
    case lumo_struct:
        return structmbrsequal(static_cast<lumo_matrix* const*>(P->data)[k], static_cast<lumo_matrix* const*>(s->data)[0]);
    case lumo_real: return realpart(P, k) == realpart(s, 0);   // s's imaginary part is zero here
    case lumo_complex: {
        const double* p = static_cast<const double*>(P->data);
        const double sim = s->eltype == lumo_complex ? static_cast<const double*>(s->data)[1] : 0.0;
        return p[k] == realpart(s, 0) && p[nelem(P) + k] == sim;
    }
    default: return false;
    }
}

// Whether an element of P's type can ever equal s.
bool comparable(const lumo_matrix* P, const lumo_matrix* s)
{
    const bool pnum = P->eltype == lumo_real || P->eltype == lumo_complex;
    const bool snum = s->eltype == lumo_real || s->eltype == lumo_complex;
    if (pnum) {
        if (!snum) return false;
        // A real element never equals a scalar with a nonzero imaginary part.
        if (P->eltype == lumo_real && s->eltype == lumo_complex && static_cast<const double*>(s->data)[1] != 0.0)
            return false;
        return true;
    }
    return P->eltype == s->eltype &&
           (P->eltype == lumo_string_t || P->eltype == lumo_pointer || P->eltype == lumo_struct);
}

void allanyof(int argc, const char* errid, bool all)
{
    enter(errid);
    if (breakpoll()) return;
    lumo_matrix* P = arg(argc, 0);
    lumo_matrix* s = arg(argc, 1);
    if (notmat(P) || notmat(s)) return;
    const int64_t np = nelem(P);
    if (nelem(s) == 0) {
        finishdbl(argc, np == 0 ? 1 : 0);
        return;
    }
    if (np == 0) {
        finishdbl(argc, 0);
        return;
    }
    if (not1x1(s)) return;
    if (!comparable(P, s)) {
        finishdbl(argc, 0);
        return;
    }
    char b1[245], b2[245];
    int result = all ? 1 : 0;
    for (int64_t k = 0; k < np; ++k) {
        const bool eq = elequal(P, k, s, b1, b2);
        if (all && !eq) {
            result = 0;
            break;
        }
        if (!all && eq) {
            result = 1;
            break;
        }
    }
    finishdbl(argc, result);
}

}  // namespace

void bimissing(int argc) { missing_u(argc, "missing()", false); }
void binonmissing(int argc) { missing_u(argc, "nonmissing()", true); }
void bicolmissing(int argc) { colmissing_u(argc, "colmissing()", false); }
void bicolnonmissing(int argc) { colmissing_u(argc, "colnonmissing()", true); }
void birowmissing(int argc) { rowmissing_u(argc, "rowmissing()", false); }
void birownonmissing(int argc) { rowmissing_u(argc, "rownonmissing()", true); }
void biall(int argc) { allany(argc, "all()", true); }
void biany(int argc) { allany(argc, "any()", false); }
void biallof(int argc) { allanyof(argc, "allof()", true); }
void bianyof(int argc) { allanyof(argc, "anyof()", false); }
