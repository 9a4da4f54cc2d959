// graphics/display_list/translator_settings.cpp: the translators' names and codes, their
// defaults, and how their settings are kept in the preferences store from run to run.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/interp/settings.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/prefvalues_internal.h"
#include "graphics/display_list/translator.h"
#include "graphics/display_list/translator_state.h"

namespace {

struct tr_name {
    const char* name;
    int code;
};
constexpr tr_name tr_names[] = {
    {"veml2txt", tc_veml2txt},     {"veml2log", tc_veml2log},       {"veml2ps", tc_veml2ps},
    {"log2ps", tc_log2ps},         {"txt2ps", tc_txt2ps},           {"gph2ps", tc_gph2ps},
    {"veml2prn", tc_veml2prn},     {"veml2pdf", tc_veml2prn},       {"log2prn", tc_log2prn},
    {"log2pdf", tc_log2prn},       {"txt2prn", tc_txt2prn},         {"txt2pdf", tc_txt2prn},
    {"gph2prn", tc_gph2prn},       {"Viewer2txt", tc_Viewer2txt},   {"Results2txt", tc_Results2txt},
    {"Viewer2ps", tc_Viewer2ps},   {"Results2ps", tc_Results2ps},   {"Viewer2prn", tc_Viewer2prn},
    {"Viewer2pdf", tc_Viewer2prn}, {"Results2prn", tc_Results2prn}, {"Results2pdf", tc_Results2prn},
    {"Graph2prn", tc_Graph2prn},   {"Graph2gif", tc_Graph2gif},     {"Graph2ps", tc_Graph2ps},
    {"Graph2eps", tc_Graph2eps},   {"gph2eps", tc_gph2eps},         {"gph2pdf", tc_gph2pdf},
    {"Graph2pdf", tc_Graph2pdf},   {"Graph2png", tc_Graph2png},     {"Graph2tif", tc_Graph2tif},
    {"Graph2jpg", tc_Graph2jpg},   {"Graph2pict", tc_Graph2pict},   {"Graph2pct", tc_Graph2pict},
    {"gph2pict", tc_gph2pict},     {"gph2pct", tc_gph2pict},
};

void cut_text(char* dst, const char* src)
{
    std::snprintf(dst, tr_textkeep + 1, "%s", src);
}

// ---- loading ---------------------------------------------------------------------------------
// A stored value, at most 79 characters; false when the key is absent (or no store is open).
bool stored(const char* section, const char* key, char (&buf)[80])
{
    return prefget(prefH, section, key, nullptr, buf, sizeof buf) != nullptr;
}

// An optionally signed integer within int's range.
bool int_of(const char* text, int* out)
{
    if (chkifint(text) != 0) return false;
    long long v = std::strtoll(text, nullptr, 10);
    if (v < INT_MIN || v > INT_MAX) return false;
    *out = static_cast<int>(v);
    return true;
}

void load_real(const char* section, const char* key, double* v)
{
    char buf[80];
    double z;
    // An infinite margin or page would only poison the page geometry later.
    if (stored(section, key, buf) && buf[0] && cnvstoz(buf, &z, 0) == 0 && std::isfinite(z)) *v = z;
}

void load_int(const char* section, const char* key, int* v, int lo = INT_MIN, int hi = INT_MAX)
{
    char buf[80];
    int i;
    if (stored(section, key, buf) && int_of(buf, &i) && i >= lo && i <= hi) *v = i;
}

void load_flag(const char* section, const char* key, unsigned char* f)
{
    char buf[80];
    int i;
    if (stored(section, key, buf) && int_of(buf, &i)) *f = i > 0;
}

void load_text(const char* section, const char* key, char* dst)
{
    char buf[80];
    if (!stored(section, key, buf)) buf[0] = '\0';
    cut_text(dst, buf);
}

// The leading integer of an item (blanks, a sign, digits; none gives 0), kept within 0-255
// for colours since the pens are written straight into PostScript and printer colours.
int leading_int(const char* p)
{
    while (*p == ' ') ++p;
    bool neg = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    long v = 0;
    while (*p >= '0' && *p <= '9' && v < 100000) v = v * 10 + (*p++ - '0');
    return static_cast<int>(neg ? -v : v);
}

enum pen_field { pf_red, pf_green, pf_blue, pf_bold, pf_ul };
constexpr const char* pen_keys[] = {"red", "green", "blue", "bold", "ul"};

void set_field(print_pen* p, pen_field f, int v)
{
    int c = v < 0 ? 0 : v > 255 ? 255 : v;
    switch (f) {
    case pf_red: p->red = c; break;
    case pf_green: p->green = c; break;
    case pf_blue: p->blue = c; break;
    case pf_bold: p->bold = v > 0; break;
    case pf_ul: p->underline = v > 0; break;
    }
}

int get_field(const print_pen& p, pen_field f)
{
    switch (f) {
    case pf_red: return p.red;
    case pf_green: return p.green;
    case pf_blue: return p.blue;
    case pf_bold: return p.bold;
    case pf_ul: return p.underline;
    }
    return 0;
}

// ---- saving ----------------------------------------------------------------------------------
void save_text(const char* section, const char* key, const char* v) { prefsave(prefH, section, key, v); }

// The header and banner fields every text translator record has, in the order they are stored.
template <class T>
void save_banner(const T* t, const char* section)
{
    save_int(section, "header", t->header);
    save_int(section, "cmdnumber", t->cmdnumber);
    save_int(section, "logo", t->logo);
    save_text(section, "headertext", t->headertext);
    save_text(section, "user", t->user);
    save_text(section, "projecttext", t->projecttext);
}
template <class T>
void load_banner(T* t, const char* section)
{
    load_flag(section, "header", &t->header);
    load_flag(section, "cmdnumber", &t->cmdnumber);
    load_flag(section, "logo", &t->logo);
    load_text(section, "headertext", t->headertext);
    load_text(section, "user", t->user);
    load_text(section, "projecttext", t->projecttext);
}

// The fields every PostScript text record shares, written and read in one place.
template <class T>
void ps_defaults(T* t, unsigned char flags)
{
    t->lmargin = t->tmargin = t->rmargin = t->bmargin = 1.0;
    t->fontsize = 9;
    t->logo = t->header = t->cmdnumber = flags;
    t->headertext[0] = t->user[0] = t->projecttext[0] = '\0';
    t->pagesize = 0;
    t->pagewidth = 8.5;
    t->pageheight = 11.0;
    std::memset(t->pens, 0, sizeof t->pens);
}

void text_defaults(text_translator_settings* t, int lmargin, unsigned char flags)
{
    t->lmargin = lmargin;
    t->linesize = 79;
    t->pagelines = 60;
    t->logo = t->header = t->cmdnumber = flags;
    t->headertext[0] = t->user[0] = t->projecttext[0] = '\0';
}

void prn_defaults(wip_settings* w, const char* section, unsigned char flags)
{
    wip_init_schemes(w);
    wip_default_colors(w);
    std::snprintf(w->section, sizeof w->section, "%s", section);
    w->lmargin = w->tmargin = w->rmargin = w->bmargin = 1.0;
    w->fontsize = 11;
    // The printing translators never put the system's user name into a header by themselves.
    w->headertext[0] = w->user[0] = w->projecttext[0] = '\0';
    w->logo = w->header = w->cmdnumber = flags;
}

}  // namespace

