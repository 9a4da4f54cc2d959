// stats/linear/reg3.cpp: the regression results table from what regression (or analysis of
// variance) stored: the record "regress", "VCE", "_b", "s2" and the column stripe. A header
// (the sums-of-squares table for model-based variances, a short block for robust ones), then
// one row per coefficient. Labels at the text level, numbers at the result level.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/linear/linear.h"
#include "stats/linear/regress_internal.h"

namespace {

void txt() { c_outlev = 1; }
void res() { c_outlev = 0; }

void text(const char* s)
{
    txt();
    spout21(s);
}

void number(const char* fmt, double v)
{
    res();
    reforms(fmt, v);
}

void blanks(int n)
{
    txt();
    dupblnk(n);
}

// A rule of 13, the junction ("-" straight, "+" otherwise), and w - 4 more.
int drawline(int w, bool straight)
{
    txt();
    char buf[64];
    std::snprintf(buf, sizeof buf, "{hline 13}{char %c}{hline %d}", straight ? '-' : '+', w - 4);
    return spoutvmllev(buf);
}

int spprob(const char* label, double v)
{
    blanks(11);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%-14s= ", label);
    text(buf);
    number("%7.4f", v);
    return newline();
}

void spanova(const char* label, double ss, int df)
{
    char buf[40];
    blanks(4);
    std::snprintf(buf, sizeof buf, "%8s ", label);
    text(buf);
    txt();
    spoutvml("{char |} ");
    number("%11.0g", ss);
    res();
    std::snprintf(buf, sizeof buf, "%6d ", df);
    spout21(buf);
    number("%11.0g", df == 0 ? misval : ss / df);
}

void fline(int df_m, int df_r, double F)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "F(%3d,%6ld) =", df_m, static_cast<long>(df_r));
    text(buf);
    number("%8.2f", F > 99999 ? misval : F);
}

int topstub(const regress_record& r, bool iv)
{
    if (iv) {
        newline();
        text("Instrumental variables (2SLS) regression");
        newline();
    }
    newline();
    text("      Source ");
    txt();
    spoutvml("{c |}");
    text("       SS       df       MS              Number of obs =");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%8d", static_cast<int>(std::trunc(r.N)));
    res();
    spout21(buf);
    newline();
    drawline(34, false);
    blanks(11);
    fline(r.df_m, r.df_r, r.F);
    newline();
    spanova("Model", r.mss, r.df_m);
    spprob("Prob > F", ftail2(r.F, r.df_m, r.df_r));
    spanova("Residual", r.rss, r.df_r);
    spprob("R-squared", r.r2);
    drawline(34, false);
    spprob("Adj R-squared", r.r2_a);
    spanova("Total", r.tss, r.df_t);
    blanks(11);
    text("Root MSE      = ");
    number("%7.0g", r.mse < misval ? std::sqrt(r.mse) : misval);
    newline();
    return newline();
}

int rtopstub(const regress_record& r, bool iv)
{
    newline();
    text(iv ? "Instrumental variables (2SLS) r" : "Linear r");
    text("egression");
    blanks(iv ? 15 : 38);
    text("Number of obs =");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%8d", static_cast<int>(std::trunc(r.N)));
    res();
    spout21(buf);
    newline();
    blanks(55);
    if (r.F >= misval) {
        txt();
        spoutvml("{help j_robustsingular:");
        fline(r.df_m, r.df_r, misval);
        txt();
        spoutvml("}");
    } else {
        fline(r.df_m, r.df_r, r.F);
    }
    newline();
    blanks(44);
    spprob("Prob > F", ftail2(r.F, r.df_m, r.df_r));
    blanks(44);
    spprob("R-squared", r.r2);
    blanks(55);
    text("Root MSE      = ");
    number("%7.0g", r.mse < misval ? std::sqrt(r.mse) : misval);
    newline();
    return newline();
}

