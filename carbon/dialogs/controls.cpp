// carbon/dialogs/controls.cpp: the native controls of dialog windows in nexum-carbon (check boxes,
// texts, buttons, group boxes, frames, text boxes, radio groups and edit fields on the control
// toolkit's constructors), where each kind is placed, and the control operations the engine calls.
#include <cstring>
#include <string>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include "carbon/controls/combobox.h"
#include "carbon/controls/constructors.h"
#include "carbon/controls/listmgr.h"
#include "carbon/dialogs/dlgwin_internal.h"
#include "dialogs/dialogs.h"
#include "engine/base/frontend.h"
#include "gui/driver.h"
#include "gui/fitting.h"

namespace {

QWidget* as_widget(void* h) { return static_cast<QWidget*>(h); }

double num_member(cls_key object, const char* name)
{
    cls_key k = object ? cls_keyofnm_inclass(object, name) : nullkey;
    return k && cls_type(k) == cls_t_double ? cls_get_num(k) : -1e300;
}

bool has_num(cls_key object, const char* name)
{
    cls_key k = object ? cls_keyofnm_inclass(object, name) : nullkey;
    return k && cls_type(k) == cls_t_double;
}

cls_key object_of(QWidget* w) { return static_cast<cls_key>(carbon_reference(w)); }

// The pane a control sits in (its nearest ancestor marked as a pane).
QWidget* pane_of(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p && !p->isWindow(); p = p->parentWidget())
        if (p->property("nx_pane").toBool()) return p;
    return nullptr;
}

QPoint pane_origin(QWidget* pane) { return pane ? pane->mapTo(pane->window(), QPoint(0, 0)) : QPoint(); }

// Alignment of a static text: the shift of x and the new width for a label narrower than w.
void align_text(QWidget* label, const QString& text, int align, int* x, int* w)
{
    const int tw = QFontMetrics(label->font()).horizontalAdvance(text);
    if (tw >= *w) return;
    if (align == 1) {
        const int shift = (*w - tw) / 2;
        *x += shift;
        *w -= shift;
    } else if (align == 2) {
        *x += *w - tw;
        *w = tw;
    }
}

// A label shows its whole text: one wider than its control (a narrower one was aligned within it)
// grows from the side its alignment keeps, as far as its row leaves room (gui/fitting.h); placed
// says the label was just made or moved, else its text changed in the frame it was given.
void show_label_text(QLabel* l, bool placed)
{
    const int align = l->property("nx_align").toInt();
    const QString full = l->property("nx_label").toString();
    l->setAlignment((align == 1 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (placed) fit_label(l, full);
    else refit_label(l, &full);
}

void write_pos_xw(cls_key object, int x, int w)
{
    cls_key k = object ? cls_keyofnm_inclass(object, "pos") : nullkey;
    int type = 0, len = 0;
    void* bytes = k ? cls_ptr(k, &type, &len) : nullptr;
    if (!bytes || type != cls_t_blob || len < 16) return;
    int v[4];
    std::memcpy(v, bytes, sizeof v);
    v[0] = x;
    v[2] = w;
    std::memcpy(bytes, v, sizeof v);
}

// ---- radio groups --------------------------------------------------------------------------------
// The leader (the group's first radio) keeps its members in order; each member points at it.

QWidget* leader_of(QWidget* radio)
{
    auto* l = radio ? static_cast<QWidget*>(radio->property("nx_leader").value<QObject*>()) : nullptr;
    return l ? l : radio;
}

std::vector<QRadioButton*> members_of(QWidget* leader)
{
    std::vector<QRadioButton*> out;
    if (!leader) return out;
    for (QObject* o : leader->property("nx_members").value<QObjectList>())
        if (auto* r = qobject_cast<QRadioButton*>(o)) out.push_back(r);
    return out;
}

QRadioButton* on_member(QWidget* leader)
{
    for (QRadioButton* r : members_of(leader))
        if (r->property("nx_on").toBool()) return r;
    return nullptr;
}

void set_radio(QRadioButton* r, bool on)
{
    r->setProperty("nx_on", on);
    r->setChecked(on);
}

// A click: the radio that was on goes off, then this one on; clicking the one on changes nothing.
void radio_clicked(QRadioButton* r)
{
    QWidget* leader = leader_of(r);
    QRadioButton* old = on_member(leader);
    if (old == r) {
        r->setChecked(true);
        return;
    }
    if (old) {
        set_radio(old, false);
        report(old, dlg_ev_clickoff);
    }
    set_radio(r, true);
    report(r, dlg_ev_clickon);
}

// ---- edit fields ---------------------------------------------------------------------------------

bool numeric_char(QChar c) { return c.isDigit() || c == '-' || c == '.'; }

bool is_password(QWidget* w)
{
    auto* e = qobject_cast<QLineEdit*>(w);
    return e && e->echoMode() == QLineEdit::Password;
}

void store_selection(NXEditText* e)
{
    cls_key o = object_of(e);
    if (!is_password(e) || !o) return;
    const int start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    const int end = e->hasSelectedText() ? start + static_cast<int>(e->selectedText().size()) : start;
    if (cls_key k = cls_keyofnm_inclass(o, "iStart")) cls_set_num(k, start);
    if (cls_key k = cls_keyofnm_inclass(o, "iEnd")) cls_set_num(k, end);
}

class field_filter : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        auto* w = static_cast<QWidget*>(o);
        return nx_ctl_keyfilter(w, k->key(), k->modifiers(), k->text());
    }
};

