// gui/driver_internal.h: what the driver's script and its actions share.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "gui/driver.h"

namespace driver_internal {
// A "wait" action runs event passes; the script takes no line meanwhile.
extern bool in_wait;
std::map<QWidget*, text_view_hooks>& text_views();
struct frame_hooks {
    std::function<std::vector<int>()> frame;
    std::function<void(int, int)> resize;
};
std::map<QWidget*, frame_hooks>& frames();
std::map<QWidget*, std::function<void(bool, int, int, int, int)>>& cell_grids();
std::map<QWidget*, std::function<QMenu*(QPoint)>>& context_menus();
std::map<QWidget*, std::function<std::string()>>& window_records();
}  // namespace driver_internal
