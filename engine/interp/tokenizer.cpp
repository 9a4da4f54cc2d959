// engine/interp/tokenizer.cpp: the one command-line tokenizer.
// A cursor into a caller-owned text plus the token buffer; nothing is allocated.
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "engine/interp/interp_state.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

const char prsestd[] = " \\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}";
const char prseopt[] = " \\\"'`~:;,<>/?!@|#$%^&*()=[]{}";
const char prsenum[] = " \\\"'`~:;,<>/?!@|#$%^&*()=[]{}";
const char prsevar[] = " \\\"'`:;,<>/?!@|#$%^&*()-+=[]{}";
const char prsestd2[] = " \\\"'`:;,<>/!@|#$%^&()-+=[]{}";
const char prsefv[] = " \\\"'`:;,<>/!@|#$%^&-+=[]{}";
const char prsefvtl[] = " \\\"'`~:;,<>/?!@|#$%^&*)-+=[]{}";
const char prsestdnp[] = " \\\"'`~:;,<>/?!@|#$%^&*-+=[]{}";
const char prsedlgnum[] = " \\\"'`~:;,<>/?!|#$%^&*()=[]{}";
const char prsefls[] = " \"'`;,<>()=[]{}|";
const char prseclsvar[] = " \\\"'`:;,={}";
const char prseclsvnoc[] = " \\\"'`;,={}";
const char prsestdot[] = " \\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}.";

namespace {

// A delimiter set as a bit per byte: the named sets are tested without a scan of their text
// for every character read. Any other set is searched as text.
struct delim_bits {
    const char* set = nullptr;
    uint64_t bits[4] = {};
    bool has(char c) const
    {
        auto u = static_cast<unsigned char>(c);
        return (bits[u >> 6] >> (u & 63)) & 1;
    }
};

const delim_bits* named_bits(const char* set)
{
    static const auto table = [] {
        static const char* const named[] = {prsestd,   prseopt,  prsenum,    prsevar,     prsestd2,
                                            prsefv,    prsefvtl, prsestdnp,  prsedlgnum,  prsefls,
                                            prseclsvar, prseclsvnoc, prsestdot};
        std::array<delim_bits, std::size(named)> t{};
        for (size_t i = 0; i < t.size(); ++i) {
            t[i].set = named[i];
            for (const char* c = named[i]; *c; ++c) {
                auto u = static_cast<unsigned char>(*c);
                t[i].bits[u >> 6] |= uint64_t{1} << (u & 63);
            }
        }
        return t;
    }();
    for (const delim_bits& d : table)
        if (d.set == set) return &d;
    return nullptr;
}

// The test readtok applies to each character: NUL is never a delimiter.
struct delim_test {
    const char* set;
    const delim_bits* bits;
    explicit delim_test(const char* s) : set(s), bits(named_bits(s)) {}
    bool operator()(char c) const { return c != '\0' && (bits ? bits->has(c) : std::strchr(set, c) != nullptr); }
};

}  // namespace

void settok(char* text)
{
    c_ptr = text;
    lc_ptr = nullptr;
    ugetflg = ugotflg = 0;
}

