// engine/data/sort.cpp: sorting observations: the sort command, the dataset sort behind it
// and `by`, the index sort, and the index-variable sorts of statistical commands.
//
// The dataset is sorted by permuting the observation map. One or two numeric keys are copied
// once into arrays (as doubles with NaN read as missing; small integers straight as ranks) that
// the scheme of sortengine.h orders; other keys (a string, three and more) are ranked from a
// table of their values, by a first key with no two values equal alone, from one packed word
// of whole-number keys, or by radix passes over the records, and the scheme runs on the ranks.
// The record numbers are written back in the new order at the end
// (also after a Break: every order is valid). Where memory for those copies cannot be had,
// the same sequence runs on the map itself, reading the records. Then the
// records themselves are put in that order and the map becomes the identity again, so that
// later passes over the data read memory in sequence.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/base/text.h"
#include "engine/data/data.h"
#include "engine/data/sortengine.h"
#include "engine/expr/expr.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/macros.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

// ---- the sort generator -------------------------------------------------------------------------

namespace {
int32_t rseed = 1001;
int rbase = 0;
double rdiff = 0;
}  // namespace

int sortseed() { return rseed; }
void setsortseed(int n) { rseed = n; }
void srndobs(int a, int b)
{
    rbase = a;
    rdiff = static_cast<double>(b) - a;
}

int rndobs()
{
    uint32_t s = static_cast<uint32_t>(rseed) * 68969u;
    rseed = static_cast<int32_t>(s & 0x7FFFFFFFu);
    double r = std::floor(rseed / 2147483646.0 * rdiff + 0.5);
    // The largest seed, 2^31 - 1, lies just above the divisor: keep the draw in range.
    if (r > rdiff) r = rdiff;
    return static_cast<int>(r) + rbase;
}

// The seed after k draws: the step is a multiplication modulo 2^31 (the low 31 bits of the
// 32-bit product), so k steps are one multiplication by 68969^k, taken by squaring.
void skiprndobs(int64_t k)
{
    uint32_t s = static_cast<uint32_t>(rseed), m = 68969u;
    if (k <= 0) return;
    for (; k; k >>= 1) {
        if (k & 1) s = (s * m) & 0x7FFFFFFFu;
        m *= m;
    }
    rseed = static_cast<int32_t>(s);
}

int sortvarm = 0;

// ---- keys ---------------------------------------------------------------------------------------

namespace {
inline double keyval(double v) { return v != v ? misval : v; }

inline int dcmp(double x, double y) { return x < y ? -1 : (x > y ? 1 : 0); }

// Bytewise comparison of two string values of width w (a full-width value has no terminator).
inline int scmp(const char* x, const char* y, int w)
{
    int c = std::strncmp(x, y, static_cast<size_t>(w));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// One or two numeric keys carried in the element itself, with its position: the common case,
// cache-friendly.
template <int NK>
struct numelem {
    double k[NK];
    int32_t pos;
};

template <int NK>
struct numcmp {
    int operator()(const numelem<NK>& x, const numelem<NK>& y) const
    {
        for (int i = 0; i < NK; ++i)
            if (int c = dcmp(x.k[i], y.k[i])) return c;
        return 0;
    }
    int32_t pos(const numelem<NK>& x) const { return x.pos; }
};

// Maps a double to an unsigned integer in the same order (no NaN reaches here).
inline uint64_t orderbits(double d)
{
    uint64_t u = std::bit_cast<uint64_t>(d);
    return (u >> 63) ? ~u : (u | 0x8000000000000000ull);
}

// Least-significant-digit radix sort of b by its first key, 11 bits a pass, passes whose
// digit is the same for every key skipped. Stable; -0 comes before +0.
template <int NK>
void radix_first(numelem<NK>* b, size_t n)
{
    constexpr int bits = 11, passes = 6, buckets = 1 << bits;
    std::vector<size_t> hist(static_cast<size_t>(passes) * buckets, 0);
    for (size_t i = 0; i < n; ++i) {
        uint64_t u = orderbits(b[i].k[0]);
        for (int p = 0; p < passes; ++p) ++hist[static_cast<size_t>(p) * buckets + ((u >> (p * bits)) & (buckets - 1))];
    }
    auto tmp = big_array_of<numelem<NK>>(n);
    if (!tmp) throw std::bad_alloc();
    numelem<NK>* src = b;
    numelem<NK>* dst = tmp.get();
    for (int p = 0; p < passes; ++p) {
        size_t* h = &hist[static_cast<size_t>(p) * buckets];
        bool trivial = false;
        for (int d = 0; d < buckets; ++d)
            if (h[d] == n) trivial = true;
        if (trivial) continue;
        size_t sum = 0;
        for (int d = 0; d < buckets; ++d) {
            size_t c = h[d];
            h[d] = sum;
            sum += c;
        }
        for (size_t i = 0; i < n; ++i) {
            uint64_t u = orderbits(src[i].k[0]);
            dst[h[(u >> (p * bits)) & (buckets - 1)]++] = src[i];
        }
        std::swap(src, dst);
    }
    if (src != b) std::copy(src, src + n, b);
}

// A single double key: the radix sort. Ties (which send the caller to the exchange sequence
// anyway) may come out in any order.
void distinct_sort(numelem<1>* b, size_t n, numcmp<1>& cmp)
{
    if (n < 4096) {
        std::sort(b, b + n, [&cmp](const numelem<1>& x, const numelem<1>& y) { return cmp(x, y) < 0; });
        return;
    }
    radix_first(b, n);
}

// Two double keys: the radix sort by the first, then each run of equal first keys (-0 and +0
// together) by the second. Typical runs are short, so the second step costs little.
void distinct_sort(numelem<2>* b, size_t n, numcmp<2>& cmp)
{
    if (n < 4096) {
        std::sort(b, b + n, [&cmp](const numelem<2>& x, const numelem<2>& y) { return cmp(x, y) < 0; });
        return;
    }
    radix_first(b, n);
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n && b[j].k[0] == b[i].k[0]) ++j;
        if (j - i == 2) {
            if (b[i + 1].k[1] < b[i].k[1]) std::swap(b[i], b[i + 1]);
        } else if (j - i > 2) {
            std::sort(b + i, b + j,
                      [](const numelem<2>& x, const numelem<2>& y) { return x.k[1] < y.k[1]; });
        }
        i = j;
    }
}

// The record of a handle: the handle itself, or through the map when handles are observations.
inline int64_t recof(int32_t h, bool viamap) { return viamap ? mapj[h - 1] : h; }

// Whether v is one of the missing values . .a .. .z; its letter number to *code.
inline bool missingcode(double v, int* code)
{
    const uint64_t u = std::bit_cast<uint64_t>(v), u0 = std::bit_cast<uint64_t>(misval);
    if (u < u0 || ((u - u0) & ((uint64_t{1} << 40) - 1)) != 0 || ((u - u0) >> 40) > 26) return false;
    if (code) *code = static_cast<int>((u - u0) >> 40);
    return true;
}

