// engine/data/listcmd.cpp: the list command: options, the column model and widths, observation
// numbers, summary lines, the box of constant variables and the table layout.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/data/list.h"
#include "engine/expr/expr.h"
#include "engine/interp/commands.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

namespace {

std::string cellbuf;   // the text handed out by the column printers

// The value of column c at obs (operated elements through their recipe).
double colvalue(const list_col& c, int obs)
{
    return c.pos >= 0 ? rnexum_data(c.pos, obs) : nexum_data(c.var, obs);
}

bool leftfmt(int var) { return fmtlist[var - 1][1] == '-'; }

// Unjustified, uncut text of a cell into dest (at least 512 bytes); returns the columns it takes.
int rawcell(const list_options& o, const list_col& c, int obs, char* dest)
{
    int v = c.var;
    if (isstrtype(typlist[v - 1])) {
        snexum_data(v, obs, dest);
        return text_columns(dest, std::strlen(dest));
    }
    double x = colvalue(c, obs);
    if (!o.dotz && x == misval_z) {
        dest[0] = '\0';
        return 0;
    }
    if (!(c.labels && vlfindzval(c.labels, x, dest, 512))) {
        sreforms(fmtlist[v - 1], x);
        std::strcpy(dest, outbuf);
    }
    char* b = skipblnk(dest);
    if (b != dest) std::memmove(dest, b, std::strlen(b) + 1);
    trimblnk(dest);
    return text_columns(dest, std::strlen(dest));
}

// Cuts text to width columns (the last two becoming "..") and justifies it into cellbuf.
char* justify(const char* text, int width, bool left)
{
    const size_t len = std::strlen(text);
    if (width > 510) width = 510;
    cellbuf.clear();
    if (text_columns(text, len) > width) {
        // The dots follow what is kept; a wide character that did not fit leaves a blank after.
        const int dots = width >= 2 ? 2 : 0;
        cellbuf.assign(text, text_fit(text, len, width - dots));
        cellbuf.append(static_cast<size_t>(dots), '.');
        cellbuf.append(static_cast<size_t>(std::max(0, width - text_columns(cellbuf))), ' ');
    } else {
        text_pad(cellbuf, std::string_view(text, len), width, left);
    }
    return cellbuf.data();
}

// The summary text of a column before justification.
void sumtext(const list_columns& s, int c, int kind, char* dest)
{
    const list_accum& a = s.sums[c];
    const char* fmt = fmtlist[s.cols[c].var - 1];
    if (kind == list_n) sreforms("%20.0gc", a.count);
    else if (kind == list_sum) sreforms(fmt, a.sum);
    else sreforms(fmt, a.count ? a.sum / a.count : misval);
    char* b = skipblnk(outbuf);
    std::strcpy(dest, b);
    trimblnk(dest);
}

int kindbit(int kind) { return kind == list_mean ? 1 : kind == list_sum ? 2 : 4; }

// Header text of a column, abbreviated to width.
std::string headertext(const list_options& o, const list_col& c, int width)
{
    if (o.subvarname) {
        const char* t = nxcharptr(varlist[c.var - 1], "varname");
        std::string ch = t ? t : "";
        if (!ch.empty()) {
            if (width >= 1 && width <= 32) ch.resize(text_fit(ch, width));
            return ch;
        }
    }
    if (c.pos >= 0) return tsabvar(realopvarname(c.pos), width);
    return abvar(varlist[c.var - 1], width);
}

}  // namespace

bool list_selected(int obs) { return !ifclause || selobs(obs); }

int list_obsnumber(const list_options& o, int obs) { return o.absolute ? obs : obs - nobss1 + 1; }

char* getvalue(const list_options& o, const list_columns& s, int c, int obs)
{
    const list_col& col = s.cols[c];
    char raw[512];
    rawcell(o, col, obs, raw);
    bool left = col.left || leftfmt(col.var);
    return justify(raw, col.width, left);
}

char* getsumvalue(const list_options& o, const list_columns& s, int c, int kind, unsigned char* level)
{
    const list_col& col = s.cols[c];
    *level = 0;
    if (c == o.labvar_pos && !s.is_constants) {
        *level = 1;
        return justify(kind == list_mean ? "Mean" : kind == list_sum ? "Sum" : "N", col.width, false);
    }
    char t[512] = "";
    if (!s.sumflags.empty() && (s.sumflags[c] & kindbit(kind))) sumtext(s, c, kind, t);
    return justify(t, col.width, leftfmt(col.var));
}

char* getname(const list_options&, const list_columns& s, int c)
{
    const list_col& col = s.cols[c];
    return justify(col.head.c_str(), col.width, col.left || leftfmt(col.var));
}

