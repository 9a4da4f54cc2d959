// engine/estimation/mlreduce.cpp: reduction of the regressor list before a maximum-likelihood
// fit (perfect prediction of a 0/1 outcome, collinearity), its rules, the accumulators of the
// 0/1-outcome evaluators, and the _rmcoll command built on the same reduction.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_internal.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "engine/matrix/sweep.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

// One rule as kept in the block "rules" of the saved estimation records (type 5, tag 17):
// room for matsize records, the count in the block's length.
struct rule_record {
    double value;
    int32_t count;
    char name[33];
    char op[20];
    unsigned char type, outcome;
};
constexpr int rules_tag = 17;

ml_rule from_record(const rule_record& r)
{
    return ml_rule{r.value, r.count, r.name, r.op, r.type, r.outcome};
}

// The value of varlist element pos at observation j (through its operators when it has any).
struct element_reader {
    std::vector<var_cursor> cur;
    std::vector<const ts_recipe*> rcp;
    element_reader()
    {
        for (int p = 0; p < lnvar; ++p) {
            rcp.push_back(varlist_rcp[p].rcp);
            cur.push_back(varlist_vr[p] > 0 ? varcursor(varlist_vr[p]) : var_cursor{});
        }
    }
    double at(int p, int j) const
    {
        if (rcp[p]) return rnexum_data(p, j);
        return nxget(cur[p].type, cur[p].at(j));
    }
};

std::string opname(int pos) { return realopvarname(pos); }

// The operator text and bare name of element pos.
void split_name(int pos, std::string& op, std::string& name)
{
    std::string full = opname(pos);
    auto dot = full.rfind('.');
    if (dot == std::string::npos) {
        op.clear();
        name = full;
    } else {
        op = full.substr(0, dot);
        name = full.substr(dot + 1);
    }
}

std::string fmtval(double v)
{
    sreforms("%9.0g", v);
    const char* p = outbuf;
    while (*p == ' ') ++p;
    return p;
}

std::string display_name(const ml_rule& r) { return r.op.empty() ? r.name : r.op + "." + r.name; }

void pr_rule(const ml_rule& r)
{
    // Notes are text: outlev_result is the text level.
    outlev_guard lev(outlev_result);
    const std::string nm = display_name(r), v = fmtval(r.value);
    auto dropped_line = [&] {
        spout21(("      " + nm + " dropped and " + std::to_string(r.count) + " obs not used").c_str());
        newline();
        newline();
    };
    switch (r.type) {
    case 1:
        spout21(("note: " + nm + " != " + v + " predicts " + (r.outcome == 1 ? "success" : "failure") +
                 " perfectly")
                    .c_str());
        newline();
        dropped_line();
        break;
    case 2:
    case 3:
        spout21(("note: " + nm + (r.type == 2 ? " > " : " < ") + v + " predicts data perfectly except for").c_str());
        newline();
        spout21(("      " + nm + " == " + v + " subsample:").c_str());
        newline();
        dropped_line();
        break;
    default:
        spout21(("note: " + nm + " dropped because of collinearity").c_str());
        newline();
        break;
    }
}

void remove_element(int pos)
{
    for (int p = pos; p + 1 < lnvar; ++p) {
        varlist_vr[p] = varlist_vr[p + 1];
        varlist_rcp[p] = varlist_rcp[p + 1];
    }
    --lnvar;
}

// A perfect-prediction rule is kept first and printed once kept; a collinearity note is
// printed whatever happens to its record.
int add_rule(int post, const ml_rule& r)
{
    if (r.type == 4) {
        pr_rule(r);
        return post ? rule_store(r) : 0;
    }
    if (post)
        if (int rc = rule_store(r)) return rc;
    pr_rule(r);
    return 0;
}

