// engine/interp/maccmds.cpp: the macro commands (local, global, c_local, macro, gettoken,
// args, tempvar, tempname, tempfile), temporary names and the scratch text stack.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/lineplan_internal.h"
#include "engine/interp/macros.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

// ---- scratch text stack ---------------------------------------------------------------------------

static size_t allocchar_size()
{
    size_t a = 4 * static_cast<size_t>(conslen > macrolen ? conslen : macrolen);
    size_t b = static_cast<size_t>(macrolen) + 2 * static_cast<size_t>(conslen);
    size_t n = a > b ? a : b;
    return n > 271200 ? n : 271200;
}

int alloc_allocchar(size_t* out_size)
{
    qfree_allocchar();
    size_t n = allocchar_size();
    allocchar_pool = static_cast<char*>(std::malloc(n));
    if (!allocchar_pool) return 1;
    allocchar_s = allocchar_pool;
    allocchar_t = allocchar_pool + n;
    if (out_size) *out_size = n;
    return 0;
}

void qfree_allocchar()
{
    std::free(allocchar_pool);
    allocchar_pool = allocchar_s = allocchar_t = nullptr;
}

static void allocchar_error()
{
    c_outlev = 3;
    spout21("unexpectedly out of memory");
    newline();
}

char* allocchar(size_t size)
{
    if (!allocchar_pool && alloc_allocchar(nullptr)) {
        allocchar_error();
        return nullptr;
    }
    size = (size + 7) & ~static_cast<size_t>(7);
    if (size > static_cast<size_t>(allocchar_t - allocchar_s)) {
        allocchar_error();
        return nullptr;
    }
    char* p = allocchar_s;
    allocchar_s += size;
    return p;
}

char* allocmacro() { return allocchar(macrolen); }

void freechar(char* p)
{
    if (p && p >= allocchar_pool && p <= allocchar_t) allocchar_s = p;
}

namespace {
// Returns a scratch buffer (and all taken after it) on every path out of a command.
struct scratch {
    char* p;
    scratch() : p(allocmacro()) {}
    ~scratch() { freechar(p); }
    scratch(const scratch&) = delete;
    scratch& operator=(const scratch&) = delete;
};
}  // namespace

// ---- temporary names --------------------------------------------------------------------------------

static constexpr int tmpvbound = 2146483647;

char* mktmpvn(char* out)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    int v = tmpvctr;
    out[0] = out[1] = '_';
    for (int k = 7; k >= 2; --k) {
        out[k] = digits[v % 36];
        v /= 36;
    }
    out[8] = '\0';
    if (++tmpvctr >= tmpvbound) tmpvctr = 0;
    return out;
}

int istmpvn(const char* name, int since)
{
    if (name[0] != '_' || name[1] != '_') return 0;
    long long n = 0;
    for (int k = 2; k < 8; ++k) {
        char c = name[k];
        if (!c) return 0;
        n = n * 36 + (c <= '9' ? c - '0' : c - 55);
    }
    if (tmpvctr >= since) return since <= n && n < tmpvctr;
    return n < tmpvctr || (since <= n && n < tmpvbound);
}

void killtemporaries(int since, int type, void (*drop)(void*))
{
    char name[33];
    void* b = dmnext(nullptr, name, type, nullptr);
    while (b) {
        void* next = dmnext(b, name, type, nullptr);
        if (istmpvn(dm_header(b)->name, since)) drop(b);
        b = next;
    }
}

void rmtmpdyn(int since, int rclass)
{
    dmzap(typelmac);
    if (rclass) myretval_to_retval();
    if (tmpvctr == since) return;
    // A postfile's buffer goes to its file before the handle goes: the posts are the
    // program's results, and the name cannot reach the handle once the level is gone.
    killtemporaries(since, 18, post_flush_drop);
    static const int order[] = {9, 11, 10, 15, 1};
    for (int t : order) killtemporaries(since, t, dmrm);
}

int rmtmpvn(int since)
{
    if (tmpvctr == since || nvar == 0) return 0;
    lnvar = 0;
    int made = tmpvctr - since;
    if (made == 1 || made == 2) {
        // Regenerating the few names beats scanning every variable name.
        int end = tmpvctr;
        tmpvctr = since;
        char name[9];
        while (tmpvctr != end) {
            mktmpvn(name);
            if (int v = sysfindvar(name)) varlist_vr[lnvar++] = v;
        }
    } else {
        for (int v = 1; v <= nvar; ++v)
            if (istmpvn(varlist[v - 1], since)) varlist_vr[lnvar++] = v;
    }
    if (lnvar == 0) return 0;
    return drop2(0);
}

