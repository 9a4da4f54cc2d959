// dialogs/cocoa/controls.cpp: the native controls of the control kinds: the constructors behind
// nx_ctl_create, the click controls, the text fields with their remembered selection, the spinner,
// the edit-with-button and browser, and the nx_ctl_* operations the engine calls.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <QApplication>
#include <QColorDialog>
#include <QFocusEvent>
#include <QPainter>
#include <QToolButton>

#include "dialogs/cocoa/textviewfield.h"
#include "dialogs/cocoa/views.h"
#include "dialogs/dialogs.h"
#include "dialogs/dlg_internal.h"
#include "engine/base/frontend.h"
#include "gui/fitting.h"
#include "gui/frames.h"
#include "gui/panels.h"

namespace {

QString qs(const char* t) { return QString::fromUtf8(t ? t : ""); }
bool given(const char* t) { return t && *t; }

void report(QObject* o, int event) { dlg_ctl_event(nx_handle(o), event); }

// The driver's name of a control: its path below the resource ("main.ed").
QString path_of(void* pane, void* key)
{
    char d[33] = "", c[33] = "";
    cls_ptr(static_cast<cls_key>(nx_reference(nx_object(pane))), nullptr, nullptr, d);
    cls_ptr(static_cast<cls_key>(key), nullptr, nullptr, c);
    return QString::fromUtf8(d) + "." + QString::fromUtf8(c);
}

// The field that holds the text of a control, or null.
QLineEdit* field_of(QObject* o)
{
    if (auto* e = dynamic_cast<NXDialogEditView*>(o)) return e;
    if (auto* s = dynamic_cast<NXDialogSpinnerView*>(o)) return s->field();
    if (auto* b = dynamic_cast<NXDialogEditButton*>(o)) return b->field();
    if (auto* c = dynamic_cast<NXDialogComboListBox*>(o)) return c->field();
    return nullptr;
}

}  // namespace

// ---- text fields -------------------------------------------------------------------------------------

NXDialogEditView::NXDialogEditView(QWidget* parent, bool password) : QLineEdit(parent), password_(password)
{
    setFont(nx_small_font());
    if (password) setEchoMode(QLineEdit::Password);
    // A field on its own reports to its own object; a compound replaces this.
    onChange = [this] { report(this, password_ ? dlg_ev_onchange : dlg_ev_change); };
    QObject::connect(this, &QLineEdit::textEdited, this, [this] {
        if (onChange) onChange();
    });
    auto remember = [this] {
        if (!hasFocus()) return;
        if (hasSelectedText()) {
            selLoc_ = selectionStart();
            selLen_ = static_cast<int>(selectedText().size());
        } else {
            selLoc_ = cursorPosition();
            selLen_ = 0;
        }
    };
    QObject::connect(this, &QLineEdit::cursorPositionChanged, this, remember);
    QObject::connect(this, &QLineEdit::selectionChanged, this, remember);
}

void NXDialogEditView::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (onFocus) onFocus();
}

void NXDialogEditView::selection(int* location, int* length)
{
    if (selLoc_ < 0) {
        selLoc_ = 0;
        selLen_ = static_cast<int>(text().size());
    }
    const int n = static_cast<int>(text().size());
    *location = std::min(selLoc_, n);
    *length = std::min(selLen_, n - *location);
}

void NXDialogEditView::setSelection(int location, int length)
{
    const int n = static_cast<int>(text().size());
    selLoc_ = std::clamp(location, 0, n);
    selLen_ = std::clamp(length, 0, n - selLoc_);
    if (hasFocus()) QLineEdit::setSelection(selLoc_, selLen_);
}

void NXDialogEditView::insertText(const QString& t, bool smart)
{
    int at = 0, len = 0;
    selection(&at, &len);
    QString cur = text();
    QString ins = smart ? nx_smart_text(cur, at, len, t) : t;
    setText(cur.left(at) + ins + cur.mid(at + len));
    selLoc_ = at + static_cast<int>(ins.size());
    selLen_ = 0;
    setCursorPosition(selLoc_);
}

// ---- compound controls -----------------------------------------------------------------------------

