// lumo/runtime/listing.cpp: the list instruction: what a Lumo statement shows when its value is
// not assigned. A 1 x 1 value comes on one line; any other matrix as a boxed table with row and
// column numbers, in blocks of columns when it is wider than the line, or element by element when
// not one column fits; symmetric and Hermitian matrices as their lower triangle under a tag line.
//
// Nothing is allocated: element texts are made in local buffers and in outbuf, once to measure
// and once to write, and strings are written from their own storage a piece at a time.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "lumo/builtins_core/builtins_core.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

using i64 = int64_t;

namespace {

constexpr int strcap = 1000;   // widest string element of a table
constexpr int piece = 100;     // bytes of a string written at a time on its own line

struct listing_layout {
    int32_t rows, cols;
    int32_t colnumw;      // characters of cols
    int32_t rowlabw;      // R: characters of rows, plus 2
    int32_t gaplab, lborder, gapleft;
    int32_t w;            // widest element, at least colnumw
    int32_t gapel, gapright, rborder;
};

void level(int lev)
{
    c_outlev = static_cast<unsigned char>(lev);
    spout_setcoloroflev();
}

int widthofint(int v)
{
    char b[16];
    return std::snprintf(b, sizeof b, "%d", v);
}

bool printablebyte(unsigned char c) { return (c >= 0x20 && c <= 0x7F) || (c >= 0xA1 && c <= 0xFE); }

// The bytes of the printable unit at s[k]: a well-formed UTF-8 sequence (whose bytes 0x80-0xA0
// are text there, as printf shows them) or one printable byte; 0 when s[k] is not printable.
i64 printableunit(const char* s, i64 k, i64 n)
{
    const auto* u = reinterpret_cast<const unsigned char*>(s) + k;
    if (i64 len = i64(utf8_sequence(u, size_t(n - k)))) return len;
    return printablebyte(*u) ? 1 : 0;
}

bool isprintable(const char* s, i64 n)
{
    for (i64 k = 0; k < n;) {
        i64 len = printableunit(s, k, n);
        if (!len) return false;
        k += len;
    }
    return true;
}

// The display width: a column for each byte of a printable unit, two (a hexadecimal pair) for
// each byte that is not printable.
i64 prlen(const char* s, i64 n)
{
    i64 w = 0;
    for (i64 k = 0; k < n;) {
        i64 len = printableunit(s, k, n);
        w += len ? len : 2;
        k += len ? len : 1;
    }
    return w;
}

i64 printablepiece(const char* s, i64 from, i64 n)
{
    while (from < n) {
        i64 len = printableunit(s, from, n);
        if (!len) break;
        from += len;
    }
    return from;
}

i64 notprintablepiece(const char* s, i64 from, i64 n)
{
    while (from < n && !printableunit(s, from, n)) ++from;
    return from;
}

// The longest start of s[0, n) of at most want bytes that ends between units, so that a
// string cut or written in pieces never splits a UTF-8 sequence.
i64 unitcut(const char* s, i64 n, i64 want)
{
    if (want >= n) return n;
    i64 k = 0;
    while (k < want) {
        i64 len = printableunit(s, k, n);
        if (len == 0) len = 1;
        if (k + len > want) break;
        k += len;
    }
    return k;
}

// Writes n bytes as plain text at the current level; the Break flag.
int rawbytes(const char* s, i64 n)
{
    char buf[257];
    int brk = 0;
    while (n > 0) {
        i64 k = n < 256 ? n : 256;
        std::memcpy(buf, s, size_t(k));
        buf[k] = '\0';
        brk = spout21(buf);
        s += k;
        n -= k;
    }
    return brk;
}

int prasis(const char* s, i64 n, i64 limit)
{
    if (n == 0) return 0;
    return rawbytes(s, limit);
}

// Printable bytes in pieces on one line, stopping before a piece when Break is pending.
void prasis2(const char* s, i64 n, i64 size)
{
    for (i64 p = 0; p < n;) {
        if (stopflag) break;
        i64 k = unitcut(s + p, n - p, size);
        rawbytes(s + p, k);
        p += k;
    }
    newline();
}

// A string with unprintable bytes: printable runs as text at level 0, the others as hexadecimal
// pairs in italics at level 1. At most maxcols columns are written (-1: no limit); *cols gets
// the columns written. 0 done, 1 stopped by Break.
int prbinstr_lim(const char* s, i64 n, i64 maxcols, i64* cols)
{
    i64 used = 0;
    auto room = [&](i64 w) { return maxcols < 0 || used + w <= maxcols; };
    for (i64 p = 0; p < n;) {
        i64 q = printablepiece(s, p, n);
        if (q > p) {
            i64 take = q - p;
            if (maxcols >= 0 && used + take > maxcols) take = unitcut(s + p, q - p, maxcols - used);
            level(0);
            if (take > 0) rawbytes(s + p, take);
            used += take;
            if (take < q - p) break;
        }
        if (q >= n) break;
        if (stopflag) {
            *cols = used;
            return 1;
        }
        i64 e = notprintablepiece(s, q, n);
        if (!room(2)) break;
        level(1);
        spoutvml("{it}");
        for (i64 k = q; k < e; ++k) {
            if (!room(2)) break;
            std::snprintf(outbuf, sizeof outbuf, "%02x", static_cast<unsigned char>(s[k]));
            used += 2;
            if (spout21(outbuf)) {
                spoutvml("{rm}");
                *cols = used;
                return 1;
            }
        }
        spoutvml("{rm}");
        if (!room(2) && e > q) break;
        p = e;
    }
    *cols = used;
    return 0;
}

int prbinstr(const char* s, i64 n)
{
    i64 cols;
    return prbinstr_lim(s, n, -1, &cols);
}

void prbinstr2(const char* s, i64 n, i64 size)
{
    for (i64 p = 0; p < n;) {
        if (stopflag) break;
        i64 k = unitcut(s + p, n - p, size);
        if (prbinstr(s + p, k)) break;
        p += k;
    }
    newline();
}

// Formats v by fmt without the blanks around it.
void spr(char* dest, const char* fmt, double v)
{
    sreforms(fmt, v);
    char* t = trimblnk(skipblnk(outbuf));
    std::snprintf(dest, 64, "%s", t);
}

// The bytes of string element (i, j): from the view into buf, or the element's own storage.
const char* strof(lumo_matrix* x, i64 i, i64 j, char* buf, i64* n)
{
    if (isview(x)) {
        v_sel(x, i, j, buf);
        *n = i64(std::strlen(buf));
        return buf;
    }
    const lumo_string* e = sdata(x)[i * x->cols + j];
    *n = lslen(e);
    return e ? lstext(e) : "";
}

// The text of a real, complex, pointer or structure element.
void eltext(lumo_matrix* x, i64 i, i64 j, char* text)
{
    i64 k = i * x->cols + j;
    switch (x->eltype) {
    case lumo_real:
        spr(text, "%12.0g", isview(x) ? v_el(x, i, j) : rdata(x)[k]);
        return;
    case lumo_complex: {
        double a = rdata(x)[k], b = rdata(x)[nelem(x) + k];
        char ta[64], tb[64];
        spr(ta, "%11.0g", a);
        if (b == 0 || (a >= misval && b == a)) {
            std::snprintf(text, 64, "%s", ta);
        } else if (a == 0) {
            spr(tb, "%11.0g", b);
            std::snprintf(text, 72, "%si", tb);
        } else {
            spr(tb, "%11.0g", b < 0 ? -b : b);
            std::snprintf(text, 140, "%s %s %si", ta, b >= 0 ? "+" : "-", tb);
        }
        return;
    }
    default:
        std::snprintf(text, 64, "0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pdata(x)[k])));
        return;
    }
}

// The width of a string element (capped) and whether it is printable.
i64 strwidth(const char* s, i64 n, bool* printable)
{
    *printable = isprintable(s, n);
    i64 w = *printable ? n : prlen(s, n);
    return w > strcap ? strcap : w;
}

// fmt null: the width of element (i, j). Else writes it right-justified in width columns.
int prel(const char* fmt, int width, lumo_matrix* x, i64 i, i64 j)
{
    if (x->eltype == lumo_string_t) {
        char buf[248];
        i64 n;
        const char* s = strof(x, i, j, buf, &n);
        bool printable;
        i64 w = strwidth(s, n, &printable);
        if (!fmt) return int(w);
        level(0);
        if (width > w) dupblnk(int(width - w));
        if (printable) {
            if (n <= strcap) {
                prasis(s, n, n);
            } else {
                // cut between whole UTF-8 sequences, the column filled to its width
                i64 k = unitcut(s, n, strcap - 2);
                prasis(s, n, k);
                if (k < strcap - 2) dupblnk(int(strcap - 2 - k));
                level(1);
                spout21("..");
            }
        } else if (prlen(s, n) <= strcap) {
            prbinstr(s, n);
        } else {
            i64 cols;
            if (!prbinstr_lim(s, n, strcap - 2, &cols)) {
                if (cols < strcap - 2) dupblnk(int(strcap - 2 - cols));
                level(1);
                spout21("..");
            }
        }
        return 0;
    }
    char text[160];
    eltext(x, i, j, text);
    if (!fmt) return int(std::strlen(text));
    std::snprintf(outbuf, sizeof outbuf, fmt, text);
    spout_setcoloroflev();
    spoutvml(outbuf);
    return 0;
}

// Element (i, j) at its own width on a line of its own.
void list_a_value(lumo_matrix* x, i64 i, i64 j)
{
    level(0);
    if (x->eltype == lumo_string_t) {
        char buf[248];
        i64 n;
        const char* s = strof(x, i, j, buf, &n);
        if (isprintable(s, n)) prasis2(s, n, piece);
        else prbinstr2(s, n, piece);
    } else {
        char fmt[16];
        std::snprintf(fmt, sizeof fmt, "%%%ds", prel(nullptr, 0, x, i, j));
        prel(fmt, 0, x, i, j);
        newline();
    }
    if (stopflag) m_xrc = 1;
}

void list_scalar(lumo_matrix* x)
{
    level(0);
    spout21("  ");
    list_a_value(x, 0, 0);
}

void list_matrix_byels(lumo_matrix* x, const listing_layout& L, bool lower)
{
    for (i64 i = 0; i < L.rows; ++i)
        for (i64 j = 0; j < (lower ? i + 1 : L.cols); ++j) {
            level(1);
            std::snprintf(outbuf, sizeof outbuf, "  [%*d, %*d] = ", L.rowlabw, int(i + 1), L.colnumw, int(j + 1));
            spout21(outbuf);
            list_a_value(x, i, j);
            if (stopflag) {
                m_xrc = 1;
                return;
            }
        }
}

void list_matrix(lumo_matrix* x)
{
    bool lower = false;
    level(1);
    if (x->eltype == lumo_complex) {
        if (issym(x)) spout21("[Hermitian]\n"), lower = true;
        else if (issymonly(x)) spout21("[symmetriconly]\n"), lower = true;
    } else if (issymonly(x)) {
        spout21("[symmetric]\n");
        lower = true;
    }

    listing_layout L{x->rows, x->cols, widthofint(x->cols), widthofint(x->rows) + 2, 1, 1, 2, 0, 3, 2, 1};
    L.w = L.colnumw;
    for (i64 i = 0; i < L.rows; ++i)
        for (i64 j = 0; j < (lower ? i + 1 : L.cols); ++j) {
            int w = prel(nullptr, 0, x, i, j);
            if (w > L.w) L.w = w;
        }

    const int R = L.rowlabw, w = L.w;
    const int k = (nexum_linewidth - R - 4) / (w + 3);
    if (k <= 0) {
        L.rowlabw = widthofint(x->rows);
        list_matrix_byels(x, L, lower);
        return;
    }

    char fmtrow[16], fmtcol[16], fmtel[16];
    std::snprintf(fmtrow, sizeof fmtrow, "%%%dd", R);
    std::snprintf(fmtcol, sizeof fmtcol, "%%%dd", w);
    std::snprintf(fmtel, sizeof fmtel, "%%%ds", w);
    char line[64];
    for (int h = 0; h < L.cols; h += k) {
        const int e = h + k < L.cols ? h + k : L.cols;
        const bool first = h == 0, last = e == L.cols;
        const int N = (e - h) * (w + 3) + 1;

        level(1);
        dupblnk(R + 4);
        for (int j = h; j < e; ++j) {
            if (j > h) dupblnk(3);
            std::snprintf(outbuf, sizeof outbuf, fmtcol, j + 1);
            spout21(outbuf);
        }
        newline();

        dupblnk(R + 1);
        std::snprintf(line, sizeof line, "%s{hline %d}%s", first ? "{c TLC}" : " ", N, last ? "{c TRC}" : "");
        spoutvml(line);
        newline();

        for (int i = lower ? h : 0; i < L.rows; ++i) {
            level(1);
            std::snprintf(outbuf, sizeof outbuf, fmtrow, i + 1);
            spout21(outbuf);
            spoutvml(first ? " {c |}  " : "    ");
            for (int j = h; j < e; ++j) {
                level(0);
                if (j > h) dupblnk(3);
                if (lower && j > i) dupblnk(w);
                else prel(fmtel, w, x, i, j);
                if (stopflag) {
                    newline();
                    m_xrc = 1;
                    return;
                }
            }
            if (last) {
                level(1);
                spoutvml("  {c |}");
            }
            newline();
        }

        level(1);
        dupblnk(R + 1);
        std::snprintf(line, sizeof line, "%s{hline %d}%s", first ? "{c BLC}" : " ", N, last ? "{c BRC}" : "");
        spoutvml(line);
        newline();
    }
}

}  // namespace

void oplist2()
{
    lumo_matrix* x = *m_stak;
    outlev_guard lev;
    if (mo_type(x) != mo_matrix_type) {
        // A function object has no value to show: its own error, not a Break.
        level(3);
        std::snprintf(outbuf, sizeof outbuf, "%s is not a matrix\n", x->name);
        spout21(outbuf);
        if (m_xrc_first == 0) m_xrc_first = 3102;
        m_xrc = 10001;
        return;
    }
    if (x->rows == 0 || x->cols == 0) return;
    level(1);
    if (s_outlev > 1) return;
    if (x->rows == 1 && x->cols == 1) list_scalar(x);
    else list_matrix(x);
}
