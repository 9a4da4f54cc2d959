// graphics/display_list/wiprint.cpp: printed pages of text. The lines of a markup, log or text
// file, or of the Results or a Viewer window, are laid out by the paged renderer and drawn on
// pages of a PDF (the settings' paper, else US letter) in a fixed-pitch face, with the pens of the print scheme, box
// characters drawn cell by cell, and the page header, footer and logo when asked for. The PDF
// goes to the print-to-file target or to the printer.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "engine/output/output.h"
#include "graphics/display_list/export_internal.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/gdraw.h"
#include "graphics/display_list/printpage.h"
#include "graphics/display_list/textrender_internal.h"

namespace {

// One print job: the document, its geometry and the page in hand.
struct text_job {
    wip_settings* w;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    double line_h = 0, cell_w = 0, ascent = 0;
    int left_cols = 0, lines_pp = 0, chars_pp = 0;
    double top = 0, bottom = 0, left = 0, right = 0;   // margins in points
    double paper_w = paper_width, paper_h = paper_height;

    // The header, footer and logo stand in the margins, half a margin from the paper's edge
    // (a quarter inch at least), where no printer cuts them.
    static double from_edge(double margin) { return std::max(18.0, margin / 2); }
    int lino = 0, page = 0;
    bool page_open = false;
    int first_page = 0, last_page = 0;   // pages drawn (0: no bound); the others are laid out only
    bool skip = false;                   // the open page is not drawn
    bool self_paged = false;      // no page notices come (too few lines per page): paged here
    int font_size = 9;

    void select(bool bold, bool italic) { wip_select_face(cr, font_size, bold, italic); }
    wip_cells cells() const
    {
        wip_cells c;
        c.cell_w = cell_w, c.line_h = line_h, c.ascent = ascent, c.font_size = font_size;
        return c;
    }
};

void small_text(cairo_t* cr, const std::string& s, double x, double y, bool centred)
{
    cairo_save(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 9);
    cairo_set_source_rgb(cr, 0, 0, 0);
    if (centred) {
        cairo_text_extents_t te;
        cairo_text_extents(cr, s.c_str(), &te);
        x -= te.x_advance / 2;
    }
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s.c_str());
    cairo_restore(cr);
}

void begin_page(text_job* j)
{
    if (j->page_open) return;
    j->page_open = true;
    j->lino = 0;
    ++j->page;
    // Pages outside the range are laid out all the same, so later pages number their commands
    // as the whole job does.
    j->skip = (j->first_page > 0 && j->page < j->first_page) || (j->last_page > 0 && j->page > j->last_page);
    if (j->skip) return;
    const wip_settings* w = j->w;
    if (w->header) {
        std::string h;
        if (w->headertext[0]) h += gi_text_utf8(w->headertext) + "   ";
        if (w->user[0]) h += "User: " + gi_text_utf8(w->user) + "   ";
        if (w->projecttext[0]) h += "Project: " + gi_text_utf8(w->projecttext);
        if (!h.empty()) small_text(j->cr, h, text_job::from_edge(j->left), text_job::from_edge(j->top) + 9, false);
    }
}

void end_page(text_job* j)
{
    wip_flush(j->cr);
    if (!j->page_open) return;
    j->page_open = false;
    if (j->skip) return;
    const wip_settings* w = j->w;
    if (w->header) {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char date[160];
        std::snprintf(date, sizeof date, "%s, %s %d, %d %02d:%02d   Page %d", day_name(tm.tm_wday),
                      month_name(tm.tm_mon + 1), tm.tm_mday, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, j->page);
        small_text(j->cr, date, j->paper_w / 2, j->paper_h - text_job::from_edge(j->bottom) - 4, true);
    }
    if (w->logo) {
        const double lw = 72, lh = lw * 1.4 / 4.775;
        draw_logo(j->cr, j->paper_w - text_job::from_edge(j->right) - lw, j->paper_h - text_job::from_edge(j->bottom) - lh - 14,
                  lw);
    }
    cairo_show_page(j->cr);
}

