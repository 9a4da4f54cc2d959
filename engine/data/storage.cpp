// engine/data/storage.cpp: string accessors, record copies, record layout and storage-type names.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/base/text.h"
#include "engine/base/textcols.h"
#include "engine/data/data.h"

char* snexum_data(int i, int j, char* buf)
{
    int t = typlist[i - 1];
    if (!isstrtype(t)) {
        buf[0] = '\0';
        return buf;
    }
    std::memcpy(buf, dtaptr(i, j), static_cast<size_t>(t));
    buf[t] = '\0';
    return buf;
}

void sstore(int i, int j, const char* src)
{
    int t = typlist[i - 1];
    if (!isstrtype(t)) return;
    char* p = dtaptr(i, j);
    size_t n = strnlen(src, static_cast<size_t>(t));
    // Text longer than the type is cut between characters, never inside one.
    if (n == static_cast<size_t>(t) && src[n]) n = utf8_cut(src, strnlen(src, n + 4), n);
    std::memcpy(p, src, n);
    if (n < static_cast<size_t>(t)) std::memset(p + n, 0, static_cast<size_t>(t) - n);
}

void safe_sstore(int i, int j, const char* s)
{
    int t = typlist[i - 1];
    if (!isstrtype(t)) return;
    char* p = dtaptr(i, j);
    size_t n = strnlen(s, static_cast<size_t>(t));
    // Text longer than the type is cut between characters, never inside one.
    if (n == static_cast<size_t>(t) && s[n]) n = utf8_cut(s, strnlen(s, n + 4), n);
    std::memcpy(p, s, n);
    if (n < static_cast<size_t>(t)) p[n] = '\0';
}

void putdtaobs(const void* src, int j, size_t n)
{
    std::memcpy(xtraptr + static_cast<int64_t>(mapj[j - 1]) * recstride, src, n);
}

void getdtaobs(void* dst, int j, size_t n)
{
    std::memcpy(dst, xtraptr + static_cast<int64_t>(mapj[j - 1]) * recstride, n);
}

