// stats/tables/tabulate.cpp: tabulate of one variable: the frequency table, its matrices and
// indicator variables. Values are collected through a hash table in the order first met.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/tables/tables.h"
#include "stats/tables/tables_internal.h"

namespace {

constexpr int maxvalues = 3000;

struct tab1_opts {
    int plot, label, missing, freq, sort;
    std::string gen, cgen, matcell, matrow;
    int subpop = 0;   // variable number, 0 none
};

// The label of the newest variable: the tabulated variable's name, "==" and the value.
void tlabset(const tb_list& list, int k, const value_label_table* vl)
{
    const char* name = varlist[list.var() - 1];
    std::string lab = std::string(name) + "==";
    if (list.isstr()) {
        lab += list.str(k);
    } else {
        const double x = list.num(k);
        char buf[300];
        if (x == misval) {
            lab += "      .";
        } else if (vl && vlfindval(vl, x, buf, sizeof buf) >= 0) {
            lab += buf;
        } else {
            sreforms("%11.4f", x);
            lab += outbuf;
        }
    }
    if (lab.size() > 80) lab.resize(80);
    putvarlab(nvar, lab.c_str());
}

void drawl2(int plot, int h)
{
    char buf[64];
    c_outlev = 1;
    if (plot) std::snprintf(buf, sizeof buf, "{hline 12}{c +}{hline %d}", 65 - h);
    else std::snprintf(buf, sizeof buf, "{hline %d}{c +}{hline 35}", h);
    spoutvmllev(buf);
    newline();
}

int checknewname(const std::string& name)
{
    if (int rc = chkname(name.c_str(), 1)) return rc;
    if (sysfindvar(name.c_str()) > 0) return error2(3, name.c_str());
    return 0;
}

// The indicator and row-number variables of generate() and cgen().
int makevars(const tab1_opts& o, const tb_list& list, const std::vector<int>& order,
             const value_label_table* vl)
{
    const int k = list.count();
    std::vector<std::string> names;
    if (!o.gen.empty())
        for (int r = 1; r <= k; ++r) names.push_back(o.gen + std::to_string(r));
    if (!o.cgen.empty()) names.push_back(o.cgen);
    for (const auto& nm : names)
        if (int rc = checknewname(nm)) return rc;
    const int first = nvar + 1;
    for (size_t r = 0; r < names.size(); ++r) {
        const bool isgen = !o.gen.empty() && r < static_cast<size_t>(k);
        if (int rc = addvar(names[r].c_str(), isgen ? nx_byte : nx_int)) {
            nvar = first - 1;
            return rc;
        }
        if (isgen) tlabset(list, order[r], vl);
    }
    // Row number (from 1, display order) of each entry of the list.
    std::vector<int> rowof(static_cast<size_t>(k));
    for (int r = 0; r < k; ++r) rowof[static_cast<size_t>(order[static_cast<size_t>(r)])] = r + 1;
    const int v = list.var();
    const int ngen = o.gen.empty() ? 0 : k;
    const int cg = o.cgen.empty() ? 0 : first + ngen;
    tb_list lookup(v, maxvalues);
    for (int r = 0; r < k; ++r) {
        if (list.isstr()) lookup.addstr(list.str(r), list.obs(r));
        else lookup.addnum(list.num(r), list.obs(r));
    }
    for (int j = 1; j <= nobs; ++j) {
        int row = 0;
        if (j >= nobs1 && j <= nobs2 && selobs(j)) {
            bool ok = true;
            if (weclause) {
                const double w = xeq(&wepgm, j);
                ok = w < misval && w > 0;
            }
            if (ok) {
                int idx;
                if (list.isstr()) {
                    char buf[nx_strmax + 2];
                    snexum_data(v, j, buf);
                    idx = o.missing || buf[0] ? lookup.addstr(buf, j) : -1;
                } else {
                    const double x = nexum_data(v, j);
                    idx = o.missing || x < misval ? lookup.addnum(x, j) : -1;
                }
                if (idx >= 0 && idx < k) row = rowof[static_cast<size_t>(idx)];
            }
        }
        for (int g = 0; g < ngen; ++g) store(first + g, j, row ? (g + 1 == row ? 1.0 : 0.0) : misval);
        if (cg) store(cg, j, row ? static_cast<double>(row) : misval);
        if (poll_break()) return 1;
    }
    if (ngen) bump_updata();
    if (cg && o.cgen[0] != '_') bump_updata();
    i_nvar_eq(nvar);
    return 0;
}

int tab1(int* pending)
{
    tab1_opts o;
    o.plot = findopt("plot", 1, 0);
    o.label = findopt("label", 1, 1);
    o.missing = findopt("missing", 1, 0);
    o.freq = findopt("freq", 1, 1);
    o.sort = findopt("sort", 4, 0);
    char buf[300];
    o.gen = findargn("generate", 1, buf, 33, 1);
    o.cgen = findargn("cgen", 2, buf, 33, 1);
    std::string sub = findargn("subpop", 3, buf, 33, 1);
    o.matcell = findargn("matcell", 7, buf, 33, 1);
    const int v = varlist_vr[0];
    const bool isstr = isstrtype(typlist[v - 1]);
    if (!isstr) o.matrow = findargn("matrow", 6, buf, 33, 1);
    if (int rc = chkopt()) return rc;
    if (byvar && (!o.gen.empty() || !o.cgen.empty())) return error(190);
    for (const std::string* nm : {&o.gen, &o.cgen, &o.matcell, &o.matrow})
        if (!nm->empty())
            if (int rc = chkname(nm->c_str(), 1)) return rc;
    if (!sub.empty()) {
        o.subpop = nexum_findvar(sub.c_str(), 1, 0);
        if (o.subpop <= 0) return o.subpop < 0 ? -o.subpop : varnotfound(sub.c_str());
    }

    tb_list list(v, maxvalues);
    std::vector<double> freq;
    freq.reserve(maxvalues + 1);
    long long nused = 0;
    int rc;
    if (!ifclause && !weclause && !o.subpop && !isstr) {
        // Every observation in range counts once: the column is read in its own type.
        std::vector<long long> cnt;
        cnt.reserve(maxvalues);
        const bool miss = o.missing != 0;
        rc = colscan(v, nobs1, nobs2, [&](int j, double x) -> int {
            if (!miss && x >= misval) return 0;
            const int k = list.addnum(x, j);
            if (k < 0) return -k;
            if (static_cast<size_t>(k) == cnt.size()) cnt.push_back(0);
            ++cnt[static_cast<size_t>(k)];
            return 0;
        });
        for (long long c : cnt) {
            freq.push_back(static_cast<double>(c));
            nused += c;
        }
    } else {
        rc = 0;
        for (int j = nobs1; j <= nobs2 && !rc; ++j) {
            double w;
            const int u = tbuse(o.missing, j, &w);
            if (u > 0) rc = u;
            if (u != 0) continue;
            const int k = tbadd(list, j);
            if (k < 0) {
                rc = -k;
                break;
            }
            if (static_cast<size_t>(k) == freq.size()) freq.push_back(0);
            if (o.subpop && nexum_data(o.subpop, j) == 0) continue;
            freq[static_cast<size_t>(k)] += w;
            ++nused;
        }
    }
    if (rc) return rc;

    killus();
    *pending = 0;
    const value_label_table* vl = o.label && lbllist[v - 1][0] ? vlfind(lbllist[v - 1]) : nullptr;
    retval_set_scalar("N", 0);
    retval_set_scalar("r", 0);
    usresult[1] = usresult[2] = 0;
    const int k = list.count();
    if (k == 0) return noobsnoerr();
    const bool show = o.freq && s_outlev <= 2;
    if (o.freq && newline()) return 1;
    const std::vector<int> order = o.sort ? tbsrtbycnt(list, freq) : tbsrt(list);
    double total = 0, largest = 0;
    for (int r = 0; r < k; ++r) {
        const double f = freq[static_cast<size_t>(order[static_cast<size_t>(r)])];
        total += f;
        largest = std::max(largest, f);
    }
    if (weclause && wgttype == 1 && nused != 0) {
        const double n = static_cast<double>(nused);
        for (double& f : freq) f *= n / total;
        largest *= n / total;
        total = n;
    }
    retval_reset_scalar("N", total);
    retval_reset_scalar("r", k);
    usresult[1] = total;
    usresult[2] = k;

    if (show) {
        int lw = isstr ? typlist[v - 1] : (vl ? vlmaxlen(vl) : 0);
        int h = 1 + lw;
        h = h <= 11 ? 12 : std::min(h, 40);
        char fmt[64];
        suformd("%9.0g", fmtlist[v - 1], fmt);
        char lab[400];
        getvarlab(v, lab);
        if (int r = tabstub(lab[0] ? lab : varlist[v - 1], h, "", 10)) return r;
        c_outlev = 1;
        dupblnk(6);
        spout21("Freq.");
        if (!o.plot) spout21("     Percent        Cum.");
        if (newline()) return 1;
        drawl2(o.plot, h);
        double cum = 0;
        for (int r = 0; r < k; ++r) {
            const int e = order[static_cast<size_t>(r)];
            const double f = freq[static_cast<size_t>(e)];
            c_outlev = 1;
            if (isstr) tbreformstr(v, list.obs(e), h - 1);
            else reformld(fmt, vl, h - 1, list.num(e));
            c_outlev = 1;
            spout21(" ");
            spoutvmllev("{c |}");
            tabcomma(11, f);
            c_outlev = 0;
            spout21(" ");
            if (!o.plot) {
                const double pct = nused ? f * 100 / total : misval;
                if (nused) cum += pct;
                reforms("%11.2f", pct);
                spout21(" ");
                reforms("%11.2f", nused ? cum : misval);
            } else {
                c_outlev = 1;
                spoutvmllev("{c |}");
                double stars = f;
                if (largest > 65 - h) stars = nxround((65 - h) * f / largest, 1);
                c_outlev = 0;
                dupch('*', static_cast<int>(stars));
            }
            if (newline()) return 1;
        }
        drawl2(o.plot, h);
        c_outlev = 1;
        dupblnk(h - 6);
        spout21("Total ");
        spoutvmllev("{c |}");
        tabcomma(11, total);
        c_outlev = 0;
        spout21(" ");
        if (!o.plot && nused) reforms("%11.2f", 100);
        if (newline()) return 1;
    }

    if (!o.matcell.empty()) {
        matrix_handle mh;
        if (int r = makeusermat(&mh, o.matcell.c_str(), mk_full, k, 1)) return r;
        for (int r = 0; r < k; ++r) matstel(&mh, r, 0, freq[static_cast<size_t>(order[static_cast<size_t>(r)])]);
    }
    if (!o.matrow.empty()) {
        matrix_handle mh;
        if (int r = makeusermat(&mh, o.matrow.c_str(), mk_full, k, 1)) return r;
        for (int r = 0; r < k; ++r) matstel(&mh, r, 0, list.num(order[static_cast<size_t>(r)]));
    }
    if (!o.gen.empty() || !o.cgen.empty()) return makevars(o, list, order, vl);
    return 0;
}

int tabulate_u(int oneway, int* pending)
{
    vable = 1;
    byable = 0;
    opable = 0;
    wgtable = 0;
    wgtallowt = 1 | 2 | 8;
    if (int rc = parse()) return rc;
    if (byvar) resetopt();
    if (lnvar == 0 || (oneway && lnvar == 1)) return error(102);
    if (lnvar > 2) return error(103);
    char buf[64];
    const std::string sumvar = oneway ? std::string() : std::string(findargn("summarize", 1, buf, 34, 1));
    if (oneway || !sumvar.empty()) return tas(sumvar.c_str(), oneway, pending);
    wgtdflt(2);
    if (lnvar == 2) return tab2(pending);
    return tab1(pending);
}

}  // namespace

int tabulate(int variant)
{
    int pending = 1;
    int rc = tabulate_u(variant == 1, &pending);
    if (pending) killus();
    return rc;
}
