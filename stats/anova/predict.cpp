// stats/anova/predict.cpp: _predict (and predict under version 5): one new variable of fitted
// values, residuals, standard errors, influence statistics or probabilities after the last
// built-in estimation. This file holds the command, its options, the set-up, the per-observation
// formulas and the loop of the least-squares and single-equation estimators; the anova and
// manova loops are in predict_design.cpp, the multi-equation and rule handling in predict_ml.cpp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/base/text.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/anova/anova.h"
#include "stats/anova/predict_internal.h"
#include "stats/linear/linear.h"

bool predict_blocks = true;

namespace {

const char* statlabel(int code, int lastest)
{
    switch (code) {
    case ps_xb: return "Linear prediction";
    case ps_resid: return "Residuals";
    case ps_stdp: return "S.E. of the prediction";
    case ps_stdr: return "S.E. of the residual";
    case ps_hat: return "Leverage";
    case ps_rstandard: return "Standardized residuals";
    case ps_cooksd: return "Cook's D";
    case ps_prob: return lastest == 5 ? "Relative hazard" : "Probability of positive outcome";
    case ps_rstudent: return "Studentized residuals";
    case ps_stdf: return "S.E. of the forecast";
    case ps_stddp: return "S.E. of equation difference";
    default: return nullptr;
    }
}

double sqrtm(double v) { return v >= 0 && v < misval ? std::sqrt(v) : misval; }
double fin(double v) { return std::isfinite(v) && std::fabs(v) < misval ? v : misval; }

// A statistic option with no "no" form: findopt would also take "noxb" and the like.
bool takestat(const char* name, int minlen) { return workopt(name, minlen, 0) != 0; }

void setstat(pred_state* ps, int code)
{
    ps->statcode = code;
    ps->given = true;
}

bool idxoption() { return takestat("xb", 2) || takestat("index", 1); }

void stdoptions(pred_state* ps)
{
    if (ps->given) return;
    if (idxoption()) setstat(ps, ps_xb);
    else if (takestat("stdp", 4)) setstat(ps, ps_stdp);
}

void coefoptions(pred_state* ps)
{
    if (ps->given) return;
    if (idxoption()) setstat(ps, ps_xb);
    else if (takestat("residuals", 1)) setstat(ps, ps_resid);
}

void regoptions(pred_state* ps)
{
    static const struct {
        const char* name;
        int minlen, code;
    } opts[] = {
        {"residuals", 1, ps_resid}, {"stdf", 4, ps_stdf},      {"stdr", 4, ps_stdr}, {"rstandard", 3, ps_rstandard},
        {"rstudent", 3, ps_rstudent}, {"cooksd", 1, ps_cooksd}, {"hat", 1, ps_hat},
    };
    for (const auto& o : opts) {
        if (ps->given) return;
        if (takestat(o.name, o.minlen)) setstat(ps, o.code);
    }
}

void regroptions(pred_state* ps)
{
    if (!ps->given && takestat("residuals", 1)) setstat(ps, ps_resid);
}

int offsetoption(pred_state* ps)
{
    ps->offvar = 0;
    ps->lnoffset = false;
    if (!findopt("offset", 3, vernum >= 600 ? 1 : 0)) return 0;
    char text[245];
    estuseshort("offset", text, sizeof text);
    if (!text[0]) {
        char name[32];
        std::snprintf(name, sizeof name, "offset%d", ps->eq1 == -1 ? 1 : ps->eq1 + 1);
        estuseshort(name, text, sizeof text);
    }
    trimblnk(text);
    const char* t = skipblnk(text);
    if (!*t) return 0;
    std::string name;
    if (std::strncmp(t, "ln(", 3) == 0) {
        ps->lnoffset = true;
        t = skipblnk(t + 3);
        const char* end = std::strchr(t, ')');
        name.assign(t, end ? static_cast<size_t>(end - t) : std::strlen(t));
    } else {
        name = t;
    }
    const int v = predfindvar(name.c_str());
    if (v < 0) return -v;
    ps->offvar = v;
    return 0;
}

// The statistic's needs, V, s and the degrees of freedom.
int setup(pred_state* ps, const regress_record* rec)
{
    ps->nmissing = 0;
    const int st = ps->statcode;
    ps->needxb = ps->needy = ps->needvce = false;
    switch (st) {
    case ps_xb: case ps_prob: ps->needxb = true; break;
    case ps_resid: ps->needxb = ps->needy = true; break;
    case ps_stdp: case ps_stdr: case ps_stdf: case ps_stddp: ps->needxb = ps->needvce = true; break;
    case ps_hat: ps->needvce = true; break;
    case ps_rstandard: case ps_cooksd: case ps_rstudent: ps->needxb = ps->needy = ps->needvce = true; break;
    default: ps->needvce = true; break;
    }
    if (ps->needvce) {
        dynmattype = mt_saved;
        matrix_handle h;
        matset("VCE", &h);
        if (!h.block) return error(321);
        if (h.rows > matsize || h.cols > matsize) return error(908);
        ps->vstride = h.cols;
        ps->V.assign(static_cast<size_t>(h.rows) * h.cols, 0.0);
        for (int i = 0; i < h.rows; ++i)
            for (int j = 0; j < h.cols; ++j) ps->V[static_cast<size_t>(i) * h.cols + j] = matel(&h, i, j);
        ps->s = 1;
    }
    auto takedep = [&](const regress_record& r) -> int {
        const int v = predfindvar(r.depname);
        if (v < 0) return -v;
        ps->depvar = v;
        ps->deprecipe = varlist_recipe{nullptr, v};
        if (r.depop[0]) {
            char op[21];
            std::snprintf(op, sizeof op, "%s", r.depop);
            ts_recipe tr;
            if (int rc = rcpnormalize(&tr, op)) return rc;
            if (int rc = rcpinsert(&ps->deprecipe, &tr)) return rc;
        }
        return 0;
    };
    if (rec) {
        if (ps->needvce && rec->weighted && st != ps_stdp && st != ps_hat)
            return errline(135, "not possible with weighted data");
        if (ps->needy)
            if (int rc = takedep(*rec)) return rc;
        ps->s2 = rec->mse;
        ps->s = std::sqrt(ps->s2);
        ps->ke = rec->rank;
        if (rec->df_r > 1) {
            ps->hasdf = 1;
            ps->dfm1 = rec->df_r - 1.0;
            ps->s2adj = rec->df_r * ps->s2 / (rec->df_r - 1.0);
        } else {
            ps->hasdf = 0;
        }
    } else if (ps->lastest == 20 && ps->needy) {
        int len = 0;
        const void* p = dmfind("regress", mt_saved, &len);
        if (!p) return error(301);
        regress_record r;
        std::memcpy(&r, p, sizeof r);
        if (int rc = takedep(r)) return rc;
    }
    return 0;
}

// The quadratic form x'Vx over the first n slots.
double quadform(const pred_state* ps, int n)
{
    const double* x = ps->x.data();
    double h = 0;
    for (int i = 0; i < n; ++i) {
        const double xi = x[i];
        if (xi == 0) continue;
        const double* v = &ps->V[static_cast<size_t>(i) * ps->vstride];
        double acc = 0.5 * v[i] * xi;
        for (int j = i + 1; j < n; ++j) acc += v[j] * x[j];
        h += 2 * xi * acc;
    }
    return h;
}

// The linear index and the residuals over blocks of observations, each coefficient's variable
// read with its storage type switched once a block. The sum runs in the order linpred() adds,
// so every value has the bits of the one-observation loop; rules, time-series operators and
// the statistics that need the variance keep that loop.
constexpr int pblock = 256;

bool blockable(const pred_state* ps, const pred_map* m)
{
    return predict_blocks && (ps->statcode == ps_xb || ps->statcode == ps_resid) && !ps->needvce && ps->rules.empty() &&
           !m->anyrecipe && !ps->deprecipe.rcp && ps->perneq == ps->ncoef;
}

// The block's values into the new variable, its storage type switched once; a flagged
// observation gets missing. Returns how many values came out missing.
template <unsigned char T>
int store_block(const var_cursor& out, int j0, int n, const double* acc, const uint64_t* bad)
{
    int nmiss = 0;
    const bool seq = j0 - 1 >= mapdirty;
    char* p = out.base + static_cast<int64_t>(j0 - 1) * out.width;
    for (int i = 0; i < n; ++i) {
        const double v = bad[i] ? misval : fin(acc[i]);
        nmiss += v >= misval;
        nxput(T, seq ? p + i * out.width : out.at(j0 + i), v);
    }
    return nmiss;
}

int store_block(const var_cursor& out, int j0, int n, const double* acc, const uint64_t* bad)
{
    switch (out.type) {
    case nx_byte: return store_block<nx_byte>(out, j0, n, acc, bad);
    case nx_int: return store_block<nx_int>(out, j0, n, acc, bad);
    case nx_long: return store_block<nx_long>(out, j0, n, acc, bad);
    case nx_float: return store_block<nx_float>(out, j0, n, acc, bad);
    case nx_double: return store_block<nx_double>(out, j0, n, acc, bad);
    default: {
        int nmiss = 0;
        for (int i = 0; i < n; ++i) {
            const double v = bad[i] ? misval : fin(acc[i]);
            nmiss += v >= misval;
            nxput(out.type, out.at(j0 + i), v);
        }
        return nmiss;
    }
    }
}

// acc += bk * x and hi = max(hi, x) over the block's values of c's variable, read straight from
// the records with the storage type switched once.
template <unsigned char T>
void accumulate(const var_cursor& c, int j0, int n, double bk, double* acc, double* hi)
{
    if (j0 - 1 >= mapdirty) {
        const char* p = c.base + static_cast<int64_t>(j0 - 1) * c.width;
        for (int i = 0; i < n; ++i) {
            const double x = nxget(T, p + i * c.width);
            hi[i] = hi[i] < x ? x : hi[i];
            acc[i] += bk * x;
        }
    } else {
        for (int i = 0; i < n; ++i) {
            const double x = nxget(T, c.at(j0 + i));
            hi[i] = hi[i] < x ? x : hi[i];
            acc[i] += bk * x;
        }
    }
}

void accumulate(const var_cursor& c, int j0, int n, double bk, double* acc, double* hi)
{
    switch (c.type) {
    case nx_byte: accumulate<nx_byte>(c, j0, n, bk, acc, hi); break;
    case nx_int: accumulate<nx_int>(c, j0, n, bk, acc, hi); break;
    case nx_long: accumulate<nx_long>(c, j0, n, bk, acc, hi); break;
    case nx_float: accumulate<nx_float>(c, j0, n, bk, acc, hi); break;
    case nx_double: accumulate<nx_double>(c, j0, n, bk, acc, hi); break;
    default: {
        double x[pblock];
        read_column(c, j0, n, x);
        for (int i = 0; i < n; ++i) {
            hi[i] = hi[i] < x[i] ? x[i] : hi[i];
            acc[i] += bk * x[i];
        }
        break;
    }
    }
}

// Two double variables in one pass where the records lie in order: the same additions in the
// same order as two passes, with the running sums loaded and stored once.
void accumulate2(const var_cursor& c1, const var_cursor& c2, int j0, int n, double b1, double b2, double* acc,
                 double* hi)
{
    const int64_t w = c1.width;
    const char* p1 = c1.base + static_cast<int64_t>(j0 - 1) * w;
    const char* p2 = c2.base + static_cast<int64_t>(j0 - 1) * w;
    for (int i = 0; i < n; ++i) {
        const double x1 = nxget(nx_double, p1 + i * w), x2 = nxget(nx_double, p2 + i * w);
        double h = hi[i] < x1 ? x1 : hi[i];
        hi[i] = h < x2 ? x2 : h;
        acc[i] = (acc[i] + b1 * x1) + b2 * x2;
    }
}

int regpred_blocks(pred_state* ps, const pred_map* m)
{
    const int nc = ps->ncoef;
    const double* b = ps->b.data();
    const var_cursor out = varcursor(ps->newvar);
    const var_cursor cons = ps->constvar ? varcursor(ps->constvar) : var_cursor{};
    const var_cursor off = ps->offvar ? varcursor(ps->offvar) : var_cursor{};
    const var_cursor dep = ps->needy ? varcursor(ps->depvar) : var_cursor{};
    double acc[pblock], x[pblock];
    // The largest value read for each observation (one left out starts at missing): it is
    // missing exactly when one of the values is, and a maximum runs in vector lanes.
    double hi[pblock];
    uint64_t bad[pblock];
    for (int j0 = nobs1; j0 <= nobs2; j0 += pblock) {
        if (poll_break()) return 1;
        const int n = std::min(pblock, nobs2 - j0 + 1);
        for (int i = 0; i < n; ++i) {
            hi[i] = selobs(j0 + i) ? -HUGE_VAL : misval;
            acc[i] = 0;
        }
        for (int k = 0; k < nc; ++k) {
            const int v = m->vars[k];
            const double bk = b[k];
            if (v > 0 || (v == 0 && ps->constvar)) {
                const var_cursor& c = v > 0 ? m->cur[k] : cons;
                const int v2 = k + 1 < nc ? m->vars[k + 1] : -1;
                if (v2 > 0 && c.type == nx_double && m->cur[k + 1].type == nx_double && j0 - 1 >= mapdirty) {
                    accumulate2(c, m->cur[k + 1], j0, n, bk, b[k + 1], acc, hi);
                    ++k;
                    continue;
                }
                accumulate(c, j0, n, bk, acc, hi);
                continue;
            }
            std::fill(x, x + n, v < 0 ? 0.0 : 1.0);
            for (int i = 0; i < n; ++i) {
                hi[i] = hi[i] < x[i] ? x[i] : hi[i];
                acc[i] += bk * x[i];
            }
        }
        for (int i = 0; i < n; ++i) bad[i] = hi[i] >= misval;
        if (ps->offvar) {
            read_column(off, j0, n, x);
            for (int i = 0; i < n; ++i) {
                double o = x[i];
                if (o >= misval || (ps->lnoffset && o <= 0)) {
                    bad[i] = 1;
                    continue;
                }
                if (ps->lnoffset) o = std::log(o);
                acc[i] += o;
            }
        }
        if (ps->needy) {
            read_column(dep, j0, n, x);
            for (int i = 0; i < n; ++i) {
                bad[i] |= static_cast<uint64_t>(x[i] >= misval);
                acc[i] = x[i] - acc[i];
            }
        }
        ps->nmissing += store_block(out, j0, n, acc, bad);
    }
    return 0;
}

int regpred(pred_state* ps)
{
    recipeheap_next = 0;
    if (ps->deprecipe.rcp) {
        // the recipe heap was cleared: insert the dependent variable's again
        ts_recipe keep = *ps->deprecipe.rcp;
        if (int rc = rcpinsert(&ps->deprecipe, &keep)) return rc;
    }
    ps->perneq = ps->ncoef;
    pred_map m;
    if (int rc = lookup(&m, 0, ps->ncoef)) return rc;
    int rows = 0, cols = 0;
    if (int rc = loadb(ps, &rows, &cols)) return rc;
    if (rows * cols < ps->ncoef) return error(503);
    if (int rc = initregload(ps, &m)) return rc;
    if (blockable(ps, &m)) return regpred_blocks(ps, &m);
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        regload(ps, &m, j);
        predstore(ps, j, docalc(ps));
    }
    return 0;
}

