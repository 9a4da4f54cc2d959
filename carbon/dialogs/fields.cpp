// carbon/dialogs/fields.cpp: the dialog controls made of a field and something beside it: VARLIST
// (the variable-list pop-up at its right), SPINNER (little arrows), BROWSE and EXP (a button that opens
// the file panels or the Expression Builder), and the colour button; the file panels' answers, and the
// Variables window's target with its double-click rule. The engine's handle of each is its field
// (the colour button's is the button).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QStyleHints>
#include <QToolButton>

#include "carbon/app/alerts.h"
#include "carbon/controls/constructors.h"
#include "carbon/controls/vlpopup.h"
#include "carbon/dialogs/dlgwin_internal.h"
#include "carbon/menus/filenames.h"
#include "dialogs/dialogs.h"
#include "engine/base/frontend.h"
#include "gui/panels.h"
#include "gui/vwtarget.h"
#include "graphics/classes/classes.h"

namespace {

QWidget* as_widget(void* h) { return static_cast<QWidget*>(h); }

double num_member(void* key, const char* name, double otherwise)
{
    cls_key o = static_cast<cls_key>(key);
    cls_key k = o ? cls_keyofnm_inclass(o, name) : nullkey;
    return k && cls_type(k) == cls_t_double ? cls_get_num(k) : otherwise;
}

// Every change of a field's text reaches the engine as its control's change; meanwhile the field
// keeps its text (nx_spinner_set_value leaves it alone).
void changed_by_user(QWidget* field)
{
    field->setProperty("nx_in_change", true);
    report(field, dlg_ev_change);
    field->setProperty("nx_in_change", false);
}

void field_changed(ControlRef field) { changed_by_user(field); }

NXEditText* make_field(QWidget* window, int x, int y, int w, int h, const char* text)
{
    ControlRef c = nullptr;
    if (NXCreateEditTextControl(window, x, y, w, h, text, false, &c) || !c) return nullptr;
    auto* e = static_cast<NXEditText*>(c);
    ControlEditTextValidationProcPtr vali = field_changed;
    SetControlData(e, kControlEditTextPart, fourcc("vali"), sizeof vali, &vali);
    e->installEventFilter(dialog_field_filter());
    return e;
}

// The rectangle the edit-field constructor gives a field asked for at x, y, w, h.
qdrect edit_rect(int x, int y, int w, int h) { return {y + 2, x + 3, y + h - 5, x + w - 3}; }

// ---- focus of VARLIST and EXP fields -------------------------------------------------------------------
// A field that gets the focus becomes the Variables window's target; a VARLIST field that loses it
// (to another control of its window, not because the window went behind) gives the target back to
// the Command window.
class target_focus : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) {
            nx_ctl_set_vw_target(static_cast<QWidget*>(o));
        } else if (e->type() == QEvent::FocusOut && o->property("nx_vl").toBool()) {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) cwindow_setfocus();
        }
        return false;
    }
};

QObject* the_target_focus()
{
    static auto* f = new target_focus;
    return f;
}

// ---- VARLIST ---------------------------------------------------------------------------------------

QWidget* make_varlist(QWidget* window, int x, int y, int w, const nx_ctl_args& a)
{
    NXEditText* e = make_field(window, x, y, w - 23, 20, a.text);
    if (!e) return nullptr;
    e->setProperty("nx_vl", true);
    e->setProperty("nx_vl_one", a.flag != 0);
    e->installEventFilter(the_target_focus());
    if (QWidget* b = make_vl_popup(window, x + w - 16, y, 16, 20, e, a.flag == 0)) add_control_part(e, b, "button");
    return e;
}

// ---- SPINNER ---------------------------------------------------------------------------------------

NXLittleArrows* arrows_of(QWidget* field)
{
    for (QWidget* p : control_parts(field))
        if (auto* a = dynamic_cast<NXLittleArrows*>(p)) return a;
    return nullptr;
}

int32_t to_int32(double x)
{
    if (!std::isfinite(x) || x >= 8.0e307) return INT32_MAX;   // missing saturates
    return static_cast<int32_t>(std::clamp(std::trunc(x), double(INT32_MIN), double(INT32_MAX)));
}

// The arrows' action: a step within the range shows the new value selected in the field and reports
// it as the field's change; at either end nothing happens.
void spinner_clicked(ControlRef arrows, ControlPartCode part)
{
    auto* a = static_cast<NXLittleArrows*>(arrows);
    auto* field = dynamic_cast<NXEditText*>(control_of_part(a));
    if (!field) return;
    int64_t v = a->value;
    if (part == kControlUpButtonPart) ++v;
    else if (part == kControlDownButtonPart) --v;
    else return;
    if (v > a->maximum || v < a->minimum) return;
    a->value = static_cast<int32_t>(v);
    a->update();
    field->teSetText(std::to_string(v));
    field->teSetSelect(0, static_cast<int>(field->text().size()));
    if (!field->hasFocus()) SetKeyboardFocus(field->window(), field, kControlFocusNextPart);
    changed_by_user(field);
}

