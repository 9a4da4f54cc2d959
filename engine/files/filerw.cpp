// engine/files/filerw.cpp: file write and file read. Text handles take strings, expressions
// and layout directives and give back one line per read; binary handles take and give
// fixed-width numbers and strings in the handle's byte order.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/files/filecmd_internal.h"
#include "engine/files/filehandle.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

// The standard delimiters without parentheses, plus and minus: a directive and its
// argument, such as _skip(3) or _n(-1), stay one token.
const char txtdelims[] = " \\\"'`~:;,<>/?!@|#$%^&*=[]{}";
const char dflt_fmt[] = "%10.0g";

// Writes count copies of n bytes; 691 after a failed write, else the Break flag. A count as
// large as a number can be writes until a Break (or a full disk) stops it.
int dupwrite(nxfile_handle* h, const char* s, int n, long long count)
{
    for (long long k = 0; k < count; ++k) {
        if (nxfile_bufwrite(h, s, n)) return fh_error(h);
        if (poll_break()) return 1;
    }
    poll_break();
    return stopflag;
}

int dupwritech(nxfile_handle* h, char c, long long count)
{
    if (count <= 0) return 0;
    char block[256];
    std::memset(block, c, sizeof block);
    while (count > 0) {
        int n = count > 256 ? 256 : static_cast<int>(count);
        if (nxfile_bufwrite(h, block, n)) return fh_error(h);
        if (poll_break()) return 1;
        count -= n;
    }
    return 0;
}

// Whether token t is the directive `full` (typed down to minlen). Its argument, "(#)"
// directly after the word, goes to *n (dflt when optional and absent). 198 for a malformed
// or missing required argument, after the message.
int isspec(const char* t, const char* full, int minlen, bool required, long long dflt, long long* n, bool* hit)
{
    *hit = false;
    const char* paren = std::strchr(t, '(');
    std::string word = paren ? std::string(t, static_cast<size_t>(paren - t)) : std::string(t);
    if (word.empty() || !cmdcmp(word.c_str(), full, minlen)) return 0;
    *hit = true;
    if (!paren) {
        if (required) return error(198);
        *n = dflt;
        return 0;
    }
    const char* p = paren + 1;
    bool neg = false;
    if (*p == '-' || *p == '+') neg = *p++ == '-';
    if (*p < '0' || *p > '9') return error(198);
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        if (v < 1000000000000LL) v = v * 10 + (*p - '0');
        ++p;
    }
    if (*p != ')' || p[1] != '\0') return error(198);
    *n = neg ? -v : v;
    return 0;
}

// A string padded to a string format's width: %#s right, %-#s left, %~#s centred.
std::string padstr(const std::string& s, const char* fmt)
{
    const char* p = fmt + 1;
    char just = 'r';
    if (*p == '-') just = 'l', ++p;
    else if (*p == '~') just = 'c', ++p;
    size_t w = 0;
    while (*p >= '0' && *p <= '9') w = w * 10 + static_cast<size_t>(*p++ - '0');
    if (*p != 's' || s.size() >= w) return s;
    size_t pad = w - s.size();
    if (just == 'r') return std::string(pad, ' ') + s;
    if (just == 'l') return s + std::string(pad, ' ');
    return std::string(pad / 2, ' ') + s + std::string(pad - pad / 2, ' ');
}

// Compiles and evaluates the expression at the tokenizer for observation nobs1.
int evalexp(bool* isstr, double* num, std::string* str)
{
    initialize_compexp_xeq();
    if (int rc = compexp(&wepgm, 3, 0, 0)) return rc;
    *isstr = wepgm.type == 1;
    if (*isstr) {
        char sbuf[strslot + 1];
        *str = sxeq(&wepgm, nobs1, sbuf);
    } else {
        *num = xeq(&wepgm, nobs1);
    }
    return 0;
}

