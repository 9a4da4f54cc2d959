// engine/expr/coefdesign.cpp: the design lookup of coefficients: old anova and manova results
// address a coefficient by its term's variables and levels, _b[a[2]*b[1]], old mlogit results
// by a variable name, and with no results nothing is found.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/coeflookup.h"
#include "engine/expr/exprint.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

anova_design_services anova_design = {};

namespace {

constexpr int maxelements = 8;

struct element {
    std::string name;
    int level = -1;    // -1 when none was written
    int pos = 0;       // position in the name table
};

int nf(const char* b, const char* e) { return gnrnotfound(("_b" + std::string(b, e)).c_str()); }

int eqnf(int eq)
{
    char name[34];
    veqno(eq, name);
    return veqnonf(name);
}

// name[level]*name*...: 198 for anything else, or for more than eight elements.
int readelements(const std::string& t, std::vector<element>* out)
{
    size_t i = 0;
    for (;;) {
        element el;
        size_t j = i;
        while (j < t.size() && t[j] != '[' && t[j] != '*') ++j;
        el.name = t.substr(i, j - i);
        if (el.name.empty() || el.name.size() > 32) return error(198);
        if (j < t.size() && t[j] == '[') {
            size_t close = t.find(']', j);
            if (close == std::string::npos) return error(198);
            std::string digits = t.substr(j + 1, close - j - 1);
            if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
                return error(198);
            if (cnvstoi(digits.c_str(), &el.level) != 0) return error(198);
            j = close + 1;
        }
        out->push_back(el);
        if (out->size() > static_cast<size_t>(maxelements)) return error(198);
        if (j >= t.size()) return 0;
        if (t[j] != '*') return error(198);
        i = j + 1;
    }
}

// The 16-bit number at p.
int ld16(const unsigned char* p)
{
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

struct design_guard {
    void* d;
    int manova;
    ~design_guard()
    {
        if (d && anova_design.release) anova_design.release(d, manova);
    }
};

// The names of a stripe of class 49 (simple names), with "_cons" after them when asked.
int nametable(const char* stripe, bool cons, std::vector<std::array<char, 33>>* out)
{
    int n = 0;
    auto* s = static_cast<const mstripe_element*>(dmfind(stripe, mt_colnames, &n));
    if (n + (cons ? 1 : 0) > matsize) return error(908);
    out->clear();
    for (int i = 0; s && i < n; ++i) {
        std::array<char, 33> a{};
        std::snprintf(a.data(), 33, "%s", s[i].siname);
        out->push_back(a);
    }
    if (cons) {
        std::array<char, 33> a{};
        std::snprintf(a.data(), 33, "_cons");
        out->push_back(a);
    }
    return 0;
}

int find(const std::vector<std::array<char, 33>>& names, const char* name)
{
    return listfind(name, reinterpret_cast<const char(*)[33]>(names.data()), static_cast<int>(names.size()));
}

// The coefficient number of the term made of exactly the elements' variables at their levels,
// or -1. A stored level 0 matches any level; an element without a level matches only 0.
int termcoef(const void* d, const std::vector<element>& els)
{
    std::vector<int> want;
    for (auto& el : els) want.push_back(el.pos);
    std::vector<int> sorted = want;
    std::sort(sorted.begin(), sorted.end());
    const int n = static_cast<int>(els.size());
    for (int pos = anova_design.termnext(d, -1); pos >= 0; pos = anova_design.termnext(d, pos)) {
        const unsigned char* t = anova_design.term(d, pos);
        if (t[10] != n) continue;
        std::vector<int> vars;
        for (int k = 0; k < n; ++k) vars.push_back(ld16(t + 14 + 2 * k));
        std::vector<int> tv = vars;
        std::sort(tv.begin(), tv.end());
        if (tv != sorted) continue;
        // The elements' levels in the term's variable order.
        std::vector<int> levels(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
            for (int m = 0; m < n; ++m)
                if (els[static_cast<size_t>(m)].pos == vars[static_cast<size_t>(k)])
                    levels[static_cast<size_t>(k)] = els[static_cast<size_t>(m)].level;
        const int nrec = ld16(t + 11);
        const unsigned char* rec = t + 14 + 3 * n;
        for (int r = 0; r < nrec; ++r, rec += 6 * n + 2) {
            bool match = true;
            for (int k = 0; k < n && match; ++k) {
                const int stored = ld16(rec + 2 + 6 * k);
                const int given = levels[static_cast<size_t>(k)];
                match = stored == 0 || (given != -1 && stored == given);
            }
            if (match) return ld16(rec);
        }
        return -1;
    }
    return -1;
}

int mldvalue(int kind, int eq, int neq, int column, int* index, double* value)
{
    if (eq == 2048) {
        *index = 2048;
        *value = 0;
        return 0;
    }
    dynmattype = mt_saved;
    matrix_handle b, V;
    matset("_b", &b);
    if (!b.block) return error(111);
    const int per = neq > 0 ? b.cols / neq : b.cols;
    *index = column + eq * per;
    if (*index < 0 || *index >= b.cols) return error(111);
    if (kind == 1) {
        *value = matel(&b, 0, *index);
        return 0;
    }
    matset("VCE", &V);
    const double v = V.block && *index < V.rows ? matel(&V, *index, *index) : misval;
    *value = v >= misval || v < 0 ? misval : std::sqrt(v);
    return 0;
}

// anova (manova 0) and manova (1): the design's names, terms and levels.
int designlookup(int manova, const char* b, const char* e, std::vector<element>& els, int kind, int eq,
                 double* value, int* index)
{
    if (!anova_design.load) return nf(b, e);
    design_guard g{anova_design.load(manova), manova};
    if (!g.d) return error(909);
    const int ndeps = manova ? anova_design.ndeps(g.d) : 0;
    if (anova_design.nnames(g.d) > matsize) return error(908);
    if (manova && eq != 2048 && eq >= ndeps) return eqnf(eq);
    const bool cons = anova_design.hascons(g.d) != 0;
    std::vector<std::array<char, 33>> names;
    if (int rc = nametable(manova ? "mvn" : "vn", cons, &names)) return rc;
    for (auto& el : els) {
        int p = find(names, el.name.c_str());
        if (p < 0) return -p;
        el.pos = p;
    }
    const int conspos = cons ? static_cast<int>(names.size()) - 1 : -1;
    int column;
    if (els.size() == 1 && els[0].pos == conspos) {
        column = 0;
    } else {
        for (auto& el : els)
            if (el.pos == conspos) return nf(b, e);
        const int k = termcoef(g.d, els);
        if (k < 0) return nf(b, e);
        column = k - (manova ? ndeps : 1) - (cons ? 0 : 1);
    }
    if (manova) return mldvalue(kind, eq, ndeps, column, index, value);
    return ldvalue(kind, 2, eq, column, index, value);
}

}  // namespace

int listfind(const char* name, const char (*names)[33], int n)
{
    for (int i = 0; i < n; ++i)
        if (std::strcmp(names[i], name) == 0) return i;
    int hit = -1, count = 0;
    for (int i = 0; i < n; ++i)
        if (strhit(name, names[i])) {
            hit = i;
            ++count;
        }
    if (count == 1) return hit;
    if (count > 1) return -error2(4, name);
    return -regrnotfound(name);
}

int findusb1(const char* b, const char* e, int kind, int eq, double* value, int* index)
{
    const std::string inner(b + 1, e - 1);
    int depth = 0;
    for (char c : inner) {
        if (c == '[') ++depth;
        else if (c == ']' && --depth < 0) break;
    }
    if (inner.empty() || depth != 0) return error(198);
    std::vector<element> els;
    if (int rc = readelements(inner, &els)) return rc;
    const int cls = leclass();
    if (cls == 9) return designlookup(1, b, e, els, kind, eq, value, index);
    if ((cls == 0 || cls == 2) && eq != 0) return eqnf(eq);
    if (cls == 4) {
        if (els.size() != 1 || els[0].level != -1) return nf(b, e);
        std::vector<std::array<char, 33>> names;
        const bool own = dmfind0("mlogit", mt_colnames) != nullptr;
        if (int rc = nametable(own ? "mlogit" : "colnames", false, &names)) return rc;
        int p = find(names, els[0].name.c_str());
        if (p < 0) return -p;
        return ldvalue(kind, 4, eq, p, index, value);
    }
    if (cls == 2) return designlookup(0, b, e, els, kind, eq, value, index);
    return nf(b, e);
}
