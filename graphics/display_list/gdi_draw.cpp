// graphics/display_list/gdi_draw.cpp: the drawing and register subcommands of gdi. Each parser
// reads and checks its arguments, then its entry point converts them to device units and hands
// them to one recorder; without a current instance the entry points draw nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/classes/classes.h"
#include "graphics/display_list/gdi_internal.h"
#include "graphics/display_list/gprefs.h"

using gdiarg::dev;

// ---- entry points ---------------------------------------------------------------------------------

void gdipen(int v) { gdlregsetpen(CurGi, v); }
void gdilinergb(int r, int g, int b) { gdlregsetlinergb(CurGi, r, g, b); }
void gdigm_linewidth(double v)
{
    if (CurGi) gdlregsetlinewidth(CurGi, v * CurGi->gbeta);
}
void gdilinedash(const int* dash) { gdlregsetlinedash(CurGi, dash); }
void gdipenchange() { gdlregsetpenchange(CurGi); }
void gdiscatterline_connect_type(int v) { gdlregsetscatterline_connect_type(CurGi, v); }
void gdiscatterline_connect_missing(int v) { gdlregsetscatterline_connect_missing(CurGi, v); }
void gdishadergb(int r, int g, int b) { gdlregsetshadergb(CurGi, r, g, b); }
void gdishadelevel(double v) { gdlregsetshadelevel(CurGi, v); }
void gdishadepattern(int v) { gdlregsetshadepattern(CurGi, v); }
void gdishadechange() { gdlregsetshadechange(CurGi); }
void gditextrgb(int r, int g, int b) { gdlregsettextrgb(CurGi, r, g, b); }
void gditextsize(double v) { gdlregsettextsize(CurGi, v); }
void gdigm_textsize(double v)
{
    if (CurGi && CurGi->height) gdlregsettextsize(CurGi, v * CurGi->gbeta * 72.0 * CurGi->ysize / CurGi->height);
}
void gditextangle(int tenths) { gdlregsettextangle(CurGi, tenths); }
void gditexthalign(int v) { gdlregsettexthalign(CurGi, v); }
void gditextvalign(int v) { gdlregsettextvalign(CurGi, v); }
void gditextfont(const char* name) { gdlregsettextfont(CurGi, name); }
void gditextchange() { gdlregsettextchange(CurGi); }

void gditext(const char* text, double x, double y)
{
    if (!CurGi || !text[0]) return;
    char buf[504];
    pfont_sub(buf, text);
    gdltextout(CurGi, dev(gdiarg::dx(CurGi, x)), dev(gdiarg::dy(CurGi, y)), buf);
}

void gdictext(const char* text)
{
    if (!CurGi || !text[0]) return;
    char buf[504];
    pfont_sub(buf, text);
    gdlctextout(CurGi, buf);
}

