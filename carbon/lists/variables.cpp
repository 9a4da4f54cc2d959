// carbon/lists/variables.cpp: the Variables window: the variables' names, labels, types and
// formats read from the engine's tables row by row; a click types the name into the Command
// window, a double-click runs the line; keys, the contextual menu and its dialogs, dropping.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

#include "carbon/app/carbon.h"
#include "carbon/app/prefs.h"
#include "carbon/app/window_info.h"
#include "carbon/app/zoom.h"
#include "carbon/cmdwin/cmdwin.h"
#include "carbon/lists/lists.h"
#include "carbon/prefs/prefs.h"
#include "dialogs/dialogs.h"
#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/settings.h"
#include "gui/actions.h"
#include "gui/app.h"
#include "gui/columns.h"
#include "gui/driver.h"
#include "gui/frames.h"
#include "gui/vwtarget.h"

namespace carbon {

namespace {

class variables_model : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = QModelIndex()) const override { return rows_; }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 4; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role != Qt::DisplayRole || !i.isValid()) return {};
        int v = convert_esvn(i.row() + 1);
        if (v < 1 || v > nvar) return {};
        switch (i.column()) {
        case 0: return QString::fromUtf8(varlist[v - 1]);
        case 1: {
            char lab[96] = {};
            getvarlab(v, lab);
            return QString::fromUtf8(lab);
        }
        case 2: return QString::fromUtf8(exvtype(typlist[v - 1]));
        default: return QString::fromUtf8(fmtlist[v - 1]);
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        static const char* const titles[4] = {"Name", "Label", "Type", "Format"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < 4) return QString::fromLatin1(titles[s]);
        return {};
    }
    void reload()
    {
        beginResetModel();
        rows_ = variables_row_count();
        endResetModel();
    }

private:
    int rows_ = 0;
};

struct variables_window;
variables_window* the_window = nullptr;

class variables_list : public QTableView {
public:
    explicit variables_list(QWidget* parent) : QTableView(parent) {}
    std::vector<int> selected() const
    {
        std::vector<int> out;
        if (!selectionModel()) return out;
        for (const QModelIndex& i : selectionModel()->selectedRows()) out.push_back(i.row() + 1);
        std::sort(out.begin(), out.end());
        return out;
    }

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// Shown by whatever means, the list reads the variables again.
class shown_filter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show) repaint_variable(1);
        return false;
    }
};

struct variables_window {
    window_info wi;
    zoom_state zoomed;
    variables_list* list = nullptr;
    variables_model* model = nullptr;
    bool dblclick = false;
    int seen_count = -1, seen_updata = -1;
};

bool modal() { return sstate != 0; }
// A dialog window is up: keys stay out of the Command window.
bool dialog_up() { return MyGetFrontMostWindowOfKind(wk_dialog) != nullptr; }

std::string name_of_row(int row)
{
    int v = convert_esvn(row);
    return v >= 1 && v <= nvar ? varlist[v - 1] : "";
}

// Types the selected names, in row order, into the Command window; how many rows were selected.
int type_selected_items()
{
    if (modal() || !the_window) return 0;
    std::vector<int> rows = the_window->list->selected();
    for (int r : rows) {
        std::string n = name_of_row(r);
        if (!n.empty()) add_to_cwindow(n.c_str(), reinterpret_cast<void*>(static_cast<intptr_t>(4)));
    }
    return static_cast<int>(rows.size());
}

void drop_vars()
{
    if (!the_window) return;
    std::vector<std::string> names;
    for (int r : the_window->list->selected()) {
        std::string n = name_of_row(r);
        if (!n.empty()) names.push_back(n);
    }
    if (names.empty()) return;
    drop_question q = drop_text(names);
    if (bigalert(3, q.question.c_str()) != 0) return;
    the_window->list->clearSelection();
    nx_exec_cmd(q.command.c_str(), 1);
}

void open_dialog(const char* dialog, const std::string& argument)
{
    if (int rc = dialog_cr_and_run(dialog, nullptr, 0, argument.c_str(), nullptr, 0)) dberror(rc, dialog);
}

void command(const char* id);

