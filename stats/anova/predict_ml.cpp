// stats/anova/predict_ml.cpp: what prediction needs of the likelihood estimators: the
// coefficient count without ancillary parameters, the perfect-prediction rules of probit and
// logit, and the multi-equation results (multinomial logit, posted results with equations):
// the equation options, the outcome probabilities and the standard error of a difference.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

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
#include "stats/anova/predict_internal.h"
#include "stats/ml/ml.h"

namespace {

// The equation a reference names (getereqno); -1 none. After multinomial logit "#n" counts
// the outcomes, so the one past the last equation of "_b" is the base outcome.
int eqref(const std::string& text, int cls)
{
    const int k = getereqno(text.c_str());
    if (k >= 0 || cls != 4) return k;
    const char* t = skipblnk(text.c_str());
    int n = 0;
    if (*t != '#' || cnvstoi(t + 1, &n) != 0) return -1;
    dynmattype = mt_saved;
    matrix_handle b;
    matset("_b", &b);
    return b.block && n == b.rows + 1 ? pred_base_eq : -1;
}

int eqnotfound(const std::string& text) { return errline(303, "equation " + text + " not found"); }

std::string trimmed(const std::string& s)
{
    size_t a = s.find_first_not_of(' '), z = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, z - a + 1);
}

void zapx(double* x, int first, int end)
{
    for (int i = first; i < end; ++i) x[i] = 0;
}

// Moves block a to block c (c neither the base nor beyond the last equation), then clears a.
void shiftx(pred_state* ps, int a, int c)
{
    const int n = ps->perneq;
    double* x = ps->x.data();
    if (a == c) return;
    if (c != pred_base_eq && c < ps->neq) std::memcpy(x + c * n, x + a * n, sizeof(double) * n);
    zapx(x, a * n, a * n + n);
}

void subx(pred_state* ps, int a, int c)
{
    if (c == pred_base_eq) return;
    const int n = ps->perneq;
    double* x = ps->x.data();
    for (int i = 0; i < n; ++i) x[c * n + i] -= x[a * n + i];
}

// Probability of outcome eq1, the regressors in block 0.
double muprob(pred_state* ps)
{
    if (ps->unusable) return misval;
    const int n = ps->perneq;
    const double* x = ps->x.data();
    double num = 1, den = 1;
    for (int i = 0; i < ps->neq; ++i) {
        const double* b = ps->b.data() + static_cast<size_t>(i) * n;
        double xb = 0;
        for (int k = 0; k < n; ++k) xb += b[k] * x[k];
        if (ps->offvar) xb += ps->offset;
        const double e = std::exp(xb);
        if (!std::isfinite(e) || e >= misval) return misval;
        if (i == ps->eq1) num = e;
        den += e;
    }
    if (den == 0) return misval;
    return num / den;
}

// Columns of equation k (0-based) of "colnames": the k-th run of equal equation names; all
// columns when there is no such equation.
void eqcolumns(const mstripe_element* s, int count, int k, int* first, int* last)
{
    *first = 0;
    *last = count - 1;
    int run = 0;
    for (int i = 0; i < count;) {
        int j = i;
        while (j + 1 < count && std::strcmp(s[j + 1].eqname, s[i].eqname) == 0) ++j;
        if (run++ == k) {
            *first = i;
            *last = j;
            return;
        }
        i = j + 1;
    }
}

}  // namespace

int ml1numvar(int count) { return count - ml_saved_nanc(); }

int ldrules(pred_state* ps)
{
    ps->rules.clear();
    const std::vector<ml_rule> all = ml_rules();
    if (static_cast<int>(all.size()) > matsize) return error(908);
    for (const ml_rule& r : all) {
        if (r.type == 4) continue;
        if (!r.op.empty()) return 9777;
        int var = 0;
        for (int v = 1; v <= nvar; ++v)
            if (v != ps->newvar && r.name == varlist[v - 1]) {
                var = v;
                break;
            }
        if (var) {
            ps->rules.push_back(pred_rule{r.value, var, r.type, r.outcome});
            continue;
        }
        char buf[64];
        spout21("(note: assuming ");
        spout21(r.name.c_str());
        spout21(" == ");
        spout21(skipblnk(safereforms(buf, "%9.0g", r.value)));
        spout21(")");
        newline();
    }
    return poll_break() ? 1 : 0;
}