int tr_check_todo(const char* name)
{
    for (const tr_name& t : tr_names)
        if (std::strcmp(t.name, name) == 0) return (t.code == tc_Graph2pict || t.code == tc_gph2pict) && !tr_pict_encoder ? tc_none : t.code;
    return tc_none;
}

void get_page(int code, double* width, double* height)
{
    switch (code) {
    case 1: *width = 8.5, *height = 14.0; break;
    case 2: *width = 7.5, *height = 10.0; break;
    case 3: *width = 8.27, *height = 11.69; break;
    case 4: break;
    default: *width = 8.5, *height = 11.0; break;
    }
}

// ---- resets ----------------------------------------------------------------------------------
void translator_reset_txt2ps(ps_translator_settings* t) { ps_defaults(t, 1); }
void translator_reset_log2ps(ps_translator_settings* t) { ps_defaults(t, 0); }
void translator_reset_veml2ps(ps_scheme_settings* t)
{
    ps_defaults(t, 1);
    t->scheme = 0;
    trps_init_schemes(t);
}
void translator_reset_veml2txt(text_translator_settings* t) { text_defaults(t, 6, 1); }
void translator_reset_veml2log(text_translator_settings* t) { text_defaults(t, 0, 0); }
void translator_reset_veml2prn(wip_settings* w) { prn_defaults(w, "trveml2prn", 1); }
void translator_reset_log2prn(wip_settings* w) { prn_defaults(w, "trlog2prn", 0); }
void translator_reset_txt2prn(wip_settings* w) { prn_defaults(w, "trtxt2prn", 1); }
void translator_reset_win2prn(wip_settings* w, int code)
{
    prn_defaults(w, code == tc_Viewer2prn ? "trViewer2prn" : "trResults2prn", 1);
}

