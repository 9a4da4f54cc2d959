// gui/shell/dataeditor/editprops.cpp: the Data Editor's variable-properties panel, its contextual
// menu and the two value-label submenus.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/output/output.h"
#include "gui/actions.h"
#include "gui/driver.h"
#include "gui/frames.h"
#include "gui/screen.h"
#include "gui/shell/dataeditor/dataeditor.h"
#include "gui/shell/dialogs/dialogs.h"

namespace {

const QString none = QStringLiteral("<None>");

// A floating panel over the Data Editor's window, the editor's transient window, so that the
// editor's modal run lets it take the keys and clicks: its close button and Escape only hide it;
// Return in a field applies.
class properties_panel : public QWidget {
public:
    explicit properties_panel(QWidget* editor) : QWidget(nullptr, Qt::Tool)
    {
        winId();
        if (windowHandle() && editor->windowHandle()) windowHandle()->setTransientParent(editor->windowHandle());
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        hide();
        e->ignore();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape) hide();
        else QWidget::keyPressEvent(e);
    }
};

// The panel's first place, beside the editor's frame where the screen has room (right of it, left
// of it, below it), else over the lower right of its grid, clear of its buttons; always on the
// screen.
void place_panel(QWidget* panel, QWidget* editor)
{
    const QRect screen = layout_visible_screen();
    const QRect e = window_frame(editor);
    const QSize whole = panel->size().grownBy(wm_frame_margins(panel));
    const int gap = pt_to_px(4);
    const QRect beside[] = {
        QRect(QPoint(e.right() + 1 + gap, e.top()), whole),
        QRect(QPoint(e.left() - gap - whole.width(), e.top()), whole),
        QRect(QPoint(e.left(), e.bottom() + 1 + gap), whole),
    };
    for (const QRect& r : beside)
        if (screen.contains(r)) {
            place_window_frame(panel, r, screen, true);
            return;
        }
    place_window_frame(panel, QRect(e.bottomRight() - QPoint(whole.width() + 3 * gap, whole.height() + 3 * gap), whole), screen,
                       true);
}

QLineEdit* field(QWidget* panel, int tag) { return panel->findChild<QLineEdit*>(QString::number(tag)); }
QComboBox* popup(QWidget* panel) { return panel->findChild<QComboBox*>(QStringLiteral("5")); }

}  // namespace

void NXEditView::showProperties(bool show, int v, bool take_keys)
{
    if (!show) {
        if (props_) props_->hide();
        return;
    }
    bool first = !props_;
    if (!props_) {
        props_ = new properties_panel(owner_);
        props_->setObjectName(QStringLiteral("props"));
        props_->setWindowTitle(QStringLiteral("Variable Properties"));
        driver_name_window("props", props_);
        auto* lay = new QVBoxLayout(props_);
        auto* root = new QWidget(props_);
        root->setObjectName(QStringLiteral("root"));
        auto* form = new QFormLayout(root);
        static const char* const captions[5] = {"", "", "Name", "Label", "Format"};
        for (int tag = 2; tag <= 4; ++tag) {
            auto* f = new QLineEdit(root);
            f->setObjectName(QString::number(tag));
            f->setMaxLength(245);
            register_field_actions(f, nullptr);
            QObject::connect(f, &QLineEdit::returnPressed, props_, [this] { applyProperties(); });
            form->addRow(QString::fromLatin1(captions[tag]), f);
        }
        lay->addWidget(root);
        auto* group = new QWidget(props_);
        group->setObjectName(QStringLiteral("group"));
        auto* gl = new QHBoxLayout(group);
        auto* pop = new QComboBox(group);
        pop->setObjectName(QStringLiteral("5"));
        // Wide enough for a value label's name of 16 characters, wider for a longer one.
        pop->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        pop->setMinimumContentsLength(16);
        auto* define = new QPushButton(QStringLiteral("Define/Modify..."), group);
        define->setObjectName(QStringLiteral("define"));
        gl->addWidget(pop, 1);
        gl->addWidget(define);
        lay->addWidget(group);
        auto* apply = new QPushButton(QStringLiteral("Apply"), props_);
        apply->setObjectName(QStringLiteral("apply"));
        lay->addWidget(apply, 0, Qt::AlignRight);
        // Return belongs to the fields, never to a button.
        for (QPushButton* b : props_->findChildren<QPushButton*>()) b->setAutoDefault(false);
        QObject::connect(apply, &QPushButton::clicked, props_, [this] { applyProperties(); });
        QObject::connect(define, &QPushButton::clicked, props_, [this] { defineProperties(); });
        // The window manager's title "Variable Properties" in full, with room for its buttons.
        const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
        props_->setMinimumWidth(
            std::max(props_->sizeHint().width(), title.horizontalAdvance(props_->windowTitle()) + 6 * title.height() + 40));
        props_->adjustSize();
    }
    if (!props_->isVisible()) {
        props_->show();
        // Placed once shown: a window made before it shows knows no frame of its own yet.
        if (first) place_panel(props_, owner_);
    }
    populateProperties(v);
    // A panel the user opens takes the keyboard: what is typed next renames the variable and
    // never reaches the cell behind it.
    if (take_keys) {
        props_->raise();
        props_->activateWindow();
        QLineEdit* name = field(props_, 2);
        name->setFocus(Qt::ActiveWindowFocusReason);
        name->selectAll();
    }
}