field_filter* the_field_filter()
{
    static field_filter* f = new field_filter;
    return f;
}

QWidget* owner_of(QWidget* part)
{
    return part ? qobject_cast<QWidget*>(part->property("nx_owner").value<QObject*>()) : nullptr;
}

// ---- creation ------------------------------------------------------------------------------------

ControlRef make(QWidget* window, int ctor, int kind, QPoint at, int x, int y, int w, int h, const nx_ctl_args& a,
                void* key)
{
    const int gx = at.x() + x, gy = at.y() + y;
    ControlRef c = nullptr;
    OSStatus st = noErr;
    switch (ctor) {
    case nx_ctor_checkbox:
    case nx_ctor_checkboxgroupbox: {
        st = NXCreateCheckBoxControl(window, gx, gy, w, h, a.title, 0, ctor == nx_ctor_checkboxgroupbox, &c);
        if (st || !c) return nullptr;
        if (auto* b = qobject_cast<QCheckBox*>(c)) {
            QObject::connect(b, &QCheckBox::clicked, b, [b](bool on) { report(b, on ? dlg_ev_clickon : dlg_ev_clickoff); });
        } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
            QObject::connect(g, &QGroupBox::clicked, g, [g](bool on) { report(g, on ? dlg_ev_clickon : dlg_ev_clickoff); });
        }
        break;
    }
    case nx_ctor_radio: {
        st = NXCreateRadioButtonControl(window, gx, gy, w, h, a.title, 0, &c);
        if (st || !c) return nullptr;
        auto* r = static_cast<QRadioButton*>(c);
        QWidget* leader = a.groupmate ? leader_of(as_widget(a.groupmate)) : r;
        if (leader != r) r->setProperty("nx_leader", QVariant::fromValue<QObject*>(leader));
        QObjectList m = leader->property("nx_members").value<QObjectList>();
        m.push_back(r);
        leader->setProperty("nx_members", QVariant::fromValue(m));
        QObject::connect(r, &QRadioButton::clicked, r, [r] { radio_clicked(r); });
        break;
    }
    case nx_ctor_statictext: {
        int lx = x, lw = w;
        auto* probe = new QLabel;
        probe->setFont(nx_small_system_font());
        const QString text = QString::fromUtf8(a.title ? a.title : "");
        align_text(probe, text, a.align, &lx, &lw);
        delete probe;
        if (lx != x || lw != w) write_pos_xw(static_cast<cls_key>(key), lx, lw);
        st = NXCreateStaticTextControl(window, at.x() + lx, gy, lw, h, a.title, &c);
        if (st || !c) return nullptr;
        auto* l = static_cast<QLabel*>(c);
        l->setProperty("nx_label", text);
        l->setProperty("nx_align", a.align);
        break;
    }
    case nx_ctor_textbox: {
        st = NXCreateStaticTextControl(window, gx, gy, w, h, a.text, &c);
        if (st || !c) return nullptr;
        auto* l = static_cast<QLabel*>(c);
        l->setWordWrap(true);
        l->setAlignment((a.align == 1 ? Qt::AlignHCenter : a.align == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        break;
    }
    case nx_ctor_groupbox: {
        // A group box without a title starts below the title line; a frame has no title line.
        int gy2 = gy, h2 = h;
        const bool untitled = !a.title || !*a.title;
        if (kind != 14 && untitled && h > 0) {
            gy2 += title_line_height();
            h2 -= title_line_height();
        }
        st = NXCreateGroupBoxControl(window, gx, gy2, w, h2, kind == 14 ? "" : a.title, &c);
        if (st || !c) return nullptr;
        c->setProperty("nx_untitled", kind != 14 && untitled);
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
        break;
    }
    case nx_ctor_bevelbutton: {
        st = NXCreatePushButtonControl(window, gx, gy, w, h, a.title, true, &c);
        if (st || !c) return nullptr;
        auto* b = static_cast<QToolButton*>(c);
        QObject::connect(b, &QToolButton::clicked, b, [b] { report(b, dlg_ev_push); });
        break;
    }
    case nx_ctor_edit: {
        st = NXCreateEditTextControl(window, gx, gy, w, h, a.text, a.flag != 0, &c);
        if (st || !c) return nullptr;
        auto* e = static_cast<NXEditText*>(c);
        e->installEventFilter(the_field_filter());
        QObject::connect(e, &QLineEdit::textEdited, e, [e] {
            store_selection(e);
            report(e, dlg_ev_change);
        });
        QObject::connect(e, &QLineEdit::cursorPositionChanged, e, [e] { store_selection(e); });
        if (a.flag) store_selection(e);
        break;
    }
    default:
        if ((c = make_list_kind(window, ctor, gx, gy, w, h, a))) return c;
        return make_field_kind(window, ctor, gx, gy, w, h, a, key);
    }
    return c;
}

}  // namespace