// One printed line at row lino, from column col0 (a command number is set to end one column
// before the text).
void text_out(text_job* j, const packaged_line* line, bool number)
{
    if (!line || j->skip) return;
    wi_prn_textout(j->cr, j->w, j->cells(), j->left_cols, j->top + j->lino * j->line_h, line, number);
}

int page_callback(void* data, const packaged_line* line, int code)
{
    auto* j = static_cast<text_job*>(data);
    switch (code) {
    case pren_pagebegin:
        end_page(j);
        begin_page(j);
        break;
    case pren_cmdnumber:
        if (j->w->cmdnumber) {
            if (!j->page_open) j->self_paged = true, begin_page(j);
            text_out(j, line, true);
        }
        break;
    case pren_line:
        if (!j->page_open) j->self_paged = true, begin_page(j);
        text_out(j, line, false);
        ++j->lino;
        if (j->self_paged && j->lino >= std::max(1, j->lines_pp)) end_page(j);
        break;
    case pren_pageend: end_page(j); break;
    case pren_jobend: end_page(j); break;
    default: break;
    }
    return 0;
}

// Opens the document and works out the page: 0, or 693 when cairo cannot make it.
int open_job(text_job* j, wip_settings* w, std::string* pdf)
{
    j->w = w;
    // The pens of the chosen print scheme.
    if (w->scheme >= 0 && w->scheme < print_nschemes) std::memcpy(w->pens, w->schemes[w->scheme], sizeof w->pens);
    j->font_size = std::clamp(w->fontsize, 1, 200);
    // A page the printer gave, within what a page can be: 1 to 200 inches a side.
    if (w->paperw >= 72 && w->paperh >= 72 && w->paperw <= 14400 && w->paperh <= 14400)
        j->paper_w = w->paperw, j->paper_h = w->paperh;
    j->surface = cairo_pdf_surface_create_for_stream(cairo_to_string, pdf, j->paper_w, j->paper_h);
    j->cr = cairo_create(j->surface);
    if (cairo_status(j->cr) != CAIRO_STATUS_SUCCESS) return transerr(4);
    // Line height and cell width from the face: "Wg" is as tall as a line and two cells wide.
    j->select(false, false);
    cairo_font_extents_t fe;
    cairo_text_extents_t te;
    cairo_font_extents(j->cr, &fe);
    cairo_text_extents(j->cr, "Wg", &te);
    j->line_h = fe.height > 0 ? fe.height : j->font_size;
    j->cell_w = te.x_advance > 0 ? te.x_advance / 2 : 0.6 * j->font_size;
    j->ascent = fe.ascent;
    auto margin = [](double inches) { return std::clamp(inches, 0.0, 5.0) * 72; };
    j->top = margin(w->tmargin);
    j->bottom = margin(w->bmargin);
    j->left = margin(w->lmargin);
    j->right = margin(w->rmargin);
    j->left_cols = static_cast<int>(margin(w->lmargin) / j->cell_w);
    const int right_cols = static_cast<int>(margin(w->rmargin) / j->cell_w);
    j->lines_pp = static_cast<int>((j->paper_h - j->top - j->bottom) / j->line_h);
    j->chars_pp = static_cast<int>(j->paper_w / j->cell_w) - (j->left_cols + right_cols);
    return 0;
}

// Closes the document: 0 with the PDF complete, else "could not initialize printer".
int close_job(text_job* j)
{
    end_page(j);
    wip_flush(j->cr);
    cairo_destroy(j->cr);
    cairo_surface_finish(j->surface);
    const bool ok = cairo_surface_status(j->surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(j->surface);
    return ok ? 0 : transerr(4);
}

void setup_renderer(vml_context* ctx, pren_context* c, text_job* j)
{
    const wip_settings* w = j->w;
    std::memcpy(c->headertext, w->headertext, sizeof c->headertext);
    std::memcpy(c->usertext, w->user, sizeof c->usertext);
    std::memcpy(c->projecttext, w->projecttext, sizeof c->projecttext);
    pren_setup(ctx, c, page_callback, j, j->chars_pp, j->lines_pp, j->left_cols, 0, 0);
}

}  // namespace

