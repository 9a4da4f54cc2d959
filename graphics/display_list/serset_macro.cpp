// graphics/display_list/serset_macro.cpp: the serset macro function: facts about the current
// serset and the hit tests with which graph code finds what lies under a point.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/serset_internal.h"

namespace {

void put(char* dest, const std::string& s) { std::memcpy(dest, s.c_str(), s.size() + 1); }

// One variable named by the next word: its 0-based number, or minus a code.
int onevar()
{
    char name[504];
    std::snprintf(name, sizeof name, "%s", gettok(prsestd));
    return serset_varnum(name, 1);
}

// Words of a hit test: variable numbers 0..k (k reads as missing), numbers and flags.
struct hitargs {
    bool bad = false;
    int var()
    {
        int v;
        if (bad || cnvstoi(gettok(prsenum), &v) != 0 || v < 0 || v > serhdr.k) bad = true;
        return bad ? 0 : v;
    }
    double num(bool missok = false)
    {
        double d = 0;
        if (bad || cnvstoz(gettok(prsenum), &d, missok ? 1 : 0) != 0) bad = true;
        return d;
    }
    bool flag() { return num() != 0; }
};

double lg(double v, bool on)
{
    if (!on || v >= misval) return v;
    return v > 0 ? std::log(v) : misval;
}

// Value of variable v (k: missing) at observation i, logged when asked, times f.
double val(int v, int i, bool log, double f = 1)
{
    double d = v < serhdr.k ? serset_data(v, i) : misval;
    d = lg(d, log);
    return d < misval ? d * f : misval;
}

double point_to_line(double a0, double b0, double a1, double b1, double p, double q)
{
    if (a0 >= misval || b0 >= misval || a1 >= misval || b1 >= misval) return misval;
    const double L = (a1 - a0) * (a1 - a0) + (b1 - b0) * (b1 - b0);
    const double t = L == 0 ? 0 : ((q - b0) * (b1 - b0) + (p - a0) * (a1 - a0)) / L;
    if (t < 0 || t > 1) return misval;
    const double da = p - (a0 + t * (a1 - a0)), db = q - (b0 + t * (b1 - b0));
    return std::sqrt(da * da + db * db);
}

bool near(double dist, double tol) { return dist < misval && dist < tol; }

int onpoints(char* dest)
{
    hitargs h;
    const int av = h.var(), bv = h.var();
    const double pa0 = h.num(), pb0 = h.num(), wa = h.num(), wb = h.num();
    const bool la = h.flag(), lb = h.flag();
    if (h.bad || *gettok(prsestd)) return error(198);
    const double pa = lg(pa0, la), pb = lg(pb0, lb);
    for (int i = 0; i < serhdr.N; ++i) {
        const double a = val(av, i, la), b = val(bv, i, lb);
        if (b >= pb - wb / 2 && b <= pb + wb / 2 && a >= pa - wa / 2 && a <= pa + wa / 2 && a < misval &&
            b < misval) {
            put(dest, std::to_string(i + 1));
            return 0;
        }
    }
    put(dest, "0");
    return 0;
}

int onlines(char* dest)
{
    hitargs h;
    const int av = h.var(), bv = h.var();
    const double pa0 = h.num(), pb0 = h.num(), width = h.num(), aspect = h.num();
    const bool skip = h.flag(), la = h.flag(), lb = h.flag();
    const double style = h.num();
    if (h.bad || *gettok(prsestd)) return error(198);
    const double tol = width / 2, pa = lg(pa0, la) * aspect, pb = lg(pb0, lb);
    auto hit = [&](double a0, double b0, double a1, double b1) {
        return near(point_to_line(a0, b0, a1, b1, pa, pb), tol);
    };
    put(dest, "0");
    if (serhdr.N < 1) return 0;
    double ap = val(av, 0, la, aspect), bp = val(bv, 0, lb);
    for (int i = 1; i < serhdr.N; ++i) {
        const double ac = val(av, i, la, aspect), bc = val(bv, i, lb);
        bool yes = false;
        if (style == 1) yes = hit(ap, bp, ac, bc);
        else if (style == 2) yes = hit(ap, bp, ap, bc) || hit(ap, bc, ac, bc);
        else if (style == 3) yes = hit(ap, bp, ac, bp) || hit(ac, bp, ac, bc);
        if (yes) {
            put(dest, "1");
            return 0;
        }
        if (!(skip && (ac >= misval || bc >= misval))) {
            ap = ac;
            bp = bc;
        }
    }
    return 0;
}

int onpclines(char* dest)
{
    hitargs h;
    const int a1v = h.var(), b1v = h.var(), a2v = h.var(), b2v = h.var();
    const double pa0 = h.num(), pb0 = h.num(), width = h.num(), aspect = h.num();
    const bool la = h.flag(), lb = h.flag();
    if (h.bad || *gettok(prsestd)) return error(198);
    const double tol = width / 2, pa = lg(pa0, la) * aspect, pb = lg(pb0, lb);
    for (int i = 0; i < serhdr.N; ++i) {
        const double d = point_to_line(val(a1v, i, la, aspect), val(b1v, i, lb), val(a2v, i, la, aspect),
                                       val(b2v, i, lb), pa, pb);
        if (near(d, tol)) {
            put(dest, std::to_string(i + 1));
            return 0;
        }
    }
    put(dest, "0");
    return 0;
}

// The three area tests: an even-odd count of the edges crossed by a ray from the point
// towards smaller b, run by run of complete points.
enum area_kind { area_under, area_range, area_poly };

int areatest(char* dest, area_kind kind)
{
    hitargs h;
    int v[4] = {0, 0, 0, 0};
    const int nv = kind == area_under ? 2 : kind == area_range ? 3 : 4;
    for (int i = 0; i < nv; ++i) v[i] = h.var();
    const double pa0 = h.num(), pb0 = h.num();
    const double base0 = kind == area_under ? h.num(true) : misval;
    const bool skip = h.flag(), la = h.flag(), lb = h.flag();
    if (h.bad || *gettok(prsestd)) return error(198);
    const double pa = lg(pa0, la), pb = lg(pb0, lb);
    const double base = lg(base0, la);

    struct pt {
        double a1, b1, a2, b2;
    };
    auto get = [&](int i) {
        pt p{};
        switch (kind) {
        case area_under: p = {val(v[0], i, la), val(v[1], i, lb), 0, 0}; break;
        case area_range: p = {val(v[0], i, la), val(v[2], i, lb), val(v[1], i, la), val(v[2], i, lb)}; break;
        case area_poly: p = {val(v[0], i, la), val(v[1], i, lb), val(v[2], i, la), val(v[3], i, lb)}; break;
        }
        return p;
    };
    auto complete = [&](const pt& p) {
        if (p.a1 >= misval || p.b1 >= misval) return false;
        return kind == area_under || (p.a2 < misval && p.b2 < misval);
    };
    bool inside = false;
    auto edge = [&](double a0, double b0, double a1, double b1) {
        if (a0 == a1) return;
        const bool between = (pa > a0 && pa < a1) || (pa > a1 && pa < a0);
        if (between && b0 + (pa - a0) / (a1 - a0) * (b1 - b0) < pb) inside = !inside;
    };
    const int N = serhdr.N;
    int i = 0;
    for (;;) {
        // The next complete point starts a run.
        while (i < N && !complete(get(i))) ++i;
        if (i >= N - 1) {
            put(dest, "0");
            return 0;
        }
        inside = false;
        const pt first = get(i);
        pt prev = first;
        ++i;
        for (; i < N; ++i) {
            const pt cur = get(i);
            if (!complete(cur)) {
                if (skip) continue;
                break;
            }
            if (kind == area_under) {
                edge(prev.a1, prev.b1, cur.a1, cur.b1);
            } else {
                edge(prev.a1, prev.b1, cur.a1, cur.b1);
                edge(prev.a2, prev.b2, cur.a2, cur.b2);
            }
            prev = cur;
        }
        const pt& last = prev;
        if (kind == area_under) {
            if (base >= misval) {
                edge(last.a1, last.b1, first.a1, first.b1);
            } else {
                edge(last.a1, last.b1, base, last.b1);
                edge(base, first.b1, first.a1, first.b1);
            }
        } else {
            edge(last.a1, last.b1, last.a2, last.b2);
            edge(first.a1, first.b1, first.a2, first.b2);
        }
        if (inside) {
            put(dest, "1");
            return 0;
        }
        if (i >= N) {
            put(dest, "0");
            return 0;
        }
        ++i;   // past the point that ended the run
    }
}

int minmax(char* dest, bool ismax)
{
    const int j = onevar();
    if (j < 0) return -j;
    if (int rc = ser_at_end()) return rc;
    char buf[64];
    put(dest, macro_number_text(buf, ismax ? serhdr.maxs[j] : serhdr.mins[j]));
    return 0;
}

}  // namespace