NXDialogSpinnerView::NXDialogSpinnerView(QWidget* parent, QRect r) : NXDialogParentView(parent)
{
    r.setHeight(std::max(r.height(), 22));
    setGeometry(r);
    const int w = r.width(), h = r.height();
    field_ = new NXDialogEditView(this, false);
    field_->setGeometry(0, (h - 19) / 2, w - 18, 19);
    field_->setValidator(nullptr);
    field_->onChange = [this] {
        // The engine's change handler clamps the number and hands it back: while the user types,
        // the text stays as typed (a number is checked against the range when editing ends).
        typing_ = true;
        updateValue();
        typing_ = false;
    };
    QObject::connect(field_, &QLineEdit::editingFinished, this, [this] { endEditing(); });
    auto* up = new QToolButton(this);
    auto* down = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    up->setGeometry(w - 15, 0, 15, h / 2);
    down->setGeometry(w - 15, h / 2, 15, h - h / 2);
    QObject::connect(up, &QToolButton::clicked, this, [this] { step(1); });
    QObject::connect(down, &QToolButton::clicked, this, [this] { step(-1); });
    up->setProperty("nx_part", "up");
    down->setProperty("nx_part", "down");
    // The arrows are for the mouse: Tab stops once, at the field.
    up->setFocusPolicy(Qt::NoFocus);
    down->setFocusPolicy(Qt::NoFocus);
}

void NXDialogSpinnerView::setDoubleValue(double v)
{
    value_ = v;
    if (typing_) return;
    char b[64] = "";
    // A value not set yet shows an empty field.
    if (v < 8.9e307) std::snprintf(b, sizeof b, "%.0f", v);
    field_->setText(QString::fromLatin1(b));
}

void NXDialogSpinnerView::step(int by)
{
    setDoubleValue(std::clamp(value_ + by, min_, max_));
    updateValue();
}

// While the user types, the object holds the stepper's value; the engine's change handler then
// reads the text.
void NXDialogSpinnerView::updateValue()
{
    ctrlinfo ci;
    ci_init(ci);
    ci.hc = nx_handle(this);
    ci_resolve_wrk(ci, 0);
    cls_key v = ci.cck ? cls_keyofnm_inclass(ci.cck, "value") : nullkey;
    if (!v) return;
    cls_set_num(v, value_);
    report(this, dlg_ev_change);
}

void NXDialogSpinnerView::endEditing()
{
    bool ok = false;
    double v = field_->text().toDouble(&ok);
    if (ok && v >= min_ && v <= max_) value_ = v;
    else setDoubleValue(value_);
    updateValue();
}

NXDialogEditButton::NXDialogEditButton(QWidget* parent, QRect r) : NXDialogParentView(parent)
{
    r.setHeight(std::max(r.height(), 19));
    setGeometry(r);
    const int w = r.width(), h = r.height();
    field_ = new NXDialogEditView(this, false);
    field_->setGeometry(0, (h - 19) / 2, w - 84, 19);
    field_->onChange = [this] { report(this, dlg_ev_change); };
    // An EXP field with the focus makes the builder the Variables window's target.
    field_->onFocus = [this] { nx_ctl_set_vw_target(nx_handle(this)); };
    button_ = new QPushButton(this);
    button_->setGeometry(w - 80, (h - 19) / 2, 80, h);
    button_->setFont(nx_mini_font());
    button_->setAutoDefault(false);
    QObject::connect(button_, &QPushButton::clicked, this, [this] { report(this, dlg_ev_push); });
}

NXDialogCheckBoxGroupBox::NXDialogCheckBoxGroupBox(QWidget* parent, QRect r) : NXDialogParentView(parent)
{
    setGeometry(r);
    box_ = new QGroupBox(this);
    box_->setGeometry(0, 16, r.width(), std::max(0, r.height() - 16));
    check_ = new QCheckBox(this);
    check_->setGeometry(9, 0, r.width(), 15);
    check_->setFont(nx_small_font());
    QObject::connect(check_, &QCheckBox::clicked, this,
                     [this](bool on) { report(this, on ? dlg_ev_clickon : dlg_ev_clickoff); });
}

// ---- click controls -----------------------------------------------------------------------------------

NXDialogRadioButton::NXDialogRadioButton(QWidget* parent) : QRadioButton(parent)
{
    setAutoExclusive(false);
    setFont(nx_small_font());
    QObject::connect(this, &QRadioButton::clicked, this, [this] { clickedAction(); });
}

