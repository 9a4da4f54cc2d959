// graphics/display_list/tr_gopt.cpp: the options of the graph translators. PostScript and EPS
// read them into their translation record; printing and PDF into the instance's device options,
// passed through the same record. Options are read in a fixed order and the first refusal
// stops the reading; a refusal leaves the record as it was.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/export_internal.h"
#include "graphics/display_list/gprefs.h"
#include "graphics/display_list/textrender_internal.h"
#include "graphics/display_list/translator_internal.h"
#include "graphics/oldgraph/scale.h"

namespace {

std::string trimmed(const char* s)
{
    std::string w = s;
    size_t b = w.find_first_not_of(' '), e = w.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : w.substr(b, e - b + 1);
}

std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An integer option: 0 absent, 1 read into *v, else a return code after its message.
int opt_int(const char* name, int minlen, int* v)
{
    char buf[80];
    findargasis(name, minlen, buf, sizeof buf);
    if (!tropt_taken()) return 0;
    std::string w = trimmed(buf);
    long long x = std::strtoll(w.c_str(), nullptr, 10);
    if (w.empty() || chkifint(w.c_str()) != 0 || x < INT_MIN || x > INT_MAX)
        return errline(198, "\"" + w + "\" found where integer expected");
    *v = static_cast<int>(x);
    return 1;
}

// An integer option stored as it is.
int opt_store(const char* name, int minlen, int32_t* field)
{
    int v;
    int r = opt_int(name, minlen, &v);
    if (r == 1) *field = v;
    return r == 1 ? 0 : r;
}

// A size in inches, 0.5 to 20: it replaces the graph's own size.
int opt_size(const char* name, double* field, unsigned char* usegphsize)
{
    double v;
    int r = tropt_real(name, &v);
    if (r == 0) return 0;
    if (r != 1) return r;
    if (int rc = dchkrange(name, v, 0.5, 20)) return rc;
    *field = v;
    *usegphsize = 0;
    return 0;
}

int opt_scheme(graph_translator_options* o)
{
    char buf[33];
    findargn("scheme", 5, buf, sizeof buf, 1);
    if (!tropt_taken()) return 0;
    static const struct {
        const char* word;
        int minlen;
    } names[] = {{"blackbg", 5}, {"whitebg", 5}, {"monochrome", 4}, {"custom1", 7}, {"custom2", 7}, {"custom3", 7}};
    std::string w = lower(buf);
    for (int s = 0; s < 6; ++s) {
        if (!cmdcmp(w.c_str(), names[s].word, names[s].minlen)) continue;
        const gsch_scheme& g = gsch[s];
        for (int i = 0; i < 10; ++i) {
            o->pens[i].red = g.pen[i][0];
            o->pens[i].green = g.pen[i][1];
            o->pens[i].blue = g.pen[i][2];
            o->pens[i].thick = g.pen[i][3];
        }
        o->symmag[0] = g.symmag[0];
        for (int i = 1; i < 8; ++i) o->symmag[i] = axboc(o->symmag[0], g.symmag[i], 100);
        return 0;
    }
    return tropt_invalid("scheme", buf);
}

// The symbol magnifications: symmag_all rescales the seven, each of which is a share of it.
int opt_symmags(graph_translator_options* o)
{
    int v;
    int r = opt_int("symmag_all", 10, &v);
    if (r > 1) return r;
    if (r == 1) {
        o->symmag[0] = v;
        for (int i = 1; i < 8; ++i) o->symmag[i] = axboc(v, o->symmag[i], 100);
    }
    // Read in this order; stored by their place in the record (all, O, o, S, T, d, p, x).
    static const struct {
        const char* name;
        int slot;
    } marks[] = {{"symmag_O", 1}, {"symmag_S", 3}, {"symmag_T", 4}, {"symmag_o", 2},
                 {"symmag_d", 5}, {"symmag_p", 6}, {"symmag_x", 7}};
    for (const auto& m : marks) {
        r = opt_int(m.name, 8, &v);
        if (r > 1) return r;
        if (r == 1) o->symmag[m.slot] = axboc(o->symmag[0], v, 100);
    }
    return 0;
}

int opt_pens(graph_translator_options* o)
{
    char name[20], buf[80];
    for (int n = 1; n <= 10; ++n) {
        // pen1_color .. pen9_color, then background_color for pen 0.
        const int pen = n == 10 ? 0 : n;
        if (n == 10) std::snprintf(name, sizeof name, "background_color");
        else std::snprintf(name, sizeof name, "pen%d_color", n);
        findargasis(name, n == 10 ? 12 : 6, buf, sizeof buf);
        if (!tropt_taken()) continue;
        if (int rc = set_rgb_color(&o->pens[pen], name, buf)) return rc;
    }
    for (int n = 1; n <= 9; ++n) {
        std::snprintf(name, sizeof name, "pen%d_thick", n);
        int v;
        int r = opt_int(name, 6, &v);
        if (r > 1) return r;
        if (r == 1) {
            if (int rc = chkrange(name, v, 1, 9)) return rc;
            o->pens[n].thick = v;
        }
    }
    return 0;
}

int opt_orientation(int32_t* field, bool printer)
{
    char buf[33];
    findargn("orientation", 3, buf, sizeof buf, 1);
    if (!tropt_taken()) return 0;
    static const struct {
        const char* word;
        int minlen;
    } names[] = {{"portrait", 1}, {"landscape", 1}, {"rportrait", 2}, {"rlandscape", 2}};
    std::string w = lower(buf);
    const int n = printer ? 4 : 2;
    for (int i = 0; i < n; ++i)
        if (cmdcmp(w.c_str(), names[i].word, names[i].minlen)) {
            *field = printer ? i + 1 : i;
            return 0;
        }
    return tropt_invalid("orientation", buf);
}

void opt_fontface(graph_translator_options* o)
{
    char buf[246];
    findargn("fontface", 8, buf, sizeof buf, 0);
    if (tropt_taken()) std::snprintf(o->fontface, sizeof o->fontface, "%s", buf);
}

int read_all(graph_translator_options* o, gopt_kind kind)
{
    const bool ps = kind == gopt_kind::ps || kind == gopt_kind::eps;
    if (ps) {
        if (int rc = tropt_onoff("logo", 4, &o->logo)) return rc;
        if (int rc = tropt_onoff("cmyk", 4, &o->cmyk)) return rc;
        if (int rc = tropt_onoff("nexumfonts", 6, &o->nexumfonts)) return rc;
        if (int rc = tropt_onoff("usegphsize", 6, &o->usegphsize)) return rc;
        opt_fontface(o);
        if (kind == gopt_kind::ps) {
            if (int rc = tropt_pagesize(&o->pagesize, &o->pagewidth, &o->pageheight)) return rc;
            if (int rc = tropt_margin("lmargin", &o->lmargin, 0, 20)) return rc;
            if (int rc = tropt_margin("tmargin", &o->tmargin, 0, 20)) return rc;
        } else {
            if (int rc = tropt_onoff("preview", 3, &o->preview)) return rc;
        }
    } else if (kind == gopt_kind::prn) {
        if (int rc = tropt_onoff("logo", 4, &o->logo)) return rc;
        if (int rc = opt_orientation(&o->orientation, true)) return rc;
        if (int rc = tropt_onoff("usegphsize", 6, &o->usegphsize)) return rc;
        if (int rc = tropt_margin("lmargin", &o->lmargin, 0, 20)) return rc;
        if (int rc = tropt_margin("tmargin", &o->tmargin, 0, 20)) return rc;
    } else {
        opt_fontface(o);
        if (int rc = tropt_onoff("usegphsize", 6, &o->usegphsize)) return rc;
        if (int rc = opt_store("resx", 4, &o->resx)) return rc;
        if (int rc = opt_store("resy", 4, &o->resy)) return rc;
    }
    if (int rc = opt_size("xsize", &o->xsize, &o->usegphsize)) return rc;
    if (int rc = opt_size("ysize", &o->ysize, &o->usegphsize)) return rc;
    if (int rc = opt_store("mag", 3, &o->mag)) return rc;
    if (int rc = opt_store("xmag", 3, &o->xmag)) return rc;
    if (int rc = opt_store("ymag", 3, &o->ymag)) return rc;
    if (int rc = opt_scheme(o)) return rc;
    if (int rc = opt_symmags(o)) return rc;
    if (int rc = opt_pens(o)) return rc;
    if (ps)
        if (int rc = opt_orientation(&o->orientation, false)) return rc;
    return chkopt();
}

}  // namespace