void trps_init_ascheme(ps_scheme_settings* t, int s)
{
    if (s >= 0 && s < print_nschemes) print_default_scheme(s, t->schemes[s]);
}
void trps_init_schemes(ps_scheme_settings* t)
{
    for (int s = 0; s < print_nschemes; ++s) trps_init_ascheme(t, s);
}

// ---- saves -----------------------------------------------------------------------------------
void trps_save_ascheme(const print_pen scheme[print_npens], int s, const char* section)
{
    for (int f = pf_red; f <= pf_ul; ++f) {
        char key[32], val[80];
        std::snprintf(key, sizeof key, "cust%d_%s", s - 1, pen_keys[f]);
        int n = 0;
        for (int i = 0; i < print_npens; ++i)
            n += std::snprintf(val + n, sizeof val - static_cast<size_t>(n), i ? ",%d" : "%d",
                               get_field(scheme[i], static_cast<pen_field>(f)));
        prefsave(prefH, section, key, val);
    }
}
void trps_save_schemes(const print_pen schemes[print_nschemes][print_npens], const char* section)
{
    trps_save_ascheme(schemes[2], 2, section);
    trps_save_ascheme(schemes[3], 3, section);
}

void translator_save_txt2ps(const ps_translator_settings* t, const char* section)
{
    save_real(section, "lmargin", t->lmargin);
    save_real(section, "rmargin", t->rmargin);
    save_real(section, "tmargin", t->tmargin);
    save_real(section, "bmargin", t->bmargin);
    save_int(section, "fontsize", t->fontsize);
    save_banner(t, section);
    save_int(section, "pagesize", t->pagesize);
    save_real(section, "pagewidth", t->pagewidth);
    save_real(section, "pageheight", t->pageheight);
}
void translator_save_veml2ps(const ps_scheme_settings* t, const char* section)
{
    translator_save_txt2ps(t, section);
    save_int(section, "scheme", t->scheme);
    trps_save_schemes(t->schemes, section);
}
void translator_save_veml2txt(const text_translator_settings* t, const char* section)
{
    save_int(section, "lmargin", t->lmargin);
    save_int(section, "linesize", t->linesize);
    save_int(section, "pagelines", t->pagelines);
    save_banner(t, section);
}
void translator_save_veml2prn(const wip_settings* w, const char* section)
{
    save_int(section, "scheme", w->scheme);
    save_real(section, "lmargin", w->lmargin);
    save_real(section, "rmargin", w->rmargin);
    save_real(section, "tmargin", w->tmargin);
    save_real(section, "bmargin", w->bmargin);
    save_int(section, "fontsize", w->fontsize);
    save_banner(w, section);
    trps_save_schemes(w->schemes, section);
}

// ---- loads -----------------------------------------------------------------------------------
void trps_load_ascheme(print_pen scheme[print_npens], int s, const char* section)
{
    for (int f = pf_red; f <= pf_ul; ++f) {
        char key[32], buf[80];
        std::snprintf(key, sizeof key, "cust%d_%s", s - 1, pen_keys[f]);
        if (!stored(section, key, buf)) continue;
        const char* p = buf;
        for (int i = 0; *p && i < print_npens; ++i) {
            set_field(&scheme[i], static_cast<pen_field>(f), leading_int(p));
            const char* c = std::strchr(p, ',');
            if (!c || !c[1]) break;
            p = c + 1;
        }
    }
}
void trps_load_schemes(print_pen schemes[print_nschemes][print_npens], const char* section)
{
    trps_load_ascheme(schemes[2], 2, section);
    trps_load_ascheme(schemes[3], 3, section);
}