void NXDialogRadioButton::setSelectedObject(NXDialogRadioButton* b)
{
    if (!radioGroup) return;
    if (radioGroup->selected) radioGroup->selected->setChecked(false);
    radioGroup->selected = b;
    if (b) b->setChecked(true);
}

void NXDialogRadioButton::clickedAction()
{
    if (!radioGroup || radioGroup->selected == this) return;
    // The button going off reports before the one going on, with both states already shown.
    QPointer<NXDialogRadioButton> old = radioGroup->selected;
    QPointer<NXDialogRadioButton> self = this;
    setSelectedObject(this);
    if (old) report(old, dlg_ev_clickoff);
    if (self) report(self, dlg_ev_clickon);
}

NXDialogColorPicker::NXDialogColorPicker(QWidget* parent) : QPushButton(parent)
{
    setAutoDefault(false);
    QObject::connect(this, &QPushButton::clicked, this, [this] { clickedAction(); });
}

NXDialogColorPicker::~NXDialogColorPicker() { closePanel(); }

void NXDialogColorPicker::closePanel()
{
    if (!panelOpen_) return;
    if (auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) d->reject();
}

void NXDialogColorPicker::setColor(const QColor& c)
{
    color_ = c;
    update();
}

void NXDialogColorPicker::clickedAction()
{
    QPointer<NXDialogColorPicker> self = this;
    QColor chosen;
    panelOpen_ = true;
    bool ok = run_color_panel(color_, &chosen);
    if (!self) return;
    panelOpen_ = false;
    if (!ok) return;
    setColor(chosen);
    report(this, dlg_ev_push);
}

void NXDialogColorPicker::paintEvent(QPaintEvent* e)
{
    QPushButton::paintEvent(e);
    QPainter p(this);
    p.fillRect(rect().adjusted(3, 3, -3, -3), color_);
}

// ---- the constructors ----------------------------------------------------------------------------------

NXDialogButton::NXDialogButton(QWidget* parent) : QPushButton(parent)
{
    setAutoDefault(false);
    QObject::connect(this, &QPushButton::clicked, this, [this] { report(this, dlg_ev_push); });
}

NXDialogCheckBox::NXDialogCheckBox(QWidget* parent) : QCheckBox(parent)
{
    setFont(nx_small_font());
    QObject::connect(this, &QCheckBox::clicked, this, [this](bool on) { report(this, on ? dlg_ev_clickon : dlg_ev_clickoff); });
}

void NXDialogButton::paintEvent(QPaintEvent* e)
{
    QPushButton::paintEvent(e);
    if (!isFlat() || !hasFocus()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight), 2);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
}

NXDialogStaticText::NXDialogStaticText(QWidget* parent) : QLabel(parent) { setFont(nx_small_font()); }

NXDialogTextBox::NXDialogTextBox(QWidget* parent) : QLabel(parent)
{
    setFont(nx_small_font());
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setProperty("nx_passive", true);
}

NXDialogGroupBox::NXDialogGroupBox(QWidget* parent) : QGroupBox(parent) { setProperty("nx_passive", true); }

namespace {

// The last steps every constructor shares: the frame (compounds placed themselves), the tooltip.
// A one-line title grows to its text, a label as far as its row leaves room (gui/fitting.h).
QWidget* placed(QWidget* w, QRect r, const char* tooltip)
{
    if (auto* l = dynamic_cast<NXDialogStaticText*>(w)) {
        // Never lower than its text, whatever its width.
        r.setHeight(std::max(r.height(), l->sizeHint().height()));
        l->setGeometry(r);
        fit_label(l, l->text());
    } else if (!dynamic_cast<NXDialogParentView*>(w)) {
        w->setGeometry(r);
        grow_to_text(w);
    }
    if (given(tooltip)) nx_attach_tooltip(nx_handle(w), nullptr, tooltip);
    w->show();
    return w;
}

void align(QLabel* l, int code)
{
    if (code == 1) l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    else if (code == 2) l->setAlignment(Qt::AlignRight | Qt::AlignTop);
}

}  // namespace

