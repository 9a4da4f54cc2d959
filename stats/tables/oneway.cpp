// stats/tables/oneway.cpp: oneway and tabulate with summarize(): one pass (two with weights)
// into at most 375 cells of running sums, found through the first-met hash lists of the
// categories; the summary tables, the analysis of variance with Bartlett's test and the
// multiple comparisons are derived from those sums.
// A cell sums its values about the value of its first observation, so a constant part shared
// by the values (readings near 1e6, weights near 107.87) cancels before any square is taken;
// cells are combined into margins and the total by their means and sums of squares about the
// means, which cannot go negative, and the means of cells are kept as offsets from the first
// value used, so that their differences keep the digits the constant part would take.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/startup.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/tables/tables.h"
#include "stats/tables/tables_internal.h"

namespace {

constexpr int maxcells = 375;

struct tas_options {
    int tabulate, means, standard, freq, obs, anova, missing, wrap, label, analytic;
    int bonferroni, sidak, scheffe, compare, analyse;
};

struct tas_cell {
    double y0 = 0;          // the value of the first observation
    compsum d1, d2, w;      // Σ ω (y - y0), Σ ω (y - y0)^2, Σ ω (ω = 1 without weights)
    int freq = 0, first = 0;
    int r = 0, c = 0;       // indices in the row and column lists
    double off = 0, ss = 0, obs = 0;   // after rpt1: mean - the table's reference, sum of squares, observations
};

// The sums of a set of observations: W = Σ ω, n observations, the mean as an offset from the
// table's reference value, ss = Σ ω (y - mean)^2, and of that the part between the cells the
// set was combined from.
struct moments {
    double W = 0, n = 0, off = 0, ss = 0, between = 0;
};

struct tas_stats {
    double mean = misval, sd = misval, freq = 0, ss = 0;
    double obs = 0;
    double off = 0, between = 0;   // the mean as an offset; the part of ss between cells
};

struct tas_table {
    double wtotal = 0;
    long long count = 0;
    double yref = 0;   // the first value used: the means are kept as offsets from it
    int rowvar = 0, colvar = 0, yvar = 0;
    bool weighted = false, analytic = true;
    std::vector<tas_cell> cells;   // sorted by (row, column) after the build
};

void txt(const char* s)
{
    c_outlev = 1;
    spout21(s);
}

void num(const char* fmt, double x)
{
    c_outlev = 0;
    reforms(fmt, x);
}

void inum(const char* fmt, long long n)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, n);
    c_outlev = 0;
    spout21(buf);
}

void rule(const char* fmt, int a, int b = 0, int c = 0)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    c_outlev = 1;
    spoutvmllev(buf);
}

void bar()
{
    c_outlev = 1;
    spoutvmllev("{c |}");
}

std::string varlabel(int v)
{
    char lab[400];
    getvarlab(v, lab);
    return lab[0] ? std::string(lab) : std::string(varlist[v - 1]);
}

const value_label_table* labels_of(int v, int on)
{
    if (!on || isstrtype(typlist[v - 1]) || !lbllist[v - 1][0]) return nullptr;
    return vlfind(lbllist[v - 1]);
}

// A category value at observation j: right-justified in width (strings cut to it).
void catval(int v, int j, const char* fmt, const value_label_table* vl, int width)
{
    c_outlev = 1;
    if (isstrtype(typlist[v - 1])) tbreformstr(v, j, width);
    else reformld(fmt, vl, width, nexum_data(v, j));
}

