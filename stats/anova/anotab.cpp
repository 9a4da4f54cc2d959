// stats/anova/anotab.cpp: row stubs of terms and design columns, and the ANOVA table: the
// header of fit statistics, one row per term (error terms where their tested terms need
// them), the Residual and Total rows. Labels at the text level, numbers at the result level.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/anova/anova_internal.h"
#include "stats/linear/linear.h"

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

void append(char* line, const char* s)
{
    const size_t len = std::strlen(line);
    std::snprintf(line + len, 32 - len, "%s", s);
}

std::string abname(int mv)
{
    return abvar(vnname(mv), 11);
}

}  // namespace

void anostub(const ano_design* d, int pos, int width, char lines[4][32])
{
    for (int i = 0; i < 4; ++i) lines[i][0] = '\0';
    int cur = 0;
    const int n = term_n(d, pos);
    for (int k = 0; k < n; ++k) {
        const std::string name = abname(term_var(d, pos, k));
        const int extra = k < n - 1 ? 1 : 0;
        if (static_cast<int>(std::strlen(lines[cur]) + name.size()) + extra >= width && lines[cur][0]) {
            if (cur == 3) {
                // No fifth line: the fourth says the stub goes on.
                std::snprintf(lines[3], 32, "etc.");
                return;
            }
            ++cur;
        }
        append(lines[cur], name.c_str());
        const int op = term_op(d, pos, k);
        if (k < n - 1) append(lines[cur], op == 1 ? "*" : op == 2 ? "|" : "");
    }
}

int findstublen(const ano_design* d)
{
    int w = 10;
    char lines[4][32];
    for (int pos = termnext(d, -1); pos >= 0; pos = termnext(d, pos)) {
        anostub(d, pos, 24, lines);
        for (auto& l : lines) w = std::max(w, static_cast<int>(std::strlen(l)));
    }
    return w + 1;
}

void anohead(const ano_design* d, int j, char* p1, char* p2, char* p3)
{
    char* p[3] = {p1, p2, p3};
    for (char* q : p) q[0] = '\0';
    if (j == 0 && d->constant) {
        std::strcpy(p1, "_cons");
        return;
    }
    const int col = j + (d->constant ? 1 : 2);
    int pos = -1, cell = 0;
    if (!findterm2(d, col, &pos, &cell)) return;
    int cur = 0;
    if (cell == 0) {
        // The term's name on one long line.
        std::string s;
        const int n = term_n(d, pos);
        for (int k = 0; k < n; ++k) {
            s += abname(term_var(d, pos, k));
            const int op = term_op(d, pos, k);
            if (k < n - 1) s += op == 1 ? "*" : op == 2 ? "|" : "";
        }
        std::snprintf(p1, 81, "%s", s.c_str());
        cur = 1;
    }
    const int n = term_n(d, pos);
    std::string lv(n == 1 ? 10 : n == 2 ? 7 : 0, ' ');
    bool any = false;
    const unsigned char* c = &d->terms[cell_pos(d, pos, cell)];
    std::string lines[3];
    for (int k = 0; k < n; ++k) {
        const int level = anoldvn(c + 2 + 6 * k);
        char buf[16];
        if (level) {
            std::snprintf(buf, sizeof buf, "%2d", level);
            any = true;
        } else {
            std::snprintf(buf, sizeof buf, "  ");
        }
        lv += buf;
        if (k == 3) {
            lines[cur] += lv;
            lv.clear();
            cur = std::min(cur + 1, 2);
        } else if (k < n - 1) {
            lv += " ";
        }
    }
    if (!lv.empty()) lines[cur] += lv;
    for (int i = 0; i < 3; ++i)
        if (!lines[i].empty()) {
            const size_t len = std::strlen(p[i]);
            std::snprintf(p[i] + len, 81 - len, "%s", lines[i].c_str());
        }
    if (!any) {
        p2[0] = '\0';
        p3[0] = '\0';
    }
}

