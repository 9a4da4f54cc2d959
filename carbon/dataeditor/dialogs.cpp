// carbon/dataeditor/dialogs.cpp: the Data Editor's Variable Properties window and Delete dialog,
// its contextual menu and the two value-label submenus.
#include <cstdio>
#include <cstring>

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "carbon/app/carbon.h"
#include "carbon/app/prefs.h"
#include "carbon/controls/ctlbase.h"
#include "carbon/dataeditor/dataeditor.h"
#include "carbon/prefs/prefs.h"
#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/expr/expr.h"
#include "engine/output/output.h"
#include "gui/driver.h"

namespace carbon {

namespace {

const QString none = QStringLiteral("<None>");
QString u8(const std::string& s) { return QString::fromUtf8(s.c_str()); }

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The floating window: its close box disposes of it; Return and Enter in a field apply, as its
// Apply button does (a change typed is not lost to the Escape that closes it next).
class properties_window : public QWidget {
public:
    data_editor* ed;
    properties_window(data_editor* e, QWidget* parent) : QWidget(parent, Qt::Tool), ed(e) {}

protected:
    void closeEvent(QCloseEvent* e) override
    {
        e->accept();
        if (ed->props == this) ed->props = nullptr;
        deleteLater();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape) close();
    }
    void moveEvent(QMoveEvent*) override
    {
        // Reopens where it was left, unless the toolbar is anchored.
        if (!bToolBarAnchor && isVisible()) var_prop_pt = {x(), y()};
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (auto* apply = findChild<QPushButton*>(QStringLiteral("0"))) apply->click();
            return true;
        }
        if (k == Qt::Key_Escape) {
            close();
            return true;
        }
        return false;
    }
};

QLineEdit* item(QWidget* w, int id) { return w->findChild<QLineEdit*>(QString::number(id)); }
QComboBox* label_popup(QWidget* w) { return w->findChild<QComboBox*>(QStringLiteral("4")); }

// Attaches the value label (empty: none) and says so as the command would.
void attach_label(int v, const std::string& name)
{
    if (v < 1 || v > nvar || name == lbllist[v - 1]) return;
    std::snprintf(lbllist[v - 1], sizeof lbllist[v - 1], "%s", name.substr(0, 32).c_str());
    std::string line = std::string("- label values ") + varlist[v - 1] + " " + name;
    outlev_guard lev(1);
    spout21(line.c_str());
    newline();
    spoutflush();
    bump_updata();
}

}  // namespace

// ---- Variable Properties -----------------------------------------------------------------------------

void data_editor::edit_dialog(int v, bool take_keys)
{
    if (props) {
        pop_edit_dialog(v);
        if (take_keys) give_properties_keys();
        return;
    }
    auto* w = new properties_window(this, wi.window);
    props = w;
    w->setObjectName(QStringLiteral("props"));
    w->setWindowTitle(QStringLiteral("Variable Properties"));
    driver_name_window("props", w);
    w->setFont(nx_small_system_font());
    int y = 10;
    const char* captions[3] = {"Name:", "Label:", "Format:"};
    for (int id = 1; id <= 3; ++id) {
        auto* cap = new QLabel(QString::fromLatin1(captions[id - 1]), w);
        cap->setGeometry(10, y, 260, 16);
        auto* f = new QLineEdit(w);
        f->setObjectName(QString::number(id));
        f->setMaxLength(245);
        f->setGeometry(10, y + 16, id == 3 ? 130 : 260, 20);
        f->installEventFilter(w);
        y += 46;
    }
    auto* group = new QGroupBox(QStringLiteral("Value label"), w);
    group->setObjectName(QStringLiteral("group"));
    group->setGeometry(10, 144, 260, 226 - 144);
    auto* pop = new QComboBox(w);
    pop->setObjectName(QStringLiteral("4"));
    pop->setGeometry(20, 170, 240, 20);
    auto* define = new QPushButton(QStringLiteral("Define/Modify\u2026"), w);
    define->setObjectName(QStringLiteral("5"));
    define->setGeometry(20, 196, 105, 20);
    auto* apply = new QPushButton(QStringLiteral("Apply"), w);
    apply->setObjectName(QStringLiteral("0"));
    apply->setGeometry(210, 236, 60, 20);
    QObject::connect(apply, &QPushButton::clicked, w, [this] { apply_properties(); });
    QObject::connect(define, &QPushButton::clicked, w, [this] {
        labeldefine_dlg();
        pop_edit_dialog(grid_.cur_var());
    });
    w->resize(280, 262);
    // Centred on the editor the first time, then where it was left.
    if (var_prop_center) {
        QRect e = wi.window->frameGeometry();
        w->move(e.center() - QPoint(140, 131));
        var_prop_center = 0;
    } else {
        w->move(var_prop_pt.h, var_prop_pt.v);
    }
    w->show();
    pop_edit_dialog(v);
    if (take_keys) give_properties_keys();
}

