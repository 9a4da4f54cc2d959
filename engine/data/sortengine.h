// engine/data/sortengine.h: the quicksort scheme shared by the dataset sort and the index
// sorts, over an array of elements that carry their own keys.
//
// Every sort here follows one exchange sequence: an order test (nothing to do for ascending
// or all-equal data, a reversal for descending data), else a shuffle by the sort generator
// and a partitioning sort with the last element as pivot that splits off runs equal to the
// pivot. The same seed therefore gives the same order of ties. The keys are copied out of
// the dataset once, so a comparison reads adjacent memory rather than going through the
// observation map; when ties send a sort through the exchange sequence, it runs on the ranks
// of the keys, which compare exactly as the keys do.
#pragma once
#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <cstdint>
#include <new>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/poll.h"
#include "engine/base/text.h"

// The sort generator (engine/data/sort.cpp).
void srndobs(int a, int b);
int rndobs();
void skiprndobs(int64_t k);   // as k draws whose values are not needed

namespace sortengine {

enum outcome { all_equal, ascending, reversed, shuffled };

// Heap sort of a[lo..hi]: the fallback when a partition path grows far deeper than any
// shuffled input makes it (a degenerate seed, or input built against the seed).
template <class E, class C>
void heapsort(E* a, int lo, int hi, C& cmp)
{
    E* b = a + lo;
    int64_t n = static_cast<int64_t>(hi) - lo + 1;
    auto sift = [&](int64_t i, int64_t m) {
        for (;;) {
            int64_t c = 2 * i + 1;
            if (c >= m) return;
            if (c + 1 < m && cmp(b[c], b[c + 1]) < 0) ++c;
            if (cmp(b[i], b[c]) >= 0) return;
            std::swap(b[i], b[c]);
            i = c;
        }
    };
    for (int64_t i = n / 2 - 1; i >= 0; --i) sift(i, n);
    for (int64_t m = n - 1; m > 0; --m) {
        std::swap(b[0], b[m]);
        sift(0, m);
    }
}

// What the exchange sequence runs on once ties are known: the rank of an element's keys among
// the distinct keys, and the position of the element. Ranks compare exactly as the keys do,
// so every step of the sequence, and with it the order of ties, is the same; the element is
// half the size of one with a double key, and comparing is one integer test.
struct rankel {
    uint32_t rank;
    int32_t pos;
};
struct rankcmp {
    int operator()(const rankel& x, const rankel& y) const { return x.rank < y.rank ? -1 : (x.rank > y.rank ? 1 : 0); }
    int32_t pos(const rankel& x) const { return x.pos; }
};

#if defined(__SSE2__)
// The block scans for ranks, eight elements a step: the ranks compared with the pivot's four
// at a time (as unsigned numbers, through a bias), the places of the hits written from a table
// by the mask of the eight, so that the list of stops is the one the element-wise scan makes.
struct rankscan {
    uint8_t off[256][8];   // the set bits of a mask, lowest first
    uint8_t rev[256];      // a mask with its bits in reverse order
    constexpr rankscan() : off(), rev()
    {
        for (int m = 0; m < 256; ++m) {
            int k = 0, r = 0;
            for (int j = 0; j < 8; ++j) {
                if (m >> j & 1) off[m][k++] = static_cast<uint8_t>(j);
                r |= (m >> j & 1) << (7 - j);
            }
            rev[m] = static_cast<uint8_t>(r);
        }
    }
};
inline constexpr rankscan rank_scan{};

// Bit i: whether p[i]'s rank is above t (both biased by 2^31 before, as signed numbers).
inline unsigned ranks_above(const rankel* p, __m128i t)
{
    const __m128i bias = _mm_set1_epi32(INT32_MIN);
    auto four = [&](const rankel* q) {
        const __m128 x = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)));
        const __m128 y = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 2)));
        const __m128i r = _mm_xor_si128(_mm_castps_si128(_mm_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0))), bias);
        return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(r, t))));
    };
    return four(p) | four(p + 4) << 4;
}
#endif

