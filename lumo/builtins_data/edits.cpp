// lumo/builtins_data/edits.cpp: dataset edits from Lumo: dropping and keeping observations (by
// flags or by numbers) and variables, adding variables and observations, and the data-changed
// counter. They go through the engines of drop and keep, so compaction, sort order, labels and
// the counter end as the commands leave them.
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/parse/parse.h"
#include "lumo/builtins_data/bidata_internal.h"
#include "lumo/builtins_data/builtins_data.h"

using namespace bidata;

namespace {

// The work variable marking the observations to delete, removed again on every path.
struct work_mark {
    int w = 0;
    ~work_mark()
    {
        if (w > 0 && w == nvar) --nvar;
    }
};

void setobs0()
{
    nobs = 0;
    bump_updata();
}

void dropobsif_u(int argc, bool keep)
{
    lumo_matrix* f = arg(argc, 0);
    if (notmat(f) || aview(f) || notrealx(f) || (f->cols != 1 && fail(3203))) return;
    if (f->rows != nobs && fail(3200)) return;
    work_mark m;
    m.w = addwrkvar(nx_long, 1);
    if (m.w < 0) return void(fail(-m.w));
    const double* d = rdata(f);
    for (int o = 1; o <= nobs; ++o) istore(m.w, o, (d[o - 1] != 0) != keep);
    dropobsifmarked(m.w);
    finishvoid(argc);
}

bool obsnumber(double v, int* out)
{
    if (v >= misval) return false;
    int k = roundint(v);
    if (k < 1 || k > nobs) return false;
    *out = k;
    return true;
}

void dropobsin_u(int argc, bool keep)
{
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x) || aview(x) || notrealx(x) || ((x->cols < 1 || x->cols > 2) && fail(3200))) return;
    if (x->rows == 1 && x->cols == 1 && rdata(x)[0] >= misval) {
        if (!keep) setobs0();
        return finishvoid(argc);
    }
    if (x->rows == 0) {
        if (keep) setobs0();
        return finishvoid(argc);
    }
    work_mark m;
    m.w = addwrkvar(nx_long, 1);
    if (m.w < 0) return void(fail(-m.w));
    for (int o = 1; o <= nobs; ++o) istore(m.w, o, keep);
    const double* d = rdata(x);
    for (int64_t r = 0; r < x->rows; ++r) {
        int a, b;
        if (x->cols == 1) {
            if (!obsnumber(d[r], &a)) return void(fail(3300));
            b = a;
        } else if (!obsnumber(d[2 * r], &a) || !obsnumber(d[2 * r + 1], &b) || b < a) {
            return void(fail(3300));
        }
        for (int o = a; o <= b; ++o) istore(m.w, o, !keep);
    }
    dropobsifmarked(m.w);
    finishvoid(argc);
}

void dropvar_u(int argc, bool keep)
{
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x) || aview(x) || notrealorstr(x) || notrow(x)) return;
    if (nelem(x) == 0) {
        if (keep) drop_all(0);
        return finishvoid(argc);
    }
    if (allvars(x)) {
        if (!keep) drop_all(0);
        return finishvoid(argc);
    }
    const int esample = sysfindvar("(e)");
    std::vector<int32_t> vars;
    for (int64_t k = 0, n = nelem(x); k < n; ++k) {
        int v;
        if (x->eltype == lumo_string_t) {
            v = nxu_varindex(selem(x, k).c_str(), 0, 0);
        } else {
            double d = rdata(x)[k];
            v = d >= misval ? -1 : roundint(d);
        }
        if (v < 1 || v > nvar || v == esample) return void(fail(3300));
        vars.push_back(v);
    }
    if (int64_t(vars.size()) >= maxvrl) return void(fail(3300));
    lnvar = 0;
    for (int32_t v : vars) {
        varlist_vr[lnvar] = v;
        varlist_rcp[lnvar].rcp = nullptr;
        varlist_rcp[lnvar].var = v;
        ++lnvar;
    }
    if (int rc = drop2(keep)) return void(fail(rc));
    finishvoid(argc);
}

// The storage type of one element of the types argument, or 0.
int getvartype(const lumo_matrix* types, int64_t k)
{
    if (types->eltype == lumo_string_t) return cvtype(selem(types, k).c_str());
    double d = relem(types, k);
    if (d >= misval) return 0;
    int w = roundint(d);
    return w >= 1 && w <= 244 ? w : 0;
}

// Adds the variables; 0, 3300 (status set) or a return code of addvar.
int addthevars(const lumo_matrix* types, const lumo_matrix* names)
{
    for (int64_t k = 0; k < names->cols; ++k) {
        int type = getvartype(types, types->cols == 1 ? 0 : k);
        if (!type) return fail(3300), 3300;
        std::string name = selem(names, k);
        if (chksinglename(name.c_str(), 1)) return fail(3300), 3300;
        if (int rc = addvar(name.c_str(), type)) return rc;
        s_updata(nvar);
    }
    return 0;
}