void NXEditView::populateProperties(int v)
{
    if (!props_ || !props_->isVisible()) return;
    QWidget* root = props_->findChild<QWidget*>(QStringLiteral("root"));
    QWidget* group = props_->findChild<QWidget*>(QStringLiteral("group"));
    const edit_projection& pr = grid_.pr;
    auto set = [&](int tag, const std::string& text) {
        QLineEdit* f = field(props_, tag);
        f->setText(QString::fromUtf8(text.c_str()));
        f->setCursorPosition(f->text().size());
    };
    if (grid_.selected && pr.sel_left != pr.sel_right) {
        root->setEnabled(false);
        for (int tag = 2; tag <= 4; ++tag) set(tag, "");
    } else {
        root->setEnabled(true);
        edit_grid::var_texts t = grid_.property_texts(v);
        set(2, t.name);
        set(3, t.label);
        set(4, t.format);
    }
    if (!pr.editable) root->setEnabled(false);
    QComboBox* pop = popup(props_);
    pop->clear();
    pop->addItem(none);
    if (v > 0) {
        pop->insertSeparator(1);
        for (const std::string& n : value_label_names()) pop->addItem(QString::fromUtf8(n.c_str()));
        int at = lbllist[v - 1][0] ? pop->findText(QString::fromUtf8(lbllist[v - 1])) : 0;
        pop->setCurrentIndex(at < 0 ? 0 : at);
    }
    group->setEnabled(pr.editable && v > 0 && !isstrtype(typlist[v - 1]));
}

void NXEditView::applyProperties()
{
    if (!props_) return;
    int v = grid_.cur_var();
    if (v > 0 && !isstrtype(typlist[v - 1])) labelNameSelected(v, popup(props_)->currentText());
    edit_projection& pr = grid_.pr;
    auto read = [&](int tag, char* buf) {
        std::snprintf(buf, 246, "%s", field(props_, tag)->text().toUtf8().constData());
    };
    read(2, pr.name_buf);
    read(3, pr.label_buf);
    read(4, pr.format_buf);
    int c = grid_.abs_col();
    int flags = edit_rename(c, pr.name_buf);
    flags |= edit_vlabel(c, pr.label_buf);
    flags |= edit_format(c, pr.format_buf);
    if (flags) {
        setChanged(true);
        grid_.upproj(1);
    }
    post_edit(flags);
    dsp_cursor();
}

void NXEditView::defineProperties()
{
    labeldefine_dlg(nullptr);
    populateProperties(grid_.cur_var());
    update();
}

void NXEditView::labelNameSelected(int v, const QString& title)
{
    if (v < 1 || v > nvar) return;
    std::string name = title == none ? "" : title.toUtf8().toStdString().substr(0, 32);
    if (name == lbllist[v - 1]) return;
    std::snprintf(lbllist[v - 1], sizeof lbllist[v - 1], "%s", name.c_str());
    std::string line = std::string("- label values ") + varlist[v - 1] + " " + name;
    {
        outlev_guard lev(1);
        spout21(line.c_str());
        newline();
        spoutflush();
    }
    // Attaching a label is a change of the data, kept or asked about at exit like any other.
    bump_updata();
    setChanged(true);
    grid_.upwidths();
    update();
}

void NXEditView::labelValueSelected(const QString& title)
{
    std::string value = label_item_value(title.toUtf8().toStdString());
    if (value.empty()) return;
    std::string old = grid_.editable_text(grid_.pr.cur_col, grid_.pr.cur_row);
    int flags = edit_field(grid_.abs_col(), grid_.cur_obs(), old.c_str(), value.c_str());
    if (!flags) return;
    grid_.upproj(1);
    post_edit(flags);
    grid_.fixup(1);
    grid_.upproj(2);
    reshow();
    dsp_cursor();
}

