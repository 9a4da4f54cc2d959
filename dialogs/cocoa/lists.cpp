// dialogs/cocoa/lists.cpp: the list controls: the list box, the combo box (its append mode and the
// variables combo that takes clicked names), the plain combo (a field over a list) and the drop-down
// list, with the nx_list_* operations the engine fills and reads them through.
#include <algorithm>
#include <cstdio>

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "dialogs/cocoa/textviewfield.h"
#include "dialogs/cocoa/views.h"
#include "dialogs/dialogs.h"
#include "engine/base/frontend.h"
#include "gui/shell/cmdwin/lists.h"
#include "gui/vwtarget.h"

namespace {

void report(QObject* o, int event) { dlg_ctl_event(nx_handle(o), event); }

// While the engine changes a control it reports nothing back.
struct quiet_guard {
    bool& flag;
    bool was;
    explicit quiet_guard(bool& f) : flag(f), was(f) { flag = true; }
    ~quiet_guard() { flag = was; }
};

}  // namespace

// ---- list box --------------------------------------------------------------------------------------------

NXDialogListBox::NXDialogListBox(QWidget* parent, bool reporting) : QListWidget(parent)
{
    setFont(nx_small_font());
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(this, &QListWidget::itemSelectionChanged, this, [this, reporting] {
        if (populating || quiet || count() == 0) return;
        // A list never ends up with no row selected by the user: the last choice comes back.
        if (selectedItems().isEmpty() && last_ >= 0 && last_ < count()) {
            quiet_guard g(quiet);
            item(last_)->setSelected(true);
            return;
        }
        if (!selectedItems().isEmpty()) last_ = row(selectedItems().front());
        if (reporting) report(this, dlg_ev_selchange);
    });
    if (!reporting) return;
    QObject::connect(this, &QAbstractItemView::doubleClicked, this, [this] { report(this, dlg_ev_dblclick); });
}

// ---- combo box ---------------------------------------------------------------------------------------------

NXDialogComboBox::NXDialogComboBox(QWidget* parent, bool simple, bool variables)
    : QComboBox(parent), simple_(simple), variables_(variables)
{
    setFont(nx_small_font());
    setEditable(true);
    // When its field's editing finishes (it loses the focus, Return), the combo makes the item
    // that equals the text current: no choice from the list, which in append mode would insert
    // the name a second time. Our field marks that stretch around the combo's own reaction.
    auto* field = new QLineEdit(this);
    QObject::connect(field, &QLineEdit::editingFinished, this, [this] { finishing_ = true; });
    setLineEdit(field);
    QObject::connect(field, &QLineEdit::editingFinished, this, [this] { finishing_ = false; });
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    lineEdit()->installEventFilter(this);
    QObject::connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        snapshot();
        report(this, dlg_ev_change);
    });
    QObject::connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!quiet && !finishing_) selectedAction();
    });
    if (variables_) fillVariables();
}

void NXDialogComboBox::fillVariables()
{
    quiet_guard g(quiet);
    const QString keep = currentText();
    clear();
    for (int i = 0; i < NXVariablesView::numberOfVariables(); ++i) addItem(NXVariablesView::varnameFromIndex(i, false));
    setCurrentIndex(-1);
    setEditText(keep);
}

void NXDialogComboBox::showPopup()
{
    if (variables_) fillVariables();
    QComboBox::showPopup();
}

// The text and the caret as the user left them, for a choice made in append mode.
void NXDialogComboBox::snapshot()
{
    if (!isEditable()) return;
    QLineEdit* e = lineEdit();
    oldText_ = e->text();
    if (e->hasSelectedText()) {
        oldLoc_ = e->selectionStart();
        oldLen_ = static_cast<int>(e->selectedText().size());
    } else {
        oldLoc_ = e->cursorPosition();
        oldLen_ = 0;
    }
}

bool NXDialogComboBox::eventFilter(QObject* o, QEvent* e)
{
    if (o == lineEdit()) {
        switch (e->type()) {
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
        case QEvent::FocusOut: snapshot(); break;
        case QEvent::FocusIn:
            if (variables_) setVWinTarget();
            break;
        default: break;
        }
    }
    return QComboBox::eventFilter(o, e);
}

void NXDialogComboBox::focusInEvent(QFocusEvent* e)
{
    QComboBox::focusInEvent(e);
    if (variables_) setVWinTarget();
}

void NXDialogComboBox::focusOutEvent(QFocusEvent* e)
{
    snapshot();
    QComboBox::focusOutEvent(e);
}

void NXDialogComboBox::keyReleaseEvent(QKeyEvent* e)
{
    QComboBox::keyReleaseEvent(e);
    snapshot();
}

