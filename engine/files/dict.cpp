// engine/files/dict.cpp: fixed-format loading. The record reader (lines, or records of a
// fixed length), the compiled dictionary that says where each value lies, the two grammars
// that fill it (the infile dictionary and the column list of infix) and the loader that
// turns records into observations. doc/textdata.md describes the grammars.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/files/textio.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

namespace {

constexpr int record_max = 524277;    // characters of a record
constexpr int column_max = 524287;    // columns a field may start at
constexpr int field_max = 262;        // characters of a free-format field, marker included
constexpr int line_max = 32000;

// One variable of the compiled dictionary.
struct dict_entry {
    char fmt = 'f';         // 'f' numeric, 's' string trimmed, 'S' string as is
    int width = 0;          // 0: the next word
    int decimals = 0;       // implied decimal places
    int line = 1;           // record of the observation, from 1
    int column = -1;        // first column from 0, or -1: where the previous field ended
    int skip = 0;           // columns passed over first
    int var = 0;
    const value_label_table* labels = nullptr;
};

struct dict_record {
    std::vector<dict_entry> e;
    bool automatic = false;
    int lrecl = 0;          // fixed record length, 0: lines
    int lines = 0;          // declared records per observation, 0: none
    int firstline = 0;      // records passed over at the start
    int nrec = 1;           // records per observation
};

struct file_reader {
    block_reader rd;
    bool closed = true;
    bool tokback = false;   // the last dictionary token is delivered again
    bool isinline = false;
    std::string failedname;
    std::string record;     // the current record
    size_t pos = 0;         // where the next free-format field is looked for
    std::vector<char> tokbuf;   // the record as the tokenizer reads it
    std::string backtok;
    bool toolong = false;

