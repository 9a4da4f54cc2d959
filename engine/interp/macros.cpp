// engine/interp/macros.cpp: macro storage and the expansion pass over the request line.
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/interp/lineplan_internal.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/interp/subsystem.h"

// ---- storage -------------------------------------------------------------------------------

static inline int keytype(const char* key) { return key[0] == '_' ? typelmac : 2; }

static int store_text(const char* key, int type, const char* value, size_t len, dm_kept* kept = nullptr)
{
    // The value may live inside the block being replaced; copy it out first then.
    void* old = kept ? dmfind0_kept(key, type, kept) : dmfind0(key, type);
    std::string keep;
    if (old) {
        dm_block* h = dm_header(old);
        const char* b = static_cast<const char*>(old);
        if (value >= b && value < b + h->capacity) {
            keep.assign(value, len);
            value = keep.c_str();
        }
    }
    void* p = dmreadd_at(key, type, static_cast<int>(len + 1), -1, len + 1, old);
    if (!p) return 950;
    std::memmove(p, value, len);
    static_cast<char*>(p)[len] = '\0';
    return 0;
}

int macsave(const char* key, const char* value)
{
    if (!value || !*value) return 0;
    size_t len = std::strlen(value);
    return dmsave(key, keytype(key), static_cast<int>(len + 1), value, len + 1) ? 0 : 950;
}

int macsave0(const char* key)
{
    return dmsave(key, keytype(key), 1, "", 1) ? 0 : 950;
}

int macresave(const char* key, const char* value)
{
    return macresave_n(key, value, value ? std::strlen(value) : 0);
}

int macresave_n(const char* key, const char* value, size_t len)
{
    if (!value || !len) {
        macerase(key);
        return 0;
    }
    return store_text(key, keytype(key), value, len);
}

int macresave_kept(const char* key, const char* value, size_t len, dm_kept* kept)
{
    if (!value || !len) {
        macerase(key);
        return 0;
    }
    return store_text(key, keytype(key), value, len, kept);
}

int macresave_own_kept(const char* key, const char* value, size_t len, dm_kept* kept)
{
    const int type = keytype(key);
    void* p = dmreadd_kept(key, type, static_cast<int>(len + 1), -1, len + 1, kept);
    if (!p) return 950;
    std::memcpy(p, value, len);
    static_cast<char*>(p)[len] = '\0';
    return 0;
}

int macresave_c(const char* key, const char* value)
{
    if (typelmac <= 3361) return error(198);
    int type = key[0] == '_' ? typelmac - 1 : 2;
    if (!value || !*value) {
        dmrm(dmfind0(key, type));
        return 0;
    }
    return store_text(key, type, value, std::strlen(value));
}

int macresaveq(const char* key, const char* value)
{
    macerase(key);
    size_t len = std::strlen(value);
    if (len > static_cast<size_t>(macrolen - 5)) len = macrolen - 5;
    std::string q;
    q.reserve(len + 4);
    q += "`\"";
    q.append(value, len);
    q += "\"'";
    return store_text(key, keytype(key), q.data(), q.size());
}

void macerase(const char* key) { dmrm(dmfind0(key, keytype(key))); }

int macrenew(const char* key, const char* value)
{
    size_t n = std::strlen(value) + 1;
    if (n == 1) {
        macerase(key);
        return 0;
    }
    void* p = dmrenew(key, keytype(key), static_cast<int>(n), -1, n);
    if (!p) return 950;
    std::memcpy(p, value, n);
    return 0;
}

int macrenew_kept(const char* key, const char* value, size_t len, dm_kept* kept)
{
    if (len == 0) {
        macerase(key);
        return 0;
    }
    const int type = keytype(key);
    void* p = dmrenew_kept(key, type, static_cast<int>(len + 1), -1, len + 1, kept);
    if (!p) return 950;
    std::memcpy(p, value, len + 1);
    return 0;
}

char* macfind_kept(const char* key, int* length, dm_kept* kept)
{
    int len = 0;
    char* p = static_cast<char*>(dmfind_kept(key, keytype(key), &len, kept));
    if (length) *length = p ? len : 0;
    return p;
}

char* macfind(const char* key, int* length)
{
    int len = 0;
    char* p = static_cast<char*>(dmfind(key, keytype(key), &len));
    if (length) *length = p ? len : 0;
    return p;
}

