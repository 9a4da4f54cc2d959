// lumo/builtins_core/queries.cpp: the shape and type queries, and the built-ins that end
// execution (exit) or report errors (error, _error).
#include <cstring>

#include "engine/interp/programs.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/builtins_core.h"
#include "lumo/compiler/compiler_state.h"

using namespace bicore;

namespace {

// A string scalar temporary holding text.
lumo_matrix* strscalar(const char* text)
{
    lumo_matrix* r = m_mkmat(m_tname, lumo_string_t, 1, 1);
    if (r && selreplace(sdata(r), 0, text, static_cast<int64_t>(std::strlen(text)))) {
        mo_free(r);
        return nullptr;
    }
    return r;
}

// The element-type test behind isreal() and its siblings: no checks, no error name.
void verclass(int argc, int code) { finishdbl(argc, arg(argc, 0)->eltype == code && mo_type(arg(argc, 0)) == mo_matrix_type); }

const char* fneltype(int code)
{
    switch (code) {
    case 0: return "transmorphic";
    case 1: return "real";
    case 2: return "string";
    case 3: return "complex";
    case 4: return "numeric";
    case 5: return "pointer";
    case 6: return "struct";
    case -1:
    case 255: return "structdef";
    default: return "unknown";
    }
}

const char* fnorgtype(int code)
{
    static const char* const words[] = {"matrix", "scalar", "vector", "rowvector", "colvector", "void"};
    return code >= 0 && code <= 5 ? words[code] : "unknown";
}

// The longest message _error() takes.
constexpr int32_t max_errmsg = 100;

}  // namespace

void birows(int argc)
{
    enter("rows()");
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x)) return;
    finishdbl(argc, x->rows);
}

void bicols(int argc)
{
    enter("cols()");
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x)) return;
    finishdbl(argc, x->cols);
}

void bilength(int argc)
{
    enter("length()");
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x)) return;
    finishdbl(argc, static_cast<double>(nelem(x)));
}

void bisizeof(int argc) { finishdbl(argc, static_cast<double>(m_objsize(arg(argc, 0)))); }

void bieltype(int argc)
{
    enter("eltype()");
    lumo_matrix* x = arg(argc, 0);
    int type = mo_type(x);
    const char* word = type == mo_matrix_type ? mateltypestr(x->eltype) : type == mo_function_type ? fneltype(x->cols) : "unknown";
    finish(argc, strscalar(word));
}

void biorgtype(int argc)
{
    enter("orgtype()");
    lumo_matrix* x = arg(argc, 0);
    const char* word = "unknown";
    int type = mo_type(x);
    if (type == mo_matrix_type) {
        word = x->rows == 1 && x->cols == 1 ? "scalar" : x->rows == 1 ? "rowvector" : x->cols == 1 ? "colvector" : "matrix";
    } else if (type == mo_function_type) {
        word = fnorgtype(x->eltype);
    }
    finish(argc, strscalar(word));
}

void biisreal(int argc) { verclass(argc, lumo_real); }
void biiscomplex(int argc) { verclass(argc, lumo_complex); }
void biisstring(int argc) { verclass(argc, lumo_string_t); }
void biispointer(int argc) { verclass(argc, lumo_pointer); }

void biisrealvalues(int argc)
{
    enter("isrealvalues()");
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x) || notnumeric(x)) return;
    bool real = true;
    if (x->eltype == lumo_complex) {
        int64_t n = nelem(x);
        const double* im = rdata(x) + n;
        for (int64_t k = 0; k < n && real; ++k) real = im[k] == 0 || im[k] >= misval;
    }
    finishdbl(argc, real);
}

void bifavorspeed(int argc)
{
    enter("favorspeed()");
    finishdbl(argc, m_speed != 0);
}

namespace {

// Whether the running code reaches the named global x through a frame slot of its own (the
// binding of its name, made before any temporary of the frame): that slot and the name are
// one reference.
bool boundhere(int argc, const lumo_matrix* x)
{
    if (x->level != -1 || !m_rt.frame) return false;
    for (lumo_matrix** p = m_rt.frame + m_rt.argc; p < m_stak + 1 - argc; ++p)
        if (*p == x) return true;
    return false;
}

}  // namespace

void bisys_linkcount(int argc)
{
    enter("sys_linkcount()");
    const lumo_matrix* x = arg(argc, 0);
    finishdbl(argc, x->cnt - 1 - (boundhere(argc, x) ? 1 : 0));
}

void biexit(int argc)
{
    enter("exit()");
    if (argc == 0) {
        m_xrc = 10002;
        return;
    }
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x) || notrealx(x) || not1x1(x)) return;
    int64_t rc;
    if (badindex(first(x), &rc)) return;
    m_xeqerrid = nullptr;
    m_xrc = rc ? -static_cast<int>(rc) : 10002;
}

void bierror(int argc)
{
    enter("error()");
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x) || aview(x) || notrealx(x) || not1x1(x)) return;
    finishdbl(argc, extended_error(rdata(x)[0]));
}

namespace {

// rc of _error(): a real 1 x 1 already checked, from 1 to 2147483647.
bool badrc(const lumo_matrix* x, int* rc)
{
    double v = rdata(const_cast<lumo_matrix*>(x))[0];
    if (!(v >= 1 && v <= 2147483647.0)) return fail(3300);
    *rc = static_cast<int>(v);
    return false;
}

// The text of a string 1 x 1 (a null element is the empty text), at most 100 bytes.
bool badmsg(lumo_matrix* x, const char** text)
{
    lumo_string* s = sdata(x)[0];
    if (lslen(s) > max_errmsg) return fail(3300);
    *text = s ? lstext(s) : "";
    return false;
}

}  // namespace

void bi_error(int argc)
{
    // the error is the caller's: its name, not ours, heads the printout
    m_xeqerrid = nullptr;
    lumo_matrix* a = arg(argc, 0);
    int rc;
    const char* text;
    if (argc == 1) {
        if (notmat(a) || aview(a) || notrealorstr(a) || not1x1(a)) return;
        if (a->eltype == lumo_real) {
            if (!badrc(a, &rc)) m_xrc = rc;
            return;
        }
        if (!badmsg(a, &text)) m_custom_xeqerr(3498, text);
        return;
    }
    lumo_matrix* b = arg(argc, 1);
    if (notmat(a) || aview(a) || notrealx(a) || not1x1(a)) return;
    if (notmat(b) || aview(b) || notstring(b) || not1x1(b)) return;
    if (badrc(a, &rc) || badmsg(b, &text)) return;
    m_custom_xeqerr(rc, text);
}
