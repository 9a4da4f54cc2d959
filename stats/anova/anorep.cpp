// stats/anova/anorep.cpp: repeated-measures analysis of variance: the between-subjects error
// term, the subjects and their groups, the pooled covariance of a subject's measurements, the
// Huynh-Feldt, Greenhouse-Geisser and Box epsilons of every combination of repeated
// variables, and the tables that show them. The sample is sorted as an index list in memory.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "stats/anova/anova_internal.h"
#include "stats/linear/linear.h"

namespace {

constexpr int rep_tag = 11, eps_tag = 12, beto_tag = 13, name_tag = 10;

std::vector<int> subsetvars(const std::vector<int>& rep, int bits)
{
    std::vector<int> v;
    for (size_t i = 0; i < rep.size(); ++i)
        if (bits & (1 << i)) v.push_back(rep[i]);
    return v;
}
std::vector<int> othervars(const std::vector<int>& rep, int bits)
{
    std::vector<int> v;
    for (size_t i = 0; i < rep.size(); ++i)
        if (!(bits & (1 << i))) v.push_back(rep[i]);
    return v;
}

// Holds every variable of the subset and no other repeated variable.
bool involves(const ano_design* d, int pos, const std::vector<int>& in, const std::vector<int>& out)
{
    return allrepinterm(d, pos, in.data(), static_cast<int>(in.size()), out.data(), static_cast<int>(out.size()));
}
bool pure(const ano_design* d, int pos, const std::vector<int>& in)
{
    std::vector<int> v(in);
    return anosamevar(d, pos, v.data(), static_cast<int>(v.size()));
}

int findbeterr(const ano_design* d, const std::vector<int>& rep)
{
    std::vector<int> vars;
    for (int mv = 0; mv < d->nmodvars; ++mv)
        if (d->modclass[mv] == 0 && std::find(rep.begin(), rep.end(), d->modvars[mv]) == rep.end())
            vars.push_back(d->modvars[mv]);
    if (vars.size() > 8) return -1;
    for (int p = termnext(d, -1); p >= 0; p = termnext(d, p))
        if (anosamevar(d, p, vars.data(), static_cast<int>(vars.size()))) return p;
    return -1;
}

std::string joinnames(const std::vector<int>& vars)
{
    std::string s;
    for (size_t i = 0; i < vars.size(); ++i) {
        if (i) s += ' ';
        s += varlist[vars[i] - 1];
    }
    return s;
}

// One row of the contrast matrix per contrast of the subset, over the reference subject's t
// measurements (their repeated values in cols[k][variable]).
std::vector<std::vector<double>> createM(const std::vector<std::vector<double>>& cols, const std::vector<int>& which)
{
    const size_t t = cols.size();
    std::vector<std::vector<double>> M;
    for (size_t w = 0; w < which.size(); ++w) {
        std::vector<double> vals;
        for (size_t k = 0; k < t; ++k) vals.push_back(cols[k][which[w]]);
        std::vector<double> lv(vals);
        std::sort(lv.begin(), lv.end());
        lv.erase(std::unique(lv.begin(), lv.end()), lv.end());
        std::vector<double> cnt(lv.size(), 0.0);
        for (double v : vals) cnt[std::lower_bound(lv.begin(), lv.end(), v) - lv.begin()] += 1;
        std::vector<std::vector<double>> rows;
        double below = 0;
        for (size_t l = 0; l + 1 < lv.size(); ++l) {
            below += cnt[l];
            std::vector<double> row(t, 0.0);
            for (size_t k = 0; k < t; ++k) {
                if (vals[k] == lv[l + 1]) row[k] = -below;
                else if (vals[k] < lv[l + 1]) row[k] = cnt[l + 1];
            }
            rows.push_back(row);
        }
        if (w == 0) {
            M = rows;
        } else {
            std::vector<std::vector<double>> P;
            for (auto& a : M)
                for (auto& b : rows) {
                    std::vector<double> row(t);
                    for (size_t k = 0; k < t; ++k) row[k] = a[k] * b[k];
                    P.push_back(row);
                }
            M = P;
        }
    }
    for (auto& row : M) {
        double s = 0;
        for (double x : row) s += x * x;
        s = std::sqrt(s);
        if (s > 0)
            for (double& x : row) x /= s;
    }
    return M;
}

}  // namespace