// One pass of the perfect-prediction rules; 0 with *fired, negative when estimation is
// impossible, or a code.
int perfect_pass(int post, bool* fired)
{
    *fired = false;
    const int nreg = lnvar - 1;
    if (nreg < 1) return 0;
    std::vector<float> lo0(nreg, 1e30f), hi0(nreg, -1e30f), lo1(nreg, 1e30f), hi1(nreg, -1e30f);
    const element_reader rd;
    const var_cursor out = varcursor(fastaccess1);
    long n0 = 0, n1 = 0;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        const int y = static_cast<int>(nxget(out.type, out.at(j)));
        if (y == 0) continue;
        auto& lo = y == 1 ? lo0 : lo1;
        auto& hi = y == 1 ? hi0 : hi1;
        (y == 1 ? n0 : n1)++;
        for (int i = 0; i < nreg; ++i) {
            const float x = static_cast<float>(rd.at(i + 1, j));
            if (x < lo[i]) lo[i] = x;
            if (x > hi[i]) hi[i] = x;
        }
    }
    if (n0 == 0 && n1 == 0) {
        error(2000);
        return -1;
    }
    if (n0 == 0 || n1 == 0) {
        outlev_guard lev(outlev_result);
        spout21("outcome does not vary; remember:");
        newline();
        spout21((std::string(34, ' ') + "0 = negative outcome,").c_str());
        newline();
        spout21((std::string(8, ' ') + "all other nonmissing values = positive outcome").c_str());
        newline();
        return -1;
    }
    for (int i = 0; i < nreg; ++i) {
        const float mn0 = lo0[i], mx0 = hi0[i], mn1 = lo1[i], mx1 = hi1[i];
        if (mn0 == mx0 && mn0 == mn1 && mn0 == mx1) continue;
        ml_rule r{};
        const int pos = i + 1;
        split_name(pos, r.op, r.name);
        int keep_mode = 0;   // 1: keep x == a; the others leave
        if (mn0 == mx0 && (mn0 == mn1 || mn0 == mx1)) {
            r = {mn0, 0, r.name, r.op, 1, 1};
            keep_mode = 1;
        } else if (mn1 == mx1 && (mn1 == mn0 || mn1 == mx0)) {
            r = {mn1, 0, r.name, r.op, 1, 0};
            keep_mode = 1;
        } else if (mx0 == mn1) {
            r = {mx0, 0, r.name, r.op, 2, 2};
            keep_mode = 1;
        } else if (mx1 == mn0) {
            r = {mx1, 0, r.name, r.op, 3, 2};
            keep_mode = 1;
        } else if (mn1 > mx0 || mn0 > mx1) {
            outlev_guard lev(outlev_result);
            const bool above = mn1 > mx0;
            spout21((opname(pos) + (above ? " > " : " <= ") + fmtval(above ? mx0 : mx1) + " predicts data perfectly")
                        .c_str());
            newline();
            return -1;
        }
        if (!keep_mode) continue;
        const var_cursor mark = varcursor(fastaccess0);
        for (int j = nobs1; j <= nobs2; ++j) {
            if (poll_break()) return 1;
            if (nxget(out.type, out.at(j)) == 0) continue;
            if (static_cast<float>(rd.at(pos, j)) != static_cast<float>(r.value)) {
                istore(fastaccess1, j, 0);
                nxput(mark.type, mark.at(j), 0);
                ++r.count;
            }
        }
        remove_element(pos);
        *fired = true;
        return add_rule(post, r);
    }
    return 0;
}

// The names of the kept coefficients as "colnames" (the constant last as "_cons"), the
// starting vector as "_b" and the regressors' means as "mns". When every regressor went, the
// stripe is empty and there is no vector: the estimators name their coefficients from the
// stripe, and a vector of an earlier model must not pass for this one's.
int store_start(const ml_problem* pb)
{
    const int k = pb->k;
    dmrm(dmfind0("colnames", mt_colnames));
    mstripe_element* s = make_mstripe("colnames", mt_colnames, k);
    if (!s) return 950;
    if (k == 0) {
        dmrm(dmfind0("_b", mt_saved));
        dmrm(dmfind0("mns", mt_saved));
        return 0;
    }
    for (int p = 1; p <= pb->k_nocons; ++p) {
        std::string op, name;
        split_name(p, op, name);
        put_simple_mstripe(s, p - 1, nullptr, op.c_str(), name.c_str());
    }
    if (pb->cons) put_simple_mstripe(s, k - 1, nullptr, nullptr, "_cons");
    const int saved = dynmattype;
    dynmattype = mt_saved;
    const bool ok = vecstor("_b", pb->b0.data(), 0, k - 1) && vecstor("mns", pb->means.data(), 0, k - 1);
    dynmattype = saved;
    return ok ? 0 : 950;
}

