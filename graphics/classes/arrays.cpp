// graphics/classes/arrays.cpp: arrays as trees of index nodes that grow by whole levels above the
// old root, so elements never move; each slot holds one count on its element.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/output/output.h"
#include "graphics/classes/classes_state.h"
#include "graphics/classes/cls_internal.h"

namespace {

cls_key empty_slot = nullkey;

cls_key* empty() { return &(empty_slot = nullkey); }

cls_key* keys_of(cls_key node) { return static_cast<cls_key*>(node_data(node)); }

// A slot below what the array's name index covers changes (or all of them go): the index goes.
void slot_changes(const array_header* a, int64_t i)
{
    if (cls_name_indexes.empty()) return;
    auto it = cls_name_indexes.find(a);
    if (it != cls_name_indexes.end() && i < it->second.covered) cls_name_indexes.erase(it);
}

// Arrays shorter than this are scanned; longer ones are looked up through their name index,
// so that a class of many members loads in linear time.
constexpr int64_t indexed_from = 64;

std::string name_key(const char* name) { return std::string(name, strnlen(name, cls_namelen)); }

int new_node(cls_key* out, int kpn)
{
    if (int rc = cls_store(cls_t_arraynode, nullptr, sizeof(cls_key) * static_cast<size_t>(kpn), nullptr, out)) return rc;
    node_incref(*out);
    return 0;
}

int rem_array_node(cls_key node, int kpn)
{
    int first = 0;
    cls_key* k = keys_of(node);
    for (int s = 0; s < kpn; ++s) {
        if (!k[s]) continue;
        int rc = node_type(k[s]) == cls_t_arraynode ? rem_array_node(k[s], kpn) : cls_unlink(k[s]);
        if (rc && !first) first = rc;
    }
    cls_dynrem(node);
    return first;
}

int copy_tree(cls_key src, cls_key* out, int kpn, int deref)
{
    if (int rc = new_node(out, kpn)) return rc;
    cls_key* from = keys_of(src);
    for (int s = 0; s < kpn; ++s) {
        cls_key k = from[s];
        if (!k) continue;
        if (node_type(k) == cls_t_arraynode) {
            if (int rc = copy_tree(k, &keys_of(*out)[s], kpn, deref)) return rc;
            continue;
        }
        if (deref && node_type(k) == cls_t_key) k = ref_target(k);
        node_incref(k);
        keys_of(*out)[s] = k;
    }
    return 0;
}

}  // namespace

int cls_newarray(cls_key* out, const char* name, int kpn)
{
    array_header h{kpn, 0, -1, 0, nullkey};
    return cls_store(cls_t_array, name, sizeof h, &h, out);
}

cls_key* cls_array_valuekey_fromptr(array_header* a, int64_t i)
{
    if (!a || i < 0 || i > a->maxdex || !a->root) return empty();
    int64_t span = a->capacity;
    cls_key node = a->root;
    while (span > a->kpn) {
        span /= a->kpn;
        cls_key next = keys_of(node)[i / span];
        if (!next) return empty();
        node = next;
        i %= span;
    }
    return &keys_of(node)[i];
}

cls_key* cls_array_valuekey(cls_key array, int64_t i) { return cls_array_valuekey_fromptr(as_array(array), i); }

int cls_add_to_array_fromptr(array_header* a, int64_t i, cls_key element)
{
    if (i < 0) return 4029;
    node_incref(element);
    // Capacity is a 32-bit count of slots: an index it cannot address is beyond the system's limit.
    if (i >= INT32_MAX / a->kpn) {
        node_decref(element);
        return 4000;
    }
    while (a->capacity <= i) {
        if (a->capacity == 0) a->capacity = 1;
        cls_key nn;
        if (int rc = new_node(&nn, a->kpn)) {
            if (a->capacity == 1) a->capacity = 0;
            node_decref(element);
            return rc;
        }
        keys_of(nn)[0] = a->root;
        a->root = nn;
        a->capacity *= a->kpn;
    }
    int64_t span = a->capacity, j = i;
    cls_key node = a->root;
    while (span > a->kpn) {
        span /= a->kpn;
        cls_key& next = keys_of(node)[j / span];
        if (!next) {
            if (int rc = new_node(&next, a->kpn)) {
                node_decref(element);
                return rc;
            }
        }
        node = next;
        j %= span;
    }
    slot_changes(a, i);
    cls_key& slot = keys_of(node)[j];
    cls_key old = slot;
    slot = element;
    if (old) cls_unlink(old);
    if (i > a->maxdex && element) a->maxdex = static_cast<int32_t>(i);
    return 0;
}

