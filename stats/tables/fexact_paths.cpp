// stats/tables/fexact_paths.cpp: the longest and shortest path bounds of the Fisher network.
// For remaining row totals s and column totals h, the longest path is the largest value of
// sum lnf(h_j) - sum lnf(n_ij) over the tables with those margins (the most probable
// completion), the shortest path the smallest. Small subproblems are searched exactly with
// pruning (the cells of the most probable table lie near the modes of their hypergeometric
// margins; it is balanced, so cells follow the order of their lines' totals); larger ones,
// and searches that exceed their caps, take closed-form bounds.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/numerics/numerics.h"
#include "stats/tables/tables_internal.h"

const double fe_bign = max_nxdouble / -1000;

fe_lnf::fe_lnf(int m) : t(static_cast<size_t>(m < 1 ? 2 : m + 1))
{
    t[0] = 0;
    if (t.size() > 1) t[1] = 0;
    for (size_t k = 2; k < t.size(); ++k) t[k] = t[k - 1] + std::log(static_cast<double>(k));
}

double fe_lnf::operator()(int k) const
{
    if (k >= 0 && static_cast<size_t>(k) < t.size()) return t[static_cast<size_t>(k)];
    return nxlgma(k + 1.0);
}

namespace {

constexpr int lp_cap = 1000;   // the longest-path search gives up beyond this count
constexpr int sp_cap = 1000;   // the shortest-path search takes at most this many improvements

// ---- longest path --------------------------------------------------------------------------

double feLPbnd(const fe_lnf& lnf, int nr, const int* s, int nc, const int* h)
{
    const int v = h[nc - 1];
    std::vector<int> w(s, s + nr);
    if (h[0] != v) {
        int sum = 0;
        for (int i = 0; i < nr; ++i) sum += s[i];
        w.push_back(nc * v - sum);
    }
    double s0 = 0, s1 = 0, s2 = 0;
    for (int j = 0; j < nc; ++j) s0 += lnf(h[j]) + lnf(v - h[j]);
    for (int x : w) {
        const int q = x / nc, f = x % nc;
        s1 += lnf(q);
        if (f && q) s2 += f * std::log(q + 1.0);
        else if (f) s2 += 0;   // q = 0: the f cells of 1 add ln 1
    }
    return s0 - (nc * s1 + s2);
}

// Two cells of lines with totals ta <= tb are in order when the cell of the larger line is
// at most 1 below the other's, and cells of equal lines differ by at most 1.
bool inorder(int xa, int ta, int xb, int tb)
{
    if (ta > tb) {
        std::swap(xa, xb);
        std::swap(ta, tb);
    }
    if (xb < xa - 1) return false;
    if (ta == tb && xa < xb - 1) return false;
    return true;
}

struct lp_search {
    const fe_lnf& lnf;
    int nr, nc;
    const int* s;
    const int* h;
    int tab[fe_maxdim][fe_maxdim] = {};
    double best = -max_nxdouble;
    int found = 0, counter = 0;
    bool done = false;   // the search has ended (found says how)

    lp_search(const fe_lnf& l, int r, const int* ss, int c, const int* hh) : lnf(l), nr(r), nc(c), s(ss), h(hh) {}

    bool balanced_rows() const
    {
        for (int j = 0; j < nc; ++j) {
            int lo = tab[0][j], hi = tab[0][j];
            for (int i = 1; i < nr; ++i) lo = std::min(lo, tab[i][j]), hi = std::max(hi, tab[i][j]);
            if (hi - lo > 1) return false;
        }
        return true;
    }
    bool balanced_cols() const
    {
        for (int i = 0; i < nr; ++i) {
            int lo = tab[i][0], hi = tab[i][0];
            for (int j = 1; j < nc; ++j) lo = std::min(lo, tab[i][j]), hi = std::max(hi, tab[i][j]);
            if (hi - lo > 1) return false;
        }
        return true;
    }

    void lastrow(const int* u, double value)
    {
        const int i = nr - 1;
        for (int j = 0; j < nc; ++j)
            for (int k = 0; k < j; ++k)
                if (!inorder(u[k], h[k], u[j], h[j])) return;
        for (int k = 0; k < i; ++k)
            if (!inorder(tab[k][nc - 1], s[k], u[nc - 1], s[i])) return;
        for (int j = 0; j < nc; ++j) value -= lnf(u[j]);
        ++counter;
        if (value > best) {
            found = 1;
            best = value;
            for (int j = 0; j < nc; ++j) tab[i][j] = u[j];
            if (balanced_rows() || balanced_cols()) {
                done = true;
                return;
            }
        }
        if (++counter > lp_cap) {
            found = 0;
            done = true;
        }
    }

    // Row i from column j on, b of its total still to place, u the remaining column totals.
    void cells(int i, int j, int b, int* u, double value)
    {
        if (done) return;
        if (j == nc) {
            if (b > 0) return;
            double v = value;
            for (int k = 0; k < nc; ++k) v -= lnf(tab[i][k]);
            if (v < best) return;
            int nu[fe_maxdim];
            for (int k = 0; k < nc; ++k) nu[k] = u[k] - tab[i][k];
            row(i + 1, nu, v);
            return;
        }
        const int rr = nr - i, cc = nc - j;
        int e = 0;
        for (int k = j; k < nc; ++k) e += u[k];
        const double uj = u[j];
        const int lower = static_cast<int>(std::ceil((uj + 1) * (b + 1) / ((cc - 1.0) * (rr - 1.0) + e + 1) - 1));
        const int upper = static_cast<int>(std::floor((uj + rr - 1) * (b + cc - 1.0) / (e + cc + rr - 2.0)));
        for (int x = std::max(lower, 0); x <= upper; ++x) {
            if (x > u[j] || x > b) break;
            bool stop = false, skip = false;
            for (int k = 0; k < j && !stop && !skip; ++k) {
                const int y = tab[i][k];
                if (h[j] <= h[k] && y < x - 1) stop = true;
                else if (h[j] >= h[k] && x < y - 1) skip = true;
            }
            for (int k = 0; k < i && !stop && !skip; ++k) {
                const int y = tab[k][j];
                if (s[i] <= s[k] && y < x - 1) stop = true;
                else if (s[i] >= s[k] && x < y - 1) skip = true;
            }
            if (stop) break;
            if (skip) continue;
            tab[i][j] = x;
            cells(i, j + 1, b - x, u, value);
            if (done) return;
        }
    }

