// lumo/builtins_core/select.cpp: select(), the rows or columns of a matrix whose entry of a
// selection vector is not zero, and nx_select(), the same into a variable, which for a view
// becomes a view onto the selected part with nothing copied.
#include <cstring>
#include <vector>

#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

struct plan {
    bool rows;      // select rows (else columns)
    int64_t n;      // entries selected
    bool scalars;   // X and v both 1 x 1
};

inline double vel(const lumo_matrix* v, int64_t k)
{
    return isview(v) ? v_el1(v, k) : static_cast<const double*>(v->data)[k];
}

bool select_checkargs(const lumo_matrix* X, const lumo_matrix* v, plan* p)
{
    if (notmat(X) || notmat(v)) return true;
    if (v->rows != 1 && v->cols != 1) return fail(3201);
    if (notrealx(v)) return true;
    p->scalars = false;
    if (v->rows == 1 && v->cols == 1) {
        if (X->rows == 1) {
            p->rows = true;
            p->scalars = X->cols == 1;
        } else if (X->cols == 1) {
            p->rows = false;
        } else {
            return fail(3200);
        }
    } else if (v->rows == 1) {
        if (X->cols != v->cols) return fail(3200);
        p->rows = false;
    } else {
        if (X->rows != v->rows) return fail(3200);
        p->rows = true;
    }
    const int64_t len = nelem(v);
    int64_t n = 0;
    if (isview(v)) {
        for (int64_t k = 0; k < len; ++k) n += v_el1(v, k) != 0.0;
    } else {
        const double* d = static_cast<const double*>(v->data);
        for (int64_t k = 0; k < len; ++k) n += d[k] != 0.0;
    }
    p->n = n;
    return false;
}

// The result's shape for plan p over X.
void shape(const lumo_matrix* X, const plan& p, int64_t* r, int64_t* c)
{
    if (p.rows) {
        *r = p.n;
        *c = (p.scalars && p.n == 0) ? 0 : X->cols;
    } else {
        *r = X->rows;
        *c = p.n;
    }
}

bool knowntype(const lumo_matrix* X)
{
    switch (X->eltype) {
    case lumo_real:
    case lumo_complex:
    case lumo_string_t:
    case lumo_pointer:
    case lumo_struct: return true;
    default: return false;
    }
}

// The n selected rows of a few columns, without a branch per row: every row is written to the
// next free slot, which moves on only past a selected one, so a row not selected is overwritten
// by the next. Each write is inside D while fewer than n rows are placed, and the n-th selected
// row is the last one read.
template <int C>
void copyrows(const double* src, const double* sel, double* dst, int64_t n)
{
    static_assert(C > 0);
    for (int64_t i = 0, out = 0; out < n; ++i) {
        for (int j = 0; j < C; ++j) dst[out * C + j] = src[i * C + j];
        out += sel[i] != 0.0;
    }
}

// Copies the selected rows (columns) of X, in order, into D, which already has the result's
// type and shape. 0, or 1 with m_xrc set.
int copyselected(lumo_matrix* D, lumo_matrix* X, const lumo_matrix* v, const plan& p)
{
    const int64_t len = p.rows ? X->rows : X->cols;
    const int64_t cols = X->cols;
    if (p.rows && D->cols == 0) return 0;
    // A real array by rows with an array v, the common case: element copies, no call per row.
    if (X->eltype == lumo_real && !isview(X) && !isview(v) && p.rows) {
        const double* src = static_cast<const double*>(X->data);
        const double* sel = static_cast<const double*>(v->data);
        double* dst = rdata(D);
        switch (cols) {
        case 1: copyrows<1>(src, sel, dst, p.n); break;
        case 2: copyrows<2>(src, sel, dst, p.n); break;
        case 3: copyrows<3>(src, sel, dst, p.n); break;
        case 4: copyrows<4>(src, sel, dst, p.n); break;
        default:
            for (int64_t i = 0; i < len; ++i) {
                if (sel[i] == 0.0) continue;
                const double* row = src + i * cols;
                for (int64_t j = 0; j < cols; ++j) dst[j] = row[j];
                dst += cols;
            }
        }
        return 0;
    }
    int64_t out = 0;
    for (int64_t i = 0; i < len; ++i) {
        if (vel(v, i) == 0.0) continue;
        const int rc = p.rows ? matcpy_x_x(D, out, 0, X, i, 0, 1, cols) : matcpy_x_x(D, 0, out, X, 0, i, X->rows, 1);
        if (rc) return 1;
        ++out;
    }
    return 0;
}

