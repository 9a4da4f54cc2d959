// gui/shell/dialogs/translate.cpp: the Translate panel (fields 4 input, 5 output, 6 line width).
#include "gui/shell/dialogs/translate.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

#include "gui/alerts.h"
#include "gui/driver.h"
#include "gui/panels.h"
#include "gui/shell/cmdwin/cmdwin.h"

int transwid = 79;

namespace {

constexpr int name_max = 499;   // bytes with the terminator

QLineEdit* name_field(QDialog* d, QGridLayout* g, int row, const char* label, int tag, bool save)
{
    g->addWidget(new QLabel(QString::fromUtf8(label), d), row, 0);
    auto* e = new QLineEdit(d);
    e->setObjectName(QString::number(tag));
    g->addWidget(e, row, 1);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), d);
    browse->setObjectName(save ? QStringLiteral("browseOutput") : QStringLiteral("browseInput"));
    g->addWidget(browse, row, 2);
    QObject::connect(browse, &QPushButton::clicked, d, [e, save] {
        std::vector<std::string> chosen;
        std::string one;
        if (save) {
            if (run_typed_save_panel(QStringLiteral("Translate To"), QString(), QStringLiteral("Untitled.log"),
                               {QStringLiteral("Nexum Log (*.log)")}, nullptr, &one))
                e->setText(QString::fromLocal8Bit(one.c_str()));
        } else if (run_open_panel(QStringLiteral("Translate From"), QString(),
                                  {QStringLiteral("Nexum VEML Document (*.veml)")}, false, false, &chosen)) {
            e->setText(QString::fromLocal8Bit(chosen.front().c_str()));
        }
    });
    return e;
}

}  // namespace

bool translate_dialog(std::string* input, std::string* output)
{
    QDialog d(nullptr);
    d.setWindowTitle(QStringLiteral("Translate"));
    auto* g = new QGridLayout(&d);
    QLineEdit* in = name_field(&d, g, 0, "Input file:", 4, false);
    QLineEdit* out = name_field(&d, g, 1, "Output file:", 5, true);
    g->addWidget(new QLabel(QStringLiteral("Line width:"), &d), 2, 0);
    auto* width = new QLineEdit(QString::number(transwid), &d);
    width->setObjectName(QStringLiteral("6"));
    width->setValidator(new QIntValidator(40, 255, width));
    g->addWidget(width, 2, 1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OK"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    g->addWidget(box, 3, 0, 1, 3);
    // translateOKButtonAction: the panel stays until both names are given.
    QObject::connect(box, &QDialogButtonBox::accepted, &d, [&d, in, out] {
        if (in->text().trimmed().isEmpty() || out->text().trimmed().isEmpty()) {
            NXAlertPanels::bigalert(1, QStringLiteral("Input and output file names must not be left blank!"), QString());
            return;
        }
        d.accept();
    });
    QObject::connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    driver_name_window("translate", &d);
    driver_shown("translate", d.windowTitle(), QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")});
    const bool ok = !nobody_can_answer() && d.exec() == QDialog::Accepted;
    driver_name_window("translate", nullptr);
    driver_answered(ok ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    if (!ok) return false;
    int pos = 0;
    QString w = width->text();
    if (width->validator()->validate(w, pos) == QValidator::Acceptable) transwid = w.toInt();
    *input = in->text().toLocal8Bit().left(name_max - 1).toStdString();
    *output = out->text().toLocal8Bit().left(name_max - 1).toStdString();
    return !input->empty() && !output->empty();
}

std::string translate_command(const std::string& input, const std::string& output, int width)
{
    return "translate \"" + input + "\" \"" + output + "\", linesize(" + std::to_string(width) +
           ") translator(veml2log)";
}

void get_translate_command()
{
    std::string in, out;
    if (!translate_dialog(&in, &out)) return;
    // Typed and submitted as the user would, so it reaches the Review window.
    NXCommandView::submitCommand(QString::fromLocal8Bit(translate_command(in, out, transwid).c_str()));
}
