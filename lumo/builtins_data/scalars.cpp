// lumo/builtins_data/scalars.cpp: the scalars and macros of the command language seen from
// Lumo: user, r() and e() scalars, global and local macros, r(), e() and s() macros,
// characteristics, c() values, and the clears of r(), e() and s().
#include <cstring>
#include <string>

#include "engine/base/storable.h"
#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/parse/parse.h"
#include "lumo/builtins_data/bidata_internal.h"
#include "lumo/builtins_data/builtins_data.h"

using namespace bidata;

namespace {

constexpr size_t strscalar_max = 244;   // string scalars keep at most this many characters
constexpr size_t char_max = 67784;      // characteristic texts

lumo_matrix* voidreal() { return m_mkmat(m_tname, lumo_real, 0, 0); }
lumo_matrix* voidstring() { return m_mkmat(m_tname, lumo_string_t, 0, 0); }

bool getname(int argc, idinfo* id) { return !badnamearg(arg(argc, 0)) && setidinfo(id, selem(arg(argc, 0), 0)); }

// A store that ran out of room has printed its message; the built-in fails with 3900.
bool stored(int rc) { return rc == 0 || !fail(3900); }

void rmuserscalar(const char* name) { dmrm(dmfind0(name, mt_user_scalar)); }

// 1 x 1 or 0 x 0.
bool not1x1orvoid(const lumo_matrix* x)
{
    return !((x->rows == 1 && x->cols == 1) || (x->rows == 0 && x->cols == 0)) && fail(3204);
}

void getnumscalar(int argc)
{
    idinfo id;
    if (!getname(argc, &id)) return;
    double v = 0;
    bool found = false;
    switch (id.kind) {
    case id_user: found = sclrld(id.name, &v, 0) == 0; break;
    case id_r:
        if ((found = retval_find(id.name) == rk_scalar)) v = retval_get_as_double();
        break;
    case id_e:
        if ((found = estval_find(id.name) == rk_scalar)) v = retval_get_as_double();
        break;
    case id_c: {
        char* s = nullptr;
        found = cfcn(id.name, &s, &v) == 1;
        break;
    }
    case id_char: return void(fail(3300));
    default: break;
    }
    if (found) finishdbl(argc, v);
    else finish(argc, voidreal());
}

void putnumscalar(int argc)
{
    idinfo id;
    const lumo_matrix* x = arg(argc, 1);
    if (badnamearg(arg(argc, 0)) || notmat(x) || aview(x) || not1x1orvoid(x) || notrealx(x)) return;
    if (!setidinfo(&id, selem(arg(argc, 0), 0)) || notputable(1, id)) return;
    bool set = x->rows == 1;
    double v = set ? storable_value(relem(x, 0)) : 0;   // stored as every value is
    switch (id.kind) {
    case id_r:
        retval_erase(id.name);
        if (set) retval_set_scalar(id.name, v);
        break;
    case id_e:
        estval_erase(id.name);
        if (set && !stored(estval_set_scalar(id.name, v))) return;
        break;
    case id_user:
        if (!set) rmuserscalar(id.name);
        else if (!stored(sclrsv(id.name, &v))) return;
        break;
    default: return void(fail(3300));
    }
    finishvoid(argc);
}

void getstrscalar(int argc)
{
    idinfo id;
    if (!getname(argc, &id)) return;
    if (id.kind == id_user) {
        long n = sclrlen(id.name);
        if (n >= 0) {
            std::string text(size_t(n) + 1, '\0');
            if (ssclrld_n(id.name, text.data(), text.size(), 0) == 0) {
                text.resize(size_t(n));
                finish(argc, strscalar(text.c_str()));
                return;
            }
        }
    } else if (id.kind == id_c) {
        char* s = nullptr;
        double v;
        if (cfcn(id.name, &s, &v) == 2) {
            finish(argc, strscalar(s ? s : ""));
            return;
        }
    }
    finish(argc, voidstring());
}

void putstrscalar(int argc)
{
    idinfo id;
    const lumo_matrix* s = arg(argc, 1);
    if (badnamearg(arg(argc, 0)) || notmat(s) || aview(s) || not1x1orvoid(s) || notstring(s)) return;
    if (!setidinfo(&id, selem(arg(argc, 0), 0)) || notputable(1, id)) return;
    if (id.kind != id_user) return void(fail(3300));
    if (s->rows == 0) {
        rmuserscalar(id.name);
    } else {
        std::string text = selem(s, 0);
        text.resize(std::strlen(text.c_str()));   // the store keeps a NUL-terminated text
        if (text.size() > strscalar_max) text.resize(utf8_cut(text, strscalar_max));
        if (!stored(ssclrsv(id.name, text.c_str()))) return;
    }
    finishvoid(argc);
}

void getlocal(int argc)
{
    if (badnamearg(arg(argc, 0))) return;
    std::string name = selem(arg(argc, 0), 0);
    const char* v = nullptr;
    if (!name.empty() && name.size() <= 31 && name.find('\0') == std::string::npos)
        v = macptr(("_" + name).c_str());
    finish(argc, strscalar(v ? v : ""));
}

// The text of a value argument, cut to cap bytes (the Lumo string itself is not changed).
std::string cuttext(const lumo_matrix* s, size_t cap)
{
    std::string text = selem(s, 0);
    if (text.size() > cap) text.resize(cap);
    text.resize(std::strlen(text.c_str()));
    return text;
}

void putlocal(int argc)
{
    const lumo_matrix* s = arg(argc, 1);
    if (badnamearg(arg(argc, 0)) || notmat(s) || aview(s) || notstring(s) || not1x1(s)) return;
    std::string name = selem(arg(argc, 0), 0);
    char key[40];
    if (name.find('\0') != std::string::npos || chklmname(key, name.c_str())) return void(fail(3300));
    if (!stored(macresave(key, cuttext(s, macrolen - 1).c_str()))) return;
    finishvoid(argc);
}

void getglobal(int argc)
{
    idinfo id;
    if (!getname(argc, &id)) return;
    const char* v = nullptr;
    switch (id.kind) {
    case id_user: v = macptr(id.name); break;
    case id_r:
        if (retval_find(id.name) == rk_macro) v = retval_get_strptr();
        break;
    case id_e:
        if (estval_find(id.name) == rk_macro) v = retval_get_strptr();
        break;
    case id_s:
        if (sretval_find(id.name) == rk_macro) v = retval_get_strptr();
        break;
    case id_c: {
        char* s = nullptr;
        double d;
        if (cfcn(id.name, &s, &d) == 2) v = s;
        break;
    }
    case id_char: v = nxcharptr(id.owner, id.name); break;
    default: break;
    }
    finish(argc, strscalar(v ? v : ""));
}

void putglobal(int argc)
{
    idinfo id;
    const lumo_matrix* s = arg(argc, 1);
    if (badnamearg(arg(argc, 0)) || notmat(s) || aview(s) || notstring(s) || not1x1(s)) return;
    if (!setidinfo(&id, selem(arg(argc, 0), 0)) || notputable(0, id)) return;
    std::string text = cuttext(s, id.kind == id_char ? char_max : macrolen - 1);
    int rc = 0;
    switch (id.kind) {
    case id_user: rc = macresave(id.name, text.c_str()); break;
    case id_r:
        retval_erase(id.name);
        rc = retval_set_local(id.name, text.c_str());
        break;
    case id_e:
        estval_erase(id.name);
        rc = estval_set_local(id.name, text.c_str());
        break;
    case id_s: rc = sretval_reset_local(id.name, text.c_str()); break;
    case id_char: rc = charsave(id.owner, id.name, text.c_str()); break;
    default: return void(fail(3300));
    }
    if (!stored(rc)) return;
    finishvoid(argc);
}

}  // namespace

