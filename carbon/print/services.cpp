// carbon/print/services.cpp: sessions, page formats, the two dialogs, resolution and paper, the
// failure alerts, and the PDF document of a print job.
#include "carbon/print/services.h"

#include <sys/stat.h>

#include <cairo-pdf.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "engine/base/frontend.h"
#include "engine/files/files.h"
#include "graphics/display_list/printpage.h"
#include "gui/print.h"

namespace carbon {
namespace {

constexpr long status_cancel = 128, user_canceled = -128, file_not_found = -43;

int fault_op = 0;
long fault_status = 0;
long printerr = 0;        // the status shown last
bool bAbortPrint = false;

// The status a step's operation answers: an injected failure, else 0.
long fault(int op) { return op == fault_op ? fault_status : 0; }

long fail(print_session* s, long status)
{
    if (s && status) s->error = status;
    return status;
}

const char* const step_messages[9] = {
    "Unrecognized printing error",
    "Unable to create page format (PMNewPageFormat)",
    "Unable to create default page format (PMDefaultPageFormat)",
    "Unable to get printer resolution (PMGetPrinterResolution)",
    "Unable to get paper size (PMGetAdjustedPaperRect)",
    "Unable to begin printing document (PMBeginDocument)",
    "Unable to print current page (PMBeginPage)",
    "There was an error with the print dialog",
    "Unable to get graphics context (kPMGetGraphicsContextErr)",
};

cairo_status_t append(void* closure, const unsigned char* data, unsigned int n)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), n);
    return CAIRO_STATUS_SUCCESS;
}

