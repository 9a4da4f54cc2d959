// engine/files/hexdump.cpp: hexdump, a file's bytes as a hexadecimal and character dump, or
// (analyze) a report of its characters and line ends with the counts left in r().
// The file is read in pieces of 64 KB; the output is the same as byte by byte.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

constexpr long long maxpos = 9223372036854775807LL;

// Bytes from a file or from the body of a named object, from an offset on.
struct byte_source {
    int fd = -1;
    const unsigned char* obj = nullptr;
    size_t objlen = 0, objpos = 0;
    std::vector<unsigned char> buf = std::vector<unsigned char>(65536);
    int fill = 0, pos = 0;
    bool more = true;

    int get()
    {
        if (obj) return objpos < objlen ? obj[objpos++] : -1;
        if (pos < fill) return buf[static_cast<size_t>(pos++)];
        if (!more) return -1;
        int n = nexum_read(fd, buf.data(), static_cast<int>(buf.size()));
        if (n <= 0) {
            more = false;
            return -1;
        }
        fill = n;
        pos = 1;
        return buf[0];
    }
    ~byte_source()
    {
        if (fd >= 0) nx_close(fd);
    }
};

int bufopen(byte_source& src, const char* name, long long start, int objtype)
{
    if (objtype >= 0) {
        void* b = dmfind(name, objtype, nullptr);
        if (!b) return gnrnotfound(name);
        dm_block* hd = dm_header(b);
        src.obj = static_cast<const unsigned char*>(b);
        src.objlen = hd->size;
        src.objpos = start < static_cast<long long>(hd->size) ? static_cast<size_t>(start) : hd->size;
        char line[96];
        std::snprintf(line, sizeof line, "(user = %d; length=%d)", hd->tag, static_cast<int>(hd->size));
        outlev_guard lev(1);
        spout21(line);
        newline();
        return 0;
    }
    int fd = nx_open(name, 0);
    if (fd < 0) return -fd;
    src.fd = fd;
    if (start > 0 && ::lseek(fd, static_cast<off_t>(start), SEEK_SET) < 0) return fierr(692, name);
    return 0;
}

void out_at(int lev, const std::string& s)
{
    outlev_guard g(lev);
    spout21(s.c_str());
}
void vml_at(int lev, const char* s)
{
    outlev_guard g(lev);
    spoutvml(s);
}

// ---- the dump --------------------------------------------------------------------------------

const int hexcol[16] = {19, 21, 24, 26, 29, 31, 34, 36, 39, 41, 44, 46, 49, 51, 54, 56};

void printline(const std::string& l)
{
    out_at(1, l.substr(0, 17));
    vml_at(1, "{c |}");
    out_at(1, l.substr(18, 1));
    out_at(0, l.substr(19, 40));
    vml_at(1, "{c |}");
    out_at(1, l.substr(60, 18));
    newline();
}

int dump(byte_source& src, long long start, long long to, bool extended)
{
    vml_at(1, "                 {c |}                                         {c |}    character\n");
    vml_at(1, "                 {c |}           hex representation            {c |}  representation\n");
    vml_at(1, "         address {c |}  0 1  2 3  4 5  6 7  8 9  a b  c d  e f {c |} 0123456789abcdef\n");
    vml_at(1, "{hline 17}{c +}{hline 41}{c +}{hline 17}\n");
    std::string line(78, ' '), prev;
    bool printed = false, marked = false;
    long long addr = start, off = start;
    int k = 0;
    static const char hex[] = "0123456789abcdef";
    auto begin_line = [&]() {
        line.assign(78, ' ');
        char a[32];
        std::snprintf(a, sizeof a, "%16llx", static_cast<unsigned long long>(addr));
        line.replace(0, 16, a);
    };
    begin_line();
    int c;
    long long polls = 0;
    while (off < to && (c = src.get()) >= 0) {
        if (++polls % 65536 == 0 && poll_break()) return 1;
        line[static_cast<size_t>(hexcol[k])] = hex[c >> 4];
        line[static_cast<size_t>(hexcol[k] + 1)] = hex[c & 15];
        bool dot = c < 32 || (!extended && c > 126) || (extended && ((c >= 127 && c <= 160) || c == 255));
        line[static_cast<size_t>(61 + k)] = dot ? '.' : static_cast<char>(c);
        ++off;
        if (++k == 16) {
            bool dup = !prev.empty() && line.compare(19, std::string::npos, prev, 19, std::string::npos) == 0;
            if (dup) {
                if (!marked) {
                    vml_at(1, "               * {c |}                                         {c |}\n");
                    marked = true;
                }
            } else {
                if (printed && addr % 64 == 0) vml_at(1, "                 {c |}                                         {c |}\n");
                printline(line);
                printed = true;
                marked = false;
            }
            if (stopflag) return 1;
            prev = line;
            addr += 16;
            k = 0;
            begin_line();
        }
    }
    if (k > 0) printline(line);
    return stopflag ? 1 : 0;
}

