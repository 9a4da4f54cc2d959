// engine/data/inspect.cpp: inspect: counts by sign and integer-ness, a small histogram and
// value-label coverage for each variable.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/cmdutil.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/startup.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {


constexpr int maxuni = 100;   // distinct values remembered

struct inspect_stats {
    double min = misval, max = misval;
    int cnt[3] = {0, 0, 0};      // negative, zero, positive
    int icnt[3] = {0, 0, 0};     // of those, integers
    int missing = 0;
    int labelled = 0;            // integer values that have a text in the value label
    std::vector<float> uni;      // distinct values (single precision), sorted
    int nbins = 0;
    int height[5] = {0, 0, 0, 0, 0};
};

void out(unsigned char lev, const char* text, bool markup = false)
{
    c_outlev = lev;
    if (markup) spoutvmllev(text);
    else spout21(text);
}

void blanks(unsigned char lev, int n)
{
    c_outlev = lev;
    if (n > 0) dupblnk(n);
}

}  // namespace

int sign(double x) { return x < 0 ? 0 : x == 0 ? 1 : 2; }

void upuni(std::vector<float>& list, int n, double x)
{
    float f = static_cast<float>(x);
    auto it = std::lower_bound(list.begin(), list.end(), f);
    if (it != list.end() && *it == f) return;
    if (static_cast<int>(list.size()) >= n) return;
    list.insert(it, f);
}

static int pass1(int v, inspect_stats& st, std::vector<unsigned char>& mark)
{
    const value_label_table* vl = lbllist[v - 1][0] ? vlfind(lbllist[v - 1]) : nullptr;
    const bool isstr = isstrtype(typlist[v - 1]);
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        unsigned char& m = mark[static_cast<size_t>(j - nobs1)];
        m = 0;
        if (!selobs(j)) continue;
        double x = isstr ? misval : nexum_data(v, j);
        if (x >= misval) {
            ++st.missing;
            continue;
        }
        m = 1;
        if (st.min >= misval || x < st.min) st.min = x;
        if (st.max >= misval || x > st.max) st.max = x;
        int s = sign(x);
        ++st.cnt[s];
        if (x == static_cast<double>(int4ofdouble(x))) {
            ++st.icnt[s];
            if (vl && vlfindval(vl, x, nullptr, 0) >= 0) ++st.labelled;
        }
        upuni(st.uni, maxuni, x);
    }
    return 0;
}

static int pass2(int v, inspect_stats& st, const std::vector<unsigned char>& mark)
{
    const int b = st.nbins;
    const double t = (st.max - st.min) / b;
    int count[5] = {0, 0, 0, 0, 0};
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (!mark[static_cast<size_t>(j - nobs1)]) continue;
        double x = nexum_data(v, j);
        int k = 0;
        while (k < b - 1 && !(st.min + (k + 1) * t > x)) ++k;
        ++count[k];
    }
    int largest = *std::max_element(count, count + b);
    for (int k = 0; k < b; ++k) st.height[k] = largest ? static_cast<int>((count[k] * 6 + 0.5) / largest) : 0;
    return 0;
}

void histline(int nbins, const int* heights, int level)
{
    out(1, "{c |}  ", true);
    c_outlev = 0;
    for (int k = 0; k < 5; ++k) {
        const char* c = " ";
        if (k < nbins && heights[k] >= level) c = "#";
        else if (k < nbins && level == 1) c = ".";
        spout21(c);
        dupblnk(3);
    }
    dupblnk(6);
}

void indvobs(int n)
{
    char buf[16];
    if (n == 0) std::snprintf(buf, sizeof buf, "    -");
    else std::snprintf(buf, sizeof buf, "%5d", n);
    spout21(buf);
}

void obsline(int total, int integers)
{
    c_outlev = 0;
    indvobs(total);
    dupblnk(5);
    indvobs(integers);
    dupblnk(6);
    indvobs(total - integers);
}

