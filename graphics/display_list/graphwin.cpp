// graphics/display_list/graphwin.cpp: graph instances and the list of graph windows. The engine
// keeps the windows; a front end only shows them (frontend.h), so a console run has graph
// windows without a screen and every lookup, rename and close works the same there.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/frontend.h"
#include "graphics/classes/classes.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gdraw.h"
#include "graphics/display_list/gprefs.h"
#include "graphics/display_list/gwin_internal.h"
#include "graphics/editor/gedi.h"
#include "graphics/oldgraph/scale.h"

namespace {

gi_rgb16 rgb16(const int32_t* c)
{
    auto ch = [](int32_t v) { return static_cast<uint16_t>(std::clamp(v, 0, 255) * 257); };
    return {ch(c[0]), ch(c[1]), ch(c[2])};
}

void setname(char* dst, const char* src) { std::snprintf(dst, 33, "%s", src ? src : ""); }

constexpr const char* current_graph = "._Gr_Global.current_graph";

}  // namespace

// ---- instances --------------------------------------------------------------------------------------

void gi_zap_regs(ginfo* gi)
{
    gi->shade_color = rgb16(gi->shade_rgb);
    gi->pen_color = rgb16(gi->line_rgb);
    gi->text_color = rgb16(gi->text_rgb);
    gi->bg_color = rgb16(gi->bg_rgb);
    gi->pen_width = 1.0;
    gi->screen_dash_n = 0;
    gi->screen_dash[0] = 0;
    gi->fill_alpha = 1.0;
    gi_reg_cleanup(gi);
}

void gi_reg_cleanup(ginfo* gi) { std::fill(std::begin(gi->pending_draw), std::end(gi->pending_draw), 0); }

void gi_zap_ginfo(ginfo* gi)
{
    gi->window = nullptr;
    gi->name[0] = '\0';
    gi->printing = gi->copying = gi->pdf_export = 0;
    gi_zap_regs(gi);
    gi_set_renderer(gi, gwin_renderer, gi);
    gi->active_renderer = nullptr;
    gi->active_renderer_data = nullptr;
    gi->drawn = 0;
    gi->render_on = 1;
    gi->record_off = 0;
    gi->instance = -1;
    gi->overlay = nullptr;
    gi->editor_on = gi->live_resize = 0;
    _gedi_init(gi);
}

void gi_zap_wins()
{
    gi_zap_ginfo(&gwnds);
    gi_curgwin = 0;
    setname(gwnds.wtag, "Gwind");
    setname(gwnds.name, "Graph");
}

void gi_set_renderer(ginfo* gi, gdl_renderer fn, void* data)
{
    gi->renderer = fn;
    gi->renderer_data = data;
}

int topgiinstance()
{
    int top = 0;
    for (const ginfo* g : graph_list) top = std::max(top, g->instance);
    return top + 1;
}

ginfo* newgi()
{
    if (!graphics) return &gwnds;
    auto* gi = new ginfo{};
    gi_zap_ginfo(gi);
    gi->instance = topgiinstance();
    setname(gi->wtag, "Gwind");
    graph_list.insert(graph_list.begin(), gi);
    return gi;
}

void freegi(ginfo* gi)
{
    if (!gi || gi == &gwnds) return;
    if (CurGi == gi) CurGi = nullptr;
    gi_set_view(gi, nullptr);
    graph_list.erase(std::remove(graph_list.begin(), graph_list.end(), gi), graph_list.end());
    close_gio(&gi->gio);
    delete gi;
}

ginfo* loopgi(ginfo* (*fn)(ginfo*, void*), void* data)
{
    for (ginfo* g : graph_list)
        if (ginfo* r = fn(g, data)) return r;
    return nullptr;
}

ginfo* topgi()
{
    if (!graphics) return &gwnds;
    return graph_list.empty() ? nullptr : graph_list.front();
}