int display_obsno(const list_options& o, const list_columns& s, int obs)
{
    char b[64];
    c_outlev = 1;
    if (obs > 0 && s.show_obs) {
        std::snprintf(b, sizeof b, o.obsfmt, list_obsnumber(o, obs));
        return spout21(b);
    }
    if (obs < 0 && o.any_sums && o.labvar_pos < 0 && !s.is_constants) {
        const char* w = obs == list_mean ? "Mean" : obs == list_sum ? "Sum" : "N";
        std::snprintf(b, sizeof b, "%*s", s.obswidth, w);
        return spout21(b);
    }
    return dupblnk(s.obswidth);
}

namespace {

// Column widths (format widths, then with compress the widths of the data).
int setdesc(list_options& o, list_columns& s)
{
    if (!o.clean) {
        int room = o.linesize - s.obswidth - 5;
        if (room <= 2) {
            if (o.strwidth == 0 || o.strwidth > 3) o.strwidth = 3;
        } else if (room <= 245) {
            if (o.strwidth == 0 || o.strwidth > room) o.strwidth = room;
        }
    }
    for (int c = 0; c < s.count; ++c) {
        list_col& col = s.cols[c];
        int v = col.var;
        int m = strfmtwid(fmtlist[v - 1]);
        bool isstr = isstrtype(typlist[v - 1]);
        col.labels = (o.label && !isstr && lbllist[v - 1][0]) ? vlfind(lbllist[v - 1]) : nullptr;
        if (o.compress) {
            m = 0;
            char t[512];
            for (int j = nobs1; j <= nobs2; ++j) {
                if (poll_break()) return 1;
                if (!list_selected(j)) continue;
                m = std::max(m, rawcell(o, col, j, t));
                if (s.is_constants) break;
            }
            if (!s.sumflags.empty() && s.sumflags[c])
                for (int k : {list_mean, list_sum, list_n})
                    if (s.sumflags[c] & kindbit(k)) {
                        sumtext(s, c, k, t);
                        m = std::max(m, text_columns(t, std::strlen(t)));
                    }
            if (m < 1) m = 1;
            if ((isstr || col.labels) && o.strwidth && m > o.strwidth) {
                m = o.strwidth;
                col.left = true;
            }
        } else if (isstr && o.strwidth && m > o.strwidth) {
            m = o.strwidth;
            col.left = true;
        }
        if (c == o.labvar_pos && !s.is_constants && m < 4) m = 4;
        int hw = std::max(m, o.abbrev);
        col.head = headertext(o, col, hw);
        col.width = std::max({m, text_columns(col.head), 1});
    }
    return 0;
}

int selmethod(const list_options& o, const list_columns& s)
{
    if (o.method == 0) return 1;
    if (o.method == 1) return 2;
    if (s.count == 0) return 1;
    int w = s.obswidth + 5 + s.cols[0].width;
    for (int c = 1; c < s.count; ++c) w += s.cols[c].width + 3;
    return w <= o.linesize ? 1 : 2;
}

// One horizontal line: kind 0 top, 1 middle, 2 bottom.
void divline(const list_options& o, const list_columns& s, int kind)
{
    if (o.clean) return;
    static const char* const ends[3][2] = {{"{c TLC}", "{c TRC}"}, {"{c LT}", "{c RT}"}, {"{c BLC}", "{c BRC}"}};
    static const char* const junc[3][2] = {{"{c -}", "{c TT}"}, {"{c -}", "{c +}"}, {"{c -}", "{c BT}"}};
    c_outlev = 1;
    dupblnk(s.obswidth + 1);
    std::string b = ends[kind][0];
    char h[32];
    for (int c = 0; c < s.count; ++c) {
        std::snprintf(h, sizeof h, "{hline %d}", s.cols[c].width + 2);
        b += h;
        b += c + 1 < s.count ? junc[kind][o.divider] : ends[kind][1];
    }
    b += '\n';
    spoutvmllev(b.c_str());
}

// One row: obs > 0 an observation, 0 the names, or a summary kind.
int line1(const list_options& o, const list_columns& s, int obs)
{
    display_obsno(o, s, obs);
    c_outlev = 1;
    if (o.clean) spoutvml("  ");
    else spoutvmllev(" {c |}");
    for (int c = 0; c < s.count; ++c) {
        c_outlev = 1;
        spout21(" ");
        const char* t;
        unsigned char lev = 0;
        if (obs > 0) t = getvalue(o, s, c, obs);
        else if (obs == 0) {
            t = getname(o, s, c);
            lev = 1;
        } else t = getsumvalue(o, s, c, obs, &lev);
        c_outlev = lev;
        spout21(t);
        c_outlev = 1;
        // A bar takes the text colour; blanks need none.
        const bool last = c + 1 == s.count;
        const bool bar = !o.clean && (last || o.divider);
        if (bar) spoutvmllev(" {c |}");
        else spoutvml(last ? " " : "  ");
    }
    return newline();
}

void headerblock(const list_options& o, const list_columns& s)
{
    if (o.header) {
        c_outlev = 1;
        newline();
        divline(o, s, 0);
        line1(o, s, 0);
        divline(o, s, 1);
    } else {
        divline(o, s, 0);
    }
}

bool sepby_differs(const list_options& o, int a, int b)
{
    for (int k = 0; k < o.nsepby; ++k) {
        int v = o.sepby[k];
        if (isstrtype(typlist[v - 1])) {
            char x[strslot], y[strslot];
            if (std::strcmp(snexum_data(v, a, x), snexum_data(v, b, y)) != 0) return true;
        } else {
            double x = nexum_data(v, a), y = nexum_data(v, b);
            if (std::memcmp(&x, &y, sizeof x) != 0) return true;
        }
    }
    return false;
}

int display1(const list_options& o, const list_columns& s)
{
    headerblock(o, s);
    int inrow = 0;      // rows since the last header
    int ingroup = 0;    // rows in the current separator group
    int groupfirst = 0; // first observation of the current sepby group
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (!list_selected(j)) continue;
        if (o.header_every > 0 && inrow == o.header_every) {
            divline(o, s, 2);
            headerblock(o, s);
            inrow = ingroup = 0;
            groupfirst = 0;
        }
        if (o.nsepby > 0) {
            if (groupfirst && sepby_differs(o, j, groupfirst)) {
                divline(o, s, 1);
                groupfirst = j;
            }
            if (!groupfirst) groupfirst = j;
        } else if (o.sep > 0) {
            if (ingroup == o.sep) {
                divline(o, s, 1);
                ingroup = 0;
            }
        }
        line1(o, s, j);
        if (stopflag) return 1;
        ++inrow;
        ++ingroup;
        if (s.is_constants) break;
    }
    if (o.any_sums && !s.is_constants) {
        divline(o, s, 1);
        if (o.want_mean) line1(o, s, list_mean);
        if (o.want_sum) line1(o, s, list_sum);
        if (o.want_n) line1(o, s, list_n);
    }
    divline(o, s, 2);
    return 0;
}

