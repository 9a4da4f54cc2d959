// carbon/dialogs/lists.cpp: the list controls of dialog windows: list boxes (a click on a row or an
// arrow key reports the new selection), the drop-down list (a pop-up button owning its menu) and the
// two editable combo boxes (a picked row replaces the field's text or, in append mode, goes in at the
// caret as its value), with the row hooks through which the engine fills and reads them.
#include <algorithm>
#include <cstring>
#include <string>

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>

#include "carbon/controls/combobox.h"
#include "carbon/controls/constructors.h"
#include "carbon/controls/listmgr.h"
#include "carbon/dialogs/dlgwin_internal.h"
#include "dialogs/dialogs.h"
#include "engine/base/frontend.h"

namespace {

QWidget* as_widget(void* h) { return static_cast<QWidget*>(h); }
NXPopupButton* popup_of(void* h) { return dynamic_cast<NXPopupButton*>(as_widget(h)); }
NXList* dialog_list_of(void* h) { return dynamic_cast<NXList*>(as_widget(h)); }

// Menu items show an ampersand as typed; the menu would take a single one as a mnemonic.
QString menu_text(const char* t) { return QString::fromUtf8(t ? t : "").replace('&', "&&"); }
std::string item_text(const QAction* a) { return a->text().replace("&&", "&").toStdString(); }

// Up and down arrows move a list box's selection a row and report it; beyond either end nothing moves.
class list_keys : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
        auto* l = static_cast<NXList*>(o);
        const int now = NXListControlGetSelectedItem(l);
        const int next = now < 0 ? 0 : now + (key == Qt::Key_Up ? -1 : 1);
        if (next >= 0 && next < NXListControlGetRows(l) && next != now) {
            NXListControlSelectItem(l, next);
            report(l, dlg_ev_selchange);
        }
        return true;
    }
};

QObject* the_list_keys()
{
    static auto* k = new list_keys;
    return k;
}

// The field of an editable combo box changed: the combo box reports it.
void combo_field_changed(ControlRef field)
{
    if (auto* r = combo_record_of(field->parentWidget())) report(r->control, dlg_ev_change);
    else if (QWidget* c = control_of_part(field); c != field) report(c, dlg_ev_change);
}

// A row picked in an editable combo box: in append mode its value goes in at the caret with blanks
// around it, otherwise its shown text replaces the field's (the field's validation then reports it).
void nx_combo_selected(NXComboRecord* rec, int row)
{
    QWidget* c = rec ? rec->control : nullptr;
    if (!c || !carbon_reference(c)) return;
    const bool append = rec->flags & kComboInsertMode;
    char buf[2064];
    if (dlg_row_value(c, row, append ? 0 : 1, buf, sizeof buf)) return;
    if (append) {
        nx_ctl_insert_text(c, buf, 1, 0);
    } else {
        rec->edit->teSetText(buf);
        rec->edit->teSetSelect(0, static_cast<int>(rec->edit->text().size()));
    }
}

// The rectangles the toolkit's constructors give a field and a list box asked for at x, y, w, h.
qdrect edit_rect(int x, int y, int w, int h) { return {y + 2, x + 3, y + h - 5, x + w - 3}; }
qdrect list_rect(int x, int y, int w, int h) { return {y + 2, x + 1, y + h - 2, x + w - 1}; }

// An editable combo box's parts for its rectangle (the control's height and the list's).
void lay_out_combo(NXComboBox* c, int x, int y, int w, int ctlh, int listh)
{
    NXComboRecord& r = c->rec;
    const int h = std::max(ctlh, 20);
    SetControlBounds(c, {y - 3, x - 3, y + h + 3, x + w + 3});
    if (r.flags & kComboListStyle) {
        SetControlBounds(r.edit, edit_rect(x, y, w, 20));
        SetControlBounds(r.list, list_rect(x, y + 23, w, h - 21));
        return;
    }
    SetControlBounds(r.edit, edit_rect(x, y, w - 23, h));
    if (r.dropWindow) {
        r.dropWindow->resize(std::max(w - 23, 1), std::max(listh, 1));
        r.list->setGeometry(1, 1, std::max(w - 25, 1), std::max(listh - 2, 1));
    }
    if (auto* b = c->findChild<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) b->setGeometry(w + 6 - 23, 0, 23, h + 6);
}

}  // namespace

