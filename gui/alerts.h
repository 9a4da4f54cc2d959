// gui/alerts.h: alerts of both windowed programs: the engine's bigalert of four texts and a kind,
// and the two question alerts of the front end.
#pragma once

#include <string>

#include <QObject>
#include <QString>

// bigalert (engine/base/frontend.h): kinds 0 and 4 a critical alert with OK (1); 1 and 2 an
// informational one with OK (0); 3 and 5 Yes (0) or No (1, also Escape); above 5 nothing shows
// and the answer is 0. The texts are joined and split by alert_compose (engine/base/alert.h).
#include "engine/base/frontend.h"

// The name the test driver's dump gives an alert's icon (a QMessageBox::Icon): "stop", "caution",
// "note", "question" or "none".
std::string alert_icon_name(int icon);

class NXAlertPanels {
public:
    static int bigalert(int kind, const QString& message, const QString& informative);
    // Save (1), Cancel (0) or Don't Save (-1). With a document's name (its window's title) the
    // alert's title names it, and so does its text when the message does not, so that questions
    // in a row tell one from the next.
    static int askSaveChanges(const QString& message, const QString& document = QString());
    // Yes or No; a set flag answers Yes without asking, and the suppression box sets it.
    static bool dontAskAgainWithMessage(const QString& message, const QString& informative, unsigned char* flag);
    // Ends the running modal loop with the sender's tag.
    static void modalDialogButtonAction(QObject* sender);
};