void report(QWidget* control, int event) { dlg_ctl_event(control, event); }

QObject* dialog_field_filter() { return the_field_filter(); }

NXEditText* field_of(QWidget* control)
{
    if (auto* e = dynamic_cast<NXEditText*>(control)) return e;
    if (NXComboRecord* r = control ? combo_record_of(control) : nullptr) return r->edit;
    return nullptr;
}

void add_control_part(QWidget* control, QWidget* part, const char* suffix, bool embedded)
{
    part->setProperty("nx_suffix", QString::fromUtf8(suffix));
    // The keyboard focus moves between the controls' fields, never onto their buttons or arrows.
    part->setFocusPolicy(Qt::NoFocus);
    if (!embedded) {
        QObjectList named = control->property("nx_named").value<QObjectList>();
        named.push_back(part);
        control->setProperty("nx_named", QVariant::fromValue(named));
        return;
    }
    QObjectList parts = control->property("nx_parts").value<QObjectList>();
    parts.push_back(part);
    control->setProperty("nx_parts", QVariant::fromValue(parts));
    part->setProperty("nx_owner", QVariant::fromValue<QObject*>(control));
}

std::vector<QWidget*> control_parts(QWidget* control)
{
    std::vector<QWidget*> out;
    if (!control) return out;
    for (QObject* o : control->property("nx_parts").value<QObjectList>())
        if (auto* w = qobject_cast<QWidget*>(o)) out.push_back(w);
    return out;
}

