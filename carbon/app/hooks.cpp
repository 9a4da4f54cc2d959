// carbon/app/hooks.cpp: the engine hooks where nexum-carbon differs from the shared windows of
// gui/shell.
#include "carbon/app/carbon.h"
#include "carbon/app/prefs.h"
#include "carbon/doedit/doedit.h"
#include "carbon/lists/lists.h"
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "graphics/display_list/display_list.h"
#include "gui/shell/app/delegate.h"

#include <QApplication>
#include <QCursor>

int subwin() { return carbon_subwin(); }

void fe_load_prefs()
{
    shell_load_prefs();
    carbon::GetPreferences();
    doedit_recent_setup();
}

// At exit (under the watch cursor): with a keyboard, the preferences, then every Viewer and graph
// window closed and the list windows destroyed; the shared windows' clean-up last.
void apple_exit()
{
    if (qApp) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    if (nexumisup && !batchmode) {
        carbon::save_list_preferences();
        doedit_recent_save();
        carbon::SavePreferences();
        wi_closeviewer("_all");
        gi_closegraph("_all");
        carbon::DestroyReviewWindow();
        carbon::DestroyVariablesWindow();
    }
    shell_exit();
    if (qApp) QApplication::restoreOverrideCursor();
}

void fe_save_prefs() { apple_exit(); }
