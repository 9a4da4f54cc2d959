// gui/shell/dialogs/labels.cpp: the value-label editor. Every change goes straight into the label's
// table and prints the `label` command that would have done the same, so the log records it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "engine/data/data.h"
#include "engine/interp/store.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "gui/actions.h"
#include "gui/driver.h"
#include "gui/editgrid.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "gui/shell/dialogs/dialogs.h"

namespace {

constexpr int type_vallab = 1;

struct pair_text {
    std::string text;
    int32_t value = 0;
    bool ok = false;
};

pair_text read_pair(const std::string& labname, int index)
{
    pair_text p;
    value_label_table* t = vlfind(labname.c_str());
    if (!t) return p;
    double lo, hi;
    int emiss = 0, k = 0;
    vlinfo(t, &lo, &hi, &emiss, &k);
    if (index < 0 || index >= k) return p;
    const char* text = nullptr;
    vlgetofi(t, index, &text, &p.value);
    p.text = text ? text : "";
    p.ok = true;
    return p;
}

int pair_count(const std::string& labname)
{
    value_label_table* t = vlfind(labname.c_str());
    if (!t) return 0;
    double lo, hi;
    int emiss = 0, k = 0;
    vlinfo(t, &lo, &hi, &emiss, &k);
    return k;
}

void alert_sheet(QWidget* parent, const QString& message, const QString& info)
{
    nx_ask_sheet(parent, message, info, {QStringLiteral("OK")});
}

// A sheet of fields with an OK button (tag 1) and a Done or Cancel button (tag 0).
struct field_sheet {
    QDialog dlg;
    QPushButton* ok;
    explicit field_sheet(QWidget* parent, const QString& title, const QString& cancel) : dlg(parent)
    {
        dlg.setObjectName(QStringLiteral("sheet"));
        dlg.setWindowTitle(title);
        dlg.setWindowModality(Qt::WindowModal);
        new QVBoxLayout(&dlg);
        ok = new QPushButton(QStringLiteral("OK"), &dlg);
        ok->setObjectName(QStringLiteral("1"));
        ok->setEnabled(false);
        auto* done = new QPushButton(cancel, &dlg);
        done->setObjectName(QStringLiteral("0"));
        QObject::connect(done, &QPushButton::clicked, &dlg, &QDialog::reject);
        buttons = new QHBoxLayout();
        buttons->addStretch(1);
        buttons->addWidget(done);
        buttons->addWidget(ok);
    }
    QLineEdit* add_field(const QString& caption, int tag)
    {
        auto* row = new QHBoxLayout();
        row->addWidget(new QLabel(caption, &dlg));
        auto* f = new QLineEdit(&dlg);
        f->setObjectName(QString::number(tag));
        row->addWidget(f, 1);
        static_cast<QVBoxLayout*>(dlg.layout())->addLayout(row);
        return f;
    }
    bool run(const QStringList& names)
    {
        static_cast<QVBoxLayout*>(dlg.layout())->addLayout(buttons);
        driver_shown("sheet", dlg.windowTitle(), QString(), names);
        bool ok = !nobody_can_answer() && dlg.exec() == QDialog::Accepted;
        driver_answered(ok ? names[0] : names[1]);
        return ok;
    }
    QHBoxLayout* buttons;
};

// The field sheet up on a window, or null.
QDialog* open_sheet(QWidget* window)
{
    for (QDialog* d : window->findChildren<QDialog*>(QStringLiteral("sheet"), Qt::FindDirectChildrenOnly))
        if (d->isVisible()) return d;
    return nullptr;
}

}  // namespace

int nx_ask_sheet(QWidget* parent, const QString& message, const QString& informative, const QStringList& buttons,
                 bool critical)
{
    driver_shown("sheet", message, informative, buttons);
    int escape = static_cast<int>(buttons.size()) - 1;
    if (nobody_can_answer()) {
        driver_answered(buttons[escape]);
        return escape;
    }
    QMessageBox box(critical ? QMessageBox::Critical : QMessageBox::Warning, QStringLiteral("Nexum"), message,
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("alert"));
    box.setWindowModality(Qt::WindowModal);
    box.setInformativeText(informative);
    std::vector<QPushButton*> made;
    for (const QString& b : buttons) {
        QPushButton* pb = box.addButton(b, made.empty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        pb->setObjectName(b);
        made.push_back(pb);
    }
    box.setDefaultButton(made[0]);
    box.setEscapeButton(made[static_cast<size_t>(escape)]);
    box.exec();
    int pressed = escape;
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i]) pressed = static_cast<int>(i);
    driver_answered(buttons[pressed]);
    return pressed;
}

