// carbon/controls/constructors.h: the one family of constructors every window and dialog of
// nexum-carbon makes its controls with (each answers its creation status and leaves the new control
// hidden and unembedded in its last argument), the widgets behind them, and the functions on the
// rows of list boxes and of combo boxes' list parts.
#pragma once

#include <cstdint>
#include <string>

#include <QLineEdit>
#include <QPicture>
#include <QPushButton>
#include <QToolButton>

#include "carbon/controls/ctlbase.h"

class QButtonGroup;
class QTimer;
class QMenu;

// An edit field's validation procedure, called after every change of its text.
using ControlEditTextValidationProcPtr = void (*)(ControlRef);
struct ControlEditTextSelectionRec {
    int16_t selStart = 0;
    int16_t selEnd = 0;
};

// The edit field: also its own text record (tag "than"). Offsets are characters.
class NXEditText : public QLineEdit, public nx_control_data {
public:
    explicit NXEditText(QWidget* parent = nullptr);
    OSStatus setData(ControlPartCode part, FourCharCode tag, size_t size, const void* data) override;
    OSStatus getData(ControlPartCode part, FourCharCode tag, size_t size, void* data, size_t* actual) override;

    // The text record's calls; changes made through them call no validation procedure (their
    // caller calls it once when done).
    std::string bytes() const;
    void teSetText(const std::string& bytes);
    void teSetSelect(int start, int end);
    void teDelete();
    void teInsert(const std::string& bytes);
    int selStart() const;
    int selEnd() const;
    void teSelView();
    void invokeValidation();
    ControlEditTextValidationProcPtr validation() const { return vali_; }

private:
    ControlEditTextValidationProcPtr vali_ = nullptr;
    int quiet_ = 0;
};

// The non-editable pop-up: a button that owns its menu (tag "mhan"); the value is the 1-based
// item, the minimum 1 (0 while the menu is empty or nothing is chosen).
class NXPopupButton : public QPushButton, public nx_control_data {
public:
    explicit NXPopupButton(QWidget* parent = nullptr);
    QMenu* popupMenu() const { return menu_; }
    int value() const { return value_; }
    void setValue(int v);
    int minimum() const { return 1; }
    OSStatus setData(ControlPartCode part, FourCharCode tag, size_t size, const void* data) override;
    OSStatus getData(ControlPartCode part, FourCharCode tag, size_t size, void* data, size_t* actual) override;

private:
    QMenu* menu_;
    int value_ = 0;
};

// Two arrows over a 32-bit value, minimum, maximum and increment; the action procedure receives
// part 20 (up) or 21 (down) while a click is tracked.
using ControlActionProcPtr = void (*)(ControlRef, ControlPartCode);
class NXLittleArrows : public QWidget {
public:
    explicit NXLittleArrows(QWidget* parent = nullptr);
    int32_t value = 0, minimum = 0, maximum = 0, increment = 1;
    ControlActionProcPtr action = nullptr;
    // One step of a tracked click on a part: the action procedure, else the value moves.
    void track(ControlPartCode part);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QTimer* repeat_;
    ControlPartCode held_ = 0;
};

// A bevel button whose content is a picture the caller replaces (started empty).
class NXColorButton : public QToolButton {
public:
    explicit NXColorButton(QWidget* parent = nullptr) : QToolButton(parent) {}
    QPicture picture;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// A radio group: the radio buttons embedded in it switch one another.
class NXRadioGroup : public QWidget {
public:
    explicit NXRadioGroup(QWidget* parent = nullptr);
    QButtonGroup* group() const { return group_; }

protected:
    void childEvent(QChildEvent* e) override;

private:
    QButtonGroup* group_;
};

OSStatus NXCreateEditTextControl(WindowRef w, int x, int y, int width, int height, const char* text, bool isPassword,
                                 ControlRef* out);
OSStatus NXCreateListBoxControl(WindowRef w, int x, int y, int width, int height, int rows, bool hasVerticalScrollBar,
                                ControlRef* out, bool multiSelect);
OSStatus NXCreateCheckBoxControl(WindowRef w, int x, int y, int width, int height, const char* title,
                                 int32_t initialValue, bool asGroupBox, ControlRef* out);
OSStatus NXCreatePushButtonControl(WindowRef w, int x, int y, int width, int height, const char* title, bool bevel,
                                   ControlRef* out);
OSStatus NXCreateIconButtonControl(WindowRef w, int x, int y, int width, int height, int iconId, ControlRef* out);
OSStatus NXCreateStaticTextControl(WindowRef w, int x, int y, int width, int height, const char* text,
                                   ControlRef* out);
OSStatus NXCreateGroupBoxControl(WindowRef w, int x, int y, int width, int height, const char* title,
                                 ControlRef* out);
OSStatus NXCreateRadioGroupControl(WindowRef w, int x, int y, int width, int height, ControlRef* out);
OSStatus NXCreateRadioButtonControl(WindowRef w, int x, int y, int width, int height, const char* title,
                                    int32_t initialValue, ControlRef* out);
OSStatus NXCreateColorButtonControl(WindowRef w, int x, int y, int width, int height, ControlRef* out);
OSStatus NXCreateSpinnerControl(WindowRef w, int x, int y, int width, int height, int32_t value, int32_t minimum,
                                int32_t maximum, int32_t increment, ControlRef* out);
OSStatus NXCreateDropdownListControl(WindowRef w, int x, int y, int width, int height, const char* title,
                                     ControlRef* out);

// Rows of a list box or of a combo box's list part. A text that would bring the list's texts past
// 32,000 bytes is refused with -108.
constexpr size_t kListTextLimit = 32000;
OSStatus NXListControlInsertItem(ControlRef c, const char* text, int32_t* row);
OSStatus NXListControlDeleteItem(ControlRef c, const char* text, int32_t row);
OSStatus NXListControlDeleteRow(ControlRef c, int32_t row);
void NXListControlDelRows(ControlRef c, int32_t row);
OSStatus NXListControlSelectItem(ControlRef c, int32_t row);
int32_t NXListControlGetSelectedItem(ControlRef c);
int32_t NXListControlGetRows(ControlRef c);
// The buffer has room for bufferLength + 1 bytes.
int NXListControlGetRowText(ControlRef c, int32_t row, int32_t column, char* buffer, int32_t bufferLength);
