// lumo/builtins_core/strings.cpp: the elementary string built-ins (substrings, search, length,
// bytes and reversal, the two in-place overwrites), letter case, blank trimming, and the
// conversions between numbers and their text.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/bistr.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

lumo_matrix* newstr(int64_t r, int64_t c) { return m_mkmat(m_tname, lumo_string_t, uint64_t(r), uint64_t(c)); }
lumo_matrix* newreal(int64_t r, int64_t c) { return m_mkmat(m_tname, lumo_real, uint64_t(r), uint64_t(c)); }

// Position of n in h, from 1; 0 when absent. An empty h gives 0, an empty n 1.
int64_t exstrindex(const char* h, int64_t lh, const char* n, int64_t ln)
{
    if (lh == 0) return 0;
    if (ln == 0) return 1;
    if (ln > lh) return 0;
    const char* end = h + (lh - ln);
    for (const char* p = h; p <= end; ++p) {
        p = static_cast<const char*>(std::memchr(p, n[0], size_t(end - p + 1)));
        if (!p) return 0;
        if (std::memcmp(p, n, size_t(ln)) == 0) return p - h + 1;
    }
    return 0;
}

// Position of the first byte of s not in set, from 1; 0 when there is none.
int64_t exstrindexnot(const char* s, int64_t ls, const char* set, int64_t lset)
{
    if (ls == 0) return 0;
    if (lset == 0) return 1;
    bool in[256] = {};
    for (int64_t k = 0; k < lset; ++k) in[static_cast<unsigned char>(set[k])] = true;
    for (int64_t k = 0; k < ls; ++k)
        if (!in[static_cast<unsigned char>(s[k])]) return k + 1;
    return 0;
}

// The substring rule of substr(s, b, n); n < 0 stands for no length (the two-argument form,
// which reads the text up to its NUL).
strel substr1(strel s, int32_t p, int64_t k, bool haslen)
{
    const int64_t L = s.n;
    if (p == 0) return {"", 0};
    int64_t start, avail;
    if (p < 0) {
        start = L + p + 1;
        if (start <= 0) return {"", 0};
        avail = -int64_t(p);
    } else {
        if (p > L) return {"", 0};
        start = p;
        avail = L - p + 1;
    }
    const char* from = s.p + (start - 1);
    if (!haslen) return {from, static_cast<int64_t>(strnlen(from, size_t(avail)))};
    if (k > avail) k = avail;
    if (k <= 0) return {"", 0};
    return {from, k};
}

void substr_u(int argc)
{
    lumo_matrix* s = arg(argc, 0);
    lumo_matrix* b = arg(argc, 1);
    lumo_matrix* n = argc > 2 ? arg(argc, 2) : nullptr;
    if (notmat(s) || notmat(b) || (n && notmat(n))) return;
    if (aview(b) || (n && aview(n))) return;
    if (notstring(s) || notrealx(b) || (n && notrealx(n))) return;
    cshape sh;
    if (n ? notcconform({s, b, n}, &sh) : notcconform({s, b}, &sh)) return;
    tmp_guard r(newstr(sh.r, sh.c));
    if (!r.x) return;
    char buf[viewbuf];
    const double* bd = rdata(b);
    const double* nd = n ? rdata(n) : nullptr;
    for (int64_t i = 0; i < sh.r; ++i)
        for (int64_t j = 0; j < sh.c; ++j) {
            strel e = setsl(s, cidx(sh, i, j, s), buf);
            const int32_t p = nintval(bd[cidx(sh, i, j, b)]);
            const int64_t k = nd ? nintval(nd[cidx(sh, i, j, n)]) : 0;
            strel out = substr1(e, p, k, n != nullptr);
            if (out.n && setel(r.x, i * sh.c + j, out.p, out.n)) return;
        }
    finish(argc, r.release());
}

// The shape checks of the one-argument string functions.
bool notstrarg(const lumo_matrix* x) { return notmat(x) || notstring(x); }

// strupper, strlower and the trims work on the argument itself when only the stack holds it.
bool reusable(const lumo_matrix* x) { return x->cnt == 1 && !isview(x); }

using casefn = void(char* p, int64_t n);
void upper(char* p, int64_t n)
{
    for (int64_t k = 0; k < n; ++k)
        if (p[k] >= 'a' && p[k] <= 'z') p[k] = char(p[k] - 32);
}
void lower(char* p, int64_t n)
{
    for (int64_t k = 0; k < n; ++k)
        if (p[k] >= 'A' && p[k] <= 'Z') p[k] = char(p[k] + 32);
}