void addvar_u(int argc, bool rcflag)
{
    lumo_matrix* types = arg(argc, 0);
    lumo_matrix* names = arg(argc, 1);
    if (notmat(types) || notrealorstr(types) || notrow(types)) return;
    if (notmat(names) || notstring(names) || notrow(names)) return;
    bool nofill = false;
    if (argc == 3) {
        lumo_matrix* a = arg(argc, 2);
        if (notmat(a) || notrealx(a) || not1x1(a)) return;
        nofill = relem(a, 0) != 0;
    }
    if (names->cols > 0 && types->cols != 1 && types->cols != names->cols && fail(3200)) return;
    const int nvar0 = nvar, updata0 = updata;
    int rc = addthevars(types, names);
    if (rc) {
        nvar = nvar0;
        updata = updata0;
        if (rc == 3300) return;
        if (rcflag) return finishdbl(argc, rc);
        return void(fail(rc));
    }
    if (!nofill)
        for (int v = nvar0 + 1; v <= nvar; ++v) {
            const int t = typlist[v - 1];
            for (int o = 1; o <= nobs; ++o) {
                if (isstrtype(t)) std::memset(dtaptr(v, o), 0, size_t(t));
                else store(v, o, misval);
            }
        }
    lumo_matrix* res = m_mkmat(m_tname, lumo_real, 1, uint64_t(nvar - nvar0));
    if (!res) return;
    for (int v = nvar0 + 1; v <= nvar; ++v) rdata(res)[v - nvar0 - 1] = v;
    finish(argc, res);
}

// Adds the observations; 0, -1 (status set) or a return code of the data area.
int addobs_u(int argc)
{
    lumo_matrix* n = arg(argc, 0);
    if (notmat(n) || notrealx(n) || not1x1(n)) return -1;
    bool nofill = false;
    if (argc == 2) {
        lumo_matrix* a = arg(argc, 1);
        if (notmat(a) || notrealx(a) || not1x1(a)) return -1;
        nofill = relem(a, 0) != 0;
    }
    double d = relem(n, 0);
    int64_t add = d >= misval ? 2147483647 : roundint(d);
    if (add < 0) return fail(3300), -1;
    if (add == 0) return 0;
    const int64_t newn = int64_t(nobs) + add;
    if (newn > 2147483647) return 9996;
    if (newn >= maxobs)
        if (int rc = repartobs(newn - maxobs + 1); rc && newn >= maxobs) return rc;
    const int n1 = nobs + 1, n2 = static_cast<int>(newn);
    if (!nofill)
        for (int v = 1; v <= nvar; ++v) {
            const int t = typlist[v - 1];
            for (int o = n1; o <= n2; ++o) {
                if (isstrtype(t)) std::memset(dtaptr(v, o), 0, size_t(t));
                else store(v, o, misval);
            }
        }
    if (int e = sysfindvar("(e)"))
        for (int o = n1; o <= n2; ++o) store(e, o, 0);
    nobs = n2;
    return 0;
}

}  // namespace

void binx_dropobsif(int argc)
{
    enter("nx_dropobsif()");
    dropobsif_u(argc, false);
}

void binx_keepobsif(int argc)
{
    enter("nx_keepobsif()");
    dropobsif_u(argc, true);
}

void binx_dropobsin(int argc)
{
    enter("nx_dropobsin()");
    dropobsin_u(argc, false);
}

void binx_keepobsin(int argc)
{
    enter("nx_keepobsin()");
    dropobsin_u(argc, true);
}

void binx_dropvar(int argc)
{
    enter("nx_dropvar()");
    dropvar_u(argc, false);
}

void binx_keepvar(int argc)
{
    enter("nx_keepvar()");
    dropvar_u(argc, true);
}

void binx_addvar(int argc)
{
    enter("nx_addvar()");
    addvar_u(argc, false);
}

void bi_nx_addvar(int argc)
{
    enter("_nx_addvar()");
    addvar_u(argc, true);
}

void binx_addobs(int argc)
{
    enter("nx_addobs()");
    int rc = addobs_u(argc);
    if (rc < 0) return;
    if (rc) return void(fail(rc));
    finishvoid(argc);
}

void bi_nx_addobs(int argc)
{
    enter("_nx_addobs()");
    int rc = addobs_u(argc);
    if (rc < 0) return;
    finishdbl(argc, rc);
}

void binx_updata(int argc)
{
    enter("nx_updata()");
    if (argc == 0) return finishdbl(argc, updata);
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x) || aview(x) || notrealx(x) || not1x1(x)) return;
    if (rdata(x)[0] == 0) {
        updata = 0;
        newdata = 1;
    } else {
        updata = updata + 1 > 32766 ? 1 : updata + 1;
    }
    finishvoid(argc);
}
