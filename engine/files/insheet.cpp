// engine/files/insheet.cpp: insheet, a spreadsheet-style text file read into a new dataset,
// and the paste of clipboard cells into the Data Editor. Passes over the source, each a plain
// scan of the buffered blocks: the separator, the dimensions with the storage types (with and
// without a first line of names), then the data.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/files/files.h"
#include "engine/files/textio.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

int sysrenam(int v, const char* newname);

namespace {

constexpr int cell_cap = 244;

struct iostr_record {
    block_reader rd;
    bool clipboard = false;
    std::string cell;
    char separator = '\t';
    char delimiter = 0;
    int names = 3;              // 0 none, 1 the first line, 3 decide
    bool endofline = false, endoffile = false, eofpending = false, linedone = true;
    bool tab = false, comma = false, dbl = false, keepcase = false;
    bool fresh = false;
    bool ioerror = false;
    int lastchar = '\n';
    int line = 0;
    int cellsize = 0;
    int ncols = 0, nlines = 0;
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
    s.lastchar = '\n';
    s.endoffile = s.eofpending = s.endofline = false;
    s.linedone = true;
    if (!s.rd.rewind()) return 612;
    if (s.clipboard) return 0;
    // Leading lines of blanks, tabs and commas only are passed over.
    for (;;) {
        const unsigned char* p = s.rd.cur();
        const unsigned char* e = s.rd.end();
        while (p < e && (*p == ' ' || *p == '\t' || *p == ',' || *p == '\n' || *p == '\r')) ++p;
        if (p < e) {
            // Back to the start of that line.
            const unsigned char* b = s.rd.cur();
            while (p > b && p[-1] != '\n' && p[-1] != '\r') --p;
            s.rd.advance(p);
            return 0;
        }
        s.rd.advance(p);
        if (!s.rd.fill()) {
            s.rd.rewind();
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
    s.cellsize = static_cast<int>(s.cell.size());
    if (!quoted && !s.cell.empty() && (s.cell.front() == ' ' || s.cell.back() == ' ')) {
        size_t b = s.cell.find_first_not_of(' ');
        if (b == std::string::npos) {
            s.cell.clear();
        } else {
            s.cell.erase(s.cell.find_last_not_of(' ') + 1);
            s.cell.erase(0, b);
        }
    }
}

// The common cell, taken whole from the block: no quote, no carriage return, not past the
// block's end or the cell limit, ended by the separator or a line feed. False, with nothing
// consumed, for any other; readcell's general loop then reads it, as it reads it the same.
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
    while (p < e && !s.stop[*p]) ++p;
    if (p == e || *p == '"' || *p == '\r' || p - b > cell_cap) return false;
    if (start) ++s.line;
    s.cell.assign(reinterpret_cast<const char*>(b), static_cast<size_t>(p - b));
    s.lastchar = *p;
    if (*p == '\n') s.endofline = s.linedone = true;
    else s.linedone = false;
    s.rd.advance(p + 1);
    return true;
}

// One cell into s.cell: 0, or a code (1 Break, 691 read error).
int readcell(iostr_record& s)
{
    s.cell.clear();
    s.endofline = false;
    if (s.eofpending) {
        s.cellsize = 0;
        s.endofline = s.endoffile = true;
        return 0;
    }
    if (poll_break()) return 1;
    bool inq = false, quoted = false;
    const char sep = s.separator;
    if (plain_cell(s)) {
        trim_cell(s, false);
        return 0;
    }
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
                size_t room = s.cell.size() < cell_cap ? cell_cap - s.cell.size() : 0;
                s.cell.append(reinterpret_cast<const char*>(b), std::min(room, static_cast<size_t>(p - b)));
                s.lastchar = p[-1];
                s.rd.advance(p);
            }
        }
        int c = getnextchar(s);
        if (c == eof_char) {
            if (s.rd.ioerror()) {
                s.endofline = s.endoffile = true;
                return 691;
            }
            if (s.linedone && s.cell.empty() && !quoted) {
                s.endofline = s.endoffile = true;
                s.cellsize = 0;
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
            } else {
                inq = false;
            }
            continue;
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
        if (s.cell.size() < cell_cap) s.cell += static_cast<char>(c);
    }
    trim_cell(s, quoted);
    return 0;
}