char* macptr(const char* key) { return macfind(key, nullptr); }

void macload(const char* found, int length, char* dest) { std::memcpy(dest, found, length); }

void macuse(const char* key, char* dest)
{
    int len;
    const char* p = macfind(key, &len);
    if (p) std::memcpy(dest, p, len);
    else dest[0] = '\0';
}

void macuseshort(const char* key, char* dest, int size)
{
    if (size <= 0) return;
    const char* p = macptr(key);
    nxccpy(dest, p ? p : "", size);
}

// "%18.0g" through the formatter, whose buffer is saved around it: apart, so that the whole
// numbers below do not pay for the saved copy's stack frame.
[[gnu::noinline]] static void macnumtext_fmt(double v, char* out, size_t cap)
{
    char saved[sizeof outbuf];
    std::memcpy(saved, outbuf, sizeof outbuf);
    sreforms("%18.0g", v);
    const char* p = outbuf;
    while (*p == ' ') ++p;
    nxccpy(out, p, static_cast<int>(cap));
    size_t n = std::strlen(out);
    while (n && out[n - 1] == ' ') out[--n] = '\0';
    std::memcpy(outbuf, saved, sizeof outbuf);
}

// "%18.0g" text of a number, the period as decimal point, without blanks.
size_t macnumtext(double v, char* out, size_t cap)
{
    // Whole numbers below 10^15 show all their digits in that format: write them directly,
    // two digits at a time from the right (a loop's counter and sums are such numbers).
    if (v > -1e15 && v < 1e15 && cap >= 18) {
        const int64_t w = static_cast<int64_t>(v);
        if (v == static_cast<double>(w)) {
            static constexpr char pairs[] =
                "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                "8081828384858687888990919293949596979899";
            // At most 16 characters, written to the end of the first half of buf and copied as 16
            // bytes whatever their number (cap is at least 18).
            char buf[32];
            char* const end = buf + 16;
            char* p = end;
            uint64_t u = w < 0 ? 0 - static_cast<uint64_t>(w) : static_cast<uint64_t>(w);
            // The eight low digits as four pairs split apart at once (no chain of divisions),
            // and the rest in 32 bits.
            if (u >= 100000000) {
                const uint32_t low = static_cast<uint32_t>(u % 100000000);
                u /= 100000000;
                const uint32_t hi = low / 10000, lo = low % 10000;
                p -= 8;
                std::memcpy(p, pairs + 2 * (hi / 100), 2);
                std::memcpy(p + 2, pairs + 2 * (hi % 100), 2);
                std::memcpy(p + 4, pairs + 2 * (lo / 100), 2);
                std::memcpy(p + 6, pairs + 2 * (lo % 100), 2);
            }
            uint32_t h = static_cast<uint32_t>(u);
            while (h >= 100) {
                const uint32_t r = h % 100;
                h /= 100;
                p -= 2;
                std::memcpy(p, pairs + 2 * r, 2);
            }
            if (h >= 10) {
                p -= 2;
                std::memcpy(p, pairs + 2 * h, 2);
            } else {
                *--p = static_cast<char>('0' + h);
            }
            if (w < 0) *--p = '-';
            const size_t n = static_cast<size_t>(end - p);
            if (w >= 0) note_number(p, n, static_cast<double>(w));   // +0 for -0, as the text reads
            std::memcpy(out, p, 16);
            out[n] = '\0';
            return n;
        }
    }
    macnumtext_fmt(v, out, cap);
    return std::strlen(out);
}

int macincr(const char* key, int op, char* dest, int mode)
{
    int len;
    char* p = macfind(key, &len);
    if (!p) {
        macnotfound(key);
        return 111;
    }
    char num[40];
    nxccpy(num, p, sizeof num);
    char* s = num;
    while (*s == ' ') ++s;
    size_t n = std::strlen(s);
    while (n && s[n - 1] == ' ') s[--n] = '\0';
    double v;
    if (!*s || cnvstoz(s, &v, 0) != 0) return error(109);
    if (mode == -1 && dest) std::strcpy(dest, s);
    v += op == '-' ? -1.0 : 1.0;
    char now[40];
    macnumtext(v, now, sizeof now);
    if (mode == 1 && dest) std::strcpy(dest, now);
    size_t nl = std::strlen(now);
    if (static_cast<int>(nl + 1) == len) {
        std::memcpy(p, now, nl + 1);
        return 0;
    }
    return store_text(key, keytype(key), now, nl);
}

