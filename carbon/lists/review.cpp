// carbon/lists/review.cpp: the Review window: one row per submitted line with its number and
// return code (red when not 0); trimming at `reventries`, renumbering, sorting by a column; copy,
// cut, delete, a new Do-file Editor, saving, and placing or running the selection.
#include <algorithm>
#include <cstdio>
#include <numeric>

#include <QAbstractTableModel>
#include <QApplication>
#include <QCollator>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <sys/stat.h>

#include "carbon/app/carbon.h"
#include "carbon/app/prefs.h"
#include "carbon/app/window_info.h"
#include "carbon/app/zoom.h"
#include "carbon/cmdwin/cmdwin.h"
#include "carbon/lists/lists.h"
#include "carbon/prefs/prefs.h"
#include "engine/base/frontend.h"
#include "engine/files/files.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "gui/actions.h"
#include "gui/app.h"
#include "gui/columns.h"
#include "gui/driver.h"
#include "gui/frames.h"
#include "gui/panels.h"

// A new untitled Do-file Editor window's text (the Do-file Editor's).
QPlainTextEdit* createNewDocumentWithPath(const char* path);

namespace carbon {

// ---- the rows ----------------------------------------------------------------------------------------

int review_rows::append(const std::string& text, bool expect_rc, int max_entries)
{
    int removed = 0;
    if (max_entries > 0 && static_cast<int>(rows.size()) >= max_entries) {
        removed = static_cast<int>(rows.size()) / 10;
        rows.erase(rows.begin(), rows.begin() + removed);
    }
    if (index > 99999) {
        index = static_cast<uint32_t>(rows.size()) + 1;
        uint32_t n = 1;
        for (review_row& r : rows) r.number = n++;
    }
    review_row r;
    r.number = index;
    r.command = text;
    r.no_rc = !expect_rc;
    rows.push_back(r);
    int w = r.number > 9999 ? 51 : r.number > 999 ? 44 : r.number > 99 ? 37 : number_width;
    if (w != number_width) {
        command_width -= w - number_width;
        number_width = w;
    }
    ++index;
    return removed;
}

bool review_rows::record_rc(int rc)
{
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (it->no_rc) continue;
        it->rc = rc;
        return true;
    }
    return false;
}

int review_rows::set_max(int max_entries)
{
    int n = static_cast<int>(rows.size()) - std::max(max_entries, 0);
    if (n <= 0) return 0;
    rows.erase(rows.begin(), rows.begin() + n);
    return n;
}

void review_rows::clear()
{
    rows.clear();
    index = 1;
}

int save_review_file(const std::string& path, const std::vector<std::string>& commands)
{
    std::string text;
    for (const std::string& c : commands) text += c + eolchar;
    int err = 0;
    // A new file is made under the umask, as save and the Do-file Editor make theirs.
    return replace_file_with(path.c_str(), text.data(), static_cast<int64_t>(text.size()), &err);
}

namespace {

review_rows rev;

bool modal() { return sstate != 0; }
bool dialog_up() { return MyGetFrontMostWindowOfKind(wk_dialog) != nullptr; }

class review_model : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = QModelIndex()) const override { return static_cast<int>(order_.size()); }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 3; }
    size_t source(int view_row) const { return order_[static_cast<size_t>(view_row)]; }
    const review_row& row(int view_row) const { return rev.rows[source(view_row)]; }
    QVariant data_of(const review_row& r, int col) const
    {
        if (col == 0) return QString::number(r.number);
        if (col == 1) return QString::fromUtf8(r.command.c_str());
        if (r.no_rc) return QStringLiteral("-");
        return r.rc ? QString::number(r.rc) : QString();
    }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (!i.isValid() || i.row() >= rowCount()) return {};
        const review_row& r = row(i.row());
        if (role == Qt::DisplayRole) return data_of(r, i.column());
        if (role == Qt::ForegroundRole && r.rc != 0) return QColor(255, 0, 0);
        return {};
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        static const char* const titles[3] = {"#", "Command", "_rc"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < 3) return QString::fromLatin1(titles[s]);
        return {};
    }
    void sort(int column, Qt::SortOrder order) override
    {
        sort_col_ = column;
        sort_order_ = order;
        reload();
    }
    int sort_column() const { return sort_col_; }
    // The rows again (and in the sort in force) after the rows changed.
    void reload()
    {
        beginResetModel();
        order_.resize(rev.rows.size());
        std::iota(order_.begin(), order_.end(), size_t{0});
        if (sort_col_ > 0) {
            QCollator coll;
            coll.setNumericMode(true);
            auto less = [&](size_t a, size_t b) {
                const review_row &x = rev.rows[a], &y = rev.rows[b];
                if (sort_col_ == 1) {
                    int c = coll.compare(QString::fromUtf8(x.command.c_str()), QString::fromUtf8(y.command.c_str()));
                    if (c) return c < 0;
                } else if (x.rc != y.rc) {
                    return x.rc < y.rc;
                }
                return x.number < y.number;
            };
            std::stable_sort(order_.begin(), order_.end(), less);
            if (sort_order_ == Qt::DescendingOrder) std::reverse(order_.begin(), order_.end());
        }
        endResetModel();
    }
    void unsort()
    {
        sort_col_ = 0;
        sort_order_ = Qt::AscendingOrder;
    }

