// engine/expr/fn_clock.cpp: clock values (milliseconds since 01jan1960 00:00:00.000), with and
// without leap seconds, their decomposition, and the text reader behind clock(), Clock() and date().
// The leap-second dates come from the system file leapseconds.maint, read on first need.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/expr/clock.h"
#include "engine/expr/expr.h"
#include "engine/interp/adopath.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse_state.h"

namespace {
constexpr int firstday = -679350;
constexpr int lastday = 2936549;
constexpr int endmarker = 2936530;
constexpr int maxleap = 200;

inline bool ismiss(double x) { return !(x < misval) || std::isnan(x); }

int leapsectab_of_e[maxleap];
double leapsectab_of_c0[maxleap];
double leapsectab_of_c1[maxleap];
int lacking_leapsectab_of_e = 1, lacking_leapsectab_of_c0 = 1, lacking_leapsectab_of_c1 = 1;

void leaperr(const char* msg)
{
    outlev_guard lev;
    spouterr(msg);
    newline();
}

// The first leapseconds.maint along the ado path.
bool findsysfile(const char* name, std::string* out)
{
    std::string n(name);
    size_t dot = n.rfind('.');
    char path[504];
    if (!srchado(n.substr(0, dot).c_str(), n.substr(dot + 1).c_str(), 1, path)) return false;
    *out = path;
    return true;
}

// Plain to leap-second clock; strict counts only earlier leap seconds (used to build the table).
double c1ofc0_(double v, bool strict)
{
    double t = std::floor(v), s = std::floor(t / 1000);
    int n = 0;
    while (n < maxleap && !ismiss(leapsectab_of_c0[n]) && (strict ? s > leapsectab_of_c0[n] : s >= leapsectab_of_c0[n]))
        ++n;
    return t + 1000.0 * n;
}

int load_e()
{
    char savedout[sizeof outbuf], savedfile[sizeof filesp];
    std::memcpy(savedout, outbuf, sizeof outbuf);
    std::memcpy(savedfile, filesp, sizeof filesp);
    int rc = 0;
    std::string path;
    int n = 0;
    if (!findsysfile("leapseconds.maint", &path)) {
        leaperr("system file leapseconds.maint not found");
        rc = 1;
    } else if (FILE* f = std::fopen(path.c_str(), "r")) {
        char line[122];
        bool toolong = false;
        while (std::fgets(line, sizeof line, f)) {
            for (char* p = line; *p; ++p)
                if (*p == '\t' || *p == '\n' || *p == '\r') *p = ' ';
            char* p = line;
            while (*p == ' ') ++p;
            if (!*p || *p == '*') continue;
            while (*p) {
                while (*p == ' ') ++p;
                if (!*p) break;
                char* e = p;
                while (*e && *e != ' ') ++e;
                std::string tok(p, e);
                p = e;
                double d = nxdate(tok.c_str(), "dmy", misval);
                if (ismiss(d)) {
                    leaperr("invalid token in system file leapseconds.maint");
                } else if (n >= maxleap - 1) {
                    if (!toolong) leaperr("system file leapseconds.maint too long");
                    toolong = true;
                } else {
                    leapsectab_of_e[n++] = static_cast<int>(d);
                }
            }
        }
        std::fclose(f);
    } else {
        leaperr("system file leapseconds.maint could not be opened");
        rc = 1;
    }
    std::memcpy(outbuf, savedout, sizeof outbuf);
    std::memcpy(filesp, savedfile, sizeof filesp);
    if (rc) return rc;
    leapsectab_of_e[n] = endmarker;
    lacking_leapsectab_of_e = 0;
    return 0;
}
}  // namespace

int make_leapsectabs()
{
    if (lacking_leapsectab_of_e && load_e()) return 1;
    if (lacking_leapsectab_of_c0) {
        int k = 0;
        for (; k < maxleap && leapsectab_of_e[k] != endmarker; ++k)
            leapsectab_of_c0[k] = (leapsectab_of_e[k] + 1.0) * 86400.0;
        for (; k < maxleap; ++k) leapsectab_of_c0[k] = misval;
        lacking_leapsectab_of_c0 = 0;
    }
    if (lacking_leapsectab_of_c1) {
        for (int k = 0; k < maxleap; ++k)
            leapsectab_of_c1[k] = ismiss(leapsectab_of_c0[k]) ? misval
                                  : c1ofc0_(leapsectab_of_c0[k] * 1000, true) / 1000;
        lacking_leapsectab_of_c1 = 0;
    }
    return 0;
}

