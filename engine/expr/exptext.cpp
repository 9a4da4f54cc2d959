// engine/expr/exptext.cpp: finding where an expression ends on the command line, and finding
// top-level operators, argument commas and range dots inside the copied text.
#include <cctype>
#include <cstring>

#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"

bool isnot(const char* set, char c)
{
    return c == '\0' || std::strchr(set, c) == nullptr;
}

int badexp(const char* text, int toomany)
{
    c_outlev = 3;
    spout21(toomany ? "too many " : "too few ");
    spout21(text);
    newline();
    return 132;
}

int cpyexp(char* dst, int bracketends, int commaop)
{
    const char* ops = commaop ? "|&=><+-*/^:!~#\\," : "|&=><+-*/^:!~#";
    const char endch = commaop ? '\0' : ',';
    char* p = wheretok();
    char* d = dst;
    int rdepth = 0, sdepth = 0;
    char last = '+';
    for (;;) {
        bool space = false;
        while (*p == ' ') { ++p; space = true; }
        char ch = *p;
        if (rdepth == 0 && sdepth == 0) {
            bool stop = false;
            if (ch == endch || ch == '{' || ch == '}') stop = true;
            else if (ch == '=' && p[1] != '=' && isnot(ops, last)) stop = true;
            else if ((space || ch == '\0') && isnot(ops, last) && isnot(ops, ch) && !(space && ch == '\''))
                stop = true;
            if (stop) {
                *d = '\0';
                settok(p);
                return 0;
            }
        }
        if (ch == '\0') {
            if (rdepth > 0 || sdepth > 0) return badexp("')' or ']'", 0);
            return error(198);
        }
        *d++ = ch;
        last = ch;
        ++p;
        switch (ch) {
        case '(': ++rdepth; break;
        case ')':
            if (--rdepth < 0) return badexp("')' or ']'", 1);
            break;
        case '[': ++sdepth; break;
        case ']':
            if (--sdepth < 0) {
                if (bracketends && rdepth == 0) {
                    *--d = '\0';
                    settok(p - 1);
                    return 0;
                }
                return badexp("')' or ']'", 1);
            }
            break;
        case '"':
            for (;;) {                       // simple quote: copied as it stands
                if (*p == '\0') return badexp("quotes", 0);
                char c = *p++;
                *d++ = c;
                if (c == '"') break;
            }
            last = '"';
            break;
        case '`':
            if (*p == '"') {
                *d++ = *p++;
                int nest = 1;
                while (nest > 0) {
                    if (*p == '\0') return badexp("quotes", 0);
                    if (p[0] == '`' && p[1] == '"') { ++nest; *d++ = *p++; }
                    else if (p[0] == '"' && p[1] == '\'') { --nest; *d++ = *p++; }
                    *d++ = *p++;
                }
                last = '\'';
            }
            break;
        default: break;
        }
    }
}

// Skips a quoted string forward from its opening quote at p; returns the position after it, or
// null when it is not closed before e.
static const char* skipquote_fwd(const char* p, const char* e)
{
    if (*p == '"') {
        for (++p; p < e; ++p)
            if (*p == '"') return p + 1;
        return nullptr;
    }
    int nest = 1;
    for (p += 2; p < e; ++p) {
        if (p + 1 < e && p[0] == '`' && p[1] == '"') { ++nest; ++p; }
        else if (p + 1 < e && p[0] == '"' && p[1] == '\'') {
            ++p;
            if (--nest == 0) return p + 1;
        }
    }
    return nullptr;
}

bool eqstrip(const char* b, const char* e)
{
    if (e - b < 2) return false;
    char open = *b, close;
    if (open == '(') close = ')';
    else if (open == '[') close = ']';
    else return false;
    if (e[-1] != close) return false;
    int depth = 0;
    const char* last = e - 1;
    for (const char* p = b + 1; p < last;) {
        char c = *p;
        if (c == '"' || (c == '`' && p + 1 < last && p[1] == '"')) {
            const char* q = skipquote_fwd(p, last);
            if (!q) return c == '"';        // an open compound quote inside: not one pair
            p = q;
            continue;
        }
        if (c == open) ++depth;
        else if (c == close && --depth < 0) return false;
        ++p;
    }
    return true;
}

