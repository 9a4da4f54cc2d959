// lumo/builtins_core/strsubst.cpp: substitution of texts and whole words, wildcard matching,
// regular expressions over the expression language's shared matcher, and token lists.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/expr/expr.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/bistr.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

lumo_matrix* newstr(int64_t r, int64_t c) { return m_mkmat(m_tname, lumo_string_t, uint64_t(r), uint64_t(c)); }

// Text up to its NUL.
inline int64_t textlen(const strel& e) { return static_cast<int64_t>(strnlen(e.p, size_t(e.n))); }

// The scan of subinstr and subinword: out(p, n) receives the pieces of the result in order.
// limit < 0: no limit.
template <class Out>
void msubinstr_scan(const char* s, int64_t ls, const char* old, int64_t lo, const char* nw, int64_t ln, int64_t limit,
                    bool word, Out&& out)
{
    if (lo == 0 || limit == 0) {
        out(s, ls);
        return;
    }
    int64_t done = 0, resume = 0, k = 0;
    bool wordstart = true;
    bool lastblank = false, wrote = false;   // the last byte emitted, for an empty replacement
    auto emit = [&](const char* p, int64_t n) {
        if (n <= 0) return;
        out(p, n);
        wrote = true;
        lastblank = p[n - 1] == ' ';
    };
    while (k < ls && (limit < 0 || done < limit)) {
        bool counted = false;
        if (s[k] == old[0] && (!word || wordstart) && ls - k >= lo && std::memcmp(s + k, old, size_t(lo)) == 0)
            counted = !word || k + lo == ls || s[k + lo] == ' ';
        if (counted) {
            emit(s + resume, k - resume);
            emit(nw, ln);
            ++done;
            k += lo;
            resume = k;
            if (word) wordstart = ln > 0 ? nw[ln - 1] == ' ' : (!wrote || lastblank);
        } else {
            if (word) wordstart = s[k] == ' ';
            ++k;
        }
    }
    emit(s + resume, ls - resume);
}

int64_t msubinstr_len(const char* s, int64_t ls, const char* old, int64_t lo, const char* nw, int64_t ln, int64_t limit,
                      bool word)
{
    int64_t n = 0;
    msubinstr_scan(s, ls, old, lo, nw, ln, limit, word, [&](const char*, int64_t m) { n += m; });
    return n;
}

void msubinstr(char* dst, const char* s, int64_t ls, const char* old, int64_t lo, const char* nw, int64_t ln,
               int64_t limit, bool word)
{
    msubinstr_scan(s, ls, old, lo, nw, ln, limit, word, [&](const char* p, int64_t m) {
        std::memcpy(dst, p, size_t(m));
        dst += m;
    });
}

// The replacement limit of a count: -1 none (missing), 0 none allowed.
int64_t countlimit(double c)
{
    if (is_missing(c)) return -1;
    if (c < 0) return 0;
    if (c >= 2147483648.0) return 0;
    return static_cast<int64_t>(c);
}

void bisubinstr_wrk(int argc, bool word)
{
    lumo_matrix* s = arg(argc, 0);
    lumo_matrix* old = arg(argc, 1);
    lumo_matrix* nw = arg(argc, 2);
    lumo_matrix* cnt = argc > 3 ? arg(argc, 3) : nullptr;
    if (notmat(s) || notmat(old) || notmat(nw) || (cnt && notmat(cnt))) return;
    if (notstring(s) || notstring(old) || notstring(nw) || (cnt && notrealx(cnt))) return;
    cshape sh;
    if (cnt ? notcconform({s, old, nw, cnt}, &sh) : notcconform({s, old, nw}, &sh)) return;
    tmp_guard r(newstr(sh.r, sh.c));
    if (!r.x) return;
    char b1[viewbuf], b2[viewbuf], b3[viewbuf];
    for (int64_t i = 0; i < sh.r; ++i)
        for (int64_t j = 0; j < sh.c; ++j) {
            const strel a = setsl(s, cidx(sh, i, j, s), b1);
            const strel o = setsl(old, cidx(sh, i, j, old), b2);
            const strel n = setsl(nw, cidx(sh, i, j, nw), b3);
            const int64_t limit = cnt ? countlimit(relem(cnt, cidx(sh, i, j, cnt))) : -1;
            const int64_t len = msubinstr_len(a.p, a.n, o.p, o.n, n.p, n.n, limit, word);
            const int64_t k = i * sh.c + j;
            if (len == 0) continue;
            if (selrecreate(sdata(r.x), k, len)) {
                if (!m_xrc) m_xrc = 3900;
                return;
            }
            msubinstr(lstext(sdata(r.x)[k]), a.p, a.n, o.p, o.n, n.p, n.n, limit, word);
        }
    finish(argc, r.release());
}

