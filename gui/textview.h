// gui/textview.h: the view of a Results or Viewer window: draws the record's held lines, scrolls
// by whole rows, selects with the mouse, follows links and sends other keys to the Command window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QAbstractScrollArea>
#include <QFont>

struct wininfodf;
class QMenu;
class QPainter;
struct packaged_line;

class NXWinInfoView : public QAbstractScrollArea {
public:
    explicit NXWinInfoView(QWidget* parent = nullptr);
    ~NXWinInfoView() override;

    // Attaches a record (null detaches) and measures the font.
    void setWinInfo(wininfodf* wi, const QFont& font);
    wininfodf* winInfo() const { return wi_; }
    const QFont& font() const { return font_; }
    void setFont(const QFont& font);
    void resetFont() { setFont(font_); }

    // The row of line index L was stored: redrawn when it shows.
    void lineStored(int row);
    void setupScroll();
    void scrollCheck();
    void scrollEnd();
    void scrollHome();
    void scrollPageUp();
    void scrollPageDown();
    void scrollLineUp();
    void scrollLineDown();
    void selectAll();
    bool handleNavigationKey(QKeyEvent* e);
    int numRows() const;
    int numCols() const;
    // The view is scrolled to its end.
    bool atEnd() const;

    void setStatusText(int field, const std::string& text);
    // Where status texts, keys the view does not use and the window's geometry changes go.
    std::function<void(int field, const std::string& text)> status_sink;
    std::function<void(QKeyEvent* e)> forward_key;
    std::function<void()> metrics_changed;
    // The context menu (null without a record). Its copy, preference and print items send their
    // actions along the chain and are enabled when someone takes them.
    QMenu* menuForEvent(QPoint at);
    // The point at the centre of the cell (line index, column), in the view's coordinates.
    QPoint cellCentre(int line, int col) const;
    // Draws line indexes first..last at rows 0.. on the background, width pixels wide, without the
    // selection (a picture of the rows).
    void paintRows(QPainter& p, int first, int last, int width);
    // The plain text of line index L ("" when not held).
    std::string lineText(int index) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void drawLine(QPainter& p, const packaged_line* line, int index, int y);
    void drawCells(QPainter& p, const std::string& text, const unsigned char* runs, const std::vector<int>& cells,
                   int from, int to, int y, bool box, const QColor& colour);
    bool cellSelected(int line, int col) const;
    void updateScrollBar();

    // The font of a run (bold, italic, underlined) spaced so that every character advances
    // exactly one cell: plain and styled runs, the selection and the mouse share one grid.
    QFont cellFont(bool bold, bool italic, bool underline) const;

    wininfodf* wi_ = nullptr;
    QFont font_;
    QFont cell_fonts_[4];   // by bold + 2 * italic
    int ascent_ = 0;
    bool had_font_ = false;
};

// The selection tests of a record.
int wi_isinsellinerange(const wininfodf* wi, int line);
int wi_isinselcolrange(const wininfodf* wi, int col, int line);
// Text is placed by cells (tpl_cells): a UTF-8 character takes its display width, while
// selections and links keep byte columns. The byte column of line index under x, and the left
// edge of byte column col; past the text, a column a cell.
int wi_column_at(wininfodf* wi, int index, int x);
int wi_column_x(wininfodf* wi, int index, int col);
// The link under a point: its description in status field 0 and the pointing hand; 1 when found.
int wi_hittest(wininfodf* wi, int x, int y);
int wi_onwm_lbuttondown(wininfodf* wi, int x, int y);
void wi_onwm_mousemove(wininfodf* wi, int x, int y);
void wi_onwm_lbuttonup(wininfodf* wi, int newwindow, int x, int y);