void fit_dialog_list(QWidget* list, int x, int y, int w, int h)
{
    auto* l = dynamic_cast<NXList*>(list);
    if (!l) return;
    // The frame is drawn a pixel outside the list's rectangle; the rows and the scroll bar fill it.
    l->setFrameShape(QFrame::NoFrame);
    l->setStyleSheet(QStringLiteral("QScrollBar:vertical { width: %1px; }").arg(dialog_list_bar));
    l->setProperty("nx_outset", 1);
    SetControlBounds(l, list_rect(x, y, w, h));
}

QWidget* make_list_kind(QWidget* window, int ctor, int x, int y, int w, int h, const nx_ctl_args& a)
{
    ControlRef c = nullptr;
    switch (ctor) {
    case nx_ctor_listbox: {
        if (NXCreateListBoxControl(window, x, y, w, h, 0, true, &c, a.flag != 0) || !c) return nullptr;
        auto* l = static_cast<NXList*>(c);
        fit_dialog_list(l, x, y, w, h);
        l->installEventFilter(the_list_keys());
        QObject::connect(l, &QAbstractItemView::clicked, l, [l] { report(l, dlg_ev_selchange); });
        QObject::connect(l, &QAbstractItemView::doubleClicked, l, [l] { report(l, dlg_ev_dblclick); });
        return l;
    }
    case nx_ctor_combodropdownlist: {
        if (NXCreateDropdownListControl(window, x, y, w, h, "", &c) || !c) return nullptr;
        auto* b = static_cast<NXPopupButton*>(c);
        QObject::connect(b->popupMenu(), &QMenu::triggered, b, [b] { report(b, dlg_ev_selchange); });
        return b;
    }
    case nx_ctor_combobox:
    case nx_ctor_combolistbox: {
        const bool drop = ctor == nx_ctor_combobox;
        const uint16_t flags = (drop ? kComboDropDownStyle : kComboListStyle) | (a.flag ? kComboReplaceMode : kComboInsertMode);
        const int ctlh = drop ? (h == 0 ? 0 : 20) : h - 4;
        if (NXCreateComboBoxControl(window, x, y, w, ctlh, a.text, flags, h, nx_combo_selected, &c) || !c) return nullptr;
        auto* cb = static_cast<NXComboBox*>(c);
        NXComboRecord& r = cb->rec;
        ControlEditTextValidationProcPtr vali = combo_field_changed;
        SetControlData(r.edit, kControlEditTextPart, fourcc("vali"), sizeof vali, &vali);
        r.edit->installEventFilter(dialog_field_filter());
        cb->setProperty("nx_field", QVariant::fromValue<QObject*>(r.edit));
        // A row chosen by a click (or the driver's select) is applied once, and a dropped list closes.
        r.list->onRowClicked = nullptr;
        QObject::connect(r.list, &QAbstractItemView::clicked, cb, [cb] {
            NXHandleListBoxClick(cb->window(), &cb->rec, GetKeyboardFocus(cb->window()));
            if (cb->rec.dropWindow) cb->rec.dropWindow->hide();
        });
        add_control_part(cb, r.list, "list", false);
        if (drop) {
            // The drop-down button as a button of its own, so that it can be pressed by name; the
            // combo box still tracks real clicks on it.
            auto* b = new QToolButton(cb);
            b->setAttribute(Qt::WA_TransparentForMouseEvents);
            b->setAutoRaise(true);
            const int ch = std::max(ctlh, 20);
            b->setGeometry(w + 6 - 23, 0, 23, ch + 6);
            QObject::connect(b, &QToolButton::clicked, cb, [cb] {
                if (!cb->rec.dropWindow) return;
                NXPlaceComboBoxPopup(&cb->rec);
                cb->rec.dropWindow->show();
            });
            add_control_part(cb, b, "button", false);
        }
        return cb;
    }
    default: return nullptr;
    }
}

bool place_list_kind(QWidget* c, int x, int y, int w, int h)
{
    if (auto* cb = dynamic_cast<NXComboBox*>(c)) {
        const bool drop = cb->rec.flags & kComboDropDownStyle;
        lay_out_combo(cb, x, y, w, drop ? (h == 0 ? 0 : 20) : h - 4, h);
        return true;
    }
    if (dynamic_cast<NXPopupButton*>(c)) {
        SetControlBounds(c, {y, x, y + h, x + w});
        return true;
    }
    if (dynamic_cast<NXList*>(c)) {
        fit_dialog_list(c, x, y, w, h);
        return true;
    }
    return false;
}