void reset_leapsectabs()
{
    lacking_leapsectab_of_e = lacking_leapsectab_of_c0 = lacking_leapsectab_of_c1 = 1;
}

bool isleapsecday(double d)
{
    if (ismiss(d) || d < 0 || d > endmarker || make_leapsectabs()) return false;
    int di = static_cast<int>(d);
    for (int k = 0; k < maxleap && leapsectab_of_e[k] != endmarker; ++k)
        if (leapsectab_of_e[k] == di) return true;
    return false;
}

double c1ofc0(double v)
{
    if (ismiss(v) || make_leapsectabs()) return misval;
    return c1ofc0_(v, false);
}

double c0ofc1(double v)
{
    if (ismiss(v) || make_leapsectabs()) return misval;
    double t = std::floor(v), s = std::floor(t / 1000);
    int n = 0;
    while (n < maxleap && !ismiss(leapsectab_of_c1[n]) && s > leapsectab_of_c1[n]) ++n;
    return t - 1000.0 * n;
}

int clockdecomp(clock_parts* cp, char unit, double v)
{
    if (ismiss(v)) return 1;
    bool leap = false;
    if (unit == 'C') {
        if (make_leapsectabs()) return 1;
        double s = std::floor(v / 1000);
        int k = 0;
        while (k < maxleap && !ismiss(leapsectab_of_c1[k]) && leapsectab_of_c1[k] < s) ++k;
        leap = k < maxleap && leapsectab_of_c1[k] == s;
        v = c0ofc1(v) - (leap ? 1000 : 0);
    }
    double s = std::floor(v / 1000), mi = std::floor(s / 60), h = std::floor(mi / 60), d = std::floor(h / 24);
    if (!(d >= firstday && d <= lastday)) return 1;
    cp->day = d;
    cp->hour = static_cast<int>(h - 24 * d);
    cp->minute = static_cast<int>(mi - 60 * h);
    cp->second = leap ? 60 : static_cast<int>(s - 60 * mi);
    cp->millisecond = static_cast<int>(v - 1000 * s);
    return 0;
}

double nxhours(double ms) { return ismiss(ms) ? misval : ms / 3600000.0; }
double nxminutes(double ms) { return ismiss(ms) ? misval : ms / 60000.0; }
double nxseconds(double ms) { return ismiss(ms) ? misval : ms / 1000.0; }
double nxmsofhours(double h) { return ismiss(h) ? misval : h * 3600000.0; }
double nxmsofminutes(double m) { return ismiss(m) ? misval : m * 60000.0; }
double nxmsofseconds(double s) { return ismiss(s) ? misval : s * 1000.0; }

double nxhh(double c, char unit)
{
    clock_parts cp;
    return clockdecomp(&cp, unit, c) ? misval : cp.hour;
}

double nxmm(double c, char unit)
{
    clock_parts cp;
    return clockdecomp(&cp, unit, c) ? misval : cp.minute;
}

double nxss(double c, char unit)
{
    clock_parts cp;
    return clockdecomp(&cp, unit, c) ? misval : cp.second + cp.millisecond / 1000.0;
}

double nxdof_(double c, char unit)
{
    clock_parts cp;
    return clockdecomp(&cp, unit, c) ? misval : cp.day;
}

double nx_ofd(double d, char unit)
{
    if (ismiss(d) || !(d >= firstday && d <= lastday)) return misval;
    double v = d * 86400000.0;
    return unit == 'C' ? c1ofc0(v) : v;
}

double nxclock_dhms(double d, double h, double m, double s)
{
    if (ismiss(d) || ismiss(h) || ismiss(m) || ismiss(s)) return misval;
    if (!(d >= firstday && d <= lastday && h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60)) return misval;
    return ((24 * std::floor(d) + std::floor(h)) * 60 + std::floor(m)) * 60000.0 + std::floor(s * 1000);
}

double nxclock_Cdhms(double d, double h, double m, double s)
{
    if (ismiss(d) || ismiss(h) || ismiss(m) || ismiss(s)) return misval;
    if (!(d >= firstday && d <= lastday && h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 61)) return misval;
    d = std::floor(d);
    h = std::floor(h);
    m = std::floor(m);
    double g = std::floor(s);
    double ms = std::floor((s - g + g * DBL_EPSILON) * 1000);
    double extra = 0;
    if (g == 60) {
        if (h != 23 || m != 59 || !isleapsecday(d)) return misval;
        g = 59;
        extra = 1000;
    }
    double c = c1ofc0(ms + (g + 60 * (m + 60 * (h + 24 * d))) * 1000);
    return ismiss(c) ? misval : c + extra;
}