QWidget* control_of_part(QWidget* part)
{
    QWidget* o = owner_of(part);
    return o ? o : part;
}

int nx_ctl_is_kind(QWidget* control, uint32_t kind)
{
    uint32_t k = 0;
    if (!control) return 0;
    if (dynamic_cast<NXPopupButton*>(control)) k = fourcc("popb");
    else if (combo_record_of(control)) k = fourcc("cmbo");
    else if (dynamic_cast<NXList*>(control)) k = fourcc("lbox");
    else if (dynamic_cast<NXEditText*>(control)) k = fourcc("etxt");
    else if (dynamic_cast<NXColorButton*>(control)) k = fourcc("colr");
    else if (dynamic_cast<NXLittleArrows*>(control)) k = fourcc("larr");
    else if (qobject_cast<QRadioButton*>(control)) k = fourcc("rdio");
    else if (qobject_cast<QCheckBox*>(control)) k = fourcc("cbox");
    else if (qobject_cast<QToolButton*>(control)) k = fourcc("bevl");
    else if (qobject_cast<QAbstractButton*>(control)) k = fourcc("push");
    else if (qobject_cast<QGroupBox*>(control)) k = fourcc("grpb");
    else if (qobject_cast<QLabel*>(control)) k = fourcc("stxt");
    return k && k == kind ? 1 : 0;
}

void nx_ctl_inval_rect(QWidget* control)
{
    if (control && control->isVisible()) control->update();
}

int title_line_height()
{
    QFontMetrics fm(nx_small_system_font());
    return fm.ascent() - 1;
}

void* nx_ctl_create(void* pane, int ctor, int kind, int, int x, int y, int width, int height, const nx_ctl_args* args,
                    void* key)
{
    QWidget* p = as_widget(pane);
    if (!p || !args) return nullptr;
    QWidget* window = p->window();
    ControlRef c = make(window, ctor, kind, pane_origin(p), x, y, width, height, *args, key);
    if (!c) return nullptr;
    char name[33] = "";
    cls_ptr(static_cast<cls_key>(key), nullptr, nullptr, name);
    c->setObjectName(p->objectName() + "." + QString::fromUtf8(name));
    if (ctor != nx_ctor_statictext && ctor != nx_ctor_textbox && ctor != nx_ctor_groupbox)
        nx_attach_tooltip(c, nullptr, args->tooltip);
    EmbedControl(c, p);
    // A label is fitted in its pane: the box it was asked for is kept in the pane's coordinates,
    // where a later refit (the window shown, a new text) finds it and the controls of its row.
    if (auto* l = qobject_cast<QLabel*>(c); l && l->property("nx_label").isValid()) show_label_text(l, true);
    else if (l && l->wordWrap()) fit_text_box(l);
    // A check box's or a radio button's title shows whole, as a label's does.
    if (qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c)) grow_to_text(c);
    c->show();
    for (QWidget* part : control_parts(c)) {
        part->setObjectName(c->objectName() + "." + part->property("nx_suffix").toString());
        nx_attach_tooltip(part, nullptr, args->tooltip);
        // A part's own parts (a spinner's arrow buttons) are named after the control too.
        for (QWidget* sub : control_parts(part))
            sub->setObjectName(c->objectName() + "." + sub->property("nx_suffix").toString());
        EmbedControl(part, p);
        part->show();
    }
    for (QObject* o : c->property("nx_named").value<QObjectList>())
        o->setObjectName(c->objectName() + "." + o->property("nx_suffix").toString());
    return c;
}

void nx_ctl_discard(void* control)
{
    if (QWidget* w = as_widget(control)) {
        for (QWidget* part : control_parts(w)) {
            part->hide();
            part->deleteLater();
        }
        w->hide();
        w->deleteLater();
    }
}