QWidget* createBevelButtonControl(QWidget* page, QRect r, const char* title, const char* tooltip)
{
    auto* b = new NXDialogButton(page);
    QFont f = QApplication::font();
    f.setPointSize(10);
    b->setFont(f);
    if (given(title)) b->setText(qs(title));
    return placed(b, r, tooltip);
}

QWidget* createCheckBoxControl(QWidget* page, QRect r, const char* title, const char* tooltip, int state)
{
    auto* b = new NXDialogCheckBox(page);
    if (given(title)) b->setText(qs(title));
    b->setChecked((state & 0xff) == 1);
    return placed(b, r, tooltip);
}

QWidget* createCheckBoxGroupBoxControl(QWidget* page, QRect r, const char* title, const char* tooltip, int state)
{
    auto* g = new NXDialogCheckBoxGroupBox(page, r);
    if (given(title)) g->checkBox()->setText(qs(title));
    g->checkBox()->setChecked((state & 0xff) == 1);
    return placed(g, r, tooltip);
}

QWidget* createRadioControl(QWidget* page, NXDialogRadioButton* mate, QRect r, const char* title, const char* tooltip,
                            int state)
{
    auto* b = new NXDialogRadioButton(page);
    if (given(title)) b->setText(qs(title));
    b->setChecked((state & 0xff) == 1);
    // The group of the mate, or a new empty one for the first button of a group.
    b->radioGroup = mate && mate->radioGroup ? mate->radioGroup : std::make_shared<NXDialogRadioButton::group>();
    return placed(b, r, tooltip);
}

QWidget* createColorPickerControl(QWidget* page, QRect r, const char* tooltip)
{
    return placed(new NXDialogColorPicker(page), r, tooltip);
}

QWidget* createStaticTextControl(QWidget* page, QRect r, const char* text, int code)
{
    auto* l = new NXDialogStaticText(page);
    if (given(text)) l->setText(qs(text));
    align(l, code);
    return placed(l, r, nullptr);
}

QWidget* createTextBoxControl(QWidget* page, QRect r, const char* text, int code)
{
    auto* l = new NXDialogTextBox(page);
    if (given(text)) l->setText(qs(text));
    align(l, code);
    placed(l, r, nullptr);
    fit_text_box(l);
    return l;
}

QWidget* createGroupBoxControl(QWidget* page, QRect r, const char* title)
{
    auto* g = new NXDialogGroupBox(page);
    // An empty title leaves no title space at all.
    if (given(title)) g->setTitle(qs(title));
    return placed(g, r, nullptr);
}

QWidget* createEditControl(QWidget* page, QRect r, const char* text, const char* tooltip, int password)
{
    NXDialogEditView* e = (password & 0xff) ? new NXDialogPasswordEditView(page) : new NXDialogEditView(page, false);
    if (given(text)) e->setText(qs(text));
    return placed(e, r, tooltip);
}

QWidget* createSpinnerControl(QWidget* page, QRect r, const char* tooltip, double value, double min, double max)
{
    auto* s = new NXDialogSpinnerView(page, r);
    s->setDoubleValue(value);
    s->setMinValue(min);
    s->setMaxValue(max);
    return placed(s, r, tooltip);
}

QWidget* createEditButtonControl(QWidget* page, QRect r, const char* title, const char* text, const char* tooltip)
{
    auto* b = new NXDialogEditButton(page, r);
    if (given(title)) b->button()->setText(qs(title));
    if (given(text)) b->field()->setText(qs(text));
    return placed(b, r, tooltip);
}

QWidget* createBrowseControl(QWidget* page, QRect r, const char* title, const char* text, const char* tooltip)
{
    auto* b = new NXDialogBrowser(page, r);
    if (given(title)) b->button()->setText(qs(title));
    if (given(text)) b->field()->setText(qs(text));
    return placed(b, r, tooltip);
}

