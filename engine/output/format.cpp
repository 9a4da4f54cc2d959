// engine/output/format.cpp: display formats and number formatting.
// Every number the system shows passes through fmtnum, so it works on fixed buffers,
// never allocates, and avoids printf: digits come from std::to_chars.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/output/format_internal.h"
#include "engine/output/output.h"

namespace {

constexpr int maxfmt = 48;      // longest display format
constexpr int capwidth = 26;    // widest e, f, g field the algorithms build
constexpr int maxwidth = 244;   // widest valid format
const char* const dfltfmt = "%9.0g";

inline bool isdigitc(char c) { return c >= '0' && c <= '9'; }

// After "%": a date format begins with d or t, possibly after "-" or "~".
inline bool isdatefmt(const char* p)
{
    if (*p == '-' || *p == '~') ++p;
    return *p == 'd' || *p == 't';
}

// Reads one to three digits at p; false when there are none or more than three.
bool readdigits(const char*& p, int* v)
{
    int n = 0, val = 0;
    while (isdigitc(p[n])) {
        if (n == 3) return false;
        val = val * 10 + (p[n] - '0');
        ++n;
    }
    if (n == 0) return false;
    p += n;
    *v = val;
    return true;
}

// Text in buf padded with blanks to width: before it (just >= 0) or after it (just < 0).
int padto(char* buf, int len, int width, int just)
{
    if (len >= width) return len;
    int pad = width - len;
    if (just < 0) {
        std::memset(buf + len, ' ', pad);
    } else {
        std::memmove(buf + pad, buf, len);
        std::memset(buf, ' ', pad);
    }
    buf[width] = '\0';
    return width;
}

// Decimal comma: "." and "," change places.
void swapdc(char* s)
{
    for (; *s; ++s) {
        if (*s == '.') *s = ',';
        else if (*s == ',') *s = '.';
    }
}

// Replaces the digits of u by the 19-digit correctly rounded expansion.
void exactify(unloaded_number* u)
{
    char b[40];
    auto r = std::to_chars(b, b + sizeof b, u->value, std::chars_format::scientific, 18);
    *r.ptr = '\0';
    u->digits[0] = b[0];
    std::memcpy(u->digits + 1, b + 2, 18);
    u->digits[19] = '\0';
    u->exponent = std::atoi(b + 21) + 1;
    u->exact = 1;
}

// The general algorithm at width W with excess X; false when the number does not fit.
bool general(unloaded_number* u, int W, int X, bool comma, int just, char* out)
{
    int e = u->exponent;
    int n = W - 2 - std::max(0, -e);
    if (comma && e > 3) {
        n -= (e - 1) / 3;
        if (n <= 0) return false;
    }
    if (n < std::max(W - 6, 2) || (e > 0 && n < e)) return false;
    // Digits past the 19 of the expansion are not known: such numbers go exponential.
    if (n > 19) n = 19;
    char r[20];
    int o = refround(u, n, r);
    if (o > n) return false;

    char text[64];
    int len = 0;
    if (o > 0) {
        bool grp = comma && o >= 4;
        for (int i = 0; i < o; ++i) {
            if (grp && i > 0 && (o - i) % 3 == 0) text[len++] = ',';
            text[len++] = r[i];
        }
    }
    char frac[64];
    int fl = 0;
    for (int z = 0; z < -o; ++z) frac[fl++] = '0';
    for (int i = std::max(o, 0); i < n; ++i) frac[fl++] = r[i];
    while (fl > 0 && frac[fl - 1] == '0') --fl;
    if (fl > 0) {
        text[len++] = '.';
        std::memcpy(text + len, frac, fl);
        len += fl;
    }
    if (len == 0) text[len++] = '0';

    int L = len + 1;
    if (L > W) return false;
    int pad = W - L + X;
    char* p = out;
    if (just < 0) {
        if (u->negative) *p++ = '-';
        std::memcpy(p, text, len);
        p += len;
        int k = pad + (u->negative ? 0 : 1);
        std::memset(p, ' ', k);
        p += k;
    } else {
        std::memset(p, ' ', pad);
        p += pad;
        *p++ = u->negative ? '-' : ' ';
        std::memcpy(p, text, len);
        p += len;
    }
    *p = '\0';
    return true;
}

// The exponential algorithm. Right-justified text is padded to W + X, so below width 8
// it comes out unpadded ("%3.0g" of 1 is "1.0e+00").
void expo(unloaded_number* u, int D, int W, int X, int just, char* out)
{
    int M = std::max(W, 8);
    int pe = u->exponent - 1;
    int room = (pe >= -99 && pe <= 99) ? M - 7 : M - 8;
    int d = (D > 0 && D < room) ? D : room;
    if (d < 0) d = 0;
    char r[24];
    int nd = d + 1;
    int o = refround(u, std::min(nd, 19), r);
    for (int i = 19; i < nd; ++i) r[i] = '0';
    int E = o - 1;

    char text[64];
    int len = 0;
    if (u->negative) text[len++] = '-';
    text[len++] = r[0];
    if (d > 0) {
        text[len++] = '.';
        std::memcpy(text + len, r + 1, d);
        len += d;
    }
    text[len++] = 'e';
    text[len++] = E < 0 ? '-' : '+';
    int ae = E < 0 ? -E : E;
    if (ae < 10) text[len++] = '0';
    auto res = std::to_chars(text + len, text + sizeof text, ae);
    len = static_cast<int>(res.ptr - text);

    std::memcpy(out, text, len);
    out[len] = '\0';
    padto(out, len, W + X, just < 0 ? -1 : 1);
}

// %W.Dg with D > 0: D significant digits.
void sigdigits(unloaded_number* u, const unloaded_format& f, char* out)
{
    int W = f.width <= 3 ? 4 : f.width;
    int b = W - 2;
    int D = f.decimals;
    if (D > b) D = b;
    if (D == 1) D = 2;
    int e = u->exponent;
    int ww = W;
    bool ex = false;
    if (e <= 0) {
        int t = D - e + 2;
        if (W - 6 >= D) {
            if (e < -4 || t > W) ex = true;
            else ww = t;
        } else if (t <= W) {
            ww = t;
        } else if (e < -6) {
            ex = true;
        } else {
            ww = W;
        }
    } else if (e > b) {
        ex = true;
    } else if (std::min(W, D + 2) - 2 >= e) {
        ww = std::min(W, D + 2);
    } else {
        ww = e + 2;
    }
    if (!ex) {
        if (!general(u, ww, 0, false, f.just, out)) {
            expo(u, 0, ww, 0, f.just, out);
        } else if (f.comma == 'c' && static_cast<int>(std::strlen(out)) < W) {
            addfcommas(out, W, f.just);
        }
    } else {
        bool three = e < -98 || e > 100;
        if (three) ww = (W - 7 >= D) ? D + 7 : W;
        else ww = (W - 6 >= D) ? D + 6 : W;
        expo(u, 0, ww, 0, f.just, out);
    }
    lrjustify(out, f.just, W + f.excess);
}

// %W.Df: the fixed form rounds the exact binary value, as C's %f does. It needs neither the 26
// columns nor the 19 digits of the other forms, so it works at the format's whole width with all
// its decimals: %40.27f shows 27 of them, the digits past double's precision being the binary
// value's.
void fixed(unloaded_number* u, const unloaded_format& f, double x, char* out)
{
    int W = f.width + f.excess, D = f.places;
    bool neg = x < 0;
    int e = u->exponent;
    if (e > 0 && e > W - D - 2 + (neg ? 0 : 1) + (D == 0 ? 1 : 0)) {
        int need = e + D + (D > 0 ? 1 : 0) + (neg ? 1 : 0);
        if (need > 8) {
            expo(u, D, f.width, f.excess, f.just, out);
            if (f.dcomma) swapdc(out);
            return;
        }
        W = need;
    }
    char num[400];
    auto r = std::to_chars(num, num + sizeof num - 1, x, std::chars_format::fixed, D);
    int len = static_cast<int>(r.ptr - num);
    num[len] = '\0';

    char* buf = out;
    std::memcpy(buf, num, len + 1);
    if (f.comma == 'c') {
        len = padto(buf, len, W, 1);
        addfcommas(buf, W, 1);
        if (f.just < 0) {
            leftjustify(buf, W);
        }
        if (f.dcomma) swapdc(buf);
    } else {
        if (f.zerofill && len < W) {
            int pad = W - len;
            int s = buf[0] == '-' ? 1 : 0;
            std::memmove(buf + s + pad, buf + s, len - s + 1);
            std::memset(buf + s, '0', pad);
            len = W;
        } else if (f.dcomma || f.just >= 0) {
            len = padto(buf, len, W, 1);
        } else {
            len = padto(buf, len, W, -1);
        }
        if (f.dcomma) {
            swapdc(buf);
            if (f.just < 0 && !f.zerofill) {
                leftjustify(buf, W);
            }
        }
    }
}

// "%21x": sign, leading bit, 13 hex digits of the mantissa, "X", signed hex exponent.
void hexform(double x, char* out)
{
    static const char hx[] = "0123456789abcdef";
    uint64_t b;
    std::memcpy(&b, &x, 8);
    int bexp = static_cast<int>((b >> 52) & 0x7ff);
    uint64_t mant = b & ((uint64_t(1) << 52) - 1);
    char* p = out;
    *p++ = (b >> 63) ? '-' : '+';
    *p++ = bexp ? '1' : '0';
    *p++ = '.';
    for (int i = 12; i >= 0; --i) *p++ = hx[(mant >> (4 * i)) & 0xf];
    *p++ = 'X';
    int ue = bexp - 1023;
    *p++ = ue < 0 ? '-' : '+';
    if (ue < 0) ue = -ue;
    *p++ = hx[(ue >> 8) & 0xf];
    *p++ = hx[(ue >> 4) & 0xf];
    *p++ = hx[ue & 0xf];
    *p = '\0';
}

// The bytes of a double (n = 8) or of its single-precision value (n = 4) in hex,
// most significant byte first for H, least significant first for L.
void binform(double x, int n, char order, char* out)
{
    static const char hx[] = "0123456789abcdef";
    uint64_t b;
    if (n == 8) {
        std::memcpy(&b, &x, 8);
    } else {
        float f;
        if (std::isnan(x)) f = static_cast<float>(x);
        else if (!(std::fabs(x) < 0x1p128)) f = x < 0 ? -HUGE_VALF : HUGE_VALF;
        else f = static_cast<float>(x);
        uint32_t w;
        std::memcpy(&w, &f, 4);
        b = w;
    }
    char* p = out;
    for (int i = 0; i < n; ++i) {
        int byte = order == 'H' ? n - 1 - i : i;
        unsigned v = static_cast<unsigned>((b >> (8 * byte)) & 0xff);
        *p++ = hx[v >> 4];
        *p++ = hx[v & 0xf];
    }
    *p = '\0';
}

// Flag, width and the character after the width of a format text (after "%").
struct fmtshape {
    int width;
    char next;
};
fmtshape shapeof(const char* fmt)
{
    fmtshape s{-1, 0};
    if (fmt[0] != '%') return s;
    const char* p = fmt + 1;
    if (*p == '-' || *p == '~') ++p;
    int w;
    if (!readdigits(p, &w)) return s;
    s.width = w;
    s.next = *p;
    return s;
}

bool parseefg(const char* fmt, unloaded_format* f)
{
    if (fmt[0] != '%') return false;
    const char* p = fmt + 1;
    f->just = 1;
    if (*p == '-') {
        f->just = -1;
        ++p;
    }
    bool zero = *p == '0';
    int w, d;
    if (!readdigits(p, &w) || w < 1) return false;
    if (*p != '.' && *p != ',') return false;
    f->commasep = *p == ',';
    ++p;
    if (!readdigits(p, &d)) return false;
    f->letter = *p;
    if (f->letter != 'e' && f->letter != 'f' && f->letter != 'g') return false;
    ++p;
    f->comma = ' ';
    if (*p == 'c') {
        f->comma = 'c';
        ++p;
    }
    if (*p) return false;
    f->width = std::min(w, capwidth);
    // A format no command would take (one from a damaged file) is no wider than the widest
    // valid one, so the text stays within the 512-byte buffers every caller gives.
    f->excess = std::min(w, maxwidth) - f->width;
    f->decimals = d > f->width ? 0 : d;
    f->places = d < f->width + f->excess ? d : 0;
    f->dcomma = (f->commasep || nexum_dpc) ? 1 : 0;
    f->zerofill = (zero && f->letter == 'f' && f->comma != 'c') ? 1 : 0;
    return true;
}

}  // namespace

