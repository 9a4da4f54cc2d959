// engine/parse/options.cpp: asking for the options that the standard parser collected, by
// name and minimum abbreviation, and reporting those nobody asked for.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

namespace {

// The word of option k re-read from the line; the tokenizer is left after it.
const char* optword(int k)
{
    settok(optlist[k]);
    return gettok(prseopt);
}

int lookup(const char* name, int minlen, bool wantarg, bool fold)
{
    for (int k = 0; k < noptn; ++k) {
        if (optavbl[k] & 1) continue;
        const char* w = optword(k);
        if (w[0] != name[0] && !(fold && (w[0] | 0x20) == (name[0] | 0x20))) continue;
        if (!(fold ? cmdcmp_lc(w, name, minlen) : cmdcmp(w, name, minlen))) continue;
        optavbl[k] |= 2;
        bool hasarg = std::strcmp(gettok(prseopt), "(") == 0;
        if (hasarg == wantarg) {
            if (!hasarg) ungettok();
            optavbl[k] |= 1;
            lastio = k + 1;
            return k + 1;
        }
    }
    lastio = 0;
    return 0;
}

int findopt_u(const char* name, int minlen, int dflt, bool fold)
{
    if (lookup(name, minlen, false, fold)) return 1;
    std::string neg = "no" + std::string(name).substr(0, 29);
    if (lookup(neg.c_str(), minlen + 2, false, fold)) return 0;
    return dflt;
}

int old_findoptv_u(const char* name, int minlen, double* arr, int cap, bool fold)
{
    int k = lookup(name, minlen, true, fold);
    if (!k) return 0;
    optavbl[k - 1] = 2;
    if (cap < 1) return 0;
    int n = 0;
    for (;;) {
        const char* t = gettok(prsenum);
        if (n >= cap) return 0;
        if (cnvstoz(t, &arr[n], 1) != 0) return 0;
        ++n;
        t = gettok(prsenum);
        if (std::strcmp(t, ")") == 0) break;
        if (std::strcmp(t, ",") != 0) return 0;
    }
    optavbl[k - 1] = 3;
    return n;
}

int findoptv_u(const char* name, int minlen, double* arr, int cap, int missok, bool fold)
{
    if (cap <= 1) return old_findoptv_u(name, minlen, arr, cap, fold);
    int k = lookup(name, minlen, true, fold);
    if (!k) return 0;
    optavbl[k - 1] = 2;
    int n = 0;
    if (znumlist(arr, &n, 1, cap, missok ? 64 : 0, ")", 0, 0) < 0) return 0;
    if (std::strcmp(gettok(prsenum), ")") != 0) return 0;
    optavbl[k - 1] = 3;
    return n;
}

}  // namespace

int workopt(const char* name, int minlen, int wantarg) { return lookup(name, minlen, wantarg != 0, false); }
int workopt_lc(const char* name, int minlen, int wantarg) { return lookup(name, minlen, wantarg != 0, true); }
bool takeopt(const char* name, int minlen)
{
    bool seen = false;
    while (workopt(name, minlen, 0)) seen = true;
    return seen;
}

int findopt(const char* name, int minlen, int dflt) { return findopt_u(name, minlen, dflt, false); }
int findopt_lc(const char* name, int minlen, int dflt) { return findopt_u(name, minlen, dflt, true); }

int old_findoptv(const char* name, int minlen, double* arr, int cap, int casesens)
{
    return old_findoptv_u(name, minlen, arr, cap, casesens == 0);
}

int findoptv(const char* name, int minlen, double* arr, int cap, int missok)
{
    return findoptv_u(name, minlen, arr, cap, missok, false);
}

int findoptv_lc(const char* name, int minlen, double* arr, int cap, int missok)
{
    return findoptv_u(name, minlen, arr, cap, missok, true);
}

int findopta(const char* name, int minlen, int dflt)
{
    double v;
    if (findoptv(name, minlen, &v, 1, 0) != 1) return dflt;
    if (v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0) {
        if (lastio) optavbl[lastio - 1] = 2;
        return dflt;
    }
    return static_cast<int>(v);
}

int findvlist(const char* name, int minlen, int32_t* arr, int cap)
{
    int k = lookup(name, minlen, true, false);
    if (!k) return 0;
    optavbl[k - 1] = 2;
    int n = 0;
    if (varlistoption(arr, &n, cap, ')') != 0) return 0;
    if (std::strcmp(gettok(prsestd), ")") != 0) return 0;
    optavbl[k - 1] = 3;
    return n;
}

