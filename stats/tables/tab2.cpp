// stats/tables/tab2.cpp: tabulate of two variables: the cross-tabulation with its cell
// entries and key, panels of columns, the matrices it leaves, and the tests of independence
// and measures of association (Pearson and likelihood-ratio chi2, Cramér's V, gamma,
// Kendall's tau-b and Fisher's exact test). Values are collected in the order first met, each
// found through a table indexed by value or of bit patterns (value_index).
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/tables/tables.h"
#include "stats/tables/tables_internal.h"

namespace {

constexpr int maxrows = 300, maxcols = 20;
constexpr int stride = fe_stride;   // the table: (maxrows + 1) x stride doubles

struct tab2_opts {
    int chi2 = 0, lrchi2 = 0, exact = 0, nolog = 0, gamma = 0, taub = 0, V = 0, anystat = 0;
    int row = 0, column = 0, cell = 0, freq = 1, expected = 0, cchi2 = 0, clrchi2 = 0, nentries = 0;
    int key = 2, label = 1, missing = 0, wrap = 0, subpop = 0;
    std::string matcell, matrow, matcol;
};

int tab2prse(tab2_opts& o, bool rowstr, bool colstr)
{
    if (!weclause || wgttype == 2) {
        if (findopt("all", 1, 0)) o.chi2 = o.lrchi2 = o.gamma = o.taub = o.V = 1;
        if (findopt("chi2", 2, 0)) o.chi2 = 1;
        if (findopt("lrchi2", 2, 0)) o.lrchi2 = 1;
        if (findopt("exact", 1, 0)) {
            o.exact = 1;
        } else if (int k = findopta("exact", 1, INT_MIN); k != INT_MIN) {
            if (int rc = chkrange("exact", k, 1, 1000)) return rc;
            o.exact = k;
        }
        if (o.exact) o.nolog = findopt("nolog", 4, 0);
        if (findopt("gamma", 1, 0)) o.gamma = 1;
        if (findopt("taub", 1, 0)) o.taub = 1;
        if (findopt("V", 1, 0)) o.V = 1;
    }
    o.anystat = o.chi2 | o.lrchi2 | (o.exact != 0) | o.gamma | o.taub | o.V;
    o.key = findopt("key", 3, 2);
    o.expected = findopt("expected", 3, 0);
    o.cchi2 = findopt("cchi2", 4, 0);
    o.clrchi2 = findopt("clrchi2", 3, 0);
    o.row = findopt("row", 1, 0);
    o.column = findopt("column", 2, 0);
    o.cell = findopt("cell", 2, 0);
    o.freq = findopt("freq", 1, 1);
    o.label = findopt("label", 1, 1);
    o.missing = findopt("missing", 1, 0);
    o.wrap = findopt("wrap", 1, 0);
    char buf[300];
    std::string sub = findargn("subpop", 3, buf, 33, 1);
    o.matcell = findargn("matcell", 7, buf, 33, 1);
    if (!rowstr) o.matrow = findargn("matrow", 6, buf, 33, 1);
    if (!colstr) o.matcol = findargn("matcol", 6, buf, 33, 1);
    if (int rc = chkopt()) return rc;
    for (const std::string* nm : {&o.matcell, &o.matrow, &o.matcol})
        if (!nm->empty())
            if (int rc = chkname(nm->c_str(), 1)) return rc;
    if (!sub.empty()) {
        o.subpop = nexum_findvar(sub.c_str(), 1, 0);
        if (o.subpop <= 0) return o.subpop < 0 ? -o.subpop : varnotfound(sub.c_str());
    }
    o.nentries = o.row + o.column + o.cell + o.expected + o.cchi2 + o.clrchi2 + o.freq;
    return 0;
}

// ---- counting ------------------------------------------------------------------------------

// A run of observations of a numeric table (tablescan): an observation counts where it is in
// the if clause, neither value is missing (unless miss) and its weight is not missing or 0, in
// that order, as tbuse takes them, the row's value entered before the column's; a refused
// weight or a full list stops the count at its observation. Without weights cnt counts the
// observations of each cell (one left out of the if clause counts in the spare cell of the
// spare row); with them (Wgt as table_rule's) wcell adds their weights. *used counts them.
// The values and the weights are read in the same loop (run_col).
template <bool Sel, int Wgt>
[[gnu::noinline]] int count_run(value_index* const* vx, int j0, int n, const run_col xr, const run_col xc,
                                const bool* sel, const run_col w, bool miss, long long* cnt, double* wcell,
                                long long* used)
{
    const table_rule<2, Sel, Wgt> rule(vx, miss);
    const int32_t* nr = vx[0]->places();
    const int32_t* nc = vx[1]->places();
    long long m = 0;
    int rc = 0;
    for (int i = 0; i < n; ++i) {
        const int j = j0 + i;
        const double wt = Wgt ? w[i] : 1.0;
        const bool in = !Sel || sel[i];
        std::array<uint32_t, 2> u{xr.place(i), xc.place(i)};
        int ir, ic;
        if (rule.fast(u, wt, in)) [[likely]] {
            if ((ir = nr[u[0]] - 1) < 0 && (ir = vx[0]->entry_of(u[0], xr[i], j)) < 0) {
                rc = -ir;
                break;
            }
            if ((ic = nc[u[1]] - 1) < 0 && (ic = vx[1]->entry_of(u[1], xc[i], j)) < 0) {
                rc = -ic;
                break;
            }
            m += in;
        } else {
            const auto t = rule.obs({xr[i], xc[i]}, wt, in, j);
            if (t.rc < 0) continue;
            if ((rc = t.rc)) break;
            ir = t.e[0];
            ic = t.e[1];
            ++m;
        }
        if constexpr (Wgt != 0) wcell[ir * stride + ic] += wt;
        else ++cnt[ir * stride + ic];
    }
    *used += m;
    return rc;
}

// The cells of a table of two byte variables over nobs1..nobs2 without an if clause or weights,
// the records in sequence: each pair of stored bytes counted in a table of 256 x 256 in one
// pass, then the values entered in the lists from the pairs that count (a pair with a missing
// value only with miss), rows before columns. The lists' order is not shown (the table sorts
// by value); the row list holds every byte, so only the column list can be full, as when the
// values are entered as met.
[[gnu::noinline]] int count_bytes(const var_cursor& cr, const var_cursor& cc, bool miss, tb_list& rl, tb_list& cl,
                                  std::vector<double>& cells, long long* nused)
{
    std::vector<uint32_t> pairs(256 * 256, 0);   // a cell holds at most nobs
    uint32_t* const t = pairs.data();
    const int64_t width = cr.width;
    constexpr int chunk = 8192;
    for (int j0 = nobs1; j0 <= nobs2; j0 += chunk) {
        const int n = nobs2 - j0 < chunk ? nobs2 - j0 + 1 : chunk;
        const char* p = cr.base + static_cast<int64_t>(j0 - 1) * width;
        const char* q = cc.base + static_cast<int64_t>(j0 - 1) * width;
        for (int i = 0; i < n; ++i, p += width, q += width)
            ++t[static_cast<unsigned char>(*p) << 8 | static_cast<unsigned char>(*q)];
        if (poll_break_n(n)) return 1;
    }
    // b: a stored byte as an index, in the order of the values (missing codes after the values)
    const auto value = [](int b) {
        const char c = static_cast<char>(b);
        return nxget(nx_byte, &c);
    };
    const auto counts = [&](int b) { return miss || static_cast<signed char>(b) <= max_nxbyte; };
    std::array<int, 256> row{}, col{};
    row.fill(-1);
    col.fill(-1);
    for (int s = -128; s < 128; ++s) {
        const int r = static_cast<unsigned char>(s);
        bool any = false;
        for (int c = 0; c < 256 && counts(r) && !any; ++c) any = t[r << 8 | c] && counts(c);
        if (any && (row[static_cast<size_t>(r)] = rl.addnum(value(r), 0)) < 0) return -row[static_cast<size_t>(r)];
    }
    for (int s = -128; s < 128; ++s) {
        const int c = static_cast<unsigned char>(s);
        bool any = false;
        for (int r = 0; r < 256 && counts(c) && !any; ++r) any = t[r << 8 | c] && row[static_cast<size_t>(r)] >= 0;
        if (any && (col[static_cast<size_t>(c)] = cl.addnum(value(c), 0)) < 0) return -col[static_cast<size_t>(c)];
    }
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256 && row[static_cast<size_t>(r)] >= 0; ++c)
            if (const int k = col[static_cast<size_t>(c)]; k >= 0 && t[r << 8 | c]) {
                cells[static_cast<size_t>(row[static_cast<size_t>(r)] * stride + k)] += t[r << 8 | c];
                *nused += t[r << 8 | c];
            }
    return 0;
}

