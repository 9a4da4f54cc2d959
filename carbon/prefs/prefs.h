// carbon/prefs/prefs.h: nexum-carbon's Preferences dialog: four panes (General, Graph, Window,
// Internet) chosen by icon buttons, every control bound to the setting it edits and written at
// each change, a snapshot Cancel puts back, and OK applying what must be applied.
#pragma once

#include <cstdint>

#include <QString>

#include "carbon/app/placement.h"
#include "carbon/controls/ctlbase.h"

namespace carbon::prefs {

// The panes' ids, also their icon buttons' ids.
constexpr uint32_t pane_general = fourcc("pref");
constexpr uint32_t pane_graph = fourcc("gphP");
constexpr uint32_t pane_window = fourcc("winP");
constexpr uint32_t pane_internet = fourcc("intP");

// The Window pane's tab for a window kind: Variables 6, Review 7, Command 5, Viewer 2, Data
// Editor 3, Do-file Editor 4, any other Results (1).
int tab_for_kind(int kind);
// Where OK and Cancel go in a window of this content size (y downward, window coordinates).
struct button_places {
    qdrect ok, cancel, separator;
};
button_places movepushbuttons(int width, int height);
// Fixed-width by the widths of "W", "." and "i".
bool isMonospacedFont(const QString& family);
// The snapshot of everything the dialog edits, and putting it back.
void initprefs();
void restoreprefs();
// What OK applies, in order.
void getprefs();

// Renewing a window after its font changed; each window kind's own code installs its step
// (null: nothing to do). Kinds are those of carbon/app/prefs.h.
using font_renewal = void (*)();
void set_font_renewal(int kind, font_renewal renew);
// The kinds whose font name or size differs from the snapshot.
int font_changes(int kinds[], int max);

}  // namespace carbon::prefs

namespace carbon {
// Runs the dialog on a pane ("pref": the pane shown last); 0 once it has closed, 1 when it could
// not be shown.
int prefdlg(uint32_t pane);
// The dialog on the Window pane at the tab of that kind of window.
int showwindowpref(int kind);
}  // namespace carbon
