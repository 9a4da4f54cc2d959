// engine/expr/regex.cpp: the regular-expression compiler and backtracking matcher, and the
// state-keeping glue behind regexm(), regexr() and regexs().
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/poll.h"
#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/output/output.h"

namespace {

constexpr unsigned char rx_magic = 156;
enum : unsigned char {
    RX_DONE = 0, RX_AT_START = 1, RX_AT_END = 2, RX_ANY_CHAR = 3, RX_IN_SET = 4, RX_NOT_IN_SET = 5,
    RX_ALT = 6, RX_LOOP_BACK = 7, RX_LITERAL = 8, RX_EMPTY = 9, RX_REPEAT0 = 10, RX_REPEAT1 = 11,
    RX_OPEN = 20, RX_CLOSE = 30
};
constexpr int f_worst = 0, f_haswidth = 1, f_simple = 2, f_spstart = 4;
constexpr const char* meta = "^$.[()|?+*\\";
constexpr long maxprog = 32766;

inline bool ismult(char c) { return c == '*' || c == '+' || c == '?'; }
inline unsigned char op(const unsigned char* p) { return *p; }
inline unsigned char* operand(unsigned char* p) { return p + 3; }
inline int nextoff(const unsigned char* p) { return ((p[1] & 0x7f) << 8) | p[2]; }

unsigned char* regnext(unsigned char* p)
{
    int off = nextoff(p);
    if (off == 0) return nullptr;
    return op(p) == RX_LOOP_BACK ? p - off : p + off;
}

// One compilation: a dry pass that only counts the size, then the emitting pass.
struct Compiler {
    const char* parse = nullptr;
    int npar = 1;
    long size = 0;
    unsigned char dummy = 0;
    unsigned char* code = nullptr;
    bool failed = false;

    bool dry() const { return code == &dummy; }
    unsigned char* fail(const char* msg)
    {
        if (!failed) regerror(msg);
        failed = true;
        return nullptr;
    }

    unsigned char* node(unsigned char o)
    {
        unsigned char* ret = code;
        if (dry()) {
            size += 3;
            return ret;
        }
        code[0] = o;
        code[1] = code[2] = 0;
        code += 3;
        return ret;
    }
    void emit(unsigned char b)
    {
        if (dry()) size++;
        else *code++ = b;
    }
    // Moves the operand at opnd up and puts node o in front of it.
    void insert(unsigned char o, unsigned char* opnd)
    {
        if (dry()) {
            size += 3;
            return;
        }
        std::memmove(opnd + 3, opnd, static_cast<size_t>(code - opnd));
        code += 3;
        opnd[0] = o;
        opnd[1] = opnd[2] = 0;
    }
    void tail(unsigned char* p, unsigned char* val)
    {
        if (p == &dummy || p == nullptr) return;
        unsigned char* scan = p;
        for (unsigned char* t; (t = regnext(scan)) != nullptr;) scan = t;
        long off = op(scan) == RX_LOOP_BACK ? scan - val : val - scan;
        scan[1] = static_cast<unsigned char>((off >> 8) & 0x7f);
        scan[2] = static_cast<unsigned char>(off & 0xff);
    }
    void optail(unsigned char* p, unsigned char* val)
    {
        if (p == nullptr || p == &dummy || op(p) != RX_ALT) return;
        tail(operand(p), val);
    }

    unsigned char* reg(bool paren, int* flagp)
    {
        int flags = 0, parno = 0;
        unsigned char* ret = nullptr;
        *flagp = f_haswidth;
        if (paren) {
            if (npar >= 10) return fail("too many ()");
            parno = npar++;
            ret = node(static_cast<unsigned char>(RX_OPEN + parno));
        }
        unsigned char* br = branch(&flags);
        if (br == nullptr) return nullptr;
        if (ret != nullptr) tail(ret, br);
        else ret = br;
        if (!(flags & f_haswidth)) *flagp &= ~f_haswidth;
        *flagp |= flags & f_spstart;
        while (*parse == '|') {
            parse++;
            br = branch(&flags);
            if (br == nullptr) return nullptr;
            tail(ret, br);
            if (!(flags & f_haswidth)) *flagp &= ~f_haswidth;
            *flagp |= flags & f_spstart;
        }
        unsigned char* ender = node(static_cast<unsigned char>(paren ? RX_CLOSE + parno : RX_DONE));
        tail(ret, ender);
        for (br = ret; br != nullptr && br != &dummy; br = regnext(br)) optail(br, ender);
        if (paren) {
            if (*parse++ != ')') return fail("unterminated ()");
        } else if (*parse != '\0') {
            if (*parse == ')') return fail("unmatched ()");
            return fail("internal error: junk on end");
        }
        return ret;
    }

