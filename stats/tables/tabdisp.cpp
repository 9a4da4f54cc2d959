// stats/tables/tabdisp.cpp: tabdisp: values already in memory laid out as a table of one to
// five cell variables by a row, a column and a supercolumn variable, in by() groups. Nothing is
// computed: a cell shows the value at the first sample observation of its row, column,
// supercolumn and by() values. The work is the layout: distinct values, measured texts,
// widths chosen to fit the line, panels, and a supercolumn moved into by() when none fits.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/tables/tables.h"
#include "stats/tables/tables_internal.h"

namespace {

constexpr int poolsize = 3000;   // distinct values over all categorical slots together
constexpr int maxtext = 246;     // longest text a loaded value shows

// Slots of the context: the categorical ones first (row, column, supercolumn, by 1-4).
enum { s_row = 0, s_col = 1, s_sc = 2, s_by = 3, s_cell = 7, nslots = 12, ncat = 7 };

struct table_var {
    int* values = nullptr;                 // distinct values as their first sample observation, display order
    int count = 0;                         // number of distinct values
    int var = 0;                           // variable number, 0 when the slot is empty
    const value_label_table* vl = nullptr; // value labels (numeric variables only)
    char fmt[49] = "";                     // display format of its numbers, "" for strings
    bool isstr = false;                    // string storage type
};

// What one variable shows at one observation.
struct table_value {
    double value = 0;
    std::string text;
    bool special = true;   // not a formatted number: a label, a string, or nothing
    bool isstr = false;
    bool empty = true;     // nothing to show
};

struct table_ctx {
    std::vector<int> sample;    // observation numbers of the sample, increasing
    int pool[poolsize];         // runs of distinct values, one per categorical slot
    int* cursor = pool;         // next free pool entry
    int left = poolsize;        // free pool entries
    int stub = 9, cell = 10, csep = 1, scsep = 2;
    int ncell = 0, nby = 0;
    int mincell = 4, minstub = 4;
    int longest = 0;            // longest cell text over the sample
    int datawidth = 0;          // data area of the current panel, from the blank after the bar
    bool center = false, totals = false, missing = false, concise = false, left_ = false;
    bool dcell = true, dstub = true, dcsep = true, dscsep = true;   // width not given
    bool dotz = false;
    bool firstgroup = true;     // the next by-group header is the first of its panel
    table_var v[nslots];
    char format[49] = "";       // the format() text, "" when not given
};

// The position of a cell: an index into the distinct values of each categorical slot.
struct table_pos {
    int idx[ncat] = {0, 0, 0, 0, 0, 0, 0};
};

// ---- loading values -----------------------------------------------------------------------------

std::string trimblanks(const char* s)
{
    while (*s == ' ') ++s;
    std::string r(s);
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
}

double totalmarker(const table_ctx& t) { return t.dotz ? misval_z : misval; }

void loadtvar(const table_ctx& t, bool stubmode, table_value& r, int slot, int j)
{
    const table_var& tv = t.v[slot];
    r.special = true;
    r.empty = true;
    r.text.clear();
    r.isstr = tv.isstr;
    r.value = 0;
    if (!tv.var) return;
    if (tv.isstr) {
        char buf[nx_strmax + 2];
        r.text = snexum_data(tv.var, j, buf);
        r.empty = r.text.empty();
        return;
    }
    const double x = nexum_data(tv.var, j);
    r.value = x;
    if (stubmode ? x == totalmarker(t) : (x >= misval && !t.missing)) return;
    r.empty = false;
    sreforms(tv.fmt, x);
    r.text = trimblanks(outbuf);
    char lab[maxtext];
    if (tv.vl && vlfindzval(tv.vl, x, lab, maxtext)) r.text = lab;
    else r.special = false;
}

// A categorical text with nothing to show becomes "Total" (totals; returns 1) or its marker.
bool patchtotal(const table_ctx& t, table_value& r, bool totals)
{
    if (!r.special || !r.text.empty()) return false;
    if (totals) {
        r.text = "Total";
        return true;
    }
    r.text = t.dotz && !r.isstr ? ".z" : ".";
    return false;
}

// ---- distinct values --------------------------------------------------------------------------------

// Order of two observations' values of a categorical slot: the total marker comes last.
int cmpr(const table_ctx& t, int slot, int j1, int j2)
{
    const table_var& tv = t.v[slot];
    if (tv.isstr) {
        char a[nx_strmax + 2], b[nx_strmax + 2];
        snexum_data(tv.var, j1, a);
        snexum_data(tv.var, j2, b);
        if (!a[0] || !b[0]) return (a[0] ? -1 : 0) + (b[0] ? 1 : 0);   // the empty string last
        return std::strcmp(a, b);
    }
    const double x = nexum_data(tv.var, j1), y = nexum_data(tv.var, j2);
    if (!t.dotz && (x == misval || y == misval)) {
        if (x == y) return 0;
        return x == misval ? 1 : -1;
    }
    return x < y ? -1 : x > y ? 1 : 0;
}

int setmargin(table_ctx& t, int slot)
{
    table_var& tv = t.v[slot];
    tv.values = t.cursor;
    tv.count = 0;
    if (!tv.var) return 0;
    for (int j : t.sample) {
        int lo = 0, hi = tv.count;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            const int c = cmpr(t, slot, j, tv.values[mid]);
            if (c == 0) {
                lo = -1;
                break;
            }
            if (c < 0) hi = mid;
            else lo = mid + 1;
        }
        if (lo >= 0) {
            if (t.left == 0) return error(134);
            movelblk(tv.values + lo, tv.values + lo + 1, static_cast<size_t>(tv.count - lo) * sizeof(int));
            tv.values[lo] = j;
            ++tv.count;
            ++t.cursor;
            --t.left;
        }
        if (poll_break()) return 1;
    }
    return 0;
}