// Ranks straight from one numeric key when its values are integers in a range narrow enough
// for ties to be certain (fewer possible values than elements): the value less the least,
// missing values after the largest in their order. Ranks compare as the values do, so the
// exchange sequence runs on them with no sort to find them and no array of doubles. Returns
// the elements {rank, position}, or null when the key does not qualify.
big_array<sortengine::rankel> direct_ranks(const int32_t* recs, int n, bool viamap, int key)
{
    const unsigned char t = typlist[key - 1];
    const char* base = xtraptr + mapi[key - 1];
    double lo = 0, hi = 0;
    bool any = false;
    for (int p = 0; p < n; ++p) {
        const double v = keyval(nxget(t, base + recof(recs[p], viamap) * recstride));
        if (v >= misval) {
            if (!missingcode(v, nullptr)) return nullptr;
        } else {
            if (v != std::trunc(v)) return nullptr;
            if (!any || v < lo) lo = v;
            if (!any || v > hi) hi = v;
            any = true;
        }
    }
    // Values lo..hi and 27 missing values: fewer than n of them leaves a tie for sure.
    const double span = any ? hi - lo + 1 : 0;
    if (!(span + 27 < n)) return nullptr;
    auto w = big_array_of<sortengine::rankel>(static_cast<size_t>(n));
    if (!w) throw std::bad_alloc();
    const uint32_t top = static_cast<uint32_t>(span);
    for (int p = 0; p < n; ++p) {
        const double v = keyval(nxget(t, base + recof(recs[p], viamap) * recstride));
        int code = 0;
        const uint32_t r = v >= misval ? (missingcode(v, &code), top + static_cast<uint32_t>(code))
                                       : static_cast<uint32_t>(v - lo);
        w[p] = sortengine::rankel{r, p};
    }
    return w;
}

bool allnumeric(const int32_t* keys, int nkeys)
{
    for (int k = 0; k < nkeys; ++k)
        if (isstrtype(typlist[keys[k] - 1])) return false;
    return true;
}

// The order test read in place: whether recs[0..n-1] are already in key order (*how set to
// all_equal or ascending, *rc to stopflag after a Break). Sorted and constant keys then need
// no extracted copy and no write-back; unsorted input stops at its first descent.
bool inorder(const int32_t* recs, int n, bool viamap, const int32_t* keys, int nkeys, sortengine::outcome* how,
             int* rc)
{
    *how = sortengine::all_equal;
    *rc = 0;
    // Records are reached through a permutation: fetch ahead so the misses overlap.
    constexpr int ahead = 16;
    if (nkeys == 1 && allnumeric(keys, 1)) {
        const unsigned char t = typlist[keys[0] - 1];
        const char* base = xtraptr + mapi[keys[0] - 1];
        double prev = keyval(nxget(t, base + recof(recs[0], viamap) * recstride));
        bool up = false;
        for (int p = 1; p < n; ++p) {
            if (poll_break()) {
                *how = sortengine::all_equal;
                *rc = stopflag;
                return true;
            }
            if (p + ahead < n) __builtin_prefetch(base + recof(recs[p + ahead], viamap) * recstride);
            const double v = keyval(nxget(t, base + recof(recs[p], viamap) * recstride));
            if (v < prev) return false;
            up |= v > prev;
            prev = v;
        }
        *how = up ? sortengine::ascending : sortengine::all_equal;
        return true;
    }
    struct col {
        unsigned char t;
        const char* base;
    };
    std::vector<col> cols;
    for (int k = 0; k < nkeys; ++k) cols.push_back({typlist[keys[k] - 1], xtraptr + mapi[keys[k] - 1]});
    bool up = false;
    const char* rprev = xtraptr + recof(recs[0], viamap) * recstride;
    for (int p = 1; p < n; ++p) {
        if (poll_break()) {
            *how = sortengine::all_equal;
            *rc = stopflag;
            return true;
        }
        if (p + ahead < n) __builtin_prefetch(xtraptr + recof(recs[p + ahead], viamap) * recstride + mapi[keys[0] - 1]);
        const char* rcur = xtraptr + recof(recs[p], viamap) * recstride;
        int d = 0;
        for (const col& c : cols) {
            const char* x = c.base - xtraptr + rprev;
            const char* y = c.base - xtraptr + rcur;
            d = isstrtype(c.t) ? scmp(x, y, c.t) : dcmp(keyval(nxget(c.t, x)), keyval(nxget(c.t, y)));
            if (d) break;
        }
        if (d > 0) return false;
        up |= d < 0;
        rprev = rcur;
    }
    *how = up ? sortengine::ascending : sortengine::all_equal;
    return true;
}

// A stable sort whose first key holds few integer values (direct_ranks' elements w): the
// positions counted into place by rank, which is the order the exchange sequence gives when
// the last key (the observation number) breaks every tie. The outcome and the generator's
// steps are the sequence's: a strictly descending input is reversed without the generator.
void counting_order(const sortengine::rankel* w, int n, int first, int64_t shuffles, int32_t* order,
                    sortengine::outcome* how)
{
    uint32_t top = 0;
    bool descending = true;
    for (int p = 0; p < n; ++p) {
        top = std::max(top, w[p].rank);
        if (p && !(w[p].rank < w[p - 1].rank)) descending = false;
    }
    std::vector<int32_t> start(static_cast<size_t>(top) + 2, 0);
    for (int p = 0; p < n; ++p) ++start[w[p].rank + 1];
    for (uint32_t r = 0; r <= top; ++r) start[r + 1] += start[r];
    for (int p = 0; p < n; ++p) order[start[w[p].rank]++] = w[p].pos;
    if (descending) {
        *how = sortengine::reversed;
        return;
    }
    *how = sortengine::shuffled;
    srndobs(first, first + n - 1);
    skiprndobs(2 * shuffles);
}

// The keys of one element, made comparable byte by byte for equality: a string's bytes to its
// end and zeros after it, a number as its double with NaN read as missing and -0 as +0.
struct keybytes {
    struct part {
        unsigned char t;
        int off;    // in the record
        int at;     // in the key bytes
    };
    std::vector<part> parts;
    int len = 0;
    keybytes(const int32_t* keys, int nkeys)
    {
        for (int k = 0; k < nkeys; ++k) {
            const unsigned char t = typlist[keys[k] - 1];
            parts.push_back({t, mapi[keys[k] - 1], len});
            len += isstrtype(t) ? t : 8;
        }
    }
    void make(const char* rec, unsigned char* out) const
    {
        for (const part& q : parts) {
            if (isstrtype(q.t)) {
                const size_t l = strnlen(rec + q.off, q.t);
                std::memcpy(out + q.at, rec + q.off, l);
                std::memset(out + q.at + l, 0, q.t - l);
            } else {
                double v = keyval(nxget(q.t, rec + q.off));
                if (v == 0) v = 0;
                std::memcpy(out + q.at, &v, 8);
            }
        }
    }
    int compare(const unsigned char* x, const unsigned char* y) const
    {
        for (const part& q : parts) {
            if (isstrtype(q.t)) {
                if (int c = std::memcmp(x + q.at, y + q.at, q.t)) return c < 0 ? -1 : 1;
            } else {
                double u, v;
                std::memcpy(&u, x + q.at, 8);
                std::memcpy(&v, y + q.at, 8);
                if (int c = dcmp(u, v)) return c;
            }
        }
        return 0;
    }
};