int applyrules(const pred_state* ps, int j, double* xb)
{
    for (const pred_rule& r : ps->rules) {
        const double v = nexum_data(r.var, j);
        if (v == r.value) continue;
        if (!ps->userules) return 1;
        bool up;
        if (r.kind == 1) up = r.outcome != 0;
        else if (r.kind == 2) up = v > r.value;
        else up = v < r.value;
        *xb = up ? 1e37 : -1e37;
        return 2;
    }
    return 0;
}

int ml2options(pred_state* ps, int cls)
{
    if (!ps->given && workopt("stddp", 4, 0)) {
        ps->statcode = ps_stddp;
        ps->given = true;
    }
    char buf[80];
    findargasis("outcome", 1, buf, sizeof buf);
    if (!buf[0]) findargasis("equation", 1, buf, sizeof buf);
    std::string text = buf[0] ? buf : "#1";
    const size_t comma = text.find(',');
    const std::string one = trimmed(text.substr(0, comma));
    ps->eq1 = eqref(one, cls);
    if (ps->eq1 < 0) return eqnotfound(one);
    if (ps->statcode != ps_stddp) {
        if (comma != std::string::npos) return error(198);
        return 0;
    }
    if (comma == std::string::npos) return error(198);
    const std::string two = trimmed(text.substr(comma + 1));
    ps->eq2 = eqref(two, cls);
    if (ps->eq2 < 0) return eqnotfound(two);
    return 0;
}

std::string outcome_label(const pred_state* ps)
{
    dynmattype = mt_saved;
    matrix_handle bv;
    matset("_bv", &bv);
    // "_bv" holds the equations' outcome values in their order, the base last.
    const int col = ps->eq1 == pred_base_eq ? bv.cols - 1 : ps->eq1;
    if (!bv.block || bv.rows < 1 || col < 0 || col >= bv.cols) return "";
    char dep[245];
    estuseshort("depvar", dep, sizeof dep);
    char num[40];
    return std::string("Pr(") + trimblnk(dep) + "==" + skipblnk(safereforms(num, "%9.0g", matel(&bv, 0, col))) + ")";
}

int ml2pred(pred_state* ps, int cls)
{
    recipeheap_next = 0;
    int count = 0;
    const auto* s = static_cast<const mstripe_element*>(dmfind("colnames", mt_colnames, &count));
    if (!s) return error(301);
    int rows = 0, cols = 0;
    if (int rc = loadb(ps, &rows, &cols)) return rc;
    ps->perneq = cols;
    ps->neq = rows;
    ps->ncoef = rows * cols;
    if (ps->ncoef > count) return error(503);
    const bool diff = ps->statcode == ps_stddp;
    const bool prob = ps->statcode == ps_prob;
    if (diff) {
        ps->statcode = ps_stdp;
        if (ps->eq2 < ps->eq1) std::swap(ps->eq1, ps->eq2);
    }
    pred_map m;
    int f2 = 0, l2 = -1;
    if (cls == 7) {
        // every column of the other equations is a regressor 0
        if (int rc = lookup(&m, 0, cols)) return rc;
        int f1 = 0, l1 = cols - 1;
        eqcolumns(s, cols, ps->eq1, &f1, &l1);
        if (diff) eqcolumns(s, cols, ps->eq2, &f2, &l2);
        for (int i = 0; i < cols; ++i)
            if (!(i >= f1 && i <= l1) && !(diff && i >= f2 && i <= l2)) {
                m.vars[i] = -1;
                m.recipes[i].rcp = nullptr;
            }
    } else {
        if (int rc = lookup(&m, 0, cols)) return rc;
    }
    if (int rc = initregload(ps, &m)) return rc;
    double* x = ps->x.data();
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        regload(ps, &m, j);
        double v;
        if (cls == 4) {
            zapx(x, ps->perneq, ps->ncoef);
            if (prob) {
                v = muprob(ps);
            } else {
                shiftx(ps, 0, ps->eq1);
                if (diff) subx(ps, ps->eq1, ps->eq2);
                v = docalc(ps);
            }
        } else {
            if (diff && !ps->unusable)
                for (int i = f2; i <= l2; ++i) x[i] = -x[i];
            v = docalc(ps);
            if (diff && ps->eq1 == ps->eq2 && v < misval) v = 0;
        }
        predstore(ps, j, v);
    }
    return 0;
}
