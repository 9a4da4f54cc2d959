// lumo/builtins_core/minindex.cpp: the interval timers for Lumo programs, and minindex(), the
// positions of the k smallest (or largest) distinct values of a vector with their ties.
//
// minindex() finds more than a few values by one sort of the eligible positions rather than by
// a scan of the vector per value, which would cost distinct values times length; the result is
// the same: values in order, each with its positions in increasing order.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/base/codes.h"
#include "engine/interp/timers.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

// A timer number: 1..100 after truncation; *all set for a missing value when that is allowed.
bool checkarg(const lumo_matrix* t, bool missingok, int* n, bool* all)
{
    *all = false;
    if (notmat(t) || aview(t) || notrealx(t) || not1x1(t)) return true;
    const double v = rdata(const_cast<lumo_matrix*>(t))[0];
    if (missingok && is_missing(v)) {
        *all = true;
        return false;
    }
    if (!(v >= 1 && v <= 100)) return fail(3300);   // 100.5 is refused, 1.9 is timer 1
    *n = int(v);
    return false;
}

// Few values: the scans that define minindex (a pass over v for each value, then one for each
// value's positions) cost less than sorting every position.
constexpr int64_t scan_limit = 4;

void minindex_scan(lumo_matrix* v, const double* a, int64_t N, int64_t n, bool largest, lumo_matrix* iout,
                   lumo_matrix* wout)
{
    auto at = [&](int64_t e) { return a ? a[e] : v_el1(v, e); };
    auto eligible = [&](double x) { return x < misval && (!largest || x > min_nxdouble); };
    auto before = [&](double x, double y) { return largest ? x > y : x < y; };
    double vals[scan_limit];
    int64_t nv = 0;
    for (; nv < n; ++nv) {
        bool found = false;
        double best = 0;
        for (int64_t e = 0; e < N; ++e) {
            const double x = at(e);
            if (!eligible(x) || (nv > 0 && !before(vals[nv - 1], x))) continue;
            if (!found || before(x, best)) {
                best = x;
                found = true;
            }
        }
        if (breakpoll()) return;
        if (!found) break;
        vals[nv] = best;
    }
    // Positions are gathered before i and w are made: either may be v itself.
    std::vector<double> pos;
    int64_t count[scan_limit];
    for (int64_t g = 0; g < nv; ++g) {
        const size_t from = pos.size();
        for (int64_t e = 0; e < N; ++e)
            if (at(e) == vals[g]) pos.push_back(double(e + 1));
        count[g] = int64_t(pos.size() - from);
        if (breakpoll()) return;
    }
    // With i and w the same matrix, it ends as i (w is made first).
    if (iout != wout) {
        if (m_remkmat(wout, lumo_real, 0, uint64_t(nv), 2)) return;
        double* w = rdata(wout);
        for (int64_t g = 0, start = 1; g < nv; start += count[g], ++g) {
            w[2 * g] = double(start);
            w[2 * g + 1] = double(count[g]);
        }
    }
    if (m_remkmat(iout, lumo_real, 0, uint64_t(pos.size()), 1)) return;
    if (!pos.empty()) std::memcpy(rdata(iout), pos.data(), pos.size() * sizeof(double));
}

// ---- the sort of many positions -----------------------------------------------------------------
// Below radix_min eligible values one comparison sort of (value, position) pairs is quicker;
// above it, a stable LSD radix sort of order-preserving keys, fed in position order, so that
// ties come out by increasing position. Only the key bits that differ between values are
// sorted on. When those and the bits of a position fit in 64, each value travels as one word,
// its key bits above its position, in w's storage (16 bytes a value); otherwise the keys in w's
// and the positions, 4 bytes each, in i's (24 bytes a value). Either way the sort faults in
// no memory beyond the results.
constexpr int64_t radix_min = 2048;
constexpr int digit_max = 11;

// An eligible value's key: unsigned order is the order of the values, or (largest) its reverse;
// -0 and 0 share a key, as == makes them one value.
inline uint64_t orderkey(double x, bool largest)
{
    const uint64_t b = std::bit_cast<uint64_t>(x == 0 ? 0.0 : x);
    const uint64_t k = (b >> 63) ? ~b : b | (uint64_t{1} << 63);
    return largest ? ~k : k;
}