void NXDialogComboBox::selection(int* location, int* length)
{
    if (selLoc_ < 0) {
        selLoc_ = 0;
        selLen_ = static_cast<int>(currentText().size());
    }
    const int n = static_cast<int>(currentText().size());
    *location = std::min(selLoc_, n);
    *length = std::min(selLen_, n - *location);
}

void NXDialogComboBox::setSelection(int location, int length)
{
    const int n = static_cast<int>(currentText().size());
    selLoc_ = std::clamp(location, 0, n);
    selLen_ = std::clamp(length, 0, n - selLoc_);
}

void NXDialogComboBox::insertText(const QString& t, bool smart)
{
    if (!isEditable()) return;
    int at = 0, len = 0;
    selection(&at, &len);
    QString cur = currentText();
    QString ins = smart ? nx_smart_text(cur, at, len, t) : t;
    quiet_guard g(quiet);
    setEditText(cur.left(at) + ins + cur.mid(at + len));
    selLoc_ = at + static_cast<int>(ins.size());
    selLen_ = 0;
    lineEdit()->setCursorPosition(selLoc_);
    snapshot();
}

void NXDialogComboBox::selectedAction()
{
    if (!isEditable()) {
        report(this, dlg_ev_selchange);
        return;
    }
    const int i = currentIndex();
    if (i < 0) return;
    if (!simple_) {
        // Append mode: the choice goes in at the caret the user left, with blanks around it.
        const QString chosen = itemText(i);
        {
            quiet_guard g(quiet);
            setEditText(oldText_);
        }
        setSelection(oldLoc_ < 0 ? static_cast<int>(oldText_.size()) : oldLoc_, oldLen_);
        insertText(chosen, true);
    } else {
        snapshot();
    }
    report(this, dlg_ev_change);
}

void NXDialogComboBox::add_to_combobox(const QString& name)
{
    if (QWidget* w = window()) {
        w->raise();
        w->activateWindow();
    }
    if (simple_) {
        {
            quiet_guard g(quiet);
            setEditText(name.trimmed());
        }
        snapshot();
    } else {
        if (lineEdit()->hasFocus()) {
            if (lineEdit()->hasSelectedText())
                setSelection(lineEdit()->selectionStart(), static_cast<int>(lineEdit()->selectedText().size()));
            else
                setSelection(lineEdit()->cursorPosition(), 0);
        } else if (oldLoc_ >= 0 && currentText() == oldText_) {
            // The Variables window is key: the name goes where the caret was left.
            setSelection(oldLoc_, oldLen_);
        }
        insertText(name, true);
    }
    report(this, dlg_ev_change);
}

namespace {

void insert_clicked_name(const char* name, void* data)
{
    if (auto* c = dynamic_cast<NXDialogComboBox*>(nx_object(data))) c->add_to_combobox(QString::fromUtf8(name));
}

}  // namespace

void NXDialogComboBox::setVWinTarget()
{
    vwin_target t;
    vwin_init_target(&t);
    t.insert = insert_clicked_name;
    t.data = nx_handle(this);
    vwin_set_target(&t);
}

NXDialogComboDropDownList::NXDialogComboDropDownList(QWidget* parent) : NXDialogComboBox(parent, true, false)
{
    setEditable(false);
}

// ---- plain combo -------------------------------------------------------------------------------------------

NXDialogComboListBox::NXDialogComboListBox(QWidget* parent, QRect r, bool simple) : NXDialogParentView(parent), simple_(simple)
{
    r.setHeight(std::max(r.height(), 19));
    setGeometry(r);
    const int w = r.width(), h = r.height();
    field_ = new NXDialogEditView(this, false);
    field_->setGeometry(0, 0, w, 19);
    field_->onChange = [this] { report(this, dlg_ev_change); };
    // The list part has no object of its own: its selection reports resolve to nothing.
    list_ = new NXDialogListBox(this, true);
    list_->setGeometry(0, 25, w, std::max(0, h - 25));
    QObject::connect(list_, &QAbstractItemView::clicked, this, [this] { selectedAction(); });
}

void NXDialogComboListBox::selectedAction()
{
    QListWidgetItem* it = list_->currentItem();
    if (!it || !it->isSelected()) return;
    const QString s = it->text();
    if (!simple_ && !field_->text().isEmpty()) {
        field_->insertText(s, true);
    } else {
        field_->setText(s);
        if (!simple_) field_->setSelection(static_cast<int>(s.size()), 0);
    }
    report(this, dlg_ev_change);
}

// ---- the engine's list operations ---------------------------------------------------------------------