// ---- the analysis -----------------------------------------------------------------------------

struct counts {
    long long c[256] = {};
    long long pairs = 0;
    long long lmin = -1, lmax = -1;
    long long first[5] = {-1, -1, -1, -1, -1};
    int nrec = 0;
    bool eoleof = false;
    long long size = 0;

    void endline(long long n)
    {
        if (lmin < 0 || n < lmin) lmin = n;
        if (n > lmax) lmax = n;
        if (nrec < 5) first[nrec] = n;
        ++nrec;
    }
};

std::string extprform(int v, bool extended)
{
    switch (v) {
    case 0: return "\\0";
    case 9: return "\\t";
    case 10: return "\\n";
    case 13: return "\\r";
    case 27: return "Esc";
    case 32: return "blank";
    case 127: return "DEL";
    default: break;
    }
    if (v >= 1 && v <= 26) return std::string("^") + static_cast<char>(v + 64);
    if (v >= 33 && v <= 126) return std::string(1, static_cast<char>(v));
    if (v >= 129 && v <= 154) return std::string("E^") + static_cast<char>(v - 64);
    if (extended && v >= 161 && v <= 254) return std::string(1, static_cast<char>(v));
    return std::to_string(v);
}

const char* sfitype(const counts& k)
{
    bool binary = k.size == 0 || k.c[0] > 0 || k.c[127] > 0 || k.c[255] > 0;
    for (int v = 1; v <= 31; ++v)
        if (v != 9 && v != 10 && v != 12 && v != 13 && k.c[v]) binary = true;
    for (int v = 128; v <= 159; ++v)
        if (k.c[v]) binary = true;
    if (binary) return "BINARY";
    for (int v = 160; v <= 254; ++v)
        if (k.c[v]) return "EXTENDED ASCII";
    return "ASCII";
}

// Writes a report line piece by piece at 1-based columns.
struct report_line {
    int col = 1;
    void text(int at, const char* s)
    {
        if (at > col) {
            dupblnk(at - col);
            col = at;
        }
        out_at(1, s);
        col += static_cast<int>(std::strlen(s));
    }
    void number(int at, long long n, const char* rname)
    {
        if (n < 0) {
            text(at + 14, "");
            out_at(0, ".");
            ++col;
            return;
        }
        text(at, "");
        sreforms("%15.0gc", static_cast<double>(n));
        std::string s = outbuf;
        out_at(0, s);
        col += static_cast<int>(s.size());
        if (rname) retval_set_scalar(rname, static_cast<double>(n));
    }
    int end()
    {
        col = 1;
        return newline();
    }
};

long long sum(const counts& k, int a, int b)
{
    long long s = 0;
    for (int v = a; v <= b; ++v) s += k.c[v];
    return s;
}

