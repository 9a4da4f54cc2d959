// graphics/display_list/gdi.cpp: the gdi command: dispatch, argument readers and units, the
// picture-control subcommands and the answers of the macro function gdi(name).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/base/codes.h"

#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/gdi_internal.h"
#include "graphics/display_list/gprefs.h"

// ---- argument readers ---------------------------------------------------------------------------

namespace gdiarg {

int eq()
{
    return std::strcmp(gettok(prsenum), "=") == 0 ? 0 : error(198);
}

int end()
{
    const char* t = gettok(prsestd);
    return t[0] ? notalow(t) : 0;
}

int coord(double* v, bool* missing)
{
    const char* t = gettok(prsenum);
    if (cnvstoz(t, v, 1) != 0) return error(198);
    *missing = *v >= misval;
    return 0;
}

int number(double* v)
{
    return cnvstoz(gettok(prsenum), v, 0) == 0 ? 0 : error(198);
}

int integer(int* v)
{
    return cnvstoi(gettok(prsenum), v) == 0 ? 0 : error(198);
}

int exp(double* v)
{
    // Without its equals sign the line is malformed, not a varlist.
    const char* p = peektok_chr();
    if (!p || *p != '=') return error(198);
    resetparse();
    vable = 3;
    ifable = 3;
    oable = 3;
    uable = 3;
    opable = 3;
    wgtable = 3;
    wable = 1;
    wprogtype = 0;
    if (int rc = parse()) return rc;
    *v = xeq(&wepgm, nobs1 >= 1 ? nobs1 : 1);
    return 0;
}

int keyword(const word* words, int n, int* value)
{
    const char* t = gettok(prsestd);
    size_t len = std::strlen(t);
    for (int i = 0; i < n; ++i) {
        const word& w = words[i];
        bool hit = w.minlen == 0 ? std::strcmp(t, w.full) == 0
                                 : len >= static_cast<size_t>(w.minlen) && len <= std::strlen(w.full) &&
                                       std::strncmp(t, w.full, len) == 0;
        if (hit) {
            *value = w.value;
            return 0;
        }
    }
    return t[0] ? notalow(t) : error(198);
}

double tx(double v, unsigned char transform)
{
    if (transform != 2) return v;
    return v > 0 && v < misval ? std::log(v) : -749.5;
}

int dev(double v)
{
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(std::floor(v + 0.5), -32768.0, 32767.0));
}

int devtrunc(double v)
{
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(std::trunc(v), -32768.0, 32767.0));
}

}  // namespace gdiarg

// ---- the command ------------------------------------------------------------------------------------

int gdi()
{
    const char* t = gettok(prsestd);
    size_t len = std::strlen(t);
    for (int i = 0; i < gdi_subcommand_count; ++i) {
        const gdi_subcommand& s = gdi_subcommands[i];
        bool hit = s.minlen == 0 ? std::strcmp(t, s.word) == 0
                                 : len >= static_cast<size_t>(s.minlen) && len <= std::strlen(s.word) &&
                                       std::strncmp(t, s.word, len) == 0;
        if (hit) return s.prs();
    }
    return error(199);
}

// ---- pictures ---------------------------------------------------------------------------------------

void gdiresetregswrk()
{
    gdixalpha(0);
    gdixbeta(1);
    gdiyalpha(0);
    gdiybeta(1);
    gdigbeta(1);
    gdixtransform(1);
    gdiytransform(1);
    gdigm_jitter(0);
    gdijitterseed(0);
    gdixbounds(0, 1);
    gdiybounds(0, 1);
    gdisymbol(255);
    gdisymbolsize(166.66666666666666);
    gdipen(1);
    gdilinergb(255, 255, 255);
    gdigm_linewidth(1);
    gdipenchange();
    gdiscatterline_connect_type(1);
    gdiscatterline_connect_missing(0);
    gditextrgb(255, 255, 255);
    gditextsize(12);
    gditextangle(0);
    gditexthalign(0);
    gditextvalign(0);
    gditextfont("default");
    gditextchange();
    gdishadergb(255, 255, 255);
    gdishadelevel(100);
    gdishadepattern(99);
    gdishadechange();
    gdlsetinitreg(CurGi, 0);
}