// ---- the decimal expansion ----------------------------------------------------------------

void unloadf(const char* fmt, unloaded_format* f)
{
    if (!parseefg(fmt, f)) parseefg(dfltfmt, f);
}

void unloadz(double x, unloaded_number* u)
{
    u->negative = x < 0 ? 1 : 0;
    double a = std::fabs(x);
    u->value = a;
    u->exact = 1;
    u->ndig = 19;
    if (a == 0) {
        u->exponent = 1;
        std::memset(u->digits, '0', 19);
        u->digits[19] = '\0';
        return;
    }
    char b[40];
    if (a < 1e18 && a == std::trunc(a)) {
        // Whole numbers, the common case in data, are exact as they are.
        auto r = std::to_chars(b, b + sizeof b, static_cast<uint64_t>(a));
        int L = static_cast<int>(r.ptr - b);
        std::memcpy(u->digits, b, L);
        std::memset(u->digits + L, '0', 19 - L);
        u->digits[19] = '\0';
        u->exponent = L;
        return;
    }
    auto r = std::to_chars(b, b + sizeof b, a, std::chars_format::scientific);
    *r.ptr = '\0';
    int k = 0;
    const char* p = b;
    u->digits[k++] = *p++;
    if (*p == '.') {
        ++p;
        while (*p != 'e') u->digits[k++] = *p++;
    }
    u->exponent = std::atoi(p + 1) + 1;
    // A single digit 1 may be a power of ten that the full expansion falls just short of,
    // which would change the exponent: take the expansion at once.
    if (k == 1 && u->digits[0] == '1') {
        exactify(u);
        return;
    }
    std::memset(u->digits + k, '0', 19 - k);
    u->digits[19] = '\0';
    u->exact = 0;
    u->ndig = static_cast<unsigned char>(k);
}