namespace {

// The strokes of a box character in the cell at (x, y) (top left), as the screen draws them.
void box_char(cairo_t* cr, const wip_cells& m, unsigned char code, double x, double y)
{
    const double cx = x + m.cell_w / 2, cy = y + m.line_h / 2, r = x + m.cell_w, b = y + m.line_h;
    auto seg = [&](double x0, double y0, double x1, double y1) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
    };
    switch (code) {
    case 45: seg(x, cy, r, cy); break;                              // -
    case 124: seg(cx, y, cx, b); break;                             // |
    case 43: seg(x, cy, r, cy), seg(cx, y, cx, b); break;           // +
    case 1: seg(x, cy, r, cy), seg(cx, cy, cx, b); break;           // top tee
    case 2: seg(x, cy, r, cy), seg(cx, y, cx, cy); break;           // bottom tee
    case 3: seg(cx, y, cx, b), seg(cx, cy, r, cy); break;           // left tee
    case 4: seg(cx, y, cx, b), seg(x, cy, cx, cy); break;           // right tee
    case 5: seg(cx, y, cx, cy), seg(cx, cy, x, cy); break;          // bottom right corner
    case 6: seg(cx, y, cx, cy), seg(cx, cy, r, cy); break;          // bottom left corner
    case 7: seg(x, cy, cx, cy), seg(cx, cy, cx, b); break;          // top right corner
    case 8: seg(r, cy, cx, cy), seg(cx, cy, cx, b); break;          // top left corner
    default: return;
    }
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
}

}  // namespace

namespace {

// The four Courier faces, made once: a face looked up for every run costs more than drawing it.
cairo_font_face_t* courier(int which)
{
    static cairo_font_face_t* faces[4] = {};
    cairo_font_face_t*& f = faces[which];
    if (!f)
        f = cairo_toy_font_face_create("Courier", which & 2 ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                                       which & 1 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    return f;
}

int face_index(bool bold, bool italic) { return (bold ? 1 : 0) + (italic ? 2 : 0); }

// The glyphs of a page's text, gathered while face, size and colour stay the same and sent in one
// call: cairo's PDF writer spends far more on each call than on each glyph. Holds a reference
// to its context until sent.
struct glyph_batch {
    cairo_t* cr = nullptr;
    int face = 0, size = 0;
    double red = 0, green = 0, blue = 0;
    std::vector<cairo_glyph_t> glyphs;

    bool same(cairo_t* c, int f, int sz, double r, double g, double b) const
    {
        return c == cr && f == face && sz == size && r == red && g == green && b == blue;
    }
    void send()
    {
        if (!cr) return;
        if (!glyphs.empty()) {
            cairo_set_source_rgb(cr, red, green, blue);
            wip_select_face(cr, size, face & 1, face & 2);
            cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
        }
        glyphs.clear();
        cairo_destroy(cr);
        cr = nullptr;
    }
};

glyph_batch batch;

// The glyph of each ASCII byte in each face (-1: not looked up yet, -2: none), so that a run of
// plain text needs no conversion through the font's character map.
long ascii_glyphs[4][128];
bool ascii_glyphs_ready = false;

// The glyph indexes of the run s in the face (at size when one is looked up on cr), or false when
// s is not plain ASCII or a byte has no glyph of its own.
bool ascii_run(cairo_t* cr, int face, int size, const std::string& s, std::vector<unsigned long>* out)
{
    if (!ascii_glyphs_ready) {
        for (auto& row : ascii_glyphs) std::fill(std::begin(row), std::end(row), -1L);
        ascii_glyphs_ready = true;
    }
    out->clear();
    for (unsigned char ch : s) {
        if (ch >= 128) return false;
        long& g = ascii_glyphs[face][ch];
        if (g == -1) {
            wip_select_face(cr, size, face & 1, face & 2);
            const char one[1] = {static_cast<char>(ch)};
            cairo_glyph_t* gl = nullptr;
            int n = 0;
            g = cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, 0, one, 1, &gl, &n, nullptr, nullptr,
                                                 nullptr) == CAIRO_STATUS_SUCCESS && n == 1
                    ? static_cast<long>(gl[0].index)
                    : -2;
            cairo_glyph_free(gl);
        }
        if (g < 0) return false;
        out->push_back(static_cast<unsigned long>(g));
    }
    return true;
}

}  // namespace

