// lumo/compiler/tokenizer.cpp: the Lumo tokenizer. Names, numbers (real, imaginary, missing),
// quoted strings into nameless type-45 blocks, operators by longest match over the operator
// prefixes, reserved words, nested comments.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "lumo/compiler/cc.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/tokenizer.h"

namespace {

// Characters that end a word and begin an operator (the period is not one of them).
const char m_prsestd[] = " \\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}";

// Every operator and every prefix of one, so that growing a text while it is listed gives
// the longest operator.
const char* const mults[] = {
    "=",  "==", ">",  ">=",  "<",  "<=",  "!",  "!=",  "~",  "~=",  "/",  "/*",
    "*",  "*/", "+",  "++",  "-",  "--",  ".",  "..",  "\\", "::",  "&",  "&&",
    "[",  "[|", "|",  "||",  "|]", "->",  ":",  ":=",  ":==", ":>", ":>=", ":<",
    ":<=", ":!", ":!=", ":~", ":~=", ":/", ":*", ":+",  ":-", ":|", ":&",  ":^",
};

// Searched in order; the first row whose word matches gives the code.
const reserved_word reswords[] = {
    {"colvector", 222}, {"double", 208}, {"quad", 249}, {"else", 204}, {"external", 220},
    {"float", 210}, {"for", 200}, {"function", 205}, {"global", 214}, {"if", 203},
    {"int", 211}, {"short", 250}, {"long", 209}, {"boolean", 251}, {"matrix", 218},
    {"array", 252}, {"transmorphic", 202}, {"polymorphic", 241}, {"real", 223},
    {"return", 206}, {"rowvector", 221}, {"scalar", 219}, {"string", 212}, {"vector", 201},
    {"void", 213}, {"_void", 207}, {"while", 215}, {"break", 224}, {"continue", 225},
    {"do", 226}, {"goto", 227}, {"complex", 228}, {"numeric", 229}, {"pointer", 239},
    {"end", 230}, {"static", 231}, {"byte", 232}, {"local", 233}, {"struct", 234},
    {"aggregate", 235}, {"switch", 236}, {"case", 237}, {"default", 260}, {"class", 238},
    {"NULL", 240}, {"VOID", 242}, {"REALVOID", 243}, {"COMPLEXVOID", 244},
    {"STRINGVOID", 245}, {"POINTERVOID", 246}, {"version", 247}, {"pragma", 248},
    {"throw", 253}, {"catch", 254}, {"public", 255}, {"private", 256}, {"protected", 257},
    {"friend", 258}, {"const", 259}, {"new", 261}, {"super", 262}, {"this", 263},
    {"try", 264}, {"delete", 265}, {"enum", 266}, {"inline", 267}, {"namespace", 268},
    {"operator", 269}, {"signed", 270}, {"unsigned", 271}, {"template", 273},
    {"typedef", 274}, {"eltypedef", 232}, {"orgtypedef", 282}, {"typename", 279},
    {"union", 275}, {"volatile", 276}, {"explicit", 277}, {"export", 278}, {"using", 280},
    {"virtual", 281}, {"&&", 38}, {"||", 124}, {":=", 140}, {"==", 133}, {":==", 141},
    {":!", 146}, {":~", 146}, {"!=", 134}, {":!=", 147}, {":~=", 147}, {"~=", 134},
    {":>", 142}, {":>=", 143}, {">=", 136}, {":<", 144}, {":<=", 145}, {"<=", 135},
    {"++", 137}, {"--", 138}, {":/", 148}, {":*", 149}, {":+", 150}, {":-", 151},
    {"/*", 216}, {"*/", 217}, {":|", 152}, {":&", 153}, {":^", 154}, {"..", 156},
    {"::", 157}, {"[|", 158}, {"|]", 159}, {"->", 161},
    {"", 0},
};
constexpr size_t nreswords = sizeof(reswords) / sizeof(reswords[0]);
static_assert(nreswords == 115, "114 reserved words and the end row");

token_mark& P() { return m_tok.pos; }

// m_prsestd as a table: this test runs once for every character of a word.
struct prse_table {
    bool is[256] = {};
    prse_table()
    {
        for (const char* c = m_prsestd; *c; ++c) is[static_cast<unsigned char>(*c)] = true;
    }
};
const prse_table prse;

bool m_isprse(const char* p)
{
    if (p[0] == '.' && p[1] == '.') return true;
    return prse.is[static_cast<unsigned char>(*p)];
}

bool inrule(const char* text)
{
    for (const char* m : mults)
        if (m[0] == text[0] && std::strcmp(m, text) == 0) return true;
    return false;
}

// Rows of the reserved-word table by first character, in table order, so a lookup compares
// only the few rows that can match and still answers with the first match.
struct resword_index {
    unsigned char start[257];   // rows of first character c: order[start[c]] .. order[start[c+1]-1]
    unsigned char order[nreswords];
    resword_index()
    {
        int n = 0;
        for (int c = 0; c < 256; ++c) {
            start[c] = static_cast<unsigned char>(n);
            for (size_t i = 0; i + 1 < nreswords; ++i)
                if (static_cast<unsigned char>(reswords[i].word[0]) == c) order[n++] = static_cast<unsigned char>(i);
        }
        start[256] = static_cast<unsigned char>(n);
    }
};
const resword_index by_first;

[[noreturn]] void error_abort(const char* msg)
{
    spouterr(msg);
    newline();
    cc_abort();
}

// A quoted string at c_ptr: its contents into a nameless block of the compiler's temporary
// type, which m_tokkey then holds.
void quoted()
{
    char *s, *e, *rest;
    if (parse_quoted_string(P().c_ptr, &s, &e, &rest)) error_abort("mismatched quotes");
    size_t n = static_cast<size_t>(e - s);
    char* block = static_cast<char*>(dmadd("", 45, static_cast<int>(n + 1), n + 1));
    if (!block) cc_abort();
    std::memcpy(block, s, n);
    block[n] = '\0';
    P().m_tokkey = block;
    std::strcpy(P().m_tokstr, "\"");
    P().c_ptr = rest;
}

// Reads one token's raw text at c_ptr into m_tokstr.
void gtok_u()
{
    char* p = P().c_ptr;
    char* out = P().m_tokstr;
    size_t n = 0;
    if (*p == '"' || (p[0] == '`' && p[1] == '"')) return quoted();
    if (m_isprse(p)) {
        out[n++] = *p++;
        out[n] = '\0';
        while (*p && inrule(out)) {
            out[n++] = *p++;
            out[n] = '\0';
            if (!inrule(out)) {
                out[--n] = '\0';
                --p;
                break;
            }
        }
    } else {
        while (*p && !m_isprse(p) && n < m_toklen) out[n++] = *p++;
        out[n] = '\0';
    }
    P().c_ptr = p;
}

void gtok(bool afterop)
{
    token_mark& m = P();
    if (m.ugetflg) {
        m.ugetflg = 0;
        return;
    }
    char* p = m.c_ptr;
    if (afterop && p[0] == '.' && p[1] != '.') {
        m.lc_ptr = p;
        m.c_ptr = p + 1;
        std::strcpy(m.m_tokstr, ".");
        return;
    }
    while (*p == ' ') ++p;
    m.lc_ptr = m.c_ptr = p;
    gtok_u();
    // name.member: the name is the token, the period starts the next one.
    char* t = m.m_tokstr;
    if (t[0] == '"' || t[0] == '.' || t[0] == '\0' || t[1] == '\0') return;
    if (m_isprse(t)) return;
    char* dot = std::strchr(t, '.');
    if (!dot) return;
    std::string head(t, dot);
    if (chkname(head.c_str(), 0) != 0) return;
    m.c_ptr = m.lc_ptr + (dot - t);
    *dot = '\0';
}

bool ends_in(const std::string& s, const char* set)
{
    return !s.empty() && std::strchr(set, s.back()) != nullptr;
}

// The current text as a number: 130 or 155 with m_toknum set, else 0.
int isnumb()
{
    std::string text = P().m_tokstr;
    double v;
    if (ends_in(text, "i") && text != ".i") {
        std::string re = text.substr(0, text.size() - 1);
        if (cnvstoz(re.c_str(), &v, 1) != 0) return 0;
        m_tok.m_toknum = v;
        return tk_imaginary;
    }
    if (cnvstoz(text.c_str(), &v, 1) == 0) {
        m_tok.m_toknum = v;
        return tk_number;
    }
    if (!ends_in(text, "eEdDxX")) return 0;
    // The separators split an exponent off: join its sign and digits back on.
    gtok(false);
    std::string more = P().m_tokstr;
    if (more == "+" || more == "-") {
        text += more;
        gtok(false);
        more = P().m_tokstr;
    }
    text += more;
    if (text.size() > 129) return 0;
    int kind = tk_number;
    std::string num = text;
    if (ends_in(num, "i")) {
        num.pop_back();
        kind = tk_imaginary;
    }
    if (cnvstoz(num.c_str(), &v, 1) != 0) return 0;
    m_tok.m_toknum = v;
    std::strcpy(P().m_tokstr, text.c_str());
    return kind;
}

}  // namespace