void case_u(int argc, const char* errid, casefn* fn)
{
    enter(errid);
    lumo_matrix* s = arg(argc, 0);
    if (notstrarg(s)) return;
    const int64_t k = nelem(s);
    if (reusable(s)) {
        for (int64_t e = 0; e < k; ++e)
            if (lumo_string* x = sdata(s)[e]) fn(lstext(x), lslen(x));
        finishfirst(argc);
        m_xeqerrid = nullptr;
        return;
    }
    tmp_guard r(newstr(s->rows, s->cols));
    if (!r.x) return;
    char buf[viewbuf];
    for (int64_t e = 0; e < k; ++e) {
        strel t = setsl(s, e, buf);
        if (!t.n) continue;
        if (setel(r.x, e, t.p, t.n)) return;
        fn(lstext(sdata(r.x)[e]), t.n);
    }
    finish(argc, r.release());
}

// Blank counts at the two ends; a text of blanks only counts fully at both.
int64_t exltrim(const char* p, int64_t n)
{
    int64_t k = 0;
    while (k < n && p[k] == ' ') ++k;
    return k;
}
int64_t exrtrim(const char* p, int64_t n)
{
    int64_t k = 0;
    while (k < n && p[n - 1 - k] == ' ') ++k;
    return k;
}

// Which ends a trim drops: 1 left, 2 right, 3 both; 0 the inner runs (stritrim).
void trim_u(int argc, const char* errid, int ends)
{
    enter(errid);
    lumo_matrix* s = arg(argc, 0);
    if (notstrarg(s)) return;
    const int64_t k = nelem(s);
    const bool inplace = reusable(s);
    tmp_guard r;
    if (!inplace) {
        r.x = newstr(s->rows, s->cols);
        if (!r.x) return;
    }
    lumo_matrix* out = inplace ? s : r.x;
    char buf[viewbuf];
    std::string work;
    for (int64_t e = 0; e < k; ++e) {
        strel t = setsl(s, e, buf);
        int64_t from = 0, len = t.n;
        if (ends == 0) {
            // itrim works on the text up to its NUL.
            work.assign(t.p, strnlen(t.p, size_t(t.n)));
            itrim(work.data());
            const int64_t m = int64_t(std::strlen(work.c_str()));
            if (inplace && m == t.n) continue;
            if (setel(out, e, work.data(), m)) return;
            continue;
        }
        if (ends & 1) from = exltrim(t.p, t.n);
        if (ends & 2 && from < len) len -= exrtrim(t.p, t.n);
        if (from >= len) from = len = 0;
        if (inplace && from == 0 && len == t.n) continue;
        if (inplace) {
            // the old buffer is read while the new one is written, then freed
            lumo_string* old = selexch(sdata(out), e);
            const bool bad = setel(out, e, lstext(old) + from, len - from);
            std::free(old);
            if (bad) return;
        } else if (setel(out, e, t.p + from, len - from)) {
            return;
        }
    }
    if (inplace) {
        finishfirst(argc);
        m_xeqerrid = nullptr;
    } else {
        finish(argc, r.release());
    }
}

// Turns the decimal-comma setting off for its scope.
struct dpc_off {
    unsigned char saved = nexum_dpc;
    dpc_off() { nexum_dpc = 0; }
    ~dpc_off() { nexum_dpc = saved; }
};

// Text of a number after a formatted number's leading blanks.
const char* formatted(char* dest, const char* fmt, double v)
{
    safereforms(dest, fmt, v);
    const char* p = dest;
    while (*p == ' ') ++p;
    return p;
}

}  // namespace

void bisubstr(int argc)
{
    enter("substr()");
    substr_u(argc);
}

void bi_substr(int argc)
{
    enter("_substr()");
    lumo_matrix* s = arg(argc, 0);
    lumo_matrix* t = arg(argc, 1);
    lumo_matrix* b = arg(argc, 2);
    if (notmat(s) || notstring(s) || not1x1(s) || aview(s)) return;
    if (notmat(t) || notstring(t) || not1x1(t)) return;
    if (notmat(b) || notrealx(b) || not1x1(b)) return;
    char buf[viewbuf];
    strel tt = setsl(t, 0, buf);
    if (tt.n) {
        const int32_t p = nintval(first(b));
        lumo_string* se = sdata(s)[0];
        const int64_t ls = lslen(se);
        if (p < 1 || p > ls || ls - p + 1 < tt.n) {
            fail(3300);
            return;
        }
        std::memmove(lstext(se) + (p - 1), tt.p, size_t(tt.n));
    }
    finishvoid(argc);
}

