// graphics/display_list/gexport.cpp: a graph leaves the engine as a PDF document, a bitmap or a
// printed page. Each replays the display list through the screen renderer into a cairo surface
// of its own in place of the window's view; the window's view and drawing rectangle are given
// back afterwards, so the window never shows the export.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/export_internal.h"
#include "graphics/display_list/gdraw.h"
#include "graphics/display_list/gwin_internal.h"
#include "graphics/display_list/printpage.h"

namespace {

// The instance's view, drawing rectangle, renderer and window size, lent to an export and given
// back on every path.
class lent_view {
public:
    explicit lent_view(ginfo* gi) : gi_(gi), view_(gi->view), renderer_(gi->renderer), data_(gi->renderer_data)
    {
        std::copy(gi->bounds, gi->bounds + 4, bounds_);
        std::copy(gi->view_size, gi->view_size + 2, size_);
        gi->view = nullptr;
    }
    ~lent_view()
    {
        gi_set_view(gi_, nullptr);
        gi_->view = view_;
        gi_set_renderer(gi_, renderer_, data_);
        gdl_set_renderer(renderer_, data_, gi_);
        std::copy(bounds_, bounds_ + 4, gi_->bounds);
        std::copy(size_, size_ + 2, gi_->view_size);
    }
    lent_view(const lent_view&) = delete;
    // Puts v in the view's place, marked as never to be shown.
    static void lend(ginfo* gi, gi_view* v)
    {
        v->offscreen = true;
        gi_set_view(gi, v);
    }
    lent_view& operator=(const lent_view&) = delete;

private:
    ginfo* gi_;
    void* view_;
    gdl_renderer renderer_;
    void* data_;
    int32_t bounds_[4], size_[2];
};

// What the PDF replay's renderer needs besides the instance.
struct pdf_job {
    ginfo* gi;
    cairo_surface_t* surface;
    bool sized = false;
};

// The picture's size in inches as the screen renderer's init will take it.
void picture_inches(const ginfo* gi, double* xs, double* ys)
{
    *xs = gi->init_xsize, *ys = gi->init_ysize;
    if (gi->usepens == 1 && gi->usegphsize == 0) *xs = gi->dev_xsize, *ys = gi->dev_ysize;
}

// The export's renderer: the page takes the picture's size when its init record arrives, before
// anything is drawn on it; everything else is the screen renderer's.
unsigned char pdf_export_renderer(void* data, int code)
{
    auto* job = static_cast<pdf_job*>(data);
    ginfo* gi = job->gi;
    gi->sleep_time = 0;
    if (code == 53) return 0;   // an export does not wait
    if (code == 0 && !job->sized) {
        double xs, ys;
        picture_inches(gi, &xs, &ys);
        const double mag = gi->mag / 100.0;
        double w = std::clamp(xs * 72 * mag * gi->xmag / 100.0, 1.0, 14400.0);
        double h = std::clamp(ys * 72 * mag * gi->ymag / 100.0, 1.0, 14400.0);
        if (!std::isfinite(w)) w = 1;
        if (!std::isfinite(h)) h = 1;
        cairo_pdf_surface_set_size(job->surface, w, h);
        // The background covers the drawing rectangle the renderer computes at resx x resy dots
        // per inch; the context's scale brings that rectangle onto the page.
        gi_view* v = gi_view_of(gi);
        v->width = std::max(1, to_pixels(std::floor(gi->resx * xs * mag * gi->xmag / 100.0 + 0.5)));
        v->height = std::max(1, to_pixels(std::floor(gi->resy * ys * mag * gi->ymag / 100.0 + 0.5)));
        job->sized = true;
    }
    return gwin_renderer(gi, code);
}

unsigned char print_renderer(void* data, int code)
{
    auto* gi = static_cast<ginfo*>(data);
    gi->sleep_time = 0;
    if (code == 53) return 0;
    return gwin_renderer(gi, code);
}

// A page printed at the printer's resolution: the print renderer, stopped before a record once
// the job is to be abandoned.
struct page_job {
    ginfo* gi;
    bool (*abort)();
};

unsigned char page_renderer(void* data, int code)
{
    auto* job = static_cast<page_job*>(data);
    if (job->abort && code < 5000 && job->abort()) return 1;
    return print_renderer(job->gi, code);
}

// A port opened ahead of the replay, so the renderer draws through this transformation.
void open_port(ginfo* gi, double tx, double ty, double sx, double sy)
{
    gi_view* v = gi_view_of(gi);
    XCreatePort(gi);
    cairo_translate(v->cr, tx, ty);
    cairo_scale(v->cr, sx, sy);
}

}  // namespace