// The folder a named file goes into exists: the path can be made.
bool folder_exists(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return true;
    struct stat st {};
    return ::stat(slash == 0 ? "/" : path.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

page_format* new_format()
{
    auto* f = new page_format;
    const QSizeF paper = printer_defaults().pageSize().size(QPageSize::Point);
    f->width = paper.width();
    f->height = paper.height();
    return f;
}

// A printer for the dialogs: the printer defaults with the format's paper and orientation, and
// the session's document name.
void format_printer(QPrinter& printer, const print_session* session, const page_format* format)
{
    prepare_printer(&printer, QString::fromStdString(session ? session->document : std::string()));
    if (!format) return;
    printer.setPageSize(QPageSize(QSizeF(format->width, format->height), QPageSize::Point));
    printer.setPageOrientation(format->orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// The paper and orientation the dialog left.
void take_format(const QPrinter& printer, page_format* format)
{
    const QPageLayout page = printer.pageLayout();
    const QSizeF paper = page.pageSize().size(QPageSize::Point);
    format->width = paper.width();
    format->height = paper.height();
    format->orientation = page.orientation() == QPageLayout::Landscape ? 2 : 1;
}

void drop_document(print_session* s)
{
    if (s->cr) wip_flush(s->cr), cairo_destroy(s->cr);
    if (s->surface) cairo_surface_destroy(s->surface);
    s->cr = nullptr;
    s->surface = nullptr;
    s->page_open = false;
    s->pdf.clear();
}

}  // namespace

void set_print_fault(int op, long status)
{
    fault_op = status ? op : 0;
    fault_status = status;
}

int SetPrintSession(print_session** session, page_format** format)
{
    if (!*session) {
        if (long st = fault(9)) return static_cast<int>(st);
        *session = new print_session;
    }
    if (!*format) {
        if (long st = fault(1)) return static_cast<int>(fail(*session, st));
        if (long st = fault(2)) return static_cast<int>(fail(*session, st));
        *format = new_format();
    }
    return 0;
}

bool PageSetup(print_session* session, page_format** format)
{
    if (!*format) {
        if (long st = fault(1) ? fault(1) : fault(2)) {
            DisplayPrintError(0, fail(session, st));
            return false;
        }
        *format = new_format();
    }
    QPrinter printer;
    format_printer(printer, session, *format);
    if (!run_page_setup(&printer)) return false;
    take_format(printer, *format);
    return true;
}

int PrintDialog(print_session* session, page_format* format, print_settings** settings, bool nodialog,
                const char* out)
{
    printerr = 0;
    if (!*settings) {
        if (long st = fault(7)) {
            DisplayPrintError(7, fail(session, st));
            return static_cast<int>(st);
        }
        *settings = new print_settings;
    }
    print_settings* ps = *settings;
    if (!nodialog) {
        QPrinter printer;
        format_printer(printer, session, format);
        if (!run_print_dialog(&printer)) return static_cast<int>(status_cancel);
        ps->file = printer.outputFileName().toStdString();
        if (format) take_format(printer, format);
    } else if (out && *out) {
        const long st = folder_exists(out) ? fault(7) : file_not_found;
        if (st) {
            DisplayPrintError(7, fail(session, st));
            return static_cast<int>(st);
        }
        ps->file = out;
    } else {
        ps->file.clear();
    }
    session->file = ps->file;
    session->to_file = !ps->file.empty();
    return 0;
}

void ReleasePrintSettings(print_settings** settings)
{
    delete *settings;
    *settings = nullptr;
}

int DoSetMaxResolution(print_session* session, page_format* format, double* hres, double* vres)
{
    if (long st = fault(3)) {
        DisplayPrintError(3, fail(session, st));
        return static_cast<int>(st);
    }
    int res = 600;
    // A configured printer answers its own; a PDF target, or no printer, takes 600.
    if (!session->to_file) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull()) {
            QPrinter p(info, QPrinter::HighResolution);
            const QList<int> all = p.supportedResolutions();
            if (!all.isEmpty()) res = *std::max_element(all.begin(), all.end());
        }
    }
    format->hres = format->vres = res;
    *hres = format->hres;
    *vres = format->vres;
    return 0;
}

int GetPaperRect(print_session* session, page_format* format, qdrect* rect)
{
    if (long st = fault(4)) {
        DisplayPrintError(4, fail(session, st));
        return static_cast<int>(st);
    }
    const bool landscape = format->orientation == 2;
    const double w = (landscape ? format->height : format->width) * format->hres / 72,
                 h = (landscape ? format->width : format->height) * format->vres / 72;
    rect->top = 0;
    rect->left = 0;
    rect->bottom = static_cast<int16_t>(static_cast<int>(h));
    rect->right = static_cast<int16_t>(static_cast<int>(w));
    return 0;
}

void DisplayPrintError(int step, long status)
{
    if (status == printerr) return;
    if (status == user_canceled || status == status_cancel) {
        bigalert(0, "Printing canceled");
    } else {
        if (step < 0 || step > 8) step = 0;
        char code[48];
        std::snprintf(code, sizeof code, "Error code = %ld", status);
        bigalert(0, step_messages[step], code);
    }
    printerr = status;
}

bool print_abort(print_session* session)
{
    if (session && session->error) bAbortPrint = true;
    return bAbortPrint;
}

void print_abort_clear() { bAbortPrint = false; }

long last_print_error() { return printerr; }

long PMSessionError(print_session* session)
{
    if (long st = fault(9)) return fail(session, st);
    return session->error;
}

int PMSessionBeginDocument(print_session* session, print_settings* settings, page_format* format)
{
    if (long st = fault(5)) return static_cast<int>(fail(session, st));
    drop_document(session);
    if (settings) {
        session->file = settings->file;
        session->to_file = !settings->file.empty();
    }
    const bool landscape = format && format->orientation == 2;
    const double w = format ? format->width : 612, h = format ? format->height : 792;
    session->width = landscape ? h : w;
    session->height = landscape ? w : h;
    session->pages = 0;
    session->surface = cairo_pdf_surface_create_for_stream(append, &session->pdf, session->width, session->height);
    if (cairo_surface_status(session->surface) != CAIRO_STATUS_SUCCESS) {
        drop_document(session);
        return static_cast<int>(fail(session, -108));
    }
    return 0;
}

int PMSessionBeginPage(print_session* session, page_format*)
{
    if (long st = fault(6)) return static_cast<int>(fail(session, st));
    if (!session->surface) return static_cast<int>(fail(session, -30));
    session->page_open = true;
    return 0;
}

int PMSessionGetGraphicsContext(print_session* session, cairo_t** cr)
{
    if (long st = fault(8)) return static_cast<int>(fail(session, st));
    if (!session->surface || !session->page_open) return static_cast<int>(fail(session, -30));
    if (!session->cr) session->cr = cairo_create(session->surface);
    *cr = session->cr;
    return 0;
}

int PMSessionEndPage(print_session* session)
{
    if (!session->surface || !session->page_open) return static_cast<int>(fail(session, -30));
    if (!session->cr) session->cr = cairo_create(session->surface);
    wip_flush(session->cr);
    cairo_show_page(session->cr);
    // The next page starts from a fresh port.
    cairo_destroy(session->cr);
    session->cr = nullptr;
    session->page_open = false;
    ++session->pages;
    return 0;
}

int PMSessionEndDocument(print_session* session)
{
    if (!session->surface) return static_cast<int>(fail(session, -30));
    if (session->page_open) PMSessionEndPage(session);
    if (session->cr) wip_flush(session->cr), cairo_destroy(session->cr);
    session->cr = nullptr;
    cairo_surface_finish(session->surface);
    const bool ok = cairo_surface_status(session->surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(session->surface);
    session->surface = nullptr;
    std::string pdf;
    pdf.swap(session->pdf);
    if (!ok) return static_cast<int>(fail(session, -108));
    if (session->to_file) {
        int err = 0;
        if (int rc = replace_file_with(session->file.c_str(), pdf.data(), static_cast<int64_t>(pdf.size()), &err))
            return static_cast<int>(fail(session, rc));
        return 0;
    }
    const std::string file = print_job_file();
    int err = 0;
    if (int rc = replace_file_with(file.c_str(), pdf.data(), static_cast<int64_t>(pdf.size()), &err))
        return static_cast<int>(fail(session, rc));
    hand_to_lp(file);
    return 0;
}

void PMSessionAbandonDocument(print_session* session) { drop_document(session); }

}  // namespace carbon