// The regressors that stay: with a constant, for an estimator that fits about the means (and for
// _rmcoll), judged on their cross products about the means scaled to a unit diagonal (the
// constant's column apart), so that a regressor far from zero with a small spread (a year, its
// square, 1e6 plus thousandths) is no more collinear than the same regressor near zero; a
// regressor whose spread is below the tolerance times its size is the constant. Otherwise on the
// raw cross products, the constant swept first: an optimiser on the raw regressors could not keep
// more. Of collinear regressors the later ones in the varlist go.
int collinear_step(int post, ml_problem* pb)
{
    const int k = lnvar;   // elements: 1 outcome, 2..k regressors
    const int ms = matsize;
    std::vector<double> A(static_cast<size_t>(ms) * ms);
    std::vector<float> mins(ms + 1), maxs(ms + 1);
    auto a = [&](int i, int j) -> double& { return A[static_cast<size_t>(i) * ms + j]; };
    int cnt = 0;
    const int mode = pb->code == 3 || pb->code == 4 ? 2 : 1;
    const bool cons = pb->cons != 0;
    bool about = cons && (pb->fits_centred || !post);
    if (int rc = buildraw(&cnt, A.data(), mins.data(), maxs.data(), 0, mode, about ? 1 : 0)) return rc;
    if (about)
        for (int i = 2; i <= k; ++i)
            if (!std::isfinite(a(i, i))) {
                // squares past the largest double: the raw road, whose sweep says what it says
                about = false;
                if (int rc = buildraw(&cnt, A.data(), mins.data(), maxs.data(), 0, mode, 0)) return rc;
                break;
            }
    for (int i = 0; i <= k; ++i)
        for (int j = 0; j < i; ++j) a(j, i) = a(i, j);
    const double N = a(0, 0);
    if (!(N > 0)) {
        error(2000);
        return -1;
    }
    pb->ymean = a(1, 0) / N;
    const double msq = about ? a(1, 1) / N : a(1, 1) / N - pb->ymean * pb->ymean;
    pb->ysd = msq > 0 ? std::sqrt(msq) : 0;
    if (int rc = set_fit_nobs(pb, N)) return rc;
    pb->ysum = a(1, 0);
    pb->ycomp = N - a(1, 0);

    const int c = k + 1;   // the constant's place, after the last regressor
    const int first = 2, last = cons ? c : k;
    std::vector<double> xy(last + 1), sums(last + 1), scale(last + 1, 1.0);
    for (int i = first; i <= k; ++i) {
        xy[i] = a(i, 1);
        sums[i] = a(i, 0);
    }
    std::vector<double> S(static_cast<size_t>(ms) * ms, 0.0);   // the block swept
    auto sw = [&](int i, int j) -> double& { return S[static_cast<size_t>(i) * ms + j]; };
    bool raw_ill = false;
    if (about) {
        const double tol = matrind_tol1 * matrind_tol1;
        for (int i = first; i <= k; ++i) {
            const double m = sums[i] / N, d = a(i, i);
            // no spread beyond the tolerance of its size: the constant's column
            scale[i] = d > tol * (d + N * m * m) ? std::sqrt(d) : 0;
        }
        for (int i = first; i <= k; ++i)
            for (int j = first; j <= k; ++j)
                sw(i, j) = scale[i] > 0 && scale[j] > 0 ? a(i, j) / (scale[i] * scale[j]) : 0;
        // The raw cross products with the constant, for the optimisers: where they are ill-conditioned
        // (a regressor far from zero beside its spread), the fit is taken about the means.
        std::vector<double> R(static_cast<size_t>(k) * k);
        for (int i = first; i <= c; ++i)
            for (int j = first; j <= c; ++j) {
                const double mi = i == c ? 1 : sums[i] / N, mj = j == c ? 1 : sums[j] / N;
                const double cij = i == c || j == c ? 0 : a(i, j);
                R[static_cast<size_t>(i - first) * k + (j - first)] = cij + N * mi * mj;
            }
        raw_ill = ill_conditioned(k, R.data(), k);
        sw(c, c) = 1;
    } else {
        for (int i = first; i <= k; ++i)
            for (int j = first; j <= k; ++j) sw(i, j) = a(i, j);
        if (cons) {
            for (int j = first; j <= k; ++j) sw(c, j) = sw(j, c) = a(0, j);
            sw(c, c) = N;
            xy[c] = a(0, 1);
        }
    }
    if (last >= first) {
        // The constant first, then the regressors in varlist order, so that of collinear
        // regressors the later ones are dropped.
        std::vector<int> forced;
        if (cons) forced.push_back(c);
        for (int i = first; i <= k; ++i) forced.push_back(i);
        forced.push_back(-1);
        if (int rc = matrinf(S.data(), first, last, forced.data(), 0)) return rc;
    }
    std::vector<double> b, mn;
    std::vector<bool> dropped(last + 1, false);
    // The starting coefficients: the least-squares fit of the outcome on the kept regressors
    // (about the means with a constant), the constant last.
    compsum b_cons;
    if (about) b_cons.add(pb->ymean);
    for (int i = first; i <= last; ++i) {
        dropped[i] = sw(i, i) == 0;
        if (!about) {
            double s = 0;
            for (int j = first; j <= last; ++j) s += sw(i, j) * xy[j];
            b.push_back(s);
            mn.push_back(i == c ? 1 : sums[i] / N);
            continue;
        }
        if (i == c) {
            b.push_back(b_cons.value());
            mn.push_back(1);
            continue;
        }
        double s = 0;
        for (int j = first; j <= k; ++j)
            if (scale[j] > 0 && scale[i] > 0) s += sw(i, j) / (scale[i] * scale[j]) * xy[j];
        b.push_back(s);
        mn.push_back(sums[i] / N);
        b_cons.add(-s * (sums[i] / N));
    }
    pb->centre_fit = raw_ill ? 1 : 0;

    if (pb->collinear != 1) {
        // Visit in order; positions shift as elements leave.
        int removed = 0;
        for (int i = first; i <= k; ++i) {
            if (!dropped[i]) continue;
            const int pos = i - 1 - removed;
            ml_rule r{0, 0, "", "", 4, 0};
            split_name(pos, r.op, r.name);
            remove_element(pos);
            b.erase(b.begin() + (i - first - removed));
            mn.erase(mn.begin() + (i - first - removed));
            ++removed;
            if (int rc = add_rule(post, r)) return rc;
        }
        if (cons && dropped[c]) {
            b.pop_back();
            mn.pop_back();
            pb->cons = 0;
            if (int rc = add_rule(post, ml_rule{0, 0, "_cons", "", 4, 0})) return rc;
        }
    }
    if (!post) return 0;
    pb->k_nocons = lnvar - 1;
    pb->k = pb->k_nocons + (pb->cons ? 1 : 0);
    pb->b0 = std::move(b);
    pb->means = std::move(mn);
    std::snprintf(pb->depvar, sizeof pb->depvar, "%s", opname(0).c_str());
    return store_start(pb);
}

}  // namespace

