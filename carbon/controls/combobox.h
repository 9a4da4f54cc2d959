// carbon/controls/combobox.h: the editable combo box: an edit field with a one-column list of
// choices, always shown below it (list style) or opened from a button at its right in a small
// floating window (drop-down style). A picked row replaces the field's text, is inserted at the
// caret between blanks, or goes to a pick procedure.
#pragma once

#include <cstdint>
#include <functional>

#include <QWidget>

#include "carbon/controls/ctlbase.h"

class NXEditText;
class NXList;
class QScrollBar;
class QWheelEvent;

constexpr uint16_t kComboListStyle = 1;
constexpr uint16_t kComboDropDownStyle = 2;
constexpr uint16_t kComboReplaceMode = 4;
constexpr uint16_t kComboInsertMode = 8;

struct NXComboRecord;
using NXComboPickProc = void (*)(NXComboRecord* rec, int row);

// The record a combo box keeps (property "_cmB"/"_cbR").
struct NXComboRecord {
    ControlRef control = nullptr;
    NXEditText* edit = nullptr;
    NXList* list = nullptr;
    NXEditText* textEdit = nullptr;   // "than"
    NXList* listHandle = nullptr;     // "lhan"
    QWidget* dropWindow = nullptr;    // drop-down style only
    QScrollBar* scrollBar = nullptr;
    uint16_t flags = 0;
    NXComboPickProc pickProc = nullptr;
};

class NXComboBox : public QWidget, public nx_control_data {
public:
    explicit NXComboBox(QWidget* parent);
    ~NXComboBox() override;
    NXComboRecord rec;
    int buttonState = 1;   // 0 inactive, 1 active, 2 pressed

    OSStatus setData(ControlPartCode part, FourCharCode tag, size_t size, const void* data) override;
    OSStatus getData(ControlPartCode part, FourCharCode tag, size_t size, void* data, size_t* actual) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
};

// The record of a combo box (null for any other control).
NXComboRecord* combo_record_of(ControlRef c);

// Creates and shows a combo box: 0, or -50 for style flags with both or neither style (nothing is
// left behind).
OSStatus NXCreateComboBoxControl(WindowRef w, int x, int y, int width, int height, const char* initialText,
                                 uint16_t styleFlags, int listHeight, NXComboPickProc pickProc, ControlRef* out);
// Build the parts of the two styles (the control's bounds inset by 3); -50 when they do not fit.
OSStatus NXInitializeComboBoxListBox(WindowRef w, ControlRef c, uint16_t flags, NXComboPickProc pickProc,
                                     const char* text);
OSStatus NXInitializeComboBoxDropDown(WindowRef w, ControlRef c, uint16_t flags, NXComboPickProc pickProc,
                                      const char* text, int listHeight);
OSStatus NXComboBoxSetText(ControlRef c, const char* text);
// Clears the first selected row and selects row when it is 0 or more; answers row, or -1 for a
// control that is no combo box.
int NXCombobox_setvalue(ControlRef c, int row);
// 1 when the control (its super control tried first) is a combo box, which goes into *out.
int IsComboBox(ControlRef c, ControlRef* out);

ControlPartCode NXTrackComboBoxListBox(WindowRef w, ControlRef c, QPoint start, Qt::KeyboardModifiers mods);
ControlPartCode NXTrackComboBoxDropDown(WindowRef w, ControlRef c, QPoint start, Qt::KeyboardModifiers mods);
ControlPartCode NXTrackComboBoxPopup(WindowRef w, ControlRef c, QPoint start);
void NXHandleListBoxClick(WindowRef w, NXComboRecord* rec, ControlRef focused);
void NXDrawDropDownButton(ControlRef c, int drawState);
// Places and sizes the drop-down list for the field's place on the layout screen.
void NXPlaceComboBoxPopup(NXComboRecord* rec);

// The tracker of an open list reads events itself: mouse down 1, up 2, dragged 5, moved 9,
// cancel 7 (Escape, the application deactivated); the wheel scrolls the list and sets no state.
constexpr int kTrackMouseDown = 1, kTrackMouseUp = 2, kTrackMouseDragged = 5, kTrackMouseMoved = 9, kTrackCancel = 7;
void TrackMouseLocationAndKeydown(NXComboRecord* rec, QWidget* port, QPoint* pointOut, int* stateOut);
// Keeps the tracker's queue of events across its calls while another list is open.
class tracker_session {
public:
    tracker_session();
    ~tracker_session();
    tracker_session(const tracker_session&) = delete;
    tracker_session& operator=(const tracker_session&) = delete;

private:
    void* guard_;
};
// The same tracker for another list: the loss of control cancels, the wheel goes to wheel, the point
// is in port's coordinates (global without a port).
void TrackMouseLocationAndKeydown(QWidget* control, QWidget* port, QPoint* pointOut, int* stateOut,
                                  const std::function<void(const QWheelEvent&)>& wheel);
int scroll_wheel(const QWheelEvent* e, NXComboRecord* rec);
// Tests: after this many passes without an event the tracker cancels (0: it waits for ever).
void set_tracker_pass_limit(int passes);