int dorep(anova_struct* d, const anova_options* o)
{
    const int r = o->nrep;
    if (r < 1) return 9126;
    if (r > 4) return 9128;
    std::vector<int> rep(o->repvars, o->repvars + r);
    const int bsepos = o->bse >= 0 ? gettermptr(d, o->bse) : findbeterr(d, rep);
    if (bsepos < 0) return errline(421, "could not determine between-subject error term; use bse() option");
    int df_bse = 0;
    if (int rc = getdf(d, bsepos, &df_bse)) return rc;
    const int N_bse = term_m(d, bsepos);
    // The sample, its weights.
    std::vector<int> obs;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (fastaccess0 && nexum_data(fastaccess0, j) != 0) obs.push_back(j);
    }
    const size_t n = obs.size();
    std::vector<double> w(n, 1.0);
    if (weclause)
        for (size_t i = 0; i < n; ++i) w[i] = xeq(&wepgm, obs[i]);
    auto val = [&](int var, size_t i) { return nexum_data(var, obs[i]); };
    // t: the distinct combinations of the repeated values.
    std::vector<size_t> ix(n);
    std::iota(ix.begin(), ix.end(), 0);
    auto lessby = [&](const std::vector<int>& vars) {
        return [&, vars](size_t a, size_t b) {
            for (int v : vars) {
                const double x = val(v, a), y = val(v, b);
                if (x != y) return x < y;
            }
            return false;
        };
    };
    auto samevals = [&](const std::vector<int>& vars, size_t a, size_t b) {
        for (int v : vars)
            if (val(v, a) != val(v, b)) return false;
        return true;
    };
    std::stable_sort(ix.begin(), ix.end(), lessby(rep));
    int t = 0;
    for (size_t i = 0; i < n; ++i)
        if (i == 0 || !samevals(rep, ix[i], ix[i - 1])) ++t;
    const int f = o->bseunit >= 0 ? o->bseunit : d->modvars[term_var(d, bsepos, 0)];
    // Groups.
    std::vector<int> gkeys;
    if (o->grouping >= 0) {
        gkeys = {o->grouping};
    } else {
        for (int k = 0; k < term_n(d, bsepos); ++k) {
            const int v = d->modvars[term_var(d, bsepos, k)];
            if (v != f) gkeys.push_back(v);
        }
    }
    std::vector<int> keys(gkeys);
    keys.push_back(f);
    std::stable_sort(ix.begin(), ix.end(), lessby(keys));
    std::vector<int> group(n, 0);
    for (size_t i = 0, g = 0; i < n; ++i) {
        if (i == 0 || !samevals(gkeys, ix[i], ix[i - 1])) ++g;
        group[ix[i]] = static_cast<int>(g);
    }
    // Subjects, sorted by group, subject variable and the repeated values.
    std::stable_sort(ix.begin(), ix.end(), [&](size_t a, size_t b) {
        if (group[a] != group[b]) return group[a] < group[b];
        const double fa = val(f, a), fb = val(f, b);
        if (fa != fb) return fa < fb;
        return lessby(rep)(a, b);
    });
    std::vector<int> subj(n, 0);
    for (size_t i = 0, s = 0; i < n; ++i) {
        const size_t a = ix[i];
        const bool fresh = i == 0 || group[a] != group[ix[i - 1]] || val(f, a) != val(f, ix[i - 1]);
        if (fresh) ++s;
        else if (samevals(rep, a, ix[i - 1]))
            return errline(422, "could not determine between-subject basic unit; use bseunit() option");
        subj[a] = static_cast<int>(s);
    }
    if (poll_break()) return 1;
    // Pooled covariance of the complete subjects, within groups.
    if (t >= matsize) return 9131;
    std::vector<double> S(static_cast<size_t>(t) * t, 0.0), G(static_cast<size_t>(t) * t, 0.0);
    std::vector<double> sums(t, 0.0), y(t);
    double W = 0, D = 0;
    const int depvar = d->depvar;
    std::vector<std::vector<double>> refcols;
    bool refdone = false;
    auto closegroup = [&] {
        if (W > 0) {
            for (int k = 0; k < t; ++k)
                for (int l = 0; l < t; ++l) G[k * t + l] -= sums[k] * sums[l] / W;
            D += W - 1;
            for (size_t q = 0; q < G.size(); ++q) S[q] += G[q];
        }
        std::fill(G.begin(), G.end(), 0.0);
        std::fill(sums.begin(), sums.end(), 0.0);
        W = 0;
    };
    size_t i = 0;
    while (i < n) {
        if (poll_break()) return 1;
        const size_t first = i;
        const int u = subj[ix[i]];
        const double wt = w[ix[i]];
        size_t e = i;
        while (e < n && subj[ix[e]] == u) ++e;
        if (e - first == static_cast<size_t>(t)) {
            for (size_t q = first; q < e; ++q)
                if (w[ix[q]] != wt)
                    return errline(407, "weights not constant for same observation across repeated variables");
            for (int k = 0; k < t; ++k) y[k] = val(depvar, ix[first + k]);
            for (int k = 0; k < t; ++k) {
                sums[k] += wt * y[k];
                for (int l = 0; l < t; ++l) G[k * t + l] += wt * y[k] * y[l];
            }
            W += wt;
            if (!refdone) {
                refdone = true;
                for (size_t q = first; q < e; ++q) {
                    std::vector<double> c;
                    for (int v : rep) c.push_back(val(v, ix[q]));
                    refcols.push_back(c);
                }
            }
        }
        if (e >= n || group[ix[e]] != group[ix[first]]) closegroup();
        i = e;
    }
    const bool ok = D > 0;
    if (ok)
        for (double& x : S) x /= D;
    if (!refdone && n > 0) {
        // No complete subject: the last subject's run stands for the columns.
        size_t q = n;
        const int u = subj[ix[n - 1]];
        while (q > 0 && subj[ix[q - 1]] == u) --q;
        for (; q < n; ++q) {
            std::vector<double> c;
            for (int v : rep) c.push_back(val(v, ix[q]));
            refcols.push_back(c);
        }
    }
    // e(Srep).
    {
        std::vector<double> work(static_cast<size_t>(matsize) * matsize, 0.0);
        for (int k = 0; k < t; ++k)
            for (int l = 0; l < t; ++l) work[static_cast<size_t>(k) * matsize + l] = S[k * t + l];
        const int saved = dynmattype;
        dynmattype = mt_e;
        estval_erase("Srep");
        const bool stored = symatstor("Srep", work.data(), 0, t - 1) && make_std_mstripe("Srep", mt_e) == 0;
        dynmattype = saved;
        if (!stored) return ab_est(0);
    }
    // The epsilons of every subset with a tested pure term.
    const int nsub = (1 << r) - 1;
    double gg[15], hf[15], box[15];
    std::fill(gg, gg + 15, -1.0);
    std::fill(hf, hf + 15, -1.0);
    std::fill(box, box + 15, -1.0);
    int posted = 0;
    for (int bits = 1; bits <= nsub; ++bits) {
        const std::vector<int> in = subsetvars(rep, bits), out = othervars(rep, bits);
        int purepos = -1;
        bool tested = false;
        for (int p = termnext(d, -1); p >= 0; p = termnext(d, p)) {
            if (!involves(d, p, in, out)) continue;
            if (pure(d, p, in)) purepos = p;
            if (term_err(d, p) != -2) tested = true;
        }
        if (purepos < 0 || !tested) continue;
        int df = 0;
        if (int rc = getdf(d, purepos, &df)) return rc;
        double bx = df < 1 ? misval : 1.0 / df, g = misval, h = misval;
        if (ok && t > 0) {
            std::vector<int> which;
            for (size_t q = 0; q < rep.size(); ++q)
                if (bits & (1 << q)) which.push_back(static_cast<int>(q));
            const auto M = createM(refcols, which);
            const int nr = static_cast<int>(M.size());
            if (nr > 0 && static_cast<int>(M[0].size()) == t) {
                std::vector<double> MS(static_cast<size_t>(nr) * t, 0.0);
                for (int a = 0; a < nr; ++a)
                    for (int l = 0; l < t; ++l) {
                        double s = 0;
                        for (int k = 0; k < t; ++k) s += M[a][k] * S[k * t + l];
                        MS[static_cast<size_t>(a) * t + l] = s;
                    }
                double tr = 0, sq = 0;
                for (int a = 0; a < nr; ++a)
                    for (int b = 0; b < nr; ++b) {
                        double s = 0;
                        for (int l = 0; l < t; ++l) s += MS[static_cast<size_t>(a) * t + l] * M[b][l];
                        if (a == b) tr += s;
                        sq += s * s;
                    }
                g = sq > 0 ? tr * tr / (nr * sq) : misval;
                // Within rounding, the bounds 1 and box are reached, not passed.
                if (g < misval && (g > 1 + 1e-12 || (bx < misval && g < bx * (1 - 1e-12)))) g = misval;
                if (g < misval) g = std::clamp(g, bx < misval ? bx : 0.0, 1.0);
                if (g < misval) {
                    const double den = nr * (df_bse - nr * g);
                    h = den != 0 ? (N_bse * nr * g - 2) / den : misval;
                    if (!(h > 0)) h = misval;
                }
            }
        }
        gg[bits - 1] = g;
        hf[bits - 1] = h;
        box[bits - 1] = bx;
        ++posted;
        char name[24];
        std::snprintf(name, sizeof name, "repvar%d", posted);
        if (int rc = estval_set_local(name, joinnames(in).c_str())) return rc;
        std::snprintf(name, sizeof name, "box%d", posted);
        if (int rc = estval_set_scalar(name, bx)) return rc;
        std::snprintf(name, sizeof name, "gg%d", posted);
        if (int rc = estval_set_scalar(name, g)) return rc;
        std::snprintf(name, sizeof name, "hf%d", posted);
        if (int rc = estval_set_scalar(name, h)) return rc;
    }
    dynmattype = mt_saved;
    int16_t rv[4];
    for (int q = 0; q < r; ++q) rv[q] = static_cast<int16_t>(rep[q]);
    const char* subv = varlist[f - 1];
    const int32_t beto = bsepos;
    bool saved = dmsave2("repeated", mt_saved, 2 * r, rep_tag, rv, sizeof(int16_t) * r) &&
                 dmsave2("gg", mt_saved, nsub, eps_tag, gg, sizeof gg) &&
                 dmsave2("hf", mt_saved, nsub, eps_tag, hf, sizeof hf) &&
                 dmsave2("box", mt_saved, nsub, eps_tag, box, sizeof box) &&
                 dmsave2("subv", mt_saved, static_cast<int>(std::strlen(subv)), name_tag, subv, std::strlen(subv)) &&
                 dmsave2("beto", mt_saved, 1, beto_tag, &beto, sizeof beto);
    if (saved && o->grouping >= 0) {
        const char* gname = varlist[o->grouping - 1];
        saved = dmsave2("gpvnm", mt_saved, static_cast<int>(std::strlen(gname)), name_tag, gname, std::strlen(gname));
    }
    if (!saved) return ab_est(0);
    if (int rc = estval_set_local("repvars", joinnames(rep).c_str())) return rc;
    if (int rc = estval_set_scalar("N_bse", N_bse)) return rc;
    if (int rc = estval_set_scalar("df_bse", df_bse)) return rc;
    return poll_break() ? 1 : 0;
}

