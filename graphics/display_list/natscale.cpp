// graphics/display_list/natscale.cpp: nice axis scales (first tick, last tick and a step of
// 1, 2 or 5 times a power of ten), for numbers and for calendar periods, with the commands
// _natscale and _tsnatscale.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/base/codes.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/tokenizer.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/serset.h"

namespace {

struct scale {
    double first = 0, last = 0, step = 0, score = misval;
    int g = 0;
};

// One step search for g ticks over [lo, hi]: the smallest step of 1, 2, 5, 10, 20 times a
// power of ten whose ticks cover the range in fewer than g intervals.
void al463(double lo, double hi, scale* c, double del)
{
    static const double V[6] = {0, 1, 2, 5, 10, 20};
    const int g = c->g;
    const double A = (hi - lo) / g;
    double P = std::trunc(std::log(A) / std::log(10.0));
    if (A < 1) P -= 1;
    const double F = std::pow(10.0, P);
    const double B = A / F;
    int idx = B >= 1 + del ? 1 : 4;
    double first, last, NP;
    for (;;) {
        const double step = F * V[idx];
        const double q = lo / step;
        double M1 = std::trunc(q);
        if (q < 0) M1 -= 1;
        if (std::fabs(M1 + 1 - q) < del) M1 += 1;
        first = M1 * step;
        const double r = hi / step;
        double M2 = r >= -1 ? std::trunc(r) + 1 : std::trunc(r);
        if (std::fabs(r + 1 - M2) < del) M2 -= 1;
        last = M2 * step;
        NP = M2 - M1;
        c->step = step;
        if (NP < g || idx == 5) break;
        ++idx;
    }
    const double NX = std::trunc((g - NP) / 2);
    first -= NX * c->step;
    last = first + (g - 1) * c->step;
    if (first > lo) first = lo;
    if (hi > last) last = hi;
    c->first = first;
    c->last = last;
}

double setsca_score(double lo, double hi, double first, double last, int g, int w)
{
    const double R = hi - lo;
    const double lowgap = std::fabs((first - lo) * w / R), highgap = std::fabs((last - hi) * w / R);
    const double wl = first > lo ? 0.67 : 0.33, wh = last < hi ? 0.67 : 0.33;
    return 0.12 * std::abs(g - w) + wh * highgap + wl * lowgap;
}

void setsca(double lo, double hi, scale* c, int w)
{
    al463(lo, hi, c, 2e-12);
    c->score = setsca_score(lo, hi, c->first, c->last, c->g, w);
    while (c->g >= 4) {
        const double s = setsca_score(lo, hi, c->first + c->step, c->last, c->g - 1, w);
        if (!(s < c->score)) break;
        c->first += c->step;
        --c->g;
        c->score = s;
    }
    while (c->g >= 4) {
        const double s = setsca_score(lo, hi, c->first, c->last - c->step, c->g - 1, w);
        if (!(s < c->score)) break;
        c->last -= c->step;
        --c->g;
        c->score = s;
    }
}

}  // namespace

int natscale2(int n, double* first, double* last, double* step, double a, double b)
{
    const int e = n <= 0 ? 5 : std::min(n, 10000);
    if (a >= misval || b >= misval || a == b) {
        *step = 0;
        *first = *last = a < misval ? a : b < misval ? b : 0;
        return 1;
    }
    const double lo = std::min(a, b), hi = std::max(a, b);
    scale best;
    for (int k = 2; k <= e + 4; ++k) {
        scale c;
        c.g = k;
        setsca(lo, hi, &c, e);
        if (c.g <= e + 1 && !(c.score > best.score)) best = c;
    }
    *first = best.first;
    *last = best.last;
    *step = best.step;
    return best.g;
}

int natscale1(int m, double* first, double* last, double* step, double a, double b)
{
    const double lo = std::min(a, b), hi = std::max(a, b);
    scale best;
    for (int k = 3; k <= m + 4; ++k) {
        scale c;
        c.g = k;
        al463(lo, hi, &c, 2e-5);
        while (c.g >= 4 && lo > c.first + 0.75 * c.step) {
            c.first += c.step;
            --c.g;
        }
        if (c.g >= 4)
            while (c.g > 3 && c.last - 0.75 * c.step > hi) {
                c.last -= c.step;
                --c.g;
            }
        c.score = std::fabs(c.first - lo) + std::fabs(c.last - hi);
        if (c.g <= m && !(c.score > best.score)) best = c;
    }
    *first = best.first;
    *last = best.last;
    *step = best.step;
    return best.g;
}

// ---- calendar axes ------------------------------------------------------------------------------

