// engine/expr/pending.cpp: stand-ins for routines of other issues that have not landed.
// Each answers missing (or the empty string) until its real body replaces it.
//
// Replaced by the date-time display formats (compile_date_fmt, pctfmtdate, fmttchopped):
// only the default and chopped forms of each unit are known here.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/data/data.h"
#include "engine/expr/exprint.h"
#include "engine/expr/plugboard.h"
#include "engine/interp/interp.h"
#include "engine/parse/parse.h"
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

// ---- dates and clocks ----------------------------------------------------------------------------
double nxdate(const char*, const char*, double) { return misval; }
double nxclock(const char*, const char*, double, char) { return misval; }
double c1ofc0(double) { return misval; }
double c0ofc1(double) { return misval; }
double nxhours(double) { return misval; }
double nxminutes(double) { return misval; }
double nxseconds(double) { return misval; }
double nxhh(double, char) { return misval; }
double nxmm(double, char) { return misval; }
double nxss(double, char) { return misval; }
double nxdof_(double, char) { return misval; }
double nx_ofd(double, char) { return misval; }
double nxmsofhours(double) { return misval; }
double nxmsofminutes(double) { return misval; }
double nxmsofseconds(double) { return misval; }
double nxclock_dhms(double, double, double, double) { return misval; }
double nxclock_Cdhms(double, double, double, double) { return misval; }

// ---- random numbers --------------------------------------------------------------------------------

// ---- strings and lists -------------------------------------------------------------------------------
void strsubdp(char*) {}
void abvarfcn(char* s, double) { s[0] = '\0'; }
double replayfcn() { return misval; }

// ---- services of other subsystems ------------------------------------------------------------------
// Replaced by opserset and opstrserset of the serset store.
double xeq_serset(double, double) { return misval; }
void xeq_strserset(char* out, double, double) { out[0] = '\0'; }
// Replaced by cls_runcmd_as_double_fcn and cls_runcmd_as_str_fcn of the class system.
double xeq_cls(const char*) { return misval; }
void xeq_scls(char* s) { s[0] = '\0'; }
// Replaced by the caller's version kept by the program machinery (caller_vernum).
int caller_version() { return vernum; }

// ---- lookups of the compiler ------------------------------------------------------------------------
// Replaced by ismatrixname, sclrld and ssclrld of the matrix and scalar store.
bool ismatrixname(const char*) { return false; }
int sclrld(const char*, double*) { return 1; }
int ssclrld(const char*, char*) { return 1; }
// retval_lookup (0 none, 1 number, 2 string, 3 matrix, 4 other) stands in the stored results'
// pending.cpp until gretval_find replaces it.
// Replaced by the estimation framework: whether results are posted, e(properties), _b and VCE.
bool estimates_posted() { return false; }
bool eprop_text(char*) { return false; }
bool stored_matrix_exists(const char*) { return false; }

// ---- matrix evaluation (replaced by the matrix expression machinery) ------------------------------------
int xeqmatop(int op, const int16_t*, xeq_stacks* s)
{
    // Keeps the stacks in the shape the compiler planned, with missing values and empty names.
    auto pushm = [&]() { s->m[++s->mt][0] = '\0'; };
    switch (op) {
    case 112: case 143: case 144: case 145: pushm(); return 1;
    case 111: --s->st; pushm(); return 0;
    case 44: case 45: case 52: case 208: case 229: case 47: case 48:
        --s->mt; s->n[++s->nt] = misval; return 0;
    case 46: s->mt -= 2; s->n[++s->nt] = misval; return 0;
    case 49: case 50: --s->mt; --s->st; s->n[++s->nt] = misval; return 0;
    case 139: --s->mt; s->nt -= 2; s->n[++s->nt] = misval; return 0;
    case 51: --s->mt; s->nt -= 4; s->n[++s->nt] = misval; return 0;
    case 138: s->nt -= 4; return 0;
    case 136: --s->mt; --s->st; s->n[++s->nt] = misval; s->n[++s->nt] = misval; return 1;
    case 137: --s->mt; --s->st; s->n[++s->nt] = misval; return 1;
    case 113: --s->nt; pushm(); return 0;
    case 114: s->nt -= 3; pushm(); return 0;
    case 115: s->nt -= 2; pushm(); return 0;
    case 119: --s->nt; pushm(); return 0;
    case 117: --s->nt; return 0;
    case 118: case 120: case 124: case 125: case 126: case 206: --s->mt; return 0;
    case 122: case 121: case 133: --s->nt; return 0;
    default: return 0;     // matrix-to-matrix operations of one operand, no-ops, unknown words
    }
}

// Replaced by sysfindvar(esamplename) once estimation results can be posted.
int esample_var() { return 0; }