// The row label; 1 when the row is the hidden constant under eform.
int leftstub(const mstripe_element* cn, int i, int k, bool eform)
{
    if (eform && std::strcmp(cn[i].siname, "_cons") == 0) return 1;
    if (lastest_op) {
        divarstub(cn, i, k, 14);
        blanks(2);
        return 0;
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%12s ", abvar(cn[i].siname, 12));
    text(buf);
    txt();
    spoutvml("{c |}  ");
    return 0;
}

// The row label of design column i of an analysis of variance: the term and level headings
// one per line, the last padded to 16 columns (or, when longer, followed by a new line).
void anovastub(void* design, int i)
{
    if (!design || !anova_tests.anohead) {
        blanks(16);
        return;
    }
    char p[3][96] = {};
    anova_tests.anohead(design, i, p[0], p[1], p[2]);
    int last = -1;
    for (int j = 0; j < 3; ++j)
        if (p[j][0]) last = j;
    for (int j = 0; j < last; ++j)
        if (p[j][0]) {
            text(p[j]);
            newline();
        }
    if (last < 0) {
        blanks(16);
        return;
    }
    const int len = static_cast<int>(std::strlen(p[last]));
    text(p[last]);
    if (len < 16) {
        blanks(16 - len);
    } else {
        newline();
        blanks(16);
    }
}

void report(double b, double v, double df_r, double tc, bool beta, double stdb, bool eform)
{
    coef_row row{};
    row.df = static_cast<int32_t>(df_r);
    row.crit = beta ? 0 : tc;
    fillcoef(eform, &row, b, v);
    number("%9.0g", row.b);
    blanks(2);
    number("%9.0g", row.se == 0 ? misval : row.se);
    blanks(1);
    number("%8.2f", row.stat);
    blanks(3);
    number("%5.3f", row.p);
    if (beta) {
        blanks(16);
        number("%9.0g", stdb);
    } else {
        blanks(4);
        number("%9.0g", row.lo);
        blanks(3);
        number("%9.0g", row.hi);
    }
}

}  // namespace

int reg3(const unsigned char* mask, int beta, int header, const char* eform, int plus)
{
    const int cls = leclass();
    if (cls != 1 && cls != 8 && cls != 2) return error(301);
    const bool anova = cls == 2;
    const bool robust = cls == 8;
    regress_record r{};
    int k = 0;
    if (!dmuse("regress", mt_saved, &k, &r, sizeof r)) return error(301);
    const size_t ms = static_cast<size_t>(matsize);
    if (k > matsize) return error(908);
    std::unique_ptr<double[]> V(new (std::nothrow) double[ms * ms]());
    std::vector<double> b(ms + 1, 0.0), s2(ms + 1, 0.0);
    if (!V) return error(909);
    dynmattype = mt_saved;
    if (matload("VCE", V.get()) || matloadasvec("_b", b.data())) return error(908);
    if (beta && matloadasvec("s2", s2.data())) return error(908);
    int len = 0;
    auto* cn = static_cast<mstripe_element*>(dmfind("colnames", mt_colnames, &len));
    if (!anova && !cn) return error(301);
    const bool iv = !anova && dmfind("xrx", mt_saved, nullptr) != nullptr;
    if (!anova && r.hascons && k > 0) {
        if (V[(k - 1) * ms + k - 1] != 0) {
            txt();
            spout21("(note: ");
            spout21("hascons false)");
            newline();
        } else {
            --k;
        }
    }
    regrslt(r);
    if (s_outlev > 2) return 0;
    outlev_guard keep;
    if (header && (robust ? rtopstub(r, iv) : topstub(r, iv))) return 1;
    mentioncluster();
    if (anova)
        oo_init_straightline();
    else
        oo_init();
    std::string depop = r.depop;   // the record keeps "L2D."; the header adds its own period
    if (!depop.empty() && depop.back() == '.') depop.pop_back();
    oo_rchdr(r.df_r < 0 ? 0 : r.df_r, eform && eform[0] ? eform : "Coef.", r.depname, depop.c_str(), anova, beta);
    drawline(68, anova);
    newline();
    const double tc = invttest2(cilevel / 100, r.df_r);
    std::unique_ptr<void, void (*)(void*)> design(nullptr, [](void* d) {
        if (d && anova_tests.release) anova_tests.release(d);
    });
    if (anova && anova_tests.load) design.reset(anova_tests.load());
    for (int i = 0; i < k; ++i) {
        if (mask && !mask[i]) continue;
        if (anova)
            anovastub(design.get(), i);
        else if (leftstub(cn, i, len, eform && eform[0]))
            continue;
        const double vii = V[i * ms + i];
        if (vii != 0 || b[static_cast<size_t>(i)] != 0) {
            const double v = robust ? vii : r.mse * vii;
            double stdb = misval;
            if (beta && s2[static_cast<size_t>(i) + 1] != 0 && s2[0] != 0)
                stdb = b[static_cast<size_t>(i)] * std::sqrt(s2[static_cast<size_t>(i) + 1] / s2[0]);
            report(b[static_cast<size_t>(i)], v, r.df_r, tc, beta, stdb, eform && eform[0]);
        } else {
            text("(dropped)");
        }
        if (newline()) return 1;
    }
    txt();
    if (anova) {
        spoutvmllev("{hline 78}");
    } else {
        spoutvmllev("{hline 13}");
        spoutvml(plus ? "{c +}" : "{c BT}");
        spoutvml("{hline 64}");
    }
    return newline();
}
