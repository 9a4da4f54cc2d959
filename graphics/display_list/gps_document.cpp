// graphics/display_list/gps_document.cpp: the PostScript and EPS document of a graph: settings
// from the device preferences, header, prologue, page placement, background and trailer, the
// colour model, and the line writers shared with the renderer.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/files/files.h"
#include "engine/interp/interp_state.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gprefs.h"
#include "graphics/display_list/gps.h"
#include "graphics/display_list/gps_internal.h"
#include "graphics/display_list/gwin_internal.h"
#include "graphics/display_list/textrender.h"
#include "graphics/display_list/textrender_internal.h"

// ---- writing ------------------------------------------------------------------------------------

char* gps_putint(char* p, long v)
{
    char tmp[24];
    int n = 0;
    unsigned long u = v < 0 ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    do {
        tmp[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0) *p++ = '-';
    while (n) *p++ = tmp[--n];
    return p;
}

void gps_ints(const gps_doc* doc, std::initializer_list<int> v, const char* tail)
{
    char buf[160];
    char* p = buf;
    for (int x : v) {
        if (p != buf) *p++ = ' ';
        p = gps_putint(p, x);
    }
    const size_t n = std::strlen(tail);
    std::memcpy(p, tail, n);
    p += n;
    *p++ = eolchar;
    prwr(doc->opt->outfd, buf, static_cast<int>(p - buf));
}

void gps_line(const gps_doc* doc, const char* text) { prwrn(doc->opt->outfd, text); }

void gps_linef(const gps_doc* doc, const char* fmt, ...)
{
    char buf[1200];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    prwrn(doc->opt->outfd, buf);
}

void prwroctal(int fd, const char* text)
{
    std::string out;
    out.reserve(std::strlen(text) + 16);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < 128) {
            out += static_cast<char>(*p);
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "\\%3o", *p);
            out += b;
        }
    }
    out += eolchar;
    prwr(fd, out.data(), static_cast<int>(out.size()));
}

// ---- settings -----------------------------------------------------------------------------------

void gps_copyscheme(graph_translator_options* rec)
{
    const gsch_printer_prefs& p = rec->eps ? gsch_eps : gsch_ps;
    rec->xsize = p.xsize;
    rec->ysize = p.ysize;
    rec->usegphsize = p.usegphsize;
    rec->mag = p.mag;
    rec->xmag = p.xmag;
    rec->ymag = p.ymag;
    rec->nexumfonts = p.nexumfonts;
    rec->logo = p.logo;
    rec->cmyk = p.cmyk;
    rec->orientation = p.orientation;
    std::snprintf(rec->fontface, sizeof rec->fontface, "%s", p.fontface);
    if (rec->eps) {
        rec->preview = p.preview;
    } else {
        rec->lmargin = p.lmargin;
        rec->tmargin = p.tmargin;
        rec->pagesize = p.pagesize;
        rec->pageheight = p.pageheight;
        rec->pagewidth = p.pagewidth;
        rec->preview = 0;
    }
    // An edited preferences file may name any scheme: the device's default stands in.
    const int s = p.scheme >= 0 && p.scheme <= 5 ? p.scheme : 2;
    const gsch_scheme& sc = gsch[s];
    for (int i = 0; i < 10; ++i) {
        rec->pens[i].red = sc.pen[i][0];
        rec->pens[i].green = sc.pen[i][1];
        rec->pens[i].blue = sc.pen[i][2];
        rec->pens[i].thick = sc.pen[i][3];
    }
    rec->symmag[0] = sc.symmag[0];
    for (int i = 1; i < 8; ++i) rec->symmag[i] = axboc(sc.symmag[0], sc.symmag[i], 100);
    rec->scheme_flag = sc.usepens;
}

void gpsmaprgb(const gps_doc* doc, int pen, int* r, int* g, int* b)
{
    const ginfo* gi = doc->opt->gi;
    if (gi->usepens) {
        const auto& p = doc->opt->pens[std::clamp(pen, 0, 9)];
        *r = p.red, *g = p.green, *b = p.blue;
        return;
    }
    maprgb(gi, r, g, b, nexum_printcolor);
}

void gpsmapwidth(const gps_doc* doc, int pen, double* w)
{
    const ginfo* gi = doc->opt->gi;
    if (gi->usepens) {
        *w = (doc->opt->pens[std::clamp(pen, 0, 9)].thick - 1) * 0.05 + 0.1;
        return;
    }
    *w = std::max(gdi_umtopt(gi, *w), 0.12);
}