// A panel the user opens takes the keyboard: what is typed next renames the variable and never
// reaches the cell behind it.
void data_editor::give_properties_keys()
{
    props->raise();
    props->activateWindow();
    QLineEdit* name = item(props, 1);
    name->setFocus(Qt::ActiveWindowFocusReason);
    name->selectAll();
}

void data_editor::pop_edit_dialog(int v)
{
    if (!props) return;
    const edit_projection& pr = grid_.pr;
    bool several = grid_.selected && pr.sel_left != pr.sel_right;
    auto set = [&](int id, const std::string& text) { item(props, id)->setText(u8(text)); };
    for (QWidget* c : props->findChildren<QWidget*>()) c->setEnabled(!several && pr.editable);
    if (several) {
        for (int id = 1; id <= 3; ++id) set(id, "");
    } else {
        edit_grid::var_texts t = grid_.property_texts(v);
        set(1, t.name);
        set(2, t.label);
        set(3, t.format);
    }
    QComboBox* pop = label_popup(props);
    pop->clear();
    pop->addItem(none);
    pop->insertSeparator(1);
    for (const std::string& n : value_label_names()) pop->addItem(u8(n));
    int at = v > 0 && lbllist[v - 1][0] ? pop->findText(u8(lbllist[v - 1])) : 0;
    pop->setCurrentIndex(at < 0 ? 0 : at);
    bool numeric = v > 0 && !isstrtype(typlist[v - 1]);
    for (QWidget* c : {static_cast<QWidget*>(pop), props->findChild<QWidget*>(QStringLiteral("5")),
                       props->findChild<QWidget*>(QStringLiteral("group"))})
        c->setEnabled(!several && pr.editable && numeric);
}

void data_editor::apply_properties()
{
    if (!props) return;
    int v = grid_.cur_var();
    if (v > 0 && !isstrtype(typlist[v - 1])) {
        QString t = label_popup(props)->currentText();
        attach_label(v, t == none ? "" : t.toUtf8().toStdString());
        view->update();
    }
    edit_projection& pr = grid_.pr;
    auto read = [&](int id, char* buf) { std::snprintf(buf, 246, "%s", item(props, id)->text().toUtf8().constData()); };
    read(1, pr.name_buf);
    read(2, pr.label_buf);
    read(3, pr.format_buf);
    int c = grid_.abs_col();
    int flags = edit_rename(c, pr.name_buf);
    flags |= edit_vlabel(c, pr.label_buf);
    flags |= edit_format(c, pr.format_buf);
    if (flags) {
        pr.changed = 1;
        grid_.upproj(1);
    }
    post_edit(flags);
    dsp_cursor();
}

// ---- Delete --------------------------------------------------------------------------------------------

