// engine/base/text.cpp: small text helpers and the engine's allocator.
#include "engine/base/text.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>
#include <cstring>

char* nxccpy(char* dest, const char* src, int n)
{
    if (n < 1) return dest;
    size_t k = 0;
    size_t lim = static_cast<size_t>(n - 1);
    while (k < lim && src[k]) {
        dest[k] = src[k];
        ++k;
    }
    dest[k] = '\0';
    return dest;
}

char* nxccpy2(char* dest, char* src, int pos)
{
    return nxccpy(dest, src, pos);
}

char* skipblnk(const char* text)
{
    while (*text == ' ') ++text;
    return const_cast<char*>(text);
}

static bool isws(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char* skipws(const char* text)
{
    while (isws(*text)) ++text;
    return const_cast<char*>(text);
}

char* trimblnk(char* text)
{
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') --n;
    text[n] = '\0';
    return skipblnk(text);
}

char* trimws(char* text)
{
    size_t n = std::strlen(text);
    while (n > 0 && isws(text[n - 1])) --n;
    text[n] = '\0';
    return skipws(text);
}

size_t utf8_bom_length(const void* text, size_t n)
{
    const auto* p = static_cast<const unsigned char*>(text);
    return n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF ? 3 : 0;
}

int utf16_start(const void* text, size_t n, size_t* mark)
{
    const auto* p = static_cast<const unsigned char*>(text);
    *mark = 0;
    if (n >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
        *mark = 2;
        return p[0] == 0xFF ? 1 : 2;
    }
    // Without the mark the units tell, whatever the alphabet: the high byte of a letter below
    // U+2000 (Latin, Greek, Cyrillic, Hebrew, Arabic, Indic, Thai) is a NUL or another control
    // byte, which text of 8-bit bytes never holds, so such bytes fall in alternate places; a
    // line end is 0a 00 or 00 0a. A unit 00 00 (a NUL character) is no text.
    const size_t units = n / 2;
    // Bytes that 8-bit text holds only as whitespace, a form feed, a DOS end mark or an escape.
    auto control = [](unsigned char b) { return b < 0x20 && (b < 0x09 || b > 0x0D) && b != 0x1A && b != 0x1B; };
    size_t le_nul = 0, be_nul = 0, le_eol = 0, be_eol = 0, odd_ctl = 0, even_ctl = 0;
    for (size_t i = 0; i < units; ++i) {
        const unsigned char lo = p[2 * i], hi = p[2 * i + 1];
        if (lo == 0 && hi == 0) return 0;
        if (hi == 0) {
            ++le_nul;
            le_eol += lo == '\n' || lo == '\r';
        } else if (lo == 0) {
            ++be_nul;
            be_eol += hi == '\n' || hi == '\r';
        }
        odd_ctl += control(hi);
        even_ctl += control(lo);
    }
    if (units == 0 || (odd_ctl == 0 && even_ctl == 0)) return 0;
    // Letters of the first 256 alone.
    if (le_nul == units) return 1;
    if (be_nul == units) return 2;
    // Line ends in one order, with another NUL beside them (one NUL after a line end is not
    // enough: a C string written with its terminator ends so).
    if (le_eol && !be_eol && le_nul >= 2) return 1;
    if (be_eol && !le_eol && be_nul >= 2) return 2;
    // Control bytes in alternate places, and not a stray one.
    if (odd_ctl >= 2 && odd_ctl > 2 * even_ctl && 16 * odd_ctl >= units) return 1;
    if (even_ctl >= 2 && even_ctl > 2 * odd_ctl && 16 * even_ctl >= units) return 2;
    return 0;
}

void* safemalloc(size_t size) { return std::malloc(size ? size : 1); }

namespace {
constexpr size_t huge_page = size_t{1} << 21;
// From two huge pages up: a smaller block would leave too much of its last huge page unused,
// while a vector of a million doubles (8 MB) already faults in 4 huge pages instead of 2000
// small ones, each a trip through the kernel.
constexpr size_t big_threshold = scratch_held_min;
static_assert(big_threshold == 2 * huge_page);
size_t big_rounded(size_t size) { return (size + huge_page - 1) & ~(huge_page - 1); }

// Large scratch blocks handed out (with their sizes) and those held for reuse.
struct scratch_block {
    void* p;
    size_t size;
};
std::mutex scratch_mu;
std::vector<scratch_block> scratch_out;
std::vector<scratch_block> scratch_held;
}  // namespace

namespace {
// The held block scratch_alloc hands out for size, taken off the held list; null when none fits.
void* take_held(size_t size)
{
    const size_t want = big_rounded(size);
    // The smallest held block that fits and is not more than twice the size.
    size_t best = scratch_held.size();
    for (size_t i = 0; i < scratch_held.size(); ++i)
        if (scratch_held[i].size >= want && scratch_held[i].size <= 2 * want &&
            (best == scratch_held.size() || scratch_held[i].size < scratch_held[best].size))
            best = i;
    if (best == scratch_held.size()) return nullptr;
    scratch_block b = scratch_held[best];
    scratch_held.erase(scratch_held.begin() + static_cast<std::ptrdiff_t>(best));
    scratch_out.push_back(b);
    return b.p;
}
}  // namespace

void* scratch_alloc_held(size_t size)
{
    if (size < big_threshold) return nullptr;
    std::lock_guard<std::mutex> lock(scratch_mu);
    return take_held(size);
}

void* scratch_alloc(size_t size)
{
    if (size < big_threshold) return std::malloc(size ? size : 1);
    std::lock_guard<std::mutex> lock(scratch_mu);
    if (void* p = take_held(size)) return p;
    scratch_block b{big_alloc(size), big_rounded(size)};
    if (!b.p) {
        // Memory is short: give the held blocks back and try once more.
        for (const scratch_block& h : scratch_held) std::free(h.p);
        scratch_held.clear();
        b.p = big_alloc(size);
        if (!b.p) return nullptr;
    }
    scratch_out.push_back(b);
    return b.p;
}

void scratch_free(void* p)
{
    if (!p) return;
    std::lock_guard<std::mutex> lock(scratch_mu);
    auto it = std::find_if(scratch_out.begin(), scratch_out.end(), [p](const scratch_block& b) { return b.p == p; });
    if (it == scratch_out.end()) {
        std::free(p);   // a small block
        return;
    }
    scratch_block b = *it;
    scratch_out.erase(it);
    if (b.size > scratch_hold_limit) {
        std::free(b.p);
        return;
    }
    // Keep the newest: the oldest held blocks go until this one fits under the limit.
    size_t held = b.size;
    for (const scratch_block& h : scratch_held) held += h.size;
    while (held > scratch_hold_limit && !scratch_held.empty()) {
        held -= scratch_held.front().size;
        std::free(scratch_held.front().p);
        scratch_held.erase(scratch_held.begin());
    }
    scratch_held.push_back(b);
}

void scratch_trim()
{
    std::lock_guard<std::mutex> lock(scratch_mu);
    for (const scratch_block& h : scratch_held) std::free(h.p);
    scratch_held.clear();
}

void* big_alloc(size_t size)
{
    constexpr size_t huge = huge_page;
    if (size < big_threshold) return std::malloc(size ? size : 1);
    size_t rounded = big_rounded(size);
    void* p = std::aligned_alloc(huge, rounded);
    if (!p) return nullptr;
#ifdef MADV_HUGEPAGE
    ::madvise(p, rounded, MADV_HUGEPAGE);   // advice only: a refusal changes nothing
#endif
    return p;
}
