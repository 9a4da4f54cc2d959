// carbon/toolbar/icons.h: the toolbars' icons by code (0-34): PNG files along the ado path, the
// "24" variant for size 256 and the "16" variant for size 64, each read once and kept.
#pragma once

#include <string>

#include <QImage>

namespace carbon {

constexpr int icon_count = 35;

// The file's base name for a code and size ("undo16"), empty for a code outside 0-34.
std::string icon_name(int code, int size);
// The cached image, read on first use; a null image when the code or the file is missing.
QImage get_icon(int code, int size);
// Reads NAME.png along the ado path (first hit).
QImage load_icon(const std::string& name);
// Tests put a reader of their own in place of the ado path's; null restores it.
using icon_loader = QImage (*)(const std::string& name);
void set_icon_loader(icon_loader loader);
// Forgets every cached image (tests).
void clear_icon_cache();

}  // namespace carbon