void* macnext(void* prev, char* namebuf)
{
    if (!prev) {
        void* b = dmnext(nullptr, namebuf, 2, nullptr);
        return b ? b : dmnext(nullptr, namebuf, typelmac, nullptr);
    }
    int type = dm_header(prev)->type;
    void* b = dmnext(prev, namebuf, type, nullptr);
    if (!b && type == 2) b = dmnext(nullptr, namebuf, typelmac, nullptr);
    return b;
}

// ---- the expansion pass ------------------------------------------------------------------------
//
// The pass rewrites `console` in place; positions are indices, because every substitution moves
// the rest of the line. References nest (a dollar reference whose name is itself a reference,
// references inside backquotes), so the helpers below recurse; the depth is bounded so that a
// line of thousands of nested quotes fails with 920 instead of exhausting the stack.

static constexpr int max_nesting = 200;

static int xpand(size_t i);

static inline bool frstchar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
static inline bool namechar(char c) { return frstchar(c) || (c >= '0' && c <= '9'); }

static size_t maxname() { return vernum < 700 ? 8 : 32; }

// End of the name starting at i (at most lim characters).
static size_t findend(size_t i, size_t lim)
{
    size_t j = i;
    while (j - i < lim && namechar(console[j])) ++j;
    return j;
}

// Copies n characters and terminates.
static char* getname(char* dst, const char* src, size_t n)
{
    std::memcpy(dst, src, n);
    dst[n] = '\0';
    return dst;
}

// Counts the changes to the line. Whether the line moved is read from this count, not from
// the result of dlr or quote: an inner reference may shorten the line while the outer one
// turns out to be no reference, and a closing position kept from before is then stale.
static std::uint64_t line_edits = 0;

// Replaces console[start, end) by text (len bytes). 920 when the line would reach conslen.
static int subin(size_t start, size_t end, const char* text, size_t len)
{
    size_t cur = std::strlen(console);
    size_t newlen = cur - (end - start) + len;
    if (newlen >= static_cast<size_t>(conslen)) return 920;
    std::memmove(console + start + len, console + end, cur - end + 1);
    if (len) std::memmove(console + start, text, len);
    ++line_edits;
    doold = 0;
    return 1;
}

static int subin_s(size_t start, size_t end, const char* text)
{
    return subin(start, end, text, std::strlen(text));
}

// The closer of every backquote and left brace of the line, found in one pass and kept until
// the line changes. Looking for each opener's closer by itself would rescan the rest of the
// line once per unclosed opener: quadratic in the length of a line full of them.
namespace {
struct closer_index {
    std::uint64_t edits = ~std::uint64_t{0};   // line_edits when built
    std::vector<unsigned> at;      // at[p]: the closer of the opener at p; 0 for none
    std::vector<unsigned> quotes, braces;   // openers still open while building
};
closer_index closers;
}  // namespace

static void index_closers()
{
    if (closers.edits == line_edits) return;
    size_t n = std::strlen(console);
    closers.at.assign(n + 1, 0);
    closers.quotes.clear();
    closers.braces.clear();
    for (size_t j = 0; j < n; ++j) {
        // A closer pairs with the innermost opener still open, as counting depth from it does.
        auto pair = [&](std::vector<unsigned>& open) {
            if (open.empty()) return;
            closers.at[open.back()] = static_cast<unsigned>(j);
            open.pop_back();
        };
        switch (console[j]) {
        case '`': closers.quotes.push_back(static_cast<unsigned>(j)); break;
        case '\'': pair(closers.quotes); break;
        case '{': closers.braces.push_back(static_cast<unsigned>(j)); break;
        case '}': pair(closers.braces); break;
        default: break;
        }
    }
    closers.edits = line_edits;
    // A value that keeps inserting its own reference far from its closer makes the line
    // rebuild this index once per insertion: long enough on a full line to be worth a Break.
    poll_break_n(static_cast<int>(n >> 10) + 1);
}

