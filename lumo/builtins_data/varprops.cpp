// lumo/builtins_data/varprops.cpp: variables looked up by name (nxu_varindex, the one lookup of
// every dataset built-in and of the estimation built-ins) and a variable's properties: name,
// storage type, display format, variable label and attached value label, and the tests of
// names and formats.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "lumo/builtins_data/bidata_internal.h"
#include "lumo/builtins_data/builtins_data.h"

using bidata::aview;
using bidata::arg;
using bidata::enter;
using bidata::fail;
using bidata::finish;
using bidata::finishdbl;
using bidata::finishvoid;
using bidata::not1x1;
using bidata::notmat;
using bidata::notrealx;
using bidata::notrow;
using bidata::notstring;

int nxu_varindex(const char* name, int abbrev, int report)
{
    int v;
    if (abbrev) {
        v = nexum_findvar(name, report ? 1 : 11, !nexum_varabbrev);
        if (v > nvar) v = -111;
    } else {
        v = findvarnoab(name, report);
    }
    if (v < 0 && report) m_xrc = 3500;
    return v;
}

int nxu_tsvarindex(ts_recipe* r, int* v, const char* name, int report)
{
    *r = ts_recipe{};
    int rc = report ? rcpfindvar(r, v, name) : sysrcpfindvar(r, v, name);
    if (rc && report) m_xrc = 3598;
    return rc;
}

namespace {

// The variable argument of the property functions: a real number (rounded) or an exact name.
int getvarnum(const lumo_matrix* x)
{
    if (notmat(x) || aview(x) || not1x1(x)) return -1;
    if (x->eltype == lumo_real) {
        int v = bidata::roundint(bidata::relem(x, 0));
        if (v < 1 || v > nvar) return fail(3300), -1;
        return v;
    }
    if (x->eltype == lumo_string_t) {
        int v = nxu_varindex(bidata::selem(x, 0).c_str(), 0, 1);
        return v > 0 ? v : -1;
    }
    fail(3255);
    return -1;
}

// The text argument of a setter or a test: matrix 3102, array 3103, string 3254, 1 x 1 3204.
bool badtext(const lumo_matrix* x, std::string* out)
{
    if (notmat(x) || aview(x) || notstring(x) || not1x1(x)) return true;
    *out = bidata::selem(x, 0);
    return false;
}

bool isstrvar(int v) { return typlist[v - 1] < 245; }

void varindex_u(int argc, bool report)
{
    bool abbrev = false;
    if (argc == 2) {
        lumo_matrix* a = arg(argc, 1);
        if (notmat(a) || notrealx(a) || not1x1(a)) return;
        abbrev = bidata::relem(a, 0) != 0;
    }
    lumo_matrix* names = arg(argc, 0);
    if (notmat(names) || aview(names) || notstring(names) || notrow(names)) return;
    bidata::tmp_guard res(m_mkmat(m_tname, lumo_real, 1, uint64_t(names->cols)));
    if (!res.x) return;
    mvesvartoend();
    for (int64_t k = 0; k < names->cols; ++k) {
        int v = nxu_varindex(bidata::selem(names, k).c_str(), abbrev, report);
        if (v < 0 && report) return;
        rdata(res.x)[k] = v < 0 ? misval : v;
    }
    finish(argc, res.release());
}

// A reader: the variable's property as a string scalar, or a number.
template <class F>
void reader(int argc, F&& f)
{
    int v = getvarnum(arg(argc, 0));
    if (v < 0) return;
    f(v);
}

void format_test(int argc, int mode)
{
    std::string t;
    if (badtext(arg(argc, 0), &t)) return;
    finishdbl(argc, chkfmt(t.c_str(), mode, nullptr) == 0);
}

}  // namespace

void binx_varindex(int argc)
{
    enter("nx_varindex()");
    varindex_u(argc, true);
}

void bi_nx_varindex(int argc)
{
    enter("_nx_varindex()");
    varindex_u(argc, false);
}

