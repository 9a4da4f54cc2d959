// graphics/display_list/pfont.cpp: graph text's character codes {c code} and the width of a
// graph text, for the texts the gdi text commands record and the _length macro function.
#include <cstring>

#include "engine/output/output_state.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/gprefs.h"

namespace {

// Widths in hundredths of the font size: codes 0-127, then 128-255 of each character set.
constexpr unsigned char fontlen[128] = {
    0,  66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66,
    66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66,
    29, 33, 35, 54, 54, 87, 65, 29, 33, 33, 38, 57, 29, 33, 29, 29,
    54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 29, 29, 57, 57, 57, 54,
    95, 65, 65, 71, 71, 65, 61, 77, 71, 23, 50, 65, 54, 80, 69, 77,
    65, 77, 69, 65, 63, 69, 65, 95, 65, 65, 61, 28, 29, 28, 49, 54,
    29, 53, 53, 49, 53, 53, 29, 53, 53, 23, 24, 48, 24, 80, 53, 54,
    54, 54, 33, 50, 28, 54, 49, 71, 47, 50, 48, 33, 31, 33, 57, 66};
constexpr unsigned char fontlen_latin1[128] = {
    65, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66,
    66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66,
    66, 33, 49, 54, 53, 65, 23, 66, 66, 66, 66, 66, 66, 66, 66, 66,
    66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 54,
    65, 65, 65, 65, 65, 65, 66, 71, 65, 65, 65, 65, 30, 30, 30, 30,
    66, 69, 77, 77, 77, 77, 77, 66, 77, 69, 69, 69, 69, 65, 66, 66,
    53, 53, 53, 53, 53, 53, 53, 49, 53, 53, 53, 53, 23, 23, 23, 23,
    53, 53, 54, 54, 54, 54, 54, 53, 54, 54, 54, 54, 54, 50, 53, 50};
constexpr unsigned char fontlen_mac[128] = {
    65, 66, 71, 65, 69, 77, 69, 53, 53, 53, 53, 66, 66, 49, 53, 53,
    53, 53, 23, 23, 23, 23, 53, 54, 54, 54, 54, 54, 54, 54, 54, 54,
    66, 66, 66, 54, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 77,
    66, 66, 66, 66, 65, 66, 66, 66, 66, 66, 66, 66, 66, 66, 53, 54,
    54, 33, 66, 66, 66, 65, 66, 66, 66, 66, 66, 66, 65, 77, 66, 66,
    66, 66, 66, 66, 66, 66, 66, 66, 50, 66, 66, 66, 66, 66, 66, 66,
    66, 66, 66, 66, 66, 65, 65, 65, 65, 65, 30, 30, 30, 30, 54, 54,
    66, 77, 69, 69, 69, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66};

// A code and what it names in ISO Latin-1 and in Mac Roman.
struct subcode {
    const char* code;
    unsigned char latin1, mac;
};
constexpr subcode subcodes[] = {
    {"A'g", 192, 203}, {"A'", 193, 231}, {"A^", 194, 229}, {"A~", 195, 204}, {"A:", 196, 128},
    {"E'g", 200, 233}, {"E'", 201, 131}, {"E^", 202, 230}, {"E:", 203, 232}, {"I'g", 204, 237},
    {"I'", 205, 234},  {"I^", 206, 235}, {"I:", 207, 236}, {"N~", 209, 132}, {"O'g", 210, 241},
    {"O'", 211, 238},  {"O^", 212, 239}, {"O~", 213, 205}, {"O:", 214, 133}, {"O/", 216, 175},
    {"U'g", 217, 244}, {"U'", 218, 242}, {"U^", 219, 243}, {"U:", 220, 134}, {"Y'", 221, 'Y'},
    {"C,", 199, 130},  {"a'g", 224, 136}, {"a'", 225, 135}, {"a^", 226, 137}, {"a~", 227, 139},
    {"a:", 228, 138},  {"e'g", 232, 143}, {"e'", 233, 142}, {"e^", 234, 144}, {"e:", 235, 145},
    {"i'g", 236, 147}, {"i'", 237, 146}, {"i^", 238, 148}, {"i:", 239, 149}, {"n~", 241, 150},
    {"o'g", 242, 152}, {"o'", 243, 151}, {"o^", 244, 153}, {"o~", 245, 155}, {"o:", 246, 154},
    {"o/", 248, 191},  {"u'g", 249, 157}, {"u'", 250, 156}, {"u^", 251, 158}, {"u:", 252, 159},
    {"y'", 253, 'y'},  {"y:", 255, 216}, {"c,", 231, 141}, {"AE", 198, 174}, {"ae", 230, 190},
    {"ss", 223, 167},  {"r?", 191, 192}, {"r!", 161, 193}, {"L-", 163, 163}, {"Y=", 165, 180},
    {"C=", 128, 'E'},
    // markup characters and the table-drawing codes
    {"S|", '$', '$'},  {"$|", '$', '$'}, {"'g", '`', '`'}, {"-(", '{', '{'}, {")-", '}', '}'},
    {"+", '+', '+'},   {"-", '-', '-'},  {"|", '|', '|'},  {"TT", '-', '-'}, {"BT", '-', '-'},
    {"TLC", '+', '+'}, {"TRC", '+', '+'}, {"BLC", '+', '+'}, {"BRC", '+', '+'}, {"LT", '|', '|'},
    {"RT", '|', '|'},
};

constexpr int maxcode = 11;

// 0-15 for a hexadecimal digit, else -1.
int hexval(int c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A string of decimal digits, -1 for any other character; large values stop growing.
long decimal_value(const char* text)
{
    long v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        if (v < 100000) v = v * 10 + (*p - '0');
    }
    return v;
}
constexpr int outmax = 503;   // the output buffer holds 504 bytes with its terminator

}  // namespace