// ---- macro definition ----------------------------------------------------------------------------------

static void trim(std::string& s)
{
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) { s.clear(); return; }
    size_t b = s.find_last_not_of(' ');
    s = s.substr(a, b - a + 1);
}

// The result modes replace every result of the name (return(), e()) or its macro (s()).
static int store_kind(int kind, const char* key, const char* value)
{
    const char* name = key[0] == '_' ? key + 1 : key;
    switch (kind) {
    case 4: return myretval_reset_local(name, value);
    case 5: return estval_reset_local(name, value);
    case 6: return sretval_reset_local(name, value);
    default: break;
    }
    if (kind == 7) return macresave_c(key, value);
    return macresave(key, value);
}

// Stores the value text of NAME = exp from buf, where the evaluation left it.
static int assign_value(int kind, const char* key, char* buf, int isstring, dm_kept* kept = nullptr)
{
    char* v = buf;
    while (*v == ' ') ++v;
    if (!isstring) {
        if (char* b = std::strchr(v, ' ')) *b = '\0';
    }
    // The scratch buffer is no macro's block, so the value is stored from it directly.
    if (kind < 4) return kept ? macresave_kept(key, v, std::strlen(v), kept) : macresave_n(key, v, std::strlen(v));
    std::string val = v;
    return store_kind(kind, key, val.c_str());
}

// NAME = exp, the key checked: the value of the expression text exp, evaluated in buf.
static int assign(int kind, const char* key, const char* exp, char* buf)
{
    int isstring = 0;
    if (int rc = macro_evalexp(exp, buf, macrolen, &isstring)) return rc;
    return assign_value(kind, key, buf, isstring);
}

int macgen_u(int kind, char* buf)
{
    const char* t = gettok(prsestd);
    if (!*t) return error(198);
    int incr = 0;
    if ((t[0] == '+' || t[0] == '-') && !t[1]) {
        incr = t[0];
        t = gettok(prsestd);
        if (t[0] != incr || t[1]) return error(198);
        t = gettok(prsestd);
    }
    std::string key;
    if (kind == 1 || kind == 7) key = "_";
    else if (kind == 2 && t[0] == '_') return error(198);
    key += t;
    if (int rc = chkname(key.c_str(), 1)) return rc;
    if (incr) {
        if (*peektok_chr() || kind != 1) return error(198);
        return macincr(key.c_str(), incr, nullptr, 0);
    }
    const char* restp = wheretok();   // the tokenizer reads the line without writing to it
    t = gettok(prsestd);
    if (!*t) {
        if (kind >= 4 && kind <= 7) return store_kind(kind, key.c_str(), "");
        macerase(key.c_str());
        return 0;
    }
    if (t[0] == '=' && !t[1]) return assign(kind, key.c_str(), wheretok(), buf);
    if (t[0] == ':' && !t[1]) {
        buf[0] = '\0';
        if (int rc = macexfcn(buf)) return rc;
        std::string val = buf;
        return store_kind(kind, key.c_str(), val.c_str());
    }
    std::string rest = restp;
    trim(rest);
    if (rest[0] == '"') {
        if (rest.size() < 2 || rest.back() != '"') return error(198);
        rest = rest.substr(1, rest.size() - 2);
    } else if (rest.size() >= 2 && rest[0] == '`' && rest[1] == '"') {
        if (rest.size() < 4 || rest.compare(rest.size() - 2, 2, "\"'") != 0) return error(198);
        rest = rest.substr(2, rest.size() - 4);
    }
    if (rest.size() >= static_cast<size_t>(macrolen)) rest.resize(macrolen - 2);
    return store_kind(kind, key.c_str(), rest.c_str());
}

int macgen(int kind)
{
    scratch buf;
    if (!buf.p) return 9710;
    return macgen_u(kind, buf.p);
}

int macgen_eq(int kind, const char* key, const char* exp)
{
    scratch buf;
    if (!buf.p) return 9710;
    return assign(kind, key, exp, buf.p);
}

int macgen_eq_num(int kind, const char* key, double v, dm_kept* kept)
{
    char text[64];   // what macro_evalexp leaves for a number: no blank before, in or after it
    size_t n = macnumtext(v, text, sizeof text);
    if (kind < 4 && kept) return macresave_own_kept(key, text, n, kept);
    return assign_value(kind, key, text, 0, kept);
}

// ---- macro list / dir / drop / shift -------------------------------------------------------------------