QWidget* make_spinner(QWidget* window, int x, int y, int w, int h, const nx_ctl_args& a)
{
    char text[64] = "";
    if (a.value < 8.0e307) std::snprintf(text, sizeof text, "%.0f", a.value);
    else if (a.min < 8.0e307) std::snprintf(text, sizeof text, "%.0f", a.min);
    NXEditText* e = make_field(window, x, y, w - 18, h, text);
    if (!e) return nullptr;
    ControlRef c = nullptr;
    if (NXCreateSpinnerControl(window, x + w - 14, y - 1, 14, h, to_int32(a.value), to_int32(a.min), to_int32(a.max), 1,
                               &c) ||
        !c) {
        delete e;
        return nullptr;
    }
    auto* arrows = static_cast<NXLittleArrows*>(c);
    arrows->action = spinner_clicked;
    add_control_part(e, arrows, "arrows");
    // The two arrows as buttons of their own, so that each can be pressed by name; real clicks go to
    // the arrows, which track them.
    for (ControlPartCode part : {kControlUpButtonPart, kControlDownButtonPart}) {
        auto* b = new QToolButton(arrows);
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
        b->setAutoRaise(true);
        const bool up = part == kControlUpButtonPart;
        b->setGeometry(0, up ? 0 : h / 2, 14, up ? h / 2 : h - h / 2);
        QObject::connect(b, &QToolButton::clicked, arrows, [arrows, part] { arrows->track(part); });
        add_control_part(e, b, up ? "up" : "down", false);
    }
    return e;
}

// ---- BROWSE and EXP ---------------------------------------------------------------------------------

QWidget* make_editbutton(QWidget* window, int x, int y, int w, int h, const nx_ctl_args& a, void* key, bool exp)
{
    const int bw = static_cast<int>(num_member(key, "buttonwidth", 75));
    ControlRef b = nullptr;
    if (NXCreatePushButtonControl(window, x + w - bw, y + 1, bw, h - 1, a.title, false, &b) || !b) return nullptr;
    NXEditText* e = make_field(window, x, y + 2, w - bw - 4, h, a.text);
    if (!e) {
        delete b;
        return nullptr;
    }
    add_control_part(e, b, "button");
    e->setProperty("nx_press", QVariant::fromValue<QObject*>(b));
    e->setProperty("nx_exp", exp);
    e->setProperty("nx_bw", bw);
    e->installEventFilter(the_target_focus());
    QObject::connect(static_cast<QPushButton*>(b), &QPushButton::clicked, e, [e] { report(e, dlg_ev_push); });
    return e;
}

// ---- COLOR -----------------------------------------------------------------------------------------

// The swatch: the button's rectangle inset by 3, filled with the colour (16-bit components 257 times
// the 8-bit ones); none for a colour out of range.
void set_swatch(NXColorButton* b, int red, int green, int blue)
{
    b->picture = QPicture();
    const bool ok = red >= 0 && red <= 255 && green >= 0 && green <= 255 && blue >= 0 && blue <= 255;
    b->setProperty("nx_rgb", ok ? QVariant::fromValue(QList<int>{red, green, blue}) : QVariant());
    if (ok) {
        QPainter p(&b->picture);
        p.fillRect(QRect(3, 3, b->width() - 6, b->height() - 6),
                   QColor::fromRgba64(static_cast<quint16>(red * 257), static_cast<quint16>(green * 257),
                                      static_cast<quint16>(blue * 257)));
    }
    nx_ctl_inval_rect(b);
}

// A press asks for a new colour starting from the one shown; a chosen one is shown and reaches the
// engine as the button's push (which reads it back with nx_color_get). Without a swatch nothing opens.
void color_pressed(NXColorButton* b)
{
    QVariant v = b->property("nx_rgb");
    if (!v.isValid()) return;
    QList<int> rgb = v.value<QList<int>>();
    carbon::rgb16 c{static_cast<unsigned short>(rgb[0] * 257), static_cast<unsigned short>(rgb[1] * 257),
                    static_cast<unsigned short>(rgb[2] * 257)};
    if (!PickAColor("Color", &c)) return;
    set_swatch(b, c.red / 257, c.green / 257, c.blue / 257);
    report(b, dlg_ev_push);
}

QWidget* make_color(QWidget* window, int x, int y, int w, int h)
{
    ControlRef c = nullptr;
    if (NXCreateColorButtonControl(window, x, y, w, h, &c) || !c) return nullptr;
    auto* b = static_cast<NXColorButton*>(c);
    QObject::connect(b, &QToolButton::clicked, b, [b] { color_pressed(b); });
    return b;
}