void gdixalpha(double v) { gdlregsetxalpha(CurGi, v); }
void gdixbeta(double v) { gdlregsetxbeta(CurGi, v); }
void gdiyalpha(double v) { gdlregsetyalpha(CurGi, v); }
void gdiybeta(double v) { gdlregsetybeta(CurGi, v); }
void gdigbeta(double v) { gdlregsetgbeta(CurGi, v); }
void gdixtransform(int v) { gdlregsetxtransform(CurGi, v); }
void gdiytransform(int v) { gdlregsetytransform(CurGi, v); }
void gdigm_jitter(double v)
{
    if (CurGi) gdlregsetjitter(CurGi, v * CurGi->gbeta);
}
void gdijitterseed(double v) { gdlregsetjitterseed(CurGi, v); }
void gdixbounds(double lo, double hi) { gdlregsetxbounds(CurGi, lo, hi); }
void gdiybounds(double lo, double hi) { gdlregsetybounds(CurGi, lo, hi); }
void gdisymbol(int v) { gdlregsetsym(CurGi, v); }
void gdisymbolsize(double v)
{
    if (CurGi) gdlregsetsymsize(CurGi, dev(gdiarg::dxsize(CurGi, v)));
}
void gdigm_symbolsize(double v)
{
    if (CurGi) gdlregsetsymsize(CurGi, dev(CurGi->gbeta * v / 2));
}
void gdimoveto(double x, double y)
{
    if (CurGi) gdlmoveto(CurGi, dev(gdiarg::dx(CurGi, x)), dev(gdiarg::dy(CurGi, y)));
}
void gdilineto(double x, double y)
{
    if (CurGi) gdllineto(CurGi, dev(gdiarg::dx(CurGi, x)), dev(gdiarg::dy(CurGi, y)));
}
void gdirmoveto(double dx, double dy)
{
    if (CurGi) gdlrmoveto(CurGi, dev(gdiarg::dxsize(CurGi, dx)), dev(gdiarg::dysize(CurGi, dy)));
}
void gdirlineto(double dx, double dy)
{
    if (CurGi) gdlrlineto(CurGi, dev(gdiarg::dxsize(CurGi, dx)), dev(gdiarg::dysize(CurGi, dy)));
}
void gdigm_rmoveto(double dx, double dy)
{
    if (CurGi) gdlrmoveto(CurGi, dev(CurGi->gbeta * dx), dev(CurGi->gbeta * dy));
}
void gdigm_rlineto(double dx, double dy)
{
    if (CurGi) gdlrlineto(CurGi, dev(CurGi->gbeta * dx), dev(CurGi->gbeta * dy));
}
void gdiline(double x0, double y0, double x1, double y1)
{
    if (CurGi)
        gdlline(CurGi, dev(gdiarg::dx(CurGi, x0)), dev(gdiarg::dy(CurGi, y0)), dev(gdiarg::dx(CurGi, x1)),
                dev(gdiarg::dy(CurGi, y1)));
}
void gdirectangle(double x0, double y0, double x1, double y1)
{
    if (!CurGi || x0 == x1 || y0 == y1) return;
    gdlrectangle(CurGi, dev(gdiarg::dx(CurGi, x0)), dev(gdiarg::dy(CurGi, y0)), dev(gdiarg::dx(CurGi, x1)),
                 dev(gdiarg::dy(CurGi, y1)));
}
void gdipoint(double x, double y)
{
    if (CurGi) gdlpoint(CurGi, dev(gdiarg::dx(CurGi, x)), dev(gdiarg::dy(CurGi, y)));
}
void gdicpoint() { gdlcpoint(CurGi); }
void gdisleep(int ms) { gdlsleep(CurGi, ms); }
void gdipieslice(double x, double y, double r, double a0, double a1)
{
    if (CurGi)
        gdlpieslice(CurGi, dev(gdiarg::dx(CurGi, x)), dev(gdiarg::dy(CurGi, y)), dev(gdiarg::dxsize(CurGi, r)), a0, a1);
}
void gdipolybegin() { gdlpolybegin(CurGi); }
void gdipolyend() { gdlpolyend(CurGi); }
void gdipointcloud(int serset, int v1, int v2, double x0, double y0, double x1, double y1)
{
    if (!CurGi) return;
    const int box[4] = {dev(gdiarg::dx(CurGi, x0)), dev(gdiarg::dy(CurGi, y0)), dev(gdiarg::dx(CurGi, x1)),
                        dev(gdiarg::dy(CurGi, y1))};
    gdlpointcloud(CurGi, serset, v1, v2, box);
}
void gdiscatter(int serset, int xv, int yv, int line)
{
    if (!CurGi) return;
    if (line) gdlscatterline(CurGi, serset, xv, yv);
    else gdlscatter(CurGi, serset, xv, yv);
}
void gdiscatterweight(int serset, int xv, int yv, int wv, double scale)
{
    if (CurGi) gdlscatterweight(CurGi, serset, xv, yv, wv, scale);
}
void gdiscattervalue(int serset, int xv, int yv, int vv, const char* fmt)
{
    if (CurGi) gdlscattervalue(CurGi, serset, xv, yv, vv, fmt);
}
void gdiscatterlabel(int serset, int xv, int yv, int lv, cls_node* object)
{
    if (CurGi) gdlscatterlabel(CurGi, serset, xv, yv, lv, object);
}

// ---- parsers ----------------------------------------------------------------------------------------

