// engine/files/insheet.cpp: insheet, a spreadsheet-style text file read into a new dataset,
// and the paste of clipboard cells into the Data Editor. Passes over the source, each a plain
// scan of the buffered blocks: the separator, then for a file one pass that keeps the values
// while it finds the dimensions and storage types (with and without a first line of names);
// a paste finds them first and stores the cells in a second pass.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/base/storable.h"
#include "engine/base/text.h"
#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/files/files.h"
#include "engine/files/files_internal.h"
#include "engine/files/files_state.h"
#include "engine/files/textio.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

int sysrenam(int v, const char* newname);

int foreign_varname(const std::string& name, const std::string& fallback, bool clip, int self, std::string& out)
{
    auto taken = [self](const std::string& n) {
        const int v = sysfindvar(n.c_str());
        return v > 0 && v != self;
    };
    std::string n = name;
    // A back quote opens a macro reference wherever a line is read, so no command could name
    // such a variable.
    if (n.empty() || n.find('`') != std::string::npos || newvarname_check(n.c_str(), false) != 0 || taken(n))
        n = fallback;
    for (int i = 1; taken(n); ++i) {
        if (i > maxmaxvar) return 9263;
        n = (clip ? "var" : "v") + std::to_string(i);
    }
    out = n;
    return 0;
}

namespace {

constexpr int cell_cap = 244;
// A cell is gathered a character's bytes past the cap, so that its cut falls between characters.
constexpr size_t cell_over = cell_cap + 3;

struct iostr_record {
    block_reader rd;
    bool clipboard = false;
    std::string cell;
    // The cell just read: in the block when it was taken whole from there, else in cell.
    const char* cv = "";
    size_t cn = 0;
    char separator = '\t';
    char delimiter = 0;
    int names = 3;              // 0 none, 1 the first line, 3 decide
    bool endofline = false, endoffile = false, eofpending = false, linedone = true;
    bool tab = false, comma = false, dbl = false, keepcase = false;
    bool fresh = false;
    bool ioerror = false;
    // A failure's own message in place of its code's, and whether a line of the source is
    // to blame (not so when it holds no data).
    std::string why;
    bool noline = false;
    int lastchar = '\n';
    int line = 0;
    int firstline = 1;          // the line the data begin on (after lines of blanks only)
    int cellsize = 0;
    int ncols = 0, nlines = 0;
    int wideline = 0;           // the first line with ncols cells
    int pastecol = 1, pasterow = 1;
    void* pastestate = nullptr;        // the front end's editor, handed back to its hooks
    void* pastedata = nullptr;
    std::vector<int> types, widths;
    std::vector<std::string> varnames;   // names the command's varlist gave
    bool pasteabort = false, str_to_num = false;
    // The bytes that end a plain cell (the separator, line feed, quote, carriage return), for
    // the separator stop_for.
    std::array<bool, 256> stop{};
    int stop_for = -1;
};

int rewindchar(iostr_record& s)
{
    s.line = 0;
    s.firstline = 1;
    s.lastchar = '\n';
    s.endoffile = s.eofpending = s.endofline = false;
    s.linedone = true;
    if (!s.rd.rewind()) return 612;
    if (s.clipboard) return 0;
    // Leading lines of blanks, tabs and commas only are passed over; their line ends (a
    // carriage return and line feed pair is one) count, so that lines keep their numbers.
    int prev = 0;
    auto count = [&](const unsigned char* b, const unsigned char* e) {
        for (; b < e; prev = *b++)
            if (*b == '\r' || (*b == '\n' && prev != '\r')) ++s.line;
    };
    for (;;) {
        const unsigned char* p = s.rd.cur();
        const unsigned char* e = s.rd.end();
        while (p < e && (*p == ' ' || *p == '\t' || *p == ',' || *p == '\n' || *p == '\r')) ++p;
        if (p < e) {
            // Back to the start of that line.
            const unsigned char* b = s.rd.cur();
            while (p > b && p[-1] != '\n' && p[-1] != '\r') --p;
            count(b, p);
            s.firstline = s.line + 1;
            s.rd.advance(p);
            return 0;
        }
        count(s.rd.cur(), p);
        s.rd.advance(p);
        if (!s.rd.fill()) {
            // A read that failed is no empty file.
            const bool failed = s.rd.ioerror();
            s.rd.rewind();
            s.line = 0;
            s.noline = true;
            if (failed) return stopflag ? 1 : 691;
            s.why = std::string("file ") + filesp + " contains no data";
            return 612;
        }
    }
}

// The next character as a line of the source delivers it; at the start of a file line,
// blanks and empty lines are passed over.
inline int getnextchar(iostr_record& s)
{
    int c = s.rd.get();
    if (s.lastchar == '\n') {
        ++s.line;
        if (!s.clipboard) {
            while (c == ' ' || c == '\n') {
                if (c == '\n') ++s.line;
                c = s.rd.get();
            }
        }
    }
    s.lastchar = c;
    return c;
}

// The cell's size before trimming; an unquoted cell loses its outer blanks.
void trim_cell(iostr_record& s, bool quoted)
{
    s.cellsize = static_cast<int>(s.cn);
    if (quoted) return;
    while (s.cn && *s.cv == ' ') ++s.cv, --s.cn;
    while (s.cn && s.cv[s.cn - 1] == ' ') --s.cn;
}

// The common cell, taken whole from the block: no quote, no carriage return, not past the
// block's end or the cell limit, ended by the separator or a line feed. False, with nothing
// consumed, for any other; readcell's general loop then reads it, as it reads it the same.
// The cell is left in the block (s.cv), which stays until the next read.
bool plain_cell(iostr_record& s)
{
    const char sep = s.separator;
    if (s.rd.pending() || sep == '"' || sep == '\r' || sep == '\n') return false;
    const unsigned char* b = s.rd.cur();
    const unsigned char* e = s.rd.end();
    if (b == e) return false;
    // At a line's start the general loop passes over blanks and empty lines (not in a paste).
    const bool start = s.lastchar == '\n';
    if (start && !s.clipboard && (*b == ' ' || *b == '\n')) return false;
    const unsigned char us = static_cast<unsigned char>(sep);
    if (s.stop_for != us) {
        s.stop.fill(false);
        s.stop[us] = s.stop['\n'] = s.stop['"'] = s.stop['\r'] = true;
        s.stop_for = us;
    }
    const unsigned char* p = b;
#ifdef __SSE2__
    // Sixteen bytes at a time while the block holds them: the first of the four stops found
    // by comparing all sixteen at once, with no branch on each byte.
    {
        const __m128i vs = _mm_set1_epi8(static_cast<char>(sep)), vn = _mm_set1_epi8('\n');
        const __m128i vq = _mm_set1_epi8('"'), vr = _mm_set1_epi8('\r');
        while (e - p >= 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, vs), _mm_cmpeq_epi8(x, vn)),
                                             _mm_or_si128(_mm_cmpeq_epi8(x, vq), _mm_cmpeq_epi8(x, vr)));
            const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
            if (mask) {
                p += __builtin_ctz(mask);
                goto found;
            }
            p += 16;
        }
    }