void binx_varname(int argc)
{
    enter("nx_varname()");
    bool opnames = false;
    if (argc == 2) {
        lumo_matrix* a = arg(argc, 1);
        if (notmat(a) || notrealx(a) || not1x1(a)) return;
        opnames = bidata::relem(a, 0) != 0;
    }
    lumo_matrix* k = arg(argc, 0);
    if (notmat(k) || notrealx(k) || notrow(k)) return;
    std::vector<std::string> names;
    for (int64_t e = 0, n = nelem(k); e < n; ++e) {
        double d = bidata::relem(k, e);
        if (!(d >= 1 && d <= nvar)) return void(fail(3300));
        int v = static_cast<int>(d);
        const char* op = opnames ? nxcharptr(varlist[v - 1], "tsrevar") : nullptr;
        names.emplace_back(op && *op ? op : varlist[v - 1]);
    }
    finish(argc, bidata::strmatrix(k->rows, k->cols, names));
}

void binx_vartype(int argc)
{
    enter("nx_vartype()");
    reader(argc, [&](int v) { finish(argc, bidata::strscalar(exvtype(typlist[v - 1]))); });
}

void binx_isnumvar(int argc)
{
    enter("nx_isnumvar()");
    reader(argc, [&](int v) { finishdbl(argc, typlist[v - 1] > 245); });
}

void binx_isstrvar(int argc)
{
    enter("nx_isstrvar()");
    reader(argc, [&](int v) { finishdbl(argc, isstrvar(v)); });
}

void binx_varformat(int argc)
{
    enter("nx_varformat()");
    int v = getvarnum(arg(argc, 0));
    if (v < 0) return;
    if (argc == 1) return finish(argc, bidata::strscalar(fmtlist[v - 1]));
    std::string t;
    if (badtext(arg(argc, 1), &t)) return;
    if (t.size() > 48 || chkfmt(t.c_str(), isstrvar(v) ? 2 : 1, nullptr) != 0) return void(fail(3300));
    std::snprintf(fmtlist[v - 1], sizeof fmtlist[v - 1], "%s", t.c_str());
    finishvoid(argc);
}

void binx_varlabel(int argc)
{
    enter("nx_varlabel()");
    int v = getvarnum(arg(argc, 0));
    if (v < 0) return;
    if (argc == 1) {
        const char* l = ptrvarlab(varlist[v - 1]);
        return finish(argc, bidata::strscalar(l ? l : ""));
    }
    std::string t;
    if (badtext(arg(argc, 1), &t)) return;
    if (t.size() > 80) t.resize(80);
    putvarlab(v, t.c_str());
    finishvoid(argc);
}

void binx_varvaluelabel(int argc)
{
    enter("nx_varvaluelabel()");
    int v = getvarnum(arg(argc, 0));
    if (v < 0) return;
    if (argc == 1) return finish(argc, bidata::strscalar(lbllist[v - 1]));
    std::string t;
    if (badtext(arg(argc, 1), &t)) return;
    if (typlist[v - 1] <= 244) return void(fail(181));
    if (!t.empty() && chksinglename(t.c_str(), 0) != 0) return void(fail(3300));
    std::snprintf(lbllist[v - 1], sizeof lbllist[v - 1], "%s", t.c_str());
    finishvoid(argc);
}

void binx_varrename(int argc)
{
    enter("nx_varrename()");
    int v = getvarnum(arg(argc, 0));
    if (v < 0) return;
    std::string t;
    if (badtext(arg(argc, 1), &t)) return;
    if (chksinglename(t.c_str(), 0) != 0) return void(fail(3500));
    if (nxu_varindex(t.c_str(), 0, 0) > 0) return void(fail(3300));
    if (int rc = sysrenam(v, t.c_str())) return void(fail(rc));
    finishvoid(argc);
}

void binx_isfmt(int argc)
{
    enter("nx_isfmt()");
    format_test(argc, 3);
}

void binx_isnumfmt(int argc)
{
    enter("nx_isnumfmt()");
    format_test(argc, 1);
}

void binx_isstrfmt(int argc)
{
    enter("nx_isstrfmt()");
    format_test(argc, 2);
}

void binx_isname(int argc)
{
    enter("nx_isname()");
    std::string t;
    if (badtext(arg(argc, 0), &t)) return;
    finishdbl(argc, chksinglename(t.c_str(), 0) == 0);
}