int init_reswords()
{
    reserved_word* t = new (std::nothrow) reserved_word[nreswords];
    if (!t) return 1;
    std::memcpy(t, reswords, sizeof reswords);
    delete[] rw;   // a second start-up replaces the table
    rw = t;
    return 0;
}

void free_reswords()
{
    delete[] rw;
    rw = nullptr;
}

int m_isresword(const char* word)
{
    const reserved_word* t = rw ? rw : reswords;
    auto c = static_cast<unsigned char>(word[0]);
    for (int k = by_first.start[c]; k < by_first.start[c + 1]; ++k) {
        const reserved_word& r = t[by_first.order[k]];
        if (std::strcmp(r.word, word) == 0) return r.code;
    }
    return 0;
}

void m_token0(char* line)
{
    token_mark& m = P();
    m.ugetflg = 0;
    m.c_ptr = m.lc_ptr = line;
    m.m_tokkey = nullptr;
    m.m_tokstr[0] = '\0';
    m_tok.m_token = m_tok.m_lasttoken = m_tok.m_lastlasttoken = tk_eol;
}

char* m_token0unget()
{
    token_mark& m = P();
    m.ugetflg = 0;
    m.c_ptr = m.lc_ptr;
    m.m_tokkey = nullptr;
    m.m_tokstr[0] = '\0';
    m_tok.m_token = m_tok.m_lasttoken;
    m_tok.m_lasttoken = m_tok.m_lastlasttoken;
    return m.lc_ptr;
}

