// stats/ml/exact_store.cpp: the network store of the exact enumeration: node blocks under the
// memory limit, the prime-sized hash tables and their growth, hashing with a relative
// tolerance (values are quantised to about eps before their bytes are hashed, so nearly equal
// statistics meet in one bucket) and lookup in the bucket trees.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/base/codes.h"
#include "engine/base/hashcode.h"
#include "engine/base/poll.h"
#include "engine/base/text.h"
#include "engine/output/output.h"
#include "stats/ml/exact_internal.h"

namespace {

bool isprime(long n)
{
    if (n < 2) return false;
    for (long d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

long nextprime(long n)
{
    while (!isprime(n)) ++n;
    return n;
}

// a rounded to a multiple of 2^(binary exponent of a + e), ties to even. Adding and removing
// 1.5 * 2^(k + 52) rounds to a multiple of 2^k in one step (|a| is far below 2^(k + 51));
// subnormal and huge values take the library route.
double quantise(double a, int e)
{
    const uint64_t bits = std::bit_cast<uint64_t>(a);
    const int be = static_cast<int>((bits >> 52) & 0x7ff);
    const int k = be - 1023 + e;
    if (be == 0 || be == 0x7ff || k + 52 + 1023 >= 0x7ff || k < -1000) {
        const double q = std::ldexp(1.0, std::ilogb(a) + e);
        return std::nearbyint(a / q) * q;
    }
    const double c = std::bit_cast<double>(static_cast<uint64_t>(k + 52 + 1023) << 52) * 1.5;
    volatile double r = a + c;
    return r - c;
}

}  // namespace

const std::vector<int>& ex_primes()
{
    static const std::vector<int> table = [] {
        std::vector<long> base;
        for (long v = 5000; v <= 9000; v += 1000) base.push_back(v);
        for (long v = 10000; v <= 200000; v += 10000) base.push_back(v);
        for (long v = 250000; v <= 1000000; v += 50000) base.push_back(v);
        for (long v = 1250000; v <= 3000000; v += 250000) base.push_back(v);
        for (long v = 3500000; v <= 5000000; v += 500000) base.push_back(v);
        for (long v = 6000000; v <= 20000000; v += 1000000) base.push_back(v);
        for (long v = 25000000; v <= 60000000; v += 5000000) base.push_back(v);
        std::vector<int> t{0};
        for (long v : base) t.push_back(static_cast<int>(nextprime(v)));
        return t;
    }();
    return table;
}

ex_store::~ex_store() { free_all(); }

// Blocks are not cleared: a node is written whole when it is taken.
char* ex_store::take_block()
{
    if (!spare.empty()) {
        char* p = spare.back();
        spare.pop_back();
        return p;
    }
    constexpr long single = 32;   // blocks taken one by one before slabs are used
    constexpr int per_slab = 26;  // about 16 MB of 8192-node blocks of three statistics
    const size_t bytes = sz_node * static_cast<size_t>(blksz);
    try {
        owned.reserve(owned.size() + 1);
        spare.reserve(raw_blocks + per_slab + 1);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (raw_blocks < single) {
        char* p = static_cast<char*>(std::malloc(bytes));
        if (!p) return nullptr;
        owned.push_back(p);
        ++raw_blocks;
        return p;
    }
    if (slab_left == 0) {
        char* slab = static_cast<char*>(big_alloc(bytes * per_slab));
        if (!slab) return nullptr;
        owned.push_back(slab);
        slab_next = slab;
        slab_left = per_slab;
    }
    char* p = slab_next;
    slab_next += bytes;
    --slab_left;
    ++raw_blocks;
    return p;
}

void ex_store::free_all()
{
    for (char* p : owned) std::free(p);
    owned.clear();
    spare.clear();
    slab_next = nullptr;
    slab_left = 0;
    raw_blocks = 0;
    for (ex_stage& s : st) {
        s.blocks.clear();
        s.bytes = 0;
        s.cur = s.used = 0;
        s.nodes = {};
        s.in = {};
    }
}

int ex_store::alloc_block(int s, int b)
{
    if (st[0].bytes + st[1].bytes > mem) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "{error}{p}exceeded memory limit of %7.1fM bytes; ", mem / 1048576.0);
        outlev_guard lev(outlev_error);
        spoutvml(buf);
        spoutvml("use the {help vididirede##memory:memory()} option to ");
        spoutvml("increase the memory limit{p_end}");
        newline();
        spoutflush();
        return 499;
    }
    const size_t bytes = sz_node * static_cast<size_t>(blksz);
    ex_stage& S = st[s];
    char* p = take_block();
    if (!p) return 909;
    if (static_cast<int>(S.blocks.size()) <= b) S.blocks.resize(b + 1, nullptr);
    S.blocks[b] = p;
    S.bytes += bytes;
    return 0;
}

void ex_store::free_heap(int s, int keep)
{
    ex_stage& S = st[s];
    const size_t bytes = sz_node * static_cast<size_t>(blksz);
    // Kept blocks need no clearing: a node is written whole when it is taken.
    for (int b = static_cast<int>(S.blocks.size()) - 1; b > keep; --b) {
        if (S.blocks[b]) {
            spare.push_back(S.blocks[b]);
            S.bytes -= bytes;
        }
        S.blocks.pop_back();
    }
    S.cur = keep < 0 ? 0 : keep;
    S.used = 0;
}

int ex_store::init(int kp)
{
    sz_node = sizeof(ex_node) + 8 * static_cast<size_t>(nv);
    const auto& pr = ex_primes();
    try {
        for (int s = 0; s < 2; ++s) {
            ex_stage& S = st[s];
            S.kp = kp;
            S.p = pr[kp];
            S.mxcol = S.p / 10;
            S.collisions = 0;
            S.nodes.assign(S.p, nullptr);
            S.in.clear();
            S.in.reserve(1024);
            S.cur = S.used = 0;
            S.blocks.reserve(ex_maxblocks);
            if (int rc = alloc_block(s, 0)) return rc;
        }
    } catch (const std::bad_alloc&) {
        return 909;
    }
    return 0;
}

int ex_store::resize(int s, long needed)
{
    ex_stage& S = st[s];
    const ex_stage& R = st[1 - s];
    const auto& pr = ex_primes();
    int k = S.kp;
    while (k <= ex_nprimes && !(pr[k] >= needed && pr[k] / 10 > R.collisions)) ++k;
    // No admissible size: the tables cannot grow past the last prime.
    if (k > ex_nprimes) return ex_heap_exhausted;
    if (k == S.kp) {
        for (int b : S.in) S.nodes[b] = nullptr;
        S.in.clear();
        return 0;
    }
    try {
        S.nodes = {};
        S.in = {};
        S.nodes.assign(pr[k], nullptr);
        S.in.reserve(1024);
    } catch (const std::bad_alloc&) {
        S.nodes = {};
        return 909;
    }
    S.kp = k;
    S.p = pr[k];
    S.mxcol = S.p / 10;
    return 0;
}

ex_node* ex_store::node(int s, const double* t, double c0, double c1, double key)
{
    if (s != 0 && s != 1) {
        rc = 498;
        return nullptr;
    }
    ex_stage& S = st[s];
    if (S.used >= blksz) {
        if (S.cur + 1 >= ex_maxblocks) {
            rc = ex_heap_exhausted;
            return nullptr;
        }
        ++S.cur;
        if (S.cur >= static_cast<int>(S.blocks.size()) || !S.blocks[S.cur]) {
            if (int r = alloc_block(s, S.cur)) {
                --S.cur;
                rc = r;
                return nullptr;
            }
        }
        S.used = 0;
    }
    auto* n = reinterpret_cast<ex_node*>(S.blocks[S.cur] + sz_node * static_cast<size_t>(S.used++));
    n->freq = 0;
    n->key = key;
    n->t = reinterpret_cast<double*>(n + 1);
    n->c0 = ng > 0 ? c0 : 0;
    n->c1 = ng > 0 ? c1 : 0;
    n->lesser = n->greater = nullptr;
    for (int j = 0; j < nv; ++j) n->t[j] = t[j];
    return n;
}

uint32_t ex_store::hash(const double* t, double c0, int s) const
{
    uint32_t h = 0;
    auto mixin = [&](double a) {
        if (a == 0) return;
        const double r = std::fabs(a) < 2147483620.0 ? std::floor(a + 0.5) : 0;
        const double v = std::fabs(r - a) <= r * eps ? r : quantise(a, exp);
        h = hashcode(h, 2, &v, sizeof v);
    };
    for (int j = 0; j < nv; ++j) mixin(t[j]);
    if (ng > 0) mixin(c0);
    return hashcode_epilog(h, static_cast<uint32_t>(st[s].p));
}

double ex_store::round_key(double key) const
{
    if (key == 0 || key == std::floor(key)) return key;
    return quantise(key, exp);
}

ex_node* ex_store::find(ex_node* n, const double* t, double c0, double key, ex_node** last)
{
    *last = nullptr;
    while (n) {
        if (poll_break()) {
            rc = 1;
            return nullptr;
        }
        bool match = std::fabs(key - n->key) <= std::fabs(key) * eps;
        if (match && ng > 0) match = std::fabs(n->c0 - c0) <= std::fabs(n->c0) * eps;
        for (int j = 0; match && j < nv; ++j) match = std::fabs(n->t[j] - t[j]) <= std::fabs(n->t[j]) * eps;
        if (match) return n;
        *last = n;
        n = key > n->key ? n->greater : n->lesser;
    }
    return nullptr;
}

ex_node* ex_store::update(const double* t, double c0, double c1, double key, int s)
{
    key = round_key(key);
    const uint32_t b = hash(t, c0, s);
    ex_stage& S = st[s];
    if (!S.nodes[b]) {
        ex_node* n = node(s, t, c0, c1, key);
        if (!n) return nullptr;
        S.nodes[b] = n;
        S.in.push_back(static_cast<int32_t>(b));
        return n;
    }
    ex_node* last = nullptr;
    if (ex_node* f = find(S.nodes[b], t, c0, key, &last)) return f;
    if (rc) return nullptr;
    ++S.collisions;
    ex_node* n = last ? node(s, t, c0, c1, key) : nullptr;
    if (!n) {
        if (!rc) rc = 498;
        return nullptr;
    }
    if (key > last->key) last->greater = n;
    else last->lesser = n;
    return n;
}
