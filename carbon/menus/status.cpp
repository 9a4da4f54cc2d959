// carbon/menus/status.cpp: the toolbar's status line. A working directory too long for it shows
// its first 253 characters, "…" and "/"; the status text kept for getcurstat stays as it was.
#include <cstring>
#include <string>

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

#include "carbon/app/prefs.h"
#include "carbon/toolbar/icons.h"

#include "cocoa/app/toolbar.h"
#include "engine/base/frontend.h"
#include "gui/files.h"

// nexum64's, whose toolbar this program still shows.
void nexum64_drawstatus(const char* text);

namespace carbon {

std::string status_of_directory(const std::string& cwd)
{
    if (cwd.size() <= 255) return cwd;
    return cwd.substr(0, 253) + "\u2026/";
}

// The toolbar's icon size (64 small, 256 large): its buttons take the icons of that size; a choice
// of the size in use changes nothing.
void set_toolbar_icon_size(int size)
{
    if (gPrefs.toolbarIconSize == size) return;
    gPrefs.toolbarIconSize = size;
    auto* t = NXMainToolbarController::existing();
    if (!t) return;
    // Buttons 1-12 carry the icons of codes 0-11 (open ... break).
    for (int tag = 1; tag <= 12; ++tag) {
        QToolButton* b = t->button(tag);
        QImage img = get_icon(tag - 1, size);
        if (b && !img.isNull()) b->setIcon(QIcon(QPixmap::fromImage(img)));
    }
}

}  // namespace carbon

void drawstatus(const char* text)
{
    if (text) {
        nexum64_drawstatus(text);
        return;
    }
    char cwd[mac_pathlen] = "";
    get_apple_cd(cwd);
    if (std::strlen(cwd) <= 255) {
        nexum64_drawstatus(nullptr);
        return;
    }
    if (auto* t = NXMainToolbarController::existing())
        t->pathField()->setText(QString::fromLocal8Bit(carbon::status_of_directory(cwd).c_str()));
}