void translator_load_txt2ps(ps_translator_settings* t, const char* section)
{
    load_real(section, "lmargin", &t->lmargin);
    load_real(section, "rmargin", &t->rmargin);
    load_real(section, "tmargin", &t->tmargin);
    load_real(section, "bmargin", &t->bmargin);
    // The page geometry divides by the font size, and indexes the page table by its code.
    load_int(section, "fontsize", &t->fontsize, 1, 200);
    load_banner(t, section);
    load_int(section, "pagesize", &t->pagesize, 0, 4);
    load_real(section, "pagewidth", &t->pagewidth);
    load_real(section, "pageheight", &t->pageheight);
}
void translator_load_veml2ps(ps_scheme_settings* t, const char* section)
{
    translator_load_txt2ps(t, section);
    load_int(section, "scheme", &t->scheme, 0, print_nschemes - 1);
    trps_load_schemes(t->schemes, section);
}
void translator_load_veml2txt(text_translator_settings* t, const char* section)
{
    load_int(section, "lmargin", &t->lmargin);
    load_int(section, "linesize", &t->linesize);
    load_int(section, "pagelines", &t->pagelines);
    load_banner(t, section);
}
void translator_load_veml2prn(wip_settings* w, const char* section)
{
    load_real(section, "lmargin", &w->lmargin);
    load_real(section, "rmargin", &w->rmargin);
    load_real(section, "tmargin", &w->tmargin);
    load_real(section, "bmargin", &w->bmargin);
    load_int(section, "fontsize", &w->fontsize, 1, 200);
    load_banner(w, section);
    load_int(section, "scheme", &w->scheme, 0, print_nschemes - 1);
    trps_load_schemes(w->schemes, section);
}

// ---- every translator at once ---------------------------------------------------------------
void translators_reset_all()
{
    translator_reset_veml2ps(&trveml2ps);
    translator_reset_log2ps(&trlog2ps);
    translator_reset_txt2ps(&trtxt2ps);
    translator_reset_veml2log(&trveml2log);
    translator_reset_veml2txt(&trveml2txt);
    translator_reset_veml2txt(&trViewer2txt);
    translator_reset_veml2txt(&trResults2txt);
    translator_reset_veml2ps(&trViewer2ps);
    translator_reset_veml2ps(&trResults2ps);
    translator_reset_veml2prn(&trveml2prn);
    translator_reset_log2prn(&trlog2prn);
    translator_reset_txt2prn(&trtxt2prn);
    translator_reset_win2prn(&trViewer2prn, tc_Viewer2prn);
    translator_reset_win2prn(&trResults2prn, tc_Results2prn);
}

void translators_load_all()
{
    translator_load_veml2ps(&trveml2ps, "trveml2ps");
    translator_load_txt2ps(&trtxt2ps, "trtxt2ps");
    translator_load_txt2ps(&trlog2ps, "trlog2ps");
    translator_load_veml2txt(&trveml2txt, "trveml2txt");
    translator_load_veml2txt(&trveml2log, "trveml2log");
    translator_load_veml2ps(&trViewer2ps, "trViewer2ps");
    translator_load_veml2ps(&trResults2ps, "trResults2ps");
    translator_load_veml2txt(&trViewer2txt, "trViewer2txt");
    translator_load_veml2txt(&trResults2txt, "trResults2txt");
    translator_load_veml2prn(&trveml2prn, "trveml2prn");
    translator_load_veml2prn(&trlog2prn, "trlog2prn");
    translator_load_veml2prn(&trtxt2prn, "trtxt2prn");
    translator_load_veml2prn(&trResults2prn, "trResults2prn");
    translator_load_veml2prn(&trViewer2prn, "trViewer2prn");
}

void translators_save_all()
{
    if (!prefH) return;
    translator_save_veml2ps(&trveml2ps, "trveml2ps");
    translator_save_txt2ps(&trtxt2ps, "trtxt2ps");
    translator_save_txt2ps(&trlog2ps, "trlog2ps");
    translator_save_veml2txt(&trveml2txt, "trveml2txt");
    translator_save_veml2txt(&trveml2log, "trveml2log");
    translator_save_veml2ps(&trViewer2ps, "trViewer2ps");
    translator_save_veml2ps(&trResults2ps, "trResults2ps");
    translator_save_veml2txt(&trViewer2txt, "trViewer2txt");
    translator_save_veml2txt(&trResults2txt, "trResults2txt");
    translator_save_veml2prn(&trveml2prn, "trveml2prn");
    translator_save_veml2prn(&trlog2prn, "trlog2prn");
    translator_save_veml2prn(&trtxt2prn, "trtxt2prn");
    translator_save_veml2prn(&trResults2prn, "trResults2prn");
    translator_save_veml2prn(&trViewer2prn, "trViewer2prn");
}

// ---- the graph translation records ---------------------------------------------------------
void translator_init_gph2ps(graph_translator_options* o)
{
    o->outfd = -1;
    o->gi = nullptr;
    o->eps = 0;
}
void translator_init_gph2eps(graph_translator_options* o)
{
    o->outfd = -1;
    o->gi = nullptr;
    o->eps = 1;
}
void init_tr()
{
    translator_init_gph2ps(&trgph2ps);
    translator_init_gph2eps(&trgph2eps);
    tr_firstuse = 0;
}