int summaryreport(const counts& k, const char* format)
{
    newline();
    long long cr = k.c[13], lf = k.c[10];
    long long lnum = lf + cr - k.pairs + (k.size > 0 && !k.eoleof ? 1 : 0);
    long long ctl = 0;
    for (int v = 1; v <= 31; ++v)
        if (v != 9 && v != 10 && v != 13) ctl += k.c[v];
    long long ext1 = sum(k, 128, 159) + k.c[255];
    long long special = sum(k, 33, 43) + sum(k, 45, 47) + sum(k, 58, 64) + sum(k, 91, 96) + sum(k, 123, 126);
    report_line r;
    r.text(3, "Line-end characters");
    r.text(46, "Line length (tab=1)");
    r.end();
    r.text(5, "\\r\\n         (Windows)");
    r.number(27, k.pairs, nullptr);
    r.text(48, "minimum");
    r.number(65, k.lmin, "lmin");
    r.end();
    r.text(5, "\\r by itself (Mac)");
    r.number(27, cr - k.pairs, nullptr);
    r.text(48, "maximum");
    r.number(65, k.lmax, "lmax");
    r.end();
    r.text(5, "\\n by itself (Unix)");
    r.number(27, lf - k.pairs, nullptr);
    r.end();
    r.text(3, "Space/separator characters");
    r.text(46, "Number of lines");
    r.number(65, lnum, "lnum");
    r.end();
    r.text(5, "[blank]");
    r.number(27, k.c[32], "blank");
    r.text(48, "EOL at EOF?");
    if (k.eoleof) r.text(77, ""), out_at(0, "yes");
    else r.text(78, ""), out_at(0, "no");
    retval_set_scalar("eoleof", k.eoleof ? 1 : 0);
    r.end();
    r.text(5, "[tab]");
    r.number(27, k.c[9], "tab");
    r.end();
    r.text(5, "[comma] (,)");
    r.number(27, k.c[44], "comma");
    r.text(46, "Length of first 5 lines");
    r.end();
    r.text(3, "Control characters");
    r.text(48, "Line 1");
    r.number(65, k.first[0], "l1");
    r.end();
    const char* const ctlnames[4] = {"binary 0", "CTL excl. \\r, \\n, \\t", "DEL", "Extended (128-159,255)"};
    const long long ctlcounts[4] = {k.c[0], ctl, k.c[127], ext1};
    for (int i = 0; i < 4; ++i) {
        char lab[8];
        std::snprintf(lab, sizeof lab, "Line %d", i + 2);
        char rn[4];
        std::snprintf(rn, sizeof rn, "l%d", i + 2);
        r.text(5, ctlnames[i]);
        r.number(27, ctlcounts[i], nullptr);
        r.text(48, lab);
        r.number(65, k.first[i + 1], rn);
        if (r.end()) return 1;
    }
    retval_set_scalar("ctl", static_cast<double>(k.c[0] + ctl + k.c[127] + ext1));
    r.text(3, "ASCII printable");
    r.end();
    r.text(5, "A-Z");
    r.number(27, sum(k, 65, 90), "uc");
    r.end();
    r.text(5, "a-z");
    r.number(27, sum(k, 97, 122), "lc");
    r.text(46, "File format      ");
    r.text(80 - static_cast<int>(std::strlen(format)), "");
    out_at(0, format);
    retval_set_local("format", format);
    r.end();
    r.text(5, "0-9");
    r.number(27, sum(k, 48, 57), "digit");
    r.end();
    r.text(5, "Special (!@#$ etc.)");
    r.number(27, special, "special");
    r.end();
    r.text(5, "Extended (160-254)");
    r.number(27, sum(k, 160, 254), "extended");
    r.end();
    r.text(27, "");
    vml_at(1, "{hline 15}");
    r.end();
    r.text(3, "Total");
    r.number(27, k.size, "filesize");
    return r.end();
}

void listchars(const counts& k, bool extended)
{
    newline();
    out_at(1, "  Observed were:");
    int col = 0;
    bool first = true;
    for (int v = 0; v < 256; ++v) {
        if (!k.c[v]) continue;
        std::string name = extprform(v, extended);
        if (first || col + 1 + static_cast<int>(name.size()) > 78) {
            newline();
            out_at(1, "    ");
            col = 4;
            first = false;
        }
        out_at(0, " " + name);
        col += 1 + static_cast<int>(name.size());
    }
    newline();
}