int set_rgb_color(graph_translator_options::pen* pen, const char* name, const char* text)
{
    std::string t = text ? text : "";
    size_t b1 = t.find(' ');
    size_t b2 = b1 == std::string::npos ? std::string::npos : t.find(' ', b1 + 1);
    if (b2 == std::string::npos) return errline(198, std::string("invalid rgb value in ") + name + "()");
    const std::string parts[3] = {t.substr(0, b1), t.substr(b1 + 1, b2 - b1 - 1), t.substr(b2 + 1)};
    int c[3];
    for (int i = 0; i < 3; ++i)
        if (int rc = invalidrgb(parts[i], name, &c[i])) return rc;
    pen->red = c[0];
    pen->green = c[1];
    pen->blue = c[2];
    return 0;
}

int tr_graph_getopt(graph_translator_options* o, gopt_kind kind)
{
    graph_translator_options work = *o;
    if (int rc = read_all(&work, kind)) return rc;
    *o = work;
    return 0;
}

int tr_gph2ps_getopt(graph_translator_options* o) { return tr_graph_getopt(o, o->eps ? gopt_kind::eps : gopt_kind::ps); }

int tr_gph2prn_getopt(ginfo* gi)
{
    graph_translator_options o{};
    gi_to_options(gi, &o);
    if (int rc = tr_graph_getopt(&o, gopt_kind::prn)) return rc;
    gi_from_options(gi, &o);
    return 0;
}

