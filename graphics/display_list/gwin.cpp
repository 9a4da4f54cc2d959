// graphics/display_list/gwin.cpp: the screen renderer. It draws a display list, record by record,
// into the instance's view through the drawing layer (gdraw.h), converting device units (y up)
// to the pixels of the window rectangle (y down) with integer arithmetic.
#include <algorithm>
#include <cstring>
#include <cmath>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "graphics/display_list/linestyle.h"
#include "graphics/display_list/stickfont.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gdi_internal.h"
#include "graphics/display_list/export_internal.h"
#include "graphics/display_list/gdraw.h"
#include "graphics/display_list/gwin_internal.h"

// ---- conversions ----------------------------------------------------------------------------------

// The spans and sums in 64 bits: a rectangle from a file's sizes may reach the int range.
int get_x_size(const ginfo* gi, int a)
{
    return axboc(a, to_pixels(static_cast<double>(gi->bounds[3]) - gi->bounds[1] - 1), gi->width);
}
int get_y_size(const ginfo* gi, int a)
{
    return axboc(a, to_pixels(static_cast<double>(gi->bounds[2]) - gi->bounds[0] - 1), gi->height);
}
int get_x(const ginfo* gi, int x) { return to_pixels(static_cast<double>(gi->bounds[1]) + get_x_size(gi, x)); }
int get_y(const ginfo* gi, int y) { return to_pixels(static_cast<double>(gi->bounds[2]) - get_y_size(gi, y)); }

double x2gdl_size(const ginfo* gi, double p)
{
    int span = gi->bounds[3] - gi->bounds[1] - 1;
    return span == 0 ? 0.0 : p / span * gi->width;
}
double x2gdl(const ginfo* gi, double px) { return x2gdl_size(gi, px - gi->bounds[1]); }
// The window keeps the graph's aspect, so the y inverse uses the x scale.
double y2gdl(const ginfo* gi, double py) { return x2gdl_size(gi, gi->bounds[2] - py); }

double gdi_x(const ginfo* gi, double v) { return gdiarg::dx(gi, v); }
double gdi_y(const ginfo* gi, double v) { return gdiarg::dy(gi, v); }
double gdi_xsize(const ginfo* gi, double v) { return gdiarg::dxsize(gi, v); }
double gdi_ysize(const ginfo* gi, double v) { return gdiarg::dysize(gi, v); }
double gdi_sizesize(const ginfo* gi, double v) { return v * gi->gbeta; }
double gdi_umtopt(const ginfo* gi, double v) { return gi->height ? v * 72.0 * gi->ysize / gi->height : 0.0; }

// ---- colours and widths ----------------------------------------------------------------------------

gi_rgb16 MyRGB(int r, int g, int b)
{
    auto ch = [](int v) { return static_cast<uint16_t>(std::clamp(v, 0, 255) * 257); };
    return {ch(r), ch(g), ch(b)};
}

namespace {
// Levels and sizes read from a file may be anything: not-a-number rounds to 0 and the rest is
// held within an int.
int round_half_up(double v)
{
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(std::floor(v + 0.5), -2147483648.0, 2147483647.0));
}
}  // namespace

void maprgb(const ginfo* gi, int* r, int* g, int* b, int mode)
{
    int y;
    switch (mode) {
    case 0:
        if (gi->colortype != 2) return;
        y = round_half_up((*r + *g + *b) / 3.0);
        break;
    case 1: return;
    case 3: y = std::min(255, round_half_up(0.299 * *r + 0.587 * *g + 0.114 * *b)); break;
    case 4: y = std::max({*r, *g, *b}); break;
    default: y = round_half_up((*r + *g + *b) / 3.0); break;
    }
    if (gi->colortype == 2) y = 255 - y;
    *r = *g = *b = y;
}

void xgdlmaprgb(const ginfo* gi, int pen, int* r, int* g, int* b)
{
    if (gi->usepens == 1) {
        const gi_pen& p = gi->pens[std::clamp(pen, 0, 9)];
        *r = p.red, *g = p.green, *b = p.blue;
        return;
    }
    if (gi->printing) maprgb(gi, r, g, b, nexum_printcolor);
    else if (gi->copying) maprgb(gi, r, g, b, nexum_copycolor);
    else if (gi->pdf_export) maprgb(gi, r, g, b, nexum_printcolor);
}

