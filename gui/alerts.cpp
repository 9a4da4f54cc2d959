// gui/alerts.cpp: alerts. Each tells the test driver what it shows and how it ended; when nobody
// can answer (a batch run, or the end of a test's standard input) it ends as Escape would.
#include "gui/alerts.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <QCheckBox>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

#include "engine/base/alert.h"
#include "gui/driver.h"

namespace {

struct button_def {
    QString title;
    int result;
    QMessageBox::ButtonRole role;
};

// Runs an alert; escape is the index of the button that Escape presses.
int run_alert(QMessageBox::Icon icon, const QString& message, const QString& informative,
              const std::vector<button_def>& buttons, size_t escape, bool* suppressed = nullptr,
              const QString& title = QStringLiteral("Nexum"))
{
    QStringList titles;
    for (const auto& b : buttons) titles << b.title;
    driver_shown("alert", message, informative, titles);
    if (nobody_can_answer()) {
        // No window will show it, so the text goes where a terminal run would show it.
        std::fflush(stdout);
        for (const QString& line : {message, informative})
            if (!line.isEmpty()) std::fprintf(stderr, "%s\n", line.toUtf8().replace('\r', '\n').constData());
        driver_answered(buttons[escape].title);
        return buttons[escape].result;
    }
    QMessageBox box(icon, title, message);
    box.setObjectName("alert");
    driver_set_window_record(&box, [icon] { return "icon: " + alert_icon_name(icon); });
    box.setInformativeText(informative);
    std::vector<QPushButton*> made;
    for (const auto& b : buttons) {
        QPushButton* pb = box.addButton(b.title, b.role);
        pb->setObjectName(b.title);
        made.push_back(pb);
    }
    box.setDefaultButton(made[0]);
    box.setEscapeButton(made[escape]);
    QCheckBox* check = nullptr;
    if (suppressed) {
        check = new QCheckBox(QStringLiteral("Do not show this message again"));
        check->setObjectName("suppress");
        box.setCheckBox(check);
    }
    box.exec();
    size_t pressed = escape;
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i]) pressed = i;
    if (suppressed) *suppressed = check && check->isChecked();
    driver_answered(buttons[pressed].title);
    return buttons[pressed].result;
}

}  // namespace

std::string alert_icon_name(int icon)
{
    switch (icon) {
    case QMessageBox::Critical: return "stop";
    case QMessageBox::Warning: return "caution";
    case QMessageBox::Information: return "note";
    case QMessageBox::Question: return "question";
    default: return "none";
    }
}

int bigalert(int kind, const char* t1, const char* t2, const char* t3, const char* t4)
{
    if (kind > 5 || kind < 0) return 0;
    alert_texts t = alert_compose(t1, t2, t3, t4);
    return NXAlertPanels::bigalert(kind, QString::fromUtf8(t.message.c_str()), QString::fromUtf8(t.detail.c_str()));
}

int NXAlertPanels::bigalert(int kind, const QString& message, const QString& informative)
{
    switch (kind) {
    case 0:
    case 4: return run_alert(QMessageBox::Critical, message, informative, {{"OK", 1, QMessageBox::AcceptRole}}, 0);
    case 1:
    case 2: return run_alert(QMessageBox::Information, message, informative, {{"OK", 0, QMessageBox::AcceptRole}}, 0);
    case 3:
    case 5:
        // A question is a caution, not a stop.
        return run_alert(QMessageBox::Warning, message, informative,
                         {{"Yes", 0, QMessageBox::YesRole}, {"No", 1, QMessageBox::NoRole}}, 1);
    default: return 0;
    }
}

int NXAlertPanels::askSaveChanges(const QString& message, const QString& document)
{
    // A message that does not name the document has it named below it.
    const QString quoted = QStringLiteral("\"%1\"").arg(document);
    const QString lost = document.isEmpty() || message.contains(quoted)
                             ? QString::fromUtf8("Your changes will be lost if you don\u2019t save them.")
                             : QString::fromUtf8("Your changes to %1 will be lost if you don\u2019t save them.").arg(quoted);
    return run_alert(QMessageBox::Warning, message, lost,
                     {{"Save", 1, QMessageBox::AcceptRole},
                      {"Cancel", 0, QMessageBox::RejectRole},
                      {"Don't Save", -1, QMessageBox::DestructiveRole}},
                     1, nullptr,
                     document.isEmpty() ? QStringLiteral("Nexum") : QString::fromUtf8("%1 \u2014 Nexum").arg(document));
}

bool NXAlertPanels::dontAskAgainWithMessage(const QString& message, const QString& informative, unsigned char* flag)
{
    if (flag && *flag) return true;
    bool suppressed = false;
    int r = run_alert(QMessageBox::Information, message, informative,
                      {{"Yes", 1, QMessageBox::YesRole}, {"No", 0, QMessageBox::NoRole}}, 1,
                      flag ? &suppressed : nullptr);
    if (flag) *flag = suppressed ? 1 : 0;
    return r == 1;
}

void NXAlertPanels::modalDialogButtonAction(QObject* sender)
{
    for (QObject* o = sender; o; o = o->parent()) {
        if (auto* d = qobject_cast<QDialog*>(o)) {
            d->done(sender->property("tag").toInt());
            return;
        }
    }
}