#endif
    while (p < e && !s.stop[*p]) ++p;
#ifdef __SSE2__
found:
#endif
    if (p == e || *p == '"' || *p == '\r' || p - b > cell_cap) return false;
    if (start) ++s.line;
    s.cv = reinterpret_cast<const char*>(b);
    s.cn = static_cast<size_t>(p - b);
    s.lastchar = *p;
    if (*p == '\n') s.endofline = s.linedone = true;
    else s.linedone = false;
    s.rd.advance(p + 1);
    return true;
}

// A cell the general loop reads: a quote, a carriage return, the block's end or the limit.
int readcell_loop(iostr_record& s)
{
    s.cell.clear();
    bool inq = false, quoted = false;
    int qline = 0;   // where the open quoted part began
    const char sep = s.separator;
    for (;;) {
        // A plain stretch of text is taken straight from the block.
        if (s.lastchar != '\n' && !s.rd.pending()) {
            const unsigned char* p = s.rd.cur();
            const unsigned char* e = s.rd.end();
            const unsigned char* b = p;
            if (inq) {
                while (p < e && *p != '"' && *p != '\n' && *p != '\r') ++p;
            } else {
                while (p < e && *p != '"' && *p != '\n' && *p != '\r' && *p != static_cast<unsigned char>(sep)) ++p;
            }
            if (p > b) {
                size_t room = s.cell.size() < cell_over ? cell_over - s.cell.size() : 0;
                s.cell.append(reinterpret_cast<const char*>(b), std::min(room, static_cast<size_t>(p - b)));
                s.lastchar = p[-1];
                s.rd.advance(p);
            }
        }
        int c = getnextchar(s);
        if (c == eof_char) {
            if (s.rd.ioerror()) {
                s.endofline = s.endoffile = true;
                s.cv = s.cell.data();
                s.cn = 0;
                return stopflag ? 1 : 691;
            }
            // A quote still open at the end would take every line after it into one cell.
            if (inq) {
                s.endofline = s.endoffile = true;
                s.line = qline;
                s.why = s.clipboard ? "unmatched quote: the clipboard data end inside a quoted cell"
                                    : "unmatched quote: the file ends inside a quoted cell";
                s.cv = s.cell.data();
                s.cn = 0;
                return 612;
            }
            if (s.linedone && s.cell.empty() && !quoted) {
                s.endofline = s.endoffile = true;
                s.cellsize = 0;
                s.cv = s.cell.data();
                s.cn = 0;
                return 0;
            }
            s.endofline = true;
            s.eofpending = true;
            s.linedone = true;
            break;
        }
        if (c == '"') {
            if (!inq) {
                s.cell.clear();
                quoted = inq = true;
                qline = s.line;
                continue;
            }
            // A doubled quote inside quotes is one quote of the text, as spreadsheets and
            // outsheet write it; any other quote closes the quoted part.
            const int d = s.rd.get();
            if (d != '"') {
                s.rd.unget(d);
                inq = false;
                continue;
            }
            s.lastchar = d;
        }
        if (inq) {
            if (c == '\n') c = ' ';
        } else if (c == '\n') {
            s.endofline = s.linedone = true;
            break;
        } else if (c == sep) {
            s.linedone = false;
            break;
        }
        if (s.cell.size() < cell_over) s.cell += static_cast<char>(c);
    }
    s.cell.resize(utf8_cut(s.cell, cell_cap));
    s.cv = s.cell.data();
    s.cn = s.cell.size();
    trim_cell(s, quoted);
    return 0;
}