int tasopt(tas_options* o, bool oneway, bool onevar)
{
    *o = {};
    if (onevar) {
        o->anova = findopt("anova", 1, oneway ? 1 : 0);
        o->bonferroni = findopt("bonferroni", 1, 0);
        o->scheffe = findopt("scheffe", 2, 0);
        o->sidak = findopt("sidak", 2, 0);
        o->compare = o->bonferroni || o->scheffe || o->sidak;
        o->analyse = o->anova || o->compare;
    }
    o->tabulate = findopt("tabulate", 1, oneway ? 0 : 1);
    int m = findopt("means", 2, -1), s = findopt("standard", 2, -1), f = findopt("freq", 1, -1);
    int ob = findopt("obs", 1, -1);
    if (m < 0 && s < 0 && f < 0) {
        m = s = f = o->tabulate;
    } else if (m == 1) {
        if (s < 0) s = 0;
        if (f < 0) f = 0;
    } else {
        const int on = !(s == 1 || f == 1);
        if (m < 0) m = on;
        if (s < 0) s = on;
        if (f < 0) f = on;
    }
    o->means = m;
    o->standard = s;
    o->freq = f;
    o->tabulate = m || s || f || ob == 1;
    o->obs = ob < 0 ? (o->tabulate && weclause ? 1 : 0) : ob;
    o->wrap = findopt("wrap", 1, 0);
    o->missing = findopt("missing", 2, 0);
    o->label = findopt("label", 1, 1);
    findscal(1, 3);
    o->analytic = !weclause || wgttype == 1 ? 1 : 0;
    return chkopt();
}

// Whether observation j is missing for category variable v.
inline bool catmissing(int v, int j)
{
    if (isstrtype(typlist[v - 1])) return *dtaptr(v, j) == '\0';
    return nexum_data(v, j) >= misval;
}

// Whether observation j enters the table; *w its raw weight (1 without weights).
inline bool tasload(const tas_table& t, int missing, int j, double* w, double* y)
{
    if (!selobs(j)) return false;
    *w = 1;
    if (weclause) {
        *w = xeq(&wepgm, j);
        if (*w >= misval || *w <= 0) return false;
    }
    *y = nexum_data(t.yvar, j);
    if (*y >= misval) return false;
    if (!missing) {
        if (catmissing(t.rowvar, j)) return false;
        if (t.colvar && catmissing(t.colvar, j)) return false;
    }
    return true;
}

int tasbuild(tas_table* t, const tas_options& o, tb_list& rows, tb_list* cols)
{
    double wbar = 1;
    if (t->weighted) {
        double sum = 0;
        long long n = 0;
        for (int j = nobs1; j <= nobs2; ++j) {
            double w, y;
            if (tasload(*t, o.missing, j, &w, &y)) {
                if (!o.analytic && w != static_cast<double>(static_cast<int32_t>(w))) return error(401);
                sum += w;
                ++n;
            }
            if (poll_break()) return 1;
        }
        t->wtotal = sum;
        if (n) wbar = sum / static_cast<double>(n);
    }
    // cell number of each (row, column) index pair; rows and columns are each at most maxcells
    std::vector<int> index(static_cast<size_t>(maxcells) * (cols ? maxcells : 1), -1);
    for (int j = nobs1; j <= nobs2; ++j) {
        double w, y;
        if (tasload(*t, o.missing, j, &w, &y)) {
            const int r = tbadd(rows, j);
            if (r < 0) return -r;
            int c = 0;
            if (cols) {
                c = tbadd(*cols, j);
                if (c < 0) return -c;
            }
            int& slot = index[static_cast<size_t>(r) * (cols ? maxcells : 1) + c];
            if (slot < 0) {
                if (static_cast<int>(t->cells.size()) >= maxcells) return too_many_values(maxcells);
                slot = static_cast<int>(t->cells.size());
                tas_cell nc;
                nc.first = j;
                nc.r = r;
                nc.c = c;
                t->cells.push_back(nc);
            }
            tas_cell& cell = t->cells[static_cast<size_t>(slot)];
            if (cell.freq++ == 0) {
                cell.y0 = y;
                if (slot == 0) t->yref = y;
            }
            const double d = y - cell.y0;
            if (t->weighted) {
                const double om = w / wbar;
                cell.d1.add(om * d);
                cell.d2.add(om * d * d);
                cell.w.add(om);
            } else {
                cell.d1.add(d);
                cell.d2.add(d * d);
            }
        }
        if (poll_break()) return 1;
    }
    t->count = 0;
    for (tas_cell& c : t->cells) t->count += c.freq;
    if (!t->weighted) t->wtotal = static_cast<double>(t->count);
    // the cells in ascending order of (row value, column value)
    std::vector<int> rrank(static_cast<size_t>(rows.count())), crank(static_cast<size_t>(cols ? cols->count() : 1));
    const std::vector<int> ro = tbsrt(rows);
    for (size_t i = 0; i < ro.size(); ++i) rrank[static_cast<size_t>(ro[i])] = static_cast<int>(i);
    if (cols) {
        const std::vector<int> co = tbsrt(*cols);
        for (size_t i = 0; i < co.size(); ++i) crank[static_cast<size_t>(co[i])] = static_cast<int>(i);
    }
    for (tas_cell& c : t->cells) {
        c.r = rrank[static_cast<size_t>(c.r)];
        c.c = crank[static_cast<size_t>(c.c)];
    }
    std::sort(t->cells.begin(), t->cells.end(),
              [](const tas_cell& a, const tas_cell& b) { return a.r != b.r ? a.r < b.r : a.c < b.c; });
    return 0;
}

