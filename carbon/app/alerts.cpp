// carbon/app/alerts.cpp: the do-not-ask-again alert. It tells the test driver what it shows and
// how it ended; when nobody can answer it ends as Escape would.
#include "carbon/app/alerts.h"

#include <QCheckBox>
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
