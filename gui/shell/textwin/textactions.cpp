// gui/shell/textwin/textactions.cpp: what the text view of a Results or Viewer window answers: the
// four copies of the selection and printing; the Copy Table options and Print Results.
#include "gui/shell/textwin/textactions.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/interp/settings.h"
#include "gui/actions.h"
#include "gui/copytext.h"
#include "gui/driver.h"
#include "gui/printview.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/textwin/textwin.h"
#include "gui/textview.h"
#include "gui/winrec.h"

void install_text_actions(NXWinInfoView* view)
{
    auto selected = [view](int, QString*) { return view->winInfo() && view->winInfo()->selon; };
    auto copy = [view](int mode) {
        wi_copy_form form;
        form.barflag = gPrefs.barflag;
        wi_to_clipboard(view->winInfo(), mode, form);
    };
    // A highlighted selection is what the copies copy, whichever window has the keys.
    register_action(view, "copy:", {[copy](int) { copy(0); }, selected, true});
    register_action(view, "copyTable:", {[copy](int) { copy(1); }, selected, true});
    register_action(view, "copyAsHTML:", {[copy](int) { copy(2); }, selected, true});
    register_action(view, "copyAsPicture:", {[view](int) { wi_copy_picture(view); }, selected, true});
    register_action(view, "printDocument:", {[view](int) {
                                                 if (view->winInfo()) wi_print_document(view->winInfo());
                                             },
                                             nullptr});
}

void printResults()
{
    if (NXResultsWindowController* r = NXResultsWindowController::sharedInstance()) {
        r->showWindow(true);
        wi_print_document(r->wininfo());
    }
}

void copyTableOptions()
{
    QDialog d(nullptr);
    d.setWindowTitle(QStringLiteral("Copy Table"));
    auto* v = new QVBoxLayout(&d);
    v->addWidget(new QLabel(QStringLiteral("Vertical bars in copied tables:"), &d));
    const char* texts[3] = {"Remove every vertical bar", "Keep vertical bars",
                            "Remove only free-standing vertical bars"};
    auto* group = new QButtonGroup(&d);
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(texts[i]), &d);
        r->setObjectName(QString::number(i + 1));
        r->setChecked(gPrefs.barflag == i + 1);
        group->addButton(r, i + 1);
        v->addWidget(r);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OK"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    QObject::connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    v->addWidget(box);
    driver_name_window("copytable", &d);
    driver_shown("copytable", d.windowTitle(), QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")});
    const bool ok = !nobody_can_answer() && d.exec() == QDialog::Accepted;
    driver_name_window("copytable", nullptr);
    driver_answered(ok ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    if (!ok || group->checkedId() < 1) return;
    gPrefs.barflag = group->checkedId();
    if (prefH) prefsavenint("general", "tabcopy", gPrefs.barflag);
}