// The cells of a table of two numeric variables without a subpopulation, a run of
// observations at a time. False when the if clause or the weights must go an observation at a
// time (tbuse), *rc untouched.
bool dotab_runs(const tab2_opts& o, tb_list& rl, tb_list& cl, std::vector<double>& cells, long long* nused, int* rc)
{
    std::optional<used_obs> u;
    if (ifclause || weclause) {
        u.emplace();
        if (!u->free()) return false;
    }
    const int64_t obs = static_cast<int64_t>(nobs2) - nobs1 + 1;
    if (!u && obs >= 65536 && nobs1 - 1 >= mapdirty && typlist[rl.var() - 1] == nx_byte &&
        typlist[cl.var() - 1] == nx_byte && rl.capacity() >= 256) {
        *rc = count_bytes(varcursor(rl.var()), varcursor(cl.var()), o.missing != 0, rl, cl, cells, nused);
        cells.back() = 0;   // the spare cell
        return true;
    }
    value_index rx(rl, obs, maxrows), cx(cl, obs, maxcols);
    value_index* const vx[2] = {&rx, &cx};
    const int vs[2] = {rl.var(), cl.var()};
    std::vector<long long> cnt(weclause ? 0 : cells.size(), 0);
    const bool miss = o.missing != 0;
    const int wvar = u ? u->column() : 0;
    *rc = tablescan(u ? &*u : nullptr, vs, 2, true, [&](int j0, int n, double* const* x, const bool* sel, const double* wb) {
        const run_col xr(x[0], vs[0], j0), xc(x[1], vs[1], j0), w(wb, wvar, j0);
        long long* cn = cnt.data();
        double* wc = cells.data();
        if (!weclause) return ifclause ? count_run<true, 0>(vx, j0, n, xr, xc, sel, w, miss, cn, wc, nused)
                                       : count_run<false, 0>(vx, j0, n, xr, xc, sel, w, miss, cn, wc, nused);
        if (wgttype == 2)
            return ifclause ? count_run<true, 2>(vx, j0, n, xr, xc, sel, w, miss, cn, wc, nused)
                            : count_run<false, 2>(vx, j0, n, xr, xc, sel, w, miss, cn, wc, nused);
        return ifclause ? count_run<true, 1>(vx, j0, n, xr, xc, sel, w, miss, cn, wc, nused)
                        : count_run<false, 1>(vx, j0, n, xr, xc, sel, w, miss, cn, wc, nused);
    });
    if (!weclause)
        for (size_t k = 0; k < cnt.size(); ++k) cells[k] = static_cast<double>(cnt[k]);
    cells.back() = 0;   // the spare cell
    return true;
}