void binx_numscalar(int argc)
{
    enter("nx_numscalar()");
    if (argc == 1) getnumscalar(argc);
    else putnumscalar(argc);
}

void binx_strscalar(int argc)
{
    enter("nx_strscalar()");
    if (argc == 1) getstrscalar(argc);
    else putstrscalar(argc);
}

void binx_local(int argc)
{
    enter("nx_local()");
    if (argc == 1) getlocal(argc);
    else putlocal(argc);
}

void binx_global(int argc)
{
    enter("nx_global()");
    if (argc == 1) getglobal(argc);
    else putglobal(argc);
}

void bic_lc(int argc)
{
    enter("c()");
    const lumo_matrix* x = arg(argc, 0);
    if (badnamearg(x)) return;
    std::string name = selem(x, 0);
    char* s = nullptr;
    double v = 0;
    switch (cfcn(name.c_str(), &s, &v)) {
    case 1: finishdbl(argc, v); break;
    case 2: finish(argc, strscalar(s ? s : "")); break;
    default: finish(argc, strscalar(""));
    }
}

void binx_rclear(int argc)
{
    enter("nx_rclear()");
    retval_clear();
    finishvoid(argc);
}

void binx_eclear(int argc)
{
    enter("nx_eclear()");
    ab_est(1);
    finishvoid(argc);
}

void binx_sclear(int argc)
{
    enter("nx_sclear()");
    sretval_clear();
    finishvoid(argc);
}