void draw_logo(cairo_t* cr, double x, double y, double w)
{
    // The word mark: a framed box, its first fifth filled and holding a white N, then "exum".
    const double f = w / 4.775, h = logo_aspect * w;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.06 * f);
    cairo_rectangle(cr, x, y, w, h);
    cairo_stroke(cr);
    cairo_rectangle(cr, x, y, 1.3 * f, h);
    cairo_fill(cr);
    cairo_select_font_face(cr, "Helvetica", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, f);
    const double base = y + h - 0.3 * f;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, x + 0.32 * f, base);
    cairo_show_text(cr, "N");
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, x + 1.5 * f, base);
    cairo_show_text(cr, "exum");
    cairo_restore(cr);
}

bool gi_render_pdf(ginfo* gi, gio_stream* gs, std::string* pdf, int* status)
{
    *status = 691;
    pdf->clear();
    // Magnifications and resolutions come from options without bounds; these keep every page and
    // drawing rectangle within what the renderer's integer pixels hold.
    for (int32_t* v : {&gi->mag, &gi->xmag, &gi->ymag}) *v = std::clamp(*v, 1, 10000);
    for (int32_t* v : {&gi->resx, &gi->resy}) *v = std::clamp(*v, 1, 2400);
    std::string buf;
    const bool landscape = gi->printing && (gi->orientation == 2 || gi->orientation == 4);
    const double pw = landscape ? paper_height : paper_width, ph = landscape ? paper_width : paper_height;
    cairo_surface_t* s = cairo_pdf_surface_create_for_stream(cairo_to_string, &buf, gi->printing ? pw : 1, gi->printing ? ph : 1);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    {
        lent_view lent(gi);
        pdf_job job{gi, s};
        if (gi->printing) {
            // US letter less the margins; the picture is fitted to the width (the renderer keeps
            // its aspect), the reversed orientations turned half a turn.
            const double hm = std::clamp(gi->hmargin, 0.0, 3.0) * 72, vm = std::clamp(gi->vmargin, 0.0, 3.0) * 72;
            const int w = std::max(1, to_pixels(pw - 2 * hm)), h = std::max(1, to_pixels(ph - 2 * vm));
            lent_view::lend(gi, gi_view_on(s, w, h));
            gi->bounds[0] = gi->bounds[1] = 0;
            gi->bounds[2] = h;
            gi->bounds[3] = w;
            gi_set_renderer(gi, print_renderer, gi);
            if (gi->orientation == 3 || gi->orientation == 4) open_port(gi, pw - hm, ph - vm, -1, -1);
            else open_port(gi, hm, vm, 1, 1);
        } else {
            lent_view::lend(gi, gi_view_on(s, 1, 1));
            gi->bounds[0] = gi->bounds[1] = 0;
            gi_set_renderer(gi, pdf_export_renderer, &job);
            const double rx = gi->resx > 0 ? gi->resx : 72, ry = gi->resy > 0 ? gi->resy : 72;
            open_port(gi, 0, 0, 72.0 / rx, 72.0 / ry);
        }
        *status = gdl_replay_stream(gi, gs);
        XClosePort(gi);
    }
    if (gi->printing && gi->logo && *status == 1) {
        cairo_t* cr = cairo_create(s);
        const double lw = 72, lh = lw * logo_aspect;
        draw_logo(cr, pw - 18 - lw, ph - 18 - lh, lw);
        cairo_destroy(cr);
    }
    cairo_surface_finish(s);
    const bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    if (ok) pdf->swap(buf);
    return ok;
}