// ---- where each kind goes ------------------------------------------------------------------------

const nx_ctl_geometry* fe_ctl_geometry(int variant)
{
    static const nx_ctl_geometry edit = {0, 20, {0, 2, 0, 0}, {0, 2, 0, 0}, -1, -1, 0, 0};
    static const nx_ctl_geometry text = {0, 20, {0, 4, 0, 0}, {0, 4, 0, 0}, 14, -1, 1, 0};
    static const nx_ctl_geometry checkgroup = {0, 20, {0, -2, 0, -1}, {0, -2, 0, -1}, -1, -1, 1, 1};
    static const nx_ctl_geometry groupbox = {0, 0, {0, 0, 0, -3}, {0, 0, 0, -3}, -1, -1, 1, 0};
    // The kinds below take pos as it is and lay their parts out themselves (lists.cpp, fields.cpp),
    // but for the fixed heights of the pop-up list and the variable field.
    static const nx_ctl_geometry listbox = {0, 100, {0, 0, 0, 0}, {0, 0, 0, 0}, -1, -1, 0, 0};
    static const nx_ctl_geometry combolist = {0, 20, {0, 2, 0, 0}, {0, 2, 0, 0}, 24, 24, 0, 0};
    static const nx_ctl_geometry combo = {0, 100, {0, 2, 0, 0}, {0, 2, 0, 0}, -1, -1, 0, 0};
    static const nx_ctl_geometry varlist = {210, 20, {0, 2, 0, 0}, {0, 2, 0, 0}, 20, 20, 0, 0};
    static const nx_ctl_geometry spinner = {60, 20, {0, 3, 0, 0}, {0, 3, 0, 0}, -1, -1, 0, 0};
    static const nx_ctl_geometry editbutton = {0, 20, {0, 0, 0, 0}, {0, 0, 0, 0}, -1, -1, 0, 0};
    switch (variant) {
    case nx_geo_listbox: return &listbox;
    case nx_geo_combolist: return &combolist;
    case nx_geo_combodrop:
    case nx_geo_comboplain: return &combo;
    case nx_geo_varlist: return &varlist;
    case nx_geo_spinner: return &spinner;
    case nx_geo_editbutton: return &editbutton;
    case nx_geo_edit: return &edit;
    case nx_geo_text: return &text;
    case nx_geo_checkgroup: return &checkgroup;
    case nx_geo_groupbox: return &groupbox;
    default: return nullptr;   // the engine's rows are this program's too
    }
}

// ---- control operations --------------------------------------------------------------------------

void* nx_ctl_get_reference(void* native) { return carbon_reference(as_widget(native)); }

void nx_ctl_set_reference(void* native, void* key)
{
    if (QWidget* w = as_widget(native)) set_control_reference(w, reinterpret_cast<intptr_t>(key));
}

void* nx_get_parent_window(void* view)
{
    QWidget* w = as_widget(view);
    QWidget* win = w ? w->window() : nullptr;
    return carbon_dialog_of(win) ? win : nullptr;
}

void* nx_get_parent_dialog(void* view)
{
    QWidget* w = as_widget(view);
    if (w && w->property("nx_pane").toBool()) return w;
    return pane_of(w);
}

void nx_ctl_set_visible(void* control, int flag)
{
    QWidget* c = as_widget(control);
    if (!c) return;
    if (!flag && c->hasFocus()) {
        // The focus moves on to the next control before this one goes.
        c->nextInFocusChain()->setFocus(Qt::TabFocusReason);
        if (c->hasFocus()) c->clearFocus();
    }
    c->setVisible(flag != 0);
    for (QWidget* part : control_parts(c)) part->setVisible(flag != 0);
    // A radio button inside a radio group control: showing it shows the group; the group goes only
    // when every radio of it is hidden.
    if (auto* group = qobject_cast<QRadioButton*>(c) ? dynamic_cast<NXRadioGroup*>(c->parentWidget()) : nullptr) {
        bool all_hidden = true;
        for (QRadioButton* r : group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            cls_key o = object_of(r);
            if (!o || num_member(o, "hidden") != 1) all_hidden = false;
        }
        if (flag) group->show();
        else if (all_hidden) group->hide();
        nx_ctl_inval_rect(group);
    }
}