// Loads and stores of the shared storage: sorted words are read from the same bytes the results
// are written to, so every access goes through memcpy (no aliasing assumptions between types).
inline uint64_t load64(const unsigned char* p)
{
    uint64_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}
inline uint32_t load32(const unsigned char* p)
{
    uint32_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}
inline void storedbl(unsigned char* p, double d) { std::memcpy(p, &d, sizeof d); }

// How the words are made: the key bits lo..lo+bits-1 kept, shifted up by pb, with the position
// in the low pb bits (packed), or the whole key with the position beside it.
struct wordplan {
    bool packed;
    int lo, bits, pb;
    uint64_t word(uint64_t key, int64_t e) const
    {
        if (!packed) return key;
        const uint64_t kept = bits ? (key >> lo) & (~uint64_t{0} >> (64 - bits)) : 0;
        return (kept << pb) | uint64_t(e);
    }
};

// Sorts the nel eligible elements of v (at(e) gives element e) into the upper halves of kbuf
// (2 nel words) and, unpacked, pbuf (2 nel positions). mask: the key bits that are not the same
// in every key. false, or true on Break.
template <class At, class Eligible>
bool radixsort(At at, Eligible eligible, int64_t N, int64_t nel, bool largest, uint64_t mask, const wordplan& wp,
               uint64_t* kbuf, uint32_t* pbuf)
{
    // Digits over the bits that vary only (in the word), as even as they can be.
    int shifts[8], widths[8], nd = 0;
    if (mask) {
        const int off = wp.packed ? wp.pb - wp.lo : 0;
        const int lo = std::countr_zero(mask) + off, hi = 63 - std::countl_zero(mask) + off;
        const int bits = hi - lo + 1;
        const int passes = (bits + digit_max - 1) / digit_max;
        const int width = (bits + passes - 1) / passes;
        for (int at0 = lo; at0 <= hi; at0 += width) {
            shifts[nd] = at0;
            widths[nd++] = std::min(width, hi - at0 + 1);
        }
    }
    std::vector<int64_t> count(size_t(nd) << digit_max);
    for (int64_t e = 0; e < N; ++e) {
        const double x = at(e);
        if (!eligible(x)) continue;
        const uint64_t k = wp.word(orderkey(x, largest), e);
        for (int d = 0; d < nd; ++d) ++count[(size_t(d) << digit_max) + ((k >> shifts[d]) & ((uint64_t{1} << widths[d]) - 1))];
    }
    // A digit that every key shares moves nothing: its pass is skipped.
    int pass[8], np = 0;
    for (int d = 0; d < nd; ++d) {
        int64_t* c = &count[size_t(d) << digit_max];
        const int64_t buckets = int64_t{1} << widths[d];
        bool one = false;
        for (int64_t b = 0, sum = 0; b < buckets; ++b) {
            if (c[b] == nel) one = true;
            const int64_t t = c[b];
            c[b] = sum;
            sum += t;
        }
        if (!one) pass[np++] = d;
    }
    if (breakpoll()) return true;
    // The passes alternate between the halves; the first is chosen so that the last ends in
    // the upper one.
    uint64_t* khalf[2] = {kbuf, kbuf + nel};
    uint32_t* phalf[2] = {pbuf, pbuf ? pbuf + nel : nullptr};
    int to = np % 2 == 1 || np == 0 ? 1 : 0;
    {
        // The first pass reads v itself (or, with no pass to make, gathers it in order).
        uint64_t* kd = khalf[to];
        uint32_t* pd = phalf[to];
        int64_t* c = np ? &count[size_t(pass[0]) << digit_max] : nullptr;
        const int sh = np ? shifts[pass[0]] : 0;
        const uint64_t m = np ? (uint64_t{1} << widths[pass[0]]) - 1 : 0;
        for (int64_t e = 0, q = 0; e < N; ++e) {
            const double x = at(e);
            if (!eligible(x)) continue;
            const uint64_t k = wp.word(orderkey(x, largest), e);
            const int64_t r = c ? c[(k >> sh) & m]++ : q++;
            kd[r] = k;
            if (!wp.packed) pd[r] = uint32_t(e);
        }
    }
    if (breakpoll()) return true;
    for (int p = 1; p < np; ++p) {
        const uint64_t* ks = khalf[to];
        const uint32_t* ps = phalf[to];
        to ^= 1;
        uint64_t* kd = khalf[to];
        uint32_t* pd = phalf[to];
        int64_t* c = &count[size_t(pass[p]) << digit_max];
        const int sh = shifts[pass[p]];
        const uint64_t m = (uint64_t{1} << widths[pass[p]]) - 1;
        if (wp.packed) {
            for (int64_t q = 0; q < nel; ++q) {
                const uint64_t k = ks[q];
                kd[c[(k >> sh) & m]++] = k;
            }
        } else {
            for (int64_t q = 0; q < nel; ++q) {
                const uint64_t k = ks[q];
                const int64_t r = c[(k >> sh) & m]++;
                kd[r] = k;
                pd[r] = ps[q];
            }
        }
        if (breakpoll()) return true;
    }
    return false;
}

