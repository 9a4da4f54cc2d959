// stats/tables/pctile.cpp: percentiles: the three definitions (setpctile) and _pctile.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/startup.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/tables/tables.h"
#include "stats/tables/tables_internal.h"

int setpctile(const double* x, const double* w, int n, int altdef, int k, double* p, double s, double W)
{
    auto at = [&](long long r) { return x[std::clamp<long long>(r, 1, n) - 1]; };
    if (w) {
        // One forward scan for all targets: the cursor and cumulative weights carry over.
        const double g = s * W * 1e-7;
        long long j = 0;
        double cw = 0, pw = 0;
        for (int q = 0; q < k; ++q) {
            const double T = W * p[q];
            while (T > s * cw && j < n) {
                pw = cw;
                cw += w[j];
                ++j;
                if (poll_break()) return stopflag;
            }
            double r = at(j);
            if (s * cw >= T + g) {
                if (s * pw > T - g && j > 1) r = (at(j - 1) + at(j)) / 2;
            } else if ((s * pw <= T - g || s * cw == T) && j < n) {
                r = (at(j) + at(j + 1)) / 2;
            }
            p[q] = r;
        }
        return stopflag;
    }
    for (int q = 0; q < k; ++q) {
        const double np = n * p[q];
        if (!altdef) {
            const double P = np / s;
            const double r = nxround(P, 1);
            if (std::fabs(s * r - np) / (std::fabs(np) + 1) < 1e-15)
                p[q] = (at(static_cast<long long>(r)) + at(static_cast<long long>(r) + 1)) / 2;
            else
                p[q] = at(static_cast<long long>(P) + 1);
        } else {
            const double P = (n + 1.0) * p[q] / s;
            const double r = nxround(P, 1);
            if (s * r == (n + 1.0) * p[q]) {
                p[q] = at(static_cast<long long>(r));
            } else {
                const long long t = static_cast<long long>(P);
                const double f = P - static_cast<double>(t);
                if (t <= 0) p[q] = at(1);
                else if (t >= n) p[q] = at(n);
                else p[q] = (1 - f) * at(t) + f * at(t + 1);
            }
        }
    }
    return stopflag;
}

namespace {

int pctcheck(int k, const double* p)
{
    for (int j = 0; j < k; ++j) {
        if (!(p[j] > 0 && p[j] < 100)) return errline(198, {"percentiles", " must be between ", "0", " and ", "100"});
        if (j > 0 && p[j] < p[j - 1]) return errline(198, {"percentiles", "() must be in ascending order"});
    }
    return 0;
}

int dopctile(int altdef, int k, double* p, double scale)
{
    const int v = varlist_vr[0];
    std::vector<std::pair<double, double>> rows;
    compsum sw;
    const bool wgt = weclause != 0;
    auto add = [&](int, double x, double w) -> int {
        if (wgt) sw.add(w);
        rows.emplace_back(x, w);
        return 0;
    };
    auto f = std::ref(add);
    int rc = usedscan(v, f);
    if (rc) return rc;
    killus();
    if (rows.empty()) return noobsnoerr();
    double W = 0;
    if (wgt) W = wgttype == 2 ? nxround(sw.value(), 1) : sw.value();
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (poll_break()) return 1;
    std::vector<double> xs(rows.size()), ws;
    for (size_t j = 0; j < rows.size(); ++j) xs[j] = rows[j].first;
    if (wgt) {
        ws.resize(rows.size());
        for (size_t j = 0; j < rows.size(); ++j) ws[j] = rows[j].second;
    }
    if (int r = setpctile(xs.data(), wgt ? ws.data() : nullptr, static_cast<int>(xs.size()), altdef, k, p, scale, W))
        return r;
    for (int j = 0; j < k; ++j) {
        char name[16];
        std::snprintf(name, sizeof name, "r%d", j + 1);
        retval_set_scalar(name, p[j]);
        if (j < 20) usresult[j + 1] = p[j];
    }
    return 0;
}

}  // namespace

int pctile()
{
    vable = 1;
    opable = 0;
    wgtable = 0;
    wgtallowt = 1 | 2 | 4;
    if (int rc = parse()) return rc;
    if (lnvar > 1) return error(103);
    std::vector<double> p(1000);
    int k = findoptv("percentiles", 1, p.data(), 1000, 0);
    double scale = 100;
    int q = 0;
    if (k == 0) q = findopta("nquantiles", 1, 2);
    const int altdef = weclause ? 0 : findopt("altdef", 3, 0);
    if (int rc = chkopt()) return rc;
    wgtdflt(1);
    if (k > 0) {
        if (int rc = pctcheck(k, p.data())) return rc;
    } else {
        if (int rc = chkrange("nquantiles", q, 2, 1001)) return rc;
        k = q - 1;
        for (int j = 1; j <= k; ++j) p[static_cast<size_t>(j - 1)] = j;
        scale = q;
    }
    int rc = dopctile(altdef, k, p.data(), scale);
    if (rc) {
        killus();
        return rc;
    }
    return stopflag;
}