inline uint64_t hashbytes(const unsigned char* b, int len)
{
    uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(len);
    int i = 0;
    for (; i + 8 <= len; i += 8) {
        uint64_t w;
        std::memcpy(&w, b + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    if (i < len) {
        uint64_t w = 0;
        std::memcpy(&w, b + i, static_cast<size_t>(len - i));
        h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    }
    return h ^ (h >> 29);
}

// Dense ranks of the values of keys[0..nkeys-1] (0 for the least, equal values one rank) into
// rank[p], each element's keys looked up in a table of the values met so far, the values then
// put in order; how many elements hold each rank into *held. False (rank[] partly written) when
// they take more than `most` distinct values: a sort serves better then.
bool value_ranks(const int32_t* recs, int n, bool viamap, const int32_t* keys, int nkeys, uint32_t most,
                 uint32_t* rank, std::vector<uint32_t>* held)
{
    const keybytes kb(keys, nkeys);
    const size_t len = static_cast<size_t>(kb.len);
    if (most < 2) return false;
    size_t slots = 1;
    while (slots < 2 * static_cast<size_t>(most)) slots <<= 1;
    std::vector<uint32_t> table(slots, UINT32_MAX);
    std::vector<unsigned char> vals;   // the distinct values, len bytes each
    std::vector<uint32_t> count;
    std::vector<unsigned char> cur(len);
    constexpr int ahead = 16;
    const bool words16 = nkeys == 1 && isstrtype(typlist[keys[0] - 1]) && len <= 16;
    if (words16) {
        // One string of at most 16 bytes: its value as two words, the bytes from its end on
        // cleared (a word's first zero byte is the lowest one the test below flags), hashed
        // and compared as words.
        std::vector<uint64_t> words;   // the distinct values, two words each
        const int off = mapi[keys[0] - 1];
        constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        auto upto_zero = [](uint64_t w, uint64_t z) {
            const int at = std::countr_zero(z) / 8;
            return at ? w & ((uint64_t{1} << (8 * at)) - 1) : 0;
        };
        for (int p = 0; p < n; ++p) {
            if ((p & 0xFFFF) == 0 && poll_break_n(0x10000)) return false;
            if (p + ahead < n) __builtin_prefetch(xtraptr + recof(recs[p + ahead], viamap) * recstride + off);
            unsigned char buf[16] = {};
            std::memcpy(buf, xtraptr + recof(recs[p], viamap) * recstride + off, len);
            uint64_t w0, w1;
            std::memcpy(&w0, buf, 8);
            std::memcpy(&w1, buf + 8, 8);
            if (const uint64_t z0 = (w0 - ones) & ~w0 & highs) {
                w0 = upto_zero(w0, z0);
                w1 = 0;
            } else if (const uint64_t z1 = (w1 - ones) & ~w1 & highs) {
                w1 = upto_zero(w1, z1);
            }
            uint64_t hv = (w0 ^ 0x9E3779B97F4A7C15ull) * 0xFF51AFD7ED558CCDull;
            hv = (hv ^ (hv >> 32) ^ w1) * 0xC4CEB9FE1A85EC53ull;
            size_t h = (hv ^ (hv >> 29)) & (slots - 1);
            uint32_t g;
            for (;;) {
                g = table[h];
                if (g == UINT32_MAX) {
                    g = static_cast<uint32_t>(count.size());
                    if (g == most) return false;
                    table[h] = g;
                    words.push_back(w0);
                    words.push_back(w1);
                    std::memcpy(buf, &w0, 8);
                    std::memcpy(buf + 8, &w1, 8);
                    vals.insert(vals.end(), buf, buf + len);
                    count.push_back(0);
                    break;
                }
                if (words[2 * g] == w0 && words[2 * g + 1] == w1) break;
                h = (h + 1) & (slots - 1);
            }
            ++count[g];
            rank[p] = g;
        }
    }
    for (int p = 0; p < n && !words16; ++p) {
        if ((p & 0xFFFF) == 0 && poll_break_n(0x10000)) return false;
        if (p + ahead < n) __builtin_prefetch(xtraptr + recof(recs[p + ahead], viamap) * recstride);
        kb.make(xtraptr + recof(recs[p], viamap) * recstride, cur.data());
        size_t h = hashbytes(cur.data(), kb.len) & (slots - 1);
        uint32_t g;
        for (;;) {
            g = table[h];
            if (g == UINT32_MAX) {
                g = static_cast<uint32_t>(count.size());
                if (g == most) return false;
                table[h] = g;
                vals.insert(vals.end(), cur.begin(), cur.end());
                count.push_back(0);
                break;
            }
            if (std::memcmp(vals.data() + g * len, cur.data(), len) == 0) break;
            h = (h + 1) & (slots - 1);
        }
        ++count[g];
        rank[p] = g;
    }
    std::vector<uint32_t> sorted(count.size());
    for (uint32_t g = 0; g < sorted.size(); ++g) sorted[g] = g;
    std::sort(sorted.begin(), sorted.end(), [&](uint32_t x, uint32_t y) {
        return kb.compare(vals.data() + x * len, vals.data() + y * len) < 0;
    });
    std::vector<uint32_t> place(count.size());
    held->assign(count.size(), 0);
    for (uint32_t r = 0; r < sorted.size(); ++r) {
        place[sorted[r]] = r;
        (*held)[r] = count[sorted[r]];
    }
    for (int p = 0; p < n; ++p) rank[p] = place[rank[p]];
    return true;
}

// The positions 0..n-1 into order[] in the order of keys[0..nkeys-1], ties by position, by
// stable passes from the last key to the first: a counting pass for a key of few whole-number
// values, or by the rank of its value for a string of few values (value_ranks); else passes over 11-bit digits of 64-bit words that order as the key does (a
// number's bits; a string's bytes eight at a time, the last eight first, zero after its end).
// A digit that is the same in every word needs no pass. Returns stopflag (after a Break the
// order is partly sorted, and valid).
int radix_order(const int32_t* recs, int n, bool viamap, const int32_t* keys, int nkeys, int32_t* order)
{
    for (int p = 0; p < n; ++p) order[p] = p;
    auto spare = big_array_of<int32_t>(static_cast<size_t>(n));
    auto vals = big_array_of<uint64_t>(static_cast<size_t>(n));
    auto ranks = big_array_of<uint32_t>(static_cast<size_t>(n));
    if (!spare || !vals || !ranks) throw std::bad_alloc();
    std::vector<uint32_t> held;
    int32_t* src = order;
    int32_t* dst = spare.get();
    // One stable pass of src into dst by the digit d(p) < buckets of each position p.
    auto pass = [&](size_t buckets, auto&& d) {
        std::vector<int32_t> start(buckets + 1, 0);
        for (int p = 0; p < n; ++p) ++start[d(p) + 1];
        for (size_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
        for (int i = 0; i < n; ++i) {
            const int32_t p = src[i];
            dst[start[d(p)]++] = p;
        }
        std::swap(src, dst);
    };
    // Passes by the words in vals, least significant digit first.
    auto by_words = [&]() {
        constexpr int bits = 11, digits = 6;
        constexpr uint64_t mask = (uint64_t{1} << bits) - 1;
        uint64_t any = 0, all = ~uint64_t{0};
        for (int p = 0; p < n; ++p) {
            any |= vals[p];
            all &= vals[p];
        }
        const uint64_t varying = any ^ all;
        for (int d = 0; d < digits; ++d)
            if ((varying >> (d * bits)) & mask)
                pass(mask + 1, [&](int32_t p) { return static_cast<size_t>((vals[p] >> (d * bits)) & mask); });
    };
    int rc = 0;
    for (int k = nkeys - 1; k >= 0; --k) {
        if (poll_break()) {
            rc = stopflag;
            break;
        }
        const unsigned char t = typlist[keys[k] - 1];
        const char* base = xtraptr + mapi[keys[k] - 1];
        auto at = [&](int32_t p) { return base + recof(recs[p], viamap) * recstride; };
        if (isstrtype(t)) {
            // A string of few values: one counting pass by the rank of its value.
            if (value_ranks(recs, n, viamap, keys + k, 1, 1 << 16, ranks.get(), &held)) {
                pass(held.size(), [&](int32_t p) { return static_cast<size_t>(ranks[p]); });
                continue;
            }
            for (int c = (t + 7) / 8 - 1; c >= 0; --c) {
                for (int p = 0; p < n; ++p) {
                    const char* q = at(p);
                    const int len = static_cast<int>(strnlen(q, static_cast<size_t>(t)));
                    uint64_t u = 0;
                    for (int b = 8 * c; b < 8 * c + 8; ++b) u = u << 8 | (b < len ? static_cast<unsigned char>(q[b]) : 0u);
                    vals[p] = u;
                }
                by_words();
            }
            continue;
        }
        // Whole numbers within a span of about n take one counting pass by rank (the value
        // less the least; missing values after the largest, in their order).
        double lo = 0, hi = 0;
        bool whole = true, any = false;
        for (int p = 0; p < n; ++p) {
            double v = keyval(nxget(t, at(p)));
            if (v == 0) v = 0;   // -0 ties with +0
            vals[p] = std::bit_cast<uint64_t>(v);
            if (!whole) continue;
            if (v >= misval) {
                whole = missingcode(v, nullptr);
            } else if (v != std::trunc(v)) {
                whole = false;
            } else {
                if (!any || v < lo) lo = v;
                if (!any || v > hi) hi = v;
                any = true;
            }
        }
        const double span = any ? hi - lo + 1 : 0;
        if (whole && span <= static_cast<double>(n) + 65536) {
            const uint32_t top = static_cast<uint32_t>(span);
            for (int p = 0; p < n; ++p) {
                const double v = std::bit_cast<double>(vals[p]);
                int code = 0;
                vals[p] = v >= misval ? (missingcode(v, &code), top + static_cast<uint32_t>(code))
                                      : static_cast<uint64_t>(v - lo);
            }
            pass(static_cast<size_t>(top) + 27, [&](int32_t p) { return static_cast<size_t>(vals[p]); });
            continue;
        }
        for (int p = 0; p < n; ++p) vals[p] = orderbits(std::bit_cast<double>(vals[p]));
        by_words();
    }
    if (src != order) std::copy(src, src + n, order);
    return rc;
}

// A stable sort by keys[0..nkeys-1], the handles' order breaking the ties: no two elements
// tie, so the exchange sequence could only reach the one order of the keys and then the
// positions, which radix_order builds. The outcome and the generator's steps are the
// sequence's. Returns stopflag (after a Break the order is partly sorted, and valid).
int stable_order(const int32_t* recs, int n, bool viamap, const int32_t* keys, int nkeys, int first,
                 int64_t shuffles, int32_t* order, sortengine::outcome* how)
{
    *how = sortengine::shuffled;
    if (int rc = radix_order(recs, n, viamap, keys, nkeys, order)) return rc;
    bool reversed = true;
    for (int p = 0; p < n && reversed; ++p) reversed = order[p] == n - 1 - p;
    if (reversed) {
        *how = sortengine::reversed;
        return 0;
    }
    srndobs(first, first + n - 1);
    skiprndobs(2 * shuffles);
    return poll_break() ? stopflag : 0;
}

// Compares two handles by the keys read from their records: the sort of last resort, with no
// copy of the keys.
struct reccmp {
    const int32_t* keys;
    int nkeys;
    bool viamap;
    int operator()(int32_t x, int32_t y) const
    {
        const char* rx = xtraptr + recof(x, viamap) * recstride;
        const char* ry = xtraptr + recof(y, viamap) * recstride;
        for (int k = 0; k < nkeys; ++k) {
            const unsigned char t = typlist[keys[k] - 1];
            const int off = mapi[keys[k] - 1];
            const int d = isstrtype(t) ? scmp(rx + off, ry + off, t)
                                       : dcmp(keyval(nxget(t, rx + off)), keyval(nxget(t, ry + off)));
            if (d) return d;
        }
        return 0;
    }
};

// How recs[0..n-1] stand by cmp before anything moves: all equal, ascending (ties allowed),
// descending (ties allowed), or neither; broken when Break came while looking.
enum class presort { all_equal, ascending, descending, shuffled, broken };
presort presorted(const int32_t* recs, int n, const reccmp& cmp)
{
    int i = 0, d = 0;
    for (; i + 1 < n && d == 0; ++i) {
        if (poll_break()) return presort::broken;
        d = cmp(recs[i], recs[i + 1]);
    }
    if (d == 0) return presort::all_equal;
    for (int j = i; j + 1 < n; ++j) {
        if ((j & 0xFFFF) == 0 && poll_break_n(0x10000)) return presort::broken;
        const int e = cmp(recs[j], recs[j + 1]);
        if (e != 0 && e != d) return presort::shuffled;
    }
    return d < 0 ? presort::ascending : presort::descending;
}

// Ranks for the exchange sequence when the keys take few distinct values (value_ranks): w[p]
// receives {2r + (tied), p}, as the ranks from a sorted order would be. Gives up (false) when
// the values outnumber what a table serves well; then a sort finds the ranks.
bool few_values_ranks(const int32_t* recs, int n, bool viamap, const int32_t* keys, int nkeys,
                      sortengine::rankel* w)
{
    const uint32_t most = static_cast<uint32_t>(std::min<int64_t>(1 << 16, n / 4));
    // The ranks are written into the first half of each element, then spread in place from
    // the last element down (w[p] is at or after the p-th 32-bit word).
    uint32_t* rank = reinterpret_cast<uint32_t*>(w);
    std::vector<uint32_t> held;
    if (!value_ranks(recs, n, viamap, keys, nkeys, most, rank, &held)) return false;
    for (int p = n - 1; p >= 0; --p) {
        const uint32_t r = rank[p];
        w[p] = sortengine::rankel{2 * r + (held[r] > 1 ? 1u : 0u), p};
    }
    return true;
}

// Whether the first key alone puts the elements in order, no two of its values equal: then its
// order is the result, and the later keys are never read. A few thousand elements are looked
// at first, as keys with many ties show one among them; then, for a key of whole numbers in a
// narrow range, the positions go into a table by value (a place already taken is a tie). Other
// keys are left to the passes over every key: sorting by such a key alone first costs more than
// those passes save. Fills order[] when true. *rc: stopflag after a Break.
bool first_key_alone(const int32_t* recs, int n, bool viamap, int key, int32_t* order, int* rc)
{
    *rc = 0;
    const unsigned char t = typlist[key - 1];
    if (isstrtype(t) || n < 2) return false;
    const char* base = xtraptr + mapi[key - 1];
    auto val = [&](int p) {
        const double v = keyval(nxget(t, base + recof(recs[p], viamap) * recstride));
        return v == 0 ? 0.0 : v;
    };
    {
        std::vector<double> some(static_cast<size_t>(std::min(n, 4096)));
        for (size_t p = 0; p < some.size(); ++p) some[p] = val(static_cast<int>(p));
        std::sort(some.begin(), some.end());
        if (std::adjacent_find(some.begin(), some.end()) != some.end()) return false;
    }
    constexpr int ahead = 16;
    double lo = 0, hi = 0;
    bool whole = true;
    for (int p = 0; p < n && whole; ++p) {
        if ((p & 0xFFFF) == 0 && poll_break_n(0x10000)) {
            *rc = stopflag;
            return false;
        }
        if (p + ahead < n) __builtin_prefetch(base + recof(recs[p + ahead], viamap) * recstride);
        const double v = val(p);
        whole = v < misval && v == std::trunc(v);   // a missing value: left to the passes
        if (!p || v < lo) lo = v;
        if (!p || v > hi) hi = v;
    }
    if (whole && hi - lo < 4.0 * n + 65536) {
        const size_t range = static_cast<size_t>(hi - lo) + 1;
        auto slot = big_array_of<int32_t>(range);
        if (!slot) throw std::bad_alloc();
        std::fill(slot.get(), slot.get() + range, -1);
        for (int p = 0; p < n; ++p) {
            if (p + ahead < n) __builtin_prefetch(base + recof(recs[p + ahead], viamap) * recstride);
            int32_t& s = slot[static_cast<size_t>(val(p) - lo)];
            if (s >= 0) return false;
            s = p;
        }
        int j = 0;
        for (size_t r = 0; r < range; ++r)
            if (slot[r] >= 0) order[j++] = slot[r];
        *rc = poll_break() ? stopflag : 0;
        return true;
    }
    return false;
}

// Keys that are all whole numbers (missing values allowed) or strings of few values, whose
// ranges multiplied stay below 2^63: the keys of an element as one word, each key a digit of a
// mixed radix in the order of the keys, so that words compare as the keys do. A string is the
// rank of its value among at most 65,536 (value_ranks). A byte, int or long is its stored integer
// less the least the type holds (its missing values are stored above its largest value, in
// their order), read with no pass to find its range; a float or double of whole numbers is its
// value less the least (its missing values after the largest), after a pass that finds them.
// The words and positions are then put in order by their leading bits (one pass over memory
// into buckets of about a thousand), each bucket by passes over digits of the bits that vary
// in it, least significant first, while it is in the cache. Fills order[] with the sorted
// positions and tied[k] with whether the k-th and the next are equal, *distinct with whether
// none are; false when the keys do not qualify (nothing written). *rc: stopflag after a Break.
struct wholekey {
    unsigned char t;
    int off;
    double lo;
    uint64_t range;            // a float or double: the values lo.. and 27 missing values
    const uint32_t* ranks;     // a string: the rank of each element's value
    uint64_t rank(const char* rec, int p) const
    {
        if (ranks) return ranks[p];
        switch (t) {
        case nx_byte: return static_cast<uint64_t>(static_cast<signed char>(rec[off]) + 128);
        case nx_int: {
            int16_t s;
            std::memcpy(&s, rec + off, 2);
            return static_cast<uint64_t>(s + 32768);
        }
        case nx_long: {
            int32_t l;
            std::memcpy(&l, rec + off, 4);
            return static_cast<uint64_t>(static_cast<int64_t>(l) + 2147483648ll);
        }
        default: break;
        }
        const double v = keyval(nxget(t, rec + off));
        int code = 0;
        return v >= misval ? (missingcode(v, &code), range - 27 + static_cast<uint64_t>(code))
                           : static_cast<uint64_t>(v - lo);
    }
};

inline bool stored_integer(unsigned char t) { return t == nx_byte || t == nx_int || t == nx_long; }

struct packedel {
    uint64_t k;
    int32_t pos;
};

// Sorts b[0..m-1] by k: passes over digits of the bits that vary among them, least
// significant first, or insertion for a few; tmp has room for m. The result ends in b.
void bucket_sort(packedel* b, packedel* tmp, size_t m)
{
    if (m < 48) {
        for (size_t i = 1; i < m; ++i) {
            const packedel e = b[i];
            size_t j = i;
            for (; j > 0 && b[j - 1].k > e.k; --j) b[j] = b[j - 1];
            b[j] = e;
        }
        return;
    }
    uint64_t all = ~uint64_t{0}, some = 0;
    for (size_t i = 0; i < m; ++i) {
        all &= b[i].k;
        some |= b[i].k;
    }
    uint64_t varying = all ^ some;
    // The digits: 11 bits from each lowest varying bit not yet covered (8 for a small bucket),
    // their counts taken in one pass.
    const int dw = m < 512 ? 8 : 11;
    int at[8], nd = 0;
    while (varying && nd < 8) {
        const int s = std::countr_zero(varying);
        at[nd++] = s;
        varying &= s + dw < 64 ? ~((uint64_t{1} << (s + dw)) - 1) : 0;
    }
    const uint64_t mask = (uint64_t{1} << dw) - 1;
    uint32_t h[8][2048];
    for (int d = 0; d < nd; ++d) std::memset(h[d], 0, sizeof(uint32_t) << dw);
    for (size_t i = 0; i < m; ++i)
        for (int d = 0; d < nd; ++d) ++h[d][(b[i].k >> at[d]) & mask];
    packedel* src = b;
    packedel* dst = tmp;
    for (int d = 0; d < nd; ++d) {
        uint32_t sum = 0;
        for (uint64_t v = 0; v <= mask; ++v) {
            const uint32_t x = h[d][v];
            h[d][v] = sum;
            sum += x;
        }
        const int s = at[d];
        for (size_t i = 0; i < m; ++i) dst[h[d][(src[i].k >> s) & mask]++] = src[i];
        std::swap(src, dst);
    }
    if (src != b) std::copy(src, src + m, b);
}

bool packed_order(const int32_t* recs, int n, bool viamap, const int32_t* keys, int nkeys, int32_t* order,
                  unsigned char* tied, bool* distinct, int* rc)
{
    *rc = 0;
    std::vector<wholekey> ks;
    bool scan = false;
    for (int k = 0; k < nkeys; ++k) {
        const unsigned char t = typlist[keys[k] - 1];
        ks.push_back({t, mapi[keys[k] - 1], 0, t == nx_byte ? 256u : t == nx_int ? 65536u : uint64_t{1} << 32, nullptr});
        scan |= !stored_integer(t) && !isstrtype(t);
    }
    // A string key of few values: the ranks of its values from a table of them.
    std::vector<big_array<uint32_t>> strranks;
    for (size_t k = 0; k < ks.size(); ++k) {
        if (!isstrtype(ks[k].t)) continue;
        strranks.push_back(big_array_of<uint32_t>(static_cast<size_t>(n)));
        if (!strranks.back()) throw std::bad_alloc();
        std::vector<uint32_t> held;
        if (!value_ranks(recs, n, viamap, keys + k, 1, 1 << 16, strranks.back().get(), &held)) {
            *rc = poll_break() ? stopflag : 0;
            return *rc != 0;
        }
        ks[k].ranks = strranks.back().get();
        ks[k].range = held.size();
    }
    constexpr int ahead = 16;
    auto rec = [&](int p) { return xtraptr + recof(recs[p], viamap) * recstride; };
    if (scan) {
        std::vector<double> lo(ks.size(), 0), hi(ks.size(), 0);
        std::vector<char> any(ks.size(), 0);
        for (int p = 0; p < n; ++p) {
            if ((p & 0xFFFF) == 0 && poll_break_n(0x10000)) {
                *rc = stopflag;
                return true;
            }
            if (p + ahead < n) __builtin_prefetch(rec(p + ahead) + ks[0].off);
            const char* r = rec(p);
            for (size_t k = 0; k < ks.size(); ++k) {
                if (stored_integer(ks[k].t) || ks[k].ranks) continue;
                const double v = keyval(nxget(ks[k].t, r + ks[k].off));
                if (v >= misval) {
                    if (!missingcode(v, nullptr)) return false;
                } else {
                    if (v != std::trunc(v)) return false;
                    if (!any[k] || v < lo[k]) lo[k] = v;
                    if (!any[k] || v > hi[k]) hi[k] = v;
                    any[k] = 1;
                }
            }
        }
        for (size_t k = 0; k < ks.size(); ++k) {
            if (stored_integer(ks[k].t) || ks[k].ranks) continue;
            ks[k].lo = lo[k];
            const double span = any[k] ? hi[k] - lo[k] + 1 : 0;
            if (!(span < 9.2e18)) return false;
            ks[k].range = static_cast<uint64_t>(span) + 27;
        }
    }
    double total = 1;
    for (const wholekey& q : ks) total *= static_cast<double>(q.range);
    if (!(total < 9.2e18)) return false;
    if (poll_break()) {
        *rc = stopflag;
        return true;
    }
    auto a = big_array_of<packedel>(static_cast<size_t>(n));
    auto b = big_array_of<packedel>(static_cast<size_t>(n));
    if (!a || !b) throw std::bad_alloc();
    uint64_t all = ~uint64_t{0}, some = 0;
    for (int p = 0; p < n; ++p) {
        if (p + ahead < n) __builtin_prefetch(rec(p + ahead) + ks[0].off);
        const char* r = rec(p);
        uint64_t u = 0;
        for (const wholekey& q : ks) u = u * q.range + q.rank(r, p);
        a[p] = packedel{u, p};
        all &= u;
        some |= u;
    }
    const uint64_t varying = all ^ some;
    const int width = varying ? 64 - std::countl_zero(varying) : 0;
    // The leading digit: buckets of about a thousand elements, at most 4096 of them.
    int lead = std::bit_width(static_cast<unsigned>(n)) - 10;
    lead = std::clamp(lead, 0, std::min(12, width));
    const int shift = width - lead;
    const uint64_t leadmask = (uint64_t{1} << lead) - 1;   // the bits above are the same in every word
    std::vector<uint32_t> start((size_t{1} << lead) + 1, 0);
    for (int p = 0; p < n; ++p) ++start[((a[p].k >> shift) & leadmask) + 1];
    for (size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
    {
        std::vector<uint32_t> at(start.begin(), start.end() - 1);
        for (int p = 0; p < n; ++p) b[at[(a[p].k >> shift) & leadmask]++] = a[p];
    }
    bool none = true;
    for (size_t d = 0; d + 1 < start.size(); ++d) {
        if ((d & 63) == 0 && poll_break()) {
            *rc = stopflag;
            return true;
        }
        const size_t s = start[d], m = start[d + 1] - s;
        if (!m) continue;
        bucket_sort(b.get() + s, a.get() + s, m);
    }
    const packedel* src = b.get();
    for (int k = 0; k < n; ++k) {
        order[k] = src[k].pos;
        tied[k] = k + 1 < n && src[k].k == src[k + 1].k;
        none &= !tied[k];
    }
    *distinct = none;
    return true;
}

// Sorts by a string key, or by three keys and more: the order test as the exchange sequence
// makes it, then the ranks of the keys (from a table of their values when they are few, else
// from radix_order's sorted positions) and the sequence on them. With no two keys equal the
// sorted order is the one result: radix_order's, the generator stepped as the shuffle would
// step it. Returns stopflag; order[] as in order_sort.
int keyed_order(const int32_t* recs, int n, bool viamap, const int32_t* keys, int nkeys, int first,
                int64_t shuffles, int32_t* order, sortengine::outcome* how)
{
    const reccmp cmp{keys, nkeys, viamap};
    for (int p = 0; p < n; ++p) order[p] = p;
    *how = sortengine::all_equal;
    switch (presorted(recs, n, cmp)) {
    case presort::broken: return stopflag;
    case presort::all_equal: return 0;
    case presort::ascending: *how = sortengine::ascending; return poll_break() ? stopflag : 0;
    case presort::descending:
        *how = sortengine::reversed;
        for (int p = 0; p < n; ++p) order[p] = n - 1 - p;
        return poll_break() ? stopflag : 0;
    case presort::shuffled: break;
    }
    *how = sortengine::shuffled;
    auto w = big_array_of<sortengine::rankel>(static_cast<size_t>(n));
    if (!w) throw std::bad_alloc();
    if (!few_values_ranks(recs, n, viamap, keys, nkeys, w.get())) {
        if (poll_break()) return stopflag;
        auto tied = big_array_of<unsigned char>(static_cast<size_t>(n));
        if (!tied) throw std::bad_alloc();
        constexpr int ahead = 16;
        bool distinct = true;
        int rc = 0;
        if (first_key_alone(recs, n, viamap, keys[0], order, &rc) || rc) {
            if (rc) return rc;
        } else if (packed_order(recs, n, viamap, keys, nkeys, order, tied.get(), &distinct, &rc)) {
            if (rc) return rc;
        } else if ((rc = radix_order(recs, n, viamap, keys, nkeys, order))) {
            return rc;
        } else {
            // Equal neighbours in the sorted order: the ties.
            for (int k = 0; k + 1 < n; ++k) {
                if ((k & 0xFFFF) == 0 && poll_break_n(0x10000)) return stopflag;
                // Two steps ahead: the handle, then the record it names.
                if (k + 2 * ahead < n) __builtin_prefetch(recs + order[k + 2 * ahead]);
                if (k + ahead < n) __builtin_prefetch(xtraptr + recof(recs[order[k + ahead]], viamap) * recstride + mapi[keys[0] - 1]);
                tied[k] = cmp(recs[order[k]], recs[order[k + 1]]) == 0;
                distinct &= !tied[k];
            }
        }
        if (distinct) {
            srndobs(first, first + n - 1);
            skiprndobs(2 * shuffles);
            return 0;
        }
        uint32_t r = 0;
        bool prevtie = false;
        for (int k = 0; k < n; ++k) {
            if (k + ahead < n) __builtin_prefetch(w.get() + order[k + ahead], 1);
            const bool nexttie = k + 1 < n && tied[k];
            if (k && !prevtie) r += 2;
            w[order[k]] = sortengine::rankel{r | static_cast<uint32_t>(prevtie || nexttie), order[k]};
            prevtie = nexttie;
        }
    }
    sortengine::rankcmp rcmp;
    sortengine::run_sequence(w.get(), n, first, shuffles, rcmp, sortengine::untied_settled());
    for (int p = 0; p < n; ++p) order[p] = w[p].pos;
    return stopflag;
}

// When there is no room for copies of the keys: the exchange sequence on the handles
// themselves, every comparison reading two records. Slower, but it needs no memory beyond
// the partition stack, and as every step is the sequence's the order is the same.
int sortrecs_inplace(int32_t* recs, int n, bool viamap, const int32_t* keys, int nkeys, int first,
                     int64_t shuffles, sortengine::outcome* how)
{
    reccmp cmp{keys, nkeys, viamap};
    *how = sortengine::all_equal;
    const presort stand = presorted(recs, n, cmp);
    if (stand == presort::broken) return stopflag;
    if (stand == presort::all_equal) return 0;
    if (stand == presort::ascending) {
        *how = sortengine::ascending;
        return 0;
    }
    if (stand == presort::descending) {
        *how = sortengine::reversed;
        for (int h = 0; h < n / 2; ++h) {
            if (poll_break()) return stopflag;
            std::swap(recs[h], recs[n - 1 - h]);
        }
        return 0;
    }
    *how = sortengine::shuffled;
    sortengine::run_sequence(recs, n, first, shuffles, cmp);
    return poll_break() ? stopflag : 0;
}

// Sorts recs[0..n-1] in place (handles standing for the observations or slots
// first..first+n-1: record numbers, or observation numbers when viamap) by the keys;
// shuffles: the number of random exchanges. Returns stopflag. tiebreak: the last key is the
// handles' own order (a stable sort's observation numbers), so no two elements tie.
int sortrecs_copied(int32_t* recs, int n, bool viamap, const int32_t* keys, int nkeys, int first, int64_t shuffles,
                    sortengine::outcome* how, bool tiebreak);

int sortrecs(int32_t* recs, int n, bool viamap, const int32_t* keys, int nkeys, int first, int64_t shuffles,
             sortengine::outcome* how, bool tiebreak = false)
{
    *how = sortengine::all_equal;
    // Without keys every observation compares equal (an empty _all).
    if (n == 0 || nkeys == 0) return 0;
    if (int rc = 0; inorder(recs, n, viamap, keys, nkeys, how, &rc)) return rc;
    // The sorts below copy the keys out (up to 36 bytes an element); when that room cannot be
    // had, the same sequence runs on the handles, the generator put back as it was.
    const int32_t seed = rseed, base0 = rbase;
    const double diff0 = rdiff;
    try {
        return sortrecs_copied(recs, n, viamap, keys, nkeys, first, shuffles, how, tiebreak);
    } catch (const std::bad_alloc&) {
        rseed = seed;
        rbase = base0;
        rdiff = diff0;
        return sortrecs_inplace(recs, n, viamap, keys, nkeys, first, shuffles, how);
    }
}

// sortrecs once the order test found the handles out of order: the keys are copied into
// arrays that the sorts read. Throws std::bad_alloc, with recs unchanged, when memory is short.
int sortrecs_copied(int32_t* recs, int n, bool viamap, const int32_t* keys, int nkeys, int first, int64_t shuffles,
                    sortengine::outcome* how, bool tiebreak)
{
    // The new order comes back as positions into recs.
    auto order = big_array_of<int32_t>(static_cast<size_t>(n));
    if (!order) throw std::bad_alloc();
    int rc = 0;
    const bool onenum = nkeys == 1 && allnumeric(keys, 1);
    // A stable sort by one numeric key: the ties go by the observation numbers.
    const bool stable1 = tiebreak && nkeys == 2 && allnumeric(keys, 1);
    auto direct = onenum || stable1 ? direct_ranks(recs, n, viamap, keys[0]) : big_array<sortengine::rankel>();
    if (direct && stable1) {
        counting_order(direct.get(), n, first, shuffles, order.get(), how);
        rc = poll_break() ? stopflag : 0;
    } else if (tiebreak) {
        rc = stable_order(recs, n, viamap, keys, nkeys - 1, first, shuffles, order.get(), how);
    } else if (direct) {
        sortengine::rankcmp cmp;
        rc = sortengine::order_sort(direct.get(), n, first, shuffles, cmp, order.get(), how, true);
    } else if (onenum) {
        // Written in full below: no zero-filling pass over the array first.
        auto a = big_array_of<numelem<1>>(static_cast<size_t>(n));
        if (!a) throw std::bad_alloc();
        const unsigned char t = typlist[keys[0] - 1];
        char* base = xtraptr + mapi[keys[0] - 1];
        for (int p = 0; p < n; ++p) {
            a[p].k[0] = keyval(nxget(t, base + recof(recs[p], viamap) * recstride));
            a[p].pos = p;
        }
        numcmp<1> cmp;
        rc = sortengine::order_sort(a.get(), n, first, shuffles, cmp, order.get(), how);
    } else if (nkeys == 2 && allnumeric(keys, 2)) {
        auto a = big_array_of<numelem<2>>(static_cast<size_t>(n));
        if (!a) throw std::bad_alloc();
        for (int k = 0; k < 2; ++k) {
            const unsigned char t = typlist[keys[k] - 1];
            char* base = xtraptr + mapi[keys[k] - 1];
            for (int p = 0; p < n; ++p) a[p].k[k] = keyval(nxget(t, base + recof(recs[p], viamap) * recstride));
        }
        for (int p = 0; p < n; ++p) a[p].pos = p;
        numcmp<2> cmp;
        rc = sortengine::order_sort(a.get(), n, first, shuffles, cmp, order.get(), how);
    } else {
        rc = keyed_order(recs, n, viamap, keys, nkeys, first, shuffles, order.get(), how);
    }
    if (*how == sortengine::reversed || *how == sortengine::shuffled) {
        // Handles that run up by one (the dataset's records after an earlier sort) need no lookup.
        bool run = true;
        for (int p = 1; p < n && run; ++p) run = recs[p] == recs[0] + p;
        if (run) {
            const int32_t r0 = recs[0];
            for (int p = 0; p < n; ++p) recs[p] = r0 + order[p];
        } else {
            for (int p = 0; p < n; ++p) order[p] = recs[order[p]];
            std::copy(order.get(), order.get() + n, recs);
        }
    }
    return rc;
}
}  // namespace

// ---- the dataset sort ---------------------------------------------------------------------------

namespace {
// Whether the data are known to be in the order of keys[0..n-1] over every observation: the
// keys begin the recorded sort order (which every change of a key variable clears, and which
// `by` trusts too), so their records need not be read.
bool recorded_order(const int32_t* keys, int n)
{
    if (n == 0 || nobs1 > 1 || nobs2 < nobs) return false;
    for (int k = 0; k < n; ++k)
        if (srtlist[k] != keys[k]) return false;
    return true;
}
}  // namespace

int syssort_u(int stable)
{
    const int lo = nobs1, hi = nobs2;
    sortengine::outcome how = sortengine::all_equal;
    int rc = 0;
    // The recorded keys before, to tell whether the sort order changed.
    std::vector<int16_t> keys_before;
    for (int k = 0; srtlist[k]; ++k) keys_before.push_back(srtlist[k]);
    keys_before.push_back(0);
    // Over every observation the keys are recorded again below whatever the order test says,
    // so data in the recorded order skip it.
    if (hi > lo && !recorded_order(varlist_vr, stable ? lnvar - 1 : lnvar)) {
        // Sorted in place: an unchanged order (or one cut short by a Break) is still a valid map.
        rc = sortrecs(mapj + lo - 1, hi - lo + 1, false, varlist_vr, lnvar, lo, static_cast<int64_t>(hi) - lo + 1,
                      &how, stable != 0);
        if (how != sortengine::all_equal) srtlist[0] = 0;
        if (how == sortengine::reversed || how == sortengine::shuffled)
            if (hi > mapdirty) mapdirty = hi;
    }
    identmap();
    if (!rc && lo <= 1 && hi >= nobs) {
        int nk = stable ? lnvar - 1 : lnvar;
        for (int k = 0; k < nk; ++k) srtlist[k] = static_cast<int16_t>(varlist_vr[k]);
        srtlist[nk] = 0;
    }
    // Records that moved, or other recorded keys, are a change of the data.
    bool changed = how == sortengine::reversed || how == sortengine::shuffled;
    for (size_t k = 0; !changed && k < keys_before.size(); ++k) changed = srtlist[k] != keys_before[k];
    if (changed) bump_updata();
    return rc;
}

int syssort(int stable)
{
    if (!stable || nobs2 <= nobs1) return syssort_u(0);
    if (lnvar + 1 >= maxvrl) return error(103);
    // In the recorded order the ties are already in their current order: no work variable.
    if (recorded_order(varlist_vr, lnvar)) return syssort_u(0);
    int w = addwrkvar(nx_long, 1);
    if (w < 0) return -w;
    for (int j = nobs1; j <= nobs2; ++j) istore(w, j, j);
    varlist_vr[lnvar] = w;
    varlist_rcp[lnvar] = varlist_recipe{nullptr, 0};
    ++lnvar;
    int rc = syssort_u(1);
    --lnvar;
    --nvar;
    return rc;
}

int mkidxvar(char* buf)
{
    mktmpvn(buf);
    if (int rc = addvar(buf, nx_long)) return rc;
    for (int j = 1; j <= nobs; ++j) istore(nvar, j, j);
    return 0;
}

int sysidxsort(const char* name, int fromcommand)
{
    int oldbreak = fromcommand ? -1 : setbreak(0);
    struct restore_break {
        int old;
        ~restore_break()
        {
            if (old >= 0) setbreak(old);
        }
    } guard{oldbreak};

    int idx = findvarnoab(name, 1);
    if (idx < 0) return -idx;
    bool prefix = true;
    int k = 0;
    for (; k < lnvar; ++k)
        if (srtlist[k] != varlist_vr[k]) {
            prefix = false;
            break;
        }
    bool inorder = typlist[idx - 1] == nx_long;
    for (int j = 1; inorder && j <= nobs; ++j)
        if (idata(idx, j) != j) inorder = false;
    if (prefix && inorder) {
        srtlist[lnvar] = 0;
        return 0;
    }
    srtlist[0] = 0;
    if (typlist[idx - 1] == nx_long) {
        for (int i = 1; i <= nobs; ++i) {
            for (;;) {
                int32_t v = idata(idx, i);
                if (v == i || v < 1 || v > nobs || idata(idx, v) == v) break;
                exch(i, v);
            }
        }
    }
    if (lnvar + 1 >= maxvrl) return error(103);
    varlist_vr[lnvar] = idx;
    varlist_rcp[lnvar] = varlist_recipe{nullptr, 0};
    ++lnvar;
    int32_t s1 = nobs1, s2 = nobs2;
    nobs1 = 1;
    nobs2 = nobs;
    int rc = syssort(0);
    nobs1 = s1;
    nobs2 = s2;
    --lnvar;
    if (rc == 0) reset_sort(lnvar);
    return rc;
}

// ---- index-variable sorts -----------------------------------------------------------------------

namespace {
// Sorts the slots first..last of index variable idx by keys; shuffles random exchanges.
int sortslots(const int32_t* keys, int nkeys, int idx, int first, int last, int64_t shuffles)
{
    if (last <= first) return poll_break() ? stopflag : 0;
    std::vector<int32_t> obs(static_cast<size_t>(last - first + 1));
    for (int s = first; s <= last; ++s) obs[s - first] = idata(idx, s);
    sortengine::outcome how;
    int rc = sortrecs(obs.data(), static_cast<int>(obs.size()), true, keys, nkeys, first, shuffles, &how);
    if (how == sortengine::reversed || how == sortengine::shuffled)
        for (int s = first; s <= last; ++s) istore(idx, s, obs[s - first]);
    return rc;
}
}  // namespace

int sortvar0(int var, int idx, int first, int last)
{
    if (srtlist[0] == var) return 0;
    int32_t key = var;
    return sortslots(&key, 1, idx, first, last, (static_cast<int64_t>(last) - first + 1) / 2);
}

int sortvar1(const int16_t* keys, int idx, int first, int last, int checksorted)
{
    std::vector<int32_t> k;
    for (int i = 0; keys[i]; ++i) k.push_back(keys[i]);
    if (checksorted) {
        bool prefix = !k.empty();
        for (size_t i = 0; prefix && i < k.size(); ++i)
            if (srtlist[i] != k[i]) prefix = false;
        if (prefix) return 0;
    }
    if (k.empty()) return 0;
    return sortslots(k.data(), static_cast<int>(k.size()), idx, first, last, (static_cast<int64_t>(last) - first) / 2);
}

int sortvar(int var, int idx, int first, int last, int missvar)
{
    int up = first, down = last;
    for (int j = first; j <= last; ++j) {
        if (poll_break()) return stopflag;
        bool sel = selobs(j) && (missvar == 0 || !nxismissing(nexum_data(missvar, j)));
        if (sel) istore(idx, up++, j);
        else istore(idx, down--, j);
    }
    sortvarm = up - 1;
    return sortvar0(var, idx, first, sortvarm);
}

// ---- the sort command ---------------------------------------------------------------------------

int sort()
{
    vable = 1;
    ifable = 3;
    opable = 0;
    if (int rc = parse()) return rc;
    bool stable = findopt("stable", 5, 0) != 0;
    char idxname[64];
    findargasis("index", 5, idxname, sizeof idxname);
    bool hasindex = idxname[0] != 0;
    if (int rc = chkopt()) return rc;
    if (hasindex) {
        std::string nm = idxname;
        size_t a = nm.find_first_not_of(' ');
        nm = a == std::string::npos ? "" : nm.substr(a, nm.find_last_not_of(' ') - a + 1);
        if (nm.empty() || nm.size() > 32 || nm.find(' ') != std::string::npos) return error(198);
        if (stable || orange) return error(198);
        return sysidxsort(nm.c_str(), 1);
    }
    return syssort(stable ? 1 : 0);
}

key_order::key_order(const int16_t* keys)
{
    for (int k = 0; keys[k]; ++k) cols_.push_back({mapi[keys[k] - 1], typlist[keys[k] - 1]});
}

int key_order::held_over(int from, int to, int upto) const
{
    auto rec = [](int j) { return xtraptr + static_cast<int64_t>(mapj[j - 1]) * recstride; };
    for (int j = from; j <= to && upto > 0; ++j) upto = held(rec(j - 1), rec(j), upto);
    return upto;
}

int key_order::held(const char* a, const char* b, int upto) const
{
    for (int k = 0; k < upto; ++k) {
        const col& c = cols_[static_cast<size_t>(k)];
        const int d = isstrtype(c.type) ? scmp(a + c.off, b + c.off, c.type)
                                        : dcmp(keyval(nxget(c.type, a + c.off)), keyval(nxget(c.type, b + c.off)));
        if (d > 0) return k;
        if (d < 0) return upto;
    }
    return upto;
}