// A NUL-ended copy of an element's text, for the services that read C strings.
struct ctext {
    std::string s;
    const char* set(const strel& e)
    {
        s.assign(e.p, size_t(textlen(e)));
        return s.c_str();
    }
};

}  // namespace

void bisubinstr(int argc)
{
    enter("subinstr()");
    bisubinstr_wrk(argc, false);
}

void bisubinword(int argc)
{
    enter("subinword()");
    bisubinstr_wrk(argc, true);
}

void bistrmatch(int argc)
{
    enter("strmatch()");
    lumo_matrix* s = arg(argc, 0);
    lumo_matrix* p = arg(argc, 1);
    if (notmat(s) || notmat(p) || notstring(s) || notstring(p)) return;
    cshape sh;
    if (notcconform({s, p}, &sh)) return;
    tmp_guard r(m_mkmat(m_tname, lumo_real, uint64_t(sh.r), uint64_t(sh.c)));
    if (!r.x) return;
    char b1[viewbuf], b2[viewbuf];
    for (int64_t i = 0; i < sh.r; ++i)
        for (int64_t j = 0; j < sh.c; ++j) {
            const strel a = setsl(s, cidx(sh, i, j, s), b1);
            const strel b = setsl(p, cidx(sh, i, j, p), b2);
            rdata(r.x)[i * sh.c + j] = matchfcn(a.p, int(textlen(a)), b.p, int(textlen(b))) ? 1 : 0;
        }
    finish(argc, r.release());
}

void biregexm(int argc)
{
    enter("regexm()");
    lumo_matrix* s = arg(argc, 0);
    lumo_matrix* re = arg(argc, 1);
    if (notmat(s) || notmat(re) || notstring(s) || notstring(re)) return;
    cshape sh;
    if (notcconform({s, re}, &sh)) return;
    tmp_guard r(m_mkmat(m_tname, lumo_real, uint64_t(sh.r), uint64_t(sh.c)));
    if (!r.x) return;
    char b1[viewbuf], b2[viewbuf];
    ctext t1, t2;
    for (int64_t i = 0; i < sh.r; ++i)
        for (int64_t j = 0; j < sh.c; ++j) {
            const char* text = t1.set(setsl(s, cidx(sh, i, j, s), b1));
            const char* pat = t2.set(setsl(re, cidx(sh, i, j, re), b2));
            rdata(r.x)[i * sh.c + j] = dregexfcn(const_cast<char*>(text), pat, nullptr, -100) != 0 ? 1 : 0;
        }
    finish(argc, r.release());
}

void biregexr(int argc)
{
    enter("regexr()");
    lumo_matrix* s = arg(argc, 0);
    lumo_matrix* re = arg(argc, 1);
    lumo_matrix* t = arg(argc, 2);
    if (notmat(s) || notmat(re) || notmat(t) || notstring(s) || notstring(re) || notstring(t)) return;
    cshape sh;
    if (notcconform({s, re, t}, &sh)) return;
    tmp_guard r(newstr(sh.r, sh.c));
    if (!r.x) return;
    char b1[viewbuf], b2[viewbuf], b3[viewbuf];
    ctext t2, t3;
    std::vector<char> work;
    for (int64_t i = 0; i < sh.r; ++i)
        for (int64_t j = 0; j < sh.c; ++j) {
            const strel a = setsl(s, cidx(sh, i, j, s), b1);
            const char* pat = t2.set(setsl(re, cidx(sh, i, j, re), b2));
            const char* rep = t3.set(setsl(t, cidx(sh, i, j, t), b3));
            // room for the text, the replacement and the service's margin
            const int64_t la = textlen(a), size = la + int64_t(t3.s.size()) + 3;
            work.assign(size_t(size), '\0');
            std::memcpy(work.data(), a.p, size_t(la));
            dregexfcn(work.data(), pat, rep, double(size));
            const int64_t n = int64_t(std::strlen(work.data()));
            if (n && setel(r.x, i * sh.c + j, work.data(), n)) return;
        }
    finish(argc, r.release());
}