namespace {

// Reads n coordinates and the end of the line; *missing when any was missing.
int coords(double* v, int n, bool* missing)
{
    *missing = false;
    for (int i = 0; i < n; ++i) {
        bool m;
        if (int rc = gdiarg::coord(&v[i], &m)) return rc;
        *missing = *missing || m;
    }
    return gdiarg::end();
}

int rgb_prs(void (*fn)(int, int, int))
{
    if (int rc = gdiarg::eq()) return rc;
    int c[3];
    static const char* const names[3] = {"red value", "green value", "blue value"};
    for (int i = 0; i < 3; ++i)
        if (int rc = gdiarg::integer(&c[i])) return rc;
    if (int rc = gdiarg::end()) return rc;
    for (int i = 0; i < 3; ++i)
        if (int rc = chkrange(names[i], c[i], 0, 255)) return rc;
    fn(c[0], c[1], c[2]);
    return 0;
}

int exp_prs(void (*fn)(double))
{
    double v;
    if (int rc = gdiarg::exp(&v)) return rc;
    fn(v);
    return 0;
}

int ranged_exp_prs(void (*fn)(double), const char* name, double lo, double hi)
{
    double v;
    if (int rc = gdiarg::exp(&v)) return rc;
    if (int rc = dchkrange(name, v, lo, hi)) return rc;
    fn(v);
    return 0;
}

template <int N>
int keyword_prs(const gdiarg::word (&words)[N], void (*fn)(int))
{
    int v = 0;
    if (int rc = gdiarg::eq()) return rc;
    if (int rc = gdiarg::keyword(words, &v)) return rc;
    if (int rc = gdiarg::end()) return rc;
    fn(v);
    return 0;
}

int bare_prs(void (*fn)())
{
    if (int rc = gdiarg::end()) return rc;
    fn();
    return 0;
}

int xy_prs(void (*fn)(double, double))
{
    double v[2];
    bool missing;
    if (int rc = coords(v, 2, &missing)) return rc;
    if (!missing) fn(v[0], v[1]);
    return 0;
}

int bounds_prs(void (*fn)(double, double))
{
    double lo, hi;
    if (int rc = gdiarg::eq()) return rc;
    if (int rc = gdiarg::number(&lo)) return rc;
    if (int rc = gdiarg::number(&hi)) return rc;
    if (int rc = gdiarg::end()) return rc;
    fn(lo, hi);
    return 0;
}

// The text after the one character that ended the last token, at most 503 characters.
void rest_of_line(char* buf)
{
    const char* p = wheretok();
    if (p && *p) ++p;
    std::snprintf(buf, 504, "%s", p ? p : "");
}

const gdiarg::word connect_types[] = {{"direct", 0, 1}, {"stairstep", 0, 2}, {"stairstep_up", 0, 3}, {"ascending", 0, 4}};
const gdiarg::word yesno[] = {{"yes", 0, 1}, {"no", 0, 0}};
const gdiarg::word patterns[] = {{"pattern1", 0, 0}, {"pattern2", 0, 1}, {"pattern3", 0, 2}, {"pattern4", 0, 3},
                              {"pattern5", 0, 4}, {"pattern6", 0, 5}, {"pattern7", 0, 6}, {"pattern8", 0, 7},
                              {"pattern9", 0, 8}, {"pattern10", 0, 9}, {"none", 0, 99}, {"background", 0, 100}};
const gdiarg::word haligns[] = {{"left", 0, 0}, {"center", 0, 1}, {"right", 0, 2}};
const gdiarg::word valigns[] = {{"top", 0, 0}, {"middle", 0, 1}, {"baseline", 0, 2}, {"bottom", 0, 3}};
const gdiarg::word transforms[] = {{"linear", 0, 1}, {"ln", 0, 2}};
const gdiarg::word symbols[] = {
    {"none", 2, 255},      {"point", 2, 0},       {"circle", 2, 1},     {"square", 2, 2},
    {"diamond", 3, 8},     {"triangle", 3, 9},    {"plus", 2, 10},      {"x", 1, 11},
    {"smdiamond", 5, 12},  {"smsquare", 4, 13},   {"smcircle", 4, 14},  {"smtriangle", 5, 15},
    {"smplus", 4, 16},     {"smx", 3, 17},        {"lgx", 3, 18},       {"oldtriangle", 5, 3},
    {"oldsmcircle", 6, 4}, {"olddiamond", 5, 5},  {"oldplus", 5, 6},    {"oldcross", 5, 7},
};

int gdipen_prs()
{
    int v;
    if (int rc = gdiarg::eq()) return rc;
    if (int rc = gdiarg::integer(&v)) return rc;
    // Words after the number are not read.
    if (int rc = chkrange("pen", v, 1, 9)) return rc;
    gdipen(v);
    return 0;
}

int gdilinedash_prs()
{
    if (int rc = gdiarg::eq()) return rc;
    int dash[21] = {0};
    int k = 0;
    double sum = 0;
    const ginfo* gi = CurGi;
    double scale = gi ? 65000.0 / std::max(1, std::max(gi->width, gi->height)) : 0;
    double gbeta = gi ? gi->gbeta : 1;
    for (const char* t = gettok(prsenum); t[0]; t = gettok(prsenum)) {
        if (k == 18) return notalow(t);
        double v;
        if (cnvstoz(t, &v, 0) != 0) return error(198);
        sum += v * scale;
        dash[2 + k] = dev(gbeta * sum);
        ++k;
    }
    if (k == 0) {
        dash[0] = 0;
        dash[1] = 0;
    } else {
        dash[0] = k + 1;
        dash[1] = 0;
        dash[2 + k] = 0;
    }
    gdilinedash(dash);
    return 0;
}

int gdictext_prs()
{
    char buf[504];
    rest_of_line(buf);
    gdictext(buf);
    return 0;
}

int gditext_prs()
{
    double x, y;
    bool mx, my;
    if (int rc = gdiarg::coord(&x, &mx)) return rc;
    if (int rc = gdiarg::coord(&y, &my)) return rc;
    char buf[504];
    rest_of_line(buf);
    if (!mx && !my) gditext(buf, x, y);
    return 0;
}

int gditextangle_prs()
{
    double v;
    if (int rc = gdiarg::exp(&v)) return rc;
    if (int rc = dchkrange("textangle", v, -360, 360)) return rc;
    gditextangle(dev(v * 10));
    return 0;
}

int gditextfont_prs()
{
    if (int rc = gdiarg::eq()) return rc;
    char name[504];
    const char* t = gettok(" ");
    std::snprintf(name, sizeof name, "%s", t[0] == '"' ? t + 1 : t);
    if (!name[0]) return error(198);
    if (int rc = gdiarg::end()) return rc;
    gditextfont(name);
    return 0;
}

int gdisymbolsize_prs() { return exp_prs(gdisymbolsize); }

int gdiline_prs()
{
    double v[4];
    bool missing;
    if (int rc = coords(v, 4, &missing)) return rc;
    if (!missing) gdiline(v[0], v[1], v[2], v[3]);
    return 0;
}

int gdirectangle_prs()
{
    double v[4];
    bool missing;
    if (int rc = coords(v, 4, &missing)) return rc;
    if (!missing) gdirectangle(v[0], v[1], v[2], v[3]);
    return 0;
}

int gdisleep_prs()
{
    double v;
    if (int rc = gdiarg::number(&v)) return rc;
    if (int rc = gdiarg::end()) return rc;
    if (int rc = dchkrange("time", v, 1, 100000)) return rc;
    gdisleep(static_cast<int>(std::floor(v + 0.5)));
    return 0;
}

int gdipieslice_prs()
{
    double x, y, r, a0, a1;
    bool mx, my;
    if (int rc = gdiarg::coord(&x, &mx)) return rc;
    if (int rc = gdiarg::coord(&y, &my)) return rc;
    if (int rc = gdiarg::number(&r)) return rc;
    if (int rc = gdiarg::number(&a0)) return rc;
    if (int rc = gdiarg::number(&a1)) return rc;
    if (int rc = gdiarg::end()) return rc;
    if (!mx && !my) gdipieslice(x, y, r, a0, a1);
    return 0;
}

int gdipointcloud_prs()
{
    int s, v1, v2;
    double b[4];
    if (int rc = gdiarg::integer(&s)) return rc;
    if (int rc = gdiarg::integer(&v1)) return rc;
    if (int rc = gdiarg::integer(&v2)) return rc;
    for (double& c : b)
        if (int rc = gdiarg::number(&c)) return rc;
    if (int rc = gdiarg::end()) return rc;
    gdipointcloud(s, v1, v2, b[0], b[1], b[2], b[3]);
    return 0;
}

// serset, x variable, y variable (counted from 1 on the line).
int scatter_head(int* s, int* xv, int* yv)
{
    if (int rc = gdiarg::integer(s)) return rc;
    if (int rc = gdiarg::integer(xv)) return rc;
    return gdiarg::integer(yv);
}

int gdiscatter_prs()
{
    int s, xv, yv;
    if (int rc = scatter_head(&s, &xv, &yv)) return rc;
    if (int rc = gdiarg::end()) return rc;
    gdiscatter(s, xv - 1, yv - 1, 0);
    return 0;
}

int gdiscatterline_prs()
{
    int s, xv, yv;
    if (int rc = scatter_head(&s, &xv, &yv)) return rc;
    if (int rc = gdiarg::end()) return rc;
    gdiscatter(s, xv - 1, yv - 1, 1);
    return 0;
}

int gdiscatterweight_prs()
{
    int s, xv, yv, wv;
    double scale;
    if (int rc = scatter_head(&s, &xv, &yv)) return rc;
    if (int rc = gdiarg::integer(&wv)) return rc;
    if (int rc = gdiarg::number(&scale)) return rc;
    if (int rc = gdiarg::end()) return rc;
    gdiscatterweight(s, xv - 1, yv - 1, wv - 1, scale);
    return 0;
}

int gdiscattervalue_prs()
{
    int s, xv, yv, vv;
    if (int rc = scatter_head(&s, &xv, &yv)) return rc;
    if (int rc = gdiarg::integer(&vv)) return rc;
    char fmt[504] = "";
    // A format runs to the next blank.
    if (const char* t = gettok(" "); t[0]) {
        if (t[0] != '%') return error(120);
        std::snprintf(fmt, sizeof fmt, "%s", t);
        if (int rc = gdiarg::end()) return rc;
    }
    int type;
    {
        int saved;
        serset_borrow(&saved);
        type = serset_set(s) == 0 ? serset_vartype(vv - 1) : 0;
        serset_return(saved);
    }
    if (type == 0) return error(111);
    bool is_string = type < 251;
    if (!fmt[0]) std::strcpy(fmt, is_string ? "%s" : "%10.0g");
    else if (chkfmt(fmt, is_string ? 2 : 1, nullptr) != 0) return error(120);
    gdiscattervalue(s, xv - 1, yv - 1, vv - 1, fmt);
    return 0;
}

int gdiscatterlabel_prs()
{
    int s, xv, yv, lv;
    if (int rc = scatter_head(&s, &xv, &yv)) return rc;
    if (int rc = gdiarg::integer(&lv)) return rc;
    const char* t = gettok(prsestdnp);
    if (!t[0]) return required("__key()");
    cls_key key = nullkey;
    if (int rc = ref_to_key(&key, t)) return error(rc);
    if (int rc = gdiarg::end()) return rc;
    gdiscatterlabel(s, xv - 1, yv - 1, lv - 1, key);
    return 0;
}

int gdixbounds_prs() { return bounds_prs(gdixbounds); }
int gdiybounds_prs() { return bounds_prs(gdiybounds); }

}  // namespace

