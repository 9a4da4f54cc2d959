// engine/files/datasig.cpp: _datasignature, a checksum of chosen variables over chosen
// observations (and of their names) for telling whether data changed. Every constant below
// is part of the signature's definition: the same data must always give the same text.
// Method: each observation's stored bytes, padded with line feeds to whole 8-byte words, are
// rotated as one bit string and passed through a 16-bit shuffle table; the word sums of two
// such passes (or of one, with fast) are accumulated modulo 2^32. One pass over the data.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/base/compiler.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

struct datasig_result {
    int n = 0, k = 0;
    uint32_t names = 0, s1 = 0, s2 = 0;
};

std::vector<uint16_t> makeshuffletable()
{
    static const int perm[16] = {15, 6, 9, 12, 14, 10, 7, 4, 13, 3, 1, 8, 2, 5, 11, 0};
    std::vector<uint16_t> t(65536);
    for (uint32_t h = 0; h < 65536; ++h) {
        uint32_t v = 0;
        for (int b = 0; b < 16; ++b)
            if (h & (1u << b)) v |= 1u << perm[b];
        t[h] = static_cast<uint16_t>(v);
    }
    return t;
}

// The buffer as little-endian words, rotated right by 11 (mode 1) or 6 (mode 2) bits as one
// sequence, each 16-bit half shuffled; returns the sum of the words. Transforms buf in place.
uint32_t checksum(int mode, uint32_t* w, size_t n, const uint16_t* t)
{
    const int r = mode == 1 ? 11 : 6;
    uint32_t last = w[n - 1];
    uint32_t carry = last;
    uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t old = w[i];
        uint32_t v = (carry << (32 - r)) | (old >> r);
        carry = old;
        v = static_cast<uint32_t>(t[v & 0xFFFF]) | (static_cast<uint32_t>(t[v >> 16]) << 16);
        w[i] = v;
        sum += v;
    }
    return sum;
}

// The shuffle of both 16-bit halves of a word, as shifts: the bits that move by the same
// distance go together under one mask, so a loop over many words runs in vector registers.
constexpr int shuffle_perm[16] = {15, 6, 9, 12, 14, 10, 7, 4, 13, 3, 1, 8, 2, 5, 11, 0};
struct shuffle_masks {
    uint32_t m[31] = {};   // m[d + 15]: the bits that move d places up (down when d < 0)
    constexpr shuffle_masks()
    {
        for (int b = 0; b < 16; ++b) m[shuffle_perm[b] - b + 15] |= (1u << b) | (1u << (b + 16));
    }
};
constexpr shuffle_masks shuffle_by_shift{};

inline uint32_t shuffle_halves(uint32_t v)
{
    uint32_t out = 0;
#pragma GCC unroll 31
    for (int d = -15; d <= 15; ++d) {
        const uint32_t m = shuffle_by_shift.m[d + 15];
        if (m == 0) continue;
        out |= d >= 0 ? (v & m) << d : (v & m) >> -d;
    }
    return out;
}

// Observations gathered a block at a time, word-major: word i of the block's observation b at
// words[i * sig_block + b], so that each pass below runs over many observations at once.
constexpr int sig_block = 256;

// checksum() of every observation of a block: mode 1 (r = 11) or 2 (r = 6) over in's nw words
// of m observations, the transformed words into out (when not null), each observation's sum
// into sums.
[[gnu::target_clones("avx2", "default"), NX_GCC_OPTIMIZE("tree-vectorize")]] void checksum_block(
    int r, const uint32_t* in, uint32_t* out, size_t nw, int m, uint32_t* sums)
{
    for (int b = 0; b < m; ++b) sums[b] = 0;
    for (size_t i = 0; i < nw; ++i) {
        const uint32_t* cur = in + i * sig_block;
        const uint32_t* prev = in + (i == 0 ? nw - 1 : i - 1) * sig_block;
        if (out) {
            uint32_t* o = out + i * sig_block;
            for (int b = 0; b < m; ++b) {
                const uint32_t v = shuffle_halves((prev[b] << (32 - r)) | (cur[b] >> r));
                o[b] = v;
                sums[b] += v;
            }
        } else {
            for (int b = 0; b < m; ++b) sums[b] += shuffle_halves((prev[b] << (32 - r)) | (cur[b] >> r));
        }
    }
}

uint32_t sumfb(uint32_t x)
{
    uint8_t b0 = x & 0xFF, b1 = (x >> 8) & 0xFF, b2 = (x >> 16) & 0xFF, b3 = x >> 24;
    b1 = static_cast<uint8_t>(b1 + b0);
    b2 = static_cast<uint8_t>(b2 + b1);
    b3 = static_cast<uint8_t>(b3 + b2);
    b2 = static_cast<uint8_t>(b2 + b3);
    b1 = static_cast<uint8_t>(b1 + b2);
    b0 = static_cast<uint8_t>(b0 + b1);
    return b0 | (static_cast<uint32_t>(b1) << 8) | (static_cast<uint32_t>(b2) << 16) | (static_cast<uint32_t>(b3) << 24);
}

// Words of a byte image padded with line feeds to a multiple of 8 bytes.
size_t padded(size_t bytes) { return (bytes + 7) / 8 * 8; }

