// engine/expr/fn_date.cpp: calendar arithmetic of elapsed dates (days since 01jan1960) and of
// period dates (weeks, months, quarters, half-years since the first of 1960).
// Integer arithmetic only; the supported calendar is 01jan0100 .. 31dec9999.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"

namespace {
constexpr int imiss = -2147483647;
constexpr int firstday = -679350;
constexpr int lastday = 2936549;

inline bool ismiss(double x) { return !(x < misval); }

// Floor of x when it fits a signed 32-bit integer.
bool int4floor(double x, int* out)
{
    if (ismiss(x) || std::isnan(x)) return false;
    double f = std::floor(x);
    if (f < -2147483648.0 || f > 2147483647.0) return false;
    *out = static_cast<int>(f);
    return true;
}

bool valdate(int m, int d, int y)
{
    static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || y < 100 || y > 9999 || d < 1) return false;
    int n = len[m - 1];
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) n = 29;
    return d <= n;
}

int istedate(int m, int d, int y)
{
    if (!valdate(m, d, y)) return imiss;
    long long t = (m - 14) / 12;
    long long r = d + 1461LL * (y + 4800 + t) / 4 + (367LL * m - 734 - 4404 * t) / 12 -
                  3 * ((y + 4900 + t) / 100) / 4 - 2469010;
    return static_cast<int>(r);
}

bool calcmdy(double date, int* m, int* d, int* y)
{
    *m = *d = *y = imiss;
    int e;
    if (!int4floor(date, &e) || e < firstday || e > lastday) return false;
    long long f = (4LL * e + 10022016) / 146097;
    long long g = e + 2505504LL - (146097 * f + 3) / 4;
    long long h = 4000 * (g + 1) / 1461001;
    long long l = g - 1461 * h / 4 + 31;
    long long k = 80 * l / 2447;
    int dd = static_cast<int>(l - 2447 * k / 80);
    long long o = k / 11;
    int mm = static_cast<int>(k + 2 - 12 * o);
    int yy = static_cast<int>(100 * f - 4900 + h + o);
    if (!valdate(mm, dd, yy)) return false;
    *m = mm; *d = dd; *y = yy;
    return true;
}

inline long long floorquot(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

double dateornot(int v) { return v == imiss ? misval : static_cast<double>(v); }

// First day of period n of length `months` months: the year, the month within it.
double dofperiod(double x, int peryear)
{
    int n;
    if (!int4floor(x, &n)) return misval;
    long long y = 1960 + floorquot(n, peryear);
    long long k = n - floorquot(n, peryear) * peryear;
    if (y < 100 || y > 9999) return misval;
    return dateornot(istedate(static_cast<int>(k * (12 / peryear) + 1), 1, static_cast<int>(y)));
}

// Day of the year counted from 0, and the calendar parts, of a date; false when outside.
bool parts(double x, int* m, int* d, int* y, int* doy)
{
    if (!calcmdy(x, m, d, y)) return false;
    int e = static_cast<int>(std::floor(x));
    *doy = e - istedate(1, 1, *y);
    return true;
}
}  // namespace

double nxedate(double m, double d, double y)
{
    int mi, di, yi;
    if (!int4floor(m, &mi) || !int4floor(d, &di) || !int4floor(y, &yi)) return misval;
    return dateornot(istedate(mi, di, yi));
}

int nxmdy(double date, int part)
{
    int m, d, y;
    if (!calcmdy(date, &m, &d, &y)) return imiss;
    return part == 1 ? m : part == 2 ? d : y;
}

int nxdow(double date)
{
    int e;
    if (!int4floor(date, &e) || e < firstday || e > lastday) return imiss;
    if (e >= 0) return (e + 5) % 7;
    return 6 - static_cast<int>((8LL - e) % 7);
}

double dofhalfyear(double h) { return dofperiod(h, 2); }
double dofquarter(double q) { return dofperiod(q, 4); }
double dofmonth(double m) { return dofperiod(m, 12); }

double dofweek(double w)
{
    int n;
    if (!int4floor(w, &n)) return misval;
    long long y = 1960 + floorquot(n, 52);
    long long k = n - floorquot(n, 52) * 52;
    if (y < 100 || y > 9999) return misval;
    return istedate(1, 1, static_cast<int>(y)) + 7.0 * static_cast<double>(k);
}