const gdi_subcommand gdi_subcommands[] = {
    {"init", 0, gdiinit_prs},
    {"resetregs", 0, gdiresetregs_prs},
    {"update", 0, gdiupdate_prs},
    {"end", 0, gdiend_prs},
    {"pen", 0, gdipen_prs},
    {"linergb", 0, [] { return rgb_prs(gdilinergb); }},
    {"gm_linewidth", 0, [] { return ranged_exp_prs(gdigm_linewidth, "gm_linewidth", 0, 100); }},
    {"linedash", 0, gdilinedash_prs},
    {"penchange", 0, [] { return bare_prs(gdipenchange); }},
    {"scatterline_connect_type", 0, [] { return keyword_prs(connect_types, gdiscatterline_connect_type); }},
    {"scatterline_connect_missing", 0, [] { return keyword_prs(yesno, gdiscatterline_connect_missing); }},
    {"record", 0, gdirecord_prs},
    {"maybedraw", 0, gdimaybedraw_prs},
    {"shadergb", 0, [] { return rgb_prs(gdishadergb); }},
    {"shadelevel", 0, [] { return ranged_exp_prs(gdishadelevel, "level", 0, 100); }},
    {"shadepattern", 0, [] { return keyword_prs(patterns, gdishadepattern); }},
    {"shadechange", 0, [] { return bare_prs(gdishadechange); }},
    {"textrgb", 0, [] { return rgb_prs(gditextrgb); }},
    {"textsize", 0, [] { return exp_prs(gditextsize); }},
    {"gm_textsize", 0, [] { return exp_prs(gdigm_textsize); }},
    {"textangle", 0, gditextangle_prs},
    {"texthalign", 0, [] { return keyword_prs(haligns, gditexthalign); }},
    {"textvalign", 0, [] { return keyword_prs(valigns, gditextvalign); }},
    {"textfont", 0, gditextfont_prs},
    {"textchange", 0, [] { return bare_prs(gditextchange); }},
    {"xalpha", 0, [] { return exp_prs(gdixalpha); }},
    {"xbeta", 0, [] { return exp_prs(gdixbeta); }},
    {"yalpha", 0, [] { return exp_prs(gdiyalpha); }},
    {"ybeta", 0, [] { return exp_prs(gdiybeta); }},
    {"gbeta", 0, [] { return exp_prs(gdigbeta); }},
    {"xtransform", 0, [] { return keyword_prs(transforms, gdixtransform); }},
    {"ytransform", 0, [] { return keyword_prs(transforms, gdiytransform); }},
    {"gm_jitter", 0, [] { return exp_prs(gdigm_jitter); }},
    {"jitterseed", 0, [] { return exp_prs(gdijitterseed); }},
    {"xbounds", 0, gdixbounds_prs},
    {"ybounds", 0, gdiybounds_prs},
    {"moveto", 0, [] { return xy_prs(gdimoveto); }},
    {"lineto", 0, [] { return xy_prs(gdilineto); }},
    {"rmoveto", 0, [] { return xy_prs(gdirmoveto); }},
    {"rlineto", 0, [] { return xy_prs(gdirlineto); }},
    {"gm_rmoveto", 0, [] { return xy_prs(gdigm_rmoveto); }},
    {"gm_rlineto", 0, [] { return xy_prs(gdigm_rlineto); }},
    {"line", 0, gdiline_prs},
    {"rectangle", 0, gdirectangle_prs},
    {"point", 0, [] { return xy_prs(gdipoint); }},
    {"cpoint", 0, [] { return bare_prs(gdicpoint); }},
    {"sleep", 0, gdisleep_prs},
    {"text", 0, gditext_prs},
    {"ctext", 0, gdictext_prs},
    {"symbol", 0, [] { return keyword_prs(symbols, gdisymbol); }},
    {"symbolsize", 0, gdisymbolsize_prs},
    {"gm_symbolsize", 0, [] { return exp_prs(gdigm_symbolsize); }},
    {"pointcloud", 0, gdipointcloud_prs},
    {"scatter", 0, gdiscatter_prs},
    {"scattervalue", 8, gdiscattervalue_prs},
    {"scatterlabel", 10, gdiscatterlabel_prs},
    {"scatterweight", 10, gdiscatterweight_prs},
    {"scatterline", 8, gdiscatterline_prs},
    {"pieslice", 0, gdipieslice_prs},
    {"polybegin", 0, [] { return bare_prs(gdipolybegin); }},
    {"polyend", 0, [] { return bare_prs(gdipolyend); }},
    {"natscale", 0, gdinatscale_prs},
    {"tsnatscale", 0, gditsnatscale_prs},
};
const int gdi_subcommand_count = static_cast<int>(sizeof gdi_subcommands / sizeof gdi_subcommands[0]);
