// stats/tables/tabulate.cpp: tabulate of one variable: the frequency table, its matrices and
// indicator variables. Values are collected through a hash table in the order first met.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/textcols.h"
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
    lab.resize(utf8_cut(lab, 80));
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

// The count of each value of a numeric column over nobs1..nobs2 (missing values only with
// miss), every observation counting once. A whole number near zero is counted in its own place
// of a table of counts (near) and entered in the list after the pass, in the order of the
// places: the list's order is not shown (the table sorts by value), and a test a record for a
// first meeting costs a tenth of the pass. Any other value is entered when first met. T: the
// storage type read in sequence from the records (0: through the map, any type). The table and
// the record width in locals: a store of a count may not reach them.
// Out of line: inlined in tab1, the loop kept its pointer in memory.
template <unsigned char T>
[[gnu::noinline]] int count_plain(value_index& vx, tb_list& list, const var_cursor& c, bool miss, long long* near, long long* cnt)
{
    const int64_t width = c.width;
    constexpr int chunk = 8192;
    for (int j0 = nobs1; j0 <= nobs2; j0 += chunk) {
        const int je = nobs2 - j0 < chunk ? nobs2 : j0 + chunk - 1;
        const char* p = c.base + static_cast<int64_t>(j0 - 1) * width;
        for (int j = j0; j <= je; ++j, p += width) {
            const char* at = T ? p : c.at(j);
            if (near) {
                const uint32_t u = T ? value_index::near_at<T>(at) : value_index::near_of(nxget(c.type, at));
                if (u != value_index::far) {
                    ++near[u];
                    continue;
                }
            }
            const double x = nxget(T ? T : c.type, at);
            if (!miss && x >= misval) continue;
            const int k = vx.entry(x, j);
            if (k < 0) return -k;
            ++cnt[k];
        }
        if (poll_break_n(je - j0 + 1)) return 1;
    }
    // The first observation of a value counted by its place is not known; none is needed for a
    // number.
    for (int u = 0; near && u < value_index::near_n; ++u)
        if (near[u])
            if (int k = list.addnum(static_cast<double>(u + value_index::near_lo), 0); k < 0) return -k;
    return 0;
}

// Counts and sums by place (value_index::near_of) of the whole numbers near zero, the values
// entered in the list after the pass (placed::enter), as in the plain count: a look-up of each
// observation's entry and a test for its first meeting cost more than the count. The place
// skip gathers the observations an if clause leaves out, and is never entered.
struct placed {
    std::vector<long long> cnt;
    std::vector<double> wsum;   // with weights: a place counts where its sum is above 0 (a
                                // counted weight is positive)
    placed(bool on, bool weights)
        : cnt(on && !weights ? value_index::near_n + 1 : 0, 0),
          wsum(on && weights ? value_index::near_n + 1 : 0, 0.0)
    {
    }
    // The values counted by place into the list, their counts and sums into cnt and wsum by
    // entry. A code when the list is full.
    int enter(tb_list& list, long long* cnt_of, double* wsum_of) const
    {
        const bool weights = !wsum.empty();
        if (!weights && cnt.empty()) return 0;
        for (int u = 0; u < value_index::near_n; ++u) {
            if (weights ? !(wsum[static_cast<size_t>(u)] > 0) : cnt[static_cast<size_t>(u)] == 0) continue;
            const int k = list.addnum(static_cast<double>(u + value_index::near_lo), 0);
            if (k < 0) return -k;
            if (weights) wsum_of[k] = wsum[static_cast<size_t>(u)];
            else cnt_of[k] = cnt[static_cast<size_t>(u)];
        }
        return 0;
    }
};

