// carbon/print/services.h: the print services every window uses: a session and page format per
// window, the page-setup and print dialogs, the printer's resolution and paper, and the print job's
// document and pages, which are pages of a PDF (the named file, or a job of the print folder
// handed to lp). Failures show through DisplayPrintError.
#pragma once

#include <cairo.h>

#include <string>

#include "carbon/app/placement.h"

namespace carbon {

// The session of a window: the destination chosen for the next job, the last failure, and the
// document of the job under way.
struct print_session {
    long error = 0;                 // the last failure of the session (0 none)
    std::string file;               // destination: a PDF file, or "" for the printer
    bool to_file = false;
    std::string pdf;                // the document's bytes while it is written
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;          // the page's drawing port (72 units an inch)
    double width = 612, height = 792;   // the paper in points
    bool page_open = false;
    int pages = 0;
    std::string document;           // what the print dialog names a PDF after (set by the caller)
};
// Made with the printer defaults' paper (gui/print.h); Page Setup and the print dialog change it.
struct page_format {
    double hres = 72, vres = 72;    // dots per inch
    int orientation = 1;            // 1 portrait, 2 landscape
    double width = 612, height = 792;   // the paper upright, in points
};
struct print_settings {
    std::string file;               // the job's output file ("" the printer)
};

// Print-manager failures by step: 1-8 the operation of that step's message, 9 the session's own
// error before a document begins. Tests make one of them answer a status (0: none).
void set_print_fault(int op, long status);

// Creates what is missing: 0 or a status.
int SetPrintSession(print_session** session, page_format** format);
// The page-setup dialog: true when the user accepted (the orientation is then the format's).
bool PageSetup(print_session* session, page_format** format);
// Print settings for a job: with the dialog (0, or 128 when cancelled; the dialog's file becomes the
// destination), or for the output file `out` as a PDF; without either, the printer.
int PrintDialog(print_session* session, page_format* format, print_settings** settings, bool nodialog,
                const char* out);
void ReleasePrintSettings(print_settings** settings);
// The printer's maximum resolution set on the format: 600 for a PDF target, else the printer's own.
int DoSetMaxResolution(print_session* session, page_format* format, double* hres, double* vres);
// The page rectangle at the format's resolution (QuickDraw order).
int GetPaperRect(print_session* session, page_format* format, qdrect* rect);
// The step's message and "Error code = N" in an alert; once for a repeated status; a cancel is
// "Printing canceled".
void DisplayPrintError(int step, long status);
// True once the session has reported an error; stays set until the next job starts.
bool print_abort(print_session* session);
void print_abort_clear();
// The status DisplayPrintError showed last (0 after a print dialog started).
long last_print_error();

// The job's document and pages.
long PMSessionError(print_session* session);
int PMSessionBeginDocument(print_session* session, print_settings* settings, page_format* format);
int PMSessionBeginPage(print_session* session, page_format* format);
// The page's port: a cairo context in points with its origin at the page's top left.
int PMSessionGetGraphicsContext(print_session* session, cairo_t** cr);
int PMSessionEndPage(print_session* session);
// Ends the document: the PDF written whole to the destination file, or saved in the print folder
// and handed to lp. 0, or a status (the engine's message already shown for a file).
int PMSessionEndDocument(print_session* session);
// The document under way dropped without writing anything.
void PMSessionAbandonDocument(print_session* session);

}  // namespace carbon