// The closer of the opener at i, counting nesting, when it lies within a short reach; else
// `none_near`. Most closers are a few characters away: looking there first spares rebuilding
// the index after every change, which a value that keeps inserting its own reference would
// otherwise pay once per insertion over the whole line.
static constexpr size_t none_near = ~size_t{0};
static size_t nearclose(size_t i, char open, char close)
{
    constexpr size_t reach = 256;
    int depth = 0;
    for (size_t j = i; j < i + reach; ++j) {
        char c = console[j];
        if (c == '\0') return 0;
        if (c == open) ++depth;
        else if (c == close && --depth == 0) return j;
    }
    return none_near;
}

// The matching single quote of the backquote at i, counting nesting; 0 when there is none.
static size_t findclose(size_t i)
{
    if (console[i] != '`') return 0;
    if (size_t j = nearclose(i, '`', '\''); j != none_near) return j;
    index_closers();
    return i < closers.at.size() ? closers.at[i] : 0;
}

// The matching right brace of the left brace at i, counting nesting; 0 when there is none.
static size_t findbrace(size_t i)
{
    if (console[i] != '{') return 0;
    if (size_t j = nearclose(i, '{', '}'); j != none_near) return j;
    index_closers();
    return i < closers.at.size() ? closers.at[i] : 0;
}

static void gettimeordate(const char* which, char* out)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t t = std::time(nullptr);
    std::tm tmv;
    localtime_r(&t, &tmv);
    if (which[2] == 'T')
        std::snprintf(out, 16, "%02d:%02d:%02d", tmv.tm_hour, tmv.tm_min, tmv.tm_sec);
    else
        std::snprintf(out, 24, "%2d %s %5d", tmv.tm_mday, months[tmv.tm_mon], tmv.tm_year + 1900);
}

// The code of the first `=exp' form of the current pass that failed, or 0: the pass goes on
// (its message is out, the reference empty), but the line must not run as if it had worked.
static int exp_failure = 0;

// The `=exp' form: the one place where macro expansion evaluates an expression.
static int exp_xpand(const char* text, char* out, size_t cap)
{
    out[0] = '\0';
    int rc;
    {
        tok_borrow borrowed;
        int isstring = 0;
        rc = macro_evalexp(text, out, cap, &isstring);
    }
    if (rc) {
        out[0] = '\0';
        if (!exp_failure) exp_failure = rc;
    }
    return rc;
}

static int extended_xpand(const char* text, char* out)
{
    out[0] = '\0';
    int rc;
    {
        tok_borrow borrowed;
        static char fn[conslen];
        nxccpy(fn, text, conslen);
        settok(fn);
        rc = macexfcn(out);
    }
    if (rc) out[0] = '\0';
    return rc;
}

// Substitutes the value of a key for console[start, end). Returns 1, or 920.
static int macsub(const char* key, size_t start, size_t end)
{
    if (!*key) return subin(start, end, "", 0) ? 1 : 920;
    if (key[0] == '_' && key[1] == '*' && key[2] == '\0') {
        std::string joined;
        char k[16];
        for (int n = 1;; ++n) {
            std::snprintf(k, sizeof k, "_%d", n);
            const char* v = macptr(k);
            if (!v) break;
            if (n > 1) joined += ' ';
            joined += v;
            if (joined.size() >= static_cast<size_t>(conslen)) return 920;
        }
        return subin(start, end, joined.data(), joined.size());
    }
    if (key[0] == '_' && (key[1] == '=' || key[1] == ':' || key[1] == '.')) {
        char* buf = allocmacro();
        if (!buf) return key[1] == ':' ? subin(start, end, "", 0) : 920;
        if (key[1] == '=') exp_xpand(key + 2, buf, macrolen);
        else if (key[1] == ':') extended_xpand(key + 2, buf);
        else {
            // A member program run by the reference expands lines of its own.
            int depth = xpand_depth;
            nxccpy(buf, class_link().expand(key + 2), macrolen);
            xpand_depth = depth;
        }
        int r = subin_s(start, end, buf);
        freechar(buf);
        if (key[1] == '.') class_link().release();
        return r;
    }
    if (key[0] == 'S' && (std::strcmp(key, "S_DATE") == 0 || std::strcmp(key, "S_TIME") == 0)) {
        char buf[32];
        gettimeordate(key, buf);
        return subin_s(start, end, buf);
    }
    int len;
    const char* v = macfind(key, &len);
    if (!v) return subin(start, end, "", 0);
    return subin(start, end, v, std::strlen(v));
}

