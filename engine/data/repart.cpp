// engine/data/repart.cpp: partition of the data area between the observation map and the
// records, repartitioning in place, and the memory, _repart and showpoint commands.
// Layout: doc/data-area.md.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/interp/services.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

struct mparms {
    int64_t T, D, Y, U;
};

struct trial {
    char* start;
    int64_t memsize, maxobs, maxvar, tmaxobs;
};

int64_t usedwidth() { return nvar ? mapi[nvar - 1] + bytlenc(typlist[nvar - 1]) : 0; }

mparms setmparms()
{
    char* m = reinterpret_cast<char*>(mapj);
    return mparms{vlblptr - m - 16, cddaptr - m - 16, vlblptr - cddaptr, usedwidth()};
}

// A trial partition for record width w; false when impossible.
bool setnewvals(const mparms& p, int64_t w, trial* t)
{
    if (w <= 3) return false;
    int64_t slots = p.T / (w + 4);
    if (slots > 2147483647) return false;
    t->start = adv0mod16(reinterpret_cast<char*>(mapj) + 4 * slots);
    t->memsize = vlblptr - t->start;
    t->maxobs = std::min<int64_t>(slots, (t->memsize - p.Y) / w);
    t->maxvar = std::min<int64_t>(maxmaxvar, w);
    t->tmaxobs = slots;
    return true;
}

}  // namespace

int compactstride(int64_t used, int64_t w)
{
    int64_t s = used + std::max<int64_t>(16, used / 2);
    s += s & 1;
    return static_cast<int>(std::clamp<int64_t>(s, 4, std::max<int64_t>(w, 4)));
}

void fitstride(int64_t need)
{
    if (need <= recstride) return;
    const int64_t ns = compactstride(need, syslrecl), os = recstride;
    const size_t used = static_cast<size_t>(usedwidth());
    if (nobs > 0 && used > 0) {
        // Records 0..nobs-1 then carry the data; moved from the top down, none is overwritten
        // before it has moved, as every old record fits in its stride.
        identmap();
        // From record `apart` up, a record's new place starts past the end of its old one, so
        // it is copied in whole words without a call per record. The words may run up to 7
        // bytes past the used width: they read the next record's old place (already moved, or
        // past the data) and write inside the new record, when the new stride holds them.
        const size_t words = (used + 7) / 8;
        const int64_t span = static_cast<int64_t>(words) * 8;
        const int64_t apart = span <= ns ? std::min<int64_t>(nobs, (span + ns - os - 1) / (ns - os)) : nobs;
        for (int64_t k = nobs - 1; k >= apart && k >= 1; --k) {
            const char* from = xtraptr + k * os;
            char* to = xtraptr + k * ns;
            for (size_t w = 0; w < words; ++w) {
                uint64_t x;
                std::memcpy(&x, from + 8 * w, 8);
                std::memcpy(to + 8 * w, &x, 8);
            }
        }
        for (int64_t k = std::min<int64_t>(apart, nobs) - 1; k >= 1; --k)
            std::memmove(xtraptr + k * ns, xtraptr + k * os, used);
    }
    recstride = static_cast<int>(ns);
}

uint64_t gettotalmemory() { return static_cast<uint64_t>(vlblptr - reinterpret_cast<char*>(mapj)); }

