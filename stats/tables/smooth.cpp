// stats/tables/smooth.cpp: the kernel density commands _KDE and _KDE2 and the lowess smoother
// _LOWESS. All are direct: a double loop over evaluation points and sample observations, and a
// window of ranks around each observation. Results are computed into work storage and stored
// only when complete, so a Break or a failure leaves the output variable as it was. The sample
// is the estimation framework's (setfa).
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/tables/tables.h"
#include "stats/tables/tables_internal.h"

double kern_epan(double u)
{
    if (u >= misval) return misval;
    return dabs(u) < 2.23606797749979 ? ((u * u / -5) + 1) * 0.75 / 2.23606797749979 : 0;
}
double kern_epan2(double u)
{
    if (u >= misval) return misval;
    return dabs(u) < 1 ? 0.75 * (1 - u * u) : 0;
}
double kern_biweight(double u)
{
    if (u >= misval) return misval;
    return dabs(u) < 1 ? 0.9375 * (1 - u * u) * (1 - u * u) : 0;
}
double kern_cosine(double u)
{
    if (u >= misval) return misval;
    return dabs(u) < 0.5 ? 1 + std::cos(2.0 * M_PI * u) : 0;
}
double kern_gaussian(double u)
{
    if (u >= misval) return misval;
    return std::exp(-u * u / 2) / 2.5066282746310002;
}
double kern_parzen(double u)
{
    if (u >= misval) return misval;
    const double a = dabs(u);
    if (a < 0.5) return 1.3333333333333333 - 8 * u * u * (1 - a);
    if (a < 1) return 2.6666666666666665 * (1 - a) * (1 - a) * (1 - a);
    return 0;
}
double kern_rectangle(double u)
{
    if (u >= misval) return misval;
    return dabs(nxround(u, 1e-8)) < 1 ? 0.5 : 0;
}
double kern_triangle(double u)
{
    if (u >= misval) return misval;
    return dabs(u) < 1 ? 1 - dabs(u) : 0;
}
double kern_tricube(double u)
{
    if (u >= misval) return misval;
    const double a = dabs(u);
    if (!(a < 1)) return 0;
    const double t = 1 - a * a * a;
    return 0.864197530864197 * t * t * t;
}

