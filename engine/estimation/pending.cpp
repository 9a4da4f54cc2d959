// engine/estimation/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"

int estimate(int variant) { return not_yet_implemented(variant == 3 ? "_estimates" : variant == 1 ? "estimates" : "ereturn"); }
int test() { return not_yet_implemented("_test"); }
int mlmatbysum() { return not_yet_implemented("_mlmatbysum"); }
int usreturn() { return not_yet_implemented("_return"); }
int robustus() { return not_yet_implemented("_robust"); }
int rmcoll() { return not_yet_implemented("_rmcoll"); }
int svy() { return not_yet_implemented("_svy"); }
int constr() { return not_yet_implemented("constraint"); }
int mleval() { return not_yet_implemented("mleval"); }
int mlsum() { return not_yet_implemented("mlsum"); }
int mlvecsum() { return not_yet_implemented("mlvecsum"); }
int mlmatsum() { return not_yet_implemented("mlmatsum"); }
int mlmatbysum2() { return not_yet_implemented("mlmatbysum"); }
int retcmd() { return not_yet_implemented("return"); }
int sretcmd() { return not_yet_implemented("sreturn"); }

// Stand-ins for the r() results until the stored-results store lands: r() macros and scalars.

namespace {
std::map<std::string, std::string>& rmacros()
{
    static std::map<std::string, std::string> m;
    return m;
}
std::map<std::string, double>& rscalars()
{
    static std::map<std::string, double> m;
    return m;
}
std::string found;
}  // namespace

void retval_clear()
{
    rmacros().clear();
    rscalars().clear();
}
int retval_set_scalar(const char* name, double value)
{
    rscalars()[name] = value;
    return 0;
}
// What the expression compiler asks of r() (kind 3): 1 a number, 2 a text, 0 none.
int retval_lookup(int kind, const char* name, double* v, char* s)
{
    if (kind != 3) return 0;
    if (auto it = rscalars().find(name); it != rscalars().end()) {
        *v = it->second;
        return 1;
    }
    if (auto it = rmacros().find(name); it != rmacros().end()) {
        std::snprintf(s, 245, "%s", it->second.c_str());
        return 2;
    }
    return 0;
}
void retval_erase(const char* name)
{
    rscalars().erase(name);
    rmacros().erase(name);
}
int retval_set_local(const char* name, const char* text)
{
    if (*text) rmacros()[name] = text;
    return 0;
}
// Scalars are looked at before macros, and come back as their "%18.0g" text.
void retval_find(const char* name)
{
    if (auto it = rscalars().find(name); it != rscalars().end()) {
        char text[40];
        macnumtext(it->second, text, sizeof text);
        found = text;
        return;
    }
    auto it = rmacros().find(name);
    found = it == rmacros().end() ? std::string() : it->second;
}
void myretval_find(const char*) { found.clear(); }
void estval_find(const char*) { found.clear(); }
void sretval_find(const char*) { found.clear(); }
void retval_get_as_string(char* dest, int size)
{
    if (size < 1) return;
    std::strncpy(dest, found.c_str(), size - 1);
    dest[size - 1] = '\0';
}
// Kind 3 r(), 4 return(), 5 e(), 6 s(): 15 a number, 3361 a text, 0 none. Only r() is kept here
// until the stored-results store replaces this.
int gretval_find(int kind, const char* name)
{
    if (kind != 3) return 0;
    if (rscalars().count(name)) return 15;
    if (rmacros().count(name)) return 3361;
    return 0;
}

// The estimation sample's work variables: replaced by setfa's own state when it lands.
int fastaccess0 = 0, fastaccess2 = 0;
// Replaced by the stored-results store's listing: the stand-in knows r() macros and scalars only.
int retvals_dir(int rclass, int kind, char* dest)
{
    std::string out;
    auto add = [&](const std::string& n) {
        if (!out.empty()) out += ' ';
        out += n;
    };
    if (rclass == 3 && kind == 1)
        for (auto& [k, v] : rscalars()) add(k);
    if (rclass == 3 && kind == 2)
        for (auto& [k, v] : rmacros()) add(k);
    std::strcpy(dest, out.c_str());
    return 0;
}
