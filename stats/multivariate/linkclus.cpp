// stats/multivariate/linkclus.cpp: agglomerative hierarchical clustering by seven linkages
// over a packed dissimilarity triangle (the named block ClusterMatrix), leaving the dendrogram
// in four variables: object numbers, the leaf order, the merge heights between neighbouring
// leaves and, after a reversal, the merge steps.
//
// Method: each step merges the pair of active clusters with the smallest dissimilarity (ties:
// the smallest row k, then the smallest column j, j < k) and updates the merged cluster's row
// and column by the Lance-Williams recurrence of the linkage. Every row keeps the minimum of
// its active entries and where it lies; only the rows whose minimum entry changed or left are
// rescanned, so a run costs about m^2 rather than m^3. An absorbed cluster's column is set to
// +inf, which the strict comparison with missing never takes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <sys/mman.h>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/multivariate/cluster_internal.h"

namespace {

constexpr int clustermat_type = 35;   // store type of the triangle block
constexpr double gone = std::numeric_limits<double>::infinity();

// Removes the triangle block on every way out.
struct triangle_guard {
    ~triangle_guard() { dmzap(clustermat_type); }
};

// The smallest entry of row k among columns 1..k-1 (first met among equals) into *v, *at.
inline void rowmin(const double* d, int64_t k, double* v, int64_t* at)
{
    const double* row = d + tri(k, 1);
    double best = misval;
    int64_t arg = 0;
    for (int64_t j = 0; j < k - 1; ++j)
        if (row[j] < best) {
            best = row[j];
            arg = j + 1;
        }
    *v = best;
    *at = arg;
}

// The pair search and the updates walk the triangle by columns, one page per row: on huge
// pages those walks cost far fewer TLB misses. Advice only; a refusal changes nothing.
void hugepages(void* p, size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t huge = uintptr_t{1} << 21;
    const uintptr_t a = (reinterpret_cast<uintptr_t>(p) + huge - 1) & ~(huge - 1);
    const uintptr_t e = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(huge - 1);
    if (e > a) ::madvise(reinterpret_cast<void*>(a), e - a, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

}  // namespace

int dotheclus(int method, int64_t m, double* d, std::vector<int>* ordp, std::vector<double>* hgtp,
              std::vector<double>* phtp)
{
    std::vector<int>& ord = *ordp;
    std::vector<double>& hgt = *hgtp;
    std::vector<double>& pht = *phtp;
    ord.resize(m);
    hgt.assign(m, misval);
    pht.assign(m, misval);
    for (int64_t p = 0; p < m; ++p) ord[p] = static_cast<int>(p + 1);
    std::vector<double> size(m + 1, 1.0);
    // Active rows as a list in increasing order (next[0] is the first).
    std::vector<int64_t> next(m + 2), prev(m + 2);
    for (int64_t k = 0; k <= m; ++k) next[k] = k + 1;
    for (int64_t k = 1; k <= m + 1; ++k) prev[k] = k - 1;
    std::vector<double> rmin(m + 1, misval);
    std::vector<int64_t> rarg(m + 1, 0);
    for (int64_t k = 2; k <= m; ++k) {
        if (poll_break()) return 1;
        rowmin(d, k, &rmin[k], &rarg[k]);
    }
    double last = -misval;
    bool reversal = false;
    for (int64_t step = 1; step < m; ++step) {
        if (poll_break()) return 1;
        double best = misval;
        int64_t n = 0, h = 0;
        for (int64_t k = next[0]; k <= m; k = next[k])
            if (rmin[k] < best) {
                best = rmin[k];
                h = k;
                n = rarg[k];
            }
        // Only a missing value makes every remaining dissimilarity missing.
        if (h == 0) return errline(459, "missing values in the clustered variables; leave those observations out with if");
        if (best < last) reversal = true;
        last = best;

        // The leaf order: h's block (its first position records the merge) moves behind n's.
        int64_t pn = -1, ph = -1;
        for (int64_t p = 0; p < m && (pn < 0 || ph < 0); ++p) {
            if (ord[p] == n) pn = p;
            else if (ord[p] == h) ph = p;
        }
        hgt[ph] = best;
        pht[ph] = static_cast<double>(step);
        const int64_t e = pn + static_cast<int64_t>(size[n]), sh = static_cast<int64_t>(size[h]);
        if (e != ph) {
            std::rotate(ord.begin() + e, ord.begin() + ph, ord.begin() + ph + sh);
            std::rotate(hgt.begin() + e, hgt.begin() + ph, hgt.begin() + ph + sh);
            std::rotate(pht.begin() + e, pht.begin() + ph, pht.begin() + ph + sh);
        }

        // Lance-Williams: D(n, x) from D(n, x), D(h, x) and D(n, h) = best.
        const double sn = size[n], sz = size[h], an = sn / (sn + sz), ah = sz / (sn + sz);
        for (int64_t x = next[0]; x <= m; x = next[x]) {
            if (x == n || x == h) continue;
            double& dn = d[x < n ? tri(n, x) : tri(x, n)];
            const double dh = d[x < h ? tri(h, x) : tri(x, h)];
            const double sx = size[x];
            switch (method) {
            case lk_average: dn = an * dn + ah * dh; break;
            case lk_complete: dn = dn >= dh ? dn : dh; break;
            case lk_single: dn = dn <= dh ? dn : dh; break;
            case lk_median: dn = dn / 2 + dh / 2 + (-best / 4); break;
            case lk_waverage: dn = dn / 2 + dh / 2; break;
            case lk_centroid: dn = an * dn + ah * dh + (-an * ah * best); break;
            case lk_wards: dn = ((sn + sx) * dn + (sz + sx) * dh - sx * best) / (sx + (sn + sz)); break;
            default: return 9400;
            }
        }
        size[n] = sn + sz;
        size[h] = 0;
        next[prev[h]] = next[h];
        prev[next[h]] = prev[h];
        for (int64_t x = next[h]; x <= m; x = next[x]) d[tri(x, h)] = gone;

        // The row minima: row n anew; rows below it whose entry in column n changed.
        if (n >= 2) rowmin(d, n, &rmin[n], &rarg[n]);
        // A row whose minimum sat in column n or h keeps column n as its minimum unless the
        // new entry grew past it (the columns before n held larger values); only then is it
        // rescanned.
        for (int64_t x = next[n]; x <= m; x = next[x]) {
            const double v = d[tri(x, n)];
            if (rarg[x] == n || rarg[x] == h) {
                if (v <= rmin[x]) {
                    rmin[x] = v;
                    rarg[x] = n;
                } else {
                    rowmin(d, x, &rmin[x], &rarg[x]);
                }
            } else if (v < rmin[x] || (v == rmin[x] && n < rarg[x])) {
                rmin[x] = v;
                rarg[x] = n;
            }
        }
    }
    // Heights and steps move down one position: position p holds the merge joining it to p+1.
    for (int64_t p = 0; p + 1 < m; ++p) {
        hgt[p] = hgt[p + 1];
        pht[p] = pht[p + 1];
    }
    if (m > 0) {
        hgt[m - 1] = misval;
        pht[m - 1] = misval;
    }
    if (!reversal) std::fill(pht.begin(), pht.end(), misval);
    return stopflag ? 1 : 0;
}

void simfixmeas(int code, std::vector<double>* hgt)
{
    if (!is_similarity(code)) return;
    for (size_t p = 0; p + 1 < hgt->size(); ++p) (*hgt)[p] = 1 - (*hgt)[p];
}

int copydistmat(int64_t m, double* d, const char* name)
{
    dynmattype = mt_user;
    matrix_handle h;
    if (int rc = ismatname(name, &h)) return rc;
    if (h.rows < h.cols || h.cols != m || m < 1) return error(503);
    for (int64_t i = 2; i <= m; ++i)
        for (int64_t j = 1; j < i; ++j) {
            if (poll_break()) return 1;
            double v = matel(&h, static_cast<int>(i - 1), static_cast<int>(j - 1));
            if (v >= misval) return error(504);
            d[tri(i, j)] = v;
        }
    return stopflag ? 1 : 0;
}

int linkclus(int code, int method, const char* matname, double power)
{
    static const char* const opts[4] = {"idvar", "ordvar", "hgtvar", "phtvar"};
    char names[4][33];
    for (int k = 0; k < 4; ++k) {
        findargn(opts[k], static_cast<int>(std::strlen(opts[k])), names[k], 33, 1);
        if (!names[k][0]) return errline(198, {opts[k], "() option required"});
    }
    if (int rc = chkopt()) return rc;

    // The rows: the selected observations of the range, in data order.
    std::vector<int> obs;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (selobs(j)) obs.push_back(j);
    }
    const int64_t m = static_cast<int64_t>(obs.size());
    if (m == 0 && code != 0) {
        error(2000);   // prints "no observations" and answers 0
        return 2000;
    }

    // idvar long, ordvar long, phtvar long, hgtvar double; kept only on success.
    int vid, vord, vpht, vhgt;
    if (int rc = addvar(names[0], nx_long)) return rc;
    vid = nvar;
    if (int rc = addvar(names[1], nx_long)) return rc;
    vord = nvar;
    if (int rc = addvar(names[3], nx_long)) return rc;
    vpht = nvar;
    if (int rc = addvar(names[2], nx_double)) return rc;
    vhgt = nvar;

    std::vector<int> ord;
    std::vector<double> hgt, pht;
    {
        const size_t bytes = 8 * (1 + static_cast<size_t>(m) * static_cast<size_t>(m > 0 ? m - 1 : 0) / 2);
        double* d = static_cast<double*>(dmadd("ClusterMatrix", clustermat_type, static_cast<int>(m), bytes));
        if (!d) return 950;
        triangle_guard guard;
        hugepages(d, bytes);
        int rc = code ? compdistmat(code, obs, m, d, power) : copydistmat(m, d, matname);
        if (rc) return rc;
        if ((rc = dotheclus(method, m, d, &ord, &hgt, &pht))) return rc;
        simfixmeas(code, &hgt);
    }

    for (int j = 1; j <= nobs; ++j) {
        store(vid, j, misval);
        store(vord, j, misval);
        store(vpht, j, misval);
        store(vhgt, j, misval);
    }
    for (int64_t p = 0; p < m; ++p) {
        const int j = obs[p];
        store(vid, j, static_cast<double>(p + 1));
        store(vord, j, ord[p]);
        store(vhgt, j, hgt[p]);
        store(vpht, j, pht[p]);
    }
    if (poll_break()) return 1;
    i_nvar = vhgt;
    bump_updata();
    return 0;
}
