// engine/parse/abvar.cpp: variable names shortened with ~ to a column width, in a form that
// still names one variable of the dataset when read back as a ~ pattern.
#include <cstring>
#include <string>
#include <string_view>

#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/parse/parse.h"

namespace {

// Spans of a name are string_views: a length worked out as a difference is checked where it is
// made, never passed on as a size that may have gone negative.
bool begins(std::string_view s, std::string_view pre) { return s.substr(0, pre.size()) == pre; }

bool ends(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// True when at most one variable begins with the name's first P bytes, ends with its last T
// bytes and is at least P + T bytes long.
bool abvar_try(std::string_view name, size_t P, size_t T)
{
    int hits = 0;
    for (int v = 0; v < nvar; ++v) {
        std::string_view vn = varlist[v];
        if (vn.size() < P + T) continue;
        if (!begins(vn, name.substr(0, P))) continue;
        if (!ends(vn, name.substr(name.size() - T))) continue;
        if (++hits > 1) return false;
    }
    return true;
}

// The name's first P bytes, ~, its last T bytes.
void abvar_mk(std::string_view name, size_t P, size_t T)
{
    std::string out(name.substr(0, P));
    out += '~';
    out += name.substr(name.size() - T);
    std::strcpy(abvarret, out.c_str());
}

// Bytes of the start of the name that takes `columns` columns, and of its end.
size_t head(std::string_view name, int columns) { return columns > 0 ? text_fit(name, columns) : 0; }
size_t tail(std::string_view name, int columns) { return columns > 0 ? text_fit_end(name, columns) : 0; }

// Bytes of the first and of the last character (name not empty).
size_t first_char(std::string_view name)
{
    int w;
    return text_char(name.data(), name.size(), &w);
}
size_t last_char(std::string_view name)
{
    size_t at = 0;
    for (size_t n; at + (n = first_char(name.substr(at))) < name.size();) at += n;
    return name.size() - at;
}

// The two-tilde form: first character, ~, the W-4 columns after the longest beginning the name
// shares with another variable, ~, last character. It has no place when that beginning reaches
// the last character (the name begins another variable, or all but its last letter do).
bool abvar_spec(std::string_view name, int W)
{
    const size_t L = name.size();
    size_t K = 0;
    for (int v = 0; v < nvar; ++v) {
        std::string_view vn = varlist[v];
        if (vn == name) continue;
        size_t k = 0;
        while (k < L && k < vn.size() && vn[k] == name[k]) ++k;
        if (k > K) K = k;
    }
    // A beginning shared up to part of a character shares none of it.
    while (K > 0 && K < L && (static_cast<unsigned char>(name[K]) & 0xC0) == 0x80) --K;
    const size_t first = first_char(name), last = last_char(name);
    if (K < 2 || K < first || K + last >= L) return false;
    const std::string_view middle = name.substr(K, L - K - last);
    if (text_columns(middle) <= W - 4) return false;
    std::string cand(name.substr(0, first));
    cand += '~';
    cand += middle.substr(0, head(middle, W - 4));
    cand += '~';
    cand += name.substr(L - last);
    std::string pat = cand;
    for (char& c : pat)
        if (c == '~') c = '*';
    for (int v = 0; v < nvar; ++v) {
        std::string_view vn = varlist[v];
        if (vn == name || vn.empty() || vn.front() != name.front() || vn.back() != name.back()) continue;
        if (wildmatch(pat.c_str(), static_cast<int>(pat.size()), vn.data(), static_cast<int>(vn.size()))) return false;
    }
    if (cand.size() >= sizeof abvarret) return false;   // two tildes more than a name of 32 bytes
    std::strcpy(abvarret, cand.c_str());
    return true;
}

}  // namespace

// Widths and the P and T of the forms count columns (a name may hold UTF-8 letters); the
// name is cut only between characters.
const char* abvar(const char* name0, int width)
{
    const int W = width < 5 ? 5 : width > 32 ? 32 : width;
    // At most 32 bytes, cut between characters.
    std::string_view name = name0;
    if (name.size() > 32) name = name.substr(0, text_fit(name.substr(0, 32), 32));
    const size_t L = name.size();
    if (text_columns(name) <= W) {
        std::memcpy(abvarret, name.data(), L);
        abvarret[L] = '\0';
        return abvarret;
    }
    auto isdig = [](char c) { return c >= '0' && c <= '9'; };
    if (L >= 2 && isdig(name[L - 2])) {
        size_t s = L - 2;
        while (s > 0 && isdig(name[s - 1])) --s;
        const size_t T = L - s;
        const int P = W - 1 - static_cast<int>(T);
        if (P >= 1 && abvar_try(name, head(name, P), T)) {
            abvar_mk(name, head(name, P), T);
            return abvarret;
        }
    }
    for (int P = W - 2; P >= 1; --P) {
        const int T = W - 1 - P;
        if (abvar_try(name, head(name, P), tail(name, T))) {
            abvar_mk(name, head(name, P), tail(name, T));
            return abvarret;
        }
    }
    if (abvar_spec(name, W)) return abvarret;
    const size_t start = head(name, W - 1), end = tail(name, W - 1);
    bool other = false;
    for (int v = 0; v < nvar && !other; ++v)
        other = varlist[v] != name && begins(varlist[v], name.substr(0, start));
    if (!other) {
        abvar_mk(name, start, 0);
        return abvarret;
    }
    other = false;
    for (int v = 0; v < nvar && !other; ++v)
        other = varlist[v] != name && ends(varlist[v], name.substr(L - end));
    if (!other) {
        abvar_mk(name, 0, end);
        return abvarret;
    }
    std::string out(name.substr(0, head(name, W - 2)));
    out += "..";
    std::strcpy(abvarret, out.c_str());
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