int print_set(list_options& o, list_columns& s)
{
    if (int rc = setdesc(o, s)) return rc;
    return selmethod(o, s) == 1 ? display1(o, s) : display2(o, s);
}

bool same_value(const list_col& c, int a, int b)
{
    if (isstrtype(typlist[c.var - 1])) {
        char x[strslot], y[strslot];
        return std::strcmp(snexum_data(c.var, a, x), snexum_data(c.var, b, y)) == 0;
    }
    double x = colvalue(c, a), y = colvalue(c, b);
    return std::memcmp(&x, &y, sizeof x) == 0;
}

// The first selected observation that differs from the first selected one, or -1 on Break;
// 0 when the column is constant.
int first_difference(const list_col& c)
{
    int first = 0;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return -1;
        if (!list_selected(j)) continue;
        if (!first) first = j;
        else if (!same_value(c, first, j)) return j;
    }
    return 0;
}

// A summary option: bit for every numeric column, or for the variables listed.
int sumoption(const char* name, int minlen, int bit, std::vector<unsigned char>& flags,
              const std::vector<list_col>& cols, bool& any)
{
    int32_t arr[1000];
    int n = 0;
    int k = findopt(name, minlen, 0);
    if (k == 1) {
        for (size_t c = 0; c < cols.size(); ++c)
            if (!isstrtype(typlist[cols[c].var - 1])) {
                flags[c] |= static_cast<unsigned char>(bit);
                any = true;
            }
        return 0;
    }
    n = findvlist(name, minlen, arr, 1000);
    for (int i = 0; i < n; ++i) {
        int v = arr[i];
        int at = -1;
        for (size_t c = 0; c < cols.size() && at < 0; ++c)
            if (cols[c].var == v && cols[c].pos < 0) at = static_cast<int>(c);
        if (at < 0) {
            std::string a = std::string(name) + "() variable ";
            return errline(111, {a.c_str(), varlist[v - 1], " not in varlist"});
        }
        if (isstrtype(typlist[v - 1])) {
            std::string a = std::string("may not specify ") + name + "() for string variable ";
            return errline(109, {a.c_str(), varlist[v - 1]});
        }
        flags[at] |= static_cast<unsigned char>(bit);
        any = true;
    }
    return 0;
}