void xgdlmapwidth(const ginfo* gi, int pen, double* w)
{
    double v;
    if (gi->usepens == 1) v = gi->pens[std::clamp(pen, 0, 9)].thick;
    else v = gi->width ? (gi->bounds[3] - gi->bounds[1] - 1) * *w / gi->width : 1.0;
    *w = std::max(1.0, v);
}

// ---- text extents ----------------------------------------------------------------------------------

void xgdlrotatept(double* x, double* y, double cx, double cy, double angle)
{
    double c = std::cos(angle), s = std::sin(angle), dx = *x - cx, dy = *y - cy;
    *x = c * dx + cx - s * dy;
    *y = s * dx + cy + c * dy;
}

void xgdltextextents(ginfo* gi, double ax, double ay, double x0, double y0, double x1, double y1, double angle)
{
    double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y1, y1, y0};
    for (int i = 0; i < 4; ++i) xgdlrotatept(&xs[i], &ys[i], ax, ay, angle);
    double lox = std::trunc(*std::min_element(xs, xs + 4)), hix = std::trunc(*std::max_element(xs, xs + 4));
    double loy = std::trunc(*std::min_element(ys, ys + 4)), hiy = std::trunc(*std::max_element(ys, ys + 4));
    gi->x0text = std::floor(x2gdl(gi, lox));
    gi->x1text = std::ceil(x2gdl(gi, hix));
    gi->y0text = std::ceil(y2gdl(gi, hiy));
    gi->y1text = std::floor(y2gdl(gi, loy));
}

// ---- redisplay ---------------------------------------------------------------------------------------

// An export's surface stands in the view's place while it is drawn; the window never shows it.
static bool shown(const ginfo* gi) { return !gi_view_of(gi) || !gi_view_of(gi)->offscreen; }

int disp_graph_every = 501;

void disp_graph(ginfo* gi)
{
    // The image is the view: a front end with a screen shows it now and then while drawing goes on.
    if (++gi->display_requests % std::max(disp_graph_every, 1) == 0 && shown(gi)) gwin_paint(gi);
}

void disp_graph_now(ginfo* gi)
{
    if (shown(gi)) gwin_paint(gi);
}

// ---- picture start and end ---------------------------------------------------------------------------

namespace {

void set_point(ginfo* gi, int x, int y)
{
    gi->xcur = x;
    gi->ycur = y;
    gi->pxcur = get_x(gi, x);
    gi->pycur = get_y(gi, y);
}

int rnd(double v) { return static_cast<int>(std::lround(v)); }

// A replay for a page, a PDF or a copy draws into a surface of its own, with graphics off too.
bool exporting(const ginfo* gi) { return gi->printing || gi->copying || gi->pdf_export; }

}  // namespace

void xgdlinit(ginfo* gi, int xmetric, int ymetric, int r, int g, int b, double xsize, double ysize)
{
    gi_zap_regs(gi);
    if (gi->usepens == 1 && gi->usegphsize == 0) xsize = gi->dev_xsize, ysize = gi->dev_ysize;
    gi->page_xsize = xsize;
    gi->page_ysize = ysize;
    gi->width = xmetric;
    gi->height = ymetric;
    const double mag = gi->mag / 100.0;
    if (gi->printing && gi->print_hres > 0 && gi->print_vres > 0) {
        gi->bounds[3] = to_pixels(gi->bounds[1] + std::round(xsize * gi->print_hres * mag * gi->xmag / 100.0));
        gi->bounds[2] = to_pixels(gi->bounds[0] + std::round(ysize * gi->print_vres * mag * gi->ymag / 100.0));
    } else if (gi->printing) {
        double wpts = xsize * 72 * mag * gi->xmag / 100.0, hpts = ysize * 72 * mag * gi->ymag / 100.0;
        int vw, vh;
        gi_get_view_bounds(gi, &vw, &vh);
        gi->bounds[3] = gi->bounds[1] + vw;
        gi->bounds[2] = to_pixels(gi->bounds[0] + (wpts > 0 ? std::trunc(vw * hpts / wpts) : 0.0));
    } else if (gi->copying || gi->pdf_export) {
        if (gi->pdf_export) gi->bounds[0] = gi->bounds[1] = 0;
        gi->bounds[3] = to_pixels(gi->bounds[1] + std::floor(gi->resx * xsize * mag * gi->xmag / 100.0 + 0.5));
        gi->bounds[2] = to_pixels(gi->bounds[0] + std::floor(gi->resy * ysize * mag * gi->ymag / 100.0 + 0.5));
    } else {
        gi_drawing_graph(gi);
    }
    if (!graphics && !exporting(gi)) return;
    XCreatePort(gi);
    xgdlmaprgb(gi, 0, &r, &g, &b);
    gi->bg_color = MyRGB(r, g, b);
    double w = gi->linewidth;
    xgdlmapwidth(gi, 0, &w);
    gi->pen_width = w;
    XPenSize(gi, w);
    if (gi->view) {
        int vw, vh;
        gi_get_view_bounds(gi, &vw, &vh);
        const int all[4] = {0, 0, vh - 1, vw - 1};
        XPaintRect(gi, all, gi->bg_color, 1.0);
    }
}

