// gui/print.cpp: print dialogs and jobs.
#include "gui/print.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include "engine/base/installdir.h"
#include "gui/driver.h"

extern char** environ;

namespace {

bool lp_exists()
{
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t at = 0;
    while (at <= p.size()) {
        size_t colon = p.find(':', at);
        std::string dir = p.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
        if (!dir.empty() && access((dir + "/lp").c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) break;
        at = colon + 1;
    }
    return false;
}

std::optional<QPageLayout>& page_setup()
{
    static std::optional<QPageLayout> page;
    return page;
}

}  // namespace

QPageLayout printer_defaults()
{
    constexpr double inch = 72;
    QPageSize paper(QPageSize::Letter);
    QMarginsF border;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        if (const QPageSize own = info.defaultPageSize(); own.isValid()) paper = own;
        QPrinter printer(info);
        printer.setPageSize(paper);
        QPageLayout own = printer.pageLayout();
        own.setUnits(QPageLayout::Point);
        border = own.minimumMargins();
    }
    const QMarginsF margins(std::max(inch, border.left()), std::max(inch, border.top()), std::max(inch, border.right()),
                            std::max(inch, border.bottom()));
    return QPageLayout(paper, QPageLayout::Portrait, margins, QPageLayout::Point);
}

QPageLayout page_setup_layout() { return page_setup() ? *page_setup() : printer_defaults(); }

void set_page_setup_layout(const QPageLayout& page) { page_setup() = page; }

void prepare_printer(QPrinter* printer, const QString& document)
{
    printer->setPageLayout(page_setup_layout());
    printer->setDocName(document);
}

bool run_print_dialog(QPrinter* printer, const QList<QWidget*>& tabs, const std::function<void()>& confirmed,
                      int last_page)
{
    QPrintDialog d(printer);
    d.setObjectName("print");
    // A print to a file is offered in the working folder, as every other file the program
    // writes, not in the home folder the dialog falls back on outside it.
    if (printer->outputFileName().isEmpty())
        if (auto* name = d.findChild<QLineEdit*>(QStringLiteral("filename"))) {
            const QString doc = printer->docName().isEmpty() ? QStringLiteral("print") : QFileInfo(printer->docName()).completeBaseName();
            name->setText(QDir(QDir::currentPath()).filePath(doc + QStringLiteral(".pdf")));
        }
    if (last_page > 0) {
        d.setOption(QAbstractPrintDialog::PrintPageRange);
        d.setMinMax(1, last_page);
    }
    if (!tabs.isEmpty()) d.setOptionTabs(tabs);
    driver_shown("print", d.windowTitle(), QString(), {QStringLiteral("Print"), QStringLiteral("Cancel")});
    if (nobody_can_answer()) {
        driver_answered(QStringLiteral("Cancel"));
        return false;
    }
    bool ok = d.exec() == QDialog::Accepted;
    QVariant named = d.property("nx_pdf");
    if (ok && named.isValid()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(named.toString());
    }
    if (QVariant from = d.property("nx_from"); ok && from.isValid()) {
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(from.toInt(), std::max(from.toInt(), d.property("nx_to").toInt()));
    }
    if (ok && confirmed) confirmed();
    driver_answered(ok ? QStringLiteral("Print") : QStringLiteral("Cancel"));
    return ok;
}

bool run_page_setup(QPrinter* printer)
{
    QPageSetupDialog d(printer);
    d.setObjectName("print");
    driver_shown("print", d.windowTitle(), QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")});
    if (nobody_can_answer()) {
        driver_answered(QStringLiteral("Cancel"));
        return false;
    }
    bool ok = d.exec() == QDialog::Accepted;
    driver_answered(ok ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    return ok;
}

std::string print_folder()
{
    std::string dir;
    if (const char* d = std::getenv("NEXUM_PRINT_DIR"); d && *d) {
        dir = d;
    } else {
        std::string user = find_user_dir();
        dir = (user.empty() ? std::string("/tmp") : user) + "/print";
    }
    for (size_t i = 1; i <= dir.size(); ++i)
        if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0700);
    if (dir.back() != '/') dir += '/';
    return dir;
}

bool run_print_job(QPrinter* printer, const std::function<void(QPainter&, QPrinter&)>& draw)
{
    bool unnamed = printer->outputFileName().isEmpty();
    std::string file = printer->outputFileName().toStdString();
    if (unnamed) {
        file = print_job_file();
        printer->setOutputFileName(QString::fromStdString(file));
    }
    printer->setOutputFormat(QPrinter::PdfFormat);
    {
        QPainter p;
        if (!p.begin(printer)) return false;
        draw(p, *printer);
    }
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return false;
    if (unnamed) hand_to_lp(file);
    return true;
}

std::string print_job_file()
{
    return print_folder() + "job-" + QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss-zzz").toStdString() + ".pdf";
}

void hand_to_lp(const std::string& file)
{
    if (!lp_exists()) return;
    char* argv[] = {const_cast<char*>("lp"), const_cast<char*>("--"), const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = 0;
    posix_spawnp(&pid, "lp", nullptr, nullptr, argv, environ);
}