// The contextual menu: titles end with an ellipsis; "single" is one selected row.
QMenu* contextual_menu()
{
    auto* m = new QMenu(QStringLiteral("Contextual Menu"));
    std::vector<int> rows = the_window->list->selected();
    bool single = rows.size() == 1;
    std::string name = single ? name_of_row(rows[0]) : "";
    auto title = [&](const char* one, const char* other) {
        char b[200];
        if (single) std::snprintf(b, sizeof b, one, name.c_str());
        else std::snprintf(b, sizeof b, "%s", other);
        return QString::fromUtf8(b) + QStringLiteral("\u2026");
    };
    auto item = [&](const QString& t, const char* id, bool enabled) {
        QAction* a = m->addAction(t, [id] { command(id); });
        a->setEnabled(enabled && !modal());
    };
    item(title("Rename '%s'", "Rename"), "Name", single);
    item(title("Edit Variable Label for '%s'", "Edit Variable Label"), "Labl", single);
    item(title("Format '%s'", "Format"), "Fomt", single);
    item(title("Drop '%s'", rows.size() > 1 ? "Drop Variables" : "Drop"), "Drop", !rows.empty());
    m->addSeparator();
    item(title("Define Notes for '%s'", "Define Notes"), "NotD", single);
    item(QStringLiteral("Define Notes for Data\u2026"), "NDTA", nvar > 0);
    return m;
}

void command(const char* id)
{
    if (!the_window) return;
    std::vector<int> rows = the_window->list->selected();
    std::string name = rows.size() == 1 ? name_of_row(rows[0]) : "";
    std::string cmd = id;
    if (cmd == "Drop") {
        drop_vars();
        return;
    }
    if (cmd == "NDTA" || cmd == "NotD") {
        if (cmd == "NotD" && name.empty()) return;
        if (notes_dlg_wrk(cmd == "NotD" ? convert_esvn(rows[0]) : 0) == 0) pk(13);
        return;
    }
    if (name.empty()) return;
    if (cmd == "Name") open_dialog("variable_rename", name);
    else if (cmd == "Fomt") open_dialog("format_chooser", name + " " + fmtlist[convert_esvn(rows[0]) - 1]);
    else if (cmd == "Labl") {
        char lab[96] = {};
        getvarlab(convert_esvn(rows[0]), lab);
        open_dialog("variable_relabel", name + " `\"" + lab + "\"'");
    }
}

void variables_list::keyPressEvent(QKeyEvent* e)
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
            type_selected_items();
            return;
        }
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (modal()) return;
            if (type_selected_items() > 0) {
                select_command_window(1, 0);
                edit_enter();
            }
            return;
        }
    }
    if (dialog_up()) return;
    select_command_window(1, 0);
    if (k != Qt::Key_Escape) command_window_key(e);
}

}  // namespace

// ---- rows ------------------------------------------------------------------------------------------

int variables_row_count() { return std::max(nvar - (nvar > 0 && sysfindvar(esamplename) ? 1 : 0), 0); }

int convert_esvn(int row)
{
    int e = nvar > 0 ? sysfindvar(esamplename) : 0;
    return e && row >= e ? row + 1 : row;
}

drop_question drop_text(const std::vector<std::string>& names)
{
    drop_question q;
    q.command = "drop";
    for (const std::string& n : names) q.command += " " + n;
    char b[200];
    if (names.size() == 1) std::snprintf(b, sizeof b, "Are you sure you want to drop variable '%s'?", names[0].c_str());
    else std::snprintf(b, sizeof b, "Are you sure you want to drop %ld variables?", static_cast<long>(names.size()));
    q.question = b;
    return q;
}

// ---- the window --------------------------------------------------------------------------------------