void biregexs(int argc)
{
    enter("regexs()");
    lumo_matrix* n = argc > 0 ? arg(argc, 0) : nullptr;
    if (n && (notmat(n) || notrealx(n) || not1x1(n))) return;
    const size_t size = size_t(dregexfcn(nullptr, nullptr, nullptr, -110)) + 1;
    std::vector<char> buf(size + 1, '\0');
    if (n) {
        tmp_guard r(newstr(1, 1));
        if (!r.x) return;
        const int32_t k = nintval(first(n));
        dregexfcn(buf.data(), nullptr, nullptr, (k >= 0 && k <= 9) ? -double(k) : -1000);
        const int64_t len = int64_t(std::strlen(buf.data()));
        if (len && setel(r.x, 0, buf.data(), len)) return;
        finish(argc, r.release());
        return;
    }
    int64_t m = int64_t(dregexfcn(nullptr, nullptr, nullptr, -101));
    if (m == 0) m = 1;
    tmp_guard r(newstr(1, m));
    if (!r.x) return;
    for (int64_t k = 0; k < m; ++k) {
        dregexfcn(buf.data(), nullptr, nullptr, -double(k));
        const int64_t len = int64_t(std::strlen(buf.data()));
        if (len && setel(r.x, k, buf.data(), len)) return;
    }
    finish(argc, r.release());
}

namespace {

// One token of the command-line tokenizer's rules over [p, end): where it starts (after
// blanks), where it ends, and for a quoted token the text inside its quotes.
struct token {
    const char* start = nullptr;
    const char* end = nullptr;
    bool quoted = false, closed = false;
    const char* in0 = nullptr;
    const char* in1 = nullptr;
};

bool inset(char c, const std::string& set) { return c != '\0' && set.find(c) != std::string::npos; }

// False at the end of the text.
bool nexttok(const char*& p, const std::string& pchars, token* t)
{
    while (*p == ' ') ++p;
    if (*p == '\0') return false;
    t->start = p;
    t->quoted = t->closed = false;
    const char c = *p;
    if (c == '`' && p[1] == '"') {
        t->quoted = true;
        const char* q = p + 2;
        t->in0 = q;
        int depth = 1;
        while (*q) {
            if (q[0] == '`' && q[1] == '"') {
                ++depth;
                q += 2;
            } else if (q[0] == '"' && q[1] == '\'') {
                if (depth == 1) {
                    t->in1 = q;
                    t->closed = true;
                    q += 2;
                    break;
                }
                --depth;
                q += 2;
            } else {
                ++q;
            }
        }
        p = q;
    } else if (c == '"') {
        t->quoted = true;
        const char* q = p + 1;
        t->in0 = q;
        while (*q && *q != '"') ++q;
        if (*q == '"') {
            t->in1 = q;
            t->closed = true;
            ++q;
        }
        p = q;
    } else if (inset(c, pchars)) {
        ++p;
        if ((c == '<' || c == '>' || c == '=' || c == '!' || c == '~') && *p == '=') ++p;
    } else {
        while (*p && !inset(*p, pchars)) ++p;
    }
    t->end = p;
    return true;
}

}  // namespace

void bitokens(int argc)
{
    enter("tokens()");
    lumo_matrix* s = arg(argc, 0);
    lumo_matrix* pc = argc > 1 ? arg(argc, 1) : nullptr;
    if (notmat(s) || notstring(s) || not1x1(s)) return;
    if (pc && (notmat(pc) || notstring(pc) || not1x1(pc))) return;
    char b1[viewbuf], b2[viewbuf];
    const strel se = setsl(s, 0, b1);
    const std::string text(se.p, size_t(textlen(se)));
    std::string pchars = " ";
    if (pc) {
        const strel pe = setsl(pc, 0, b2);
        pchars.assign(pe.p, size_t(textlen(pe)));
    }
    std::vector<token> toks;
    const char* p = text.c_str();
    token t;
    while (nexttok(p, pchars, &t)) {
        toks.push_back(t);
        if (t.quoted && !t.closed) break;   // an open quote takes the rest
    }
    tmp_guard r(newstr(1, int64_t(toks.size())));
    if (!r.x) return;
    for (size_t k = 0; k < toks.size(); ++k) {
        const token& e = toks[k];
        const char* a = e.start;
        const char* b = e.end;
        if (e.quoted) {
            a = e.in0;
            b = e.closed ? e.in1 : text.c_str() + text.size();
        }
        if (b > a && setel(r.x, int64_t(k), a, b - a)) return;
    }
    finish(argc, r.release());
}