// Expands every reference in console[from, close) left to right, where close is the
// position found by `closer` from `open` after each change. Returns 0, or 920.
template <typename F>
static int expand_inside(size_t open, size_t from, F closer)
{
    size_t close = closer(open);
    for (size_t j = from; close && j < close;) {
        char c = console[j];
        if (c == '$' || c == '`') {
            int r = xpand(j);
            if (r == 920) return 920;
            if (r) close = closer(open);
        }
        ++j;
    }
    return 0;
}

static int dlr(size_t i)
{
    char nx = console[i + 1];
    if (nx == '$' || nx == '`') {
        if (xpand(i + 1) == 920) return 920;
        nx = console[i + 1];
    }
    if (nx == '{') {
        if (!findbrace(i + 1)) return 0;
        if (expand_inside(i + 1, i + 2, findbrace) == 920) return 920;
        size_t close = findbrace(i + 1);
        if (!close) return 0;
        char name[34];
        if (!frstchar(console[i + 2])) return subin(i, close + 1, "", 0);
        size_t e = findend(i + 2, maxname());
        if (e > close) e = close;
        getname(name, console + i + 2, e - (i + 2));
        return macsub(name, i, close + 1);
    }
    if (nx == '_' && console[i + 2] == '*') return macsub("_*", i, i + 3);
    if (!frstchar(nx)) return 0;
    size_t e = findend(i + 1, maxname());
    char name[34];
    getname(name, console + i + 1, e - (i + 1));
    return macsub(name, i, e);
}

static int fcnsub(const char* word, size_t i, size_t open, size_t close)
{
    const char* rp = static_cast<const char*>(std::memchr(console + open, ')', close - open));
    if (!rp) return subin(i, close + 1, "", 0);
    std::string arg(static_cast<const char*>(console + open + 1), rp);
    size_t a = arg.find_first_not_of(' ');
    size_t b = arg.find_last_not_of(' ');
    arg = a == std::string::npos ? std::string() : arg.substr(a, b - a + 1);

    char* buf = allocmacro();
    if (!buf) return 920;
    buf[0] = '\0';
    bool noscan = false;
    if (std::strcmp(word, "ferest") == 0) {
        foreachrest(buf);
    } else if (std::strcmp(word, "c") == 0) {
        cfcnstr(arg.c_str(), buf, macrolen);
    } else if (std::strcmp(word, "macval") == 0) {
        if (xpand_depth == 1 && arg[0] == '.') {
            int depth = xpand_depth;
            nxccpy(buf, class_link().expand(arg.c_str() + 1), macrolen);
            xpand_depth = depth;
            class_link().release();
            noscan = true;
        } else if (xpand_depth == 1 && arg.size() < 32) {
            std::string key = "_" + arg;
            const char* v = macptr(key.c_str());
            if (v) nxccpy(buf, v, macrolen);
            noscan = true;
        }
    } else if (std::strcmp(word, "r") == 0 || std::strcmp(word, "return") == 0 ||
               std::strcmp(word, "e") == 0 || std::strcmp(word, "s") == 0) {
        switch (word[0] == 'r' ? (word[1] ? 'R' : 'r') : word[0]) {
        case 'r': retval_find(arg.c_str()); break;
        case 'R': myretval_find(arg.c_str()); break;
        case 'e': estval_find(arg.c_str()); break;
        default: sretval_find(arg.c_str()); break;
        }
        retval_get_as_string(buf, macrolen);
        // Saved estimation matrices answer e(b) and e(V) when no e() result does.
        if (word[0] == 'e' && !buf[0] &&
            ((arg == "b" && dmfind0("_b", 5)) || (arg == "V" && dmfind0("VCE", 5))))
            std::strcpy(buf, "matrix");
    } else if (const macro_call_row* r = find_macro_call(word)) {
        r->fn(arg.c_str(), buf, macrolen);
    }
    size_t len = std::strlen(buf);
    int r = subin(i, close + 1, buf, len);
    freechar(buf);
    if (r == 1 && noscan) skip_len = static_cast<int>(len);
    return r;
}