// ---- the Variables window's target ----------------------------------------------------------------

struct last_name {
    uint32_t ticks = 0;
    std::string text;
    bool set = false;
};

void (*engine_insert)(const char*, void*) = nullptr;

// Names reach a dialog field through here: the double-click rule first, then the engine's insertion.
void insert_name(const char* name, void* data)
{
    auto* field = as_widget(data);
    if (field && field->property("nx_vl").toBool() && vl_double_click(field, name)) return;
    // An EXP field takes the name itself while no Expression Builder is up.
    if (field && field->property("nx_exp").toBool() && !expression_builder_field()) {
        nx_ctl_insert_text(field, name, 1, 0);
        report(field, dlg_ev_change);
        return;
    }
    if (engine_insert) engine_insert(name, data);
}

bool has_line_end(const std::string& p) { return p.find_first_of("\r\n") != std::string::npos; }

void refuse_line_end() { bigalert(0, "The file name contains a line break and cannot be used.", nullptr, nullptr, nullptr); }

// "Label|pattern|Label|pattern" pairs (NUL-separated, two NULs at the end) as panel entries.
QStringList panel_filters_of(const char* filters)
{
    carbon::nav_filters list;
    std::vector<std::string> parts;
    for (const char* p = filters; p && *p; p += std::strlen(p) + 1) parts.emplace_back(p);
    for (size_t i = 0; i + 1 < parts.size(); i += 2) list.push_back({parts[i].c_str(), parts[i + 1].c_str()});
    return carbon::panel_filters(list);
}

std::string quoted(const std::string& path)
{
    return path.find('"') != std::string::npos ? "`\"" + path + "\"'" : "\"" + path + "\"";
}

}  // namespace

QWidget* make_field_kind(QWidget* window, int ctor, int x, int y, int w, int h, const nx_ctl_args& a, void* key)
{
    switch (ctor) {
    case nx_ctor_variables: return make_varlist(window, x, y, w, a);
    case nx_ctor_spinner: return make_spinner(window, x, y, w, h, a);
    case nx_ctor_editbutton: return make_editbutton(window, x, y, w, h, a, key, true);
    case nx_ctor_browse: return make_editbutton(window, x, y, w, h, a, key, false);
    case nx_ctor_colorpicker: return make_color(window, x, y, w, h);
    default: return nullptr;
    }
}

bool place_field_kind(QWidget* c, int x, int y, int w, int h)
{
    if (auto* b = dynamic_cast<NXColorButton*>(c)) {
        // The swatch is painted again for the new bounds.
        SetControlBounds(b, {y, x, y + h, x + w});
        QList<int> rgb = b->property("nx_rgb").value<QList<int>>();
        if (rgb.size() == 3) set_swatch(b, rgb[0], rgb[1], rgb[2]);
        return true;
    }
    auto* e = dynamic_cast<NXEditText*>(c);
    if (!e) return false;
    if (e->property("nx_vl").toBool()) {
        SetControlBounds(e, edit_rect(x, y, w - 23, 20));
        // The pop-up's bounds take in its frame, 3 pixels round the button.
        for (QWidget* p : control_parts(e)) SetControlBounds(p, {y - 3, x + w - 16 - 3, y + 20 + 3, x + w + 3});
        return true;
    }
    if (NXLittleArrows* a = arrows_of(e)) {
        SetControlBounds(e, edit_rect(x, y, w - 18, h));
        SetControlBounds(a, {y - 1, x + w - 14, y - 1 + h, x + w});
        return true;
    }
    if (QVariant bw = e->property("nx_bw"); bw.isValid()) {
        const int b = bw.toInt();
        SetControlBounds(e, edit_rect(x, y + 2, w - b - 4, h));
        for (QWidget* p : control_parts(e)) SetControlBounds(p, {y + 1, x + w - b, y + h, x + w});
        return true;
    }
    return false;
}

// ---- hooks -----------------------------------------------------------------------------------------

void nx_editbutton_set_title(void* control, const char* title)
{
    for (QWidget* p : control_parts(as_widget(control)))
        if (auto* b = qobject_cast<QAbstractButton*>(p)) b->setText(QString::fromUtf8(title ? title : ""));
}

void nx_spinner_set_value(void* control, double value)
{
    auto* e = dynamic_cast<NXEditText*>(as_widget(control));
    NXLittleArrows* a = e ? arrows_of(e) : nullptr;
    if (!a) return;
    a->value = to_int32(value);
    a->update();
    // While the field's own change is processed it keeps what was typed (200 above a maximum of 100
    // stays in the field); otherwise the field shows the value.
    if (e->property("nx_in_change").toBool()) return;
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", value);
    e->teSetText(text);
}

double nx_spinner_get_value(void* control)
{
    auto* e = dynamic_cast<NXEditText*>(as_widget(control));
    NXLittleArrows* a = e ? arrows_of(e) : nullptr;
    return a ? a->value : 0;
}