double halfyearofd(double x)
{
    int m, d, y, j;
    if (!parts(x, &m, &d, &y, &j)) return misval;
    return 2.0 * (y - 1960) + (m >= 7 ? 1 : 0);
}

double quarterofd(double x)
{
    int m, d, y, j;
    if (!parts(x, &m, &d, &y, &j)) return misval;
    return 4.0 * (y - 1960) + (m - 1) / 3;
}

double monthofd(double x)
{
    int m, d, y, j;
    if (!parts(x, &m, &d, &y, &j)) return misval;
    return 12.0 * (y - 1960) + m - 1;
}

double weekofd(double x)
{
    int m, d, y, j;
    if (!parts(x, &m, &d, &y, &j)) return misval;
    int w = j / 7;
    return 52.0 * (y - 1960) + (w > 51 ? 51 : w);
}

double exhalfyear(double x)
{
    int m, d, y, j;
    if (!parts(x, &m, &d, &y, &j)) return misval;
    return m >= 7 ? 2 : 1;
}

double exquarter(double x)
{
    int m, d, y, j;
    if (!parts(x, &m, &d, &y, &j)) return misval;
    return (m - 1) / 3 + 1;
}

double exweek(double x)
{
    int m, d, y, j;
    if (!parts(x, &m, &d, &y, &j)) return misval;
    int w = j / 7;
    return (w > 51 ? 51 : w) + 1;
}

double exdoy(double x)
{
    int m, d, y, j;
    if (!parts(x, &m, &d, &y, &j)) return misval;
    return j + 1;
}

double nxything(char unit, double y, double n)
{
    double p = unit == 'q' ? 4 : unit == 'w' ? 52 : unit == 'm' ? 12 : 2;
    if (ismiss(y) || ismiss(n) || !(y >= 1000 && y <= 9999) || !(n >= 1 && n <= p)) return misval;
    return (y - 1960) * p + n - 1;
}