// Rounding the shortest digits S instead of the expansion gives the same n digits when no
// (n+1)-digit decimal lies between them: for n <= k-2 none can (S would not be shortest),
// for k <= n <= 15 the expansion rounds back to S, and for n = k-1 only a final 5 in S is
// a tie that the expansion may break either way.
int refround(unloaded_number* u, int n, char* out)
{
    if (n < 1) n = 1;
    if (n > 19) n = 19;
    if (!u->exact) {
        int k = u->ndig;
        if (n >= 16 || (n == k - 1 && u->digits[k - 1] == '5')) exactify(u);
    }
    std::memcpy(out, u->digits, n);
    out[n] = '\0';
    int o = u->exponent;
    if (n < 19 && u->digits[n] >= '5') {
        int i = n - 1;
        while (i >= 0 && out[i] == '9') out[i--] = '0';
        if (i < 0) {
            out[0] = '1';
            ++o;
        } else {
            ++out[i];
        }
    }
    return o;
}

// ---- missing values ---------------------------------------------------------------------

bool ismissing(double x) { return !(x < 0x1p1023) || std::isinf(x); }

char* missingtext(char* dest, double x)
{
    uint64_t b;
    std::memcpy(&b, &x, 8);
    int letter = static_cast<int>((b >> 40) & 0xff);
    char* p = dest;
    *p++ = '.';
    if (!std::isnan(x) && !std::isinf(x) && letter != 0) {
        if (letter > 26) {
            *p++ = 'z';
            *p++ = '_';
        } else {
            *p++ = static_cast<char>('a' + letter - 1);
            if (b & ((uint64_t(1) << 40) - 1)) *p++ = '_';
        }
    }
    *p = '\0';
    return dest;
}

