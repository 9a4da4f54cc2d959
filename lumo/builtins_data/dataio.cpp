// lumo/builtins_data/dataio.cpp: copies between the dataset and Lumo matrices (nx_data,
// nx_sdata, nx_store, nx_sstore and their one-value forms) and the size queries.
//
// Numeric blocks move straight between the records of the data area and the matrix, a record
// at a time with each variable's offset and type looked up once per call; nothing is copied
// twice and no value goes through the per-cell accessors.
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/storable.h"
#include "engine/data/data.h"
#include "engine/parse/parse.h"
#include "lumo/builtins_data/bidata_internal.h"
#include "lumo/builtins_data/builtins_data.h"

using namespace bidata;

namespace {

// Where a variable lies in a record, and how it is stored.
struct column {
    int var;
    int32_t off;
    unsigned char type;
};

std::vector<column> columns_of(const std::vector<int>& vars)
{
    std::vector<column> c;
    c.reserve(vars.size());
    for (int v : vars) c.push_back(column{v, mapi[v - 1], typlist[v - 1]});
    return c;
}

inline const char* record(int o) { return xtraptr + static_cast<int64_t>(mapj[o - 1]) * recstride; }
inline char* wrecord(int o) { return xtraptr + static_cast<int64_t>(mapj[o - 1]) * recstride; }

// One row of doubles from the record of observation o. All-double blocks skip the type switch.
template <bool AllDouble>
inline void readrow(double* row, const std::vector<column>& cols, int o)
{
    const char* rec = record(o);
    const size_t n = cols.size();
    for (size_t k = 0; k < n; ++k) {
        if constexpr (AllDouble) std::memcpy(row + k, rec + cols[k].off, 8);
        else row[k] = nxget(cols[k].type, rec + cols[k].off);
    }
}

// The observations to visit, in order: the ranges whole, or, under a selection, the list of
// those that pass it (made before anything is written, so a store cannot change its own
// selection halfway).
struct walk {
    const obs_ranges* r;
    std::vector<int> list;
    bool listed = false;
    template <class F>
    void each(F&& f) const
    {
        if (listed) {
            for (int o : list) f(o);
            return;
        }
        for (auto [a, b] : r->ranges)
            for (int o = a; o <= b; ++o) f(o);
    }
};

void makewalk(walk& w, const obs_ranges& r, int sel, const std::vector<int>& vars, bool strtest)
{
    w.r = &r;
    if (sel == gv_none) return;
    w.listed = true;
    for (auto [a, b] : r.ranges)
        for (int o = a; o <= b; ++o)
            if (selected(sel, vars, strtest, o)) w.list.push_back(o);
}

int64_t walkcount(const walk& w) { return w.listed ? int64_t(w.list.size()) : w.r->count; }

// A real result filled from the data area.
lumo_matrix* readreal(const walk& w, const std::vector<int>& vars)
{
    const int64_t rows = walkcount(w);
    lumo_matrix* res = m_mkmat(m_tname, lumo_real, uint64_t(rows), vars.size());
    if (!res || rows == 0 || vars.empty()) return res;
    std::vector<column> cols = columns_of(vars);
    bool alldouble = true;
    for (const column& c : cols) alldouble = alldouble && c.type == nx_double;
    double* row = rdata(res);
    const size_t nc = cols.size();
    if (alldouble) {
        w.each([&](int o) {
            readrow<true>(row, cols, o);
            row += nc;
        });
    } else {
        w.each([&](int o) {
            readrow<false>(row, cols, o);
            row += nc;
        });
    }
    return res;
}

lumo_matrix* readstr(const walk& w, const std::vector<int>& vars, const std::vector<char>& blank)
{
    const int64_t rows = walkcount(w);
    lumo_matrix* res = m_mkmat(m_tname, lumo_string_t, uint64_t(rows), vars.size());
    if (!res) return nullptr;
    lumo_string** s = sdata(res);
    int64_t k = 0;
    bool ok = true;
    w.each([&](int o) {
        for (size_t c = 0; c < vars.size(); ++c, ++k) {
            int v = vars[c];
            if (!ok || (!blank.empty() && blank[c]) || !isstrtype(typlist[v - 1])) continue;
            const char* p = record(o) + mapi[v - 1];
            size_t n = strnlen(p, typlist[v - 1]);
            if (n && selreplace(s, k, p, int64_t(n))) ok = false;
        }
    });
    if (!ok) {
        mo_free(res);
        return nullptr;
    }
    return res;
}

bool hasdotsinnames(const lumo_matrix* j)
{
    if (j->eltype != lumo_string_t) return false;
    for (int64_t k = 0, n = nelem(j); k < n; ++k)
        if (selem(j, k).find('.') != std::string::npos) return true;
    return false;
}

// One requested variable of the time-series path.
struct tsentry {
    bool operated = false;
    int var = 0;
    ts_recipe rcp{};
};

double tsvalue(const tsentry& e, int o) { return e.operated ? rcpxeq(&e.rcp, e.var, o) : nexum_data(e.var, o); }

// The read through time-series operators: a real matrix (a string one of "" in the operated
// columns for nx_sdata).
void bidata_ts(int argc, bool str, const lumo_matrix* i, const lumo_matrix* j, const lumo_matrix* selarg)
{
    std::vector<tsentry> e(size_t(nelem(j)));
    std::vector<int> vars;
    for (size_t k = 0; k < e.size(); ++k) {
        std::string name = selem(j, int64_t(k));
        if (name.find('.') != std::string::npos) {
            if (nxu_tsvarindex(&e[k].rcp, &e[k].var, name.c_str(), 1)) return;
            e[k].operated = true;
        } else {
            e[k].var = getvarnum(j, int64_t(k), gv_list);
            if (e[k].var == gv_error) return;
        }
        vars.push_back(e[k].var);
    }
    if (rcpxeqinit()) {
        fail(3598);
        return;
    }
    int sel = selarg ? getvarnum(selarg, 0, gv_readsel) : gv_none;
    if (sel == gv_error) return;
    obs_ranges r;
    if (!collect_ranges(r, i)) return;
    group_bounds bounds(nobs);
    walk w;
    w.r = &r;
    if (sel != gv_none) {
        w.listed = true;
        for (auto [a, b] : r.ranges)
            for (int o = a; o <= b; ++o) {
                bool keep = true;
                if (sel > 0) keep = nexum_data(sel, o) != 0;
                else
                    for (size_t k = 0; k < e.size() && keep; ++k) {
                        if (str) keep = !e[k].operated && isstrtype(typlist[e[k].var - 1]) && *dtaptr(e[k].var, o);
                        else keep = tsvalue(e[k], o) < misval;
                    }
                if (keep) w.list.push_back(o);
            }
    }
    if (str) {
        std::vector<char> blank(e.size());
        for (size_t k = 0; k < e.size(); ++k) blank[k] = e[k].operated;
        finish(argc, readstr(w, vars, blank));
        return;
    }
    lumo_matrix* res = m_mkmat(m_tname, lumo_real, uint64_t(walkcount(w)), e.size());
    if (!res) return;
    double* d = rdata(res);
    w.each([&](int o) {
        for (const tsentry& t : e) *d++ = tsvalue(t, o);
    });
    finish(argc, res);
}

void nx_data_u(int argc, bool str)
{
    lumo_matrix* i = arg(argc, 0);
    lumo_matrix* j = arg(argc, 1);
    lumo_matrix* s = argc > 2 ? arg(argc, 2) : nullptr;
    if (badvarspec(j) || badobsspec(i) || (s && badselvar(s))) return;
    if (hasdotsinnames(j)) {
        bidata_ts(argc, str, i, j, s);
        return;
    }
    std::vector<int> vars;
    if (!fill_in_ivar(vars, j)) return;
    int sel = s ? getvarnum(s, 0, gv_readsel) : gv_none;
    if (sel == gv_error) return;
    obs_ranges r;
    if (!collect_ranges(r, i)) return;
    walk w;
    makewalk(w, r, sel, vars, str);
    finish(argc, str ? readstr(w, vars, {}) : readreal(w, vars));
}

void nx_store_u(int argc, bool str)
{
    lumo_matrix* i = arg(argc, 0);
    lumo_matrix* j = arg(argc, 1);
    lumo_matrix* s = argc > 3 ? arg(argc, 2) : nullptr;
    lumo_matrix* x = arg(argc, argc - 1);
    if (badvarspec(j) || badobsspec(i) || (s && badselvar(s))) return;
    if (notmat(x) || aview(x) || (str ? notstring(x) : notrealx(x))) return;
    std::vector<int> vars;
    if (!fill_in_ivar(vars, j)) return;
    int sel = s ? getvarnum(s, 0, gv_storesel) : gv_none;
    if (sel == gv_error) return;
    obs_ranges r;
    if (!collect_ranges(r, i)) return;
    walk w;
    makewalk(w, r, sel, vars, false);
    if (walkcount(w) != x->rows || int64_t(vars.size()) != x->cols) {
        fail(3200);
        return;
    }
    const size_t nc = vars.size();
    std::vector<char> written(nc);
    for (size_t c = 0; c < nc; ++c) written[c] = isstrtype(typlist[vars[c] - 1]) == str;
    if (!str) {
        std::vector<column> cols = columns_of(vars);
        const double* row = rdata(x);
        w.each([&](int o) {
            char* rec = wrecord(o);
            for (size_t c = 0; c < nc; ++c)
                if (written[c]) nxput(cols[c].type, rec + cols[c].off, storable_value(row[c]));
            row += nc;
        });
    } else {
        lumo_string** t = sdata(x);
        w.each([&](int o) {
            for (size_t c = 0; c < nc; ++c, ++t)
                if (written[c]) safe_sstore(vars[c], o, *t ? lstext(*t) : "");
        });
    }
    // Marked once per variable and call, so that use and exit see the data not yet saved.
    if (walkcount(w))
        for (size_t c = 0; c < nc; ++c)
            if (written[c]) s_updata_values(vars[c]);
    finishvoid(argc);
}

// The checks of a one-value position argument: matrix 3102, array 3103, 1 x 1 3204.
bool badone(const lumo_matrix* x) { return notmat(x) || aview(x) || not1x1(x); }

// The in-range variable and observation of a one-value form, or false.
bool position(const lumo_matrix* i, const lumo_matrix* j, int* v, int* o)
{
    double a = rdata(const_cast<lumo_matrix*>(i))[0], b = rdata(const_cast<lumo_matrix*>(j))[0];
    if (!(b >= 1 && b <= nvar && a >= 1 && a <= nobs)) return false;
    *v = static_cast<int>(b);
    *o = static_cast<int>(a);
    return true;
}

void onevalue(int argc, bool str)
{
    lumo_matrix* i = arg(argc, 0);
    lumo_matrix* j = arg(argc, 1);
    if (notmat(i) || aview(i) || notmat(j) || aview(j)) return;
    if (not1x1(i) || notrealx(i) || not1x1(j) || notrealx(j)) return;
    int v, o;
    bool in = position(i, j, &v, &o);
    if (!str) {
        finishdbl(argc, in ? nexum_data(v, o) : misval);
        return;
    }
    char buf[256];
    finish(argc, strscalar(in ? snexum_data(v, o, buf) : ""));
}

void storeone(int argc, bool str)
{
    lumo_matrix* i = arg(argc, 0);
    lumo_matrix* j = arg(argc, 1);
    lumo_matrix* x = arg(argc, 2);
    if (badone(i) || badone(j) || badone(x)) return;
    if (notrealx(i) || notrealx(j) || (str ? notstring(x) : notrealx(x))) return;
    int v, o;
    if (position(i, j, &v, &o) && isstrtype(typlist[v - 1]) == str) {
        if (str) {
            lumo_string* t = sdata(x)[0];
            safe_sstore(v, o, t ? lstext(t) : "");
        } else {
            store(v, o, storable_value(rdata(x)[0]));
        }
        s_updata_values(v);
    }
    finishvoid(argc);
}

}  // namespace

void binx_data(int argc)
{
    enter("nx_data()");
    nx_data_u(argc, false);
}

void binx_sdata(int argc)
{
    enter("nx_sdata()");
    nx_data_u(argc, true);
}

void bi_nx_data(int argc)
{
    enter("_nx_data()");
    onevalue(argc, false);
}

void bi_nx_sdata(int argc)
{
    enter("_nx_sdata()");
    onevalue(argc, true);
}

void binx_store(int argc)
{
    enter("nx_store()");
    nx_store_u(argc, false);
}

void binx_sstore(int argc)
{
    enter("nx_sstore()");
    nx_store_u(argc, true);
}

void bi_nx_store(int argc)
{
    enter("_nx_store()");
    storeone(argc, false);
}

void bi_nx_sstore(int argc)
{
    enter("_nx_sstore()");
    storeone(argc, true);
}

void binx_nobs(int argc)
{
    enter("nx_nobs()");
    finishdbl(argc, nobs);
}

void binx_nvar(int argc)
{
    enter("nx_nvar()");
    finishdbl(argc, mvesvartoend());
}

void binx_estversion(int argc)
{
    enter("nx_estversion()");
    finishdbl(argc, 1);
}