int set_fit_nobs(ml_problem* pb, double N)
{
    if (!(N >= -2147483648.0 && N <= max_fit_nobs)) return nobs_overflow(N);
    pb->N = static_cast<int32_t>(N);
    return 0;
}

int nobs_overflow(double N)
{
    if (weclause) {
        char total[48];
        std::snprintf(total, sizeof total, "%.0f", N);
        errline(0, {wgtword(), " weights sum to ", total, ", more than 2147483647 observations"});
    }
    return error(1400);
}

int rule_store(const ml_rule& r)
{
    int n = 0;
    void* p = dmfind("rules", rt_saved, &n);
    if (!p) {
        p = dmadd2("rules", rt_saved, 0, rules_tag, sizeof(rule_record) * static_cast<size_t>(matsize));
        if (!p) return 950;
        n = 0;
    }
    const int room = static_cast<int>(dm_header(p)->capacity / sizeof(rule_record));
    if (n >= matsize || n >= room) return 9522;
    rule_record rec{};
    rec.value = r.value;
    rec.count = r.count;
    std::snprintf(rec.name, sizeof rec.name, "%s", r.name.c_str());
    std::snprintf(rec.op, sizeof rec.op, "%s", r.op.c_str());
    rec.type = r.type;
    rec.outcome = r.outcome;
    std::memcpy(static_cast<rule_record*>(p) + n, &rec, sizeof rec);
    dm_header(p)->length = n + 1;
    return 0;
}