namespace {

// Writes the characters of one token into dst, which holds cap bytes with its NUL. When a
// character does not fit, the token ends there and the cursor stays on that character, so
// that the rest of the text is read as the next token.
struct tok_writer {
    char* dst;
    size_t cap;
    size_t n = 0;
    bool put(char ch)
    {
        if (n + 1 >= cap) return false;
        dst[n++] = ch;
        return true;
    }
    // Copies [from, to) whole as far as room allows; returns where copying stopped.
    const char* put_run(const char* from, const char* to)
    {
        for (; from < to; ++from)
            if (!put(*from)) break;
        return from;
    }
};

// A quoted token at c_ptr, which holds a double quote or a compound open.
void read_quoted(tok_writer& w)
{
    char* p = c_ptr;
    w.put('"');
    if (p[0] == '`') {
        p += 2;
        int depth = 1;
        for (;;) {
            if (*p == '\0') break;
            if (p[0] == '`' && p[1] == '"') {
                ++depth;
            } else if (p[0] == '"' && p[1] == '\'') {
                if (depth == 1) { p += 2; break; }
                --depth;
            } else {
                if (!w.put(*p)) break;
                ++p;
                continue;
            }
            if (!w.put(p[0])) break;
            ++p;
            if (!w.put(p[0])) break;
            ++p;
        }
    } else {
        ++p;
        while (*p && *p != '"') {
            if (!w.put(*p)) break;
            ++p;
        }
        if (*p == '"') ++p;
    }
    c_ptr = p;
}

// Reads the next token with the rules shared by gettok and gettoklong; with long_words, quotes
// and (with bind) bracketed groups inside a word are kept whole.
void readtok(char* dst, size_t cap, const char* delims, bool long_words, bool bind)
{
    const delim_test inset(delims);
    while (*c_ptr == ' ') ++c_ptr;
    lc_ptr = c_ptr;
    tok_writer w{dst, cap};
    char c = *c_ptr;
    dst[0] = c;
    if (c == '\0') return;
    if ((c == '`' && c_ptr[1] == '"') || c == '"') {
        read_quoted(w);
    } else if (inset(c)) {
        w.put(c);
        ++c_ptr;
        if ((c == '<' || c == '>' || c == '=' || c == '!' || c == '~') && *c_ptr == '=') {
            w.put('=');
            ++c_ptr;
        }
    } else if (!long_words) {
        char* p = c_ptr;
        while (*p && !inset(*p)) {
            if (!w.put(*p)) break;
            ++p;
        }
        c_ptr = p;
    } else {
        const char* p = c_ptr;
        bool first = true;
        while (*p && (first || !inset(*p))) {
            const char* group_end = nullptr;
            if (p[0] == '`' && p[1] == '"' && !inset('`')) group_end = pcompoundquotes(const_cast<char*>(p), nullptr);
            else if (p[0] == '"' && !inset('"')) group_end = psimplequotes(const_cast<char*>(p), nullptr);
            else if (bind && (p[0] == '(' || p[0] == '[')) group_end = pbrackets(const_cast<char*>(p), nullptr);
            first = false;
            if (group_end) {
                const char* stop = w.put_run(p, group_end);
                p = stop;
                if (stop != group_end) break;
                continue;
            }
            if (!w.put(*p)) break;
            ++p;
        }
        c_ptr = const_cast<char*>(p);
    }
    dst[w.n] = '\0';
}

}  // namespace

char* gettok(const char* delims)
{
    if (ugetflg) {
        ugetflg = 0;
        ugotflg = 1;
        return token;
    }
    ugotflg = 0;
    readtok(token, sizeof token, delims, false, false);
    return token;
}

char* gettok_over(const char* delims)
{
    char* at = ugetflg ? nullptr : peektok_chr();
    char* t = gettok(delims);
    if (at && (at[0] == '"' || (at[0] == '`' && at[1] == '"'))) {
        c_ptr = at[0] == '"' ? psimplequotes(at, nullptr) : pcompoundquotes(at, nullptr);
        lc_ptr = at;
    }
    return t;
}

char* gettoklong(char* buf, const char* delims, unsigned char bind)
{
    if (ugetflg) {
        std::strncpy(buf, token, 502);
        buf[502] = '\0';
        ugetflg = 0;
        ugotflg = 1;
        return buf;
    }
    ugotflg = 0;
    readtok(buf, macrolen, delims, true, bind != 0);
    return buf;
}

void ungettok()
{
    if (ugotflg) {
        ugetflg = 1;
        ugotflg = 0;
    } else if (lc_ptr) {
        c_ptr = lc_ptr;
        lc_ptr = nullptr;
    }
}

char* pushtok(const char* text)
{
    if (text != token) {
        std::strncpy(token, text, 503);
        token[503] = '\0';
    }
    ugetflg = 1;
    return token;
}

void stattok(tok_position* pos) { pos->cur = c_ptr; pos->last = lc_ptr; }
void resettok(const tok_position* pos) { c_ptr = pos->cur; lc_ptr = pos->last; ugetflg = ugotflg = 0; }

void borrow_gettok(tokenizer_state* st)
{
    st->cur = c_ptr;
    st->last = lc_ptr;
    st->ugetflg = ugetflg;
    st->ugotflg = ugotflg;
    std::memcpy(st->tok, token, sizeof token);
}