int tabchars(const counts& k, bool extended)
{
    newline();
    out_at(1, "  Tabulation (character not listed if unobserved):\n");
    out_at(1, "     Dec Hex  Char        Frequency\n");
    vml_at(1, "     {hline 30}\n");
    for (int v = 0; v < 256; ++v) {
        if (!k.c[v]) continue;
        char line[64];
        std::snprintf(line, sizeof line, "     %03d  %02x  %-5s ", v, v, extprform(v, extended).c_str());
        out_at(1, line);
        sreforms("%15.0gc", static_cast<double>(k.c[v]));
        out_at(0, outbuf);
        if (newline()) return 1;
    }
    vml_at(1, "     {hline 30}\n");
    out_at(1, "     Total          ");
    sreforms("%15.0gc", static_cast<double>(k.size));
    out_at(0, outbuf);
    newline();
    return stopflag ? 1 : 0;
}

int analyze(byte_source& src, long long start, long long to, bool extended, bool tab, bool results)
{
    counts k;
    long long off = start, cur = 0;
    int prev = -1, c;
    while (off < to && (c = src.get()) >= 0) {
        if (++k.size % 65536 == 0 && poll_break()) return 1;
        ++off;
        ++k.c[c];
        if (prev == '\r' && c != '\n') {
            k.endline(cur);
            cur = 0;
        }
        if (c == '\n') {
            if (prev == '\r') ++k.pairs;
            k.endline(cur);
            cur = 0;
        } else {
            ++cur;
        }
        prev = c;
    }
    k.size = off - start;
    if (prev == '\r') {
        k.endline(cur);
        k.eoleof = true;
    } else if (cur > 0) {
        k.endline(cur);
        k.eoleof = false;
    } else {
        k.eoleof = k.size > 0;
    }
    if (summaryreport(k, sfitype(k))) return 1;
    listchars(k, extended);
    if (tab && tabchars(k, extended)) return 1;
    if (results) {
        for (int v = 0; v < 256; ++v) {
            char rn[8];
            std::snprintf(rn, sizeof rn, "c%d", v);
            retval_set_scalar(rn, static_cast<double>(k.c[v]));
        }
    }
    return stopflag ? 1 : 0;
}

// from() and to(): whole numbers from 0 to maxpos.
int getoptpos(const char* name, int minlen, long long dflt, long long* out)
{
    char buf[128];
    findargasis(name, minlen, buf, sizeof buf);
    *out = dflt;
    if (!buf[0]) return 0;
    double v;
    char* end = nullptr;
    v = std::strtod(buf, &end);
    while (end && *end == ' ') ++end;
    if (!buf[0] || (end && *end) || v != static_cast<double>(static_cast<long long>(v)) || v < 0 || v > 9.2233720368547758e18) {
        std::string msg = std::string(name) + " must be between 0 and 9223372036854775807";
        return errline(198, msg);
    }
    *out = v >= 9.2233720368547758e18 ? maxpos : static_cast<long long>(v);
    return 0;
}

}  // namespace

int xdump()
{
    killus();
    static char line[conslen];
    std::snprintf(line, sizeof line, "using %s", c_ptr ? c_ptr : "");
    settok(line);
    resetparse();
    vable = 3;
    ifable = 3;
    oable = 3;
    uable = 1;
    opable = 0;
    wgtable = 3;
    if (int rc = parse()) return rc;
    int dmm = -1;
    {
        double v;
        if (findoptv("dmm", 3, &v, 1, 0) == 1) dmm = static_cast<int>(v);
    }
    findopt("ebcdic", 6, 0);
    bool an = findopt("analyze", 1, 0) == 1;
    bool extended = findopt("extended", 1, 1) == 1;
    bool tab = findopt("tabulate", 3, 0) == 1;
    bool results = findopt("results", 3, 0) == 1;
    if (tab || results) an = true;
    long long from = 0, to = maxpos;
    if (int rc = getoptpos("from", 1, 0, &from)) return rc;
    if (int rc = getoptpos("to", 2, maxpos, &to)) return rc;
    if (int rc = chkopt()) return rc;
    long long start = from > 0 ? 16 * ((from - 1) / 16) : 0;
    if (to < start) return errline(198, {"from() must be <= to()"});
    byte_source src;
    char name[fnlen];
    nxccpy(name, filesp, sizeof name);
    if (dmm < 0) dfltprfx(name);
    if (int rc = bufopen(src, name, start, dmm)) return rc;
    int rc = an ? analyze(src, start, to, extended, tab, results) : dump(src, start, to, extended);
    if (rc) retval_clear();
    return rc;
}