// The same under an if clause and with weights, a run of observations at a time (tablescan):
// an observation counts where it is in the if clause, its value is not missing (unless miss)
// and its weight is not missing or 0, in that order, as tbuse takes them; a refused weight
// stops the count at its observation. A value with a place is counted in pl (where the index
// has places: the rule's short road needs them), any other by its entry: without weights cnt
// counts the observations of each value, with them (Wgt as table_rule's) wsum adds their
// weights; *used counts them. T: the storage type read in sequence from the records at p (0:
// the values in x); w: the weights, read in the same loop (W a run_col, or for the usual
// weight variables, a double or a byte, its of_type, read without a switch: a fifth of the
// call).
template <unsigned char T, bool Sel, int Wgt, class W>
[[gnu::noinline]] int count_run(value_index& vx, int j0, int n, const char* p, int64_t width, const double* x,
                                const bool* sel, const W w, bool miss, long long* cnt, double* wsum,
                                long long* used, long long* pcnt, double* pwsum)
{
    value_index* const v1[1] = {&vx};
    // frequency weights stored as whole numbers take the short road as other weights do
    const table_rule<1, Sel, Wgt == 2 && W::whole ? 1 : Wgt> rule(v1, miss);
    long long m = 0;
    int rc = 0;
    if constexpr (Sel && Wgt == 0 && T != 0) {
        // Counts alone: an observation the if clause leaves out adds nothing, so only the
        // selected ones are visited, in order.
        constexpr int most = 4 * xblock_obs;   // tablescan's run
        if (rule.tables && n <= most) {
            int pick[most];
            int np = 0;
            for (int i = 0; i < n; ++i) {
                pick[np] = i;
                np += sel[i];
            }
            for (int t = 0; t < np; ++t) {
                const int i = pick[t];
                const char* q = p + i * width;
                const uint32_t u = value_index::near_at<T>(q);
                if (u != value_index::far) [[likely]] {
                    ++pcnt[u];
                } else {
                    const auto r = rule.obs({nxget(T, q)}, 1.0, true, j0 + i);
                    if (r.rc < 0) continue;
                    if ((rc = r.rc)) break;
                    ++cnt[r.e[0]];
                }
                ++m;
            }
            *used += m;
            return rc;
        }
    }
    for (int i = 0; i < n; ++i, p += width) {
        const double wt = Wgt ? w[i] : 1.0;
        const bool in = !Sel || sel[i];
        std::array<uint32_t, 1> u{T ? value_index::near_at<T>(p) : value_index::near_of(x[i])};
        const uint32_t place = u[0];
        if (rule.fast(u, wt, in)) [[likely]] {
            if constexpr (Wgt != 0) pwsum[u[0]] += wt;
            else ++pcnt[u[0]];
            m += in;
            continue;
        }
        const auto t = rule.obs({T ? nxget(T, p) : x[i]}, wt, in, j0 + i);
        if (t.rc < 0) continue;
        if ((rc = t.rc)) break;
        ++m;
        // a value with a place is counted by it wherever it is met
        if (place != value_index::far && rule.tables) {
            if constexpr (Wgt != 0) pwsum[place] += wt;
            else ++pcnt[place];
        } else {
            if constexpr (Wgt != 0) wsum[t.e[0]] += wt;
            else ++cnt[t.e[0]];
        }
    }
    *used += m;
    return rc;
}

// The counts under an if clause that tests a variable stored as an integer (t, of storage type
// C, from cc's records), read in the same loop as the value (type T, records in sequence): one
// pass over the records. A value with a place adds its test's outcome to its place's count
// without a branch on it; the others, in the if clause, go through the rule as count_run takes
// them.
template <unsigned char T, unsigned char C>
[[gnu::noinline]] int count_tested(value_index& vx, const var_cursor& c, const var_cursor& cc, const xblock::int_test t,
                                   bool miss, long long* cnt, long long* used, long long* pcnt)
{
    value_index* const v1[1] = {&vx};
    const table_rule<1, true, 0> rule(v1, miss);
    constexpr int run = 16 * xblock_obs;
    long long m = 0;
    int rc = 0;
    for (int j0 = nobs1; j0 <= nobs2 && !rc; j0 += run) {
        const int n = nobs2 - j0 < run ? nobs2 - j0 + 1 : run;
        const char* p = c.base + static_cast<int64_t>(j0 - 1) * c.width;
        const char* q = cc.base + static_cast<int64_t>(j0 - 1) * cc.width;
        for (int i = 0; i < n; ++i, p += c.width, q += cc.width) {
            const bool in = t(stored_int<C>(q));
            const uint32_t u = value_index::near_at<T>(p);
            if (u != value_index::far) [[likely]] {
                pcnt[u] += in;
                m += in;
                continue;
            }
            if (!in) continue;
            const auto r = rule.obs({nxget(T, p)}, 1.0, true, j0 + i);
            if (r.rc < 0) continue;
            if ((rc = r.rc)) break;
            ++m;
            ++cnt[r.e[0]];
        }
        if (!rc && poll_break_n(n)) rc = 1;
    }
    *used += m;
    return rc;
}

