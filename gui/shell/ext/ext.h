// gui/shell/ext/ext.h: small helpers on Qt's classes that every window uses: colours from 8- and
// 16-bit components, byte strings of controls, text views and menu items, menus found and enabled
// by tag (an action's data), pop-up menus over a view, window geometry, fades, the two cursors,
// line counting, and the silent or echoed command line typed into the keyboard ring.
#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

#include "gui/winrec.h"

class QAbstractItemView;
class QAction;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QPlainTextEdit;
class QWidget;

namespace nxext {

QColor colorWithUnsignedRed(unsigned red, unsigned green, unsigned blue, float alpha);
QColor colorWithRGBColor(const rgb16& c, float alpha);
unsigned unsignedRedComponent(const QColor& c);
unsigned unsignedGreenComponent(const QColor& c);
unsigned unsignedBlueComponent(const QColor& c);
QSize stringSize(const QFont& font, const QString& text);

const QCursor& watchCursor();
const QCursor& moveCursor();

// Rows: -1 or a row already selected leaves the selection; another row becomes the only one.
void selectRow(QAbstractItemView* view, int row);
int selectRowFromEvent(QAbstractItemView* view, const QMouseEvent* e);

bool lastCharIsNewline(const QString& s);
// The path's bytes (at most 499 with the terminator).
void getFileSystemRepresentation(const QString& s, char* buf);
// Types the line and an Enter into the keyboard ring, a key 255 first when echo is off.
bool execStringAndEcho(const QString& s, bool echo);
int totalLines(const QString& s);
// The 0-based line of position `location`.
int lineNumberRangeForRange(const QString& s, int location);

// Menus: an item's tag is its action's data (an int).
void setEnabled(QMenu* menu, bool enabled);
void itemWithTagSetSubmenuEnabled(QMenu* menu, int tag, bool enabled);
QAction* itemWithTagRecurse(QMenu* menu, int tag);
QMenu* submenuWithTag(QMenu* menu, int tag, bool recurse);
// Shows the menu over the view and waits until it closes; a pull-down's blank first item is
// taken out again, so the menu ends as it was.
void popUpMenu(QMenu* menu, QWidget* view, bool pullsDown);
QAction* insertItemWithCString(QMenu* menu, const char* title, int index);
QAction* addItemWithCString(QMenu* menu, const char* title);
bool getMenuItemAsCString(QMenu* menu, char* buf, int index, int maxlen);
void removeAllItems(QMenu* menu);

// Controls and text views as byte strings (at most maxlen bytes with the terminator).
void getCStringValue(const QLineEdit* c, char* buf, int maxlen);
void setCStringValue(QLineEdit* c, const char* text);
void getCString(const QPlainTextEdit* t, char* buf, int maxlen);
void setCString(QPlainTextEdit* t, const char* text);
void smartInsertText(QPlainTextEdit* t, const QString& s);

// Windows.
QSize nonContentSize(const QWidget* window);
QRect frameForView(const QWidget* window, const QWidget* view);
void fadeIn(QWidget* window);
void fadeOut(QWidget* window);
// Ends a fade under way, leaving the window at its present opacity.
void stopFade(QWidget* window);

}  // namespace nxext