namespace {
// Records are reached through a permutation: fetch this many ahead so the misses overlap.
constexpr int ahead = 16;

inline char* recptr(int64_t k) { return xtraptr + k * recstride; }

// Copies of one record's data: a fixed number of 8-byte words when that fits the stride (the
// bytes past the used width are slack), so that the copy is a few moves and not a call.
template <int W>
void gather(char* t, int lo, int n)
{
    for (int i = lo; i < n; ++i, t += W) {
        if (i + ahead < n) __builtin_prefetch(recptr(mapj[i + ahead]));
        std::memcpy(t, recptr(mapj[i]), W);
    }
}
template <int W>
void scatter(const char* t, int lo, int n)
{
    for (int i = lo; i < n; ++i, t += W) std::memcpy(recptr(i), t, W);
}
template <int W>
void upward(int lo, int n)
{
    for (int i = lo; i < n; ++i) {
        if (i + ahead < n) __builtin_prefetch(recptr(mapj[i + ahead]));
        if (mapj[i] != i) std::memcpy(recptr(i), recptr(mapj[i]), W);
    }
}
// Calls f.template operator()<W>() with the word-rounded width, or returns false.
template <class F>
bool bywords(size_t used, F&& f)
{
    const size_t w = (used + 7) & ~size_t{7};
    if (w > static_cast<size_t>(recstride)) return false;
    switch (w) {
    case 8: f.template operator()<8>(); return true;
    case 16: f.template operator()<16>(); return true;
    case 24: f.template operator()<24>(); return true;
    case 32: f.template operator()<32>(); return true;
    case 40: f.template operator()<40>(); return true;
    case 48: f.template operator()<48>(); return true;
    case 56: f.template operator()<56>(); return true;
    case 64: f.template operator()<64>(); return true;
    default: return false;
    }
}

// Copies one record's used bytes, as a few words when they fit the stride.
template <int W>
void copyrec(char* to, const char* from) { std::memcpy(to, from, W); }

// moverecs through a buffer of k records of width wide (used rounded up to words), a chunk
// of slots c..e-1 at a time: they are gathered into it, the records c..e-1 that later slots
// still read move to the places the chunk has just read (as many as there are: the slots from
// c on read records from c on, a permutation), those slots are pointed there, and the buffer
// is written over records c..e-1. With one chunk nothing needs to move aside. False when the
// inverse map cannot be had.
bool movechunks(char* buf, size_t k, int lo, int n, int hi, size_t used)
{
    const size_t wide = (used + 7) & ~size_t{7};
    const bool one = k >= static_cast<size_t>(n - lo);
    // inv[r - lo]: the slot that reads record r (for chunks after the first)
    big_array<int32_t> inv;
    std::vector<int32_t> freed;
    if (!one) {
        inv = big_array_of<int32_t>(static_cast<size_t>(hi - lo));
        if (!inv) return false;
        for (int s = lo; s < hi; ++s) inv[mapj[s] - lo] = s;
        freed.reserve(k);
    }
    auto copy = [&](char* to, const char* from) {
        if (!bywords(used, [&]<int W>() { copyrec<W>(to, from); })) std::memcpy(to, from, used);
    };
    for (int c = lo; c < n; c += static_cast<int>(k)) {
        const int e = static_cast<int>(std::min<int64_t>(n, int64_t{c} + static_cast<int64_t>(k)));
        char* t = buf;
        if (!bywords(used, [&]<int W>() { gather<W>(t, c, e); }))
            for (int i = c; i < e; ++i, t += wide) {
                if (i + ahead < e) __builtin_prefetch(recptr(mapj[i + ahead]));
                std::memcpy(t, recptr(mapj[i]), used);
            }
        if (!one) {
            freed.clear();
            for (int i = c; i < e; ++i)
                if (mapj[i] >= e) freed.push_back(mapj[i]);
            size_t f = 0;
            for (int r = c; r < e; ++r) {
                const int s = inv[r - lo];
                if (s < e || s >= n) continue;   // read by this chunk, or by a spare slot
                if (f + ahead < freed.size()) __builtin_prefetch(recptr(freed[f + ahead]), 1);
                const int to = freed[f++];
                copy(recptr(to), recptr(r));
                mapj[s] = to;
                inv[to - lo] = s;
            }
        }
        t = buf;
        if (!bywords(used, [&]<int W>() { scatter<W>(t, c, e); }))
            for (int i = c; i < e; ++i, t += wide) std::memcpy(recptr(i), t, used);
    }
    return true;
}

// Puts the data of the observations in slots lo..n-1 into records lo..n-1, where slots
// lo..hi-1 hold a permutation of records lo..hi-1 (hi >= n). used: the bytes carrying data.
void moverecs(int lo, int n, int hi, size_t used)
{
    // Every slot reading from its own place or above (what deleting observations leaves):
    // one move upwards in place, no record overwritten before it is read.
    bool upward = true;
    for (int i = lo; i < n && upward; ++i) upward = mapj[i] >= i;
    if (upward) {
        if (bywords(used, [&]<int W>() { ::upward<W>(lo, n); })) return;
        for (int i = lo; i < n; ++i) {
            if (i + ahead < n) __builtin_prefetch(recptr(mapj[i + ahead]));
            if (mapj[i] != i) std::memcpy(recptr(i), recptr(mapj[i]), used);
        }
        return;
    }
    // A copy through a buffer: reads overlap through prefetching and the writes go in
    // sequence. The buffer is a scratch block (held from move to move): every record at once
    // when they take at most a quarter of the data area, else at most a tenth of it, the
    // records moving a chunk at a time, so that a large dataset never has a second copy made.
    const size_t wide = (used + 7) & ~size_t{7};
    const size_t wbytes = static_cast<size_t>(n - lo) * wide;
    const size_t area = static_cast<size_t>(memorysize);
    size_t room = wbytes <= area / 4 ? wbytes : std::min(wbytes, std::max(area / 10, size_t{64} << 20));
    if (identmap_chunk > 0) room = std::min(room, static_cast<size_t>(identmap_chunk) * wide);
    if (!identmap_nobuf && room >= wide) {
        auto buf = big_array_of<char>(room);
        if (buf && movechunks(buf.get(), room / wide, lo, n, hi, used)) return;
    }
    // Else cycle by cycle in place with one record aside; a slot is done once it holds itself.
    std::unique_ptr<char[]> aside(new char[used]);
    for (int s = lo; s < hi; ++s) {
        if (mapj[s] == s) continue;
        std::memcpy(aside.get(), recptr(s), used);
        int k = s;
        for (;;) {
            const int src = mapj[k];
            mapj[k] = k;
            if (src == s) {
                if (k < n) std::memcpy(recptr(k), aside.get(), used);
                break;
            }
            if (k < n) std::memcpy(recptr(k), recptr(src), used);
            k = src;
        }
    }
}
}  // namespace