// ---- reading a date and time from text ---------------------------------------------------------
namespace {
struct dts_state {
    const char* pos = nullptr;
    int last = 3;
    bool pending = false;
    char token_text[246] = "";
    char input[246] = "";
    bool am_seen = false, pm_seen = false;
};

void dts_settok(dts_state* t, const char* s)
{
    while (*s == ' ') ++s;
    std::strncpy(t->input, s, 245);
    t->input[245] = '\0';
    for (char* p = t->input; *p; ++p)
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p | 0x20);
    t->pos = t->input;
}

inline bool islow(char c) { return c >= 'a' && c <= 'z'; }
inline bool isdig(char c) { return c >= '0' && c <= '9'; }

// Next token: 2 a run of digits, 1 a run of letters, 0 end of input.  am/pm markers are
// consumed on the way and remembered.
int dts_gettok(dts_state* t)
{
    if (t->pending) {
        t->pending = false;
        return t->last;
    }
    for (;;) {
        const char* p = t->pos;
        while (*p && !islow(*p) && !isdig(*p)) ++p;
        t->pos = p;
        if (!*p) {
            t->token_text[0] = '\0';
            return t->last = 0;
        }
        const char* b = p;
        if (isdig(*p)) {
            while (isdig(*p)) ++p;
        } else {
            if (!t->am_seen && !t->pm_seen) {
                size_t left = std::strlen(p);
                if (left >= 4 && (*p == 'a' || *p == 'p') && std::strncmp(p + 1, ".m.", 3) == 0) {
                    (*p == 'a' ? t->am_seen : t->pm_seen) = true;
                    t->pos = p + 4;
                    continue;
                }
                if (left >= 2 && (*p == 'a' || *p == 'p') && p[1] == 'm') {
                    (*p == 'a' ? t->am_seen : t->pm_seen) = true;
                    t->pos = p + 2;
                    continue;
                }
            }
            while (islow(*p)) ++p;
        }
        size_t n = static_cast<size_t>(p - b);
        std::memcpy(t->token_text, b, n);
        t->token_text[n] = '\0';
        t->pos = p;
        return t->last = isdig(*b) ? 2 : 1;
    }
}

// The first n characters of the current token; the rest stays pending.
void dts_subtok(dts_state* t, size_t n, char* out)
{
    size_t len = std::strlen(t->token_text);
    if (len <= n) {
        std::strcpy(out, t->token_text);
        return;
    }
    std::memcpy(out, t->token_text, n);
    out[n] = '\0';
    std::memmove(t->token_text, t->token_text + n, len - n + 1);
    t->pending = true;
}

void dts_tosschar(dts_state* t)
{
    if (t->pending) {
        size_t len = std::strlen(t->token_text);
        std::memmove(t->token_text, t->token_text + 1, len);
        if (len <= 1) t->pending = false;
    } else if (*t->pos) {
        ++t->pos;
    }
}

void dts_unget(dts_state* t) { t->pending = true; }

// A number token of which at most n digits are taken; -1 when the next token is not a number.
int dts_number(dts_state* t, size_t n, size_t* ndig = nullptr)
{
    if (dts_gettok(t) != 2) return -1;
    char part[246];
    dts_subtok(t, n, part);
    if (ndig) *ndig = std::strlen(part);
    return std::atoi(part);
}

const char* const monthfull[] = {"january", "february", "march", "april", "may", "june", "july",
                                 "august", "september", "october", "november", "december"};
}  // namespace

