// stats/multivariate/singclus.cpp: single linkage by the pointer representation (SLINK):
// objects are added one at a time, their dissimilarities to the earlier ones computed on the
// fly, so memory stays linear in the number of objects. The pointer representation (pi,
// lambda) is left in two variables and turned into the same leaf order and heights as the
// general linkage writes.
//
// The dissimilarities here are scaled forms of 1 - S (2(1 - S) for Kulczynski, 4(1 - S) for
// Anderberg, (1 - S)/2 for Hamann), turned back into similarities at the end.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/multivariate/cluster_internal.h"

namespace {

constexpr double unset = std::numeric_limits<double>::infinity();   // lambda of the newest object

inline double square(double x)
{
    double r = x * x;
    return (r >= misval || std::isnan(r)) ? misval : r;
}

// What the dissimilarities of one new object y share: its counts and sums.
struct newobj {
    const double* y;
    double nl = 0;           // values present
    double sy = 0, syy = 0;  // sum and sum of squares
};

double binary(int code, const double* x, const newobj& o, int n)
{
    const double* y = o.y;
    double a = 0, b = 0, c = 0;
    for (int k = 0; k < n; ++k) {
        const bool xi = x[k] != 0, yl = y[k] != 0;
        a += xi && yl;
        b += xi && !yl;
        c += !xi && yl;
    }
    const double d = n - a - b - c, ni = a + b, nl = a + c, dn = n;
    switch (code) {
    case ms_kulczynski:
        if (ni + nl == 0) return 0;
        if (a == 0) return 2;
        return 2 - (a / ni + a / nl);
    case ms_anderberg:
        if (b + c == 0) return 0;
        if (nl == 0 || nl == dn || ni == 0 || ni == dn) return 4;
        return 4 - (a / ni + a / nl + d / (dn - ni) + d / (dn - nl));
    case ms_hamann:
    case ms_matching: return 1 - (a + d) / dn;
    case ms_jaccard: return d == dn ? 0 : 1 - a / (dn - d);
    case ms_russell: return 1 - a / dn;
    case ms_dice: return (b + c) + 2 * a == 0 ? 0 : 1 - 2 * a / ((b + c) + 2 * a);
    case ms_antidice: return a + 2 * (b + c) == 0 ? 0 : 1 - a / (a + 2 * (b + c));
    case ms_rogers: return 1 - (a + d) / ((a + d) + 2 * (b + c));
    case ms_sneath: return 1 - 2 * (a + d) / ((b + c) + 2 * (a + d));
    case ms_ochiai:
        if (nl + ni == 0) return 0;
        if (a == 0) return 1;
        return 1 - a / nxsqrt(ni * nl);
    case ms_yule:
        if (b + c == 0) return 0;
        if (a + d == 0) return 2;
        if (a * d - b * c == 0) return 1;
        return 1 - (a * d - b * c) / (b * c + a * d);
    case ms_gower2:
        if (b + c == 0) return 0;
        if (a * d == 0) return 1;
        return 1 - a * d / nxsqrt((a + b) * (a + c) * (b + d) * (c + d));
    default:   // Pearson
        if (b + c == 0) return 0;
        if (a + d == 0) return 2;
        if (a * d - b * c == 0) return 1;
        return 1 - (a * d - b * c) / nxsqrt((a + b) * (a + c) * (b + d) * (c + d));
    }
}

struct gower_ranges {
    std::vector<unsigned char> bin;
    std::vector<double> lo, hi;
};

double dissim(int code, const double* x, const newobj& o, int n, double p, const gower_ranges& g)
{
    const double* y = o.y;
    double s = 0;
    switch (code) {
    case ms_correlation:
    case ms_angle: {
        const bool centred = code == ms_correlation;
        double sx = 0, sxx = 0, sxy = 0;
        for (int k = 0; k < n; ++k) {
            sx += x[k];
            sxx += x[k] * x[k];
            sxy += x[k] * y[k];
        }
        const double si = centred ? sxx - sx * sx / n : sxx, sl = centred ? o.syy - o.sy * o.sy / n : o.syy;
        const double sil = centred ? sxy - sx * o.sy / n : sxy;
        if (si == 0 && sl == 0) return 0;
        // One constant row: the cross term is zero in exact arithmetic, so the value is 1
        // even when rounding leaves a trace of it.
        if (sil == 0 || si == 0 || sl == 0) return 1;
        return 1 - sil / nxsqrt(sl * si);
    }
    case ms_lroot:
    case ms_lpower:
        for (int k = 0; k < n; ++k) s += nxpow(std::fabs(y[k] - x[k]), p);
        return s;
    case ms_l1:
        for (int k = 0; k < n; ++k) s += std::fabs(y[k] - x[k]);
        return s;
    case ms_l2:
    case ms_l2squared:
        for (int k = 0; k < n; ++k) s += square(y[k] - x[k]);
        return s;
    case ms_linfinity:
        for (int k = 0; k < n; ++k) s = std::max(s, std::fabs(y[k] - x[k]));
        return s;
    case ms_canberra:
        for (int k = 0; k < n; ++k)
            if (x[k] != y[k]) s += std::fabs(y[k] - x[k]) / (std::fabs(x[k]) + std::fabs(y[k]));
        return s;
    case ms_gower:
        for (int k = 0; k < n; ++k) {
            if (g.bin[k]) {
                if ((y[k] == 0 && x[k] == 1) || (y[k] != 0 && x[k] == 0)) s += 1;
            } else if (g.hi[k] != g.lo[k]) {
                s += std::fabs(y[k] - x[k]) / (g.hi[k] - g.lo[k]);
            }
        }
        return s / n;
    default: return binary(code, x, o, n);
    }
}

// The leaf order of the pointer representation: objects sorted by lambda (ties: larger row
// first), then each object's chain put in front of the chain of its pointer.
void oandhmake(const std::vector<int>& pi, const std::vector<double>& lam, std::vector<int>* ord,
               std::vector<double>* hgt)
{
    const int m = static_cast<int>(pi.size()) - 1;   // rows 1..m
    std::vector<int> sorted(m > 0 ? m - 1 : 0);
    std::iota(sorted.begin(), sorted.end(), 1);
    std::stable_sort(sorted.begin(), sorted.end(), [&](int u, int v) {
        if (lam[u] != lam[v]) return lam[u] < lam[v];
        return u > v;
    });
    std::vector<int> head(m + 1), tail(m + 1), next(m + 1, 0);
    for (int t = 1; t <= m; ++t) head[t] = tail[t] = t;
    for (int e : sorted) {
        const int t = pi[e];
        next[tail[e]] = head[t];
        head[t] = head[e];
    }
    ord->clear();
    hgt->clear();
    for (int q = head[m]; q != 0; q = next[q]) {
        ord->push_back(q);
        hgt->push_back(q == m ? misval : lam[q]);
    }
}

}  // namespace