int getsubchar(const char* code)
{
    for (const subcode& s : subcodes)
        if (std::strcmp(code, s.code) == 0) return vmlcharset ? s.latin1 : s.mac;
    if (code[0] == '0' && code[1] == 'x') {
        if (std::strlen(code) != 4) return 0;
        int hi = hexval(static_cast<unsigned char>(code[2])), lo = hexval(static_cast<unsigned char>(code[3]));
        return hi < 0 || lo < 0 ? 0 : hi * 16 + lo;
    }
    if (!code[0]) return 0;
    long v = decimal_value(code);
    return v >= 1 && v <= 255 ? static_cast<int>(v) : 0;
}

const char* newchar(const char* p, int* ch)
{
    if (p[0] != '{' || p[1] != 'c' || p[2] != ' ') return nullptr;
    const char* b = p + 2;
    while (*b == ' ') ++b;
    const char* e = b;
    while (*e && *e != '}' && *e != '{') ++e;
    if (*e != '}') return nullptr;
    const char* t = e;
    while (t > b && t[-1] == ' ') --t;
    if (t - b > maxcode) return nullptr;
    char code[maxcode + 1];
    std::memcpy(code, b, static_cast<size_t>(t - b));
    code[t - b] = '\0';
    int c = getsubchar(code);
    if (!c) return nullptr;
    *ch = c;
    return e;
}

char* pfont_sub(char* buf, const char* text)
{
    char* o = buf;
    for (const char* p = text; *p && o - buf < outmax; ++p) {
        int c;
        if (*p == '{') {
            if (const char* e = newchar(p, &c)) {
                *o++ = static_cast<char>(c);
                p = e;
                continue;
            }
        }
        *o++ = *p;
    }
    *o = '\0';
    return o;
}

double pfont_len(const char* text)
{
    char buf[504];
    pfont_sub(buf, text);
    const unsigned char* high = vmlcharset ? fontlen_latin1 : fontlen_mac;
    double w = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(buf); *p; ++p)
        w += *p < 128 ? fontlen[*p] : high[*p - 128];
    return w;
}
