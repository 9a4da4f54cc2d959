// graphics/display_list/gsch.cpp: the graph colour schemes and the graph preferences of each
// device: their defaults and how they are kept in the preferences store from run to run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/interp/settings.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/prefvalues_internal.h"
#include "graphics/display_list/gprefs.h"

namespace {

constexpr int stock_pens[3][10][3] = {
    {{0, 0, 0}, {0, 255, 255}, {255, 255, 0}, {255, 0, 0}, {0, 128, 0}, {128, 0, 128}, {0, 0, 255}, {0, 0, 128},
     {192, 192, 192}, {255, 255, 255}},
    {{255, 255, 255}, {0, 0, 128}, {0, 128, 0}, {128, 64, 0}, {255, 0, 0}, {128, 0, 128}, {0, 0, 255},
     {224, 192, 0}, {64, 64, 64}, {0, 0, 0}},
    {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
     {0, 0, 0}},
};
constexpr const char* scheme_names[6] = {"Black background", "White background", "Monochrome",
                                         "Custom 1",         "Custom 2",         "Custom 3"};

// ---- reading the store ----------------------------------------------------------------------
// A present, non-empty value (at most 79 characters).
bool stored(const char* section, const char* key, char (&buf)[80])
{
    return prefget(prefH, section, key, nullptr, buf, sizeof buf) != nullptr && buf[0];
}
bool load_int(const char* section, const char* key, int* v)
{
    char buf[80];
    if (!stored(section, key, buf) || chkifint(buf) != 0) return false;
    long long i = std::strtoll(buf, nullptr, 10);
    if (i < -2147483647LL || i > 2147483647LL) return false;
    *v = static_cast<int>(i);
    return true;
}
void load_flag(const char* section, const char* key, unsigned char* f)
{
    int i;
    if (load_int(section, key, &i)) *f = i > 0;
}
void load_real(const char* section, const char* key, double* v)
{
    char buf[80];
    double z;
    if (stored(section, key, buf) && cnvstoz(buf, &z, 0) == 0) *v = z;
}
void load_text(const char* section, const char* key, char* dst, size_t n)
{
    char buf[80];
    if (stored(section, key, buf)) nxccpy(dst, buf, static_cast<int>(n));
}
// Any number loaded indexes the six schemes, so one outside them is the device's default.
void load_scheme(const char* section, int* scheme, int dflt)
{
    if (load_int(section, "scheme", scheme) && (*scheme < 0 || *scheme > 5)) *scheme = dflt;
}

// Leading blanks, an optional sign, digits; anything else ends the number, no digits give 0.
int leading_int(const char* p, const char** end = nullptr)
{
    while (*p == ' ') ++p;
    bool neg = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        if (v < 100000000000LL) v = v * 10 + (*p - '0');
        ++p;
    }
    if (end) *end = p;
    if (v > 2147483647LL) v = 2147483647LL;
    return static_cast<int>(neg ? -v : v);
}

// ---- keys of the scheme sections ---------------------------------------------------------

constexpr const char* symmag_keys[8] = {"symmag_all", "symmag_O", "symmag_o", "symmag_S",
                                        "symmag_T",   "symmag_d", "symmag_p", "symmag_x"};
constexpr const char* pen_keys[4] = {"pen_red", "pen_green", "pen_blue", "pen_thick"};

}  // namespace

// ---- defaults -------------------------------------------------------------------------------
void gsch_init_schemepens(gsch_scheme* s)
{
    // Custom k starts as stock scheme k - 3; any other number as scheme 0.
    int from = s->number >= 0 && s->number <= 5 ? s->number % 3 : 0;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 3; ++j) s->pen[i][j] = stock_pens[from][i][j];
        s->pen[i][3] = i == 0 ? 0 : 1;
    }
}

void gsch_init_ascheme(gsch_scheme* s)
{
    gsch_init_schemepens(s);
    for (int& m : s->symmag) m = 100;
    s->usepens = 1;
    std::snprintf(s->name, sizeof s->name, "%s", s->number >= 0 && s->number <= 5 ? scheme_names[s->number] : "");
}

void gsch_init_schemes()
{
    for (int i = 0; i < 6; ++i) {
        gsch[i].number = i;
        gsch_init_ascheme(&gsch[i]);
    }
}

void gsch_init_screen_prefs(gsch_screen_prefs* p)
{
    *p = gsch_screen_prefs{};
    p->scheme = 0;
    p->xsize = 6.0, p->ysize = 4.0;
    p->usegphsize = 1, p->dithick = 0, p->nexumfonts = 0;
    std::snprintf(p->fontface, sizeof p->fontface, "%s", "Geneva");
}