// ---- justification and separators --------------------------------------------------------

void addfcommas(char* buf, int width, int just)
{
    int len = static_cast<int>(std::strlen(buf));
    int lead = 0;
    while (buf[lead] == ' ') ++lead;
    int s = lead;
    if (buf[s] == '-' || buf[s] == '+' || buf[s] == ' ') ++s;
    int d = s;
    while (isdigitc(buf[d])) ++d;
    int nd = d - s;
    if (nd < 4) return;
    int ncomma = (nd - 1) / 3;
    int trail = 0;
    while (trail < len - d && buf[len - 1 - trail] == ' ') ++trail;

    char t[512];
    int tl = 0;
    int drop = 0;
    if (just >= 0) drop = std::min(lead, ncomma);
    for (int i = drop; i < s; ++i) t[tl++] = buf[i];
    for (int i = s; i < d; ++i) {
        if (i > s && (d - i) % 3 == 0) t[tl++] = ',';
        t[tl++] = buf[i];
    }
    int tail = len;
    if (just < 0) tail = len - std::min(trail, ncomma);
    for (int i = d; i < tail; ++i) t[tl++] = buf[i];
    if (tl > width || tl >= static_cast<int>(sizeof t)) return;
    std::memcpy(buf, t, tl);
    buf[tl] = '\0';
}