static void report(int v, const inspect_stats& st)
{
    outlev_guard saved;
    const char* name = varlist[v - 1];
    const int nlen = static_cast<int>(std::strlen(name));
    char lab[81];
    getvarlabshort(v, lab, std::max(1, 41 - nlen + 1));
    const int llen = static_cast<int>(std::strlen(lab));

    c_outlev = 0;
    newline();
    out(0, name);
    out(0, ":  ");
    out(0, lab);
    blanks(0, 51 - (nlen + 3 + llen));
    out(1, "Number of Observations");
    newline();
    char buf[96];
    std::snprintf(buf, sizeof buf, "{hline %d}", nlen + llen);
    if (nlen + llen > 0) out(1, buf, true);
    blanks(1, 43 - (nlen + llen));
    out(1, "{hline 30}", true);
    newline();
    blanks(1, 44);
    out(1, "Total   Integers   Nonintegers");
    newline();

    const int tot = st.cnt[0] + st.cnt[1] + st.cnt[2];
    const int itot = st.icnt[0] + st.icnt[1] + st.icnt[2];
    static const char* const rows[3] = {"Negative       ", "Zero           ", "Positive       "};
    for (int r = 0; r < 3; ++r) {
        histline(st.nbins, st.height, 6 - r);
        out(1, rows[r]);
        obsline(st.cnt[r], st.icnt[r]);
        newline();
    }
    histline(st.nbins, st.height, 3);
    blanks(1, 15);
    out(1, "{hline 5}", true);
    blanks(1, 5);
    out(1, "{hline 5}", true);
    blanks(1, 6);
    out(1, "{hline 5}", true);
    newline();
    histline(st.nbins, st.height, 2);
    out(1, "Total          ");
    obsline(tot, itot);
    newline();
    histline(st.nbins, st.height, 1);
    out(1, "Missing        ");
    c_outlev = 0;
    indvobs(st.missing);
    newline();
    out(1, "{c +}{hline 22}{col 45}{hline 5}", true);
    newline();

    std::string mn, mx;
    if (tot) {
        sreforms("%9.0g", st.min);
        mn = outbuf;
        mn.erase(0, mn.find_first_not_of(' '));
        if (st.max != st.min) {
            sreforms("%9.0g", st.max);
            mx = outbuf;
        }
    }
    c_outlev = 0;
    spout21(mn.c_str());
    dupblnk(14 - static_cast<int>(mn.size()));
    if (mx.empty()) dupblnk(9);
    else spout21(mx.c_str());
    dupblnk(21);
    std::snprintf(buf, sizeof buf, "%5d", tot + st.missing);
    spout21(buf);
    newline();

    const int nuni = static_cast<int>(st.uni.size());
    if (nuni >= maxuni) {
        out(1, "(More than 99 unique values)");
    } else {
        std::snprintf(buf, sizeof buf, "(%d unique value%s)", nuni, nuni > 1 ? "s" : "");
        blanks(1, (21 - static_cast<int>(std::strlen(buf))) / 2);
        out(1, buf);
    }
    newline();

    const bool haslab = lbllist[v - 1][0] != '\0';
    if (haslab) {
        int undoc = tot - st.labelled;
        c_outlev = 1;
        newline();
        blanks(1, 6);
        out(0, name);
        out(1, " is labeled ");
        if (undoc == 0) {
            out(1, "and all values are");
        } else {
            std::snprintf(buf, sizeof buf, "but %d value%s", undoc, undoc == 1 ? " is" : "s are");
            out(1, buf);
            out(1, " NOT");
        }
        out(1, " documented in the label.");
        newline();
    }

    killus();
    const double vals[8] = {
        static_cast<double>(tot), static_cast<double>(st.cnt[0]), static_cast<double>(st.cnt[1]),
        static_cast<double>(st.cnt[2]), static_cast<double>(st.icnt[0]), static_cast<double>(st.icnt[2]),
        nuni >= maxuni ? misval : static_cast<double>(nuni), haslab ? static_cast<double>(tot - st.labelled) : misval,
    };
    static const char* const names[8] = {"N", "N_neg", "N_0", "N_pos", "N_negint", "N_posint", "N_unique", "N_undoc"};
    for (int k = 0; k < 8; ++k) {
        retval_set_scalar(names[k], vals[k]);
        usresult[k + 1] = vals[k];
    }
}

static int dovar(int v, std::vector<unsigned char>& mark)
{
    inspect_stats st;
    if (int rc = pass1(v, st, mark)) return rc;
    st.nbins = std::min(static_cast<int>(st.uni.size()), 5);
    if (st.nbins == 1) st.height[0] = 6;
    else if (st.nbins >= 2)
        if (int rc = pass2(v, st, mark)) return rc;
    report(v, st);
    return stopflag ? 1 : 0;
}

int examine()
{
    vable = 0;
    byable = 0;
    if (int rc = parse()) return rc;
    std::vector<int> vars;
    if (lnvar > 0) {
        for (int k = 0; k < lnvar; ++k)
            if (varlist_vr[k] > 0) vars.push_back(varlist_vr[k]);
    } else {
        for (int v = 1; v <= nvar; ++v)
            if (std::strcmp(varlist[v - 1], "(e)") != 0) vars.push_back(v);
    }
    std::vector<unsigned char> mark(static_cast<size_t>(std::max(0, nobs2 - nobs1 + 1)));
    for (int v : vars)
        if (int rc = dovar(v, mark)) return rc;
    return 0;
}