// One cell into (s.cv, s.cn): 0, or a code (1 Break, 691 read error). The common cell is
// taken here, inline in the scans.
inline int readcell(iostr_record& s)
{
    s.endofline = false;
    if (s.eofpending) {
        s.cell.clear();
        s.cv = s.cell.data();
        s.cn = 0;
        s.cellsize = 0;
        s.endofline = s.endoffile = true;
        return 0;
    }
    if (poll_break()) return 1;
    if (plain_cell(s)) {
        trim_cell(s, false);
        return 0;
    }
    return readcell_loop(s);
}

// As readcell, the cell copied into s.cell.
int readcell_text(iostr_record& s)
{
    int rc = readcell(s);
    s.cell.assign(s.cv, s.cn);
    return rc;
}

// Commas and tabs outside double quotes on the current line; -1 at the end of the source.
int countsep(iostr_record& s, int* commas, int* tabs)
{
    *commas = *tabs = 0;
    bool inq = false, any = false;
    for (;;) {
        int c = s.rd.get();
        if (c == eof_char) {
            if (s.rd.ioerror()) return stopflag ? 1 : 691;
            return any ? 0 : -1;
        }
        any = true;
        if (c == '\n') return 0;
        if (c == '"') inq = !inq;
        else if (!inq && c == ',') ++*commas;
        else if (!inq && c == '\t') ++*tabs;
    }
}

int findsep(iostr_record& s)
{
    if (int rc = rewindchar(s)) return rc;
    int c0, t0;
    s.line = 1;
    int rc = countsep(s, &c0, &t0);
    if (rc > 0) return rc;
    if (c0 > 0 && t0 == 0) {
        s.separator = ',';
        return 0;
    }
    if (c0 == 0) {
        s.separator = '\t';
        return 0;
    }
    for (;;) {
        int c1, t1;
        ++s.line;
        rc = countsep(s, &c1, &t1);
        if (rc > 0) return rc;
        if (rc < 0) c1 = t1 = 0;
        bool cd = c1 != c0, td = t1 != t0;
        if (cd && !td) {
            s.separator = '\t';
            return 0;
        }
        if (!cd && td) {
            s.separator = ',';
            return 0;
        }
        if (cd && td) return 615;
        if (rc < 0) {
            s.separator = ',';
            return 0;
        }
    }
}

// A cell's text as a number (no missing-value codes): true with *x.
bool is_number(const char* t, size_t n, double* x)
{
    if (fast_decimal(t, n, x)) return true;
    char b[cell_cap + 1];
    std::memcpy(b, t, n);
    b[n] = '\0';
    if (cnvstoz(b, x, 0) != 0) return false;
    *x = storable_value(*x);   // beyond the storable doubles: a number, stored as '.'
    return true;
}

// An empty cell, "." or ".a" to ".z": no part of a column's type.
inline bool missing_text(const char* t, size_t n)
{
    return n == 0 || (t[0] == '.' && (n == 1 || (n == 2 && t[1] >= 'a' && t[1] <= 'z')));
}

// The value a numeric variable takes from a cell: a number, a missing-value code, else missing.
double cell_value(const char* t, size_t n)
{
    if (n == 0) return misval;
    double x;
    if (fast_decimal(t, n, &x)) return x;
    char b[cell_cap + 1];
    std::memcpy(b, t, n);
    b[n] = '\0';
    return cnvstoval(b, &x) == 0 ? x : misval;
}

int numcode(double x, bool dbl)
{
    if (x >= misval) return 1;   // a number beyond the doubles needs no type of its own
    // The range test comes first: the cast of a number beyond long long is undefined. Every
    // finite double that large is an integer, and an integer a long cannot hold is a double.
    if (x > -1e18 && x < 1e18 && x == static_cast<double>(static_cast<long long>(x))) {
        if (x >= -127 && x <= 100) return 1;
        if (x >= -32767 && x <= 32740) return 2;
        if (x >= -2147483647.0 && x <= 2147483620.0) return 3;
        return 5;
    }
    if (std::isfinite(x) && std::fabs(x) >= 1e18) return 5;
    return dbl ? 5 : 4;
}

// A column's type code (1 byte, 2 int, 3 long, 4 float, 5 double, 6 + width a string) and the
// widest cell with the cell just read; x is its number when it stays numeric (false when the
// cell is missing or the column is a string).
bool checktype(const iostr_record& s, int& type, int& width, double* x)
{
    if (missing_text(s.cv, s.cn)) return false;
    width = std::max(width, s.cellsize);
    if (type >= 6) {
        type = std::max(type, 6 + s.cellsize);
        return false;
    }
    if (!is_number(s.cv, s.cn, x)) {
        type = 6 + width;
        return false;
    }
    type = std::max(type, numcode(*x, s.dbl));
    return true;
}

// A line of the scans ended with its col cells: the dimensions grow; a line wider than the
// most variables ends the read there, and that line is the one named.
int line_ended(iostr_record& s, int col)
{
    ++s.nlines;
    if (col <= s.ncols) return 0;
    s.ncols = col;
    s.wideline = s.line;
    if (col <= maxmaxvar) return 0;
    s.why = "too many variables specified: " + std::to_string(col) + " cells in one line, and c(maxvar) is " +
            std::to_string(maxmaxvar);
    return 103;
}

