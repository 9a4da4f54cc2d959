// lumo/builtins_core/symmetry.cpp: the symmetry tests (also services of the matrix listing and
// of stored results), _makesymmetric and epsilon.
#include <cstring>

#include "engine/numerics/numerics.h"
#include "engine/base/poll.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

// The tests advance the poll counter once per row but never stop on a Break: a listing that
// asks must get its answer.
inline void rowpoll()
{
    if (++poll_counter >= poll_rate) search_event();
}

int issymonly_realarray(const lumo_matrix* x)
{
    int64_t n = x->rows;
    const double* d = static_cast<const double*>(x->data);
    for (int64_t i = 1; i < n; ++i, rowpoll())
        for (int64_t j = 0; j < i; ++j)
            if (d[i * n + j] != d[j * n + i]) return 0;
    return 1;
}

int issymonly_realview(const lumo_matrix* x)
{
    int64_t n = x->rows;
    for (int64_t i = 1; i < n; ++i, rowpoll())
        for (int64_t j = 0; j < i; ++j)
            if (v_el(x, i, j) != v_el(x, j, i)) return 0;
    return 1;
}

int issymonly_stringarray(const lumo_matrix* x)
{
    int64_t n = x->rows;
    lumo_string* const* d = static_cast<lumo_string* const*>(x->data);
    for (int64_t i = 1; i < n; ++i, rowpoll())
        for (int64_t j = 0; j < i; ++j)
            if (exstrcmp(d[i * n + j], d[j * n + i]) != 0) return 0;
    return 1;
}

int issymonly_stringview(const lumo_matrix* x)
{
    int64_t n = x->rows;
    char a[245], b[245];
    for (int64_t i = 1; i < n; ++i, rowpoll())
        for (int64_t j = 0; j < i; ++j)
            if (std::strcmp(v_sel(x, i, j, a), v_sel(x, j, i, b)) != 0) return 0;
    return 1;
}

int issymonly_pointer(const lumo_matrix* x)
{
    int64_t n = x->rows;
    lumo_matrix* const* d = static_cast<lumo_matrix* const*>(x->data);
    for (int64_t i = 1; i < n; ++i, rowpoll())
        for (int64_t j = 0; j < i; ++j)
            if (d[i * n + j] != d[j * n + i]) return 0;
    return 1;
}

int issymonly_complex(const lumo_matrix* x)
{
    int64_t n = x->rows;
    const double* re = static_cast<const double*>(x->data);
    const double* im = re + n * n;
    for (int64_t i = 1; i < n; ++i, rowpoll())
        for (int64_t j = 0; j < i; ++j)
            if (re[i * n + j] != re[j * n + i] || im[i * n + j] != im[j * n + i]) return 0;
    return 1;
}

int issym_complex(const lumo_matrix* x)
{
    int64_t n = x->rows;
    const double* re = static_cast<const double*>(x->data);
    const double* im = re + n * n;
    for (int64_t i = 0; i < n; ++i, rowpoll()) {
        if (re[i * n + i] < misval && im[i * n + i] != 0) return 0;
        for (int64_t j = 0; j < i; ++j) {
            if (re[i * n + j] != re[j * n + i]) return 0;
            if (re[i * n + j] < misval && im[i * n + j] != -im[j * n + i]) return 0;
        }
    }
    return 1;
}

// The tests by element type; complex_fn tells the two apart.
int symtest(const lumo_matrix* x, int (*complex_fn)(const lumo_matrix*))
{
    if (mo_type(x) != mo_matrix_type || x->rows != x->cols) return 0;
    switch (x->eltype) {
    case lumo_real: return isview(x) ? issymonly_realview(x) : issymonly_realarray(x);
    case lumo_string_t: return isview(x) ? issymonly_stringview(x) : issymonly_stringarray(x);
    case lumo_pointer:
    case lumo_struct: return issymonly_pointer(x);
    case lumo_complex: return complex_fn(x);
    default: return 0;
    }
}

void symhandler(int argc, int (*test)(const lumo_matrix*))
{
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x)) return;
    tmp_guard r(m_mktsmat());
    if (!r.x) return;
    rdata(r.x)[0] = test(x);
    if (breakpoll()) return;
    finish(argc, r.release());
}

}  // namespace

int issym(const lumo_matrix* x)
{
    if (mo_type(x) == mo_matrix_type && x->rows == 0 && x->cols == 0) return 1;
    return symtest(x, issym_complex);
}

int issymonly(const lumo_matrix* x)
{
    if (mo_type(x) == mo_matrix_type && x->rows == x->cols && x->rows < 2) return 1;
    return symtest(x, issymonly_complex);
}

void biissymmetric(int argc)
{
    enter("issymmetric()");
    symhandler(argc, issym);
}

void biissymmetriconly(int argc)
{
    enter("issymmetriconly()");
    symhandler(argc, issymonly);
}

void bi_makesymmetric(int argc)
{
    enter("_makesymmetric()");
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x) || aview(x) || notnumeric(x) || notsquare(x)) return;
    int64_t n = x->rows;
    double* re = rdata(x);
    double* im = re + n * n;
    bool cx = x->eltype == lumo_complex;
    for (int64_t i = 0; i < n; ++i) {
        if (breakpoll()) return;   // rows before i are done
        if (!cx) {
            for (int64_t j = 0; j < i; ++j) re[j * n + i] = re[i * n + j];
            continue;
        }
        if (re[i * n + i] < misval) im[i * n + i] = 0;
        for (int64_t j = 0; j < i; ++j) {
            double r = re[i * n + j];
            re[j * n + i] = r;
            im[j * n + i] = r < misval ? -im[i * n + j] : r;
        }
    }
    finishvoid(argc);
}

// A non-scalar x gives 3204: its first element alone would stand for it, and an empty x has none.
void biepslon(int argc)
{
    enter("epsilon()");
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x) || aview(x) || notrealx(x) || not1x1(x)) return;
    double e = stepslon(rdata(x)[0]);
    if (x->cnt == 1 && !x->name[0]) {
        rdata(x)[0] = e;   // only the stack holds it: the result is written in place
        m_xeqerrid = nullptr;
        return;
    }
    finishdbl(argc, e);
}