int nxfile_write_txt(nxfile_handle* h)
{
    long long rep = 1;
    char fmtbuf[49];
    const char* fmt = dflt_fmt;
    for (;;) {
        char* t = gettok(txtdelims);
        if (!t[0]) return stopflag;
        if (t[0] == '"' || t[0] == '`') {
            char *s, *e, *r;
            if (parse_quoted_string(lwheretok(), &s, &e, &r)) return error(198);
            settok(r);
            if (int rc = dupwrite(h, s, static_cast<int>(e - s), rep)) return rc;
            rep = 1;
            continue;
        }
        if (t[0] == '%') {
            if (getfmt(fmtbuf, 13) < 0) return error(120);
            fmt = fmtbuf;
            continue;
        }
        if (t[0] == '(') {
            ungettok();
            bool isstr;
            double x = 0;
            std::string s;
            if (int rc = evalexp(&isstr, &x, &s)) return rc;
            std::string out;
            if (isstr) {
                out = padstr(s, fmt);
            } else {
                sreforms(fmt, x);
                out = outbuf;
                if (fmt == dflt_fmt) {
                    size_t a = out.find_first_not_of(' ');
                    out = a == std::string::npos ? "" : out.substr(a, out.find_last_not_of(' ') - a + 1);
                }
            }
            if (int rc = dupwrite(h, out.data(), static_cast<int>(out.size()), rep)) return rc;
            rep = 1;
            fmt = dflt_fmt;
            continue;
        }
        long long n = 0;
        bool hit = false;
        if (int rc = isspec(t, "_dup", 4, true, 1, &n, &hit)) return rc;
        if (hit) {
            if (n < 0) return error(198);
            rep *= n;
            if (rep > 2147483647LL) rep = 2147483647LL;
            continue;
        }
        if (int rc = isspec(t, "_char", 5, true, 1, &n, &hit)) return rc;
        if (hit) {
            if (n < 0 || n > 255) return error(198);
            char c = static_cast<char>(n);
            if (int rc = dupwrite(h, &c, 1, rep)) return rc;
            rep = 1;
            continue;
        }
        if (int rc = isspec(t, "_newline", 2, false, 1, &n, &hit)) return rc;
        if (hit) {
            if (n < 0) n = 0;
            int rc = dupwrite(h, &eolchar, 1, n * rep);
            h->txt_col = 0;
            if (rc) return rc;
            rep = 1;
            continue;
        }
        if (int rc = isspec(t, "_tab", 4, false, 1, &n, &hit)) return rc;
        if (hit) {
            if (n < 0) n = 0;
            if (int rc = dupwritech(h, '\t', n * rep)) return rc;
            rep = 1;
            continue;
        }
        if (int rc = isspec(t, "_skip", 5, true, 1, &n, &hit)) return rc;
        if (hit) {
            if (n < 0) n = 0;
            if (int rc = dupwritech(h, ' ', n * rep)) return rc;
            rep = 1;
            continue;
        }
        if (int rc = isspec(t, "_column", 4, true, 1, &n, &hit)) return rc;
        if (hit) {
            long long blanks = n - h->txt_col - 1;
            if (blanks > 0)
                if (int rc = dupwritech(h, ' ', blanks)) return rc;
            continue;
        }
        if (int rc = isspec(t, "_page", 5, false, 1, &n, &hit)) return rc;
        if (hit) {
            if (n < 0) n = 0;
            int rc = dupwritech(h, '\f', n * rep);
            h->txt_col = 0;
            if (rc) return rc;
            rep = 1;
            continue;
        }
        return error(198);
    }
}

// ---- binary formats ------------------------------------------------------------------------------

struct binfmt {
    int width;
    char kind;   // 's' string, 'z' floating, 'b' integer
    char sign;   // integers: 0 default, 's' plain signed, 'u' unsigned
};

