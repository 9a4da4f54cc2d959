// carbon/controls/listmgr.cpp: the list record and widget, the List Manager's row operations and
// the list utilities (inactive lists behind the front window, long scrolls, hit tests).
#include "carbon/controls/listmgr.h"

#include <algorithm>
#include <cstring>

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>

#include "carbon/controls/combobox.h"

class nx_list_model : public QAbstractListModel {
public:
    explicit nx_list_model(NXList* list) : QAbstractListModel(list), list_(list) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : list_->rowCount(); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= list_->rowCount()) return {};
        if (role == Qt::DisplayRole) return QString::fromUtf8(list_->rowText(index.row()).c_str());
        if (role == Qt::SizeHintRole) return QSize(1, list_->cellHeight());
        return {};
    }
    void insert(int at, int count)
    {
        beginInsertRows({}, at, at + count - 1);
        list_->rows_.insert(list_->rows_.begin() + at, static_cast<size_t>(count), std::string());
        endInsertRows();
    }
    void remove(int at, int count)
    {
        beginRemoveRows({}, at, at + count - 1);
        for (int r = at; r < at + count; ++r) list_->bytes_ -= list_->rows_[static_cast<size_t>(r)].size();
        list_->rows_.erase(list_->rows_.begin() + at, list_->rows_.begin() + at + count);
        endRemoveRows();
    }
    void changed(int row) { dataChanged(index(row), index(row)); }

private:
    NXList* list_;
};

NXList::NXList(QWidget* parent) : QListView(parent), model_(new nx_list_model(this))
{
    setModel(model_);
    setUniformItemSizes(true);
    setSpacing(0);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelFlags(lOnlyOne | lNoNilHilite);
}

NXList::~NXList() = default;

