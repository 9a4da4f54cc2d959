// lumo/builtins_data/makeview.cpp: views onto the dataset (nx_view, nx_sview), views onto parts
// of views and sub-matrices of arrays (nx_subview), and the questions about views.
//
// A view holds variable numbers and either its first observation (kind 1) or one observation
// per row (kind 2); making one costs an integer per variable, plus one per row for kind 2, and
// never touches the data.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/data.h"
#include "lumo/builtins_data/bidata_internal.h"
#include "lumo/builtins_data/builtins_data.h"

using namespace bidata;

namespace {

void nx_view_u(int argc, bool str)
{
    lumo_matrix* V = arg(argc, 0);
    lumo_matrix* i = arg(argc, 1);
    lumo_matrix* j = arg(argc, 2);
    lumo_matrix* s = argc > 3 ? arg(argc, 3) : nullptr;
    if (badvarspec(j) || badobsspec(i) || (s && badselvar(s))) return;
    // V is re-made before its old value could be read as a selector.
    if ((V == i || V == j || V == s) && fail(3002)) return;
    std::vector<int> vars;
    if (!fill_in_ivar(vars, j)) return;
    int sel = s ? getvarnum(s, 0, gv_readsel) : gv_none;
    if (sel == gv_error) return;
    obs_ranges r;
    if (!collect_ranges(r, i)) return;
    const int64_t rows = count_selected(r, sel, vars, str);
    const int kind = i->rows <= 1 && sel == gv_none ? 1 : 2;
    int first = 1;
    if (kind == 1 && i->rows == 1) {
        int last;
        getrange(i, 0, &first, &last);
    }
    if (m_remkmat(V, str ? lumo_string_t : lumo_real, kind, uint64_t(rows), vars.size())) return;
    int32_t* vv = vvars(V);
    for (size_t k = 0; k < vars.size(); ++k) vv[k] = vars[k];
    int32_t* ob = vobs(V);
    if (kind == 1) {
        ob[0] = first;
    } else {
        for (auto [a, b] : r.ranges)
            for (int o = a; o <= b; ++o)
                if (sel == gv_none || selected(sel, vars, str, o)) *ob++ = o;
    }
    finishvoid(argc);
}

// Sub-ranges of nx_subview: numbers are rounded, halves upward.
bool getrange1(double v, int n, int* first, int* last)
{
    if (v >= misval) {
        *first = 1;
        *last = n;
        return true;
    }
    int k = roundint(v);
    if (k < 1 || k > n) return !fail(3300);
    *first = *last = k;
    return true;
}

bool getrange2(double a, double b, int n, int* first, int* last)
{
    int f = a >= misval ? n : roundint(a);
    int l = b >= misval ? n : roundint(b);
    bool ok = l == f - 1 ? (l >= 0 && l <= n + 1) : (f >= 1 && f <= l && l <= n);
    if (!ok) return !fail(3300);
    *first = f;
    *last = l;
    return true;
}

// The selected rows (or columns) of the source, from 0, in order.
bool subranges(const lumo_matrix* x, bool byrow, int n, std::vector<int>* out)
{
    const int64_t count = byrow ? x->rows : x->cols;
    const bool pairs = byrow ? x->cols == 2 : x->rows == 2;
    for (int64_t k = 0; k < count; ++k) {
        int f, l;
        bool ok;
        if (!pairs) ok = getrange1(relem(x, k), n, &f, &l);
        else if (byrow) ok = getrange2(relem(x, 2 * k), relem(x, 2 * k + 1), n, &f, &l);
        else ok = getrange2(relem(x, k), relem(x, x->cols + k), n, &f, &l);
        if (!ok) return false;
        for (int e = f; e <= l; ++e) out->push_back(e - 1);
    }
    return true;
}

// Array source: the selected elements copied into a fresh array that then becomes X.
int copyinto(lumo_matrix* X, lumo_matrix* V, const std::vector<int>& rows, const std::vector<int>& cols)
{
    tmp_guard t(m_mkmat(m_tname, V->eltype, rows.size(), cols.size()));
    if (!t.x) return 1;
    int64_t k = 0;
    for (int r : rows) {
        for (int c : cols) {
            int64_t from = int64_t(r) * V->cols + c;
            if (V->eltype == lumo_real) {
                rdata(t.x)[k++] = rdata(V)[from];
                continue;
            }
            lumo_string* s = sdata(V)[from];
            if (s && selreplace(sdata(t.x), k, lstext(s), lslen(s))) return 1;
            ++k;
        }
    }
    m_swapmat(X, t.x);   // X's old contents leave with the temporary
    return 0;
}

// View source: a view onto the same variables and observations; nothing is copied.
int viewinto(lumo_matrix* X, lumo_matrix* V, const lumo_matrix* i, const std::vector<int>& rows,
             const std::vector<int>& cols)
{
    const int kind = V->viewkind == 1 && i->rows == 1 ? 1 : 2;
    std::vector<int32_t> vars(cols.size()), obs;
    for (size_t c = 0; c < cols.size(); ++c) vars[c] = vvars(V)[cols[c]];
    int32_t first = 0;
    if (kind == 1) {
        // The single row of i: the first row it selects, or its own first end when empty.
        double a = relem(i, 0);
        int f = rows.empty() ? (i->cols == 2 ? (a >= misval ? V->rows : roundint(a)) : 1) : rows[0] + 1;
        first = vobs(V)[0] + f - 1;
    } else {
        obs.reserve(rows.size());
        for (int r : rows) obs.push_back(V->viewkind == 1 ? vobs(V)[0] + r : vobs(V)[r]);
    }
    if (m_remkmat(X, V->eltype, kind, rows.size(), cols.size())) return 1;
    for (size_t c = 0; c < vars.size(); ++c) vvars(X)[c] = vars[c];
    if (kind == 1) vobs(X)[0] = first;
    else
        for (size_t r = 0; r < obs.size(); ++r) vobs(X)[r] = obs[r];
    return 0;
}

}  // namespace