void gtoksav(token_mark& mark) { mark = P(); }
void gtokrst(const token_mark& mark) { P() = mark; }

int gettoku()
{
    m_tok.m_lastlasttoken = m_tok.m_lasttoken;
    m_tok.m_lasttoken = m_tok.m_token;
    int last = m_tok.m_lasttoken;
    bool afterop = last == ')' || last == ']' || last == tk_name;
    gtok(afterop);
    m_tok.m_toknum = 0.0;
    const char* t = P().m_tokstr;
    int kind;
    if (afterop && std::strcmp(t, ".") == 0) kind = tk_member;
    else if (t[0] == '\0') kind = tk_eol;
    else if (t[0] == '"' && t[1] == '\0') kind = tk_string;
    else if (int code = m_isresword(t)) kind = code;
    else if (chkname(t, 0) == 0) kind = tk_name;
    else if (t[0] == '.' || (t[0] >= '0' && t[0] <= '9') || t[1] != '\0') {
        token_mark mark;
        gtoksav(mark);
        kind = isnumb();
        if (!kind) {
            gtokrst(mark);
            m_tok.m_toknum = 0.0;
            kind = tk_other;
        }
    } else {
        // A byte above 127 would read as one of the kinds from 129 up (132 a string with no text).
        unsigned char c = static_cast<unsigned char>(t[0]);
        kind = c < 0x80 ? c : static_cast<int>(tk_other);
    }
    return m_tok.m_token = kind;
}

// Comments nest: each /* needs its own */. Depth is counted rather than recursed so that a
// deep pile of openers cannot exhaust the stack.
int m_gettok()
{
    int kind = gettoku();
    while (kind == tk_comment_open) {
        for (long depth = 1; depth > 0;) {
            kind = gettoku();
            m_nlokay();
            kind = m_tok.m_token;
            if (kind == tk_comment_open) ++depth;
            else if (kind == tk_comment_close) --depth;
        }
        kind = gettoku();
    }
    return kind;
}

void m_tokenis(int kind)
{
    int t = m_tok.m_token;
    if (t == kind || (kind == tk_eol && t == ';')) return;
    if (t == tk_eol) {
        spouterr("nothing");
    } else {
        std::string found = std::string("'") + P().m_tokstr + "'";
        spouterr(found.c_str());
    }
    spouterr(" found where ");
    expandtt(kind);
    spouterr(" expected");
    newline();
    cc_abort();
}

int m_match(int kind)
{
    m_tokenis(kind);
    return m_gettok();
}

void expandtt(int kind)
{
    switch (kind) {
    case tk_number: spouterr("number"); return;
    case tk_name: spouterr("name"); return;
    case tk_string: spouterr("quoted string"); return;
    case tk_other:
    case tk_anything: spouterr("almost anything else"); return;
    case tk_eol: spouterr("nothing"); return;
    default: break;
    }
    std::string s = "'";
    const reserved_word* t = rw ? rw : reswords;
    for (; t->word[0]; ++t)
        if (t->code == kind) break;
    if (t->word[0]) s += t->word;
    else s += static_cast<char>(kind);
    s += "'";
    spouterr(s.c_str());
}

void m_nlokay()
{
    while (m_tok.m_token == tk_eol) {
        if (++poll_counter > 4) {
            poll_counter = 0;
            search_event_now();
        }
        if (stopflag) breakout();
        if (!m_mayreadcons) mexit(3000);
        char* line = m_getline();
        if (!line) {
            // A Break at the continuation prompt abandons the statement; the mode says so once.
            if (stopflag && lumo_state == 2) throw cc_error{1};
            mexit(612);
        }
        ++m_linenum;
        m_token0(line);
        m_gettok();
        if (m_abort_on_end && m_tok.m_token == 230) mexit(3000);
    }
}

bool m_nottoken(int kind)
{
    if (kind == tk_eol) return !(m_tok.m_token == tk_eol || m_tok.m_token == ';');
    m_nlokay();
    return m_tok.m_token != kind;
}

namespace {
int peek(int steps)
{
    if (++poll_counter > 4) {
        poll_counter = 0;
        search_event_now();
    }
    if (stopflag) breakout();
    lumo_tokenizer saved = m_tok;
    int kind = 0;
    for (int i = 0; i < steps; ++i) kind = gettoku();
    m_tok = saved;
    return kind;
}
}  // namespace

int m_nexttok() { return peek(1); }
int m_nextnexttok() { return peek(2); }
