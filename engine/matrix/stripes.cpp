// engine/matrix/stripes.cpp: row and column name stripes: making them, the element setters and
// getters, comparison and the searches by name, equation and equation number.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

static void copyname(char* dst, size_t cap, const char* src)
{
    if (!src) src = "";
    size_t n = std::strlen(src);
    if (n >= cap) n = cap - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// ---- making stripes ---------------------------------------------------------------------------

int mstripe_class(int mclass, int columns)
{
    switch (mclass) {
    case mt_user: return columns ? mt_user_cols : mt_user_rows;
    case mt_r: return columns ? mt_r_cols : mt_r_rows;
    case mt_e: return columns ? mt_e_cols : mt_e_rows;
    default:
        // return() matrices of every program level: 3553-3616, stripes 64 and 128 above.
        if (mclass >= 3361 + 192 && mclass < 3361 + 256) return mclass + (columns ? 128 : 64);
        return -1;
    }
}

mstripe_element* find_mstripe(const char* name, int mclass, int columns, int* count)
{
    int sclass = mstripe_class(mclass, columns);
    int len = 0;
    void* p = sclass < 0 ? nullptr : dmfind(name, sclass, &len);
    if (count) *count = p ? len : 0;
    return static_cast<mstripe_element*>(p);
}

mstripe_element* make_mstripe(const char* name, int sclass, int count)
{
    if (count < 0) count = 0;
    size_t n = sizeof(mstripe_element) * static_cast<size_t>(count);
    void* p = dmadd2(name, sclass, count, mstripe_tag, n);
    if (p) std::memset(p, 0, n);
    return static_cast<mstripe_element*>(p);
}

mstripe_element* declare_mstripe(const char* name, int mclass, int columns, int count)
{
    int sclass = mstripe_class(mclass, columns);
    if (sclass < 0) return nullptr;
    int len = 0;
    if (void* p = dmfind(name, sclass, &len)) {
        if (len == count) return static_cast<mstripe_element*>(p);
        dmrm(p);
    }
    return make_mstripe(name, sclass, count);
}

int make_contig_mstripe(const char* name, int mclass, int columns, const char* prefix)
{
    dynmattype = mclass;
    matrix_handle h;
    matset(name, &h);
    int sclass = mstripe_class(mclass, columns);
    if (sclass < 0) return 198;
    dmrm(dmfind0(name, sclass));
    if (!h.block) return stopflag;
    int n = columns ? h.cols : h.rows;
    mstripe_element* s = make_mstripe(name, sclass, n);
    if (!s) return 950;
    for (int i = 0; i < n; ++i)
        std::snprintf(s[i].siname, sizeof s[i].siname, "%s%d", prefix ? prefix : "", i + 1);
    return stopflag;
}

int make_std_mstripe(const char* name, int mclass)
{
    if (int rc = make_contig_mstripe(name, mclass, 0, "r")) return rc;
    return make_contig_mstripe(name, mclass, 1, "c");
}

int copy_mstripe(const char* dst, int dstcols, const char* src, int srccols)
{
    if (std::strcmp(dst, src) == 0 && (dstcols != 0) == (srccols != 0)) return stopflag;
    int dclass = dstcols ? mt_user_cols : mt_user_rows;
    int sclass = srccols ? mt_user_cols : mt_user_rows;
    dmrm(dmfind0(dst, dclass));
    if (!dmfind0(src, sclass)) return stopflag;
    if (!dmcp(dst, dclass, src, sclass, 0)) return 950;
    return stopflag;
}

// ---- setters and getters ------------------------------------------------------------------------

void put_eqname(mstripe_element* e, const char* text)
{
    if (!text || std::strcmp(text, "_") == 0) text = "";
    copyname(e->eqname, sizeof e->eqname, text);
}
void put_eqname_mstripe(mstripe_element* s, int i, const char* text) { put_eqname(&s[i], text); }

void put_simple(mstripe_element* e, const char* eq, const char* op, const char* name)
{
    e->type = 0;
    put_eqname(e, eq);
    copyname(e->opname, sizeof e->opname, op);
    copyname(e->siname, sizeof e->siname, name);
}
void put_simple_mstripe(mstripe_element* s, int i, const char* eq, const char* op, const char* name)
{
    put_simple(&s[i], eq, op, name);
}
void put_simple_siname(mstripe_element* e, const char* name)
{
    e->type = 0;
    copyname(e->siname, sizeof e->siname, name);
}
void put_simple_opname(mstripe_element* e, const char* op)
{
    e->type = 0;
    copyname(e->opname, sizeof e->opname, op);
}

int get_type(const mstripe_element* e, int* out)
{
    if (out) *out = e->type;
    return 0;
}
int get_eqname(const mstripe_element* e, char* out)
{
    if (out) std::strcpy(out, e->eqname);
    return 0;
}
int get_opname(const mstripe_element* e, char* out)
{
    if (e->type != 0 && e->type != 1) return 198;
    if (out) std::strcpy(out, e->type == 0 ? e->opname : "");
    return 0;
}
int get_siname(const mstripe_element* e, char* out)
{
    if (e->type != 0 && e->type != 1) return 198;
    if (out) std::strcpy(out, e->siname);
    return 0;
}

int get_eqname_mstripe(const mstripe_element* s, int i, char* out)
{
    if (!s) {
        if (out) out[0] = '\0';
        return 0;
    }
    return get_eqname(&s[i], out);
}
int get_opname_mstripe(const mstripe_element* s, int i, char* out)
{
    if (!s || s[i].type != 0) {
        if (out) out[0] = '\0';
        return 0;
    }
    return get_opname(&s[i], out);
}

int get_names_mstripe(const mstripe_element* s, int i, int* type, char* eq, char* op, char* name)
{
    if (!s) {
        if (type) *type = 0;
        if (eq) eq[0] = '\0';
        if (op) op[0] = '\0';
        if (name) std::snprintf(name, 34, "_%d", i);
        return 0;
    }
    if (int rc = get_type(&s[i], type)) return rc;
    if (int rc = get_eqname(&s[i], eq)) return rc;
    if (int rc = get_opname(&s[i], op)) return rc;
    return get_siname(&s[i], name);
}

char* get_siname_mstripe(const mstripe_element* s, int i, const char* prefix, char* out)
{
    if (s && s[i].type == 0) std::strcpy(out, s[i].siname);
    else std::snprintf(out, 34, "%s%d", prefix ? prefix : "", i + 1);
    return out;
}

char* nameel_mstripe(const mstripe_element* s, int i, char* buf) { return get_siname_mstripe(s, i, nullptr, buf); }

void get_sinames_mstripe(const mstripe_element* s, int count, char (*names)[33])
{
    for (int i = 0; i < count; ++i)
        copyname(names[i], 33, s && s[i].type == 0 ? s[i].siname : "");
}

int update_mstripe(mstripe_element* e, const mstripe_element* parsed)
{
    if (parsed->type != 0) return 198;
    if (parsed->eqname[0]) put_eqname(e, parsed->eqname);
    if (parsed->opname[0] || parsed->siname[0]) {
        e->type = 0;
        std::strcpy(e->opname, parsed->opname);
        std::strcpy(e->siname, parsed->siname);
    }
    return 0;
}

// ---- comparison and searches --------------------------------------------------------------------

static const char* eqof(const mstripe_element* e)
{
    return std::strcmp(e->eqname, "_") == 0 ? "" : e->eqname;
}

// 0 when the names match under the mode (b is the pattern).
static int cmpname(const char* a, const char* b, int mode)
{
    if (mode == 1) return std::strncmp(a, b, std::strlen(b)) != 0;
    if (mode == 2 && !*b) return 0;
    return std::strcmp(a, b) != 0;
}

int cmp_mstripe(const mstripe_element* a, const mstripe_element* b, int mode, int eqonly)
{
    const char *ea = eqof(a), *eb = eqof(b);
    if (!(mode != 0 && !*eb) && cmpname(ea, eb, mode)) return 1;
    if (eqonly) return 0;
    if (a->type != b->type) return a->type - b->type;
    if (a->type == 1) return 198;
    if (std::strcmp(a->opname, b->opname) != 0) return 1;
    return cmpname(a->siname, b->siname, mode);
}

// An absent stripe reads as elements with empty equations.
static const mstripe_element* elem(const mstripe_element* s, int i)
{
    static const mstripe_element blank{};
    return s ? &s[i] : &blank;
}

static int eqnotfound_msg(const char* eq, int silent)
{
    if (silent) return 111;
    return eqnotfound(*eq ? eq : "_");
}

int find_eq_mstripe(const mstripe_element* s, int count, const mstripe_element* target, int silent, int* first,
                    int* last)
{
    mstripe_element t = *target;
    if (!eqof(&t)[0] && count > 0) std::strcpy(t.eqname, eqof(elem(s, 0)));
    for (int i = 0; i < count; ++i) {
        if (cmp_mstripe(elem(s, i), &t, 2, 1)) continue;
        int j = i;
        while (j + 1 < count && !cmp_mstripe(elem(s, j + 1), &t, 2, 1)) ++j;
        *first = i;
        *last = j;
        return 0;
    }
    return eqnotfound_msg(target->eqname, silent);
}

int find_eqname_mstripe(const mstripe_element* s, int count, const char* text, int silent, int* first, int* last)
{
    mstripe_element t;
    if (int rc = parse_mstripe(text, &t, silent, 1)) return rc;
    return find_eq_mstripe(s, count, &t, silent, first, last);
}

int nosucheq(int k)
{
    return eqnotfound(std::to_string(k).c_str());
}

int find_eqnum_mstripe(const mstripe_element* s, int count, int k, int silent, int* first, int* last)
{
    int run = 0;
    for (int i = 0; i < count;) {
        int j = i;
        while (j + 1 < count && !cmp_mstripe(elem(s, j + 1), elem(s, i), 0, 1)) ++j;
        if (++run == k) {
            *first = i;
            *last = j;
            return 0;
        }
        i = j + 1;
    }
    return silent ? 111 : nosucheq(k);
}

int matfindeq(int* first, int* last, const char* text, int count, const mstripe_element* s)
{
    if (!text || !*text) return find_eqnum_mstripe(s, count, 1, 0, first, last);
    if (text[0] == '#') {
        int k;
        if (cnvstoi(text + 1, &k) != 0) return error(198);
        return find_eqnum_mstripe(s, count, k, 0, first, last);
    }
    return find_eqname_mstripe(s, count, text, 0, first, last);
}

static bool is_eq_only(const mstripe_element& e, const char* text)
{
    size_t n = std::strlen(text);
    return n > 1 && text[n - 1] == ':' && e.eqname[0] && !e.siname[0] && !e.opname[0];
}

int idx_range_mstripe(const mstripe_element* s, int count, const char* text, int silent, int* first, int* last)
{
    mstripe_element t;
    if (int rc = parse_mstripe(text, &t, silent, 0)) return rc;
    if (is_eq_only(t, text)) return find_eq_mstripe(s, count, &t, silent, first, last);
    for (int i = 0; i < count; ++i)
        if (!cmp_mstripe(elem(s, i), &t, 0, 0)) {
            *first = i;
            *last = -1;
            return 0;
        }
    return silent ? 111 : gnrnotfound(text);
}

int idx_first_mstripe(const mstripe_element* s, int count, const char* text, int mode, int silent, int* index)
{
    if (!text || !*text) {
        *index = 0;
        return 0;
    }
    mstripe_element t;
    if (int rc = parse_mstripe(text, &t, silent, 0)) return rc;
    auto find = [&](int m) {
        for (int i = 0; i < count; ++i)
            if (!cmp_mstripe(elem(s, i), &t, m, 0)) return i;
        return -1;
    };
    int hit = -1;
    if (mode == 2 && is_eq_only(t, text)) {
        int first, last;
        if (find_eq_mstripe(s, count, &t, 1, &first, &last) == 0) hit = first;
    } else if (mode == 1) {
        hit = find(2);
        if (hit < 0) {
            for (int i = 0; i < count; ++i) {
                if (cmp_mstripe(elem(s, i), &t, 1, 0)) continue;
                if (hit >= 0) {
                    if (silent) return 111;
                    c_outlev = 3;
                    spout21(text);
                    spout21(" ambiguous abbreviation");
                    newline();
                    return 111;
                }
                hit = i;
            }
        }
    } else {
        hit = find(mode);
    }
    if (hit < 0) return silent ? 111 : gnrnotfound(text);
    *index = hit;
    return 0;
}

int find_cons_mstripe(const mstripe_element* s, int count)
{
    if (!s) return -1;
    for (int i = 0; i < count; ++i)
        if (s[i].type == 0 && std::strcmp(s[i].siname, "_cons") == 0) return i;
    return -1;
}

bool has_recipe_mstripe(const mstripe_element* s, int count)
{
    if (!s) return false;
    for (int i = 0; i < count; ++i)
        if (s[i].type == 0 && s[i].opname[0]) return true;
    return false;
}
