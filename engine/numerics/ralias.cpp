// engine/numerics/ralias.cpp: Walker's alias table for a discrete distribution of up to 10,000
// categories, and draws from it.
#include <cmath>
#include <vector>

#include "engine/numerics/numerics.h"
#include "engine/numerics/random_internal.h"

using namespace nxrand;

static void alias_msg(const char* text) { numerics_errline(text); }

int alias_table(int64_t k, const double* p, alias_entry* table)
{
    const double eps = deps();
    double sum = 0;
    for (int64_t i = 0; i < k; ++i) {
        if (!(p[i] >= 0 && p[i] <= 1)) {
            alias_msg("probabilities must be in [0,1]");
            return 3300;
        }
        sum += p[i];
    }
    if (std::fabs(sum - 1) > eps) {
        alias_msg("sum of the probabilities must be 1");
        return 3300;
    }
    const double mean = sum / k;
    std::vector<double> excess(k, 0.0);
    std::vector<int64_t> small, large;
    small.reserve(k);
    large.reserve(k);
    for (int64_t i = 0; i < k; ++i) {
        table[i] = {0.0, static_cast<double>(i)};
        excess[i] = p[i] - mean;
        if (excess[i] < -eps) small.push_back(i);
        else if (excess[i] > eps) large.push_back(i);
    }
    if (small.empty() && large.empty()) return 0;
    size_t ps = 0, pl = 0;   // first unconsumed slot of each list
    for (int64_t pairs = 1;; ++pairs) {
        while (ps < small.size() && small[ps] < 0) ++ps;
        while (pl < large.size() && large[pl] < 0) ++pl;
        if (ps >= small.size() || pl >= large.size()) return 3498;
        const int64_t s = small[ps], l = large[pl];
        const double t = excess[s];
        excess[s] = 0;
        excess[l] += t;
        small[ps] = -1;
        if (excess[l] <= eps) {
            large[pl] = -1;
            if (excess[l] < -eps) small[ps] = l;   // the next small index
        }
        table[s] = {t / mean + 1, static_cast<double>(l)};
        if (pairs % 500 == 0 && ::poll_break()) return stopflag;
        bool done = true;
        for (int64_t i = 0; i < k && done; ++i) done = std::fabs(excess[i]) <= eps;
        if (done) return 0;
    }
}

double alias_draw(int64_t k, const alias_entry* table)
{
    int64_t j = static_cast<int64_t>(std::floor(U() * static_cast<double>(k)));
    if (U() >= table[j].threshold) j = static_cast<int64_t>(table[j].alias);
    return static_cast<double>(j + 1);
}