int labeldefine_dlg(const char*)
{
    NXDialogLabelDialog::runPanel();
    return 0;
}

void NXDialogLabelDialog::runPanel()
{
    NXDialogLabelDialog d;
    driver_name_window("labels", &d);
    driver_shown("window", d.windowTitle(), QString(), {});
    d.exec();
    NXCommandView::setFocus();
}

NXDialogLabelDialog::NXDialogLabelDialog()
{
    setObjectName(QStringLiteral("labels"));
    setWindowTitle(QStringLiteral("Define Value Labels"));
    auto* lay = new QVBoxLayout(this);
    view_ = new QTreeWidget(this);
    view_->setObjectName(QStringLiteral("outline"));
    view_->setColumnCount(2);
    view_->setHeaderLabels({QStringLiteral("Label"), QStringLiteral("Value")});
    view_->setRootIsDecorated(false);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    lay->addWidget(view_, 1);
    auto* row = new QHBoxLayout();
    add_ = new QPushButton(QStringLiteral("+"), this);
    add_->setObjectName(QStringLiteral("add"));
    remove_ = new QPushButton(QStringLiteral("-"), this);
    remove_->setObjectName(QStringLiteral("remove"));
    action_ = new QComboBox(this);
    action_->setObjectName(QStringLiteral("action"));
    action_->addItems({QStringLiteral("Action"), QStringLiteral("Define..."), QStringLiteral("Drop All...")});
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("close"));
    row->addWidget(add_);
    row->addWidget(remove_);
    row->addWidget(action_);
    row->addStretch(1);
    row->addWidget(close);
    lay->addLayout(row);
    // Return belongs to the text being typed, never to a button of the window.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    QObject::connect(close, &QPushButton::clicked, this, [this] { closeAction(); });
    QObject::connect(add_, &QPushButton::clicked, this, [this] { addAction(); });
    QObject::connect(remove_, &QPushButton::clicked, this, [this] { dropAction(); });
    // The window's actions, validated as its menu items are: Define always, Drop All with a label
    // to drop, add and remove with a row selected, Done with a sheet up.
    register_action(this, "addAction:", {[this](int) { addAction(); }, [this](int, QString*) { return selectedRow(); }});
    register_action(this, "dropAction:", {[this](int) { dropAction(); }, [this](int, QString*) { return selectedRow(); }});
    register_action(this, "defineMenuAction:", {[this](int) { defineMenuAction(); }, nullptr});
    register_action(this, "dropAllAction:",
                    {[this](int) { dropAllAction(); }, [](int, QString*) { return !value_label_names().empty(); }});
    register_action(this, "doneAction:", {[this](int) { doneAction(); }, [this](int, QString*) { return open_sheet(this); }});
    register_action(this, "closeAction:", {[this](int) { closeAction(); }, nullptr});
    QObject::connect(view_, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    QObject::connect(view_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int col) {
        if (!filling_ && col == 0) textEdited(view_->indexOfTopLevelItem(it), it->text(0));
    });
    QObject::connect(action_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i <= 0) return;
        action_->blockSignals(true);
        action_->setCurrentIndex(0);
        action_->blockSignals(false);
        if (i == 1) defineMenuAction();
        else if (!value_label_names().empty()) dropAllAction();
    });
    reloadData();
    resize(420, 360);
}

void NXDialogLabelDialog::reloadData()
{
    filling_ = true;
    rows_.clear();
    view_->clear();
    for (const std::string& name : value_label_names()) {
        rows_.push_back({name, -1});
        auto* it = new QTreeWidgetItem(view_, {QString::fromUtf8(name.c_str()), QString()});
        (void)it;
        int k = pair_count(name);
        for (int i = 0; i < k; ++i) {
            pair_text p = read_pair(name, i);
            if (!p.ok) break;
            rows_.push_back({name, i});
            auto* c = new QTreeWidgetItem(view_, {QString::fromUtf8(p.text.c_str()), QString::number(p.value)});
            c->setFlags(c->flags() | Qt::ItemIsEditable);
            c->setTextAlignment(1, Qt::AlignRight);
        }
    }
    filling_ = false;
    // Drop All needs a label to drop.
    if (auto* m = qobject_cast<QStandardItemModel*>(action_->model()))
        if (QStandardItem* it = m->item(2)) it->setEnabled(!rows_.empty());
    selectionChanged();
}