void gdiresetregsinit() { gdlsetinitreg(CurGi, 1); }

void gdiresetregs()
{
    if (!CurGi) return;
    gdiresetregsinit();
    gdiresetregswrk();
}

void gdiinit(int red, int green, int blue, int usepens, int kind, double xsize, double ysize)
{
    if (kind != 2) clear_current_gname();
    const char* name = get_current_gname();
    ginfo* gi = gifromname(name);
    if (!gi) {
        gi = newgi();
        std::snprintf(gi->name, sizeof gi->name, "%s", name);
    }
    if (!gi->renderer) gi_set_renderer(gi, gwin_renderer, gi);
    CurGi = gi;
    gdlregsetrecord(gi, 1);
    gdlregsetmaybedraw(gi, 1);
    gdl_set_renderer(gi->renderer, gi->renderer_data, gi);
    gi_copyscheme(gi);
    gdl_init_renderer(gi);
    gdlsetinitreg(gi, 1);
    gdlinit(gi, 32000, 32000, red, green, blue, xsize, ysize, usepens, kind);
    gdiresetregswrk();
    // A graph drawn again comes to the front, as a new one does, and is the current one; the
    // editor's redrawings leave the windows as they stand.
    if (!gi->editor_on) gi_focus(gi);
}

int gdiend()
{
    ginfo* gi = CurGi;
    if (!gi) return 0;
    gdlregsetrecord(gi, 1);
    gdlregsetmaybedraw(gi, 1);
    gdlupdate(gi);
    gdlclos(gi);
    gdl_end_renderer(gi);
    CurGi = nullptr;
    // A stream that failed while recording has lost the rest of the picture: say so.
    return gi->gio.mode == gio_writing ? 0 : 691;
}

void gdinatscale(double* min, double* max, int* n, double* delta)
{
    if (*n > 1) {
        double lo = *min, hi = *max;
        *n = natscale2(*n, min, max, delta, lo, hi);
    } else {
        *n = 2;
        *delta = *max - *min;
    }
}

int gdiinit_prs()
{
    double xs, ys;
    int r, g, b;
    if (int rc = gdiarg::number(&xs)) return rc;
    if (int rc = gdiarg::number(&ys)) return rc;
    if (int rc = gdiarg::integer(&r)) return rc;
    if (int rc = gdiarg::integer(&g)) return rc;
    if (int rc = gdiarg::integer(&b)) return rc;
    int usepens = 0, kind = 1;
    const char* t = gettok(prsestd);
    if (std::strcmp(t, ",") == 0) {
        for (t = gettok(prsestd); t[0]; t = gettok(prsestd)) {
            if (std::strcmp(t, "usepens") == 0) usepens = 1;
            else if (std::strcmp(t, "live") == 0) kind = 2;
            else return notalow(t);
        }
    } else if (t[0]) {
        return notalow(t);
    }
    if (int rc = dchkrange("xsize", xs, 1, 20)) return rc;
    if (int rc = dchkrange("ysize", ys, 1, 20)) return rc;
    gdiinit(r, g, b, usepens, kind, xs, ys);
    return 0;
}

int gdiresetregs_prs()
{
    if (int rc = gdiarg::end()) return rc;
    gdiresetregs();
    return 0;
}

void gdiupdate()
{
    if (CurGi) gdlupdate(CurGi);
}

int gdiupdate_prs()
{
    if (int rc = gdiarg::end()) return rc;
    gdiupdate();
    return 0;
}

int gdiend_prs()
{
    if (int rc = gdiarg::end()) return rc;
    if (int rc = gdiend()) return error(rc);
    return 0;
}