    unsigned char* branch(int* flagp)
    {
        int flags = 0;
        *flagp = f_worst;
        unsigned char* ret = node(RX_ALT);
        unsigned char* chain = nullptr;
        while (*parse != '\0' && *parse != '|' && *parse != ')') {
            unsigned char* latest = piece(&flags);
            if (latest == nullptr) return nullptr;
            *flagp |= flags & f_haswidth;
            if (chain == nullptr) *flagp |= flags & f_spstart;
            else tail(chain, latest);
            chain = latest;
        }
        if (chain == nullptr) node(RX_EMPTY);
        return ret;
    }

    unsigned char* piece(int* flagp)
    {
        int flags = 0;
        unsigned char* ret = atom(&flags);
        if (ret == nullptr) return nullptr;
        char o = *parse;
        if (!ismult(o)) {
            *flagp = flags;
            return ret;
        }
        if (!(flags & f_haswidth) && o != '?') return fail("*+ operand could be empty");
        *flagp = o != '+' ? (f_worst | f_spstart) : (f_worst | f_haswidth);
        if (o == '*' && (flags & f_simple)) {
            insert(RX_REPEAT0, ret);
        } else if (o == '*') {
            // x* is an alternation of (x, loop back) and the empty string
            insert(RX_ALT, ret);
            optail(ret, node(RX_LOOP_BACK));
            optail(ret, ret);
            tail(ret, node(RX_ALT));
            tail(ret, node(RX_EMPTY));
        } else if (o == '+' && (flags & f_simple)) {
            insert(RX_REPEAT1, ret);
        } else if (o == '+') {
            unsigned char* next = node(RX_ALT);
            tail(ret, next);
            tail(node(RX_LOOP_BACK), ret);
            tail(next, node(RX_ALT));
            tail(ret, node(RX_EMPTY));
        } else {
            insert(RX_ALT, ret);
            tail(ret, node(RX_ALT));
            unsigned char* next = node(RX_EMPTY);
            tail(ret, next);
            optail(ret, next);
        }
        parse++;
        if (ismult(*parse)) return fail("nested *?+");
        return ret;
    }

    unsigned char* atom(int* flagp)
    {
        int flags = 0;
        unsigned char* ret = nullptr;
        *flagp = f_worst;
        switch (*parse++) {
        case '^': ret = node(RX_AT_START); break;
        case '$': ret = node(RX_AT_END); break;
        case '.':
            ret = node(RX_ANY_CHAR);
            *flagp |= f_haswidth | f_simple;
            break;
        case '[': {
            if (*parse == '^') {
                ret = node(RX_NOT_IN_SET);
                parse++;
            } else {
                ret = node(RX_IN_SET);
            }
            if (*parse == ']' || *parse == '-') emit(static_cast<unsigned char>(*parse++));
            while (*parse != '\0' && *parse != ']') {
                if (*parse == '-') {
                    parse++;
                    if (*parse == ']' || *parse == '\0') {
                        emit('-');
                    } else {
                        int from = static_cast<unsigned char>(parse[-2]) + 1;
                        int to = static_cast<unsigned char>(*parse);
                        if (from > to + 1) return fail("invalid [] range");
                        for (; from <= to; from++) emit(static_cast<unsigned char>(from));
                        parse++;
                    }
                } else {
                    emit(static_cast<unsigned char>(*parse++));
                }
            }
            emit('\0');
            if (*parse != ']') return fail("unmatched []");
            parse++;
            *flagp |= f_haswidth | f_simple;
            break;
        }
        case '(':
            ret = reg(true, &flags);
            if (ret == nullptr) return nullptr;
            *flagp |= flags & (f_haswidth | f_spstart);
            break;
        case '\0':
        case '|':
        case ')': return fail("internal error: \\0|) unexpected");
        case '?':
        case '+':
        case '*': return fail("?+* follows nothing");
        case '\\':
            if (*parse == '\0') return fail("trailing \\");
            ret = node(RX_LITERAL);
            emit(static_cast<unsigned char>(*parse++));
            emit('\0');
            *flagp |= f_haswidth | f_simple;
            break;
        default: {
            parse--;
            size_t len = std::strcspn(parse, meta);
            if (len == 0) return fail("internal error: strcspn 0");
            if (len > 1 && ismult(parse[len])) len--;
            *flagp |= f_haswidth;
            if (len == 1) *flagp |= f_simple;
            ret = node(RX_LITERAL);
            while (len-- > 0) emit(static_cast<unsigned char>(*parse++));
            emit('\0');
            break;
        }
        }
        return ret;
    }
};

// One match run: the subject's start, the current position and the program's pointers.
struct Matcher {
    const char* bol = nullptr;
    const char* input = nullptr;
    regexp_program* prog = nullptr;
    int depth = 0;

