// engine/estimation/ootable.cpp: the estimation output table every estimator prints (rules,
// header block, column header, coefficient rows, offset and ancillary notes, the clustering
// note) and ereturn display / matrix mlout, which show posted results in it.
//
// Layout of a coefficient row (78 columns): the name right-aligned in 12, " |", then after two
// blanks coefficient %9.0g, 2 blanks, standard error %9.0g, 1 blank, z or t %8.2f, 3 blanks,
// p-value %5.3f, 4 blanks, lower limit %9.0g, 3 blanks, upper limit %9.0g.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

constexpr const char* top_rule = "{hline 13}{c TT}{hline 64}";
constexpr const char* sep_rule = "{hline 13}{c +}{hline 64}";
constexpr const char* bottom_rule = "{hline 13}{c BT}{hline 64}";

void txt() { c_outlev = 1; }
void res() { c_outlev = 0; }

int rule(const char* markup)
{
    txt();
    spoutvmllev(markup);
    return newline();
}

void blanks(int n)
{
    if (n > 0) dupblnk(n);
}

// Right-aligned in width columns.
void rjustout(const std::string& s, int width)
{
    blanks(width - static_cast<int>(s.size()));
    spout21(s.c_str());
}

// A number formatted with its leading blanks removed.
std::string trimmed_number(const char* fmt, double x)
{
    sreforms(fmt, x);
    const char* p = outbuf;
    while (*p == ' ') ++p;
    return p;
}

// Splits "op.name" at its last period.
void splitop(const char* text, std::string* op, std::string* name)
{
    const char* dot = std::strrchr(text, '.');
    if (!dot) {
        op->clear();
        *name = text;
        return;
    }
    op->assign(text, dot);
    *name = dot + 1;
}

// The confidence level as short text, with a decimal comma under that setting.
std::string leveltext(double level)
{
    char buf[64];
    cistrofz(buf, level);
    std::string s = buf;
    if (nexum_dpc)
        for (char& c : s)
            if (c == '.') c = ',';
    return s;
}

int eDf()
{
    const double d = estval_get_double("df_r");
    return d < misval ? static_cast<int>(d) : -1;
}

}  // namespace

// ---- rules and stubs ----------------------------------------------------------------------------------

int oo_init()
{
    lastdep[0] = '\0';
    header_in_process = 0;
    return rule(top_rule);
}

int oo_init_straightline()
{
    lastdep[0] = '\0';
    header_in_process = 0;
    return rule("{hline 78}");
}

int oo_close() { return rule(bottom_rule); }
int oo_closeplus() { return rule(sep_rule); }

int oo_stub(const char* eqname)
{
    rule(sep_rule);
    if (!eqname) return stopflag;
    res();
    std::string n = abvar(eqname, 12);
    spout21(n.c_str());
    blanks(13 - static_cast<int>(n.size()));
    txt();
    spoutvmllev("{c |}");
    return newline();
}

int spoutbar(int no_bar)
{
    txt();
    return no_bar ? spout21(" ") : spoutvmllev("{c |}");
}

int outlongname(const char* name, const char* op, int no_bar)
{
    txt();
    const std::string n = abvar(name ? name : "", 12);
    if (!lastest_op) {
        rjustout(n, 12);
        spout21(" ");
        return spoutbar(no_bar);
    }
    auto bar = [&] { return no_bar ? spout21("  ") : spoutvmllev(" {c |}"); };
    const std::string o = op ? op : "";
    if (o.empty()) {
        rjustout(n, 12);
        return bar();
    }
    const std::string whole = o + "." + n;
    if (whole.size() <= 12) {
        rjustout(whole, 12);
        return bar();
    }
    // The operator on lines of its own, in pieces of twelve, the last ending with ".".
    std::string rest = o + ".";
    if (o.size() == 12) rest = o;
    while (!rest.empty()) {
        std::string piece = rest.substr(0, 12);
        rest.erase(0, piece.size());
        spout21(piece.c_str());
        blanks(12 - static_cast<int>(piece.size()));
        spout21(" ");
        spoutbar(no_bar);
        newline();
    }
    rjustout(n, 12);
    spout21(" ");
    return spoutbar(no_bar);
}

