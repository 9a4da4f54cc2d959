// carbon/controls/listmgr.h: the one-column list of nexum-carbon's list boxes. One widget is both
// the list box control and its list record (what the data tag "lhan" hands out): rows of byte
// texts with their total byte count, selection flags (0x80 only one row, 0x02 a click on empty
// space keeps the selection), a cell height, the visible range, an active flag, drawing on or off
// and an optional vertical scroll bar. The row operations and the list utilities work on it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <QListView>

#include "carbon/controls/ctlbase.h"

class QScrollBar;
class nx_list_model;

constexpr uint8_t lOnlyOne = 0x80;
constexpr uint8_t lNoNilHilite = 0x02;

struct Cell {
    int h = 0;   // column
    int v = 0;   // row
};

class NXList : public QListView, public nx_control_data {
public:
    explicit NXList(QWidget* parent = nullptr);
    ~NXList() override;

    int rowCount() const { return static_cast<int>(rows_.size()); }
    const std::string& rowText(int row) const { return rows_[static_cast<size_t>(row)]; }
    size_t dataBytes() const { return bytes_; }
    uint8_t selFlags() const { return selFlags_; }
    void setSelFlags(uint8_t flags);
    int cellHeight() const { return cellHeight_; }
    void setCellHeight(int h);
    bool isListActive() const { return active_; }
    bool hasVScroll() const { return hasVScroll_; }
    void setHasVScroll(bool has);
    // Scroll bars shown and enabled as the list's state says (hidden when forced so).
    void setScrollBarsShown(bool shown);
    bool scrollBarsShown() const { return barsShown_; }

    // The row operations (rows from 0; at is clamped into the list).
    int addRows(int count, int at);
    void delRows(int count, int at);   // count 0: all rows
    void setCell(int row, const std::string& text);
    bool isSelected(int row) const;
    void setSelected(int row, bool on);
    int firstVisible() const;
    int visibleRows() const;           // rows the view has room for (a partly shown row counts)
    void scrollRows(int dv);
    // The view: the rows' area in the window's coordinates.
    qdrect viewRect() const;

    OSStatus setData(ControlPartCode part, FourCharCode tag, size_t size, const void* data) override;
    OSStatus getData(ControlPartCode part, FourCharCode tag, size_t size, void* data, size_t* actual) override;

    // Called after a click has chosen a row (list boxes of combo boxes apply it).
    std::function<void()> onRowClicked;

    friend void LActivate(bool act, NXList* list);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    nx_list_model* model_;
    std::vector<std::string> rows_;
    size_t bytes_ = 0;
    uint8_t selFlags_ = 0;
    int cellHeight_ = 16;
    bool active_ = true;
    bool hasVScroll_ = true;
    bool barsShown_ = true;
    bool pressedOnRow_ = false;
    friend class nx_list_model;
};

using ListHandle = NXList*;

// The List Manager's calls on the list.
int LAddRow(int count, int at, ListHandle list);
void LDelRow(int count, int at, ListHandle list);
void LSetCell(const void* data, int len, Cell cell, ListHandle list);
// Copies at most *len bytes and sets *len to the bytes copied; false for no such cell.
bool LGetCell(void* data, int* len, Cell cell, ListHandle list);
// The first cell at or after *cell whose text equals the data; false when none.
bool LSearch(const void* data, int len, Cell* cell, ListHandle list);
// The first selected cell at or after *cell; false when none.
bool LGetSelect(bool next, Cell* cell, ListHandle list);
void LSetSelect(bool on, Cell cell, ListHandle list);
void LAutoScroll(ListHandle list);
void LSize(int width, int height, ListHandle list);
void LSetDrawingMode(bool on, ListHandle list);
void LActivate(bool act, ListHandle list);
void LScroll(int dh, int dv, ListHandle list);
// Visible cells (top = first visible row, bottom = one past the last the view has room for).
qdrect GetListVisibleCells(ListHandle list);
QScrollBar* GetListVerticalScrollBar(ListHandle list);
// The list of a list box (or of a combo box's list part); null when none.
ListHandle list_of_control(ControlRef c);

// The list utilities.
ListHandle MyLNew(const qdrect& view, const qdrect& dataBounds, QSize cellSize, int proc, WindowRef window,
                  bool drawIt, bool hasGrow, bool scrollHoriz, bool scrollVert);
void MyLActivate(bool act, ListHandle list);
void InvalCell(Cell cell, ListHandle list, WindowRef window);
void MyLScroll(int rows, ListHandle list, WindowRef window);
bool PtInListCell(QPoint pt, ListHandle list);
void set_drawing_mode(bool on, ControlRef c);

// What the tests count: scrolls of the bits, whole-view repaints, cells invalidated.
struct list_counters {
    int scrolls = 0;
    int full_redraws = 0;
    int cells_invalidated = 0;
};
list_counters& list_test_counters();