// ---- the tables -------------------------------------------------------------------------------------------

namespace {

void txt() { c_outlev = 1; }
void res() { c_outlev = 0; }
void text(const char* s)
{
    txt();
    spout21(s);
}
void blanks(int n)
{
    txt();
    dupblnk(n);
}

std::string opchar(int op) { return op == 1 ? "*" : op == 2 ? "|" : " "; }

void epsline(const char* label, double v)
{
    blanks(42);
    text(label);
    res();
    if (v < misval) reforms("%7.4f", v);
    else spout21("   .");
    newline();
}

void rpline(char stub[4][32], int df, int dfd, double F, double hf, double gg, double box)
{
    char buf[64];
    for (int i = 0; i < 4 && (i == 0 || stub[i][0]); ++i) {
        if (i) newline();
        std::snprintf(buf, sizeof buf, "%24s ", stub[i]);
        text(buf);
        spoutvml("{c |} ");
    }
    res();
    std::snprintf(buf, sizeof buf, "%6d", df);
    spout21(buf);
    if (df != 0 && F < misval && F < 99999999) {
        blanks(1);
        res();
        reforms("%8.2f", F);
        const double e[4] = {1, hf, gg, box};
        for (int q = 0; q < 4; ++q) {
            const double p = e[q] < misval ? ftail2(F, df * e[q], dfd * e[q]) : misval;
            if (p < misval) {
                blanks(2);
                res();
                reforms("%7.4f", p);
            } else {
                blanks(5);
                text(".");
                if (q < 3) blanks(3);
            }
        }
    }
    newline();
}

}  // namespace