// ---- header block of the likelihood estimators ----------------------------------------------------------

int displayll(const char* label, double value)
{
    std::string l = label ? label : "";
    if (!l.empty() && l[0] >= 'a' && l[0] <= 'z') l[0] = static_cast<char>(l[0] - 'a' + 'A');
    txt();
    spout21(l.c_str());
    spout21(" = ");
    res();
    reforms("%10.0g", value);
    txt();
    return static_cast<int>(l.size()) + 3 + 10;
}

int prtol(double value)
{
    std::string s = " " + trimmed_number("%9.0g", value) + ")";
    txt();
    spout21(s.c_str());
    return static_cast<int>(s.size());
}

int oo_ml1(const ml_problem* p, const char* title)
{
    txt();
    newline();
    int col = 0;
    const std::string t = title ? title : "";
    if (p->status == 3 || p->status == 4) {
        if (!t.empty()) {
            spout21(t.c_str());
            newline();
        }
        spoutvml("{bf:convergence not achieved}");
        col = 24;
    } else {
        spout21(t.c_str());
        col = static_cast<int>(t.size());
    }
    blanks(50 - col);
    spout21("Number of obs   = ");
    res();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%10d", p->N);
    spout21(buf);
    txt();
    return newline();
}

int oo_ml2(const ml_problem* p)
{
    double stat = estval_get_double("chi2");
    if (stat >= misval) stat = estval_get_double("F");
    const double dfm = estval_get_double("df_m");
    const int df = dfm < misval ? static_cast<int>(dfm) : 0;
    char type[244];
    estuseshort("chi2type", type, sizeof type);
    type[4] = '\0';
    const bool link = std::strcmp(type, "Wald") == 0 && stat >= misval;

    txt();
    std::string left;
    int col = 0;
    if (p->status == 1 && p->tol_given) {
        spout21("(coefficient tolerance");
        col = 22 + prtol(p->tolerance);
    } else if (p->status == 2 && p->ltol_given) {
        spout21("(log-likelihood tolerance");
        col = 25 + prtol(p->ltolerance);
    } else if (p->status == 3) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "(stopped after %d iterations)", p->iterations);
        spout21(buf);
        col = static_cast<int>(std::strlen(buf));
    } else if (p->status == 4) {
        const char* q = "(estimated coefficients questionable)";
        spout21(q);
        col = static_cast<int>(std::strlen(q));
    }
    blanks(50 - col);
    std::string label = type[0] ? std::string(type) + " " : "";
    label += "chi2(" + std::to_string(df) + ")";
    if (link) spoutvml(("{help j_robustsingular:" + vml_escape(label) + "}").c_str());
    else spout21(label.c_str());
    blanks(16 - static_cast<int>(label.size()));
    spout21("= ");
    res();
    reforms(std::fabs(stat) > 1e7 && stat < misval ? "%10.0e" : "%10.2f", stat);
    txt();
    newline();

    const double prob = stat < misval ? chi2tail2(stat, df) : misval;
    const double r2p = estval_get_double("r2_p");
    if (r2p >= misval) {
        int w = displayll(p->crittype, p->value);
        blanks(50 - w);
        spout21("Prob > chi2     = ");
        res();
        reforms("%10.4f", prob);
        txt();
        newline();
    } else {
        blanks(50);
        spout21("Prob > chi2     = ");
        res();
        reforms("%10.4f", prob);
        txt();
        newline();
        int w = displayll(p->crittype, p->value);
        blanks(50 - w);
        spout21("Pseudo R2       = ");
        res();
        reforms(std::fabs(r2p) > 1000 ? "%10.0e" : "%10.4f", r2p);
        txt();
        newline();
    }
    return newline();
}