// The sums of one cell: its mean from the sums about its first value, and its sum of squares
// about the mean, which the shifted sums give without the cancellation of raw sums.
moments cell_moments(const tas_table& t, const tas_cell& c)
{
    moments m;
    m.n = c.freq;
    m.W = t.weighted ? c.w.value() : c.freq;
    if (m.W <= 0) return m;
    const double d1 = c.d1.value(), shift = d1 / m.W;
    m.off = (c.y0 - t.yref) + shift;
    m.ss = std::max(0.0, c.d2.value() - shift * d1);
    return m;
}

// The sums of the union of sets: Σ ss_i + Σ W_i (mean_i - mean)^2, the second sum kept apart
// as the part between the sets.
moments combine(const std::vector<moments>& parts)
{
    if (parts.size() == 1) return parts[0];
    moments m;
    compsum W, mw;
    for (const moments& p : parts) {
        m.n += p.n;
        W.add(p.W);
        mw.add(p.W * p.off);
    }
    m.W = W.value();
    if (m.W <= 0) return m;
    m.off = mw.value() / m.W;
    compsum within, between;
    for (const moments& p : parts) {
        within.add(p.ss);
        const double d = p.off - m.off;
        between.add(p.W * d * d);
    }
    m.between = between.value();
    m.ss = within.value() + m.between;
    return m;
}

tas_stats fillstat(const tas_table& t, const moments& m)
{
    tas_stats s;
    const double W = m.W, n = m.n;
    if (W <= 0) return s;
    s.off = m.off;
    s.mean = t.yref + m.off;
    double v = m.ss / W;
    s.ss = m.ss;
    s.between = m.between;
    double c;
    if (t.weighted) {
        s.freq = W / static_cast<double>(t.count) * t.wtotal;
        if (t.analytic) {
            s.obs = n;
            c = n;
        } else {
            s.obs = nxround(s.freq, 1);
            c = s.freq;
            s.ss *= s.freq / W;
            s.between *= s.freq / W;
        }
    } else {
        s.freq = s.obs = n;
        c = W;
    }
    if (c >= 2) v *= c / (c - 1);
    s.sd = std::sqrt(v);
    return s;
}

// The total record: all cells combined, its weight and observations the count used.
tas_stats filltabm(const tas_table& t)
{
    std::vector<moments> parts;
    parts.reserve(t.cells.size());
    for (const tas_cell& c : t.cells) parts.push_back(cell_moments(t, c));
    moments m = combine(parts);
    m.W = m.n = static_cast<double>(t.count);
    return fillstat(t, m);
}

struct formats {
    char stat[64], row[64], col[64];
};

