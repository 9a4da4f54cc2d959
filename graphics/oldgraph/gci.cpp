// graphics/oldgraph/gci.cpp: the old page drawn into the current graph's display list: the maps
// of the page onto the list's units, pens from the base instance's scheme, and the saving() copy.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/files/files.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gprefs.h"
#include "graphics/oldgraph/gci.h"
#include "graphics/oldgraph/oldgraph.h"
#include "graphics/oldgraph/oldgraph_state.h"

namespace {

int dev(double v)
{
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(std::floor(v + 0.5), -32768.0, 32767.0));
}

void shade(ginfo* gi, int pattern)
{
    gdlregsetshadepattern(gi, pattern);
    gdlregsetshadechange(gi);
}

// Fill kinds 0-4; any other keeps the pattern in use.
void fill_pattern(ginfo* gi, int fill)
{
    static const int patterns[5] = {0, 1, 2, 8, 9};
    gdlregsetshadepattern(gi, fill >= 0 && fill <= 4 ? patterns[fill] : gi->shade_pattern);
    gdlregsetshadechange(gi);
}

}  // namespace

int gci_state() { return gstate; }

int gci_x(int col)
{
    ginfo* gi = CurGi;
    return gi ? dev(gi->xalpha + gi->xbeta * col) : 0;
}

int gci_y(int row)
{
    ginfo* gi = CurGi;
    return gi ? dev(gi->yalpha + gi->ybeta * row) : 0;
}

void gciopen(int* prev, int usepens, double xsize, double ysize)
{
    *prev = gstate;
    if (gstate) return;
    // The pens are the base instance's scheme's, which a run with graphics never puts there.
    gi_copyscheme(&gwnds);
    const gi_pen& bg = gwnds.pens[0];
    gdiinit(bg.red, bg.green, bg.blue, usepens, 0, xsize, ysize);
    ginfo* gi = CurGi;
    // Columns 0..32000 fill the width less 1/102 each side; row 0 sits 1/101 below the top.
    double xbeta = gi->width / (32000 * 1.02), xalpha = 0.01 * 32000 * xbeta;
    double ybeta = -gi->height / (1.01 * 23063), yalpha = -23063 * ybeta;
    gdlregsetxalpha(gi, xalpha);
    gdlregsetxbeta(gi, xbeta);
    gdlregsetyalpha(gi, yalpha);
    gdlregsetybeta(gi, ybeta);
    gdlregsetshadelevel(gi, 100);
    gdlregsetshadechange(gi);
    gstate = 1;
}

int gci_end(int flag)
{
    if (flag || !gstate) return 0;
    int rc = gdiend();
    gstate = 0;
    gdlstat = 0;
    if (gci_copyfile && !gci_copy_deferred) return gci_copyfinish(rc == 0);
    return 0;
}

void gciclose(int flag) { gci_end(flag); }

void gcipen(int n)
{
    ginfo* gi = CurGi;
    curpen = n;
    if (!gi) return;
    gdlregsetpen(gi, n);
    const gi_pen& p = gwnds.pens[std::clamp(n, 0, 9)];
    gdlregsetlinergb(gi, p.red, p.green, p.blue);
    gdlregsetpenchange(gi);
    gdlregsetshadergb(gi, p.red, p.green, p.blue);
    gdlregsetshadechange(gi);
    gdlregsettextrgb(gi, p.red, p.green, p.blue);
    gdlregsettextchange(gi);
}

void gcifontsize(int height, int width)
{
    gci_fontheight = height;
    gci_fontwidth = width;
}

void gciline(int row0, int col0, int row1, int col1)
{
    if (CurGi) gdlline(CurGi, gci_x(col0), gci_y(row0), gci_x(col1), gci_y(row1));
}

void gcibox(int row0, int col0, int row1, int col1, int fill)
{
    ginfo* gi = CurGi;
    if (!gi) return;
    fill_pattern(gi, fill);
    gdlrectangle(gi, gci_x(col0), gci_y(row0), gci_x(col1), gci_y(row1));
}

void gcicera(int row0, int col0, int row1, int col1)
{
    ginfo* gi = CurGi;
    if (!gi) return;
    int pen = curpen;
    shade(gi, 100);
    gcipen(0);
    gdlrectangle(gi, gci_x(col0), gci_y(row0), gci_x(col1), gci_y(row1));
    gcipen(pen);
}

void gciarc(int row, int col, int radius, int start, int end, int fill)
{
    ginfo* gi = CurGi;
    if (!gi) return;
    fill_pattern(gi, fill);
    // Old angles run clockwise from the top; the list's counter-clockwise from 3 o'clock.
    double a0 = (32767.0 - end) * 360 / 32767 + 90, a1 = (32767.0 - start) * 360 / 32767 + 90;
    gdlpieslice(gi, gci_x(col), gci_y(row), dev(gi->xbeta * radius), a0, a1);
}

void gcispt(int row, int col, int size, int symbol)
{
    ginfo* gi = CurGi;
    if (!gi) return;
    shade(gi, 99);
    gdlregsetsym(gi, symbol);
    gdlregsetsymsize(gi, size);
    gdlpoint(gi, gci_x(col), gci_y(row));
}

void gcipt(int row, int col, int symbol) { gcispt(row, col, 166, symbol); }

void gcitext(const char* text, int row, int col, int orientation, int justification)
{
    ginfo* gi = CurGi;
    if (!gi) return;
    gdlregsettextvalign(gi, 2);
    if (justification == 0) gdlregsettexthalign(gi, 1);
    else if (justification == 1) gdlregsettexthalign(gi, 2);
    else if (justification == -1) gdlregsettexthalign(gi, 0);
    const double points = 1.2 * gi->ysize * 72 / 23063;
    if (orientation == 0) {
        gdlregsettextangle(gi, 0);
        gdlregsettextsize(gi, gci_fontheight * points);
    } else if (orientation == 1) {
        gdlregsettextangle(gi, 900);
        gdlregsettextsize(gi, gci_fontwidth * points);
    }
    gdlregsettextchange(gi);
    if (!text[0]) return;
    char buf[504];
    pfont_sub(buf, text);
    gdltextout(gi, gci_x(col), gci_y(row), buf);
}

int gci_copyopen(const char* name, bool replace, bool deferred)
{
    gci_copyfinish(false);
    auto f = std::make_unique<replace_file>();
    if (int rc = f->open(name, replace, false)) return rc;
    gdlstat = f->fd();
    gdlstat_errno = 0;
    gci_copyfile = std::move(f);
    gci_copy_deferred = deferred;
    return 0;
}

int gci_copyfinish(bool keep)
{
    if (!gci_copyfile) return 0;
    // The recorder writes into the copy only while a graph is open; it must be done first.
    if (gstate) return 0;
    std::unique_ptr<replace_file> f = std::move(gci_copyfile);
    gdlstat = 0;
    gci_copy_deferred = false;
    const int err = std::exchange(gdlstat_errno, 0);
    if (!keep) {
        f->abandon();
        return 0;
    }
    if (err) {
        f->abandon();
        return err == ENOSPC || err == EDQUOT ? fierr(699, nullptr) : fierr(693, f->target());
    }
    return f->commit();
}
