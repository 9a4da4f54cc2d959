// carbon/prefs/dialog.cpp: the Preferences dialog's window: opening on a pane, switching panes and
// tabs, what each control writes when it is clicked, chosen or typed into, OK and Cancel.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVariantAnimation>

#include "carbon/app/alerts.h"
#include "carbon/app/carbon.h"
#include "carbon/app/window_info.h"
#include "carbon/prefs/prefs_internal.h"
#include "carbon/prefs/prefs_state.h"
#include "engine/base/frontend.h"
#include "engine/parse/parse.h"
#include "graphics/classes/classes.h"
#include "gui/driver.h"
#include "gui/screen.h"
#include "gui/winrec.h"

namespace carbon::prefs {

namespace {

// The window's size as it comes before the panes size it, and where it opens after the first time.
constexpr int initial_width = 600, initial_height = 450;
constexpr int home_left = 80, home_top = 80;

QString label_of(ControlRef button)
{
    auto* l = static_cast<QWidget*>(get_ptr(button, "stxt"));
    auto* label = qobject_cast<QLabel*>(l);
    return label ? label->text() : QString();
}

ControlRef icon_button(pref_window* w, uint32_t pane)
{
    for (auto* b : w->findChildren<QToolButton*>())
        if (control_id(b) == pane && has_tag(b, "upan")) return b;
    return nullptr;
}

// The check box of a check-box group: what is in the box follows it.
void follow_group(QCheckBox* c)
{
    auto* box = static_cast<QWidget*>(get_ptr(c, "grpb"));
    if (!box) return;
    for (QObject* o : box->children())
        if (auto* k = qobject_cast<QWidget*>(o); k && k != c) k->setEnabled(c->isChecked());
}

void write_text(ControlRef c, const char (&tag)[5], const std::string& text)
{
    auto* dest = static_cast<char*>(get_ptr(c, tag));
    size_t room = 256;
    GetControlProperty(c, creator, fourcc("CLEN"), sizeof room, nullptr, &room);
    if (!dest || room == 0) return;
    size_t n = std::min({text.size(), size_t{255}, room - 1});
    std::memcpy(dest, text.data(), n);
    dest[n] = '\0';
}

void choose_tab(ControlRef tabs, int n)
{
    auto* current = static_cast<int*>(get_ptr(tabs, "TABV"));
    auto pane_of = [&](int k) {
        char tag[5] = {0, 0, 0, char(k), 0};
        return static_cast<QWidget*>(GetControlPointerProperty(tabs, creator, fourcc(tag)));
    };
    if (QWidget* old = pane_of(*current)) {
        old->hide();
        old->setEnabled(false);
    }
    *current = n;
    if (QWidget* now = pane_of(n)) {
        now->setEnabled(true);
        now->show();
    }
}

void end_dialog(pref_window* w, bool accepted)
{
    // Hiding the window ends its modal loop; the window goes when prefdlg returns.
    w->done(accepted ? QDialog::Accepted : QDialog::Rejected);
}

void cancel(pref_window* w)
{
    restoreprefs();
    end_dialog(w, false);
}

void restore_warnings(pref_window* w, ControlRef button)
{
    button->setEnabled(false);
    gPrefs.autoOverwrite = 0;
    gPrefs.helpSearchDontAsk = 0;
    gPrefs.teDontWarn = 0;
    gPrefs.teChangesMade = 0;
    for (auto* c : w->findChildren<QCheckBox*>())
        if (control_id(c) == fourcc("AUTO")) c->setChecked(false);
}

}  // namespace

// ---- the window -------------------------------------------------------------------------------

pref_window::pref_window()
{
    setObjectName(QStringLiteral("Preferences Dialog"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(initial_width, initial_height);
    auto* okb = new QPushButton(QStringLiteral("OK"), this);
    okb->setDefault(true);
    okb->setObjectName(QStringLiteral("OK"));
    set_control_id(okb, fourcc("ok  "));
    auto* cancelb = new QPushButton(QStringLiteral("Cancel"), this);
    cancelb->setAutoDefault(false);
    cancelb->setObjectName(QStringLiteral("Cancel"));
    set_control_id(cancelb, fourcc("not!"));
    ok = okb;
    cancel = cancelb;
    separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("SEPA"));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    connect(okb, &QPushButton::clicked, this, [this, okb] { control_hit(this, okb); });
    connect(cancelb, &QPushButton::clicked, this, [this, cancelb] { control_hit(this, cancelb); });
    button_places p = movepushbuttons(initial_width, initial_height);
    okb->setGeometry(p.ok.left, p.ok.top, p.ok.width(), p.ok.height());
    cancelb->setGeometry(p.cancel.left, p.cancel.top, p.cancel.width(), p.cancel.height());
    separator->setGeometry(p.separator.left, p.separator.top, p.separator.width(), p.separator.height());
}

void pref_window::reject() { control_hit(this, cancel); }

void pref_window::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    button_places p = movepushbuttons(width(), height());
    ok->setGeometry(p.ok.left, p.ok.top, p.ok.width(), p.ok.height());
    cancel->setGeometry(p.cancel.left, p.cancel.top, p.cancel.width(), p.cancel.height());
    separator->setGeometry(p.separator.left, p.separator.top, p.separator.width(), p.separator.height());
}

button_places movepushbuttons(int width, int height)
{
    button_places p;
    p.ok = {height - 30, width - 90, height - 10, width - 10};
    p.cancel = {height - 30, width - 180, height - 10, width - 100};
    p.separator = {62, 0, 64, width};
    return p;
}

int tab_for_kind(int kind)
{
    switch (kind) {
    case wk_variables: return 6;
    case wk_review: return 7;
    case wk_command: return 5;
    case wk_viewer: return 2;
    case wk_data_editor: return 3;
    case wk_doeditor: return 4;
    default: return 1;
    }
}

// ---- what the controls write ------------------------------------------------------------------

bool key_filter(ControlRef entry, int ch)
{
    if (has_tag(entry, "CHAP")) return true;
    if (ch >= '0' && ch <= '9') return true;
    if (ch == '.') return has_tag(entry, "DOUB");
    return (ch >= 28 && ch <= 31) || ch == 8 || ch == 127;
}

void validate_paste_text(ControlRef entry)
{
    auto* e = dynamic_cast<NXEditText*>(entry);
    if (!e) return;
    std::string t = e->bytes();
    if (has_tag(entry, "CHAP")) {
        write_text(entry, "CHAP", t);
    } else if (auto* i = static_cast<int32_t*>(get_ptr(entry, "NINT"))) {
        *i = std::atoi(t.c_str());
    } else if (auto* u = static_cast<int32_t*>(get_ptr(entry, "UPIN"))) {
        *u = static_cast<int32_t>(std::atol(t.c_str()));
    } else if (auto* d = static_cast<double*>(get_ptr(entry, "DOUB"))) {
        double v = 0;
        // A text that is no number is taken as far as it goes.
        if (t.empty()) v = 0;
        else if (cnvstoz(t.c_str(), &v, 0)) v = std::strtod(t.c_str(), nullptr);
        *d = v;
    }
}

void control_hit(pref_window* w, ControlRef c)
{
    FourCharCode id = control_id(c);
    if (auto* b = qobject_cast<QToolButton*>(c); b && has_tag(c, "upan") && !has_tag(c, "TABV")) {
        swappanes(w, id);
        // The shown pane's icon stays highlighted when it is clicked again.
        b->setChecked(w->shown == id);
        return;
    }
    if (auto* cb = qobject_cast<QCheckBox*>(c)) {
        if (auto* flag = static_cast<unsigned char*>(get_ptr(c, "BOOL"))) *flag = cb->isChecked() ? 1 : 0;
        follow_group(cb);
    } else if (auto* rg = dynamic_cast<NXRadioGroup*>(c)) {
        const auto buttons = rg->group()->buttons();
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked())
                if (auto* v = static_cast<int32_t*>(get_ptr(c, "SI32"))) *v = i;
    } else if (auto* p = dynamic_cast<NXPopupButton*>(c)) {
        int value = p->value();
        if (auto* wi = static_cast<wininfodf*>(get_ptr(c, "WINI"))) {
            setpenline(w, wi, c);
        } else if (has_tag(c, "CHAP")) {
            const auto items = p->popupMenu()->actions();
            if (value >= 1 && value <= items.size()) write_text(c, "CHAP", items[value - 1]->text().toStdString());
        } else if (has_tag(c, "SCHE")) {
            cls_key names = nullkey;
            GetControlProperty(c, creator, fourcc("CACK"), sizeof names, nullptr, &names);
            const char* n = cls_get_str(cls_arr_key(names, value - 1));
            if (n) write_text(c, "SCHE", n);
        } else if (auto* v = static_cast<int32_t*>(get_ptr(c, "NINT"))) {
            *v = value - 1;
        } else if (auto* s = static_cast<int32_t*>(get_ptr(c, "FNTS"))) {
            *s = value + 5;
        }
    } else if (id == fourcc("WINC")) {
        pick_pen_colour(c);
    } else if (id == fourcc("EDIC")) {
        pick_editor_colour(c);
    } else if (has_tag(c, "TABV")) {
        int n = 0;
        for (auto* b : c->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
            if (b->isChecked()) n = b->objectName().section('.', -1).toInt();
        if (n > 0 && n != *static_cast<int*>(get_ptr(c, "TABV"))) choose_tab(c, n);
    }
    if (id == fourcc("ok  ")) {
        getprefs();
        end_dialog(w, true);
    } else if (id == fourcc("not!")) {
        cancel(w);
    } else if (id == fourcc("REST")) {
        restore_warnings(w, c);
    }
}

// ---- panes ------------------------------------------------------------------------------------

int swappanes(pref_window* w, uint32_t pane)
{
    if (w->shown == pane) return 0;
    ControlRef button = icon_button(w, pane);
    auto* now = button ? static_cast<QWidget*>(get_ptr(button, "upan")) : nullptr;
    if (!now) return 1;
    if (ControlRef old = icon_button(w, w->shown)) {
        static_cast<QToolButton*>(old)->setChecked(false);
        if (auto* p = static_cast<QWidget*>(get_ptr(old, "upan"))) {
            p->setEnabled(false);
            p->hide();
        }
    }
    static_cast<QToolButton*>(button)->setChecked(true);
    qdrect pb = GetControlBounds(now);
    QSize target(pb.right + 10, pb.bottom + 43);
    // A pane chosen during a transition ends it where the new one starts.
    if (w->resizing) w->resizing->stop();
    if (gPrefs.windowEffects && w->isVisible()) {
        auto* a = new QVariantAnimation(w);
        a->setDuration(150);
        a->setStartValue(w->size());
        a->setEndValue(target);
        QObject::connect(a, &QVariantAnimation::valueChanged, w, [w](const QVariant& v) { w->resize(v.toSize()); });
        w->resizing = a;
        a->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        w->resize(target);
    }
    now->setEnabled(true);
    now->show();
    w->shown = pane;
    lastpane = pane;
    w->setWindowTitle(label_of(button) + QStringLiteral(" Preferences"));
    return 0;
}

// ---- colours ----------------------------------------------------------------------------------

void setpenline(pref_window*, wininfodf* wi, ControlRef popup)
{
    auto* p = static_cast<NXPopupButton*>(popup);
    int scheme = p->value() - 1;
    if (scheme == wi->schemetype || scheme < 0 || scheme >= wi_nschemes) return;
    wi->schemetype = scheme;
    auto* pane = static_cast<QWidget*>(get_ptr(popup, "upan"));
    if (!pane) return;
    pane->setEnabled(scheme > 2);
    for (auto* b : pane->findChildren<QCheckBox*>()) {
        if (!has_tag(b, "BOLD")) continue;
        winschemedf& pen = wi->scheme[scheme][get_control_reference(b)];
        unsigned char* flag = b->property("nx_underline").toBool() ? &pen.ul : &pen.bold;
        set_ptr(b, "BOOL", flag);
        b->setChecked(*flag != 0);
    }
    for (auto* b : pane->findChildren<QWidget*>())
        if (control_id(b) == fourcc("WINC")) set_cpic_content(b, &wi->scheme[scheme][get_control_reference(b)]);
}

void pick_pen_colour(ControlRef button)
{
    auto* wi = static_cast<wininfodf*>(get_ptr(button, "WINI"));
    if (!wi) return;
    int n = static_cast<int>(get_control_reference(button));
    winschemedf& pen = wi->scheme[wi->schemetype][n];
    carbon::rgb16 c{static_cast<unsigned short>(pen.pred * 257), static_cast<unsigned short>(pen.pgreen * 257),
                    static_cast<unsigned short>(pen.pblue * 257)};
    if (!PickAColor(n == 0 ? "BackGround" : "Pen", &c)) return;
    pen.pred = c.red / 257u;
    pen.pgreen = c.green / 257u;
    pen.pblue = c.blue / 257u;
    set_cpic_content(button, &pen);
}

void pick_editor_colour(ControlRef button)
{
    auto* c = reinterpret_cast<carbon::rgb16*>(get_control_reference(button));
    if (!c || !PickAColor("Color", c)) return;
    set_editorcpic_content(button, *c);
    work.editor_colour = true;
}

}  // namespace carbon::prefs