QWidget* createListBoxControl(QWidget* page, QRect r, int multiple, const char* tooltip)
{
    auto* l = new NXDialogListBox(page, true);
    l->setSelectionMode((multiple & 0xff) ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    return placed(l, r, tooltip);
}

QWidget* createComboBoxControl(QWidget* page, QRect r, const char* text, const char* tooltip, int simple)
{
    auto* c = new NXDialogComboBox(page, (simple & 0xff) != 0, false);
    if (given(text)) c->setEditText(qs(text));
    r.setHeight(std::max(r.height(), 22));
    return placed(c, r, tooltip);
}

QWidget* createComboListBoxControl(QWidget* page, QRect r, const char* text, const char* tooltip, int simple)
{
    auto* c = new NXDialogComboListBox(page, r, (simple & 0xff) != 0);
    if (given(text)) c->field()->setText(qs(text));
    return placed(c, r, tooltip);
}

QWidget* createComboDropDownListControl(QWidget* page, QRect r, const char* tooltip)
{
    // Always 22 high, whatever height it was given.
    r.setHeight(22);
    return placed(new NXDialogComboDropDownList(page), r, tooltip);
}

QWidget* createVariablesControl(QWidget* page, QRect r, const char* text, const char* tooltip, int simple)
{
    auto* c = new NXDialogVariablesView(page, (simple & 0xff) != 0);
    if (given(text)) c->setEditText(qs(text));
    r.setHeight(std::max(r.height(), 22));
    return placed(c, r, tooltip);
}

void* nx_ctl_create(void* pane, int ctor, int kind, int, int x, int y, int width, int height, const nx_ctl_args* args,
                    void* key)
{
    auto* page = qobject_cast<QWidget*>(nx_object(pane));
    if (!page) return nullptr;
    nx_ctl_args none;
    const nx_ctl_args& a = args ? *args : none;
    const QRect r(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(width),
                  static_cast<int16_t>(height));
    QWidget* w = nullptr;
    switch (ctor) {
    case nx_ctor_bevelbutton: w = createBevelButtonControl(page, r, a.title, a.tooltip); break;
    case nx_ctor_checkbox: w = createCheckBoxControl(page, r, a.title, a.tooltip, a.flag); break;
    case nx_ctor_checkboxgroupbox: w = createCheckBoxGroupBoxControl(page, r, a.title, a.tooltip, a.flag); break;
    case nx_ctor_radio:
        w = createRadioControl(page, dynamic_cast<NXDialogRadioButton*>(nx_object(a.groupmate)), r, a.title, a.tooltip,
                               a.flag);
        break;
    case nx_ctor_colorpicker: w = createColorPickerControl(page, r, a.tooltip); break;
    case nx_ctor_statictext: w = createStaticTextControl(page, r, a.text ? a.text : a.title, a.align); break;
    case nx_ctor_textbox: w = createTextBoxControl(page, r, a.text ? a.text : a.title, a.align); break;
    case nx_ctor_groupbox: w = createGroupBoxControl(page, r, a.title); break;
    case nx_ctor_edit: w = createEditControl(page, r, a.text, a.tooltip, a.flag); break;
    case nx_ctor_spinner: w = createSpinnerControl(page, r, a.tooltip, a.value, a.min, a.max); break;
    case nx_ctor_editbutton: w = createEditButtonControl(page, r, a.title, a.text, a.tooltip); break;
    case nx_ctor_browse: w = createBrowseControl(page, r, a.title, a.text, a.tooltip); break;
    case nx_ctor_listbox: w = createListBoxControl(page, r, a.flag, a.tooltip); break;
    case nx_ctor_combobox: w = createComboBoxControl(page, r, a.text, a.tooltip, a.flag); break;
    case nx_ctor_combolistbox: w = createComboListBoxControl(page, r, a.text, a.tooltip, a.flag); break;
    case nx_ctor_combodropdownlist: w = createComboDropDownListControl(page, r, a.tooltip); break;
    case nx_ctor_variables: w = createVariablesControl(page, r, a.text, a.tooltip, a.flag); break;
    default: return nullptr;
    }
    // The driver's names: the control's path; of a compound, the part a user acts on.
    const QString name = path_of(pane, key);
    if (auto* g = dynamic_cast<NXDialogCheckBoxGroupBox*>(w)) {
        g->checkBox()->setObjectName(name);
    } else if (auto* s = dynamic_cast<NXDialogSpinnerView*>(w)) {
        s->field()->setObjectName(name);
    } else if (auto* b = dynamic_cast<NXDialogEditButton*>(w)) {
        b->button()->setObjectName(name);
        b->field()->setObjectName(name + ".field");
    } else if (auto* c = dynamic_cast<NXDialogComboListBox*>(w)) {
        c->field()->setObjectName(name);
        c->list()->setObjectName(name + ".list");
    } else {
        w->setObjectName(name);
    }
    w->setProperty("nx_kind", kind);
    nx_set_reference(w, key);
    return nx_handle(w);
}

void nx_ctl_discard(void* control)
{
    if (auto* w = qobject_cast<QWidget*>(nx_object(control))) {
        w->hide();
        w->deleteLater();
    }
}

// ---- operations ------------------------------------------------------------------------------------------

void* nx_ctl_get_reference(void* native) { return native ? nx_reference(nx_object(native)) : nullptr; }
void nx_ctl_set_reference(void* native, void* key)
{
    if (native) nx_set_reference(nx_object(native), key);
}

void* nx_get_parent_window(void* view)
{
    QObject* o = nx_object(view);
    if (!o) return nullptr;
    if (dynamic_cast<NXDialogWindowController*>(o)) return view;
    auto* w = qobject_cast<QWidget*>(o);
    // A window made a sheet has its parent's window above it: its own is the first one met.
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* dw = dynamic_cast<NXDialogWindow*>(p)) return dw->controller() ? nx_handle(dw->controller()) : nullptr;
    return nullptr;
}

