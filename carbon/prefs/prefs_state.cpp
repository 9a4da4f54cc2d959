// carbon/prefs/prefs_state.cpp: the Preferences dialog's state.
#include "carbon/prefs/prefs_state.h"

#include "carbon/prefs/prefs.h"

namespace carbon::prefs {

uint32_t lastpane = pane_general;
int wintab = 1;
int graphtab = 1;
bool centred = false;
QStringList all_fonts, fixed_fonts;
bool fonts_made = false;
snapshot snap;
working work;

}  // namespace carbon::prefs