int getbinfmt(const std::string& tok, binfmt* f)
{
    const char* p = tok.c_str();
    bool ok = false;
    if (*p == '%' && p[1] >= '1' && p[1] <= '9') {
        ++p;
        long w = 0;
        while (*p >= '0' && *p <= '9') {
            if (w < 100000000) w = w * 10 + (*p - '0');
            ++p;
        }
        f->width = static_cast<int>(w);
        f->kind = *p;
        f->sign = 0;
        if (*p == 's') ok = p[1] == '\0' && w >= 1 && w <= macrolen - 1;
        else if (*p == 'z') ok = p[1] == '\0' && (w == 4 || w == 8);
        else if (*p == 'b') {
            if (p[1] == 's' || p[1] == 'u') f->sign = *++p;
            ok = p[1] == '\0' && (w == 1 || w == 2 || w == 4);
        }
    }
    if (!ok) return errline(198, {tok.c_str(), ":  invalid binary format"});
    return 0;
}

// The next blank-delimited token of the line ("" at its end).
std::string blanktok()
{
    char* p = wheretok();
    if (!p) return "";
    while (*p == ' ') ++p;
    char* e = p;
    while (*e && *e != ' ') ++e;
    std::string t(p, static_cast<size_t>(e - p));
    settok(e);
    return t;
}

char* nexttext()
{
    char* p = wheretok();
    if (!p) return nullptr;
    while (*p == ' ') ++p;
    return p;
}

double clamp_trunc(double x, double lo, double hi)
{
    if (x >= hi) return hi;
    x = std::trunc(x);
    return x < lo ? lo : x;
}

// x as the format's bytes, in the processor's order.
void encode(const binfmt& f, double x, unsigned char* out)
{
    if (f.kind == 'z') {
        if (f.width == 4) {
            float v;
            nxfloat(&v, x);
            std::memcpy(out, &v, 4);
        } else {
            std::memcpy(out, &x, 8);
        }
        return;
    }
    if (f.sign == 0) {
        if (f.width == 1) {
            int8_t v = nxbyte_of_nxdouble(x);
            std::memcpy(out, &v, 1);
        } else if (f.width == 2) {
            int16_t v = nxint_of_nxdouble(x);
            std::memcpy(out, &v, 2);
        } else {
            int32_t v = nxlong_of_nxdouble(x);
            std::memcpy(out, &v, 4);
        }
        return;
    }
    if (f.sign == 's') {
        double lim = f.width == 1 ? 127 : f.width == 2 ? 32767 : 2147483647.0;
        int64_t v = static_cast<int64_t>(clamp_trunc(x, -lim, lim));
        if (f.width == 1) { int8_t b = static_cast<int8_t>(v); std::memcpy(out, &b, 1); }
        else if (f.width == 2) { int16_t b = static_cast<int16_t>(v); std::memcpy(out, &b, 2); }
        else { int32_t b = static_cast<int32_t>(v); std::memcpy(out, &b, 4); }
        return;
    }
    double lim = f.width == 1 ? 255 : f.width == 2 ? 65535 : 4294967295.0;
    uint64_t v = static_cast<uint64_t>(clamp_trunc(x, 0, lim));
    if (f.width == 1) { uint8_t b = static_cast<uint8_t>(v); std::memcpy(out, &b, 1); }
    else if (f.width == 2) { uint16_t b = static_cast<uint16_t>(v); std::memcpy(out, &b, 2); }
    else { uint32_t b = static_cast<uint32_t>(v); std::memcpy(out, &b, 4); }
}

double decode(const binfmt& f, const unsigned char* in)
{
    if (f.kind == 'z') {
        if (f.width == 4) {
            float v;
            std::memcpy(&v, in, 4);
            return nxdouble_of_nxfloatp(&v);
        }
        double v;
        std::memcpy(&v, in, 8);
        return v;
    }
    if (f.sign == 0) {
        if (f.width == 1) { int8_t v; std::memcpy(&v, in, 1); return nxdouble_of_nxbyte(v); }
        if (f.width == 2) { int16_t v; std::memcpy(&v, in, 2); return nxdouble_of_nxint(v); }
        int32_t v; std::memcpy(&v, in, 4); return nxdouble_of_nxlong(v);
    }
    if (f.sign == 's') {
        if (f.width == 1) { int8_t v; std::memcpy(&v, in, 1); return v; }
        if (f.width == 2) { int16_t v; std::memcpy(&v, in, 2); return v; }
        int32_t v; std::memcpy(&v, in, 4); return v;
    }
    if (f.width == 1) return in[0];
    if (f.width == 2) { uint16_t v; std::memcpy(&v, in, 2); return v; }
    uint32_t v; std::memcpy(&v, in, 4); return v;
}