void xgdlclos(ginfo* gi)
{
    // A page printed at the printer's resolution carries the logo just below the graph, ending
    // at 99 per cent of its width.
    if (gi->printing && gi->print_hres > 0 && gi->logo && gi_view_of(gi) && gi_view_of(gi)->cr) {
        const double w = 0.75 * gi->print_hres, span = gi->bounds[3] - gi->bounds[1];
        XFlushMarks(gi);
        draw_logo(gi_view_of(gi)->cr, gi->bounds[1] + 0.99 * span - w, gi->bounds[2] + 0.05 * gi->print_vres, w);
    }
    XClosePort(gi);
    if (!gi->printing && !gi->copying && !gi->pdf_export) gi_finished_graph(gi);
    if (graphics || exporting(gi)) ls_finish(&gi->ls);
}

// ---- register commits --------------------------------------------------------------------------------

namespace {

void pen_commit(ginfo* gi)
{
    int r = gi->line_rgb[0], g = gi->line_rgb[1], b = gi->line_rgb[2];
    xgdlmaprgb(gi, gi->pen, &r, &g, &b);
    gi->pen_rgb[0] = r, gi->pen_rgb[1] = g, gi->pen_rgb[2] = b;
    gi->pen_color = MyRGB(r, g, b);
    double w = gi->linewidth;
    xgdlmapwidth(gi, gi->pen, &w);
    gi->pen_width = w;
    gi->screen_dash_n = gi->linedash_n;
    std::copy(gi->linedash, gi->linedash + 20, gi->screen_dash);
    XPenSize(gi, w);
    if (gi->view) XStrokeColor(gi, gi->pen_color, 1.0);
}

void shade_commit(ginfo* gi)
{
    int r = gi->shade_rgb[0], g = gi->shade_rgb[1], b = gi->shade_rgb[2];
    xgdlmaprgb(gi, gi->pen, &r, &g, &b);
    const double l = gi->shade_level / 100.0;
    gi->shade_color = MyRGB(round_half_up(r * l), round_half_up(g * l), round_half_up(b * l));
    const int pat = gi->shade_pattern;
    if (pat <= 9) gi->fill_color = gi->shade_color, gi->fill_alpha = 1.0;
    else if (pat == 99) gi->fill_alpha = 0.0;
    else if (pat == 100) gi->fill_color = gi->bg_color, gi->fill_alpha = 1.0;
    if (gi_view* v = gi_view_of(gi)) v->fill_pattern = v->quickdraw && pat <= 9 ? pat : -1;
}

void text_commit(ginfo* gi)
{
    int r = gi->text_rgb[0], g = gi->text_rgb[1], b = gi->text_rgb[2];
    xgdlmaprgb(gi, gi->pen, &r, &g, &b);
    gi->text_color_rgb[0] = r, gi->text_color_rgb[1] = g, gi->text_color_rgb[2] = b;
    gi->text_color = MyRGB(r, g, b);
    gi->text_rotation = gi->text_angle;
    gi->text_h = gi->text_halign;
    gi->text_v = gi->text_valign;
    if (gi->stickfont == 1) {
        fnt_setstick(gi, gi->text_size, gi->text_angle, gi->text_halign, gi->text_valign);
        return;
    }
    static constexpr int hflags[3] = {1, 2, 4};
    int flags = gi->text_h <= 2 ? hflags[gi->text_h] : 9;
    if (gi->text_v <= 1) flags |= 8;
    else if (gi->text_v == 2) flags |= 16;
    else if (gi->text_v == 3) flags |= 32;
    gi->text_flags = flags;
    double size = gi->page_ysize > 0 ? (gi->bounds[2] - gi->bounds[0]) * gi->text_size / gi->page_ysize / 72 * 0.9 + 0.5
                                     : 1.0;
    XTextFont(gi, gi->fontface, std::max(1.0, size));
    int d = (gi->text_angle / 10) % 360;
    if (d < 0) d += 360;
    gi->text_quadrant = d <= 44 ? 0 : d <= 134 ? 1 : d <= 224 ? 2 : 3;
}

}  // namespace

