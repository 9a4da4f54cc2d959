// carbon/app/window_info.h: every window of nexum-carbon carries a record of its kind, which
// points at the kind's settings in gPrefs; windows are found by kind, front to back.
#pragma once

#include <cstdint>

#include "carbon/app/placement.h"
#include "carbon/app/prefs.h"

class QMenu;
class QPoint;
class QScrollBar;
class QTimer;
class QWidget;

struct window_info {
    QWidget* window = nullptr;
    int32_t kind = -1;
    QTimer* timer = nullptr;
    QTimer* dragTimer = nullptr;
    QScrollBar* vScroll = nullptr;
    QScrollBar* hScroll = nullptr;
    QMenu* contextMenu = nullptr;
    void* printSession = nullptr;
    void* pageFormat = nullptr;
    carbon::window_prefs* settings = nullptr;
    void* owner = nullptr;   // what the window shows, set by the window's own code
};

// Clears every member but kind.
void InitializeWindowInfo(window_info* wi);
// The record attached to a window (null without one) and its kind (-1 without one).
window_info* GetWindowInfo(QWidget* window);
int MyGetWindowKind(QWidget* window);
// The frontmost window of a kind, and the next one behind a window (null when none).
QWidget* MyGetFrontMostWindowOfKind(int kind);
QWidget* MyGetNextWindowOfKind(QWidget* window, int kind);

// A top-level window at the kind's saved bounds, with its font, the record attached; 0.
int MyNewWindow(window_info* wi, const char* title, int kind);
// Detaches and disposes of the window; the record is cleared (kind kept).
void MyDisposeWindow(window_info* wi);

// Showing and hiding keep the kind's visible setting; showing keeps windows below the anchored
// toolbar.
void MyShowWindow(QWidget* window);
void MyShowWindowImmediate(QWidget* window);
void MyHideWindow(QWidget* window);
void MyCheckOverToolBar(QWidget* window);
// A new window, not yet shown, placed by the program: its whole frame moved onto the screen, so
// its title bar can be taken whatever place the preferences kept. With clear_of_command, one that
// would stand over the Command window ends above it where two thirds of its height remain, else
// moves (shrunk if it must) into a gap clear of it where the screen has one: what is typed there
// stays in sight.
void place_new_window(QWidget* window, bool clear_of_command);
// A window the user has moved, snapped where it rests to the screen's edges and the program's other
// shown windows (MySnapWindow with "snapwindows" and "windowgap"; Option, Qt's Alt, held: none).
// Qt tells of a move only once it happened, so the caller moves the window afterwards: true with the
// content's new top-left when it snaps.
bool snap_user_moved_window(QWidget* window, QPoint* content_top_left);
// Places the window's copy of the menu bar across its top (made at the first call) and returns
// its height: the band the window's own controls stand below.
int place_window_menu_bar(QWidget* window);
// That band's height as last placed (0 for a window without the bar).
int window_menu_band(const QWidget* window);
// The window's close button, as the window system would press it; nothing for null.
void closewinevt(QWidget* window);
// Entering or leaving the Data Editor's or graph editor's modal state.
void make_nexum_modal(bool modal, bool keep_graph_buttons);
// The kind's font size one step larger or smaller, within 6 to 24; the window redraws.
void IncremementWindowFontSize(window_info* wi, bool larger);

// Cursor codes: 1 I-beam, 4 watch (sets WAITCURSOR), 200 pointing hand, -1234 arrow, any other
// the cursor of that number (the arrow here).
extern short current_cursor;
extern unsigned char WAITCURSOR;
void MySetCursor(short code);
// 0 for the four theme codes, 1 for any other; the code in *code when asked.
int MyGetCursor(short* code);

// A fatal start-up error: the message in a stop alert, then the end of the program.
[[noreturn]] void DoError(const char* message);

// Scroll bars: the standard and the small (floating windows) width, and their rectangles in a
// window's port bounds.
int GetScrollBarWidth();
int GetSmallScrollBarWidth();
qdrect CalcScrollV(const qdrect& port, bool floating);
qdrect CalcScrollH(const qdrect& port, bool floating);
qdrect AdjustForScrollRB(const qdrect& in, bool floating, bool at_right, bool at_bottom);
