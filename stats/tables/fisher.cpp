// stats/tables/fisher.cpp: Fisher's exact test by enumeration. Every table with the observed
// margins is listed; those whose probability is at most the observed one's (within a
// relative 2^-47 on the log scale) add to the p-value. Used for 2 x 2 tables, where it also
// gives the one-sided p-value of the tail the observed first cell lies in.
#include <cmath>
#include <vector>

#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/startup.h"
#include "engine/numerics/numerics.h"
#include "stats/tables/tables_internal.h"

namespace {

// ln of the multinomial coefficient x(n)! / prod x(k)! of the n values at the given stride,
// whose total x(n) follows them.
double lclcomb(const int* x, int n, int stride)
{
    double v = nxlgma(x[n * stride] + 1.0);
    for (int k = 0; k < n; ++k) v -= nxlgma(x[k * stride] + 1.0);
    return v > 0 ? v : 0;
}

double probtab(const int* t, int R, int K)
{
    double f = 0;
    for (int j = 0; j < K; ++j) f += lclcomb(t + j, R, fe_stride);
    return f;
}

// Calls f(t) for every table with the margins of t (cells changed in place, margins kept):
// the columns before the last are allocated row by row, the last takes what the rows have
// left. f returns 0 to go on; a Break or f's code ends the listing.
template <class F>
int tabenum(int* t, int R, int K, F&& f)
{
    std::vector<int> rowrem(static_cast<size_t>(R));
    for (int i = 0; i < R; ++i) rowrem[static_cast<size_t>(i)] = t[i * fe_stride + K];
    auto cell = [&](int i, int j) -> int& { return t[i * fe_stride + j]; };
    auto visit = [&](auto& self, int i, int j, int colrem) -> int {
        if (j == K - 1) {
            for (int r = 0; r < R; ++r) cell(r, j) = rowrem[static_cast<size_t>(r)];
            if (poll_break()) return 1;
            return f(t);
        }
        if (i == 0) colrem = t[R * fe_stride + j];
        int& rr = rowrem[static_cast<size_t>(i)];
        if (i == R - 1) {
            if (colrem > rr) return 0;
            cell(i, j) = colrem;
            rr -= colrem;
            int rc = self(self, 0, j + 1, 0);
            rr += colrem;
            return rc;
        }
        // The rows below take at most what they have left.
        int below = 0;
        for (int r = i + 1; r < R; ++r) below += rowrem[static_cast<size_t>(r)];
        int lo = colrem - below;
        if (lo < 0) lo = 0;
        const int hi = colrem < rr ? colrem : rr;
        for (int x = lo; x <= hi; ++x) {
            cell(i, j) = x;
            rr -= x;
            int rc = self(self, i + 1, j, colrem - x);
            rr += x;
            if (rc) return rc;
        }
        return 0;
    };
    return visit(visit, 0, 0, 0);
}

struct fet_sums {
    double two = 0, lower = 0, upper = 0;
    int tail = 0;   // 2 x 2: -1 lower, 1 upper, 0 both
};

int fet_u(const int* table, int R, int K, fet_sums* out)
{
    std::vector<int> t(table, table + (R + 1) * fe_stride);
    const double b = lclcomb(t.data() + K, R, fe_stride);
    const double f = probtab(t.data(), R, K);
    const double thr = f * (1 + 0x1p-47);
    const int n00 = t[0];
    const bool two_by_two = R == 2 && K == 2;
    if (two_by_two) {
        const int N = t[R * fe_stride + K];
        const double e = N ? static_cast<double>(t[R * fe_stride]) * t[K] / N : 0;
        out->tail = e > n00 ? -1 : (e < n00 ? 1 : 0);
    }
    fet_sums s = *out;
    int rc = tabenum(t.data(), R, K, [&](const int* x) -> int {
        const double o = probtab(x, R, K);
        if (o > thr) return 0;
        const double p = nxexp(o - b);
        s.two += p;
        if (two_by_two) {
            if (x[0] <= n00) s.lower += p;
            if (x[0] >= n00) s.upper += p;
        }
        return 0;
    });
    *out = s;
    return rc ? rc : stopflag;
}

}  // namespace

int fet_p(const int* table, int R, int K, double* p)
{
    fet_sums s;
    int rc = fet_u(table, R, K, &s);
    *p = s.two;
    return rc;
}

int fet(int* table, int R, int K)
{
    fet_sums s;
    if (int rc = fet_u(table, R, K, &s)) return rc;
    retval_set_scalar("p_exact", s.two);
    usresult[8] = s.two;
    if (int rc = tab2prl("Fisher's exact", 14, -1, tab2_kind::exact, 0, s.two)) return rc;
    if (R == 2 && K == 2) {
        const double one = s.tail < 0 ? s.lower : (s.tail > 0 ? s.upper : std::min(s.lower, s.upper));
        retval_set_scalar("p1_exact", one);
        usresult[14] = one;
        if (int rc = tab2prl("1-sided Fisher's exact", 22, -1, tab2_kind::exact, 0, one)) return rc;
    }
    return stopflag;
}