int reptab(const anova_struct* d, int w, const std::vector<anova_term_values>& vals)
{
    dynmattype = mt_saved;
    int len = 0;
    const auto* rv = static_cast<const int16_t*>(dmfind("repeated", mt_saved, &len));
    if (!rv || len / 2 <= 0) return 9120;
    const int r = len / 2;
    if (r > 4) return 9121;
    int ng = 0, nh = 0, nb = 0;
    const auto* gg = static_cast<const double*>(dmfind("gg", mt_saved, &ng));
    const auto* hf = static_cast<const double*>(dmfind("hf", mt_saved, &nh));
    const auto* box = static_cast<const double*>(dmfind("box", mt_saved, &nb));
    if (!gg || !hf || nh != ng) return 9122;
    if (!box || nb != ng) return 9123;
    if (ng > 15) return 9124;
    if (ng <= 0) return 9125;
    int sl = 0;
    const auto* sv = static_cast<const char*>(dmfind("subv", mt_saved, &sl));
    if (!sv) return 9127;
    const std::string subv(sv, static_cast<size_t>(sl));
    const auto* beto = static_cast<const int32_t*>(dmfind("beto", mt_saved, nullptr));
    if (!beto) return 9132;
    int gl = 0;
    const auto* gp = static_cast<const char*>(dmfind("gpvnm", mt_saved, &gl));
    regress_record rec{};
    int k = 0;
    if (int rc = anosummary(&rec, &k)) return rc;
    std::vector<int> rep(rv, rv + r);
    // Between-subjects description.
    {
        const int bpos = *beto;
        std::string pool = gp ? std::string(gp, static_cast<size_t>(gl)) : "";
        std::string bse;
        const int nb2 = term_n(d, bpos);
        for (int q = 0; q < nb2; ++q) {
            const std::string name = abvar(vnname(term_var(d, bpos, q)), 11);
            const std::string sep = q < nb2 - 1 ? opchar(term_op(d, bpos, q)) : "";
            bse += name + sep;
            if (!gp && name != abvar(subv.c_str(), 11)) pool += name + sep;
        }
        newline();
        newline();
        text("Between-subjects error term:  ");
        text(bse.c_str());
        newline();
        blanks(21);
        text("Levels:  ");
        const double Nb = estval_get_double("N_bse"), db = estval_get_double("df_bse");
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(Nb));
        res();
        spout21(buf);
        blanks(std::max(0, 10 - static_cast<int>(std::strlen(buf))));
        text("(");
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(db));
        res();
        spout21(buf);
        text(" df)");
        newline();
        blanks(5);
        text("Lowest b.s.e. variable:  ");
        text(abvar(subv.c_str(), 11));
        newline();
        if (!pool.empty()) {
            blanks(5);
            text("Covariance pooled over:  ");
            text(pool.c_str());
            blanks(pool.size() > 8 ? 2 : 10 - static_cast<int>(pool.size()));
            text(r > 1 ? "(for repeated variables)" : "(for repeated variable)");
            newline();
        }
    }
    for (int bits = 1; bits <= ng && bits < (1 << r); ++bits) {
        const double h = hf[bits - 1], g = gg[bits - 1], bx = box[bits - 1];
        if (!(h > 0 && g > 0 && bx > 0)) continue;
        const std::vector<int> in = subsetvars(rep, bits), out = othervars(rep, bits);
        int purepos = -1;
        for (int p = termnext(d, -1); p >= 0; p = termnext(d, p))
            if (involves(d, p, in, out) && pure(d, p, in)) purepos = p;
        if (purepos < 0) continue;
        newline();
        text(term_n(d, purepos) == 1 ? "Repeated variable: " : "Repeated variables: ");
        for (int q = 0; q < term_n(d, purepos); ++q) {
            text(abvar(vnname(term_var(d, purepos, q)), 11));
            if (q < term_n(d, purepos) - 1) text(opchar(term_op(d, purepos, q)).c_str());
        }
        newline();
        epsline("Huynh-Feldt epsilon        = ", h);
        if (h > 1 && h < misval) {
            blanks(42);
            text("*Huynh-Feldt epsilon reset to ");
            res();
            spout21("1.0000");
            newline();
        }
        epsline("Greenhouse-Geisser epsilon = ", g);
        epsline("Box's conservative epsilon = ", bx);
        newline();
        blanks(44);
        txt();
        spoutvmllev("{hline 12} Prob > F {hline 12}");
        newline();
        blanks(18);
        text("Source ");
        spoutvml("{c |}");
        text("     df      F    Regular    H-F      G-G      Box");
        if (newline()) return 1;
        seperat(w);
        const double hfe = h < misval ? std::min(h, 1.0) : h;
        bool pending = false, follow = false;
        int b = 0;
        char stub[4][32];
        for (int p = termnext(d, -1); p >= 0; p = termnext(d, p), ++b) {
            const anova_term_values& v = vals[static_cast<size_t>(b)];
            anostub(d, p, 24, stub);
            const bool mine = involves(d, p, in, out);
            auto errrow = [&] {
                rpline(stub, v.df, 0, misval, hfe, g, bx);
                seperat(w);
                pending = false;
            };
            if (v.err == -1) {
                if (pending && follow) errrow();
                if (mine) {
                    rpline(stub, v.df, rec.df_r, v.F, hfe, g, bx);
                    pending = true;
                }
                follow = false;
            } else if (v.err == -2) {
                if (pending) errrow();
                follow = false;
            } else {
                if (pending && follow) errrow();
                if (mine) {
                    rpline(stub, v.df, v.dfd, v.F, hfe, g, bx);
                    pending = true;
                }
                follow = v.err == anogettermnum(d, p) + 1;
            }
        }
        const int lastpos = gettermptr(d, d->nterms - 1);
        if (pending && lastpos >= 0 && term_err(d, lastpos) == -1) {
            char rs[4][32] = {"Residual", "", "", ""};
            rpline(rs, rec.df_r, 0, misval, hfe, g, bx);
            seperat(w);
        }
    }
    return poll_break() ? 1 : 0;
}