void missmsg(int count)
{
    if (count == 0) return;
    outlev_guard lev(1);
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%d missing value%s generated)", count, count == 1 ? "" : "s");
    spout21(buf);
    newline();
}

int predwrk(pred_state* ps)
{
    int count = 0;
    dmfind("colnames", mt_colnames, &count);
    ps->ncoef = count;
    ps->lastest = lastest;
    {
        char buf[245];
        findargasis("constant", 3, buf, sizeof buf);
        trimblnk(buf);
        if (const char* t = skipblnk(buf); *t) {
            const int v = predfindvar(t);
            if (v < 0) return -v;
            ps->constvar = v;
        }
    }
    const bool label = findopt("label", 3, 1) != 0;
    ps->eq1 = ps->eq2 = -1;
    const int cls = leclass();
    if (cls == 0) return error(301);
    bool xbnote = false;
    regress_record rec{};
    bool hasrec = false;
    auto loadrec = [&]() {
        int len = 0;
        const void* p = dmfind("regress", mt_saved, &len);
        if (!p) return false;
        std::memcpy(&rec, p, sizeof rec);
        ps->ncoef = len;
        hasrec = true;
        return true;
    };
    switch (cls) {
    case 3: {
        stdoptions(ps);
        ps->ncoef = ml1numvar(count);
        const int code = ps->lastest;
        if (code == 3 || code == 4) {
            if (!ps->given) ps->statcode = ps_prob;
            ps->asif = takestat("asif", 1);
            if (!ps->asif && ps->statcode != ps_stdp) ps->userules = takestat("rules", 2);
            if (!ps->asif)
                if (int rc = ldrules(ps)) return rc;
        } else if (code == 5 && !ps->given) {
            ps->statcode = ps_prob;
        }
        // After the ordered models (13 oprobit, 14 ologit) the default is the index, where a
        // probability may be expected: the note says which it is.
        xbnote = (code == 13 || code == 14) && !ps->given;
        break;
    }
    case 4:
    case 7:
        stdoptions(ps);
        if (int rc = ml2options(ps, cls)) return rc;
        if (ps->lastest == 10 && !ps->given) ps->statcode = ps_prob;
        break;
    case 5:
        coefoptions(ps);
        if (!loadrec()) return error(301);
        break;
    case 9:
        stdoptions(ps);
        if (!ps->given && takestat("residuals", 1)) setstat(ps, ps_resid);
        if (int rc = manovaoptions(ps)) return rc;
        break;
    default:
        stdoptions(ps);
        if (cls == 8) regroptions(ps);
        if (cls == 1 || cls == 2) {
            regoptions(ps);
            loadrec();
        }
        break;
    }
    if (int rc = offsetoption(ps)) return rc;
    if (int rc = chkopt()) return rc;
    if (!dmfind0("_b", mt_saved)) return error(321);
    if (lnvar != 1) return error(103);
    ps->newvar = varlist_vr[0];
    ps->labelstat = ps->statcode;
    const bool withrec = hasrec && (cls == 1 || cls == 2 || cls == 5);
    if (int rc = setup(ps, withrec ? &rec : nullptr)) return rc;
    int rc;
    switch (cls) {
    case 2: rc = anopred(ps); break;
    case 4: case 7: rc = ml2pred(ps, cls); break;
    case 9: rc = manopred(ps); break;
    default: rc = regpred(ps); break;
    }
    if (rc) return rc;
    const int v = ps->newvar;
    for (int j = 1; j < nobs1; ++j) store(v, j, misval);
    for (int j = nobs2 + 1; j <= nobs; ++j) store(v, j, misval);
    ps->nmissing += (nobs1 - 1) + (nobs - nobs2);
    s_updata(v);
    i_nvar_eq(v);
    if (label) {
        // After multinomial logit the label says which outcome's probability it is.
        const std::string pr = ps->lastest == 10 && ps->labelstat == ps_prob ? outcome_label(ps) : "";
        if (!pr.empty()) putvarlab(v, pr.c_str());
        else if (const char* l = statlabel(ps->labelstat, ps->lastest)) putvarlab(v, l);
    }
    if (xbnote) {
        outlev_guard lev(outlev_result);
        spout21("(linear prediction)");
        newline();
    }
    missmsg(ps->nmissing);
    return 0;
}

}  // namespace

