// engine/output/display.cpp: the display command, which writes texts, values of
// expressions and layout directives, to the console or (for the macro function) a buffer.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/format_internal.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

// The default format is this one object: an item is "unformatted" when the current format
// is this very pointer, not merely the same text.
const char* const dflt_format = "%10.0g";

constexpr int noarg = INT_MIN;   // getarg default meaning "argument required"

// Advances the output column by n items of width w, saturating instead of overflowing.
inline void advance(int* col, long long w, long long n)
{
    long long c = *col + w * n;
    *col = static_cast<int>(c > INT_MAX ? INT_MAX : c);
}

// Writes text rep times, each copy padded by before/after blanks.
void outcopies(char* dest, const char* text, int rep, int before, int after)
{
    for (int i = 0; i < rep; ++i) {
        if (!dest && stopflag) return;
        if (before > 0) outblnk(dest, before);
        outstr(dest, text);
        if (after > 0) outblnk(dest, after);
    }
}

// After a quoted token: true when a string operator follows it ("a"+"b", "a"=="b"), so that
// the string is the start of an expression rather than a text to write.
bool string_operand_follows()
{
    const char* p = wheretok();
    while (*p == ' ') ++p;
    if (*p == '+' || *p == '<' || *p == '>') return true;
    return (p[0] == '=' || p[0] == '!' || p[0] == '~') && p[1] == '=';
}

// The one place display evaluates an item: the expression at the tokenizer position, for
// observation obs, giving a number or (isstr) a string in sbuf (at least 246 bytes).
int evalitem(int obs, bool* isstr, double* num, char* sbuf)
{
    initialize_compexp_xeq();
    {
        // The items before it stay written; the compiler's message goes below them.
        error_own_line own;
        if (int rc = compexp(&wepgm, 3, 0, 0)) return rc;
    }
    *isstr = wepgm.type == 1;
    if (*isstr) sxeq(&wepgm, obs, sbuf);
    else *num = xeq(&wepgm, obs);
    return 0;
}

bool isword(const char* t, const char* full, int minlen) { return cmdcmp(t, full, minlen) != 0; }

// A style word after "as" or "in": the output level, -2 for veml, -1 for none.
int styleword(const char* w)
{
    if (isword(w, "yellow", 1) || isword(w, "result", 3)) return 0;
    if (isword(w, "green", 1) || isword(w, "blue", 1) || !std::strcmp(w, "text") ||
        !std::strcmp(w, "txt"))
        return 1;
    if (isword(w, "red", 1) || isword(w, "error", 3)) return 3;
    if (isword(w, "white", 1) || isword(w, "command", 3) || isword(w, "input", 3)) return 4;
    if (isword(w, "veml", 1)) return -2;
    return -1;
}

void trimblanks(char* s)
{
    char* a = s;
    while (*a == ' ') ++a;
    size_t n = std::strlen(a);
    while (n > 0 && a[n - 1] == ' ') --n;
    std::memmove(s, a, n);
    s[n] = '\0';
}

// A failure after part of the line was written: the message goes below that part.
int fail(int rc)
{
    error_own_line own;
    return error(rc);
}

// _request(name): reads a line from the keyboard into the macro name.
int request(bool* done)
{
    if (std::strcmp(gettok(prsestd), "(") != 0) return fail(198);
    char name[504];
    nxccpy(name, gettok(prsestd), sizeof name);
    {
        error_own_line own;
        if (int rc = chkname(name, 1)) return rc;
    }
    char* answer = static_cast<char*>(safemalloc(conslen));
    if (!answer) return fail(9710);
    answer[0] = '\0';
    unsigned char busy = nexum_busy;
    nexum_busy = 0;
    if (batchmode) {
        error(8002);
    } else {
        // The line is read into console, which holds the command being parsed: keep it.
        std::string line(console);
        int n;
        {
            // Ctrl-C at the question ends it with the Break, and so the do-file that asked.
            break_ends_entry entry;
            n = readcons(macrolen, 0, 0, 0);
        }
        nxccpy(answer, n > 0 ? console : "", conslen);
        std::memcpy(console, line.c_str(), line.size() + 1);
        if (n < 0 && stopflag) {
            nexum_busy = busy;
            std::free(answer);
            return 1;
        }
    }
    nexum_busy = busy;
    trimblanks(answer);
    int rc = macresave(name, answer);
    std::free(answer);
    if (rc) return rc;
    if (std::strcmp(gettok(prsestd), ")") != 0) return fail(198);
    *done = peektok_chr()[0] == '\0';
    return 0;
}

}  // namespace