namespace {

enum : int { u_day = 1, u_week = 2, u_month = 4, u_quarter = 8, u_half = 16, u_year = 32 };

struct tscand {
    int unit = 0;
    double first = 0, last = 0, span = 0, score = misval;
    int n = 0;
    double list[200];
    tscand() { std::fill(list, list + 200, misval); }
    void stepform(double s)
    {
        list[0] = s;
        list[1] = misval;
    }
};

double ipart(double v) { return std::trunc(v); }

double dayof(double v, int f)
{
    switch (f) {
    case u_week: return dofweek(v);
    case u_month: return dofmonth(v);
    case u_quarter: return dofquarter(v);
    case u_half: return dofhalfyear(v);
    case u_year: return dofhalfyear((v - 1960) * 2);
    default: return v;
    }
}

double periodof(double d, int t)
{
    switch (t) {
    case u_week: return weekofd(d);
    case u_month: return monthofd(d);
    case u_quarter: return quarterofd(d);
    default: return halfyearofd(d);
    }
}

double convert_scalar_date(double v, int f, int t)
{
    if (f == t) return v;
    const double day = dayof(v, f);
    if (t == u_day) return day;
    if (t == u_year) return 1960 + 0.5 * halfyearofd(day);
    const double p = periodof(day, t);
    if (f >= t || day == 0) return p;
    const double start = dayof(p, t), next = dayof(p + 1, t);
    return p + (day - start) / (next - start);
}

void convert_date(tscand* c, int t)
{
    const int f = c->unit;
    const double oldfirst = c->first, oldstep = c->list[0];
    c->first = std::floor(convert_scalar_date(c->first, f, t));
    c->last = std::floor(convert_scalar_date(c->last, f, t));
    c->span = std::fabs(ipart(c->last - c->first));
    if (f < t || (t != u_day && t != u_week)) {
        c->stepform(c->span / (c->n - 1));
    } else {
        std::fill(c->list, c->list + 200, misval);
        for (int i = 0; i < c->n && i < 200; ++i) c->list[i] = convert_scalar_date(oldfirst + i * oldstep, f, t);
    }
    c->unit = t;
}

double ofyear(double v, int per)
{
    if (v < 0) v -= 1;
    return std::fmod(ipart(v), per);
}

int parity(double v)
{
    if (v < 0) v = -(v + 1);
    return static_cast<int>(std::fmod(ipart(v), 2.0));
}

double tsscore(double r0, double r1, int U, const tscand& c, int w, double lo, double hi)
{
    const int T = c.unit, n = c.n;
    const double step = c.list[0];
    double p = std::fabs(static_cast<double>(w - n));
    if (p > 0.001) p += 0.1;
    double S = p * p;
    double d1 = std::fabs(ipart(lo - c.first));
    if (d1 > 0.001) d1 += 0.1;
    if (c.first != lo) S += d1 * d1;
    double d2 = std::fabs(ipart(hi - c.last));
    if (d2 > 0.001) d2 += 0.1;
    if (c.last != hi) S += d2 * d2;
    const double m = convert_scalar_date(c.first, T, U), M = convert_scalar_date(c.last, T, U);
    const double W = std::fabs(ipart(r1 - r0));
    const double g1 = std::fabs(ipart(m - r0)), g2 = std::fabs(ipart(M - r1));
    if (g1 > 0.1 * W) S += g1;
    if (g2 > 0.1 * W) S += g2;
    if (100 * (step - ipart(step)) > 0) S += 57000;
    if ((c.last - c.first) + 2 <= n) S += 2000;
    double Wp;
    switch (U) {
    case 0:
    case u_day:
        if (n > 200) S += 5000;
        switch (T) {
        case u_day: Wp = W; break;
        case u_week: Wp = W / 7; break;
        case u_month: Wp = W / 30; break;
        case u_quarter: Wp = W / 61; break;
        case u_half: Wp = W / 182; break;
        case u_year: Wp = W / 365; break;
        default: return S;
        }
        break;
    case u_week:
        switch (T) {
        case u_week: Wp = W; break;
        case u_month: Wp = W * 0.25; break;
        case u_quarter: Wp = W / 13; break;
        case u_half: Wp = W / 26; break;
        case u_year: Wp = W / 52; break;
        default: return S;
        }
        break;
    case u_month:
        switch (T) {
        case u_month:
            if (ofyear(m, 12) != ofyear(M, 12)) S += w < 13 ? 2 : 0.1;
            Wp = W;
            break;
        case u_quarter: Wp = W / 3; break;
        case u_half: Wp = W / 6; break;
        case u_year: Wp = W / 12; break;
        default: return S;
        }
        break;
    case u_quarter:
        switch (T) {
        case u_quarter:
        case u_half:
            if (ofyear(m, 4) != ofyear(M, 4)) S += n < 5 ? 5 : 0.1;
            Wp = T == u_quarter ? W : W / 6;
            break;
        case u_year: Wp = W / 12; break;
        default: return S;
        }
        break;
    case u_half:
        switch (T) {
        case u_half:
            if (parity(m) != parity(M)) S += 1;
            Wp = W;
            break;
        case u_year: Wp = W / 12; break;
        default: return S;
        }
        break;
    case u_year:
        if (T != u_year) return S;
        Wp = W;
        break;
    default:
        return S + 10000;
    }
    return S + std::ceil(1.9 * std::fabs(ipart(Wp - w)));
}

void cycle_units(double a, double b, int U, int k, tscand* best, int e)
{
    for (int T = U; T <= u_year; T *= 2) {
        const double lo = std::floor(convert_scalar_date(a, U, T)), hi = std::floor(convert_scalar_date(b, U, T));
        auto consider = [&](tscand& c) {
            c.score = tsscore(a, b, U, c, e, lo, hi);
            if (!(c.score > best->score)) *best = c;
        };
        if (T == u_year) {
            tscand c;
            double f, l, st;
            c.n = natscale2(k, &f, &l, &st, lo, hi);
            c.unit = T;
            c.first = f;
            c.last = l;
            c.stepform(st);
            c.span = std::fabs(ipart(l - f));
            consider(c);
        } else {
            for (double f = lo - 3; f <= lo + 2; ++f)
                for (double l = hi - 3; l <= hi + 2; ++l) {
                    tscand c;
                    c.unit = T;
                    c.n = k;
                    c.first = f;
                    c.last = l;
                    c.span = std::fabs(ipart(l - f));
                    c.stepform(c.span / (k - 1));
                    consider(c);
                }
        }
        if (T == 0) break;
    }
    if (best->unit != U && best->n > 0) convert_date(best, U);
    if (U == u_day && best->unit == u_day && best->list[1] >= misval && best->n > 0) {
        const double f = best->first, st = best->list[0];
        std::fill(best->list, best->list + 200, misval);
        for (int i = 0; i < best->n && i < 200; ++i) best->list[i] = f + i * st;
    }
}

}  // namespace

