// stats/tables/tabulate.cpp: tabulate of one variable: the frequency table, its matrices and
// indicator variables. Values are collected through a hash table in the order first met.
#include <algorithm>
#include <bit>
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

// The count of each value of a numeric column over nobs1..nobs2 (missing values only with
// miss), the values entered in the list in the order first met, as addnum enters them. Each
// value met again is counted in the loop without a call: a whole number near zero in its own
// place of a table of counts (read from an integer type without converting it), any other
// value through a table of bit patterns of its own.
class value_counter {
public:
    // obs: how many observations will be counted. The tables are cleared for each table made, so
    // a short range (a table in a loop of a program) gets small ones: no table by value under
    // as many observations as it has places, and a table of bit patterns for as many values as
    // the range can hold.
    value_counter(tb_list& list, int64_t obs)
        : list_(list), cnt_(maxvalues + 1), where_(maxvalues + 1, -1), near_(obs >= near_n ? near_n : 0)
    {
        const size_t most = static_cast<size_t>(std::min<int64_t>(obs, maxvalues));
        size_t n = 16;
        while (n < 4 * most) n <<= 1;
        keys_.assign(n, 0);
        slots_.assign(n, 0);
        bits_ = std::countr_zero(n);
    }
    // T: the storage type read in sequence from the records (0: through the map, any type).
    template <unsigned char T>
    int run(const var_cursor& c, bool miss);
    std::vector<long long> counts() const
    {
        std::vector<long long> out(static_cast<size_t>(list_.count()));
        for (size_t k = 0; k < out.size(); ++k) out[k] = where_[k] >= 0 ? near_[static_cast<size_t>(where_[k])] : cnt_[k];
        return out;
    }

private:
    static constexpr int near_lo = -32768, near_n = 1 << 17;
    // Whether x is a whole number in [near_lo, near_lo + near_n), its place in *u (-0 finds 0's).
    template <class V>
    static bool near_place(V x, uint32_t* u)
    {
        if (!(x >= near_lo && x < near_lo + near_n)) return false;
        const int i = static_cast<int>(x);
        *u = static_cast<uint32_t>(i - near_lo);
        return i == x;
    }
    template <unsigned char T>
    static bool near_place(const char* p, uint32_t* u)
    {
        if constexpr (T == nx_byte || T == nx_int || T == nx_long) {
            int32_t n;
            if constexpr (T == nx_byte) n = static_cast<signed char>(*p);
            else if constexpr (T == nx_int) {
                int16_t s;
                std::memcpy(&s, p, 2);
                n = s;
            } else std::memcpy(&n, p, 4);
            const int32_t top = T == nx_byte ? max_nxbyte : T == nx_int ? max_nxint : max_nxlong;
            *u = static_cast<uint32_t>(n) - static_cast<uint32_t>(near_lo);
            return n <= top && *u < static_cast<uint32_t>(near_n);
        } else if constexpr (T == nx_float) {
            float f;
            std::memcpy(&f, p, 4);
            return near_place(f, u);
        } else {
            double d;
            std::memcpy(&d, p, 8);
            return near_place(d, u);
        }
    }
    // The entry of a value not met before (entered in the list, its place in the tables), or
    // -code; near: its place in near_, else slot in the table of bit patterns.
    [[gnu::noinline]] int enter(double x, int j, int64_t near, uint64_t bits, uint64_t slot)
    {
        const int k = list_.addnum(x, j);
        if (k < 0) return k;
        if (near >= 0) where_[static_cast<size_t>(k)] = static_cast<int32_t>(near);
        else {
            keys_[slot] = bits;
            slots_[slot] = k + 1;
        }
        return k;
    }
    tb_list& list_;
    std::vector<long long> cnt_;   // the counts of the entries found by bit pattern
    std::vector<int32_t> where_;   // an entry's place in near_, -1 for none
    std::vector<long long> near_;  // the count of the whole number near_lo + i
    std::vector<uint64_t> keys_;   // bit patterns (-0 as 0)
    std::vector<int32_t> slots_;   // entry + 1, 0 empty
    int bits_ = 0;                 // the table holds 2^bits_ slots
};

template <unsigned char T>
int value_counter::run(const var_cursor& c, bool miss)
{
    // Locals, not members: a call on a new value may reach the members, not these.
    long long* cnt = cnt_.data();
    long long* near = near_.data();
    const bool by_value = !near_.empty();
    uint64_t* keys = keys_.data();
    int32_t* slots = slots_.data();
    const uint64_t mask = (uint64_t{1} << bits_) - 1;
    const int shift = 64 - bits_;
    constexpr int chunk = 8192;
    for (int j0 = nobs1; j0 <= nobs2; j0 += chunk) {
        const int je = nobs2 - j0 < chunk ? nobs2 : j0 + chunk - 1;
        const char* p = c.base + static_cast<int64_t>(j0 - 1) * c.width;
        for (int j = j0; j <= je; ++j, p += c.width) {
            const char* at = T ? p : c.at(j);
            uint32_t u;
            const double x = T ? 0.0 : nxget(c.type, at);
            if (by_value && (T ? near_place<T>(at, &u) : near_place(x, &u))) {
                if (near[u]++ == 0)
                    if (int k = enter(T ? nxget(T, at) : x, j, u, 0, 0); k < 0) return -k;
                continue;
            }
            const double y = T ? nxget(T, at) : x;
            if (!miss && y >= misval) continue;
            const uint64_t bits = std::bit_cast<uint64_t>(y == 0 ? 0.0 : y);
            uint64_t s = (bits * 0x9E3779B97F4A7C15ull) >> shift;
            while (slots[s] && keys[s] != bits) s = (s + 1) & mask;
            int k = slots[s] - 1;
            if (k < 0 && (k = enter(y, j, -1, bits, s)) < 0) return -k;
            ++cnt[k];
        }
        if (poll_break_n(je - j0 + 1)) return 1;
    }
    return 0;
}

int count_values(int v, bool miss, tb_list& list, std::vector<long long>* counts)
{
    value_counter vc(list, static_cast<int64_t>(nobs2) - nobs1 + 1);
    const var_cursor c = varcursor(v);
    int rc;
    if (nobs1 - 1 < mapdirty) rc = vc.run<0>(c, miss);
    else switch (c.type) {
        case nx_byte: rc = vc.run<nx_byte>(c, miss); break;
        case nx_int: rc = vc.run<nx_int>(c, miss); break;
        case nx_long: rc = vc.run<nx_long>(c, miss); break;
        case nx_float: rc = vc.run<nx_float>(c, miss); break;
        case nx_double: rc = vc.run<nx_double>(c, miss); break;
        default: rc = vc.run<0>(c, miss); break;
        }
    *counts = vc.counts();
    return rc;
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
        rc = count_values(v, o.missing != 0, list, &cnt);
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