double nxclock(const char* s, const char* mask, double topyear, char unit)
{
    int month = 1, day = 1, year = 1960, hour = 0, minute = 0, second = 0, ms = 0;
    int top = -1, century = -1;
    if (!mask[0]) return misval;
    {
        const char* p = s;
        while (*p == ' ') ++p;
        if (!*p) return misval;
    }
    if (!ismiss(topyear)) {
        double f = std::floor(topyear);
        if (!(f >= 1000 && f <= 9999)) return misval;
        top = static_cast<int>(f);
    }
    // A daily date's mask is read in any case ("ymd", "yMd"): lower-case d and y are no letters
    // of a time, and a lower-case m is the month when the mask has no M (a later one is the
    // minutes); else every date would come out missing.
    std::string upper;
    if (unit == 'd' && std::strpbrk(mask, "dmy")) {
        upper = mask;
        bool month = std::strchr(mask, 'M') != nullptr;
        for (char& c : upper) {
            if (c == 'd' || c == 'y') {
                c = static_cast<char>(c - 'a' + 'A');
            } else if (c == 'm' && !month) {
                c = 'M';
                month = true;
            }
        }
        mask = upper.c_str();
    }
    // Compile the mask into steps.
    char steps[80];
    int nsteps = 0;
    bool seen[128] = {};
    bool ycomp = false, anycomp = false;
    for (const char* q = mask; *q; ++q) {
        char c = *q;
        if (c == ' ') continue;
        if (isdig(c)) {
            if (!isdig(q[1]) || q[2] != 'Y' || ycomp || top >= 0) return misval;
            int cc = (c - '0') * 10 + (q[1] - '0');
            if (cc < 18 || cc > 21) return misval;
            century = cc;
            ++q;
            continue;
        }
        if (std::strchr("DMYhms", c)) {
            if (seen[static_cast<int>(c)]) return misval;
            seen[static_cast<int>(c)] = true;
            anycomp = true;
            if (c == 'Y') ycomp = true;
        } else if (c != '#' && c != '?') {
            return misval;
        }
        if (nsteps >= 79) return misval;
        steps[nsteps++] = c;
    }
    if (!anycomp) return misval;
    bool trailing = nsteps > 0 && steps[nsteps - 1] == '#';
    if (trailing) --nsteps;

    dts_state t;
    dts_settok(&t, s);
    for (int i = 0; i < nsteps; ++i) {
        switch (steps[i]) {
        case 'D':
            day = dts_number(&t, 2);
            if (day < 1 || day > 31) return misval;
            break;
        case 'M': {
            int k = dts_gettok(&t);
            if (k == 2) {
                dts_unget(&t);
                month = dts_number(&t, 2);
                if (month < 1 || month > 12) return misval;
            } else if (k == 1) {
                size_t n = std::strlen(t.token_text);
                month = -1;
                if (n >= 3)
                    for (int j = 0; j < 12 && month < 0; ++j)
                        if (std::strlen(monthfull[j]) >= n && std::strncmp(monthfull[j], t.token_text, n) == 0)
                            month = j + 1;
                if (month < 0) return misval;
            } else {
                return misval;
            }
            break;
        }
        case 'Y': {
            if (dts_gettok(&t) != 2) return misval;
            char part[246];
            if (century < 0 && top < 0) {
                dts_subtok(&t, 4, part);
                year = std::atoi(part);
                if (year < 100 || year > 9999) return misval;
                break;
            }
            size_t n = std::strlen(t.token_text);
            if (n > 4) dts_subtok(&t, 2, part), n = 2;
            else std::strcpy(part, t.token_text);
            if (n == 1) return misval;
            int v = std::atoi(part);
            if (n == 2) {
                if (century >= 0) {
                    year = century * 100 + v;
                } else {
                    year = top / 100 * 100 + v;
                    if (year > top) year -= 100;
                }
            } else {
                year = v;
            }
            if (year < 100 || year > 9999) return misval;
            break;
        }
        case 'h':
            hour = dts_number(&t, 2);
            if (hour < 0 || hour > 23) return misval;
            break;
        case 'm':
            minute = dts_number(&t, 2);
            if (minute < 0 || minute > 59) return misval;
            break;
        case 's': {
            second = dts_number(&t, 2);
            if (second < 0 || second > 60) return misval;
            bool dot = t.pending ? t.token_text[0] == '.' : *t.pos == '.';
            if (dot) {
                int k = dts_gettok(&t);
                if (k == 2) {
                    size_t nd = 0;
                    char part[246];
                    dts_subtok(&t, 3, part);
                    nd = std::strlen(part);
                    int f = std::atoi(part);
                    ms = nd == 1 ? f * 100 : nd == 2 ? f * 10 : f;
                } else if (k == 1) {
                    dts_unget(&t);
                }
            }
            break;
        }
        case '#':
            if (dts_gettok(&t) == 0) return misval;
            break;
        case '?':
            dts_tosschar(&t);
            break;
        }
    }
    if (!trailing && dts_gettok(&t) != 0) return misval;
    if (t.pm_seen && hour < 12) hour += 12;
    if (t.am_seen && hour == 12) hour = 0;
    double d = nxedate(month, day, year);
    if (ismiss(d)) return misval;
    if (minute >= 60) return misval;
    double extra = 0;
    if (second == 60) {
        if (unit != 'C' || hour != 23 || minute != 59 || !isleapsecday(d)) return misval;
        second = 59;
        extra = 1000;
    }
    if (unit == 'd') return d;
    double v = (((d * 24 + hour) * 60 + minute) * 60 + second) * 1000 + ms;
    if (unit == 'c') return v;
    double c = c1ofc0(v);
    return ismiss(c) ? misval : c + extra;
}
