// carbon/app/hooks.cpp: the engine hooks where nexum-carbon differs from nexum64's windows, which
// it shows until its own window layer lands.
#include "carbon/app/carbon.h"
#include "carbon/app/prefs.h"
#include "carbon/doedit/doedit.h"
#include "engine/base/frontend.h"

// nexum64's own versions, kept for the windows it lends.
void nexum64_fe_load_prefs();

int subwin() { return carbon_subwin(); }

void fe_load_prefs()
{
    nexum64_fe_load_prefs();
    carbon::GetPreferences();
    doedit_recent_setup();
}

void fe_save_prefs()
{
    doedit_recent_save();
    carbon::SavePreferences();
}