int tr_2wmf_getopt(ginfo* gi)
{
    graph_translator_options o{};
    gi_to_options(gi, &o);
    if (int rc = tr_graph_getopt(&o, gopt_kind::wmf)) return rc;
    gi_from_options(gi, &o);
    return 0;
}

void gi_to_options(const ginfo* gi, graph_translator_options* o)
{
    for (int i = 0; i < 10; ++i) {
        o->pens[i].red = gi->pens[i].red;
        o->pens[i].green = gi->pens[i].green;
        o->pens[i].blue = gi->pens[i].blue;
        o->pens[i].thick = gi->pens[i].thick;
    }
    const int32_t mags[8] = {gi->symmag_all, gi->symmag_O, gi->symmag_o, gi->symmag_S,
                             gi->symmag_T,   gi->symmag_d, gi->symmag_p, gi->symmag_x};
    std::copy(mags, mags + 8, o->symmag);
    o->nexumfonts = gi->stickfont;
    std::snprintf(o->fontface, sizeof o->fontface, "%s", gi->fontface);
    o->xsize = gi->dev_xsize;
    o->ysize = gi->dev_ysize;
    o->resx = gi->resx;
    o->resy = gi->resy;
    o->usegphsize = gi->usegphsize;
    o->penthick = gi->dithick;
    o->lmargin = gi->hmargin;
    o->tmargin = gi->vmargin;
    o->mag = gi->mag;
    o->xmag = gi->xmag;
    o->ymag = gi->ymag;
    o->logo = gi->logo;
    o->preview = gi->preview;
    o->orientation = gi->orientation;
}

void gi_from_options(ginfo* gi, const graph_translator_options* o)
{
    for (int i = 0; i < 10; ++i) {
        gi_pen& p = gi->pens[i];
        p.red = o->pens[i].red;
        p.green = o->pens[i].green;
        p.blue = o->pens[i].blue;
        p.thick = o->pens[i].thick;
        auto ch = [](int v) { return static_cast<uint16_t>(std::clamp(v, 0, 255) * 257); };
        p.color = {ch(p.red), ch(p.green), ch(p.blue)};
    }
    int32_t* mags[8] = {&gi->symmag_all, &gi->symmag_O, &gi->symmag_o, &gi->symmag_S,
                        &gi->symmag_T,   &gi->symmag_d, &gi->symmag_p, &gi->symmag_x};
    for (int i = 0; i < 8; ++i) *mags[i] = o->symmag[i];
    gi->stickfont = o->nexumfonts;
    std::snprintf(gi->fontface, sizeof gi->fontface, "%.47s", o->fontface);
    gi->dev_xsize = o->xsize;
    gi->dev_ysize = o->ysize;
    gi->resx = o->resx;
    gi->resy = o->resy;
    gi->usegphsize = o->usegphsize;
    gi->hmargin = o->lmargin;
    gi->vmargin = o->tmargin;
    gi->mag = o->mag;
    gi->xmag = o->xmag;
    gi->ymag = o->ymag;
    gi->logo = o->logo;
    gi->preview = o->preview;
    gi->orientation = o->orientation;
}
