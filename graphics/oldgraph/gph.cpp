// graphics/oldgraph/gph.cpp: gph, drawing on the old page from programs: open and close a graph,
// lines, boxes, points, arcs and texts at given positions, or one item per observation.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/oldgraph/gci.h"
#include "graphics/oldgraph/oldgraph.h"
#include "graphics/oldgraph/oldgraph_state.h"
#include "graphics/oldgraph/splot.h"

namespace {

// Reads n numbers, truncated toward zero, into v: false when one is not a number.
bool numbers(int n, int* v)
{
    for (int i = 0; i < n; ++i) {
        double d;
        if (cnvstoz(gettok(prsenum), &d, 0) != 0) return false;
        d = std::trunc(d);
        if (!(std::fabs(d) < 2147483648.0)) return false;
        v[i] = static_cast<int>(d);
    }
    return true;
}

bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }

int open_cmd()
{
    if (!runprog) return error(198);
    resetparse();
    vable = 3;
    ifable = 3;
    oable = 3;
    uable = 3;
    wgtable = 3;
    opable = 0;
    if (int rc = parse()) return rc;
    char name[fnlen];
    const int how = findusg(3, name, 1);
    if (int rc = splot_getxysize()) return rc;
    if (int rc = chkopt()) return rc;
    if (how) {
        std::snprintf(filesp, sizeof filesp, "%s", name);
        dflttype("gph");
        if (int rc = gci_copyopen(filesp, how == 2, false)) return rc;
    }
    int prev;
    gciopen(&prev, 1, graph_xsize, graph_ysize);
    gcipen(1);
    return 0;
}

int clear_cmd()
{
    int v[4];
    if (!numbers(4, v)) return 803;
    if (!in(v[0], 0, 32000) || !in(v[1], 0, 32000) || !in(v[2], v[0], 32000) || !in(v[3], v[1], 32000)) return 803;
    gcicera(v[0], v[1], v[2], v[3]);
    return 0;
}

int pen_cmd()
{
    int v;
    if (!numbers(1, &v) || !in(v, 0, 9)) return 804;
    gcipen(v);
    return 0;
}

int text_cmd()
{
    int v[4];
    if (!numbers(4, v) || !in(v[0], 0, 32000) || !in(v[1], 0, 32000)) return 805;
    // The text is the rest of the line as typed, its separating blank included.
    const char* rest = wheretok();
    char text[80];
    std::snprintf(text, sizeof text, "%s", rest ? rest : "");
    gcitext(text, v[0], v[1], v[2], v[3]);
    return 0;
}

int line_cmd()
{
    int v[4];
    if (!numbers(4, v)) return 807;
    for (int x : v)
        if (!in(x, 0, 32000)) return 807;
    gciline(v[0], v[1], v[2], v[3]);
    return 0;
}

int box_cmd()
{
    int v[5];
    if (!numbers(5, v)) return 811;
    for (int i = 0; i < 4; ++i)
        if (!in(v[i], 0, 32000)) return 811;
    if (!in(v[4], 0, 4)) return 811;
    gcibox(v[0], v[1], v[2], v[3], v[4]);
    return 0;
}

int point_cmd()
{
    int v[4];
    if (!numbers(4, v)) return 812;
    if (!in(v[0], 0, 32000) || !in(v[1], 0, 32000) || !in(v[2], 0, 32000) || !in(v[3], 0, 7)) return 812;
    gcispt(v[0], v[1], v[2], v[3]);
    return 0;
}

int arc_cmd()
{
    int v[6];
    if (!numbers(6, v)) return 814;
    if (!in(v[0], 0, 32000) || !in(v[1], 0, 32000)) return 814;
    if (v[4] < v[3] && v[4] > 32767) return 814;
    if (!in(v[5], 0, 4)) return 814;
    gciarc(v[0], v[1], v[2], v[3], v[4], v[5]);
    return 0;
}

int font_cmd()
{
    int v[2];
    if (!numbers(2, v) || !in(v[0], 0, 32000) || !in(v[1], 0, 32000)) return 815;
    gcifontsize(v[0], v[1]);
    return 0;
}

// ---- one item per observation --------------------------------------------------------------------

// A variable's value as a position: -1 for a missing value or one that rounds outside 0..2^31-1.
int coord(int var, int j)
{
    const double v = nexum_data(var, j);
    if (nxismissing(v)) return -1;
    const double r = std::floor(v + 0.5);
    return r < 0 || r > 2147483647.0 ? -1 : static_cast<int>(r);
}

bool valid(int row, int col) { return in(row, 1, 31999) && in(col, 1, 31999); }

// The variable subcommands' parse: a varlist, if and in; options only where asked.
int vparse(bool options)
{
    resetparse();
    vable = 1;
    ifable = 0;
    oable = 0;
    uable = 3;
    wgtable = 3;
    opable = options ? 0 : 3;
    return parse();
}

bool numeric_vars(int from, int to)
{
    for (int i = from; i < to; ++i)
        if (isstrtype(typlist[varlist_vr[i] - 1])) return false;
    return true;
}

void save_results(int count)
{
    killus();
    retval_set_scalar("N", count);
    retval_set_scalar("nobs2", nobs2);
    retval_set_scalar("nobs1", nobs1);
    usresult[1] = nobs1;
    usresult[2] = nobs2;
    usresult[3] = count;
}