int tsnatscale2(int n, double* first, double* last, int unit, double* list, double a, double b)
{
    const int e = n < 1 ? 5 : std::min(n, 10000);
    std::fill(list, list + 200, misval);
    if (a >= misval || b >= misval || a == b) {
        list[0] = 0;
        *first = *last = a < misval ? a : b < misval ? b : 0;
        return 1;
    }
    const double lo = std::min(a, b), hi = std::max(a, b);
    *first = *last = misval;
    if (unit == u_year) {
        double f, l, st;
        const int g = natscale2(e, &f, &l, &st, lo, hi);
        if (st >= 1) {
            *first = f;
            *last = l;
            list[0] = st;
            return g;
        }
    }
    tscand best;
    for (int k = 2; k <= e + 4 && k < 200; ++k) cycle_units(lo, hi, unit, k, &best, e);
    *first = best.first;
    *last = best.last;
    std::copy(best.list, best.list + 200, list);
    return best.n;
}

// ---- the commands -----------------------------------------------------------------------------------

namespace {

// "a b n": the bounds may be missing, the count may not.
int threenums(double* a, double* b, double* n)
{
    if (cnvstoz(gettok(prsenum), a, 1) || cnvstoz(gettok(prsenum), b, 1) || cnvstoz(gettok(prsenum), n, 0))
        return error(198);
    return 0;
}

}  // namespace

int natscalecmd()
{
    double a, b, n;
    if (int rc = threenums(&a, &b, &n)) return rc;
    if (*gettok(prsestd)) return error(198);
    retval_clear();
    double first, last, step;
    const int g = natscale2(static_cast<int>(nxround(n, 1.0)), &first, &last, &step, a, b);
    retval_set_scalar("n", g);
    retval_set_scalar("min", first);
    retval_set_scalar("max", last);
    retval_set_scalar("delta", step);
    return 0;
}

int tsnatscalecmd()
{
    double a, b, n;
    if (int rc = threenums(&a, &b, &n)) return rc;
    if (int rc = readoptions()) return rc < 0 ? error(198) : rc;
    static const struct {
        const char* word;
        int unit;
    } units[] = {{"daily", u_day},    {"weekly", u_week},     {"monthly", u_month},
                 {"quarterly", u_quarter}, {"halfyearly", u_half}, {"yearly", u_year}};
    int unit = 0, count = 0;
    for (const auto& u : units)
        if (findopt(u.word, 1, 0) == 1) {
            unit = u.unit;
            ++count;
        }
    if (int rc = chkopt()) return rc;
    if (count == 0) {
        errline(0, "Must specify a time unit (daily, weekly, etc.).");
        return error(198);
    }
    if (count > 1) {
        errline(0, "Only one time unit is allowed.");
        return error(198);
    }
    retval_clear();
    double first, last, list[200];
    const int g = tsnatscale2(static_cast<int>(nxround(n, 1.0)), &first, &last, unit, list, a, b);
    retval_set_scalar("n", g);
    retval_set_scalar("min", first);
    retval_set_scalar("max", last);
    if (list[1] >= misval) {
        retval_set_scalar("delta", list[0]);
    } else {
        std::string s;
        char buf[32];
        for (int i = 0; i < 200 && list[i] < misval; ++i) {
            std::snprintf(buf, sizeof buf, "%i ", static_cast<int>(ipart(list[i])));
            s += buf;
        }
        retval_set_local("list", s.c_str());
    }
    return 0;
}