    ~file_reader() { closefi(); }
    void closefi()
    {
        if (!closed) nx_close(rd.fd());
        rd.attach(-1);
        closed = true;
    }
};

void shuterr(file_reader& r)
{
    r.closefi();
    drop_all(0);
}

// Opens a data file named by a dictionary or an option; quiet: no message (the name is kept
// in failedname). 0 or the code.
int substfile(file_reader& r, const char* name, bool quiet)
{
    r.closefi();
    std::snprintf(filesp, sizeof filesp, "%s", name);
    dflttype("raw");
    prochome(filesp, 1);
    int fd = nx_open(filesp, quiet ? fl_quiet : 0);
    if (fd < 0) {
        r.failedname = filesp;
        return -fd;
    }
    r.rd.attach(fd);
    r.closed = false;
    r.tokback = false;
    return 0;
}

// The next record into r.record: 0, or 1 at end of file, also after a record too long (which
// closes the file and sets r.toolong; the caller reports it).
int getrec(file_reader& r, bool echo, int lrecl)
{
    r.record.clear();
    r.pos = 0;
    if (r.closed) return 1;
    block_reader& rd = r.rd;
    if (lrecl > 0) {
        while (static_cast<int>(r.record.size()) < lrecl) {
            int c = rd.get();
            if (c == eof_char) break;
            if (c == '\n') continue;
            r.record += static_cast<char>(c);
        }
        if (r.record.empty()) return 1;
    } else {
        bool any = false;
        for (;;) {
            // Plain stretches of the block are copied whole; tabs and carriage returns
            // take the slow road.
            if (!rd.pending()) {
                const unsigned char* p = rd.cur();
                const unsigned char* e = rd.end();
                const unsigned char* b = p;
                while (p < e && *p != '\n' && *p != '\r' && *p != '\t') ++p;
                if (p > b) {
                    any = true;
                    r.record.append(reinterpret_cast<const char*>(b), static_cast<size_t>(p - b));
                    rd.advance(p);
                    if (r.record.size() > static_cast<size_t>(record_max)) {
                        r.toolong = true;
                        break;
                    }
                }
            }
            int c = rd.get();
            if (c == eof_char) {
                if (!any) return 1;
                break;
            }
            any = true;
            if (c == '\n') break;
            if (c == '\t') {
                size_t to = (r.record.size() / 8 + 1) * 8;
                r.record.append(to - r.record.size(), ' ');
            } else {
                r.record += static_cast<char>(c);
            }
            if (r.record.size() > static_cast<size_t>(record_max)) {
                r.toolong = true;
                break;
            }
        }
        if (r.toolong) {
            r.record.clear();
            r.closefi();
            return 1;
        }
    }
    if (echo) {
        outlev_guard lev(1);
        spout21(r.record.c_str());
        newline();
    }
    return 0;
}

// The next line of a dictionary, echoed: 0, or 1 at end of file; a line too long is reported
// where it is met, and the dictionary then ends there.
int getdictrec(file_reader& r)
{
    if (getrec(r, true, 0) == 0) return 0;
    if (r.toolong) error(611);
    return 1;
}

// Points the command-line tokenizer at the current record.
void tok_at_record(file_reader& r)
{
    r.tokbuf.assign(r.record.begin(), r.record.end());
    r.tokbuf.push_back('\0');
    settok(r.tokbuf.data());
}

// The next dictionary token; "" at end of file.
const char* gtok(file_reader& r, const char* seps = prsestd)
{
    if (r.isinline) {
        r.backtok = gettok(seps);
        return r.backtok.c_str();
    }
    if (r.tokback) {
        r.tokback = false;
        return r.backtok.c_str();
    }
    for (;;) {
        const char* t = gettok(seps);
        if (t[0]) {
            r.backtok = t;
            return r.backtok.c_str();
        }
        if (getdictrec(r)) {
            r.backtok.clear();
            return "";
        }
        tok_at_record(r);
    }
}
// On the command line the tokenizer itself takes the token back, so that the command's
// parser reads it next.
void ugtok(file_reader& r)
{
    if (r.isinline) ungettok();
    else r.tokback = true;
}

// The rest of the current dictionary line is a comment.
void droprest(file_reader& r)
{
    static char empty[1] = "";
    r.tokback = false;
    settok(empty);
}

bool alldigits(const char* t)
{
    if (!*t) return false;
    for (; *t; ++t)
        if (*t < '0' || *t > '9') return false;
    return true;
}

// The integer of text within [lo, hi], else "<text> not allowed" and -614.
int gnumb(const char* text, int lo, int hi)
{
    long v = 0;
    if (alldigits(text) && std::strlen(text) <= 9) v = std::strtol(text, nullptr, 10);
    else v = -1;
    if (v < lo || v > hi) {
        notalow(text);
        return -614;
    }
    return static_cast<int>(v);
}

// An optional (#) after a directive: 1 when absent, else the number, or -614.
int garg(file_reader& r, int hi)
{
    const char* t = gtok(r);
    if (std::strcmp(t, "(") != 0) {
        ugtok(r);
        return 1;
    }
    std::string num = gtok(r);
    if (std::strcmp(gtok(r), ")") != 0) return -614;
    return gnumb(num.c_str(), 1, hi);
}

struct compiler {
    compiler(file_reader& rr, dict_record& dd) : r(rr), d(dd) {}
    file_reader& r;
    dict_record& d;
    int curline = 1;
    int maxline = 1;
    dict_entry pend;        // where the next field lies
    int firstset = 0, linesset = 0, lreclset = 0;
};

void compilerinit(compiler& c)
{
    c.d = dict_record{};
    c.curline = c.maxline = 1;
    c.pend = dict_entry{};
}

// Closes a dictionary: 0, or 1 when it is invalid. A data file it named is opened quietly.
int compilerclose(compiler& c, const std::string& datafile)
{
    dict_record& d = c.d;
    if (d.e.empty()) return 1;
    if (d.lines && d.lines < c.maxline) return 1;
    d.nrec = d.lines ? d.lines : c.maxline;
    std::stable_sort(d.e.begin(), d.e.end(), [](const dict_entry& a, const dict_entry& b) { return a.line < b.line; });
    for (auto& e : d.e) e.labels = lbllist[e.var - 1][0] ? vlfind(lbllist[e.var - 1]) : nullptr;
    if (!datafile.empty()) substfile(c.r, datafile.c_str(), true);
    return 0;
}

// The input format after '%', read raw up to a blank or '}'.
int parsefmt(dict_entry& e)
{
    tok_position at;
    stattok(&at);
    char* p = at.cur;
    char* b = p;
    while (*p && *p != ' ' && *p != '\t' && *p != '}') ++p;
    std::string f(b, p);
    at.cur = p;
    resettok(&at);
    if (f.empty()) return 120;
    char letter = f.back();
    std::string body = f.substr(0, f.size() - 1);
    bool strfmt = letter == 's' || letter == 'S';
    if (!strfmt && letter != 'e' && letter != 'f' && letter != 'g') return 120;
    std::string w = body, dec;
    size_t dot = body.find('.');
    if (dot != std::string::npos) {
        if (strfmt) return 120;
        w = body.substr(0, dot);
        dec = body.substr(dot + 1);
    }
    int width = 0, decimals = 0;
    if (!w.empty()) {
        width = gnumb(w.c_str(), 1, strfmt ? 244 : 30);
        if (width < 0) return 120;
    }
    if (dot != std::string::npos) {
        if (width == 0) return 120;
        decimals = gnumb(dec.c_str(), 0, width - 1);
        if (decimals < 0) return 120;
    }
    e.fmt = strfmt ? letter : 'f';
    e.width = width;
    e.decimals = decimals;
    return 0;
}

// One variable description of an infile dictionary; its first token is t.
int vardesc(compiler& c, std::string t)
{
    int type = nx_float;
    if (int ct = cvtype(t.c_str())) {
        type = ct;
        t = gtok(c.r);
    }
    if (t.size() > 32 || t == "_all" || t.empty()) {
        if (!t.empty()) notalow(t.c_str());
        return 614;
    }
    if (addvar(t.c_str(), type) != 0) return 614;
    dict_entry e = c.pend;
    e.line = c.curline;
    e.var = nvar;
    c.pend = dict_entry{};
    c.maxline = std::max(c.maxline, c.curline);
    std::string n = gtok(c.r);
    if (n == ":") {
        if (isstrtype(type)) {
            error(181);
            return 614;
        }
        std::string lab = gtok(c.r);
        if (lab.empty() || lab.size() > 32) return 614;
        std::snprintf(lbllist[nvar - 1], 33, "%s", lab.c_str());
        n = gtok(c.r);
    }
    if (n == "%") {
        if (int rc = parsefmt(e)) return rc;
        n = gtok(c.r);
    }
    if (!n.empty() && n[0] == '"') {
        std::string lab = n.substr(1, 80);
        putvarlab(nvar, lab.c_str());
    } else {
        ugtok(c.r);
    }
    c.d.e.push_back(e);
    return 0;
}

bool is_word(const std::string& t, const char* word, size_t minlen)
{
    return t.size() >= minlen && t.size() <= std::strlen(word) && std::strncmp(t.c_str(), word, t.size()) == 0;
}

// The optional "using filename" of a dictionary's first line, then '{'.
int dict_head(compiler& c, std::string& datafile)
{
    std::string t = gtok(c.r);
    if (t == "using") {
        c.r.tokback = false;
        char name[fnlen];
        if (gettokfn(name) != 0 || !name[0]) return 612;
        datafile = std::string(name).substr(0, 499);
        t = gtok(c.r);
    }
    if (t != "{") return 614;
    return 0;
}

// Compiles an infile dictionary: 0 or a code not yet printed.
int lclparse(compiler& c, std::string& datafile)
{
    if (getdictrec(c.r)) return 612;
    tok_at_record(c.r);
    std::string t = gtok(c.r);
    if (t == "infile") t = gtok(c.r);
    if (t != "dictionary") return 613;
    if (int rc = dict_head(c, datafile)) return rc;
    compilerinit(c);
    for (;;) {
        if (poll_break()) return 1;
        t = gtok(c.r);
        if (t.empty()) return 612;
        if (t == "}") return compilerclose(c, datafile) ? 614 : 0;
        if (t == "*") {
            droprest(c.r);
            continue;
        }
        int a;
        if (t == "_newline") {
            if ((a = garg(c.r, line_max)) < 0) return 614;
            if (c.curline + a > line_max || (c.d.lines && c.curline + a > c.d.lines)) return 614;
            c.curline += a;
            c.maxline = std::max(c.maxline, c.curline);
            c.pend.column = -1;
            c.pend.skip = 0;
        } else if (t == "_line") {
            if ((a = garg(c.r, line_max)) < 0) return 614;
            if (c.d.lines && a > c.d.lines) return 614;
            c.curline = a;
            c.maxline = std::max(c.maxline, c.curline);
            c.pend.column = -1;
            c.pend.skip = 0;
        } else if (t == "_skip") {
            if ((a = garg(c.r, column_max)) < 0) return 614;
            c.pend.skip += a;
        } else if (t == "_column") {
            if ((a = garg(c.r, column_max)) < 0) return 614;
            c.pend.column = a - 1;
            c.pend.skip = 0;
        } else if (t == "_lrecl") {
            if ((a = garg(c.r, 524285)) < 0 || c.lreclset++) return 614;
            c.d.lrecl = a;
        } else if (t == "_lines") {
            if ((a = garg(c.r, line_max)) < 0 || c.linesset++ || a < c.maxline) return 614;
            c.d.lines = a;
        } else if (is_word(t, "_firstlineoffile", 6)) {
            if ((a = garg(c.r, line_max)) < 0 || c.firstset++) return 614;
            c.d.firstline = a - 1;
        } else if (int rc = vardesc(c, t)) {
            return rc;
        }
    }
}

bool ends_inline(const std::string& t)
{
    return t.empty() || t == "," || t == "using" || t == "if" || t == "in" || t == "with" || t == "=" || t == "%";
}

// A name ending in digits: its stem and number.
bool splitvn(const std::string& name, std::string& stem, long& num)
{
    size_t k = name.size();
    while (k > 0 && name[k - 1] >= '0' && name[k - 1] <= '9') --k;
    if (k == name.size() || k == 0 || name.size() - k > 9) return false;
    stem = name.substr(0, k);
    num = std::strtol(name.c_str() + k, nullptr, 10);
    return true;
}

// One variable group of an infix column list; its first token is t.
int vardirec(compiler& c, std::string t)
{
    int type = nx_float;
    bool bare_str = false;
    if (t == "str") {
        type = 1;
        bare_str = true;
        t = gtok(c.r);
    } else if (int ct = cvtype(t.c_str())) {
        type = ct;
        t = gtok(c.r);
    }
    std::vector<std::string> names;
    while (!alldigits(t.c_str())) {
        if (ends_inline(t) || t == "}" || t == ":" || t == "-" || t == "/") return 614;
        if (chkname(t.c_str(), 0) != 0) return 614;
        std::string next = gtok(c.r);
        if (next == "-") {
            std::string second = gtok(c.r);
            std::string s1, s2;
            long a, b;
            if (!splitvn(t, s1, a) || !splitvn(second, s2, b) || s1 != s2 || a > b) return 614;
            names.push_back(t);
            for (long k = a + 1; k <= b; ++k) names.push_back(s1 + std::to_string(k));
            t = gtok(c.r);
        } else {
            names.push_back(t);
            t = next;
        }
    }
    if (names.empty()) return 614;
    int line = c.curline;
    int first = gnumb(t.c_str(), 1, column_max);
    std::string next = gtok(c.r);
    if (next == ":") {
        line = gnumb(t.c_str(), 1, line_max);
        if (line < 0) return 614;
        t = gtok(c.r);
        first = gnumb(t.c_str(), 1, column_max);
        next = gtok(c.r);
    }
    if (first < 0) return 614;
    int last = first;
    if (next == "-") {
        last = gnumb(gtok(c.r), 1, column_max);
        if (last < 0) return 614;
    } else {
        ugtok(c.r);
    }
    int count = static_cast<int>(names.size());
    int cols = last - first + 1;
    if (cols < count || cols % count != 0) return 614;
    int w = cols / count;
    if (!isstrtype(type) && w == 1) type = nx_byte;
    if (isstrtype(type) && w > 1) type = std::min(w, 244);
    if (bare_str && w == 1) type = 1;
    c.maxline = std::max(c.maxline, line);
    for (int k = 0; k < count; ++k) {
        if (addvar(names[k].c_str(), type) != 0) return 614;
        dict_entry e;
        e.fmt = isstrtype(type) ? 's' : 'f';
        e.width = std::min(w, 255);
        e.column = first - 1 + k * w;
        e.line = line;
        e.var = nvar;
        c.d.e.push_back(e);
    }
    return 0;
}

// Compiles an infix column list, inline or from the reader's file; prints its own messages.
int compdirecs(compiler& c, std::string& datafile)
{
    file_reader& r = c.r;
    if (!r.isinline) {
        if (getdictrec(r)) return error(612);
        tok_at_record(r);
        if (std::string(gtok(r)) != "infix" || std::string(gtok(r)) != "dictionary") return error(613);
        if (int rc = dict_head(c, datafile)) return error(rc);
    }
    compilerinit(c);
    for (;;) {
        if (poll_break()) return 1;
        std::string t = gtok(r);
        if (r.isinline && ends_inline(t)) {
            ugtok(r);
            break;
        }
        if (!r.isinline) {
            if (t == "}") break;
            if (ends_inline(t) && t != "%" && t != "=" && t != "with") return error(614);
            if (t == "*") {
                droprest(r);
                continue;
            }
        }
        if (t == "/") {
            if (c.curline + 1 > line_max) return error(614);
            ++c.curline;
            continue;
        }
        if (alldigits(t.c_str())) {
            std::string next = gtok(r);
            int n = gnumb(t.c_str(), 1, line_max);
            if (n < 0) return error(614);
            if (next == ":") {
                c.curline = n;
            } else if (next == "lines" || next == "records") {
                if (c.linesset++) return error(614);
                c.d.lines = n;
            } else if (is_word(next, "firstlineoffile", 5)) {
                if (c.firstset++) return error(614);
                c.d.firstline = n - 1;
            } else {
                return error(614);
            }
            continue;
        }
        if (int rc = vardirec(c, t)) return rc == 1 ? 1 : error(rc);
    }
    if (compilerclose(c, datafile)) return error(614);
    return 0;
}

// ---- loading -------------------------------------------------------------------------------------

// The next field of the record from column `at`: width w, or the next word when w is 0.
// A quoted word comes back with a leading '"' marker.
void gftok(file_reader& r, size_t at, int w, std::string& f)
{
    const std::string& rec = r.record;
    f.clear();
    if (at >= rec.size()) {
        r.pos = at;
        return;
    }
    if (w > 0) {
        size_t n = std::min(static_cast<size_t>(w), rec.size() - at);
        f.assign(rec, at, n);
        r.pos = at + n;
        return;
    }
    size_t p = at;
    while (p < rec.size() && rec[p] == ' ') ++p;
    if (p < rec.size() && (rec[p] == '"' || rec[p] == '\'')) {
        char q = rec[p++];
        f += '"';
        size_t b = p;
        while (p < rec.size() && rec[p] != q) ++p;
        f.append(rec, b, std::min(p - b, static_cast<size_t>(field_max - 1)));
        if (p < rec.size()) ++p;
    } else {
        size_t b = p;
        while (p < rec.size() && rec[p] != ' ') ++p;
        f.append(rec, b, std::min(p - b, static_cast<size_t>(field_max)));
    }
    r.pos = p;
}

void justify(std::string& f)
{
    size_t b = f.find_first_not_of(' ');
    if (b == std::string::npos) {
        f.clear();
        return;
    }
    size_t e = f.find_last_not_of(' ');
    f = f.substr(b, e - b + 1);
}

// Whether nothing is left to read.
bool at_end(file_reader& r)
{
    if (r.closed) return true;
    int c = r.rd.get();
    if (c == eof_char) return true;
    r.rd.unget(c);
    return false;
}

// One observation: 0, -1 when the file ended inside it (the message printed), or a code.
int process(file_reader& r, dict_record& d, std::string& f)
{
    int obs = nobs + 1;
    if (obs > maxobs - 1)
        if (int rc = repartobs(1)) return rc;
    int cur = 1;
    for (size_t k = 0; k < d.e.size(); ++k) {
        dict_entry& e = d.e[k];
        if (poll_break()) return 1;
        while (cur < e.line) {
            if (getrec(r, false, d.lrecl)) {
                if (r.toolong) return 611;
                for (size_t m = k; m < d.e.size(); ++m) set_missing_value(d.e[m].var, obs);
                nobs = obs;
                if (ifclause && !selobs(obs)) nobs = obs - 1;
                error(612);
                return -1;
            }
            ++cur;
        }
        size_t at = (e.column != -1 ? static_cast<size_t>(e.column) : r.pos) + static_cast<size_t>(e.skip);
        if (at > static_cast<size_t>(column_max)) return 611;
        gftok(r, at, e.width, f);
        if (e.fmt != 'S') {
            justify(f);
            if (vernum < 300 && f.empty()) f = ".";
        }
        int v = e.var;
        bool isstr = isstrtype(typlist[v - 1]);
        if (!isstr && f.empty()) f = ".";
        if (e.width > 0 && e.fmt == 'f') {
            f.erase(std::remove(f.begin(), f.end(), ' '), f.end());
            if (e.decimals > 0 && f.find_first_of("DEde.") == std::string::npos) {
                size_t dn = static_cast<size_t>(e.decimals);
                if (f.size() >= dn) f.insert(f.size() - dn, ".");
                else f = "." + std::string(dn - f.size(), '0') + f;
            }
        }
        const char* text = f.c_str();
        // Only a free-format word carries the quote marker; a fixed-column field is the bytes
        // of its columns, a quote that opens it included.
        if (e.width == 0 && *text == '"') ++text;
        if (isstr) {
            sstore(v, obs, text);
        } else {
            double x;
            text_number(text, v, &e.labels, d.automatic, obs, &x);
            store(v, obs, x);
        }
    }
    while (cur < d.nrec) {
        if (getrec(r, false, d.lrecl)) break;
        ++cur;
    }
    nobs = obs;
    if (ifclause && !selobs(obs)) nobs = obs - 1;
    return 0;
}

int loaddata(file_reader& r, dict_record& d)
{
    lnvar = 0;
    for (int v = 1; v <= nvar && v < maxvrl; ++v) {
        varlist_vr[lnvar] = v;
        if (varlist_rcp) varlist_rcp[lnvar].rcp = nullptr;
        ++lnvar;
    }
    int64_t lo = orange ? nobs1 : 1, hi = orange ? nobs2 : 2147483646;
    // The records end: at the end of the file, or 611 at a record too long for the reader, the
    // observations before it kept.
    auto ended = [&r] { return r.toolong ? 611 : 0; };
    for (int k = 0; k < d.firstline; ++k)
        if (getrec(r, false, d.lrecl)) return ended();
    for (int64_t k = 0; k < (lo - 1) * d.nrec; ++k) {
        if (poll_break()) return 1;
        if (getrec(r, false, d.lrecl)) return ended();
    }
    std::string f;
    f.reserve(field_max + 2);
    for (int64_t j = lo; j <= hi && getrec(r, false, d.lrecl) == 0; ++j) {
        // A last line that holds nothing but its line end closes the file: no observation.
        if (d.lrecl == 0 && r.record.empty() && at_end(r)) break;
        int rc = process(r, d, f);
        if (rc) return rc < 0 ? 0 : rc;
    }
    return ended();
}

// The data file: the using() option, else the one the dictionary named (614 when it failed
// to open), else what follows the dictionary. 0 or a code.
int pick_datafile(file_reader& r)
{
    char name[fnlen];
    findargasis("using", 5, name, sizeof name);
    if (lastio) {
        if (name[0] == '"') std::memmove(name, name + 1, std::strlen(name));
        size_t n = std::strlen(name);
        if (n && name[n - 1] == '"') name[n - 1] = '\0';
        if (int rc = substfile(r, name, false)) return rc;
        return 0;
    }
    if (!r.failedname.empty()) {
        fierr(601, r.failedname.c_str());
        return 614;
    }
    return 0;
}

void finish_message()
{
    char b[64];
    std::snprintf(b, sizeof b, "(%d observations read)", nobs);
    outlev_guard lev(1);
    spout21(b);
    newline();
}

// Opens the dictionary file named next on the command line (default .dct), with messages.
int open_dictfile(file_reader& r)
{
    char name[fnlen];
    if (int rc = gettokfn(name)) return error(rc);
    std::snprintf(filesp, sizeof filesp, "%s", name);
    dflttype("dct");
    int fd = nx_open(filesp, 0);
    if (fd < 0) return -fd;
    r.rd.attach(fd);
    r.closed = false;
    return 0;
}

}  // namespace