int gi_replay_page(ginfo* gi, gio_stream* gs, cairo_surface_t* page, const page_place& at, bool (*abort)())
{
    const double hres = at.hres, vres = at.vres, pw = at.width, ph = at.height;
    const int top = at.top, left = at.left;
    if (!gi || !page || hres <= 0 || vres <= 0) return 691;
    int status;
    {
        lent_view lent(gi);
        const double keep_h = gi->print_hres, keep_v = gi->print_vres;
        gi->printing = 1;
        gi->print_hres = hres, gi->print_vres = vres;
        const int w = std::max(1, to_pixels(pw * hres / 72)), h = std::max(1, to_pixels(ph * vres / 72));
        lent_view::lend(gi, gi_view_on(page, w, h));
        gi->bounds[0] = top, gi->bounds[1] = left;
        gi->bounds[2] = h, gi->bounds[3] = w;
        page_job job{gi, abort};
        gi_set_renderer(gi, page_renderer, &job);
        open_port(gi, 0, 0, 72.0 / hres, 72.0 / vres);
        if (gs) {
            status = gdl_replay_stream(gi, gs);
        } else {
            status = rewind_gio(&gi->gio) ? 691 : gdl_replay_stream(gi, &gi->gio);
        }
        XClosePort(gi);
        gi->print_hres = keep_h, gi->print_vres = keep_v;
    }
    return status;
}

bool gi_render_image(ginfo* gi, int w, int h, std::vector<uint32_t>* pixels, int* outw, int* outh)
{
    if (!gi->view || !graphics) return false;
    int vw, vh;
    gi_get_view_bounds(gi, &vw, &vh);
    if (w < 1) w = vw;
    if (h < 1) h = vh;
    // cairo's images stop at 32767 pixels a side; a picture past a gigabyte is out of memory.
    w = std::min(w, 32767), h = std::min(h, 32767);
    if (static_cast<int64_t>(w) * h > (int64_t{1} << 28)) throw std::bad_alloc();
    int status;
    {
        lent_view lent(gi);
        const unsigned char printing = gi->printing, copying = gi->copying, pdf = gi->pdf_export;
        gi->printing = gi->copying = gi->pdf_export = 0;
        // The export's size for this replay only: the window's view keeps its own.
        const int32_t keep_size[2] = {gi->view_size[0], gi->view_size[1]};
        gi->view_size[0] = w, gi->view_size[1] = h;
        lent_view::lend(gi, gi_view_image(w, h));
        gi_set_renderer(gi, print_renderer, gi);
        const unsigned char drawn = gi->drawn;
        status = gi_replay(gi);
        gi->drawn = drawn;
        gi->printing = printing, gi->copying = copying, gi->pdf_export = pdf;
        gi->view_size[0] = keep_size[0], gi->view_size[1] = keep_size[1];
        gi_view* v = gi_view_of(gi);
        // A front end that resized the view during the replay leaves no picture of the asked size.
        if (status == 1 && (!v || v->width != w || v->height != h)) status = 691;
        if (status == 1 && v && v->surface && cairo_surface_status(v->surface) == CAIRO_STATUS_SUCCESS) {
            cairo_surface_flush(v->surface);
            const int stride = cairo_image_surface_get_stride(v->surface);
            const unsigned char* d = cairo_image_surface_get_data(v->surface);
            pixels->resize(static_cast<size_t>(w) * h);
            for (int y = 0; y < h; ++y)
                std::memcpy(pixels->data() + static_cast<size_t>(y) * w, d + static_cast<size_t>(y) * stride,
                            static_cast<size_t>(w) * 4);
        }
    }
    *outw = w, *outh = h;
    return status == 1;
}

namespace {

// Only the stream's size is wanted: the replay stops at its first record.
unsigned char size_renderer(void*, int code) { return code == 0 ? 1 : 0; }

}  // namespace