std::vector<ml_rule> ml_rules()
{
    std::vector<ml_rule> out;
    int n = 0;
    const void* p = dmfind("rules", rt_saved, &n);
    if (!p) return out;
    for (int i = 0; i < n; ++i) {
        rule_record rec;
        std::memcpy(&rec, static_cast<const rule_record*>(p) + i, sizeof rec);
        out.push_back(from_record(rec));
    }
    return out;
}

void clear_ml_rules() { dmrm(dmfind0("rules", rt_saved)); }

int erulesmat()
{
    const std::vector<ml_rule> rs = ml_rules();
    const int n = rs.empty() ? 1 : static_cast<int>(rs.size());
    const int saved = dynmattype;
    estval_erase("rules");
    dynmattype = mt_e;
    int rc = 0;
    matrix_handle h;
    if (!matdcl(&h, "rules", mk_full, n, 4)) {
        rc = 950;
    } else if (make_std_mstripe("rules", mt_e)) {
        // Every matrix has both stripes: copies and listings read them.
        rc = 950;
    } else {
        for (size_t i = 0; i < rs.size(); ++i) {
            const int r = static_cast<int>(i);
            matstel(&h, r, 0, rs[i].type);
            matstel(&h, r, 1, rs[i].value);
            matstel(&h, r, 2, rs[i].outcome == 2 ? -1 : rs[i].outcome);
            matstel(&h, r, 3, rs[i].count);
        }
        if (!rs.empty()) {
            mstripe_element* s = declare_mstripe("rules", mt_e, 0, n);
            if (!s) rc = 950;
            else
                for (size_t i = 0; i < rs.size(); ++i)
                    put_simple_mstripe(s, static_cast<int>(i), nullptr, rs[i].op.c_str(), rs[i].name.c_str());
        }
    }
    if (rc) estval_erase("rules");
    dynmattype = saved;
    return rc;
}

int qdvredux(int post, ml_problem* pb, int newline_first)
{
    bool perfect = pb->code == 3 || pb->code == 4;
    if (pb->code == 21 || pb->code == 22) pb->code -= 18;
    if (pb->collinear > 1) pb->collinear = 0;
    if (lnvar > matsize - 2) return error(908);
    if (newline_first && (byvar || pb->log)) newline();
    int rc = 0;
    if (post) {
        ab_est(0);
        clear_ml_rules();
        if (perfect) {
            for (;;) {
                if (lnvar < 2 && !pb->cons) {
                    rc = error(102);
                    break;
                }
                bool fired = false;
                rc = perfect_pass(post, &fired);
                if (rc || !fired) break;
            }
        }
    }
    if (!rc) {
        if (lnvar >= 2 || pb->cons)
            rc = collinear_step(post, pb);
        else
            rc = error(102);
    }
    pb->zeroconv = 1;
    pb->n_anc = 0;
    pb->weighted = weclause ? 1 : 0;
    if (poll_break()) rc = 1;
    if (rc && post) ab_est(0);
    return rc;
}

int pr_rules()
{
    const std::vector<ml_rule> rules = ml_rules();
    if (rules.empty()) return 0;
    newline();
    for (const ml_rule& r : rules) {
        pr_rule(r);
        if (poll_break()) return 1;
    }
    return 0;
}

