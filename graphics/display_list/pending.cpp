// graphics/display_list/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "graphics/display_list/display_list.h"
#include "engine/interp/interp.h"

int natscalecmd() { return not_yet_implemented("_natscale"); }
int tsnatscalecmd() { return not_yet_implemented("_tsnatscale"); }
int graphics_cmd() { return not_yet_implemented("gprefs"); }
int sersetcmd() { return not_yet_implemented("serset"); }
int translate_cmd() { return not_yet_implemented("translate"); }
int translator_cmd() { return not_yet_implemented("translator"); }
int transmap_cmd() { return not_yet_implemented("transmap"); }

// Replaced by sersets: no serset exists yet.
#include "engine/interp/interp.h"
int macserfcn(char* dest)
{
    dest[0] = '\0';
    return not_yet_implemented("serset");
}
// Replaced by the stroke font's width tables: a fixed width per character.
#include <cstdio>
#include <cstring>
double pfont_len(const char* text) { return 100.0 * static_cast<double>(std::strlen(text)); }
// Replaced by the serset reader and writer.
int serset_nxwrite(nxfile_handle*) { return not_yet_implemented("file sersetwrite"); }
int serset_nxread(nxfile_handle*, int) { return not_yet_implemented("file sersetread"); }

// ---- the other half of the graph subsystem: stand-ins behind its interface (gprefs.h) ---------
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/gprefs.h"

// Replaced by the screen renderer: it draws nothing and ends the picture at the close record.
unsigned char gwin_renderer(void*, int code) { return code == 15 ? 1 : 0; }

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
gsch_printer_prefs gsch_prn = {2, 6.0, 4.0, 1, 1, 1.0, 1.0, 100, 100, 100, 1, 0, 1, 0, "Geneva", 0, 0, 11.0, 8.5, 0};
gsch_picture_prefs gsch_wmf = {2, 6.0, 4.0, 72, 72, 1, 100, 100, 100, 0, "Geneva"};

// Replaced by the nice-scale routine: the ticks spread evenly over the range as given.
int natscale2(int n, double* min, double* max, double* delta, double minval, double maxval)
{
    n = n < 1 ? 5 : n > 10000 ? 10000 : n;
    *min = minval;
    *max = maxval;
    *delta = n > 1 ? (maxval - minval) / (n - 1) : maxval - minval;
    return n;
}

// Replaced by the graph-text character substitution: the text unchanged.
void pfont_sub(char* buf, const char* text) { std::snprintf(buf, 504, "%.503s", text); }
