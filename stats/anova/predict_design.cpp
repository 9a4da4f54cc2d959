// stats/anova/predict_design.cpp: prediction after anova and manova. An observation's
// regressors are the cells of the saved design: each term contributes the column of the cell
// that matches the observation's levels (found in a per-term hash of the saved cells, the
// first cell of a tuple winning as in the build) with the product of the term's continuous
// variables as its value.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/base/text.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/anova/anova_internal.h"
#include "stats/anova/celltable.h"
#include "stats/anova/predict_internal.h"

namespace {

struct anova_free {
    void operator()(anova_struct* d) const { qfree_anova_struct(d); }
};
struct manova_free {
    void operator()(manova_struct* d) const { qfree_manova_struct(d); }
};

// The saved design made ready for loading observations.
struct design_loader {
    const ano_design* d = nullptr;
    std::vector<int> modvar;        // dataset variable of each model variable
    std::vector<int> termpos;       // byte position of each term
    std::vector<cell_table> cells;  // per term: levels -> design column
    int slotshift = 0;              // slot = design column - slotshift
};

int prepare(design_loader* L, const ano_design* d, const char* names, int p)
{
    L->d = d;
    int n = 0;
    const auto* vn = static_cast<const mstripe_element*>(dmfind(names, mt_colnames, &n));
    if (!vn || n < d->nmodvars) return error(301);
    L->modvar.assign(static_cast<size_t>(d->nmodvars), 0);
    for (int k = 0; k < d->nmodvars; ++k) {
        const int v = predfindvar(vn[k].siname);
        if (v < 0) return -v;
        L->modvar[k] = v;
    }
    for (int pos = termnext(d, -1); pos >= 0; pos = termnext(d, pos)) {
        const int tn = term_n(d, pos);
        if (tn > 8) return 9801;
        L->termpos.push_back(pos);
        cell_table t(tn);
        for (int c = 0; c < term_m(d, pos); ++c) {
            const unsigned char* cell = &d->terms[cell_pos(d, pos, c)];
            cell_key k;
            for (int q = 0; q < tn; ++q) k.v[q] = fbits(anoldflt(cell + 4 + 6 * q));
            if (t.find(k) < 0) t.insert(k, anoldvn(cell));
        }
        L->cells.push_back(std::move(t));
    }
    L->slotshift = d->constant ? p : p + 1;
    return 0;
}

// anoload and manoload: observation j's regressors into the first ncoef slots.
void designload(pred_state* ps, const design_loader& L, int j)
{
    ps->unusable = true;
    ps->obs = j;
    if (!selobs(j)) return;
    if (!loadoffset(ps, j)) return;
    double* x = ps->x.data();
    const int K = ps->ncoef;
    for (int i = 0; i < K; ++i) x[i] = 0;
    const ano_design* d = L.d;
    if (d->constant) {
        const double c = ps->constvar ? nexum_data(ps->constvar, j) : 1.0;
        if (c >= misval) return;
        x[0] = c;
    }
    for (size_t t = 0; t < L.termpos.size(); ++t) {
        const int pos = L.termpos[t];
        const int n = term_n(d, pos);
        cell_key key;
        double v = 1;
        for (int q = 0; q < n; ++q) {
            const int mv = term_var(d, pos, q);
            const double val = nexum_data(L.modvar[mv], j);
            if (val >= misval) return;
            if (d->modclass[mv] == 1) {
                v *= val;
                key.v[q] = fbits(fltmis);
            } else {
                key.v[q] = fbits(static_cast<float>(val));
            }
        }
        const int col = L.cells[t].find(key);
        if (col < 0) return;
        const int slot = col - L.slotshift;
        if (slot < 0 || slot >= K) return;
        x[slot] = v;
    }
    if (ps->needy && !loady(ps, j)) return;
    ps->unusable = false;
}

// sum_i sum_j x_i V[r0 + i][c0 + j] x_j
double quadblock(const pred_state* ps, int r0, int c0, int K)
{
    const double* x = ps->x.data();
    double h = 0;
    for (int i = 0; i < K; ++i) {
        if (x[i] == 0) continue;
        const double* v = &ps->V[static_cast<size_t>(r0 + i) * ps->vstride + c0];
        double acc = 0;
        for (int j = 0; j < K; ++j) acc += v[j] * x[j];
        h += x[i] * acc;
    }
    return h;
}

double manopredcalc(pred_state* ps)
{
    if (ps->unusable) return misval;
    const int st = ps->statcode;
    if (st == ps_stddp && ps->eq1 == ps->eq2) return 0;
    const int K = ps->ncoef;
    double xb = 0, r = misval, h = 0;
    if (ps->needxb) {
        const double* b = ps->b.data() + static_cast<size_t>(ps->eq1) * K;
        const double* x = ps->x.data();
        for (int i = 0; i < K; ++i) xb += b[i] * x[i];
        if (ps->offvar) xb += ps->offset;
        if (ps->needy) r = ps->y - xb;
    }
    if (ps->needvce) {
        const int a = ps->eq1 * K;
        h = quadblock(ps, a, a, K);
        if (st == ps_stddp) {
            const int c = ps->eq2 * K;
            h += quadblock(ps, c, c, K) - 2 * quadblock(ps, a, c, K);
        }
    }
    auto fin = [](double v) { return std::isfinite(v) && std::fabs(v) < misval ? v : misval; };
    switch (st) {
    case ps_xb: return fin(xb);
    case ps_resid: return r < misval ? fin(r) : misval;
    case ps_stdp:
    case ps_stddp: return h >= 0 && h < misval ? fin(ps->s * std::sqrt(h)) : misval;
    case ps_hat: return fin(h);
    default: return misval;
    }
}

// The equation a manova reference names: "#n" or a dependent variable's name (the last
// match); -1 none.
int maneq(const std::string& text, const mstripe_element* bn, int p)
{
    if (!text.empty() && text[0] == '#') {
        int n = 0;
        if (cnvstoi(text.c_str() + 1, &n) == 0 && n >= 1 && n <= p) return n - 1;
        return -1;
    }
    int found = -1;
    for (int i = 0; i < p; ++i)
        if (text == bn[i].siname) found = i;
    return found;
}

std::string trimmed(const std::string& s)
{
    size_t a = s.find_first_not_of(' '), z = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, z - a + 1);
}

}  // namespace