void return_gettok(const tokenizer_state* st)
{
    c_ptr = st->cur;
    lc_ptr = st->last;
    ugetflg = st->ugetflg;
    ugotflg = st->ugotflg;
    std::memcpy(token, st->tok, sizeof token);
}

char* wheretok() { return c_ptr; }
char* lwheretok() { return lc_ptr; }
char gettok_next_char() { return c_ptr ? *c_ptr : '\0'; }
char* peektok_chr()
{
    char* p = c_ptr;
    while (*p == ' ') ++p;
    return p;
}
void trimtok(char c) { while (*c_ptr && *c_ptr == c) ++c_ptr; }
void trimtokwhite() { while (*c_ptr == ' ' || *c_ptr == '\t') ++c_ptr; }

int gtokis(char c)
{
    char* t = gettok(prsestd);
    if (t[0] != c || (c != '\0' && t[1] != '\0')) return error(198);
    return poll_break() ? stopflag : 0;
}

char* pcompoundquotes(char* p, int* depth_out)
{
    int depth = 1;
    p += 2;
    while (*p) {
        if (p[0] == '`' && p[1] == '"') {
            ++depth;
            p += 2;
        } else if (p[0] == '"' && p[1] == '\'') {
            p += 2;
            if (--depth == 0) break;
        } else {
            ++p;
        }
    }
    if (depth_out) *depth_out = depth;
    return p;
}

char* psimplequotes(char* p, unsigned char* open_out)
{
    ++p;
    while (*p && *p != '"') ++p;
    if (*p == '"') {
        if (open_out) *open_out = 0;
        return p + 1;
    }
    if (open_out) *open_out = 1;
    return p;
}

char* pbrackets(char* p, unsigned char* open_out)
{
    int depth = 1;
    ++p;
    while (*p) {
        char c = *p;
        if (c == '(' || c == '[') {
            ++depth;
            ++p;
        } else if (c == ')' || c == ']') {
            ++p;
            if (--depth == 0) {
                if (open_out) *open_out = 0;
                return p;
            }
        } else if (c == '"' || (c == '`' && p[1] == '"')) {
            // Quoted strings inside are skipped whole; an unclosed one leaves the group open.
            bool closed;
            if (c == '"') {
                unsigned char open;
                p = psimplequotes(p, &open);
                closed = !open;
            } else {
                int d;
                p = pcompoundquotes(p, &d);
                closed = d == 0;
            }
            if (!closed) break;
        } else {
            ++p;
        }
    }
    while (*p) ++p;
    if (open_out) *open_out = 1;
    return p;
}

int parse_quoted_string(char* text, char** start, char** end, char** rest)
{
    bool from_last = text == nullptr;
    if (from_last) text = lc_ptr;
    auto none = [&]() {
        if (start) *start = nullptr;
        if (end) *end = nullptr;
        if (rest) *rest = nullptr;
        return 1;
    };
    if (!text) return none();
    char* p = text;
    while (*p == ' ') ++p;
    char *s, *e, *r;
    if (p[0] == '`' && p[1] == '"') {
        int depth;
        r = pcompoundquotes(p, &depth);
        if (depth != 0) return none();
        s = p + 2;
        e = r - 2;
    } else if (p[0] == '"') {
        unsigned char open;
        r = psimplequotes(p, &open);
        if (open) return none();
        s = p + 1;
        e = r - 1;
    } else {
        return none();
    }
    if (start) *start = s;
    if (end) *end = e;
    if (rest) *rest = r;
    if (from_last) settok(r);
    return 0;
}

int gettokfn(char* dest)
{
    char* t = gettok(prsefls);
    if (t[0] == '"') {
        size_t n = std::strlen(t + 1);
        if (n > 498) n = 498;
        std::memmove(dest, t + 1, n);
        dest[n] = '\0';
        return n ? 0 : 7197;
    }
    if (t[0] == '\0' || std::strcmp(t, ")") == 0 || std::strcmp(t, ",") == 0) {
        if (dest != t) dest[0] = '\0';
        return 7197;
    }
    size_t limit = dest == t ? 499 : 498;
    size_t n = std::strlen(t);
    if (n > limit) n = limit;
    if (dest != t) std::memcpy(dest, t, n);
    dest[n] = '\0';
    return 0;
}
