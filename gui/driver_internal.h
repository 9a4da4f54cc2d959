// gui/driver_internal.h: what the driver's script and its actions share.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QPointer>

#include "gui/driver.h"

namespace driver_internal {
// An action that runs (a "wait", a click whose handler polls) takes no line of the script meanwhile,
// except into a modal window opened since it began (a timer's alert) or a loop waiting for the user
// (driver_user_loop): its passes take the lines that answer it. A window already modal before (the
// dialog being driven) would take the lines too early.
class event_wait {
public:
    event_wait();
    ~event_wait();
    event_wait(const event_wait&) = delete;
    event_wait& operator=(const event_wait&) = delete;
};
// The script may take a line now, with this modal window up (null: none).
bool wait_lets_line(QWidget* modal);
// The widget of the innermost loop waiting for the user (null: none), which an Escape ends.
QWidget* user_loop_target();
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