// The statistics line of the one-way table.
int statline1(const tas_options& o, const formats& f, const tas_stats& s)
{
    if (o.means) {
        dupblnk(2);
        num(f.stat, s.mean);
    }
    if (o.standard) {
        dupblnk(2);
        num(f.stat, s.sd);
    }
    if (o.freq) {
        dupblnk(2);
        num("%10.0g", s.freq);
    }
    if (o.obs) inum("%12lld", static_cast<long long>(s.obs));
    return newline();
}

int nshown(const tas_options& o) { return o.means + o.standard + o.freq + o.obs; }

int rpt1(tas_table& t, const tas_options& o, tas_stats* total, double* rss)
{
    const int rv = t.rowvar;
    const bool rstr = isstrtype(typlist[rv - 1]);
    const int k = nshown(o);
    const int d = 12 * k;
    int s = 12;
    if (rstr) s = std::max(12, std::min(static_cast<int>(typlist[rv - 1]), 70 - 12 * k));
    formats f;
    suform("%10.0g", fmtlist[t.yvar - 1], f.stat);
    suformd("%9.0g", fmtlist[rv - 1], f.row);
    const value_label_table* vl = labels_of(rv, o.label);
    const bool show = o.tabulate != 0;
    if (show) {
        if (newline()) return 1;
        const std::string title = "Summary of " + varlabel(t.yvar);
        if (int rc = tabstub(varlabel(rv).c_str(), s, title.c_str(), d)) return rc;
        c_outlev = 1;
        if (o.means) txt("        Mean");
        if (o.standard) txt("   Std. Dev.");
        if (o.freq) txt("       Freq.");
        if (o.obs) txt("        Obs.");
        if (newline()) return 1;
        rule("{hline %d}{c +}{hline %d}", s, d);
        if (newline()) return 1;
    }
    *total = filltabm(t);
    compsum within;
    for (tas_cell& c : t.cells) {
        const tas_stats st = fillstat(t, cell_moments(t, c));
        c.off = st.off;
        c.ss = st.ss;
        c.obs = st.obs;
        within.add(st.ss);
        if (!show) continue;
        if (rstr) {
            catval(rv, c.first, f.row, vl, s - 1);
        } else {
            dupblnk(2);
            catval(rv, c.first, f.row, vl, 9);
        }
        txt(" ");
        bar();
        if (statline1(o, f, st)) return 1;
    }
    *rss = within.value();
    if (show) {
        rule("{hline %d}{c +}{hline %d}", s, d);
        if (newline()) return 1;
        dupblnk(s - 6);
        txt("Total ");
        bar();
        if (statline1(o, f, *total)) return 1;
    }
    return 0;
}