// The text between "(" (just read) and its matching ")".
static std::string rawarg()
{
    const char* b = c_ptr;
    int depth = 1;
    const char* p = b;
    bool inq = false;
    for (; *p; ++p) {
        if (*p == '"') inq = !inq;
        if (inq) continue;
        if (*p == '(') ++depth;
        else if (*p == ')' && --depth == 0) break;
    }
    std::string s(b, p);
    if (s.size() > static_cast<size_t>(macrolen - 1)) s.resize(macrolen - 1);
    return s;
}

int cpyarg(char* buf)
{
    std::string s = rawarg();
    std::memcpy(buf, s.c_str(), s.size() + 1);
    settok(buf);
    return 0;
}

char* findargasis(const char* name, int minlen, char* buf, int size)
{
    buf[0] = '\0';
    int k = lookup(name, minlen, true, false);
    if (!k) return buf;
    optavbl[k - 1] = 2;
    std::string s = rawarg();
    if (s.size() < static_cast<size_t>(size)) {
        std::memcpy(buf, s.c_str(), s.size() + 1);
        optavbl[k - 1] = 3;
    }
    return buf;
}

char* findargn(const char* name, int minlen, char* buf, int size, int maxwords)
{
    buf[0] = '\0';
    int k = lookup(name, minlen, true, false);
    if (!k) return buf;
    optavbl[k - 1] = 2;
    std::string s = rawarg();
    std::string out;
    int words = 0;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        if (i >= s.size()) break;
        std::string w;
        if (s[i] == '"') {
            size_t e = s.find('"', i + 1);
            if (e == std::string::npos) return buf;
            w = s.substr(i + 1, e - i - 1);
            i = e + 1;
        } else if (s[i] == '`' && i + 1 < s.size() && s[i + 1] == '"') {
            size_t e = s.find("\"'", i + 2);
            if (e == std::string::npos) return buf;
            w = s.substr(i + 2, e - i - 2);
            i = e + 2;
        } else {
            size_t e = s.find(' ', i);
            if (e == std::string::npos) e = s.size();
            w = s.substr(i, e - i);
            i = e;
        }
        if (!out.empty()) out += ' ';
        out += w;
        ++words;
    }
    if (words > maxwords || out.size() >= static_cast<size_t>(size)) return buf;
    std::memcpy(buf, out.c_str(), out.size() + 1);
    optavbl[k - 1] = 3;
    return buf;
}

int findlevellike(const char* name, int minlen)
{
    char buf[80];
    findargasis(name, minlen, buf, sizeof buf);
    if (lastio && buf[0]) return chkcilevel(&cilevel, buf, 1);
    cilevel = dflt_cilevel;
    return 0;
}

int findlevel(int minlen) { return findlevellike("level", minlen); }

int findusg(int minlen, char* buf, int saving)
{
    int k = lookup(saving ? "saving" : "using", minlen, true, false);
    if (!k) return 0;
    optavbl[k - 1] = 2;
    if (gettokfn(buf) != 0) return 0;
    const char* t = gettok(prsestd);
    if (std::strcmp(t, ")") == 0) {
        optavbl[k - 1] = 3;
        return 1;
    }
    if (saving && std::strcmp(t, ",") == 0 && std::strcmp(gettok(prsestd), "replace") == 0 &&
        std::strcmp(gettok(prsestd), ")") == 0) {
        optavbl[k - 1] = 3;
        return 2;
    }
    return 0;
}

int chkopt()
{
    for (int k = 0; k < noptn; ++k) {
        if (optavbl[k] & 1) continue;
        std::string w = optword(k);
        bool hasarg = std::strcmp(gettok(prseopt), "(") == 0;
        outlev_guard lev(3);
        spout21("option ");
        spout21(w.c_str());
        spout21(hasarg ? "() " : " ");
        spout21((optavbl[k] & 2) ? "incorrectly specified" : "not allowed");
        newline();
        return 198;
    }
    return 0;
}

void resetopt()
{
    for (int k = 0; k < noptn; ++k) optavbl[k] = 0;
}

int chkrange(const char* name, int value, int low, int high)
{
    if (value >= low && value <= high) return 0;
    char buf[200];
    std::snprintf(buf, sizeof buf, "%s must be between %d and %d", name, low, high);
    outlev_guard lev(3);
    spout21(buf);
    newline();
    return 198;
}

int dchkrange(const char* name, double value, double low, double high)
{
    if (std::isnan(value) || (value >= low && value <= high)) return 0;
    outlev_guard lev(3);
    spout21(name);
    spout21(" must be between ");
    reforms("%5.3f", low);
    spout21(" and ");
    reforms("%5.3f", high);
    newline();
    return 198;
}

int strhit(const char* prefix, const char* text)
{
    for (; *prefix; ++prefix, ++text)
        if (*prefix != *text) return 0;
    return 1;
}
