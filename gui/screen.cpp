// gui/screen.cpp: the layout screen and the fonts by name.
#include "gui/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

QRect layout_screen()
{
    static QRect set = [] {
        const char* s = std::getenv("NEXUM_SCREEN");
        int w = 0, h = 0;
        if (s && std::sscanf(s, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) return QRect(0, 0, w, h);
        return QRect();
    }();
    if (set.isValid()) return set;
    QScreen* scr = QGuiApplication::primaryScreen();
    return scr ? scr->geometry() : QRect(0, 0, 1024, 768);
}

QRect layout_visible_screen()
{
    QRect r = layout_screen();
    if (std::getenv("NEXUM_SCREEN")) return r.adjusted(0, 22, 0, 0);
    QScreen* scr = QGuiApplication::primaryScreen();
    return scr ? scr->availableGeometry() : r;
}

QFont font_with_name(const QString& name, double size, bool* found)
{
    QFont f;
    *found = true;
    if (QFontDatabase::families().contains(name)) {
        f = QFont(name);
    } else if (name == QLatin1String("Monaco") || name == QLatin1String("Courier")) {
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        if (QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Mono"))) f = QFont("DejaVu Sans Mono");
    } else if (name == QLatin1String("LucidaGrande")) {
        f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    } else {
        *found = false;
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }
    // Sizes come from the preferences too: none below the 5 points Text Smaller stops at, and
    // none so large that a line outgrows any screen.
    f.setPointSizeF(size >= 5 ? std::min(size, 500.0) : 5.0);
    f.setStyleHint(QFont::TypeWriter);
    return f;
}