void gsch_init_printer_prefs(gsch_printer_prefs* p, int psface)
{
    *p = gsch_printer_prefs{};
    p->scheme = 2;
    p->xsize = 6.0, p->ysize = 4.0;
    p->usegphsize = 1, p->thick = 1;
    p->tmargin = p->lmargin = 1.0;
    p->mag = p->xmag = p->ymag = 100;
    p->logo = 1, p->preview = 0;
    p->prorientation = 1;
    std::snprintf(p->fontface, sizeof p->fontface, "%s", psface ? "Helvetica" : "Geneva");
}

void gsch_init_ps_prefs(gsch_printer_prefs* p)
{
    gsch_init_printer_prefs(p, 1);
    p->orientation = 0;
    p->pagesize = 0, p->pageheight = 11.0, p->pagewidth = 8.5;
    p->cmyk = 0;
}

void gsch_init_eps_prefs(gsch_printer_prefs* p)
{
    gsch_init_printer_prefs(p, 1);
    p->orientation = 0;
    p->cmyk = 0;
}

void gsch_init_wmf_prefs(gsch_picture_prefs* p)
{
    *p = gsch_picture_prefs{};
    p->scheme = 2;
    p->xsize = 6.0, p->ysize = 4.0;
    p->resx = p->resy = 72;
    p->usegphsize = 1;
    p->mag = p->xmag = p->ymag = 100;
    std::snprintf(p->fontface, sizeof p->fontface, "%s", "Geneva");
}

// ---- custom schemes in the store ------------------------------------------------------------
void gsch_save_ascheme(const gsch_scheme* s, int k)
{
    char section[32];
    std::snprintf(section, sizeof section, "gschemecustom_%d", k);
    for (int i = 0; i < 8; ++i) save_int(section, symmag_keys[i], s->symmag[i]);
    save_int(section, "usepens", s->usepens);
    for (int j = 0; j < 4; ++j) {
        std::string list;
        for (int i = 0; i < 10; ++i) list += (i ? "," : "") + std::to_string(s->pen[i][j]);
        prefsave(prefH, section, pen_keys[j], list.c_str());
    }
}

void gsch_load_ascheme(gsch_scheme* s, int k)
{
    char section[32], buf[80];
    std::snprintf(section, sizeof section, "gschemecustom_%d", k);
    for (int i = 0; i < 8; ++i)
        if (stored(section, symmag_keys[i], buf)) s->symmag[i] = leading_int(buf);
    if (stored(section, "usepens", buf)) s->usepens = leading_int(buf) > 0;
    for (int j = 0; j < 4; ++j) {
        if (!stored(section, pen_keys[j], buf)) continue;
        const char* p = buf;
        for (int i = 0; i < 10; ++i) {
            const char* end;
            s->pen[i][j] = leading_int(p, &end);
            const char* comma = std::strchr(end, ',');
            if (!comma || !comma[1]) break;
            p = comma + 1;
        }
    }
}

void gsch_save_schemes()
{
    for (int k = 1; k <= 3; ++k) gsch_save_ascheme(&gsch[k + 2], k);
}
void gsch_load_schemes()
{
    for (int k = 1; k <= 3; ++k) gsch_load_ascheme(&gsch[k + 2], k);
}

// ---- device records in the store ------------------------------------------------------------
void gsch_save_screen_prefs()
{
    const char* s = "gscreen";
    const gsch_screen_prefs& p = gsch_scr;
    save_int(s, "scheme", p.scheme);
    save_real(s, "xsize", p.xsize);
    save_real(s, "ysize", p.ysize);
    save_int(s, "usegphsize", p.usegphsize);
    save_int(s, "dithick", p.dithick);
    save_int(s, "nexumfonts", p.nexumfonts);
    prefsave(prefH, s, "fontface", p.fontface);
}
void gsch_load_screen_prefs()
{
    const char* s = "gscreen";
    gsch_screen_prefs& p = gsch_scr;
    load_scheme(s, &p.scheme, 0);
    load_real(s, "xsize", &p.xsize);
    load_real(s, "ysize", &p.ysize);
    load_flag(s, "usegphsize", &p.usegphsize);
    load_flag(s, "dithick", &p.dithick);
    load_flag(s, "nexumfonts", &p.nexumfonts);
    load_text(s, "fontface", p.fontface, sizeof p.fontface);
}

void gsch_save_printer_prefs(const gsch_printer_prefs* p, const char* s)
{
    save_int(s, "scheme", p->scheme);
    save_real(s, "xsize", p->xsize);
    save_real(s, "ysize", p->ysize);
    save_int(s, "usegphsize", p->usegphsize);
    save_real(s, "tmargin", p->tmargin);
    save_real(s, "lmargin", p->lmargin);
    save_int(s, "mag", p->mag);
    save_int(s, "xmag", p->xmag);
    save_int(s, "ymag", p->ymag);
    save_int(s, "prlogo", p->logo);
    save_int(s, "preview", p->preview);
    save_int(s, "orientation", p->prorientation);
    save_int(s, "nexumfonts", p->nexumfonts);
    prefsave(prefH, s, "fontface", p->fontface);
}
void gsch_load_printer_prefs(gsch_printer_prefs* p, const char* s)
{
    load_scheme(s, &p->scheme, 2);
    load_real(s, "xsize", &p->xsize);
    load_real(s, "ysize", &p->ysize);
    load_flag(s, "usegphsize", &p->usegphsize);
    load_real(s, "tmargin", &p->tmargin);
    load_real(s, "lmargin", &p->lmargin);
    load_int(s, "mag", &p->mag);
    load_int(s, "xmag", &p->xmag);
    load_int(s, "ymag", &p->ymag);
    load_flag(s, "prlogo", &p->logo);
    load_flag(s, "preview", &p->preview);
    if (load_int(s, "orientation", &p->prorientation) && p->prorientation <= 0) p->prorientation = 1;
    load_flag(s, "nexumfonts", &p->nexumfonts);
    load_text(s, "fontface", p->fontface, sizeof p->fontface);
}