// The dimensions (columns of the widest line, lines) and the types of every column, of line 1
// (first) and of the later lines (rest), in one pass over the source.
int scantypes(iostr_record& s, std::vector<int>& t1, std::vector<int>& w1, std::vector<int>& t2, std::vector<int>& w2)
{
    if (int rc = rewindchar(s)) return rc;
    s.ncols = s.nlines = 0;
    for (std::vector<int>* v : {&t1, &w1, &t2, &w2}) v->clear();
    int col = 0, line = 1;
    double x;
    for (;;) {
        if (int rc = readcell(s)) return rc;
        if (s.endoffile) break;
        // Past the most variables only the count goes on, to the line's end (103 there).
        if (col < maxmaxvar) {
            if (col >= static_cast<int>(t1.size())) {
                t1.push_back(1);
                w1.push_back(0);
                t2.push_back(1);
                w2.push_back(0);
            }
            if (line == 1) checktype(s, t1[col], w1[col], &x);
            else checktype(s, t2[col], w2[col], &x);
        }
        ++col;
        if (s.endofline) {
            if (int rc = line_ended(s, col)) return rc;
            col = 0;
            ++line;
        }
    }
    return 0;
}

// The types of all lines from those of line 1 and of the rest.
void merge_types(const std::vector<int>& t1, const std::vector<int>& w1, const std::vector<int>& t2,
                 const std::vector<int>& w2, std::vector<int>& t, std::vector<int>& w)
{
    t.resize(t1.size());
    w.resize(t1.size());
    for (size_t k = 0; k < t1.size(); ++k) {
        w[k] = std::max(w1[k], w2[k]);
        t[k] = t1[k] >= 6 || t2[k] >= 6 ? 6 + w[k] : std::max(t1[k], t2[k]);
    }
}

// After the scan: the command's names against the columns, whether line 1 holds the names (a
// column numeric below it but text on it), and the storage types (s.types) that follow.
int settle_types(iostr_record& s, const std::vector<int>& t1, const std::vector<int>& w1, const std::vector<int>& t2,
                 const std::vector<int>& w2)
{
    if (!s.clipboard && !s.varnames.empty() && static_cast<int>(s.varnames.size()) != s.ncols) {
        // The widest line sets the number of columns the names are held against.
        s.line = s.wideline;
        return static_cast<int>(s.varnames.size()) < s.ncols ? 102 : 103;
    }
    std::vector<int> t, w;
    merge_types(t1, w1, t2, w2, t, w);
    if (s.names == 3) {
        bool hasnames = false;
        for (int k = 0; k < s.ncols; ++k)
            if (t2[k] <= 5 && t[k] >= 6) hasnames = true;
        if (hasnames && s.nlines > 1) {
            s.names = 1;
            if (!s.clipboard && !s.varnames.empty()) {
                outlev_guard lev(1);
                spout21("(note: variable names in file ignored)");
                newline();
            }
        } else {
            s.names = 0;
        }
    }
    if (s.names == 1) {
        s.types = t2;
        s.widths = w2;
        --s.nlines;
    } else {
        s.types = t;
        s.widths = w;
    }
    return 0;
}

int convtype(int code)
{
    switch (code) {
    case 1: return nx_byte;
    case 2: return nx_int;
    case 3: return nx_long;
    case 4: return nx_float;
    case 5: return nx_double;
    default: return std::clamp(code - 6, 1, 244);
    }
}

// A variable name from a cell of text: 0 with the name, or 9263. The cell's letters, digits
// and underscores, after leading blanks and digits, through the names rule (foreign_varname).
int fixname(const std::string& text, const std::string& fallback, bool clip, bool keepcase, int self, std::string& out)
{
    size_t k = 0;
    while (k < text.size() && (text[k] == ' ' || (text[k] >= '0' && text[k] <= '9'))) ++k;
    std::string n;
    for (; k < text.size() && n.size() < 32; ++k) {
        char c = text[k];
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') n += c;
        else if (c >= 'A' && c <= 'Z') n += keepcase ? c : static_cast<char>(c - 'A' + 'a');
    }
    return foreign_varname(n, fallback, clip, self, out);
}

// File mode: creates the variables, named by the cells of the names line (when s.names is 1),
// the command's varlist or v#. A failure names the names line, the one line to blame.
int setvarnames(iostr_record& s, const std::vector<std::string>& line1)
{
    for (int a = 1; a <= s.ncols; ++a) {
        std::string cand;
        if (s.names == 1 && a <= static_cast<int>(line1.size())) cand = line1[a - 1];
        if (a <= static_cast<int>(s.varnames.size())) cand = s.varnames[a - 1];
        if (cand.empty()) cand = "v" + std::to_string(a);
        if (vernum < 700 && cand.size() > 8) cand.resize(8);
        std::string name;
        int rc = fixname(cand, "v" + std::to_string(a), false, s.keepcase, 0, name);
        if (!rc) rc = addvar(name.c_str(), convtype(s.types[a - 1]));
        if (rc) {
            s.line = s.firstline;
            s.noline = s.names != 1;
            return rc;
        }
        if (name != cand) putvarlab(nvar, cand.c_str());
        if (poll_break()) return 1;
    }
    return 0;
}

// The cells of the line at the reader (all of them, to its end).
int readline_cells(iostr_record& s, std::vector<std::string>& cells)
{
    cells.clear();
    for (;;) {
        if (int rc = readcell(s)) return rc;
        if (s.endoffile) return 0;
        cells.emplace_back(s.cv, s.cn);
        if (s.endofline) return 0;
    }
}

