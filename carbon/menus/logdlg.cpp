// carbon/menus/logdlg.cpp: the toolbar's log button: a new log through the save dialog, or for an
// open log the "Nexum Log Options" window (view a snapshot, close, suspend or resume).
#include <string>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "carbon/menus/menubar.h"
#include "engine/base/frontend.h"
#include "engine/output/output_state.h"
#include "gui/app.h"
#include "gui/driver.h"

namespace carbon {

// 0 cancelled, 1 view a snapshot, 2 close, 3 suspend or resume.
int logex_dialog()
{
    QDialog d;
    d.setObjectName(QStringLiteral("logex"));
    d.setWindowTitle(QStringLiteral("Nexum Log Options"));
    d.setFixedSize(200, 154);
    auto* label = new QLabel(QStringLiteral("Select action for current log:"), &d);
    label->setGeometry(10, 10, 180, 16);
    const QString titles[] = {QStringLiteral("View snapshot of log file"), QStringLiteral("Close log file"),
                              log_m.on ? QStringLiteral("Suspend log file") : QStringLiteral("Resume log file")};
    QRadioButton* radios[3];
    for (int i = 0; i < 3; ++i) {
        radios[i] = new QRadioButton(titles[i], &d);
        radios[i]->setObjectName(QString::number(3 + i));
        radios[i]->setGeometry(10, 36 + 26 * i, 180, 16);
    }
    radios[2]->setChecked(true);
    auto* ok = new QPushButton(QStringLiteral("OK"), &d);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(110, 124, 80, 20);
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &d);
    cancel->setObjectName(QStringLiteral("0"));
    cancel->setGeometry(20, 124, 80, 20);
    // Return, like Escape, cancels: Cancel is the default button.
    cancel->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
    driver_shown("window", d.windowTitle(), QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")});
    if (nobody_can_answer()) {
        driver_answered(QStringLiteral("Cancel"));
        return 0;
    }
    bool accepted = d.exec() == QDialog::Accepted;
    driver_answered(accepted ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    if (!accepted) return 0;
    for (int i = 0; i < 3; ++i)
        if (radios[i]->isChecked()) return i + 1;
    return 0;
}

void HandleLogButton()
{
    if (!log_m.fd) {
        HandleLogChoice("LBeg");
        return;
    }
    switch (logex_dialog()) {
    case 1: donewtopic(("\"" + std::string(log_m.filename) + "\"").c_str()); break;
    case 2: send_commandid("LClo"); break;
    case 3: send_commandid(log_m.on ? "LSus" : "LRes"); break;
    default: break;
    }
}

}  // namespace carbon