void lrjustify(char* buf, int just, int width)
{
    padto(buf, static_cast<int>(std::strlen(buf)), std::min(width, 511), just < 0 ? -1 : 1);
}

void leftjustify(char* buf, int width)
{
    int len = static_cast<int>(std::strlen(buf));
    int a = 0;
    while (a < len && buf[a] == ' ') ++a;
    while (len > a && buf[len - 1] == ' ') --len;
    std::memmove(buf, buf + a, len - a);
    buf[len - a] = '\0';
    lrjustify(buf, -1, width);
}

// ---- the formatter ---------------------------------------------------------------------------

char* fmtnum(char* dest, const char* fmt, double x)
{
    if (x == 0) x = 0.0;
    if (!fmt || fmt[0] != '%') fmt = dfltfmt;
    fmtshape sh = shapeof(fmt);
    if (sh.next == 'x' && sh.width == 21) {
        hexform(x, dest);
        return dest;
    }
    if ((sh.next == 'H' || sh.next == 'L') && (sh.width == 16 || sh.width == 8)) {
        binform(x, sh.width / 2, sh.next, dest);
        return dest;
    }
    if (ismissing(x)) {
        format_spec s;
        int w = 9, just = 1;
        if (chkfmt(fmt, 13, &s) == 0) {
            w = s.width;
            just = s.just;
        }
        int len = static_cast<int>(std::strlen(missingtext(dest, x)));
        if (just != 0) padto(dest, len, w, just);
        return dest;
    }
    if (isdatefmt(fmt + 1)) return pctfmtdate(dest, fmt, x);

    unloaded_format f;
    unloadf(fmt, &f);
    unloaded_number u;
    unloadz(x, &u);
    switch (f.letter) {
    case 'f':
        fixed(&u, f, x, dest);
        return dest;
    case 'e':
        expo(&u, f.decimals, f.width, f.excess, f.just, dest);
        break;
    default:
        if (f.decimals > 0) {
            sigdigits(&u, f, dest);
        } else if (!general(&u, f.width, f.excess, f.comma == 'c', f.just, dest) &&
                   !(f.comma == 'c' && general(&u, f.width, f.excess, false, f.just, dest))) {
            expo(&u, 0, f.width, f.excess, f.just, dest);
        }
        break;
    }
    if (f.dcomma) swapdc(dest);
    return dest;
}

void sreforms(const char* fmt, double x) { fmtnum(outbuf, fmt, x); }

int plain_general_width(const char* f)
{
    if (f[0] != '%' || f[1] < '1' || f[1] > '9') return 0;
    int w = 0;
    const char* p = f + 1;
    while (*p >= '0' && *p <= '9') w = w * 10 + (*p++ - '0');
    return std::strcmp(p, ".0g") == 0 && w >= 4 ? w : 0;
}

int reforms(const char* fmt, double x)
{
    sreforms(fmt, x);
    return spout21o();
}

char* safereforms(char* dest, const char* fmt, double x)
{
    char tmp[512];
    fmtnum(tmp, fmt, x);
    std::strcpy(dest, tmp);
    return dest;
}

char* macro_number_text(char* dest, double x)
{
    const unsigned char saved = nexum_dpc;
    nexum_dpc = 0;
    char tmp[512];
    fmtnum(tmp, "%18.0g", x);
    nexum_dpc = saved;
    const char* p = tmp;
    while (*p == ' ') ++p;
    size_t n = std::strlen(p);
    while (n && p[n - 1] == ' ') --n;
    if (n > 63) n = 63;
    std::memcpy(dest, p, n);
    dest[n] = '\0';
    return dest;
}

char* async_reforms(char* dest, int len, const char* fmt, double x)
{
    char tmp[512];
    fmtnum(tmp, fmt, x);
    if (len <= 511) nxccpy(dest, tmp, len);
    else std::strcpy(dest, tmp);
    return dest;
}

int reformint(int n)
{
    char b[16];
    auto r = std::to_chars(b, b + sizeof b - 1, n);
    *r.ptr = '\0';
    return spout21(b);
}

