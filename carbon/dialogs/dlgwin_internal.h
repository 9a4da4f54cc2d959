// carbon/dialogs/dlgwin_internal.h: nexum-carbon's dialog windows inside this folder: the record of
// one window (its window_info of kind 10, tab control, panes and button row) and the helpers the
// window's event handler and the controls share.
#pragma once

#include <cstdint>
#include <vector>

#include <QPoint>
#include <QPointer>
#include <QString>

#include "carbon/app/window_info.h"

class QAbstractButton;
class QTimer;
class QWidget;
struct nx_ctl_args;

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
    QPoint placed{-32768, -32768};        // where the program last put the content's top-left
    QTimer* snap = nullptr;               // a user's move snaps once the window rests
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

// The report of a user's change to the engine (dlg_ctl_event).
void report(QWidget* control, int event);
// The edit field a control's text lives in: the field itself, or an editable combo box's; else null.
class NXEditText;
NXEditText* field_of(QWidget* control);
// The key filter every dialog field shares (Return, Escape, max and numonly).
QObject* dialog_field_filter();

// ---- controls made of several widgets -------------------------------------------------------------
// The widgets that belong to a control (a field's button, the arrows of a spinner): named after it
// with their suffix, embedded in its pane, shown, hidden, enabled and discarded with it. A part inside
// the control's own widget (a combo box's list) is only named (embedded false).
void add_control_part(QWidget* control, QWidget* part, const char* suffix, bool embedded = true);
std::vector<QWidget*> control_parts(QWidget* control);
// The control a part belongs to (the part itself when it is none).
QWidget* control_of_part(QWidget* part);

// ---- the kinds of lists.cpp and fields.cpp ------------------------------------------------------------
// A control of the list constructors (list box and the three combo forms), of the fields with parts
// (VARLIST, SPINNER, BROWSE, EXP) and of the colour button; null when the constructor is another's.
// x, y are in the window; key is the engine object.
QWidget* make_list_kind(QWidget* window, int ctor, int x, int y, int w, int h, const nx_ctl_args& a);
QWidget* make_field_kind(QWidget* window, int ctor, int x, int y, int w, int h, const nx_ctl_args& a, void* key);
// Moves a control of those kinds to a rectangle in the window: false when it is another kind.
bool place_list_kind(QWidget* control, int x, int y, int w, int h);
bool place_field_kind(QWidget* control, int x, int y, int w, int h);
// A list box's layout inside its rectangle (x, y, w, h in the window): the rows (w - 15 wide) and
// the 15-pixel scroll bar at the right edge.
void fit_dialog_list(QWidget* list, int x, int y, int w, int h);
constexpr int dialog_list_bar = 15;

// ---- control kinds and repainting -------------------------------------------------------------------
// 1 when the control is of the platform kind (four characters: 'popb', 'lbox', 'etxt', 'push', 'bevl',
// 'cbox', 'rdio', 'stxt', 'grpb', 'larr', 'cmbo', 'colr'), else 0.
int nx_ctl_is_kind(QWidget* control, uint32_t kind);
// Repaints the control's bounds in its window.
void nx_ctl_inval_rect(QWidget* control);

// ---- the Variables window's target ----------------------------------------------------------------
// A name clicked for a VARLIST field: the same name again within the double-click time moves the focus
// to the next control instead (1); 0 when it is to be inserted.
int vl_double_click(QWidget* field, const char* name);
// The variable-list pop-up of a VARLIST field (w x h at x, y in the window): one name when multi is 0.
QWidget* make_vl_popup(QWidget* window, int x, int y, int w, int h, QWidget* field, bool multi);
// The Expression Builder's field while the builder is up, else null.
QWidget* expression_builder_field();
