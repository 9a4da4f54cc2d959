// graphics/display_list/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "graphics/display_list/display_list.h"
#include "engine/interp/interp.h"

int graphics_cmd() { return not_yet_implemented("gprefs"); }

// Replaced by the stroke font's width tables: a fixed width per character.
#include <cstring>
double pfont_len(const char* text) { return 100.0 * static_cast<double>(std::strlen(text)); }

// Replaced by the graph preferences: the four device records the graph translators keep their
// settings in, with their shipped defaults. Until then they are not saved.
#include <cstdio>
#include "engine/interp/sprefs.h"
#include "graphics/display_list/translator_state.h"
gsch_printer_prefs gsch_prn, gsch_ps, gsch_eps;
gsch_picture_prefs gsch_wmf;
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
    p->pagesize = 0, p->pageheight = 11.0, p->pagewidth = 8.5;
}
void gsch_init_eps_prefs(gsch_printer_prefs* p) { gsch_init_printer_prefs(p, 1); }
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
namespace {
void gdevices_init()
{
    gsch_init_printer_prefs(&gsch_prn, 0);
    gsch_init_wmf_prefs(&gsch_wmf);
    gsch_init_ps_prefs(&gsch_ps);
    gsch_init_eps_prefs(&gsch_eps);
}
const spref_registrar gdevices_group({spref_gdevices, "graph device preferences", gdevices_init, nullptr, nullptr});
}  // namespace

// ---- the rest of the graph subsystem: stand-ins behind its interface (gprefs.h) -----------------
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/gprefs.h"

// Replaced by the graph preferences: their defaults.
namespace {
constexpr int black_pens[10][4] = {{0, 0, 0, 0},     {0, 255, 255, 1}, {255, 255, 0, 1}, {255, 0, 0, 1},
                                   {0, 128, 0, 1},   {128, 0, 128, 1}, {0, 0, 255, 1},   {0, 0, 128, 1},
                                   {192, 192, 192, 1}, {255, 255, 255, 1}};
constexpr int white_pens[10][4] = {{255, 255, 255, 0}, {0, 0, 128, 1},  {0, 128, 0, 1},  {128, 64, 0, 1},
                                   {255, 0, 0, 1},     {128, 0, 128, 1}, {0, 0, 255, 1},  {224, 192, 0, 1},
                                   {64, 64, 64, 1},    {0, 0, 0, 1}};
constexpr int mono_pens[10][4] = {{255, 255, 255, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},
                                  {0, 0, 0, 1},       {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
gsch_scheme stock(int number, const int (&pens)[10][4], const char* name)
{
    gsch_scheme s{};
    s.number = number;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 4; ++j) s.pen[i][j] = pens[i][j];
    for (int& m : s.symmag) m = 100;
    s.usepens = 1;
    std::snprintf(s.name, sizeof s.name, "%s", name);
    return s;
}
}  // namespace
gsch_scheme gsch[6] = {stock(0, black_pens, "Black background"), stock(1, white_pens, "White background"),
                       stock(2, mono_pens, "Monochrome"),         stock(3, black_pens, "Custom 1"),
                       stock(4, white_pens, "Custom 2"),          stock(5, mono_pens, "Custom 3")};
gsch_screen_prefs gsch_scr = {0, 6.0, 4.0, 1, 0, 0, "Geneva"};


// Replaced by the graph-text character substitution: the text unchanged.
void pfont_sub(char* buf, const char* text) { std::snprintf(buf, 504, "%.503s", text); }

// Replaced by the graph translators and the print work of the Results and Viewer windows.
#include "graphics/display_list/textrender_internal.h"
int tr_graph(int, const char* name, int, const char*, bool, const char*) { return not_yet_implemented(name); }
int wip_print_work2(int, wip_settings*, void*, int) { return transerr(4); }
int wip_print_work(void*, wip_settings*, int) { return transerr(4); }
