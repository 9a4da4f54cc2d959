// engine/interp/tokenizer.cpp: the one command-line tokenizer.
// A cursor into a caller-owned text plus the token buffer; nothing is allocated.
#include <cstring>

#include "engine/interp/interp.h"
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

static inline bool inset(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

void settok(char* text)
{
    c_ptr = text;
    lc_ptr = nullptr;
    ugetflg = ugotflg = 0;
}

// Reads one token into dst (capacity cap including the NUL) by the rules of gettok.
static void readtok(char* dst, size_t cap, const char* delims)
{
    while (*c_ptr == ' ') ++c_ptr;
    lc_ptr = c_ptr;
    size_t n = 0;
    char c = *c_ptr;
    dst[0] = c;
    if (c == '\0') return;
    auto put = [&](char ch) -> bool {
        if (n + 1 >= cap) return false;
        dst[n++] = ch;
        return true;
    };
    if (c == '`' && c_ptr[1] == '"') {
        put('"');
        char* p = c_ptr + 2;
        int depth = 1;
        for (;;) {
            if (*p == '\0') break;
            if (p[0] == '`' && p[1] == '"') {
                if (n + 2 >= cap) break;
                put('`'); put('"'); p += 2; ++depth; continue;
            }
            if (p[0] == '"' && p[1] == '\'') {
                if (depth == 1) { p += 2; break; }
                if (n + 2 >= cap) break;
                put('"'); put('\''); p += 2; --depth; continue;
            }
            if (!put(*p)) break;
            ++p;
        }
        c_ptr = p;
    } else if (c == '"') {
        put('"');
        char* p = c_ptr + 1;
        while (*p && *p != '"') {
            if (!put(*p)) break;
            ++p;
        }
        if (*p == '"' && n + 1 < cap) ++p;
        c_ptr = p;
    } else if (inset(c, delims)) {
        put(c);
        ++c_ptr;
        if ((c == '<' || c == '>' || c == '=' || c == '!' || c == '~') && *c_ptr == '=') {
            put('=');
            ++c_ptr;
        }
    } else {
        char* p = c_ptr;
        while (*p && !inset(*p, delims)) {
            if (!put(*p)) break;
            ++p;
        }
        c_ptr = p;
    }
    dst[n] = '\0';
}

char* gettok(const char* delims)
{
    if (ugetflg) {
        ugetflg = 0;
        ugotflg = 1;
        return token;
    }
    ugotflg = 0;
    readtok(token, sizeof token, delims);
    return token;
}

char* gettoklong(char* buf, const char* delims, unsigned char /*bind*/)
{
    if (ugetflg) {
        std::strncpy(buf, token, 502);
        buf[502] = '\0';
        ugetflg = 0;
        ugotflg = 1;
        return buf;
    }
    ugotflg = 0;
    readtok(buf, macrolen, delims);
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
    if (++poll_counter >= poll_rate) search_event();
    return stopflag;
}