    // Deep backtracking polls for Break so that an exponential pattern can be stopped.
    bool interrupted()
    {
        return poll_break();
    }

    int repeat(unsigned char* p)
    {
        const char* scan = input;
        const char* opnd = reinterpret_cast<const char*>(operand(p));
        int count = 0;
        switch (op(p)) {
        case RX_ANY_CHAR: count = static_cast<int>(std::strlen(scan)); scan += count; break;
        case RX_LITERAL:
            while (*opnd == *scan) count++, scan++;
            break;
        case RX_IN_SET:
            while (*scan != '\0' && std::strchr(opnd, *scan) != nullptr) count++, scan++;
            break;
        case RX_NOT_IN_SET:
            while (*scan != '\0' && std::strchr(opnd, *scan) == nullptr) count++, scan++;
            break;
        default: regerror("internal error: bad call of regrepeat"); break;
        }
        input = scan;
        return count;
    }

    bool match(unsigned char* scan)
    {
        // The recursion is bounded so that a long subject cannot exhaust the stack.
        if (depth > 20000 || interrupted()) return false;
        struct Depth {
            int& d;
            explicit Depth(int& x) : d(x) { ++d; }
            ~Depth() { --d; }
        } guard(depth);
        while (scan != nullptr) {
            unsigned char* next = regnext(scan);
            unsigned char o = op(scan);
            switch (o) {
            case RX_AT_START:
                if (input != bol) return false;
                break;
            case RX_AT_END:
                if (*input != '\0') return false;
                break;
            case RX_ANY_CHAR:
                if (*input == '\0') return false;
                input++;
                break;
            case RX_LITERAL: {
                const char* opnd = reinterpret_cast<const char*>(operand(scan));
                if (*opnd != *input) return false;
                size_t len = std::strlen(opnd);
                if (len > 1 && std::strncmp(opnd, input, len) != 0) return false;
                input += len;
                break;
            }
            case RX_IN_SET:
                if (*input == '\0' || std::strchr(reinterpret_cast<const char*>(operand(scan)), *input) == nullptr)
                    return false;
                input++;
                break;
            case RX_NOT_IN_SET:
                if (*input == '\0' || std::strchr(reinterpret_cast<const char*>(operand(scan)), *input) != nullptr)
                    return false;
                input++;
                break;
            case RX_EMPTY:
            case RX_LOOP_BACK: break;
            case RX_ALT:
                if (next == nullptr || op(next) != RX_ALT) {
                    next = operand(scan);  // a single alternative: no choice to make
                } else {
                    do {
                        const char* save = input;
                        if (match(operand(scan))) return true;
                        input = save;
                        scan = regnext(scan);
                    } while (scan != nullptr && op(scan) == RX_ALT);
                    return false;
                }
                break;
            case RX_REPEAT0:
            case RX_REPEAT1: {
                char nextch = '\0';
                if (next != nullptr && op(next) == RX_LITERAL) nextch = static_cast<char>(*operand(next));
                int min = o == RX_REPEAT0 ? 0 : 1;
                const char* save = input;
                int no = repeat(operand(scan));
                while (no >= min) {
                    if (nextch == '\0' || *input == nextch)
                        if (match(next)) return true;
                    if (stopflag) return false;
                    no--;
                    input = save + no;
                }
                return false;
            }
            case RX_DONE: return true;
            default:
                if (o > RX_OPEN && o < RX_OPEN + 10) {
                    int no = o - RX_OPEN;
                    const char* save = input;
                    if (!match(next)) return false;
                    if (prog->subexp_start[no] == nullptr) prog->subexp_start[no] = save;
                    return true;
                }
                if (o > RX_CLOSE && o < RX_CLOSE + 10) {
                    int no = o - RX_CLOSE;
                    const char* save = input;
                    if (!match(next)) return false;
                    if (prog->subexp_end[no] == nullptr) prog->subexp_end[no] = save;
                    return true;
                }
                regerror("regexp corruption");
                return false;
            }
            scan = next;
        }
        regerror("corrupted pointers");
        return false;
    }