static int charsub(const char* owner, size_t i, size_t open, size_t close)
{
    const char* rb = static_cast<const char*>(std::memchr(console + open, ']', close - open));
    if (!rb) return subin(i, close + 1, "", 0);
    std::string nm(static_cast<const char*>(console + open + 1), rb);
    size_t a = nm.find_first_not_of(' ');
    size_t b = nm.find_last_not_of(' ');
    nm = a == std::string::npos ? std::string() : nm.substr(a, b - a + 1);
    char* buf = allocmacro();
    if (!buf) return 920;
    buf[0] = '\0';
    charloadshort(owner, nm.c_str(), buf, macrolen);
    int r = subin_s(i, close + 1, buf);
    freechar(buf);
    return r;
}

static int quote(size_t i)
{
    if (console[i + 1] == '"') return 0;
    size_t close = findclose(i);
    if (!close) return 0;
    if (close > i + 1) {
        if (expand_inside(i, i + 1, findclose) == 920) return 920;
        close = findclose(i);
        if (!close) return 0;
    }
    const char* t = console + i + 1;
    size_t tlen = close - (i + 1);
    char c0 = t[0];
    if ((c0 == '+' || c0 == '-') && t[1] == c0 && frstchar(t[2])) {
        char name[34] = "_";
        size_t e = findend(i + 3, 31);
        getname(name + 1, console + i + 3, e - (i + 3));
        char res[40] = "";
        if (macincr(name, c0, res, 1)) res[0] = '\0';
        return subin_s(i, close + 1, res);
    }
    if (c0 == '=' || c0 == ':' || c0 == '.') {
        // Long forms run to the closing quote; the name buffer bounds them.
        if (tlen + 1 >= static_cast<size_t>(macrolen)) return 920;
        space_for_macexp[0] = '_';
        getname(space_for_macexp + 1, t, tlen);
        std::string key(space_for_macexp);
        return macsub(key.c_str(), i, close + 1);
    }
    if (c0 == '+' || c0 == '-') return subin(i, close + 1, "", 0);
    if (c0 == '*') return macsub("_*", i, close + 1);
    if (!namechar(c0)) return subin(i, close + 1, "", 0);
    size_t e = findend(i + 1, vernum < 700 ? 7 : 31);
    char name[34] = "_";
    getname(name + 1, t, e - (i + 1));
    char after = console[e];
    if (after == '(' && e < close) return fcnsub(name + 1, i, e, close);
    if (after == '[' && e < close) return charsub(name + 1, i, e, close);
    if ((after == '+' || after == '-') && console[e + 1] == after && e + 1 < close) {
        char res[40] = "";
        if (macincr(name, after, res, -1)) res[0] = '\0';
        return subin_s(i, close + 1, res);
    }
    return macsub(name, i, close + 1);
}

// 1 when the line changed at or after i (a reference was replaced, or only one nested in it),
// 0 when it did not, 920 on failure.
static int xpand(size_t i)
{
    if (xpand_depth >= max_nesting) return 920;
    if (stopflag) return 920;   // unwound as a failure; macexp gives the Break its own code
    std::uint64_t edits = line_edits;
    int made = 0;
    while (console[i] == '$' || console[i] == '`') {
        skip_len = 0;
        ++xpand_depth;
        int r = console[i] == '$' ? dlr(i) : quote(i);
        --xpand_depth;
        if (r == 0) break;
        if (r == 920) return 920;
        if (made == 20) return 920;
        ++made;
        if (skip_len) break;
    }
    return made || line_edits != edits ? 1 : 0;
}

// The pass for version below 3.2: percent references, restarting after each substitution.
static int oldmacexp()
{
    // A value that reproduces its own reference would restart forever; bound the restarts.
    int restarts = 0;
    for (size_t i = 0; console[i];) {
        if (console[i] == '`') {
            subin(i, i + 1, "", 0);
            continue;
        }
        if (console[i] == '%' && frstchar(console[i + 1])) {
            size_t e = findend(i + 1, 8);
            char name[10];
            getname(name, console + i + 1, e - (i + 1));
            if (macsub(name, i, e) == 920 || ++restarts > 10000) {
                error(920);
                return 920;
            }
            i = 0;
            continue;
        }
        ++i;
    }
    return 0;
}

// The characters at which the pass stops: references, the escape and the end of the line.
static constexpr auto expansion_stop = [] {
    std::array<bool, 256> t{};
    t['$'] = t['`'] = t['\\'] = t['\0'] = true;
    return t;
}();