bool gi_render_picture(ginfo* gi, gio_stream* gs, std::vector<uint32_t>* pixels, int* outw, int* outh, int* status)
{
    *status = 1;
    int w = 0, h = 0;
    {
        lent_view lent(gi);
        gi_set_renderer(gi, size_renderer, nullptr);
        *status = gdl_replay_stream(gi, gs);
    }
    if (*status != 1) return false;
    if (rewind_gio(gs)) {
        *status = 691;
        return false;
    }
    gi_picture_rect(gi, &w, &h);
    w = std::clamp(w, 1, 32767), h = std::clamp(h, 1, 32767);
    if (static_cast<int64_t>(w) * h > (int64_t{1} << 28)) throw std::bad_alloc();
    {
        lent_view lent(gi);
        const unsigned char copying = gi->copying, printing = gi->printing, pdf = gi->pdf_export;
        gi->printing = gi->pdf_export = 0;
        gi->copying = 1;
        lent_view::lend(gi, gi_view_image(w, h));
        gi->bounds[0] = gi->bounds[1] = 0;
        gi_set_renderer(gi, print_renderer, gi);
        const unsigned char drawn = gi->drawn;
        *status = gdl_replay_stream(gi, gs);
        gi->drawn = drawn;
        gi_view* v = gi_view_of(gi);
        if (*status == 1 && v && v->surface && cairo_surface_status(v->surface) == CAIRO_STATUS_SUCCESS) {
            cairo_surface_flush(v->surface);
            const int stride = cairo_image_surface_get_stride(v->surface);
            const unsigned char* d = cairo_image_surface_get_data(v->surface);
            pixels->resize(static_cast<size_t>(w) * h);
            for (int y = 0; y < h; ++y)
                std::memcpy(pixels->data() + static_cast<size_t>(y) * w, d + static_cast<size_t>(y) * stride,
                            static_cast<size_t>(w) * 4);
        }
        gi->copying = copying, gi->printing = printing, gi->pdf_export = pdf;
    }
    *outw = w, *outh = h;
    return *status == 1 && !pixels->empty();
}

int gi_write_bitmap(ginfo* gi, const char* file, bool replace, int width, int height, int code, int quality)
{
    std::vector<uint32_t> px;
    int w, h;
    if (!gi_render_image(gi, width, height, &px, &w, &h)) return 1;
    std::string data;
    if (!encode_bitmap(px, w, h, code, &data, quality)) return 1;
    return write_whole(file, replace, data);
}

// ---- the engine's export hooks -------------------------------------------------------------------

namespace {
// The print-to-file target of the next printed page ("" the printer) and its page.
std::string print_target, print_title, printed_page;
bool print_replace = false;
}  // namespace

int savetopdf(ginfo* gi, gio_stream* gs, const char* file)
{
    if (!gi || !gs || !file || !file[0]) return 1;
    std::string pdf;
    int status;
    bool ok;
    {
        // The picture-export scheme for this export only; the window keeps its own.
        lent_options keep(gi);
        gi->pdf_export = 1;
        gi_copyscheme(gi);
        ok = gi_render_pdf(gi, gs, &pdf, &status);
    }
    if (!ok || status != 1) return 1;
    return write_whole(file, true, pdf) ? 1 : 0;
}

int savetobitmap(ginfo* gi, const char* file, int width, int height, int code, int quality)
{
    if (!gi || !gi->view || !file) return 1;
    return gi_write_bitmap(gi, file, true, width, height, code, quality) ? 1 : 0;
}

const std::string& gi_print_file() { return print_target; }

void gi_print_target(const char* file, bool replace, const char* title)
{
    print_target = file ? file : "";
    print_replace = replace;
    print_title = title ? title : "";
}

int gi_print_init(ginfo* gi, gio_stream* gs, int silent)
{
    if (graph_print_frontend.init) return graph_print_frontend.init(gi, gs, silent);
    printed_page.clear();
    if (!gi || !gs) return 1;
    int status;
    gi->printing = 1;
    if (!gi_render_pdf(gi, gs, &printed_page, &status)) return 1;
    if (status == 1) return 0;
    printed_page.clear();   // a list that did not end well is not printed
    return status;
}

int gi_print_end(ginfo* gi)
{
    if (graph_print_frontend.end) return graph_print_frontend.end(gi);
    if (gi) {
        gi_reg_cleanup(gi);
        gi->printing = 0;
    }
    std::string page;
    page.swap(printed_page);
    if (page.empty()) return 1;
    return print_or_write(page, print_target.c_str(), print_replace, print_title.c_str());
}
