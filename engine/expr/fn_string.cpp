// engine/expr/fn_string.cpp: string functions of the expression language (working in place on the
// evaluator's string slots), the wildcard matcher, and the choice and comparison functions.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"

namespace {
constexpr int maxstr = 244;

inline bool ismiss(double x) { return !(x < misval); }
inline bool isupperc(char c) { return c >= 'A' && c <= 'Z'; }
inline bool islowerc(char c) { return c >= 'a' && c <= 'z'; }
}  // namespace

double nx_strindex(const char* s1, const char* s2)
{
    if (!*s2) return *s1 ? 1 : 0;
    const char* p = std::strstr(s1, s2);
    return p ? static_cast<double>(p - s1 + 1) : 0;
}

double nx_strindexnot(const char* s1, const char* s2)
{
    for (const char* p = s1; *p; ++p)
        if (!std::strchr(s2, *p)) return static_cast<double>(p - s1 + 1);
    return 0;
}

void nxlower(char* s)
{
    for (; *s; ++s)
        if (isupperc(*s)) *s = static_cast<char>(*s + 32);
}

void nxupper(char* s)
{
    for (; *s; ++s)
        if (islowerc(*s)) *s = static_cast<char>(*s - 32);
}

void nxproper(char* s)
{
    bool prev = false;
    for (; *s; ++s) {
        if (isupperc(*s)) *s = static_cast<char>(*s + 32);
        bool letter = islowerc(*s);
        if (letter && !prev) *s = static_cast<char>(*s - 32);
        prev = letter;
    }
}

void ltrim(char* s)
{
    size_t a = 0;
    while (s[a] == ' ') ++a;
    if (a) std::memmove(s, s + a, std::strlen(s + a) + 1);
}

void rtrim(char* s)
{
    size_t n = std::strlen(s);
    while (n > 0 && s[n - 1] == ' ') --n;
    s[n] = '\0';
}

void itrim(char* s)
{
    char* out = s;
    const char* p = s;
    while (*p == ' ') *out++ = *p++;
    while (*p) {
        if (*p == ' ') {
            const char* q = p;
            while (*q == ' ') ++q;
            if (*q) {
                *out++ = ' ';
            } else {
                while (p < q) *out++ = *p++;
            }
            p = q;
        } else {
            *out++ = *p++;
        }
    }
    *out = '\0';
}

void nxreverse(char* s)
{
    size_t n = std::strlen(s);
    for (size_t i = 0; i < n / 2; ++i) std::swap(s[i], s[n - 1 - i]);
}

void substr(char* s, double start, double len)
{
    long long L = static_cast<long long>(std::strlen(s));
    long long k = ismiss(start) ? 247 : static_cast<long long>(std::trunc(std::fmax(std::fmin(start, 1e9), -1e9)));
    long long m = (ismiss(len) || len >= 247) ? 246 : static_cast<long long>(std::trunc(std::fmax(len, -1e9)));
    if (k < 0) k = (L + 1 + k >= 1) ? L + 1 + k : L + 1;
    if (k > L || k == 0 || m <= 0) {
        s[0] = '\0';
        return;
    }
    long long n = L - k + 1 < m ? L - k + 1 : m;
    std::memmove(s, s + k - 1, static_cast<size_t>(n));
    s[n] = '\0';
}

void subinstr(char* s1, const char* s2, const char* s3, double n, int wordmode)
{
    size_t l2 = std::strlen(s2), l3 = std::strlen(s3);
    if (l2 == 0) {
        s1[0] = '\0';
        return;
    }
    long long limit = ismiss(n) ? -1 : static_cast<long long>(std::trunc(std::fmax(std::fmin(n, 1e18), -1e18)));
    if (!ismiss(n) && limit <= 0) return;
    std::string t = s1;
    long long count = 0;
    bool afterblank = true;
    size_t i = 0;
    while (i < t.size()) {
        if (limit >= 0 && count >= limit) break;
        bool canstart = !wordmode || afterblank;
        if (canstart && t[i] == s2[0] && t.compare(i, l2, s2) == 0 &&
            (!wordmode || i + l2 == t.size() || t[i + l2] == ' ')) {
            t.replace(i, l2, s3, l3);
            ++count;
            i += l3;
            if (t.size() >= maxstr) {
                t.resize(utf8_cut(t, maxstr));
                break;
            }
            if (l3 > 0) afterblank = t[i - 1] == ' ';
            continue;
        }
        afterblank = t[i] == ' ';
        ++i;
    }
    if (t.size() > maxstr) t.resize(utf8_cut(t, maxstr));
    std::memcpy(s1, t.c_str(), t.size() + 1);
}