int macexp()
{
    if (!procflg) return 0;
    ++line_edits;   // a new line
    int outer_failure = exp_failure;   // an expression may expand a line of its own
    exp_failure = 0;
    xpand_depth = 0;
    skip_len = 0;
    doold = vernum < 320;
    int rc = 0;
    for (size_t i = 0;;) {
        // Most of a line is plain text: step over it without the tests below.
        while (!expansion_stop[static_cast<unsigned char>(console[i])]) ++i;
        char c = console[i];
        if (!c) break;
        if (c == '$' || c == '`') {
            if (xpand(i) == 920) {
                rc = 920;
                break;
            }
            if (skip_len) {
                i += static_cast<size_t>(skip_len) - 1;
                skip_len = 0;
            }
            if (console[i]) ++i;
        } else if (c == '\\') {
            char n = console[i + 1];
            if (n == '$' || n == '`') {
                subin(i, i + 1, "", 0);
                i += 1;
            } else if (n == '\\') {
                char n2 = console[i + 2];
                if (vernum < 900 || n2 == '$' || n2 == '`') {
                    subin(i, i + 1, "", 0);
                    i += 1;
                } else {
                    i += 2;
                }
            } else {
                ++i;
            }
        } else {
            ++i;
        }
    }
    settok(console);
    int failed = exp_failure;
    exp_failure = outer_failure;
    if (rc == 920 && stopflag) return 1;
    if (rc == 920) {
        error(920);
        return 920;
    }
    if (failed) return failed;
    if (doold) return oldmacexp();
    return 0;
}

// The pass for a line of simple references (lineplan_internal.h): the literal text and the
// values, written straight into console. The pass itself would rescan a value from its second
// character (and a value starting with a reference character from its first), so a value
// holding any of them is left to it.
int macexp_refs(const line_plan& plan)
{
    const char* src = plan.text.data();
    const size_t n = plan.text.size();
    char* out = console;
    char* const end = console + conslen - 1;   // the pass fails with 920 at conslen
    size_t from = 0;
    for (const macro_ref& r : plan.refs) {
        size_t lit = r.at - from;   // the literal text before the reference, from the plan
        if (lit > static_cast<size_t>(end - out)) {
            std::memcpy(console, src, n + 1);
            return -1;
        }
        std::memcpy(out, src + from, lit);
        out += lit;
        from = r.at + r.len;
        int len;
        const char* v = macfind_kept(r.key, &len, &r.kept);
        if (!v) continue;
        size_t vlen = 0;   // up to the first stop character, the NUL included in them
        while (!expansion_stop[static_cast<unsigned char>(v[vlen])]) ++vlen;
        if (v[vlen] || vlen > static_cast<size_t>(end - out)) {
            std::memcpy(console, src, n + 1);
            return -1;
        }
        std::memcpy(out, v, vlen);
        out += vlen;
    }
    size_t lit = n - from;
    if (lit > static_cast<size_t>(end - out)) {
        std::memcpy(console, src, n + 1);
        return -1;
    }
    std::memcpy(out, src + from, lit);
    out[lit] = '\0';
    macexp_plain();
    return 0;
}

void macexp_plain()
{
    ++line_edits;   // the line changed (an index of its closers is stale)
    xpand_depth = 0;
    skip_len = 0;
    doold = 0;   // plans are made for versions of the current pass only
    settok(console);
}

// ---- clear-option look-ahead for the data-loading commands --------------------------------------

bool clear_option_given()
{
    tok_position pos;
    stattok(&pos);
    int depth = 0;
    bool inopts = false, found = false;
    for (;;) {
        const char* t = gettok_over(prsestd);
        if (!*t) break;
        if ((t[0] == '(' || t[0] == '[') && !t[1]) {
            ++depth;
        } else if ((t[0] == ')' || t[0] == ']') && !t[1]) {
            if (--depth < 0) break;
        } else if (depth == 0 && t[0] == ',' && !t[1]) {
            inopts = !inopts;
        } else if (inopts && depth == 0 && std::strcmp(t, "clear") == 0) {
            found = true;
        }
    }
    resettok(&pos);
    return found;
}

void optionallyclear()
{
    if (nvar == 0 && nobs == 0) return;
    if (clear_option_given()) drop_all(0);
}