    void row(int i, int* u, double value)
    {
        if (done) return;
        if (poll_break()) {
            done = true;
            return;
        }
        if (i == nr - 1) {
            lastrow(u, value);
            return;
        }
        if (s[i] == 0) {
            for (int j = 0; j < nc; ++j) tab[i][j] = 0;
            row(i + 1, u, value);
            return;
        }
        cells(i, 0, s[i], u, value);
    }
};

// ---- shortest path ---------------------------------------------------------------------------

struct sp_search {
    const fe_lnf& lnf;
    double best = max_nxdouble;
    int found = 0, counter = 0;
    bool done = false;

    explicit sp_search(const fe_lnf& l) : lnf(l) {}

    void leaf(const std::vector<int>& x, double value)
    {
        for (int v : x) value -= lnf(v);
        if (value < best) {
            if (++counter > sp_cap) {
                found = 0;
                done = true;
                return;
            }
            best = value;
            found = 1;
        }
    }

    void run(const std::vector<int>& rows, const std::vector<int>& cols, double value)
    {
        if (done) return;
        if (rows.size() <= 1) {
            leaf(cols, value);
            return;
        }
        if (cols.size() <= 1) {
            leaf(rows, value);
            return;
        }
        if (poll_break()) {
            done = true;
            return;
        }
        const bool rowsfirst = *std::max_element(rows.begin(), rows.end()) >= *std::max_element(cols.begin(), cols.end());
        const std::vector<int>& A = rowsfirst ? rows : cols;
        const std::vector<int>& B = rowsfirst ? cols : rows;
        const size_t a = static_cast<size_t>(std::max_element(A.begin(), A.end()) - A.begin());
        const size_t b = static_cast<size_t>(std::max_element(B.begin(), B.end()) - B.begin());
        if (A.size() <= B.size()) {
            for (size_t i = 0; i < A.size() && !done; ++i) {
                std::vector<int> na = A, nb = B;
                double v = value;
                if (nb[b] < na[i]) {
                    na[i] -= nb[b];
                    v -= lnf(nb[b]);
                    nb.erase(nb.begin() + static_cast<long>(b));
                } else {
                    nb[b] -= na[i];
                    v -= lnf(na[i]);
                    na.erase(na.begin() + static_cast<long>(i));
                    if (nb[b] == 0) nb.erase(nb.begin() + static_cast<long>(b));
                }
                run(na, nb, v);
            }
        } else {
            const size_t smallest = static_cast<size_t>(std::min_element(B.begin(), B.end()) - B.begin());
            for (size_t j = 0; j < B.size() && !done; ++j) {
                if (j == smallest) continue;
                std::vector<int> na = A, nb = B;
                double v = value - lnf(nb[j]);
                na[a] -= nb[j];
                if (na[a] == 0) na.erase(na.begin() + static_cast<long>(a));
                nb.erase(nb.begin() + static_cast<long>(j));
                run(na, nb, v);
            }
        }
    }
};

double feSPbnd(const fe_lnf& lnf, int nr, const int* s, int nc, const int* h)
{
    const int v = h[nc - 1];
    std::vector<int> w(s, s + nr);
    const bool equal = h[0] == v;
    if (!equal) {
        int sum = 0;
        for (int i = 0; i < nr; ++i) sum += s[i];
        w.push_back(nc * v - sum);
    }
    int m = nc;
    std::vector<int> rows;
    for (int x : w) {
        m -= x / v;
        if (m <= 0) return 0.0;
        if (x % v) rows.push_back(x % v);
    }
    double F;
    if (equal) {
        F = m * lnf(v);
    } else {
        F = (m - nc) * lnf(v);
        for (int j = 0; j < nc; ++j) F += lnf(h[j]) + lnf(v - h[j]);
    }
    sp_search sp(lnf);
    sp.run(rows, std::vector<int>(static_cast<size_t>(m), v), 0);
    return sp.found ? F + sp.best : fe_bign;
}

}  // namespace

double feLP(const fe_lnf& lnf, int nr, const int* s, int nc, const int* h, double S)
{
    const int hmin = h[0], hmax = h[nc - 1];
    if (hmin == hmax || (nc > 4 && hmin > 5 && hmax - hmin < 3) || nr * nc > 50) return feLPbnd(lnf, nr, s, nc, h);
    lp_search lp(lnf, nr, s, nc, h);
    int u[fe_maxdim];
    for (int j = 0; j < nc; ++j) u[j] = h[j];
    lp.row(0, u, 0);
    return lp.found ? S + lp.best : feLPbnd(lnf, nr, s, nc, h);
}

double feSP(const fe_lnf& lnf, int nr, const int* s, int nc, const int* h, double S)
{
    if (h[0] == h[nc - 1] || nr * nc > 25) return feSPbnd(lnf, nr, s, nc, h);
    sp_search sp(lnf);
    sp.run(std::vector<int>(s, s + nr), std::vector<int>(h, h + nc), 0);
    return sp.found ? S + sp.best : fe_bign;
}