// One partition of a[lo..hi] around the pivot a[hi], with the exchanges of the plain loop
// (i up past elements below the pivot, j down past elements above it, exchange, until they
// meet). The k-th stop of i (the k-th element from the left not below the pivot) is exchanged
// with the k-th stop of j (from the right, not above it) while they have not met, and these
// exchanges touch distinct places, so long ranges gather the stops a block at a time from
// both ends without branches and then pair them. Near the meeting point the plain loop takes
// over from the last exchanged pair: the places it scans again hold what it would have found.
// Sets *ip to where i stops and *rp to that element's comparison with the pivot (0 or +1);
// returns false after a Break.
template <class E, class C>
bool partition_step(E* a, int lo, int hi, C& cmp, int* ip, int* rp)
{
    const E piv = a[hi];
    int i = lo - 1, j = hi, rr = 0;
    constexpr int block = 128;
#if defined(__SSE2__)
    constexpr bool ranks = std::is_same_v<E, rankel> && std::is_same_v<C, rankcmp>;
#else
    constexpr bool ranks = false;
#endif
    if (hi - lo >= 4 * block) {
        uint8_t offl[block + 8], offr[block + 8];   // a table step writes eight places
        int nl = 0, sl = 0, nr = 0, sr = 0;
        int l = lo, r = hi - 1, bl = 0, br = 0;   // next places to scan; bases of the blocks
        while (r - l + 1 >= 2 * block) {
            if (poll_break()) return false;
            if (nl == 0) {
                sl = 0;
                bl = l;
                if constexpr (ranks) {
#if defined(__SSE2__)
                    // not below the pivot: above pivot - 1 (a pivot of rank 0: every rank)
                    const __m128i t = _mm_set1_epi32(static_cast<int32_t>((piv.rank - 1) ^ 0x80000000u));
                    for (int k = 0; k < block; k += 8) {
                        const unsigned m = piv.rank ? ranks_above(a + l + k, t) : 255u;
                        uint64_t o;
                        std::memcpy(&o, rank_scan.off[m], 8);
                        o += 0x0101010101010101ull * static_cast<uint64_t>(k);
                        std::memcpy(offl + nl, &o, 8);
                        nl += std::popcount(m);
                    }
#endif
                } else {
                    for (int k = 0; k < block; ++k) {
                        offl[nl] = static_cast<uint8_t>(k);
                        nl += cmp(a[l + k], piv) >= 0;
                    }
                }
                l += block;
            }
            if (nr == 0) {
                sr = 0;
                br = r;
                if constexpr (ranks) {
#if defined(__SSE2__)
                    // not above the pivot; a[r - k - 7 .. r - k], bit j of the reversed mask a[r - k - j]
                    const __m128i t = _mm_set1_epi32(static_cast<int32_t>(piv.rank ^ 0x80000000u));
                    for (int k = 0; k < block; k += 8) {
                        const unsigned m = rank_scan.rev[~ranks_above(a + r - k - 7, t) & 255u];
                        uint64_t o;
                        std::memcpy(&o, rank_scan.off[m], 8);
                        o += 0x0101010101010101ull * static_cast<uint64_t>(k);
                        std::memcpy(offr + nr, &o, 8);
                        nr += std::popcount(m);
                    }
#endif
                } else {
                    for (int k = 0; k < block; ++k) {
                        offr[nr] = static_cast<uint8_t>(k);
                        nr += cmp(a[r - k], piv) <= 0;
                    }
                }
                r -= block;
            }
            const int m = nl < nr ? nl : nr;
            for (int t = 0; t < m; ++t) std::swap(a[bl + offl[sl + t]], a[br - offr[sr + t]]);
            if (m) {
                i = bl + offl[sl + m - 1];
                j = br - offr[sr + m - 1];
            }
            nl -= m, sl += m, nr -= m, sr += m;
        }
    }
    for (;;) {
        if (poll_break()) return false;
        do {
            ++i;
            rr = cmp(a[i], piv);
        } while (rr < 0);
        do {
            --j;
        } while (j > i && cmp(a[j], piv) > 0);
        if (j > i) std::swap(a[i], a[j]);
        else break;
    }
    *ip = i;
    *rp = rr;
    return true;
}

// No range is known to be settled before it is sorted.
struct never_settled {
    template <class E>
    bool operator()(E*, int, int) const { return false; }
};

