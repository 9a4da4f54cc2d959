// lumo/builtins_core/editvalues.cpp: values edited where they lie (_editvalue, _editmissing,
// _replacevalues, swap) and the double-range constants.
#include <string>

#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

struct numpair {
    double re, im;
};

// A scalar operand as (real part, imaginary part); a complex x allows a complex s (else 3251),
// a real x a real s only (3253). A missing real part carries into the imaginary part.
bool getnumvalues(bool cxallowed, lumo_matrix* s, numpair* out)
{
    if (cxallowed) {
        if (notnumeric(s)) return true;
    } else if (notrealx(s)) {
        return true;
    }
    if (s->eltype == lumo_complex) {
        *out = {rdata(s)[0], rdata(s)[1]};
    } else {
        *out = {first(s), 0};
    }
    if (out->re >= misval) out->im = out->re;
    return false;
}

// The text of a string 1 x 1, array or view: (bytes, length). buffer: 245 bytes for a view.
const char* strof(lumo_matrix* s, int64_t* n, char* buffer)
{
    if (isview(s)) {
        const char* t = v_sel1(s, 0, buffer);
        *n = static_cast<int64_t>(std::char_traits<char>::length(t));
        return t;
    }
    lumo_string* p = sdata(s)[0];
    *n = lslen(p);
    return p ? lstext(p) : "";
}

void editvalue_str(int argc, lumo_matrix* x, lumo_matrix* from, lumo_matrix* to)
{
    if (breakpoll()) return;
    if (notstring(from) || notstring(to)) return;
    char fbuf[245], tbuf[245];
    int64_t fn, tn;
    const char* f = strof(from, &fn, fbuf);
    const char* t = strof(to, &tn, tbuf);
    lumo_string** d = sdata(x);
    for (int64_t k = 0, n = nelem(x); k < n; ++k) {
        lumo_string* e = d[k];
        if (lslen(e) != fn || (fn && std::char_traits<char>::compare(lstext(e), f, size_t(fn)) != 0)) continue;
        if (selreplace(d, k, t, tn)) return;   // the allocation message is out; X edited in part
    }
    finishvoid(argc);
}

void editvalue_num(int argc, lumo_matrix* x, lumo_matrix* from, lumo_matrix* to)
{
    bool cx = x->eltype == lumo_complex;
    numpair f, t;
    if (getnumvalues(cx, from, &f) || getnumvalues(cx, to, &t)) return;
    if (breakpoll()) return;
    int64_t n = nelem(x);
    double* re = rdata(x);
    if (!cx) {
        for (int64_t k = 0; k < n; ++k)
            if (re[k] == f.re) re[k] = t.re;
    } else {
        double* im = re + n;
        for (int64_t k = 0; k < n; ++k)
            if (re[k] == f.re && im[k] == f.im) {
                re[k] = t.re;
                im[k] = t.im;
            }
    }
    finishvoid(argc);
}

}  // namespace

void bi_editvalue(int argc)
{
    enter("_editvalue()");
    lumo_matrix* x = arg(argc, 0);
    lumo_matrix* from = arg(argc, 1);
    lumo_matrix* to = arg(argc, 2);
    if (notmat(x)) return;
    if (x->eltype != lumo_real && x->eltype != lumo_complex && x->eltype != lumo_string_t) {
        fail(3256);
        return;
    }
    if (aview(x) || notmat(from) || not1x1(from) || notmat(to) || not1x1(to)) return;
    // X as its own from or to: a text would be copied out of the element being replaced
    if ((from == x || to == x) && fail(3002)) return;
    if (x->eltype == lumo_string_t) editvalue_str(argc, x, from, to);
    else editvalue_num(argc, x, from, to);
}

void bi_editmissing(int argc)
{
    enter("_editmissing()");
    lumo_matrix* x = arg(argc, 0);
    lumo_matrix* v = arg(argc, 1);
    if (notmat(x) || notnumeric(x) || aview(x)) return;
    bool cx = x->eltype == lumo_complex;
    numpair p;
    if (notmat(v) || not1x1(v) || getnumvalues(cx, v, &p)) return;
    if (breakpoll()) return;
    int64_t n = nelem(x);
    double* re = rdata(x);
    if (!cx) {
        for (int64_t k = 0; k < n; ++k)
            if (re[k] >= misval) re[k] = p.re;
    } else {
        double* im = re + n;
        for (int64_t k = 0; k < n; ++k)
            if (re[k] >= misval) {
                re[k] = p.re;
                im[k] = p.im;
            }
    }
    if (breakpoll()) return;   // late: X is already edited
    finishvoid(argc);
}

// Views are refused (3103): the mask and the values are read as arrays, and a destination
// written through the dataset would change data the command language sees mid-statement.
void bi_replacevalues(int argc)
{
    enter("_replacevalues()");
    lumo_matrix* x = arg(argc, 0);
    lumo_matrix* m = arg(argc, 1);
    lumo_matrix* v = arg(argc, 2);
    if (notmat(x) || notrealx(x)) return;
    if (notmat(m) || notrealx(m) || notmat(v) || notrealx(v)) return;
    if (aview(x) || aview(m) || aview(v)) return;
    if (m->rows != x->rows || m->cols != x->cols) {
        fail(3200);
        return;
    }
    if ((v->rows != x->rows && v->rows != 1) || (v->cols != x->cols && v->cols != 1)) {
        fail(3200);
        return;
    }
    int64_t r = x->rows, c = x->cols;
    double* d = rdata(x);
    const double* mk = rdata(m);
    const double* s = rdata(v);
    int64_t rstep = v->rows > 1 ? v->cols : 0, cstep = v->cols > 1 ? 1 : 0;
    for (int64_t i = 0; i < r; ++i) {
        const double* vrow = s + i * rstep;
        for (int64_t j = 0; j < c; ++j)
            if (mk[i * c + j] != 0) d[i * c + j] = vrow[j * cstep];
    }
    finishvoid(argc);
}

void biswap(int argc)
{
    enter("swap()");
    lumo_matrix* a = arg(argc, 0);
    lumo_matrix* b = arg(argc, 1);
    if (notmat(a) || notmat(b)) return;
    if (a != b) m_swapmat(a, b);
    finishvoid(argc);
}

void bimaxdouble(int argc)
{
    enter("maxdouble()");
    finishdbl(argc, max_nxdouble);
}

void bimindouble(int argc)
{
    enter("mindouble()");
    finishdbl(argc, min_realdouble);
}

void bismallestdouble(int argc)
{
    enter("smallestdouble()");
    finishdbl(argc, smallest_nxdouble);
}
