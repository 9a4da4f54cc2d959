// engine/expr/datefmt.cpp: the %t (and legacy %d) date-time display formats: compiling a format
// text into component codes and rendering a value through them.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/data/data.h"
#include "engine/expr/clock.h"
#include "engine/expr/expr.h"
#include "engine/output/output.h"

namespace {
enum : char {
    p_CC = 1, p_cc, p_YY, p_yy, p_Mon, p_Month, p_mon, p_month, p_NN, p_nn, p_DD, p_dd, p_JJJ, p_jjj,
    p_h, p_q, p_WW, p_ww, p_HH, p_Hh, p_hH, p_hh, p_MM, p_mm, p_SS, p_ss, p_ds, p_dss, p_dsss, p_lit,
    p_DAYNAME = 32, p_Dayname, p_dayname, p_Day, p_day, p_Da, p_da, p_am, p_adotm, p_AM, p_AdotM
};

// Width each code adds (index by code).
const int piecewidth[43] = {0, 2, 2, 2, 2, 3, 9, 3, 9, 2, 2, 2, 2, 3, 3, 1, 1, 2, 2, 2, 2, 2,
                            2, 2, 2, 2, 2, 2, 3, 4, 1, 0, 9, 9, 9, 3, 3, 3, 3, 2, 4, 2, 4};

const char* const month3[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const monthfull[] = {"January", "February", "March", "April", "May", "June", "July",
                                 "August", "September", "October", "November", "December"};
const char* const weekday_padded[] = {"Sunday   ", "Monday   ", "Tuesday  ", "Wednesday", "Thursday ",
                                      "Friday   ", "Saturday "};
const char* const weekday[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const weekday3[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const weekday2[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

struct builder {
    date_format* df;
    int n = 0;
    bool add(char code, char lit = 0)
    {
        int need = code == p_lit ? 2 : 1;
        if (n + need > 79) return false;
        df->pieces[n++] = code;
        if (code == p_lit) df->pieces[n++] = lit;
        df->pieces[n] = '\0';
        df->width += piecewidth[static_cast<int>(code)];
        return true;
    }
};

void setdefault(date_format* df)
{
    static const char cdef[] = {p_DD, p_mon, p_CC, p_YY, p_lit, ' ', p_HH, p_lit, ':', p_MM, p_lit, ':', p_SS, 0};
    static const char ddef[] = {p_DD, p_mon, p_CC, p_YY, 0};
    static const char wdef[] = {p_CC, p_YY, p_lit, 'w', p_ww, 0};
    static const char mdef[] = {p_CC, p_YY, p_lit, 'm', p_nn, 0};
    static const char qdef[] = {p_CC, p_YY, p_lit, 'q', p_q, 0};
    static const char hdef[] = {p_CC, p_YY, p_lit, 'h', p_h, 0};
    static const char ydef[] = {p_CC, p_YY, 0};
    const char* p = "";
    int w = 9;
    switch (df->unit) {
    case 'c': case 'C': p = cdef; w = 18; break;
    case 'd': p = ddef; w = 9; break;
    case 'w': p = wdef; w = 7; break;
    case 'm': p = mdef; w = 7; break;
    case 'q': p = qdef; w = 6; break;
    case 'h': p = hdef; w = 6; break;
    case 'y': p = ydef; w = 4; break;
    default: break;
    }
    std::strcpy(df->pieces, p);
    df->width = w;
}

// The %t component language; 1 an unknown token, 2 too many pieces.
int compile_date_fmt_10(date_format* df, const char* p)
{
    builder b{df};
    struct tok { const char* text; char code; };
    // Longest first where tokens share a beginning.
    static const tok toks[] = {
        {"AM", p_AM}, {"A.M.", p_AdotM}, {"am", p_am}, {"a.m.", p_adotm},
        {"DD", p_DD}, {"DAYNAME", p_DAYNAME}, {"Dayname", p_Dayname}, {"Day", p_Day}, {"Da", p_Da},
        {"dd", p_dd}, {"dayname", p_dayname}, {"day", p_day}, {"da", p_da},
        {"HH", p_HH}, {"Hh", p_Hh}, {"hh", p_hh}, {"hH", p_hH}, {"h", p_h},
        {"Month", p_Month}, {"Mon", p_Mon}, {"MM", p_MM}, {"month", p_month}, {"mon", p_mon}, {"mm", p_mm},
        {".sss", p_dsss}, {".ss", p_dss}, {".s", p_ds},
        {"CC", p_CC}, {"cc", p_cc}, {"JJJ", p_JJJ}, {"jjj", p_jjj}, {"NN", p_NN}, {"nn", p_nn},
        {"SS", p_SS}, {"ss", p_ss}, {"WW", p_WW}, {"ww", p_ww}, {"YY", p_YY}, {"yy", p_yy}, {"q", p_q},
    };
    while (*p) {
        const tok* hit = nullptr;
        for (const tok& t : toks) {
            size_t n = std::strlen(t.text);
            if (std::strncmp(p, t.text, n) == 0) { hit = &t; break; }
        }
        bool ok;
        if (hit) {
            ok = b.add(hit->code);
            p += std::strlen(hit->text);
        } else if (std::strchr("',-/:\\.", *p)) {
            ok = b.add(p_lit, *p++);
        } else if (*p == '_') {
            ok = b.add(p_lit, ' ');
            ++p;
        } else if (*p == '!' && p[1]) {
            ok = b.add(p_lit, p[1]);
            p += 2;
        } else if (*p == '+') {
            ok = true;
            ++p;
        } else {
            return 1;
        }
        if (!ok) return 2;
    }
    return 0;
}

// The legacy one-letter language.
int compile_date_fmt_9(date_format* df, const char* p)
{
    builder b{df};
    static const char letters[] = "CcYymMlLNnDdJjhqWw";
    static const char codes[] = {p_CC, p_cc, p_YY, p_yy, p_Mon, p_Month, p_mon, p_month, p_NN, p_nn,
                                 p_DD, p_dd, p_JJJ, p_jjj, p_h, p_q, p_WW, p_ww};
    while (*p) {
        bool ok;
        if (const char* l = std::strchr(letters, *p)) {
            ok = b.add(codes[l - letters]);
            ++p;
        } else if (std::strchr("',-./:", *p)) {
            ok = b.add(p_lit, *p++);
        } else if (*p == '_') {
            ok = b.add(p_lit, ' ');
            ++p;
        } else if (*p == '!' && p[1]) {
            ok = b.add(p_lit, p[1]);
            p += 2;
        } else {
            return 1;
        }
        if (!ok) return 2;
    }
    return 0;
}

void lowerfirst(char* at) { if (*at >= 'A' && *at <= 'Z') *at = static_cast<char>(*at | 0x20); }

void numberfallback(char* dest, const date_format& df, double x)
{
    int w = df.width < 4 ? 4 : df.width > 12 ? 12 : df.width;
    char f[16];
    std::snprintf(f, sizeof f, "%%%d.0g", w);
    safereforms(dest, f, x);
    strjustify(dest, df.width, df.justify);
}
}  // namespace

char* strjustify(char* s, int width, int just)
{
    if (width > 511) return s;
    int len = static_cast<int>(std::strlen(s));
    while (len > 0 && s[len - 1] == ' ') --len;
    int a = 0;
    while (a < len && s[a] == ' ') ++a;
    len -= a;
    std::memmove(s, s + a, len);
    s[len] = '\0';
    if (len >= width) return s;
    int pad = width - len;
    int before = just < 0 ? 0 : just == 0 ? pad - pad / 2 : pad;
    std::memmove(s + before, s, len);
    std::memset(s, ' ', before);
    std::memset(s + before + len, ' ', pad - before);
    s[width] = '\0';
    return s;
}

char* strchop(char* s, int width, int just)
{
    int len = static_cast<int>(std::strlen(s));
    while (len > 0 && s[len - 1] == ' ') --len;
    int a = 0;
    while (a < len && s[a] == ' ') ++a;
    len -= a;
    std::memmove(s, s + a, len);
    s[len] = '\0';
    if (len <= width) return strjustify(s, width, just);
    if (width > 511) return s;
    s[width] = '\0';
    if (width >= 2) s[width - 1] = s[width - 2] = '.';
    return s;
}

int compile_date_fmt(date_format* df, const char* fmt)
{
    if (fmt[0] != '%') return 1;
    const char* p = fmt + 1;
    df->justify = 1;
    if (*p == '-') { df->justify = -1; ++p; }
    else if (*p == '~') { df->justify = 0; ++p; }
    if (*p == 't' && p[1] && std::strchr("Ccdghmqwy", p[1])) {
        df->unit = p[1];
        p += 2;
    } else if (*p == 'd') {
        df->unit = 'd';
        p += 1;
    } else {
        return 1;
    }
    df->width = df->chop = 0;
    df->pieces[0] = '\0';
    if (*p == '\0') {
        setdefault(df);
        return 0;
    }
    if (*p == '0') {
        setdefault(df);
        ++p;
        int n = 0, v = 0;
        while (*p >= '0' && *p <= '9') { v = v * 10 + (*p - '0'); ++p; ++n; }
        if (*p || n < 1 || n > 2) return 1;
        df->chop = df->width = v < 9 ? 9 : v > 79 ? 79 : v;
        return 0;
    }
    if (df->unit == 'g') return 1;
    int rc = compile_date_fmt_10(df, p);
    if (rc != 1) return rc;
    df->width = 0;
    df->pieces[0] = '\0';
    return compile_date_fmt_9(df, p);
}

char* formatdate(char* dest, const date_format& df, double x)
{
    if (!(x < misval) || std::isnan(x)) {
        numberfallback(dest, df, x);
        return dest;
    }
    if (df.unit == 'g') return safereforms(dest, "%9.0g", x);
    double day = 0;
    int hour = 0, minute = 0, second = 0, ms = 0;
    switch (df.unit) {
    case 'c': case 'C': {
        clock_parts cp;
        if (clockdecomp(&cp, df.unit, x)) {
            numberfallback(dest, df, x);
            return dest;
        }
        day = cp.day; hour = cp.hour; minute = cp.minute; second = cp.second; ms = cp.millisecond;
        break;
    }
    case 'd': day = std::floor(x); break;
    case 'w': day = dofweek(x); break;
    case 'm': day = dofmonth(x); break;
    case 'q': day = dofquarter(x); break;
    case 'h': day = dofhalfyear(x); break;
    case 'y': day = nxedate(1, 1, x); break;
    default: break;
    }
    int month = nxmdy(day, 1), mday = nxmdy(day, 2), year = nxmdy(day, 3);
    if (!(day < misval) || month == -2147483647) {
        numberfallback(dest, df, x);
        return dest;
    }
    int jan1 = static_cast<int>(nxedate(1, 1, year));
    int doy = static_cast<int>(day) - jan1 + 1;
    int woy = (doy - 1) / 7;
    if (woy > 51) woy = 51;
    ++woy;
    int dow = nxdow(day);
    int h12 = hour == 0 ? 12 : hour <= 12 ? hour : hour - 12;
    char* o = dest;
    *o = '\0';
    auto put = [&](const char* s) { size_t n = std::strlen(s); std::memcpy(o, s, n); o += n; *o = '\0'; };
    auto num = [&](const char* f, int v) { o += std::snprintf(o, 32, f, v); };
    for (const char* p = df.pieces; *p; ++p) {
        char* at = o;
        switch (*p) {
        case p_CC: num("%02d", year / 100); break;
        case p_cc: num("%d", year / 100); break;
        case p_YY: num("%02d", year % 100); break;
        case p_yy: num("%d", year % 100); break;
        case p_Mon: put(month3[month - 1]); break;
        case p_Month: put(monthfull[month - 1]); break;
        case p_mon: put(month3[month - 1]); lowerfirst(at); break;
        case p_month: put(monthfull[month - 1]); lowerfirst(at); break;
        case p_NN: num("%02d", month); break;
        case p_nn: num("%d", month); break;
        case p_DD: num("%02d", mday); break;
        case p_dd: num("%d", mday); break;
        case p_JJJ: num("%03d", doy); break;
        case p_jjj: num("%d", doy); break;
        case p_h: num("%d", month <= 6 ? 1 : 2); break;
        case p_q: num("%d", (month - 1) / 3 + 1); break;
        case p_WW: num("%02d", woy); break;
        case p_ww: num("%d", woy); break;
        case p_HH: num("%02d", hour); break;
        case p_Hh: num("%02d", h12); break;
        case p_hH: num("%d", hour); break;
        case p_hh: num("%d", h12); break;
        case p_MM: num("%02d", minute); break;
        case p_mm: num("%d", minute); break;
        case p_SS: num("%02d", second); break;
        case p_ss: num("%d", second); break;
        case p_ds: num(".%d", ms / 100); break;
        case p_dss: num(".%02d", ms / 10); break;
        case p_dsss: num(".%03d", ms); break;
        case p_lit: *o++ = p[1]; *o = '\0'; ++p; break;
        case p_DAYNAME: put(weekday_padded[dow]); break;
        case p_Dayname: put(weekday[dow]); break;
        case p_dayname: put(weekday[dow]); lowerfirst(at); break;
        case p_Day: put(weekday3[dow]); break;
        case p_day: put(weekday3[dow]); lowerfirst(at); break;
        case p_Da: put(weekday2[dow]); break;
        case p_da: put(weekday2[dow]); lowerfirst(at); break;
        case p_am: put(hour < 12 ? "am" : "pm"); break;
        case p_adotm: put(hour < 12 ? "a.m." : "p.m."); break;
        case p_AM: put(hour < 12 ? "AM" : "PM"); break;
        case p_AdotM: put(hour < 12 ? "A.M." : "P.M."); break;
        default: break;
        }
        if (o - dest > 400) break;   // a long format cannot run past the 512-byte buffer
    }
    if (df.chop) strchop(dest, df.chop, df.justify);
    else strjustify(dest, df.width, df.justify);
    return dest;
}

char* pctfmtdate(char* dest, const char* fmt, double x)
{
    date_format df;
    if (compile_date_fmt(&df, fmt) != 0) return safereforms(dest, "%9.0g", x);
    return formatdate(dest, df, x);
}

char* fmttchopped(char* dest, char unit, int width)
{
    int w = width < 9 ? 9 : width > 79 ? 79 : width;
    std::snprintf(dest, 16, "%%t%c0%d", unit, w);
    return dest;
}