void reorder(const nxfile_handle* h, unsigned char* b, int n)
{
    if (n > 1 && h->border != fh_native_border())
        for (int i = 0, j = n - 1; i < j; ++i, --j) std::swap(b[i], b[j]);
}

int nxfile_write_bin(nxfile_handle* h)
{
    long long count = 1;
    for (;;) {
        std::string t = blanktok();
        if (t.empty()) return stopflag;
        long long n = 0;
        bool hit = false;
        if (t[0] == '_') {
            if (int rc = isspec(t.c_str(), "_dup", 4, true, 1, &n, &hit)) return rc;
            if (!hit || n < 0) return error(198);
            count *= n;
            if (count > 2147483647LL) count = 2147483647LL;
            continue;
        }
        if (t[0] != '%') return error(198);
        binfmt f;
        if (int rc = getbinfmt(t, &f)) return rc;
        char* p = nexttext();
        if (!p) return error(198);
        if (f.kind == 's') {
            std::string s;
            if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
                char *b, *e, *r;
                if (parse_quoted_string(p, &b, &e, &r)) return error(198);
                s.assign(b, static_cast<size_t>(e - b));
                settok(r);
            } else if (*p == '(') {
                settok(p);
                bool isstr;
                double x;
                if (int rc = evalexp(&isstr, &x, &s)) return rc;
                if (!isstr) return error(109);
            } else {
                return error(198);
            }
            std::string out(static_cast<size_t>(f.width), '\0');
            std::memcpy(out.data(), s.data(), std::min(s.size(), out.size()));
            if (int rc = dupwrite(h, out.data(), f.width, count)) return rc;
        } else {
            if (*p != '(') return error(198);
            settok(p);
            bool isstr;
            double x = 0;
            std::string s;
            if (int rc = evalexp(&isstr, &x, &s)) return rc;
            if (isstr) return error(109);
            unsigned char b[8];
            encode(f, x, b);
            reorder(h, b, f.width);
            if (int rc = dupwrite(h, reinterpret_cast<char*>(b), f.width, count)) return rc;
        }
        count = 1;
    }
}

// ---- reading ---------------------------------------------------------------------------------------

enum line_status { ls_win, ls_mac, ls_unix, ls_none, ls_split, ls_eof };
const char* const status_word[] = {"win", "mac", "unix", "none", "split", "eof"};

// One line into `line` (at most macrolen - 1 characters). 0, or 691 on an I/O error.
int lineread(nxfile_handle* h, std::string& line, line_status* st)
{
    const size_t room = static_cast<size_t>(macrolen - 1);
    line.clear();
    for (;;) {
        int rc = maybereadnewbuf(h);
        if (rc == 902) return 691;
        if (rc == 100) {
            *st = line.empty() ? ls_eof : ls_none;
            return 0;
        }
        const char* b = h->buf + h->pos;
        int avail = h->len - h->pos;
        int i = 0;
        while (i < avail && b[i] != '\r' && b[i] != '\n') ++i;
        size_t left = room - line.size();
        if (static_cast<size_t>(i) > left) {
            line.append(b, left);
            h->pos += static_cast<int>(left);
            *st = ls_split;
            return 0;
        }
        line.append(b, static_cast<size_t>(i));
        h->pos += i;
        if (i == avail) continue;
        char c = h->buf[h->pos++];
        if (c == '\n') {
            *st = ls_unix;
            return 0;
        }
        rc = maybereadnewbuf(h);
        if (rc == 902) return 691;
        if (rc == 0 && h->buf[h->pos] == '\n') {
            ++h->pos;
            *st = ls_win;
        } else {
            *st = ls_mac;
        }
        return 0;
    }
}