private:
    std::vector<size_t> order_;
    int sort_col_ = 0;
    Qt::SortOrder sort_order_ = Qt::AscendingOrder;
};

class review_list : public QTableView {
public:
    explicit review_list(QWidget* parent) : QTableView(parent) {}
    // The selected rows in the order shown.
    std::vector<int> selected() const
    {
        std::vector<int> out;
        if (!selectionModel()) return out;
        for (const QModelIndex& i : selectionModel()->selectedRows()) out.push_back(i.row());
        std::sort(out.begin(), out.end());
        return out;
    }

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

struct review_window {
    window_info wi;
    zoom_state zoomed;
    review_list* list = nullptr;
    review_model* model = nullptr;
};
review_window* the_window = nullptr;

std::vector<std::string> selected_commands()
{
    std::vector<std::string> out;
    if (!the_window) return out;
    for (int r : the_window->list->selected()) out.push_back(the_window->model->row(r).command);
    return out;
}

// The widths are points, shown as the windows' frames are: in pixels of the screen's density.
void apply_widths()
{
    QHeaderView* h = the_window->list->horizontalHeader();
    h->resizeSection(0, pt_to_px(rev.number_width));
    h->resizeSection(1, pt_to_px(std::max(rev.command_width, 10)));
}

void changed_rows() { the_window->model->reload(); }

// A wider number column takes its pixels from the command column, whatever width the user gave it.
void widen_number_column(int before)
{
    int delta = pt_to_px(rev.number_width) - pt_to_px(before);
    if (delta == 0) return;
    QHeaderView* h = the_window->list->horizontalHeader();
    h->resizeSection(0, pt_to_px(rev.number_width));
    h->resizeSection(1, std::max(asked_column_width(the_window->list, 1) - delta, pt_to_px(10)));
}

int type_selected_items(bool run)
{
    if (modal() || !the_window) return 0;
    std::vector<std::string> cmds = selected_commands();
    replace_text_command_window("", 0);
    if (run) {
        for (const std::string& c : cmds) {
            replace_text_command_window(c.c_str(), static_cast<int>(c.size()));
            edit_enter();
        }
    } else {
        std::string text;
        for (const std::string& c : cmds) text += c + (cmds.size() > 1 ? "\r" : "");
        replace_text_command_window(text.c_str(), static_cast<int>(text.size()));
    }
    return static_cast<int>(cmds.size());
}

void copylist(bool to_editor)
{
    std::vector<std::string> cmds = selected_commands();
    if (to_editor) {
        QPlainTextEdit* doc = createNewDocumentWithPath(nullptr);
        if (!doc) {
            gui_beep();
            return;
        }
        for (const std::string& c : cmds) doc->insertPlainText(QString::fromUtf8(c.c_str()) + QLatin1Char('\n'));
        return;
    }
    std::string text;
    for (const std::string& c : cmds) text += c + "\r";
    if (!text.empty()) fe_clipboard_set(text.data(), text.size());
}

void delete_selected()
{
    std::vector<bool> gone(rev.rows.size(), false);
    for (int r : the_window->list->selected()) gone[the_window->model->source(r)] = true;
    std::deque<review_row> kept;
    for (size_t k = 0; k < rev.rows.size(); ++k)
        if (!gone[k]) kept.push_back(std::move(rev.rows[k]));
    rev.rows.swap(kept);
    changed_rows();
}

void save_review(bool all)
{
    std::vector<std::string> cmds;
    if (all) {
        for (int r = 0; r < the_window->model->rowCount(); ++r) cmds.push_back(the_window->model->row(r).command);
    } else {
        cmds = selected_commands();
    }
    int filter = 0;
    std::string path;
    if (!run_typed_save_panel(QStringLiteral("Save review contents as:"), QString(), QStringLiteral("Untitled.do"),
                              {QStringLiteral("Nexum Do-file (*.do)")}, &filter, &path))
        return;
    if (save_review_file(path, cmds) != 0) bigalert(0, "Could not create file!");
}

void command(const std::string& id)
{
    if (!the_window) return;
    if (id == "copy") copylist(false);
    else if (id == "RevC") copylist(true);
    else if (id == "cut ") {
        copylist(false);
        delete_selected();
    } else if (id == "RevD") delete_selected();
    else if (id == "sall") the_window->list->selectAll();
    else if (id == "clea") {
        rev.clear();
        changed_rows();
    } else if (id == "ReDS") type_selected_items(true);
    else if (id == "save" || id == "svas") save_review(true);
    else if (id == "ReSS") save_review(false);
}

bool enabled(const std::string& id)
{
    if (!the_window) return false;
    bool sel = !the_window->list->selected().empty();
    bool rows = the_window->model->rowCount() > 0;
    if (id == "cut " || id == "copy" || id == "RevD" || id == "ReSS") return sel;
    return rows;
}

QMenu* contextual_menu()
{
    auto* m = new QMenu(QStringLiteral("Contextual Menu"));
    auto item = [&](const char* title, const char* id) {
        std::string s = id;
        QAction* a = m->addAction(QString::fromUtf8(title), [s] { command(s); });
        a->setEnabled(enabled(s));
    };
    item("Cut", "cut ");
    item("Copy", "copy");
    item("Delete", "RevD");
    m->addSeparator();
    item("Select All", "sall");
    item("Clear All", "clea");
    m->addSeparator();
    item("Do Selected", "ReDS");
    item("Send to Do-file Editor", "RevC");
    m->addSeparator();
    item("Save All\xe2\x80\xa6", "svas");
    item("Save Selected\xe2\x80\xa6", "ReSS");
    return m;
}

void review_list::keyPressEvent(QKeyEvent* e)
{
    int k = e->key();
    switch (k) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down: QTableView::keyPressEvent(e); return;
    // A modifier alone stays: the key it goes with decides (Ctrl+Tab to the next window).
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr: return;
    default: break;
    }
    if (!nexum_waiting) {
        if (k == Qt::Key_Space) {
            if (!modal()) type_selected_items(false);
            return;
        }
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (modal()) return;
            if (type_selected_items(true) > 0) select_command_window(1, 0);
            return;
        }
    }
    if (dialog_up()) return;
    select_command_window(1, 0);
    if (k != Qt::Key_Escape) command_window_key(e);
}

}  // namespace