void bibufsub(int argc)
{
    enter("bufsub()");
    lumo_matrix* s = arg(argc, 0);
    lumo_matrix* b = arg(argc, 1);
    lumo_matrix* t = arg(argc, 2);
    if (notmat(s) || notmat(b) || notmat(t)) return;
    if (aview(s) || aview(b) || aview(t)) return;
    if (notstring(s) || notrealx(b) || notstring(t)) return;
    if (not1x1(s) || not1x1(b) || not1x1(t)) return;
    const int32_t p = nintval(rdata(b)[0]);
    lumo_string* se = sdata(s)[0];
    const lumo_string* te = sdata(t)[0];
    const int64_t ls = lslen(se), lt = lslen(te);
    if (p >= 1 && p <= ls && lt > 0) std::memmove(lstext(se) + (p - 1), lstext(te), size_t(std::min<int64_t>(lt, ls - p + 1)));
    finishvoid(argc);
}

void bistrlen(int argc)
{
    enter("strlen()");
    lumo_matrix* s = arg(argc, 0);
    if (notstrarg(s)) return;
    tmp_guard r(newreal(s->rows, s->cols));
    if (!r.x) return;
    for (int64_t e = 0, k = nelem(s); e < k; ++e) rdata(r.x)[e] = double(strlen1(s, e));
    finish(argc, r.release());
}

namespace {
using searchfn = int64_t(const char*, int64_t, const char*, int64_t);
void search_u(int argc, const char* errid, searchfn* fn)
{
    enter(errid);
    lumo_matrix* h = arg(argc, 0);
    lumo_matrix* n = arg(argc, 1);
    if (notmat(h) || notmat(n) || notstring(h) || notstring(n)) return;
    cshape sh;
    if (notcconform({h, n}, &sh)) return;
    tmp_guard r(newreal(sh.r, sh.c));
    if (!r.x) return;
    char b1[viewbuf], b2[viewbuf];
    for (int64_t i = 0; i < sh.r; ++i)
        for (int64_t j = 0; j < sh.c; ++j) {
            strel a = setsl(h, cidx(sh, i, j, h), b1);
            strel c = setsl(n, cidx(sh, i, j, n), b2);
            rdata(r.x)[i * sh.c + j] = double(fn(a.p, a.n, c.p, c.n));
        }
    finish(argc, r.release());
}
}  // namespace

void bistrpos(int argc) { search_u(argc, "strpos()", exstrindex); }
void biindexnot(int argc) { search_u(argc, "indexnot()", exstrindexnot); }

void bireverse(int argc)
{
    enter("strreverse()");
    lumo_matrix* s = arg(argc, 0);
    if (notstrarg(s)) return;
    tmp_guard r(newstr(s->rows, s->cols));
    if (!r.x) return;
    char buf[viewbuf];
    for (int64_t e = 0, k = nelem(s); e < k; ++e) {
        strel t = setsl(s, e, buf);
        if (!t.n) continue;
        if (setel(r.x, e, t.p, t.n)) return;
        char* p = lstext(sdata(r.x)[e]);
        std::reverse(p, p + t.n);
    }
    finish(argc, r.release());
}

void biascii(int argc)
{
    enter("ascii()");
    lumo_matrix* s = arg(argc, 0);
    if (notstrarg(s) || not1x1(s)) return;
    char buf[viewbuf];
    strel t = setsl(s, 0, buf);
    tmp_guard r(newreal(1, t.n));
    if (!r.x) return;
    for (int64_t k = 0; k < t.n; ++k) rdata(r.x)[k] = double(static_cast<unsigned char>(t.p[k]));
    finish(argc, r.release());
}

void bichar(int argc)
{
    enter("char()");
    lumo_matrix* v = arg(argc, 0);
    if (notmat(v) || aview(v) || notrealx(v)) return;
    if (v->rows != 1) {
        fail(3202);
        return;
    }
    std::string out;
    for (int64_t k = 0; k < v->cols; ++k) {
        const double d = std::trunc(rdata(v)[k]);
        if (!(d >= 0 && d <= 255)) break;
        out.push_back(static_cast<char>(static_cast<unsigned char>(d)));
    }
    tmp_guard r(newstr(1, 1));
    if (!r.x) return;
    if (setel(r.x, 0, out.data(), int64_t(out.size()))) return;
    finish(argc, r.release());
}

// ---- case and trims ---------------------------------------------------------------------------

void biupper(int argc) { case_u(argc, "strupper()", upper); }
void bilower(int argc) { case_u(argc, "strlower()", lower); }

