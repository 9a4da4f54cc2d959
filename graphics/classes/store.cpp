// graphics/classes/store.cpp: the object store: nodes on 7919 hash chains (top-level names) or on
// one list (everything else), reference counts, check-out registrations, rekey and discard.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/text.h"
#include "engine/interp/store.h"
#include "graphics/classes/classes_state.h"
#include "graphics/classes/cls_internal.h"

namespace {

constexpr int reg_type = 40;       // named-object store type of check-out registrations
constexpr long max_hops = 1000000; // a reference cycle ends here instead of hanging

void mark_used(int slot, bool used)
{
    uint64_t bit = uint64_t{1} << (slot & 63);
    if (used) hslots_used[slot >> 6] |= bit;
    else hslots_used[slot >> 6] &= ~bit;
}

// The data area always has room for 8 bytes, so a rekey target can become a reference.
size_t area_of(const cls_node* n)
{
    size_t len = static_cast<size_t>(node_len(n));
    return len < 8 ? 8 : len;
}

size_t node_bytes(const cls_node* n) { return sizeof(cls_node) + (node_named(n) ? cls_namelen : 0) + area_of(n); }

// Nodes come from size classes of 8 bytes carved from large blocks and go back to their class's
// free list: a store of millions of small nodes allocates and frees at memory speed.
constexpr size_t pool_max = 512;
constexpr size_t pool_block = size_t{4} << 20;   // big_alloc gives blocks this size huge pages
struct free_node {
    free_node* next;
};
free_node* pool_free[pool_max / 8 + 1];
char* pool_at = nullptr;
size_t pool_left = 0;

void* node_alloc(size_t bytes)
{
    if (bytes > pool_max) return std::malloc(bytes);
    size_t cls = (bytes + 7) / 8;
    if (free_node* f = pool_free[cls]) {
        pool_free[cls] = f->next;
        return f;
    }
    size_t need = cls * 8;
    if (pool_left < need) {
        // The tail of the old block is not wasted: it joins the free list that fits it.
        if (pool_left >= sizeof(free_node)) {
            auto* f = reinterpret_cast<free_node*>(pool_at);
            f->next = pool_free[pool_left / 8];
            pool_free[pool_left / 8] = f;
        }
        pool_at = static_cast<char*>(big_alloc(pool_block));
        if (!pool_at) {
            pool_left = 0;
            return nullptr;
        }
        pool_left = pool_block;
    }
    void* p = pool_at;
    pool_at += need;
    pool_left -= need;
    return p;
}

void node_free(cls_node* n)
{
    size_t bytes = node_bytes(n);
    if (bytes > pool_max) {
        std::free(n);
        return;
    }
    auto* f = reinterpret_cast<free_node*>(n);
    size_t cls = (bytes + 7) / 8;
    f->next = pool_free[cls];
    pool_free[cls] = f;
}

// The last top-level lookup that asked for a type (many instances of one class look up the
// same class type): valid until a node of that name is stored or the node found changes.
struct {
    char name[cls_namelen + 1];
    int type;
    cls_key key;
} memo{};

void forget_memo() { memo.key = nullkey; }

void unregister(cls_key key)
{
    if (void* b = dmfind0(key_to_Kstr(key), reg_type)) dmrm(b);
}

}  // namespace

char* node_name(cls_node* n, char* buf33)
{
    buf33[0] = '\0';
    if (node_named(n)) {
        std::memcpy(buf33, node_namefield(n), cls_namelen);
        buf33[cls_namelen] = '\0';
    }
    return buf33;
}

bool node_name_is(cls_node* n, const char* name)
{
    if (!node_named(n) || !name || !*name) return false;
    const char* f = node_namefield(n);
    return f[0] == name[0] && std::strncmp(f, name, cls_namelen) == 0;
}

depth_guard::depth_guard(int delta) : saved(cls_depth) { cls_depth += delta; }
depth_guard::~depth_guard() { cls_depth = saved; }

