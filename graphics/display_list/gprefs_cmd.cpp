// graphics/display_list/gprefs_cmd.cpp: the gprefs command: shows and changes the screen graph
// preferences and the colour schemes in memory; they reach the store when preferences are saved.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/settings.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/gprefs.h"
#include "graphics/display_list/translator_internal.h"

namespace {

constexpr const char* top = "{hline 23}{c TT}{hline 35}{c TT}{hline 13}";
constexpr const char* mid = "{hline 23}{c +}{hline 35}{c +}{hline 13}";
constexpr const char* bottom = "{hline 23}{c BT}{hline 35}{c BT}{hline 13}";

void rule(const char* markup)
{
    outlev_guard lev(0);
    spoutvml(markup);
    newline();
}

std::string onoff(unsigned char f) { return f ? "on" : "off"; }
std::string fmt(const char* f, double v)
{
    char b[400];
    std::snprintf(b, sizeof b, f, v);
    return b;
}
std::string fmt3(int v)
{
    char b[16];
    std::snprintf(b, sizeof b, "%3d", v);
    return b;
}
std::string rgb(const int* pen)
{
    char b[48];
    std::snprintf(b, sizeof b, "%3d %3d %3d", pen[0], pen[1], pen[2]);
    return b;
}

// The custom scheme a word names exactly (3-5), or -1.
int custom_scheme(const char* w)
{
    static const char* const names[] = {"custom1", "custom2", "custom3"};
    for (int k = 0; k < 3; ++k)
        if (std::strcmp(w, names[k]) == 0) return k + 3;
    return -1;
}

// ---- query --------------------------------------------------------------------------------------
int query_list()
{
    textmarkup("please query one of the following:\n");
    textmarkup("{p 4 4}\n");
    static const char* const names[] = {"window", "blackbg", "whitebg", "monochrome", "custom1", "custom2", "custom3"};
    for (int i = 0; i < 7; ++i)
        textmarkup(std::string("{nexum gprefs query ") + names[i] + ":" + names[i] + "}" + (i < 6 ? ", " : "") + "\n");
    textmarkup("{p_end}\n");
    return 0;
}

int query_window()
{
    retval_clear();
    const gsch_screen_prefs& p = gsch_scr;
    rule(top);
    query_out_blank("scheme", graph_scheme_name(p.scheme));
    query_out_blank("fontface", p.fontface);
    if (stopflag) return 1;
    rule(mid);
    query_out("usegphsize", onoff(p.usegphsize), "xsize", fmt("%.2f", p.xsize));
    query_out("displaythick", onoff(p.dithick), "ysize", fmt("%.2f", p.ysize));
    rule(bottom);
    return stopflag ? 1 : 0;
}

int query_scheme(int n)
{
    retval_clear();
    const gsch_scheme& s = gsch[n];
    rule(top);
    query_out_blank("background_color", rgb(s.pen[0]));
    for (int i = 1; i <= 9; ++i) {
        if (stopflag) return 1;
        std::string c = "pen" + std::to_string(i) + "_color", t = "pen" + std::to_string(i) + "_thick";
        query_out(c.c_str(), rgb(s.pen[i]), t.c_str(), fmt3(s.pen[i][3]));
    }
    if (stopflag) return 1;
    rule(mid);
    // symmag: all, O, o, S, T, d, p, x
    query_out("symmag_all", fmt3(s.symmag[0]), "symmag_x", fmt3(s.symmag[7]));
    query_out("symmag_O", fmt3(s.symmag[1]), "symmag_o", fmt3(s.symmag[2]));
    query_out("symmag_S", fmt3(s.symmag[3]), "symmag_d", fmt3(s.symmag[5]));
    query_out("symmag_T", fmt3(s.symmag[4]), "symmag_p", fmt3(s.symmag[6]));
    rule(bottom);
    return stopflag ? 1 : 0;
}

int gprefs_query()
{
    std::string w = gettok(prsestd);
    if (w.empty()) return query_list();
    const char* t = w.c_str();
    if (cmdcmp(t, "window", 3)) return query_window();
    if (cmdcmp(t, "blackbg", 5)) return query_scheme(0);
    if (cmdcmp(t, "whitebg", 5)) return query_scheme(1);
    if (cmdcmp(t, "monochrome", 4)) return query_scheme(2);
    if (int k = custom_scheme(t); k >= 0) return query_scheme(k);
    return notalow(t);
}

// ---- set ------------------------------------------------------------------------------------
int set_window()
{
    std::string w = gettok(prsestd);
    if (w.empty()) return error(198);
    const char* t = w.c_str();
    gsch_screen_prefs& p = gsch_scr;
    if (std::strcmp(t, "scheme") == 0) return set_scheme_gph(&p.scheme);
    if (cmdcmp(t, "fontface", 5)) return set_text(p.fontface);
    if (cmdcmp(t, "xsize", 2)) return set_dnum(&p.xsize, "xsize", 0.5, 20);
    if (cmdcmp(t, "ysize", 2)) return set_dnum(&p.ysize, "ysize", 0.5, 20);
    if (cmdcmp(t, "usegphsize", 6)) return onoffwrk(&p.usegphsize, 1);
    if (cmdcmp(t, "nexumfonts", 6)) return onoffwrk(&p.nexumfonts, 1);
    if (cmdcmp(t, "displaythick", 8)) return onoffwrk(&p.dithick, 1);
    if (std::strcmp(t, "update") == 0) {
        if (int rc = vereol(1)) return rc;
        // Only a graph window on show is redrawn; the console shows none.
        ginfo* gi = topgi();
        if (gi && gi->window) gi_onwm_size(gi);
        return 0;
    }
    return errline(198, "\"" + w + "\" invalid option");
}

// Three integers, stored together only when all three read.
int set_rgb(int* pen)
{
    int c[3];
    for (int& v : c) {
        std::string w = gettok(prsenum);
        if (w.empty()) return error(198);
        if (chkifint(w.c_str()) != 0) return errline(198, "\"" + w + "\" found where integer expected");
        long long x = std::strtoll(w.c_str(), nullptr, 10);
        if (x < -2147483647LL || x > 2147483647LL) return errline(198, "\"" + w + "\" found where integer expected");
        v = static_cast<int>(x);
    }
    if (int rc = vereol(1)) return rc;
    pen[0] = c[0], pen[1] = c[1], pen[2] = c[2];
    return 0;
}

int set_custom(int n)
{
    std::string w = gettok(prsestd);
    if (w.empty()) return error(198);
    const char* t = w.c_str();
    gsch_scheme& s = gsch[n];
    if (cmdcmp(t, "background_color", 12)) return set_rgb(s.pen[0]);
    for (int i = 1; i <= 9; ++i) {
        std::string c = "pen" + std::to_string(i) + "_color", k = "pen" + std::to_string(i) + "_thick";
        if (cmdcmp(t, c.c_str(), 6)) return set_rgb(s.pen[i]);
        if (cmdcmp(t, k.c_str(), 6)) return set_inum(&s.pen[i][3]);
    }
    static const char* const mags[] = {"symmag_all", "symmag_O", "symmag_o", "symmag_S",
                                       "symmag_T",   "symmag_d", "symmag_p", "symmag_x"};
    for (int i = 0; i < 8; ++i)
        if (std::strcmp(t, mags[i]) == 0) return set_inum(&s.symmag[i]);
    if (std::strcmp(t, "usepens") == 0) return onoffwrk(&s.usepens, 1);
    return errline(198, "\"" + w + "\" invalid option");
}

int gprefs_set()
{
    std::string w = gettok(prsestd);
    const char* t = w.c_str();
    if (!w.empty() && cmdcmp(t, "window", 3)) return set_window();
    if (int k = custom_scheme(t); k >= 0) return set_custom(k);
    return notalow(t);
}

int gprefs_reset()
{
    std::string w = gettok(prsestd);
    if (w.empty()) return error(198);
    const char* t = w.c_str();
    bool window = cmdcmp(t, "window", 3);
    int k = custom_scheme(t);
    if (!window && k < 0) return notalow(t);
    if (int rc = vereol(1)) return rc;
    if (window) gsch_init_screen_prefs(&gsch_scr);
    else gsch_init_ascheme(&gsch[k]);
    return 0;
}

}  // namespace

int graphics_cmd()
{
    std::string w = gettok(prsestd);
    if (w.empty()) return error(198);
    const char* t = w.c_str();
    if (std::strcmp(t, "reset") == 0) return gprefs_reset();
    if (cmdcmp(t, "query", 1)) return gprefs_query();
    if (std::strcmp(t, "set") == 0) return gprefs_set();
    return notalow(t);
}
