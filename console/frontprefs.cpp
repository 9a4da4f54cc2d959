// console/frontprefs.cpp: the console's saved settings are the ones every front end keeps; its
// window layout is the terminal's own, so a named set holds nothing more.
#include "engine/base/frontend.h"
#include "engine/interp/sprefs.h"

void fe_load_prefs() { load_frontend_settings(); }
void fe_save_prefs() { save_frontend_settings(); }
int save_prefs(const char* folder, const char* name) { return save_named_prefs(folder, name); }
int load_prefs(const char* name) { return load_named_prefs(name); }