void getobsfmt(list_options& o)
{
    int last = nobs2;
    int w;
    if (last < 1000) w = 3;
    else if (last <= 9999) w = 4;
    else if (last <= 99999) w = 5;
    else if (last <= 999999) w = 6;
    else if (last <= 9999999) w = 7;
    else w = 8;
    if (w == 3 && o.any_sums && o.labvar_pos < 0) w = 4;
    std::snprintf(o.obsfmt, sizeof o.obsfmt, "%%%dd.", w);
    o.obswidth = w + 1;
}

}  // namespace

int nxlist_u(list_options& o, list_columns& main, list_columns& cons)
{
    if (cons.count > 0) {
        if (int rc = setdesc(o, cons)) return rc;
        for (int c = 0; c < cons.count; ++c) {
            int d = first_difference(cons.cols[c]);
            if (d < 0) return 1;
            if (d > 0) return errline(459, {varlist[cons.cols[c].var - 1], " not constant"});
        }
        int rc = selmethod(o, cons) == 1 ? display1(o, cons) : display2(o, cons);
        if (rc) return rc;
        if (main.count == 0) {
            int n = 0;
            for (int j = nobs1; j <= nobs2; ++j)
                if (list_selected(j)) ++n;
            char b[96];
            std::snprintf(b, sizeof b, "(no variables vary in %d observation%s)", n, n == 1 ? "" : "s");
            c_outlev = 1;
            dupblnk(cons.obswidth + 1);
            spout21(b);
            newline();
            return 0;
        }
    }
    if (!main.sumflags.empty()) {
        for (int j = nobs1; j <= nobs2; ++j) {
            if (poll_break()) return 1;
            if (!list_selected(j)) continue;
            for (int c = 0; c < main.count; ++c) {
                if (!main.sumflags[c]) continue;
                double x = colvalue(main.cols[c], j);
                if (x < misval) {
                    main.sums[c].sum += x;
                    ++main.sums[c].count;
                }
            }
        }
    }
    return print_set(o, main);
}