// ---- measured widths ------------------------------------------------------------------------------------

int findtvarwid(const table_ctx& t, int slot)
{
    int w = 0;
    table_value r;
    for (int k = 0; k < t.v[slot].count; ++k) {
        loadtvar(t, true, r, slot, t.v[slot].values[k]);
        if (t.totals) patchtotal(t, r, true);
        w = std::max(w, text_columns(r.text));
    }
    return w;
}

int setmincellwid(table_ctx& t)
{
    table_value r;
    t.longest = 0;
    for (int j : t.sample) {
        for (int c = 0; c < t.ncell; ++c) {
            loadtvar(t, false, r, s_cell + c, j);
            t.longest = std::max(t.longest, text_columns(r.text));
        }
        if (poll_break()) return 1;
    }
    t.mincell = std::clamp(std::max(t.longest, findtvarwid(t, s_col)), 4, 20);
    return 0;
}

void setminstubwid(table_ctx& t)
{
    int w = findtvarwid(t, s_row);
    for (int b = 0; b < t.nby; ++b) w = std::max(w, findtvarwid(t, s_by + b));
    t.minstub = std::clamp(w, 4, 40);
}

// ---- cells -------------------------------------------------------------------------------------------------

// The first sample observation with the categorical values of the position, or 0.
int findcell(const table_ctx& t, const table_pos& p)
{
    struct key {
        int var;
        bool isstr;
        double x;
        char s[nx_strmax + 2];
    };
    key keys[ncat];
    int nk = 0, start = 0;
    for (int slot = 0; slot < ncat; ++slot) {
        const table_var& tv = t.v[slot];
        if (!tv.var) continue;
        const int j = tv.values[p.idx[slot]];
        start = std::max(start, j);
        key& k = keys[nk++];
        k.var = tv.var;
        k.isstr = tv.isstr;
        if (k.isstr) snexum_data(tv.var, j, k.s);
        else k.x = nexum_data(tv.var, j);
    }
    auto it = std::lower_bound(t.sample.begin(), t.sample.end(), start);
    char buf[nx_strmax + 2];
    for (; it != t.sample.end(); ++it) {
        const int j = *it;
        bool ok = true;
        for (int i = 0; i < nk && ok; ++i) {
            const key& k = keys[i];
            ok = k.isstr ? std::strcmp(snexum_data(k.var, j, buf), k.s) == 0 : nexum_data(k.var, j) == k.x;
        }
        if (ok) return j;
    }
    return 0;
}

