// gui/shell/cmdwin/variables.cpp: the Variables window: the variables in memory (the hidden
// estimation-sample variable left out); clicked names go to the current variable-name target,
// and the context menu renames, relabels, reformats, drops and annotates.
#include <algorithm>
#include <set>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include "dialogs/dialogs.h"
#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/console_input.h"
#include "gui/actions.h"
#include "gui/app.h"
#include "gui/columns.h"
#include "gui/driver.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "gui/shell/cmdwin/lists.h"
#include "gui/shell/ext/ext.h"
#include "gui/vwtarget.h"

namespace {

NXVariablesView* vars_shared = nullptr;
// What the last refresh saw; the first refresh always reloads.
int seen_count = -1;
int seen_updata = 1;
int reloads = 0;

bool front_end_modal() { return sstate != 0; }

const char* const columns[4] = {"name", "label", "type", "format"};

}  // namespace

// ---- the table's rows, read from the engine's tables ------------------------------------------------

int NXVariablesModel::rowCount(const QModelIndex&) const { return NXVariablesView::numberOfVariables(); }

QVariant NXVariablesModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    int v = NXVariablesView::convert_esvn(index.row());
    if (v < 1 || v > nvar) return {};
    switch (index.column()) {
    case 0: return QString::fromUtf8(varlist[v - 1]);
    case 1: {
        char lab[88];
        getvarlab(v, lab);
        return QString::fromUtf8(lab);
    }
    case 2: return QString::fromUtf8(exvtype(typlist[v - 1]));
    case 3: return QString::fromUtf8(fmtlist[v - 1]);
    default: return {};
    }
}

QVariant NXVariablesModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4) return QString::fromLatin1(columns[section]);
    return {};
}

Qt::ItemFlags NXVariablesModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled;
}

QMimeData* NXVariablesModel::mimeData(const QModelIndexList& indexes) const
{
    std::set<int> rows;
    for (const QModelIndex& i : indexes) rows.insert(i.row());
    if (rows.empty() || !vars_shared) return nullptr;
    auto* m = new QMimeData;
    m->setText(vars_shared->getStringsFromSet(std::vector<int>(rows.begin(), rows.end())));
    return m;
}

void NXVariablesModel::reload()
{
    beginResetModel();
    endResetModel();
    ++reloads;
}

int variables_reload_count() { return reloads; }

// ---- the view -------------------------------------------------------------------------------------------

NXVariablesView::NXVariablesView(QWidget* parent) : QTableView(parent)
{
    vars_shared = this;
    setObjectName("table");
    model_ = new NXVariablesModel(this);
    setModel(model_);
    set_list_rows(this);
    // Every title whole at the window's default width; name and label take their kept widths.
    fit_type_and_format(this, 2);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex&) { clicked(false); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { clicked(true); });
    driver_set_context_menu(this, [this](QPoint p) {
        nxext::selectRow(this, indexAt(viewport()->mapFrom(this, p)).row());
        return contextMenu();
    });
    static const char* const actions[] = {"rename:", "editVariableLabel:", "format:", "drop:", "defineNotes:",
                                          "defineNotesForData:"};
    for (const char* a : actions) {
        std::string name = a;
        register_action(this, name, {[this, name](int) { perform(name); }, [this, name](int, QString*) { return validate(name); }});
    }
}

void NXVariablesView::perform(const std::string& name)
{
    if (!validate(name)) return;
    if (name == "rename:") rename();
    else if (name == "editVariableLabel:") editVariableLabel();
    else if (name == "format:") format();
    else if (name == "drop:") drop();
    else if (name == "defineNotes:") defineNotes();
    else if (name == "defineNotesForData:") defineNotesForData();
}

NXVariablesView::~NXVariablesView()
{
    if (vars_shared == this) vars_shared = nullptr;
}

NXVariablesView* NXVariablesView::sharedInstance() { return vars_shared; }

int NXVariablesView::numberOfVariables() { return nvar - (nvar > 0 && sysfindvar(esamplename) ? 1 : 0); }

int NXVariablesView::convert_esvn(int row)
{
    int e = nvar > 0 ? sysfindvar(esamplename) : 0;
    return e == 0 || row + 1 < e ? row + 1 : row + 2;
}

QString NXVariablesView::varnameFromIndex(int index, bool adjusted)
{
    int v = adjusted ? index : convert_esvn(index);
    if (v < 1 || v > nvar) return {};
    return QString::fromUtf8(varlist[v - 1]);
}

std::vector<int> NXVariablesView::selectedRows() const { return selected_rows(this); }

QString NXVariablesView::getStringsFromSet(const std::vector<int>& rows) const
{
    QStringList names;
    for (int r : rows) names << varnameFromIndex(r, false);
    return names.join(' ');
}

bool NXVariablesView::typeSelectionThenReleaseFocus(bool bringForward, bool submit)
{
    std::vector<int> rows = selectedRows();
    if (rows.empty()) return false;
    std::string text = getStringsFromSet(rows).toUtf8().toStdString();
    if (!text.empty()) add_to_var_control(text.c_str());
    if (submit) edit_enter();
    vwin_target t;
    vwin_get_target(&t);
    if (bringForward && rows.size() == 1 && t.data && t.data == NXCommandView::sharedInstance())
        if (auto* c = NXCommandWindowController::sharedInstance()) {
            c->showWindow(true);
            c->commandView()->QWidget::setFocus();
        }
    return true;
}