// ---- column header -----------------------------------------------------------------------------------

int oo_depvar(const char* name)
{
    if (lastdep[0]) {
        if (header_in_process) newline();
        std::string op, n;
        splitop(lastdep, &op, &n);
        outlongname(n.c_str(), op.c_str(), 0);
        header_in_process = 1;
    }
    std::snprintf(lastdep, sizeof lastdep, "%s", name ? name : "");
    return stopflag;
}

int oo_rchdr(int df, const char* title, const char* depname, const char* op, int no_bar, int beta)
{
    const char letter = df < 0 ? 'z' : 't';
    char vce[244];
    estval_use_vcetype(vce);
    txt();
    if (vce[0]) {
        if (!header_in_process) {
            blanks(13);
            spoutbar(no_bar);
        }
        blanks(18 - static_cast<int>(std::strlen(vce)) / 2);
        spout21(vce);
        newline();
    } else if (header_in_process) {
        newline();
    }
    outlongname(depname ? depname : "", op, no_bar);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%11s", title ? title : "");
    spout21(buf);
    if (df != -2) {
        std::snprintf(buf, sizeof buf, "   Std. Err.      %c    P>|%c|", letter, letter);
        spout21(buf);
        if (beta) {
            blanks(21);
            spout21("Beta");
        } else {
            const std::string l = leveltext(cilevel);
            blanks(7 - static_cast<int>(l.size()));
            spout21(("[" + l + "% Conf. Interval]").c_str());
        }
    }
    header_in_process = 0;
    lastdep[0] = '\0';
    return newline();
}

static int chdr_pending(int df, const char* title)
{
    std::string op, n;
    splitop(lastdep, &op, &n);
    return oo_rchdr(df, title, n.c_str(), op.c_str(), 0, 0);
}

int oo_chdr(const char* title) { return chdr_pending(eDf(), title); }
int oo_chdr_noV(const char* title) { return chdr_pending(-2, title); }
int old_oo_chdr(int df, const char* title)
{
    return oo_rchdr(df, title, lastdep, "", 0, 0);
}

// ---- coefficient rows ---------------------------------------------------------------------------------

void fillcoef(int eform, coef_row* r, double b, double v)
{
    r->se = r->stat = r->p = r->lo = r->hi = misval;
    r->b = eform ? std::exp(b) : b;
    if (!std::isfinite(r->b)) r->b = misval;
    double se = misval;
    if (v > 0 && v < misval) {
        se = std::sqrt(v);
        const double z = b / se;
        r->p = r->df < 0 ? 2 * nxnormal(-std::fabs(z)) : ttest2(std::fabs(z), r->df);
        r->stat = std::fabs(z) > 9999 ? misval : z;
        if (r->crit < misval) {
            r->lo = b - r->crit * se;
            r->hi = b + r->crit * se;
        }
    }
    if (!eform) {
        r->se = se;
        return;
    }
    if (r->b >= misval) {
        r->lo = r->hi = misval;
        return;
    }
    if (se < misval) r->se = r->b * se;
    if (r->lo < misval) r->lo = std::exp(r->lo);
    if (r->hi < misval) r->hi = std::exp(r->hi);
}

double coef_crit(int df, double level)
{
    return df < 0 ? inormal(1 - (1 - level / 100) / 2) : invttest2(level / 100, df);
}

int reformsb(const char* fmt, int n, double value)
{
    res();
    reforms(fmt, value);
    blanks(n);
    return stopflag;
}