void nx_spinner_set_range(void* control, double min, double max)
{
    auto* e = dynamic_cast<NXEditText*>(as_widget(control));
    if (NXLittleArrows* a = e ? arrows_of(e) : nullptr) {
        a->minimum = to_int32(min);
        a->maximum = to_int32(max);
    }
}

void nx_color_set(void* control, int red, int green, int blue)
{
    if (auto* b = dynamic_cast<NXColorButton*>(as_widget(control))) set_swatch(b, red, green, blue);
}

void nx_color_get(void* control, int* red, int* green, int* blue)
{
    *red = *green = *blue = 0;
    auto* b = dynamic_cast<NXColorButton*>(as_widget(control));
    QVariant v = b ? b->property("nx_rgb") : QVariant();
    if (!v.isValid()) return;
    QList<int> rgb = v.value<QList<int>>();
    *red = rgb[0];
    *green = rgb[1];
    *blue = rgb[2];
}

void nx_browse_save_panel(void* control, const char* filters, const char* defext)
{
    auto* e = dynamic_cast<NXEditText*>(as_widget(control));
    if (!e) return;
    if (!e->hasFocus()) SetKeyboardFocus(e->window(), e, kControlFocusNextPart);
    const std::string name = carbon::getfnfrompath(e->text().toStdString());
    int selected = 0;
    std::string chosen;
    if (!run_save_panel(QString(), QString(), QString::fromStdString(name), panel_filters_of(filters), &selected, &chosen))
        return;
    if (has_line_end(chosen)) {
        refuse_line_end();
        return;
    }
    // The default extension goes onto the file's name, whatever periods its folders' names hold.
    dlg_browse_done(e, path_with_extension(chosen, defext ? defext : "").c_str());
}

void nx_browse_open_panel(void* control, const char* filters, int multiselect, const char* defext)
{
    auto* e = dynamic_cast<NXEditText*>(as_widget(control));
    if (!e) return;
    if (!e->hasFocus()) SetKeyboardFocus(e->window(), e, kControlFocusNextPart);
    std::vector<std::string> chosen;
    if (!run_open_panel(QString(), QString(), panel_filters_of(filters), multiselect != 0, false, &chosen) || chosen.empty())
        return;
    for (const std::string& p : chosen) {
        if (has_line_end(p)) {
            refuse_line_end();
            return;
        }
    }
    std::string value;
    if (multiselect) {
        for (size_t i = 0; i < chosen.size() && i < 100; ++i) value += (i ? " " : "") + quoted(chosen[i]);
    } else {
        value = chosen.front();
        if (value.find('/') != std::string::npos) value = path_with_extension(value, defext ? defext : "");
    }
    dlg_browse_done(e, value.c_str());
}

void fe_set_var_target(const char* label, void (*insert)(const char*, void*), void* data)
{
    vwin_target t;
    vwin_init_target(&t);
    std::snprintf(t.label, sizeof t.label, "%s", label ? label : "");
    engine_insert = insert;
    t.insert = insert ? insert_name : nullptr;
    t.data = data;
    vwin_set_target(&t);
}

int vl_double_click(QWidget* field, const char* name)
{
    // Adding and replacing fields remember their last names apart.
    static last_name adding, replacing;
    last_name& last = field->property("nx_vl_one").toBool() ? replacing : adding;
    const uint32_t now = TickCount();
    const uint32_t dbl = static_cast<uint32_t>(QApplication::styleHints()->mouseDoubleClickInterval() * 60 / 1000);
    const std::string text = name ? name : "";
    const bool again = last.set && last.text == text && now - last.ticks <= dbl;
    // Names picked one after another from the pop-up's list are never a double click.
    if (again && !(vlhwnd && vlhwnd->isVisible())) {
        last.set = false;
        // The second click of a double click moves on to the next control.
        for (QWidget* n = field->nextInFocusChain(); n && n != field; n = n->nextInFocusChain()) {
            if (!(n->focusPolicy() & Qt::TabFocus) || !n->isEnabled() || !n->isVisible()) continue;
            n->setFocus(Qt::TabFocusReason);
            if (carbon_reference(n)) nx_ctl_set_vw_target(n);
            break;
        }
        return 1;
    }
    last = {now, text, true};
    return 0;
}

QWidget* make_vl_popup(QWidget* window, int x, int y, int w, int h, QWidget* field, bool multi)
{
    // The pop-up hands the field the focus before it sends a name: the field becomes the target.
    vl_focus_hook = [](ControlRef edit) { nx_ctl_set_vw_target(edit); };
    ControlRef c = nullptr;
    if (NXCreateVLPopupControl(window, x, y, w, h, field, multi ? 1 : 0, h, &c) || !c) return nullptr;
    return c;
}
