// engine/output/charset.cpp: the markup's accented letters ({c e'} ...) are kept in a packaged
// line as one byte of the character set chosen by `set charset` (Mac Roman, the default, or
// Latin-1), so that a letter fills one column. Those cells carry attr_charset; whatever shows
// or writes the line as text recodes them to UTF-8. Other bytes (the user's data, files) pass
// unchanged.
#include <string>

#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/output/vml.h"

namespace {

// Unicode code points of the Mac Roman bytes 128-255.
const unsigned short macroman_high[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,   // 0x80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,   // 0x88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,   // 0x90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,   // 0x98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,   // 0xA0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,   // 0xA8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,   // 0xB0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,   // 0xB8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,   // 0xC0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,   // 0xC8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,   // 0xD0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,   // 0xD8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,   // 0xE0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,   // 0xE8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,   // 0xF0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,   // 0xF8
};

}  // namespace

unsigned charset_codepoint(unsigned char byte, int latin1)
{
    if (byte < 0x80) return byte;
    if (latin1) return byte == 0x80 ? 0x20AC : byte;   // the markup's {c C=} is 128 there
    return macroman_high[byte - 0x80];
}

void put_utf8(std::string& out, unsigned cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void tpl_append_text(std::string& out, const unsigned char* runs, const char* text, int from, int to)
{
    for (int col = from; col < to;) {
        unsigned char a;
        int end = tpl_renpiece(runs, col, &a);
        if (end <= col) {
            out.append(text + col, static_cast<size_t>(to - col));
            return;
        }
        if (end > to) end = to;
        if (a & attr_charset) {
            for (int c = col; c < end; ++c) put_utf8(out, charset_codepoint(static_cast<unsigned char>(text[c]), vmlcharset));
        } else {
            out.append(text + col, static_cast<size_t>(end - col));
        }
        col = end;
    }
}

// ---- engine bytes shown as UTF-8 (a UTF-8 terminal, a window) ----------------------------------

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