int dotab(const tab2_opts& o, tb_list& rl, tb_list& cl, std::vector<double>& cells, long long* nused)
{
    int rc = 0;
    if (!o.subpop && !rl.isstr() && !cl.isstr() && dotab_runs(o, rl, cl, cells, nused, &rc)) return rc;
    for (int j = nobs1; j <= nobs2; ++j) {
        double w;
        const int u = tbuse(o.missing, j, &w);
        if (u > 0) return u;
        if (u != 0) continue;
        const int ir = tbadd(rl, j);
        if (ir < 0) return -ir;
        const int ic = tbadd(cl, j);
        if (ic < 0) return -ic;
        if (o.subpop && nexum_data(o.subpop, j) == 0) continue;
        cells[static_cast<size_t>(ir * stride + ic)] += w;
        ++*nused;
    }
    return 0;
}

// ---- the display ---------------------------------------------------------------------------

// The table in display order: cells (i, j) for i < R, j < K, row totals in column K, column
// totals in row R, the grand total at (R, K).
struct tab2_table {
    int R = 0, K = 0;
    std::vector<double> t = std::vector<double>((maxrows + 1) * stride, 0.0);
    double& at(int i, int j) { return t[static_cast<size_t>(i * stride + j)]; }
    double at(int i, int j) const { return t[static_cast<size_t>(i * stride + j)]; }
};

enum entry { e_freq, e_expected, e_cchi2, e_clrchi2, e_row, e_column, e_cell };

// A sum over contributions that is missing when any term is.
struct sumit {
    double s = 0;
    void add(double x) { s = (s >= misval || x >= misval) ? misval : s + x; }
};

double chi2of(double n, double e) { return e == 0 ? misval : (n - e) * (n - e) / e; }
double lrchi2of(double n, double e)
{
    if (n == 0) return 0;
    if (e == 0) return misval;
    const double l = nxlog(n / e);
    return l >= misval ? misval : 2 * n * l;
}

struct tab2_display {
    const tab2_opts& o;
    const tab2_table& tb;
    const tb_list& rl;
    const tb_list& cl;
    const std::vector<int>& ro;
    const std::vector<int>& co;
    const value_label_table* rvl;
    const value_label_table* cvl;
    int w = 10;
    char rfmt[64] = "", cfmt[64] = "";
    std::vector<double> cchi, clr;   // contributions, margins as their sums

