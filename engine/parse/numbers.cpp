// engine/parse/numbers.cpp: integers, decimal reals, exact hexadecimal doubles and missing-value
// literals in command text; confidence levels.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/storable.h"
#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

static bool isdig(char c) { return c >= '0' && c <= '9'; }
static bool ishex(char c)
{
    return isdig(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int chkifint(const char* text)
{
    const char* p = text;
    while (*p == ' ') ++p;
    if (*p == '+' || *p == '-') ++p;
    if (!isdig(*p)) return 2;
    while (isdig(*p)) ++p;
    return *p ? 1 : 0;
}

int cnvstoi(const char* text, int* out)
{
    int rc = chkifint(text);
    if (rc == 0) *out = static_cast<int>(std::strtoll(text, nullptr, 10));
    return rc;
}

int cnvstol(const char* text, long* out)
{
    int rc = chkifint(text);
    if (rc == 0) *out = static_cast<long>(static_cast<int>(std::strtoll(text, nullptr, 10)));
    return rc;
}

int chkifdbl(const char* text, const char** dpos)
{
    const char* p = text;
    if (dpos) *dpos = nullptr;
    while (*p == ' ') ++p;
    if (*p == '+' || *p == '-') ++p;
    int nd = 0;
    while (isdig(*p)) ++p, ++nd;
    if (*p == '.') {
        ++p;
        while (isdig(*p)) ++p, ++nd;
    }
    if (nd == 0) return 2;
    if (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D') {
        if ((*p == 'd' || *p == 'D') && dpos) *dpos = p;
        ++p;
        if (*p == '+' || *p == '-') ++p;
        if (!isdig(*p)) return 1;
        while (isdig(*p)) ++p;
    }
    return *p ? 1 : 0;
}

// The hexadecimal form of a double: [sign] "1." 1-13 hex digits X sign 1-3 hex digits (<= 3ff),
// or [sign] "0." 1-13 zeros X "-3ff".
static bool ishexdbl(const char* p)
{
    while (*p == ' ') ++p;
    if (*p == '+' || *p == '-') ++p;
    bool zero = *p == '0';
    if (*p != '0' && *p != '1') return false;
    if (*++p != '.') return false;
    ++p;
    int nd = 0;
    while (ishex(*p)) {
        if (zero && *p != '0') return false;
        ++p, ++nd;
    }
    if (nd < 1 || nd > 13) return false;
    if (*p != 'X' && *p != 'x') return false;
    ++p;
    if (zero) {
        return p[0] == '-' && p[1] == '3' && (p[2] == 'f' || p[2] == 'F') &&
               (p[3] == 'f' || p[3] == 'F') && p[4] == '\0';
    }
    if (*p != '+' && *p != '-') return false;
    ++p;
    int ne = 0;
    const char* e0 = p;
    while (ishex(*p)) ++p, ++ne;
    if (ne < 1 || ne > 3 || *p) return false;
    if (ne == 3 && !(e0[0] >= '0' && e0[0] <= '3')) return false;
    return true;
}

int chkifdblx(const char* text, const char** dpos)
{
    if (chkifdbl(text, dpos) == 0) return 0;
    return ishexdbl(text) ? 1 : 2;
}

int getdigit(int c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

void nexum_xtof(double* out, const char* text)
{
    const char* p = text;
    while (*p == ' ') ++p;
    uint64_t sign = 0;
    if (*p == '+' || *p == '-') sign = (*p++ == '-') ? (1ull << 63) : 0;
    if (*p == '0') {
        *out = std::bit_cast<double>(sign);
        return;
    }
    p += 2;  // "1."
    uint64_t frac = 0;
    int shift = 48;
    for (; ishex(*p); ++p, shift -= 4) frac |= static_cast<uint64_t>(getdigit(*p)) << shift;
    ++p;  // X
    int esign = (*p++ == '-') ? -1 : 1;
    int e = 0;
    for (; ishex(*p); ++p) e = e * 16 + getdigit(*p);
    uint64_t biased = static_cast<uint64_t>(1023 + esign * e) & 0x7FF;
    *out = std::bit_cast<double>(sign | (biased << 52) | frac);
}

int cnvstoz(const char* text, double* out, int missok)
{
    const char* dpos = nullptr;
    switch (chkifdblx(text, &dpos)) {
    case 0:
        if (dpos) {
            std::string s(text);
            s[static_cast<size_t>(dpos - text)] = 'e';
            *out = std::strtod(s.c_str(), nullptr);
        } else {
            *out = std::strtod(text, nullptr);
        }
        return 0;
    case 1:
        nexum_xtof(out, text);
        return 0;
    default:
        break;
    }
    if (!missok || text[0] != '.') return 1;
    if (text[1] == '\0') {
        *out = misval;
        return 0;
    }
    if (text[1] >= 'a' && text[1] <= 'z' && text[2] == '\0') {
        *out = nxmissing(text[1] - 'a' + 1);
        return 0;
    }
    return 1;
}

int cnvstoval(const char* text, double* out)
{
    if (cnvstoz(text, out, 1) != 0) return 1;
    *out = storable_value(*out);
    return 0;
}

int cnvstoint4(const char* text, int* out)
{
    double z;
    if (cnvstoz(text, &z, 0)) return 1;
    if (z < -2147483648.0 || z > 2147483647.0) return 2;
    *out = static_cast<int>(z);
    return 0;
}

int ztol(int* out, double z)
{
    if (z < -2147483648.0) {
        *out = -2147483647 - 1;
        return 1;
    }
    if (z > 2147483647.0) {
        *out = 2147483647;
        return 1;
    }
    *out = static_cast<int>(z);
    return 0;
}

static int cierr(const char* msg)
{
    c_outlev = 3;
    spout21(msg);
    newline();
    return 198;
}

int badcilevel(const char* text, int report)
{
    if (!report) return 198;
    if (!text) return cierr("level too long");
    const char* p = text;
    bool skipped = false;
    if (*p == '+') ++p, skipped = true;
    while (*p == '0') ++p, skipped = true;
    bool numeric = true;
    int npoints = 0;
    for (const char* q = p; *q; ++q) {
        if (isdig(*q)) continue;
        if (*q == '.' && ++npoints == 1) continue;
        if (*q == '-' && !skipped) continue;
        numeric = false;
        break;
    }
    if (numeric) {
        double v;
        if (cnvstoz(p, &v, 0)) v = 0;
        if (v < 10 || v > 99.99) return cierr("level() must be between 10 and 99.99 inclusive");
        return cierr("level() can have at most two digits after the decimal point");
    }
    c_outlev = 3;
    spout21(text);
    spout21(" found where number expected");
    newline();
    return 198;
}

int chkcilevel(double* out, const char* text, int report)
{
    const char* p = text;
    while (*p == ' ') ++p;
    if (std::strlen(p) > 32) return badcilevel(nullptr, report);
    char copy[40];
    std::strcpy(copy, p);
    trimblnk(copy);
    const char* q = copy;
    if (*q == '+') ++q;
    while (*q == '0') ++q;
    if (!isdig(q[0]) || q[0] == '0' || !isdig(q[1])) return badcilevel(copy, report);
    int d1 = q[0] - '0', d2 = q[1] - '0', c1 = 0, c2 = 0;
    q += 2;
    if (*q == '.') {
        ++q;
        if (isdig(*q)) {
            c1 = *q++ - '0';
            if (isdig(*q)) c2 = *q++ - '0';
        }
    }
    if (*q) return badcilevel(copy, report);
    double level = d1 * 10 + d2;
    level += c1 / 10.0;
    level += c2 / 100.0;
    *out = level;
    return 0;
}

char* cistrofz(char* buf, double level)
{
    char tmp[400];
    unsigned char dpc = nexum_dpc;
    nexum_dpc = 0;
    std::snprintf(tmp, sizeof tmp, "%6.2f", level);
    nexum_dpc = dpc;
    char* s = trimblnk(tmp);
    size_t n = std::strlen(s);
    if (n == 5 && isdig(s[0]) && isdig(s[1]) && s[2] == '.' && isdig(s[3]) && isdig(s[4])) {
        if (s[3] == '0' && s[4] == '0') s[2] = '\0';
        else if (s[4] == '0') s[4] = '\0';
    }
    if (std::strlen(s) >= 34) s = const_cast<char*>("00");
    std::strcpy(buf, s);
    return buf;
}