bool cellismiss(const table_ctx& t, int slot, int j)
{
    if (!j) return true;
    table_value r;
    loadtvar(t, false, r, slot, j);
    return r.empty;
}

// ---- headers and text pieces ----------------------------------------------------------------------------------

// Texts are cut, padded and centred by the columns they take (textcols.h).
std::string cut(std::string s, int w)
{
    s.resize(text_fit(s, std::max(w, 0)));
    return s;
}

void rjustout(const std::string& s, int w)
{
    dupblnk(w - text_columns(s));
    spout21(s.c_str());
}

void ljustout(const std::string& s, int w)
{
    spout21(s.c_str());
    dupblnk(w - text_columns(s));
}

// Centred in w (cut when longer), the odd blank on the left.
void dspstr(const std::string& text, int w)
{
    const std::string s = cut(text, w);
    const int pad = w - text_columns(s);
    dupblnk(pad - pad / 2);
    spout21(s.c_str());
    dupblnk(pad / 2);
}

std::string getheader(int var, int limit)
{
    char lab[400];
    getvarlab(var, lab);
    std::string h;
    if (lab[0] && text_columns(lab, std::strlen(lab)) <= limit) h = lab;
    else h = limit > 4 ? abvar(varlist[var - 1], limit) : varlist[var - 1];
    return cut(h, limit);
}

std::string getstubheader(const table_ctx& t)
{
    std::string h;
    for (int b = 0; b < t.nby; ++b) {
        if (b) h += ", ";
        h += getheader(t.v[s_by + b].var, 80);
    }
    if (t.nby) h += " and ";
    return h + getheader(t.v[s_row].var, 80);
}