// ---- reading period dates from text ------------------------------------------------------------
namespace {
const char* const monthnames[] = {"january", "february", "march", "april", "may", "june", "july",
                                  "august", "september", "october", "november", "december"};

inline bool isdig(char c) { return c >= '0' && c <= '9'; }
inline bool isalph(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Digits at *p as an integer (at most 9 of them count); -1 when none. *nd gets the digit count.
long long readdigits(const char*& p, int* nd)
{
    while (*p == ' ') ++p;
    long long v = 0;
    int n = 0;
    while (isdig(*p)) {
        if (n < 9) v = v * 10 + (*p - '0');
        ++n;
        ++p;
    }
    *nd = n;
    return n ? v : -1;
}

int getyr(const char*& p, int topyear, const char* prefix)
{
    int nd;
    long long n = readdigits(p, &nd);
    if (nd == 0 || nd > 9) return imiss;
    if (nd == 2) {
        if (topyear) {
            int base = 100 * (topyear / 100);
            return static_cast<int>(n <= topyear - base ? base + n : base + n - 100);
        }
        if (prefix[0] == '0') return imiss;
        return std::atoi(prefix) * 100 + static_cast<int>(n);
    }
    return static_cast<int>(n);
}

int getmonth(const char*& p)
{
    while (*p == ' ') ++p;
    if (isdig(*p)) {
        int nd;
        long long n = readdigits(p, &nd);
        return nd > 9 ? imiss : static_cast<int>(n);
    }
    char word[32];
    int n = 0;
    while (isalph(*p)) {
        if (n < 31) word[n++] = static_cast<char>(*p | 0x20);
        ++p;
    }
    word[n] = '\0';
    if (n < 3) return imiss;
    for (int i = 0; i < 12; ++i)
        if (std::strlen(monthnames[i]) >= static_cast<size_t>(n) && std::strncmp(monthnames[i], word, n) == 0)
            return i + 1;
    return imiss;
}
}  // namespace

double nxyhqmwd(const char* s, const char* mask, double topyear, char unit)
{
    int top = 0;
    if (!ismiss(topyear)) {
        if (!int4floor(topyear, &top) || top < 1000 || top > 9999) return misval;
    }
    if (std::strlen(mask) > 245 || std::strlen(s) > 245) return misval;
    char mk[256];
    std::strcpy(mk, mask);
    nxlower(mk);
    ltrim(mk);
    rtrim(mk);
    char prefix[256] = "00";
    int pos = 1, ypos = 0, ppos = 0;
    for (const char* q = mk; *q;) {
        if (isdig(*q)) {
            const char* b = q;
            while (isdig(*q)) ++q;
            if (*q != 'y' || top) return misval;
            std::memcpy(prefix, b, static_cast<size_t>(q - b));
            prefix[q - b] = '\0';
            continue;
        }
        if (*q == 'y') ypos += pos++;
        else if (unit != 'y' && *q == unit) ppos += pos++;
        else return misval;
        ++q;
    }
    if (unit == 'y') {
        if (ypos != 1 || pos != 2) return misval;
    } else if (pos != 3 || ypos + ppos != 3 || ypos == 0 || ppos == 0) {
        return misval;
    }
    char t[256];
    std::strcpy(t, s);
    ltrim(t);
    rtrim(t);
    size_t L = std::strlen(t);
    for (size_t i = 1; i + 1 < L; ++i)
        if (std::strchr("',-./:", t[i])) t[i] = ' ';
    const char* p = t;
    int year = imiss, n = imiss;
    for (int item = 1; item <= (unit == 'y' ? 1 : 2); ++item) {
        if (item == 2) {
            while (*p && !isdig(*p)) {
                if (isalph(*p) && !isdig(p[1])) break;
                ++p;
            }
        }
        if (item == ypos) year = getyr(p, top, prefix);
        else if (unit == 'm') n = getmonth(p);
        else {
            int nd;
            long long v = readdigits(p, &nd);
            n = (nd == 0 || nd > 9) ? imiss : static_cast<int>(v);
        }
    }
    while (*p == ' ') ++p;
    if (*p || year == imiss || year < 100 || year > 9999) return misval;
    switch (unit) {
    case 'y': return year;
    case 'h': return (n == 1 || n == 2) ? halfyearofd(istedate(n == 1 ? 1 : 7, 1, year)) : misval;
    case 'q': return (n >= 1 && n <= 4) ? quarterofd(istedate(3 * n - 2, 1, year)) : misval;
    case 'm': return (n >= 1 && n <= 12) ? monthofd(istedate(n, 1, year)) : misval;
    case 'w': return (n >= 1 && n <= 52) ? (year - 1960) * 52.0 + n - 1 : misval;
    default: return misval;
    }
}

// Daily date from text by a mask of the lower-case letters m, d and y (the pre-clock reader).
double nxdate(const char* s, const char* mask, double topyear)
{
    int top = 0;
    if (!ismiss(topyear)) {
        if (!int4floor(topyear, &top) || top < 1000 || top > 9999) return misval;
    }
    if (std::strlen(mask) > 245 || std::strlen(s) > 245) return misval;
    char mk[256];
    std::strcpy(mk, mask);
    ltrim(mk);
    rtrim(mk);
    char prefix[256];
    std::strcpy(prefix, vernum < 600 ? "19" : "00");
    int pos = 1, mpos = 0, dpos = 0, ypos = 0;
    for (const char* q = mk; *q;) {
        if (isdig(*q)) {
            const char* b = q;
            while (isdig(*q)) ++q;
            if (*q != 'y' || top) return misval;
            std::memcpy(prefix, b, static_cast<size_t>(q - b));
            prefix[q - b] = '\0';
            continue;
        }
        int* slot = *q == 'm' ? &mpos : *q == 'd' ? &dpos : *q == 'y' ? &ypos : nullptr;
        if (!slot || *slot) return misval;
        *slot = pos++;
        ++q;
    }
    if (pos != 4) return misval;
    char t[256];
    std::strcpy(t, s);
    ltrim(t);
    rtrim(t);
    size_t L = std::strlen(t);
    for (size_t i = 1; i + 1 < L; ++i)
        if (std::strchr("',-./:", t[i])) t[i] = ' ';
    const char* p = t;
    int m = imiss, d = imiss, y = imiss;
    for (int item = 1; item <= 3; ++item) {
        if (item == mpos) m = getmonth(p);
        else if (item == dpos) {
            int nd;
            long long v = readdigits(p, &nd);
            d = (nd == 0 || nd > 9) ? imiss : static_cast<int>(v);
        } else {
            y = getyr(p, top, prefix);
        }
    }
    while (*p == ' ') ++p;
    if (*p) return misval;
    return dateornot(istedate(m, d, y));
}