void NXEditView::hideAllValueLabels()
{
    grid_.pr.show_labels = !grid_.pr.show_labels;
    update();
}

void NXEditView::populateLabelValuesMenu(QMenu* m, int v)
{
    for (const edit_menu_item& it : label_value_items(v, grid_.cur_obs())) {
        QAction* a = m->addAction(QString::fromUtf8(it.title.c_str()));
        a->setEnabled(it.enabled);
        a->setCheckable(true);
        a->setChecked(it.checked);
        if (it.enabled && !it.checked) QObject::connect(a, &QAction::triggered, this, [this, a] { labelValueSelected(a->text()); });
    }
}

void NXEditView::populateLabelNamesMenu(QMenu* m, int v)
{
    QAction* n = m->addAction(none);
    n->setCheckable(true);
    n->setChecked(v > 0 && !lbllist[v - 1][0]);
    QObject::connect(n, &QAction::triggered, this, [this, v] { labelNameSelected(v, none); });
    if (v < 1) return;
    m->addSeparator();
    for (const std::string& name : value_label_names()) {
        QString t = QString::fromUtf8(name.c_str());
        QAction* a = m->addAction(t);
        a->setCheckable(true);
        a->setChecked(name == lbllist[v - 1]);
        QObject::connect(a, &QAction::triggered, this, [this, v, t] { labelNameSelected(v, t); });
    }
}

QMenu* NXEditView::contextMenu(QPoint)
{
    auto* m = new QMenu(QStringLiteral("Contextual Menu"));
    const edit_projection& pr = grid_.pr;
    int v = grid_.cur_var();
    bool obs = edit_grid::obs_exists(grid_.cur_obs());
    bool multicol = grid_.selected && pr.sel_left != pr.sel_right;
    m->addAction(QStringLiteral("Copy"), this, [this] { copy(); })->setEnabled(edit_selected());
    QAction* paste = m->addAction(QStringLiteral("Paste"), this, [this] { this->paste(); });
    unsigned long n = 0;
    fe_clipboard_text(&n);
    paste->setEnabled(n > 0);
    m->addSeparator();
    QMenu* var = m->addMenu(QStringLiteral("Variable"));
    bool varok = obs && v > 0 && !multicol;
    var->addAction(QStringLiteral("Properties\u2026"), this, [this] { showProperties(true, grid_.cur_var()); })->setEnabled(varok);
    var->addSeparator();
    var->addAction(QStringLiteral("Sort"), this, [this] { sort(); })->setEnabled(varok);
    var->addAction(QStringLiteral("Hide"), this, [this] { hide(); })->setEnabled(varok);
    var->addAction(QStringLiteral("Delete"), this, [this] { deleteAction(); })->setEnabled(varok);
    m->addSeparator();
    bool numeric = v > 0 && !isstrtype(typlist[v - 1]);
    QMenu* values = m->addMenu(QStringLiteral("Select Value from Value Label"));
    values->setEnabled(false);
    if (pr.editable && obs && !multicol && numeric && lbllist[v - 1][0]) {
        values->setTitle(QStringLiteral("Select Value from Value Label '%1'").arg(QString::fromUtf8(lbllist[v - 1])));
        values->setEnabled(!grid_.selected);
        populateLabelValuesMenu(values, v);
    }
    QMenu* names = m->addMenu(QStringLiteral("Assign Value Label to Variable"));
    names->setEnabled(false);
    if (pr.editable && obs && !multicol && numeric) {
        names->setTitle(QStringLiteral("Assign Value Label to Variable '%1'").arg(QString::fromUtf8(varlist[v - 1])));
        names->setEnabled(true);
        populateLabelNamesMenu(names, v);
    }
    m->addAction(QStringLiteral("Define/Modify Value Labels\u2026"), this, [this] { defineProperties(); });
    m->addAction(pr.show_labels ? QStringLiteral("Hide All Value Labels") : QStringLiteral("Show All Value Labels"), this,
                 [this] { hideAllValueLabels(); })
        ->setEnabled(pr.editable);
    m->addSeparator();
    m->addAction(QStringLiteral("Preferences..."), this, [] { send_action("windowPreferencesAction:", 2); });
    return m;
}