// ---- opening ----------------------------------------------------------------------------------

namespace carbon {

int prefdlg(uint32_t pane)
{
    using namespace prefs;
    initprefs();
    auto w = std::make_unique<pref_window>();
    bool built = populatedlg(w.get()) == 0;
    if (built) {
        if (pane == pane_general) pane = lastpane;
        built = swappanes(w.get(), pane) == 0;
    }
    if (!built) {
        w.reset();
        bigalert(0, "Unable to display Preference dialog!");
        return 1;
    }
    QRect screen = layout_screen();
    if (!centred) {
        w->move(screen.x() + (screen.width() - w->width()) / 2, screen.y() + (screen.height() - w->height()) / 2);
        centred = true;
    } else {
        w->move(screen.x() + home_left, screen.y() + home_top);
    }
    if (auto* mem = w->findChild<QWidget*>(QStringLiteral("memory")); mem && mem->isVisibleTo(w.get()))
        mem->setFocus(Qt::OtherFocusReason);
    driver_shown("window", w->windowTitle(), QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")});
    if (nobody_can_answer()) {
        driver_answered(QStringLiteral("Cancel"));
        restoreprefs();
        return 0;
    }
    bool accepted = w->exec() == QDialog::Accepted;
    driver_answered(accepted ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    return 0;
}

int showwindowpref(int kind)
{
    prefs::wintab = prefs::tab_for_kind(kind);
    return prefdlg(prefs::pane_window);
}

}  // namespace carbon