void anoterm(const ano_design* d, int j, char* out)
{
    out[0] = '\0';
    if (j == 0 && d->constant) {
        std::strcpy(out, "_cons");
        return;
    }
    int pos = -1, cell = 0;
    if (!findterm2(d, j + (d->constant ? 1 : 2), &pos, &cell)) return;
    const unsigned char* c = &d->terms[cell_pos(d, pos, cell)];
    std::string s;
    for (int k = 0; k < term_n(d, pos); ++k) {
        if (k) s += "*";
        s += vnname(term_var(d, pos, k));
        const int level = anoldvn(c + 2 + 6 * k);
        if (level) s += "[" + std::to_string(level) + "]";
    }
    std::snprintf(out, 81, "%s", s.c_str());
}

int sethdr(const anova_tdf* t, int width, char lines[4][32])
{
    for (int i = 0; i < 4; ++i) lines[i][0] = '\0';
    int cur = 0;
    bool done = false;
    for (int g = 0, from = 0; g < t->ngroups && !done; from = t->groupend[g++]) {
        for (int i = from; i < t->groupend[g]; ++i) {
            const bool last = i == t->groupend[g] - 1;
            const std::string name = abname(t->tvars[i]);
            if (static_cast<int>(std::strlen(lines[cur]) + name.size()) + (last ? 0 : 1) >= width && lines[cur][0]) {
                const size_t len = std::strlen(lines[cur]);
                if (len && lines[cur][len - 1] == ' ') lines[cur][len - 1] = '\0';
                if (cur == 3) {
                    std::snprintf(lines[3], 32, "etc.");
                    done = true;
                    break;
                }
                ++cur;
            }
            append(lines[cur], name.c_str());
            if (last) {
                if (g < t->ngroups - 1) append(lines[cur], " ");
            } else {
                append(lines[cur], t->tflags[i] == 1 ? "*" : t->tflags[i] == 2 ? "|" : "");
            }
        }
    }
    int w = 0;
    for (int i = 0; i < 4; ++i) w = std::max(w, static_cast<int>(std::strlen(lines[i])));
    return w;
}

int prtot(int sstype, int w)
{
    newline();
    blanks(18);
    text("Source ");
    txt();
    spoutvmllev("{c |}");
    text(sstype == 1 ? "  Partial SS    " : "    Seq. SS     ");
    text("df       MS           F     Prob > F");
    const int rc = newline();
    seperat(w);
    return rc;
}

void seperat(int w)
{
    blanks(25 - w);
    char buf[64];
    std::snprintf(buf, sizeof buf, "{hline %d}{c +}{hline 52}", w);
    txt();
    spoutvmllev(buf);
    newline();
}

void seperat0()
{
    blanks(25);
    txt();
    spoutvmllev("{c |}");
    newline();
}

void line(char stub[4][32], int df, int dfd, double ss, double F)
{
    char buf[64];
    for (int i = 0; i < 4 && (i == 0 || stub[i][0]); ++i) {
        if (i) newline();
        std::snprintf(buf, sizeof buf, "%24s ", stub[i]);
        text(buf);
        spoutvml("{c |} ");
    }
    if (df == 0) {
        number("%11.0g", 0);
        res();
        spout21("     0");
    } else {
        number("%11.0g", ss);
        res();
        std::snprintf(buf, sizeof buf, "%6d", df);
        spout21(buf);
        blanks(1);
        number("%11.0g", ss < misval ? ss / df : misval);
        blanks(3);
        if (F < misval && F < 99999999) {
            number("%8.2f", F);
            blanks(4);
            number("%7.4f", ftail2(F, df, dfd));
        }
    }
    newline();
    search_event();
}