void savecell(iostr_record& s, int col, int obs, int line)
{
    if (s.clipboard) {
        // The front end says what the grid's column and row stand for (a filtered view shows
        // other observations than its row numbers).
        int c = s.pastecol + col;
        int o = extsobsa_inst(s.pastestate, s.pasterow + line - 1);
        std::string old = getvarcontents(extsvna(c), o);
        int status = 0;
        int flags = paste_edit_field(c, o, &status, old.c_str(), s.cell.c_str());
        extpost_edit_inst(s.pastestate, flags, s.pastedata);
        if (status == 1) s.pasteabort = true;
        if (status == 2) s.str_to_num = true;
        return;
    }
    int v = col + 1;
    if (isstrtype(typlist[v - 1])) sstore(v, obs, s.cell.c_str());
    else store(v, obs, cell_value(s.cell.data(), s.cell.size()));
}

// Renames the paste's target columns after the names line (the reader at its start).
int paste_names(iostr_record& s)
{
    for (int a = 0; a < s.ncols; ++a) {
        if (int rc = readcell_text(s)) return rc;
        int v = extsvna(s.pastecol + a);
        if (v >= 1 && v <= nvar) {
            if (s.cell != varlist[v - 1]) {
                std::string name;
                if (int rc = fixname(s.cell, varlist[v - 1], true, false, v, name)) return rc;
                if (name != varlist[v - 1]) sysrenam(v, name.c_str());
                if (name != s.cell) putvarlab(v, s.cell.c_str());
            }
        }
        if (s.endofline || s.endoffile) break;
    }
    return 0;
}

// The second pass of the two-pass road (the paste's, and the reference the one-pass road is
// tested against): every cell stored as it is read.
int readfile(iostr_record& s)
{
    if (int rc = rewindchar(s)) return rc;
    s.pasteabort = false;
    if (!s.clipboard) {
        std::vector<std::string> line1;
        if (s.names == 1)
            if (int rc = readline_cells(s, line1)) return rc;
        if (int rc = setvarnames(s, line1)) return rc;
    } else if (s.names == 1) {
        for (int a = 0; a < s.ncols; ++a) {
            if (int rc = readcell(s)) return rc;
            if (s.endofline) break;
        }
    }
    s.endoffile = false;
    s.fresh = false;
    for (int line = 1; line <= s.nlines; ++line) {
        int obs = nobs + 1;
        if (!s.clipboard && obs > maxobs - 1)
            if (int rc = repartobs(1)) return rc;
        bool ended = false, any = false;
        for (int col = 0; col < s.ncols; ++col) {
            if (!ended) {
                if (int rc = readcell_text(s)) return rc;
                if (s.endoffile) {
                    if (col == 0) return 0;
                    s.cell.clear();
                }
                ended = s.endofline;
                any = true;
            } else {
                s.cell.clear();
            }
            savecell(s, col, obs, line);
            if (s.pasteabort) return 0;
        }
        if (!s.clipboard && any) nobs = obs;
        if (s.endoffile) break;
    }
    if (s.clipboard && s.names == 1) {
        if (int rc = rewindchar(s)) return rc;
        if (int rc = paste_names(s)) return rc;
    }
    return 0;
}

// ---- the one-pass road of a file ------------------------------------------------------------
//
// Every cell is read and its number parsed once: a column's values wait in a buffer of doubles
// while its type is found; a column that meets a cell no number reads keeps its cells' text from
// there on. At the end the variables are made and the values placed column by column.

// A column's values lie in a block of 4096 rows, one of 32768, then blocks of 2^19 rows
// (4 MiB, in big_alloc's huge pages: one page fault per 2 MiB): a short or wide file takes
// little, a long one few faults.
constexpr int64_t first_block = 4096, second_block = 32768, big_block = int64_t{1} << 19;

// Texts of cells in order, each with its terminator.
struct text_list {
    std::string bytes;
    std::vector<size_t> at;
    void put(const char* t, size_t n)
    {
        at.push_back(bytes.size());
        bytes.append(t, n);
        bytes.push_back('\0');
    }
    const char* get(int64_t k) const { return bytes.data() + at[static_cast<size_t>(k)]; }
    int64_t size() const { return static_cast<int64_t>(at.size()); }
};

struct free_block {
    void operator()(double* p) const { std::free(p); }
};

// One column over the lines past the first (rows 0, 1, ...).
struct column_store {
    int t1 = 1, w1 = 0, t2 = 1, w2 = 0;   // type codes and widths of line 1 and of the rest
    int64_t n = 0;                        // rows held
    struct block {
        std::unique_ptr<double[], free_block> p;
        int64_t cap;
    };
    std::vector<block> values;            // while numeric
    int64_t fill = 0;                     // rows in the last block
    int64_t from = -1;                    // a string from this row on: texts holds rows from..n-1
    bool blank_before = true;             // every cell before `from` was empty
    text_list texts;
    text_list early;                      // rows 0..from-1, read again when one was not empty

    void put(double x)
    {
        if (values.empty() || fill == values.back().cap) {
            const int64_t cap = values.empty() ? first_block : values.size() == 1 ? second_block : big_block;
            void* p = big_alloc(static_cast<size_t>(cap) * sizeof(double));
            if (!p) throw std::bad_alloc();
            values.push_back({std::unique_ptr<double[], free_block>(static_cast<double*>(p)), cap});
            fill = 0;
        }
        values.back().p[fill++] = x;
        ++n;
    }
    void put_text(const char* t, size_t len)
    {
        texts.put(t, len);
        ++n;
    }
    // Rows up to r (not included) that the line had no cell for.
    void pad(int64_t r)
    {
        while (n < r) {
            if (from >= 0) put_text("", 0);
            else put(misval);
        }
    }
};

