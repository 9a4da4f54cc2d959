// carbon/app/busy.cpp: the busy cursor and bringing a dialog window to the front.
#include <QApplication>
#include <QCursor>
#include <QWidget>

#include "engine/base/frontend.h"

void nx_setBusyCursor(int flag)
{
    if (!qApp) return;
    if (flag) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void nx_window_to_front(void* hwnd)
{
    if (auto* w = static_cast<QWidget*>(hwnd)) {
        w->raise();
        w->activateWindow();
    }
}
