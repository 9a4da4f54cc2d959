// engine/numerics/bisect_internal.h: the bisection searches of the first-generation and
// noncentral inverses (this folder only).
// Two shapes. bisect_old: bracket (optionally doubling), then bisection on the value until
// it is within an absolute tolerance, then on the argument until the midpoint moves less
// than a tolerance relative to the first phase's last point. bisect_new: the same two
// phases with a relative value tolerance, ending on the better end of the bracket when a
// midpoint repeats. Both are bounded in every phase, poll for Break after each evaluation
// and give misval on a Break (stopflag stays set) or a missing value.
#pragma once
#include <cmath>

#include "engine/numerics/numerics_internal.h"

namespace nxnum {

// When a doubling bracket goes on growing, compared with the target p.
enum class grow { never, while_le, while_gt, while_ge };

struct old_search {
    bool rising;          // the function rises with its argument
    double lo, hi;        // the starting bracket
    grow doubling;        // hi doubles while this holds at hi
    double tol1;          // phase 1 stops when |f - p| is at most this
    int limit1;           // phase 1 fails after this many steps
    bool binade_rule;     // count phase-1 steps only while lo and hi share a binary
                          // exponent, and fail when a midpoint repeats an end
    double rel2;          // phase 2 stops when the midpoint moves at most rel2 times the
                          // first phase's last point
    bool fail_at_limit2;  // 60 phase-2 steps give misval instead of the last midpoint
};

inline bool grows(grow g, double v, double p)
{
    switch (g) {
    case grow::never: return false;
    case grow::while_le: return v <= p;
    case grow::while_gt: return v > p;
    case grow::while_ge: return v >= p;
    }
    return false;
}

inline bool same_binade(double a, double b)
{
    int ea, eb;
    std::frexp(a, &ea);
    std::frexp(b, &eb);
    return a != 0 && b != 0 && ea == eb;
}

template <class F>
double bisect_old(const old_search& s, F f, double p)
{
    double lo = s.lo, hi = s.hi;
    if (s.doubling != grow::never) {
        double v = f(hi);
        if (missing(v)) return mis;
        while (grows(s.doubling, v, p)) {
            double next = 2 * hi;
            if (next > 1e300) return mis;   // the root lies beyond any double
            v = f(next);
            if (poll_break() || missing(v)) return mis;
            lo = hi;
            hi = next;
        }
    }
    // moves an end of the bracket to x, where f - p is d
    auto move = [&](double x, double d) {
        if (s.rising ? d >= 0 : d < 0)
            hi = x;
        else
            lo = x;
    };

    double mid = lo;
    int steps = 0;
    for (;;) {
        mid = (lo + hi) / 2;
        if (s.binade_rule && (mid == lo || mid == hi)) return mis;
        double v = f(mid);
        if (missing(v)) return mis;
        double d = v - p;
        bool counted = !s.binade_rule || same_binade(lo, hi);
        move(mid, d);
        if (poll_break()) return mis;
        if (std::fabs(d) <= s.tol1) break;
        if (counted && ++steps >= s.limit1) return mis;
    }

    double tol = s.rel2 * std::fabs(mid);
    for (int i = 0;; ++i) {
        double m = (lo + hi) / 2;
        if (std::fabs(m - mid) <= tol) break;
        if (i >= 60) return s.fail_at_limit2 ? mis : mid;
        double v = f(m);
        if (missing(v)) return mis;
        move(m, v - p);
        if (poll_break()) return mis;
        mid = m;
    }
    return mid;
}

struct new_search {
    bool rising;        // the function rises with its argument
    double lo, hi;      // the starting bracket
    grow doubling;      // hi doubles while this holds at hi
    double xp;          // the previous point before the first step
    double tol;         // value tolerance (absolute)
    bool repeat2;       // a repeated midpoint in phase 2 ends with the better end
    int small_limit;    // phase-2 limit when the first phase ends within 1e-6 of 0
};

template <class F>
double bisect_new(const new_search& s, F f, double target)
{
    double lo = s.lo, hi = s.hi;
    if (s.doubling != grow::never) {
        double v = f(hi);
        if (missing(v)) return mis;
        while (grows(s.doubling, v, target)) {
            double next = 2 * hi;
            if (next > 1e300) return mis;
            lo = hi;
            hi = next;
            v = f(hi);
            if (poll_break() || missing(v)) return mis;
        }
    }
    auto step = [&](double x, double v) {
        double d = v - target;
        if (s.rising ? d >= 0 : d < 0)
            hi = x;
        else
            lo = x;
        return d;
    };
    // The end whose value lies nearer the target (hi on a tie).
    auto better_end = [&]() {
        double flo = f(lo), fhi = f(hi);
        if (missing(flo) || missing(fhi)) return mis;
        return std::fabs(flo - target) < std::fabs(fhi - target) ? lo : hi;
    };

    double xp = s.xp, d = 1;
    // Phase 1 ends at the latest when the bracket is two neighbouring doubles; the cap
    // only guards against a function that misbehaves.
    for (int n = 0; std::fabs(d) > s.tol; ++n) {
        double mid = (lo + hi) / 2;
        if (mid == xp) return better_end();
        if (n >= 3000) return mis;
        double v = f(mid);
        if (missing(v)) return mis;
        d = step(mid, v);
        if (poll_break()) return mis;
        xp = mid;
    }
    const int limit = std::fabs(xp) > 1e-6 ? 60 : s.small_limit;
    int i = 0;
    for (;;) {
        double mid = (lo + hi) / 2;
        if (!(i < limit && (std::fabs(d) > s.tol || std::fabs(mid - xp) > 1e-15 * std::fabs(xp))))
            break;
        if (s.repeat2 && mid == xp) return better_end();
        double v = f(mid);
        if (missing(v)) return mis;
        d = step(mid, v);
        if (poll_break()) return mis;
        ++i;
        xp = mid;
    }
    return i >= limit ? mis : xp;
}

}  // namespace nxnum