int repart(int64_t dw, int64_t dn)
{
    if (dw == 0 && dn == 0) return 0;
    mparms p = setmparms();
    trial t{};
    int64_t w;
    if (dw != 0) {
        w = syslrecl + dw;
        if (w & 1) ++w;
        if (!setnewvals(p, w, &t)) return 901;
    } else {
        int64_t target = static_cast<int64_t>(maxobs) + dn;
        if (target > 2147483647) return 901;
        if (target <= 0) return 902;
        w = p.D / target - 4;
        if (w & 1) --w;
        if (!setnewvals(p, w, &t)) return 901;
        while (t.maxobs < target) {
            w -= 2;
            if (w < p.U || w <= 0 || !setnewvals(p, w, &t)) return 901;
        }
    }
    if (w > maxlrecl) return 1010;
    if (t.maxobs <= 0) return 902;
    if (w == syslrecl) return 0;
    if (w < p.U) return 901;
    if (t.maxobs < nobs) return 902;
    ++repart_cnt;
    // The partition width bounds the records; they lie compact inside it, so that a pass over
    // one variable reads no more memory than the data need.
    const int stride = compactstride(p.U, w);
    if (nvar) {
        if (int rc = shiftdata(xtraptr, t.start, recstride, stride, static_cast<int>(p.U)))
            return rc;
        int64_t from = t.tmaxobs > tmaxobs ? tmaxobs : nobs;
        for (int64_t i = from; i < t.tmaxobs; ++i) mapj[i] = static_cast<int32_t>(i);
    } else {
        for (int64_t i = 0; i < t.tmaxobs; ++i) mapj[i] = static_cast<int32_t>(i);
        mapdirty = 0;
    }
    xtraptr = t.start;
    syslrecl = static_cast<int>(w);
    recstride = stride;
    tmaxobs = static_cast<int>(t.tmaxobs);
    memorysize = t.memsize;
    maxobs = static_cast<int>(t.maxobs);
    maxvar = static_cast<int>(t.maxvar);
    return 0;
}

int reparmaxobs()
{
    mparms p = setmparms();
    int64_t w = p.U + (p.U & 1);
    if (w < 2) w = 2;
    int64_t r = (p.D - 4 * p.Y / w) / (w + 4);
    if (r > 2147483647) r = 2147483647;
    return static_cast<int>(std::max<int64_t>(r, maxobs));
}

int reparmaxwidth()
{
    mparms p = setmparms();
    double n = nobs < 1 ? 1 : nobs;
    double f = 4 * (n + 1) - static_cast<double>(p.D);
    double disc = f * f - 16 * n * static_cast<double>(p.Y);
    if (disc < 0) return syslrecl;
    double w = (std::sqrt(disc) - f) / (2 * n);
    if (w > maxlrecl) w = maxlrecl;
    int64_t iw = static_cast<int64_t>(w);
    iw &= ~int64_t{1};
    if (iw < syslrecl) iw = syslrecl;
    return static_cast<int>(iw);
}

int reparmaxvar() { return std::min(maxmaxvar, reparmaxwidth()); }

bool partition_holds(int64_t width, int64_t n)
{
    // repartobs searches the even widths down to the used one, and fewer records fit the
    // wider the partition: the narrowest decides.
    mparms p = setmparms();
    p.U = width;
    int64_t w = std::max<int64_t>(4, width + (width & 1));
    trial t{};
    return w <= maxlrecl && setnewvals(p, w, &t) && t.maxobs >= std::max<int64_t>(n, 1);
}

int repartobs(int64_t n)
{
    if (n <= 0) return 0;
    int64_t half = (static_cast<int64_t>(reparmaxobs()) - maxobs) / 2;
    int64_t ask = std::max(half, n);
    int64_t before = maxobs;
    int rc = repart(0, ask);
    if (rc && rc <= 8999 && half >= n) {
        ask = n;
        rc = repart(0, n);
    }
    if (rc) return rc;
    return maxobs - before < ask ? 9996 : 0;
}

int repartvar(int n)
{
    if (n <= 0) return 0;
    if (n == 1) n = 2;
    int half = (reparmaxwidth() - syslrecl) / 2;
    int ask = std::max(half, n);
    int before = syslrecl;
    int rc = repart(ask, 0);
    if (rc && rc <= 8999 && half >= n) {
        ask = n;
        rc = repart(n, 0);
    }
    if (rc) return rc;
    return syslrecl - before < ask ? 9997 : 0;
}

int findhigh(int start, int limit)
{
    for (int i = start; i < limit; ++i)
        if (mapj[i] >= limit) return i;
    return -1;
}

int packmem(int limit)
{
    int a = 0;
    // Every slot from limit on (up to the end of the map, so that no low record is missed)
    // whose record is below limit trades it for an observation that lives above limit.
    for (int i = limit; i < tmaxobs; ++i) {
        int32_t b = mapj[i];
        if (b >= limit) continue;
        a = findhigh(a, limit);
        if (a < 0) {
            c_outlev = 3;
            spout21("System failure");
            newline();
            return 1;
        }
        if (a < nobs)
            std::memcpy(xtraptr + static_cast<int64_t>(b) * recstride,
                        xtraptr + static_cast<int64_t>(mapj[a]) * recstride,
                        static_cast<size_t>(usedwidth()));
        mapj[i] = mapj[a];
        mapj[a] = b;
    }
    return 0;
}