void biproper(int argc)
{
    enter("strproper()");
    lumo_matrix* s = arg(argc, 0);
    if (notstrarg(s)) return;
    const int64_t k = nelem(s);
    const bool inplace = reusable(s);
    tmp_guard r;
    if (!inplace) {
        r.x = newstr(s->rows, s->cols);
        if (!r.x) return;
    }
    char buf[viewbuf];
    for (int64_t e = 0; e < k; ++e) {
        if (inplace) {
            // nxproper keeps the length, so the element's own text changes in place
            if (lumo_string* x = sdata(s)[e]) nxproper(lstext(x));
            continue;
        }
        strel t = setsl(s, e, buf);
        if (!t.n) continue;
        if (setel(r.x, e, t.p, t.n)) return;
        nxproper(lstext(sdata(r.x)[e]));
    }
    if (inplace) {
        finishfirst(argc);
        m_xeqerrid = nullptr;
    } else {
        finish(argc, r.release());
    }
}

void bitrim(int argc) { trim_u(argc, "strtrim()", 3); }
void biltrim(int argc) { trim_u(argc, "strltrim()", 1); }
void birtrim(int argc) { trim_u(argc, "strrtrim()", 2); }
void biitrim(int argc) { trim_u(argc, "stritrim()", 0); }

// ---- numbers and their text ---------------------------------------------------------------------

void bistrofreal(int argc)
{
    enter("strofreal()");
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x) || notrealx(x)) return;
    lumo_matrix* f = nullptr;
    cshape sh{x->rows, x->cols};
    if (argc > 1) {
        f = arg(argc, 1);
        if (notmat(f) || notstring(f) || notcconform({x, f}, &sh)) return;
    }
    dpc_off dpc;
    tmp_guard r(newstr(sh.r, sh.c));
    if (!r.x) return;
    char out[512], fbuf[viewbuf];
    std::string fmt;
    for (int64_t i = 0; i < sh.r; ++i)
        for (int64_t j = 0; j < sh.c; ++j) {
            const double v = relem(x, f ? cidx(sh, i, j, x) : i * sh.c + j);
            const char* text;
            if (f) {
                strel t = setsl(f, cidx(sh, i, j, f), fbuf);
                fmt.assign(t.p, strnlen(t.p, size_t(t.n)));
                if (chkfmt(fmt.c_str(), 1, nullptr)) continue;   // an invalid format leaves ""
                text = formatted(out, fmt.c_str(), v);
            } else {
                text = formatted(out, "%9.0g", v);
            }
            if (setel(r.x, i * sh.c + j, text, int64_t(std::strlen(text)))) return;
        }
    finish(argc, r.release());
}

namespace {
// One text to a number: (value, failed).
bool strtoreal_u(const char* p, int64_t n, double* v)
{
    *v = misval;
    int64_t a = exltrim(p, n);
    if (a == n) return true;
    int64_t b = n - exrtrim(p, n);
    if (b - a > 500) return true;
    char text[502];
    std::memcpy(text, p + a, size_t(b - a));
    text[b - a] = '\0';
    if (std::strlen(text) != size_t(b - a)) return true;   // a NUL inside is no number
    double d;
    if (cnvstoz(text, &d, 1)) return true;
    *v = d;
    return false;
}
}  // namespace

void bi_strtoreal(int argc)
{
    enter("_strtoreal()");
    lumo_matrix* s = arg(argc, 0);
    lumo_matrix* r = arg(argc, 1);
    if (notmat(s) || notstring(s) || notmat(r)) return;
    if (s == r) {   // r is re-made before s is read
        fail(3002);
        return;
    }
    if (m_remkmat(r, lumo_real, 0, uint64_t(s->rows), uint64_t(s->cols))) return;
    char buf[viewbuf];
    double failed = 0;
    for (int64_t e = 0, k = nelem(s); e < k; ++e) {
        strel t = setsl(s, e, buf);
        if (strtoreal_u(t.p, t.n, &rdata(r)[e])) ++failed;
    }
    finishdbl(argc, failed);
}

void bifmtwidth(int argc)
{
    enter("fmtwidth()");
    lumo_matrix* f = arg(argc, 0);
    if (notstrarg(f)) return;
    tmp_guard r(newreal(f->rows, f->cols));
    if (!r.x) return;
    char buf[viewbuf];
    std::string fmt;
    for (int64_t e = 0, k = nelem(f); e < k; ++e) {
        strel t = setsl(f, e, buf);
        fmt.assign(t.p, strnlen(t.p, size_t(t.n)));
        const int w = nxfmtwidth(fmt.c_str());
        rdata(r.x)[e] = w < 0 ? misval : double(w);
    }
    finish(argc, r.release());
}
