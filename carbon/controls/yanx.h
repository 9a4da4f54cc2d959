// carbon/controls/yanx.h: the multi-line text control: a plain-text editor with the behaviour of
// an edit field: keyboard focus by click and Tab, Return pressing the window's default button, the
// Edit menu's commands and states, an undo state that can be cleared, and data by four-character
// tags ('text', 'selc', 'cfst', 'selt', 'tsel', 'txob', 'ftab', 'fdrw', 'rdpm', 'pcpy', 'ccnt',
// 'tabs'). 'cfst' and 'selt' hand out a new std::string that the caller deletes.
#pragma once

#include <cstdint>

#include <QPlainTextEdit>

#include "carbon/controls/ctlbase.h"

constexpr uint32_t kTXNWantVScrollBarMask = 0x8;
constexpr uint32_t kTXNSingleLineOnlyMask = 0x20000;
constexpr uint32_t kYANXScrollOptions = 0x808;
constexpr uint32_t kYANXEditOptions = 0x26800;

class NXYanx : public QPlainTextEdit, public nx_control_data {
public:
    NXYanx(QWidget* parent, uint32_t frameOptions);
    void attach(uint32_t frameOptions);

    OSStatus setData(ControlPartCode part, FourCharCode tag, size_t size, const void* data) override;
    OSStatus getData(ControlPartCode part, FourCharCode tag, size_t size, void* data, size_t* actual) override;

    bool focused() const;
    bool active() const { return active_; }
    bool focusRingShown() const { return ringShown_; }
    bool singleLine() const { return singleLine_; }
    // The text object's change count: the document's revision at the last edit.
    int changeCount() const;
    // A field one line high: the document's margin kept small enough (at most its usual 4) that a
    // line of the field's font fits its height, so that what hangs below the baseline (an
    // underscore) is not cut off; kept as the field is resized or its font changes.
    void setFitsOneLine(bool on);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void registerCommands();
    void fitOneLine();
    void setTextActivation(bool on);
    void redrawFocusOutline();
    bool copyBlocked() const { return copyBlock_ && *copyBlock_; }
    bool hasSelection() const { return textCursor().hasSelection(); }
    void copyCmd();
    void cutCmd();
    void pasteCmd();

    bool singleLine_ = false;
    bool active_ = true;
    bool textActive_ = false;
    bool tabMovesFocus_ = true;
    bool drawFocusRing_ = true;
    bool ringShown_ = false;
    const unsigned char* copyBlock_ = nullptr;
    int cleanCount_ = 0;
    int16_t tabWidth_ = 0;
    bool fitsOneLine_ = false;
};

OSStatus CreateYANXControl(WindowRef w, const qdrect& bounds, ControlRef* out);
// The bounds inset by 4 on every side, one line.
OSStatus CreateYANXEditControl(WindowRef w, const qdrect& bounds, ControlRef* out);
// Gives a text control the frame options again (its record reset); -50 for any other control.
OSStatus YANXControlAttachToExistingControl(ControlRef c, uint32_t frameOptions);
// Two offsets, start and end.
OSStatus SetYANXControlSelection(ControlRef c, const int32_t range[2]);
// Undo stays disabled until the next change.
OSStatus SetYANXControlClearUndo(ControlRef c);

// The Edit menu's items this control answers (Undo, Redo, Cut, Copy, Paste, Clear, Select All),
// added to the menu bar's Edit menu where missing.
void carbon_edit_menu_items();