int infile3()
{
    if (byvar) return error(190);
    file_reader r;
    dict_record d;
    if (int rc = open_dictfile(r)) return rc;
    {
        outlev_guard lev(1);
        newline();
    }
    compiler c{r, d};
    std::string datafile;
    int rc;
    {
        tok_borrow borrowed;
        rc = lclparse(c, datafile);
    }
    if (rc) {
        shuterr(r);
        return error(rc);
    }
    vable = 3;
    uable = 3;
    oable = 2;
    ifable = 0;
    opable = 0;
    wgtable = 3;
    if ((rc = parse()) != 0) {
        shuterr(r);
        return rc;
    }
    d.automatic = findopt("automatic", 1, 0) != 0;
    if ((rc = pick_datafile(r)) != 0) {
        shuterr(r);
        return rc == 614 ? error(rc) : rc;
    }
    findopt("clear", 5, 0);
    if ((rc = chkopt()) != 0) {
        shuterr(r);
        return rc;
    }
    {
        outlev_guard lev(1);
        newline();
    }
    const std::string data_name = filesp;
    rc = loaddata(r, d);
    const bool failed = r.rd.ioerror();   // a read failed: the file did not end there
    r.closefi();
    finish_message();
    if (nvar > 0 || nobs > 0) {
        bump_updata();
        if (d.automatic) fixfmts(1, nvar);
    }
    if (rc == 0 && failed) return fierr(692, data_name.c_str());
    return rc ? error(rc) : 0;
}