int prmacro(const char* key, const char* value)
{
    scratch buf;
    if (!buf.p) return 9710;
    nxccpy(buf.p, value ? value : "", macrolen);
    spoutvml("{p 0 16}\n");
    c_outlev = 1;
    spout21(key);
    size_t n = std::strlen(key);
    if (n <= 14) {
        char sp[32];
        std::snprintf(sp, sizeof sp, ":{space %d}", static_cast<int>(15 - n));
        spoutvml(sp);
    } else {
        spoutvml(":{break}\n");
    }
    c_outlev = 0;
    spout21(buf.p);
    newline();
    spoutvml("{p_end}\n");
    return stopflag;
}

int verifylist()
{
    tok_position pos;
    stattok(&pos);
    int rc = 0;
    const char* t = gettok(prsestd);
    if (std::strcmp(t, "_all") == 0) {
        if (*gettok(prsestd)) rc = error(198);
    } else {
        for (; *t; t = gettok(prsestd)) {
            if ((rc = chkname(t, 1))) break;
            if (!macptr(t)) {
                rc = macnotfound(t);
                break;
            }
        }
    }
    resettok(&pos);
    return rc;
}

int maclist()
{
    if (int rc = verifylist()) return rc;
    const char* t = gettok(prsestd);
    if (*t && std::strcmp(t, "_all") != 0) {
        for (; *t; t = gettok(prsestd)) {
            std::string key = t;
            if (int rc = prmacro(key.c_str(), macptr(key.c_str()))) return rc;
        }
        return 0;
    }
    char name[33];
    for (void* b = macnext(nullptr, name); b; b = macnext(b, name))
        if (int rc = prmacro(name, static_cast<const char*>(b))) return rc;
    return 0;
}

static const char* const system_macros[] = {
    "S_ADO", "S_FLAVOR", "S_OS", "S_OSDTL", "S_MACH", "S_level",
    "S_MODE", "S_NXB", "S_SHELL", "S_XSHELL", "S_XSHELL2", "S_CONSOLE",
};

static bool is_system_macro(const char* key)
{
    for (const char* s : system_macros)
        if (std::strcmp(key, s) == 0) return true;
    return false;
}

// Removes the globals and current locals whose key passes keep_if == false.
template <typename F>
static void drop_where(F drop)
{
    char name[33];
    void* b = macnext(nullptr, name);
    while (b) {
        void* next = macnext(b, name);
        if (drop(dm_header(b)->name)) dmrm(b);
        b = next;
    }
}

int macdrop()
{
    static const char blank_only[] = " ";
    tok_position pos;
    stattok(&pos);
    int count = 0;
    for (const char* t = gettok(blank_only); *t; t = gettok(blank_only), ++count) {
        if (std::strcmp(t, "_all") == 0) continue;
        std::string n = t;
        if (n.back() == '*') n.pop_back();
        if (int rc = chkname(n.c_str(), 1)) return rc;
    }
    if (!count) return error(198);
    resettok(&pos);
    for (const char* t = gettok(blank_only); *t; t = gettok(blank_only)) {
        std::string n = t;
        if (n == "_all") {
            drop_where([](const char* k) { return std::strncmp(k, "S_", 2) != 0; });
        } else if (n.back() == '*') {
            n.pop_back();
            bool sys = n == "S_";
            drop_where([&](const char* k) {
                return std::strncmp(k, n.c_str(), n.size()) == 0 && !(sys && is_system_macro(k));
            });
        } else {
            macerase(n.c_str());
        }
    }
    return stopflag;
}

int macshiftu(int count)
{
    char a[16], b[16];
    for (int k = 0; k < count; ++k) {
        if (poll_break()) return 1;
        macerase("_1");
        for (int n = 2;; ++n) {
            std::snprintf(b, sizeof b, "_%d", n);
            void* blk = dmfind0(b, typelmac);
            if (!blk) break;
            std::snprintf(a, sizeof a, "_%d", n - 1);
            dmrename(blk, a);
        }
    }
    return 0;
}

int macshift()
{
    const char* t = gettok(prsestd);
    int count = 1;
    if (*t) {
        char* end;
        long v = std::strtol(t, &end, 10);
        if (*end || t[0] < '0' || t[0] > '9' || v > 2147483647L) return error(198);
        count = static_cast<int>(v);
    }
    if (int rc = gtokis(0)) return rc;
    return macshiftu(count);
}

int macro()
{
    const char* t = gettok(prsestd);
    if (cmdcmp(t, "define", 2)) return macgen(0);
    if (cmdcmp(t, "dir", 2) || cmdcmp(t, "list", 1)) return maclist();
    if (cmdcmp(t, "drop", 4)) return macdrop();
    if (cmdcmp(t, "shift", 1)) return macshift();
    return error(198);
}