// The PostScript and EPS sections repeat the key orientation: the second, their own, is the
// one the store keeps, so their printer orientation always comes back as 1.
void gsch_save_ps_prefs()
{
    const char* s = "gpsprinter";
    gsch_save_printer_prefs(&gsch_ps, s);
    save_int(s, "orientation", gsch_ps.orientation);
    save_int(s, "pagesize", gsch_ps.pagesize);
    save_real(s, "pageheight", gsch_ps.pageheight);
    save_real(s, "pagewidth", gsch_ps.pagewidth);
    save_int(s, "prcmyk", gsch_ps.cmyk);
}
void gsch_load_ps_prefs()
{
    const char* s = "gpsprinter";
    gsch_load_printer_prefs(&gsch_ps, s);
    gsch_ps.prorientation = 1;
    load_int(s, "orientation", &gsch_ps.orientation);
    load_int(s, "pagesize", &gsch_ps.pagesize);
    load_real(s, "pageheight", &gsch_ps.pageheight);
    load_real(s, "pagewidth", &gsch_ps.pagewidth);
    load_flag(s, "prcmyk", &gsch_ps.cmyk);
}
void gsch_save_eps_prefs()
{
    const char* s = "gepsprinter";
    gsch_save_printer_prefs(&gsch_eps, s);
    save_int(s, "orientation", gsch_eps.orientation);
    save_int(s, "prcmyk", gsch_eps.cmyk);
}
void gsch_load_eps_prefs()
{
    const char* s = "gepsprinter";
    gsch_load_printer_prefs(&gsch_eps, s);
    gsch_eps.prorientation = 1;
    load_int(s, "orientation", &gsch_eps.orientation);
    load_flag(s, "prcmyk", &gsch_eps.cmyk);
}

void gsch_save_wmf_prefs()
{
    const char* s = "gpct";
    const gsch_picture_prefs& p = gsch_wmf;
    save_int(s, "scheme", p.scheme);
    save_real(s, "xsize", p.xsize);
    save_real(s, "ysize", p.ysize);
    save_int(s, "resx", p.resx);
    save_int(s, "resy", p.resy);
    save_int(s, "usegphsize", p.usegphsize);
    save_int(s, "mag", p.mag);
    save_int(s, "xmag", p.xmag);
    save_int(s, "ymag", p.ymag);
    save_int(s, "nexumfonts", p.nexumfonts);
    prefsave(prefH, s, "fontface", p.fontface);
}
void gsch_load_wmf_prefs()
{
    const char* s = "gpct";
    gsch_picture_prefs& p = gsch_wmf;
    load_scheme(s, &p.scheme, 2);
    load_real(s, "xsize", &p.xsize);
    load_real(s, "ysize", &p.ysize);
    load_int(s, "resx", &p.resx);
    load_int(s, "resy", &p.resy);
    load_flag(s, "usegphsize", &p.usegphsize);
    load_int(s, "mag", &p.mag);
    load_int(s, "xmag", &p.xmag);
    load_int(s, "ymag", &p.ymag);
    load_flag(s, "nexumfonts", &p.nexumfonts);
    load_text(s, "fontface", p.fontface, sizeof p.fontface);
}

// ---- the device preferences' group ----------------------------------------------------------
void gsch_devices_init()
{
    gsch_init_screen_prefs(&gsch_scr);
    gsch_init_printer_prefs(&gsch_prn, 0);
    gsch_init_wmf_prefs(&gsch_wmf);
    gsch_init_ps_prefs(&gsch_ps);
    gsch_init_eps_prefs(&gsch_eps);
}
void gsch_devices_load()
{
    gsch_load_screen_prefs();
    gsch_load_printer_prefs(&gsch_prn, "gprinter");
    gsch_load_ps_prefs();
    gsch_load_eps_prefs();
    gsch_load_wmf_prefs();
}
void gsch_devices_save()
{
    gsch_save_screen_prefs();
    gsch_save_printer_prefs(&gsch_prn, "gprinter");
    gsch_save_ps_prefs();
    gsch_save_eps_prefs();
    gsch_save_wmf_prefs();
}