// The partitioning sort of a[lo..hi]. The specified recursion takes one part and loops on
// the other; the parts are disjoint, so handling the smaller first from an explicit stack
// gives the same result with a stack of O(log n) entries. settled(a, lo, hi) may put a range
// in its final order itself and return true, when that order is certain whatever the
// sequence would do there (no two of its keys equal). Returns false after a Break.
template <class E, class C, class S = never_settled>
bool partition_sort(E* a, int lo0, int hi0, C& cmp, S settled = S())
{
    if (hi0 <= lo0) return !poll_break();
    int n = hi0 - lo0 + 1;
    int lg = 0;
    while ((1 << lg) < n && lg < 31) ++lg;
    const int depthlimit = 4 * lg + 32;
    struct range {
        int lo, hi, depth;
    };
    std::vector<range> stack;
    stack.push_back({lo0, hi0, 0});
    while (!stack.empty()) {
        range r = stack.back();
        stack.pop_back();
        int lo = r.lo, hi = r.hi, depth = r.depth;
        for (;;) {
            if (poll_break()) return false;
            if (lo >= hi) break;
            if (settled(a, lo, hi)) break;
            if (depth > depthlimit) {
                heapsort(a, lo, hi, cmp);
                break;
            }
            ++depth;
            int i = 0, rr = 0;
            if (!partition_step(a, lo, hi, cmp, &i, &rr)) return false;
            int llo, lhi, rlo, rhi;
            if (rr != 0 || i == hi) {
                std::swap(a[i], a[hi]);
                llo = lo, lhi = i - 1, rlo = i + 1, rhi = hi;
            } else {
                const E piv = a[hi];
                int k = i + 1;
                while (k < hi && cmp(a[k], piv) == 0) ++k;
                std::swap(a[k], a[hi]);
                int m = i - 1;
                while (m > lo && cmp(a[m], a[i]) == 0) --m;
                llo = lo, lhi = m, rlo = k + 1, rhi = hi;
            }
            // Continue with the smaller part, keep the larger for later.
            if (lhi - llo < rhi - rlo) {
                if (rlo < rhi) stack.push_back({rlo, rhi, depth});
                lo = llo, hi = lhi;
            } else {
                if (llo < lhi) stack.push_back({llo, lhi, depth});
                lo = rlo, hi = rhi;
            }
        }
    }
    return true;
}

// The exchange sequence over ranks whose lowest bit marks a rank held by more than one
// element (rank 2r + 1 for a tied key, 2r for a key of its own; they compare as r does). A
// range without a tied element holds distinct keys, so the sequence could only sort it: its
// ranks run without a gap (every key between its least and its largest is in it), and each
// element goes straight to its place. A range with a tie is found out at its first tied
// element.
struct untied_settled {
    bool operator()(rankel* a, int lo, int hi) const
    {
        uint32_t least = a[lo].rank;
        for (int k = lo; k <= hi; ++k) {
            if (a[k].rank & 1u) return false;
            least = std::min(least, a[k].rank);
        }
        for (int k = lo; k <= hi; ++k) {
            // cycles: each exchange puts one element in its place
            for (;;) {
                const int to = lo + static_cast<int>((a[k].rank - least) >> 1);
                if (to == k) break;
                std::swap(a[k], a[to]);
            }
        }
        return true;
    }
};

// Puts elements in key order, ties in any order: with distinct keys that is the one sorted
// order, with ties it gives the ranks. Elements with numeric keys have radix-sort overloads
// beside them.
template <class E, class C>
void distinct_sort(E* b, size_t n, C& cmp)
{
    std::sort(b, b + n, [&cmp](const E& x, const E& y) { return cmp(x, y) < 0; });
}

// The shuffle: shuffles exchanges of a[x] and a[y], x and y drawn in that order from the
// generator (set to first..first+n-1 by the caller). The draws run a few exchanges ahead in
// a small ring and both targets are fetched then, so that the cache misses of successive
// exchanges overlap; the exchanges themselves happen in the order drawn.
template <class E>
void shuffle(E* a, int first, int64_t shuffles)
{
    constexpr int ring = 32;   // a power of two
    int xs[ring], ys[ring];
    int64_t drawn = 0;
    for (int64_t s = 0; s < shuffles; ++s) {
        for (; drawn < shuffles && drawn < s + ring; ++drawn) {
            const int x = rndobs() - first, y = rndobs() - first;
            xs[drawn & (ring - 1)] = x;
            ys[drawn & (ring - 1)] = y;
            __builtin_prefetch(a + x, 1);
            __builtin_prefetch(a + y, 1);
        }
        std::swap(a[xs[s & (ring - 1)]], a[ys[s & (ring - 1)]]);
    }
}