template <unsigned char T>
int count_tested(value_index& vx, const var_cursor& c, const xblock::int_test& t, bool miss, long long* cnt,
                 long long* used, long long* pcnt)
{
    const var_cursor cc = varcursor(t.var);
    switch (t.type) {
    case nx_byte: return count_tested<T, nx_byte>(vx, c, cc, t, miss, cnt, used, pcnt);
    case nx_int: return count_tested<T, nx_int>(vx, c, cc, t, miss, cnt, used, pcnt);
    default: return count_tested<T, nx_long>(vx, c, cc, t, miss, cnt, used, pcnt);
    }
}

template <bool Sel, int Wgt, class W>
int count_run(value_index& vx, const var_cursor& c, int j0, int n, const double* x, const bool* sel,
              const W& w, bool miss, long long* cnt, double* wsum, long long* used, placed& pl)
{
    const char* p = c.base + static_cast<int64_t>(j0 - 1) * c.width;
    long long* pc = pl.cnt.data();
    double* pw = pl.wsum.data();
    if (x) return count_run<0, Sel, Wgt>(vx, j0, n, p, 0, x, sel, w, miss, cnt, wsum, used, pc, pw);
    switch (c.type) {
    case nx_byte: return count_run<nx_byte, Sel, Wgt>(vx, j0, n, p, c.width, x, sel, w, miss, cnt, wsum, used, pc, pw);
    case nx_int: return count_run<nx_int, Sel, Wgt>(vx, j0, n, p, c.width, x, sel, w, miss, cnt, wsum, used, pc, pw);
    case nx_long: return count_run<nx_long, Sel, Wgt>(vx, j0, n, p, c.width, x, sel, w, miss, cnt, wsum, used, pc, pw);
    case nx_float: return count_run<nx_float, Sel, Wgt>(vx, j0, n, p, c.width, x, sel, w, miss, cnt, wsum, used, pc, pw);
    default: return count_run<nx_double, Sel, Wgt>(vx, j0, n, p, c.width, x, sel, w, miss, cnt, wsum, used, pc, pw);
    }
}