// ---- shared steps --------------------------------------------------------------------------------------

int predfindvar(const char* name)
{
    // The variable being made is not a candidate: a coefficient's variable dropped since the
    // fit must not be found again as an abbreviation of the new name.
    if (int rc = chkname(name, 1)) return -rc;
    const size_t len = std::strlen(name);
    const int skip = lnvar == 1 ? varlist_vr[0] : 0;
    int cand = 0, ncand = 0;
    for (int i = 1; i <= nvar; ++i) {
        if (i == skip) continue;
        const char* vn = varlist[i - 1];
        if (std::strcmp(vn, name) == 0) return i;
        if (nexum_varabbrev && std::strncmp(vn, name, len) == 0) {
            if (!ncand) cand = i;
            ++ncand;
        }
    }
    if (ncand == 1) return cand;
    if (ncand > 1) return -error2(4, name);
    return -varnotfound(name);
}

int loadb(pred_state* ps, int* rows, int* cols)
{
    dynmattype = mt_saved;
    matrix_handle h;
    matset("_b", &h);
    if (!h.block) return error(321);
    if (h.kind != mk_full || static_cast<long>(h.rows) * h.cols > matsize) return error(908);
    *rows = h.rows;
    *cols = h.cols;
    ps->b.assign(static_cast<size_t>(h.rows) * h.cols, 0.0);
    matloadmatasvec(&h, ps->b.data());
    return 0;
}