int qad_hash(const char* name)
{
    uint32_t h = 0;
    // Names compare on 32 characters, so only those choose the chain.
    for (int i = 0; i < cls_namelen && name[i]; ++i) h = h * 31u + static_cast<unsigned char>(name[i]);
    return static_cast<int>(h % cls_nslots);
}

namespace {

// A second hash of the name picks bits of its chain's filter: a lookup of a name whose bits
// are not all set needs no walk (most misses, such as the check before a new name is bound).
uint64_t name_bit(const char* name)
{
    uint32_t h = 2166136261u;
    for (int i = 0; i < cls_namelen && name[i]; ++i) h = (h ^ static_cast<unsigned char>(name[i])) * 16777619u;
    // Two bits per name: a dozen names on a chain let about one miss in ten through.
    return (uint64_t{1} << (h >> 26)) | (uint64_t{1} << ((h >> 20) & 63));
}

}  // namespace

int cls_store(int type, const char* name, size_t length, const void* data, cls_key* out)
{
    *out = nullkey;
    bool named = name && name[0];
    size_t len = length;
    if (type == cls_t_string && len < 9) len = 8;
    if (len > cls_lenmask) return 4052;
    size_t area = len < 8 ? 8 : len;
    bool top = named && cls_depth == 0;
    auto* n = static_cast<cls_node*>(node_alloc(sizeof(cls_node) + (named ? cls_namelen : 0) + area));
    if (!n) return 950;
    n->packed = static_cast<uint32_t>(len) | (static_cast<uint32_t>(type & 15) << 25) | (named ? cls_bit_named : 0) |
                (top ? cls_bit_top : 0);
    n->refct = 0;
    if (named) {
        std::memset(node_namefield(n), 0, cls_namelen);
        std::memcpy(node_namefield(n), name, std::min<size_t>(std::strlen(name), cls_namelen));
    }
    auto* d = static_cast<char*>(node_data(n));
    size_t given = type == cls_t_key ? sizeof data : data ? std::min(length, len) : 0;
    if (type == cls_t_key) std::memcpy(d, &data, sizeof data);
    else if (given) std::memcpy(d, data, given);
    std::memset(d + given, 0, area - given);
    if (type == cls_t_classtype) ++cls_type_changes;
    if (top) {
        if (memo.key && std::strncmp(memo.name, name, cls_namelen) == 0) forget_memo();
        int slot = qad_hash(name);
        n->prev = nullptr;
        n->next = hslots[slot];
        if (n->next) n->next->prev = n;
        hslots[slot] = n;
        hslots_filter[slot] |= name_bit(name);
        mark_used(slot, true);
        if (name[0] == '_' && name[1] == '_') hastmp_class = 1;
    } else {
        n->prev = qadnodef;
        n->next = nullptr;
        qadnodef->next = n;
        qadnodef = n;
    }
    *out = n;
    return 0;
}

void* cls_ptr(cls_key key, int* type, int* length, char* name)
{
    if (type) *type = node_type(key);
    if (length) *length = node_len(key);
    if (name) {
        name[0] = '\0';
        if (key) node_name(key, name);
    }
    return node_data(key);
}

cls_key cls_follow(cls_key key)
{
    for (long hops = 0; node_type(key) == cls_t_key; ++hops) {
        if (hops == max_hops) return nullkey;
        reference_key = key;
        reference_dex = -1;
        key = ref_target(key);
    }
    return key;
}

void* cls_ptr_drill(cls_key* key, int* type, int* length, char* name)
{
    *key = cls_follow(*key);
    return cls_ptr(*key, type, length, name);
}