    tab2_display(const tab2_opts& op, const tab2_table& t, const tb_list& r, const tb_list& c,
                 const std::vector<int>& rord, const std::vector<int>& cord, const value_label_table* rv,
                 const value_label_table* cv)
        : o(op), tb(t), rl(r), cl(c), ro(rord), co(cord), rvl(rv), cvl(cv)
    {
    }

    void contributions()
    {
        const int R = tb.R, K = tb.K;
        const double N = tb.at(R, K);
        cchi.assign((maxrows + 1) * stride, 0);
        clr.assign((maxrows + 1) * stride, 0);
        std::vector<sumit> rc(static_cast<size_t>(R)), rl2(static_cast<size_t>(R)), kc(static_cast<size_t>(K)),
            kl(static_cast<size_t>(K));
        sumit tc, tl;
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < K; ++j) {
                const double e = N == 0 ? 0 : tb.at(i, K) * tb.at(R, j) / N;
                const double a = chi2of(tb.at(i, j), e), b = lrchi2of(tb.at(i, j), e);
                cchi[static_cast<size_t>(i * stride + j)] = a;
                clr[static_cast<size_t>(i * stride + j)] = b;
                rc[static_cast<size_t>(i)].add(a);
                rl2[static_cast<size_t>(i)].add(b);
                kc[static_cast<size_t>(j)].add(a);
                kl[static_cast<size_t>(j)].add(b);
                tc.add(a);
                tl.add(b);
            }
        for (int i = 0; i < R; ++i) {
            cchi[static_cast<size_t>(i * stride + K)] = rc[static_cast<size_t>(i)].s;
            clr[static_cast<size_t>(i * stride + K)] = rl2[static_cast<size_t>(i)].s;
        }
        for (int j = 0; j < K; ++j) {
            cchi[static_cast<size_t>(R * stride + j)] = kc[static_cast<size_t>(j)].s;
            clr[static_cast<size_t>(R * stride + j)] = kl[static_cast<size_t>(j)].s;
        }
        cchi[static_cast<size_t>(R * stride + K)] = tc.s;
        clr[static_cast<size_t>(R * stride + K)] = tl.s;
    }

    // One cell entry of cell (i, j) (i = R the total row, j = K the Total column) and a blank.
    void cell(entry e, int i, int j)
    {
        const int R = tb.R, K = tb.K;
        const double n = tb.at(i, j), r = tb.at(i, K), k = tb.at(R, j), N = tb.at(R, K);
        c_outlev = 0;
        switch (e) {
        case e_freq: tabcomma(10, n); break;
        case e_expected: reforms("%10.1fc", N == 0 ? misval : r * k / N); break;
        case e_cchi2: reforms("%10.1f", cchi[static_cast<size_t>(i * stride + j)]); break;
        case e_clrchi2: reforms("%10.1f", clr[static_cast<size_t>(i * stride + j)]); break;
        case e_row: reforms("%10.2f", r == 0 ? misval : 100 * n / r); break;
        case e_column: reforms("%10.2f", k == 0 ? misval : 100 * n / k); break;
        case e_cell: reforms("%10.2f", N == 0 ? misval : 100 * n / N); break;
        }
        c_outlev = 0;
        spout21(" ");
    }

    void drawline(int t)
    {
        char buf[96];
        std::snprintf(buf, sizeof buf, "{hline %d}{c +}{hline %d}{c +}{hline 10}\n", w + 1, 11 * t);
        c_outlev = 1;
        spoutvmllev(buf);
    }

    void setstub()
    {
        c_outlev = 1;
        dupblnk(w + 1);
        spoutvmllev("{c |}");
    }

    int panel(int c0, int t, const std::vector<entry>& entries)
    {
        const int R = tb.R, K = tb.K;
        if (newline()) return 1;
        char lab[400];
        getvarlab(rl.var(), lab);
        std::string rowtext = lab[0] ? lab : varlist[rl.var() - 1];
        getvarlab(cl.var(), lab);
        std::string coltext = lab[0] ? lab : varlist[cl.var() - 1];
        if (tabstub(rowtext.c_str(), w + 1, coltext.c_str(), 11 * t)) return 1;
        for (int c = c0; c < c0 + t; ++c) {
            const int e = co[static_cast<size_t>(c)];
            c_outlev = 1;
            spout21(" ");
            if (cl.isstr()) tbreformstr(cl.var(), cl.obs(e), 9);
            else reformld(cfmt, cvl, 9, cl.num(e));
            c_outlev = 1;
            spout21(" ");
        }
        c_outlev = 1;
        spoutvmllev("{c |}");
        spout21("     Total");
        if (newline()) return 1;
        drawline(t);
        for (int i = 0; i <= R; ++i) {
            c_outlev = 1;
            if (i == R) {
                drawline(t);
                dupblnk(w - 5);
                spout21("Total");
            } else {
                if (i > 0 && entries.size() > 1) drawline(t);
                const int e = ro[static_cast<size_t>(i)];
                c_outlev = 1;
                if (rl.isstr()) tbreformstr(rl.var(), rl.obs(e), w);
                else reformld(rfmt, rvl, w, rl.num(e));
            }
            c_outlev = 1;
            spout21(" ");
            spoutvmllev("{c |}");
            for (size_t k = 0; k < entries.size(); ++k) {
                if (k > 0) setstub();
                for (int c = c0; c < c0 + t; ++c) cell(entries[k], i, c);
                c_outlev = 1;
                spoutvmllev("{c |}");
                cell(entries[k], i, K);
                if (newline()) return 1;
            }
        }
        return newline();
    }

    int show()
    {
        std::vector<entry> entries;
        if (o.freq) entries.push_back(e_freq);
        if (o.expected) entries.push_back(e_expected);
        if (o.cchi2) entries.push_back(e_cchi2);
        if (o.clrchi2) entries.push_back(e_clrchi2);
        if (o.row) entries.push_back(e_row);
        if (o.column) entries.push_back(e_column);
        if (o.cell) entries.push_back(e_cell);
        const int lw = rl.isstr() ? typlist[rl.var() - 1] : (rvl ? vlmaxlen(rvl) : 0);
        w = lw <= 9 ? 10 : std::min(lw, 21);
        suformd("%9.0g", fmtlist[rl.var() - 1], rfmt);
        suformd("%9.0g", fmtlist[cl.var() - 1], cfmt);
        if (o.cchi2 || o.clrchi2) contributions();
        const int K = tb.K;
        int t = K;
        if (!o.wrap) {
            const int L = nexum_linewidth <= 39 ? 26 : std::min(nexum_linewidth, 254) - 14;
            t = std::max((L - w) / 11, 1);
        }
        for (int c0 = 0; c0 < K; c0 += t)
            if (panel(c0, std::min(t, K - c0), entries)) return 1;
        return 0;
    }
};