// The two-way table of means.
int rpt2(const tas_table& t, const tas_options& o, const tb_list& rows, const tb_list& cols)
{
    const int rv = t.rowvar, cv = t.colvar;
    const bool rstr = isstrtype(typlist[rv - 1]), cstr = isstrtype(typlist[cv - 1]);
    int stub = 10;
    if (rstr && typlist[rv - 1] > 9) stub = std::min(static_cast<int>(typlist[rv - 1]), 40);
    const int perpanel = o.wrap ? 10 : (66 - stub) / 11;
    formats f;
    suform("%10.0g", fmtlist[t.yvar - 1], f.stat);
    suformd("%9.0g", fmtlist[rv - 1], f.row);
    suformd("%9.0g", fmtlist[cv - 1], f.col);
    const value_label_table* rvl = labels_of(rv, o.label);
    const value_label_table* cvl = labels_of(cv, o.label);
    const int nc = cols.count(), nr = rows.count();
    // the cell of each (row rank, column rank), -1 when the pair never occurs; the first
    // observation of each column value
    std::vector<int> cellof(static_cast<size_t>(nr) * nc, -1), colobs(static_cast<size_t>(nc), 0);
    std::vector<int> rowobs(static_cast<size_t>(nr), 0);
    for (size_t i = 0; i < t.cells.size(); ++i) {
        const tas_cell& c = t.cells[i];
        if (cellof[static_cast<size_t>(c.r) * nc + c.c] < 0) cellof[static_cast<size_t>(c.r) * nc + c.c] = static_cast<int>(i);
        if (!colobs[static_cast<size_t>(c.c)] || c.first < colobs[static_cast<size_t>(c.c)]) colobs[static_cast<size_t>(c.c)] = c.first;
        if (!rowobs[static_cast<size_t>(c.r)]) rowobs[static_cast<size_t>(c.r)] = c.first;
    }
    auto cellstat = [&](int r, int c) {
        const int i = cellof[static_cast<size_t>(r) * nc + c];
        if (i < 0) return fillstat(t, moments{});
        return fillstat(t, cell_moments(t, t.cells[static_cast<size_t>(i)]));
    };
    auto margin = [&](int r, int c) {   // r < 0: column margin; c < 0: row margin
        std::vector<moments> parts;
        for (const tas_cell& x : t.cells)
            if ((r < 0 || x.r == r) && (c < 0 || x.c == c)) parts.push_back(cell_moments(t, x));
        return fillstat(t, combine(parts));
    };

    // title
    std::vector<std::string> names;
    if (o.means) names.emplace_back("Means");
    if (o.standard) names.emplace_back("Standard Deviations");
    if (o.freq) names.emplace_back("Frequencies");
    if (o.obs) names.emplace_back("Number of Observations");
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) list += i + 1 == names.size() ? " and " : ", ";
        list += names[i];
    }
    const std::string ylab = varlabel(t.yvar);
    std::vector<std::string> title;
    if (text_columns(list) + 4 + text_columns(ylab) > 74) {
        title.push_back(list);
        title.push_back("of " + ylab);
    } else {
        title.push_back(list + " of " + ylab);
    }
    if (newline()) return 1;
    for (const std::string& line : title) {
        dupblnk(std::max(0, (75 - text_columns(line)) / 2));
        txt(line.c_str());
        if (newline()) return 1;
    }

    auto statlines = [&](const std::vector<tas_stats>& cells, const tas_stats& right, int indentfirst) -> int {
        bool first = true;
        for (int which = 0; which < 4; ++which) {
            const int on = which == 0 ? o.means : which == 1 ? o.standard : which == 2 ? o.freq : o.obs;
            if (!on) continue;
            if (!first || indentfirst) {
                dupblnk(stub + 1);
                bar();
            }
            first = false;
            auto val = [&](const tas_stats& s) {
                const double x = which == 0 ? s.mean : which == 1 ? s.sd : which == 2 ? s.freq : s.obs;
                num(which < 2 ? f.stat : "%10.0g", x);
            };
            for (const tas_stats& s : cells) {
                val(s);
                txt(" ");
            }
            bar();
            val(right);
            if (newline()) return 1;
        }
        return 0;
    };

    const int nshow = nshown(o);
    const std::string clab = varlabel(cv);
    for (int c0 = 0; c0 < nc; c0 += perpanel) {
        const int c1 = std::min(nc, c0 + perpanel);
        const int pc = c1 - c0;
        if (newline()) return 1;
        if (int rc = tabstub(varlabel(rv).c_str(), stub + 1, clab.c_str(), 10 * pc)) return rc;
        for (int c = c0; c < c1; ++c) {
            txt(" ");
            if (cstr) catval(cv, colobs[static_cast<size_t>(c)], f.col, cvl, 9);
            else catval(cv, colobs[static_cast<size_t>(c)], f.col, cvl, 9);
            txt(" ");
        }
        bar();
        txt("     Total");
        if (newline()) return 1;
        auto hrule = [&]() {
            rule("{hline %d}{c +}{hline %d}{c +}{hline 10}", stub + 1, 11 * pc);
            return newline();
        };
        if (hrule()) return 1;
        for (int r = 0; r < nr; ++r) {
            if (r > 0 && nshow > 1 && hrule()) return 1;
            if (rstr) {
                catval(rv, rowobs[static_cast<size_t>(r)], f.row, rvl, stub);
                txt(" ");
            } else {
                txt(" ");
                catval(rv, rowobs[static_cast<size_t>(r)], f.row, rvl, 9);
                txt(" ");
            }
            bar();
            std::vector<tas_stats> cs;
            for (int c = c0; c < c1; ++c) cs.push_back(cellstat(r, c));
            if (statlines(cs, margin(r, -1), 0)) return 1;
        }
        if (hrule()) return 1;
        dupblnk(stub - 5);
        txt("Total ");
        bar();
        std::vector<tas_stats> cs;
        for (int c = c0; c < c1; ++c) cs.push_back(margin(-1, c));
        if (statlines(cs, margin(-1, -1), 0)) return 1;
    }
    return 0;
}

