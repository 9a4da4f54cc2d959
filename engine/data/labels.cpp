// engine/data/labels.cpp: variable labels (type-6 blocks under the variable's name) and
// value-label tables (type-1 blocks). Table layout: doc/value-label-table.md.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

int vlrc = 0;

namespace {

constexpr int dm_vallab = 1;
constexpr int dm_varlab = 6;
constexpr int32_t vlmaxn = 65536;

int32_t* offs(value_label_table* t) { return reinterpret_cast<int32_t*>(t + 1); }
int32_t* vals(value_label_table* t) { return offs(t) + t->n; }
char* texts(value_label_table* t) { return reinterpret_cast<char*>(vals(t) + t->n); }
const int32_t* offs(const value_label_table* t) { return reinterpret_cast<const int32_t*>(t + 1); }
const int32_t* vals(const value_label_table* t) { return offs(t) + t->n; }
const char* texts(const value_label_table* t) { return reinterpret_cast<const char*>(vals(t) + t->n); }

void copytext(char* buf, int size, const char* s)
{
    if (!buf || size <= 0) return;
    std::snprintf(buf, static_cast<size_t>(size), "%s", s);
}

size_t tablesize(int64_t n, int64_t txtlen) { return static_cast<size_t>(8 + 8 * n + txtlen); }

}  // namespace

// ---- variable labels -------------------------------------------------------------------------

void putvarlab(int var, const char* text)
{
    const char* name = varlist[var - 1];
    dmrm(dmfind0(name, dm_varlab));
    newdata = 1;
    if (!text || !*text) return;
    // Labels from files, names lines and programs obey the same limit as `label variable`.
    size_t n = utf8_cut(text, std::strlen(text), varlabmax);
    std::string t(text, n);
    dmsave(name, dm_varlab, static_cast<int>(n + 1), t.c_str(), n + 1);  // on failure the store has said so
}

const char* ptrvarlab(const char* name) { return static_cast<const char*>(dmfind0(name, dm_varlab)); }

char* getvarlabshort(int var, char* buf, int size)
{
    if (size <= 0) return buf;
    const char* p = ptrvarlab(varlist[var - 1]);
    std::snprintf(buf, static_cast<size_t>(size), "%s", p ? p : "");
    return buf;
}

void varlab_drop(const char* name) { dmrm(dmfind0(name, dm_varlab)); }

// ---- finding and reading tables ------------------------------------------------------------------

value_label_table* vlfind(const char* name)
{
    if (!name || !*name) return nullptr;
    return static_cast<value_label_table*>(dmfind(name, dm_vallab, nullptr));
}

int vlgetcount(const char* name)
{
    value_label_table* t = vlfind(name);
    if (!t || t->n > vlmaxn) return -1;
    return t->n;
}

int vlnmappings(const value_label_table* t) { return t ? t->n : 0; }

int vlfindval(const value_label_table* t, double value, char* buf, int size)
{
    if (!t || t->n == 0) return -1;
    const int32_t code = nxlong_of_nxdouble(value);
    const int32_t* v = vals(t);
    int lo = 0, hi = t->n - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (v[mid] == code) {
            copytext(buf, size, texts(t) + offs(t)[mid]);
            return mid;
        }
        if (code < v[mid]) hi = mid - 1;
        else lo = mid + 1;
    }
    return -lo - 1;
}

int vlable(int flags, double value)
{
    if (value > misval) return 0;
    if (value != misval && nxdouble_of_nxlong(nxlong_of_nxdouble(value)) == value) return 0;
    if (flags & 1) {
        sreforms("%12.0g", value);
        char num[64];
        nxccpy(num, outbuf, sizeof num);
        c_outlev = 3;
        spout21("may not label ");
        spout21(trimblnk(num));
        newline();
    }
    return 198;
}

int vlfindzval(const value_label_table* t, double value, char* buf, int size)
{
    if (!t || vlable(0, value)) return 0;
    return vlfindval(t, value, buf, size) >= 0 ? 1 : 0;
}

int vlfindtxt(const value_label_table* t, const char* text, double* value)
{
    if (!t) return 1;
    int best = -1;
    for (int i = 0; i < t->n; ++i)
        if (std::strcmp(texts(t) + offs(t)[i], text) == 0 && (best < 0 || vals(t)[i] < vals(t)[best])) best = i;
    if (best < 0) return 1;
    *value = nxdouble_of_nxlong(vals(t)[best]);
    return 0;
}

double vlsearch(const value_label_table* t, const char* text)
{
    double v;
    return vlfindtxt(t, text, &v) ? misval : v;
}

int vlmaxlen(const value_label_table* t)
{
    if (!t) return 0;
    size_t m = 0;
    for (int i = 0; i < t->n; ++i) m = std::max(m, std::strlen(texts(t) + offs(t)[i]));
    return static_cast<int>(m);
}