// Commas and tabs outside double quotes on the current line; -1 at the end of the source.
int countsep(iostr_record& s, int* commas, int* tabs)
{
    *commas = *tabs = 0;
    bool inq = false, any = false;
    for (;;) {
        int c = s.rd.get();
        if (c == eof_char) {
            if (s.rd.ioerror()) return 691;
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

bool is_number(const std::string& t, double* x)
{
    if (fast_decimal(t.data(), t.size(), x)) return true;
    return cnvstoz(t.c_str(), x, 0) == 0;
}

int numcode(double x, bool dbl)
{
    if (x == static_cast<double>(static_cast<long long>(x)) && x > -1e18 && x < 1e18) {
        if (x >= -127 && x <= 100) return 1;
        if (x >= -32767 && x <= 32740) return 2;
        if (x >= -2147483647.0 && x <= 2147483620.0) return 3;
        return 5;
    }
    return dbl ? 5 : 4;
}

void checktype(const iostr_record& s, int& type, int& width)
{
    const std::string& t = s.cell;
    if (t.empty() || t == "." || (t.size() == 2 && t[0] == '.' && t[1] >= 'a' && t[1] <= 'z')) return;
    width = std::max(width, s.cellsize);
    if (type >= 6) {
        type = std::max(type, 6 + s.cellsize);
        return;
    }
    double x;
    if (!is_number(t, &x)) type = 6 + width;
    else type = std::max(type, numcode(x, s.dbl));
}

// The dimensions (columns of the widest line, lines) and the types of every column, of line 1
// (first) and of the later lines (rest), in one pass over the source.
int scantypes(iostr_record& s, std::vector<int>& t1, std::vector<int>& w1, std::vector<int>& t2, std::vector<int>& w2)
{
    if (int rc = rewindchar(s)) return rc;
    s.ncols = s.nlines = 0;
    for (std::vector<int>* v : {&t1, &w1, &t2, &w2}) v->clear();
    int col = 0, line = 1;
    for (;;) {
        if (int rc = readcell(s)) return rc;
        if (s.endoffile) break;
        // Past the most variables only the count goes on: the source is too wide (103 below).
        if (col < maxmaxvar) {
            if (col >= static_cast<int>(t1.size())) {
                t1.push_back(1);
                w1.push_back(0);
                t2.push_back(1);
                w2.push_back(0);
            }
            if (line == 1) checktype(s, t1[col], w1[col]);
            else checktype(s, t2[col], w2[col]);
        }
        ++col;
        if (s.endofline) {
            s.ncols = std::max(s.ncols, col);
            ++s.nlines;
            col = 0;
            ++line;
        }
    }
    return s.ncols > maxmaxvar ? 103 : 0;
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

// A variable name from a cell of text: 0 with the name, or 9263.
int fixname(const std::string& text, const std::string& fallback, bool clip, bool keepcase, std::string& out)
{
    size_t k = 0;
    while (k < text.size() && (text[k] == ' ' || (text[k] >= '0' && text[k] <= '9'))) ++k;
    std::string n;
    for (; k < text.size() && n.size() < 32; ++k) {
        char c = text[k];
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') n += c;
        else if (c >= 'A' && c <= 'Z') n += keepcase ? c : static_cast<char>(c - 'A' + 'a');
    }
    if (n.empty() || chkname(n.c_str(), 0) != 0) n = fallback;
    if (sysfindvar(n.c_str()) > 0) n = fallback;
    for (int i = 1; sysfindvar(n.c_str()) > 0; ++i) {
        if (i > maxmaxvar) return 9263;
        n = (clip ? "var" : "v") + std::to_string(i);
    }
    out = n;
    return 0;
}

// File mode: creates the variables, named by the names line (s.names == 1, the reader at its
// start), the command's varlist or v#.
int setvarnames(iostr_record& s)
{
    bool namesline = s.names == 1;
    for (int a = 1; a <= s.ncols; ++a) {
        std::string cand;
        if (namesline) {
            if (int rc = readcell(s)) return rc;
            cand = s.cell;
            if (s.endofline) namesline = false;
        }
        if (a <= static_cast<int>(s.varnames.size())) cand = s.varnames[a - 1];
        if (cand.empty()) cand = "v" + std::to_string(a);
        if (vernum < 700 && cand.size() > 8) cand.resize(8);
        std::string name;
        if (int rc = fixname(cand, "v" + std::to_string(a), false, s.keepcase, name)) return rc;
        if (int rc = addvar(name.c_str(), convtype(s.types[a - 1]))) return rc;
        if (name != cand) putvarlab(nvar, cand.c_str());
        if (poll_break()) return 1;
    }
    // The rest of a names line longer than the columns is passed over.
    while (namesline && !s.endofline) {
        if (int rc = readcell(s)) return rc;
        if (s.endoffile) break;
    }
    return 0;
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
    if (isstrtype(typlist[v - 1])) {
        sstore(v, obs, s.cell.c_str());
        return;
    }
    double x = misval;
    if (!s.cell.empty() && !fast_decimal(s.cell.data(), s.cell.size(), &x) && cnvstoz(s.cell.c_str(), &x, 1) != 0)
        x = misval;
    store(v, obs, x);
}

// Renames the paste's target columns after the names line (the reader at its start).
int paste_names(iostr_record& s)
{
    for (int a = 0; a < s.ncols; ++a) {
        if (int rc = readcell(s)) return rc;
        int v = extsvna(s.pastecol + a);
        if (v >= 1 && v <= nvar) {
            if (s.cell != varlist[v - 1]) {
                std::string name;
                if (int rc = fixname(s.cell, varlist[v - 1], true, false, name)) return rc;
                if (name != varlist[v - 1]) sysrenam(v, name.c_str());
                if (name != s.cell) putvarlab(v, s.cell.c_str());
            }
        }
        if (s.endofline || s.endoffile) break;
    }
    return 0;
}

int readfile(iostr_record& s)
{
    if (int rc = rewindchar(s)) return rc;
    s.pasteabort = false;
    if (!s.clipboard) {
        if (int rc = setvarnames(s)) return rc;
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
                if (int rc = readcell(s)) return rc;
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

int doinsheet(iostr_record& s)
{
    if (s.tab) s.separator = '\t';
    else if (s.comma) s.separator = ',';
    else if (s.delimiter) s.separator = s.delimiter;
    else if (int rc = findsep(s)) return rc;
    std::vector<int> t1, w1, t2, w2, t, w;
    if (int rc = scantypes(s, t1, w1, t2, w2)) return rc;
    if (!s.clipboard && !s.varnames.empty()) {
        if (static_cast<int>(s.varnames.size()) < s.ncols) return 102;
        if (static_cast<int>(s.varnames.size()) > s.ncols) return 103;
    }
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
    return readfile(s);
}

void drop_dataset()
{
    drop_all(0);
}

int insheet_u(iostr_record& s)
{
    optionallyclear();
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
    char delim[8];
    findargn("delimiter", 5, delim, sizeof delim, 1);
    bool hasdelim = lastio != 0;
    if (hasdelim) s.delimiter = delim[0] == '"' ? delim[1] : delim[0];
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
        if (rc != 1) {
            char b[80];
            std::snprintf(b, sizeof b, "error in line %d of file", s.line);
            error(rc);
            errline(rc, {b});
        }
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
        if (rc != 1) {
            char b[80];
            std::snprintf(b, sizeof b, "error in line %d of clipboard data", s.line);
            errline(rc, {b});
        }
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
