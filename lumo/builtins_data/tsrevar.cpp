// lumo/builtins_data/tsrevar.cpp: nx_tsrevar turns names with time-series operators into
// variables Lumo can read directly: an operated name gets a temporary variable holding its
// values, marked with the characteristic tsrevar (its operated name) so that later calls, and
// nx_varname, find it again.
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/interp/macros.h"
#include "engine/parse/parse.h"
#include "lumo/builtins_data/bidata_internal.h"
#include "lumo/builtins_data/builtins_data.h"

using namespace bidata;

namespace {

// Drops the variables this call made (those above first) with their labels and
// characteristics; the status becomes 3598.
void tsrevarabort(int first)
{
    for (int v = first + 1; v <= nvar; ++v) charrm(varlist[v - 1]);
    if (nvar > first) nvar = first;
    fail(3598);
}

// The temporary variable holding source under r: its number, or -1.
int makenewvar(const ts_recipe& r, int source, const std::string& opname)
{
    char name[16];
    mktmpvn(name);
    if (addvar(name, rcptype(typlist[source - 1], &r))) return -1;
    const int v = nvar;
    std::memcpy(fmtlist[v - 1], fmtlist[source - 1], sizeof fmtlist[v - 1]);
    if (rcpxeqinit()) return -1;
    {
        group_bounds bounds(nobs);
        for (int o = 1; o <= nobs; ++o) store(v, o, rcpxeq(&r, source, o));
    }
    if (charsave(name, "tsrevar", opname.c_str())) return -1;
    return v;
}

}  // namespace

void binx_tsrevar(int argc)
{
    enter("nx_tsrevar()");
    lumo_matrix* names = arg(argc, 0);
    if (notmat(names) || notstring(names) || notrow(names)) return;
    tmp_guard res(m_mkmat(m_tname, lumo_real, 1, uint64_t(names->cols)));
    if (!res.x) return;
    // Only what this call makes is undone on failure: variables made earlier in the same
    // command stay.
    const int first = nvar;
    for (int64_t k = 0; k < names->cols; ++k) {
        ts_recipe r;
        int source;
        if (nxu_tsvarindex(&r, &source, selem(names, k).c_str(), 1)) return tsrevarabort(first);
        int v = source;
        if (r.lag || r.diff || r.nseas) {
            std::string opname = std::string(rcpstr(&r, 1)) + varlist[source - 1];
            char found[33];
            if (revarfind(found, opname.c_str())) {
                v = nxu_varindex(found, 0, 1);
                if (v < 0) return tsrevarabort(first);
            } else if ((v = makenewvar(r, source, opname)) < 0) {
                return tsrevarabort(first);
            }
        }
        rdata(res.x)[k] = v;
    }
    i_nvar = nvar;
    finish(argc, res.release());
}
