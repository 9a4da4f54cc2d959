// stats/multivariate/kmeans.cpp: partition clustering by k means or k medians. The k starting
// centers are the last k observations of the dataset, which hold the current centers during
// the run and the final ones at the end. Passes alternate the assignment of every observation
// to its nearest center and the recomputation of the centers (compensated means, proportions
// of present values, or medians) until no observation moves or the iteration limit is reached.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/multivariate/cluster_internal.h"

namespace {

struct problem {
    int code = 0, k = 0, n = 0, nn = 0;   // measure, groups, variables, clustered observations
    double power = 0;
    bool binary = false;
    std::vector<int> obs;                 // clustered observations (positions 1..N at [0..N-1])
    std::vector<int> seeds;               // center observations
    std::vector<double> x;                // clustered values, row by row
    std::vector<double> c;                // centers, row by row, as stored
    std::vector<unsigned char> gbin;      // Gower: binary variables
    std::vector<double> grange;           // Gower: ranges
    std::vector<int> group;               // current group per position: -1 none yet, 0 reseeded
};

// Writes center g's value of variable v into the data and keeps what the storage type kept.
void setcenter(problem& P, int g, int v, double value)
{
    const int j = P.seeds[g - 1];
    store(varlist_vr[v], j, value);
    P.c[static_cast<size_t>(g - 1) * P.n + v] = nexum_data(varlist_vr[v], j);
}

// The distance of the observation values y to the center values x.
double getdist(const problem& P, const double* y, const double* x)
{
    const int n = P.n;
    const double dn = n;
    if (P.binary) {
        double a = 0, b = 0, c = 0, d = 0;
        for (int k = 0; k < n; ++k) {
            if (y[k] != 0) {
                a += x[k];
                b += 1 - x[k];
            } else {
                c += x[k];
                d += 1 - x[k];
            }
        }
        switch (P.code) {
        case ms_kulczynski:
            if (d == dn) return 0;
            if (a == 0) return 2;
            return 2 - a / (a + b) - a / (a + c);
        case ms_anderberg:
            if (b + c == 0) return 0;
            if (a + b == 0 || a + c == 0 || b + d == 0 || c + d == 0) return 4;
            return 4 - (a / (a + b) + a / (a + c) + d / (c + d) + d / (b + d));
        case ms_hamann: return 1 - ((a + d) - (b + c)) / dn;
        case ms_matching: return 1 - (a + d) / dn;
        case ms_jaccard: return a + b + c == 0 ? 0 : 1 - a / (a + b + c);
        case ms_russell: return 1 - a / dn;
        case ms_dice: return d == dn ? 0 : 1 - 2 * a / (b + 2 * a + c);
        case ms_antidice: return d == dn ? 0 : 1 - a / (2 * (b + c) + a);
        case ms_rogers: return 1 - (a + d) / (2 * (b + c) + (a + d));
        case ms_sneath: return 1 - 2 * (a + d) / (b + 2 * (a + d) + c);
        case ms_ochiai:
            if (d == dn) return 0;
            if (a == 0) return 1;
            return 1 - a / nxsqrt((a + b) * (a + c));
        case ms_yule:
            if (b + c == 0) return 0;
            if (a + d == 0) return 2;
            if (a * d - b * c == 0) return 1;
            return 1 - (a * d - b * c) / (a * d + b * c);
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
    double s = 0;
    switch (P.code) {
    case ms_correlation:
    case ms_angle: {
        double sx = 0, sxx = 0, sy = 0, syy = 0, sxy = 0;
        for (int k = 0; k < n; ++k) {
            sx += x[k];
            sxx += x[k] * x[k];
            sy += y[k];
            syy += y[k] * y[k];
            sxy += x[k] * y[k];
        }
        if (P.code == ms_angle) {
            if (sxx == 0 || syy == 0) return 1;
            return 1 - sxy / nxsqrt(sxx * syy);
        }
        if (dn * sxx == sx * sx || dn * syy == sy * sy) return 1;
        return 1 - (sxy - sx * sy / dn) / nxsqrt((sxx - sx * sx / dn) * (syy - sy * sy / dn));
    }
    case ms_lroot:
    case ms_lpower:
        for (int k = 0; k < n; ++k) s += nxpow(std::fabs(x[k] - y[k]), P.power);
        return s;
    case ms_l1:
        for (int k = 0; k < n; ++k) s += std::fabs(x[k] - y[k]);
        return s;
    case ms_l2:
    case ms_l2squared:
        for (int k = 0; k < n; ++k) {
            const double e = (x[k] - y[k]) * (x[k] - y[k]);
            s += (e >= misval || std::isnan(e)) ? misval : e;
        }
        return s;
    case ms_linfinity:
        s = -1;
        for (int k = 0; k < n; ++k) s = std::max(s, std::fabs(x[k] - y[k]));
        return s;
    case ms_canberra:
        for (int k = 0; k < n; ++k)
            if (x[k] != y[k]) s += std::fabs(x[k] - y[k]) / (std::fabs(x[k]) + std::fabs(y[k]));
        return s;
    default:   // Gower
        for (int k = 0; k < n; ++k) {
            if (P.gbin[k]) {
                if ((x[k] != 0 && y[k] == 0) || (x[k] == 0 && y[k] == 1)) s += 1;
            } else if (P.grange[k] != 0) {
                s += std::fabs(x[k] - y[k]) / P.grange[k];
            }
        }
        return s / dn;
    }
}

bool same(const double* y, const double* x, int n)
{
    for (int k = 0; k < n; ++k)
        if (y[k] != x[k]) return false;
    return true;
}

// One assignment pass, repeated after each reseed of an empty group; *changed out.
int assign_obs(problem& P, bool* changed)
{
    const int k = P.k, n = P.n, N = P.nn;
    *changed = false;
    for (int round = 0; round <= N + k; ++round) {
        std::vector<int> count(k + 1, 0), farthest(k + 1, 0);
        std::vector<double> far(k + 1, -misval);
        for (int q = 0; q < N; ++q) {
            if (poll_break()) return 1;
            const double* y = &P.x[static_cast<size_t>(q) * n];
            const int cur = P.group[q];
            double best = misval;
            int choice = 0;
            for (int g = 1; g <= k; ++g) {
                const double* x = &P.c[static_cast<size_t>(g - 1) * n];
                const double d = getdist(P, y, x);
                if (d < best) {
                    choice = g;
                    best = d;
                } else if (d == best && (g == cur || same(y, x, n))) {
                    choice = g;
                }
            }
            if (choice == 0) return error(459);   // no center at a distance below missing
            if (choice != cur) {
                *changed = true;
                P.group[q] = choice;
            }
            ++count[choice];
            if (best > far[choice]) {
                far[choice] = best;
                farthest[choice] = q;
            }
        }
        int empty = 0;
        for (int j = 1; j <= k && !empty; ++j)
            if (count[j] == 0) empty = j;
        if (!empty) return stopflag ? 1 : 0;
        int donor = -1;
        double top = -misval;
        for (int g = 1; g <= k; ++g) {
            if (count[g] < 2 || !(far[g] > top)) continue;
            const double* y = &P.x[static_cast<size_t>(farthest[g]) * n];
            if (same(y, &P.c[static_cast<size_t>(g - 1) * n], n)) continue;
            top = far[g];
            donor = farthest[g];
        }
        if (donor < 0) break;
        const double* y = &P.x[static_cast<size_t>(donor) * n];
        for (int v = 0; v < n; ++v) setcenter(P, empty, v, P.binary ? (y[v] != 0 ? 1.0 : 0.0) : y[v]);
        P.group[donor] = 0;
    }
    return errline(198, {"not enough unique observations"});
}

// The binary exponent of a double (its 11-bit field minus the bias).
inline int expo(double v) { return static_cast<int>((std::bit_cast<uint64_t>(v) >> 52) & 0x7FF) - 1023; }

int newcenters_mean(problem& P)
{
    const int k = P.k, n = P.n, N = P.nn;
    for (int v = 0; v < n; ++v) {
        std::vector<double> sum(k + 1, 0.0), err(k + 1, 0.0);
        std::vector<long long> count(k + 1, 0);
        for (int q = 0; q < N; ++q) {
            const int g = P.group[q];
            const double y = P.x[static_cast<size_t>(q) * n + v], old = sum[g];
            const double s = old + y;
            sum[g] = s;
            // The rounding error of the addition, the operands ordered by exponent.
            double big = old, small = y;
            if (expo(old) < expo(y)) {
                big = y;
                small = old;
            }
            err[g] = ((big - s) + err[g]) + small;
            ++count[g];
        }
        for (int g = 1; g <= k; ++g) {
            if (count[g] <= 0) return 9399;
            setcenter(P, g, v, (sum[g] + err[g]) / static_cast<double>(count[g]));
        }
        if (poll_break()) return 1;
    }
    return 0;
}

int newcenters_prop(problem& P)
{
    const int k = P.k, n = P.n, N = P.nn;
    for (int v = 0; v < n; ++v) {
        std::vector<long long> count(k + 1, 0), nonzero(k + 1, 0);
        for (int q = 0; q < N; ++q) {
            const int g = P.group[q];
            ++count[g];
            if (P.x[static_cast<size_t>(q) * n + v] != 0) ++nonzero[g];
        }
        for (int g = 1; g <= k; ++g) {
            if (count[g] <= 0) return 9386;
            setcenter(P, g, v, static_cast<double>(nonzero[g]) / static_cast<double>(count[g]));
        }
        if (poll_break()) return 1;
    }
    return 0;
}

int newcenters_median(problem& P)
{
    const int k = P.k, n = P.n, N = P.nn;
    std::vector<std::vector<double>> members(k + 1);
    for (int v = 0; v < n; ++v) {
        for (auto& m : members) m.clear();
        for (int q = 0; q < N; ++q) members[P.group[q]].push_back(P.x[static_cast<size_t>(q) * n + v]);
        for (int g = 1; g <= k; ++g) {
            std::vector<double>& m = members[g];
            if (P.binary)
                for (double& e : m) e = e != 0 ? 1 : 0;
            std::sort(m.begin(), m.end());
            const size_t size = m.size(), u = size / 2;
            if (size == 0) return 9399;
            double med;
            if (size % 2) {
                med = m[u];
            } else {
                const double lower = m[u - 1], upper = m[u];
                if (P.binary) med = lower == upper ? lower : 0.5;
                else med = (upper - lower) / 2 + lower;
            }
            setcenter(P, g, v, med);
        }
        if (poll_break()) return 1;
    }
    return 0;
}

}  // namespace

int kmeans(int k, int code, double power)
{
    char name[33];
    findargn("generate", 3, name, 33, 1);
    if (!name[0]) return errline(198, {"generate() option required"});
    const bool means = findopt("means", 5, 0) == 1, medians = findopt("medians", 7, 0) == 1;
    if (means && medians) return errline(198, {"cannot specify both means and medians"});
    if (!means && !medians) return errline(198, {"one of means or medians is required"});
    const int limit = findopta("iterate", 4, 10000);
    if (limit <= 0) return errline(198, {"iterate() must be positive integer"});
    if (int rc = chkopt()) return rc;
    if (k < 1) return error(198);
    for (int j = std::max(1, nobs - k + 1); j <= nobs; ++j) {
        if (poll_break()) return 1;
        if (selobs(j)) {
            outlev_guard lev(3);
            spout21("the last k observations are used as cluster centers");
            newline();
            spout21("and may not be selected for clustering");
            newline();
            return 198;
        }
    }
    problem P;
    P.code = code;
    P.k = k;
    P.n = lnvar;
    P.power = power;
    P.binary = code >= 1 && code <= ms_pearson;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (selobs(j)) P.obs.push_back(j);
    }
    P.nn = static_cast<int>(P.obs.size());
    if (P.nn == 0) {
        error(2000);   // prints "no observations" and answers 0
        return 2000;
    }
    if (int rc = addvar(name, nx_long)) return rc;
    const int gv = nvar;
    if (P.nn < k) return errline(198, {"k must be <= to the number of selected observations"});
    if (code < 1 || code > ms_gower) return 9389;
    for (int g = 1; g <= k; ++g) P.seeds.push_back(nobs - k + g);
    P.x = rowvalues(varlist_vr, P.n, P.obs);
    P.c = rowvalues(varlist_vr, P.n, P.seeds);
    for (double e : P.c)
        if (e >= misval) return errline(198, {"no missing values allowed in the k seed observations"});
    for (int j = 1; j <= nobs; ++j) store(gv, j, misval);
    if (code == ms_gower) {
        P.gbin.assign(P.n, 1);
        P.grange.assign(P.n, 0);
        for (int v = 0; v < P.n; ++v) {
            double lo = misval, hi = -misval;
            for (int q = 0; q < P.nn; ++q) {
                const double e = P.x[static_cast<size_t>(q) * P.n + v];
                if (e != 0 && e != 1) P.gbin[v] = 0;
                lo = std::min(lo, e);
                hi = std::max(hi, e);
            }
            P.grange[v] = P.gbin[v] ? 1 : std::fabs(hi - lo);
        }
    }
    P.group.assign(P.nn, -1);
    bool changed = true;
    for (int it = 1; it <= limit && changed; ++it) {
        if (poll_break()) return 1;
        if (int rc = assign_obs(P, &changed)) return rc;
        int rc;
        if (medians) rc = newcenters_median(P);
        else if (P.binary) rc = newcenters_prop(P);
        else rc = newcenters_mean(P);
        if (rc) return rc;
    }
    for (int q = 0; q < P.nn; ++q) store(gv, P.obs[q], P.group[q]);
    i_nvar = gv;
    bump_updata();
    return stopflag ? 1 : 0;
}
