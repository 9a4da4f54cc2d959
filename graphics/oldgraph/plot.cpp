// graphics/oldgraph/plot.cpp: the character plot: up to three y variables against x as a grid of
// characters in the Results window, and the data ranges that graph twoway shares.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/oldgraph/oldgraph_internal.h"
#include "graphics/oldgraph/scale.h"
#include "graphics/oldgraph/splot.h"

void clean(double* min, double* max)
{
    if (nxismissing(*min)) {
        *min = -1;
        *max = 1;
    } else if (*min == *max) {
        *min -= 1;
        *max += 1;
    }
}

void pltcln(int k, double* ymin, double* ymax)
{
    for (int i = 0; i < k; ++i) clean(&ymin[i], &ymax[i]);
}

void pltclps(int k, double* ymin, double* ymax)
{
    double lo = ymin[0], hi = ymax[0];
    for (int i = 1; i < k; ++i) {
        if (ymin[i] < lo) lo = ymin[i];
        if (ymax[i] > hi) hi = ymax[i];
    }
    for (int i = 0; i < k; ++i) {
        ymin[i] = lo;
        ymax[i] = hi;
    }
    pltcln(k, ymin, ymax);
}

int pltrnge(const int* yv, int k, int xv, int first, int last, double* ymin, double* ymax, double* xmin,
            double* xmax)
{
    for (int i = 0; i < k; ++i) {
        ymin[i] = misval;
        ymax[i] = -misval;
    }
    *xmin = misval;
    *xmax = -misval;
    // The columns are read typed, a block at a time; nothing is allocated per observation.
    constexpr int block = 1024;
    std::vector<double> cols(static_cast<size_t>(block) * (k + 1));
    double* xs = cols.data();
    const var_cursor xc = varcursor(xv);
    std::vector<var_cursor> yc;
    for (int i = 0; i < k; ++i) yc.push_back(varcursor(yv[i]));
    for (int j0 = first; j0 <= last; j0 += block) {
        const int n = std::min(block, last - j0 + 1);
        read_column(xc, j0, n, xs);
        for (int i = 0; i < k; ++i) read_column(yc[static_cast<size_t>(i)], j0, n, xs + block * (i + 1));
        for (int t = 0; t < n; ++t) {
            if (poll_break()) return 1;
            const double x = xs[t];
            if (nxismissing(x) || !selobs(j0 + t)) continue;
            bool any = false;
            for (int i = 0; i < k; ++i) {
                const double y = xs[block * (i + 1) + t];
                if (nxismissing(y)) continue;
                any = true;
                ymin[i] = std::min(ymin[i], y);
                ymax[i] = std::max(ymax[i], y);
            }
            if (!any) continue;
            *xmin = std::min(*xmin, x);
            *xmax = std::max(*xmax, x);
        }
    }
    clean(xmin, xmax);
    return 0;
}

namespace {

// The mark of y variable j (0-based) of k in one cell; with encode the cell counts its points.
void goset(char& cell, bool encode, int j, int k)
{
    if (k > 1) {
        const char letter = static_cast<char>('A' + j);
        cell = cell == ' ' || cell == letter ? letter : '*';
    } else if (!encode) {
        cell = '*';
    } else if (cell == ' ') {
        cell = '*';
    } else if (cell == '*') {
        cell = '2';
    } else if (cell >= '2' && cell <= '8') {
        ++cell;
    } else if (cell == '9') {
        cell = '0';
    } else if (cell == '0') {
        cell = 'A';
    } else if (cell >= 'A' && cell <= 'Y') {
        ++cell;
    }
}

void out_at(int level, const char* text)
{
    outlev_guard lev(level);
    spout21(text);
}

std::string g8(double v)
{
    char buf[64];
    safereforms(buf, "%8.0g", v);
    return buf;
}

// The map v -> trunc(v * slope + offset) of a range onto 0..top.
struct cellmap {
    double slope, offset;
    int at(double v) const { return static_cast<int>(std::trunc(v * slope + offset)); }
};

}  // namespace