int getfmt(char* dest, int mode)
{
    char f[504];
    f[0] = '%';
    nxccpy(f + 1, gettok(" "), sizeof f - 1);
    format_spec s;
    if (chkfmt(f, mode, &s) != 0) return -1;
    nxccpy(dest, f, 49);
    return s.type == 's' ? 2 : 1;
}

int getarg(int* out, int dflt)
{
    if (std::strcmp(gettok(prsestd), "(") != 0) {
        ungettok();
        *out = dflt;
        return 0;
    }
    const char* t = gettok(prsenum);
    const char* p = t;
    if (*p == '-' || *p == '+') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return 198;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    if (*p) return 198;
    long v = std::strtol(t, nullptr, 10);
    if (v > 400) return 198;
    if (v < INT_MIN + 1) v = INT_MIN + 1;
    if (std::strcmp(gettok(prsestd), ")") != 0) return 198;
    *out = static_cast<int>(v);
    return 0;
}

void outstr(char* dest, const char* text)
{
    if (dest) {
        size_t a = std::strlen(dest), b = std::strlen(text);
        if (a + b < static_cast<size_t>(macrolen)) std::memcpy(dest + a, text, b + 1);
        return;
    }
    switch (vemlmode) {
    case 0:
        spout21(text);
        break;
    case 1:
        spout_setcoloroflev();
        spoutvml(text);
        break;
    default:
        spoutvml(text);
        break;
    }
}

void outblnk(char* dest, int n)
{
    if (n <= 0) return;
    if (dest) {
        size_t a = std::strlen(dest);
        size_t room = static_cast<size_t>(macrolen - 1);
        size_t k = static_cast<size_t>(n);
        if (a + k >= room) k = a + 1 < room ? room - 1 - a : 0;
        std::memset(dest + a, ' ', k);
        dest[a + k] = '\0';
        return;
    }
    // Blank runs go as markup, so they never emit colour directives.
    char run[510];
    while (n > 0) {
        int k = n < 509 ? n : 509;
        std::memset(run, ' ', k);
        run[k] = '\0';
        spoutvml(run);
        n -= k;
    }
}

void dispstr(const char* s, const char* fmt, char* dest, int rep, int* col)
{
    int len = static_cast<int>(std::strlen(s));
    int before = 0, after = 0, w = len;
    format_spec spec;
    if (fmt != dflt_format && chkfmt(fmt, 12, &spec) == 0 && spec.width > len) {
        int d = spec.width - len;
        if (spec.just < 0) after = d;
        else if (spec.just == 0) before = d / 2, after = d - d / 2;
        else before = d;
        w = spec.width;
    }
    outcopies(dest, s, rep, before, after);
    advance(col, w, rep);
}

int getanddispstr(const char* fmt, char* dest, int rep, int* col)
{
    char* p = lwheretok();
    if (!p || (*p != '"' && *p != '`')) {
        // the token came back from push-back: its text is all there is
        dispstr(token[0] == '"' ? token + 1 : token, fmt, dest, rep, col);
        return 0;
    }
    char *start, *end;
    if (p[0] == '`') {
        start = p + 2;
        int depth = 1;
        char* q = start;
        for (;; ++q) {
            if (*q == '\0') break;
            if (q[0] == '`' && q[1] == '"') {
                ++depth;
                ++q;
            } else if (q[0] == '"' && q[1] == '\'') {
                if (--depth == 0) break;
                ++q;
            }
        }
        end = q;
    } else {
        start = p + 1;
        end = std::strchr(start, '"');
        if (!end) end = start + std::strlen(start);
    }
    char* next = *end == '\0' ? end : end + (p[0] == '`' ? 2 : 1);
    char saved = *end;
    *end = '\0';
    dispstr(start, fmt, dest, rep, col);
    *end = saved;
    tok_position pos{next, nullptr};
    resettok(&pos);
    return 0;
}

void drawline(int n)
{
    char b[48];
    std::snprintf(b, sizeof b, "  {hline %d}\n", n);
    c_outlev = 1;
    spout_setcoloroflev();
    spoutvml(b);
}

