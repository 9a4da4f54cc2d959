// lumo/builtins_core/minindex.cpp: the interval timers for Lumo programs, and minindex(), the
// positions of the k smallest (or largest) distinct values of a vector with their ties.
//
// minindex() finds more than a few values by one sort of the eligible positions rather than by
// a scan of the vector per value, which would cost distinct values times length; the result is
// the same: values in order, each with its positions in increasing order.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/codes.h"
#include "engine/interp/timers.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

// A timer number: 1..100 after truncation; *all set for a missing value when that is allowed.
bool checkarg(const lumo_matrix* t, bool missingok, int* n, bool* all)
{
    *all = false;
    if (notmat(t) || aview(t) || notrealx(t) || not1x1(t)) return true;
    const double v = rdata(const_cast<lumo_matrix*>(t))[0];
    if (missingok && is_missing(v)) {
        *all = true;
        return false;
    }
    if (!(v >= 1 && v <= 100)) return fail(3300);   // 100.5 is refused, 1.9 is timer 1
    *n = int(v);
    return false;
}

// Few values: the scans that define minindex (a pass over v for each value, then one for each
// value's positions) cost less than sorting every position.
constexpr int64_t scan_limit = 4;

void minindex_scan(lumo_matrix* v, const double* a, int64_t N, int64_t n, bool largest, lumo_matrix* iout,
                   lumo_matrix* wout)
{
    auto at = [&](int64_t e) { return a ? a[e] : v_el1(v, e); };
    auto eligible = [&](double x) { return x < misval && (!largest || x > min_nxdouble); };
    auto before = [&](double x, double y) { return largest ? x > y : x < y; };
    double vals[scan_limit];
    int64_t nv = 0;
    for (; nv < n; ++nv) {
        bool found = false;
        double best = 0;
        for (int64_t e = 0; e < N; ++e) {
            const double x = at(e);
            if (!eligible(x) || (nv > 0 && !before(vals[nv - 1], x))) continue;
            if (!found || before(x, best)) {
                best = x;
                found = true;
            }
        }
        if (breakpoll()) return;
        if (!found) break;
        vals[nv] = best;
    }
    // Positions are gathered before i and w are made: either may be v itself.
    std::vector<double> pos;
    int64_t count[scan_limit];
    for (int64_t g = 0; g < nv; ++g) {
        const size_t from = pos.size();
        for (int64_t e = 0; e < N; ++e)
            if (at(e) == vals[g]) pos.push_back(double(e + 1));
        count[g] = int64_t(pos.size() - from);
        if (breakpoll()) return;
    }
    // With i and w the same matrix, it ends as i (w is made first).
    if (iout != wout) {
        if (m_remkmat(wout, lumo_real, 0, uint64_t(nv), 2)) return;
        double* w = rdata(wout);
        for (int64_t g = 0, start = 1; g < nv; start += count[g], ++g) {
            w[2 * g] = double(start);
            w[2 * g + 1] = double(count[g]);
        }
    }
    if (m_remkmat(iout, lumo_real, 0, uint64_t(pos.size()), 1)) return;
    if (!pos.empty()) std::memcpy(rdata(iout), pos.data(), pos.size() * sizeof(double));
}

}  // namespace

void bitimer_on(int argc)
{
    enter("timer_on()");
    int n = 0;
    bool all = false;
    if (checkarg(arg(argc, 0), false, &n, &all)) return;
    nxintvtimer_on(n);
    finishvoid(argc);
}

void bitimer_off(int argc)
{
    enter("timer_off()");
    int n = 0;
    bool all = false;
    if (checkarg(arg(argc, 0), false, &n, &all)) return;
    nxintvtimer_off(n);
    finishvoid(argc);
}

void bitimer_clear(int argc)
{
    enter("timer_clear()");
    int n = 0;
    bool all = argc == 0;
    if (argc > 0 && checkarg(arg(argc, 0), true, &n, &all)) return;
    nxintvtimer_clear(all ? -1 : n);
    finishvoid(argc);
}

void bitimer_value(int argc)
{
    enter("timer_value()");
    int n = 0;
    bool all = false;
    if (checkarg(arg(argc, 0), false, &n, &all)) return;
    lumo_matrix* r = m_mkmat(m_tname, lumo_real, 1, 2);
    if (!r) return;
    nxintvtimer_report(n, &rdata(r)[0], &rdata(r)[1]);
    finish(argc, r);
}