void* cls_find_type_at_top(const char* name, int* type, int* length, cls_key* key)
{
    *key = nullkey;
    if (!name || !*name) return nullptr;
    int want = type ? *type : 0;
    if (want && memo.key && memo.type == want && std::strncmp(memo.name, name, cls_namelen) == 0) {
        if (length) *length = node_len(memo.key);
        *key = memo.key;
        if (want == cls_t_key) {
            reference_key = memo.key;
            reference_dex = -1;
        }
        return node_data(memo.key);
    }
    int slot = qad_hash(name);
    uint64_t bits = name_bit(name);
    if ((hslots_filter[slot] & bits) != bits) return nullptr;
    for (cls_link* l = hslots[slot]; l; l = l->next) {
        auto* n = static_cast<cls_node*>(l);
        if (!node_name_is(n, name)) continue;
        if (want && node_type(n) != want) continue;
        if (type && !want) *type = node_type(n);
        if (length) *length = node_len(n);
        *key = n;
        if (node_type(n) == cls_t_key) {
            reference_key = n;
            reference_dex = -1;
        }
        if (want) {
            std::snprintf(memo.name, sizeof memo.name, "%s", name);
            memo.type = want;
            memo.key = n;
        }
        return node_data(n);
    }
    return nullptr;
}

int cls_refct(cls_key key) { return key ? key->refct : 0; }
void cls_incref(cls_key key)
{
    if (key) ++key->refct;
}
int cls_decref(cls_key key) { return key ? --key->refct : 0; }
void cls_setref(cls_key key, int count)
{
    if (key) key->refct = count;
}

const char* key_to_str(cls_key key)
{
    static char buf[40];
    std::snprintf(buf, sizeof buf, "%lx", reinterpret_cast<unsigned long>(key));
    return buf;
}

const char* key_to_Kstr(cls_key key)
{
    static char buf[40];
    std::snprintf(buf, sizeof buf, "K%lx", reinterpret_cast<unsigned long>(key));
    return buf;
}

char* key_to_ref(cls_key key, char* out)
{
    std::snprintf(out, 40, "__key(%lx)", reinterpret_cast<unsigned long>(key));
    return out;
}

char* key_to_ref_array(cls_key key, int index1, char* out)
{
    std::snprintf(out, 56, "__key(%lx)[%d]", reinterpret_cast<unsigned long>(key), index1);
    return out;
}

int cls_check_out(cls_key key)
{
    if (!key) return 0;
    key->packed |= cls_bit_checked;
    const char* nm = key_to_Kstr(key);
    if (!dmfind0(nm, reg_type) && !dmadd(nm, reg_type, 0, 0)) return 950;
    return 0;
}

bool cls_valid_key(cls_key key) { return key && dmfind0(key_to_Kstr(key), reg_type) != nullptr; }

int ref_to_key(cls_key* out, const char* text)
{
    *out = nullkey;
    const char* p = text ? text : "";
    while (*p == ' ') ++p;
    if (std::strncmp(p, "__key(", 6) != 0) return 4009;
    p += 6;
    while (*p == ' ') ++p;
    unsigned long v = 0;
    int ndig = 0;
    for (;; ++p, ++ndig) {
        char c = *p;
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) break;
        if (ndig >= 16) return 4009;
        v = v * 16 + static_cast<unsigned long>(d);
    }
    while (*p == ' ') ++p;
    if (!ndig || *p != ')') return 4009;
    auto key = reinterpret_cast<cls_key>(v);
    if (!cls_valid_key(key)) return 4009;
    *out = key;
    return 0;
}

void cls_dynrem(cls_key key)
{
    if (!key) return;
    if (!refn_added.empty()) refn_added.erase(key);
    if (!cls_name_indexes.empty()) cls_name_indexes.erase(node_data(key));
    if (key->packed & cls_bit_checked) unregister(key);
    if (key->packed & cls_bit_top) {
        if (key->prev) {
            key->prev->next = key->next;
        } else {
            char nm[33];
            int slot = qad_hash(node_name(key, nm));
            hslots[slot] = key->next;
            if (!key->next) {
                mark_used(slot, false);
                hslots_filter[slot] = 0;
            }
        }
        if (key->next) key->next->prev = key->prev;
    } else {
        if (key == qadnodef) qadnodef = key->prev;
        key->prev->next = key->next;
        if (key->next) key->next->prev = key->prev;
    }
    if (reference_key == key) {
        reference_key = nullkey;
        reference_dex = -1;
    }
    if (key == memo.key) forget_memo();
    node_free(key);
}

