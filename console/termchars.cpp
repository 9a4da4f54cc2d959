// console/termchars.cpp: stray 8-bit bytes on a UTF-8 terminal. The markup's own accented
// letters are recoded wherever a line goes (engine/output/charset.cpp); other bytes above 127
// that are not UTF-8 (data read in an 8-bit character set) would show as garbage, so the
// terminal alone shows them as letters of the character set chosen by `set charset`.
#include <cstring>
#include <string>

#include "console/console.h"
#include "engine/output/output.h"

namespace {

// Length of the well-formed UTF-8 sequence of two to four bytes at s (n bytes left), else 0.
size_t utf8_sequence(const unsigned char* s, size_t n)
{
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

bool names_utf8(const char* v)
{
    for (const char* p = v; *p; ++p) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(p[0]) == 'u' && lower(p[1]) == 't' && lower(p[2]) == 'f') {
            const char* q = p + 3;
            if (*q == '-') ++q;
            if (q[0] == '8') return true;
        }
    }
    return false;
}

}  // namespace

bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang)
{
    // The first one set decides, as for the C library's own choice of LC_CTYPE.
    for (const char* v : {lc_all, lc_ctype, lang})
        if (v && *v) return names_utf8(v);
    return false;
}

void append_utf8(std::string& out, const std::string& line, size_t from, size_t to, int latin1)
{
    const auto* s = reinterpret_cast<const unsigned char*>(line.data());
    size_t n = line.size();
    if (to > n) to = n;
    // Walk from the start of the line so that a piece beginning inside a sequence is still
    // recognised: text typed or read as UTF-8 passes unchanged, only stray 8-bit bytes are recoded.
    for (size_t i = 0; i < to;) {
        size_t len = s[i] >= 0x80 ? utf8_sequence(s + i, n - i) : 0;
        if (len) {
            for (size_t k = i; k < i + len && k < to; ++k)
                if (k >= from) out += static_cast<char>(s[k]);
            i += len;
            continue;
        }
        if (i >= from) {
            if (s[i] < 0x80) out += static_cast<char>(s[i]);
            else put_utf8(out, charset_codepoint(s[i], latin1));
        }
        ++i;
    }
}
