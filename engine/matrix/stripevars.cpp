// engine/matrix/stripevars.cpp: stripes turned into variable lists and back, with the
// time-series operators of each name carried as recipes.
#include <cstring>

#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

// The variable of a name: its number, 0 for "_cons" in system mode, -1 when missing names are
// allowed and it is not found; otherwise -rc after the message.
int lookup(const char* name, int system, int allowmissing)
{
    if (system && std::strcmp(name, "_cons") == 0) return 0;
    bool abbrev = vernum < 800 && nexum_varabbrev;
    size_t len = std::strlen(name);
    int cand = 0, ncand = 0;
    for (int i = 0; i < nvar; ++i) {
        if (std::strcmp(varlist[i], name) == 0) return i + 1;
        if (abbrev && len && std::strncmp(varlist[i], name, len) == 0) {
            if (!ncand) cand = i + 1;
            ++ncand;
        }
    }
    if (ncand == 1) return cand;
    if (ncand > 1) return allowmissing ? -1 : -error2(4, name);
    return allowmissing ? -1 : -varnotfound(name);
}

}  // namespace

int varlist_from_mstripe(const mstripe_element* s, int count, int system, int allowmissing, int* vars,
                         varlist_recipe* recipes, int* hasops)
{
    if (hasops) *hasops = 0;
    for (int i = 0; i < count; ++i) {
        if (!s || s[i].type != 0) return error(198);
        const mstripe_element& e = s[i];
        int v = lookup(e.siname, system, allowmissing);
        if (v < -1) return -v;
        ts_recipe r;
        if (e.opname[0]) {
            if (int rc = rcpnormalize(&r, e.opname)) return rc;
            if (hasops) *hasops = 1;
        } else {
            std::memset(&r, 0, sizeof r);
        }
        if (system) {
            if (lnvar >= maxvrl - 1) {
                c_outlev = 3;
                spout21("too many ");
                spout21("variables specified");
                newline();
                return 103;
            }
            int pos = lnvar++;
            varlist_vr[pos] = v;
            varlist_rcp[pos].rcp = nullptr;
            varlist_rcp[pos].var = v;
            if (e.opname[0] && v > 0)
                if (int rc = rcpattach(&r, pos)) return rc;
            continue;
        }
        if (vars) vars[i] = v;
        if (recipes) {
            recipes[i].rcp = nullptr;
            recipes[i].var = v;
            if (r.lag || r.diff || r.nseas)
                if (int rc = rcpinsert(&recipes[i], &r)) return rc;
        }
    }
    return 0;
}

int sysvarlist_from_mstripe(const mstripe_element* s, int count, int allowmissing, int* hasops)
{
    return varlist_from_mstripe(s, count, 1, allowmissing, nullptr, nullptr, hasops);
}

int sysvarlist_to_mstripe(mstripe_element* s, const char* eq, int from, int to, int addcons)
{
    int k = 0;
    for (int pos = from; pos < to; ++pos, ++k) {
        ts_recipe* r = realrcp(pos);
        int v = realvarlist(pos);
        const char* op = r ? rcpstr(r, 0) : "";
        char opcopy[20];
        std::strncpy(opcopy, op, sizeof opcopy - 1);
        opcopy[sizeof opcopy - 1] = '\0';
        put_simple(&s[k], eq, opcopy, v > 0 ? varlist[v - 1] : "_cons");
    }
    if (addcons) put_simple(&s[k], eq, nullptr, "_cons");
    return 0;
}
