// gui/frontend.cpp: the engine's hooks both windowed programs answer alike: key input through
// the Command window, the windows shown before the first prompt, the alert sound, the busy cursor, the
// folder chooser and the command buttons.
#include "gui/frontend.h"

#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>

#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/subsystem.h"
#include "gui/alerts.h"
#include "gui/app.h"
#include "gui/driver.h"
#include "gui/panels.h"
#include "gui/winrec.h"

namespace {

bool windows_shown = false;

// The windows of an interactive run show once, before the first prompt's hooks or when the engine
// first waits for input, whichever comes first.
void show_windows()
{
    if (windows_shown || batchmode) return;
    windows_shown = true;
    ShowWindows();
}

}  // namespace

const subsystem* windows_subsystem()
{
    static const subsystem record{.name = "windows", .hooks = {.first_prompt = show_windows}};
    return &record;
}

void submit_script_line(const std::string& line)
{
    show_windows();
    command_window_enter(line);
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
    if (for_command) wi_command_wait(true);
    EventLoop();
    wi_command_wait(false);
    driver_set_waiting_for_command(false);
    return true;
}

bool fe_has_keyboard() { return !batchmode; }

void fe_beep() { gui_beep(); }

// The busy cursor while the engine works for a window.
void nx_setBusyCursor(int flag)
{
    if (flag) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

bool is_nexum_modal() { return sstate != 0; }

// The folder chooser: 1 with the folder, 0 when cancelled (or nobody can answer).
int openPanelGetPath(char* out, int size)
{
    std::vector<std::string> chosen;
    if (!run_open_panel(QStringLiteral("Choose a folder"), QString(), {}, false, true, &chosen)) return 0;
    std::snprintf(out, static_cast<size_t>(size), "%s", chosen.front().c_str());
    return 1;
}

// Neither program's toolbar follows the engine's busy state through these.
void enablecmdbtns() {}
void disablecmdbtns() {}