// ---- lines, moves, rectangles, paths, pies, text ---------------------------------------------------------
// Records arrive with flag 1; with a dashed style in force they go to the dash engine, which
// calls these back with flag 0 for each visible piece.

namespace {

bool dashed(const ginfo* gi) { return gi->screen_dash_n > 0; }

void dash_moveto(void* d, int x, int y, int) { xgdlmoveto(static_cast<ginfo*>(d), x, y, 0); }
void dash_lineto(void* d, int x, int y, int) { xgdllineto(static_cast<ginfo*>(d), x, y, 0); }
void dash_line(void* d, int x0, int y0, int x1, int y1, int) { xgdlline(static_cast<ginfo*>(d), x0, y0, x1, y1, 0); }

// Restarts the dash engine with the pattern in force over 0..M on both axes.
void xgdlls_init(ginfo* gi)
{
    ls_pattern pat;
    pat.n = std::min(gi->screen_dash_n, 19);
    std::copy(gi->screen_dash, gi->screen_dash + 20, pat.b);
    const double m = std::max(gi->width, gi->height);
    ls_init(&gi->ls, &pat, 0, m, 0, m);
    ls_setusrmoveto(&gi->ls, dash_moveto);
    ls_setusrlineto(&gi->ls, dash_lineto);
    ls_setusrline(&gi->ls, dash_line);
    ls_setusrdata(&gi->ls, gi);
}

// A dashed segment from the dash engine's point to (x, y): only the part near the page is
// dashed (the pattern passes the rest as if drawn), and off an open path it is one stroke with
// the pattern as its dashes, so a piece's cost does not grow with the number of dashes in it.
void dash_segment(ginfo* gi, int x, int y)
{
    ls_state* s = &gi->ls;
    if (s->pstate == 0) {
        ls_line(s, y, x);
        return;
    }
    double x0, y0;
    ls_point(s, &y0, &x0);
    double t0, t1;
    if (!ls_clip(gi->width, gi->height, x0, y0, x, y, &t0, &t1)) {
        ls_skip(s, y, x);
        return;
    }
    const double ax = x0 + (x - x0) * t0, ay = y0 + (y - y0) * t0;
    const double bx = x0 + (x - x0) * t1, by = y0 + (y - y0) * t1;
    if (t0 > 0) ls_skip(s, ay, ax);
    const gi_view* v = gi_view_of(gi);
    double lengths[20], offset = 0;
    const int n = v && v->cr && !v->path_open ? ls_dashes(s, lengths, &offset) : -2;
    if (n == -2) {
        // Into an open path (or nowhere) the pieces go one by one, unless there would be more
        // than a drawing needs, in the piece or in the whole path: then the piece goes whole.
        gi_view* pv = gi_view_of(gi);
        const int64_t dashes = ls_dash_count(s, ls_length_to(s, by, bx));
        const bool into_path = pv && pv->path_open;
        if (dashes > 4096 || (into_path && pv->path_dashes + dashes > 65536)) {
            xgdlline(gi, rnd(ax), rnd(ay), rnd(bx), rnd(by), 0);
            ls_skip(s, by, bx);
        } else {
            ls_line(s, by, bx);
            if (into_path) pv->path_dashes += dashes;
        }
    } else {
        const int px0 = get_x(gi, rnd(ax)), py0 = get_y(gi, rnd(ay)), px1 = get_x(gi, rnd(bx)), py1 = get_y(gi, rnd(by));
        const double pixels = std::hypot(px1 - px0, py1 - py0);
        const int64_t units = ls_length_to(s, by, bx);
        if (n >= 0 && units > 0 && pixels > 0) {
            if (n == 0) {
                XDrawLine(gi, px0, py0, px1, py1, 0);
            } else {
                const double f = pixels / static_cast<double>(units);
                for (int i = 0; i < n; ++i) lengths[i] *= f;
                XDrawDashedLine(gi, px0, py0, px1, py1, lengths, n, offset * f);
            }
        }
        ls_skip(s, by, bx);
    }
    if (t1 < 1) ls_skip(s, y, x);
}

}  // namespace