namespace {
// Walks a text from its last character to its first, tracking bracket depth (closing brackets
// raise it) and quotes, so that callers can test each position for being top level.
struct backscan {
    const char* b;
    const char* i;
    int depth = 0;
    int quote = 0;   // 0 outside, 1 simple quote, 2 compound quote
    int nest = 0;

    const char* firstopen;   // the first `" of the text, or null

    backscan(const char* b_, const char* e) : b(b_), i(e), firstopen(nullptr)
    {
        for (const char* q = b; q + 1 < e; ++q)
            if (q[0] == '`' && q[1] == '"') {
                firstopen = q;
                break;
            }
    }

    // Moves to the next position to the left; returns false past the first character. After a
    // true return, top() tells whether *i stands at depth 0 outside quotes.
    bool step()
    {
        if (i <= b) return false;
        --i;
        char c = *i;
        if (quote == 1) {
            if (c == '"') { quote = 0; toplevel = false; return true; }
            toplevel = false;
            return true;
        }
        if (quote == 2) {
            if (c == '"' && i > b && i[-1] == '`') {
                --i;
                if (--nest == 0) quote = 0;
            } else if (c == '\'' && i > b && i[-1] == '"') {
                --i;
                ++nest;
            }
            toplevel = false;
            return true;
        }
        if (c == '\'' && i > b && i[-1] == '"' && closes_compound()) {
            --i;
            quote = 2;
            nest = 1;
            toplevel = false;
            return true;
        }
        if (c == '"') { quote = 1; toplevel = false; return true; }
        if (c == ')' || c == ']') { ++depth; toplevel = false; return true; }
        if (c == '(' || c == '[') { --depth; toplevel = false; return true; }
        toplevel = depth == 0;
        return true;
    }
    bool toplevel = false;

    // A "' pair closes a compound quote only when a `" opens one somewhere to its left.
    bool closes_compound() const { return firstopen && firstopen < i - 1; }
};
}  // namespace

const char* eqsplr(const char* b, const char* e, const char* op)
{
    size_t n = std::strlen(op);
    backscan s(b, e);
    s.step();                       // the last character is never a split point
    while (s.step()) {
        if (s.i <= b) break;        // nor is the first
        if (!s.toplevel) continue;
        if (s.i + n > e || std::memcmp(s.i, op, n) != 0) continue;
        if ((op[0] == '+' || op[0] == '-') && n == 1 && !nefmt(s.i, b, e)) continue;
        return s.i;
    }
    return nullptr;
}

static bool isxdigit_c(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
static bool isdigit_c(char c) { return c >= '0' && c <= '9'; }
static bool isalpha_c(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

bool nefmt(const char* p, const char* b, const char* e)
{
    if (p <= b) return false;
    char before = p[-1];
    if (std::strchr("#*-/^", before)) return false;
    const char* after = p + 1;
    if (before == 'e' || before == 'E' || before == 'd' || before == 'D') {
        if (after == e || isdigit_c(*after)) {
            const char* q = p - 2;
            const char* runend = q;
            while (q >= b && (isdigit_c(*q) || *q == '.')) --q;
            if (q < runend) {
                if (q < b || !(isalpha_c(*q) || *q == '_')) return false;
            }
        }
    }
    if (before == 'x' || before == 'X') {
        if (after == e || isxdigit_c(*after)) {
            const char* q = p - 2;
            while (q >= b && isxdigit_c(*q)) --q;
            // q must be the '.', preceded by one digit 0 or 1 that follows no name character
            if (q > b && *q == '.' && (q[-1] == '0' || q[-1] == '1')) {
                const char* d = q - 1;
                if (d == b || !(isalpha_c(d[-1]) || isdigit_c(d[-1]) || d[-1] == '_' || d[-1] == '.'))
                    return false;
            }
        }
    }
    return true;
}

const char* findsplit(const char* b, const char* e, char c)
{
    backscan s(b, e);
    while (s.step()) {
        if (s.i <= b) break;
        if (!s.toplevel) continue;
        if (c == ',') {
            if (*s.i == ',') return s.i;
        } else if (*s.i == '.' && s.i[-1] == '.') {
            if (s.i - 1 > b && s.i[-2] == '.') return s.i - 1;
            return s.i;
        }
    }
    return nullptr;
}