int plotng()
{
    for (int i = 0; i < lnvar; ++i)
        if (varlist_rcp[i].rcp) return error(6101);
    newline();
    if (lnvar < 2) return error(102);
    if (lnvar > 4) return error(103);
    const int k = lnvar - 1;
    const bool rescale = findopt("rescale", 1, 0) == 1;
    int columns = 75, lines = 23, vlines = 0, hlines = 0;
    if (int rc = scpint("columns", 1, 30, 133, &columns)) return rc;
    if (int rc = scpint("lines", 1, 13, 83, &lines)) return rc;
    if (int rc = scpint("vlines", 2, 0, columns, &vlines)) return rc;
    if (int rc = scpint("hlines", 2, 0, lines - 3, &hlines)) return rc;
    const bool encode = k == 1 && findopt("encode", 1, 0) == 1;
    if (int rc = chkopt()) return rc;

    int yv[3];
    for (int i = 0; i < k; ++i) yv[i] = varlist_vr[i];
    const int xv = varlist_vr[k];
    double ymin[3], ymax[3], xmin, xmax;
    if (pltrnge(yv, k, xv, nobs1, nobs2, ymin, ymax, &xmin, &xmax)) return 1;
    if (rescale) pltcln(k, ymin, ymax);
    else pltclps(k, ymin, ymax);

    const int H = lines - 3, xtop = columns - 11;
    cellmap xm, ym[3];
    scpscal(xmin, xmax, 0, xtop, &xm.slope, &xm.offset);
    for (int i = 0; i < k; ++i) scpscal(ymin[i], ymax[i], 0, H - 1, &ym[i].slope, &ym[i].offset);

    // Row 0 is the bottom; each row has columns + 1 cells.
    std::vector<std::string> grid(static_cast<size_t>(H) + 1, std::string(static_cast<size_t>(columns) + 1, ' '));
    const var_cursor xc = varcursor(xv);
    var_cursor yc[3];
    for (int i = 0; i < k; ++i) yc[i] = varcursor(yv[i]);
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (!selobs(j)) continue;
        const double x = nxget(xc.type, xc.at(j));
        if (nxismissing(x)) continue;
        const int col = xm.at(x);
        for (int i = 0; i < k; ++i) {
            const double y = nxget(yc[i].type, yc[i].at(j));
            if (nxismissing(y)) continue;
            const int row = ym[i].at(y);
            // Only a value the ranges did not see (an if clause that answers differently) falls outside.
            if (row < 0 || row > H || col < 0 || col > columns) continue;
            goset(grid[static_cast<size_t>(row)][static_cast<size_t>(col)], encode, i, k);
        }
    }
    if (hlines > 0) {
        for (int r = hlines - 1; r <= H; r += hlines)
            for (int c = 0; c <= columns - 12; ++c)
                if (grid[static_cast<size_t>(r)][static_cast<size_t>(c)] == ' ') grid[static_cast<size_t>(r)][static_cast<size_t>(c)] = '-';
    }
    if (vlines > 0) {
        for (int c = vlines; c <= xtop; c += vlines) {
            for (int r = 0; r <= H; ++r) {
                char& cell = grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
                if (cell == ' ') cell = '|';
                else if (cell == '-') cell = '+';
            }
        }
    }

    std::string title;
    int title_from = 0;
    if (k == 1) {
        char buf[100];
        scplab(buf, yv[0], std::max(0, std::min(H - 1, 80)));
        title = buf;
        const int L = static_cast<int>(title.size());
        title_from = L < H - 1 ? (H - 1 - L) / 2 : 0;
    }

    for (int r = H; r >= 0; --r) {
        if (poll_break()) return 1;
        const std::string& row = grid[static_cast<size_t>(r)];
        int last = 0;
        for (int c = columns - 1; c >= 0; --c)
            if (row[static_cast<size_t>(c)] != ' ') {
                last = c;
                break;
            }
        std::string left, frame;
        if (r == H || r == 0) {
            left = rescale && k > 1 ? std::string(9, ' ') : g8(r == H ? ymax[0] : ymin[0]) + " ";
            frame = "+ ";
        } else {
            const int t = (H - 1 - r) - title_from;   // the middle rows from the top, after the blank ones
            if (t >= 0 && t < static_cast<int>(title.size())) left = "    " + std::string(1, title[static_cast<size_t>(t)]) + "    ";
            else left = std::string(9, ' ');
            frame = "| ";
        }
        out_at(0, left.c_str());
        out_at(1, (frame + row.substr(0, static_cast<size_t>(last) + 1)).c_str());
        newline();
    }
    out_at(1, (std::string(10, ' ') + "+" + std::string(static_cast<size_t>(xtop), '-') + "+").c_str());
    newline();

    char xl[100];
    scplab(xl, xv, 40);
    std::string xt = xl;
    int R = ((columns - 26) - static_cast<int>(xt.size())) / 2;
    if (R < 1) {
        xt = varlist[xv - 1];
        R = std::max(0, ((columns - 26) - static_cast<int>(xt.size())) / 2);
    }
    std::string xline = std::string(9, ' ') + g8(xmin) + std::string(static_cast<size_t>(R), ' ') + xt +
                        std::string(static_cast<size_t>(R), ' ') + g8(xmax);
    out_at(0, xline.c_str());
    newline();
    newline();
    return 0;
}