void* nx_get_parent_dialog(void* view)
{
    auto* w = qobject_cast<QWidget*>(nx_object(view));
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (auto* dw = dynamic_cast<NXDialogWindow*>(p)) return dw->controller() ? nx_handle(dw->controller()) : nullptr;
        if (dynamic_cast<NXDialogContainerView*>(p)) return nx_handle(p);
    }
    return nullptr;
}

void* nx_get_tab_item(void* tabview, int index, int* count)
{
    auto* t = dynamic_cast<NXDialogTabView*>(nx_object(tabview));
    if (count) *count = t ? t->count() : 0;
    if (!t || index < 0 || index >= t->count()) return nullptr;
    t->setCurrentIndex(index);
    return nx_handle(t->widget(index));
}

void nx_ctl_set_visible(void* control, int flag)
{
    if (auto* w = qobject_cast<QWidget*>(nx_object(control))) w->setVisible(flag != 0);
}

void nx_ctl_set_enable(void* control, int flag) { nx_view_set_enabled(qobject_cast<QWidget*>(nx_object(control)), flag != 0); }

void nx_ctl_set_label(void* control, const char* text)
{
    QObject* o = nx_object(control);
    const QString t = qs(text);
    if (auto* g = dynamic_cast<NXDialogCheckBoxGroupBox*>(o)) g->checkBox()->setText(t);
    else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        b->setText(t);
        grow_to_text(b);
    } else if (auto* l = qobject_cast<QLabel*>(o)) {
        refit_label(l, &t);
        fit_text_box(l);
    }
    else if (auto* gb = qobject_cast<QGroupBox*>(o)) gb->setTitle(t);
    else if (QLineEdit* f = field_of(o)) f->setText(t);
}

void nx_ctl_get_edittext(void* control, char* buf, int size)
{
    if (size <= 0) return;
    QObject* o = nx_object(control);
    QString t;
    if (QLineEdit* f = field_of(o)) t = f->text();
    else if (auto* c = qobject_cast<QComboBox*>(o)) t = c->currentText();
    else if (auto* l = qobject_cast<QLabel*>(o)) t = l->text();
    std::snprintf(buf, static_cast<size_t>(size), "%s", t.toUtf8().constData());
}

void nx_ctl_set_string(void* control, const char* text)
{
    QObject* o = nx_object(control);
    const QString t = qs(text);
    if (QLineEdit* f = field_of(o)) {
        f->setText(t);
    } else if (auto* c = qobject_cast<QComboBox*>(o)) {
        if (c->isEditable()) c->setEditText(t);
    } else if (auto* l = qobject_cast<QLabel*>(o)) {
        l->setText(t);
    }
}

void nx_ctl_set_state(void* control, int state)
{
    QObject* o = nx_object(control);
    if (auto* g = dynamic_cast<NXDialogCheckBoxGroupBox*>(o)) g->checkBox()->setChecked(state != 0);
    else if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setChecked(state != 0);
}