void identmap()
{
    const int d = mapdirty < tmaxobs ? mapdirty : tmaxobs;
    mapdirty = 0;
    int lo = 0, hi = d;
    while (lo < hi && mapj[lo] == lo) ++lo;
    while (hi > lo && mapj[hi - 1] == hi - 1) --hi;
    if (lo == hi) return;
    // Slots from d on are the identity, so lo..hi-1 hold a permutation of records lo..hi-1;
    // the slots from nobs on are spare and their records carry nothing.
    const int n = nobs < hi ? nobs : hi;
    const size_t used = nvar ? static_cast<size_t>(mapi[nvar - 1] + bytlenc(typlist[nvar - 1])) : 0;
    if (used && lo < n) moverecs(lo, n, hi, used);
    for (int i = lo; i < hi; ++i) mapj[i] = i;
}

void setmap()
{
    int32_t off = 0;
    for (int i = 0; i < nvar; ++i) {
        mapi[i] = off;
        off += bytlenc(typlist[i]);
    }
}

int bytlen(int a, int b)
{
    int w = 0;
    for (int i = a; i <= b; ++i) w += bytlenc(typlist[i - 1]);
    return w;
}

int cvtype(const char* word)
{
    if (std::strcmp(word, "byte") == 0) return nx_byte;
    if (std::strcmp(word, "int") == 0) return nx_int;
    if (std::strcmp(word, "long") == 0) return nx_long;
    if (std::strcmp(word, "float") == 0) return nx_float;
    if (std::strcmp(word, "double") == 0) return nx_double;
    if (std::strncmp(word, "str", 3) != 0) return 0;
    const char* d = word + 3;
    if (*d < '1' || *d > '9') return 0;
    int n = 0;
    for (; *d; ++d) {
        if (*d < '0' || *d > '9') return 0;
        n = n * 10 + (*d - '0');
        if (n > nx_strmax) return 0;
    }
    return n;
}

const char* exvtype(int t)
{
    static char buf[16];
    switch (modernvartype(t)) {
    case nx_byte: return "byte";
    case nx_int: return "int";
    case nx_long: return "long";
    case nx_float: return "float";
    case nx_double: return "double";
    default: break;
    }
    std::snprintf(buf, sizeof buf, "str%d", t);
    return buf;
}

void map_vartypes_to_old(unsigned char* types, int n)
{
    for (int i = 0; i < n; ++i)
        if (types[i] >= nx_byte) types[i] = static_cast<unsigned char>(types[i] - 5);
}

void revbytes(void* p, int n)
{
    unsigned char* b = static_cast<unsigned char*>(p);
    for (int i = 0, k = n - 1; i < k; ++i, --k) {
        unsigned char c = b[i];
        b[i] = b[k];
        b[k] = c;
    }
}