int getoffsetstr(char* name, int* exposure, int eq)
{
    char buf[244];
    estuseshort("offset", buf, sizeof buf);
    if (!buf[0]) {
        char key[32];
        std::snprintf(key, sizeof key, "offset%d", eq < 0 ? 1 : eq + 1);
        estuseshort(key, buf, sizeof buf);
    }
    name[0] = '\0';
    *exposure = 0;
    if (!buf[0]) return 0;
    if (std::strncmp(buf, "ln(", 3) == 0) {
        *exposure = 1;
        std::string s = buf + 3;
        size_t e = s.find(')');
        if (e != std::string::npos) s.resize(e);
        std::snprintf(name, 244, "%s", s.c_str());
    } else {
        std::snprintf(name, 244, "%s", buf);
    }
    return 1;
}

int outputoffset(int eq)
{
    char name[244];
    int exposure = 0;
    if (!getoffsetstr(name, &exposure, eq)) return 0;
    txt();
    const std::string n = abvar(name, 12);
    if (lastest_op) {
        spout21(n.c_str());
        blanks(12 - static_cast<int>(n.size()));
    } else {
        rjustout(n, 12);
    }
    spoutvmllev(" {c |}");
    spout21(exposure ? " (exposure)" : "   (offset)");
    return newline();
}

int old_oo_ccoef2(int eform, int n_anc, int df, int eqrow, int from, int to, int offset_eq, int has_V)
{
    int ncols = 0;
    auto* names = static_cast<mstripe_element*>(dmfind("colnames", mt_colnames, &ncols));
    if (!names) return 950;
    dynmattype = mt_saved;
    matrix_handle b, V;
    matset("_b", &b);
    if (has_V) matset("VCE", &V);
    if (!b.block) return 0;
    const int count = b.cols;
    int first = 0, last = count, anc = 0;
    if (from == -1) {
        if (eform) last = count - n_anc;
        else anc = n_anc;
    } else {
        first = from;
        last = to;
    }
    if (last > count) last = count;
    coef_row row{};
    row.crit = misval;
    row.df = -1;
    if (has_V) {
        row.df = df;
        row.crit = coef_crit(df, cilevel);
    }
    const int firstanc = count - anc;
    bool ancshown = false;
    for (int i = first; i < last; ++i) {
        if (anc && i == firstanc) {
            outputoffset(offset_eq);
            rule(sep_rule);
            ancshown = true;
        }
        if (eform && i < ncols && std::strcmp(names[i].siname, "_cons") == 0 && !names[i].opname[0]) continue;
        divarstub(names, i < ncols ? i : ncols - 1, ncols, 14);
        blanks(2);
        const double bi = matel(&b, eqrow, i);
        if (has_V) {
            double v = misval;
            const int pos = eqrow * count + i;
            if (V.block && pos < V.rows) v = matel(&V, pos, pos);
            fillcoef(eform, &row, bi, v);
            if (row.b == 0 && row.se >= misval) {
                res();
                spout21("(dropped)");
            } else {
                reformsb("%9.0g", 2, row.b);
                reformsb("%9.0g", 1, row.se);
                if (i < firstanc) {
                    reformsb("%8.2f", 3, row.stat);
                    reformsb("%5.3f", 4, row.p);
                    reformsb("%9.0g", 3, row.lo);
                    reformsb("%9.0g", 0, row.hi);
                } else if (i == firstanc) {
                    txt();
                    if (anc == 1) {
                        blanks(10);
                        spout21("(Ancillary parameter)");
                    } else {
                        blanks(9);
                        spout21("(Ancillary parameters)");
                    }
                }
            }
        } else {
            reformsb("%9.0g", 0, eform ? std::exp(bi) : bi);
        }
        txt();
        newline();
        if (poll_break()) return 1;
    }
    if (!ancshown) outputoffset(offset_eq);
    return stopflag;
}

int oo_ccoef2(int eform, int n_anc, int eqrow, int from, int to, int offset_eq, int has_V)
{
    return old_oo_ccoef2(eform, n_anc, has_V ? eDf() : -1, eqrow, from, to, offset_eq, has_V);
}

int oo_ccoef(int eform, int n_anc, int eqrow) { return oo_ccoef2(eform, n_anc, eqrow, -1, -1, eqrow, 1); }

