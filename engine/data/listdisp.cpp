// engine/data/listdisp.cpp: the display layout of list, in which each observation is a box of
// its own. The box is planned once as a character picture, translated into a small op program,
// and the program is run per observation, for the header and per summary line.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/list.h"
#include "engine/interp/commands.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

namespace {

struct pic_line {
    int obswidth;
    int len;
    char cur[256];
    char next[256];
};

struct dipgm {
    std::vector<unsigned char> buf;
    int length = 0;
    int capacity = 0;
};

int addop(dipgm& p, int op)
{
    if (p.length >= p.capacity) {
        char b[32];
        std::snprintf(b, sizeof b, "%d", p.length);
        outlev_guard lev(3);
        std::string m = "{p}Area for internal area alloc2 needs to be larger than ";
        m += b;
        m += ". This should not happen but, to get around the problem, you can specify option ALLOC2(#) "
             "with a value larger than ";
        m += b;
        m += ".{p_end}\n";
        spoutvml(m.c_str());
        return 1000;
    }
    p.buf[p.length++] = static_cast<unsigned char>(op);
    return 0;
}

int natural(const list_columns& s, int first, int last)
{
    int w = s.obswidth + 5 + s.cols[first].width;
    for (int c = first + 1; c < last; ++c) w += s.cols[c].width + 3;
    return w;
}

}  // namespace

// The first column of the block after the one starting at first; its natural width to *width.
int topci(const list_columns& s, int first, int obswidth, int linesize, int* width)
{
    int w = obswidth + 5 + s.cols[first].width;
    int c = first + 1;
    while (c < s.count && w + s.cols[c].width + 3 <= linesize) w += s.cols[c++].width + 3;
    *width = w;
    return c;
}

