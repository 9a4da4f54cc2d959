// gui/actions.h: actions under their selector names ("selectAll:", "makeTextBiggerAction:"),
// sent along one chain: the focus widget and its parents, the key window, then the application's
// own. Each is validated before it is sent, as a menu item is before every display and choice.
#pragma once

#include <functional>
#include <string>

#include <QString>

class QObject;
class QWidget;

struct nx_action {
    std::function<void(int tag)> perform;
    // Enabled or not; may change the item's title. Null: always enabled.
    std::function<bool(int tag, QString* title)> validate;
    // One of the copies of a highlighted selection: while its owner holds the latest such selection
    // it is found from whichever window has the keys, after that window's own owners.
    bool of_selection = false;
};

// owner null: the application's own action.
void register_action(QObject* owner, const std::string& name, nx_action action);
// The action the chain finds for the name, or null.
const nx_action* find_action(const std::string& name);
// The owner has just highlighted a selection (a drag, Select All): its of_selection actions are
// found from any window, before those of owners noted earlier, as long as they validate.
void note_selection_owner(QObject* owner);
// Only a window's own: the focus widget and its parents, then the key window; else null.
const nx_action* find_window_action(const std::string& name);
// Where the chain starts: the focus widget; while a window's bar has the focus for its letters (a
// title highlighted after Alt, F10 or Escape from a menu), the widget of that window noted last.
QWidget* chain_start();
// The widget of its window that had the keys last, a bar aside (noted as the focus moves), or null.
void note_keys_widget(QWidget* w);
QWidget* keys_widget(QWidget* window);
// Validates and sends; false when no one takes it or it is disabled.
bool send_action(const std::string& name, int tag);
// Whether the owner answers its action at all now; when it does not, the chain goes on to the
// next owner (an owner without this always answers).
void set_action_answers(QObject* owner, const std::string& name, std::function<bool()> answers);
