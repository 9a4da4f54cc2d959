// engine/interp/memset.cpp: the set words that size the engine's memory: memory, matsize and
// the old maxobs/old_maxvar/width form. A resize keeps the named objects but not the dataset,
// so it is allowed only with no data in memory.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/interp/services.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

uint64_t prefgetupint(const char* section, const char* key, uint64_t dflt);
int prefsaveupint(const char* section, const char* key, uint64_t v);

namespace {

void line_at(const char* text, int level)
{
    outlev_guard lev(level);
    spoutvml(text);
}

// A positive whole number; false for anything else (zero, fractions, signs, text).
bool positive_integer(const char* t, double* v)
{
    if (!*t || cnvstoz(t, v, 0) != 0) return false;
    return *v >= 1 && *v == std::floor(*v) && *v < 1.8e19;
}

int recorded(const char* word)
{
    if (int rc = record_prefs()) return rc;
    line_at((std::string("({cmd:set ") + word + "} preference recorded)\n").c_str(), 1);
    return 0;
}

}  // namespace

// The store moves when the data area is resized, and Lumo's objects (and the headers its caches
// hold) are store blocks that point at each other: nothing of Lumo may be left. Lumo holding
// only functions that can go is cleared here.
int lumo_is_free()
{
    outlev_guard lev(3);
    if (lumo_link().xeq_depth()) {
        spout21("no; Lumo is running\n");
        return 4;
    }
    if (lumo_link().has_any_memory() && lumo_link().preptoclear()) lumo_link().clear();
    if (lumo_link().has_any_memory()) {
        spout21("no; Lumo has not been cleared\n(type -clear lumo- to clear Lumo)\n");
        return 4;
    }
    return 0;
}

int nexum_is_free()
{
    if (nobs || nvar) return error(4);
    return lumo_is_free();
}

int resetmemory(uint64_t bytes)
{
    if (int rc = nexum_is_free()) return rc;
    int r = news_realloc(bytes);
    if (r == 0) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "(%" PRIu64 "k)\n", totalmemory / 1024);
        outlev_guard lev(1);
        spout21(buf);
        return 0;
    }
    switch (r) {
    case 3: return error(910);
    case 4: return error(912);
    case 5: return error(909);
    case 6: return error(913);
    case 7: return error(914);
    case 8: return error(691);
    default: return error(1000);
    }
}

int set_memory()
{
    char* t = gettok(prsestd);
    if (!*t) return error(198);
    int sign = 0;
    if (std::strcmp(t, "+") == 0 || std::strcmp(t, "-") == 0) {
        sign = t[0] == '+' ? 1 : -1;
        t = gettok(prsestd);
        if (!*t) return error(198);
    }
    std::string num = t;
    uint64_t unit = 1024;
    switch (num.back()) {
    case 'b': case 'B': unit = 1; num.pop_back(); break;
    case 'k': case 'K': unit = 1024; num.pop_back(); break;
    case 'm': case 'M': unit = 1048576; num.pop_back(); break;
    case 'g': case 'G': unit = 1073741824; num.pop_back(); break;
    default: break;
    }
    double v;
    if (!positive_integer(num.c_str(), &v)) return error(198);
    // Amounts past what 64 bits hold are no amounts.
    if (v > static_cast<double>(UINT64_MAX / unit)) return error(198);
    uint64_t delta = static_cast<uint64_t>(v) * unit;
    uint64_t size = delta;
    if (sign > 0) size = totalmemory + delta;
    else if (sign < 0) {
        if (delta > totalmemory) return error(912);
        size = totalmemory - delta;
    }
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    if (int rc = resetmemory(size)) return rc;
    if (perm) {
        prefsaveupint("mem_bk_w", "memory", totalmemory);
        return recorded("memory");
    }
    return 0;
}

int setmat()
{
    int n;
    if (int rc = get_nint(&n)) return rc;
    int perm = 0;
    if (int rc = permoption(&perm)) return rc;
    if (n < 10 || n > 800) {
        line_at("matsize must be between 10 and 800\n", 3);
        return 198;
    }
    void* row = std::malloc(static_cast<size_t>(n) * 8);
    int rc = row ? setmatsize(n) : 1;
    std::free(row);
    if (rc) {
        line_at("operating system refuses to provide memory\n", 3);
        return 909;
    }
    if (perm) {
        prefsavenint("mem_bk_w", "matsize", n);
        return recorded("matsize");
    }
    return 0;
}

int setsiz(int vars, int obs, int width)
{
    if (int rc = nexum_is_free()) return rc;
    if (width == 0) {
        if (vars == 0) return 0;
        width = 2 * vars;
        if (width < 6) width = 6;
        if (width > maxlrecl) width = maxlrecl;
    }
    if (obs == 0) return 0;
    uint64_t bytes = (static_cast<uint64_t>(width) + 4) * static_cast<uint64_t>(obs) + 16 +
                     static_cast<uint64_t>(vlblptr - cddaptr);
    return resetmemory(bytes);
}

int set_oldmaxvarobs(const char* word)
{
    int vars = 0, obs = 0, width = 0;
    std::string w = word;
    while (!w.empty()) {
        int* target = nullptr;
        if (cmdcmp(w.c_str(), "old_maxvar", 4)) target = &vars;
        else if (cmdcmp(w.c_str(), "maxobs", 4)) target = &obs;
        else if (cmdcmp(w.c_str(), "width", 2) || cmdcmp(w.c_str(), "lrecl", 2)) target = &width;
        else {
            line_at((vml_escape(w) + " not allowed\n").c_str(), 3);
            return 101;
        }
        double v;
        if (!positive_integer(gettok(prsenum), &v) || v > 2147483647) return error(198);
        *target = static_cast<int>(v);
        w = gettok(prsestd);
    }
    if (vernum >= 500 && (obs == 0 || (vars == 0 && width == 0)))
        line_at("(maxvar and maxobs no longer need be set with this version of Nexum)\n", 1);
    return setsiz(vars, obs, width);
}

// The memory words of set, after the word itself.
int set_memory_word(const char* word)
{
    if (std::strcmp(word, "memory") == 0) return set_memory();
    if (std::strcmp(word, "matsize") == 0) return setmat();
    return set_oldmaxvarobs(word);
}
