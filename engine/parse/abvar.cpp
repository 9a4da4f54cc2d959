// engine/parse/abvar.cpp: variable names shortened with ~ to a column width, in a form that
// still names one variable of the dataset when read back as a ~ pattern.
#include <cstring>
#include <string>

#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/parse/parse.h"

namespace {

bool begins(const char* s, const char* pre, size_t n) { return std::strncmp(s, pre, n) == 0; }

bool ends(const char* s, size_t slen, const char* tail, size_t n)
{
    return slen >= n && std::memcmp(s + slen - n, tail, n) == 0;
}

// True when at most one variable begins with the name's first P bytes, ends with its last T
// bytes and is at least P + T bytes long.
bool abvar_try(const char* name, int len, int P, int T)
{
    int hits = 0;
    for (int v = 0; v < nvar; ++v) {
        const char* vn = varlist[v];
        size_t vl = std::strlen(vn);
        if (vl < static_cast<size_t>(P + T)) continue;
        if (!begins(vn, name, static_cast<size_t>(P))) continue;
        if (!ends(vn, vl, name + len - T, static_cast<size_t>(T))) continue;
        if (++hits > 1) return false;
    }
    return true;
}

void abvar_mk(const char* name, int len, int P, int T)
{
    std::memcpy(abvarret, name, static_cast<size_t>(P));
    int k = P;
    abvarret[k++] = '~';
    std::memcpy(abvarret + k, name + len - T, static_cast<size_t>(T));
    abvarret[k + T] = '\0';
}

// Bytes of the start of the name that takes `columns` columns, and of its end.
int head(const char* name, int L, int columns) { return static_cast<int>(text_fit(name, static_cast<size_t>(L), columns)); }
int tail(const char* name, int L, int columns)
{
    return static_cast<int>(text_fit_end(std::string_view(name, static_cast<size_t>(L)), columns));
}

// Bytes of the first and of the last character.
int first_char(const char* name, int L)
{
    int w;
    return static_cast<int>(text_char(name, static_cast<size_t>(L), &w));
}
int last_char(const char* name, int L)
{
    int at = 0;
    for (int n = 0; at + (n = first_char(name + at, L - at)) < L;) at += n;
    return L - at;
}

// The two-tilde form: first character, ~, the W-4 columns after the longest beginning the name
// shares with another variable, ~, last character.
bool abvar_spec(const char* name, int L, int W)
{
    int K = 0;
    for (int v = 0; v < nvar; ++v) {
        const char* vn = varlist[v];
        if (std::strcmp(vn, name) == 0) continue;
        int k = 0;
        while (k < L && vn[k] && vn[k] == name[k]) ++k;
        if (k > K) K = k;
    }
    // A beginning shared up to part of a character shares none of it.
    while (K > 0 && (static_cast<unsigned char>(name[K]) & 0xC0) == 0x80) --K;
    const int first = first_char(name, L), last = last_char(name, L);
    if (K < 2 || K < first || text_columns(name + K, static_cast<size_t>(L - K - last)) <= W - 4) return false;
    std::string cand(name, static_cast<size_t>(first));
    cand += '~';
    cand.append(name + K, static_cast<size_t>(head(name + K, L - K, W - 4)));
    cand += '~';
    cand.append(name + L - last, static_cast<size_t>(last));
    std::string pat = cand;
    for (char& c : pat)
        if (c == '~') c = '*';
    for (int v = 0; v < nvar; ++v) {
        const char* vn = varlist[v];
        size_t vl = std::strlen(vn);
        if (std::strcmp(vn, name) == 0 || vn[0] != name[0] || vl == 0 || vn[vl - 1] != name[L - 1]) continue;
        if (wildmatch(pat.c_str(), static_cast<int>(pat.size()), vn, static_cast<int>(vl))) return false;
    }
    std::strcpy(abvarret, cand.c_str());
    return true;
}

}  // namespace

// Widths and the P and T of the forms count columns (a name may hold UTF-8 letters); the
// name is cut only between characters.
const char* abvar(const char* name0, int width)
{
    int W = width < 5 ? 5 : width > 32 ? 32 : width;
    char name[33];
    std::strncpy(name, name0, 32);
    name[32] = '\0';
    int L = static_cast<int>(std::strlen(name));
    if (text_columns(name, static_cast<size_t>(L)) <= W) {
        std::strcpy(abvarret, name);
        return abvarret;
    }
    auto isdig = [](char c) { return c >= '0' && c <= '9'; };
    if (L >= 2 && isdig(name[L - 2])) {
        int s = L - 2;
        while (s > 0 && isdig(name[s - 1])) --s;
        int T = L - s;
        int P = W - 1 - T;
        if (P >= 1 && abvar_try(name, L, head(name, L, P), T)) {
            abvar_mk(name, L, head(name, L, P), T);
            return abvarret;
        }
    }
    for (int P = W - 2; P >= 1; --P) {
        int T = W - 1 - P;
        if (abvar_try(name, L, head(name, L, P), tail(name, L, T))) {
            abvar_mk(name, L, head(name, L, P), tail(name, L, T));
            return abvarret;
        }
    }
    if (abvar_spec(name, L, W)) return abvarret;
    const int start = head(name, L, W - 1), end = tail(name, L, W - 1);
    bool other = false;
    for (int v = 0; v < nvar && !other; ++v)
        other = std::strcmp(varlist[v], name) != 0 && begins(varlist[v], name, static_cast<size_t>(start));
    if (!other) {
        abvar_mk(name, L, start, 0);
        return abvarret;
    }
    other = false;
    for (int v = 0; v < nvar && !other; ++v)
        other = std::strcmp(varlist[v], name) != 0 &&
                ends(varlist[v], std::strlen(varlist[v]), name + L - end, static_cast<size_t>(end));
    if (!other) {
        abvar_mk(name, L, 0, end);
        return abvarret;
    }
    const int cut = head(name, L, W - 2);
    std::memcpy(abvarret, name, static_cast<size_t>(cut));
    std::strcpy(abvarret + cut, "..");
    return abvarret;
}

const char* tsabvar(const char* text, int width)
{
    if (text[0] == '.') return abvar(text + 1, width);
    const char* dot = std::strchr(text, '.');
    if (!dot) return abvar(text, width);
    std::string op(text, static_cast<size_t>(dot - text));
    std::string name(dot + 1);
    ts_recipe r;
    unsigned char old = sysflag;
    sysflag = 1;
    int rc = rcpnormalize(&r, op.c_str());
    sysflag = old;
    if (rc == 0) op = rcpstr(&r, 0);
    else if (op.size() > 19) op = op.substr(0, 18) + ".";
    int O = static_cast<int>(op.size());
    int G = width - O - 1;
    if (G <= 4) {
        if (width < 8) width = 8;
        G = 7 - O;
        if (G <= 4 && static_cast<int>(name.size()) > G) {
            op = op.substr(0, static_cast<size_t>(width - 7 > 0 ? width - 7 : 0)) + ".";
        }
    }
    std::string out = op + "." + abvar(name.c_str(), G);
    std::strncpy(tsabvarret, out.c_str(), sizeof tsabvarret - 1);
    tsabvarret[sizeof tsabvarret - 1] = '\0';
    return tsabvarret;
}