int lookup(pred_map* m, int first, int count)
{
    int n = 0;
    const auto* s = static_cast<const mstripe_element*>(dmfind("colnames", mt_colnames, &n));
    if (first + count > n || !s) return error(503);
    m->vars.assign(static_cast<size_t>(count), -1);
    m->recipes.assign(static_cast<size_t>(count), varlist_recipe{nullptr, 0});
    for (int i = 0; i < count; ++i) {
        const mstripe_element& e = s[first + i];
        if (std::strcmp(e.siname, "_cons") == 0 && !e.opname[0]) {
            m->vars[i] = 0;
            continue;
        }
        const int v = predfindvar(e.siname);
        if (v < 0) return -v;
        m->vars[i] = v;
        m->recipes[i].var = v;
        if (e.opname[0]) {
            ts_recipe r;
            if (int rc = rcpnormalize(&r, e.opname)) return rc;
            if (r.lag || r.diff || r.nseas) {
                if (int rc = rcpinsert(&m->recipes[i], &r)) return rc;
                m->anyrecipe = true;
            }
        }
    }
    return 0;
}

int initregload(const pred_state* ps, const pred_map* m)
{
    auto* mm = const_cast<pred_map*>(m);
    mm->cur.clear();
    for (size_t i = 0; i < m->vars.size(); ++i)
        mm->cur.push_back(m->vars[i] > 0 ? varcursor(m->vars[i]) : var_cursor{});
    if (m->anyrecipe || ps->deprecipe.rcp) return rcpxeqinit();
    return 0;
}