double siglev(int method, int groups, double df, double t)
{
    const double m = groups * (groups - 1) / 2.0;
    double p;
    if (method == 2) {
        p = ftail2(t * t / (groups - 1), groups - 1, df);
    } else {
        p = ttest2(t, df);
        if (p >= misval) return misval;
        p = method == 1 ? p * m : 1 - nxpow(1 - p, m);
    }
    if (p >= misval) return misval;
    return std::min(p, 1.0);
}

int centred(const std::string& line)
{
    dupblnk(std::max(0, (78 - text_columns(line)) / 2));
    txt(line.c_str());
    return newline();
}

int dotitle(int yv, int gv)
{
    auto text = [](int v) {
        char lab[400];
        getvarlab(v, lab);
        return lab[0] ? std::string(lab) : std::string(abvar(varlist[v - 1], 12));
    };
    const std::string y = text(yv), g = text(gv);
    const std::string one = "Comparison of " + y + " by " + g;
    if (text_columns(one) <= 77) return centred(one);
    if (text_columns(y) + 14 <= 77) {
        if (centred("Comparison of " + y)) return 1;
    } else {
        if (centred("Comparison of") || centred(y)) return 1;
    }
    if (text_columns(g) <= 74) return centred("by " + g);
    return centred("by") || centred(g);
}

int tasmc(int method, const tas_table& t, const tas_options& o, double dfr, double msr)
{
    const int k = static_cast<int>(t.cells.size());
    const int gv = t.rowvar;
    if (newline()) return 1;
    if (dotitle(t.yvar, gv)) return 1;
    static const char* const lines[] = {"", "(Bonferroni)", "(Scheffe)", "(Sidak)"};
    static const int lead[] = {0, 32, 34, 35};
    dupblnk(lead[method]);
    txt(lines[method]);
    if (newline()) return 1;
    formats f;
    suform("%8.0g", fmtlist[t.yvar - 1], f.stat);
    suformd("%8.0g", fmtlist[gv - 1], f.row);
    const value_label_table* vl = labels_of(gv, o.label);
    const int per = o.wrap ? std::max(1, k - 1) : 6;
    for (int c0 = 0; c0 < k - 1; c0 += per) {
        const int c1 = std::min(k - 1, c0 + per);
        if (newline()) return 1;
        txt("Row Mean-");
        bar();
        if (newline()) return 1;
        txt("Col Mean ");
        bar();
        for (int j = c0; j < c1; ++j) {
            dupblnk(3);
            catval(gv, t.cells[static_cast<size_t>(j)].first, f.row, vl, 8);
        }
        if (newline()) return 1;
        rule("{hline 9}{c +}{hline %d}", 11 * (c1 - c0));
        if (newline()) return 1;
        for (int i = c0 + 1; i < k; ++i) {
            const tas_cell& ci = t.cells[static_cast<size_t>(i)];
            catval(gv, ci.first, f.row, vl, 8);
            txt(" ");
            bar();
            const int jend = std::min(i, c1);
            for (int j = c0; j < jend; ++j) {
                dupblnk(3);
                num(f.stat, ci.off - t.cells[static_cast<size_t>(j)].off);
            }
            if (newline()) return 1;
            dupblnk(9);
            bar();
            for (int j = c0; j < jend; ++j) {
                const tas_cell& cj = t.cells[static_cast<size_t>(j)];
                double p = misval;
                if (msr < misval && dfr > 0) {
                    const double se = std::sqrt(msr * (1 / ci.obs + 1 / cj.obs));
                    if (se > 0) p = siglev(method, k, dfr, std::fabs(ci.off - cj.off) / se);
                }
                if (p >= misval) {
                    dupblnk(8);
                    num("%1.0f", misval);
                } else {
                    dupblnk(2);
                    num("%9.3f", p);
                }
            }
            if (newline()) return 1;
            if (i < k - 1) {
                dupblnk(9);
                bar();
                if (newline()) return 1;
            }
        }
    }
    return 0;
}