// ---- rows ------------------------------------------------------------------------------------------
// The list parts (a combo box's part and the parts the driver names) are for people; the engine's
// handle is the control itself.

void nx_list_add(void* control, const char* text)
{
    if (NXPopupButton* p = popup_of(control)) {
        p->popupMenu()->addAction(menu_text(text));
        // The pop-up's value never falls below its minimum of 1 while it has items.
        if (p->value() < 1) p->setValue(1);
        nx_ctl_inval_rect(p);
        return;
    }
    int32_t row = -1;
    NXListControlInsertItem(as_widget(control), text ? text : "", &row);
}

void nx_list_delete(void* control, const char* text)
{
    if (NXPopupButton* p = popup_of(control)) {
        const std::string t = text ? text : "";
        for (QAction* a : p->popupMenu()->actions()) {
            if (item_text(a) != t) continue;
            const int v = p->value();
            p->popupMenu()->removeAction(a);
            delete a;
            const int n = static_cast<int>(p->popupMenu()->actions().size());
            p->setValue(std::min(v, n));
            nx_ctl_inval_rect(p);
            return;
        }
        return;
    }
    NXListControlDeleteItem(as_widget(control), text, -1);
}

void nx_list_remove_all(void* control)
{
    if (NXPopupButton* p = popup_of(control)) {
        p->setValue(0);
        p->popupMenu()->clear();
        nx_ctl_inval_rect(p);
        return;
    }
    NXListControlDelRows(as_widget(control), -1);
}

void nx_list_select(void* control, int index)
{
    QWidget* c = as_widget(control);
    if (NXPopupButton* p = popup_of(c)) {
        p->setValue(index < 0 ? 0 : index + 1);
        return;
    }
    if (combo_record_of(c)) {
        NXCombobox_setvalue(c, index);
        return;
    }
    if (NXList* l = dialog_list_of(c)) {
        if (index < 0) l->clearSelection();
        else NXListControlSelectItem(l, index);
    }
}

void nx_list_select_also(void* control, int index)
{
    NXList* l = dialog_list_of(as_widget(control));
    if (!l || index < 0 || popup_of(as_widget(control)) || combo_record_of(as_widget(control)))
        return nx_list_select(control, index);
    l->setSelected(index, true);
    l->viewport()->update();
}

int nx_list_selected_rows(void* control, int* rows, int max)
{
    QWidget* c = as_widget(control);
    if (NXPopupButton* p = popup_of(c)) {
        if (p->value() < 1 || max < 1) return 0;
        rows[0] = p->value() - 1;
        return 1;
    }
    ListHandle l = list_of_control(c);
    if (!l) return 0;
    int k = 0;
    for (int r = 0; r < l->rowCount() && k < max; ++r)
        if (l->isSelected(r)) rows[k++] = r;
    return k;
}

int nx_list_selected_index(void* control)
{
    if (NXPopupButton* p = popup_of(control)) return p->value() - 1;
    return NXListControlGetSelectedItem(as_widget(control));
}

int nx_list_count(void* control)
{
    if (NXPopupButton* p = popup_of(control)) return static_cast<int>(p->popupMenu()->actions().size());
    return NXListControlGetRows(as_widget(control));
}

void nx_list_row_text(void* control, int index, char* buf, int size)
{
    if (size <= 0) return;
    buf[0] = '\0';
    if (NXPopupButton* p = popup_of(control)) {
        const auto items = p->popupMenu()->actions();
        if (index < 0 || index >= items.size()) return;
        std::string t = item_text(items[index]);
        std::snprintf(buf, static_cast<size_t>(size), "%s", t.c_str());
        return;
    }
    NXListControlGetRowText(as_widget(control), index, 0, buf, size - 1);
}

void nx_list_set_populating(void* control, int flag)
{
    QWidget* c = as_widget(control);
    if (NXPopupButton* p = popup_of(c)) {
        p->popupMenu()->setUpdatesEnabled(flag == 0);
        return;
    }
    set_drawing_mode(flag == 0, c);
}