    bool attempt(const char* at)
    {
        input = at;
        for (int i = 0; i < 10; i++) prog->subexp_start[i] = prog->subexp_end[i] = nullptr;
        if (!match(prog->program + 1)) return false;
        prog->subexp_start[0] = at;
        prog->subexp_end[0] = input;
        return true;
    }
};

// Glue state: the current program, the pattern it came from and the subject of the last match.
regexp_program* g_prog = nullptr;
std::string g_pattern;
bool g_havepattern = false;
std::string g_subject;
bool g_havesubject = false;

// Compiles pattern unless it is the remembered one; false when there is no usable program.
bool compile_or_reuse(const char* pattern)
{
    if (g_prog != nullptr && g_havepattern && g_pattern == pattern) return true;
    std::free(g_prog);
    g_prog = nxregcomp(pattern);
    if (g_prog == nullptr) {
        g_havepattern = false;
        return false;
    }
    g_pattern = pattern;
    g_havepattern = true;
    return true;
}

}  // namespace

void regerror(const char* message)
{
    outlev_guard lev(3);
    spout21("regexp: ");
    spout21(message);
    newline();
}

regexp_program* nxregcomp(const char* pattern)
{
    if (pattern == nullptr) {
        regerror("NULL argument to nxregcomp");
        return nullptr;
    }
    Compiler c;
    c.parse = pattern;
    c.code = &c.dummy;
    int flags = 0;
    c.emit(rx_magic);
    if (c.reg(false, &flags) == nullptr) return nullptr;
    if (c.size > maxprog) {
        regerror("regexp too big");
        return nullptr;
    }
    auto* r = static_cast<regexp_program*>(std::malloc(sizeof(regexp_program) + static_cast<size_t>(c.size)));
    if (r == nullptr) {
        regerror("out of space");
        return nullptr;
    }
    c.parse = pattern;
    c.npar = 1;
    c.code = r->program;
    c.emit(rx_magic);
    if (c.reg(false, &flags) == nullptr) {
        std::free(r);
        return nullptr;
    }
    for (int i = 0; i < 10; i++) r->subexp_start[i] = r->subexp_end[i] = nullptr;
    r->first_char = '\0';
    r->anchored = 0;
    r->must_text = nullptr;
    r->must_len = 0;
    unsigned char* scan = r->program + 1;
    if (op(regnext(scan)) == RX_DONE) {  // a single alternative
        scan = operand(scan);
        if (op(scan) == RX_LITERAL) r->first_char = static_cast<char>(*operand(scan));
        else if (op(scan) == RX_AT_START) r->anchored = 1;
        if (flags & f_spstart) {
            const char* longest = nullptr;
            size_t len = 0;
            for (; scan != nullptr; scan = regnext(scan)) {
                if (op(scan) == RX_LITERAL) {
                    const char* t = reinterpret_cast<const char*>(operand(scan));
                    if (std::strlen(t) >= len) {
                        longest = t;
                        len = std::strlen(t);
                    }
                }
            }
            r->must_text = longest;
            r->must_len = static_cast<int>(len);
        }
    }
    return r;
}

