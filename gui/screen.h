// gui/screen.h: the screen both windowed programs lay their windows out on, and fonts by the
// names their preferences store.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

// The primary screen for layout (NEXUM_SCREEN=WxH, else the screen's geometry) and its visible
// area (without the 22-point menu-bar band when the screen is set).
QRect layout_screen();
QRect layout_visible_screen();

// The font of a family name, at a size: an installed family, or Monaco and Courier as the fixed
// system font and LucidaGrande as the general one. found is false for any other name.
QFont font_with_name(const QString& name, double size, bool* found);
