// graphics/classes/lookup.cpp: dotted paths to keys, from the active object or the top level,
// through members, array elements and references, noting where the final object is held.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/expr/expr.h"
#include "engine/expr/expr_state.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "graphics/classes/classes_state.h"
#include "graphics/classes/cls_internal.h"

namespace {

int64_t lref_dex = -1;   // the index of the pending array element

// The closing bracket that matches the '[' at p, quotes and nested brackets passed over; null if none.
const char* close_bracket(const char* p)
{
    int depth = 0;
    bool quoted = false;
    for (; *p; ++p) {
        if (quoted) {
            if (*p == '"') quoted = false;
            continue;
        }
        if (*p == '"') quoted = true;
        else if (*p == '[') ++depth;
        else if (*p == ']' && --depth == 0) return p;
    }
    return nullptr;
}

void* nothing(int* type, int* length, cls_key* key, const char** rest)
{
    if (type) *type = 0;
    if (length) *length = 0;
    *key = nullkey;
    if (rest) *rest = "";
    return nullptr;
}

bool starts_super(const char* p) { return std::strncmp(p, "Super", 5) == 0 && (p[5] == '.' || p[5] == '('); }

// The slot of a member of the object (instance or class type); null when it has none.
cls_key* member_slot(cls_key obj, const char* name)
{
    if (node_type(obj) == cls_t_class) return cls_find_name_in_class(name, obj);
    if (node_type(obj) == cls_t_classtype) return cls_find_name_in_classtype(name, obj);
    return nullptr;
}

}  // namespace

int array_index(int64_t* out, const char** pos, int type)
{
    *out = -1;
    const char* p = *pos;
    if (*p != '[') return 0;
    if (type && type != cls_t_array) return 4020;
    const char* close = close_bracket(p);
    if (!close) return 198;
    std::string text(p + 1, close);
    int etype = 0;
    double v = misval;
    char sbuf[strslot];
    int rc;
    {
        // Index errors are the caller's to report: nothing below command echo shows.
        outlev_guard quiet(s_outlev, 4);
        rc = nx_evalexp(text.c_str(), &etype, &v, sbuf);
    }
    if (rc) return rc;
    if (etype != 0) return 109;
    if (!(v < misval) || !(std::trunc(v) - 1 >= 0) || std::trunc(v) - 1 > 2e9) return 4029;
    *out = static_cast<int64_t>(std::trunc(v)) - 1;
    *pos = close;
    return 0;
}

void* find_below(const char* path, int* type, int* length, cls_key* key, void* data, const char** rest)
{
    if (!*key || !data) return nothing(type, length, key, rest);
    cls_key cur = *key;
    cls_key taken = nullkey;
    const char* p = path;
    for (;;) {
        while (*p == '.' || *p == ' ') ++p;
        if (!*p) break;
        if (starts_super(p)) {
            if (rest) *rest = p;
            *key = cur;
            if (type) *type = node_type(cur);
            if (length) *length = node_len(cur);
            return node_data(cur);
        }
        if (*p == '[') {
            int64_t idx;
            if (array_index(&idx, &p, node_type(cur))) return nothing(type, length, key, rest);
            reference_key = cur;
            reference_dex = idx;
            taken = *cls_array_valuekey(cur, idx);
            if (!taken) {
                const char* q = p + 1;
                while (*q == ' ') ++q;
                if (!*q) {
                    lref_arr_target_key = cur;
                    lref_dex = idx;
                }
                return nothing(type, length, key, rest);
            }
        }
        const char* end = p + std::strcspn(p, ".[");
        if (*p == ']') end = p + 1 + std::strcspn(p + 1, ".[");
        std::string comp(p, end);
        bool more = *end != '\0';
        cls_key found = nullkey;
        bool hit = false;
        if (node_type(cur) == cls_t_array) {
            if (comp[0] == ']') {
                found = taken;
                hit = true;
            }
        } else if (cls_key* slot = member_slot(cur, comp.c_str()); slot && *slot) {
            found = *slot;
            hit = true;
        } else if (slot && (comp == "dynamicmv" || comp == "instancemv" || comp == "classmv" || comp == "superclass" ||
                            comp == "_prototype")) {
            hit = true;   // a pseudo-name whose field is empty names nothing
        }
        if (more) {
            cls_key next = cls_follow(found);
            if (!next) return nothing(type, length, key, rest);
            cur = next;
            p = end;
            continue;
        }
        if (!hit) {
            if (rest) *rest = comp[0] == ']' ? end : p;
            *key = cur;
            if (type) *type = node_type(cur);
            if (length) *length = node_len(cur);
            return node_data(cur);
        }
        cur = cls_follow(found);
        if (rest) *rest = "";
        *key = cur;
        if (type) *type = node_type(cur);
        if (length) *length = node_len(cur);
        return node_data(cur);
    }
    if (rest) *rest = "";
    *key = cur;
    if (type) *type = node_type(cur);
    if (length) *length = node_len(cur);
    return node_data(cur);
}