int macserfcn(char* dest)
{
    dest[0] = '\0';
    char word[504];
    std::snprintf(word, sizeof word, "%s", gettok(prsestd));
    const bool counts = !std::strcmp(word, "varnames") || !std::strcmp(word, "N") || !std::strcmp(word, "k");
    if (counts)
        if (int rc = ser_at_end()) return rc;
    if (int rc = chk_inuse()) return rc;
    if (!std::strcmp(word, "varnames")) {
        std::string s;
        for (int j = 0; j < serhdr.k; ++j) {
            if (j) s += ' ';
            s += serhdr.names[j];
        }
        put(dest, s);
        return 0;
    }
    if (!std::strcmp(word, "N")) return put(dest, std::to_string(serhdr.N)), 0;
    if (!std::strcmp(word, "k")) return put(dest, std::to_string(serhdr.k)), 0;
    if (!std::strcmp(word, "id")) return put(dest, std::to_string(serstat.id)), 0;
    if (!std::strcmp(word, "min")) return minmax(dest, false);
    if (!std::strcmp(word, "max")) return minmax(dest, true);
    if (!std::strcmp(word, "varnum") || !std::strcmp(word, "type") || !std::strcmp(word, "format")) {
        const int j = onevar();
        if (j < 0) return -j;
        if (int rc = ser_at_end()) return rc;
        if (word[0] == 'v') put(dest, std::to_string(j + 1));
        else if (word[0] == 't') put(dest, exvtype(serhdr.types[j]));
        else put(dest, serhdr.fmts[j]);
        return 0;
    }
    if (!std::strcmp(word, "onpoints")) return onpoints(dest);
    if (!std::strcmp(word, "onlines")) return onlines(dest);
    if (!std::strcmp(word, "onpclines")) return onpclines(dest);
    if (!std::strcmp(word, "inarea")) return areatest(dest, area_under);
    if (!std::strcmp(word, "inrarea")) return areatest(dest, area_range);
    if (!std::strcmp(word, "inpolyarea")) return areatest(dest, area_poly);
    return error(198);
}