const NXLabelObject* NXDialogLabelDialog::selectedRow() const
{
    QList<QTreeWidgetItem*> s = view_->selectedItems();
    if (s.isEmpty()) return nullptr;
    int i = view_->indexOfTopLevelItem(s[0]);
    return i >= 0 && i < static_cast<int>(rows_.size()) ? &rows_[static_cast<size_t>(i)] : nullptr;
}

void NXDialogLabelDialog::selectionChanged()
{
    bool any = selectedRow() != nullptr;
    add_->setEnabled(any);
    remove_->setEnabled(any);
}

void NXDialogLabelDialog::spoutCommand(const std::string& text)
{
    outlev_guard lev(1);
    spout21(text.c_str());
    newline();
    spoutflush();
}

void NXDialogLabelDialog::textEdited(int row, const QString& text)
{
    if (row < 0 || row >= static_cast<int>(rows_.size()) || rows_[static_cast<size_t>(row)].index < 0) return;
    NXLabelObject o = rows_[static_cast<size_t>(row)];
    pair_text p = read_pair(o.labname, o.index);
    if (!p.ok) return;
    std::string now = text.toUtf8().toStdString().substr(0, 32000);
    if (now == p.text) return;
    value_label_table* t = vlfind(o.labname.c_str());
    int at = vlfindval(t, p.value, nullptr, 0);
    value_label_table* without = at >= 0 ? vlrmlab(t, at) : nullptr;
    if (!without) return;
    int pos = vlfindval(without, p.value, nullptr, 0);
    pos = pos < 0 ? -pos - 1 : pos;
    if (!vladdlab(without, pos, now.c_str(), p.value)) {
        // The pair goes back as it was rather than being lost.
        vladdlab(without, pos, p.text.c_str(), p.value);
        alert_sheet(this, QStringLiteral("Unable to add value label for value %1.").arg(p.value), QString());
    } else {
        char b[96];
        std::snprintf(b, sizeof b, "%d", p.value);
        spoutCommand("- label define " + o.labname + " " + b + " \"" + now + "\", modify");
    }
    reloadData();
}

void NXDialogLabelDialog::addAction()
{
    const NXLabelObject* o = selectedRow();
    if (o) runAddSheet(o->labname);
}

void NXDialogLabelDialog::runAddSheet(const std::string& labname)
{
    field_sheet s(this, QStringLiteral("Add value label to %1").arg(QString::fromUtf8(labname.c_str())), QStringLiteral("Done"));
    QLineEdit* value = s.add_field(QStringLiteral("Value:"), 2);
    QLineEdit* text = s.add_field(QStringLiteral("Text:"), 3);
    auto check = [&] { s.ok->setEnabled(!value->text().isEmpty() && !text->text().isEmpty()); };
    QObject::connect(value, &QLineEdit::textChanged, &s.dlg, check);
    QObject::connect(text, &QLineEdit::textChanged, &s.dlg, check);
    QObject::connect(s.ok, &QPushButton::clicked, &s.dlg, [&] {
        int had = pair_count(labname);
        value_label_table* t = vlfind(labname.c_str());
        if (!t) return;
        double v = std::strtod(value->text().toUtf8().constData(), nullptr);
        if (vlable(1, v) != 0) return;
        std::string txt = text->text().toUtf8().toStdString().substr(0, 32000);
        int pos = vlfindval(t, v, nullptr, 0);
        if (pos >= 0) {
            alert_sheet(&s.dlg, QStringLiteral("Value %1 already exists!").arg(static_cast<int>(v)),
                        QStringLiteral("Choose a unique value."));
            value->setFocus();
            return;
        }
        if (!vladdlab(t, -pos - 1, txt.c_str(), v)) {
            alert_sheet(&s.dlg, QStringLiteral("Unable to add value label for value %1.").arg(static_cast<int>(v)), QString());
            return;
        }
        char b[64];
        std::snprintf(b, sizeof b, "%d", static_cast<int>(v));
        spoutCommand("- label define " + labname + " " + b + " \"" + txt + "\"" + (had > 0 ? ", add" : ""));
        value->clear();
        text->clear();
        value->setFocus();
        reloadData();
    });
    s.run({QStringLiteral("OK"), QStringLiteral("Done")});
}