// The frequencies of the list's entries and the observations counted, without a subpopulation:
// every observation in range counted once in the column's own type, else through the if
// clause and the weights a run at a time. False when the if clause or the weights must go an
// observation at a time (tbuse), *rc untouched.
bool count_values(int v, bool miss, tb_list& list, std::vector<double>* freq, long long* nused, int* rc)
{
    std::optional<used_obs> u;
    if (ifclause || weclause) {
        u.emplace();
        if (!u->free()) return false;
    }
    const int64_t obs = static_cast<int64_t>(nobs2) - nobs1 + 1;
    // Without an if clause or weights whole numbers near zero are counted by their value (the
    // index needs no table by value); else the index finds each observation's entry.
    value_index vx(list, obs, maxvalues, u.has_value());
    std::vector<long long> cnt(maxvalues + 1, 0);
    std::vector<double> wsum(weclause ? maxvalues + 1 : 0, 0.0);
    placed pl(u && vx.places(), weclause != 0);
    if (!u) {
        std::vector<long long> near(obs >= value_index::near_n ? value_index::near_n : 0, 0);
        long long* pn = near.empty() ? nullptr : near.data();
        const var_cursor c = varcursor(v);
        if (nobs1 - 1 < mapdirty) *rc = count_plain<0>(vx, list, c, miss, pn, cnt.data());
        else switch (c.type) {
            case nx_byte: *rc = count_plain<nx_byte>(vx, list, c, miss, pn, cnt.data()); break;
            case nx_int: *rc = count_plain<nx_int>(vx, list, c, miss, pn, cnt.data()); break;
            case nx_long: *rc = count_plain<nx_long>(vx, list, c, miss, pn, cnt.data()); break;
            case nx_float: *rc = count_plain<nx_float>(vx, list, c, miss, pn, cnt.data()); break;
            case nx_double: *rc = count_plain<nx_double>(vx, list, c, miss, pn, cnt.data()); break;
            default: *rc = count_plain<0>(vx, list, c, miss, pn, cnt.data()); break;
            }
        for (int k = 0; pn && k < list.count(); ++k)
            if (const uint32_t p = value_index::near_of(list.num(k)); p != value_index::far) cnt[static_cast<size_t>(k)] = pn[p];
    } else if (xblock::int_test t; u->int_condition(&t) && vx.places() && nobs1 - 1 >= mapdirty &&
                                      typlist[v - 1] >= nx_byte) {
        const var_cursor c = varcursor(v);
        long long* cn = cnt.data();
        long long* pc = pl.cnt.data();
        switch (c.type) {
        case nx_byte: *rc = count_tested<nx_byte>(vx, c, t, miss, cn, nused, pc); break;
        case nx_int: *rc = count_tested<nx_int>(vx, c, t, miss, cn, nused, pc); break;
        case nx_long: *rc = count_tested<nx_long>(vx, c, t, miss, cn, nused, pc); break;
        case nx_float: *rc = count_tested<nx_float>(vx, c, t, miss, cn, nused, pc); break;
        default: *rc = count_tested<nx_double>(vx, c, t, miss, cn, nused, pc); break;
        }
        if (!*rc) *rc = pl.enter(list, cn, nullptr);
    } else {
        const var_cursor c = varcursor(v);
        const int wvar = u->column();
        *rc = tablescan(&*u, &v, 1, true, [&](int j0, int n, double* const* x, const bool* sel, const double* wb) {
            const run_col w(wb, wvar, j0);
            long long* cn = cnt.data();
            double* ws = wsum.data();
            if (!weclause) return count_run<true, 0>(vx, c, j0, n, x[0], sel, w, miss, cn, ws, nused, pl);
            const auto weighted = [&](const auto& wc) {
                if (wgttype == 2)
                    return ifclause ? count_run<true, 2>(vx, c, j0, n, x[0], sel, wc, miss, cn, ws, nused, pl)
                                    : count_run<false, 2>(vx, c, j0, n, x[0], sel, wc, miss, cn, ws, nused, pl);
                return ifclause ? count_run<true, 1>(vx, c, j0, n, x[0], sel, wc, miss, cn, ws, nused, pl)
                                : count_run<false, 1>(vx, c, j0, n, x[0], sel, wc, miss, cn, ws, nused, pl);
            };
            if (w.type == nx_double) return weighted(run_col::of_type<nx_double>{w.p, w.width});
            if (w.type == nx_byte) return weighted(run_col::of_type<nx_byte>{w.p, w.width});
            return weighted(w);
        });
        if (!*rc) *rc = pl.enter(list, cnt.data(), wsum.data());
    }
    const bool counted = !u;   // else count_run counted *nused
    for (int k = 0; k < list.count(); ++k) {
        freq->push_back(weclause ? wsum[static_cast<size_t>(k)] : static_cast<double>(cnt[static_cast<size_t>(k)]));
        if (counted) *nused += cnt[static_cast<size_t>(k)];
    }
    return true;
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
    int rc = 0;
    if (o.subpop || isstr || !count_values(v, o.missing != 0, list, &freq, &nused, &rc)) {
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