ginfo* topgi_or_base()
{
    ginfo* g = topgi();
    return g ? g : &gwnds;
}

ginfo* gifromname(const char* name)
{
    if (!name) return nullptr;
    if (!graphics) return std::strcmp(name, "Graph") == 0 ? &gwnds : nullptr;
    for (ginfo* g : graph_list)
        if (std::strcmp(g->name, name) == 0) return g;
    return nullptr;
}

void gi_create_winname(char* out, const char* name)
{
    if (!name || !name[0]) std::snprintf(out, 44, "Graph");
    else std::snprintf(out, 44, "Graph (%s)", name);
}

// ---- windows ----------------------------------------------------------------------------------------

namespace {

bool listed(const ginfo* gi) { return std::find(graph_list.begin(), graph_list.end(), gi) != graph_list.end(); }

void show_graph(ginfo* gi)
{
    if (!graphics || !listed(gi)) return;
    char title[44];
    gi_create_winname(title, gi->name);
    gwin_show(gi, title);
}

}  // namespace

void gi_focus(ginfo* gi)
{
    if (!gi || !listed(gi)) return;
    graph_list.erase(std::remove(graph_list.begin(), graph_list.end(), gi), graph_list.end());
    graph_list.insert(graph_list.begin(), gi);
    gwin_forward(gi);
}

void gi_renamegraph(const char* from, const char* to)
{
    if (!from || !to) return;
    ginfo* gi = gifromname(from);
    if (!gi) return;
    setname(gi->name, to);
    if (listed(gi)) {
        char title[44];
        gi_create_winname(title, gi->name);
        gwin_retitle(gi, title);
    }
}

void gi_onwm_destroy(ginfo* gi)
{
    if (!gi) return;
    close_gio(&gi->gio);
    gi->window = nullptr;
    freegi(gi);
}

void gi_closegraph(const char* name)
{
    auto close = [](ginfo* gi) {
        gwin_close(gi);
        gi_onwm_destroy(gi);
    };
    if (!name || std::strcmp(name, "_all") == 0) {
        if (!graphics) return;
        while (!graph_list.empty()) close(graph_list.front());
        return;
    }
    ginfo* gi = name[0] ? gifromname(name) : topgi();
    if (gi && listed(gi)) close(gi);
}

void gi_view_reset_size(double xsize, double ysize, int* w, int* h)
{
    *w = 550, *h = 400;
    if (!(xsize > 0) || !(ysize > 0)) return;
    const double scale = std::min(550.0 / xsize, 400.0 / ysize);
    *w = std::max(1, static_cast<int>(xsize * scale));
    *h = std::max(1, static_cast<int>(ysize * scale));
}

void gi_drawing_graph(ginfo* gi)
{
    gi->drawn = 0;
    if (!graphics) {
        gi->bounds[0] = gi->bounds[1] = 0;
        gi->bounds[2] = gi->height;
        gi->bounds[3] = gi->width;
        return;
    }
    show_graph(gi);
    gi->copying = gi->printing = gi->pdf_export = 0;
    // The view: the front end's size, else the reset size fitted to the graph.
    int w = gi->view_size[0], h = gi->view_size[1];
    if (w <= 0 || h <= 0) gi_view_reset_size(gi->page_xsize, gi->page_ysize, &w, &h);
    int vw, vh;
    gi_get_view_bounds(gi, &vw, &vh);
    if (!gi->view || vw != w || vh != h) gi_set_view(gi, gi_view_image(w, h));
    // get_x(xmetric) lands on the last column and get_y(0) on the bottom row.
    gi->bounds[0] = gi->bounds[1] = 0;
    gi->bounds[2] = h - 1;
    gi->bounds[3] = w;
}

void gi_redraw(ginfo* gi, int width, int height)
{
    if (!gi || !graphics) return;
    gi->view_size[0] = width;
    gi->view_size[1] = height;
    gi_set_view(gi, nullptr);
    gi_replay(gi);
}

