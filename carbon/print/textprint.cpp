// carbon/print/textprint.cpp: the Results and Viewer windows, and files sent to the printing
// translators, printed in Courier cells through the window's print session: the margins become
// whole columns and lines, the paged renderer cuts the pages and calls back for every page
// event, and the line drawing is the engine's printed-text drawing.
#include "carbon/print/print.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "carbon/app/window_info.h"
#include "carbon/print/services.h"
#include "carbon/textwin/results.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "engine/output/print_settings.h"
#include "graphics/display_list/printpage.h"
#include "gui/printview.h"
#include "gui/winrec.h"

namespace carbon {

unsigned char isprinting = 0;
wip_settings* gwip = nullptr;

namespace {

constexpr int file_piece = 512;   // a file is read and sent in pieces this large
constexpr short cursor_printing = 300, cursor_arrow = -1234;

unsigned char beginpage = 0;
int lino = 0;

// One text print job: the record, the window's session, the page's port and the layout.
struct text_job {
    wip_settings* w = nullptr;
    print_session* session = nullptr;
    page_format* format = nullptr;
    print_settings* settings = nullptr;
    long status = 0;
    int doc_rc = 0;                 // the document's write failure
    bool document = false;
    cairo_t* port = nullptr;
    wip_cells cells;
    page_layout layout;
    std::string out;
};

// The page's port again, into the job (the status keeps a failure).
bool take_port(text_job* j)
{
    cairo_t* cr = nullptr;
    j->status = PMSessionGetGraphicsContext(j->session, &cr);
    if (j->status) {
        DisplayPrintError(8, j->status);
        return false;
    }
    j->port = cr;
    return true;
}

void draw_row(text_job* j, int col, int row, const packaged_line* line, bool right_align)
{
    if (!line || j->status) return;
    if (!take_port(j)) return;
    const double y = (row + j->layout.top_lines) * j->cells.line_h;
    wi_prn_textout(j->port, j->w, j->cells, col, y, line, right_align);
}

int wi_prenderer(void* data, const packaged_line* line, int code)
{
    auto* j = static_cast<text_job*>(data);
    switch (code) {
    case pren_line:
        draw_row(j, j->layout.left_cols, lino, line, false);
        ++lino;
        return 0;
    case pren_pagebegin:
        if (!beginpage) {
            if (j->status) return 0;
            if (long st = PMSessionBeginPage(j->session, j->format)) {
                DisplayPrintError(6, st);
                return 1;
            }
            beginpage = 1;
            if (!take_port(j)) {
                j->status = 1;
                return 1;
            }
        }
        if (j->layout.top_lines > 1 && j->w->header) draw_row(j, j->layout.left_cols, -2, line, false);
        lino = 0;
        return 0;
    case pren_cmdnumber:
        if (j->w->cmdnumber) draw_row(j, j->layout.left_cols, lino, line, true);
        return 0;
    case pren_pageend:
        if (PMSessionEndPage(j->session) == 0) beginpage = 0;
        return 0;
    case pren_jobend:
        if (j->document) j->doc_rc = PMSessionEndDocument(j->session);
        j->document = false;
        return 0;
    default: return 0;
    }
}

// The window's print session: null when the window cannot print.
window_info* print_window_info(void* window)
{
    auto* wi = static_cast<wininfodf*>(window);
    auto* tw = wi ? dynamic_cast<text_window*>(wi->own) : nullptr;
    return tw && tw->window() ? GetWindowInfo(tw->window()) : nullptr;
}

void end_job(text_job* j)
{
    if (j->settings) ReleasePrintSettings(&j->settings);
    isprinting = 0;
    gwip = nullptr;
    MySetCursor(cursor_arrow);
}

// Ends what the job began and is still open (results ignored).
void close_document(text_job* j)
{
    if (beginpage) PMSessionEndPage(j->session);
    beginpage = 0;
    if (j->document) j->doc_rc = PMSessionEndDocument(j->session);
    j->document = false;
}

// Steps 1-11 of a job: true with the document and first page begun and the layout made; false
// when the job ended (cancelled, refused or failed), with *rc its return code.
bool start_job(text_job* j, void* window, wip_settings* w, int bypass, const char* out, bool take_page_port, int* rc)
{
    *rc = 0;
    window_info* info = print_window_info(window);
    if (!info || isprinting) return false;
    isprinting = 1;
    gwip = w;
    j->w = w;
    j->out = out ? out : "";
    auto** session = reinterpret_cast<print_session**>(&info->printSession);
    auto** format = reinterpret_cast<page_format**>(&info->pageFormat);
    if (SetPrintSession(session, format)) {
        isprinting = 0;
        gwip = nullptr;
        return false;
    }
    j->session = *session;
    j->format = *format;
    j->session->error = 0;
    j->session->document = static_cast<wininfodf*>(window)->prefname;
    if (!bypass && !wi_pset_dialog()) {
        isprinting = 0;
        gwip = nullptr;
        return false;
    }
    if (PrintDialog(j->session, j->format, &j->settings, bypass != 0, out)) {
        end_job(j);
        return false;
    }
    MySetCursor(cursor_printing);
    print_abort_clear();
    if (PMSessionError(j->session)) {
        bigalert(0, "Could not begin print job!", "Make sure printer is ready.");
        end_job(j);
        return false;
    }
    wip_save_colors(w);
    if (long st = PMSessionBeginDocument(j->session, j->settings, j->format)) {
        DisplayPrintError(5, st);
        end_job(j);
        return false;
    }
    j->document = true;
    if (long st = PMSessionBeginPage(j->session, j->format)) {
        DisplayPrintError(6, st);
        PMSessionAbandonDocument(j->session);
        j->document = false;
        end_job(j);
        return false;
    }
    beginpage = 1;
    if (take_page_port && !take_port(j)) {
        PMSessionAbandonDocument(j->session);
        j->document = false;
        beginpage = 0;
        end_job(j);
        return false;
    }
    // Courier at the settings' size, measured on the document (a screen's hinted widths would
    // squeeze every glyph of the page into whole points).
    cairo_t* measure = cairo_create(j->session->surface);
    j->cells = wip_measure(measure, w->fontsize > 0 ? w->fontsize : 9);
    cairo_destroy(measure);
    qdrect paper;
    if (GetPaperRect(j->session, j->format, &paper)) {
        // A job that cannot lay its page out leaves no document behind.
        PMSessionAbandonDocument(j->session);
        j->document = false;
        beginpage = 0;
        end_job(j);
        return false;
    }
    j->layout = print_layout(j->cells.cell_w, j->cells.line_h, w->lmargin, w->tmargin, w->rmargin, w->bmargin, paper);
    return true;
}

void setup_renderer(vml_context* ctx, pren_context* c, text_job* j)
{
    const wip_settings* w = j->w;
    std::memcpy(c->headertext, w->headertext, sizeof c->headertext);
    std::memcpy(c->usertext, w->user, sizeof c->usertext);
    std::memcpy(c->projecttext, w->projecttext, sizeof c->projecttext);
    pren_setup(ctx, c, wi_prenderer, j, j->layout.width, j->layout.page_lines, j->layout.left_cols,
               j->layout.top_lines, w->logo);
}

// The job's return code: the document's failure, or 0.
int job_result(const text_job* j) { return j->doc_rc > 0 ? j->doc_rc : 0; }

int print_window_lines(void* window, wip_settings* w, int bypass, const char* out, bool)
{
    text_job j;
    int rc;
    if (!start_job(&j, window, w, bypass, out, true, &rc)) return rc;
    auto* wi = static_cast<wininfodf*>(window);
    int from = 0, to = 0;
    if (wi->selon && wi->anchorline >= 0 && wi->endline >= 0) {
        from = std::min(wi->anchorline, wi->endline) + 1;
        to = std::max(wi->anchorline, wi->endline) + 1;
    }
    pren_context c{};
    setup_renderer(nullptr, &c, &j);
    const int broke = tr_feed_window(window, &c, from, to);
    pren_close(&c);
    if (broke) {
        PMSessionAbandonDocument(j.session);
        j.document = false;
        beginpage = 0;
        end_job(&j);
        return 1;
    }
    // A window without lines sends no page events: its page and document end here.
    close_document(&j);
    rc = job_result(&j);
    end_job(&j);
    return rc;
}

int print_file(int infd, wip_settings* w, void* window, int raw, const char* out, bool)
{
    text_job j;
    int rc;
    if (!start_job(&j, window, w, 1, out, false, &rc)) return rc;
    auto erase_output = [&j] {
        if (!j.out.empty()) realfileerase(j.out.c_str(), 0);
    };
    vml_context* ctx = vmlopen();
    if (!ctx) {
        erase_output();
        close_document(&j);
        end_job(&j);
        return 0;
    }
    vmlset_underline(ctx, 1);
    pren_context c{};
    setup_renderer(ctx, &c, &j);
    unsigned char state = 0;
    vmlsend_genascii_begin(&state, ctx);
    char buf[file_piece];
    char last = '\n';
    for (;;) {
        // Break abandons the job: nothing is written and the output file goes.
        if (poll_break()) {
            vmlset_useroff(ctx);
            vmlclose(ctx);
            pren_close(&c);
            PMSessionAbandonDocument(j.session);
            j.document = false;
            beginpage = 0;
            erase_output();
            end_job(&j);
            return 1;
        }
        const int n = nexum_read(infd, buf, file_piece);
        if (n < 1) break;
        if (raw) vmlsend_genascii_raw(&state, ctx, buf, n);
        else vmlsend_genascii(&state, ctx, buf, n);
        last = buf[n - 1];
    }
    // A last line without its line end is still a line.
    if (last != '\n' && last != '\r') {
        if (raw) vmlsend_genascii_raw(&state, ctx, "\n", 1);
        else vmlsend_genascii(&state, ctx, "\n", 1);
    }
    vmlclose(ctx);
    pren_close(&c);
    close_document(&j);
    rc = job_result(&j);
    end_job(&j);
    return rc;
}

}  // namespace

int print_font_size(const char* section)
{
    char buf[32];
    if (!prefH || !prefget(prefH, section, "txSize", "9", buf, sizeof buf)) return 9;
    const unsigned size = static_cast<uint16_t>(std::atoi(buf));
    return size > 200 ? 9 : static_cast<int>(size);
}

page_layout print_layout(double cell_w, double line_h, double dleft, double dtop, double dright, double dbottom,
                         const qdrect& paper)
{
    page_layout l;
    auto count = [](double inches, double unit) { return unit > 0 ? static_cast<int>(inches * 72 / unit) : 0; };
    l.top_lines = count(dtop, line_h);
    l.bottom_lines = count(dbottom, line_h);
    l.left_cols = count(dleft, cell_w);
    l.right_cols = count(dright, cell_w);
    l.width = cell_w > 0 ? static_cast<int>((paper.right - paper.left) / cell_w) - (l.left_cols + l.right_cols) : 0;
    l.page_lines = line_h > 0 ? static_cast<int>((paper.bottom - paper.top) / line_h) - (l.top_lines + l.bottom_lines) : 0;
    return l;
}

void page_setup(window_info* info)
{
    if (!info) return;
    auto** session = reinterpret_cast<print_session**>(&info->printSession);
    auto** format = reinterpret_cast<page_format**>(&info->pageFormat);
    if (SetPrintSession(session, format) == 0) PageSetup(*session, format);
}

void wi_page_setup(wininfodf* wi) { page_setup(print_window_info(wi)); }

void wi_print(wininfodf* wi)
{
    if (!wi) return;
    wip_settings w{};
    wip_create(&w);
    w.fontsize = print_font_size(w.section);
    print_window_lines(wi, &w, 0, "", false);
}

void install_text_printing()
{
    text_print_frontend.window = print_window_lines;
    text_print_frontend.file = print_file;
}

namespace {
const bool text_printing = (install_text_printing(), true);
}  // namespace

}  // namespace carbon
