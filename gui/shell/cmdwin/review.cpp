// gui/shell/cmdwin/review.cpp: the generic list table and the Review window: one row per command run,
// numbered, with the return code of a failed one in red; rows go back to the Command window, run
// again, are copied, dragged, deleted or saved as a do-file.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include "engine/base/frontend.h"
#include "engine/files/files.h"
#include "engine/interp/interp_state.h"
#include "gui/actions.h"
#include "gui/alerts.h"
#include "gui/app.h"
#include "gui/columns.h"
#include "gui/driver.h"
#include "gui/frames.h"
#include "gui/panels.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "gui/shell/cmdwin/lists.h"
#include "gui/shell/doedit/doedit.h"
#include "gui/shell/ext/ext.h"

// ---- the generic list --------------------------------------------------------------------------------

NXListModel::NXListModel(QStringList columns, QObject* parent) : QAbstractTableModel(parent), columns_(std::move(columns)) {}

QVariant NXListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const QVariantMap& row = items_[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole) return row.value(columns_.value(index.column()));
    if (role == Qt::ForegroundRole && rowColor) {
        QColor c = rowColor(row);
        if (c.isValid()) return c;
    }
    return {};
}

QVariant NXListModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole) return columns_.value(section);
    return {};
}

void NXListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columns_.size()) return;
    sort_col_ = column;
    sort_order_ = order;
    const QString key = columns_[column];
    beginResetModel();
    std::stable_sort(items_.begin(), items_.end(), [&](const QVariantMap& a, const QVariantMap& b) {
        int c = QVariant::compare(a.value(key), b.value(key)) == QPartialOrdering::Less ? -1
              : QVariant::compare(b.value(key), a.value(key)) == QPartialOrdering::Less ? 1 : 0;
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    endResetModel();
}

void NXListModel::reload()
{
    beginResetModel();
    endResetModel();
}

void NXListModel::setItems(std::vector<QVariantMap> items)
{
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

void NXListModel::append(const QVariantMap& row)
{
    int n = rowCount();
    beginInsertRows(QModelIndex(), n, n);
    items_.push_back(row);
    endInsertRows();
}

void NXListModel::removeRange(int first, int n)
{
    int rows = rowCount();
    if (first < 0 || n <= 0 || first >= rows) return;
    n = std::min(n, rows - first);
    beginRemoveRows(QModelIndex(), first, first + n - 1);
    items_.erase(items_.begin() + first, items_.begin() + first + n);
    endRemoveRows();
}

NXListView::NXListView(const QStringList& columns, QWidget* parent) : QTableView(parent)
{
    model_ = new NXListModel(columns, this);
    setModel(model_);
    set_list_rows(this);
}

QVariant NXListView::selectedRowItemforColumnIdentifier(const QString& key) const
{
    std::vector<int> rows = selectedRows();
    if (rows.empty()) return {};
    return model_->items()[static_cast<size_t>(rows.front())].value(key);
}

void set_list_rows(QTableView* v)
{
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->hide();
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 2);
    v->horizontalHeader()->setStretchLastSection(true);
    v->setShowGrid(false);
    v->setWordWrap(false);
}

std::vector<int> selected_rows(const QAbstractItemView* view)
{
    std::vector<int> rows;
    if (!view->selectionModel()) return rows;
    for (const QModelIndex& i : view->selectionModel()->selectedRows()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void raise_on_command_click(QWidget* view, const QMouseEvent* e)
{
    if (!(e->modifiers() & Qt::ControlModifier)) return;
    view->window()->raise();
    view->window()->activateWindow();
}

list_key list_window_key(const QKeyEvent* e, bool on, const std::function<bool(bool submit)>& act)
{
    switch (e->key()) {
    // A modifier alone stays: the key it goes with decides (Ctrl+Tab to the next window).
    case Qt::Key_Control: case Qt::Key_Shift: case Qt::Key_Alt: case Qt::Key_Meta: case Qt::Key_AltGr:
        return list_key::acted;
    default:
        break;
    }
    if (!on) return list_key::other;
    switch (e->key()) {
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_PageUp: case Qt::Key_PageDown:
        return list_key::move;
    case Qt::Key_Return: case Qt::Key_Enter:
        return act(true) ? list_key::acted : list_key::other;
    case Qt::Key_Space:
        return act(false) ? list_key::acted : list_key::other;
    default:
        return list_key::other;
    }
}

std::vector<int> NXListView::selectedRows() const { return selected_rows(this); }

void NXListView::setItems(std::vector<QVariantMap> items) { model_->setItems(std::move(items)); }

void NXListView::addRow(const QVariantMap& row) { model_->append(row); }

void NXListView::removeRow(int row) { removeRowsInRange(row, 1); }

void NXListView::removeRowsInRange(int first, int n) { model_->removeRange(first, n); }

// ---- the Review view ----------------------------------------------------------------------------------

namespace {

NXReviewView* review_shared = nullptr;

bool front_end_modal() { return sstate != 0; }

}  // namespace

NXReviewView::NXReviewView(QWidget* parent) : NXListView({"index", "command", "_rc"}, parent)
{
    review_shared = this;
    setObjectName("table");
    model_->rowColor = [this](const QVariantMap& row) {
        return row.contains("_rc") ? QColor(255, 0, 0) : QColor();
    };
    setSortingEnabled(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    // The header sorts the rows; the numbers' order comes back with the next command.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        Qt::SortOrder o = model_->sortColumn() == col && model_->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                                      : Qt::AscendingOrder;
        model_->sort(col, o);
        horizontalHeader()->setSortIndicator(col, o);
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex&) { clicked(false); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { clicked(true); });
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setColumnWidth(0, indexWidth(34));
    setColumnWidth(1, pt_to_px(116));
    // The return codes are a few digits: their column as wide as its title, the commands take
    // the rest.
    setColumnWidth(2, horizontalHeader()->sectionSizeHint(2));
    fill_with_column(this, 1);
    initialize();

    driver_set_context_menu(this, [this](QPoint p) {
        nxext::selectRow(this, indexAt(viewport()->mapFrom(this, p)).row());
        return contextMenu();
    });
    register_action(this, "copy:", {[this](int) { copy(); }, [this](int, QString*) { return validate("copy:"); }});
    register_action(this, "cut:", {[this](int) { cut(); }, [this](int, QString*) { return validate("cut:"); }});
    register_action(this, "delete:", {[this](int) { deleteRows(); }, [this](int, QString*) { return validate("delete:"); }});
    register_action(this, "selectAll:", {[this](int) { selectAll(); }, [this](int, QString*) { return validate("selectAll:"); }});
    register_action(this, "clearAll:", {[this](int) { clearAll(); }, [this](int, QString*) { return validate("clearAll:"); }});
    register_action(this, "doSelected:", {[this](int) { doSelected(); }, [this](int, QString*) { return validate("doSelected:"); }});
    register_action(this, "sendToDofileEditor:",
                    {[this](int) { sendToDofileEditor(); }, [this](int, QString*) { return validate("sendToDofileEditor:"); }});
    register_action(this, "saveAll:", {[this](int) { saveReview(true); }, [this](int, QString*) { return validate("saveAll:"); }});
    register_action(this, "saveSelected:",
                    {[this](int) { saveReview(false); }, [this](int, QString*) { return validate("saveSelected:"); }});
}

NXReviewView::~NXReviewView()
{
    if (review_shared == this) review_shared = nullptr;
}

NXReviewView* NXReviewView::sharedInstance() { return review_shared; }

void NXReviewView::initialize()
{
    index_ = 0;
    command_.clear();
    expectRC_ = false;
    dragAndDrop_ = false;
}

bool NXReviewView::isComment(const QString& text)
{
    QString t = text;
    while (!t.isEmpty() && (t.front() == ' ' || t.front() == '\t')) t.remove(0, 1);
    return t.startsWith('*') || t.startsWith('#');
}

void NXReviewView::appendRowWithCString(const char* text, bool expectRC)
{
    ++index_;
    expectRC_ = expectRC;
    int n = count();
    if (n >= maxreventries) removeRowsInRange(0, n / 10);
    QString cmd = QString::fromUtf8(text);
    if (!expectRC) {
        QVariantMap row{{"index", index_}, {"command", cmd}};
        if (globalrc != 0 && !isComment(cmd)) row.insert("_rc", globalrc);
        addRow(row);
        return;
    }
    command_ = cmd;
}

void NXReviewView::recordRCValue(int code)
{
    if (!expectRC_) return;
    QVariantMap row{{"index", index_}, {"command", command_}};
    if (code != 0 && !isComment(command_)) row.insert("_rc", code);
    command_.clear();
    expectRC_ = false;
    addRow(row);
}

void NXReviewView::setMaxEntries(int n)
{
    int rows = count();
    if (rows >= n) removeRowsInRange(0, rows / 10);
}

void NXReviewView::addRow(const QVariantMap& row)
{
    QScrollBar* bar = verticalScrollBar();
    bool atBottom = bar->value() >= bar->maximum();
    NXListView::addRow(row);
    if (model_->sortColumn() != 0 || model_->sortOrder() != Qt::AscendingOrder) {
        model_->sort(0, Qt::AscendingOrder);
        horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    }
    int want = indexWidth(index_ > 9999 ? 46 : index_ > 999 ? 40 : 0);
    if (want > columnWidth(0)) setColumnWidth(0, want);
    if (atBottom) scrollEnd();
}

void NXReviewView::scrollEnd() { scrollToBottom(); }

int NXReviewView::indexWidth(int at_least) const
{
    // Never narrower than the header needs for the column's title and its sort mark.
    return std::max(pt_to_px(at_least), horizontalHeader()->sectionSizeHint(0));
}

QString NXReviewView::getStringsFromSet(const std::vector<int>& rows, bool addLastEOL) const
{
    QStringList out;
    for (int r : rows) out << model_->items()[static_cast<size_t>(r)].value("command").toString();
    QString s = out.join('\n');
    if (addLastEOL) s += '\n';
    return s;
}

bool NXReviewView::typeSelectionThenReleaseFocus(bool bringForward, bool enter)
{
    std::vector<int> rows = selectedRows();
    if (rows.empty()) return false;
    NXCommandView::enterCommand(getStringsFromSet(rows, false), enter);
    if (bringForward && rows.size() == 1)
        if (auto* c = NXCommandWindowController::sharedInstance()) {
            c->showWindow(true);
            c->commandView()->QWidget::setFocus();
        }
    return true;
}

void NXReviewView::clicked(bool twice)
{
    if (!twice && selectedRows().size() > 1 && !dragAndDrop_) {
        NXCommandView::clear();
        return;
    }
    dragAndDrop_ = false;
    typeSelectionThenReleaseFocus(true, twice);
}

void NXReviewView::mousePressEvent(QMouseEvent* e)
{
    raise_on_command_click(this, e);
    NXListView::mousePressEvent(e);
}

void NXReviewView::keyPressEvent(QKeyEvent* e)
{
    switch (list_window_key(e, gPrefs.revkeyboard,
                            [this](bool submit) { return typeSelectionThenReleaseFocus(false, submit); })) {
    case list_key::move: NXListView::keyPressEvent(e); return;
    case list_key::acted: return;
    case list_key::other: break;
    }
    NXCommandView::commandViewKeyDown(e);
}

void NXReviewView::startDrag(Qt::DropActions actions)
{
    std::vector<int> rows = selectedRows();
    if (rows.empty()) return;
    auto* mime = new QMimeData;
    mime->setText(getStringsFromSet(rows, true));
    dragAndDrop_ = true;
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(actions & Qt::CopyAction ? Qt::CopyAction : actions);
}

void NXReviewView::copy()
{
    std::vector<int> rows = selectedRows();
    if (rows.empty()) return;
    std::string text = getStringsFromSet(rows, false).toUtf8().toStdString();
    fe_clipboard_set(text.c_str(), text.size());
}

void NXReviewView::deleteRows()
{
    std::vector<int> rows = selectedRows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) removeRow(*it);
    clearSelection();
    model_->reload();
}

void NXReviewView::cut()
{
    copy();
    deleteRows();
}

void NXReviewView::clearAll()
{
    setItems({});
    initialize();
}

void NXReviewView::doSelected()
{
    std::vector<int> rows = selectedRows();
    QStringList cmds;
    for (int r : rows) cmds << model_->items()[static_cast<size_t>(r)].value("command").toString();
    for (const QString& c : cmds) NXCommandView::submitCommand(c);
}

void NXReviewView::sendToDofileEditor()
{
    std::vector<int> rows = selectedRows();
    QStringList cmds;
    for (int r : rows) cmds << model_->items()[static_cast<size_t>(r)].value("command").toString();
    NXDoEditDocument* d = NXDoEditDocument::createNewDocumentWithPath(QString());
    QPlainTextEdit* doc = d ? d->textView() : nullptr;
    if (!doc) return;
    for (const QString& c : cmds) doc->insertPlainText(c + '\n');
}

void NXReviewView::saveReview(bool all)
{
    std::vector<int> rows;
    if (all) for (int r = 0; r < count(); ++r) rows.push_back(r);
    else rows = selectedRows();
    QString text = getStringsFromSet(rows, true);
    int filter = 0;
    std::string path;
    if (!run_typed_save_panel(QStringLiteral("Save Review Contents"), QString(), QStringLiteral("Untitled.do"),
                              {QStringLiteral("Do-files (*.do)")}, &filter, &path))
        return;
    std::string bytes = text.toUtf8().toStdString();
    // A failed write leaves any old file whole and says so: the user must not believe it saved.
    int err = 0;
    if (replace_file_with(path.c_str(), bytes.data(), static_cast<int64_t>(bytes.size()), &err) != 0)
        bigalert(0, "Unable to save the Review contents.", err ? std::strerror(err) : "", "", "");
}

bool NXReviewView::validate(const std::string& a) const
{
    bool sel = !selectedRows().empty(), any = count() > 0;
    if (a == "cut:" || a == "copy:" || a == "delete:" || a == "sendToDofileEditor:" || a == "saveSelected:") return sel;
    if (a == "doSelected:") return sel && !front_end_modal();
    if (a == "clearAll:" || a == "selectAll:" || a == "saveAll:") return any;
    return false;
}

QMenu* NXReviewView::contextMenu()
{
    auto* m = new QMenu(QStringLiteral("Contextual Menu"), this);
    static const struct { const char* title; const char* action; } items[] = {
        {"Cut", "cut:"}, {"Copy", "copy:"}, {"Delete", "delete:"}, {nullptr, nullptr},
        {"Select All", "selectAll:"}, {"Clear All", "clearAll:"}, {nullptr, nullptr},
        {"Do Selected", "doSelected:"}, {"Send to Do-file Editor", "sendToDofileEditor:"}, {nullptr, nullptr},
        {"Save All...", "saveAll:"}, {"Save Selected...", "saveSelected:"},
    };
    for (const auto& it : items) {
        if (!it.title) {
            m->addSeparator();
            continue;
        }
        QAction* a = m->addAction(QString::fromLatin1(it.title));
        std::string name = it.action;
        a->setEnabled(!front_end_modal() && validate(name));
        connect(a, &QAction::triggered, this, [this, name] {
            if (name == "cut:") cut();
            else if (name == "copy:") copy();
            else if (name == "delete:") deleteRows();
            else if (name == "selectAll:") selectAll();
            else if (name == "clearAll:") clearAll();
            else if (name == "doSelected:") doSelected();
            else if (name == "sendToDofileEditor:") sendToDofileEditor();
            else if (name == "saveAll:") saveReview(true);
            else if (name == "saveSelected:") saveReview(false);
        });
    }
    return m;
}

void NXReviewView::contextMenuEvent(QContextMenuEvent* e)
{
    nxext::selectRow(this, indexAt(e->pos()).row());
    QMenu* m = contextMenu();
    m->exec(e->globalPos());
    m->deleteLater();
}