void NXVariablesView::clicked(bool twice)
{
    size_t n = selectedRows().size();
    if (!twice && n > 1) return;
    // The first click of a double click already inserted the name.
    if (twice && n == 1) {
        edit_enter();
        return;
    }
    typeSelectionThenReleaseFocus(true, twice);
}

void NXVariablesView::mousePressEvent(QMouseEvent* e)
{
    raise_on_command_click(this, e);
    QTableView::mousePressEvent(e);
}

void NXVariablesView::keyPressEvent(QKeyEvent* e)
{
    if (gPrefs.varkeyboard && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)) {
        drop();
        return;
    }
    switch (list_window_key(e, gPrefs.varkeyboard,
                            [this](bool submit) { return typeSelectionThenReleaseFocus(false, submit); })) {
    case list_key::move: QTableView::keyPressEvent(e); return;
    case list_key::acted: return;
    case list_key::other: break;
    }
    NXCommandView::commandViewKeyDown(e);
}

void NXVariablesView::drop()
{
    std::vector<int> rows = selectedRows();
    if (rows.empty()) return;
    QString names = getStringsFromSet(rows);
    std::string q = rows.size() == 1
                        ? "Are you sure you want to drop variable '" + names.toUtf8().toStdString() + "'?"
                        : "Are you sure you want to drop " + std::to_string(rows.size()) + " variables?";
    if (bigalert(3, q.c_str(), "", "", "") != 0) return;
    nxext::execStringAndEcho(QStringLiteral("drop ") + names, true);
    clearSelection();
}

namespace {
void open_dialog(const char* dialog, const std::string& message)
{
    int rc = dialog_cr_and_run(dialog, "", 0, message.c_str(), nullptr, 0);
    if (rc) dberror(rc, dialog);
}
}  // namespace

void NXVariablesView::rename()
{
    std::vector<int> rows = selectedRows();
    if (rows.size() == 1) open_dialog("variable_rename", varnameFromIndex(rows[0], false).toUtf8().toStdString());
}

void NXVariablesView::editVariableLabel()
{
    std::vector<int> rows = selectedRows();
    if (rows.size() != 1) return;
    int v = convert_esvn(rows[0]);
    char lab[88];
    getvarlab(v, lab);
    open_dialog("variable_relabel", std::string(varlist[v - 1]) + " `\"" + lab + "\"'");
}

void NXVariablesView::format()
{
    std::vector<int> rows = selectedRows();
    if (rows.size() != 1) return;
    // The dialog starts at the variable's own format, not the last one chosen.
    open_dialog("format_chooser",
                varnameFromIndex(rows[0], false).toUtf8().toStdString() + " " + fmtlist[convert_esvn(rows[0]) - 1]);
}

void NXVariablesView::defineNotes()
{
    std::vector<int> rows = selectedRows();
    if (rows.size() != 1) return;
    // A fresh prompt after the dialog.
    if (notes_dlg_wrk(convert_esvn(rows[0])) == 0) pk(13);
}

void NXVariablesView::defineNotesForData()
{
    if (notes_dlg_wrk(0) == 0) pk(13);
}

bool NXVariablesView::validate(const std::string& a) const
{
    if (front_end_modal()) return false;
    size_t sel = selectedRows().size();
    if (a == "rename:" || a == "editVariableLabel:" || a == "format:" || a == "defineNotes:") return sel == 1;
    if (a == "drop:" || a == "defineNotesForData:") return numberOfVariables() > 0;
    return false;
}

QMenu* NXVariablesView::contextMenu()
{
    auto* m = new QMenu(QStringLiteral("Contextual Menu"), this);
    static const struct { const char* title; const char* action; } items[] = {
        {"Rename...", "rename:"}, {"Edit Variable Label...", "editVariableLabel:"}, {"Format...", "format:"},
        {"Drop...", "drop:"}, {nullptr, nullptr}, {"Define Notes...", "defineNotes:"},
        {"Define Notes for Data...", "defineNotesForData:"},
    };
    for (const auto& it : items) {
        if (!it.title) {
            m->addSeparator();
            continue;
        }
        QAction* a = m->addAction(QString::fromLatin1(it.title));
        std::string name = it.action;
        a->setEnabled(validate(name));
        connect(a, &QAction::triggered, this, [this, name] { perform(name); });
    }
    return m;
}

void NXVariablesView::contextMenuEvent(QContextMenuEvent* e)
{
    nxext::selectRow(this, indexAt(e->pos()).row());
    QMenu* m = contextMenu();
    m->exec(e->globalPos());
    m->deleteLater();
}

// ---- the engine's hooks ------------------------------------------------------------------------------

void shell_repaint_variables(int force)
{
    int count = nvar - (nvar > 0 && sysfindvar(esamplename) ? 1 : 0);
    if (count == seen_count && updata == seen_updata && !force) return;
    seen_count = count;
    seen_updata = updata;
    newdata = 0;
    NXVariablesView* v = NXVariablesView::sharedInstance();
    if (v && v->window()->isVisible()) v->variablesModel()->reload();
}
