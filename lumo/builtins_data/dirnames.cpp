// lumo/builtins_data/dirnames.cpp: listing the names of the command language's objects
// (nx_dir) and handing out temporary names (nx_tempname, nx_tempfilename).
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/files/files_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/parse/parse.h"
#include "lumo/builtins_data/bidata_internal.h"
#include "lumo/builtins_data/builtins_data.h"

using namespace bidata;

namespace {

enum { cat_local = 1, cat_global, cat_r, cat_e, cat_s, cat_char };
enum { sub_macro = 1, sub_numscalar, sub_strscalar, sub_matrix, sub_typeusb, sub_typeusbstripe };

int getcat(const std::string& w)
{
    static const char* const words[] = {"local", "global", "r()", "e()", "s()", "char"};
    for (int k = 0; k < 6; ++k)
        if (w == words[k]) return k + 1;
    return -1;
}

int getsubcat(const std::string& w)
{
    static const char* const words[] = {"macro", "numscalar", "strscalar", "matrix", "typeusb", "typeusbstripe"};
    for (int k = 0; k < 6; ++k)
        if (w == words[k]) return k + 1;
    return -1;
}

struct lister {
    std::string pattern;
    std::vector<std::string> names;
    void offer(const std::string& name)
    {
        if (matchfcn(name.c_str(), int(name.size()), pattern.c_str(), int(pattern.size()))) names.push_back(name);
    }
};

// Blocks of one store type; sclen -1 any length, 0 numeric scalars, 1 string scalars.
void dir_simple(lister& l, int type, int sclen, bool strip)
{
    char name[40];
    int len = 0;
    for (void* b = dmnext(nullptr, name, type, &len); b; b = dmnext(b, name, type, &len)) {
        if (sclen == 0 && len != 0) continue;
        if (sclen == 1 && len <= 0) continue;
        if (strip) {
            if (name[0] != '_') continue;
            l.offer(name + 1);
        } else {
            l.offer(name);
        }
    }
}

// r(), e() or s() results of one kind (1 scalars, 2 macros, 3 matrices).
bool dir_retval(lister& l, int family, int kind, bool adorn)
{
    std::unique_ptr<char[]> buf(new (std::nothrow) char[macrolen]);
    if (!buf) return !fail(3900);
    buf[0] = '\0';
    if (int rc = retvals_dir(family, kind, buf.get())) return !fail(rc);
    const char* prefix = family == rf_r ? "r(" : family == rf_e ? "e(" : "s(";
    const char* p = buf.get();
    while (*p) {
        while (*p == ' ') ++p;
        const char* e = p;
        while (*e && *e != ' ') ++e;
        if (e > p) {
            std::string name(p, size_t(e - p));
            if (matchfcn(name.c_str(), int(name.size()), l.pattern.c_str(), int(l.pattern.size())))
                l.names.push_back(adorn ? prefix + name + ")" : name);
        }
        p = e;
    }
    return true;
}

void dir_char(lister& l, const std::string& owner)
{
    char ob[40], nb[40];
    for (void* c = charnext(nullptr, owner.c_str(), ob, nb); c; c = charnext(c, owner.c_str(), ob, nb))
        l.offer(nb);
}

bool binx_dir_u(lister& l, int cat, int sub, const std::string& owner, bool adorn)
{
    switch (cat) {
    case cat_local:
        if (sub == sub_macro) dir_simple(l, typelmac, -1, true);
        return true;
    case cat_global:
        switch (sub) {
        case sub_macro: dir_simple(l, 2, -1, false); break;
        case sub_numscalar: dir_simple(l, mt_user_scalar, 0, false); break;
        case sub_strscalar: dir_simple(l, mt_user_scalar, 1, false); break;
        case sub_matrix: dir_simple(l, mt_user, -1, false); break;
        case sub_typeusb: dir_simple(l, mt_saved, -1, false); break;
        case sub_typeusbstripe: dir_simple(l, mt_colnames, -1, false); break;
        }
        return true;
    case cat_r:
    case cat_e: {
        int family = cat == cat_r ? rf_r : rf_e;
        switch (sub) {
        case sub_macro: return dir_retval(l, family, 2, adorn);
        case sub_numscalar: return dir_retval(l, family, 1, adorn);
        case sub_matrix: return dir_retval(l, family, 3, adorn);
        default: return true;
        }
    }
    case cat_s:
        if (sub == sub_macro) return dir_retval(l, rf_s, 2, adorn);
        return true;
    case cat_char: dir_char(l, owner); return true;
    }
    return true;
}

bool badword(const lumo_matrix* x) { return notmat(x) || aview(x) || notstring(x) || not1x1(x); }

// The optional count of the temporary-name functions: 1 without one; false with m_xrc set.
bool getcount(int argc, int64_t* n)
{
    *n = 1;
    if (argc == 0) return true;
    const lumo_matrix* x = arg(argc, 0);
    if (notmat(x) || notrealx(x) || not1x1(x)) return false;
    int v = roundint(relem(x, 0));
    if (relem(x, 0) >= misval || v < 0) return !fail(3300);
    *n = v;
    return true;
}

void tempname_u(int argc, bool varname)
{
    int64_t n;
    if (!getcount(argc, &n)) return;
    std::vector<std::string> names;
    names.reserve(size_t(n));
    for (int64_t k = 0; k < n; ++k) {
        char buf[fnlen + 16];
        if (varname) mktmpvn(buf);
        else mktmpfn(buf);
        names.emplace_back(buf);
    }
    finish(argc, strmatrix(1, n, names));
}

}  // namespace

void binx_dir(int argc)
{
    enter("nx_dir()");
    for (int k = 0; k < 3; ++k)
        if (badword(arg(argc, k))) return;
    bool adorn = false;
    if (argc == 4) {
        const lumo_matrix* a = arg(argc, 3);
        if (notmat(a) || notrealx(a) || not1x1(a)) return;
        adorn = relem(a, 0) != 0;
    }
    std::string catw = selem(arg(argc, 0), 0), subw = selem(arg(argc, 1), 0);
    lister l;
    l.pattern = selem(arg(argc, 2), 0);
    int cat = getcat(catw), sub = 0;
    if (cat < 0) return void(fail(3300));
    if (cat == cat_char) {
        if (subw != "_dta" && chksinglename(subw.c_str(), 0)) return void(fail(3300));
    } else if ((sub = getsubcat(subw)) < 0) {
        return void(fail(3300));
    }
    if (!binx_dir_u(l, cat, sub, subw, adorn)) return;
    finish(argc, strmatrix(int64_t(l.names.size()), 1, l.names));
}

void binx_tempname(int argc)
{
    enter("nx_tempname()");
    tempname_u(argc, true);
}

void binx_tempfilename(int argc)
{
    enter("nx_tempfilename()");
    tempname_u(argc, false);
}
