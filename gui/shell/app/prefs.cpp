// gui/shell/app/prefs.cpp: the settings record and its keys in the preferences store. The window
// controllers that own status, revkeyboard, varkeyboard and the Data Editor's options keep those;
// notifyuser and playsnd are the engine's settings (set notifyuser, set playsnd).
#include "gui/shell/app/prefs.h"

#include "engine/interp/settings.h"

gui_prefs gPrefs;

namespace {
struct key_row {
    unsigned char gui_prefs::*field;
    const char* section;
    const char* key;
    unsigned char dflt;
};
const key_row rows[] = {
    {&gui_prefs::autoOverwrite, "general", "autoOverwrite", 0},
    {&gui_prefs::bringToFront, "general", "bringToFront", 0},
    {&gui_prefs::multiBounce, "set_w", "multiBounce", 0},
    {&gui_prefs::teAutoIndent, "DoEditDocument", "teAutoIndent", 1},
    {&gui_prefs::teAutosave, "DoEditDocument", "teAutosave", 0},
    {&gui_prefs::showBrowser, "Graph", "showBrowser", 1},
};
}  // namespace

void gPrefs_defaults()
{
    for (const auto& r : rows) gPrefs.*r.field = r.dflt;
    gPrefs.helpSearchNoAsk = 0;
    gPrefs.teTabsize = 4;
}

void gPrefs_read()
{
    gPrefs_defaults();
    for (const auto& r : rows) gPrefs.*r.field = prefgetnint(r.section, r.key, r.dflt) != 0;
    int tab = prefgetnint("DoEditDocument", "teTabsize", 4);
    gPrefs.teTabsize = tab >= 1 && tab <= 80 ? tab : 4;
    // A stored value outside 1-3 is ignored: the current one stands.
    int bars = prefgetnint("general", "tabcopy", gPrefs.barflag);
    if (bars >= 1 && bars <= 3) gPrefs.barflag = bars;
}

void gPrefs_save()
{
    if (!prefH) return;
    for (const auto& r : rows) prefsavenint(r.section, r.key, gPrefs.*r.field);
    prefsavenint("DoEditDocument", "teTabsize", gPrefs.teTabsize);
    prefsavenint("general", "tabcopy", gPrefs.barflag);
}