void NXDialogLabelDialog::defineMenuAction()
{
    view_->clearSelection();
    field_sheet s(this, QStringLiteral("Define new label"), QStringLiteral("Cancel"));
    QLineEdit* name = s.add_field(QStringLiteral("Label name:"), 2);
    name->setFocus();
    QObject::connect(name, &QLineEdit::textChanged, &s.dlg, [&](const QString& t) {
        if (t.contains(' ')) {
            QString u = t;
            u.replace(' ', '_');
            name->setText(u);
            return;
        }
        std::string n = t.toUtf8().toStdString();
        s.ok->setEnabled(!n.empty() && n.size() <= 32 && chkname(n.c_str(), 0) == 0);
    });
    std::string defined;
    QObject::connect(s.ok, &QPushButton::clicked, &s.dlg, [&] {
        std::string n = name->text().toUtf8().toStdString().substr(0, 32);
        if (vlfind(n.c_str())) {
            alert_sheet(&s.dlg, QStringLiteral("Label name \"%1\" already defined!").arg(QString::fromUtf8(n.c_str())), QString());
            return;
        }
        if (!vlallocate(n.c_str(), 0, 0)) {
            alert_sheet(&s.dlg, QStringLiteral("Unable to define new label \"%1\"!").arg(QString::fromUtf8(n.c_str())), QString());
            return;
        }
        defined = n;
        s.dlg.accept();
    });
    s.run({QStringLiteral("OK"), QStringLiteral("Cancel")});
    if (defined.empty()) return;
    reloadData();
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].labname == defined && rows_[i].index < 0) view_->topLevelItem(static_cast<int>(i))->setSelected(true);
    runAddSheet(defined);
    // A label defined and left without pairs goes again without a trace.
    if (pair_count(defined) == 0) {
        if (void* b = dmfind0(defined.c_str(), type_vallab)) dmrm(b);
        reloadData();
    }
}

void NXDialogLabelDialog::dropAction()
{
    const NXLabelObject* sel = selectedRow();
    if (!sel) return;
    NXLabelObject o = *sel;
    if (o.index < 0) {
        if (nx_ask_sheet(this, QStringLiteral("Are you sure you want to drop the label \"%1\"?").arg(QString::fromUtf8(o.labname.c_str())),
                         QString(), {QStringLiteral("Drop Label"), QStringLiteral("Cancel")}) != 0)
            return;
        if (void* b = dmfind0(o.labname.c_str(), type_vallab)) dmrm(b);
        spoutCommand("- label drop " + o.labname);
        reloadData();
        return;
    }
    pair_text p = read_pair(o.labname, o.index);
    if (!p.ok) return;
    if (nx_ask_sheet(this,
                     QStringLiteral("Are you sure you want to drop the value label \"%1\" for value %2?")
                         .arg(QString::fromUtf8(p.text.c_str()))
                         .arg(p.value),
                     QString(), {QStringLiteral("Drop Value Label"), QStringLiteral("Cancel")}) != 0)
        return;
    value_label_table* t = vlfind(o.labname.c_str());
    int at = vlfindval(t, p.value, nullptr, 0);
    if (at < 0 || !vlrmlab(t, at)) return;
    char b[64];
    std::snprintf(b, sizeof b, "%d", p.value);
    spoutCommand("- label define " + o.labname + " " + b + " \"\", modify");
    if (pair_count(o.labname) == 0) {
        if (void* blk = dmfind0(o.labname.c_str(), type_vallab)) dmrm(blk);
        spoutCommand("- label drop " + o.labname);
    }
    reloadData();
}

bool NXDialogLabelDialog::doneAction()
{
    QDialog* sheet = open_sheet(this);
    if (!sheet) return false;
    sheet->reject();
    return true;
}

void NXDialogLabelDialog::closeAction() { accept(); }

void NXDialogLabelDialog::dropAllAction()
{
    if (nx_ask_sheet(this, QStringLiteral("Are you sure you wish to drop all labels?"), QString(),
                     {QStringLiteral("OK"), QStringLiteral("Cancel")}) != 0)
        return;
    dmzap(type_vallab);
    spoutCommand("- label drop _all");
    reloadData();
}