void SetupVariablesWindow()
{
    if (the_window) return;
    auto* vw = new variables_window;
    the_window = vw;
    MyNewWindow(&vw->wi, "Variables", wk_variables);
    QWidget* w = vw->wi.window;
    w->setObjectName(QStringLiteral("variables"));
    driver_name_window("variables", w);
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    vw->list = new variables_list(w);
    vw->model = new variables_model();
    setup_list_table(vw->list, vw->model);
    vw->list->setTextElideMode(Qt::ElideRight);
    lay->addWidget(vw->list);
    int nw = prefH ? prefgetnint("Variables", "variablewidth", 71) : 71;
    int lw = prefH ? prefgetnint("Variables", "labelwidth", 68) : 68;
    // Points, shown as the windows' frames are.
    QHeaderView* h = vw->list->horizontalHeader();
    fit_type_and_format(vw->list, 2);
    h->resizeSection(0, pt_to_px(nw));
    h->resizeSection(1, pt_to_px(lw));
    if (gPrefs.varwindow) w->setWindowFlag(Qt::Tool, true);
    w->installEventFilter(new shown_filter(w));
    QObject::connect(vw->list, &QTableView::clicked, vw->list, [vw](const QModelIndex&) {
        if (modal()) return;
        Qt::KeyboardModifiers m = QApplication::keyboardModifiers();
        if (m & (Qt::ShiftModifier | Qt::ControlModifier)) return;
        if (vw->dblclick) {
            vw->dblclick = false;
            return;
        }
        std::vector<int> rows = vw->list->selected();
        if (rows.size() != 1) return;
        std::string n = name_of_row(rows[0]);
        // The current target: the Command window (with smart blanks), or the dialog field that
        // has the focus.
        if (!n.empty()) add_to_var_control(n.c_str());
    });
    QObject::connect(vw->list, &QTableView::doubleClicked, vw->list, [vw](const QModelIndex& i) {
        if (modal() || name_of_row(i.row() + 1).empty()) return;
        vw->dblclick = true;
        edit_enter();
    });
    driver_set_context_menu(vw->list, [vw](QPoint at) {
        QModelIndex i = vw->list->indexAt(vw->list->viewport()->mapFrom(vw->list, at));
        if (i.isValid() && !vw->list->selectionModel()->isRowSelected(i.row(), QModelIndex())) vw->list->selectRow(i.row());
        return contextual_menu();
    });
    vw->list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(vw->list, &QWidget::customContextMenuRequested, vw->list, [vw](QPoint at) {
        QModelIndex i = vw->list->indexAt(at);
        if (i.isValid() && !vw->list->selectionModel()->isRowSelected(i.row(), QModelIndex())) vw->list->selectRow(i.row());
        vw->wi.window->raise();
        QMenu* m = contextual_menu();
        m->exec(vw->list->viewport()->mapToGlobal(at));
        delete m;
    });
    for (const char* id : {"Name", "Labl", "Fomt", "Drop", "NotD", "NDTA"})
        register_action(w, id, {[id](int) { command(id); }, nullptr});
    register_list_actions(w, wk_variables, &vw->zoomed);
    if (gPrefs.windows[wk_variables].visible) show_variables_window();
}

void DestroyVariablesWindow()
{
    if (!the_window) return;
    MyDisposeWindow(&the_window->wi);
    delete the_window;
    the_window = nullptr;
}

void show_variables_window()
{
    if (!the_window) return;
    MyShowWindow(the_window->wi.window);
    the_window->wi.window->raise();
    // Selected, with the keyboard focus, from the menu and its key alike.
    the_window->wi.window->activateWindow();
    the_window->list->setFocus(Qt::OtherFocusReason);
    repaint_variable(1);
}

void save_variables_widths()
{
    if (!prefH || !the_window) return;
    QHeaderView* h = the_window->list->horizontalHeader();
    prefsavenint("Variables", "variablewidth", px_to_pt(h->sectionSize(0)));
    prefsavenint("Variables", "labelwidth", px_to_pt(h->sectionSize(1)));
}

void ResetVariablesWindow()
{
    if (!the_window) return;
    QWidget* w = the_window->wi.window;
    w->hide();
    const qdrect& b = gPrefs.windows[wk_variables].bounds;
    w->setGeometry(b.left, b.top, std::max(b.width(), 1), std::max(b.height(), 1));
    if (gPrefs.windows[wk_variables].visible) MyShowWindow(w);
}

}  // namespace carbon

// ---- the engine's hooks ----------------------------------------------------------------------------

void repaint_variable(int force)
{
    carbon::variables_window* vw = carbon::the_window;
    int count = carbon::variables_row_count();
    if (vw && count == vw->seen_count && updata == vw->seen_updata && !force) return;
    newdata = 0;
    if (!vw) return;
    vw->seen_count = count;
    vw->seen_updata = updata;
    if (!vw->wi.window->isVisible()) {
        vw->seen_count = -1;   // reloaded when shown
        return;
    }
    vw->model->reload();
}

void vwin_load_vlblpos(const char* section)
{
    char text[81] = {};
    if (!prefH) return;
    prefget(prefH, section, "vlblpos", "", text, sizeof text);
    if (!text[0]) return;
    int v = std::atoi(text);
    vlblpos = v < 8 || v > 32 ? 32 : v;
}

void vwin_save_vlblpos(const char* section)
{
    if (!prefH) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", vlblpos);
    prefsave(prefH, section, "vlblpos", text);
}