int nxregexec(regexp_program* prog, const char* subject)
{
    if (prog == nullptr || subject == nullptr) {
        regerror("NULL argument to nxregexec");
        return 0;
    }
    if (prog->program[0] != rx_magic) {
        regerror("corrupted regexp");
        return 0;
    }
    for (int i = 0; i < 10; i++) prog->subexp_start[i] = prog->subexp_end[i] = nullptr;
    if (prog->must_text != nullptr) {
        const char* s = subject;
        while ((s = std::strchr(s, prog->must_text[0])) != nullptr) {
            if (std::strncmp(s, prog->must_text, static_cast<size_t>(prog->must_len)) == 0) break;
            s++;
        }
        if (s == nullptr) return 0;
    }
    Matcher m;
    m.bol = subject;
    m.prog = prog;
    if (prog->anchored) return m.attempt(subject) ? 1 : 0;
    const char* s = subject;
    if (prog->first_char != '\0') {
        while ((s = std::strchr(s, prog->first_char)) != nullptr) {
            if (m.attempt(s)) return 1;
            if (stopflag) return 0;
            s++;
        }
    } else {
        do {
            if (m.attempt(s)) return 1;
            if (stopflag) return 0;
        } while (*s++ != '\0');
    }
    for (int i = 0; i < 10; i++) prog->subexp_start[i] = prog->subexp_end[i] = nullptr;
    return 0;
}

double dregexfcn(char* text, const char* pattern, const char* replacement, double mode)
{
    if (pattern != nullptr && replacement == nullptr) {  // match
        if (!compile_or_reuse(pattern)) return 0;
        g_subject = text ? text : "";
        g_havesubject = true;
        return nxregexec(g_prog, g_subject.c_str());
    }
    if (pattern != nullptr) {  // replace in place; mode is the buffer size
        g_havesubject = false;
        if (!compile_or_reuse(pattern)) return 0;
        if (!nxregexec(g_prog, text)) return 0;
        long bufsize = static_cast<long>(mode);
        long p = g_prog->subexp_start[0] - text;
        if (p >= bufsize - 2) return 0;
        std::string out(text, static_cast<size_t>(p));
        out += replacement;
        out += g_prog->subexp_end[0];
        if (static_cast<long>(out.size()) > bufsize - 1) out.resize(utf8_cut(out, static_cast<size_t>(bufsize - 1)));
        std::memcpy(text, out.c_str(), out.size() + 1);
        return 1;
    }
    if (text != nullptr) {  // subexpression -mode
        text[0] = '\0';
        if (g_prog == nullptr || !g_havesubject) {
            {
                outlev_guard lev(3);
                spout21("a regular expression match function must be ");
                spout21("executed prior to retrieving a subexpression");
                newline();
            }
            required("regexm");
            return 0;
        }
        double n = std::trunc(-mode);
        if (!(n >= 0 && n <= 9) || g_prog->subexp_start[static_cast<int>(n)] == nullptr ||
            g_prog->subexp_end[static_cast<int>(n)] == nullptr) {
            errornumlist(125, 1);
            return 0;
        }
        int k = static_cast<int>(n);
        size_t len = static_cast<size_t>(g_prog->subexp_end[k] - g_prog->subexp_start[k]);
        std::memcpy(text, g_prog->subexp_start[k], len);
        text[len] = '\0';
        return 0;
    }
    if (g_prog == nullptr) return 0;
    if (mode == -101) {
        int k = 0;
        while (k < 10 && g_prog->subexp_start[k] != nullptr) k++;
        return k;
    }
    long longest = 0;
    for (int k = 0; k < 10; k++) {
        if (g_prog->subexp_start[k] == nullptr && g_prog->subexp_end[k] == nullptr) continue;
        if (g_prog->subexp_start[k] != nullptr && g_prog->subexp_end[k] != nullptr)
            longest = std::max(longest, static_cast<long>(g_prog->subexp_end[k] - g_prog->subexp_start[k]));
    }
    return static_cast<double>(longest);
}

double dregexm(const char* s, const char* re) { return dregexfcn(const_cast<char*>(s), re, nullptr, -100); }

void dregexr(char* s1, const char* re, const char* s3) { dregexfcn(s1, re, s3, strslot); }

void dregexs(char* out, double n)
{
    double t = std::trunc(n);
    // a missing or huge n is out of range as well
    dregexfcn(out, nullptr, nullptr, (t >= 0 && t <= 9) ? -t : -1000);
}
