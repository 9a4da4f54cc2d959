// engine/parse/fvinfo.cpp: factor-variable information over an estimation sample (sample
// size, sum of weights, means, factor levels, interaction combinations), indicator
// variables, and the access switches estimation code uses.
//
// Levels are gathered in balanced trees (std::map), so data arriving in sorted order cost
// no more than any other order.
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <string>

#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/fv.h"
#include "engine/parse/parse.h"

namespace {
bool marked(int j) { return fastaccess0 <= 0 || bdata(fastaccess0, j) == 1; }
double weight(int j) { return (weclause && fastaccess2 > 0) ? nexum_data(fastaccess2, j) : 1.0; }

int noninteger(const char* name)
{
    c_outlev = 3;
    std::string m = std::string("factor ") + name + " contains noninteger values";
    spout21(m.c_str());
    newline();
    return 451;
}

bool intvalue(double v, int32_t* out)
{
    if (nxismissing(v) || v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

int setmean(fv_toc* toc, fv_term* t)
{
    auto* vi = static_cast<fv_varinfo*>(t->info);
    if (vi->done) return 0;
    double s = 0;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (!marked(j)) continue;
        double x = nexum_data(t->varnum, j);
        s += weclause ? weight(j) * x : x;
    }
    vi->mean = s / toc->sum_w;
    vi->done = 1;
    return 0;
}

int setflevels(fv_toc* toc, fv_term* t)
{
    std::map<int32_t, double> tree;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (!marked(j)) continue;
        int32_t lev;
        if (!intvalue(nexum_data(t->varnum, j), &lev)) return noninteger(t->fname);
        tree[lev] += weight(j);
    }
    auto* fi = static_cast<fv_factorinfo*>(t->info);
    size_t n = tree.size();
    auto* lv = static_cast<int32_t*>(dmadd("fv_factorlevels", fvt_factorlevels, 0, sizeof(int32_t) * (n ? n : 1)));
    auto* mn = static_cast<double*>(dmadd("fv_factormeans", fvt_factormeans, 0, sizeof(double) * (n ? n : 1)));
    if (!lv || !mn) return error(950);
    size_t k = 0;
    for (auto& [lev, w] : tree) {
        lv[k] = lev;
        mn[k++] = w / toc->sum_w;
    }
    fi->levels = lv;
    fi->means = mn;
    fi->nlevels = static_cast<int32_t>(n);
    return 0;
}

int setilevels(fv_toc* toc, fv_term* t)
{
    auto* ii = static_cast<fv_interinfo*>(t->info);
    using combo = std::array<int32_t, fv_maxinter>;
    std::map<combo, double> tree;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (!marked(j)) continue;
        combo c{};
        for (int f = 0; f < ii->nfactors; ++f)
            if (!intvalue(nexum_data(ii->factors[f]->varnum, j), &c[f])) return noninteger(ii->factors[f]->fname);
        double w = weight(j);
        for (int v = 0; v < ii->nvars; ++v) w *= nexum_data(ii->vars[v]->varnum, j);
        tree[c] += w;
    }
    size_t n = tree.size();
    auto* lv = static_cast<int32_t*>(
        dmadd("fv_interlevels", fvt_interlevels, 0, sizeof(int32_t) * fv_maxinter * (n ? n : 1)));
    auto* mn = static_cast<double*>(dmadd("fv_intermeans", fvt_intermeans, 0, sizeof(double) * (n ? n : 1)));
    if (!lv || !mn) return error(950);
    size_t k = 0;
    for (auto& [c, w] : tree) {
        std::memcpy(lv + k * fv_maxinter, c.data(), sizeof(int32_t) * fv_maxinter);
        mn[k++] = w / toc->sum_w;
    }
    ii->levels = lv;
    ii->means = mn;
    ii->nlevels = static_cast<int32_t>(n);
    return 0;
}

fv_ivar* ivar_at(fv_toc* toc, int i)
{
    if (!toc || i < 0 || i >= toc->nivars) return nullptr;
    fv_ivar* iv = toc->ivarlocs[i];
    return (iv && iv->kind == fv_kvar) ? iv : nullptr;
}
}  // namespace

int fv_setinfo(fv_toc* toc)
{
    try {
        toc->N = 0;
        toc->sum_w = 0;
        for (int j = nobs1; j <= nobs2; ++j) {
            if (poll_break()) return 1;
            if (!marked(j)) continue;
            ++toc->N;
            toc->sum_w += weight(j);
        }
        for (int k = 0; k < toc->nterms; ++k) {
            fv_term* t = toc->termlist[k];
            int rc = t->kind == fv_kvar ? setmean(toc, t) : t->kind == fv_kfactor ? setflevels(toc, t) : setilevels(toc, t);
            if (rc) return rc;
        }
    } catch (const std::bad_alloc&) {
        return error(950);
    }
    toc->state = 4;
    return 0;
}

int fv_build_ivars(fv_toc* toc)
{
    int n = 0;
    for (int k = 0; k < toc->nterms; ++k) {
        fv_term* t = toc->termlist[k];
        if (t->kind == fv_kfactor || t->kind == fv_kinter) {
            c_outlev = 3;
            spout21(t->kind == fv_kfactor ? "!!rm: fv_build_ivars(): factors not implemented"
                                          : "!!rm: fv_build_ivars(): interactions not implemented");
            newline();
            return 1;
        }
        if (n + 1 >= matsize) return 908;
        void* p = dmadd(t->name, fvt_ivar, 0, sizeof(fv_ivar));
        if (!p) return error(950);
        auto* iv = static_cast<fv_ivar*>(p);
        std::memset(iv, 0, sizeof *iv);
        iv->kind = fv_kvar;
        iv->term = t;
        iv->info = t->info;
        toc->ivarlocs[n++] = iv;
    }
    toc->nivars = n;
    toc->ndropped = 0;
    toc->state = 5;
    return 0;
}