// ---- gettoken ---------------------------------------------------------------------------------------

int getmacroname(char* key)
{
    const char* t = gettok(prsestd);
    bool local;
    if (cmdcmp(t, "local", 1)) local = true;
    else if (cmdcmp(t, "global", 1)) local = false;
    else return error(198);
    t = gettok(prsestd);
    std::string k = local ? "_" : "";
    k += t;
    if (!*t || chkname(k.c_str(), 0)) return error(198);
    std::strcpy(key, k.c_str());
    return 0;
}

int getqstr(char* dest)
{
    const char* t = gettok(prsestd);
    if (t[0] != '"') return error(198);
    std::strcpy(dest, t + 1);
    return 0;
}

int qedsave(const char* key, char c)
{
    if (!key || !*key) return 0;
    char v[2] = {c, '\0'};
    return macresave(key, v);
}

// A gettoken name: [(local|global)] name; builds and checks the key.
int nxgettok_macname(char* key)
{
    const char* t = gettok(prsestd);
    bool local = true;
    if (t[0] == '(' && !t[1]) {
        t = gettok(prsestd);
        if (std::strcmp(t, "local") == 0) local = true;
        else if (std::strcmp(t, "global") == 0) local = false;
        else return error(198);
        t = gettok(prsestd);
        if (t[0] != ')' || t[1]) return error(198);
        t = gettok(prsestd);
    }
    if (!*t) return error(198);
    std::string k = local ? "_" : "";
    k += t;
    if (int rc = chkname(k.c_str(), 1)) return rc;
    std::strcpy(key, k.c_str());
    return 0;
}

namespace {
struct gettok_work {
    char parse[504] = " ";
    char match[34] = "";
    char source[34] = "";
    char target2[34] = "";
    char target[34] = "";
    char qed[34] = "";
    bool quotes = false;
    bool bind = false;
};
}  // namespace

// Options: parse("chars") quotes qed(lname) match(lname) bind.
static int gettok_options(gettok_work& w)
{
    for (;;) {
        std::string word = gettok(prseopt);
        if (word.empty()) return 0;
        bool has_arg = gettok_next_char() == '(';
        auto arg = [&](std::string& out) -> int {
            if (!has_arg) return 198;
            gettok(prseopt);   // "("
            char* start = wheretok();
            char* close = std::strchr(start, ')');
            if (word.size() && cmdcmp(word.c_str(), "parse", 1)) {
                // The characters may include a right parenthesis inside quotes.
                char* s = start;
                while (*s == ' ') ++s;
                if (*s == '"') {
                    char* q = std::strchr(s + 1, '"');
                    if (q) close = std::strchr(q + 1, ')');
                } else if (s[0] == '`' && s[1] == '"') {
                    char* q = std::strstr(s + 2, "\"'");
                    if (q) close = std::strchr(q + 2, ')');
                }
            }
            if (!close) return 198;
            out.assign(start, close);
            settok(close + 1);
            return 0;
        };
        auto fail = [&](const char* what) {
            c_outlev = 3;
            spout21("option ");
            spout21(what);
            spout21(" ");
            spout21(has_arg ? "incorrectly specified" : "not allowed");
            newline();
            return 198;
        };
        std::string a;
        if (cmdcmp(word.c_str(), "parse", 1)) {
            if (arg(a)) return fail(word.c_str());
            trim(a);
            if (a.size() >= 2 && a[0] == '"' && a.back() == '"') a = a.substr(1, a.size() - 2);
            else if (a.size() >= 4 && a[0] == '`' && a[1] == '"') a = a.substr(2, a.size() - 4);
            if (a.size() > 503) return fail(word.c_str());
            std::strcpy(w.parse, a.c_str());
        } else if (cmdcmp(word.c_str(), "quotes", 1) && !has_arg) {
            w.quotes = true;
        } else if (cmdcmp(word.c_str(), "match", 1)) {
            if (arg(a)) return fail(word.c_str());
            trim(a);
            std::string k = "_" + a;
            if (a.empty() || chkname(k.c_str(), 1)) return fail(word.c_str());
            std::strcpy(w.match, k.c_str());
        } else if (word == "bind" && !has_arg) {
            w.bind = true;
        } else if (word == "qed") {
            if (arg(a)) return fail(word.c_str());
            trim(a);
            char key[40];
            if (chklmname(key, a.c_str())) return 198;
            std::strcpy(w.qed, key);
        } else {
            c_outlev = 3;
            spout21("option ");
            spout21(word.c_str());
            spout21(" not allowed");
            newline();
            return 198;
        }
    }
}