// A cell of a line past the first into its column (row r).
inline void take_cell(const iostr_record& s, column_store& a, int64_t r)
{
    if (a.n < r) a.pad(r);
    if (a.from >= 0) {
        if (!missing_text(s.cv, s.cn)) {
            a.w2 = std::max(a.w2, s.cellsize);
            a.t2 = std::max(a.t2, 6 + s.cellsize);
        }
        a.put_text(s.cv, s.cn);
        return;
    }
    double x;
    if (checktype(s, a.t2, a.w2, &x)) {
        a.put(x);
        a.blank_before = false;
    } else if (a.t2 < 6) {
        a.put(s.cn <= 1 ? misval : nxmissing(s.cv[1] - 'a' + 1));
        if (s.cn) a.blank_before = false;
    } else {
        // A string from here on; the numbers before are dropped.
        a.from = r;
        a.values.clear();
        a.values.shrink_to_fit();
        a.texts.put(s.cv, s.cn);
        ++a.n;
    }
}

// The common cell of a numeric file, read and parsed in one walk over its bytes: in a column
// still numeric with no rows to pad, [-]digits[.digits] of at most 15 digits ended by the
// separator or a line feed inside the block. 0 when taken (as readcell and take_cell take it:
// the same value by fast_decimal's rule, type, width and line state), 1 after a Break, -1 with
// nothing consumed for any other cell, which the general road then reads. The caller checks
// that the separator can end such a cell (number_sep).
inline int number_cell(iostr_record& s, column_store& a, int64_t r)
{
    if (a.from >= 0 || a.t2 >= 6 || a.n != r || s.eofpending || s.rd.pending()) return -1;
    const unsigned char* const b = s.rd.cur();
    const unsigned char* const e = s.rd.end();
    const unsigned char* p = b;
    if (p == e) return -1;
    const bool neg = *p == '-';
    p += neg;
    uint64_t m = 0;   // past 15 digits it may wrap, but such a cell is not taken
    unsigned d;
    const unsigned char* q = p;
    while (p < e && (d = static_cast<unsigned>(*p) - '0') <= 9) m = m * 10 + d, ++p;
    int64_t digits = p - q, frac = -1;
    if (p < e && *p == '.') {
        q = ++p;
        while (p < e && (d = static_cast<unsigned>(*p) - '0') <= 9) m = m * 10 + d, ++p;
        frac = p - q;
        digits += frac;
    }
    if (p == e || digits == 0 || digits > 15 || (*p != static_cast<unsigned char>(s.separator) && *p != '\n'))
        return -1;
    if (poll_break()) return 1;
    static constexpr double pow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double v = frac > 0 ? static_cast<double>(m) / pow10[frac] : static_cast<double>(m);
    const double x = neg ? -v : v;
    // The line state the general road leaves; the cell's own text is not needed after it.
    if (s.lastchar == '\n') ++s.line;
    s.lastchar = *p;
    s.endofline = s.linedone = *p == '\n';
    s.rd.advance(p + 1);
    a.w2 = std::max(a.w2, static_cast<int>(p - b));
    if (a.t2 < 5) a.t2 = std::max(a.t2, numcode(x, s.dbl));
    a.put(x);
    a.blank_before = false;
    return 0;
}

// Whether a cell ended by sep can be a number_cell.
bool number_sep(char sep)
{
    return !(sep == '"' || sep == '\r' || sep == '\n' || sep == '-' || sep == '.' || (sep >= '0' && sep <= '9'));
}

// The one pass: line 1's cells (line1) and types, and every later cell into its column.
int scanvalues(iostr_record& s, std::vector<column_store>& cols, std::vector<std::string>& line1)
{
    if (int rc = rewindchar(s)) return rc;
    s.ncols = s.nlines = 0;
    int col = 0;
    int64_t row = -1;   // -1 on line 1
    double x;
    const bool numbers = number_sep(s.separator);
    for (;;) {
        if (numbers && row >= 0 && col < static_cast<int>(cols.size())) {
            const int t = number_cell(s, cols[static_cast<size_t>(col)], row);
            if (t > 0) return 1;
            if (t == 0) {
                ++col;
                if (s.endofline) {
                    if (int rc = line_ended(s, col)) return rc;
                    col = 0;
                    ++row;
                }
                continue;
            }
        }
        if (int rc = readcell(s)) return rc;
        if (s.endoffile) break;
        if (col < maxmaxvar) {
            if (col >= static_cast<int>(cols.size())) cols.emplace_back();
            column_store& a = cols[static_cast<size_t>(col)];
            if (row < 0) {
                line1.emplace_back(s.cv, s.cn);
                checktype(s, a.t1, a.w1, &x);
            } else {
                take_cell(s, a, row);
            }
        }
        ++col;
        if (s.endofline) {
            if (int rc = line_ended(s, col)) return rc;
            col = 0;
            ++row;
        }
    }
    return 0;
}

// Reads the source again up to row `upto` (not included): the early texts of the columns that
// need them (need[col]), and s.line where that row ends.
int reread(iostr_record& s, std::vector<column_store>& cols, const std::vector<char>& need, int64_t upto)
{
    if (int rc = rewindchar(s)) return rc;
    int col = 0;
    int64_t row = -1;
    while (row < upto) {
        if (int rc = readcell(s)) return rc;
        if (s.endoffile) break;
        if (row >= 0 && col < static_cast<int>(need.size()) && need[static_cast<size_t>(col)]) {
            column_store& a = cols[static_cast<size_t>(col)];
            if (row < (a.from >= 0 ? a.from : a.n)) {
                while (a.early.size() < row) a.early.put("", 0);
                a.early.put(s.cv, s.cn);
            }
        }
        ++col;
        if (s.endofline) {
            col = 0;
            ++row;
        }
    }
    return 0;
}