void data_editor::delete_cmd()
{
    const edit_projection& pr = grid_.pr;
    int v = grid_.cur_var();
    int pos = grid_.abs_col();
    std::string name = v > 0 ? varlist[v - 1] : pos > grid_.listlen() ? newvarname(pos - grid_.listlen()) : "";
    char b[600];
    QStringList titles;
    std::snprintf(b, sizeof b, "Delete variable %s", name.c_str());
    titles << u8(b);
    std::snprintf(b, sizeof b, "Delete observation %d", grid_.cur_obs());
    titles << u8(b);
    if (!pr.subset) {
        // The value as shown, its first 10 characters and "..." when longer; a string quoted,
        // the closing quote only when it was not cut.
        int o = grid_.cur_obs();
        bool str = v > 0 && isstrtype(typlist[v - 1]);
        std::string value;
        if (str) {
            char s[strslot];
            value = snexum_data(v, o, s);
        } else if (v > 0) {
            const value_label_table* vl = pr.show_labels && lbllist[v - 1][0] ? vlfind(lbllist[v - 1]) : nullptr;
            value = grid_.cell_display(v, o, vl);
        }
        value = trim(value);
        bool cut = value.size() >= 10;
        if (cut) value = value.substr(0, 10) + "...";
        std::string shown = str ? "\"" + value + (cut ? "" : "\"") : value;
        std::snprintf(b, sizeof b, "Delete all %d obs. where %s == %s", edit_count_to_del(pos, o), name.c_str(), shown.c_str());
        titles << u8(b);
    }
    int choice = 0;
    if (grid_.selected && pr.sel_top == pr.sel_bottom) choice = 1;
    else if (!grid_.selected && !pr.subset) choice = 2;

    QDialog dlg(wi.window);
    dlg.setObjectName(QStringLiteral("delete"));
    dlg.setWindowTitle(QStringLiteral("Delete"));
    auto* group = new QButtonGroup(&dlg);
    for (int i = 0; i < titles.size(); ++i) {
        auto* r = new QRadioButton(titles[i], &dlg);
        r->setObjectName(QString::number(i + 3));
        r->setGeometry(20, 15 + 25 * i, 420, 20);
        group->addButton(r, i);
    }
    group->button(choice)->setChecked(true);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dlg);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    ok->setGeometry(370, 100, 70, 20);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dlg);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(290, 100, 70, 20);
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    dlg.resize(460, 130);
    static QPoint dlgpt(-32768, -32768);
    if (dlgpt != QPoint(-32768, -32768)) dlg.move(dlgpt);
    driver_shown("dialog", titles.join('|'), QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")});
    bool go = !nobody_can_answer() && dlg.exec() == QDialog::Accepted;
    driver_answered(go ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    dlgpt = dlg.pos();
    if (!go) return;
    choice = group->checkedId();
    grid_.clear_selection();
    int flags;
    if (choice == 1) flags = edit_dropobs(grid_.cur_obs());
    else if (choice == 2) flags = edit_dropall(pos, grid_.cur_obs(), grid_.editable_text(pr.cur_col, pr.cur_row).c_str());
    else flags = edit_dropvar(pos);
    grid_.upproj(2);
    grid_.fixup(1);
    grid_.upproj(2);
    post_edit(flags);
    setupscroll();
    dsp_cursor();
}

// ---- the contextual menu ---------------------------------------------------------------------------------

void data_editor::choose_label_value(const std::string& title)
{
    std::string value = label_item_value(title);
    if (value.empty()) return;
    std::string old = grid_.editable_text(grid_.pr.cur_col, grid_.pr.cur_row);
    int flags = edit_field(grid_.abs_col(), grid_.cur_obs(), old.c_str(), value.c_str());
    if (!flags) return;
    grid_.upproj(1);
    post_edit(flags);
    grid_.fixup(1);
    grid_.upproj(2);
    setupscroll();
    dsp_cursor();
}

void data_editor::choose_label_name(const std::string& name)
{
    attach_label(grid_.cur_var(), name);
    view->update();
}

QMenu* data_editor::contextual_menu()
{
    auto* m = new QMenu(QStringLiteral("Contextual Menu"));
    const edit_projection& pr = grid_.pr;
    int v = grid_.cur_var();
    bool in_data = edit_grid::obs_exists(grid_.cur_obs());
    bool one_col = !grid_.selected || pr.sel_left == pr.sel_right;
    m->addAction(QStringLiteral("Copy"), this, [this] { copy(); })->setEnabled(grid_.selected || field->hasSelectedText());
    QAction* paste_item = m->addAction(QStringLiteral("Paste"), this, [this] { paste(); });
    unsigned long n = 0;
    fe_clipboard_text(&n);
    paste_item->setEnabled(n > 0);
    m->addSeparator();
    QMenu* var = m->addMenu(QStringLiteral("Variable"));
    bool col_ok = one_col && in_data && v > 0;
    var->addAction(QStringLiteral("Properties\u2026"), this, [this] { edit_dialog(grid_.cur_var()); })->setEnabled(col_ok);
    var->addSeparator();
    var->addAction(QStringLiteral("Sort"), this, [this] { sort(); })->setEnabled(col_ok && pr.editable);
    var->addAction(QStringLiteral("Hide"), this, [this] { hide_column(); })->setEnabled(col_ok && pr.editable);
    var->addAction(QStringLiteral("Delete\u2026"), this, [this] { delete_cmd(); })->setEnabled(col_ok && pr.editable);
    m->addSeparator();
    bool numeric = v > 0 && !isstrtype(typlist[v - 1]);
    QMenu* values = m->addMenu(QStringLiteral("Select Value from Value Label"));
    values->setEnabled(false);
    if (one_col && pr.editable && in_data && v > 0 && lbllist[v - 1][0]) {
        values->setTitle(QStringLiteral("Select Value from Value Label '%1'").arg(u8(lbllist[v - 1])));
        values->setEnabled(!grid_.selected);
        for (const edit_menu_item& it : label_value_items(v, grid_.cur_obs())) {
            QAction* a = values->addAction(u8(it.title));
            a->setEnabled(it.enabled);
            a->setCheckable(true);
            a->setChecked(it.checked);
            std::string title = it.title;
            if (it.enabled && !it.checked) QObject::connect(a, &QAction::triggered, this, [this, title] { choose_label_value(title); });
        }
    }
    QMenu* names = m->addMenu(QStringLiteral("Assign Value Label to Variable"));
    names->setEnabled(false);
    if (one_col && pr.editable && in_data && numeric) {
        names->setTitle(QStringLiteral("Assign Value Label to Variable '%1'").arg(u8(varlist[v - 1])));
        names->setEnabled(true);
        QAction* a = names->addAction(none);
        a->setCheckable(true);
        a->setChecked(!lbllist[v - 1][0]);
        if (lbllist[v - 1][0]) QObject::connect(a, &QAction::triggered, this, [this] { choose_label_name(""); });
        for (const std::string& name : value_label_names()) {
            QAction* x = names->addAction(u8(name));
            x->setCheckable(true);
            x->setChecked(name == lbllist[v - 1]);
            if (name != lbllist[v - 1]) QObject::connect(x, &QAction::triggered, this, [this, name] { choose_label_name(name); });
        }
    }
    m->addAction(QStringLiteral("Define/Modify Value Labels\u2026"), this, [] { labeldefine_dlg(); })->setEnabled(pr.editable);
    m->addAction(pr.show_labels ? QStringLiteral("Hide All Value Labels") : QStringLiteral("Show All Value Labels"), this, [this] {
        grid_.pr.show_labels = !grid_.pr.show_labels;
        view->update();
    });
    m->addSeparator();
    m->addAction(QStringLiteral("Preferences\u2026"), this, [] { showwindowpref(wk_data_editor); });
    QMenu* sizes = m->addMenu(QStringLiteral("Font Size"));
    for (int size = 6; size <= 24; ++size) {
        QAction* a = sizes->addAction(QString::number(size), this, [this, size] { set_font_size(size); });
        a->setCheckable(true);
        a->setChecked(wi.settings && wi.settings->fontSize == size);
    }
    return m;
}

}  // namespace carbon