namespace {

// Kinds: 0 cell row frame, 1 top border, 2 border between blocks, 3 bottom border.
void init_line(char* line, int kind, int a, int len)
{
    std::memset(line, ' ', 256);
    line[0] = '%';
    static const char lefts[] = "|(<[", rights[] = "|)>]";
    line[a + 1] = lefts[kind];
    for (int i = a + 2; i < len - 1; ++i) line[i] = kind == 0 ? ' ' : '-';
    line[len - 1] = rights[kind];
    line[len] = '\0';
}

void fill_line1_adj0(pic_line& pl, const list_columns& s, int first, int last, int nat)
{
    int a = pl.obswidth;
    init_line(pl.next, 0, a, pl.len);
    int e = pl.len - nat;
    int p = a + 2;
    for (int c = first; c < last; ++c) {
        int q = e / (last - c);
        e -= q;
        int w = s.cols[c].width;
        for (int i = 0; i < q / 2; ++i) pl.next[p++] = '_';
        pl.next[p++] = '_';
        pl.next[p++] = 'B';
        p += w - 1;
        pl.next[p++] = '_';
        for (int i = 0; i < q - q / 2; ++i) pl.next[p++] = '_';
        pl.next[p++] = '|';
    }
}

void join_lines(char* u, char* l, int len)
{
    for (int i = 0; i < len; ++i) {
        if (l[i] != '-') continue;
        if (u[i] == '(') l[i] = '[';
        else if (u[i] == ')') l[i] = ']';
        else if (std::strchr("+<>T|", u[i])) l[i] = '=';
    }
    for (int i = 0; i < len; ++i) {
        if (u[i] == '=' && std::strchr("=[]|", l[i])) u[i] = '+';
        else if (u[i] == '-' && std::strchr("+<=>|", l[i])) u[i] = 'T';
        else if (u[i] == '-' && l[i] == '[') u[i] = '(';
        else if (u[i] == '-' && l[i] == ']') u[i] = ')';
    }
}

int trans_line0(dipgm& p, const char* line, int len, char cell)
{
    for (int i = 0; i < len;) {
        char ch = line[i];
        int rc = 0;
        if (ch == ' ') {
            ++i;
            continue;
        }
        if (std::strchr("#%()+<=>T[]", ch)) {
            rc = addop(p, ch);
            ++i;
        } else if (ch == '-' || ch == '_') {
            int n = 0;
            while (i + n < len && line[i + n] == ch) ++n;
            if (ch == '_' && n == 1) rc = addop(p, 'c');
            else if (!(rc = addop(p, ch == '-' ? 'd' : 'e'))) rc = addop(p, n);
            i += n;
        } else if (ch == 'B') {
            if (cell == 'f') return 91002;
            rc = addop(p, cell);
            ++i;
        } else if (ch == '|') {
            bool lj = i > 0 && std::strchr("(+-<=T[", line[i - 1]);
            bool rj = i + 1 < len && line[i + 1] && std::strchr(")+-=>T]", line[i + 1]);
            rc = addop(p, lj && rj ? '+' : lj ? '>' : rj ? '<' : '|');
            ++i;
        } else {
            return 91001;
        }
        if (rc) return rc;
    }
    return addop(p, 'a');
}

int distrategy(const list_options& o, const list_columns& s, dipgm& p)
{
    if (s.count == 0) return addop(p, 'b');
    pic_line pl;
    pl.obswidth = s.obswidth;
    int a = pl.obswidth;
    std::vector<int> starts;
    int len = 0;
    for (int f = 0; f < s.count;) {
        int w;
        int nx = topci(s, f, a, o.linesize, &w);
        starts.push_back(f);
        len = std::max(len, w);
        f = nx;
    }
    starts.push_back(s.count);
    pl.len = std::min(len, 255);
    bool sephdr = o.header_every != 0;
    init_line(pl.next, 1, a, pl.len);
    int rc = 0;
    for (size_t b = 0; b + 1 < starts.size(); ++b) {
        int first = starts[b], last = starts[b + 1];
        std::memcpy(pl.cur, pl.next, sizeof pl.cur);
        fill_line1_adj0(pl, s, first, last, natural(s, first, last));
        join_lines(pl.cur, pl.next, pl.len);
        if (b == 0) pl.next[0] = '#';
        if ((rc = trans_line0(p, pl.cur, pl.len, 'f'))) return rc;
        if (!sephdr) {
            std::memcpy(pl.cur, pl.next, sizeof pl.cur);
            if ((rc = trans_line0(p, pl.cur, pl.len, 'V'))) return rc;
            pl.next[0] = '%';
            std::memcpy(pl.cur, pl.next, sizeof pl.cur);
        } else {
            std::memcpy(pl.cur, pl.next, sizeof pl.cur);
            pl.next[0] = '%';
        }
        init_line(pl.next, b + 2 == starts.size() ? 3 : 2, a, pl.len);
        join_lines(pl.cur, pl.next, pl.len);
        if ((rc = trans_line0(p, pl.cur, pl.len, 'D'))) return rc;
        std::memcpy(pl.cur, pl.next, sizeof pl.cur);
    }
    if ((rc = trans_line0(p, pl.cur, pl.len, 'f'))) return rc;
    if ((rc = addop(p, 'b'))) return rc;
    if (o.debug) {
        char b[64];
        std::snprintf(b, sizeof b, "using %d for dipgm", p.length + 1);
        c_outlev = 0;
        spout21(b);
        newline();
    }
    return 0;
}

int display2_obs(const dipgm& p, const list_options& o, const list_columns& s, int k)
{
    char b[32];
    int vcol = 0, dcol = 0;
    c_outlev = 1;
    newline();
    for (int i = 0; i < p.length; ++i) {
        int op = p.buf[i];
        if (op <= '"' || op >= '}') return 91003;
        c_outlev = 1;
        switch (op) {
        case '#':
            display_obsno(o, s, k);
            c_outlev = 1;
            spout21(" ");
            break;
        case 'c': spout21(" "); break;
        case '%': dupblnk(s.obswidth + 1); break;
        case 'd':
            std::snprintf(b, sizeof b, "{hline %d}", p.buf[++i]);
            spoutvmllev(b);
            break;
        case 'e': dupblnk(p.buf[++i]); break;
        case '(': spoutvmllev("{c TLC}"); break;
        case ')': spoutvmllev("{c TRC}"); break;
        case '[': spoutvmllev("{c BLC}"); break;
        case ']': spoutvmllev("{c BRC}"); break;
        case '<': spoutvmllev("{c LT}"); break;
        case '>': spoutvmllev("{c RT}"); break;
        case 'T': spoutvmllev("{c TT}"); break;
        case '=': spoutvmllev("{c BT}"); break;
        case '+': spoutvmllev("{c +}"); break;
        case '|': spoutvmllev("{c |}"); break;
        case 'V': {
            if (stopflag) return stopflag;
            int c = vcol++;
            if (k < 0 && c == o.labvar_pos) dupblnk(s.cols[c].width);
            else spout21(getname(o, s, c));
            break;
        }
        case 'D': {
            if (stopflag) return stopflag;
            int c = dcol++;
            if (k == 0) {
                spout21(getname(o, s, c));
            } else if (k > 0) {
                c_outlev = 0;
                spout21(getvalue(o, s, c, k));
            } else {
                unsigned char lev;
                const char* t = getsumvalue(o, s, c, k, &lev);
                c_outlev = lev;
                spout21(t);
            }
            break;
        }
        case 'a': newline(); break;
        case 'b': return 0;
        default: return 91003;
        }
    }
    return 0;
}

int display2_u(const list_options& o, const list_columns& s, dipgm& p)
{
    if (int rc = distrategy(o, s, p)) return rc;
    bool sephdr = o.header_every != 0;
    bool hdr = sephdr && o.header;
    if (hdr)
        if (int rc = display2_obs(p, o, s, 0)) return rc;
    int n = 0;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (!list_selected(j)) continue;
        if (o.header_every > 0 && n > 0 && n % o.header_every == 0) {
            c_outlev = 1;
            newline();
            if (int rc = display2_obs(p, o, s, 0)) return rc;
        }
        if (int rc = display2_obs(p, o, s, j)) return rc;
        ++n;
        if (s.is_constants) break;
    }
    if (o.any_sums && !s.is_constants) {
        if (o.header_every > 0 && n > 0 && n % o.header_every == 0) {
            c_outlev = 1;
            newline();
            if (int rc = display2_obs(p, o, s, 0)) return rc;
        }
        if (o.want_mean)
            if (int rc = display2_obs(p, o, s, list_mean)) return rc;
        if (o.want_sum)
            if (int rc = display2_obs(p, o, s, list_sum)) return rc;
        if (o.want_n)
            if (int rc = display2_obs(p, o, s, list_n)) return rc;
    }
    return 0;
}

}  // namespace

int display2(const list_options& o, const list_columns& s0)
{
    // A column whose box alone would pass the 255 characters of a picture line is narrowed to
    // fit; its cells are then cut like any over-long cell.
    list_columns s = s0;
    int maxw = 255 - s.obswidth - 5;
    for (auto& c : s.cols)
        if (c.width > maxw) c.width = std::max(maxw, 1);
    dipgm p;
    bool sephdr = o.header_every != 0;
    p.capacity = o.alloc2 > 0 ? o.alloc2 : s.count * (sephdr ? 18 : 27) + 510;
    if (o.debug) {
        char b[64];
        std::snprintf(b, sizeof b, "allocating %d to dipgm", p.capacity);
        c_outlev = 0;
        spout21(b);
        newline();
    }
    p.buf.assign(static_cast<size_t>(p.capacity), 0);
    return display2_u(o, s, p);
}
