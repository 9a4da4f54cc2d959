// carbon/menus/status.cpp: the toolbar's status line. A working directory too long for it shows
// its first 253 characters, "…" and "/"; the status text kept for getcurstat stays as it was.
#include <cstring>
#include <string>

#include <QLabel>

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
    auto* t = NXMainToolbarController::existing();
    if (auto* field = t ? t->findChild<QLabel*>(QStringLiteral("pathField")) : nullptr)
        field->setText(QString::fromLocal8Bit(carbon::status_of_directory(cwd).c_str()));
}