// The text cut at blanks into words packed greedily into lines of at most width columns; a
// longer word fills lines of its own, width columns at a time.
std::vector<std::string> breakintolines(const std::string& text, int width)
{
    std::vector<std::string> lines;
    std::string cur;
    size_t i = 0;
    const size_t n = text.size();
    const size_t w = static_cast<size_t>(std::max(width, 1));
    while (i < n) {
        while (i < n && text[i] == ' ') ++i;
        if (i == n) break;
        size_t e = i;
        while (e < n && text[e] != ' ') ++e;
        std::string word = text.substr(i, e - i);
        i = e;
        while (text_columns(word) > static_cast<int>(w)) {
            if (!cur.empty()) lines.push_back(cur);
            cur.clear();
            // At least one whole character a line, however wide.
            size_t take = text_fit(word, static_cast<int>(w));
            if (!take) take = text_fit(word, 2);
            lines.push_back(word.substr(0, take));
            word.erase(0, take);
        }
        if (word.empty()) continue;
        if (cur.empty()) cur = word;
        else if (text_columns(cur) + 1 + text_columns(word) <= static_cast<int>(w)) cur += " " + word;
        else {
            lines.push_back(cur);
            cur = word;
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

void bar()
{
    c_outlev = 1;
    spoutvbar();
}

// Rules: 1 top, 2 middle, 3 bottom.
void dspdivline(const table_ctx& t, int type)
{
    static const char* const junction[] = {"", "{c TT}", "{c +}", "{c BT}"};
    c_outlev = 1;
    std::string s = "{hline " + std::to_string(t.stub + 1) + "}" + junction[type] + "{hline " +
                    std::to_string(t.datawidth) + "}";
    spoutvmllev(s.c_str());
    newline();
}

void dspblankstub(const table_ctx& t)
{
    c_outlev = 1;
    dupblnk(t.stub + 1);
    bar();
    blnk();
}

// The stub part of header line i of h lines: the stub header aligned to the bottom; then the bar.
void headstub(const table_ctx& t, const std::vector<std::string>& st, int i, int h)
{
    c_outlev = 1;
    const int k = i - (h - static_cast<int>(st.size()));
    if (k < 0) dupblnk(t.stub);
    else if (st.size() == 1) rjustout(st[0], t.stub);
    else ljustout(st[static_cast<size_t>(k)], t.stub);
    blnk();
    bar();
}

// The categorical text of a slot's k-th value as shown.
std::string cattext(const table_ctx& t, int slot, int k, bool* total = nullptr)
{
    table_value r;
    loadtvar(t, true, r, slot, t.v[slot].values[k]);
    const bool tot = patchtotal(t, r, t.totals);
    if (total) *total = tot;
    return r.text;
}

void colvalue(const table_ctx& t, int k)
{
    c_outlev = 1;
    const std::string s = cattext(t, s_col, k);
    if (t.center) dspstr(s, t.cell);
    else rjustout(cut(s, t.cell), t.cell);
}

// Column values first..first+n-1, c blanks between.
void dspcolhead(const table_ctx& t)
{
    for (int k = 0; k < t.v[s_col].count; ++k) {
        if (k) dupblnk(t.csep);
        colvalue(t, k);
    }
}

// ---- body ------------------------------------------------------------------------------------------------------

void dspcell(const table_ctx& t, int slot, int j)
{
    c_outlev = 0;
    const int w = t.cell;
    table_value r;
    if (j) loadtvar(t, false, r, slot, j);
    if (!j || r.empty) {
        if (t.missing && !t.v[slot].isstr) {
            if (t.center) dspstr(".", w);
            else rjustout(".", w);
        } else {
            dupblnk(w);
        }
        return;
    }
    if (r.special) {
        if (t.center) dspstr(r.text, w);
        else rjustout(cut(r.text, w), w);
    } else if (t.center) {
        const int h = std::max(0, (w - t.longest) / 2);
        rjustout(r.text, w - h);
        dupblnk(h);
    } else {
        rjustout(r.text, w);
    }
}

// The row stub of row k: a blank stub line first before "Total" when each row is one line.
void dsprowstub(const table_ctx& t, int k, bool oneline)
{
    bool tot = false;
    table_value r;
    loadtvar(t, true, r, s_row, t.v[s_row].values[k]);
    tot = patchtotal(t, r, t.totals);
    c_outlev = 1;
    if (tot && oneline) {
        dspblankstub(t);
        newline();
    }
    c_outlev = 1;
    if (r.special) {
        const std::string s = cut(r.text, t.stub);
        if (t.left_) ljustout(s, t.stub);
        else rjustout(s, t.stub);
    } else {
        rjustout(r.text, t.stub);
    }
    blnk();
    bar();
    blnk();
}

// The by() lines of a group, after the middle rule unless it is the first group of the panel.
void dspby(table_ctx& t, const table_pos& p)
{
    if (!t.firstgroup) dspdivline(t, 2);
    t.firstgroup = false;
    for (int b = 0; b < t.nby; ++b) {
        const int slot = s_by + b;
        table_value r;
        loadtvar(t, true, r, slot, t.v[slot].values[p.idx[slot]]);
        patchtotal(t, r, t.totals);
        c_outlev = 1;
        ljustout(r.special ? cut(r.text, t.stub) : r.text, t.stub + 1);
        bar();
        newline();
    }
}

void firstby(table_pos& p)
{
    for (int b = 0; b < 4; ++b) p.idx[s_by + b] = 0;
}

// The next by() combination in odometer order, the last by() variable fastest; false after the last.
bool nextby(const table_ctx& t, table_pos& p)
{
    for (int b = t.nby - 1; b >= 0; --b) {
        if (++p.idx[s_by + b] < t.v[s_by + b].count) return true;
        p.idx[s_by + b] = 0;
    }
    return false;
}

// ---- one variable ----------------------------------------------------------------------------------------------

int tab1(table_ctx& t)
{
    const int L = nexum_linewidth, k = t.ncell, s = t.stub;
    auto fits = [&](int w, int c) { return 1 + (L - w - s - 3) / (w + c) >= k; };
    if (t.dcell) {
        int w = std::max(10, t.mincell);
        for (int c = 0; c < k; ++c)
            w = std::max(w, text_columns(getheader(t.v[s_cell + c].var, 80)));
        w = std::min(w, 20);
        if (!fits(w, t.csep) && fits(t.mincell, t.csep)) {
            w = t.mincell;
            while (fits(w + 1, t.csep)) ++w;
        }
        t.cell = w;
    }
    if (t.dcsep) t.csep = fits(t.cell, 2) ? 2 : 1;
    const int w = t.cell, c = t.csep;
    const int per = std::max(1, 1 + (L - s - w - 3) / (w + c));
    const std::vector<std::string> st = breakintolines(getstubheader(t), s);
    for (int first = 0; first < k; first += per) {
        const int n = std::min(per, k - first);
        t.datawidth = w + (n - 1) * (w + c) + 1;
        // header
        newline();
        dspdivline(t, 1);
        const int h = static_cast<int>(st.size());
        for (int i = 0; i < h; ++i) {
            headstub(t, st, i, h);
            if (i == h - 1) {
                blnk();
                for (int q = 0; q < n; ++q) {
                    if (q) dupblnk(c);
                    const std::string hd = getheader(t.v[s_cell + first + q].var, w);
                    if (t.center) dspstr(hd, w);
                    else rjustout(hd, w);
                }
            }
            if (newline()) return 1;
        }
        dspdivline(t, 2);
        // body
        table_pos p;
        firstby(p);
        t.firstgroup = true;
        do {
            dspby(t, p);
            for (int r = 0; r < t.v[s_row].count; ++r) {
                p.idx[s_row] = r;
                const int j = findcell(t, p);
                if (t.concise) {
                    bool all = true;
                    for (int q = 0; q < n && all; ++q) all = cellismiss(t, s_cell + first + q, j);
                    if (all) continue;
                }
                dsprowstub(t, r, true);
                for (int q = 0; q < n; ++q) {
                    if (q) dupblnk(c);
                    dspcell(t, s_cell + first + q, j);
                }
                newline();
                if (poll_break()) return 1;
            }
        } while (nextby(t, p));
        dspdivline(t, 3);
    }
    return 0;
}

// ---- two variables ---------------------------------------------------------------------------------------------

int cur2cols(const table_ctx& t, int s, int w, int c)
{
    return std::min(t.v[s_col].count, 1 + (nexum_linewidth - 3 - s - w) / (w + c));
}

// The rows of a two- or three-variable table for the columns of a panel: cols lists the
// (supercolumn, column) index pairs, gaps[i] the blanks before pair i.
int tabrows(table_ctx& t, const std::vector<std::pair<int, int>>& cols, const std::vector<int>& gaps)
{
    table_pos p;
    firstby(p);
    t.firstgroup = true;
    std::vector<int> obs(cols.size());
    do {
        dspby(t, p);
        bool firstrow = true;
        for (int r = 0; r < t.v[s_row].count; ++r) {
            p.idx[s_row] = r;
            for (size_t i = 0; i < cols.size(); ++i) {
                p.idx[s_sc] = cols[i].first;
                p.idx[s_col] = cols[i].second;
                obs[i] = findcell(t, p);
            }
            if (t.concise) {
                bool all = true;
                for (int cv = 0; cv < t.ncell && all; ++cv)
                    for (size_t i = 0; i < cols.size() && all; ++i) all = cellismiss(t, s_cell + cv, obs[i]);
                if (all) continue;
            }
            if (t.ncell > 1 && !firstrow) {
                dspblankstub(t);
                newline();
            }
            firstrow = false;
            for (int cv = 0; cv < t.ncell; ++cv) {
                if (cv == 0) dsprowstub(t, r, t.ncell == 1);
                else dspblankstub(t);
                for (size_t i = 0; i < cols.size(); ++i) {
                    dupblnk(gaps[i]);
                    dspcell(t, s_cell + cv, obs[i]);
                }
                newline();
            }
            if (poll_break()) return 1;
        }
    } while (nextby(t, p));
    dspdivline(t, 3);
    return 0;
}

int tab2(table_ctx& t)
{
    if (t.dcell) t.cell = t.mincell;
    if (t.dstub) t.stub = t.minstub;
    const int w = t.cell;
    if (t.dcsep) t.csep = cur2cols(t, t.stub, w, 2) >= cur2cols(t, t.stub, w, 1) ? 2 : 1;
    const int c = t.csep;
    if (t.dstub)
        while (t.stub < 9 && cur2cols(t, t.stub + 1, w, c) == cur2cols(t, t.stub, w, c)) ++t.stub;
    const int s = t.stub, m = t.v[s_col].count;
    const int per = std::max(1, 1 + (nexum_linewidth - s - w - 3) / (w + c));
    const std::vector<std::string> st = breakintolines(getstubheader(t), s);
    for (int first = 0; first < m; first += per) {
        const int n = std::min(per, m - first);
        t.datawidth = w + (n - 1) * (w + c) + 1;
        const std::vector<std::string> ch = breakintolines(getheader(t.v[s_col].var, 80), t.datawidth);
        const int h = std::max(static_cast<int>(st.size()), static_cast<int>(ch.size()) + 1);
        newline();
        dspdivline(t, 1);
        for (int i = 0; i < h; ++i) {
            headstub(t, st, i, h);
            if (i == h - 1) {
                blnk();
                for (int q = 0; q < n; ++q) {
                    if (q) dupblnk(c);
                    colvalue(t, first + q);
                }
            } else {
                const int k = i - (h - 1 - static_cast<int>(ch.size()));
                if (k >= 0) dspstr(ch[static_cast<size_t>(k)], t.datawidth);
            }
            if (newline()) return 1;
        }
        dspdivline(t, 2);
        std::vector<std::pair<int, int>> cols;
        std::vector<int> gaps;
        for (int q = 0; q < n; ++q) {
            cols.emplace_back(0, first + q);
            gaps.push_back(q ? c : 0);
        }
        if (int rc = tabrows(t, cols, gaps)) return rc;
    }
    return 0;
}

// ---- three variables -------------------------------------------------------------------------------------------

int cur3cols(const table_ctx& t, int s, int w, int c, int S)
{
    const int m = t.v[s_col].count, q = t.v[s_sc].count;
    const int G = w * m + c * (m - 1);
    int g = 0;
    while (g < q && s + 3 + (g + 1) * G + g * S <= nexum_linewidth) ++g;
    return g;
}

int tab3(table_ctx& t)
{
    if (t.dcell) t.cell = t.mincell;
    if (t.dstub) t.stub = t.minstub;
    if (t.dcsep) t.csep = 1;
    if (t.dscsep) t.scsep = 1;
    auto count = [&] { return cur3cols(t, t.stub, t.cell, t.csep, t.scsep); };
    if (t.dscsep) {
        const int n1 = count();
        t.scsep = 2;
        if (count() < n1) t.scsep = 1;
        if (t.scsep == 2 && t.dcsep) {
            const int n2 = count();
            t.csep = 2;
            if (count() < n2) t.csep = 1;
        }
        if (t.scsep > 1 && t.csep > 1) {
            const int n2 = count();
            for (int S : {4, 3, 2}) {
                t.scsep = S;
                if (count() >= n2) break;
            }
        }
    }
    if (t.dstub)
        while (t.stub < 9 && cur3cols(t, t.stub + 1, t.cell, t.csep, t.scsep) == count()) ++t.stub;
    const int per = count();
    if (per == 0) {
        c_outlev = 1;
        spout21("note: table too wide, ");
        spout21(varlist[t.v[s_sc].var - 1]);
        spout21(" moved to by()");
        newline();
        if (t.nby == 4) return errline(103, {"too many ", "by() variables"});
        t.v[s_by + t.nby] = t.v[s_sc];
        ++t.nby;
        t.v[s_sc] = table_var();
        setminstubwid(t);
        return tab2(t);
    }
    const int s = t.stub, w = t.cell, c = t.csep, S = t.scsep;
    const int m = t.v[s_col].count, q = t.v[s_sc].count;
    const int E = w + (m - 1) * (w + c);
    const std::vector<std::string> st = breakintolines(getstubheader(t), s);
    const std::string text = getheader(t.v[s_sc].var, 80) + " and " + getheader(t.v[s_col].var, 80);
    for (int first = 0; first < q; first += per) {
        const int p = std::min(per, q - first);
        t.datawidth = p * (S + E) - S + 1;
        const std::vector<std::string> tl = breakintolines(text, t.datawidth);
        const int h = std::max(static_cast<int>(st.size()), static_cast<int>(tl.size()) + 2);
        newline();
        dspdivline(t, 1);
        for (int i = 0; i < h; ++i) {
            headstub(t, st, i, h);
            if (i == h - 2) {
                blnk();
                for (int g = 0; g < p; ++g) {
                    if (g) dupblnk(S);
                    std::string v = cattext(t, s_sc, first + g);
                    int F = E - text_columns(v);
                    // A value too long for its rule keeps a short rule on each side.
                    if (F <= 3) {
                        v = cut(v, E < 5 ? E - 2 : E - 4);
                        F = E - text_columns(v);
                    }
                    c_outlev = 1;
                    if (F - F / 2 - 1 > 0) spoutvmllev(("{hline " + std::to_string(F - F / 2 - 1) + "}").c_str());
                    blnk();
                    spout21(v.c_str());
                    blnk();
                    if (F / 2 - 1 > 0) spoutvml(("{hline " + std::to_string(F / 2 - 1) + "}").c_str());
                }
            } else if (i == h - 1) {
                blnk();
                for (int g = 0; g < p; ++g) {
                    if (g) dupblnk(S);
                    dspcolhead(t);
                }
            } else {
                const int k = i - (h - 2 - static_cast<int>(tl.size()));
                if (k >= 0) dspstr(tl[static_cast<size_t>(k)], t.datawidth);
            }
            if (newline()) return 1;
        }
        dspdivline(t, 2);
        std::vector<std::pair<int, int>> cols;
        std::vector<int> gaps;
        for (int g = 0; g < p; ++g)
            for (int k = 0; k < m; ++k) {
                cols.emplace_back(first + g, k);
                gaps.push_back(k ? c : g ? S : 0);
            }
        if (int rc = tabrows(t, cols, gaps)) return rc;
    }
    return 0;
}

// ---- formats -----------------------------------------------------------------------------------------------------

// The display format of a numeric variable limited to width: the format() text in place of
// the variable's own unless that is a date format; a wider one is narrowed.
int makeformat(int var, int width, const char* ftext, char* out)
{
    format_spec spec;
    const char* vf = fmtlist[var - 1];
    if (chkfmt(vf, 3, &spec)) return error(120);
    std::string f = vf;
    if (ftext[0] && spec.type != 't') {
        f = ftext;
        chkfmt(f.c_str(), 3, &spec);
    }
    if (spec.width > width) {
        if (spec.type == 't') {
            char buf[16];
            f = fmttchopped(buf, spec.dunit, width);
        } else {
            const size_t dot = f.find('.');
            std::string g;
            if (dot != std::string::npos) g = "%" + std::to_string(width) + f.substr(dot);
            if (g.empty() || chkfmt(g.c_str(), 1, nullptr)) g = "%" + std::to_string(std::min(width, 9)) + ".0g";
            f = g;
        }
    }
    std::snprintf(out, 49, "%s", f.c_str());
    return 0;
}

int setformats(table_ctx& t, int stubw, int cellw)
{
    for (int slot = 0; slot < nslots; ++slot) {
        table_var& tv = t.v[slot];
        tv.vl = nullptr;
        tv.fmt[0] = '\0';
        tv.isstr = false;
        if (!tv.var) continue;
        if (isstrtype(typlist[tv.var - 1])) {
            tv.isstr = true;
            continue;
        }
        const char* lab = lbllist[tv.var - 1];
        tv.vl = lab[0] ? vlfind(lab) : nullptr;
        const bool cell = slot >= s_cell;
        if (int rc = makeformat(tv.var, cell ? cellw : stubw, cell ? t.format : "", tv.fmt)) return rc;
    }
    return 0;
}

int fmtwidth(int var) { return std::max(0, nxfmtwidth(fmtlist[var - 1])); }

// Reads an integer width option; *given tells whether it was typed.
int widthopt(const char* name, int minlen, int dflt, bool* dfltflag)
{
    const int v = findopta(name, minlen, INT_MIN);
    *dfltflag = v == INT_MIN;
    return v == INT_MIN ? dflt : v;
}

int nxtable_u(table_ctx& t)
{
    vable = 1;
    byable = 0;
    opable = 0;
    if (int rc = parse()) return rc;
    if (lnvar > 3) return error(103);
    if (byvar) resetopt();
    int32_t arr[5];
    t.nby = findvlist("by", 2, arr, 4);
    for (int b = 0; b < t.nby; ++b) t.v[s_by + b].var = arr[b];
    t.ncell = findvlist("cellvar", 1, arr, 5);
    for (int c = 0; c < t.ncell; ++c) t.v[s_cell + c].var = arr[c];
    t.stub = widthopt("stubwidth", 5, 9, &t.dstub);
    t.cell = widthopt("cellwidth", 5, 10, &t.dcell);
    t.csep = widthopt("csepwidth", 4, 1, &t.dcsep);
    t.scsep = widthopt("scsepwidth", 5, 2, &t.dscsep);
    if (int rc = chkrange("stubwidth", t.stub, 4, 40)) return rc;
    if (int rc = chkrange("cellwidth", t.cell, 4, 20)) return rc;
    if (int rc = chkrange("csepwidth", t.csep, 1, 10)) return rc;
    if (int rc = chkrange("scsepwidth", t.scsep, 1, 10)) return rc;
    t.center = findopt("center", 3, 0);
    t.totals = findopt("totals", 1, 0);
    t.left_ = findopt("left", 1, 0);
    char fbuf[49];
    findargn("format", 1, fbuf, 49, 1);
    int stubw = t.stub, cellw = t.cell;
    if (fbuf[0]) {
        format_spec spec;
        if (chkfmt(fbuf, 1, &spec)) return error(120);
        if (t.dcell && spec.width > cellw) cellw = std::min(spec.width, 20);
        std::snprintf(t.format, sizeof t.format, "%s", fbuf);
    }
    t.missing = findopt("missing", 1, 0);
    t.concise = findopt("concise", 3, 0);
    t.dotz = findopt("dotz", 4, 0);
    if (int rc = chkopt()) return rc;
    if (t.ncell == 0) return required("cellvar()");
    for (int i = 0; i < lnvar; ++i) t.v[s_row + i].var = varlist_vr[i];

    if (t.dstub) {
        if (!isstrtype(typlist[t.v[s_row].var - 1])) stubw = std::max(stubw, fmtwidth(t.v[s_row].var));
        for (int b = 0; b < t.nby; ++b) stubw = std::max(stubw, fmtwidth(t.v[s_by + b].var));
        stubw = std::min(stubw, 40);
    }
    if (t.dcell) {
        for (int c = 0; c < t.ncell; ++c) cellw = std::max(cellw, fmtwidth(t.v[s_cell + c].var));
        cellw = std::min(cellw, 20);
    }
    if (int rc = setformats(t, stubw, cellw)) return rc;

    for (int j = nobs1; j <= nobs2; ++j) {
        if (selobs(j)) t.sample.push_back(j);
        if (poll_break()) return 1;
    }
    if (t.sample.empty()) {
        error(2000);
        return 2000;
    }
    for (int slot = 0; slot < ncat; ++slot)
        if (int rc = setmargin(t, slot)) return rc;
    if (int rc = setmincellwid(t)) return rc;
    setminstubwid(t);
    if (t.dstub) t.stub = std::max(9, t.minstub);

    outlev_guard lev;
    if (lnvar == 1) return tab1(t);
    if (lnvar == 2) return tab2(t);
    return tab3(t);
}

}  // namespace

int nxtable()
{
    table_ctx t;
    return nxtable_u(t);
}