namespace {

// The sample marked by setfa, in memory: marker and weight by observation (1..nobs), the count.
struct fa_sample {
    std::vector<unsigned char> mark;
    std::vector<double> w;
    int n = 0;
};

// Marks the sample (the range, if/in, no missing value in the varlist, a usable weight) and
// reads it back. 0; 2000 or 2001 after the message (0 for those under by); 401; 1 after Break.
int marksample(fa_sample* s)
{
    if (int rc = setfa(0, 2, 0, 0, 0)) return ret2000(rc);
    s->mark.assign(static_cast<size_t>(nobs) + 1, 0);
    s->w.assign(static_cast<size_t>(nobs) + 1, 0.0);
    for (int j = nobs1; j <= nobs2; ++j) {
        if (nexum_data(fastaccess0, j) == 0) continue;
        s->mark[static_cast<size_t>(j)] = 1;
        s->w[static_cast<size_t>(j)] = nexum_data(fastaccess2, j);
        ++s->n;
    }
    return 0;
}

int notnumeric(int v)
{
    std::string m = std::string("'") + varlist[v - 1] + "' found where numeric variable expected";
    return errline(7, m);
}

// The one existing numeric variable named by option `name`, or 0 after invalid("name()").
int onevar(const char* name, int minlen)
{
    char buf[300];
    std::string arg = findargn(name, minlen, buf, 200, 100);
    const std::string what = std::string(name) + "()";
    if (arg.empty() || arg.find(' ') != std::string::npos) return -invalid(what.c_str());
    const int v = nexum_findvar(arg.c_str(), 11, 0);
    if (v <= 0 || v > nvar || isstrtype(typlist[v - 1])) return -invalid(what.c_str());
    return v;
}

int kde_u(bool squared)
{
    vable = 1;
    opable = 0;
    wgtable = 0;
    wgtallowt = 1 | 2 | 8;
    if (int rc = parse()) return rc;
    if (lnvar > 1) return error(103);
    const int vx = varlist_vr[0];
    if (isstrtype(typlist[vx - 1])) return notnumeric(vx);
    wgtdflt(2);
    fa_sample s;
    if (int rc = marksample(&s)) return rc;
    if (s.n == 0) return 0;   // an empty by-group
    struct kernel { const char* word; int minlen; double (*f)(double); };
    static const kernel kernels[] = {
        {"epanechnikov", 2, kern_epan}, {"biweight", 2, kern_biweight}, {"cosine", 3, kern_cosine},
        {"gaussian", 3, kern_gaussian}, {"parzen", 3, kern_parzen},     {"rectangle", 3, kern_rectangle},
        {"triangle", 3, kern_triangle}, {"epan2", 5, kern_epan2},
    };
    double (*K)(double) = kern_epan;
    int nk = 0;
    for (const auto& k : kernels)
        if (findopt(k.word, k.minlen, 0)) {
            K = k.f;
            ++nk;
        }
    if (nk > 1) return errline(198, "only one kernel may be specified");
    const int va = onevar("at", 2);
    if (va < 0) return -va;
    const int vk = onevar("kde", 3);
    if (vk < 0) return -vk;
    double h;
    if (findoptv("width", 1, &h, 1, 0) != 1) return invalid("width()");
    if (int rc = chkopt()) return rc;

    std::vector<double> x, w;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (!s.mark[static_cast<size_t>(j)]) continue;
        x.push_back(nexum_data(vx, j));
        w.push_back(weclause ? s.w[static_cast<size_t>(j)] : 1);
    }
    if (x.empty()) {
        error(2000);   // its message answers 0; an empty sample is this command's failure
        return 2000;
    }
    const double W = std::accumulate(w.begin(), w.end(), 0.0);
    const double D = !weclause ? static_cast<double>(x.size()) : (wgttype == 8 ? 1 : W);
    if (h < 0) return errline(198, "option width() requires positive values");
    double div = D;
    if (h > 0) div = squared ? h * h * D : h * D;

    std::vector<double> out(static_cast<size_t>(nobs));
    for (int k = 1; k <= nobs; ++k) {
        if (poll_break()) return 1;
        const double a = nexum_data(va, k);
        if (a >= misval) {
            out[static_cast<size_t>(k - 1)] = misval;
            continue;
        }
        double sum = 0;
        if (h > 0)
            for (size_t l = 0; l < x.size(); ++l) {
                const double kv = K((x[l] - a) / h);
                sum += w[l] * (squared ? kv * kv : kv);
            }
        out[static_cast<size_t>(k - 1)] = sum / div;
    }
    for (int k = 1; k <= nobs; ++k) store(vk, k, out[static_cast<size_t>(k - 1)]);
    return 0;
}

struct lowess_data {
    std::vector<double> x, y;   // in sorted order
    bool weighted;
};

double lowess_line_u(const lowess_data& d, int j, int lo, int hi)
{
    if (lo == hi) return misval;
    const double x0 = d.x[static_cast<size_t>(j)];
    const double dd = 1.0001 * std::max(d.x[static_cast<size_t>(hi)] - x0, x0 - d.x[static_cast<size_t>(lo)]);
    if (dd == 0) return misval;   // every x of the window equal: no line
    double W = 0, Sx = 0, Sxx = 0, Sy = 0, Sxy = 0;
    for (int i = lo; i <= hi; ++i) {
        const double dx = d.x[static_cast<size_t>(i)] - x0, yi = d.y[static_cast<size_t>(i)];
        const double w = d.weighted ? kern_tricube(dx / dd) : 1;
        W += w;
        Sx += w * dx;
        Sxx += w * dx * dx;
        Sy += w * yi;
        Sxy += w * dx * yi;
    }
    const double den = W * Sxx - Sx * Sx;
    if (den == 0) return misval;
    const double v = (Sxx * Sy - Sx * Sxy) / den;
    return std::isfinite(v) && v < misval ? v : misval;
}