int anovaline(const char* source, double ss, long long df, double ms, double F, double pF)
{
    txt(source);
    dupblnk(5);
    num("%11.0g", ss);
    inum("%7lld", df);
    dupblnk(2);
    num("%11.0g", ms);
    if (F < misval) {
        dupblnk(2);
        num("%8.2f", F);
        dupblnk(4);
        num("%7.4f", pF);
    }
    return newline();
}

int tasano(const tas_table& t, const tas_options& o, const tas_stats& total, double rss)
{
    const int k = static_cast<int>(t.cells.size());
    const double N = total.obs, SSW = rss, SSB = total.between, SST = SSW + SSB;
    const double dfm = k - 1, dft = N - 1, dfr = dft - dfm;
    const double msb = dfm != 0 ? SSB / dfm : misval;
    const double msw = dfr != 0 ? SSW / dfr : misval;
    const double mst = dft != 0 ? SST / dft : misval;
    const double F = msb < misval && msw < misval && msw != 0 ? msb / msw : misval;
    const double pF = F < misval ? ftail2(F, dfm, dfr) : misval;

    int single = 0, multiple = 0, m = 0;
    double Np = 0, suminv = 0;
    compsum pooled;
    // the cells that take part in Bartlett's test: two observations or more, not all equal
    auto variance = [](const tas_cell& c) { return c.obs < 2 ? 0.0 : c.ss / (c.obs - 1); };
    for (const tas_cell& c : t.cells) {
        const double n = c.obs;
        if (n < 2) {
            ++single;
            continue;
        }
        if (!(variance(c) > 0)) {
            ++multiple;
            continue;
        }
        ++m;
        Np += n;
        pooled.add(c.ss);
        suminv += 1 / (n - 1);
    }
    double chi2 = 0, dfb = 0, pb = 0;
    if (m > 1 && Np > m) {
        const double sp2 = pooled.value() / (Np - m);
        // (N' - m) ln Sp^2 - Σ (n_i - 1) ln s_i^2 taken as Σ (n_i - 1) (t_i - 1 - ln t_i) with
        // t_i = s_i^2 / Sp^2 (the t_i - 1 add to 0): no cancellation when the variances are
        // nearly equal, and never below 0
        compsum lr;
        for (const tas_cell& c : t.cells) {
            const double s2 = variance(c);
            if (!(s2 > 0)) continue;
            const double d = (s2 - sp2) / sp2;
            lr.add((c.obs - 1) * std::max(0.0, d - std::log1p(d)));
        }
        chi2 = lr.value() / (1 + (suminv - 1 / (Np - m)) / (3.0 * (m - 1)));
        dfb = m - 1;
        pb = chi2tail2(chi2, dfb);
        if (pb >= misval) pb = 0;
    }

    const std::pair<const char*, double> saved[] = {{"N", N},        {"mss", SSB}, {"df_m", dfm}, {"rss", SSW},
                                                    {"df_r", dfr},   {"F", F},     {"chi2bart", chi2},
                                                    {"df_bart", dfb}};
    for (const auto& [name, x] : saved)
        if (int rc = retval_set_scalar(name, x)) return rc;
    usresult[1] = N;
    usresult[2] = SSB;
    usresult[3] = dfm;
    usresult[4] = SSW;
    usresult[5] = dfr;
    usresult[6] = F;
    usresult[10] = chi2;
    usresult[11] = dfb;

    if (o.anova) {
        if (newline()) return 1;
        dupblnk(24);
        txt("Analysis of Variance");
        if (newline()) return 1;
        txt("    Source              SS         df      MS            F     Prob > F");
        if (newline()) return 1;
        rule("{hline %d}", 72);
        if (newline()) return 1;
        if (anovaline("Between groups", SSB, static_cast<long long>(dfm), msb, F, pF)) return 1;
        if (anovaline(" Within groups", SSW, static_cast<long long>(dfr), msw, misval, misval)) return 1;
        rule("{hline %d}", 72);
        if (newline()) return 1;
        if (anovaline("    Total     ", SST, static_cast<long long>(dft), mst, misval, misval)) return 1;
        if (dfb != 0) {
            if (newline()) return 1;
            txt("Bartlett's test for equal variances:  chi2(");
            inum("%lld", static_cast<long long>(dfb));
            txt(") = ");
            num("%8.4f", chi2);
            txt("  Prob>chi2 = ");
            num("%5.3f", pb);
            if (newline()) return 1;
            if (single || multiple) {
                if (newline()) return 1;
                txt("note: Bartlett's test performed on cells with positive variance:");
                if (newline()) return 1;
                char buf[96];
                if (single) {
                    std::snprintf(buf, sizeof buf, "      %d %s-observation cells not used", single, "single");
                    txt(buf);
                    if (newline()) return 1;
                }
                if (multiple) {
                    std::snprintf(buf, sizeof buf, "      %d %s-observation cells not used", multiple, "multiple");
                    txt(buf);
                    if (newline()) return 1;
                }
            }
        }
    }
    if (o.compare) {
        const int methods[] = {o.bonferroni ? 1 : 0, o.scheffe ? 2 : 0, o.sidak ? 3 : 0};
        for (int mth : methods)
            if (mth)
                if (int rc = tasmc(mth, t, o, dfr, msw)) return rc;
    }
    return poll_break() ? 1 : 0;
}

}  // namespace

