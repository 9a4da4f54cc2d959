// cocoa/app/frontend.cpp: nexum64's side of the engine's hooks: key input through the Command
// window, the windows shown at start-up, saved settings, alerts, and the window hooks whose
// windows come later, which keep what the console does meanwhile.
#include <cstdio>
#include <cstring>
#include <string>

#include <QApplication>

#include "cocoa/app/delegate.h"
#include "cocoa/cmdwin/cmdwin.h"
#include "cocoa/prefs/prefs.h"
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "gui/alerts.h"
#include "gui/app.h"
#include "gui/driver.h"

namespace {

bool windows_shown = false;

// The windows of an interactive run show once, when the engine first waits for input.
void show_windows()
{
    if (windows_shown || batchmode) return;
    windows_shown = true;
    ShowWindows();
}

}  // namespace

void submit_script_line(const std::string& line)
{
    show_windows();
    NXCommandView::enterCommand(QString::fromUtf8(line.c_str()), true);
}

bool fe_fill_ring()
{
    if (batchmode) return false;
    show_windows();
    bool for_command = !nexum_waiting;
    if (stdin_mode()) {
        if (for_command && script_ended()) return false;
        // At -more- with no action left to answer it, the output goes on.
        if (!for_command && script_blocks_wait()) {
            morebtnpush = 1;
            return true;
        }
    }
    driver_set_waiting_for_command(for_command);
    EventLoop();
    driver_set_waiting_for_command(false);
    return true;
}

bool fe_has_keyboard() { return !batchmode; }

void fe_load_prefs()
{
    NXPreferencesObject::readPreferences();
    tinit();
}

void fe_save_prefs()
{
    NXPreferencesObject::savePreferences(nexumisup && !batchmode);
    apple_exit();
}

void fe_beep() { gui_beep(); }

// The busy cursor while the engine works for a window.
void nx_setBusyCursor(int flag)
{
    if (flag) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}