// Scans a parenthesised token of the source from its first left parenthesis. Returns the
// offset of the closing parenthesis, or -1 when it is unbalanced (or closes on a bracket).
static long match_paren(const char* s, size_t& open)
{
    const char* p = std::strchr(s, '(');
    if (!p) return -1;
    open = static_cast<size_t>(p - s);
    int depth = 0;
    for (const char* q = p; *q; ++q) {
        char c = *q;
        if (c == '"') {
            const char* e = std::strchr(q + 1, '"');
            if (!e) return -1;
            q = e;
        } else if (c == '`' && q[1] == '"') {
            int d = 1;
            q += 2;
            while (*q && d) {
                if (q[0] == '`' && q[1] == '"') { ++d; q += 2; }
                else if (q[0] == '"' && q[1] == '\'') { --d; q += 2; }
                else ++q;
            }
            if (d) return -1;
            --q;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            if (--depth == 0) return c == ')' ? q - s : -1;
        }
    }
    return -1;
}

int nxgettok()
{
    gettok_work w;
    if (int rc = nxgettok_macname(w.target)) return rc;
    const char* t = gettok(prsestd);
    if (!(t[0] == ':' && !t[1])) {
        ungettok();
        if (int rc = nxgettok_macname(w.target2)) return rc;
        t = gettok(prsestd);
        if (!(t[0] == ':' && !t[1])) return error(198);
    }
    if (int rc = nxgettok_macname(w.source)) return rc;
    t = gettok(prsestd);
    if (*t) {
        if (!(t[0] == ',' && !t[1])) return notalow(t);
        if (int rc = gettok_options(w)) return rc;
    }

    char* src = allocmacro();
    if (!src) return 9710;
    char* tok = allocmacro();
    if (!tok) { freechar(src); return 9710; }
    int rc = 0;
    macuse(w.source, src);

    size_t open = 0;
    const char* lead = src;
    while (*lead == ' ') ++lead;
    if (w.match[0] && *lead == '(') {
        long close = match_paren(src, open);
        if (close < 0) {
            macerase(w.target);
            qedsave(w.qed, '0');
            c_outlev = 3;
            spout21("parentheses unbalanced");
            newline();
            freechar(src);
            return 132;
        }
        std::string inner(src + open + 1, src + close);
        std::string after(src + close + 1);
        if ((rc = macresave(w.target, inner.c_str())) == 0 &&
            (!w.target2[0] || (rc = macresave(w.target2, after.c_str())) == 0) &&
            (rc = macresave(w.match, "(")) == 0)
            rc = qedsave(w.qed, '0');
        if (rc) macerase(w.match);
        freechar(src);
        return rc;
    }

    std::string rest;
    {
        tok_borrow borrowed;
        settok(src);
        gettoklong(tok, w.parse, w.bind);
        rest = wheretok();
    }

    if (w.match[0]) macerase(w.match);
    char qed = '0';
    if (tok[0] == '"') {
        if (w.quotes) {
            rc = macresaveq(w.target, tok + 1);
            qed = '1';
        } else {
            rc = macresave(w.target, tok + 1);
        }
    } else {
        rc = macresave(w.target, tok);
    }
    if (!rc && w.target2[0]) rc = macresave(w.target2, rest.c_str());
    if (!rc) rc = qedsave(w.qed, qed);
    freechar(src);
    return rc;
}

// ---- args, tempvar, tempname, tempfile ------------------------------------------------------------------

int nxargs_u(char* buf)
{
    int rank = 0;
    for (const char* t = gettok(prsestd); *t; t = gettok(prsestd)) {
        char key[40];
        if (int rc = chklmname(key, t)) return rc;
        char pos[16];
        std::snprintf(pos, sizeof pos, "_%d", ++rank);
        macuse(pos, buf);
        if (int rc = macresave(key, buf)) return rc;
    }
    return stopflag;
}

int nxargs()
{
    scratch buf;
    if (!buf.p) return 9710;
    return nxargs_u(buf.p);
}

int tmpvcmd(int names)
{
    for (const char* t = gettok(prsestd); *t; t = gettok(prsestd)) {
        char key[40];
        if (int rc = chklmname(key, t)) return rc;
        char name[504];
        if (names) mktmpvn(name);
        else mktmpfn(name);
        if (macresave(key, name)) return 950;
    }
    return poll_break() ? stopflag : 0;
}