int tas(const char* name, bool oneway, int* clearflag)
{
    tas_table t;
    int yv, rv, cv = 0;
    if (oneway) {
        yv = varlist_vr[0];
        rv = varlist_vr[1];
    } else {
        yv = nexum_findvar(name, 1, 0);
        if (yv <= 0) return yv < 0 ? -yv : varnotfound(name);
        rv = varlist_vr[0];
        if (lnvar == 2) cv = varlist_vr[1];
    }
    if (isstrtype(typlist[yv - 1])) return error(109);
    tas_options o;
    if (int rc = tasopt(&o, oneway, cv == 0)) return rc;
    t.rowvar = rv;
    t.colvar = cv;
    t.yvar = yv;
    t.weighted = weclause != 0;
    t.analytic = o.analytic != 0;
    tb_list rows(rv, maxcells);
    std::unique_ptr<tb_list> cols;
    if (cv) cols = std::make_unique<tb_list>(cv, maxcells);
    if (int rc = tasbuild(&t, o, rows, cols.get())) return rc;
    killus();
    *clearflag = 0;
    if (t.cells.empty()) return noobsnoerr();
    if (cv) return o.tabulate ? rpt2(t, o, rows, *cols) : 0;
    tas_stats total;
    double rss = 0;
    if (int rc = rpt1(t, o, &total, &rss)) return rc;
    if (o.analyse) return tasano(t, o, total, rss);
    return 0;
}