struct vsub {
    int code;         // the subcommand's return code
    int (*draw)(int* count);
};

int vtext_draw(int* count)
{
    if (lnvar != 3 || !numeric_vars(0, 2) || !isstrtype(typlist[varlist_vr[2] - 1])) return 806;
    const int rv = varlist_vr[0], cv = varlist_vr[1], sv = varlist_vr[2];
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (!selobs(j)) continue;
        const int r = coord(rv, j), c = coord(cv, j);
        if (!valid(r, c)) continue;
        char buf[nx_strmax + 2];
        gcitext(snexum_data(sv, j, buf), r, c, 0, 0);
        ++*count;
    }
    return 0;
}

int vline_draw(int* count)
{
    if (lnvar != 2 || !numeric_vars(0, 2)) return 808;
    const int rv = varlist_vr[0], cv = varlist_vr[1];
    int lr = -1, lc = -1;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (!selobs(j)) continue;
        const int r = coord(rv, j), c = coord(cv, j);
        if (!valid(r, c)) continue;
        if (lr >= 0) {
            gciline(lr, lc, r, c);
            ++*count;
        }
        lr = r;
        lc = c;
    }
    return 0;
}

int vpoly_draw(int* count)
{
    if (lnvar < 2 || lnvar % 2 != 0 || !numeric_vars(0, lnvar)) return 809;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (!selobs(j)) continue;
        int lr = -1, lc = -1;
        for (int p = 0; p < lnvar; p += 2) {
            const int r = coord(varlist_vr[p], j), c = coord(varlist_vr[p + 1], j);
            if (!valid(r, c)) continue;
            if (lr >= 0) {
                gciline(lr, lc, r, c);
                ++*count;
            }
            lr = r;
            lc = c;
        }
    }
    return 0;
}

int vseg_draw(int* count)
{
    if (lnvar != 4 || !numeric_vars(0, 4)) return 810;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (!selobs(j)) continue;
        const int r1 = coord(varlist_vr[0], j), c1 = coord(varlist_vr[1], j);
        const int r2 = coord(varlist_vr[2], j), c2 = coord(varlist_vr[3], j);
        if (!valid(r1, c1) || !valid(r2, c2)) continue;
        gciline(r1, c1, r2, c2);
        ++*count;
    }
    return 0;
}

int vpoint_draw(int* count)
{
    if (lnvar < 2 || lnvar > 4 || !numeric_vars(0, lnvar)) return 813;
    int size = 100, symbol = 1;
    double v;
    if (findoptv("size", 2, &v, 1, 0) == 1) {
        if (lnvar != 2 || v != std::trunc(v) || v < 0 || v > 32000) return 813;
        size = static_cast<int>(v);
    } else if (lastio) {
        return 813;
    }
    if (findoptv("symbol", 2, &v, 1, 0) == 1) {
        if (lnvar == 4 || v != std::trunc(v) || v < 0 || v > 7) return 813;
        symbol = static_cast<int>(v);
    } else if (lastio) {
        return 813;
    }
    for (int k = 0; k < noptn; ++k)
        if (!(optavbl[k] & 1)) return 813;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (!selobs(j)) continue;
        const int r = coord(varlist_vr[0], j), c = coord(varlist_vr[1], j);
        if (!valid(r, c)) continue;
        int s = size, y = symbol;
        // A size or symbol that is missing or out of its range draws nothing.
        if (lnvar >= 3 && !in(s = coord(varlist_vr[2], j), 0, 32000)) continue;
        if (lnvar == 4 && !in(y = coord(varlist_vr[3], j), 0, 7)) continue;
        gcispt(r, c, s, y);
        ++*count;
    }
    return 0;
}

int vcmd(const vsub& s, bool options)
{
    if (int rc = vparse(options)) return options ? s.code : rc;
    int count = 0;
    if (int rc = s.draw(&count)) return rc;
    save_results(count);
    return 0;
}

struct row {
    const char* word;
    int (*run)();
};
const row subcommands[] = {
    {"close", [] { return 0; }},
    {"clear", clear_cmd},
    {"pen", pen_cmd},
    {"text", text_cmd},
    {"vtext", [] { return vcmd({806, vtext_draw}, false); }},
    {"line", line_cmd},
    {"vline", [] { return vcmd({808, vline_draw}, false); }},
    {"vpoly", [] { return vcmd({809, vpoly_draw}, false); }},
    {"vseg", [] { return vcmd({810, vseg_draw}, false); }},
    {"box", box_cmd},
    {"point", point_cmd},
    {"vpoint", [] { return vcmd({813, vpoint_draw}, true); }},
    {"arc", arc_cmd},
    {"font", font_cmd},
};

}  // namespace

int gph()
{
    const char* w = gettok(prsestd);
    if (!gstate) {
        const size_t n = std::strlen(w);
        if (n < 4 || std::strncmp(w, "open", n) != 0) return error(801);
        return open_cmd();
    }
    std::string word = w;
    int rc = 198;
    for (const row& r : subcommands) {
        if (word != r.word) continue;
        rc = r.run();
        if (word == "close") return gci_end(0);
        break;
    }
    if (rc) {
        gciclose(0);
        return error(rc);
    }
    if (CurGi) disp_graph_now(CurGi);
    return 0;
}