void biminindex(int argc)
{
    enter("minindex()");
    lumo_matrix* v = arg(argc, 0);
    lumo_matrix* k = arg(argc, 1);
    lumo_matrix* iout = arg(argc, 2);
    lumo_matrix* wout = arg(argc, 3);
    if (notmat(v) || notrealx(v)) return;
    if (v->rows != 1 && v->cols != 1) {
        fail(3201);
        return;
    }
    if (notmat(k) || notrealx(k) || not1x1(k)) return;
    if (notmat(iout) || aview(iout) || notmat(wout) || aview(wout)) return;
    const int64_t N = nelem(v);
    const double kv = first(k);
    const bool largest = !is_missing(kv) && kv < 0;
    int64_t n = N;
    if (!is_missing(kv)) {
        const double a = kv < 0 ? -kv : kv;
        n = a > 2147483647.0 ? N : std::min<int64_t>(int64_t(a), N);
    }
    // Eligible positions: not missing (nor undefined); for the largest, above min_nxdouble too.
    auto eligible = [&](double x) { return x < misval && (!largest || x > min_nxdouble); };
    const double* a = isview(v) ? nullptr : rdata(v);
    if (n <= scan_limit) {
        minindex_scan(v, a, N, n, largest, iout, wout);
        if (!m_xrc) finishvoid(argc);
        return;
    }
    int64_t nel = 0;
    if (n > 0)
        for (int64_t e = 0; e < N; ++e) nel += eligible(a ? a[e] : v_el1(v, e));
    // The (value, position) pairs are sorted in nel x 2 reals that then take the groups
    // (g + 1, count) in place: w's own storage when w is neither v nor i (a w of that size from
    // an earlier call is reused), else a temporary. The pairs and w share their pages instead
    // of each faulting in fresh ones.
    // Sorted by value, ties by position: the position breaks every tie, so any sort will do.
    struct item {
        double x;
        int64_t at;
    };
    static_assert(sizeof(item) == 2 * sizeof(double));
    const bool inw = wout != v && wout != iout;
    tmp_guard temp;
    lumo_matrix* work = wout;
    if (inw) {
        if (m_remkmat(wout, lumo_real, 0, uint64_t(nel), 2)) return;
    } else {
        temp.x = work = m_mkmat(m_tname, lumo_real, uint64_t(nel), 2);
        if (!work) return;
    }
    item* el = reinterpret_cast<item*>(rdata(work));
    for (int64_t e = 0, q = 0; q < nel; ++e) {
        const double x = a ? a[e] : v_el1(v, e);
        if (eligible(x)) el[q++] = {x, e};
    }
    if (largest)
        std::sort(el, el + nel, [](const item& p, const item& q) { return p.x > q.x || (p.x == q.x && p.at < q.at); });
    else
        std::sort(el, el + nel, [](const item& p, const item& q) { return p.x < q.x || (p.x == q.x && p.at < q.at); });
    if (breakpoll()) return;
    // Group equal values, keeping the first n groups.
    int64_t ngroups = 0, used = 0;
    while (used < nel && ngroups < n) {
        int64_t end = used + 1;
        while (end < nel && el[end].x == el[used].x) ++end;
        ++ngroups;
        used = end;
    }
    // With i and w the same matrix, it ends as i (w is made first).
    if (iout == wout && m_remkmat(wout, lumo_real, 0, uint64_t(ngroups), 2)) return;
    if (m_remkmat(iout, lumo_real, 0, uint64_t(used), 1)) return;
    double* io = rdata(iout);
    for (int64_t q = 0; q < used; ++q) io[q] = double(el[q].at + 1);
    if (iout != wout) {
        // Group g's row overwrites pair g, which is never after the first pair of its group.
        double* w = rdata(work);
        for (int64_t at = 0, g = 0; at < used; ++g) {
            int64_t end = at + 1;
            while (end < used && el[end].x == el[at].x) ++end;
            w[2 * g] = double(at + 1);
            w[2 * g + 1] = double(end - at);
            at = end;
        }
        if (ngroups < nel) {
            // fewer groups than pairs: w is cut to its rows in a temporary of its own size
            tmp_guard cut(m_mkmat(m_tname, lumo_real, uint64_t(ngroups), 2));
            if (!cut.x) return;
            if (ngroups) std::memcpy(rdata(cut.x), w, size_t(ngroups) * 2 * sizeof(double));
            m_swapmat(wout, cut.x);
        } else if (!inw) {
            m_swapmat(wout, work);
        }
    }
    finishvoid(argc);
}