void nx_ctl_set_enable(void* control, int flag)
{
    if (QWidget* c = as_widget(control)) {
        c->setEnabled(flag != 0);
        for (QWidget* part : control_parts(c)) part->setEnabled(flag != 0);
    }
}

void nx_ctl_set_label(void* control, const char* text)
{
    QWidget* c = as_widget(control);
    const QString t = QString::fromUtf8(text ? text : "");
    if (auto* l = qobject_cast<QLabel*>(c)) {
        if (l->property("nx_label").isValid()) {
            l->setProperty("nx_label", t);
            show_label_text(l, false);
        } else {
            l->setText(t);
            fit_text_box(l);
        }
    } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
        g->setTitle(t);
    } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
        b->setText(t);
        grow_to_text(b);
    }
}

void nx_ctl_set_state(void* control, int state)
{
    QWidget* c = as_widget(control);
    if (auto* r = qobject_cast<QRadioButton*>(c)) set_radio(r, state != 0);
    else if (auto* b = qobject_cast<QAbstractButton*>(c)) b->setChecked(state != 0);
    else if (auto* g = qobject_cast<QGroupBox*>(c)) g->setChecked(state != 0);
}

void nx_radio_set_selected(void* group, void* button)
{
    QWidget* leader = leader_of(as_widget(group));
    for (QRadioButton* r : members_of(leader)) set_radio(r, r == button);
}

void nx_ctl_perform_click(void* control)
{
    QWidget* c = as_widget(control);
    if (auto* r = qobject_cast<QRadioButton*>(c)) radio_clicked(r);
    else if (auto* b = qobject_cast<QAbstractButton*>(c)) b->click();
    else if (auto* g = qobject_cast<QGroupBox*>(c); g && g->isCheckable()) {
        g->setChecked(!g->isChecked());
        report(g, g->isChecked() ? dlg_ev_clickon : dlg_ev_clickoff);
    }
}

void nx_ctl_set_kbfocus(void*, void* control)
{
    if (QWidget* c = as_widget(control)) SetKeyboardFocus(c->window(), c, kControlFocusNextPart);
}

void nx_ctl_set_origin(void* control, int x, int y)
{
    QWidget* c = as_widget(control);
    if (!c) return;
    qdrect b = GetControlBounds(c);
    nx_ctl_setposition_real(control, x, y, b.width(), b.height());
}

void nx_ctl_setposition_real(void* control, int x, int y, int width, int height)
{
    QWidget* c = as_widget(control);
    if (!c) return;
    const QPoint at = pane_origin(pane_of(c));
    int gx = at.x() + x, gy = at.y() + y;
    if (place_list_kind(c, gx, gy, width, height) || place_field_kind(c, gx, gy, width, height)) return;
    if (auto* l = qobject_cast<QLabel*>(c); l && l->property("nx_label").isValid()) {
        int lx = x, lw = width;
        align_text(l, l->property("nx_label").toString(), l->property("nx_align").toInt(), &lx, &lw);
        gx = at.x() + lx;
        width = lw;
    } else if (c->property("nx_untitled").toBool()) {
        gy += title_line_height();
        height -= title_line_height();
    }
    qdrect r{gy, gx, gy + height, gx + width};
    // Edit fields keep the constructor's frame: a pixel higher and three shorter, then inset.
    if (dynamic_cast<NXEditText*>(c)) r = {gy + 2, gx + 3, gy + height - 5, gx + width - 3};
    SetControlBounds(c, r);
    if (auto* l = qobject_cast<QLabel*>(c); l && l->property("nx_label").isValid()) show_label_text(l, true);
}