void vlinfo(const value_label_table* t, double* min, double* max, int* hasemiss, int* k)
{
    *k = t ? t->n : 0;
    *min = *max = misval;
    *hasemiss = 0;
    if (!t || t->n == 0) return;
    const int32_t* v = vals(t);
    double lo = nxdouble_of_nxlong(v[0]);
    if (lo >= misval) {
        *hasemiss = 1;
        return;
    }
    *min = lo;
    int i = t->n - 1;
    double hi = nxdouble_of_nxlong(v[i]);
    if (hi >= misval) {
        *hasemiss = 1;
        while (i > 0 && nxdouble_of_nxlong(v[i]) >= misval) --i;
        hi = nxdouble_of_nxlong(v[i]);
    }
    *max = hi;
}

void vlgetmapping(const value_label_table* t, int i, double* value, char* buf, size_t size)
{
    if (!t || i < 0 || i >= t->n) {
        *value = misval;
        if (size) buf[0] = '\0';
        return;
    }
    *value = nxdouble_of_nxlong(vals(t)[i]);
    copytext(buf, static_cast<int>(size), texts(t) + offs(t)[i]);
}

void vlgetofi(const value_label_table* t, int i, const char** text, int32_t* code)
{
    *text = texts(t) + offs(t)[i];
    *code = vals(t)[i];
}

void vlgetofz(const value_label_table* t, int i, char* buf, size_t size, double* value)
{
    *value = static_cast<double>(vals(t)[i]);
    copytext(buf, static_cast<int>(size), texts(t) + offs(t)[i]);
}

// ---- building and changing tables -----------------------------------------------------------------

value_label_table* vlallocate(const char* name, int64_t n, int64_t txtlen)
{
    if (n > vlmaxn || txtlen > 2147483647 || txtlen < 0) {
        vlrc = 134;
        return nullptr;
    }
    size_t size = tablesize(n, txtlen);
    auto* t = static_cast<value_label_table*>(dmadd(name, dm_vallab, static_cast<int>(size), size));
    if (!t) {
        vlrc = 950;
        return nullptr;
    }
    t->n = static_cast<int32_t>(n);
    t->txtlen = static_cast<int32_t>(txtlen);
    vlrc = 0;
    return t;
}

value_label_table* vladdlab(value_label_table* t, int pos, const char* text, double value)
{
    if (!t) {
        vlrc = 9270;
        return nullptr;
    }
    const int64_t L = static_cast<int64_t>(std::strlen(text));
    if (t->n >= vlmaxn || static_cast<int64_t>(t->txtlen) + L + 1 > 2147483647) {
        vlrc = 134;
        return nullptr;
    }
    std::string name = dm_header(t)->name;
    const int32_t n = t->n;
    value_label_table* u = vlallocate(name.c_str(), n + 1, t->txtlen + L + 1);
    if (!u) return nullptr;
    int32_t* o = offs(u);
    int32_t* v = vals(u);
    std::memcpy(o, offs(t), sizeof(int32_t) * static_cast<size_t>(pos));
    o[pos] = t->txtlen;
    std::memcpy(o + pos + 1, offs(t) + pos, sizeof(int32_t) * static_cast<size_t>(n - pos));
    std::memcpy(v, vals(t), sizeof(int32_t) * static_cast<size_t>(pos));
    v[pos] = nxlong_of_nxdouble(value);
    std::memcpy(v + pos + 1, vals(t) + pos, sizeof(int32_t) * static_cast<size_t>(n - pos));
    std::memcpy(texts(u), texts(t), static_cast<size_t>(t->txtlen));
    std::memcpy(texts(u) + t->txtlen, text, static_cast<size_t>(L + 1));
    dmrm(t);
    vlrc = 0;
    return u;
}

value_label_table* vlrmlab(value_label_table* t, int i)
{
    if (!t) {
        vlrc = 9270;
        return nullptr;
    }
    std::string name = dm_header(t)->name;
    const int32_t n = t->n;
    const int32_t o0 = offs(t)[i];
    const int32_t gap = static_cast<int32_t>(std::strlen(texts(t) + o0)) + 1;
    value_label_table* u = vlallocate(name.c_str(), n - 1, t->txtlen - gap);
    if (!u) return nullptr;
    for (int k = 0, m = 0; k < n; ++k) {
        if (k == i) continue;
        int32_t o = offs(t)[k];
        offs(u)[m] = o > o0 ? o - gap : o;
        vals(u)[m] = vals(t)[k];
        ++m;
    }
    std::memcpy(texts(u), texts(t), static_cast<size_t>(o0));
    std::memcpy(texts(u) + o0, texts(t) + o0 + gap, static_cast<size_t>(t->txtlen - o0 - gap));
    dmrm(t);
    vlrc = 0;
    return u;
}