void NXList::setSelFlags(uint8_t flags)
{
    selFlags_ = flags;
    setSelectionMode((flags & lOnlyOne) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

void NXList::setCellHeight(int h)
{
    cellHeight_ = h > 0 ? h : 16;
    model_->layoutChanged();
}

void NXList::setHasVScroll(bool has)
{
    hasVScroll_ = has;
    setScrollBarsShown(barsShown_);
}

void NXList::setScrollBarsShown(bool shown)
{
    barsShown_ = shown;
    setVerticalScrollBarPolicy(hasVScroll_ && shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

int NXList::addRows(int count, int at)
{
    if (count <= 0) return -1;
    at = std::clamp(at, 0, rowCount());
    model_->insert(at, count);
    return at;
}

void NXList::delRows(int count, int at)
{
    if (count == 0) {
        if (rowCount()) model_->remove(0, rowCount());
        return;
    }
    if (at < 0 || at >= rowCount() || count < 0) return;
    model_->remove(at, std::min(count, rowCount() - at));
}

void NXList::setCell(int row, const std::string& text)
{
    if (row < 0 || row >= rowCount()) return;
    std::string& r = rows_[static_cast<size_t>(row)];
    bytes_ = bytes_ - r.size() + text.size();
    r = text;
    model_->changed(row);
}

bool NXList::isSelected(int row) const
{
    return row >= 0 && row < rowCount() && selectionModel()->isSelected(model_->index(row));
}

void NXList::setSelected(int row, bool on)
{
    if (row < 0 || row >= rowCount()) return;
    QItemSelectionModel::SelectionFlags f = on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    if (on && (selFlags_ & lOnlyOne)) f = QItemSelectionModel::ClearAndSelect;
    selectionModel()->select(model_->index(row), f);
    if (on) selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::NoUpdate);
}

int NXList::firstVisible() const { return verticalScrollBar()->value(); }

// From the frame inward: a hidden list has laid out no viewport yet.
int NXList::visibleRows() const { return (contentsRect().height() + cellHeight_ - 1) / cellHeight_; }

void NXList::scrollRows(int dv) { verticalScrollBar()->setValue(verticalScrollBar()->value() + dv); }

qdrect NXList::viewRect() const
{
    QWidget* vp = viewport();
    QPoint tl = vp->mapTo(window(), QPoint(0, 0));
    return {tl.y(), tl.x(), tl.y() + vp->height(), tl.x() + vp->width()};
}

OSStatus NXList::setData(ControlPartCode, FourCharCode, size_t, const void*) { return errDataNotSupported; }

OSStatus NXList::getData(ControlPartCode, FourCharCode tag, size_t size, void* data, size_t* actual)
{
    if (tag != fourcc("lhan")) return errDataNotSupported;
    if (size != sizeof(ListHandle)) return paramErr;
    ListHandle self = this;
    std::memcpy(data, &self, sizeof self);
    if (actual) *actual = sizeof self;
    return noErr;
}

void NXList::mousePressEvent(QMouseEvent* e)
{
    // A click below the rows keeps the selection.
    pressedOnRow_ = indexAt(e->position().toPoint()).isValid();
    if (!pressedOnRow_) {
        e->accept();
        return;
    }
    QListView::mousePressEvent(e);
}

void NXList::mouseReleaseEvent(QMouseEvent* e)
{
    QListView::mouseReleaseEvent(e);
    if (pressedOnRow_ && onRowClicked) onRowClicked();
    pressedOnRow_ = false;
}

// ---- the List Manager's calls ------------------------------------------------------------------

int LAddRow(int count, int at, ListHandle list) { return list ? list->addRows(count, at) : -1; }

void LDelRow(int count, int at, ListHandle list)
{
    if (list) list->delRows(count, at);
}

void LSetCell(const void* data, int len, Cell cell, ListHandle list)
{
    if (!list || cell.h != 0) return;
    list->setCell(cell.v, std::string(static_cast<const char*>(data), static_cast<size_t>(std::max(len, 0))));
}

bool LGetCell(void* data, int* len, Cell cell, ListHandle list)
{
    if (!list || cell.h != 0 || cell.v < 0 || cell.v >= list->rowCount()) return false;
    const std::string& t = list->rowText(cell.v);
    int n = std::min(*len, static_cast<int>(t.size()));
    std::memcpy(data, t.data(), static_cast<size_t>(n));
    *len = n;
    return true;
}

bool LSearch(const void* data, int len, Cell* cell, ListHandle list)
{
    if (!list) return false;
    std::string want(static_cast<const char*>(data), static_cast<size_t>(std::max(len, 0)));
    for (int r = std::max(cell->v, 0); r < list->rowCount(); ++r) {
        if (list->rowText(r) == want) {
            *cell = {0, r};
            return true;
        }
    }
    return false;
}

bool LGetSelect(bool next, Cell* cell, ListHandle list)
{
    if (!list) return false;
    if (!next) return list->isSelected(cell->v);
    for (int r = std::max(cell->v, 0); r < list->rowCount(); ++r) {
        if (list->isSelected(r)) {
            *cell = {0, r};
            return true;
        }
    }
    return false;
}

void LSetSelect(bool on, Cell cell, ListHandle list)
{
    if (list) list->setSelected(cell.v, on);
}

void LAutoScroll(ListHandle list)
{
    Cell c;
    if (!list || !LGetSelect(true, &c, list)) return;
    list->scrollTo(list->model()->index(c.v, 0));
}

void LSize(int width, int height, ListHandle list)
{
    if (list) list->resize(width, height);
}

void LSetDrawingMode(bool on, ListHandle list)
{
    if (!list) return;
    list->setUpdatesEnabled(on);
    list->viewport()->setUpdatesEnabled(on);
}

void LActivate(bool act, ListHandle list)
{
    if (!list) return;
    list->active_ = act;
    if (QScrollBar* b = list->verticalScrollBar()) b->setEnabled(act);
    if (act) list->setScrollBarsShown(true);
}

void LScroll(int, int dv, ListHandle list)
{
    if (list) list->scrollRows(dv);
}

qdrect GetListVisibleCells(ListHandle list)
{
    if (!list) return {};
    int top = list->firstVisible();
    return {top, 0, top + list->visibleRows(), 1};
}

QScrollBar* GetListVerticalScrollBar(ListHandle list) { return list ? list->verticalScrollBar() : nullptr; }

ListHandle list_of_control(ControlRef c)
{
    if (!c) return nullptr;
    if (auto* rec = combo_record_of(c)) c = rec->list;
    ListHandle l = nullptr;
    if (GetControlData(c, 0, fourcc("lhan"), sizeof l, &l, nullptr) != noErr) return nullptr;
    return l;
}

// ---- the list utilities ------------------------------------------------------------------------

list_counters& list_test_counters()
{
    static list_counters c;
    return c;
}

ListHandle MyLNew(const qdrect& view, const qdrect& dataBounds, QSize cellSize, int, WindowRef window, bool drawIt,
                  bool, bool, bool scrollVert)
{
    auto* list = new NXList(window);
    list->setFrameShape(QFrame::NoFrame);
    list->setHasVScroll(scrollVert);
    list->setCellHeight(cellSize.height() > 0 ? cellSize.height() : list->fontMetrics().height());
    int bar = scrollVert ? list->verticalScrollBar()->sizeHint().width() : 0;
    // The scroll bar lies outside the view, at its right.
    list->setGeometry(view.left, view.top, view.width() + bar, view.height());
    if (dataBounds.bottom > dataBounds.top) list->addRows(dataBounds.bottom - dataBounds.top, 0);
    LSetDrawingMode(drawIt, list);
    if (window != FrontNonFloatingWindow()) {
        LActivate(false, list);
        list->setScrollBarsShown(false);
    }
    list->show();
    return list;
}

void MyLActivate(bool act, ListHandle list)
{
    if (!list || act == list->isListActive()) return;
    LActivate(act, list);
    WindowRef window = list->window();
    if (!window) return;
    qdrect vis = GetListVisibleCells(list);
    for (int r = vis.top; r < vis.bottom && r < list->rowCount(); ++r)
        if (list->isSelected(r)) InvalCell({0, r}, list, window);
}

void InvalCell(Cell cell, ListHandle list, WindowRef)
{
    if (!list) return;
    int top = (cell.v - list->firstVisible()) * list->cellHeight();
    list->viewport()->update(0, top, list->viewport()->width(), list->cellHeight());
    ++list_test_counters().cells_invalidated;
}

void MyLScroll(int rows, ListHandle list, WindowRef)
{
    if (!list) return;
    long pixels = static_cast<long>(rows) * list->cellHeight();
    if (pixels < 0) pixels = -pixels;
    if (pixels >= 16384) {
        // Past the range of 16-bit coordinates: no scrolled bits, one repaint of the view.
        bool was = list->viewport()->updatesEnabled();
        LSetDrawingMode(false, list);
        LScroll(0, rows, list);
        LSetDrawingMode(was, list);
        list->viewport()->update();
        ++list_test_counters().full_redraws;
        return;
    }
    LScroll(0, rows, list);
    ++list_test_counters().scrolls;
}

bool PtInListCell(QPoint pt, ListHandle list)
{
    if (!list) return false;
    qdrect v = list->viewRect();
    if (pt.x() < v.left || pt.x() >= v.right || pt.y() < v.top || pt.y() >= v.bottom) return false;
    int first = list->firstVisible();
    bool lastVisible = list->rowCount() <= first + list->visibleRows();
    return !lastVisible || pt.y() - v.top <= list->cellHeight() * (list->rowCount() - first);
}

void set_drawing_mode(bool on, ControlRef c)
{
    ListHandle l = nullptr;
    if (!c || GetControlData(c, 0, fourcc("lhan"), sizeof l, &l, nullptr) != noErr || !l) return;
    LSetDrawingMode(on, l);
    if (on) Draw1Control(c);
}
