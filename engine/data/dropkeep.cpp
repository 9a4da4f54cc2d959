// engine/data/dropkeep.cpp: drop and keep, clearing the dataset, deleting observations and
// the check of a list of stored names.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/base/frontend.h"
#include "engine/data/cmdutil.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {


constexpr int type_vallab = 1, type_varlab = 6, type_char = 17;   // store types


// nxdelete's state across the groups of one by run.
int dl_wrkvar, dl_kept, dl_deleted;

// Removes every characteristic and the variable label stored under owner.
void rmowner(const char* owner)
{
    while (void* b = dmfind(owner, type_char, nullptr)) dmrm(b);
    while (void* b = dmfind(owner, type_varlab, nullptr)) dmrm(b);
}

}  // namespace

void gstore(int v, int obs, int flag)
{
    if (isstrtype(typlist[v - 1])) sstore(v, obs, flag ? "1" : "0");
    else store(v, obs, flag);
}

void drop_all(int dropvaluelabels)
{
    if (dropvaluelabels) dmzap(type_vallab);
    dmzap(type_char);
    dmzap(type_varlab);
    macerase("S_FN");
    macerase("S_FNDATE");
    update_datafile_name("");
    // The next dataset starts on the identity map: nothing to move, as no observation is kept.
    nobs = 0;
    identmap();
    i_nvar = nvar = nobs = 0;
    updata = 0;
    newdata = 1;
    datalbl[0] = '\0';
    srtlist[0] = 0;
}

// Drops the variables whose flag in array (indexed by variable number - 1) is set; keep turns
// the parsed list into the variables not listed. size is the array's capacity.
int drop2_u(int keep, int size, unsigned char* array)
{
    if (size < nvar) return error(1000);
    if (nobs >= maxobs)
        if (int rc = repartobs(1)) return error(rc);
    const int esample = sysfindvar("(e)");
    std::memset(array, 0, static_cast<size_t>(nvar));
    if (keep) {
        for (int k = 0; k < lnvar; ++k)
            if (varlist_vr[k] >= 1 && varlist_vr[k] <= nvar) array[varlist_vr[k] - 1] = 1;
        int n = 0;
        for (int v = 1; v <= nvar; ++v)
            if (!array[v - 1] && v != esample) {
                varlist_vr[n] = v;
                varlist_rcp[n].rcp = nullptr;
                varlist_rcp[n].var = v;
                ++n;
            }
        lnvar = n;
        if (n == 0) return 0;
        std::memset(array, 0, static_cast<size_t>(nvar));
    }
    chksort();
    int ndrop = 0;
    for (int k = 0; k < lnvar; ++k) {
        int v = varlist_vr[k];
        if (v < 1 || v > nvar || array[v - 1]) continue;
        array[v - 1] = 1;
        ++ndrop;
        s_updata(v);
        const char* nm = varlist[v - 1];
        if (nm[0] == '_' && nm[1] != '_') newdata = 1;
    }
    if (esample && !array[esample - 1] && ndrop == nvar - 1) {
        array[esample - 1] = 1;
        ++ndrop;
    }
    // Sort keys of kept variables are renumbered to their positions after the removal.
    std::unique_ptr<int[]> newpos(new (std::nothrow) int[static_cast<size_t>(nvar) + 1]);
    if (!newpos) return error(909);
    for (int v = 1, p = 0; v <= nvar; ++v) newpos[v] = array[v - 1] ? 0 : ++p;
    ++nobs;
    for (int v = 1; v <= nvar; ++v) {
        gstore(v, nobs, array[v - 1]);
        if (array[v - 1]) rmowner(varlist[v - 1]);
    }
    for (int k = 0; srtlist[k]; ++k) srtlist[k] = static_cast<int16_t>(newpos[srtlist[k]]);
    const int saved = updata;
    remvar();
    i_nvar = nvar;
    if (nvar == 0) drop_all(0);
    else updata = saved;
    lnvar = 0;
    return 0;
}

int drop2(int keep)
{
    std::unique_ptr<unsigned char[]> array(new (std::nothrow) unsigned char[static_cast<size_t>(maxmaxvar) + 1]);
    if (!array) return error(909);
    return drop2_u(keep, maxmaxvar, array.get());
}

void lclcmprs(int w, int n)
{
    int next = 1;   // where the search for the next kept observation goes on
    for (int j = 1; j <= n; ++j) {
        if (idata(w, j) == 0) continue;
        if (next <= j) next = j + 1;
        while (idata(w, next) != 0) ++next;
        exch(j, next);
        ++next;
    }
}

void dropobsifmarked(int w)
{
    int marked = 0;
    for (int j = 1; j <= nobs; ++j)
        if (idata(w, j) != 0) ++marked;
    if (marked == 0) return;
    int kept = nobs - marked;
    lclcmprs(w, kept);
    nobs = kept;
    identmap();
    bump_updata();
}

