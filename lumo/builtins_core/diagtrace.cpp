// lumo/builtins_core/diagtrace.cpp: _diag(), which replaces a diagonal in place (turning a real
// matrix complex for a complex diagonal), and the two traces of variance formulas, formed
// without forming the products.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/codes.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

bool numeric_or_3251(const lumo_matrix* x) { return notnumeric(x); }

// Sets A's diagonal from v; m_xrc set on failure with A unchanged.
void bi_diag_u(lumo_matrix* A, const lumo_matrix* v)
{
    const int64_t r = A->rows, m = A->cols;
    const int64_t k = std::min(r, m);
    const int64_t nv = nelem(v);
    const bool scalar = v->rows == 1 && v->cols == 1;
    if (!scalar && nv != k) {
        fail(3200);
        return;
    }
    if (k == 0) return;
    const bool vcx = v->eltype == lumo_complex;
    const double* vd = static_cast<const double*>(v->data);
    if (A->eltype == lumo_real && vcx) {
        // Promote A: the caller's object itself must end up holding the complex data.
        lumo_matrix* t = m_mkmat(m_tname, lumo_complex, uint64_t(r), uint64_t(m));
        if (!t) {
            if (!m_xrc) m_xrc = 3900;
            return;
        }
        std::memcpy(rdata(t), A->data, size_t(r * m) * sizeof(double));
        m_swapmat(A, t);
        mo_free(t);
        std::fill(rdata(A) + r * m, rdata(A) + 2 * r * m, 0.0);
    }
    double* a = rdata(A);
    const int64_t n = r * m;
    for (int64_t i = 0; i < k; ++i) {
        const int64_t at = i * m + i;
        const int64_t from = scalar ? 0 : i;
        a[at] = vd[from];
        if (A->eltype == lumo_complex) a[n + at] = vcx ? vd[nv + from] : 0.0;
    }
}

bool tracearg(const lumo_matrix* x) { return notmat(x) || aview(x) || notrealx(x); }

// The three arguments of both traces, in the order they are checked; n their common size.
bool traceargs(int argc, int64_t* n)
{
    lumo_matrix* A = arg(argc, 0);
    lumo_matrix* B = arg(argc, 1);
    lumo_matrix* v = arg(argc, 2);
    if (tracearg(A) || tracearg(B)) return true;
    if (notmat(v) || aview(v)) return true;
    if (v->cols != 1) return fail(3203);
    if (notrealx(v)) return true;
    const int64_t s = A->rows;
    if (A->cols != s || B->rows != s || B->cols != s || v->rows != s) return fail(3200);
    *n = s;
    return false;
}

double bitrace_ABBAV_u(const double* A, const double* B, const double* v, int64_t n)
{
    double total = 0.0;
    for (int64_t i = 0; i < n; ++i) {
        double e = 0.0;
        for (int64_t j = 0; j < n; ++j) {
            double g = 0.0;
            for (int64_t h = 0; h < n; ++h) {
                const double b = B[j * n + h], a = A[h * n + i];
                if (is_missing(b) || is_missing(a)) return misval;
                g = g + b * a;
            }
            e = e + g * g;
        }
        total = e * v[i] + total;
    }
    return std::isfinite(total) ? total : misval;
}

double bitrace_AVBV_u(const double* A, const double* B, const double* v, int64_t n)
{
    double total = 0.0;
    for (int64_t i = 0; i < n; ++i)
        for (int64_t k = i + 1; k < n; ++k) total = total + ((A[k * n + i] * B[k * n + i]) * v[i]) * v[k];
    return total * 2.0;
}

template <double (*work)(const double*, const double*, const double*, int64_t)>
void trace_handler(int argc, const char* errid)
{
    enter(errid);
    int64_t n = 0;
    if (traceargs(argc, &n)) return;
    const double r = work(static_cast<const double*>(arg(argc, 0)->data), static_cast<const double*>(arg(argc, 1)->data),
                          static_cast<const double*>(arg(argc, 2)->data), n);
    finishdbl(argc, r);
}

}  // namespace

void bi_diag(int argc)
{
    enter("_diag()");
    lumo_matrix* A = arg(argc, 0);
    lumo_matrix* v = arg(argc, 1);
    if (notmat(A) || aview(A)) return;
    if (notmat(v) || aview(v)) return;
    if (v->rows != 1 && v->cols != 1) {
        fail(3201);
        return;
    }
    // Strings, pointers and structures have no diagonal to set.
    if (numeric_or_3251(A) || numeric_or_3251(v)) return;
    bi_diag_u(A, v);
    if (m_xrc) return;
    finishvoid(argc);
}

void bitrace_ABBAV(int argc) { trace_handler<bitrace_ABBAV_u>(argc, "trace_ABBAV()"); }
void bitrace_AVBV(int argc) { trace_handler<bitrace_AVBV_u>(argc, "trace_AVBV()"); }