// Rows r0..r1-1 of a numeric column into variable v (row r at observation first + r).
template <unsigned char T>
void place_numbers(const var_cursor& c, const column_store& a, int first, int64_t r0, int64_t r1)
{
    int64_t r = r0, start = 0;
    const int64_t held = std::min(r1, a.n);
    for (size_t k = 0; k < a.values.size() && r < held; start += a.values[k].cap, ++k) {
        const int64_t end = std::min(held, start + a.values[k].cap);
        const double* x = a.values[k].p.get();
        for (; r < end; ++r) nxput(T, c.at(first + static_cast<int>(r)), x[r - start]);
    }
    for (; r < r1; ++r) nxput(T, c.at(first + static_cast<int>(r)), misval);
}

void place_rows(int v, const column_store& a, int first, int64_t r0, int64_t r1)
{
    const var_cursor c = varcursor(v);
    switch (c.type) {
    case nx_byte: place_numbers<nx_byte>(c, a, first, r0, r1); return;
    case nx_int: place_numbers<nx_int>(c, a, first, r0, r1); return;
    case nx_long: place_numbers<nx_long>(c, a, first, r0, r1); return;
    case nx_float: place_numbers<nx_float>(c, a, first, r0, r1); return;
    case nx_double: place_numbers<nx_double>(c, a, first, r0, r1); return;
    default: break;
    }
    for (int64_t r = r0; r < r1; ++r) {
        const char* text = "";
        if (r >= a.n) text = "";
        else if (a.from >= 0 && r >= a.from) text = a.texts.get(r - a.from);
        else if (r < a.early.size()) text = a.early.get(r);
        sstore(v, first + static_cast<int>(r), text);
    }
}

int onepass_u(iostr_record& s)
{
    std::vector<column_store> cols;
    std::vector<std::string> line1;
    if (int rc = scanvalues(s, cols, line1)) return rc;
    std::vector<int> t1, w1, t2, w2;
    for (const column_store& a : cols) {
        t1.push_back(a.t1);
        w1.push_back(a.w1);
        t2.push_back(a.t2);
        w2.push_back(a.w2);
    }
    if (int rc = settle_types(s, t1, w1, t2, w2)) return rc;
    if (int rc = setvarnames(s, line1)) return rc;
    const int first = s.names == 1 ? 1 : 2;   // the observation of row 0
    int obs = s.ncols > 0 ? s.nlines : 0;
    // The data area grows as the two-pass road grows it, a line at a time.
    int rc = 0;
    while (obs > maxobs - 1) {
        const int room = maxobs - 1;
        if ((rc = repartobs(1)) != 0) {
            obs = room;
            break;
        }
    }
    const int64_t rows = obs - (first - 1);
    std::vector<char> need(cols.size(), 0);
    // After a memory error the reader goes as far as the two-pass road had gone, for the line
    // the message names.
    int64_t upto = rc ? rows : 0;
    for (int v = 1; v <= s.ncols && v <= nvar; ++v) {
        const column_store& a = cols[static_cast<size_t>(v - 1)];
        const int64_t early = a.from >= 0 ? a.from : a.n;
        if (isstrtype(typlist[v - 1]) && !a.blank_before && early > 0) {
            need[static_cast<size_t>(v - 1)] = 1;
            upto = std::max(upto, std::min(early, rows));
        }
    }
    if (upto > 0 || rc)
        if (int e = reread(s, cols, need, upto)) return e;
    s.fresh = false;
    for (int v = 1; v <= s.ncols && v <= nvar; ++v) {
        if (first == 2 && obs > 0) {
            const std::string none;
            const std::string& t = v <= static_cast<int>(line1.size()) ? line1[static_cast<size_t>(v - 1)] : none;
            if (isstrtype(typlist[v - 1])) sstore(v, 1, t.c_str());
            else store(v, 1, cell_value(t.data(), t.size()));
        }
    }
    // A stretch of observations at a time, every variable, so that the records written stay
    // in the cache.
    constexpr int64_t stretch = 8192;
    for (int64_t r0 = 0; r0 < rows; r0 += stretch)
        for (int v = 1; v <= s.ncols && v <= nvar; ++v)
            place_rows(v, cols[static_cast<size_t>(v - 1)], first, r0, std::min(rows, r0 + stretch));
    nobs = obs;
    return rc;
}

// The buffers may outgrow memory: then the memory error, the file closed as after any other.
int onepass(iostr_record& s)
{
    try {
        return onepass_u(s);
    } catch (const std::bad_alloc&) {
        return 909;
    }
}

int doinsheet(iostr_record& s)
{
    if (s.tab) s.separator = '\t';
    else if (s.comma) s.separator = ',';
    else if (s.delimiter) s.separator = s.delimiter;
    else if (int rc = findsep(s)) return rc;
    if (!s.clipboard && !insheet_twopass) return onepass(s);
    std::vector<int> t1, w1, t2, w2;
    if (int rc = scantypes(s, t1, w1, t2, w2)) return rc;
    if (int rc = settle_types(s, t1, w1, t2, w2)) return rc;
    return readfile(s);
}

