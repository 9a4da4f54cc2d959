// stats/anova/manotest.cpp: manovatest (tests of model terms, optionally against error terms,
// or of constraint matrices on the design columns, optionally of transformed responses) and
// anovadef (what each design column of anova or manova stands for).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "stats/anova/anova.h"
#include "stats/anova/manova_internal.h"

namespace {

void txt() { c_outlev = 1; }
void res() { c_outlev = 0; }

void text(const char* s)
{
    txt();
    spout21(s);
}

std::string nexttok() { return gettok(prsestd); }

using design_ptr = std::unique_ptr<manova_struct, void (*)(manova_struct*)>;
using tdf_ptr = std::unique_ptr<anova_tdf, void (*)(anova_tdf*)>;

// Removes the transformation whatever way the command ends.
struct ytransform_guard {
    ~ytransform_guard() { mremove("ytransform", mt_saved); }
};

// " - ", " ", "2 " and " + 3 " pieces of one row of a listing.
std::string coefpiece(double x, bool first)
{
    char num[64];
    auto fmt = [&](double v) {
        safereforms(num, "%9.0g", v);
        return std::string(num) + " ";
    };
    if (first) {
        if (x == -1) return " - ";
        if (x == 1) return " ";
        return fmt(x);
    }
    std::string s = x < 0 ? " - " : " + ";
    if (std::fabs(x) != 1) s += fmt(std::fabs(x));
    return s;
}

void listrows(const dmat& M, const std::vector<std::string>& labels, bool eq)
{
    for (int i = 0; i < M.r; ++i) {
        txt();
        spoutvml("{p 1 8}\n");
        const int n = i + 1;
        char buf[48];
        std::snprintf(buf, sizeof buf, n <= 9 ? "(%d){space 3}" : n <= 99 ? "(%d){space 2}" : "(%d){space 1}", n);
        spoutvml(buf);
        bool first = true;
        for (int j = 0; j < M.c; ++j) {
            const double x = M.at(i, j);
            if (x == 0) continue;
            res();
            spout21(coefpiece(x, first).c_str());
            spout21(labels[j].c_str());
            first = false;
        }
        if (eq) spout21(" = 0");
        txt();
        spoutvml("{p_end}\n");
    }
}

// Label of design column j (0-based) of the manova design.
std::string manoterm(const manova_struct* d, int j)
{
    if (j == 0 && d->constant) return "_cons";
    int pos = -1, cell = 0;
    if (!findterm2(d, j + d->ndeps + (d->constant ? 0 : 1), &pos, &cell)) return "";
    const unsigned char* c = &d->terms[cell_pos(d, pos, cell)];
    std::string s;
    for (int k = 0; k < term_n(d, pos); ++k) {
        if (k) s += "*";
        s += vnname(term_var(d, pos, k));
        const int level = anoldvn(c + 2 + 6 * k);
        if (level) s += "[" + std::to_string(level) + "]";
    }
    return s;
}

int ytranswrk(const manova_struct* d, const char* name)
{
    dmat A;
    if (!mloadmat(name, mt_user, &A)) return matnotfound(name);
    {
        matrix_handle h;
        dynmattype = mt_user;
        matset(name, &h);
        if (int rc = umatnotmiss(&h, 0, name)) return rc;
        dynmattype = mt_saved;
    }
    const int p = d->ndeps;
    if (A.c != p || A.r > p) return error(503);
    if (mstore("ytransform", mt_saved, A, false)) return 950;
    const std::vector<std::string> y = manoyvars();
    if (static_cast<int>(y.size()) != p) return error(301);
    newline();
    text(" Transformation");
    if (A.r >= 2) text("s");
    text(" of the dependent variables\n");
    listrows(A, y, false);
    return 0;
}

int ytransopt(const manova_struct* d)
{
    char buf[64];
    if (findargn("ytransform", 3, buf, sizeof buf, 1) && buf[0]) return ytranswrk(d, buf);
    mremove("ytransform", mt_saved);
    return 0;
}

int mrefprse(manova_struct* d, anova_tdf* tested, anova_tdf* errors)
{
    tok_position p0;
    if (int rc = reftest_parse(&p0)) return rc;
    if (int rc = ytransopt(d)) return rc;
    if (int rc = chkopt()) return rc;
    resettok(&p0);
    tok_position p1{};
    const bool errpart = reftest_errpart(&p1);
    tested->ngroups = errors->ngroups = 0;
    resettok(&p0);
    const std::string tok = nexttok();
    if (tok.empty() || iskeyorb(tok.c_str())) return error(198);
    ungettok();
    if (int rc = termlist(d, tested, "manova", 0)) return rc;
    if (!errpart) return 0;
    resettok(&p1);
    return termlist(d, errors, "manova", 0);
}

int truncint(double x) { return x < misval ? static_cast<int>(std::trunc(x)) : 0; }

void emptystub(char s[4][32], const char* first)
{
    for (int i = 0; i < 4; ++i) s[i][0] = '\0';
    std::snprintf(s[0], 32, "%s", first);
}

// The short table of a manovatest: its statistics row and the denominator row.
int showtest(char hs[4][32], int q, char es[4][32], int d, int w)
{
    if (mprtot(w)) return 1;
    mline("stat", mt_r, hs, q, true);
    mtseperat();
    mline("", mt_r, es, d, false);
    mbseperat(w);
    dupblnk(27);
    text("e = exact, a = approximate, u = upper bound on F");
    newline();
    return 0;
}

int mreftest(manova_struct* d, anova_tdf* tested, anova_tdf* errors)
{
    if (tested->ngroups == 0) return 0;
    const int p = d->ndeps;
    const int K = d->ncols + d->constant;
    if (p * K > matsize) return error(908);
    retval_clear();
    dmat A;
    const bool transform = mloadmat("ytransform", mt_saved, &A) && A.r > 0 && A.c > 0;
    const int n = transform ? A.r : p;
    mtest_result res;
    int dfden = 0;
    const bool haserr = errors->ngroups > 0;
    if (haserr) {
        if (int rc = manosetrows(d, errors, "mH")) return rc;
        mremove("mH2", mt_saved);
        dynmattype = mt_saved;
        if (mat_rename("mH", "mH2")) return 950;
        if (int rc = manosetrows(d, tested, "mH")) return rc;
        const int rc = manotestrows({true, "H", "E", mt_r, true, false}, &res);
        if (!rc && res.q > 0 && n < res.d && res.s > 0 && res.r > 0) {
            if (int c = compmstat("stat", "aux", mt_r, res.eig, res.s, res.q, res.r, res.d)) return c;
        } else {
            if (n >= res.d) {
                outlev_guard g(3);
                spoutvml("{p}\ninsufficient denominator degrees of freedom\n{p_end}\n");
            }
            if (rc) return rc;
            return error(506);
        }
        dfden = res.d;
    } else {
        dfden = truncint(estval_get_double("df_r"));
        if (int rc = manosetrows(d, tested, "mH")) return rc;
        if (int rc = manotestrows({false, "H", nullptr, mt_r, true, false}, &res)) return rc;
        if (res.q <= 0 || res.s <= 0 || res.r <= 0) return error(506);
        if (mstore("E", mt_r, res.E, true) || matstripeyvars("E", mt_r, res.E.r)) return 950;
        if (int c = compmstat("stat", "aux", mt_r, res.eig, res.s, res.q, res.r, dfden)) return c;
    }
    char hs[4][32], es[4][32];
    int w = sethdr(tested, 25, hs);
    if (haserr) w = std::max(w, sethdr(errors, 25, es));
    else emptystub(es, "Residual");
    w = std::max(w, 10);
    if (showtest(hs, res.q, es, dfden, w + 1)) return 1;
    if (meigstore("eigvals", mt_r, res.eig)) return ab_est(0), 950;
    retval_set_scalar("df", res.q);
    retval_set_scalar("df_r", dfden);
    return poll_break() ? 1 : stopflag;
}

int manotest_u()
{
    design_ptr d(malloc_and_load_manova_struct(), qfree_manova_struct);
    if (!d) return error(301);
    tdf_ptr t(alloc_anotdf(d.get()), qfree_anotdf), e(alloc_anotdf(d.get()), qfree_anotdf);
    if (!t || !e) return error(909);
    if (int rc = mrefprse(d.get(), t.get(), e.get())) return rc;
    return mreftest(d.get(), t.get(), e.get());
}

// ---- the design-column listing -------------------------------------------------------------------------

std::string levtext(float v)
{
    char buf[64];
    safereforms(buf, "%9.0g", v);
    std::string s = buf;
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The standard label (alt false) or the names and levels (alt true) of listing column i
// (1-based); designcol is the design column number the column stands for.
void deflabel(const ano_design* d, int designcol, std::string* label, std::string* names, std::string* levels)
{
    int pos = -1, cell = 0;
    label->clear();
    names->clear();
    levels->clear();
    if (!findterm2(d, designcol, &pos, &cell)) return;
    const unsigned char* c = &d->terms[cell_pos(d, pos, cell)];
    for (int k = 0; k < term_n(d, pos); ++k) {
        const char* nm = vnname(term_var(d, pos, k));
        const int level = anoldvn(c + 2 + 6 * k);
        if (k) *label += "*";
        if (level) *label += std::string("(") + nm + "==" + levtext(anoldflt(c + 4 + 6 * k)) + ")";
        else *label += nm;
        *names += std::string(nm) + " ";
        *levels += (level ? levtext(anoldflt(c + 4 + 6 * k)) : std::string("c")) + " ";
    }
    while (!names->empty() && names->back() == ' ') names->pop_back();
    while (!levels->empty() && levels->back() == ' ') levels->pop_back();
}

// The listing or the r() macros; shift turns listing column i into its design column.
int mdoit(const ano_design* d, int ncols, int shift, bool showorder, bool alt, int ndeps)
{
    if (showorder) {
        outlev_guard g(1);
        newline();
        spout21(" Order of columns in the design matrix\n");
    }
    std::string label, names, levels;
    for (int i = 1; i <= ncols; ++i) {
        if (poll_break()) return 1;
        if (i == 1 && d->constant) {
            label = "_cons";
            names = "1";
            levels = "c";
        } else {
            deflabel(d, i + shift, &label, &names, &levels);
        }
        char buf[48];
        if (alt) {
            std::snprintf(buf, sizeof buf, "tn%d", i);
            retval_set_local(buf, names.c_str());
            std::snprintf(buf, sizeof buf, "tl%d", i);
            retval_set_local(buf, levels.c_str());
        } else if (showorder) {
            std::snprintf(buf, sizeof buf, "{ralign 8:%d}", i);
            txt();
            spoutvml(buf);
            spoutvml("{col 10}");
            res();
            spout21(label.c_str());
            newline();
        } else {
            std::snprintf(buf, sizeof buf, "tid%d", i);
            retval_set_local(buf, i == 1 && d->constant ? "1" : label.c_str());
        }
    }
    if (showorder && ndeps > 1) {
        outlev_guard g(1);
        char buf[80];
        std::snprintf(buf, sizeof buf, " repeated for each of the %d dependent variables\n", ndeps);
        spout21(buf);
    }
    return 0;
}

int manoxcon()
{
    design_ptr d(malloc_and_load_manova_struct(), qfree_manova_struct);
    if (!d) return error(301);
    vable = 0;
    opable = 0;
    wgtable = 0;
    if (int rc = parse_optsonly()) return rc;
    const int p = d->ndeps, K = d->ncols + d->constant;
    if (findopt("showorder", 7, 0)) {
        if (int rc = chkopt()) return rc;
        return mdoit(d.get(), K, p - 1, true, false, p);
    }
    char G[64];
    if (!findargn("test", 4, G, sizeof G, 1) || !G[0]) return error(198);
    if (int rc = ytransopt(d.get())) return rc;
    if (int rc = chkopt()) return rc;
    // The constraint matrix G.
    dmat M, Lm;
    if (!mloadmat(G, mt_user, &M)) return matnotfound(G);
    {
        matrix_handle h;
        dynmattype = mt_user;
        matset(G, &h);
        const int rc = umatnotmiss(&h, 0, G);
        dynmattype = mt_saved;
        if (rc) return rc;
    }
    if (!mloadmat("mL", mt_saved, &Lm)) return error(301);
    if (Lm.r != Lm.c) return 9332;
    if (M.c != Lm.r || M.r > M.c) return error(503);
    if (mstore("mH", mt_saved, M, false)) return 950;
    std::vector<std::string> labels;
    for (int j = 0; j < K; ++j) labels.push_back(manoterm(d.get(), j));
    newline();
    text(" Test constraint");
    text(M.r >= 2 ? "s\n" : "\n");
    listrows(M, labels, true);
    // The test against the residual.
    if (p * K > matsize) return error(908);
    retval_clear();
    mtest_result res;
    if (int rc = manotestrows({false, "H", nullptr, mt_r, true, true}, &res)) return rc;
    if (res.q <= 0 || res.s <= 0 || res.r <= 0) return 506;
    dmat A;
    const bool transform = mloadmat("ytransform", mt_saved, &A) && A.r > 0 && A.c > 0;
    if (transform && res.E.r != A.r) return 9331;
    if (mstore("E", mt_r, res.E, true) || matstripeyvars("E", mt_r, res.E.r)) return 950;
    const int dfr = truncint(estval_get_double("df_r"));
    if (int rc = compmstat("stat", "aux", mt_r, res.eig, res.s, res.q, res.r, dfr)) return rc;
    char hs[4][32], es[4][32];
    emptystub(hs, "manovatest");
    emptystub(es, "Residual");
    if (showtest(hs, res.q, es, dfr, 11)) return 1;
    if (meigstore("eigvals", mt_r, res.eig)) return ab_est(0), 950;
    retval_set_scalar("df", res.q);
    retval_set_scalar("df_r", dfr);
    return poll_break() ? 1 : stopflag;
}

}  // namespace

int manovatest()
{
    killus();
    if (leclass() != 9) return error(301);
    namelist_guard names("mvn");
    ytransform_guard keep;
    tok_position p0;
    stattok(&p0);
    const std::string tok = nexttok();
    resettok(&p0);
    if (tok.empty() || tok == ",") return manoxcon();
    if (iskeyorb(tok.c_str()) && tok != "/") return error(198);
    return manotest_u();
}

namespace {

// Keeps the decimal period for the duration of anovadef.
struct dpc_guard {
    unsigned char saved = nexum_dpc;
    dpc_guard() { nexum_dpc = 0; }
    ~dpc_guard() { nexum_dpc = saved; }
};

}  // namespace

int anovadef()
{
    retval_clear();
    vable = 0;
    opable = 0;
    wgtable = 0;
    if (int rc = parse_optsonly()) return rc;
    const bool alt = findopt("alt", 3, 0);
    const bool showorder = !alt && findopt("showorder", 7, 0);
    if (int rc = chkopt()) return rc;
    dpc_guard dp;
    const int cls = leclass();
    if (cls == 2) {
        std::unique_ptr<anova_struct, void (*)(anova_struct*)> d(malloc_and_load_anova_struct(), qfree_anova_struct);
        regress_record r{};
        int k = 0;
        if (!d || !dmfind0("regress", mt_saved)) return error(301);
        if (int rc = anosummary(&r, &k)) return rc;
        namelist_guard names("vn");
        return mdoit(d.get(), k, d->constant ? 0 : 1, showorder, alt, 1);
    }
    if (cls == 9) {
        std::unique_ptr<manova_struct, void (*)(manova_struct*)> d(malloc_and_load_manova_struct(), qfree_manova_struct);
        if (!d) return error(301);
        namelist_guard names("mvn");
        const int p = d->ndeps;
        return mdoit(d.get(), d->ncols + d->constant, d->constant ? p - 1 : p, showorder, alt, p);
    }
    return error(301);
}
