// carbon/cmdwin/cmdwin.h: nexum-carbon's Command window: one plain text field of at most 32,767
// characters whose Return types the text and a carriage return into the keyboard ring; recall
// from the review ring, function keys, Tab completion, Shift with paging keys for the Results
// window, paste and drops with Tabs as blanks, smart blanks for inserted names.
#pragma once

#include <QColor>
#include <QPlainTextEdit>

#include "carbon/app/window_info.h"

class QKeyEvent;

namespace carbon {

// The text limit of the field.
constexpr int command_limit = 32767;

class command_field : public QPlainTextEdit {
public:
    explicit command_field(QWidget* parent);
    int roc() const { return roc_; }
    void keyPressEvent(QKeyEvent* e) override;
    // Inserts at the insertion point (the selection replaced), blanks around it when smart.
    void insert_smart(const QString& text, bool smart);
    // A drop of text at offset at: from this field (inside) it moves the selection unless Option
    // is held; false for a drop onto the selection itself.
    bool drop_text(int at, const QString& text, bool inside, bool option);
    // Tabs as blanks, only the first line when single.
    static QString dropped_text(QString text, bool single_line);

protected:
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QMenu* build_menu();
    void recall_older();
    void recall_newer();
    void function_key(int n);
    void complete();
    void keep_limit();
    int roc_ = -1;
};

command_field* command_window();
// A key typed in another window goes to the Command window.
void command_window_key(QKeyEvent* e);
// Paste chosen in another window pastes here.
void command_window_paste();
// The text a drop of text at offset at of field text gives (smart blanks; a move removes the
// dragged selection [s0, s1) first): the new text and the inserted range.
struct drop_result {
    QString text;
    int start = 0, end = 0;
};
drop_result drop_into(const QString& field, int at, const QString& dropped, bool move, int s0, int s1);

// Zoom of the Command window. Its ideal content is 80 columns of the default font (char_width)
// plus the scroll-bar column and 6 pixels wide and min_height (32 unless the font needs more)
// high, at the window's corner moved into the available area: that is its standard state. In
// the standard state it zooms in to the user's bounds (none: it stays); otherwise it zooms out
// to the standard state and the bounds before become the user's.
struct zoom_result {
    qdrect bounds;
    bool in = false;
};
zoom_result command_zoom(const qdrect& current, const qdrect* user, const qdrect& avail, int char_width,
                         int scrollbar, int min_height);
// The ideal height of the Command window's content.
constexpr int command_zoom_height = 32;
}  // namespace carbon
// Selects characters start to end of the Command window's text (offsets past the end: its end).
void select_text_command_window(int start, int end);
namespace carbon {
// Zooms the Command window (the window's 'zoom' command).
void command_window_zoom();
// The one-pixel line between the text and the scroll-bar column, from the grow box's corner up
// to the top, tells whether the window is in front.
QColor command_divider_colour(bool active);

}  // namespace carbon

// Makes the Command window (once), with the Review and Variables windows it borrows.
void setupCommandWindow();
// The Command window in the font its settings now name.
void ResetCommandWindow();
