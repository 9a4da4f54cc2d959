// lumo/builtins_core/minindex.cpp: the interval timers for Lumo programs, and minindex(), the
// positions of the k smallest (or largest) distinct values of a vector with their ties.
//
// minindex() finds its values by one sort of the eligible positions rather than by a
// scan of the vector per value, which would cost distinct values times length; the result is
// the same: values in order, each with its positions in increasing order.
#include <algorithm>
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
    // Sorted by value, ties by position: the position breaks every tie, so any sort will do.
    std::vector<std::pair<double, int64_t>> el;
    if (n > 0) {
        el.reserve(size_t(N));
        const double* a = isview(v) ? nullptr : rdata(v);
        for (int64_t e = 0; e < N; ++e) {
            const double x = a ? a[e] : v_el1(v, e);
            if (!(x < misval)) continue;
            if (largest && !(x > min_nxdouble)) continue;
            el.push_back({x, e});
        }
        if (largest)
            std::sort(el.begin(), el.end(), [](const auto& p, const auto& q) {
                return p.first > q.first || (p.first == q.first && p.second < q.second);
            });
        else
            std::sort(el.begin(), el.end(), [](const auto& p, const auto& q) {
                return p.first < q.first || (p.first == q.first && p.second < q.second);
            });
    }
    // Group equal values, keeping the first n groups: counted first, then written straight
    // into the result.
    int64_t ngroups = 0;
    size_t used = 0;
    while (used < el.size() && ngroups < n) {
        size_t end = used + 1;
        while (end < el.size() && el[end].first == el[used].first) ++end;
        ++ngroups;
        used = end;
    }
    if (m_remkmat(wout, lumo_real, 0, ngroups, 2)) return;
    double* w = rdata(wout);
    for (size_t at = 0, g = 0; at < used; ++g) {
        size_t end = at + 1;
        while (end < used && el[end].first == el[at].first) ++end;
        w[2 * g] = double(at + 1);
        w[2 * g + 1] = double(end - at);
        at = end;
    }
    if (m_remkmat(iout, lumo_real, 0, used, 1)) return;
    double* io = rdata(iout);
    for (size_t q = 0; q < used; ++q) io[q] = double(el[q].second + 1);
    finishvoid(argc);
}
