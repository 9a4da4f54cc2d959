// engine/estimation/anovatest.cpp: _test after anova: the dispatch between the term tests of
// the analysis-of-variance subsystem (reached through the service row anova_tests) and the
// symbolic report, which shows for each design column the combination of estimable-function
// parameters that the hypothesis puts on it.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/estimation/anovatest_internal.h"
#include "engine/estimation/constraint_internal.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"

anova_test_services anova_tests = {};

namespace {

// One weight of a report line.
struct weight {
    double w = 0;         // |value|, or 1/n for a reciprocal
    int intform = 0;      // n > 0 an integer or reciprocal denominator, 0 zero, -1 other
    char sign = '+';
    bool recip = false;
};

// n when a is a positive integer below 32000 within 0.00001, else 0.
int integer(double a)
{
    if (!(a < 32000)) return 0;
    const int n = static_cast<int>(a + 0.5);
    if (n <= 0 || std::fabs(a - n) >= 0.00001) return 0;
    return n;
}

weight setval(double x)
{
    weight r;
    r.sign = x < 0 ? '-' : '+';
    const double a = std::fabs(x);
    if (a < 0.00001) return r;
    if (int n = integer(a)) {
        r.w = n;
        r.intform = n;
        return r;
    }
    if (a < 1)
        if (int n = integer(1 / a)) {
            r.w = 1.0 / n;
            r.intform = n;
            r.recip = true;
            return r;
        }
    r.w = a;
    r.intform = -1;
    return r;
}

bool same(const weight& a, const weight& b)
{
    if (a.intform > 0 || b.intform > 0) return a.intform == b.intform && a.recip == b.recip;
    return a.w == b.w;
}

std::string prcoef(const weight& w)
{
    if (w.intform == 1 && !w.recip) return "";
    std::string s = w.recip ? "1/" : "";
    if (w.intform > 0) {
        s += std::to_string(w.intform);
    } else {
        char buf[64];
        safereforms(buf, "%8.0g", w.w);
        s += buf;
    }
    return s + " ";
}

}  // namespace

std::string refline(const std::vector<double>& values, const std::vector<int>& params)
{
    const int n = static_cast<int>(values.size());
    std::vector<weight> w(values.size());
    for (int p = 0; p < n; ++p) w[p] = setval(values[p]);
    std::vector<unsigned char> done(values.size(), 0);
    std::string out;
    bool first = true;
    for (int p = 0; p < n; ++p) {
        if (w[p].intform == 0 || done[p]) continue;
        int last = p;
        if (!(w[p].sign == '+' && w[p].intform == 1 && !w[p].recip)) {
            for (int q = p + 1; q < n; ++q) {
                if (w[q].intform == 0) continue;
                if (!same(w[q], w[p])) break;
                last = q;
            }
        }
        int members = 0;
        for (int q = p; q <= last; ++q)
            if (w[q].intform != 0) ++members;
        if (!first) out += " ";
        if (w[p].sign == '-') out += first ? "-" : "- ";
        else out += first ? " " : "+ ";
        out += prcoef(w[p]);
        if (members > 1) out += "(";
        out += "r" + std::to_string(params[p]);
        for (int q = p + 1; q <= last; ++q) {
            if (w[q].intform == 0) continue;
            char s = w[q].sign;
            if (w[p].sign == '-') s = s == '-' ? '+' : '-';
            out += s;
            out += "r" + std::to_string(params[q]);
        }
        if (members > 1) out += ")";
        for (int q = p; q <= last; ++q) done[q] = 1;
        first = false;
    }
    if (first) out = "0";
    return out;
}

namespace {

// The symbolic report: one line per design column of "H" (terms named) or "L".
int dorpt(void* design, bool terms, int nrows, const std::vector<int>& params)
{
    dynmattype = mt_saved;
    matrix_handle L, M;
    matset("L", &L);
    matset(terms ? "H" : "L", &M);
    if (!L.block || !M.block || M.rows > matsize || M.cols > matsize) return error(908);
    std::vector<int> plist = params;
    if (!terms) {
        nrows = L.cols;
        plist.resize(static_cast<size_t>(nrows));
        for (int i = 0; i < nrows; ++i) plist[i] = i;
    }
    if (nrows > M.rows) return error(908);
    for (int i = 0; i < L.cols; ++i) {
        char p1[128] = "", p2[128] = "", p3[128] = "";
        if (anova_tests.anohead) anova_tests.anohead(design, i, p1, p2, p3);
        std::string lastpiece = p1;
        {
            outlev_guard g(1);
            spout21(p1);
            if (p2[0]) {
                newline();
                spout21(p2);
                lastpiece = p2;
                if (p3[0]) {
                    newline();
                    spout21(p3);
                    lastpiece = p3;
                }
            }
            if (lastpiece.size() >= 14) {
                newline();
                dupblnk(14);
            } else {
                dupblnk(static_cast<int>(14 - lastpiece.size()));
            }
        }
        std::vector<double> col(static_cast<size_t>(nrows));
        for (int p = 0; p < nrows; ++p) col[p] = matel(&M, p, i);
        {
            outlev_guard g(2);
            spout21(refline(col, plist).c_str());
        }
        if (newline()) return 1;
    }
    return stopflag;
}

int refrpt(void* design, void* tested, bool terms)
{
    std::vector<int> params(static_cast<size_t>(matsize) + 1, 0);
    int nrows = 0;
    if (terms) {
        std::vector<double> work(static_cast<size_t>(matsize) * matsize);
        if (!anova_tests.anohypo) return error(301);
        if (int rc = anova_tests.anohypo(design, tested, &nrows, params.data(), work.data())) return rc;
    }
    return dorpt(design, terms, nrows, params);
}

// Frees the design copy and both test records on every return.
struct anova_hold {
    void* design = nullptr;
    void* tested = nullptr;
    void* errors = nullptr;
    ~anova_hold()
    {
        if (anova_tests.free_tdf) {
            anova_tests.free_tdf(tested);
            anova_tests.free_tdf(errors);
        }
        if (anova_tests.release) anova_tests.release(design);
    }
};

}  // namespace

int refute()
{
    dynmattype = mt_saved;
    if (!dmfind0("anova", mt_saved) || !anova_tests.load) return error(301);
    anova_hold h;
    h.design = anova_tests.load();
    if (!h.design) return error(909);
    h.tested = anova_tests.alloc_tdf(h.design);
    h.errors = anova_tests.alloc_tdf(h.design);
    if (!h.tested || !h.errors) return error(909);
    int flags[2] = {0, 0};
    if (int rc = anova_tests.refprse(h.design, flags, h.tested, h.errors)) return rc;
    if (flags[0]) return refrpt(h.design, h.tested, !flags[1]);
    if (flags[1]) return testeq(7, 2);
    return anova_tests.reftest(h.design, h.tested, h.errors);
}
