// engine/base/textcols.cpp: display columns of UTF-8 text. The widths of code points come from
// the ranges of textcols_internal.h (scripts/mktextcols.py), searched by halves.
#include "engine/base/textcols.h"

#include <algorithm>
#include <vector>

#include "engine/base/textcols_internal.h"

namespace {

template <size_t N>
bool in_ranges(const code_range (&table)[N], uint32_t cp)
{
    const code_range* end = table + N;
    const code_range* r = std::upper_bound(table, end, cp, [](uint32_t c, const code_range& x) { return c < x.first; });
    return r != table && cp <= r[-1].last;
}

int code_columns(uint32_t cp)
{
    if (in_ranges(zero_width, cp)) return 0;
    return in_ranges(double_width, cp) ? 2 : 1;
}

struct char_cells {
    size_t bytes;
    int columns;
};

// The character at s (n > 0 bytes left).
char_cells char_at(const char* s, size_t n)
{
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    if (u[0] < 0x80) return {1, 1};
    size_t len = utf8_sequence(u, n);
    if (!len) return {1, 1};
    uint32_t cp = u[0] & (0x7F >> len);
    for (size_t i = 1; i < len; ++i) cp = cp << 6 | (u[i] & 0x3F);
    return {len, code_columns(cp)};
}

// A character with the combining marks after it: the unit that is never divided.
char_cells cluster_at(const char* s, size_t n)
{
    char_cells c = char_at(s, n);
    while (c.bytes < n) {
        char_cells next = char_at(s + c.bytes, n - c.bytes);
        if (next.columns != 0) break;
        c.bytes += next.bytes;
    }
    return c;
}

}  // namespace

size_t text_char(const char* s, size_t n, int* columns)
{
    char_cells c = char_at(s, n);
    *columns = c.columns;
    return c.bytes;
}

size_t utf8_cut(const char* s, size_t n, size_t limit)
{
    if (n <= limit) return n;
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    // The lead byte of a character that could run across the limit is at most 3 bytes back.
    for (size_t back = 1; back <= 3 && back <= limit; ++back) {
        const size_t at = limit - back;
        if ((u[at] & 0xC0) == 0x80) continue;
        const size_t len = utf8_sequence(u + at, n - at);
        return len > back ? at : limit;
    }
    return limit;
}

size_t utf8_trim_cut(const char* s, size_t n)
{
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    for (size_t back = 1; back <= 3 && back <= n; ++back) {
        const unsigned char c = u[n - back];
        if ((c & 0xC0) == 0x80) continue;
        const size_t len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        return len > back ? n - back : n;
    }
    return n;
}

size_t utf8_sequence(const unsigned char* s, size_t n)
{
    if (n < 2) return 0;
    unsigned char c = s[0];
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;   // bounds of the second byte
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;          // no overlong forms
        if (c == 0xED) hi = 0x9F;          // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;          // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (n < len || s[1] < lo || s[1] > hi) return 0;
    for (size_t i = 2; i < len; ++i)
        if (s[i] < 0x80 || s[i] > 0xBF) return 0;
    return len;
}

int text_columns(const char* s, size_t n)
{
    // Plain ASCII, the common text, goes by at memory speed.
    size_t i = 0;
    while (i < n && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    int cols = static_cast<int>(i);
    while (i < n) {
        char_cells c = char_at(s + i, n - i);
        cols += c.columns;
        i += c.bytes;
    }
    return cols;
}

size_t text_fit(const char* s, size_t n, int columns)
{
    size_t i = 0;
    int used = 0;
    while (i < n) {
        if (static_cast<unsigned char>(s[i]) < 0x80 && (i + 1 == n || static_cast<unsigned char>(s[i + 1]) < 0x80)) {
            if (used + 1 > columns) break;
            ++used;
            ++i;
            continue;
        }
        char_cells c = cluster_at(s + i, n - i);
        if (used + c.columns > columns) break;
        used += c.columns;
        i += c.bytes;
    }
    return i;
}

size_t text_fit_end(std::string_view s, int columns)
{
    std::vector<char_cells> units;
    for (size_t i = 0; i < s.size();) {
        units.push_back(cluster_at(s.data() + i, s.size() - i));
        i += units.back().bytes;
    }
    size_t bytes = 0;
    int used = 0;
    for (auto u = units.rbegin(); u != units.rend(); ++u) {
        if (used + u->columns > columns) break;
        used += u->columns;
        bytes += u->bytes;
    }
    return bytes;
}

void text_pad(std::string& out, std::string_view s, int columns, bool left_justify)
{
    size_t keep = text_fit(s, columns);
    size_t blanks = static_cast<size_t>(std::max(0, columns - text_columns(s.data(), keep)));
    if (!left_justify) out.append(blanks, ' ');
    out.append(s.data(), keep);
    if (left_justify) out.append(blanks, ' ');
}