// minindex by the radix sort: the groups and positions of the first n values. false, or true
// with m_xrc set (or on Break).
template <class At>
bool minindex_radix(lumo_matrix* v, At at, int64_t N, int64_t n, bool largest, lumo_matrix* iout,
                    lumo_matrix* wout, int64_t nel, uint64_t mask)
{
    auto eligible = [&](double x) { return x < misval && (!largest || x > min_nxdouble); };
    wordplan wp{};
    wp.lo = mask ? std::countr_zero(mask) : 0;
    wp.bits = mask ? 64 - std::countl_zero(mask) - wp.lo : 0;
    wp.pb = std::bit_width(uint64_t(N - 1));
    wp.packed = wp.bits + wp.pb <= 64;
    // The words sort in place in w (made nel x 2 first, and i nel x 1 when it holds the
    // positions; one from an earlier call of that size keeps its storage) when those are
    // matrices other than v and each other; else in a temporary.
    const bool inplace = iout != wout && iout != v && wout != v;
    tmp_guard temp;
    unsigned char *kbytes, *pbytes = nullptr;
    if (inplace) {
        if (m_remkmat(wout, lumo_real, 0, uint64_t(nel), 2)) return true;
        if (!wp.packed && m_remkmat(iout, lumo_real, 0, uint64_t(nel), 1)) return true;
        kbytes = reinterpret_cast<unsigned char*>(rdata(wout));
        if (!wp.packed) pbytes = reinterpret_cast<unsigned char*>(rdata(iout));
    } else {
        temp.x = m_mkmat(m_tname, lumo_real, uint64_t(nel), wp.packed ? 2 : 3);
        if (!temp.x) return true;
        kbytes = reinterpret_cast<unsigned char*>(rdata(temp.x));
        if (!wp.packed) pbytes = kbytes + size_t(nel) * 16;
    }
    if (radixsort(at, eligible, N, nel, largest, mask, wp, reinterpret_cast<uint64_t*>(kbytes),
                  reinterpret_cast<uint32_t*>(pbytes)))
        return true;
    const unsigned char* keys = kbytes + size_t(nel) * 8;
    const unsigned char* pos = pbytes ? pbytes + size_t(nel) * 4 : nullptr;
    const int keyshift = wp.packed ? wp.pb : 0;
    auto keyat = [&](int64_t q) { return load64(keys + 8 * q) >> keyshift; };
    const uint64_t posmask = wp.pb ? ~uint64_t{0} >> (64 - wp.pb) : 0;
    // Group equal keys, keeping the first n groups.
    int64_t ngroups = 0, used = 0;
    while (used < nel && ngroups < n) {
        const uint64_t k = keyat(used);
        int64_t end = used + 1;
        while (end < nel && keyat(end) == k) ++end;
        ++ngroups;
        used = end;
    }
    unsigned char *io, *wo;
    if (inplace) {
        wo = kbytes;
        if (wp.packed) {
            if (m_remkmat(iout, lumo_real, 0, uint64_t(used), 1)) return true;
            io = reinterpret_cast<unsigned char*>(rdata(iout));
        } else {
            io = pbytes;
        }
    } else {
        // With i and w the same matrix, it ends as i (w is made first).
        if (iout != wout && m_remkmat(wout, lumo_real, 0, uint64_t(ngroups), 2)) return true;
        if (m_remkmat(iout, lumo_real, 0, uint64_t(used), 1)) return true;
        io = reinterpret_cast<unsigned char*>(rdata(iout));
        wo = iout != wout ? reinterpret_cast<unsigned char*>(rdata(wout)) : nullptr;
    }
    // In place, element q of i (bytes 8q..) and row g of w (16g.., g <= the first element of
    // its group) never reach a position or word not yet read, which sit above 4 nel + 4q and
    // 8 nel + 8q: written forward, each is read before it is overwritten.
    if (wp.packed) {
        for (int64_t q = 0; q < used; ++q) storedbl(io + 8 * q, double(load64(keys + 8 * q) & posmask) + 1);
    } else {
        for (int64_t q = 0; q < used; ++q) storedbl(io + 8 * q, double(load32(pos + 4 * q)) + 1);
    }
    if (wo) {
        for (int64_t at0 = 0, g = 0; at0 < used; ++g) {
            const uint64_t k = keyat(at0);
            int64_t end = at0 + 1;
            while (end < used && keyat(end) == k) ++end;
            storedbl(wo + 16 * g, double(at0 + 1));
            storedbl(wo + 16 * g + 8, double(end - at0));
            at0 = end;
        }
    }
    if (inplace) {
        // Fewer values or groups than eligible elements: the results are cut to their rows.
        if (!wp.packed && used < nel) {
            tmp_guard cut(m_mkmat(m_tname, lumo_real, uint64_t(used), 1));
            if (!cut.x) return true;
            if (used) std::memcpy(rdata(cut.x), io, size_t(used) * sizeof(double));
            m_swapmat(iout, cut.x);
        }
        if (ngroups < nel) {
            tmp_guard cut(m_mkmat(m_tname, lumo_real, uint64_t(ngroups), 2));
            if (!cut.x) return true;
            if (ngroups) std::memcpy(rdata(cut.x), wo, size_t(ngroups) * 2 * sizeof(double));
            m_swapmat(wout, cut.x);
        }
    }
    return false;
}

}  // namespace