bool loadoffset(pred_state* ps, int j)
{
    ps->offset = 0;
    if (!ps->offvar) return true;
    double v = nexum_data(ps->offvar, j);
    if (v >= misval) return false;
    if (ps->lnoffset) {
        if (v <= 0) return false;
        v = std::log(v);
    }
    ps->offset = v;
    return true;
}

bool loady(pred_state* ps, int j)
{
    ps->y = ps->deprecipe.rcp ? rcpxeq(ps->deprecipe.rcp, ps->depvar, j) : nexum_data(ps->depvar, j);
    return ps->y < misval;
}

void regload(pred_state* ps, const pred_map* m, int j)
{
    ps->unusable = true;
    ps->obs = j;
    if (!selobs(j)) return;
    if (!loadoffset(ps, j)) return;
    double* x = ps->x.data();
    for (int i = 0; i < ps->perneq; ++i) {
        const int v = m->vars[i];
        double xi;
        if (v < 0) {
            xi = 0;
        } else if (v == 0) {
            xi = ps->constvar ? nexum_data(ps->constvar, j) : 1.0;
        } else if (m->recipes[i].rcp) {
            xi = rcpxeq(m->recipes[i].rcp, v, j);
        } else {
            const var_cursor& c = m->cur[i];
            xi = nxget(c.type, c.at(j));
        }
        if (xi >= misval) return;
        x[i] = xi;
    }
    if (ps->needy && !loady(ps, j)) return;
    ps->unusable = false;
}