int old_oo_ccoef(int eform, int n_anc, int df, int eqrow)
{
    return old_oo_ccoef2(eform, n_anc, df, eqrow, -1, -1, eqrow, 1);
}

// ---- the clustering note -----------------------------------------------------------------------------

int mentioncluster()
{
    char prefix[244], var[244], n[244];
    estval_use_clustvar(var);
    if (!var[0]) return 0;
    estval_use_prefix(prefix);
    estval_use_N_clust(n);
    const bool repl = std::strcmp(prefix, "bootstrap") == 0 || std::strcmp(prefix, "jackknife") == 0;
    std::string head, mid;
    if (n[0]) {
        head = repl ? "(Replications based on " : "(Std. Err. adjusted for ";
        mid = " clusters in ";
    } else {
        head = repl ? "(Replications based on clustering on " : "(Std. Err. adjusted for clustering on ";
    }
    const int len = static_cast<int>(head.size() + std::strlen(n) + mid.size() + std::strlen(var) + 1);
    txt();
    blanks(78 - len);
    spout21(head.c_str());
    if (n[0]) {
        res();
        spout21(n);
        txt();
        spout21(mid.c_str());
    }
    spout21(var);
    spout21(")");
    return newline();
}

// ---- ereturn display, matrix mlout --------------------------------------------------------------------

int matout()
{
    if (int rc = parse_optsonly_afresh()) return rc;
    char title[16];
    findargasis("eform", 2, title, 12);
    const bool first = findopt("first", 1, 0);
    const bool plus = findopt("plus", 2, 0);
    const int neq = findopta("neq", 3, 0);
    if (int rc = findlevel(1)) return rc;
    if (int rc = chkopt()) return rc;
    const int cls = leclass();
    if (cls != 6 && cls != 7) return error(301);

    const posting_record* rec = get_posting_record();
    killus();
    if (rec) {
        if (rec->N > 0 && rec->N != 1000000) usresult[1] = rec->N;
        if (rec->columns > 0) usresult[3] = rec->columns;
        usresult[5] = estval_get_double("df_r");
    }
    if (!rec || !rec->has_b) return 0;
    const bool eform = title[0] != '\0';

    mentioncluster();
    oo_init();
    std::snprintf(lastdep, sizeof lastdep, "%s", rec->depname);
    const char* coltitle = eform ? title : "Coef.";
    if (rec->has_V) oo_chdr(coltitle);
    else oo_chdr_noV(coltitle);

    const int hasV = rec->has_V;
    int ncols = 0;
    auto* names = static_cast<mstripe_element*>(dmfind("colnames", mt_colnames, &ncols));
    if (!names) return 950;
    if (!rec->eqnames) {
        oo_stub(nullptr);
        if (int rc = oo_ccoef2(eform, 0, 0, 0, ncols, -1, hasV)) return rc;
    } else if (first) {
        int end = 1;
        while (end < ncols && std::strcmp(names[end].eqname, names[0].eqname) == 0) ++end;
        oo_stub(nullptr);
        if (int rc = oo_ccoef2(eform, 0, 0, 0, end, 0, hasV)) return rc;
    } else {
        int eq = 0;
        for (int start = 0; start < ncols; ++eq) {
            if (neq > 0 && eq >= neq) break;
            int end = start + 1;
            while (end < ncols && std::strcmp(names[end].eqname, names[start].eqname) == 0) ++end;
            const std::string eqname = names[start].eqname[0] ? names[start].eqname : "_";
            oo_stub(eqname.c_str());
            if (int rc = oo_ccoef2(eform, 0, 0, start, end, eq, hasV)) return rc;
            // colnames may have moved while the rows were printed: find it again.
            names = static_cast<mstripe_element*>(dmfind("colnames", mt_colnames, &ncols));
            if (!names) return 950;
            start = end;
        }
    }
    return plus ? oo_closeplus() : oo_close();
}