int dispu(char* dest)
{
    const bool console_only = dest == nullptr;
    if (dest) dest[0] = '\0';
    int col = 1;
    long long rep = 1;
    const char* fmt = dflt_format;
    char fmtbuf[49];
    int kind = 1;
    bool lineend = true;
    bool coloured = false;

    vemlmode = vernum < 700 ? 0 : 2;
    if (vemlmode && !runprog && console_only) spout_setcoloroflev();
    c_outlev = 0;

    auto reps = [&]() { return static_cast<int>(rep > INT_MAX ? INT_MAX : rep); };
    auto resetitem = [&]() {
        fmt = dflt_format;
        rep = 1;
        kind = 1;
    };

    for (;;) {
        char* t = gettok(prsestd);
        if (t[0] == '\0') {
            if (console_only) {
                if (lineend) newline();
                spoutflush();
            }
            poll_break();
            return stopflag;
        }
        if (t[0] == '"' && !string_operand_follows()) {
            getanddispstr(fmt, dest, reps(), &col);
            resetitem();
            continue;
        }
        if (console_only && (!std::strcmp(t, "in") || !std::strcmp(t, "as"))) {
            int lev = styleword(gettok(prsestd));
            if (lev == -1) return fail(198);
            if (lev == -2) {
                vemlmode = coloured ? 1 : 2;
            } else {
                c_outlev = static_cast<unsigned char>(lev);
                coloured = true;
                if (vemlmode != 0) vemlmode = 1;
            }
            continue;
        }
        if (console_only && isword(t, "_continue", 1)) {
            lineend = false;
            continue;
        }
        if (console_only && isword(t, "_page", 2)) {
            spout20("");
            continue;
        }
        if (isword(t, "_skip", 2)) {
            int n;
            if (getarg(&n, 1)) return fail(198);
            if (n < 0) n = 0;
            long long k = n * rep;
            int ki = static_cast<int>(k > INT_MAX ? INT_MAX : k);
            outblnk(dest, ki);
            advance(&col, ki, 1);
            rep = 1;
            continue;
        }
        if (!std::strcmp(t, "_char")) {
            int n;
            if (getarg(&n, noarg) || n < 1 || n > 255) return fail(198);
            char c[2] = {static_cast<char>(n), '\0'};
            outcopies(dest, c, reps(), 0, 0);
            advance(&col, 1, reps());
            rep = 1;
            continue;
        }
        if (isword(t, "_column", 4)) {
            int n;
            if (getarg(&n, noarg) || n == noarg) return fail(198);
            if (n < 0) n = 0;
            if (vemlmode != 0) {
                char b[24];
                std::snprintf(b, sizeof b, "{col %d}", n);
                outstr(dest, b);
            } else if (col < n) {
                outblnk(dest, n - col);
                col = n;
            }
            continue;
        }
        if (isword(t, "_dup", 2)) {
            int n;
            if (getarg(&n, noarg) || n == noarg || n < 0) return fail(198);
            rep *= n;
            if (rep > INT_MAX) rep = INT_MAX;
            continue;
        }
        if (console_only && isword(t, "_newline", 2)) {
            int n;
            if (getarg(&n, 1) || n < 0) return fail(198);
            long long k = n * rep;
            for (long long i = 0; i < k; ++i) {
                poll_break();
                if (int brk = newline()) return brk;
            }
            col = 1;
            rep = 1;
            continue;
        }
        if (console_only && !std::strcmp(t, "_quote")) {
            for (int i = 0; i < reps(); ++i) spout21("\"");
            rep = 1;
            continue;
        }
        if (console_only && isword(t, "_request", 2)) {
            bool done = false;
            if (int rc = request(&done)) return rc;
            if (done) return 0;
            col = 1;
            continue;
        }
        if (t[0] == '%') {
            int k = getfmt(fmtbuf, 13);
            if (k < 0) return fail(120);
            fmt = fmtbuf;
            kind = k;
            continue;
        }
        if (!std::strcmp(t, ",")) {
            if (std::strcmp(gettok(prsestd), ",") != 0) {
                ungettok();
                outblnk(dest, 1);
            }
            continue;
        }
        if (!std::strcmp(t, "_asis")) {
            vemlmode = 0;
            continue;
        }
        // An expression; a leading "=" is skipped.
        if (std::strcmp(t, "=") != 0) ungettok();
        bool isstr;
        double x;
        char sbuf[512];
        if (int rc = evalitem(nobs1, &isstr, &x, sbuf)) return rc;
        if (isstr) {
            dispstr(sbuf, fmt, dest, reps(), &col);
        } else {
            const char* f = kind == 2 ? dflt_format : fmt;
            char num[512];
            fmtnum(num, f, x);
            if (f == dflt_format) trimblanks(num);
            outcopies(dest, num, reps(), 0, 0);
            advance(&col, static_cast<long long>(std::strlen(num)), reps());
        }
        resetitem();
    }
}

int displaycmd(char* dest)
{
    if (byvar) return error(190);
    nobs1 = nobss1 = 1;
    nobs2 = nobss2 = nobs;
    if (vernum < 220) {
        outlev_guard saved(s_outlev, 0);
        int rc = dispu(dest);
        return rc;
    }
    return dispu(dest);
}

int di_gcmd() { return nexum_di_g ? displaycmd(nullptr) : 0; }