// select() without a destination: X itself, or a new temporary.
void selectstd(int argc, lumo_matrix* X, lumo_matrix* v)
{
    plan p{};
    if (select_checkargs(X, v, &p)) return;
    if (!knowntype(X)) {
        fail(3999);
        return;
    }
    if (p.n == (p.rows ? X->rows : X->cols)) {
        // Everything selected: X, with the reference it already has, is the result.
        finishfirst(argc);
        return;
    }
    int64_t r = 0, c = 0;
    shape(X, p, &r, &c);
    tmp_guard d(m_mkmat(m_tname, X->eltype, uint64_t(r), uint64_t(c)));
    if (!d.x) return;
    if (copyselected(d.x, X, v, p)) return;
    finish(argc, d.release());
}

// A becomes a view of X's type onto the selected part of the view X.
int viewselect(lumo_matrix* A, lumo_matrix* X, const lumo_matrix* v, const plan& p)
{
    const int64_t R = X->rows, C = X->cols;
    int32_t* xv = vvars(X);
    const int32_t* xo = vobs(X);
    const int kind = X->viewkind;
    if (p.n == (p.rows ? R : C)) {
        const int64_t words = C + (kind == 1 ? 1 : R);
        if (m_remkmat(A, X->eltype, kind, uint64_t(R), uint64_t(C))) return 1;
        std::memcpy(A->data, X->data, size_t(words) * sizeof(int32_t));
        return 0;
    }
    if (!p.rows) {
        const int64_t obswords = kind == 1 ? 1 : R;
        std::vector<int32_t> keep(xv, xv + C);
        std::vector<int32_t> obs(xo, xo + obswords);
        if (m_remkmat(A, X->eltype, kind, uint64_t(R), uint64_t(p.n))) return 1;
        int32_t* av = vvars(A);
        int64_t out = 0;
        for (int64_t j = 0; j < C; ++j)
            if (vel(v, j) != 0.0) av[out++] = keep[size_t(j)];
        std::memcpy(vobs(A), obs.data(), size_t(obswords) * sizeof(int32_t));
        return 0;
    }
    std::vector<int32_t> vars(xv, xv + C);
    std::vector<int32_t> obs;
    obs.reserve(size_t(p.n));
    for (int64_t i = 0; i < R; ++i)
        if (vel(v, i) != 0.0) obs.push_back(kind == 1 ? int32_t(xo[0] + i) : xo[i]);
    if (m_remkmat(A, X->eltype, 2, uint64_t(p.n), uint64_t(C))) return 1;
    std::memcpy(vvars(A), vars.data(), size_t(C) * sizeof(int32_t));
    std::memcpy(vobs(A), obs.data(), obs.size() * sizeof(int32_t));
    return 0;
}

}  // namespace

void biselect(int argc)
{
    enter("select()");
    selectstd(argc, arg(argc, 0), arg(argc, 1));
}

void binx_select(int argc)
{
    enter("nx_select()");
    lumo_matrix* A = arg(argc, 0);
    lumo_matrix* X = arg(argc, 1);
    lumo_matrix* v = arg(argc, 2);
    if (notmat(A) || notmat(X)) return;
    // A is re-made before X and v are read.
    if (A == X || A == v) {
        fail(3002);
        return;
    }
    plan p{};
    if (select_checkargs(X, v, &p)) return;
    if (!knowntype(X)) {
        fail(3999);
        return;
    }
    if (isview(X)) {
        if (viewselect(A, X, v, p)) return;
    } else {
        int64_t r = 0, c = 0;
        shape(X, p, &r, &c);
        if (m_remkmat(A, X->eltype, 0, uint64_t(r), uint64_t(c))) return;
        if (copyselected(A, X, v, p)) return;
    }
    finishvoid(argc);
}