int anopred(pred_state* ps)
{
    int rows = 0, cols = 0;
    if (int rc = loadb(ps, &rows, &cols)) return rc;
    if (rows * cols < ps->ncoef) return error(503);
    std::unique_ptr<anova_struct, anova_free> d(malloc_and_load_anova_struct());
    if (!d) return error(909);
    design_loader L;
    if (int rc = prepare(&L, d.get(), "vn", 1)) return rc;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        designload(ps, L, j);
        predstore(ps, j, docalc(ps));
    }
    return 0;
}

int manovaoptions(pred_state* ps)
{
    if (!ps->given && workopt("stddp", 4, 0)) {
        ps->statcode = ps_stddp;
        ps->given = true;
    }
    char buf[80];
    findargasis("outcome", 1, buf, sizeof buf);
    if (!buf[0]) findargasis("equation", 1, buf, sizeof buf);
    const std::string text = buf[0] ? buf : "#1";
    int p = 0;
    const auto* bn = static_cast<const mstripe_element*>(dmfind("_bn", mt_colnames, &p));
    if (!bn) return error(301);
    const size_t comma = text.find(',');
    const std::string one = trimmed(text.substr(0, comma));
    ps->eq1 = maneq(one, bn, p);
    if (ps->eq1 < 0) return errline(303, "equation " + one + " not found");
    if (ps->statcode != ps_stddp) return comma == std::string::npos ? 0 : error(198);
    if (comma == std::string::npos) return error(198);
    const std::string two = trimmed(text.substr(comma + 1));
    ps->eq2 = maneq(two, bn, p);
    if (ps->eq2 < 0) return errline(303, "equation " + two + " not found");
    return 0;
}

int manopred(pred_state* ps)
{
    int rows = 0, cols = 0;
    if (int rc = loadb(ps, &rows, &cols)) return rc;
    std::unique_ptr<manova_struct, manova_free> d(malloc_and_load_manova_struct());
    if (!d) return error(909);
    int len = 0;
    dmfind("manova", mt_saved, &len);
    ps->ncoef = len;
    int p = 0;
    const auto* bn = static_cast<const mstripe_element*>(dmfind("_bn", mt_colnames, &p));
    if (!bn || !dmfind0("mvn", mt_colnames)) return error(301);
    if (ps->eq1 < 0 || ps->eq1 >= p || static_cast<long>(p) * len > rows * cols) return error(503);
    if (ps->needvce && ps->vstride < p * len) return error(503);
    design_loader L;
    if (int rc = prepare(&L, d.get(), "mvn", d->ndeps)) return rc;
    const int dv = predfindvar(bn[ps->eq1].siname);
    if (dv < 0) return -dv;
    ps->depvar = dv;
    ps->deprecipe = varlist_recipe{nullptr, dv};
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        designload(ps, L, j);
        predstore(ps, j, manopredcalc(ps));
    }
    return 0;
}
