// gui/print.h: print dialogs and print jobs. A job prints to the PDF file it names; without one,
// to a new PDF in the print folder ($NEXUM_PRINT_DIR, else print/ in the user's own folder), which
// then goes to lp (without a shell) when lp exists.
#pragma once

#include <functional>
#include <string>

#include <QList>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QString;
class QWidget;

// The printer defaults every print starts from: the default printer's paper (US letter where no
// printer is set up), upright, with margins of an inch, or the printer's unprintable border where
// that is wider, so that nothing is printed where a printer cuts it.
QPageLayout printer_defaults();
// The page a program's Page Setup keeps for the prints after it: the printer defaults until then.
QPageLayout page_setup_layout();
void set_page_setup_layout(const QPageLayout& page);
// A printer made ready for a job: that page, and the document's name, which the print dialog
// offers for a PDF file (the name without its extension, then .pdf).
void prepare_printer(QPrinter* printer, const QString& document);

// The print dialog; false when cancelled (or nobody can answer). The driver's "print FILE.pdf"
// names the job's file. Extra tabs join the dialog's options; confirmed runs while they still
// exist, when the dialog was confirmed. A page range runs from 1 to last_page when it is given.
bool run_print_dialog(QPrinter* printer, const QList<QWidget*>& tabs = {}, const std::function<void()>& confirmed = {},
                      int last_page = 0);
bool run_page_setup(QPrinter* printer);
// The folder of unnamed jobs (made when missing), with a trailing slash.
std::string print_folder();
// Runs the job: draw paints the pages (QPrinter::newPage between them). True when the PDF was
// written (and, for an unnamed job, handed to lp when it exists).
bool run_print_job(QPrinter* printer, const std::function<void(QPainter&, QPrinter&)>& draw);
// A new file name for an unnamed job in the print folder.
std::string print_job_file();
// The finished PDF of an unnamed job handed to lp (without a shell) when lp exists.
void hand_to_lp(const std::string& file);