int sigsubsamp_data(datasig_result& r, const std::vector<int>& vars, int first, int last, int marker, bool slow)
{
    if (vars.empty()) {
        int n = 0;
        if (marker) {
            for (int j = first; j <= last; ++j)
                if (bdata(marker, j)) ++n;
        } else {
            n = last - first + 1;
        }
        r.n = n < 0 ? 0 : n;
        return 0;
    }
    std::vector<var_cursor> cur;
    std::vector<int> width, isstr;
    size_t total = 0;
    for (int v : vars) {
        cur.push_back(varcursor(v));
        int t0 = typlist[v - 1];
        width.push_back(bytlenc(t0));
        isstr.push_back(isstrtype(t0) ? 1 : 0);
        total += static_cast<size_t>(bytlenc(t0));
    }
    const size_t len = padded(total);
    const size_t nw = len / 4;
    std::vector<uint32_t> words(nw);
    unsigned char* buf = reinterpret_cast<unsigned char*>(words.data());
    std::vector<uint32_t> blockw(nw * sig_block), blockt(slow ? nw * sig_block : 0);
    uint32_t c1[sig_block], c2[sig_block];
    // The chosen variables in a row in the record, none a string: one copy of each image.
    bool adjacent = true;
    for (size_t k = 0; k < vars.size(); ++k)
        if (isstr[k] || vars[k] != vars[0] + static_cast<int>(k)) adjacent = false;
    uint32_t s1 = 0, s2 = 0;
    int n = 0, m = 0;
    auto flush = [&] {
        checksum_block(11, blockw.data(), slow ? blockt.data() : nullptr, nw, m, c1);
        if (slow) checksum_block(6, blockt.data(), nullptr, nw, m, c2);
        for (int b = 0; b < m; ++b) {
            s1 += c1[b];
            if (slow) s2 += c2[b];
            else s2 += ((c1[b] >> 8) & 0xFFFF) + (((c1[b] & 0xFF) << 8) | (c1[b] >> 24));
        }
        n += m;
        m = 0;
    };
    std::memset(buf, 10, len);
    for (int j = first; j <= last; ++j) {
        if ((j & 0xFFFF) == 0 && poll_break()) return 1;
        if (marker && !bdata(marker, j)) continue;
        if (adjacent) {
            // whole words straight from the record; the last, part of a word, through buf
            const char* src = cur[0].at(j);
            const size_t whole = total / 4;
            uint32_t* col = blockw.data() + m;
            for (size_t i = 0; i < whole; ++i) std::memcpy(col + i * sig_block, src + 4 * i, 4);
            if (whole < nw) {
                std::memcpy(buf + 4 * whole, src + 4 * whole, total - 4 * whole);
                for (size_t i = whole; i < nw; ++i) col[i * sig_block] = words[i];
            }
            if (++m == sig_block) flush();
            continue;
        } else {
            size_t at = 0;
            for (size_t k = 0; k < cur.size(); ++k) {
                const char* src = cur[k].at(j);
                size_t w = static_cast<size_t>(width[k]);
                std::memcpy(buf + at, src, w);
                if (isstr[k]) {
                    void* z = std::memchr(buf + at, 0, w);
                    if (z) std::memset(z, 0, w - static_cast<size_t>(static_cast<unsigned char*>(z) - (buf + at)));
                }
                at += w;
            }
        }
        for (size_t i = 0; i < nw; ++i) blockw[i * sig_block + static_cast<size_t>(m)] = words[i];
        if (++m == sig_block) flush();
    }
    if (m) flush();
    r.n = n;
    r.s1 = sumfb(s1);
    r.s2 = sumfb(s2);
    return 0;
}

void sigsubsamp_names(datasig_result& r, const std::vector<int>& vars, const uint16_t* t)
{
    if (vars.empty()) return;
    std::string s;
    for (int v : vars) s += varlist[v - 1];
    s.resize(padded(s.size()), '\n');
    std::vector<uint32_t> w(s.size() / 4);
    std::memcpy(w.data(), s.data(), s.size());
    uint32_t v = checksum(1, w.data(), w.size(), t);
    r.names = (v >> 16) + (v & 0xFFFF);
}

}  // namespace

int datasignature()
{
    resetparse();
    vexists = 1;
    vable = 0;
    ifable = 0;
    oable = 0;
    uable = 3;
    opable = 0;
    wgtable = 3;
    if (int rc = parse()) return rc;
    bool dflt = findopt("default", 1, 1) == 1;
    bool esample = findopt("esample", 1, 0) == 1;
    bool fast = findopt("fast", 1, 0) == 1;
    bool names = findopt("names", 1, 1) == 1;
    if (int rc = chkopt()) return rc;
    std::vector<int> vars;
    if (dflt || vrange)
        for (int k = 0; k < lnvar; ++k) vars.push_back(varlist_vr[k]);
    int marker = 0;
    if (esample) {
        if (ifclause) return errline(198, {"if may not be combined with option esample"});
        marker = sysfindvar("(e)");
        if (!marker) return errline(111, {"e(sample) not found"});
        if (typlist[marker - 1] != nx_byte) return error(9222);
    } else if (ifclause) {
        int v = addwrkvar(nx_byte, 0);
        if (v < 0) return -v;
        for (int j = nobs1; j <= nobs2; ++j) bstore(v, j, selobs(j) ? 1 : 0);
        marker = v;
    }
    retval_clear();
    datasig_result r;
    r.k = static_cast<int>(vars.size());
    try {
        std::vector<uint16_t> t = makeshuffletable();
        if (int rc = sigsubsamp_data(r, vars, nobs1, nobs2, marker, !fast)) return rc;
        if (names) sigsubsamp_names(r, vars, t.data());
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    char text[96];
    if (names)
        std::snprintf(text, sizeof text, "%d:%d(%u):%u:%u", r.n, r.k, r.names, r.s1, r.s2);
    else
        std::snprintf(text, sizeof text, "%d:%d:%u:%u", r.n, r.k, r.s1, r.s2);
    retval_set_local("datasignature", text);
    outlev_guard lev(0);
    spout21("  ");
    spout21(text);
    newline();
    return 0;
}
