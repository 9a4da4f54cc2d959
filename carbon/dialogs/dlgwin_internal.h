// carbon/dialogs/dlgwin_internal.h: nexum-carbon's dialog windows inside this folder: the record of
// one window (its window_info of kind 10, tab control, panes and button row) and the helpers the
// window's event handler and the controls share.
#pragma once

#include <vector>

#include <QPointer>

#include "carbon/app/window_info.h"

class QAbstractButton;
class QWidget;

// The settings record and window kind of dialog windows.
constexpr int dialog_window_kind = 10;

struct carbon_dialog {
    window_info info;                     // info.window is the dialog window
    QWidget* tabs = nullptr;              // the tab control (more than one pane), else null
    std::vector<QAbstractButton*> tab_buttons;
    std::vector<QWidget*> panes;          // in tab order
    QWidget* shown = nullptr;             // the pane the tab control shows
    bool modal = false;
    bool closing = false;
};

// The record of a dialog window (null for any other widget).
carbon_dialog* carbon_dialog_of(QWidget* window);
// The open dialog windows, the front one first.
std::vector<QWidget*>& carbon_dialog_list();

// The engine object a widget carries (0 when none), as a class-system key.
void* carbon_reference(QWidget* w);
// Gives the focus to the first control of a pane that can take it (a hidden pane, searched without
// looking at visibility, keeps it as its last focused control); the control, or null.
QWidget* nx_ctl_find_first_focus(QWidget* window, QWidget* pane);
// Records the control as its pane's last focused control (the dialog object's _dlg_lastfocused).
void dutil_notifyfocus(QWidget* control);
// Shows the pane of a tab: the old pane's focus remembered, the new pane's given back.
int swap_tabs(carbon_dialog* d, int index);
// The title-line height of group boxes: "Ag" in the small system font, less its descent and 1.
int title_line_height();
// The key filter of an edit field: true when the key was consumed.
bool nx_ctl_keyfilter(QWidget* field, int key, Qt::KeyboardModifiers mods, const QString& text);
// Return, Escape and Shift-Return of a dialog window: true when a button took the key.
bool dialog_key(QWidget* window, int key, Qt::KeyboardModifiers mods);
