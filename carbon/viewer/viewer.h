// carbon/viewer/viewer.h: nexum-carbon's Viewer window over gui's shared Viewer logic: the button
// bar (icon and text buttons, keyword field, search field with its search-type pop-up), the page
// drawn by the text window, the find bar, the Window menu's command identifiers, the keys, the
// contextual menus and the reset to the default layout.
#pragma once

#include "carbon/app/placement.h"

struct wininfodf;

namespace carbon {

// The icon size of the Viewers' button bars: 30 with large icons (toolbar size 256), else 22.
extern int iconwidth;
int viewer_iconwidth(int toolbar_size);

// A button of the bar (0-3 and 8 icons, 4-7 text) at the icon width and text-button size.
qdrect viewer_button_rect(int index, int iconw, int btnw = 60, int btnh = 20);
// The bar's bottom (the page starts one pixel below it).
constexpr int viewer_bar_bottom = 35 + 20 + 2;
// The find bar's height and how much it shortens the page.
constexpr int findbar_height = 29;
constexpr int findbar_shortens = 28;
// The smallest window.
constexpr int viewer_min_width = 400, viewer_min_height = 200;

// Window-menu command identifiers 4000-4999: the lowest free one (0 when all are taken), given
// back, all freed.
void init_viewermenuid();
int get_viewer_menuid();
void del_viewer_menuid(int id);
// A Viewer's identifier (0 without one).
int viewer_menuid(const wininfodf* wi);

// Find bar: shown when hidden and asked (flag), hidden when shown.
void show_finddlg(wininfodf* wi, int flag);
// Toolbar icons after a size change (resize the icons too when asked), and the fields' layout.
void reset_toolbar(wininfodf* wi, bool icons);
// Every Viewer to the default layout: the front-most at the default place, the others 20 pixels
// right and below it.
void ResetViewerWindow();
// Calls f on each Viewer from the front backwards; the first non-zero result, else 0.
int loopwi(int (*f)(wininfodf*, long), long value);

// Installs the front end's side of the Viewers (once).
void setup_carbon_viewer();

}  // namespace carbon