int reformptr(const void* p)
{
    char b[24];
    std::snprintf(b, sizeof b, "%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
    return spout21(b);
}

// ---- format checking ------------------------------------------------------------------------

int chkfmt(const char* fmt, int mode, format_spec* spec)
{
    if (!fmt || fmt[0] != '%' || std::strlen(fmt) > maxfmt) return 1;
    int m = mode % 10;
    bool centre = mode >= 10;
    const char* p = fmt + 1;
    format_spec s{1, 0, 0, 'g', 'g', 0, ' ', 0};
    if (isdatefmt(p)) {
        if (m == 2) return 1;
        date_format df;
        if (compile_date_fmt(&df, fmt) != 0) return 1;
        s.just = df.justify == -1 ? -1 : 1;
        s.width = df.width;
        s.type = 't';
        s.dunit = df.unit;
        if (spec) *spec = s;
        return 0;
    }
    if (*p == '-') {
        s.just = -1;
        ++p;
    } else if (*p == '~') {
        if (!centre) return 1;
        s.just = 0;
        ++p;
    }
    int w;
    if (!readdigits(p, &w) || w < 1 || w > maxwidth) return 1;
    s.width = w;
    if (*p == 's') {
        if (m == 1 || p[1]) return 1;
        s.fclass = 's';
        s.type = 's';
        if (spec) *spec = s;
        return 0;
    }
    if (m == 2 || s.just == 0) return 1;
    if (*p == '.' || *p == ',') {
        s.dcomma = *p == ',';
        ++p;
        int d;
        if (!readdigits(p, &d) || d >= w) return 1;
        char l = *p++;
        if (l != 'e' && l != 'f' && l != 'g') return 1;
        s.decimals = d;
        s.type = l;
        s.fclass = l == 'f' ? 'f' : 'g';
        if (*p == 'c' && l != 'e') {
            s.comma = 'c';
            ++p;
        }
        if (*p) return 1;
    } else if (*p == 'H' || *p == 'L') {
        if ((w != 16 && w != 8) || p[1]) return 1;
        s.type = *p;
    } else if (*p == 'x') {
        if (w != 21 || p[1]) return 1;
        s.type = 'x';
    } else {
        return 1;
    }
    if (spec) *spec = s;
    return 0;
}

const char* getint(const char* text, int* value)
{
    static char copy[maxfmt + 1];
    nxccpy(copy, text, sizeof copy);
    const char* p = copy;
    int n = 0, v = 0;
    while (isdigitc(p[n])) {
        if (n < 3) v = v * 10 + (p[n] - '0');
        ++n;
    }
    *value = (n == 0 || n > 3) ? -1 : v;
    return p + n;
}

int nxfmtwidth(const char* fmt)
{
    format_spec s;
    return chkfmt(fmt, 13, &s) == 0 ? s.width : -1;
}

int strfmtwid(const char* fmt)
{
    int w = nxfmtwidth(fmt);
    return w < 0 ? 9 : w;
}

char* blanksoffmt(const char* fmt)
{
    int w = strfmtwid(fmt);
    std::memset(outbuf, ' ', w);
    outbuf[w] = '\0';
    return outbuf;
}

char* strfmt(const char* fmt, char* dest, int flag)
{
    format_spec s;
    if (chkfmt(fmt, 13, &s) != 0) {
        std::strcpy(dest, "%9s");
        return dest;
    }
    int w = s.width;
    if (flag == -1) w = -w;
    else if (flag == 0) w *= s.just;
    std::snprintf(dest, 8, "%%%ds", w);
    return dest;
}

char* suform(const char* cellfmt, const char* varfmt, char* dest)
{
    nxccpy(dest, cellfmt, maxfmt + 1);
    format_spec c, v;
    if (chkfmt(cellfmt, 13, &c) != 0 || chkfmt(varfmt, 13, &v) != 0) return dest;
    if (v.type == 'f' || v.type == 'g') {
        std::snprintf(dest, maxfmt + 1, "%%%d.%d%c%s", c.width, v.decimals, v.type,
                      v.comma == 'c' ? "c" : "");
    } else if (v.type == 't') {
        nxccpy(dest, varfmt, maxfmt + 1);
    }
    return dest;
}

char* suformd(const char* cellfmt, const char* varfmt, char* dest)
{
    suform(cellfmt, varfmt, dest);
    format_spec c, v;
    if (chkfmt(cellfmt, 13, &c) != 0 || chkfmt(varfmt, 13, &v) != 0 || v.type != 't') return dest;
    if (v.width > c.width) fmttchopped(dest, v.dunit, c.width);
    else nxccpy(dest, varfmt, maxfmt + 1);
    return dest;
}

char* portablefmt(char* dest, const char* fmt)
{
    format_spec s;
    if (chkfmt(fmt, 13, &s) == 0) {
        if (!s.dcomma) {
            if (s.just == 1 && s.comma != 'c') {
                nxccpy(dest, fmt, maxfmt + 1);
            } else if (s.type == 'H' || s.type == 'L' || s.type == 'x') {
                std::snprintf(dest, maxfmt + 1, "%%%d%c", s.width, s.type);
            } else if (s.type != 's' && s.type != 't') {
                std::snprintf(dest, maxfmt + 1, "%%%d.%d%c", s.width, s.decimals, s.type);
            } else {
                dest[0] = '%';
                nxccpy(dest + 1, fmt + 2, maxfmt);
            }
            return dest;
        }
        char t[maxfmt + 1];
        nxccpy(t, fmt, sizeof t);
        if (char* c = std::strchr(t, ',')) *c = '.';
        format_spec s2;
        if (chkfmt(t, 13, &s2) == 0 && !s2.dcomma) {
            std::strcpy(dest, t);
            return dest;
        }
    }
    std::strcpy(dest, dfltfmt);
    return dest;
}

char* get113fmt(char* dest, const char* fmt)
{
    if (fmt[0] == '%' && (fmt[1] == 't' || fmt[1] == 'd')) {
        char unit = fmt[1] == 't' ? fmt[2] : fmt[1];
        const char* to = "%10.0g";
        switch (unit) {
        case 'c': case 'C': to = "%15.0g"; break;
        case 'd': to = "%d"; break;
        case 'h': to = "%th"; break;
        case 'm': to = "%tm"; break;
        case 'q': to = "%tq"; break;
        case 'w': to = "%tw"; break;
        case 'y': to = "%ty"; break;
        default: break;
        }
        std::strcpy(dest, to);
        return dest;
    }
    nxccpy(dest, fmt, maxfmt + 1);
    return dest;
}

void fixfmt(char* fmt, int width)
{
    unloaded_format f;
    if (!parseefg(fmt, &f)) return;
    if (width > 244) width = 244;
    if (f.width + f.excess >= width) return;
    int d = f.decimals;
    // decimals were zeroed only past the cap; the text still holds them
    const char* sep = std::strpbrk(fmt, ".,");
    if (sep) d = std::atoi(sep + 1);
    std::snprintf(fmt + 1, maxfmt, "%d%c%d%c%s", width, f.commasep ? ',' : '.', d, f.letter,
                  f.comma == 'c' ? "c" : "");
}

// ---- small utilities ------------------------------------------------------------------------

void rjust(char* text, int width)
{
    char b[80];
    if (width > 79) width = 79;
    int len = static_cast<int>(std::strlen(text));
    if (len >= width) return;
    int pad = width - len;
    std::memset(b, ' ', pad);
    std::memcpy(b + pad, text, len + 1);
    std::memcpy(text, b, width + 1);
}

int mkwdate(char* dest, int month, int day, int year)
{
    static const char* const mon[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < -999 || year > 9999) {
        std::strcpy(dest, " invld date");
        return 1;
    }
    std::snprintf(dest, 16, "%2d %s%5d", day, mon[month - 1], year);
    return 0;
}

char* format_mem_amt(char* dest, unsigned long bytes)
{
    if ((bytes & 0xFFFFFul) == 0) std::snprintf(dest, 24, "%luM", bytes >> 20);
    else std::snprintf(dest, 24, "%luk", bytes / 1024);
    return dest;
}

const char* makeint(const char* text, int* value)
{
    const char* p = text;
    bool neg = false;
    if (*p == '-' || *p == '+') neg = *p++ == '-';
    long long v = 0;
    while (isdigitc(*p)) {
        if (v < 1000000000000LL) v = v * 10 + (*p - '0');
        ++p;
    }
    if (v > 2147483647LL) v = 2147483647LL;
    *value = static_cast<int>(neg ? -v : v);
    return p;
}

void sendto0(double* x) { *x = 0.0; }
