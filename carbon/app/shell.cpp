// carbon/app/shell.cpp: the alert sound, the notification while the program is in the
// background, and the update prompt of this program.
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "carbon/app/carbon.h"
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "gui/actions.h"
#include "gui/app.h"
#include "gui/driver.h"

// The alert sound: the system's beep stands for the program's sound resource.
int playsnd()
{
    fe_beep();
    return 0;
}

bool IsHelpKey(int code)
{
    if (code != 5) return false;
    send_action("VieW", 0);
    return true;
}

// There is no dock tile: the batch run's percentage is kept in the name the window system shows
// for the hidden program.
void drawdockstatus(int percent)
{
    if (std::getenv("REMOTEHOST") || !qApp) return;
    QGuiApplication::setApplicationDisplayName(QString::asprintf("Nexum - %d%% complete", percent));
}

// Only in the background, and not while the graph editor runs: the windows ask for attention.
void NotifyUser()
{
    if (batchmode || sstate == 3 || !qApp) return;
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) return;
    if (nexum_playsnd) playsnd();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) {
            QApplication::alert(w);
            break;
        }
}

int cocoa_update_prompt_dialog(int interval, int* always_prompt)
{
    // The windows opened at start-up are drawn first.
    for (int i = 0; i < 10; ++i) search_event_now();
    QDialog d;
    d.setObjectName("update");
    d.setWindowTitle(QStringLiteral("Nexum"));
    auto* lay = new QVBoxLayout(&d);
    auto* text = new QLabel(QString::asprintf(
        "It has been %d days since you last checked for updates.  Would you like to check now?", interval));
    text->setObjectName("7");
    text->setWordWrap(true);
    lay->addWidget(text);
    const QString titles[] = {QStringLiteral("Check for updates now"),
                              QStringLiteral("Check next time Nexum is launched"),
                              QString::asprintf("Check in %d days", interval),
                              QStringLiteral("Disable automatic update checking")};
    QButtonGroup group;
    for (int k = 0; k < 4; ++k) {
        auto* r = new QRadioButton(titles[k]);
        r->setObjectName(QString::number(k + 2));
        group.addButton(r, k);
        lay->addWidget(r);
    }
    group.button(0)->setChecked(true);
    auto* box = new QCheckBox(QStringLiteral("Always prompt before checking for updates"));
    box->setObjectName("6");
    box->setChecked(*always_prompt != 0);
    lay->addWidget(box);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName("1");
    ok->setDefault(true);
    lay->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    fe_beep();
    driver_shown("window", d.windowTitle(), QString(), {QStringLiteral("OK")});
    if (nobody_can_answer()) {
        driver_answered(QStringLiteral("OK"));
        return 1;
    }
    d.exec();
    driver_answered(QStringLiteral("OK"));
    *always_prompt = box->isChecked() ? 1 : 0;
    return group.checkedId() < 0 ? 0 : group.checkedId();
}