int dokey(const tab2_opts& o)
{
    std::vector<const char*> keys;
    if (o.freq) keys.push_back("frequency");
    if (o.expected) keys.push_back("expected frequency");
    if (o.cchi2) keys.push_back("chi2 contribution");
    if (o.clrchi2) keys.push_back("LR chi2 contribution");
    if (o.row) keys.push_back("row percentage");
    if (o.column) keys.push_back("column percentage");
    if (o.cell) keys.push_back("cell percentage");
    if (!(o.key == 1 || (o.key == 2 && keys.size() >= 2))) return 0;
    int m = 0;
    for (const char* k : keys) m = std::max(m, static_cast<int>(std::string(k).size()));
    char buf[128];
    c_outlev = 1;
    newline();
    std::snprintf(buf, sizeof buf, "{c TLC}{hline %d}{c TRC}\n", m + 2);
    spoutvmllev(buf);
    std::snprintf(buf, sizeof buf, "{c |} Key{col %d}{c |}\n", m + 4);
    spoutvmllev(buf);
    std::snprintf(buf, sizeof buf, "{c LT}{hline %d}{c RT}\n", m + 2);
    spoutvmllev(buf);
    for (const char* k : keys) {
        std::snprintf(buf, sizeof buf, "{c |}{space %d}{it:", (m + 2 - static_cast<int>(std::string(k).size())) / 2);
        spoutvmllev(buf);
        spoutvml(k);
        std::snprintf(buf, sizeof buf, "}{col %d}{c |}\n", m + 4);
        spoutvmllev(buf);
    }
    std::snprintf(buf, sizeof buf, "{c BLC}{hline %d}{c BRC}\n", m + 2);
    return spoutvmllev(buf);
}

// ---- statistics ------------------------------------------------------------------------------

// The int table of the statistics (display order), with its empty rows and columns removed
// on request.
struct int_table {
    int R = 0, K = 0;
    std::vector<int> t = std::vector<int>((maxrows + 1) * stride, 0);
    int& at(int i, int j) { return t[static_cast<size_t>(i * stride + j)]; }
    int at(int i, int j) const { return t[static_cast<size_t>(i * stride + j)]; }
};