// A failure's message (the reader's own, else for a file its code's), then the line of the
// source.
void report_failure(const iostr_record& s, int rc, const char* source)
{
    if (!s.why.empty()) errline(rc, {s.why.c_str()});
    else if (!s.clipboard) error(rc);
    if (s.noline) return;
    char b[80];
    std::snprintf(b, sizeof b, "error in line %d of %s", s.line, source);
    errline(rc, {b});
}

void drop_dataset()
{
    drop_all(0);
}

int insheet_u(iostr_record& s)
{
    if (int rc = optionallyclear_using("raw", "raw")) return rc;
    if (nvar > 0 || nobs > 0) return error(18);
    if (byvar) return error(190);
    int before = nvar;
    vexists = 0;
    vable = 0;
    uable = 1;
    ifable = 3;
    oable = 3;
    opable = 0;
    wgtable = 3;
    if (int rc = parse()) return rc;
    for (int v = before + 1; v <= nvar; ++v)
        if (typlist[v - 1] != deftype) {
            outlev_guard lev(3);
            spout21("may not specify variable types");
            newline();
            return 198;
        }
    s.tab = findopt("tab", 1, 0) == 1;
    s.comma = findopt("comma", 1, 0) == 1;
    // One byte, as outsheet takes it: a longer delimiter (a two-byte character) is refused by
    // chkopt rather than cut to its first byte.
    char delim[2];
    findargn("delimiter", 5, delim, sizeof delim, 1);
    bool hasdelim = lastio != 0;
    if (hasdelim) s.delimiter = delim[0];
    int names = findopt("names", 1, 3);
    s.names = names == 1 ? 1 : names == 0 ? 0 : 3;
    s.keepcase = findopt("case", 1, 0) == 1;
    s.dbl = findopt("double", 1, deftype == nx_double ? 1 : 0) == 1;
    findopt("clear", 5, 0);
    if (int rc = chkopt()) return rc;
    if (s.tab && s.comma) return errline(198, {"both tab and comma not allowed"});
    if (s.tab && hasdelim) return errline(198, {"both tab and delimiter() not allowed"});
    if (s.comma && hasdelim) return errline(198, {"both comma and delimiter() not allowed"});
    if (names == 0 && s.keepcase) return errline(198, {"both nonames and case not allowed"});

    dflttype("raw");
    int fd = nx_open(filesp, 0);
    if (fd < 0) return -fd;
    s.rd.attach(fd);
    s.fresh = true;
    for (int v = before + 1; v <= nvar; ++v) s.varnames.push_back(varlist[v - 1]);
    nvar = before;
    int rc = doinsheet(s);
    nx_close(fd);
    s.rd.attach(-1);
    if (rc) {
        if (rc != 1) report_failure(s, rc, "file");
        if (nobs == 0 || s.fresh) {
            drop_dataset();
            return rc;
        }
        bump_updata();
        i_nvar = nvar;
        return rc;
    }
    bump_updata();
    i_nvar = nvar;
    char b[96];
    std::snprintf(b, sizeof b, "(%d var%s, %d obs)", nvar, nvar > 1 ? "s" : "", nobs);
    outlev_guard lev(1);
    spout21(b);
    newline();
    return 0;
}

}  // namespace

int insheet()
{
    iostr_record s;
    return insheet_u(s);
}

namespace {

// The clipboard's text, read whole through the front end's clip functions; false when it
// offers none.
bool read_clipboard(std::string& out, long limit)
{
    if (!clipopen()) return false;
    long size = clipseek(0, 2);
    clipseek(0, 0);
    if (limit > 0 && size > limit) size = limit;
    out.assign(static_cast<size_t>(size > 0 ? size : 0), '\0');
    long got = size > 0 ? clipread(out.data(), size) : 0;
    out.resize(static_cast<size_t>(got > 0 ? got : 0));
    clipclose();
    return true;
}

}  // namespace

int bypass_insheet()
{
    std::string s;
    if (!read_clipboard(s, 246) || s.empty()) return 1;
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return 1;
    s = s.substr(b);
    size_t q = s.find('"');
    if (q != std::string::npos) {
        size_t q2 = s.find('"', q + 1);
        return q2 != std::string::npos && q2 == s.size() - 1 ? 1 : 0;
    }
    return s.find_first_of("\t\n\r") == std::string::npos ? 1 : 0;
}

int clippaste_inst(void* state, int col, int row, void* data)
{
    std::string text;
    if (!read_clipboard(text, 0) || text.empty()) return 0;
    iostr_record s;
    s.clipboard = true;
    s.dbl = true;
    s.pastecol = col;
    s.pasterow = row;
    s.pastestate = state;
    s.pastedata = data;
    s.rd.attach_memory(text.data(), text.size());
    s.fresh = nobs == 0;
    int rc = doinsheet(s);
    if (rc) {
        if (rc != 1) report_failure(s, rc, "clipboard data");
        if (nobs == 0 || s.fresh) drop_dataset();
        else {
            bump_updata();
            i_nvar = nvar;
        }
        return rc;
    }
    bump_updata();
    i_nvar = nvar;
    if (s.str_to_num)
        bigalert(1, "You attempted to paste one or more string", "values into numeric variables.  The contents",
                 "of these cells, if any, are unchanged.");
    char b[96];
    std::snprintf(b, sizeof b, "(%d var%s, %d obs pasted into editor)", s.ncols, s.ncols > 1 ? "s" : "", s.nlines);
    outlev_guard lev(1);
    spout21(b);
    newline();
    spoutflush();
    return 0;
}