review_rows& review_data() { return rev; }

void SetupReviewWindow()
{
    if (the_window) return;
    auto* rw = new review_window;
    the_window = rw;
    MyNewWindow(&rw->wi, "Review", wk_review);
    QWidget* w = rw->wi.window;
    w->setObjectName(QStringLiteral("review"));
    driver_name_window("review", w);
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    rw->list = new review_list(w);
    rw->model = new review_model();
    setup_list_table(rw->list, rw->model);
    rw->list->setSortingEnabled(true);
    rw->list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);   // the scroll value counts rows
    rw->list->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    lay->addWidget(rw->list);
    rev.command_width = prefH ? prefgetnint("Review", "commandwidth", 155) : 155;
    apply_widths();
    // The return codes are a few digits: their column as wide as its title, the commands take
    // the rest.
    rw->list->horizontalHeader()->resizeSection(2, rw->list->horizontalHeader()->sectionSizeHint(2));
    fill_with_column(rw->list, 1);
    if (gPrefs.revwindow) w->setWindowFlag(Qt::Tool, true);
    text_view_hooks hooks;
    hooks.dump = [](std::vector<std::string>& lines) {
        QHeaderView* h = the_window->list->horizontalHeader();
        lines.push_back(": widths=" + std::to_string(h->sectionSize(0)) + "," + std::to_string(asked_column_width(the_window->list, 1)) +
                        " next=" + std::to_string(rev.index));
        // The widths shown (the command column fills the room) and the list's inside.
        lines.push_back(": shown=" + std::to_string(h->sectionSize(0)) + "," + std::to_string(h->sectionSize(1)) + "," +
                        std::to_string(h->sectionSize(2)) + " inside=" + std::to_string(the_window->list->viewport()->width()));
    };
    driver_set_text_view(rw->list, hooks);
    QObject::connect(rw->list, &QTableView::clicked, rw->list, [rw](const QModelIndex&) {
        if (modal()) return;
        std::vector<int> rows = rw->list->selected();
        if (rows.empty()) return;
        replace_text_command_window("", 0);
        if (rows.size() == 1) {
            const std::string& c = rw->model->row(rows[0]).command;
            replace_text_command_window(c.c_str(), static_cast<int>(c.size()));
        }
    });
    QObject::connect(rw->list, &QTableView::doubleClicked, rw->list, [rw](const QModelIndex& i) {
        if (modal() || !i.isValid()) return;
        const std::string& c = rw->model->row(i.row()).command;
        replace_text_command_window(c.c_str(), static_cast<int>(c.size()));
        edit_enter();
    });
    driver_set_context_menu(rw->list, [rw](QPoint at) {
        QModelIndex i = rw->list->indexAt(rw->list->viewport()->mapFrom(rw->list, at));
        if (i.isValid() && !rw->list->selectionModel()->isRowSelected(i.row(), QModelIndex())) rw->list->selectRow(i.row());
        return contextual_menu();
    });
    rw->list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(rw->list, &QWidget::customContextMenuRequested, rw->list, [rw](QPoint at) {
        rw->wi.window->raise();
        QMenu* m = contextual_menu();
        m->exec(rw->list->viewport()->mapToGlobal(at));
        delete m;
    });
    for (const char* id : {"cut ", "copy", "RevD", "sall", "clea", "ReDS", "RevC", "save", "svas", "ReSS"}) {
        std::string s = id;
        register_action(w, s, {[s](int) { command(s); }, [s](int, QString*) { return enabled(s); }});
    }
    register_list_actions(w, wk_review, &rw->zoomed);
    if (gPrefs.windows[wk_review].visible) show_review_window();
}