double fv_data(fv_toc* toc, int i, int j)
{
    fv_ivar* iv = ivar_at(toc, i);
    return iv ? nexum_data(iv->term->varnum, j) : misval;
}

double fv_mean(fv_toc* toc, int i)
{
    fv_ivar* iv = ivar_at(toc, i);
    return iv ? static_cast<fv_varinfo*>(iv->info)->mean : misval;
}

double fv_sum(fv_toc* toc, int i)
{
    double m = fv_mean(toc, i);
    return nxismissing(m) ? m : m * toc->sum_w;
}

int fv_drop(fv_toc* toc, int i)
{
    int a = toc->nivars - toc->ndropped;
    if (i < 0 || i > a) {
        c_outlev = 3;
        spout21("internal error in factor variable routine");
        newline();
        return 198;
    }
    if (i == a) return 0;
    fv_ivar* iv = toc->ivarlocs[i];
    if (iv->kind == fv_kvar) iv->term->omit = 1;
    for (int k = i; k < a - 1; ++k) toc->ivarlocs[k] = toc->ivarlocs[k + 1];
    toc->ivarlocs[a - 1] = iv;
    ++toc->ndropped;
    return 0;
}

const char* fv_realopvarname(const ts_recipe* r, int v)
{
    static std::string buf;
    buf = std::string(r ? rcpstr(r, 1) : "") + varlist[v - 1];
    return buf.c_str();
}

const char* fv_term_realopvarname(const fv_term* t) { return fv_realopvarname(t->recipe, t->realvar); }
const char* fv_ivar_realopvarname(const fv_ivar* iv) { return fv_term_realopvarname(iv->term); }

int fv_fixrcp(fv_toc* toc)
{
    for (int k = 0; k < toc->nterms; ++k) {
        fv_term* t = toc->termlist[k];
        if (t->kind != fv_kvar || !t->recipe) continue;
        int ov = t->realvar;
        int w = addwrkvar(rcptype(typlist[ov - 1], t->recipe), 0);
        if (w < 0) return -w;
        std::strcpy(fmtlist[w - 1], fmtlist[ov - 1]);
        for (int j = nobs1; j <= nobs2; ++j)
            store(w, j, recipeheap_next ? rcpxeq(t->recipe, ov, j) : nexum_data(ov, j));
        t->varnum = static_cast<int16_t>(w);
        toc->fixed = 1;
        if (poll_break()) return 1;
    }
    return 0;
}

int fv_fixvarlist(fv_toc* toc)
{
    if (!toc->fixed) return 0;
    auto add = [](int v, ts_recipe* r, int realv) {
        if (lnvar + 1 >= maxvrl) return error(103);
        varlist_vr[lnvar] = v;
        varlist_rcp[lnvar] = varlist_recipe{r, realv};
        ++lnvar;
        return 0;
    };
    lnvar = 0;
    for (int k = 0; k < toc->nterms; ++k) {
        fv_term* t = toc->termlist[k];
        if (t->omit) continue;
        int rc = 0;
        if (t->kind == fv_kvar) {
            rc = add(t->varnum, t->recipe, t->realvar);
        } else if (t->kind == fv_kfactor) {
            rc = add(t->varnum, nullptr, 0);
        } else {
            auto* ii = static_cast<fv_interinfo*>(t->info);
            for (int f = 0; f < ii->nfactors && !rc; ++f) rc = add(ii->factors[f]->varnum, nullptr, 0);
            for (int v = 0; v < ii->nvars && !rc; ++v) rc = add(ii->vars[v]->varnum, nullptr, 0);
        }
        if (rc) return rc;
    }
    toc->fixed = 0;
    return 0;
}

// ---- access switches ----------------------------------------------------------------------------

int fv_parinfo_lnvar()
{
    fv_toc* toc = parinfo.fvtoc;
    return (use_fv && toc) ? toc->nivars - toc->ndropped : lnvar;
}

double fv_parinfo_data(int i, int j)
{
    if (use_fv && parinfo.fvtoc) return fv_data(parinfo.fvtoc, i, j);
    return nexum_data(varlist_vr[i], j);
}

int fv_parinfo_drop(int i) { return (use_fv && parinfo.fvtoc) ? fv_drop(parinfo.fvtoc, i) : 0; }

int fv_parinfo_ivars() { return (use_fv && parinfo.fvtoc) ? fv_build_ivars(parinfo.fvtoc) : 0; }

int fv_parinfo_setinfo()
{
    fv_toc* toc = parinfo.fvtoc;
    if (!toc) return 0;
    if (toc->state < 2) return 172;
    return fv_setinfo(toc);
}

int fv_parinfo_fixrcp()
{
    fv_toc* toc = parinfo.fvtoc;
    if (!toc) return rcpfixvarlist();
    if (toc->state != 2) return 172;
    if (int rc = fv_fixrcp(toc)) return rc;
    return fv_fixvarlist(toc);
}

int fv_set_use_fv()
{
    use_fv = 0;
    fv_toc* toc = parinfo.fvtoc;
    if (!toc) return 0;
    if (toc->state < 4) return 171;
    use_fv = (toc->nfactors || toc->ninteractions) ? 1 : 0;
    return 0;
}