bool linpred(const pred_state* ps, int bfirst, int n, double* xb)
{
    if (!ps->rules.empty()) {
        const int r = applyrules(ps, ps->obs, xb);
        if (r == 1) return false;
        if (r == 2) return true;
    }
    const double* b = ps->b.data() + bfirst;
    const double* x = ps->x.data();
    double s = 0;
    for (int i = 0; i < n; ++i) s += b[i] * x[i];
    if (ps->offvar) s += ps->offset;
    *xb = s;
    return true;
}

double docalc(pred_state* ps)
{
    if (ps->unusable) return misval;
    double xb = 0, r = misval, h = 0;
    if (ps->needxb) {
        if (!linpred(ps, 0, ps->ncoef, &xb)) return misval;
        if (ps->needy) r = ps->y - xb;
    }
    if (ps->needvce) h = quadform(ps, ps->ncoef);
    const double s = ps->s;
    switch (ps->statcode) {
    case ps_xb: return fin(xb);
    case ps_resid: return fin(r);
    case ps_stdp: return fin(s * sqrtm(h));
    case ps_stdr: return fin(s * sqrtm(1 - h));
    case ps_hat: return fin(h);
    case ps_rstandard: {
        const double d = s * sqrtm(1 - h);
        if (d == 0 || d >= misval || r >= misval) return misval;
        return fin(r / d);
    }
    case ps_prob: {
        if (xb >= misval) return misval;
        if (ps->lastest == 3) return nxnormal(xb);
        if (ps->lastest == 4) {
            if (xb >= 18) return 1;
            const double e = std::exp(xb);
            return fin(e / (e + 1));
        }
        return fin(nxexp(xb));
    }
    case ps_rstudent: {
        if (!ps->hasdf || h == 1 || r >= misval) return misval;
        const double si2 = ps->s2adj - r * r / ((1 - h) * ps->dfm1);
        if (si2 == 0) return misval;
        return fin(r / sqrtm((1 - h) * si2));
    }
    case ps_stdf: return fin(s * sqrtm(1 + h));
    default: {
        if (r >= misval) return misval;
        const double d = ps->ke * ps->s2 * (1 - h) * (1 - h);
        if (d == 0) return misval;
        return fin(r * r * h / d);
    }
    }
}

void predstore(pred_state* ps, int j, double v)
{
    if (v >= misval) ++ps->nmissing;
    store(ps->newvar, j, v);
}

// ---- the command ---------------------------------------------------------------------------------------

int predict()
{
    vexists = 0;
    vable = 1;
    byable = 3;
    wable = 3;
    wgtable = 3;
    uable = 3;
    opable = 0;
    ifable = 0;
    oable = 0;
    if (int rc = parse()) return rc;
    pred_state ps;
    ps.x.assign(static_cast<size_t>(matsize) * 2 + 2, 0.0);
    const int rc = predwrk(&ps);
    if (rc && stopflag) return 1;
    return rc;
}
