// carbon/app/alerts.cpp: the do-not-ask-again alert. It tells the test driver what it shows and
// how it ended; when nobody can answer it ends as Escape would.
#include "carbon/app/alerts.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QMessageBox>
#include <QPushButton>

#include "gui/driver.h"

namespace {

int show_alert(const QString& message, bool cancel_allowed, bool* ticked)
{
    QStringList titles{QStringLiteral("OK")};
    if (cancel_allowed) titles << QStringLiteral("Cancel");
    driver_shown("alert", message, QString(), titles);
    if (nobody_can_answer()) {   // as Escape: Cancel when there is one
        driver_answered(titles.back());
        return cancel_allowed ? 0 : 1;
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("Nexum"), message);
    box.setObjectName("alert");
    QPushButton* ok = box.addButton(titles[0], QMessageBox::AcceptRole);
    ok->setObjectName(titles[0]);
    QPushButton* cancel = nullptr;
    if (cancel_allowed) {
        cancel = box.addButton(titles[1], QMessageBox::RejectRole);
        cancel->setObjectName(titles[1]);
    }
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel ? cancel : ok);
    auto* check = new QCheckBox(QStringLiteral("Do not ask again"));
    check->setObjectName("suppress");
    check->setChecked(*ticked);
    box.setCheckBox(check);
    box.exec();
    *ticked = check->isChecked();
    bool cancelled = cancel && box.clickedButton() == cancel;
    driver_answered(cancelled ? titles[1] : titles[0]);
    return cancelled ? 0 : 1;
}

dont_ask_runner runner = show_alert;

}  // namespace

int run_dont_ask_again(const QString& message, bool cancel_allowed, bool* ticked)
{
    return runner(message, cancel_allowed, ticked);
}

void set_dont_ask_runner(dont_ask_runner r) { runner = r ? r : show_alert; }

int PickAColor(const char* name, carbon::rgb16* color)
{
    QColor initial = QColor::fromRgb(color->red / 257, color->green / 257, color->blue / 257);
    QColorDialog d(initial);
    d.setObjectName("panel");
    d.setOption(QColorDialog::DontUseNativeDialog);
    d.setWindowTitle(QString::asprintf("Choose a %s color:", name));
    driver_shown("panel", d.windowTitle(), QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")});
    if (nobody_can_answer()) {
        driver_answered(QStringLiteral("Cancel"));
        return 0;
    }
    bool accepted = d.exec() == QDialog::Accepted;
    driver_answered(accepted ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    QColor c = d.currentColor();
    if (!accepted || c == initial) return 0;
    *color = {static_cast<unsigned short>(c.red() * 257), static_cast<unsigned short>(c.green() * 257),
              static_cast<unsigned short>(c.blue() * 257)};
    return 1;
}