void nx_attach_tooltip(void* control, void*, const char* text)
{
    if (QWidget* c = as_widget(control); c && text && *text) SetControlHelpTag(c, text);
}

void* nx_window_first_responder(void* hwnd)
{
    QWidget* w = as_widget(hwnd);
    QWidget* f = w ? w->focusWidget() : nullptr;
    return f && carbon_reference(f) ? f : nullptr;
}

int nx_ctl_is_textfield(void* view) { return dynamic_cast<NXEditText*>(as_widget(view)) ? 1 : 0; }

// ---- focus ---------------------------------------------------------------------------------------

QWidget* nx_ctl_find_first_focus(QWidget* window, QWidget* pane)
{
    if (!window || !pane) return nullptr;
    if (QWidget* f = window->focusWidget()) f->clearFocus();
    const bool visible_only = pane->isVisible();
    for (QObject* o : pane->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c) continue;
        if (visible_only && c->isHidden()) continue;
        if (!c->isEnabled() && pane->isEnabled()) continue;
        // A control made of parts (a combo box's field and list) takes the keys in its first part
        // that takes them.
        if (c->focusPolicy() == Qt::NoFocus) {
            QWidget* part = nullptr;
            for (QWidget* d : c->findChildren<QWidget*>())
                if ((d->focusPolicy() & Qt::TabFocus) && !d->isWindow() && !(visible_only && d->isHidden()) && d->isEnabled()) {
                    part = d;
                    break;
                }
            if (!part) continue;
            c = part;
        }
        c->setFocus(Qt::TabFocusReason);
        // Its text selected, so that what is typed replaces it (a name to rename, a format).
        if (auto* e = dynamic_cast<NXEditText*>(c)) e->teSetSelect(0, static_cast<int>(e->text().size()));
        // A page not shown cannot hold the window's focus: it keeps the control for its return.
        if (!c->hasFocus()) dutil_notifyfocus(c);
        if (carbon_reference(c)) nx_ctl_set_vw_target(c);
        return c;
    }
    return nullptr;
}

void dutil_notifyfocus(QWidget* control)
{
    QWidget* pane = pane_of(control);
    cls_key dialog = pane ? object_of(pane) : nullkey;
    if (!dialog) return;
    void* h = control;
    cls_key k = cls_keyofnm_inclass(dialog, "_dlg_lastfocused");
    if (!k) {
        cls_declare_blob(dialog, "_dlg_lastfocused", &h, sizeof h);
        return;
    }
    cls_set_blob(k, &h, sizeof h);
}

// ---- edit fields ---------------------------------------------------------------------------------

bool nx_ctl_keyfilter(QWidget* field, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    auto* e = dynamic_cast<NXEditText*>(field);
    if (!e || (mods & Qt::ControlModifier)) return false;
    const bool password = is_password(e);
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return dialog_key(e->window(), key, mods);
    case Qt::Key_Home:
    case Qt::Key_End:
        e->setCursorPosition(key == Qt::Key_Home ? 0 : static_cast<int>(e->text().size()));
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!password) return false;
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (!password) return false;
        break;
    default:
        if (text.isEmpty() || !text[0].isPrint()) return false;
    }
    cls_key o = object_of(e);
    if (!o || num_member(o, "numonly") != 1) {
        if (!has_num(o, "max")) return false;
    }
    const double max = num_member(o, "max");
    if (has_num(o, "max") && max >= 0 && e->text().size() >= max && !(e->hasSelectedText() && !password)) {
        gui_beep();
        return true;
    }
    if (num_member(o, "numonly") == 1 && (text.isEmpty() || !numeric_char(text[0]))) {
        gui_beep();
        return true;
    }
    return false;
}