// The specified sequence on a[0..n-1] standing for first..first+n-1: the shuffle, then the
// partitioning sort (both stop at a Break).
template <class E, class C, class S = never_settled>
void run_sequence(E* a, int n, int first, int64_t shuffles, C& cmp, S settled = S())
{
    srndobs(first, first + n - 1);
    shuffle(a, first, shuffles);
    if (poll_break()) return;
    partition_sort(a, 0, n - 1, cmp, settled);
}

// Order test, then reversal or shuffle and partitioning sort of a[0..n-1], whose elements
// stand for the observations (or slots) first..first+n-1; a[p] is the element of position p,
// cmp.pos(a[p]) gives p back. shuffles: the number of random exchanges. The outcome goes to
// *how; when it is reversed or shuffled, order[0..n-1] receives the positions in their new
// order (also after a Break: every order is valid) and a is left in no particular order.
// ties_certain: some keys are known to be equal, so no distinct-keys attempt is made.
// Returns stopflag.
template <class E, class C>
int order_sort(E* a, int n, int first, int64_t shuffles, C& cmp, int32_t* order, outcome* how,
               bool ties_certain = false)
{
    *how = all_equal;
    int i = 0, d = 0;
    for (; i + 1 < n; ++i) {
        if (poll_break()) return stopflag;
        d = cmp(a[i], a[i + 1]);
        if (d) break;
    }
    if (d == 0) return 0;
    bool monotone = true;
    for (int j = i + 1; j + 1 < n; ++j) {
        if (poll_break()) return stopflag;
        int e = cmp(a[j], a[j + 1]);
        if (e && e != d) {
            monotone = false;
            break;
        }
    }
    if (monotone) {
        if (d < 0) {
            *how = ascending;
            return 0;
        }
        *how = reversed;
        int rc = 0;
        for (int h = 0; h < n / 2; ++h) {
            if (poll_break()) {
                rc = stopflag;
                break;
            }
            std::swap(a[h], a[n - 1 - h]);
        }
        for (int p = 0; p < n; ++p) order[p] = cmp.pos(a[p]);
        return rc;
    }
    *how = shuffled;
    // With no two keys equal the sorted order is unique, so the shuffle and partitioning
    // could only decide the order of ties: a library sort gives the same result, and the
    // generator is stepped as the shuffle would have stepped it. With ties the specified
    // sequence runs, as it alone fixes their order, on the ranks the library sort gives.
    // Elements known to hold ties (ranks read straight from small integers) go to the
    // sequence at once.
    if (ties_certain) {
        run_sequence(a, n, first, shuffles, cmp);
        for (int p = 0; p < n; ++p) order[p] = cmp.pos(a[p]);
        return stopflag;
    }
    distinct_sort(a, static_cast<size_t>(n), cmp);
    bool distinct = true;
    for (int k = 0; k + 1 < n && distinct; ++k) distinct = cmp(a[k], a[k + 1]) != 0;
    if (distinct || poll_break()) {
        for (int p = 0; p < n; ++p) order[p] = cmp.pos(a[p]);
        if (!distinct) return stopflag;
        srndobs(first, first + n - 1);
        skiprndobs(2 * shuffles);
        return 0;
    }
    // Scratch reused from sort to sort: a fresh block of this size costs more in page
    // clearing than the sort itself.
    auto w = big_array_of<rankel>(static_cast<size_t>(n));
    if (!w) throw std::bad_alloc();
    // Ranks 2r + (tied): a key equal to the one before or after it in order shares its rank.
    uint32_t r = 0;
    constexpr int ahead = 16;   // the writes land anywhere: fetch their lines early
    bool prevtie = false;
    for (int k = 0; k < n; ++k) {
        if (k + ahead < n) __builtin_prefetch(w.get() + cmp.pos(a[k + ahead]), 1);
        const bool nexttie = k + 1 < n && cmp(a[k], a[k + 1]) == 0;
        if (k && !prevtie) r += 2;
        const int32_t p = cmp.pos(a[k]);
        w[p] = rankel{r | static_cast<uint32_t>(prevtie || nexttie), p};
        prevtie = nexttie;
    }
    rankcmp rcmp;
    run_sequence(w.get(), n, first, shuffles, rcmp, untied_settled());
    for (int p = 0; p < n; ++p) order[p] = w[p].pos;
    return stopflag;
}

}  // namespace sortengine
