// carbon/app/dlgitems.h: the values and texts of a dialog's items, found by item or control
// number (the widget's object name), and the OK/Cancel ending of a modal dialog.
#pragma once

class QDialog;
class QWidget;

// The control of an item number below the dialog (null when none).
QWidget* dialog_item(QWidget* dialog, int item);
// A check box or radio button's state, a slider's or spin box's value, a pop-up's item (from 1).
QWidget* SetDialogItemValue(QWidget* dialog, int item, int value);
int GetDialogItemValue(QWidget* dialog, int item);
// Text controls (fields, static texts, multi-line texts) exchange their text; for any other
// control the buffer is only emptied and setting leaves it alone.
void GetControlItemCString(QWidget* control, char* buf, int size);
QWidget* GetDialogItemCString(QWidget* dialog, int item, char* buf, int size);
void SetControlItemCString(QWidget* control, const char* text);
QWidget* SetDialogItemCString(QWidget* dialog, int item, const char* text);
// As above, the control found by number below a view; getting leaves the buffer as it was when
// there is none.
QWidget* GetControlByIDCString(QWidget* view, int number, char* buf, int size);
QWidget* SetControlByIDCString(QWidget* view, int number, const char* text);
void GetControlTitleCString(QWidget* control, char* buf, int size);
void SetControlTitleCString(QWidget* control, const char* text);
// Buttons 1 (OK: result 1) and 2 (Cancel: result 0) end the dialog's modal loop.
void GlobalHandleDialogOKCancel(QDialog* dialog, unsigned char* result);