int_table intcopy(const tab2_table& tb)
{
    int_table it;
    it.R = tb.R;
    it.K = tb.K;
    for (int i = 0; i <= tb.R; ++i)
        for (int j = 0; j <= tb.K; ++j) {
            const double x = tb.at(i, j);
            it.at(i, j) = x >= 2147483647.0 ? 2147483647 : static_cast<int>(x);
        }
    return it;
}

void rmrow(int_table& it, int i)   // row i out; the later rows (the total row among them) move up
{
    for (int r = i; r < it.R; ++r)
        for (int j = 0; j <= it.K; ++j) it.at(r, j) = it.at(r + 1, j);
    --it.R;
}
void rmcol(int_table& it, int j)
{
    for (int r = 0; r <= it.R; ++r)
        for (int c = j; c < it.K; ++c) it.at(r, c) = it.at(r, c + 1);
    --it.K;
}

void rmzeros(int_table& it)
{
    for (int i = 0; i <= it.R;) {
        bool zero = true;
        for (int j = 0; j <= it.K && zero; ++j) zero = it.at(i, j) == 0;
        if (zero && i < it.R) rmrow(it, i);
        else ++i;
    }
    if (it.R < 1) return;
    for (int j = 0; j <= it.K;) {
        bool zero = true;
        for (int i = 0; i <= it.R && zero; ++i) zero = it.at(i, j) == 0;
        if (zero && j < it.K) rmcol(it, j);
        else ++j;
    }
}

struct pq_sums {
    double P = 0, Q = 0;
    std::vector<double> A, D;   // per cell: concordant and discordant weights
};

pq_sums getpq(const int_table& it)
{
    const int R = it.R, K = it.K;
    pq_sums s;
    s.A.assign(static_cast<size_t>(R * K), 0);
    s.D.assign(static_cast<size_t>(R * K), 0);
    // Quadrant sums through a 2-D prefix table: O(R K) instead of O(R^2 K^2).
    std::vector<double> pre(static_cast<size_t>((R + 1) * (K + 1)), 0);
    auto P = [&](int i, int j) -> double& { return pre[static_cast<size_t>(i * (K + 1) + j)]; };
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < K; ++j) P(i + 1, j + 1) = it.at(i, j) + P(i, j + 1) + P(i + 1, j) - P(i, j);
    auto box = [&](int i0, int i1, int j0, int j1) {   // rows i0..i1-1, columns j0..j1-1
        if (i0 >= i1 || j0 >= j1) return 0.0;
        return P(i1, j1) - P(i0, j1) - P(i1, j0) + P(i0, j0);
    };
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < K; ++j) {
            const double a = box(i + 1, R, j + 1, K) + box(0, i, 0, j);
            const double d = box(i + 1, R, 0, j) + box(0, i, j + 1, K);
            s.A[static_cast<size_t>(i * K + j)] = a;
            s.D[static_cast<size_t>(i * K + j)] = d;
            s.P += it.at(i, j) * a;
            s.Q += it.at(i, j) * d;
        }
    return s;
}

// sqrt of x, taking a negative x that is rounding error of a zero (relative to scale) as 0.
double rootof(double x, double scale)
{
    if (x < 0 && -x <= 1e-10 * scale) return 0;
    return nxsqrt(x);
}