int cls_add_to_array(cls_key array, int64_t i, cls_key element)
{
    array_header* a = as_array(array);
    if (!a) {
        if (cls_refct(element) <= 0) cls_unlink0(element);
        return array ? 4020 : 4010;
    }
    return cls_add_to_array_fromptr(a, i, element);
}

int cls_array_push(cls_key array, cls_key element)
{
    array_header* a = as_array(array);
    if (!a) return cls_add_to_array(array, 0, element);
    return cls_add_to_array_fromptr(a, static_cast<int64_t>(a->maxdex) + 1, element);
}

void cls_array_pop(cls_key array)
{
    array_header* a = as_array(array);
    if (!a || a->maxdex < 0) return;
    slot_changes(a, a->maxdex);
    cls_key* slot = cls_array_valuekey_fromptr(a, a->maxdex);
    if (*slot) {
        cls_key old = *slot;
        *slot = nullkey;
        cls_unlink(old);
    }
    --a->maxdex;
}

int cls_array_delete_el(cls_key array, int64_t i)
{
    array_header* a = as_array(array);
    if (!a) return 4020;
    if (i < 0 || i > a->maxdex) return 0;
    cls_key* slot = cls_array_valuekey_fromptr(a, i);
    if (!*slot) {
        spout21("HI -- nothing to do");
        newline();
        return 0;
    }
    slot_changes(a, i);
    cls_key old = *slot;
    *slot = nullkey;
    cls_unlink(old);
    if (i == a->maxdex) {
        int64_t k = i - 1;
        while (k >= 0 && !*cls_array_valuekey_fromptr(a, k)) --k;
        a->maxdex = static_cast<int32_t>(k);
    }
    return 0;
}

int cls_unlink_els(cls_key array)
{
    if (!array) return 0;
    array_header* a = as_array(array);
    if (!a) return 4303;
    slot_changes(a, 0);
    int rc = a->root ? rem_array_node(a->root, a->kpn) : 0;
    // Callers free or overwrite the header next; leave it describing an empty tree meanwhile.
    a->root = nullkey;
    a->capacity = 0;
    a->maxdex = -1;
    return rc;
}

int cls_rem_array(cls_key array)
{
    int rc = cls_unlink_els(array);
    if (as_array(array)) cls_dynrem(array);
    return rc;
}

int cls_copy_array_askeys_fromptr(cls_key* out, const array_header* src, int deref)
{
    array_header h = *src;
    h.root = nullkey;
    if (int rc = cls_store(cls_t_array, nullptr, sizeof h, &h, out)) return rc;
    if (!src->root) return 0;
    array_header* a = as_array(*out);
    if (int rc = copy_tree(src->root, &a->root, src->kpn, deref)) {
        cls_rem_array(*out);
        *out = nullkey;
        return rc;
    }
    return 0;
}

cls_key* cls_find_name_in_array_fromptr(const char* name, cls_key array, const array_header* a, int64_t count, int64_t* index)
{
    *index = -1;
    if (!a || !name || !*name) return empty();
    if (count < 0) count = static_cast<int64_t>(a->maxdex) + 1;
    auto found = [&](int64_t i, cls_key* slot) {
        *index = i;
        reference_key = array;
        reference_dex = i;
        return slot;
    };
    auto* h = const_cast<array_header*>(a);
    if (count >= indexed_from) {
        cls_name_index& ix = cls_name_indexes[a];
        char nm[33];
        for (; ix.covered <= a->maxdex; ++ix.covered) {
            cls_key el = *cls_array_valuekey_fromptr(h, ix.covered);
            if (el && node_named(el)) ix.first.emplace(node_name(el, nm), ix.covered);
        }
        auto it = ix.first.find(name_key(name));
        if (it == ix.first.end() || it->second >= count) return empty();
        cls_key* slot = cls_array_valuekey_fromptr(h, it->second);
        if (*slot && node_name_is(*slot, name)) return found(it->second, slot);
        cls_name_indexes.erase(a);   // out of step with its array: scan instead
    }
    for (int64_t i = 0; i < count; ++i) {
        cls_key* slot = cls_array_valuekey_fromptr(h, i);
        if (*slot && node_name_is(*slot, name)) return found(i, slot);
    }
    return empty();
}

cls_key* cls_find_name_in_array(const char* name, cls_key array, int64_t count, int64_t* index)
{
    return cls_find_name_in_array_fromptr(name, array, as_array(array), count, index);
}