void xgdlmoveto(ginfo* gi, int x, int y, int flag)
{
    const bool dash = dashed(gi);
    if (flag && dash) {
        xgdlls_init(gi);
        ls_line(&gi->ls, y, x);
    }
    set_point(gi, x, y);
    if (!dash) XMoveTo(gi, gi->pxcur, gi->pycur);
}

void xgdllineto(ginfo* gi, int x, int y, int flag)
{
    if (flag && dashed(gi)) {
        dash_segment(gi, x, y);
        set_point(gi, x, y);
        return;
    }
    const int px = gi->pxcur, py = gi->pycur;
    set_point(gi, x, y);
    XDrawLine(gi, px, py, gi->pxcur, gi->pycur, 1);
}

void xgdlline(ginfo* gi, int x0, int y0, int x1, int y1, int flag)
{
    if (flag && dashed(gi)) {
        xgdlls_init(gi);
        ls_line(&gi->ls, y0, x0);
        dash_segment(gi, x1, y1);
    } else {
        XDrawLine(gi, get_x(gi, x0), get_y(gi, y0), get_x(gi, x1), get_y(gi, y1), 0);
    }
    set_point(gi, x1, y1);
}

namespace {

void xgdlrectangle(ginfo* gi, int x0, int y0, int x1, int y1)
{
    int ax = get_x(gi, x0), ay = get_y(gi, y0), bx = get_x(gi, x1), by = get_y(gi, y1);
    int r[4] = {std::min(ay, by), std::min(ax, bx), std::max(ay, by), std::max(ax, bx)};
    // QuickDraw's pen hangs right and down from the rectangle it frames.
    if (const gi_view* v = gi_view_of(gi); v && v->quickdraw) {
        const int grow = static_cast<int>(std::lround(v->pen));
        r[2] += grow, r[3] += grow;
    }
    XPaintRect(gi, r, gi->fill_color, gi->fill_alpha, true);
    XFrameRect(gi, r);
    set_point(gi, x1, y1);
}

void xgdlpieslice(ginfo* gi, int x, int y, int r, double a1, double a2)
{
    XFillStrokePie(gi, get_x(gi, x), get_y(gi, y), get_x_size(gi, r), 360 - a2, 360 - a1);
}

void xgdlupdate(ginfo* gi)
{
    disp_graph_now(gi);
    if (++poll_counter >= poll_rate_rarely) search_event();
}

}  // namespace

void xgdltextout(ginfo* gi, int x, int y, const char* text)
{
    if (gi->stickfont == 1) {
        // Stroke text: drawn as undashed lines in the text colour through this renderer; the pen
        // and the line registers in force before come back unchanged.
        const gi_rgb16 pen = gi->pen_color;
        int32_t pen_rgb[3], line_rgb[3], sdash[20], ldash[20];
        std::copy(gi->pen_rgb, gi->pen_rgb + 3, pen_rgb);
        std::copy(gi->line_rgb, gi->line_rgb + 3, line_rgb);
        std::copy(gi->screen_dash, gi->screen_dash + 20, sdash);
        std::copy(gi->linedash, gi->linedash + 20, ldash);
        const int32_t sdash_n = gi->screen_dash_n, ldash_n = gi->linedash_n;
        gi->screen_dash_n = 0;
        gi->pen_color = gi->text_color;
        std::copy(gi->text_color_rgb, gi->text_color_rgb + 3, gi->pen_rgb);
        if (gi->view) XStrokeColor(gi, gi->pen_color, 1.0);
        fnt_drawstick(gi, x, y, static_cast<int>(std::strlen(text)), text, gi, gwin_renderer);
        gi->pen_color = pen;
        std::copy(pen_rgb, pen_rgb + 3, gi->pen_rgb);
        std::copy(line_rgb, line_rgb + 3, gi->line_rgb);
        std::copy(sdash, sdash + 20, gi->screen_dash);
        std::copy(ldash, ldash + 20, gi->linedash);
        gi->screen_dash_n = sdash_n;
        gi->linedash_n = ldash_n;
        if (gi->view) XStrokeColor(gi, gi->pen_color, 1.0);
        set_point(gi, x, y);
        return;
    }
    set_point(gi, x, y);
    if (gi->text_v == 1) {
        const int a = static_cast<int>(gi_font_ascent(gi));
        const int h = axboc(a, gi->height, gi->bounds[2] - gi->bounds[0] - 1);
        const double t = gi->text_rotation / 10.0 * M_PI / 180.0;
        x = rnd(x - std::sin(t) * h / 2.0);
        y = rnd(std::cos(t) * h / 2.0 + y);
    }
    XDrawText(gi, get_x(gi, x), get_y(gi, y), text);
}