int nxfile_read_txt(nxfile_handle* h)
{
    std::string key = "_";
    key += gettok(prsestd);
    if (*gettok(prsestd)) return error(198);
    if (int rc = chkname(key.c_str(), 1)) return rc;
    std::string line;
    line_status st;
    int rc = lineread(h, line, &st);
    if (macresave(key.c_str(), line.c_str())) return 950;
    if (rc) return error(rc);
    retval_set_scalar("eof", st == ls_eof ? 1 : 0);
    retval_set_local("status", status_word[st]);
    return 0;
}

int nxfile_read_bin_u(nxfile_handle* h, const std::string& t)
{
    if (t.empty() || t[0] != '%') return error(198);
    binfmt f;
    if (int rc = getbinfmt(t, &f)) return rc;
    std::string name = gettok(prsestd);
    if (name.empty()) return error(198);
    if (f.kind == 's') {
        std::string key = "_" + name;
        if (int rc = chkname(key.c_str(), 1)) return rc;
        std::string buf(static_cast<size_t>(f.width), '\0');
        int got = nxfile_byteread(h, buf.data(), f.width, 1);
        if (got < 0) return 691;
        buf.resize(static_cast<size_t>(got));
        buf.resize(std::strlen(buf.c_str()));
        if (macresave(key.c_str(), buf.c_str())) return 950;
        return 0;
    }
    if (int rc = chkname(name.c_str(), 1)) return rc;
    double value = misval;
    unsigned char b[8];
    int got = nxfile_byteread(h, b, f.width, 1);
    if (got == f.width) {
        reorder(h, b, f.width);
        value = decode(f, b);
    }
    if (int rc = sclrsv(name.c_str(), &value)) return rc;
    return got < 0 ? 691 : 0;
}

int nxfile_read_bin(const char* name, nxfile_handle* h)
{
    nxfile_handle local = *h;
    int rc = 0;
    for (;;) {
        char* p = nexttext();
        if (!p || !*p) break;
        std::string t = blanktok();
        if ((rc = nxfile_read_bin_u(&local, t))) break;
    }
    auto* again = static_cast<nxfile_handle*>(dmfind(name, fh_type, nullptr));
    if (!again) return 9443;
    *again = local;
    retval_set_scalar("eof", again->eof ? 1 : 0);
    if (again->ioerr) return fh_error(again);
    return rc ? rc : stopflag;
}

}  // namespace

int nxfile_writesetup(char* name, nxfile_handle** out)
{
    int rc;
    nxfile_handle* h = getexhandle(name, &rc);
    if (!h) return rc;
    if (h->mode == 1) return errline(198, {"may not write to read-only file handle ", name});
    if (h->ioerr) return fh_error(h);
    if (h->mode == 3 && !h->bufisoutput)
        if (int r = switchmode(h, 1)) return r;
    *out = h;
    return 0;
}

int nxfile_readsetup(char* name, nxfile_handle** out)
{
    retval_clear();
    int rc;
    nxfile_handle* h = getexhandle(name, &rc);
    if (!h) return rc;
    if (h->mode == 2) return errline(198, {"may not read from write-only file handle ", name});
    if (h->ioerr) return fh_error(h);
    if (h->mode == 3 && h->bufisoutput)
        if (int r = switchmode(h, 0)) return r;
    *out = h;
    return 0;
}

int nxfile_write()
{
    char name[33];
    nxfile_handle* h = nullptr;
    if (int rc = nxfile_writesetup(name, &h)) return rc;
    nobs1 = nobss1 = 1;
    nobs2 = nobss2 = nobs;
    return h->type == 1 ? nxfile_write_bin(h) : nxfile_write_txt(h);
}

int nxfile_read()
{
    char name[33];
    nxfile_handle* h = nullptr;
    if (int rc = nxfile_readsetup(name, &h)) return rc;
    return h->type == 1 ? nxfile_read_bin(name, h) : nxfile_read_txt(h);
}