int listcmd(int variant)
{
    list_options o;
    opable = 0;
    byable = 0;
    parinfo.tsok = 0;
    if (int rc = parse()) return rc;
    if (byvar) resetopt();

    std::vector<list_col> cols;
    for (int k = 0; k < lnvar; ++k) {
        int v = varlist_vr[k];
        if (v < 1) continue;
        list_col c;
        c.var = realvarlist(k);
        c.pos = realrcp(k) ? k : -1;
        cols.push_back(c);
    }

    o.label = static_cast<unsigned char>(findopt("label", 1, 1));
    o.obs = static_cast<unsigned char>(findopt("obs", 1, 1));
    o.dotz = static_cast<unsigned char>(findopt("dotz", 4, 1));
    o.divider = static_cast<unsigned char>(findopt("divider", 3, 0));
    o.clean = static_cast<unsigned char>(findopt("clean", 5, 0));
    o.subvarname = static_cast<unsigned char>(findopt("subvarname", 6, 0));
    o.absolute = static_cast<unsigned char>(findopt("absolute", 3, 0));
    o.debug = static_cast<unsigned char>(findopt("DEBUG", 5, 0));
    int trim = findopt("trim", 2, 1);
    o.alloc2 = findopta("ALLOC2", 6, 0);
    int32_t labvar[1];
    int nlabvar = findvlist("labvar", 4, labvar, 1);
    constexpr int absent = -2147483647 - 1;
    int hnum = findopta("header", 1, absent);
    bool hgiven = hnum != absent;
    if (hgiven) {
        o.header = 1;
        o.header_every = hnum;
    } else {
        int h = findopt("header", 1, -1);
        o.header = h != 0;
        o.header_every = h == -1 ? 0 : -1;
    }
    int fast = findopt("fast", 1, variant == 1);
    int comp = findopt("compress", 1, -1);
    if (fast == 1 && comp == 1) return errline(198, "may not combine -fast- and -compress- options");
    int abdflt = 8;
    if (fast == 1) o.compress = 0;
    else if (comp == -1) o.compress = 1;
    else if (comp == 1) {
        o.compress = 1;
        abdflt = 1;
    } else o.compress = 0;
    o.abbrev = findopta("abbreviate", 2, abdflt);
    int disp = findopt("display", 1, -1);
    int tab = findopt("table", 1, -1);
    if (o.clean && disp == 1) return errline(198, "may not specify both -clean- and -display- options");
    if (!o.clean) {
        if (disp != -1 && tab != -1)
            return errline(198, "may not specify both -table- and -display- options");
        if (disp != -1) o.method = disp == 1 ? 1 : 0;
        else if (tab != -1) o.method = tab == 1 ? 0 : 1;
    }
    int sepgiven = 0;
    int sep = findopta("separator", 3, absent);
    if (sep != absent) sepgiven = 1;
    else sep = 5;
    o.nsepby = findvlist("sepby", 5, o.sepby, 10);
    if (o.nsepby > 0 && sepgiven) return errline(198, "options sep() and sepby() may not be combined");
    int strn = findopta("string", 3, absent);
    bool sgiven = strn != absent;
    if (!sgiven) strn = 0;
    o.linesize = findopta("linesize", 4, std::min(nexum_linewidth, 255));
    int dbl = findopt("doublespace", 2, 0);
    if (dbl == 1 && vernum < 800 && !sepgiven) sep = 1;
    o.sep = sep;

    std::vector<unsigned char> flags(cols.size(), 0);
    bool any = false;
    if (int rc = sumoption("sum", 3, 2, flags, cols, any)) return rc;
    if (int rc = sumoption("mean", 4, 1, flags, cols, any)) return rc;
    if (int rc = sumoption("N", 1, 4, flags, cols, any)) return rc;
    for (unsigned char f : flags) {
        if (f & 1) o.want_mean = 1;
        if (f & 2) o.want_sum = 1;
        if (f & 4) o.want_n = 1;
    }
    o.any_sums = any;
    if (!any) nlabvar = 0;

    int32_t consarr[1000];
    int ncons = 0;
    int consall = findopt("constant", 3, -1);
    if (consall != 1) ncons = findvlist("constant", 3, consarr, 1000);

    if (int rc = chkopt()) return rc;
    if (int rc = chkrange("abbreviate()", o.abbrev, 1, 33)) return rc;
    if (int rc = chkrange("linesize()", o.linesize, 30, 255)) return rc;
    if (int rc = chkrange("separator()", o.sep, 0, 100000)) return rc;
    if (sgiven)
        if (int rc = chkrange("string()", strn, 1, 100000)) return rc;
    if (hgiven)
        if (int rc = chkrange("header()", o.header_every, 0, 100000)) return rc;
    o.strwidth = strn ? (strn >= 242 ? 0 : strn + 2) : 0;
    if (trim == 0) o.clean = 1;
    if (o.clean) {
        o.divider = 0;
        o.sep = 0;
        o.method = 0;
    }

    if (cols.empty() && ncons == 0) return 0;
    if (nobs == 0 || nobs1 > nobs2) return 0;
    bool anysel = false;
    for (int j = nobs1; j <= nobs2 && !anysel; ++j) anysel = list_selected(j);
    if (!anysel) return 0;

    list_columns main, cons;
    cons.is_constants = 1;
    if (consall == 1) {
        std::vector<list_col> keep;
        std::vector<unsigned char> kflags;
        for (size_t c = 0; c < cols.size(); ++c) {
            if (cols[c].pos < 0) {
                int d = first_difference(cols[c]);
                if (d < 0) return 1;
                if (d == 0) {
                    cons.cols.push_back(cols[c]);
                    continue;
                }
            }
            keep.push_back(cols[c]);
            kflags.push_back(flags[c]);
        }
        cols.swap(keep);
        flags.swap(kflags);
    } else {
        for (int i = 0; i < ncons; ++i) {
            list_col c;
            c.var = consarr[i];
            cons.cols.push_back(c);
        }
    }
    if (nlabvar) {
        for (size_t c = 0; c < cols.size() && o.labvar_pos < 0; ++c)
            if (cols[c].var == labvar[0] && cols[c].pos < 0) o.labvar_pos = static_cast<int>(c);
        if (o.labvar_pos < 0) return errline(111, "labvar() not found in varlist");
    }
    getobsfmt(o);

    main.cols = cols;
    main.count = static_cast<int>(cols.size());
    if (o.any_sums) {
        main.sumflags = flags;
        main.sums.assign(cols.size(), list_accum{});
    }
    main.show_obs = o.obs;
    main.obswidth = o.obs || (o.any_sums && o.labvar_pos < 0) ? o.obswidth : 1;
    cons.count = static_cast<int>(cons.cols.size());
    cons.show_obs = 0;
    cons.obswidth = 1;
    int rc = nxlist_u(o, main, cons);
    return rc ? rc : (stopflag ? 1 : 0);
}