namespace {

NXDialogListBox* list_of(void* h)
{
    QObject* o = nx_object(h);
    if (auto* l = dynamic_cast<NXDialogListBox*>(o)) return l;
    if (auto* c = dynamic_cast<NXDialogComboListBox*>(o)) return c->list();
    return nullptr;
}

NXDialogComboBox* combo_of(void* h) { return dynamic_cast<NXDialogComboBox*>(nx_object(h)); }

}  // namespace

void nx_list_add(void* control, const char* text)
{
    const QString t = QString::fromUtf8(text ? text : "");
    if (NXDialogListBox* l = list_of(control)) {
        l->addItem(t);
    } else if (NXDialogComboBox* c = combo_of(control)) {
        quiet_guard g(c->quiet);
        const QString keep = c->currentText();
        const int at = c->currentIndex();
        c->addItem(t);
        c->setCurrentIndex(at);
        if (c->isEditable()) c->setEditText(keep);
    }
}

void nx_list_delete(void* control, const char* text)
{
    const QString t = QString::fromUtf8(text ? text : "");
    if (NXDialogListBox* l = list_of(control)) {
        quiet_guard g(l->quiet);
        for (int i = l->count() - 1; i >= 0; --i)
            if (l->item(i)->text() == t) delete l->takeItem(i);
    } else if (NXDialogComboBox* c = combo_of(control)) {
        quiet_guard g(c->quiet);
        const QString keep = c->currentText();
        for (int i = c->count() - 1; i >= 0; --i)
            if (c->itemText(i) == t) c->removeItem(i);
        if (c->isEditable()) c->setEditText(keep);
    }
}

void nx_list_remove_all(void* control)
{
    if (NXDialogListBox* l = list_of(control)) {
        quiet_guard g(l->quiet);
        l->clear();
    } else if (NXDialogComboBox* c = combo_of(control)) {
        quiet_guard g(c->quiet);
        const QString keep = c->currentText();
        c->clear();
        if (c->isEditable()) c->setEditText(keep);
    }
}

void nx_list_select(void* control, int index)
{
    if (NXDialogListBox* l = list_of(control)) {
        quiet_guard g(l->quiet);
        l->clearSelection();
        if (index >= 0 && index < l->count()) {
            l->setCurrentRow(index);
            l->item(index)->setSelected(true);
        }
    } else if (NXDialogComboBox* c = combo_of(control)) {
        quiet_guard g(c->quiet);
        if (index < 0) {
            const QString keep = c->currentText();
            c->setCurrentIndex(-1);
            if (c->isEditable()) c->setEditText(keep);
        } else if (index < c->count()) {
            c->setCurrentIndex(index);
        }
    }
}

void nx_list_select_also(void* control, int index)
{
    NXDialogListBox* l = list_of(control);
    if (!l || index < 0 || index >= l->count()) return nx_list_select(control, index);
    quiet_guard g(l->quiet);
    l->item(index)->setSelected(true);
}

int nx_list_selected_rows(void* control, int* rows, int max)
{
    int n = 0;
    if (NXDialogListBox* l = list_of(control)) {
        for (int i = 0; i < l->count() && n < max; ++i)
            if (l->item(i)->isSelected()) rows[n++] = i;
    } else if (NXDialogComboBox* c = combo_of(control)) {
        if (c->currentIndex() >= 0 && max > 0) rows[n++] = c->currentIndex();
    }
    return n;
}

int nx_list_selected_index(void* control)
{
    int r = -1;
    return nx_list_selected_rows(control, &r, 1) ? r : -1;
}

int nx_list_count(void* control)
{
    if (NXDialogListBox* l = list_of(control)) return l->count();
    if (NXDialogComboBox* c = combo_of(control)) return c->count();
    return 0;
}

void nx_list_row_text(void* control, int index, char* buf, int size)
{
    if (size <= 0) return;
    QString t;
    if (NXDialogListBox* l = list_of(control); l && index >= 0 && index < l->count()) t = l->item(index)->text();
    else if (NXDialogComboBox* c = combo_of(control); c && index >= 0 && index < c->count()) t = c->itemText(index);
    std::snprintf(buf, static_cast<size_t>(size), "%s", t.toUtf8().constData());
}

void nx_list_set_populating(void* control, int flag)
{
    if (NXDialogListBox* l = list_of(control)) l->populating = flag != 0;
    else if (NXDialogComboBox* c = combo_of(control)) c->quiet = flag != 0;
}

// The Variables window's target, made by the engine for an EXP field (the builder) or a VARLIST one.
void fe_set_var_target(const char* label, void (*insert)(const char*, void*), void* data)
{
    vwin_target t;
    vwin_init_target(&t);
    std::snprintf(t.label, sizeof t.label, "%s", label ? label : "");
    t.insert = insert;
    t.data = data;
    vwin_set_target(&t);
}
