// carbon/controls/vlpopup.h: the button beside a variable field of a dialog and the one floating
// list of the dataset's variable names that every such button shares. A picked name goes where a
// click in the Variables window would send it (add_to_var_control).
#pragma once

#include <cstdint>

#include <QWidget>

#include "carbon/controls/ctlbase.h"

class NXEditText;
class QScrollBar;
class QWheelEvent;

// A button's record (property "_vlB"/"_vlR"); its field carries the button as "_vlB"/"_vlC".
struct NXVLPopupRecord {
    ControlRef button = nullptr;
    ControlRef edit = nullptr;
    NXEditText* textEdit = nullptr;   // "than"
    QWidget* window = nullptr;        // while the list is shown for this button
    QScrollBar* scrollBar = nullptr;
    int16_t multi = 0;                // 1: the field takes several names
    int16_t height = 0;               // the smallest list height asked for, in pixels
};

// The list window's record (property "Qm3v"/"WDPP").
struct NXVLWindowRecord {
    QWidget* window = nullptr;
    QScrollBar* scrollBar = nullptr;
    int32_t top = 0;        // shown-list index of the first row in view
    int32_t pageRows = 0;   // whole rows in the client area
    int32_t hotRow = -1;    // the row highlighted while the mouse is pressed
    int16_t lineHeight = 0;
    int16_t baseline = 0;
};

class NXVLPopupButton : public QWidget {
public:
    explicit NXVLPopupButton(QWidget* parent);
    ~NXVLPopupButton() override;
    NXVLPopupRecord* rec = nullptr;
    int buttonState = 1;   // 0 inactive, 1 active, 2 pressed

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
};

// The list window of the whole program (made once; null before).
extern QWidget* vlhwnd;
// Makes the list window: 0, or a status.
OSStatus SetupVLPopupWindow();
NXVLWindowRecord* GetVarInfo(QWidget* window);

// Creates the button, hidden (it shows with its field): 0, -50 without a field.
OSStatus NXCreateVLPopupControl(WindowRef w, int x, int y, int width, int height, ControlRef edit, int multi,
                                int listHeight, ControlRef* out);
OSStatus NXInitializeVLPopupDropDown(WindowRef w, ControlRef c, ControlRef edit, int multi, int height);
NXVLPopupRecord* vl_popup_record(ControlRef c);
// 1 when the control (its super control tried first) is such a button, which goes into *out.
int IsVLPopup(ControlRef c, ControlRef* out);
// The button pressed: the refusals (no variables, the Data Editor open, a command running), then
// the list; 24 when a name was sent.
ControlPartCode NXTrackVLPopupDropDown(WindowRef w, ControlRef c, QPoint start, Qt::KeyboardModifiers mods);
ControlPartCode NXTrackVLPopupPopup(WindowRef w, ControlRef c, QPoint start);
void ShowVLPopupWindow(QWidget* window, NXVLPopupRecord* rec, bool show);

// Called when a button gives its field the focus, so that the field takes the names (a dialog's
// control code sets it; null: nothing more).
extern void (*vl_focus_hook)(ControlRef edit);

namespace vlpopup {
// Rows the list shows: the variables less the hidden estimation-sample marker.
int shown_count();
// The variable (1-based) shown at shown-list index i, or 0 when none.
int var_at(int i);
qdrect GetVLPopupClientRect(NXVLWindowRecord* r);
void UpdateWindowSize(NXVLWindowRecord* r);
// Scroll-bar parts: 20 up, 21 down, 22 page up, 23 page down, 129 the thumb (top from the value).
void vl_vscroll_proc(NXVLWindowRecord* r, int part);
// The wheel: -9874 when not handled.
int scroll_wheel(const QWheelEvent* e, NXVLWindowRecord* r);
// A press in the list at a point of the window; follows the mouse until it is released; 24 when a
// name was sent.
ControlPartCode HandleContentClick(NXVLWindowRecord* r, QPoint local);
}  // namespace vlpopup