void gi_onwm_size(ginfo* gi)
{
    if (gi) gi_redraw(gi, gi->view_size[0], gi->view_size[1]);
}

void gi_finished_graph(ginfo* gi)
{
    if (gi->drawn) return;
    gi_reg_cleanup(gi);
    gi->drawn = 1;
}

// ---- the current graph name ---------------------------------------------------------------------------

const char* get_current_gname()
{
    const char* t = cls_get_str(cls_keyofnm(current_graph));
    return t ? t : "";
}

void clear_current_gname()
{
    cls_key k = cls_keyofnm(current_graph);
    if (cls_get_str(k)) cls_set_str(k, "");
}

// ---- the device's scheme ----------------------------------------------------------------------------------

void gi_copyscheme(ginfo* gi)
{
    int scheme;
    if (gi->printing) {
        const gsch_printer_prefs& p = gsch_prn;
        scheme = p.scheme;
        gi->dev_xsize = p.xsize;
        gi->dev_ysize = p.ysize;
        gi->resx = gi->resy = 300;
        gi->usegphsize = p.usegphsize;
        gi->hmargin = p.lmargin;
        gi->vmargin = p.tmargin;
        gi->mag = p.mag;
        gi->xmag = p.xmag;
        gi->ymag = p.ymag;
        gi->logo = p.logo;
        gi->preview = p.preview;
        gi->orientation = p.prorientation;
        gi->dithick = 1;
        gi->stickfont = p.nexumfonts;
        std::snprintf(gi->fontface, sizeof gi->fontface, "%.47s", p.fontface);
    } else if (gi->copying || gi->pdf_export) {
        const gsch_picture_prefs& p = gsch_wmf;
        scheme = p.scheme;
        gi->dev_xsize = p.xsize;
        gi->dev_ysize = p.ysize;
        gi->resx = p.resx;
        gi->resy = p.resy;
        gi->usegphsize = static_cast<unsigned char>(p.usegphsize != 0);
        gi->hmargin = gi->vmargin = 0;
        gi->mag = p.mag;
        gi->xmag = p.xmag;
        gi->ymag = p.ymag;
        gi->logo = gi->preview = 0;
        gi->dithick = 1;
        gi->stickfont = p.nexumfonts;
        std::snprintf(gi->fontface, sizeof gi->fontface, "%.47s", p.fontface);
    } else {
        const gsch_screen_prefs& p = gsch_scr;
        scheme = p.scheme;
        gi->dev_xsize = p.xsize;
        gi->dev_ysize = p.ysize;
        gi->resx = gi->resy = 300;
        gi->usegphsize = p.usegphsize;
        gi->hmargin = gi->vmargin = 0;
        gi->mag = gi->xmag = gi->ymag = 100;
        gi->logo = gi->preview = 0;
        gi->dithick = p.dithick;
        gi->stickfont = p.nexumfonts;
        std::snprintf(gi->fontface, sizeof gi->fontface, "%.47s", p.fontface);
    }
    const gsch_scheme& s = gsch[std::clamp(scheme, 0, 5)];
    for (int i = 0; i < 10; ++i) {
        gi_pen& pen = gi->pens[i];
        pen.red = s.pen[i][0];
        pen.green = s.pen[i][1];
        pen.blue = s.pen[i][2];
        pen.thick = gi->dithick ? s.pen[i][3] : 1;
        int32_t c[3] = {pen.red, pen.green, pen.blue};
        pen.color = rgb16(c);
    }
    gi->symmag_all = s.symmag[0];
    int32_t* mags[7] = {&gi->symmag_O, &gi->symmag_o, &gi->symmag_S, &gi->symmag_T,
                        &gi->symmag_d, &gi->symmag_p, &gi->symmag_x};
    for (int i = 0; i < 7; ++i) *mags[i] = axboc(s.symmag[0], s.symmag[i + 1], 100);
    gi->scheme_usepens = s.usepens;
}