void binx_view(int argc)
{
    enter("nx_view()");
    nx_view_u(argc, false);
}

void binx_sview(int argc)
{
    enter("nx_sview()");
    nx_view_u(argc, true);
}

void binx_subview(int argc)
{
    enter("nx_subview()");
    lumo_matrix* X = arg(argc, 0);
    lumo_matrix* V = arg(argc, 1);
    lumo_matrix* i = arg(argc, 2);
    lumo_matrix* j = arg(argc, 3);
    if (notmat(X) || notmat(V) || notrealorstr(V)) return;
    if (notmat(i) || notrealx(i) || ((i->cols < 1 || i->cols > 2) && fail(3200))) return;
    if (notmat(j) || notrealx(j) || ((j->rows < 1 || j->rows > 2) && fail(3200))) return;
    if ((X == V || X == i || X == j) && fail(3002)) return;
    std::vector<int> rows, cols;
    if (!subranges(i, true, V->rows, &rows) || !subranges(j, false, V->cols, &cols)) return;
    if (rows.size() > 2147483647 || cols.size() > 2147483647) return void(fail(3900));
    int rc = isview(V) ? viewinto(X, V, i, rows, cols) : copyinto(X, V, rows, cols);
    if (rc) return;
    finishvoid(argc);
}

void binx_viewvariables(int argc)
{
    enter("nx_viewvars()");
    lumo_matrix* V = arg(argc, 0);
    if (notmat(V) || notview(V)) return;
    lumo_matrix* r = m_mkmat(m_tname, lumo_real, 1, uint64_t(V->cols));
    if (!r) return;
    for (int k = 0; k < V->cols; ++k) rdata(r)[k] = vvars(V)[k];
    finish(argc, r);
}

void binx_viewobservations(int argc)
{
    enter("nx_viewobs()");
    lumo_matrix* V = arg(argc, 0);
    if (notmat(V) || notview(V)) return;
    if (V->viewkind == 1 && V->rows > 0) {
        lumo_matrix* r = m_mkmat(m_tname, lumo_real, 1, 2);
        if (!r) return;
        rdata(r)[0] = vobs(V)[0];
        rdata(r)[1] = double(vobs(V)[0]) + V->rows - 1;
        return finish(argc, r);
    }
    lumo_matrix* r = m_mkmat(m_tname, lumo_real, uint64_t(V->viewkind == 2 ? V->rows : 0), 1);
    if (!r) return;
    if (V->viewkind == 2)
        for (int k = 0; k < V->rows; ++k) rdata(r)[k] = vobs(V)[k];
    finish(argc, r);
}

void biisview(int argc)
{
    enter("isview()");
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x)) return;
    finishdbl(argc, isview(x));
}

void bilumo_rep(int argc)
{
    enter("lumo_representation()");
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x)) return;
    const char* word = x->viewkind == 0 ? "Array" : x->viewkind == 1 ? "View1" : x->viewkind == 2 ? "View2" : "unknown";
    finish(argc, strscalar(word));
}