void nx_ctl_get_edittext(void* control, char* buf, int size)
{
    if (size <= 0) return;
    buf[0] = '\0';
    NXEditText* e = field_of(as_widget(control));
    if (!e) return;
    std::string t = e->text().toStdString();
    if (is_password(e) && t.size() > 255) t.resize(255);
    // A carriage return ends the text; what follows it goes.
    if (size_t cr = t.find('\r'); cr != std::string::npos) {
        t.resize(cr);
        QSignalBlocker quiet(e);
        e->setText(QString::fromStdString(t));
        e->setCursorPosition(static_cast<int>(e->text().size()));
    }
    if (t.size() > static_cast<size_t>(size - 1)) t.resize(static_cast<size_t>(size - 1));
    std::memcpy(buf, t.data(), t.size());
    buf[t.size()] = '\0';
}

void nx_ctl_set_string(void* control, const char* text)
{
    QWidget* c = as_widget(control);
    if (NXEditText* e = field_of(c)) {
        QString t = QString::fromUtf8(text ? text : "");
        if (is_password(e)) t = t.left(255);
        QSignalBlocker quiet(e);
        e->setText(t);
        e->selectAll();
        store_selection(e);
        if (is_password(e)) {
            cls_key o = object_of(e);
            if (cls_key k = o ? cls_keyofnm_inclass(o, "iStart") : nullkey) cls_set_num(k, t.size());
            if (cls_key k = o ? cls_keyofnm_inclass(o, "iEnd") : nullkey) cls_set_num(k, t.size());
        }
    } else {
        nx_ctl_set_label(control, text);
    }
}

void nx_ctl_insert_text(void* control, const char* text, int smart, int mode)
{
    NXEditText* e = field_of(as_widget(control));
    if (!e || !text) return;
    QString cur = e->text();
    const QString add = QString::fromUtf8(text);
    QSignalBlocker quiet(e);
    int caret;
    if (mode == 2 || mode == 3) {
        const bool first = mode == 2;
        cur = first ? add + cur : cur + add;
        caret = first ? static_cast<int>(add.size()) : static_cast<int>(cur.size());
    } else {
        int start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
        int end = e->hasSelectedText() ? start + static_cast<int>(e->selectedText().size()) : start;
        if (is_password(e)) {
            cls_key o = object_of(e);
            if (has_num(o, "iStart")) start = static_cast<int>(num_member(o, "iStart"));
            if (has_num(o, "iEnd")) end = static_cast<int>(num_member(o, "iEnd"));
            if (start < 0 || end < 0 || start > 255 || end > 255) return;
            start = std::min(start, static_cast<int>(cur.size()));
            end = std::min(std::max(end, start), static_cast<int>(cur.size()));
        }
        cur.remove(start, end - start);
        QString piece = add;
        if (smart && start > 0 && cur[start - 1] != ' ') piece.prepend(' ');
        caret = start + static_cast<int>(piece.size());
        if (smart && start < cur.size() && cur[start] != ' ') piece.append(' ');
        cur.insert(start, piece);
    }
    e->setText(cur);
    e->setCursorPosition(caret);
    e->deselect();
    if (is_password(e)) {
        cls_key o = object_of(e);
        if (cls_key k = o ? cls_keyofnm_inclass(o, "iStart") : nullkey) cls_set_num(k, caret);
        if (cls_key k = o ? cls_keyofnm_inclass(o, "iEnd") : nullkey) cls_set_num(k, caret);
    }
}

void nx_field_get_selection(void* control, int* start, int* length)
{
    QLineEdit* e = field_of(as_widget(control));
    *start = e ? (e->hasSelectedText() ? e->selectionStart() : e->cursorPosition()) : 0;
    *length = e && e->hasSelectedText() ? static_cast<int>(e->selectedText().size()) : 0;
}

void nx_field_set_selection(void* control, int start, int length)
{
    if (QLineEdit* e = field_of(as_widget(control))) e->setSelection(start, length);
}