void nx_ctl_set_kbfocus(void*, void* control)
{
    QObject* o = nx_object(control);
    if (QLineEdit* f = field_of(o)) f->setFocus(Qt::OtherFocusReason);
    else if (auto* w = qobject_cast<QWidget*>(o)) w->setFocus(Qt::OtherFocusReason);
}

void nx_ctl_set_origin(void* control, int x, int y)
{
    if (auto* w = qobject_cast<QWidget*>(nx_object(control))) w->move(x, y);
}

void nx_attach_tooltip(void* control, void*, const char* text)
{
    if (!given(text)) return;
    QObject* o = nx_object(control);
    if (auto* p = dynamic_cast<NXDialogParentView*>(o)) p->nxSetToolTip(qs(text));
    else if (auto* w = qobject_cast<QWidget*>(o)) w->setToolTip(qs(text));
}

void nx_window_to_front(void* hwnd)
{
    QObject* o = nx_object(hwnd);
    auto* c = dynamic_cast<NXDialogWindowController*>(o);
    if (c) window_to_front(c->window());
}

void* nx_window_first_responder(void* hwnd)
{
    auto* c = dynamic_cast<NXDialogWindowController*>(nx_object(hwnd));
    QWidget* f = c && c->window() ? c->window()->focusWidget() : nullptr;
    for (QWidget* w = f; w && w != c->window(); w = w->parentWidget())
        if (nx_reference(w)) return nx_handle(w);
    return nullptr;
}

int nx_ctl_is_textfield(void* view)
{
    QObject* o = nx_object(view);
    return field_of(o) || dynamic_cast<NXDialogComboBox*>(o) ? 1 : 0;
}

void nx_ctl_insert_text(void* control, const char* text, int smart, int mode)
{
    QObject* o = nx_object(control);
    const QString t = qs(text);
    if (auto* c = dynamic_cast<NXDialogComboBox*>(o)) {
        const int n = static_cast<int>(c->currentText().size());
        if (mode == 2) c->setSelection(0, 0);
        if (mode == 3) c->setSelection(n, 0);
        c->insertText(t, smart != 0);
        return;
    }
    auto* f = dynamic_cast<NXDialogEditView*>(field_of(o));
    if (!f) return;
    if (mode == 2) f->setSelection(0, 0);
    if (mode == 3) f->setSelection(static_cast<int>(f->text().size()), 0);
    f->insertText(t, smart != 0);
}

namespace {

int to_bytes(const QString& t, int chars) { return static_cast<int>(t.left(chars).toUtf8().size()); }
int to_chars(const QString& t, int bytes)
{
    QByteArray b = t.toUtf8().left(bytes);
    return static_cast<int>(QString::fromUtf8(b).size());
}

}  // namespace

void nx_field_get_selection(void* control, int* start, int* length)
{
    *start = *length = 0;
    QObject* o = nx_object(control);
    int at = 0, len = 0;
    QString t;
    if (auto* c = dynamic_cast<NXDialogComboBox*>(o)) {
        c->selection(&at, &len);
        t = c->currentText();
    } else if (auto* f = dynamic_cast<NXDialogEditView*>(field_of(o))) {
        f->selection(&at, &len);
        t = f->text();
    } else {
        return;
    }
    *start = to_bytes(t, at);
    *length = to_bytes(t, at + len) - *start;
}

void nx_field_set_selection(void* control, int start, int length)
{
    QObject* o = nx_object(control);
    if (auto* c = dynamic_cast<NXDialogComboBox*>(o)) {
        const QString t = c->currentText();
        const int at = to_chars(t, start);
        c->setSelection(at, to_chars(t, start + length) - at);
    } else if (auto* f = dynamic_cast<NXDialogEditView*>(field_of(o))) {
        const QString t = f->text();
        const int at = to_chars(t, start);
        f->setSelection(at, to_chars(t, start + length) - at);
    }
}

void nx_editbutton_set_title(void* control, const char* title)
{
    if (auto* b = dynamic_cast<NXDialogEditButton*>(nx_object(control))) b->button()->setText(qs(title));
}

void nx_radio_set_selected(void* group, void* button)
{
    auto* g = dynamic_cast<NXDialogRadioButton*>(nx_object(group));
    auto* b = dynamic_cast<NXDialogRadioButton*>(nx_object(button));
    if (g && b) g->setSelectedObject(b);
}