int shiftdata(char* oldbase, char* newbase, int oldwidth, int newwidth, int used)
{
    if (nvar == 0 || nobs == 0) return 0;
    ++shift_cnt;
    if (packmem(nobs)) return 9999;
    size_t n = static_cast<size_t>(std::min({used + 32, oldwidth, newwidth}));
    const int64_t ow = oldwidth, nw = newwidth, delta = newbase - oldbase;
    // A record moving up goes before the ones below it, a record moving down after the ones
    // below it, so no record is overwritten before it has moved; memmove covers the overlap
    // of a record with its own new place.
    for (int64_t k = nobs - 1; k >= 0; --k)
        if (delta + k * (nw - ow) > 0) std::memmove(newbase + k * nw, oldbase + k * ow, n);
    for (int64_t k = 0; k < nobs; ++k)
        if (delta + k * (nw - ow) < 0) std::memmove(newbase + k * nw, oldbase + k * ow, n);
    return 0;
}

// ---- commands ---------------------------------------------------------------------------------

static int memline(const char* label, uint64_t value, bool pct, uint64_t total, bool indent = true)
{
    char num[64];
    c_outlev = 1;
    if (indent) spout21("    ");
    spoutvml(label);
    spoutvml("{col 40}");
    c_outlev = 0;
    sprcomma(num, static_cast<unsigned long>(value), 16);
    spout21(num);
    if (pct) {
        if (total == 0) {
            spout21("            ");
        } else {
            char buf[40];
            std::snprintf(buf, sizeof buf, "  %10.2f%%", 100.0 * static_cast<double>(value) / static_cast<double>(total));
            spout21(buf);
        }
    }
    return newline();
}

int memrptcmd()
{
    if (gettok(prsestd)[0] != '\0') return error(198);
    uint64_t U = static_cast<uint64_t>(usedwidth());
    uint64_t mtotal = static_cast<uint64_t>(vlblptr - reinterpret_cast<char*>(mapj));
    uint64_t mdata = static_cast<uint64_t>(cddaptr - reinterpret_cast<char*>(mapj));
    uint64_t mdyn = static_cast<uint64_t>(vlblptr - cddaptr);
    uint64_t moh = cur_fixed, mmat = cur_matmem, mdm = 0;
    dmmemory(&mdm, nullptr);
    mdm += lumo_link().extra();   // Lumo's element storage and code lie outside the store's blocks
    killus();
    const double us[14] = {double(maxobs), double(tmaxobs), double(maxvar), double(syslrecl),
                           double(mtotal), double(mdata), double(mdyn), 4, double(nvar), double(U),
                           double(adosize), double(matsize), double(repart_cnt), double(shift_cnt)};
    for (int k = 0; k < 14; ++k) usresult[k + 1] = us[k];
    struct { const char* name; double v; } rs[] = {
        {"N_cur", double(maxobs)}, {"N_curmax", double(tmaxobs)}, {"k_cur", double(maxvar)},
        {"w_cur", double(syslrecl)}, {"M_total", double(mtotal)}, {"M_data", double(mdata)},
        {"M_dyn", double(mdyn)}, {"size_ptr", 4}, {"k", double(nvar)}, {"width", double(U)},
        {"adosize", double(adosize)}, {"matsize", double(matsize)}, {"n_repart", double(repart_cnt)},
        {"n_shift", double(shift_cnt)}, {"M_oh", double(moh)}, {"M_matsize", double(mmat)},
        {"M_dm", double(mdm)},
    };
    for (auto& r : rs) retval_set_scalar(r.name, r.v);
    if (s_outlev > 1) return stopflag;

    uint64_t n = static_cast<uint64_t>(nobs);
    uint64_t used = (U + 4) * n;
    c_outlev = 1;
    spoutvml("{col 51}bytes\n{hline 68}\nDetails of {cmd:set memory} usage\n");
    memline("overhead (pointers)", n * 4, true, mtotal);
    memline("data", n * U, true, mtotal);
    c_outlev = 1;
    spoutvml("{col 41}{hline 28}\n");
    memline("data + overhead", used, true, mtotal);
    memline("free", mtotal - used, true, mtotal);
    c_outlev = 1;
    spoutvml("{col 41}{hline 28}\n");
    memline("Total allocated", mtotal, true, mtotal);
    c_outlev = 1;
    spoutvml("{hline 68}\nOther memory usage\n");
    memline("system overhead", moh, false, 0);
    memline("{cmd:set matsize} usage", mmat, false, 0);
    memline("programs, saved results, etc.", mdm, false, 0);
    c_outlev = 1;
    spoutvml("{col 41}{hline 15}\n");
    memline("Total", moh + mmat + mdm, false, 0);
    c_outlev = 1;
    spoutvml("{hline 55}\n");
    return memline("Grand total", moh + mmat + mdm + mtotal, false, 0, false);
}