void setup_list_table(QTableView* list, QAbstractItemModel* model)
{
    list->setObjectName(QStringLiteral("list"));
    model->setParent(list);
    list->setModel(model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAlternatingRowColors(true);
    list->verticalHeader()->hide();
}

void register_list_actions(QWidget* w, int kind, ::zoom_state* zoomed)
{
    register_action(w, "past", {[](int) { command_window_paste(); }, [](int, QString* t) {
                                    unsigned long n = 0;
                                    fe_clipboard_text(&n);
                                    if (t) *t = QStringLiteral("Paste Text into Command Window");
                                    return !modal() && n > 0;
                                }});
    register_action(w, "winP", {[kind](int) { showwindowpref(kind); }, nullptr});
    register_action(w, "zoom", {[w, zoomed](int) { zoom_window(w, true, zoomed); }, nullptr});
}

void DestroyReviewWindow()
{
    if (!the_window) return;
    MyDisposeWindow(&the_window->wi);
    delete the_window;
    the_window = nullptr;
}

void show_review_window()
{
    if (!the_window) return;
    MyShowWindow(the_window->wi.window);
    the_window->wi.window->raise();
    // Selected, with the keyboard focus, from the menu and its key alike.
    the_window->wi.window->activateWindow();
    the_window->list->setFocus(Qt::OtherFocusReason);
}

void ResetReviewWindow()
{
    if (!the_window) return;
    QWidget* w = the_window->wi.window;
    w->hide();
    const qdrect& b = gPrefs.windows[wk_review].bounds;
    w->setGeometry(b.left, b.top, std::max(b.width(), 1), std::max(b.height(), 1));
    if (gPrefs.windows[wk_review].visible) MyShowWindow(w);
}

void save_list_preferences()
{
    if (!prefH) return;
    // The width asked for, not the room the column fills.
    if (the_window) prefsavenint("Review", "commandwidth", px_to_pt(asked_column_width(the_window->list, 1)));
    save_variables_widths();
}

}  // namespace carbon

// ---- the engine's hooks ----------------------------------------------------------------------------

void rollin_review(const char* line, int expectrc)
{
    carbon::review_window* rw = carbon::the_window;
    if (!rw) return;
    // A list sorted by another column goes back to the order of numbers before a row is added.
    if (rw->model->sort_column() > 0) {
        rw->model->unsort();
        rw->list->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    }
    QScrollBar* s = rw->list->verticalScrollBar();
    bool at_end = s->value() >= s->maximum();
    int before = carbon::rev.number_width, top = s->value();
    int removed = carbon::rev.append(line ? line : "", expectrc != 0, maxreventries);
    carbon::changed_rows();
    carbon::widen_number_column(before);
    // The list stays where the user left it (less the rows trimmed), or follows the end.
    if (at_end) rw->list->scrollToBottom();
    else s->setValue(std::max(top - removed, 0));
}

void record_rc_value()
{
    carbon::review_window* rw = carbon::the_window;
    if (!rw) return;
    if (carbon::rev.record_rc(globalrc)) rw->list->viewport()->update();
}

void set_maxreview(int limit)
{
    carbon::review_window* rw = carbon::the_window;
    if (!rw) return;
    if (carbon::rev.set_max(limit) > 0) carbon::changed_rows();
}