int cls_rekey(cls_key source, cls_key target)
{
    if (!source || !target || source == target) return 0;
    // The node that holds data; a chain that ends in nothing leaves its last reference to re-point.
    cls_key t = target;
    for (long hops = 0; node_type(t) == cls_t_key && ref_target(t); ++hops) {
        if (hops == max_hops) return 4050;
        reference_key = t;
        reference_dex = -1;
        t = ref_target(t);
    }
    if (t == source) return 0;
    if (t == memo.key) forget_memo();
    int st = node_type(source), tt = node_type(t);
    bool as_ref = tt == cls_t_key || area_of(t) < static_cast<size_t>(node_len(source)) ||
                  ((st == cls_t_blob || tt == cls_t_blob) && node_len(t) != node_len(source));
    int rc = 0;
    if (tt == cls_t_class) rc = cls_unlink_attribs(t);
    else if (tt == cls_t_array) rc = cls_unlink_els(t);
    if (rc) return rc;
    if (as_ref) {
        set_node_type(t, cls_t_key);
        set_ref_target(t, source);
        cls_incref(source);
        return 0;
    }
    set_node_type(t, st);
    std::memcpy(node_data(t), node_data(source), static_cast<size_t>(node_len(source)));
    if (cls_refct(source) <= 0) cls_dynrem(source);
    return 0;
}

int cls_dyninit()
{
    forget_memo();
    std::memset(hslots, 0, sizeof hslots);
    std::memset(hslots_used, 0, sizeof hslots_used);
    std::memset(hslots_filter, 0, sizeof hslots_filter);
    qadnode0.prev = qadnode0.next = nullptr;
    qadnodef = &qadnode0;
    reference_key = nullkey;
    reference_dex = -1;
    lref_arr_target_key = nullkey;
    return 0;
}

void cls_zapcontext()
{
    refn_added.clear();
    cls_name_indexes.clear();
    // Only the registrations of checked-out nodes go: the key's block is the node's own.
    auto release = [](cls_link* l) {
        auto* n = static_cast<cls_node*>(l);
        if (n->packed & cls_bit_checked) unregister(n);
        node_free(n);
    };
    for (cls_link* l = qadnode0.next; l;) {
        cls_link* next = l->next;
        release(l);
        l = next;
    }
    for (int w = 0; w < 124; ++w) {
        for (uint64_t bits = hslots_used[w]; bits; bits &= bits - 1) {
            int slot = w * 64 + __builtin_ctzll(bits);
            for (cls_link* l = hslots[slot]; l;) {
                cls_link* next = l->next;
                release(l);
                l = next;
            }
        }
    }
    active_class_key = active_clstype_key = oncopy_src_key = nullkey;
    cls_dyninit();
}

bool cls_discard_sweep(int threshold)
{
    bool released = false;
    // Chains in use only, in slot order; a release may empty or refill any chain.
    for (int w = 0; w < 124; ++w) {
        for (uint64_t bits = hslots_used[w]; bits; bits &= bits - 1) {
            int slot = w * 64 + __builtin_ctzll(bits);
            auto* head = static_cast<cls_node*>(hslots[slot]);
            if (!head || node_type(head) == cls_t_classtype || head->refct > threshold) continue;
            head->refct = 0;
            cls_unlink0(head);
            if (hslots[slot] != head) released = true;
        }
    }
    return released;
}

void cls_discard()
{
    // Release order shows (destructors run): every release starts the thresholds over.
    static const int thresholds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 999999999};
    constexpr int nthr = sizeof thresholds / sizeof thresholds[0];
    active_class_key = active_clstype_key = nullkey;
    for (int ti = 0; ti < nthr;) ti = cls_discard_sweep(thresholds[ti]) ? 0 : ti + 1;
    cls_zapcontext();
}