int tab2stats(const tab2_opts& o, const tab2_table& tb, int exactrc, double exactp)
{
    int_table it = intcopy(tb);
    if (o.subpop) rmzeros(it);
    const int R = it.R, K = it.K;
    if (R < 2 || K < 2) return 0;
    const double N = it.at(R, K);
    const int df = (R - 1) * (K - 1);
    double X2 = 0;
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < K; ++j) {
            const double e = static_cast<double>(it.at(i, K)) * it.at(R, j) / N;
            X2 += (it.at(i, j) - e) * (it.at(i, j) - e) / e;
        }
    if (o.chi2) {
        double p = chi2tail2(X2, df);
        if (p >= misval) p = 0;
        retval_set_scalar("chi2", X2);
        retval_set_scalar("p", p);
        usresult[4] = X2;
        usresult[5] = p;
        if (tab2prl("Pearson chi2", 12, df, tab2_kind::chi2, X2, p)) return 1;
    }
    if (o.lrchi2) {
        double G2 = 0;
        for (int i = 0; i < R && G2 < misval; ++i)
            for (int j = 0; j < K; ++j) {
                const int n = it.at(i, j);
                if (n == 0) continue;
                const double l = nxlog(n / (static_cast<double>(it.at(i, K)) * it.at(R, j) / N));
                if (l >= misval) {
                    G2 = misval;
                    break;
                }
                G2 += n * l;
            }
        if (G2 < misval) G2 *= 2;
        double p = G2 >= misval ? misval : chi2tail2(G2, df);
        if (p >= misval && G2 < misval) p = 0;
        retval_set_scalar("chi2_lr", G2);
        retval_set_scalar("p_lr", p);
        usresult[6] = G2;
        usresult[7] = p;
        if (tab2prl("likelihood-ratio chi2", 21, df, tab2_kind::chi2, G2, p)) return 1;
    }
    if (o.V) {
        double v;
        if (R == 2 && K == 2) {
            const double num = static_cast<double>(it.at(0, 0)) * it.at(1, 1) - static_cast<double>(it.at(0, 1)) * it.at(1, 0);
            const double den = nxsqrt(static_cast<double>(it.at(0, 2)) * it.at(1, 2) * it.at(2, 0) * it.at(2, 1));
            v = den >= misval || den == 0 ? misval : num / den;
        } else {
            v = nxsqrt(X2 / N / (std::min(R, K) - 1));
        }
        retval_set_scalar("CramersV", v);
        usresult[9] = v;
        if (tab2prl("Cram{c e'}r's V", 10, -1, tab2_kind::measure, v, misval)) return 1;
    }
    if (o.gamma || o.taub) {
        const pq_sums pq = getpq(it);
        if (o.gamma) {
            double g = misval, ase = misval;
            const double pq2 = pq.P + pq.Q;
            if (pq2 != 0) {
                g = (pq.P - pq.Q) / pq2;
                double s = 0;
                for (int i = 0; i < R; ++i)
                    for (int j = 0; j < K; ++j) {
                        const double d = pq.Q * pq.A[static_cast<size_t>(i * K + j)] - pq.P * pq.D[static_cast<size_t>(i * K + j)];
                        s += it.at(i, j) * d * d;
                    }
                ase = 4 * nxsqrt(s) / (pq2 * pq2);
            }
            retval_set_scalar("gamma", g);
            retval_set_scalar("ase_gam", ase);
            usresult[10] = g;
            usresult[11] = ase;
            if (tab2prl("gamma", 5, -1, tab2_kind::measure, g, ase)) return 1;
        }
        if (o.taub) {
            double wr = N * N, wc = N * N;
            for (int i = 0; i < R; ++i) wr -= static_cast<double>(it.at(i, K)) * it.at(i, K);
            for (int j = 0; j < K; ++j) wc -= static_cast<double>(it.at(R, j)) * it.at(R, j);
            double tau = misval, ase = misval;
            if (wr * wc != 0) {
                const double root = std::sqrt(wr * wc);
                tau = (pq.P - pq.Q) / root;
                double s = 0;
                for (int i = 0; i < R; ++i)
                    for (int j = 0; j < K; ++j) {
                        const size_t c = static_cast<size_t>(i * K + j);
                        const double v = 2 * root * (pq.A[c] - pq.D[c]) + tau * (it.at(R, j) * wr + it.at(i, K) * wc);
                        s += it.at(i, j) * v * v;
                    }
                const double sub = N * N * N * tau * tau * (wr + wc) * (wr + wc);
                const double r = rootof(s - sub, std::max(s, sub));
                ase = r >= misval ? misval : r / (wr * wc);
            }
            retval_set_scalar("taub", tau);
            retval_set_scalar("ase_taub", ase);
            usresult[12] = tau;
            usresult[13] = ase;
            if (tab2prl("Kendall's tau-b", 15, -1, tab2_kind::measure, tau, ase)) return 1;
        }
    }
    if (o.exact) {
        if (R == 2 && K == 2) {
            int rc = fet(it.t.data(), R, K);
            return stopflag ? stopflag : rc;
        }
        if (exactrc) return stopflag ? stopflag : exactrc;
        retval_set_scalar("p_exact", exactp);
        usresult[8] = exactp;
        if (tab2prl("Fisher's exact", 14, -1, tab2_kind::exact, 0, exactp)) return 1;
    }
    return stopflag;
}

}  // namespace

int tab2prl(const char* label, int width, int df, tab2_kind kind, double value, double p)
{
    char buf[32];
    int len = width;
    if (df >= 0) len += 2 + std::snprintf(buf, sizeof buf, "%d", df);
    c_outlev = 1;
    dupblnk(25 - len);
    spoutvmllev(label);
    if (df >= 0) {
        spout21("(");
        c_outlev = 0;
        spout21(buf);
        c_outlev = 1;
        spout21(")");
    }
    spout21(" = ");
    if (kind == tab2_kind::exact) {
        dupblnk(16);
        value = p;
    }
    c_outlev = 0;
    reforms(kind == tab2_kind::exact ? "%5.3f" : "%8.4f", value);
    if (kind != tab2_kind::exact && p < misval) {
        c_outlev = 1;
        spout21(kind == tab2_kind::chi2 ? "   Pr = " : "  ASE = ");
        c_outlev = 0;
        reforms("%5.3f", p);
    }
    return newline();
}