namespace {

const gdiarg::word yesno[] = {{"yes", 0, 1}, {"no", 0, 0}};

int yesno_prs(void (*fn)(int))
{
    int v = 0;
    if (int rc = gdiarg::eq()) return rc;
    if (int rc = gdiarg::keyword(yesno, &v)) return rc;
    if (int rc = gdiarg::end()) return rc;
    fn(v);
    return 0;
}

}  // namespace

void gdirecord(int flag)
{
    if (CurGi) gdlregsetrecord(CurGi, flag);
}

void gdimaybedraw(int flag)
{
    if (CurGi) gdlregsetmaybedraw(CurGi, flag);
}

int gdirecord_prs() { return yesno_prs(gdirecord); }
int gdimaybedraw_prs() { return yesno_prs(gdimaybedraw); }

int gdinatscale_prs()
{
    double lo, hi;
    int n;
    if (int rc = gdiarg::number(&lo)) return rc;
    if (int rc = gdiarg::number(&hi)) return rc;
    if (int rc = gdiarg::integer(&n)) return rc;
    if (int rc = gdiarg::end()) return rc;
    double delta = 0;
    gdinatscale(&lo, &hi, &n, &delta);
    retval_clear();
    retval_set_scalar("delta", delta);
    retval_set_scalar("max", hi);
    retval_set_scalar("min", lo);
    retval_set_scalar("n", n);
    return 0;
}

int gditsnatscale_prs() { return tsnatscalecmd(); }

// ---- gdi(name) -----------------------------------------------------------------------------------------

void gdi_get_string(const char* name, char* buf)
{
    buf[0] = '\0';
    if (std::strcmp(name, "topwindow") == 0) {
        ginfo* top = topgi();
        std::snprintf(buf, 504, "%s", top ? top->name : "");
        return;
    }
    const ginfo* gi = CurGi;
    if (!gi) {
        std::strcpy(buf, "1");
        return;
    }
    auto num = [&](double v) { sendbackasstr(buf, v); };
    auto trans = [&](unsigned char t) { std::strcpy(buf, t == 1 ? "linear" : t == 2 ? "ln" : "unknown"); };
    auto yes = [&](bool on) { std::strcpy(buf, on ? "yes" : "no"); };
    struct numeric {
        const char* name;
        double value;
    };
    const numeric nums[] = {
        {"xalpha", gi->xalpha}, {"xbeta", gi->xbeta},   {"yalpha", gi->yalpha},
        {"ybeta", gi->ybeta},   {"gbeta", gi->gbeta},   {"jitterseed", gi->jitterseed},
        {"xmetric", static_cast<double>(gi->width)},    {"ymetric", static_cast<double>(gi->height)},
        {"xsize", gi->xsize},   {"ysize", gi->ysize},   {"xcur", static_cast<double>(gi->xcur)},
        {"ycur", static_cast<double>(gi->ycur)},        {"x0text", gi->x0text},
        {"y0text", gi->y0text}, {"x1text", gi->x1text}, {"y1text", gi->y1text},
    };
    for (const numeric& n : nums)
        if (std::strcmp(name, n.name) == 0) return num(n.value);
    if (std::strcmp(name, "newjitterseed") == 0) return num(jseed());
    if (std::strcmp(name, "xtransform") == 0) return trans(gi->xtransform);
    if (std::strcmp(name, "ytransform") == 0) return trans(gi->ytransform);
    if (std::strcmp(name, "xreverse") == 0) return num(gi->xlower > gi->xupper ? 1 : 0);
    if (std::strcmp(name, "yreverse") == 0) return num(gi->ylower > gi->yupper ? 1 : 0);
    if (std::strcmp(name, "maybedraw") == 0) return yes(gi->render_on);
    if (std::strcmp(name, "record") == 0) return yes(!gi->record_off);
}