double lowess_mean_u(const lowess_data& d, int j, int lo, int hi)
{
    if (lo == hi) return d.y[static_cast<size_t>(hi)];
    const double x0 = d.x[static_cast<size_t>(j)];
    bool weighted = d.weighted;
    double dd = 0;
    if (weighted) {
        dd = 1.0001 * std::max(d.x[static_cast<size_t>(hi)] - x0, x0 - d.x[static_cast<size_t>(lo)]);
        if (dd < 1e-30) weighted = false;
    }
    double sw = 0, swy = 0;
    for (int i = lo; i <= hi; ++i) {
        const double w = weighted ? kern_tricube((d.x[static_cast<size_t>(i)] - x0) / dd) : 1;
        sw += w;
        swy += w * d.y[static_cast<size_t>(i)];
    }
    const double v = swy / sw;
    return std::isfinite(v) && v < misval ? v : misval;
}

}  // namespace

int kdensity() { return kde_u(false); }
int kdensity2() { return kde_u(true); }

int lowess()
{
    vable = 1;
    opable = 0;
    wgtable = 3;
    if (int rc = parse()) return rc;
    if (lnvar == 1) return error(102);
    if (lnvar > 2) return error(103);
    const int vy = varlist_vr[0], vx = varlist_vr[1];
    if (isstrtype(typlist[vy - 1])) return notnumeric(vy);
    if (isstrtype(typlist[vx - 1])) return notnumeric(vx);
    fa_sample s;
    if (int rc = marksample(&s)) return rc;
    if (s.n == 0) return 0;   // an empty by-group
    const int vo = onevar("lowess", 3);
    if (vo < 0) return -vo;
    double b;
    if (findoptv("bwidth", 2, &b, 1, 0) != 1 || !(b > 0)) return invalid("bwidth()");
    lowess_data d;
    d.weighted = findopt("weight", 1, 1) != 0;
    const bool mean = findopt("mean", 1, 0) != 0;
    if (int rc = chkopt()) return rc;

    // The sample in order of x, ties by observation number.
    std::vector<int> list;
    for (int j = nobs1; j <= nobs2; ++j)
        if (s.mark[static_cast<size_t>(j)]) list.push_back(j);
    std::vector<double> xs(list.size());
    for (size_t i = 0; i < list.size(); ++i) xs[i] = nexum_data(vx, list[i]);
    std::vector<size_t> ord(list.size());
    std::iota(ord.begin(), ord.end(), 0);
    std::stable_sort(ord.begin(), ord.end(), [&](size_t a, size_t c) { return xs[a] < xs[c]; });
    const int n = static_cast<int>(list.size());
    d.x.resize(list.size());
    d.y.resize(list.size());
    for (size_t i = 0; i < ord.size(); ++i) {
        d.x[i] = xs[ord[i]];
        d.y[i] = nexum_data(vy, list[ord[i]]);
    }
    const int k = static_cast<int>((n * b - 0.5) / 2);
    std::vector<double> out(static_cast<size_t>(nobs) + 1, misval);
    for (int j = 0; j < n; ++j) {
        if (poll_break()) return 1;
        const int lo = std::max(0, j - k), hi = std::min(j + k, n - 1);
        out[static_cast<size_t>(list[ord[static_cast<size_t>(j)]])] = mean ? lowess_mean_u(d, j, lo, hi) : lowess_line_u(d, j, lo, hi);
    }
    for (int j = 1; j <= nobs; ++j) store(vo, j, out[static_cast<size_t>(j)]);
    return 0;
}