void wip_select_face(cairo_t* cr, int size, bool bold, bool italic)
{
    cairo_font_face_t* f = courier(face_index(bold, italic));
    if (cairo_get_font_face(cr) != f) cairo_set_font_face(cr, f);
    cairo_matrix_t m;
    cairo_get_font_matrix(cr, &m);
    if (m.xx != size || m.yy != size || m.xy != 0 || m.yx != 0) cairo_set_font_size(cr, size);
}

void wip_flush(cairo_t* cr)
{
    if (batch.cr && (!cr || batch.cr == cr)) batch.send();
}

wip_cells wip_measure(cairo_t* cr, int size)
{
    wip_cells c;
    c.font_size = size;
    cairo_save(cr);
    wip_select_face(cr, size, false, false);
    cairo_font_extents_t fe;
    cairo_text_extents_t te;
    cairo_font_extents(cr, &fe);
    cairo_text_extents(cr, "W", &te);
    cairo_restore(cr);
    c.line_h = fe.height > 0 ? fe.height : size;
    c.cell_w = te.x_advance > 0 ? te.x_advance : 0.6 * size;
    c.ascent = fe.ascent;
    return c;
}

void wi_prn_textout(cairo_t* cr, const wip_settings* w, const wip_cells& m, int col, double y,
                    const packaged_line* line, bool right_align)
{
    if (!line) return;
    const char* text = tpl_text(line);
    const unsigned char* runs = tpl_runs(line);
    int x0 = col;
    if (right_align) x0 -= tpl_textlen(line) + 1;
    unsigned char a;
    std::vector<unsigned long> indexes;
    for (int c = 0, end; (end = tpl_renpiece(runs, c, &a)) > c; c = end) {
        const int code = a & 7;
        const print_pen& pen = w->pens[code == 0 || code == 3 ? 3 : code];
        const print_pen& own = w->pens[code];
        const bool bold = ((a >> 3) & 3) == 2 || own.bold;
        const bool italic = ((a >> 3) & 3) == 1;
        const bool underline = (a & 0x20) || own.underline;
        const double red = pen.red / 255.0, green = pen.green / 255.0, blue = pen.blue / 255.0;
        const int face = face_index(bold, italic);
        const double x = (x0 + c) * m.cell_w;
        if (a & 0x80) {
            wip_flush(nullptr);
            cairo_set_source_rgb(cr, red, green, blue);
            wip_select_face(cr, m.font_size, bold, italic);
            for (int i = c; i < end; ++i)
                box_char(cr, m, static_cast<unsigned char>(text[i]), (x0 + i) * m.cell_w, y);
        } else {
            // Each glyph is placed in its own cell, so bold and accented letters keep the columns.
            std::string s;
            tpl_append_text(s, runs, text, c, end);
            if (!batch.same(cr, face, m.font_size, red, green, blue)) {
                wip_flush(nullptr);
                batch.cr = cairo_reference(cr);
                batch.face = face, batch.size = m.font_size;
                batch.red = red, batch.green = green, batch.blue = blue;
            }
            const double base = y + m.ascent;
            if (ascii_run(cr, face, m.font_size, s, &indexes)) {
                for (size_t g = 0; g < indexes.size(); ++g)
                    batch.glyphs.push_back({indexes[g], (x0 + c + static_cast<int>(g)) * m.cell_w, base});
            } else {
                wip_select_face(cr, m.font_size, bold, italic);
                cairo_glyph_t* glyphs = nullptr;
                int n = 0;
                cairo_scaled_font_t* sf = cairo_get_scaled_font(cr);
                if (cairo_scaled_font_text_to_glyphs(sf, 0, base, s.data(), static_cast<int>(s.size()), &glyphs, &n,
                                                     nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS) {
                    for (int g = 0; g < n; ++g) {
                        glyphs[g].x = (x0 + c + g) * m.cell_w;
                        batch.glyphs.push_back(glyphs[g]);
                    }
                    cairo_glyph_free(glyphs);
                }
            }
        }
        if (underline) {
            wip_flush(nullptr);
            cairo_set_source_rgb(cr, red, green, blue);
            cairo_set_line_width(cr, std::max(0.5, m.font_size * 0.05));
            cairo_move_to(cr, x, y + m.ascent + 1.5);
            cairo_line_to(cr, x + (end - c) * m.cell_w, y + m.ascent + 1.5);
            cairo_stroke(cr);
        }
    }
}

void wip_page_metrics(wip_settings* w, double* line_h, double* cell_w, int* left_cols, int* lines_pp)
{
    std::string pdf;
    text_job j;
    if (open_job(&j, w, &pdf) == 0) {
        *line_h = j.line_h;
        *cell_w = j.cell_w;
        *left_cols = j.left_cols;
        *lines_pp = j.lines_pp;
    }
    close_job(&j);
}

int wip_print_work2(int infd, wip_settings* w, void* window, int raw, const char* out, bool replace)
{
    if (text_print_frontend.file) return text_print_frontend.file(infd, w, window, raw, out, replace);
    std::string pdf;
    text_job j;
    if (int rc = open_job(&j, w, &pdf)) {
        close_job(&j);
        return rc;
    }
    vml_context* ctx = vmlopen();
    if (!ctx) {
        close_job(&j);
        return transerr(4);
    }
    vmlset_underline(ctx, 1);
    pren_context c{};
    setup_renderer(ctx, &c, &j);
    const int broke = c.ictx || c.state == 5 ? tr_pump(infd, ctx, raw != 0) : 9813;
    if (broke) vmlset_useroff(ctx);
    vmlclose(ctx);
    pren_close(&c);
    if (int rc = close_job(&j)) return rc;
    if (broke) return broke;
    return print_or_write(pdf, out, replace, "Results");
}

int wip_print_work(void* window, wip_settings* w, int bypass, const char* out, bool replace)
{
    if (text_print_frontend.window) return text_print_frontend.window(window, w, bypass, out, replace);
    return wi_print_text(window, w, wi_print_range{}, out, replace);
}

int wi_print_text(void* window, wip_settings* w, const wi_print_range& r, const char* out, bool replace)
{
    if (!window) return 0;
    std::string pdf;
    text_job j;
    j.first_page = r.first_page;
    j.last_page = r.last_page;
    if (int rc = open_job(&j, w, &pdf)) {
        close_job(&j);
        return rc;
    }
    pren_context c{};
    setup_renderer(nullptr, &c, &j);
    // Without its own context the renderer could not render headers and numbers.
    const int broke = c.ictx || c.state == 5 ? tr_feed_window(window, &c, r.from, r.to) : 9813;
    pren_close(&c);
    if (int rc = close_job(&j)) return rc;
    if (broke) return broke;
    return print_or_write(pdf, out, replace, window == wi_results_window() ? "Results" : "Viewer");
}

int wi_print_pages(void* window, wip_settings* w, const wi_print_range& r)
{
    if (!window) return 0;
    std::string pdf;
    text_job j;
    // Every page laid out, none drawn.
    j.first_page = std::numeric_limits<int>::max();
    if (open_job(&j, w, &pdf)) {
        close_job(&j);
        return 0;
    }
    pren_context c{};
    setup_renderer(nullptr, &c, &j);
    if (c.ictx || c.state == 5) tr_feed_window(window, &c, r.from, r.to);
    pren_close(&c);
    end_page(&j);
    const int pages = std::max(1, j.page);
    close_job(&j);
    return pages;
}
