// carbon/menus/translate.cpp: the translate dialog of the Log menu: a VEML log and the plain-text
// log to write, with a line width of 40 to 255, become a `translate` command.
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "carbon/menus/filenames.h"
#include "carbon/menus/menubar.h"
#include "engine/base/frontend.h"
#include "gui/app.h"
#include "gui/driver.h"
#include "gui/panels.h"
#include "gui/services.h"

namespace carbon {
namespace {

int transwid = 79;
// Where the dialog was when it last closed; it opens there again.
bool have_position = false;
QPoint last_position;

QLineEdit* field(QDialog* d, int item, int x, int y, int w)
{
    auto* e = new QLineEdit(d);
    e->setObjectName(QString::number(item));
    e->setGeometry(x, y, w, 22);
    return e;
}

QPushButton* button(QDialog* d, int item, const QString& title, int x, int y)
{
    auto* b = new QPushButton(title, d);
    b->setObjectName(QString::number(item));
    b->setGeometry(x, y, 80, 24);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// 1 when OK ended it with both names, 0 when cancelled.
int translate_dialog(std::string* input, std::string* output, bool* replace)
{
    QDialog d;
    d.setObjectName(QStringLiteral("translate"));
    d.setWindowTitle(QStringLiteral("Translate Log"));
    d.setFixedSize(420, 170);
    (new QLabel(QStringLiteral("Input file (VEML log):"), &d))->setGeometry(10, 10, 300, 16);
    QLineEdit* in = field(&d, 3, 10, 30, 310);
    QPushButton* in_browse = button(&d, 4, QStringLiteral("Browse\u2026"), 330, 29);
    (new QLabel(QStringLiteral("Output file (text log):"), &d))->setGeometry(10, 60, 300, 16);
    QLineEdit* out = field(&d, 5, 10, 80, 310);
    QPushButton* out_browse = button(&d, 6, QStringLiteral("Browse\u2026"), 330, 79);
    (new QLabel(QStringLiteral("Line width:"), &d))->setGeometry(10, 114, 80, 16);
    QLineEdit* width = field(&d, 7, 90, 110, 60);
    width->setText(QString::number(transwid));
    QPushButton* ok = button(&d, 1, QStringLiteral("OK"), 330, 136);
    ok->setDefault(true);
    QPushButton* cancel = button(&d, 2, QStringLiteral("Cancel"), 240, 136);
    in->selectAll();
    if (have_position) d.move(last_position);
    std::string browsed;
    QObject::connect(in_browse, &QPushButton::clicked, &d, [&] {
        std::vector<std::string> chosen;
        if (!run_open_panel(QString(), QString(), panel_filters({{"Nexum VEML Document", "*.veml"}, {"-", "-"},
                                                                {"All Readable Files", "*.*"}}),
                            false, false, &chosen))
            return;
        browsed = chosen.front();
        in->setText(QString::fromLocal8Bit(browsed.c_str()));
        in->selectAll();
    });
    QObject::connect(out_browse, &QPushButton::clicked, &d, [&] {
        std::string name = "Untitled.log";
        if (!browsed.empty()) {
            size_t dot = browsed.rfind('.');
            name = getfnfrompath(dot == std::string::npos ? browsed : browsed.substr(0, dot) + ".log");
        }
        int selected = 0;
        std::string chosen;
        if (!run_typed_save_panel(QStringLiteral("Save file as:"), QString(), QString::fromLocal8Bit(name.c_str()),
                            {QStringLiteral("Nexum Log (*.log)")}, &selected, &chosen))
            return;
        struct stat st {};
        *replace = ::stat(chosen.c_str(), &st) == 0;
        browsed = chosen;
        out->setText(QString::fromLocal8Bit(chosen.c_str()));
    });
    QObject::connect(ok, &QPushButton::clicked, &d, [&] {
        int w = std::atoi(width->text().left(31).toLocal8Bit().constData());
        if (w < 40 || w > 255) {
            bigalert(0, "Line width must be between 40 and 255");
            width->setText(QString::number(transwid));
            return;
        }
        transwid = w;
        *input = in->text().left(498).toLocal8Bit().toStdString();
        *output = out->text().left(498).toLocal8Bit().toStdString();
        if (!input->empty() && !output->empty()) d.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
    driver_shown("window", d.windowTitle(), QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")});
    if (nobody_can_answer()) {
        driver_answered(QStringLiteral("Cancel"));
        return 0;
    }
    bool accepted = d.exec() == QDialog::Accepted;
    driver_answered(accepted ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    last_position = d.pos();
    have_position = true;
    return accepted ? 1 : 0;
}

void get_translate_command()
{
    std::string in, out;
    bool replace = false;
    if (!translate_dialog(&in, &out, &replace)) return;
    std::string qin, qout;
    if (!quote_path_for_command(in, &qin) || !quote_path_for_command(out, &qout)) return;
    enter_command("translate " + qin + " " + qout + (replace ? ", replace" : ",") + " linesize(" +
                  std::to_string(transwid) + ") translator(veml2log)");
}

}  // namespace carbon