void nx_ctl_perform_click(void* control)
{
    QObject* o = nx_object(control);
    if (auto* g = dynamic_cast<NXDialogCheckBoxGroupBox*>(o)) g->checkBox()->click();
    else if (auto* b = qobject_cast<QAbstractButton*>(o)) b->click();
    else if (auto* w = qobject_cast<QWidget*>(o); w && w->isEnabled()) report(o, dlg_ev_push);
}

// ---- spinner and colour well -------------------------------------------------------------------------

void nx_spinner_set_value(void* control, double value)
{
    if (auto* s = dynamic_cast<NXDialogSpinnerView*>(nx_object(control))) s->setDoubleValue(value);
}

double nx_spinner_get_value(void* control)
{
    auto* s = dynamic_cast<NXDialogSpinnerView*>(nx_object(control));
    return s ? s->doubleValue() : 0;
}

void nx_spinner_set_range(void* control, double min, double max)
{
    if (auto* s = dynamic_cast<NXDialogSpinnerView*>(nx_object(control))) {
        s->setMinValue(min);
        s->setMaxValue(max);
    }
}

void nx_color_set(void* control, int red, int green, int blue)
{
    if (auto* c = dynamic_cast<NXDialogColorPicker*>(nx_object(control))) c->setColor(QColor(red, green, blue));
}

void nx_color_get(void* control, int* red, int* green, int* blue)
{
    auto* c = dynamic_cast<NXDialogColorPicker*>(nx_object(control));
    QColor k = c ? c->color() : QColor(0, 0, 0);
    *red = k.red();
    *green = k.green();
    *blue = k.blue();
}

// ---- file panels of a browser ------------------------------------------------------------------------

namespace {

// "Data", "*.dta", ... as the panel's filter entries "Data (*.dta)".
QStringList filter_list(const char* filters)
{
    QStringList out;
    const char* p = filters;
    while (p && *p) {
        const char* desc = p;
        p += std::strlen(p) + 1;
        const char* pat = p;
        if (!*pat) break;
        p += std::strlen(p) + 1;
        out << QString::fromUtf8(desc) + " (" + QString::fromUtf8(pat).replace(';', ' ') + ")";
    }
    return out;
}

}  // namespace

void nx_browse_open_panel(void* control, const char* filters, int multiselect, const char* defext)
{
    QPointer<QObject> self = nx_object(control);
    std::vector<std::string> chosen;
    if (!run_open_panel(QStringLiteral("Browse"), QString(), filter_list(filters), multiselect != 0, false, &chosen))
        return;
    if (!self || chosen.empty()) return;
    std::string text;
    if (multiselect) {
        // At most 100 quoted paths, within the 50,208-byte text; a path that would not fit ends it.
        constexpr size_t limit = 50208;
        for (size_t i = 0; i < chosen.size() && i < 100; ++i) {
            std::string q = (text.empty() ? "\"" : " \"") + chosen[i] + "\"";
            if (text.size() + q.size() + 1 > limit) break;
            text += q;
        }
    } else {
        text = path_with_extension(chosen.front(), defext ? defext : ".txt");
    }
    dlg_browse_done(control, text.c_str());
}

void nx_browse_save_panel(void* control, const char* filters, const char* defext)
{
    QPointer<QObject> self = nx_object(control);
    std::string chosen;
    int selected = 0;
    if (!run_save_panel(QStringLiteral("Save"), QString(), QString(), filter_list(filters), &selected, &chosen)) return;
    if (!self) return;
    char buf[4096];
    std::snprintf(buf, sizeof buf, "%s", chosen.c_str());
    // A period anywhere in the path counts.
    browse_append_ext(buf, sizeof buf, defext ? defext : ".txt");
    dlg_browse_done(control, buf);
}

// ---- the expression builder --------------------------------------------------------------------------

int exp_dialog(void* control)
{
    auto* b = dynamic_cast<NXDialogEditButton*>(nx_object(control));
    if (!b) return 0;
    nx_builder_run(b);
    return 1;
}

void exp_builder_insert(const char* text) { nx_builder_insert(qs(text)); }