namespace {
// Deleting by an in range alone: the kept observations are known without marks, so only the
// map slots that change are touched (keep in 1/1000 of a million touches a thousand).
int rangedelete(int keep)
{
    const int a = nobs1, b = nobs2, inrange = b - a + 1;
    const int deleted = keep ? nobs - inrange : inrange;
    if (deleted) {
        if (keep) {
            // Slots a..b to the front; a disjoint block is swapped, an overlapping one rotated.
            if (a - 1 >= inrange) std::swap_ranges(mapj, mapj + inrange, mapj + a - 1);
            else std::rotate(mapj, mapj + a - 1, mapj + b);
            if (b > mapdirty) mapdirty = b;
        } else {
            std::rotate(mapj + a - 1, mapj + b, mapj + nobs);
            if (nobs > mapdirty) mapdirty = nobs;
        }
        nobs -= deleted;
        bump_updata();
    }
    identmap();
    if (s_outlev <= 2) {
        outlev_guard saved(1);
        char buf[64];
        std::snprintf(buf, sizeof buf, "(%d observation%sdeleted)", deleted, deleted == 1 ? " " : "s ");
        spout21(buf);
        newline();
    }
    return 0;
}
}  // namespace

int nxdelete(int mode, int v, int obs)
{
    if (!byvar && !ifclause && mode != 3) return rangedelete(mode == 1);
    if (byvar <= 1) {
        int w = addwrkvar(nx_long, 1);
        if (w < 0) return -w;
        dl_wrkvar = w;
        if (byvar == 1) {
            bynvaronexit = nvar - 1;
            i_nvar = nvar;
        }
        dl_kept = dl_deleted = 0;
    }
    const int w = dl_wrkvar;
    const int32_t unsel = mode == 1 ? 1 : 0, sel = 1 - unsel;
    int deleted = 0;
    if (!byvar) {
        for (int j = 1; j < nobs1; ++j) istore(w, j, unsel);
        for (int j = nobs2 + 1; j <= nobs; ++j) istore(w, j, unsel);
        if (unsel) deleted += (nobs1 - 1) + (nobs - nobs2);
    }
    char a[strslot], b[strslot];
    const bool strv = mode == 3 && isstrtype(typlist[v - 1]);
    if (mode == 3 && strv) snexum_data(v, obs, b);
    const double ref = mode == 3 && !strv ? nexum_data(v, obs) : 0;
    xblock cond(&ifpgm);
    const bool blocks = mode != 3 && ifclause && cond.ok();
    if (blocks) {
        // The condition a block at a time; the marks go in as selobs() would set them.
        double t[xblock_obs];
        for (int j0 = nobs1; j0 <= nobs2; j0 += xblock_obs) {
            if (poll_break()) return 1;
            const int n = std::min(xblock_obs, nobs2 - j0 + 1);
            cond.run_seq(j0, n, t);
            for (int i = 0; i < n; ++i) {
                const int32_t m = t[i] != 0.0 ? sel : unsel;
                istore(w, j0 + i, m);
                deleted += m;
            }
        }
    }
    for (int j = blocks ? nobs2 + 1 : nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        int32_t m = sel;
        if (!selobs(j)) m = unsel;
        else if (mode == 3) {
            bool same = strv ? std::strcmp(snexum_data(v, j, a), b) == 0 : nexum_data(v, j) == ref;
            if (!same) m = unsel;
        }
        istore(w, j, m);
        if (m) ++deleted;
    }
    dl_kept += (byvar ? nobs2 - nobs1 + 1 : nobs) - deleted;
    dl_deleted += deleted;
    const bool last = !byvar || lastby;
    if (last && dl_kept != nobs) {
        lclcmprs(w, dl_kept);
        nobs = dl_kept;
        identmap();
        bump_updata();
    }
    if (s_outlev <= 2 && last) {
        outlev_guard saved(1);
        char buf[64];
        std::snprintf(buf, sizeof buf, "(%d observation%sdeleted)", dl_deleted, dl_deleted == 1 ? " " : "s ");
        spout21(buf);
        newline();
    }
    return 0;
}

int drop(int keep)
{
    if (!keep) {
        // drop _all clears the dataset, also one that has no variables to list.
        tok_position start;
        stattok(&start);
        bool all = std::strcmp(gettok(prsestd), "_all") == 0 && gettok(prsestd)[0] == '\0';
        resettok(&start);
        if (all) {
            if (byvar) return error(190);
            drop_all(0);
            return 0;
        }
    }
    v_or_o_req = 1;
    byable = 0;
    if (int rc = parse()) return rc;
    if (!vrange) {
        if (orange || ifclause) return nxdelete(keep ? 1 : 0, 0, 0);
        return error(198);
    }
    if (orange || ifclause) return error(198);
    if (byvar) return error(190);
    return drop2(keep);
}

int chkdvlist(int type, int allowempty, int keepposition, const char* what)
{
    tok_position start;
    stattok(&start);
    bool any = false, all = false;
    for (;;) {
        tok_position before;
        stattok(&before);
        const char* t = gettok(prsestd);
        if (t[0] == '\0' || iskey(t) || t[0] == ',' || t[0] == '=') {
            resettok(&before);
            break;
        }
        any = true;
        if (std::strcmp(t, "_all") == 0) {
            all = true;
            continue;
        }
        if (int rc = chkname(t, 1)) return rc;
        if (!dmfind0(t, type)) {
            outlev_guard saved(3);
            spout21(what);
            spout21(" ");
            spout21(t);
            spout21(" not found");
            newline();
            return 111;
        }
    }
    if (!keepposition) {
        if (gettok(prsestd)[0] != '\0') return error(198);
        resettok(&start);
    }
    if (any) return all ? -1 : 0;
    if (allowempty) return -2;
    return required("name or _all");
}
