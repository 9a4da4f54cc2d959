// engine/parse/abvar.cpp: variable names shortened with ~ to a column width, in a form that
// still names one variable of the dataset when read back as a ~ pattern.
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/parse/parse.h"

namespace {

bool begins(const char* s, const char* pre, size_t n) { return std::strncmp(s, pre, n) == 0; }

bool ends(const char* s, size_t slen, const char* tail, size_t n)
{
    return slen >= n && std::memcmp(s + slen - n, tail, n) == 0;
}

// True when at most one variable begins with the name's first P characters, ends with its
// last T characters and is at least P + T long.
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

// The two-tilde form: first character, ~, the W-4 characters after the longest beginning the
// name shares with another variable, ~, last character.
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
    if (K < 2 || L - 1 - K <= W - 4) return false;
    std::string cand;
    cand += name[0];
    cand += '~';
    cand.append(name + K, static_cast<size_t>(W - 4));
    cand += '~';
    cand += name[L - 1];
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

const char* abvar(const char* name0, int width)
{
    int W = width < 5 ? 5 : width > 32 ? 32 : width;
    char name[33];
    std::strncpy(name, name0, 32);
    name[32] = '\0';
    int L = static_cast<int>(std::strlen(name));
    if (L <= W) {
        std::strcpy(abvarret, name);
        return abvarret;
    }
    auto isdig = [](char c) { return c >= '0' && c <= '9'; };
    if (L >= 2 && isdig(name[L - 2])) {
        int s = L - 2;
        while (s > 0 && isdig(name[s - 1])) --s;
        int T = L - s;
        int P = W - 1 - T;
        if (P >= 1 && abvar_try(name, L, P, T)) {
            abvar_mk(name, L, P, T);
            return abvarret;
        }
    }
    for (int P = W - 2; P >= 1; --P) {
        int T = W - 1 - P;
        if (abvar_try(name, L, P, T)) {
            abvar_mk(name, L, P, T);
            return abvarret;
        }
    }
    if (abvar_spec(name, L, W)) return abvarret;
    bool other = false;
    for (int v = 0; v < nvar && !other; ++v)
        other = std::strcmp(varlist[v], name) != 0 && begins(varlist[v], name, static_cast<size_t>(W - 1));
    if (!other) {
        abvar_mk(name, L, W - 1, 0);
        return abvarret;
    }
    other = false;
    for (int v = 0; v < nvar && !other; ++v)
        other = std::strcmp(varlist[v], name) != 0 &&
                ends(varlist[v], std::strlen(varlist[v]), name + L - (W - 1), static_cast<size_t>(W - 1));
    if (!other) {
        abvar_mk(name, L, 0, W - 1);
        return abvarret;
    }
    std::memcpy(abvarret, name, static_cast<size_t>(W - 2));
    std::strcpy(abvarret + W - 2, "..");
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