// ---- the renderer ------------------------------------------------------------------------------------------

gwin_device_procs gwin_procs;

unsigned char gwin_renderer(void* data, int code)
{
    auto* gi = static_cast<ginfo*>(data);
    if (code == 15) {
        xgdlclos(gi);
        gi->closed = 1;
        return 1;
    }
    if (code == 5001) {
        if (!gi->closed) {
            gi->closed = 1;
            xgdlclos(gi);
        }
        return 0;
    }
    // A picture's end is finished once per picture, with graphics on or off.
    if (code == 5000) gi->closed = 0;
    if (!graphics && !exporting(gi)) return 0;
    switch (code) {
    case 5000: break;
    case 0:
        xgdlinit(gi, gi->init_width, gi->init_height, gi->bg_rgb[0], gi->bg_rgb[1], gi->bg_rgb[2], gi->init_xsize,
                 gi->init_ysize);
        break;
    case 48: xgdlline(gi, gi->x1, gi->y1, gi->x2, gi->y2, 1); break;
    case 49: xgdllineto(gi, gi->x2, gi->y2, 1); break;
    case 50: xgdlmoveto(gi, gi->x1, gi->y1, 1); break;
    case 51: xgdlrectangle(gi, gi->x1, gi->y1, gi->x2, gi->y2); break;
    case 52: xgdlpoint(gi, gi->x1, gi->y1); break;
    case 53: gwin_procs.sleep ? gwin_procs.sleep(gi, gi->sleep_time) : syssleep(gi->sleep_time); break;
    case 54: xgdlupdate(gi); break;
    case 55: xgdlpoint(gi, gi->xcur, gi->ycur); break;
    case 56: xgdltextout(gi, gi->xcur, gi->ycur, gi->text); break;
    case 57: xgdllineto(gi, gi->xcur + gi->x2, gi->ycur + gi->y2, 1); break;
    case 58: xgdlmoveto(gi, gi->xcur + gi->x1, gi->ycur + gi->y1, 1); break;
    case 59: XPathBegin(gi); break;
    case 144: gwin_procs.pathbgn ? gwin_procs.pathbgn(gi) : XPathBegin(gi); break;
    case 60: XPathFillStroke(gi); break;
    case 61: xgdlspoint(gi, gi->x1, gi->y1, gi->size); break;
    case 145: gwin_procs.pathend ? gwin_procs.pathend(gi) : XPathClose(gi); break;
    case 146: xgdlpointcloud(gi, gi->obj_a, gi->obj_b, gi->obj_c, gi->cloud); break;
    case 147: xgdlscatter(gi, gi->obj_a, gi->obj_b, gi->obj_c); break;
    case 148:
        if (gi->subcode == 5) pen_commit(gi);
        else if (gi->subcode == 9) shade_commit(gi);
        else if (gi->subcode == 15) text_commit(gi);
        break;
    case 149: xgdlscatterline(gi, gi->obj_a, gi->obj_b, gi->obj_c); break;
    case 150: xgdltextout(gi, gi->x1, gi->y1, gi->text); break;
    case 151: xgdlpieslice(gi, gi->x1, gi->y1, gi->size, gi->pie_angle1, gi->pie_angle2); break;
    case 152: xgdlscattervalue(gi, gi->obj_a, gi->obj_b, gi->obj_c, gi->obj_d, gi->obj_label); break;
    // 153: a label instance's key from the run that wrote the list names nothing now.
    case 154: xgdlscatterweight(gi, gi->obj_a, gi->obj_b, gi->obj_c, gi->obj_e, gi->obj_value); break;
    default: break;
    }
    disp_graph(gi);
    return 0;
}