int repartcmd()
{
    char* w = gettok(prsestd);
    bool width;
    if (std::strcmp(w, "width") == 0) width = true;
    else if (std::strcmp(w, "obs") == 0) width = false;
    else return error(198);
    char* t = gettok(prsestd);
    int sign = 0;
    if (std::strcmp(t, "+") == 0 || std::strcmp(t, "-") == 0) {
        sign = t[0] == '+' ? 1 : -1;
        t = gettok(prsestd);
    }
    double v;
    if (t[0] == '\0' || cnvstoz(t, &v, 0) || v != std::floor(v) || std::fabs(v) > 4e18) return error(198);
    if (gettok(prsestd)[0] != '\0') return error(198);
    int64_t n = static_cast<int64_t>(v);
    int64_t d = sign ? sign * n : n - (width ? syslrecl : maxobs);
    int rc = width ? repart(d, 0) : repart(0, d);
    return rc ? error(rc) : 0;
}

int showpointers()
{
    char buf[80];
    c_outlev = 0;
    std::snprintf(buf, sizeof buf, "SHOWPOINTERS maxobs=%d tmaxobs=%d", maxobs, tmaxobs);
    spout21(buf);
    newline();
    auto line = [&](int i) {
        std::snprintf(buf, sizeof buf, "%6d -> %6d", i, mapj[i]);
        spout21(buf);
        newline();
    };
    if (tmaxobs <= 0) return 0;
    line(0);
    for (int i = 1; i <= tmaxobs - 2; ++i)
        if (mapj[i] != mapj[i - 1] + 1) line(i);
    if (tmaxobs > 1) line(tmaxobs - 1);
    return 0;
}

int set_obs_u(double n)
{
    int most = reparmaxobs() - 1;
    if (!(n >= nobs && n <= most) || n != std::floor(n)) {
        char buf[120];
        c_outlev = 3;
        std::snprintf(buf, sizeof buf, "obs must be between %d and %d", nobs, most);
        spout21(buf);
        newline();
        // Past the top, the way on is a larger data area.
        if (n > most) spoutvml("(more observations need more memory: see {help memory:set memory})\n");
        return 198;
    }
    int newn = static_cast<int>(n);
    if (newn >= maxobs) {
        if (int rc = repartobs(static_cast<int64_t>(newn) - maxobs + 1)) {
            if (rc != 9996 || newn >= maxobs) return error(rc);
        }
    }
    int esample = sysfindvar("(e)");
    if (nvar && newn > nobs) {
        // The first new record is made value by value; every later one is a copy of it, so
        // that millions of observations fill at the speed of memory.
        int j0 = nobs + 1;
        for (int i = 1; i <= nvar; ++i) {
            if (isstrtype(typlist[i - 1])) std::memset(dtaptr(i, j0), 0, typlist[i - 1]);
            else store(i, j0, misval);
        }
        if (esample) store(esample, j0, 0);
        auto record = [](int j) { return xtraptr + static_cast<int64_t>(mapj[j - 1]) * recstride; };
        const char* first = record(j0);
        size_t used = static_cast<size_t>(usedwidth());
        for (int j = j0 + 1; j <= newn; ++j) std::memcpy(record(j), first, used);
    }
    char buf[80];
    c_outlev = 1;
    std::snprintf(buf, sizeof buf, "obs was %d, now %d", nobs, newn);
    spout21(buf);
    newline();
    if (newn != nobs) bump_updata();
    nobs = newn;
    return 0;
}