// ---- accumulators of the 0/1-outcome evaluators ----------------------------------------------

void qdvinit(ml_problem* pb, double* ll, double* g, double* H, int mode)
{
    for (int i = 0; i < 6; ++i) {
        pb->counts[i] = 0;
        if (pb->weighted) pb->wsums[i] = 0;
    }
    *ll = 0;
    if (mode != 1 && mode != 2) return;
    const int k = pb->k;
    for (int i = 0; i < k; ++i) g[i] = 0;
    for (int i = 0; i < k; ++i)
        for (int j = mode == 2 ? 0 : i; j < k; ++j) H[static_cast<size_t>(i) * matsize + j] = 0;
}

int qdvidx(ml_problem* pb, const double* b, int obs, int* y, double* x, double* xb, double limit, double* w)
{
    const int marker = static_cast<int>(nexum_data(fastaccess1, obs));
    if (marker == 0) return 0;
    *y = marker - 1;
    const int nreg = pb->k_nocons;
    double s = 0;
    for (int i = 0; i < nreg; ++i) {
        x[i] = varlist_rcp[i + 1].rcp ? rnexum_data(i + 1, obs) : nexum_data(varlist_vr[i + 1], obs);
        s += x[i] * b[i];
    }
    if (pb->cons) {
        x[nreg] = 1;
        s += b[nreg];
    }
    if (pb->offset) s += nexum_data(pb->offset, obs);
    const double wt = fastaccess2 ? nexum_data(fastaccess2, obs) : 1;
    if (w) *w = wt;
    const int cell = *y * 2 + (s >= 0 ? 1 : 0);
    ++pb->counts[cell];
    if (pb->weighted) pb->wsums[cell] += wt;
    *xb = s;
    if (std::fabs(s) <= limit) return 1;
    const bool agrees = (s > 0) == (*y == 1);
    if (!agrees) {
        *xb = s > 0 ? limit : -limit;
        return 1;
    }
    ++pb->counts[4 + *y];
    if (pb->weighted) pb->wsums[4 + *y] += wt;
    return 0;
}

int qdvclos(ml_problem* pb, double* H, int symmetric)
{
    if (symmetric) {
        const int k = pb->k;
        for (int i = 0; i < k; ++i)
            for (int j = i + 1; j < k; ++j) H[static_cast<size_t>(j) * matsize + i] = H[static_cast<size_t>(i) * matsize + j];
    }
    return poll_break() ? 1 : 0;
}

// ---- _rmcoll ------------------------------------------------------------------------------------

int rmcoll()
{
    retval_clear();
    killus();
    macerase("S_1");
    wgtallowt = 1 | 2 | 4 | 8;
    parinfo.tsok = 0;
    opable = 0;
    wgtable = 0;
    if (int rc = parse()) return rc;
    ml_problem pb;
    pb.code = 1;
    pb.cons = findopt("constant", 3, 1) ? 1 : 0;
    pb.collinear = findopt("collinear", 3, 0) ? 1 : 0;
    pb.log = 1;
    if (int rc = chkopt()) return rc;
    if (!vrange || lnvar == 0) return 0;
    if (int rc = rcpfixvarlist()) return rc;
    wgtdflt(2);
    if (lnvar + 1 >= maxvrl) return error(103);
    for (int p = lnvar; p > 0; --p) {
        varlist_vr[p] = varlist_vr[p - 1];
        varlist_rcp[p] = varlist_rcp[p - 1];
    }
    ++lnvar;
    if (int rc = setfa(0, 3, 0, 0, 0)) return rc;
    int rc = qdvredux(0, &pb, 0);
    if (rc < 0) return 0;
    if (rc) return rc;
    if (lnvar <= 1) return 0;
    std::string text;
    for (int p = 1; p < lnvar; ++p) {
        if (p > 1) text += ' ';
        text += opname(p);
        if (text.size() >= static_cast<size_t>(macrolen)) return error(103);
    }
    if (int e = macsave("S_1", text.c_str())) return e;
    retval_set_local("varlist", text.c_str());
    return 0;
}
