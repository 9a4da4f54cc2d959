// carbon/toolbar/icons.cpp: toolbar icons by code, read once per size class.
#include "carbon/toolbar/icons.h"

#include <array>

#include <QString>

#include "net/net.h"

namespace carbon {
namespace {

const char* const names[icon_count] = {
    "open",   "save",    "print",  "log",    "viewer",  "results", "graph",       "doedit",        "dataeditor",
    "browse", "more",    "break",  "back",   "forward", "refresh", "find",        "searchm",       "new",
    "cut",    "copy",    "paste",  "undo",   "redo",    "do",      "run",         "preview",       "select",
    "text",   "line",    "marker", "grid",   "grapheditor", "objectbrowser", "deselect", "renamegraph"};

// Slot: the code, or the code + 35 for the small size.
std::array<QImage, 2 * icon_count>& cache()
{
    static std::array<QImage, 2 * icon_count> c;
    return c;
}

icon_loader loader = nullptr;

}  // namespace

std::string icon_name(int code, int size)
{
    if (code < 0 || code >= icon_count) return std::string();
    std::string name = names[code];
    if (size == 256) name += "24";
    else if (size == 64) name += "16";
    return name;
}

QImage load_icon(const std::string& name)
{
    if (loader) return loader(name);
    char path[512];
    if (srchado(name.c_str(), "png", 1, path)) return QImage(QString::fromLocal8Bit(path), "PNG");
    return QImage();
}

QImage get_icon(int code, int size)
{
    if (code < 0 || code >= icon_count) return QImage();
    QImage& slot = cache()[static_cast<size_t>(size == 64 ? code + icon_count : code)];
    if (slot.isNull()) slot = load_icon(icon_name(code, size));
    return slot;
}

void set_icon_loader(icon_loader l) { loader = l; }

void clear_icon_cache()
{
    for (QImage& i : cache()) i = QImage();
}

}  // namespace carbon
