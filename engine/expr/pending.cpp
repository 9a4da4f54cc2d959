// engine/expr/pending.cpp: stand-ins for expression-subsystem pieces not landed yet.
// Replaced by the date-time display formats (compile_date_fmt, pctfmtdate, fmttchopped):
// only the default and chopped forms of each unit are known here.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/expr/expr.h"
#include "engine/output/output.h"

namespace {
int defaultwidth(char unit)
{
    switch (unit) {
    case 'c': case 'C': return 18;
    case 'd': case 'g': return 9;
    case 'w': case 'm': return 7;
    case 'q': case 'h': return 6;
    case 'y': return 4;
    default: return 0;
    }
}

// Days since 01jan1960 to year, month, day (proleptic Gregorian).
void ymd(long long days, int* y, int* m, int* d)
{
    long long z = days - 3653 + 719468;  // shift to days since 0000-03-01
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long yy = yoe + era * 400;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *y = static_cast<int>(yy + (*m <= 2 ? 1 : 0));
}

long long floordiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void justify(char* s, int width, int just)
{
    int len = static_cast<int>(std::strlen(s));
    if (len >= width) return;
    int pad = width - len;
    char t[512];
    if (just < 0) {
        std::memcpy(t, s, len);
        std::memset(t + len, ' ', pad);
    } else if (just == 0) {
        int before = pad - pad / 2;
        std::memset(t, ' ', before);
        std::memcpy(t + before, s, len);
        std::memset(t + before + len, ' ', pad / 2);
    } else {
        std::memset(t, ' ', pad);
        std::memcpy(t + pad, s, len);
    }
    t[width] = '\0';
    std::memcpy(s, t, width + 1);
}

void numberfallback(char* dest, const date_format& df, double x)
{
    int w = df.width < 4 ? 4 : df.width > 12 ? 12 : df.width;
    char f[16];
    std::snprintf(f, sizeof f, "%%%d.0g", w);
    safereforms(dest, f, x);
    int a = 0, len = static_cast<int>(std::strlen(dest));
    while (dest[a] == ' ') ++a;
    while (len > a && dest[len - 1] == ' ') --len;
    std::memmove(dest, dest + a, len - a);
    dest[len - a] = '\0';
    justify(dest, df.width, df.justify);
}
}  // namespace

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
    df->chop = 0;
    df->pieces[0] = '\0';
    df->width = defaultwidth(df->unit);
    if (*p == '\0') return 0;
    if (*p == '0' && df->unit != 'g') {
        ++p;
        int n = 0, v = 0;
        while (*p >= '0' && *p <= '9') { v = v * 10 + (*p - '0'); ++p; ++n; }
        if (*p || n < 1 || n > 2) return 1;
        df->chop = df->width = v < 9 ? 9 : v > 79 ? 79 : v;
        return 0;
    }
    return 1;
}

char* fmttchopped(char* dest, char unit, int width)
{
    int w = width < 9 ? 9 : width > 79 ? 79 : width;
    std::snprintf(dest, 16, "%%t%c0%d", unit, w);
    return dest;
}

char* pctfmtdate(char* dest, const char* fmt, double x)
{
    static const char* const mon[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                      "jul", "aug", "sep", "oct", "nov", "dec"};
    date_format df;
    if (compile_date_fmt(&df, fmt) != 0) return safereforms(dest, "%9.0g", x);
    if (df.unit == 'g') return safereforms(dest, "%9.0g", x);
    if (!(x < 0x1p1023) || std::isinf(x) || std::fabs(x) > 1e15) {
        numberfallback(dest, df, x);
        return dest;
    }
    long long v = static_cast<long long>(std::floor(x));
    long long day = 0, ms = 0;
    int y, m, d;
    switch (df.unit) {
    case 'c': case 'C':
        day = floordiv(v, 86400000LL);
        ms = v - day * 86400000LL;
        break;
    case 'd': day = v; break;
    default: break;
    }
    char t[64];
    switch (df.unit) {
    case 'w': std::snprintf(t, sizeof t, "%lldw%lld", 1960 + floordiv(v, 52), v - floordiv(v, 52) * 52 + 1); break;
    case 'm': std::snprintf(t, sizeof t, "%lldm%lld", 1960 + floordiv(v, 12), v - floordiv(v, 12) * 12 + 1); break;
    case 'q': std::snprintf(t, sizeof t, "%lldq%lld", 1960 + floordiv(v, 4), v - floordiv(v, 4) * 4 + 1); break;
    case 'h': std::snprintf(t, sizeof t, "%lldh%lld", 1960 + floordiv(v, 2), v - floordiv(v, 2) * 2 + 1); break;
    case 'y': std::snprintf(t, sizeof t, "%lld", v); break;
    default:
        ymd(day, &y, &m, &d);
        if (y < 100 || y > 9999) {
            numberfallback(dest, df, x);
            return dest;
        }
        if (df.unit == 'd') {
            std::snprintf(t, sizeof t, "%02d%s%04d", d, mon[m - 1], y);
        } else {
            long long s = ms / 1000;
            std::snprintf(t, sizeof t, "%02d%s%04d %02lld:%02lld:%02lld", d, mon[m - 1], y,
                          s / 3600, s / 60 % 60, s % 60);
        }
    }
    if (df.chop && static_cast<int>(std::strlen(t)) > df.chop) {
        t[df.chop] = '\0';
        t[df.chop - 1] = t[df.chop - 2] = '.';
    }
    std::strcpy(dest, t);
    justify(dest, df.width, df.justify);
    return dest;
}