void rgb2cmyk(double r, double g, double b, double* c, double* m, double* y, double* k)
{
    *c = 1 - r, *m = 1 - g, *y = 1 - b;
    *k = std::min({*c, *m, *y});
    *c -= *k, *m -= *k, *y -= *k;
}

void gps_colour_def(const gps_doc* doc, const char* rgbname, const char* cmykname, const double rgb[3])
{
    if (doc->opt->cmyk) {
        double c, m, y, k;
        rgb2cmyk(rgb[0], rgb[1], rgb[2], &c, &m, &y, &k);
        gps_linef(doc, "/%s {%.3f %.3f %.3f %.3f} def", cmykname, c, m, y, k);
    } else {
        gps_linef(doc, "/%s {%.3f %.3f %.3f} def", rgbname, rgb[0], rgb[1], rgb[2]);
    }
}

// ---- bounding boxes ---------------------------------------------------------------------------------

namespace {

// Sizes come from the list: any double, held within a long.
long to_long(double v) { return std::isnan(v) ? 0 : static_cast<long>(std::clamp(v, -9e18, 9e18)); }
long round_low(double v) { return to_long(std::floor(v + 0.5)); }
// A fraction of a point more widens the box, so it never cuts the picture.
long round_high(double v) { return v == std::floor(v) ? to_long(v) : to_long(std::floor(v + 1.5)); }

}  // namespace

void bb(char* buf, double x0, double y0, double x1, double y1)
{
    std::snprintf(buf, 128, "%%%%BoundingBox: %ld %ld %ld %ld", round_low(x0), round_low(y0), round_high(x1),
                  round_high(y1));
}

void hiresbb(char* buf, double x0, double y0, double x1, double y1)
{
    std::snprintf(buf, 128, "%%%%HiResBoundingBox: %.3f %.3f %.3f %.3f", x0, y0, x1, y1);
}

// ---- the prologue -----------------------------------------------------------------------------------

