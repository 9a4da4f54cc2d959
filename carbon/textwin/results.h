// carbon/textwin/results.h: nexum-carbon's Results window: the record wins[0] drawn in cells by
// carbon's own view (rows of the line store, a status line, a scroll bar over the kept lines),
// output arrival with follow and fast scroll, paging keys, mouse selection, the copies and the
// sizing in whole cells.
#pragma once

#include <algorithm>
#include <string>

#include <QLabel>
#include <QPoint>
#include <QWidget>

#include "carbon/app/window_info.h"
#include "carbon/textwin/cells.h"
#include "carbon/textwin/draw.h"
#include "gui/winrec.h"

class QMenuBar;
class QScrollBar;
class QTimer;

namespace carbon {

class text_window;

// The text area: paints the rows of its record.
class text_area : public QWidget {
public:
    explicit text_area(text_window* owner, QWidget* parent);
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    text_window* owner_;
};

// The status line: the placard with its three fields (its text is the fields for the driver).
class status_line : public QLabel {
public:
    status_line(text_window* owner, QWidget* parent);
    void paintEvent(QPaintEvent* e) override;

private:
    text_window* owner_;
};

// A text window over a wininfodf record (the Results window; Viewers later).
class text_window : public wi_owner {
public:
    text_window(wininfodf* wi, window_info* rec);
    ~text_window() override;
    long render(const packaged_line* line, int code) override;
    void setupscroll() override;
    void resetfont() override;
    void statuschanged() override;
    void typedaheadchanged() override;
    int end_line() const;   // the output's rows and those typed ahead

    wininfodf* wi() const { return wi_; }
    window_info* rec() const { return rec_; }
    QWidget* window() const { return rec_->window; }
    text_area* area() const { return area_; }
    QScrollBar* scrollbar() const { return sb_; }
    cell_metrics metrics() const;
    int ascent() const { return ascent_; }
    int fontsize() const;
    const find_state& find() const { return find_; }
    // The text area's right and bottom edges (port coordinates).
    int textright() const;
    int textbottom() const;

    // Lays out after the window's size changed: rows and columns, the scroll bar, the status line.
    void wi_resizewindow();
    // The page's band in a window with more above it (a button bar) and below it (a find bar):
    // the text starts at top and stops reserve pixels above the status line.
    void set_band(int top, int reserve);
    // The scroll bar starts this many pixels above the band (and reaches one pixel below it).
    void set_scroll_lift(int pixels) { sb_lift_ = pixels; }
    // The window's copy of the menu bar at its top, above the band; its height (0 without one).
    void give_menu_bar();
    int bar_height() const;
    int band_top() const { return top_; }
    // Links followed into a new Viewer (Shift held at the release).
    void set_new_window_click(bool on) { newwin_ = on; }
    // Shows rows from the record's top line: the scroll bar follows, the page is drawn again.
    void show_top();
    // Scroll by part code (20-23), any other: to the scroll bar's value.
    void wi_onwm_vscroll(int part);
    int wi_scroll_wheel(int delta, bool control, bool option, bool command);
    // Batched scrolls of fast-scroll mode: the timer's action.
    void wi_scrollchk();
    // Paging keys (11, 12, 30, 31): 0 handled, -9874 not.
    int results_key_down(int ch);
    // One font step; 0, or -9874 at the limit.
    int wi_fontincdec(bool bigger);
    // Copy in mode 0-3 (nothing without a selection).
    void copy(int mode);
    void selectAll();
    // The button in text-area coordinates: pressed, moved while held (the drag timer repeats the
    // step on every pass until the button goes up), released.
    void pressed(int x, int y);
    void dragged(int x, int y);
    void released(int x, int y);
    // The steps of a click: down, a move (held or not), up.
    int lbuttondown(int x, int y);
    void mousemove(int x, int y, bool down);
    void lbuttonup(int x, int y);
    // The link under the mouse: its action in status field 0 and the pointing hand.
    void hover(int x, int y);
    // The size of the window's content for a user's resize, trimmed to whole cells.
    void userResize(int width, int height);
    // Zoom: out to the largest size in whole cells, or back.
    void zoom();
    // The scroll bar answers only while the window is in front.
    void activate(bool active);
    // Repaints rows: the pixel band [top, bottom).
    void repaint_band(int top, int bottom);
    // Paints the band with a painter.
    void paint(text_painter& p, int top, int bottom);

    // The area was painted: the next move moves pixels again.
    void painted();
    // Moves of the text asked for (for tests of the batching).
    static long pixel_moves;

private:
    void move_pixels(int lines);
    // The line whose row the pixels on screen start with: the top line less the scrolls the
    // fast-scroll timer still owes them. A paint before the timer fires draws the rows where the
    // unmoved pixels are, so that the move that follows leaves every row right.
    int pixel_top() const { return std::max(0, wi_->topline - wi_->pendlines); }
    void measure();
    void layout();
    int base() const { return wi_base(wi_); }

    wininfodf* wi_;
    window_info* rec_;
    text_area* area_ = nullptr;
    status_line* status_ = nullptr;
    QScrollBar* sb_ = nullptr;
    QFont font_;
    int ascent_ = 8;
    int measured_cw_ = 0;   // the cell width the font was last measured with
    int kept_height_ = 0;   // the height a run of font changes keeps (the user's, before them)
    int fitted_height_ = 0; // the height the last font change asked for
    QPoint kept_place_;     // the frame's top-left a run of font changes keeps (the user's)
    QPoint fitted_place_;   // the top-left the last font change asked for
    bool setting_ = false;
    bool moved_this_pass_ = false, whole_pending_ = false;
    bool button_down_ = false;
    int last_x_ = -1, last_y_ = -1;   // the last point a drag step saw
    int drag_x_ = 0, drag_y_ = 0;     // where the mouse is while the button is held
    void drag_pass();
    find_state find_;
    int top_ = 0, reserve_ = 0, sb_lift_ = 0;
    QMenuBar* menubar_ = nullptr;
    bool newwin_ = false;
    qdrect unzoomed_{};
    bool zoomed_ = false;
};

// Activates or deactivates the scroll bar of a text window's record.
void MyActivateWindow(wininfodf* wi, bool active);

// The Results window (made once; null in a batch run).
text_window* results_window();
void show_scrolltxt();

}  // namespace carbon
