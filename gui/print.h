// gui/print.h: print dialogs and print jobs. A job prints to the PDF file it names; without one,
// to a new PDF in the print folder ($NEXUM_PRINT_DIR, else print/ in the user's own folder), which
// then goes to lp (without a shell) when lp exists.
#pragma once

#include <functional>
#include <string>

#include <QList>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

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