int singclus(int code, double power)
{
    static const char* const opts[5] = {"idvar", "ordvar", "hgtvar", "pivar", "lamvar"};
    static const int minlen[5] = {5, 6, 6, 5, 6};
    char names[5][33];
    for (int k = 0; k < 5; ++k) {
        findargn(opts[k], minlen[k], names[k], 33, 1);
        if (!names[k][0]) return errline(198, {opts[k], "() option required"});
    }
    if (int rc = chkopt()) return rc;
    std::vector<int> obs;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (selobs(j)) obs.push_back(j);
    }
    const int m = static_cast<int>(obs.size());
    if (m == 0) {
        error(2000);   // prints "no observations" and answers 0
        return 2000;
    }
    static const int types[5] = {nx_long, nx_long, nx_double, nx_long, nx_double};
    int vars[5];
    for (int k = 0; k < 5; ++k) {
        if (int rc = addvar(names[k], types[k])) return rc;
        vars[k] = nvar;
    }
    if (m >= 2 && (code < 1 || code > ms_gower)) return 9391;

    const int n = lnvar;
    const std::vector<double> v = rowvalues(varlist_vr, n, obs);
    gower_ranges g;
    if (code == ms_gower) {
        g.bin.assign(n, 1);
        g.lo.assign(n, misval);
        g.hi.assign(n, -misval);
        for (int k = 0; k < n; ++k) {
            for (int r = 0; r < m; ++r) {
                const double e = v[static_cast<size_t>(r) * n + k];
                if (e != 0 && e != 1 && e < misval) g.bin[k] = 0;
            }
            if (g.bin[k]) {
                g.lo[k] = 0;
                g.hi[k] = 1;
                continue;
            }
            for (int r = 0; r < m; ++r) {
                const double e = v[static_cast<size_t>(r) * n + k];
                g.hi[k] = std::max(g.hi[k], e);
                g.lo[k] = std::min(g.lo[k], e);
            }
        }
    }

    // SLINK over rows 1..m (index 0 unused).
    std::vector<int> pi(m + 1);
    std::vector<double> lam(m + 1, unset), mm(m + 1);
    for (int p = 1; p <= m; ++p) pi[p] = p;
    for (int l = 2; l <= m; ++l) {
        if (poll_break()) return 1;
        newobj o;
        o.y = &v[static_cast<size_t>(l - 1) * n];
        for (int k = 0; k < n; ++k) {
            o.nl += o.y[k] != 0;
            o.sy += o.y[k];
            o.syy += o.y[k] * o.y[k];
        }
        for (int i = 1; i < l; ++i) mm[i] = dissim(code, &v[static_cast<size_t>(i - 1) * n], o, n, power, g);
        mm[l] = unset;
        for (int i = 1; i < l; ++i) {
            const int t = pi[i];
            if (mm[i] <= lam[i]) {
                mm[t] = std::min(mm[t], lam[i]);
                lam[i] = mm[i];
                pi[i] = l;
            } else {
                mm[t] = std::min(mm[t], mm[i]);
            }
        }
        for (int i = 1; i < l; ++i)
            if (lam[i] >= lam[pi[i]]) pi[i] = l;
    }
    for (int p = 1; p < m; ++p) {
        if (code == ms_l2) lam[p] = nxsqrt(lam[p]);
        else if (code == ms_lroot) lam[p] = nxpow(lam[p], 1 / power);
    }
    std::vector<int> ord;
    std::vector<double> hgt;
    oandhmake(pi, lam, &ord, &hgt);
    auto similar = [code](double x) {
        switch (code) {
        case ms_kulczynski: return 1 - x / 2;
        case ms_anderberg: return 1 - x / 4;
        case ms_hamann: return 1 - 2 * x;
        default: return is_similarity(code) ? 1 - x : x;
        }
    };
    for (int p = 1; p < m; ++p) {
        lam[p] = similar(lam[p]);
        hgt[p - 1] = similar(hgt[p - 1]);
    }

    for (int j = 1; j <= nobs; ++j)
        for (int k = 0; k < 5; ++k) store(vars[k], j, misval);
    for (int p = 1; p <= m; ++p) {
        const int j = obs[p - 1];
        store(vars[0], j, p);
        store(vars[1], j, ord[p - 1]);
        store(vars[2], j, hgt[p - 1]);
        store(vars[3], j, pi[p]);
        store(vars[4], j, p < m ? lam[p] : misval);
    }
    if (poll_break()) return 1;
    i_nvar = vars[4];
    bump_updata();
    return 0;
}