int infix()
{
    if (int rc = optionallyclear_using("raw", "dct")) return rc;
    if (nvar > 0 || nobs > 0) return error(18);
    file_reader r;
    dict_record d;
    std::string t = gettok(prsestd);
    bool fromfile = t == "using";
    if (fromfile) {
        if (int rc = open_dictfile(r)) return rc;
    } else {
        ungettok();
        filesp[0] = '\0';
        r.isinline = true;
    }
    compiler c{r, d};
    std::string datafile;
    int rc;
    if (fromfile) {
        tok_borrow borrowed;
        rc = compdirecs(c, datafile);
    } else {
        rc = compdirecs(c, datafile);
    }
    if (rc) {
        shuterr(r);
        return rc;
    }
    vable = 3;
    uable = fromfile ? 3 : 1;
    oable = 2;
    ifable = 0;
    opable = 0;
    wgtable = 3;
    if ((rc = parse()) != 0) {
        shuterr(r);
        return rc;
    }
    if (!fromfile) {
        dflttype("raw");
        int fd = nx_open(filesp, 0);
        if (fd < 0) {
            shuterr(r);
            return -fd;
        }
        r.rd.attach(fd);
        r.closed = false;
    }
    if ((rc = pick_datafile(r)) != 0) {
        shuterr(r);
        return rc == 614 ? error(rc) : rc;
    }
    findopt("clear", 5, 0);
    if ((rc = chkopt()) != 0) {
        shuterr(r);
        return rc;
    }
    const std::string data_name = filesp;
    rc = loaddata(r, d);
    const bool failed = r.rd.ioerror();   // a read failed: the file did not end there
    r.closefi();
    finish_message();
    if (nvar > 0 || nobs > 0) {
        bump_updata();
        i_nvar = nvar;
    }
    if (rc == 0 && failed) return fierr(692, data_name.c_str());
    return rc ? error(rc) : 0;
}