void lcl_wordfcn(char* s, double n)
{
    if (ismiss(n) || std::isnan(n)) { s[0] = '\0'; return; }
    double t = std::trunc(n);
    if (t == 0 || t < -2147483648.0 || t > 2147483647.0) { s[0] = '\0'; return; }
    long long k = static_cast<long long>(t);
    ltrim(s);
    if (!*s) return;
    bool back = k < 0;
    if (back) { nxreverse(s); k = -k; }
    const char* p = s;
    const char* w = nullptr;
    size_t wl = 0;
    for (long long c = 0; c < k; ++c) {
        while (*p == ' ') ++p;
        if (!*p) { s[0] = '\0'; return; }
        w = p;
        while (*p && *p != ' ') ++p;
        wl = static_cast<size_t>(p - w);
    }
    std::memmove(s, w, wl);
    s[wl] = '\0';
    if (back) nxreverse(s);
}

double lcl_wordcntfcn(const char* s)
{
    double n = 0;
    const char* p = s;
    for (;;) {
        while (*p == ' ') ++p;
        if (!*p) return n;
        ++n;
        while (*p && *p != ' ') ++p;
    }
}

// Greedy, going back only to the last * seen (see wildmatch): time at most the product of the
// lengths, whatever the number of stars. \*, \? and \\ stand for the character itself.
bool matchfcn(const char* s, int slen, const char* pat, int plen)
{
    if (slen == plen && std::memcmp(s, pat, static_cast<size_t>(slen)) == 0) return true;
    int i = 0, j = 0, star = -1, resume = 0;
    auto escaped = [&](int at) {
        return pat[at] == '\\' && at + 1 < plen && (pat[at + 1] == '*' || pat[at + 1] == '?' || pat[at + 1] == '\\');
    };
    while (i < slen) {
        if (j < plen && pat[j] == '*') {
            star = ++j;
            resume = i;
            continue;
        }
        if (j < plen) {
            const bool esc = escaped(j);
            const char c = esc ? pat[j + 1] : pat[j];
            if ((!esc && c == '?') || c == s[i]) {
                ++i;
                j += esc ? 2 : 1;
                continue;
            }
        }
        if (star < 0) return false;
        j = star;
        i = ++resume;
    }
    while (j < plen && pat[j] == '*') ++j;
    return j == plen;
}

double dmatchfcn(const char* s, const char* pattern)
{
    return matchfcn(s, static_cast<int>(std::strlen(s)), pattern, static_cast<int>(std::strlen(pattern))) ? 1 : 0;
}

double opinlist(const double* a, int n)
{
    for (int i = 1; i < n; ++i)
        if (a[i] == a[0]) return 1;
    return 0;
}

double opsinlist(const char* const* a, int n)
{
    for (int i = 1; i < n; ++i)
        if (std::strcmp(a[i], a[0]) == 0) return 1;
    return 0;
}

double oprange(double x, double a, double b)
{
    if (ismiss(x)) return 0;
    bool am = ismiss(a), bm = ismiss(b);
    if (am && bm) return 1;
    if (am) return x <= b ? 1 : 0;
    if (bm) return x >= a ? 1 : 0;
    return (a <= x && x <= b) ? 1 : 0;
}

double opsrange(const char* s, const char* s1, const char* s2)
{
    if (!*s) return 0;
    if (!*s1 && !*s2) return 1;
    if (!*s1) return std::strcmp(s, s2) <= 0 ? 1 : 0;
    if (!*s2) return std::strcmp(s, s1) >= 0 ? 1 : 0;
    return (std::strcmp(s1, s) <= 0 && std::strcmp(s, s2) <= 0) ? 1 : 0;
}

double Xcond(const double* a, int n)
{
    if (n >= 4 && ismiss(a[0])) return a[3];
    return a[0] == 0 ? a[2] : a[1];
}

double Xrecode(const double* a, int n)
{
    if (ismiss(a[0])) return a[0];
    for (int i = 2; i < n; ++i)
        if (a[i] < a[i - 1]) return misval;
    for (int i = 1; i < n; ++i)
        if (a[0] <= a[i]) return a[i];
    return a[n - 1];
}

double irecode(const double* a, int n)
{
    if (ismiss(a[0])) return misval;
    for (int i = 2; i < n; ++i)
        if (a[i] < a[i - 1]) return misval;
    int k = 0;
    for (int i = 1; i < n; ++i)
        if (a[i] < a[0]) ++k;
    return k;
}

double Xclip(double x, double a, double b)
{
    if (ismiss(x)) return x;
    bool am = ismiss(a), bm = ismiss(b);
    if (am && bm) return x;
    if (bm) return a > x ? a : x;
    if (am) return x > b ? b : x;
    if (a > b) return misval;
    if (x < a) return a;
    return b < x ? b : x;
}

double Xchop(double x, double eps)
{
    if (ismiss(x)) return x;
    if (ismiss(eps) || eps < 0) return misval;
    double r = std::floor(x + 0.5);
    double d = std::fabs(r - x);
    return (d > 0 && d < eps) ? r : x;
}

double reldif(int modern, double x, double y)
{
    if (modern && x == y) return 0;
    if (ismiss(x) || ismiss(y)) return misval;
    return std::fabs(x - y) / (std::fabs(y) + 1);
}