namespace {

void onestub(char stub[4][32], const char* s)
{
    for (int i = 0; i < 4; ++i) stub[i][0] = '\0';
    std::snprintf(stub[0], 32, "%s", s);
}

// The header, the term rows and the bottom rows from the values of every term.
int showtable(const ano_design* d, const std::vector<anova_term_values>& vals)
{
    regress_record r{};
    int k = 0;
    if (int rc = anosummary(&r, &k)) return rc;
    const int w = std::max(findstublen(d), 11);
    char buf[64];
    newline();
    blanks(27);
    text("Number of obs =");
    std::snprintf(buf, sizeof buf, "%8d", static_cast<int>(std::clamp(std::trunc(r.N), -2147483647.0, 2147483647.0)));
    res();
    spout21(buf);
    blanks(5);
    text("R-squared     =");
    if (r.r2 < misval) number("%8.4f", r.r2);
    if (newline()) return 1;
    blanks(27);
    text("Root MSE      =");
    number("%8.0g", r.mse >= 0 && r.mse < misval ? std::sqrt(r.mse) : misval);
    blanks(5);
    text("Adj R-squared =");
    if (r.r2_a < misval) number("%8.4f", r.r2_a);
    newline();
    if (prtot(d->sstype, w)) return 1;
    char stub[4][32];
    onestub(stub, "Model");
    line(stub, r.df_m, r.df_r, r.mss, r.F);
    seperat0();
    bool follow = false;
    int b = 0;
    for (int pos = termnext(d, -1); pos >= 0; pos = termnext(d, pos), ++b) {
        const anova_term_values& v = vals[static_cast<size_t>(b)];
        anostub(d, pos, 24, stub);
        auto errrow = [&] {
            line(stub, v.df, 0, v.ss, misval);
            seperat(w);
        };
        if (v.err == -2) {
            errrow();
            follow = false;
            continue;
        }
        if (follow) errrow();
        if (v.err == -1) {
            line(stub, v.df, r.df_r, v.ss, v.F);
            follow = false;
        } else {
            line(stub, v.df, v.dfd, v.ss, v.F);
            follow = v.err == anogettermnum(d, pos) + 1;
        }
    }
    seperat0();
    onestub(stub, "Residual");
    line(stub, r.df_r, 0, r.rss, misval);
    seperat(w);
    onestub(stub, "Total");
    line(stub, r.df_t, 0, r.tss, misval);
    if (dmfind0("repeated", mt_saved))
        if (int rc = reptab(static_cast<const anova_struct*>(d), w, vals)) return rc;
    return poll_break() ? 1 : 0;
}

}  // namespace

int anotabdisp(const anova_struct* d)
{
    regress_record r{};
    int k = 0;
    if (int rc = anosummary(&r, &k)) return rc;
    std::vector<anova_term_values> vals;
    char name[40];
    int b = 1;
    for (int pos = termnext(d, -1); pos >= 0; pos = termnext(d, pos), ++b) {
        anova_term_values v;
        v.err = term_err(d, pos);
        std::snprintf(name, sizeof name, "ss_%d", b);
        v.ss = estval_get_double(name);
        std::snprintf(name, sizeof name, "df_%d", b);
        const double df = estval_get_double(name);
        v.df = df < misval ? static_cast<int>(df) : 0;
        std::snprintf(name, sizeof name, "F_%d", b);
        v.F = estval_get_double(name);
        if (v.err >= 0) {
            std::snprintf(name, sizeof name, "dfdenom_%d", b);
            const double dd = estval_get_double(name);
            v.dfd = dd < misval ? static_cast<int>(dd) : 0;
        } else {
            v.dfd = r.df_r;
        }
        vals.push_back(v);
    }
    return showtable(d, vals);
}

int anotabrecomp(const anova_struct* d)
{
    regress_record r{};
    int k = 0;
    if (int rc = anosummary(&r, &k)) return rc;
    std::vector<anova_term_values> vals;
    if (int rc = anocompute(d, d->sstype, &vals)) return rc;
    return showtable(d, vals);
}