// The code a new text gets: one more than the largest value that is not an extended missing
// value (1 when that is not positive), so that codes stay below .a and the table stays sorted.
static int32_t nextcode(const value_label_table* t)
{
    int32_t last = 0;
    for (int i = t->n - 1; i >= 0; --i)
        if (vals(t)[i] <= max_nxlong) {
            last = vals(t)[i];
            break;
        }
    int64_t c = static_cast<int64_t>(last) + 1;
    return c <= 0 ? 1 : c > max_nxlong ? 0 : static_cast<int32_t>(c);
}

double vladdcode(const char* name, const char* text)
{
    if (!name || !*name) {
        vlrc = 0;
        return 0;
    }
    value_label_table* t = vlfind(name);
    if (!t) {
        size_t L = std::strlen(text);
        value_label_table* u = vlallocate(name, 1, static_cast<int64_t>(L) + 1);
        if (!u) return 0;
        offs(u)[0] = 0;
        vals(u)[0] = 1;
        std::memcpy(texts(u), text, L + 1);
        return 1;
    }
    int32_t code = nextcode(t);
    if (code == 0) {
        vlrc = 134;
        return 0;
    }
    int pos = vlfindval(t, code, nullptr, 0);
    if (pos >= 0) {  // cannot happen: the code is above every integer value
        vlrc = 134;
        return 0;
    }
    if (!vladdlab(t, -pos - 1, text, code)) return 0;
    return code;
}

int vlwhy()
{
    if (vlrc == 134) error(134);
    return vlrc;
}

void vlrevbytes(value_label_table* t)
{
    revbytes(&t->n, 4);
    revbytes(&t->txtlen, 4);
    for (int i = 0; i < t->n; ++i) {
        revbytes(&offs(t)[i], 4);
        revbytes(&vals(t)[i], 4);
    }
}

// ---- bulk building ---------------------------------------------------------------------------------
// Defining or encoding many labels one at a time would copy the table per entry; these build
// the table once, with the same bytes the one-at-a-time route gives.

value_label_table* vlbuild(const char* name, const value_label_table* old, const vlentry* add, int nadd)
{
    const int32_t n0 = old ? old->n : 0;
    std::vector<std::pair<int32_t, int>> order;  // (code, index: < n0 old entry, else n0 + k)
    order.reserve(static_cast<size_t>(n0 + nadd));
    int64_t txt = old ? old->txtlen : 0;
    for (int i = 0; i < n0; ++i) order.emplace_back(vals(old)[i], i);
    for (int k = 0; k < nadd; ++k) {
        order.emplace_back(nxlong_of_nxdouble(add[k].value), n0 + k);
        txt += static_cast<int64_t>(std::strlen(add[k].text)) + 1;
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t k = 1; k < order.size(); ++k)
        if (order[k].first == order[k - 1].first) {  // a value twice: the caller's fault
            vlrc = 198;
            return nullptr;
        }
    value_label_table* u = vlallocate(name, static_cast<int64_t>(order.size()), txt);
    if (!u) return nullptr;
    int64_t at = 0;
    if (old) {
        std::memcpy(texts(u), texts(old), static_cast<size_t>(old->txtlen));
        at = old->txtlen;
    }
    std::vector<int32_t> newoff(static_cast<size_t>(nadd));
    for (int k = 0; k < nadd; ++k) {
        size_t L = std::strlen(add[k].text) + 1;
        std::memcpy(texts(u) + at, add[k].text, L);
        newoff[static_cast<size_t>(k)] = static_cast<int32_t>(at);
        at += static_cast<int64_t>(L);
    }
    for (size_t m = 0; m < order.size(); ++m) {
        int idx = order[m].second;
        vals(u)[m] = order[m].first;
        offs(u)[m] = idx < n0 ? offs(old)[idx] : newoff[static_cast<size_t>(idx - n0)];
    }
    return u;
}

int vloldvlab(const char* name, int n, const int16_t* values, const char* textfields)
{
    std::vector<vlentry> e;
    std::vector<std::string> keep;
    std::vector<int16_t> seen;
    keep.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (std::find(seen.begin(), seen.end(), values[i]) != seen.end()) continue;
        seen.push_back(values[i]);
        keep.emplace_back(textfields + 8 * i, strnlen(textfields + 8 * i, 8));
    }
    for (size_t k = 0; k < keep.size(); ++k) e.push_back(vlentry{static_cast<double>(seen[k]), keep[k].c_str()});
    dmrm(dmfind0(name, dm_vallab));
    value_label_table* t = vlbuild(name, nullptr, e.data(), static_cast<int>(e.size()));
    if (!t) return 1;
    vlrc = 0;
    return 0;
}