int tab2(int* pending)
{
    const int rv = varlist_vr[0], cv = varlist_vr[1];
    tab2_opts o;
    if (int rc = tab2prse(o, isstrtype(typlist[rv - 1]), isstrtype(typlist[cv - 1]))) return rc;
    if (o.nentries == 0 && !o.anystat) return 0;

    tb_list rl(rv, maxrows), cl(cv, maxcols);
    std::vector<double> cells((maxrows + 1) * stride, 0.0);
    long long nused = 0;
    if (int rc = dotab(o, rl, cl, cells, &nused)) return rc;
    if (rl.count() == 0 || cl.count() == 0) {
        killus();
        *pending = 0;
        retval_set_scalar("N", 0);
        retval_set_scalar("r", 0);
        retval_set_scalar("c", 0);
        usresult[1] = usresult[2] = usresult[3] = 0;
        return noobsnoerr();
    }
    if (o.nentries > 0)
        if (dokey(o)) return 1;
    const std::vector<int> ro = tbsrt(rl), co = tbsrt(cl);
    tab2_table tb;
    tb.R = rl.count();
    tb.K = cl.count();
    const int R = tb.R, K = tb.K;
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < K; ++j) {
            const double x = cells[static_cast<size_t>(ro[static_cast<size_t>(i)] * stride + co[static_cast<size_t>(j)])];
            tb.at(i, j) = x;
            tb.at(i, K) += x;
            tb.at(R, j) += x;
        }
    for (int i = 0; i < R; ++i) tb.at(R, K) += tb.at(i, K);
    if (weclause && wgttype == 1 && nused != 0) {
        const double f = static_cast<double>(nused) / tb.at(R, K);
        for (int i = 0; i <= R; ++i)
            for (int j = 0; j <= K; ++j) tb.at(i, j) *= f;
        tb.at(R, K) = static_cast<double>(nused);
    }

    // The network algorithm runs before the display, so its log comes first.
    int exactrc = 0;
    double exactp = misval;
    if (o.exact && R >= 2 && K >= 2 && !(R == 2 && K == 2)) {
        int_table it = intcopy(tb);
        if (o.subpop) rmzeros(it);
        if (it.R >= 2 && it.K >= 2 && !(it.R == 2 && it.K == 2))
            exactrc = fexact(it.t.data(), it.R, it.K, o.exact, o.nolog, &exactp);
    }

    if (o.nentries > 0) {
        const value_label_table* rvl = o.label && !rl.isstr() && lbllist[rv - 1][0] ? vlfind(lbllist[rv - 1]) : nullptr;
        const value_label_table* cvl = o.label && !cl.isstr() && lbllist[cv - 1][0] ? vlfind(lbllist[cv - 1]) : nullptr;
        tab2_display d(o, tb, rl, cl, ro, co, rvl, cvl);
        if (d.show()) return 1;
    }

    killus();
    *pending = 0;
    retval_set_scalar("N", tb.at(R, K));
    retval_set_scalar("r", R);
    retval_set_scalar("c", K);
    usresult[1] = tb.at(R, K);
    usresult[2] = R;
    usresult[3] = K;

    if (!o.matcell.empty()) {
        matrix_handle mh;
        if (int rc = makeusermat(&mh, o.matcell.c_str(), mk_full, R, K)) return rc;
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < K; ++j) matstel(&mh, i, j, tb.at(i, j));
    }
    if (!o.matrow.empty()) {
        matrix_handle mh;
        if (int rc = makeusermat(&mh, o.matrow.c_str(), mk_full, R, 1)) return rc;
        for (int i = 0; i < R; ++i) matstel(&mh, i, 0, rl.num(ro[static_cast<size_t>(i)]));
    }
    if (!o.matcol.empty()) {
        matrix_handle mh;
        if (int rc = makeusermat(&mh, o.matcol.c_str(), mk_full, 1, K)) return rc;
        for (int j = 0; j < K; ++j) matstel(&mh, 0, j, cl.num(co[static_cast<size_t>(j)]));
    }
    if (R > 1 && K > 1 && o.anystat) return tab2stats(o, tb, exactrc, exactp);
    return stopflag;
}