namespace {

// Coordinates arrive in display-list units; x values and radii are scaled by xratio, y values
// by yratio. The colour procedures push their components; `LC`, `SC` and `TC` below stand for
// setting the line, shade and text colour in the document's colour model.
const char* const prologue[] = {
    "/Sbgfill {/Sy1 exch def /Sx1 exch def /Sy0 exch def /Sx0 exch def newpath Sx0 Sy0 moveto Sx1 Sy0 lineto Sx1 Sy1 "
    "lineto Sx0 Sy1 lineto closepath fill} def",
    "/Spt {yratio mul /Sy exch def xratio mul /Sx exch def newpath Sx Sy moveto Sx Slw add Sy lineto Slw setlinewidth "
    "LC Lcs stroke Lcr} def",
    "/Sln {yratio mul /Sy1 exch def xratio mul /Sx1 exch def yratio mul /Sy0 exch def xratio mul /Sx0 exch def newpath "
    "Sx0 Sy0 moveto Sx1 Sy1 lineto Slw setlinewidth LC stroke} def",
    "/Stxtl {/Ss exch def /Sz exch def /Sa exch def yratio mul exch xratio mul exch M Sa rotate Sz yratio mul fntsize "
    "TC Ss show S Sa neg rotate} def",
    "/Stxtc {/Ss exch def /Sz exch def /Sa exch def yratio mul exch xratio mul exch M Sa rotate Sz yratio mul fntsize "
    "TC Ss stringwidth pop 2 div neg 0 rm Ss show S Sa neg rotate} def",
    "/Stxtr {/Ss exch def /Sz exch def /Sa exch def yratio mul exch xratio mul exch M Sa rotate Sz yratio mul fntsize "
    "TC Ss stringwidth pop neg 0 rm Ss show S Sa neg rotate} def",
    "/Srect {/Sf exch def yratio mul /Sy1 exch def xratio mul /Sx1 exch def yratio mul /Sy0 exch def xratio mul /Sx0 "
    "exch def newpath Sx0 Sy0 moveto Sx1 Sy0 lineto Sx1 Sy1 lineto Sx0 Sy1 lineto FS} def",
    "/Stri {/Sf exch def xratio mul /Sr exch def yratio mul /Sy exch def xratio mul /Sx exch def newpath Sx Sy Sr add "
    "moveto Sx Sr 3 sqrt mul 2 div sub Sy Sr 2 div sub lineto Sx Sr 3 sqrt mul 2 div add Sy Sr 2 div sub lineto "
    "closepath FS} def",
    "/Soldtri {/Sf exch def xratio mul /Sr exch def yratio mul /Sy exch def xratio mul /Sx exch def newpath Sx Sr sub "
    "Sy Sr sub moveto Sx Sr add Sy Sr sub lineto Sx Sy Sr add lineto FS} def",
    "/Sdia {/Sf exch def xratio mul /Sr exch def yratio mul /Sy exch def xratio mul /Sx exch def newpath Sx Sr sub Sy "
    "moveto Sx Sy Sr sub lineto Sx Sr add Sy lineto Sx Sy Sr add lineto FS} def",
    "/Scc {/Sf exch def xratio mul /Sr exch def yratio mul /Sy exch def xratio mul /Sx exch def newpath Sx Sr add Sy "
    "moveto Sx Sy Sr 0 360 arc FS} def",
    "/Spie {/Sf exch def /Sa1 exch def /Sa0 exch def xratio mul /Sr exch def yratio mul /Sy exch def xratio mul /Sx "
    "exch def newpath Sx Sy moveto Sx Sy Sr Sa0 Sa1 arc FS} def",
    "/Splu {xratio mul /Sr exch def yratio mul /Sy exch def xratio mul /Sx exch def Sx Sr sub Sy M Sx Sr add Sy L Sx "
    "Sy Sr sub M Sx Sy Sr add L} def",
    "/Scro {xratio mul /Sr exch def yratio mul /Sy exch def xratio mul /Sx exch def Sx Sr sub Sy Sr sub M Sx Sr add Sy "
    "Sr add L Sx Sr sub Sy Sr add M Sx Sr add Sy Sr sub L} def",
    "/Sm {yratio mul exch xratio mul exch M} def",
    "/Sl {yratio mul exch xratio mul exch L} def",
    "/SPl {yratio mul exch xratio mul exch PL} def",
    "/Lcs {/Scap currentlinecap def 1 setlinecap} def",
    "/Lcr {Scap setlinecap} def",
    "/Sbp {newpath} def",
    "/Sep {/Sf exch def closepath Sf 1 eq {gsave SC fill grestore} if Slw setlinewidth LC Lcs stroke Lcr} def",
    "/cp {currentpoint} def ",
    "/M {moveto} def ",
    "/rm {rmoveto} def ",
    "/S {stroke} def ",
    "/L {Slw setlinewidth LC lineto Lcs S Lcr} def ",
    "/PL {Slw setlinewidth LC lineto} def ",
    "/MF {/Snm exch def findfont dup length dict begin {1 index /FID ne {def} {pop pop} ifelse} forall /FontName Snm "
    "def /Encoding ISOLatin1Encoding def Snm currentdict end definefont pop} def",
};

// Closed shapes end as polygons do: filled in the shade colour when Sf is 1, then outlined in the
// line colour (round caps do not show on a closed path).
constexpr const char* fill_stroke = "Sf Sep";

std::string expand(const char* proc, bool cmyk)
{
    std::string out;
    for (const char* p = proc; *p; ++p) {
        // The two-letter markers stand alone between blanks.
        const bool word = p[1] && (p == proc || p[-1] == ' ') && (p[2] == ' ' || p[2] == '}' || p[2] == '\0');
        if (word && p[1] == 'S' && p[0] == 'F') {
            out += expand(fill_stroke, cmyk);
            ++p;
        } else if (word && p[1] == 'C' && (p[0] == 'L' || p[0] == 'S' || p[0] == 'T')) {
            out += p[0] == 'L' ? "Sl" : p[0] == 'S' ? "Ss" : "St";
            out += cmyk ? "cmyk setcmykcolor" : "rgb setrgbcolor";
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// The face as a PostScript name: blanks, delimiters and other bytes that would end the name or
// change the program are left out ("Helvetica" when nothing is left).
std::string ps_font_name(const char* face)
{
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(face); *p; ++p)
        if (*p > 32 && *p < 127 && !std::strchr("()<>[]{}/%", *p)) out += static_cast<char>(*p);
    return out.empty() ? "Helvetica" : out;
}

}  // namespace

// ---- document start and end ---------------------------------------------------------------------------

void gpsinit(gps_doc* doc, int W, int H, int r, int g, int b)
{
    graph_translator_options* o = doc->opt;
    const ginfo* gi = o->gi;
    doc->poly = 0;
    doc->closed = 0;
    doc->stopped = 0;
    doc->sfill = 1;
    for (int i = 0; i < 3; ++i) doc->text_rgb[i] = doc->shade_rgb[i] = doc->line_rgb[i] = -1;
    doc->dash = ls_pattern{};

    if (o->usegphsize) doc->xsize = gi->xsize, doc->ysize = gi->ysize;
    else doc->xsize = o->xsize, doc->ysize = o->ysize;
    double w = gi->linewidth;
    gpsmapwidth(doc, 0, &w);
    doc->slw = w;

    const double mag = o->mag / 100.0;
    doc->pw = 72.0 * doc->xsize * mag * o->xmag / 100.0;
    doc->ph = 72.0 * doc->ysize * mag * o->ymag / 100.0;
    doc->xratio = W ? doc->pw / W : 0.0;
    doc->yratio = H ? doc->ph / H : 0.0;

    const bool land = o->orientation == 1;
    char buf[128];
    if (o->eps) {
        gps_line(doc, "%!PS-Adobe-2.0 EPSF-2.0");
        gps_line(doc, "%% This is a Nexum generated postscript file");
        const double bw = land ? doc->ph : doc->pw, bh = land ? doc->pw : doc->ph;
        bb(buf, 0, 0, bw, bh);
        gps_line(doc, buf);
        hiresbb(buf, 0, 0, bw, bh);
        gps_line(doc, buf);
        gps_linef(doc, "%%%%DocumentNeededResources: font %s", ps_font_name(o->fontface).c_str());
    } else {
        gps_line(doc, "%!PS-Adobe-2.0");
        gps_line(doc, "%% This is a Nexum generated postscript file");
        if (o->logo) logo(o->outfd);
    }
    gps_linef(doc, "/xratio %.6f def", doc->xratio);
    gps_linef(doc, "/yratio %.6f def", doc->yratio);
    for (const char* proc : prologue) gps_line(doc, expand(proc, o->cmyk != 0).c_str());
    const std::string face = ps_font_name(o->fontface);
    const char* f = face.c_str();
    gps_linef(doc, "/%s /%s-Latin1 MF", f, f);
    gps_linef(doc, "/reg {/%s-Latin1 findfont 1 scalefont setfont } def ", f);
    gps_linef(doc, "/fntsize {/%s-Latin1 findfont exch scalefont setfont } def ", f);
    // Drawing may come before the first pen, shade or text change: black until then.
    for (const char* name : {"Sl", "Ss", "St"})
        gps_linef(doc, o->cmyk ? "/%scmyk {0 0 0 1} def" : "/%srgb {0 0 0} def", name);

    if (!o->eps) {
        if (o->orientation == 0)
            gps_linef(doc, "%.4f %.4f translate", 72 * o->lmargin, 72 * (o->pageheight - (doc->ph / 72 + o->tmargin)));
        else if (o->orientation == 1)
            gps_linef(doc, "%.4f %.4f translate", 72 * (o->pagewidth - (doc->ph / 72 + o->tmargin)),
                      72 * (o->pageheight - o->lmargin));
    } else if (land) {
        gps_linef(doc, "%.4f %.4f translate", 0.0, doc->pw);
    }
    if (land) gps_line(doc, "-90 rotate");
    gps_linef(doc, "/Slw %.3f def", doc->slw);

    gpsmaprgb(doc, 0, &r, &g, &b);
    const double rgb[3] = {r / 255.0, g / 255.0, b / 255.0};
    if (o->cmyk) {
        double c, m, y, k;
        rgb2cmyk(rgb[0], rgb[1], rgb[2], &c, &m, &y, &k);
        gps_linef(doc, "%.3f %.3f %.3f %.3f setcmykcolor", c, m, y, k);
    } else {
        gps_linef(doc, "%.3f %.3f %.3f setrgbcolor", rgb[0], rgb[1], rgb[2]);
    }
    gps_linef(doc, "%d %d %.3f %.3f Sbgfill", 0, 0, doc->pw, doc->ph);
}

void gpsclose(gps_doc* doc)
{
    doc->poly = 0;
    // The mark goes below the picture's lower left corner.
    if (!doc->opt->eps && doc->opt->logo) gps_line(doc, "0 -24 10 nxlogo");
    gps_line(doc, "S showpage");
    gps_line(doc, "%%EOF");
}
