// carbon/print/graphprint.cpp: graphs printed by replaying their display list on the page at the
// printer's resolution: from the window or `printgr` (with or without the print dialog), and
// for the printing translators (Graph2prn, gph2prn) to the file they name.
#include <QCoreApplication>

#include "carbon/graph/graphwin.h"
#include "carbon/print/print.h"
#include "carbon/print/services.h"
#include "engine/base/frontend.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/ginfo.h"
#include "graphics/display_list/printpage.h"

namespace carbon {
namespace {

constexpr short cursor_arrow = -1234;

// The job under way: its session (the replay asks it whether to stop) and print settings.
print_session* job_session = nullptr;
page_format* job_format = nullptr;
print_settings* job_settings = nullptr;
bool job_page = false;   // the translator's page is open

bool stop_replay() { return print_abort(job_session); }

// The graph's window session, made when missing; false without a window.
bool graph_session(ginfo* gi)
{
    graph_window* w = carbon_graph_window(gi);
    if (!w) return false;
    auto** s = reinterpret_cast<print_session**>(&w->wi.printSession);
    auto** f = reinterpret_cast<page_format**>(&w->wi.pageFormat);
    if (SetPrintSession(s, f)) return false;
    job_session = *s;
    job_format = *f;
    job_session->error = 0;
    job_session->document = gi->name[0] ? gi->name : "Graph";
    return true;
}

void set_orientation(const ginfo* gi) { job_format->orientation = gi->orientation == 2 || gi->orientation == 4 ? 2 : 1; }

// Document, page and port (steps 5, 6 and 8); false after the failure's alert, with nothing open.
bool begin_page()
{
    if (long st = PMSessionBeginDocument(job_session, job_settings, job_format)) {
        DisplayPrintError(5, st);
        return false;
    }
    if (long st = PMSessionBeginPage(job_session, job_format)) {
        DisplayPrintError(6, st);
        PMSessionAbandonDocument(job_session);
        return false;
    }
    cairo_t* cr = nullptr;
    if (long st = PMSessionGetGraphicsContext(job_session, &cr)) {
        DisplayPrintError(8, st);
        PMSessionAbandonDocument(job_session);
        return false;
    }
    return true;
}

void cleanup(ginfo* gi)
{
    ReleasePrintSettings(&job_settings);
    gi_reg_cleanup(gi);
    gi->drawn = 1;
    gi->printing = 0;
    MySetCursor(cursor_arrow);
}

int translator_init(ginfo* gi, gio_stream* gs, int translator)
{
    if (!graph_session(gi)) return 1;
    ReleasePrintSettings(&job_settings);
    print_abort_clear();
    double hres = 0, vres = 0;
    if (PrintDialog(job_session, job_format, &job_settings, true, gi_print_file().c_str()) ||
        (set_orientation(gi), DoSetMaxResolution(job_session, job_format, &hres, &vres)) || !begin_page()) {
        ReleasePrintSettings(&job_settings);
        return 1;
    }
    job_page = true;
    page_place at;
    at.width = job_session->width, at.height = job_session->height, at.hres = hres, at.vres = vres;
    // The translator's margins, else an inch.
    at.top = translator ? static_cast<int>(gi->vmargin * vres) : static_cast<int>(vres);
    at.left = translator ? static_cast<int>(gi->hmargin * hres) : static_cast<int>(hres);
    const int status = gi_replay_page(gi, gs, job_session->surface, at, stop_replay);
    return status == 1 ? 0 : status;
}

int translator_end(ginfo* gi)
{
    int rc = 0;
    if (job_page && job_session) {
        PMSessionEndPage(job_session);
        rc = PMSessionEndDocument(job_session);
    }
    job_page = false;
    cleanup(gi);
    return rc;
}

}  // namespace

void gi_print(ginfo* gi, bool nodialog)
{
    if (!gi || !graph_session(gi)) return;
    ReleasePrintSettings(&job_settings);
    print_abort_clear();
    // Any answer but 0, a cancel included, ends the job quietly here.
    if (PrintDialog(job_session, job_format, &job_settings, nodialog, nullptr)) {
        ReleasePrintSettings(&job_settings);
        MySetCursor(cursor_arrow);
        return;
    }
    gi->printing = 1;
    gi_copyscheme(gi);
    set_orientation(gi);
    // The window behind the dialog draws again before the page is made.
    QCoreApplication::processEvents();
    double hres = 0, vres = 0;
    if (!DoSetMaxResolution(job_session, job_format, &hres, &vres) && begin_page()) {
        if (PMSessionError(job_session)) {
            PMSessionEndDocument(job_session);
        } else {
            page_place at;
            at.width = job_session->width, at.height = job_session->height, at.hres = hres, at.vres = vres;
            at.top = static_cast<int>(gi->vmargin * vres);
            at.left = static_cast<int>(gi->hmargin * hres);
            gi_replay_page(gi, nullptr, job_session->surface, at, stop_replay);
            PMSessionEndPage(job_session);
            PMSessionEndDocument(job_session);
        }
    }
    cleanup(gi);
    // The window draws with its own scheme again.
    gi_copyscheme(gi);
}

void HandlePrintGraph(ginfo* gi, bool show) { gi_print(gi, !show); }

namespace {
const bool graph_printing = (install_graph_printing(), true);
}  // namespace

void install_graph_printing()
{
    graph_print_frontend.init = translator_init;
    graph_print_frontend.end = translator_end;
}

}  // namespace carbon

int printgr()
{
    QCoreApplication::processEvents();
    ginfo* gi = topgi();
    if (gi && carbon_graph_window(gi)) carbon::HandlePrintGraph(gi, true);
    return 0;
}
