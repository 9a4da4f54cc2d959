// stats/tables/pctile.cpp: percentiles: the three definitions (setpctile) and _pctile.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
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

kept_values::kept_values(bool wgt)
{
    const size_t range = nobs2 >= nobs1 ? static_cast<size_t>(nobs2 - nobs1) + 1 : 1;
    x = big_array_of<double>(range);
    if (wgt) w = big_array_of<double>(range);
    if (!x || (wgt && !w)) throw std::bad_alloc();
}

void sort_kept(kept_values* k, bool wgt)
{
    const size_t n = k->n;
    double *sx = k->x.get(), *sw = wgt ? k->w.get() : nullptr;
    bool nan = false;
    for (size_t j = 0; j < n; ++j) nan |= sx[j] != sx[j];
    if (nan) {
        // a NaN makes x < y no strict weak order: the merge sort's own order
        std::vector<std::pair<double, double>> rows(n);
        for (size_t j = 0; j < n; ++j) rows[j] = {sx[j], wgt ? sw[j] : 1.0};
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t j = 0; j < n; ++j) {
            sx[j] = rows[j].first;
            if (wgt) sw[j] = rows[j].second;
        }
        return;
    }
    if (n < 2) return;
    // Least significant digit first, 11 bits a pass, a pass whose digit is the same in every
    // key skipped; each pass is stable, so ties keep their order, as in a stable sort by x < y.
    // -0 takes the key of +0, being equal to it.
    constexpr int bits = 11, passes = 6, buckets = 1 << bits;
    auto key = [](double x) {
        const uint64_t u = x == 0 ? 0 : std::bit_cast<uint64_t>(x);
        return (u >> 63) ? ~u : (u | 0x8000000000000000ull);
    };
    std::vector<size_t> hist(static_cast<size_t>(passes) * buckets, 0);
    for (size_t j = 0; j < n; ++j) {
        const uint64_t u = key(sx[j]);
        for (int p = 0; p < passes; ++p) ++hist[static_cast<size_t>(p) * buckets + ((u >> (p * bits)) & (buckets - 1))];
    }
    big_array<double> tx, tw;
    double *dx = nullptr, *dw = nullptr;
    for (int p = 0; p < passes; ++p) {
        size_t* h = &hist[static_cast<size_t>(p) * buckets];
        if (std::find(h, h + buckets, n) != h + buckets) continue;
        if (!dx) {
            tx = big_array_of<double>(n);
            if (wgt) tw = big_array_of<double>(n);
            if (!tx || (wgt && !tw)) throw std::bad_alloc();
            dx = tx.get();
            dw = tw.get();
        }
        size_t sum = 0;
        for (int d = 0; d < buckets; ++d) sum += std::exchange(h[d], sum);
        const int shift = p * bits;
        if (wgt) {
            for (size_t j = 0; j < n; ++j) {
                const size_t to = h[(key(sx[j]) >> shift) & (buckets - 1)]++;
                dx[to] = sx[j];
                dw[to] = sw[j];
            }
            std::swap(sw, dw);
        } else {
            for (size_t j = 0; j < n; ++j) dx[h[(key(sx[j]) >> shift) & (buckets - 1)]++] = sx[j];
        }
        std::swap(sx, dx);
    }
    if (sx != k->x.get()) {
        std::swap(k->x, tx);
        if (wgt) std::swap(k->w, tw);
    }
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
    compsum sw;
    const bool wgt = weclause != 0;
    kept_values kept(wgt);
    auto add = [&](int, double x, double w) -> int {
        if (wgt) sw.add(w);
        kept.add(x, w, wgt);
        return 0;
    };
    auto f = std::ref(add);
    int rc = usedscan(v, f);
    if (rc) return rc;
    killus();
    if (kept.n == 0) return noobsnoerr();
    double W = 0;
    if (wgt) W = wgttype == 2 ? nxround(sw.value(), 1) : sw.value();
    sort_kept(&kept, wgt);
    if (poll_break()) return 1;
    if (int r = setpctile(kept.x.get(), wgt ? kept.w.get() : nullptr, static_cast<int>(kept.n), altdef, k, p, scale, W))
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