void bitimer_on(int argc)
{
    enter("timer_on()");
    int n = 0;
    bool all = false;
    if (checkarg(arg(argc, 0), false, &n, &all)) return;
    nxintvtimer_on(n);
    finishvoid(argc);
}

void bitimer_off(int argc)
{
    enter("timer_off()");
    int n = 0;
    bool all = false;
    if (checkarg(arg(argc, 0), false, &n, &all)) return;
    nxintvtimer_off(n);
    finishvoid(argc);
}

void bitimer_clear(int argc)
{
    enter("timer_clear()");
    int n = 0;
    bool all = argc == 0;
    if (argc > 0 && checkarg(arg(argc, 0), true, &n, &all)) return;
    nxintvtimer_clear(all ? -1 : n);
    finishvoid(argc);
}

void bitimer_value(int argc)
{
    enter("timer_value()");
    int n = 0;
    bool all = false;
    if (checkarg(arg(argc, 0), false, &n, &all)) return;
    lumo_matrix* r = m_mkmat(m_tname, lumo_real, 1, 2);
    if (!r) return;
    nxintvtimer_report(n, &rdata(r)[0], &rdata(r)[1]);
    finish(argc, r);
}

void biminindex(int argc)
{
    enter("minindex()");
    lumo_matrix* v = arg(argc, 0);
    lumo_matrix* k = arg(argc, 1);
    lumo_matrix* iout = arg(argc, 2);
    lumo_matrix* wout = arg(argc, 3);
    if (notmat(v) || notrealx(v)) return;
    if (v->rows != 1 && v->cols != 1) {
        fail(3201);
        return;
    }
    if (notmat(k) || notrealx(k) || not1x1(k)) return;
    if (notmat(iout) || aview(iout) || notmat(wout) || aview(wout)) return;
    const int64_t N = nelem(v);
    const double kv = first(k);
    const bool largest = !is_missing(kv) && kv < 0;
    int64_t n = N;
    if (!is_missing(kv)) {
        const double a = kv < 0 ? -kv : kv;
        n = a > 2147483647.0 ? N : std::min<int64_t>(int64_t(a), N);
    }
    // Eligible positions: not missing (nor undefined); for the largest, above min_nxdouble too.
    auto eligible = [&](double x) { return x < misval && (!largest || x > min_nxdouble); };
    const double* a = isview(v) ? nullptr : rdata(v);
    if (n <= scan_limit) {
        minindex_scan(v, a, N, n, largest, iout, wout);
        if (!m_xrc) finishvoid(argc);
        return;
    }
    int64_t nel = 0;
    uint64_t kor = 0, kand = ~uint64_t{0};
    if (n > 0) {
        auto count = [&](auto at) {
            for (int64_t e = 0; e < N; ++e) {
                const double x = at(e);
                if (!eligible(x)) continue;
                ++nel;
                const uint64_t k = orderkey(x, largest);
                kor |= k;
                kand &= k;
            }
        };
        if (a)
            count([a](int64_t e) { return a[e]; });
        else
            count([v](int64_t e) { return v_el1(v, e); });
    }
    if (nel >= radix_min && N <= int64_t{UINT32_MAX}) {
        const bool failed = a ? minindex_radix(v, [a](int64_t e) { return a[e]; }, N, n, largest, iout, wout, nel, kor ^ kand)
                              : minindex_radix(v, [v](int64_t e) { return v_el1(v, e); }, N, n, largest, iout, wout, nel, kor ^ kand);
        if (!failed && !m_xrc) finishvoid(argc);
        return;
    }
    // Fewer values than radix_min (or positions past 32 bits): the (value, position) pairs are
    // sorted in nel x 2 reals that then take the groups (g + 1, count) in place: w's own
    // storage when w is neither v nor i (a w of that size from an earlier call is reused), else
    // a temporary. The pairs and w share their pages instead of each faulting in fresh ones.
    // Sorted by value, ties by position: the position breaks every tie, so any sort will do.
    struct item {
        double x;
        int64_t at;
    };
    static_assert(sizeof(item) == 2 * sizeof(double));
    const bool inw = wout != v && wout != iout;
    tmp_guard temp;
    lumo_matrix* work = wout;
    if (inw) {
        if (m_remkmat(wout, lumo_real, 0, uint64_t(nel), 2)) return;
    } else {
        temp.x = work = m_mkmat(m_tname, lumo_real, uint64_t(nel), 2);
        if (!work) return;
    }
    item* el = reinterpret_cast<item*>(rdata(work));
    for (int64_t e = 0, q = 0; q < nel; ++e) {
        const double x = a ? a[e] : v_el1(v, e);
        if (eligible(x)) el[q++] = {x, e};
    }
    if (largest)
        std::sort(el, el + nel, [](const item& p, const item& q) { return p.x > q.x || (p.x == q.x && p.at < q.at); });
    else
        std::sort(el, el + nel, [](const item& p, const item& q) { return p.x < q.x || (p.x == q.x && p.at < q.at); });
    if (breakpoll()) return;
    // Group equal values, keeping the first n groups.
    int64_t ngroups = 0, used = 0;
    while (used < nel && ngroups < n) {
        int64_t end = used + 1;
        while (end < nel && el[end].x == el[used].x) ++end;
        ++ngroups;
        used = end;
    }
    // With i and w the same matrix, it ends as i (w is made first).
    if (iout == wout && m_remkmat(wout, lumo_real, 0, uint64_t(ngroups), 2)) return;
    if (m_remkmat(iout, lumo_real, 0, uint64_t(used), 1)) return;
    double* io = rdata(iout);
    for (int64_t q = 0; q < used; ++q) io[q] = double(el[q].at + 1);
    if (iout != wout) {
        // Group g's row overwrites pair g, which is never after the first pair of its group.
        double* w = rdata(work);
        for (int64_t at = 0, g = 0; at < used; ++g) {
            int64_t end = at + 1;
            while (end < used && el[end].x == el[at].x) ++end;
            w[2 * g] = double(at + 1);
            w[2 * g + 1] = double(end - at);
            at = end;
        }
        if (ngroups < nel) {
            // fewer groups than pairs: w is cut to its rows in a temporary of its own size
            tmp_guard cut(m_mkmat(m_tname, lumo_real, uint64_t(ngroups), 2));
            if (!cut.x) return;
            if (ngroups) std::memcpy(rdata(cut.x), w, size_t(ngroups) * 2 * sizeof(double));
            m_swapmat(wout, cut.x);
        } else if (!inw) {
            m_swapmat(wout, work);
        }
    }
    finishvoid(argc);
}