bool cls_prse_global(const char** path)
{
    const char* p = *path;
    while (*p == '.') ++p;
    bool seen = false;
    while (std::strncmp(p, "Global.", 7) == 0) {
        p += 7;
        seen = true;
        while (*p == '.') ++p;
    }
    *path = p;
    return seen;
}

void* cls_find_w_lastname(const char* path, int* type, int* length, cls_key* key, const char** rest)
{
    reference_key = nullkey;
    reference_dex = -1;
    const char* p = path ? path : "";
    cls_prse_global(&p);
    cls_key start = nullkey;
    const char* after = nullptr;
    // A reference text counts only where its parenthesis is the path's last opening one.
    for (const char* r = std::strstr(p, "__key("); r; r = std::strstr(r + 1, "__key(")) {
        if ((r == p || r[-1] == '.') && std::strrchr(p, '(') == r + 5) {
            cls_key k;
            if (ref_to_key(&k, r) == 0) {
                start = cls_follow(k);
                after = std::strchr(r, ')') + 1;
            }
            break;
        }
    }
    if (after) {
        if (!start) return nothing(type, length, key, rest);
        p = after;
    } else {
        while (*p == '.' || *p == ' ') ++p;
        const char* end = p + std::strcspn(p, ".[");
        std::string first(p, end);
        int t = 0;
        cls_key k;
        cls_find_type_at_top(first.c_str(), &t, nullptr, &k);
        start = cls_follow(k);
        if (!start) return nothing(type, length, key, rest);
        p = end;
    }
    *key = start;
    return find_below(p, type, length, key, node_data(start), rest);
}

void* cls_find_global(const char* path, int* type, cls_key* key)
{
    const char* rest = "";
    void* d = cls_find_w_lastname(path, type, nullptr, key, &rest);
    if (d && *rest == '\0') return d;
    return nothing(type, nullptr, key, nullptr);
}

void* cls_find(const char* path, int* type, cls_key* key)
{
    const char* p = path ? path : "";
    if (!cls_prse_global(&p) && active_class_key) {
        reference_key = nullkey;
        reference_dex = -1;
        cls_key k = active_class_key;
        const char* rest = "";
        void* d = find_below(p, type, nullptr, &k, node_data(k), &rest);
        if (d && std::strncmp(rest, "__key(", 6) != 0) {
            if (*rest == '\0') {
                *key = k;
                return d;
            }
            return nothing(type, nullptr, key, nullptr);
        }
    }
    return cls_find_global(p, type, key);
}

void* cls_findref(const char* path, cls_key* holder, int64_t* index, cls_key* key, int* type, cls_key* ctype, int global)
{
    reference_key = nullkey;
    reference_dex = -1;
    lref_arr_target_key = nullkey;
    void* d = nullptr;
    *key = nullkey;
    if (!global) d = cls_find(path, type, key);
    if (!*key || global) d = cls_find_global(path, type, key);
    if (!*key && lref_arr_target_key) {
        reference_key = lref_arr_target_key;
        reference_dex = lref_dex;
        *key = lref_arr_target_key;
        d = node_data(*key);
        *type = node_type(*key);
    }
    *holder = reference_key;
    *index = reference_dex;
    if (*index >= 0 && node_type(*holder) == cls_t_array && *type == cls_t_array) *type = 0;
    *ctype = node_type(*key) == cls_t_class ? as_instance(*key)->classtype : nullkey;
    return d;
}

void* cls_findref_unlink(const char* path, cls_key* holder, int64_t* index, cls_key* key, int* type, cls_key* ctype)
{
    const char* p = path ? path : "";
    cls_prse_global(&p);
    *holder = nullkey;
    *index = -1;
    *ctype = nullkey;
    int t = 0;
    cls_key node;
    cls_find_type_at_top(p, &t, nullptr, &node);
    if (!node) return nothing(type, nullptr, key, nullptr);
    if (t == cls_t_key) *holder = node;
    *key = cls_follow(node);
    *type = node_type(*key);
    if (*type == cls_t_class) *ctype = as_instance(*key)->classtype;
    return node_data(*key);
}

cls_key cls_parsename(int* type)
{
    const char* tok = gettok(prseclsvar);
    while (*tok == '.') ++tok;
    std::string name = tok;
    cls_key k = nullkey;
    int t = 0;
    cls_find(name.c_str(), &t, &k);
    if (type) *type = t;
    return k;
}
