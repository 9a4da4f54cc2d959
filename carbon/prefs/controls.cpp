// carbon/prefs/controls.cpp: the Preferences dialog's control builders. Every control records what
// it edits as properties of the dialog's creator, so that a click, a choice or a key writes the
// variable at once and nothing has to be read when the dialog closes.
#include <algorithm>
#include <cstring>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>

#include "carbon/prefs/prefs_internal.h"
#include "carbon/prefs/prefs_state.h"
#include "carbon/toolbar/icons.h"
#include "engine/base/codes.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "graphics/classes/classes.h"
#include "gui/driver.h"
#include "gui/toolwidgets.h"

namespace carbon::prefs {

namespace {

QString qs(const char* s) { return QString::fromUtf8(s ? s : ""); }

// The window a control lives in, for the constructors.
WindowRef window_of(ControlRef parent) { return parent->window(); }

// Places the new control under parent, names and shows it.
ControlRef finish(ControlRef c, ControlRef parent, const char* name, const char* help = nullptr)
{
    if (!c) return nullptr;
    if (parent && parent != c->window()) EmbedControl(c, parent);
    if (name && *name) c->setObjectName(qs(name));
    if (help && *help) SetControlHelpTag(c, help);
    c->show();
    return c;
}

// Keys of the entries pass through here before the field sees them.
class entry_keys : public QObject {
public:
    explicit entry_keys(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Commands (paste, cut, select all) are not typing.
        if (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
        int ch = 0;
        switch (k->key()) {
        case Qt::Key_Left: ch = 28; break;
        case Qt::Key_Right: ch = 29; break;
        case Qt::Key_Up: ch = 30; break;
        case Qt::Key_Down: ch = 31; break;
        case Qt::Key_Backspace: ch = 8; break;
        case Qt::Key_Delete: ch = 127; break;
        default:
            if (k->text().isEmpty()) return false;   // Tab, Return, Escape and the like go on
            ch = k->text().at(0).unicode();
            if (ch == '\t' || ch == '\r' || ch == '\n' || ch == 27) return false;
        }
        if (key_filter(static_cast<QWidget*>(o), ch)) return false;
        return true;
    }
};

ControlRef make_entry(ControlRef parent, const qdrect& r, const char (&tag)[5], const void* var, const QString& text,
                      bool password, const char* name)
{
    ControlRef c = nullptr;
    if (NXCreateEditTextControl(window_of(parent), r.left, r.top + 2, r.width(), 16, "", password, &c) != noErr)
        return nullptr;
    auto* e = static_cast<NXEditText*>(c);
    e->teSetText(text.toStdString());
    set_ptr(c, tag, var);
    ControlEditTextValidationProcPtr v = validate_paste_text;
    SetControlData(c, 0, fourcc("vali"), sizeof v, &v);
    c->installEventFilter(new entry_keys(c));
    return finish(c, parent, name);
}

// The window's title texts are right-aligned before their pop-ups.
void title_before(ControlRef parent, const qdrect& r, const char* title)
{
    if (!title || !*title) return;
    int w = text_width(title);
    addtext(parent, {r.top + 2, r.left - w - 10, r.top + 18, r.left - 10}, title, true);
}

ControlRef make_popup(ControlRef parent, const qdrect& r, const QStringList& items, int value, const char* name)
{
    ControlRef c = nullptr;
    if (NXCreateDropdownListControl(window_of(parent), r.left, r.top, r.width(), 20, "", &c) != noErr) return nullptr;
    auto* p = static_cast<NXPopupButton*>(c);
    for (const QString& t : items) p->popupMenu()->addAction(t);
    p->setValue(value >= 1 && value <= items.size() ? value : 1);
    auto* w = static_cast<pref_window*>(parent->window());
    QObject::connect(p->popupMenu(), &QMenu::triggered, p, [w, p] { control_hit(w, p); });
    // The driver chooses an item through a copy of the menu.
    driver_set_context_menu(p, [p](QPoint) {
        auto* m = new QMenu;
        const auto items = p->popupMenu()->actions();
        for (QAction* a : items) {
            QAction* copy = m->addAction(a->text());
            copy->setEnabled(p->isEnabled());
            QObject::connect(copy, &QAction::triggered, a, &QAction::trigger);
        }
        return m;
    });
    return finish(c, parent, name);
}

// A monospaced family's menu, and all of them, made once per run.
void make_font_lists()
{
    if (fonts_made) return;
    all_fonts = QFontDatabase::families();
    all_fonts.removeDuplicates();
    for (const QString& f : all_fonts)
        if (isMonospacedFont(f)) fixed_fonts << f;
    fonts_made = true;
}

}  // namespace

// ---- properties -------------------------------------------------------------------------------

FourCharCode control_id(ControlRef c) { return c ? c->property("nx_prefid").toUInt() : 0; }
void set_control_id(ControlRef c, FourCharCode id) { c->setProperty("nx_prefid", id); }

void set_ptr(ControlRef c, const char (&tag)[5], const void* p)
{
    SetControlProperty(c, creator, fourcc(tag), sizeof p, &p);
}
void* get_ptr(ControlRef c, const char (&tag)[5]) { return GetControlPointerProperty(c, creator, fourcc(tag)); }
bool has_tag(ControlRef c, const char (&tag)[5])
{
    size_t n = 0;
    return GetControlProperty(c, creator, fourcc(tag), 0, &n, nullptr) == noErr;
}

int text_width(const char* text, bool small)
{
    QFont f = small ? nx_small_system_font() : QFont();
    if (!small) f.setPointSize(nx_small_system_font().pointSize() + 2);
    return QFontMetrics(f).horizontalAdvance(qs(text)) + 4;
}

bool isMonospacedFont(const QString& family)
{
    QFontMetrics m(QFont(family, 12));
    int w = m.horizontalAdvance(QChar(87)), dot = m.horizontalAdvance(QChar(46)), i = m.horizontalAdvance(QChar(105));
    return w == dot && dot == i;
}

void fit_to_contents(ControlRef c, int spare, int min_width)
{
    qdrect b = GetControlBounds(c);
    int right = b.left + min_width, bottom = b.top;
    for (QObject* o : c->children()) {
        auto* k = qobject_cast<QWidget*>(o);
        if (!k || k->isWindow() || k->objectName().startsWith("qt_")) continue;
        qdrect kb = GetControlBounds(k);
        right = std::max(right, kb.right + spare);
        bottom = std::max(bottom, kb.bottom + spare);
    }
    SetControlBounds(c, {b.top, b.left, bottom, right});
}

// ---- builders ---------------------------------------------------------------------------------

ControlRef addbutton(pref_window* w, qdpoint* at, const char* label, const char* help, uint32_t pane)
{
    ControlRef c = nullptr;
    if (NXCreateIconButtonControl(w, at->h, at->v, 32, 32, 0, &c) != noErr) return nullptr;
    auto* b = static_cast<QToolButton*>(c);
    b->setIcon(preference_pane_icon(QString::fromLatin1(label)));
    b->setIconSize(QSize(32, 32));
    b->setCheckable(true);
    b->setAutoRaise(true);
    set_control_id(c, pane);
    char id[5] = {char(pane >> 24), char(pane >> 16), char(pane >> 8), char(pane), 0};
    finish(c, nullptr, id, help);
    QObject::connect(b, &QToolButton::clicked, b, [w, c] { control_hit(w, c); });
    // The label, 36 pixels below the icon's top, centred on it.
    int tw = text_width(label);
    ControlRef l = addtext(w, {at->v + 36, at->h + 16 - tw / 2, at->v + 52, at->h + 16 - tw / 2 + tw}, label, false);
    if (!l) return nullptr;
    static_cast<QLabel*>(l)->setAlignment(Qt::AlignHCenter);
    set_ptr(c, "stxt", l);
    at->h += 82;
    return c;
}

ControlRef addpane(pref_window* w, ControlRef button, const qdrect& r)
{
    auto* p = new QWidget(w);
    place_control(p, w, r, 0);
    set_ptr(button, "upan", p);
    p->setEnabled(false);
    p->hide();
    return p;
}

ControlRef addtab(pref_window* w, ControlRef button, const qdrect& r, const char* const* names, int count,
                  FourCharCode id, int* current)
{
    auto* t = new QWidget(w);
    place_control(t, w, r, 0);
    char name[5] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id), 0};
    t->setObjectName(name);
    set_control_id(t, id);
    set_ptr(t, "TABV", current);
    auto* group = new QButtonGroup(t);
    int x = 10;
    for (int i = 0; i < count; ++i) {
        auto* tab = new QToolButton(t);
        tab->setText(qs(names[i]));
        tab->setCheckable(true);
        tab->setFont(nx_small_system_font());
        tab->setObjectName(QString("%1.%2").arg(name).arg(i + 1));
        int tw = text_width(names[i], true) + 12;
        tab->setGeometry(x, 0, tw, 22);
        x += tw;
        group->addButton(tab, i + 1);
    }
    QObject::connect(group, &QButtonGroup::idClicked, t, [w, t](int) { control_hit(w, t); });
    set_ptr(button, "upan", t);
    t->setEnabled(false);
    t->hide();
    return t;
}

ControlRef addtabpane(ControlRef tabs, int n)
{
    qdrect tb = GetControlBounds(tabs);
    auto* p = new QWidget(tabs->window());
    place_control(p, tabs->window(), {tb.top + 30, tb.left + 10, tb.bottom - 10, tb.right - 10}, 0);
    EmbedControl(p, tabs);
    char tag[5] = {0, 0, 0, char(n), 0};
    const void* ptr = p;
    SetControlProperty(tabs, creator, fourcc(tag), sizeof ptr, &ptr);
    int current = *static_cast<int*>(get_ptr(tabs, "TABV"));
    bool shown = n == current;
    p->setVisible(shown);
    p->setEnabled(shown);
    if (shown)
        for (auto* b : tabs->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
            b->setChecked(b->objectName().endsWith(QString(".%1").arg(n)));
    return p;
}

ControlRef addcheckbox(ControlRef parent, const qdrect& r, const char* label, const char* help, unsigned char* flag,
                       const char* name)
{
    ControlRef c = nullptr;
    if (NXCreateCheckBoxControl(window_of(parent), r.left, r.top + 2, r.width(), 16, label, *flag, false, &c) != noErr)
        return nullptr;
    set_ptr(c, "BOOL", flag);
    auto* w = static_cast<pref_window*>(parent->window());
    auto* box = static_cast<QCheckBox*>(c);
    QObject::connect(box, &QCheckBox::clicked, c, [w, c] { control_hit(w, c); });
    // The width given is the least: a title longer than it takes its whole width.
    box->resize(std::max(box->width(), box->sizeHint().width()), box->height());
    return finish(c, parent, name, help);
}

ControlRef addcheckboxgroupbox(ControlRef parent, const qdrect& r, const char* label, const char* help,
                               unsigned char* flag, const char* name)
{
    // A group box whose title is a check box; what is put in the box follows the box.
    ControlRef box = addgroupbox(parent, r, "");
    if (!box) return nullptr;
    ControlRef c = addcheckbox(box, {r.top - 2, r.left + 8, r.top + 16, r.left + 8 + text_width(label) + 24}, label,
                               help, flag, name);
    if (!c) return nullptr;
    set_ptr(c, "grpb", box);
    return box;
}

ControlRef addgroupbox(ControlRef parent, const qdrect& r, const char* title)
{
    ControlRef c = nullptr;
    // Never narrower than its title in the title's font.
    int width = r.width();
    if (title && *title) width = std::max(width, QFontMetrics(nx_small_system_font()).horizontalAdvance(qs(title)) + 20);
    if (NXCreateGroupBoxControl(window_of(parent), r.left, r.top, width, r.height(), title, &c) != noErr)
        return nullptr;
    return finish(c, parent, nullptr);
}

ControlRef addradiogroup(ControlRef parent, const qdrect& r, const char* label, const char* help, int32_t* var,
                         const char* name)
{
    ControlRef box = addgroupbox(parent, r, label);
    if (!box) return nullptr;
    ControlRef g = nullptr;
    if (NXCreateRadioGroupControl(window_of(parent), r.left + 10, r.top + 20, 10, 10, &g) != noErr) return nullptr;
    set_ptr(g, "SI32", var);
    set_ptr(g, "grbx", box);
    auto* w = static_cast<pref_window*>(parent->window());
    QObject::connect(static_cast<NXRadioGroup*>(g)->group(), &QButtonGroup::buttonClicked, g,
                     [w, g] { control_hit(w, g); });
    finish(g, box, name, help);
    return g;
}

ControlRef addradio(ControlRef group, const qdrect& r, const char* title, int32_t current_value)
{
    ControlRef c = nullptr;
    auto* rg = static_cast<NXRadioGroup*>(group);
    int index = static_cast<int>(rg->group()->buttons().size());
    if (NXCreateRadioButtonControl(group->window(), r.left, r.top + 2, r.width(), 16, title, index == current_value,
                                   &c) != noErr)
        return nullptr;
    finish(c, group, nullptr);
    // The group grows to hold it; its box is the group's bounds widened by 10, 20 above, 10 below.
    qdrect gb = GetControlBounds(group);
    qdrect cb = GetControlBounds(c);
    qdrect nb{std::min(gb.top, cb.top), std::min(gb.left, cb.left), std::max(gb.bottom, cb.bottom),
              std::max(gb.right, cb.right)};
    if (index == 0) nb = cb;
    SetControlBounds(group, nb);
    SetControlBounds(c, cb);
    if (auto* box = static_cast<QWidget*>(get_ptr(group, "grbx"))) {
        // No narrower than its title.
        int right = nb.right + 10;
        if (auto* g = qobject_cast<QGroupBox*>(box)) {
            const QString title = g->title().replace(QStringLiteral("&&"), QStringLiteral("&"));
            right = std::max(right, nb.left - 10 + QFontMetrics(g->font()).horizontalAdvance(title) + 20);
        }
        SetControlBounds(box, {nb.top - 20, nb.left - 10, nb.bottom + 10, right});
    }
    return c;
}

ControlRef addpushbutton(ControlRef parent, const qdrect& r, const char* title, const char* help, FourCharCode id)
{
    ControlRef c = nullptr;
    if (NXCreatePushButtonControl(window_of(parent), r.left, r.top, 80, 20, title, false, &c) != noErr) return nullptr;
    set_control_id(c, id);
    char name[5] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id), 0};
    auto* w = static_cast<pref_window*>(parent->window());
    static_cast<QPushButton*>(c)->setAutoDefault(false);
    QObject::connect(static_cast<QPushButton*>(c), &QPushButton::clicked, c, [w, c] { control_hit(w, c); });
    return finish(c, parent, name, help);
}

ControlRef addtext(ControlRef parent, const qdrect& r, const char* text, bool right_aligned, bool small)
{
    ControlRef c = nullptr;
    int width = right_aligned ? r.width() : std::min(r.width(), text_width(text, small));
    int height = right_aligned ? 16 : r.height();
    if (NXCreateStaticTextControl(window_of(parent), r.left, r.top, width, height, text, &c) != noErr) return nullptr;
    auto* l = static_cast<QLabel*>(c);
    if (right_aligned) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = nx_small_system_font();
    if (!small) f.setPointSize(f.pointSize() + 2);
    l->setFont(f);
    if (!right_aligned && r.height() > 20) l->setWordWrap(true);
    return finish(c, parent, nullptr);
}

ControlRef addstringentry(ControlRef parent, const qdrect& r, text_var v, bool password, const char* name)
{
    ControlRef c = make_entry(parent, r, "CHAP", v.text, qs(v.text), password, name);
    if (c) SetControlProperty(c, creator, fourcc("CLEN"), sizeof v.size, &v.size);
    return c;
}

ControlRef addnintentry(ControlRef parent, const qdrect& r, int32_t* v, const char* name)
{
    return make_entry(parent, r, "NINT", v, QString::number(*v), false, name);
}

ControlRef addupintentry(ControlRef parent, const qdrect& r, int32_t* v, const char* name)
{
    return make_entry(parent, r, "UPIN", v, QString::number(*v), false, name);
}

ControlRef adddoubleentry(ControlRef parent, const qdrect& r, double* v, const char* name)
{
    return make_entry(parent, r, "DOUB", v, QString::asprintf("%.3f", *v), false, name);
}

ControlRef addpopup(ControlRef parent, const qdrect& r, const char* title, const char* const* items, int count,
                    int32_t* v, const char* name)
{
    title_before(parent, r, title);
    QStringList list;
    for (int i = 0; i < count; ++i) list << qs(items[i]);
    ControlRef c = make_popup(parent, r, list, *v + 1, name);
    if (c) set_ptr(c, "NINT", v);
    return c;
}

ControlRef addschemespopup(ControlRef parent, const qdrect& r, const char* title, text_var v, const char* name)
{
    title_before(parent, r, title);
    QStringList names;
    cls_key key = nullkey;
    // The installed scheme files; without the two arrays the pop-up stays empty. A search that
    // finds no class files says so to no one.
    {
        outlev_guard quiet(s_outlev, outlev_silent);
        stypopext("__STYLES", "scheme", ".scheme");
    }
    cls_key arr = cls_keyofnm("__STYLES.scheme");
    cls_key labels = cls_keyofnm("__STYLES_LABEL.scheme");
    bool have = cls_type(arr) == cls_t_array && cls_type(labels) == cls_t_array;
    int value = 1;
    if (have) {
        key = arr;
        for (int64_t k = 0; k <= cls_arr_nels(arr); ++k) {
            const char* n = cls_get_str(cls_arr_key(arr, k));
            names << qs(n);
            if (n && std::strcmp(n, v.text) == 0) value = static_cast<int>(names.size());
        }
    }
    ControlRef c = make_popup(parent, r, names, value, name);
    if (c && have) {
        set_ptr(c, "SCHE", v.text);
        SetControlProperty(c, creator, fourcc("CLEN"), sizeof v.size, &v.size);
        SetControlProperty(c, creator, fourcc("CACK"), sizeof key, &key);
    }
    return c;
}

ControlRef addfontpopup(ControlRef parent, const qdrect& r, const char* title, text_var v, bool fixed_only,
                        const char* name)
{
    make_font_lists();
    const QStringList& list = fixed_only ? fixed_fonts : all_fonts;
    title_before(parent, r, title);
    // The item whose family is the variable's font's family (the first when none is).
    QString family = QFontInfo(QFont(qs(v.text))).family();
    int value = static_cast<int>(list.indexOf(qs(v.text))) + 1;
    if (value == 0) value = static_cast<int>(list.indexOf(family)) + 1;
    ControlRef c = make_popup(parent, r, list, std::max(value, 1), name);
    if (c) {
        set_ptr(c, "CHAP", v.text);
        SetControlProperty(c, creator, fourcc("CLEN"), sizeof v.size, &v.size);
    }
    return c;
}

ControlRef addfontsizepopup(ControlRef parent, const qdrect& r, int32_t* size, const char* name)
{
    QStringList sizes;
    for (int s = 6; s <= 24; ++s) sizes << QString::number(s);
    title_before(parent, r, "Size:");
    ControlRef c = make_popup(parent, r, sizes, *size - 5, name);
    if (c) set_ptr(c, "FNTS", size);
    return c;
}

ControlRef addcolorbutton(ControlRef parent, const qdrect& r, FourCharCode id, intptr_t reference, const char* name)
{
    ControlRef c = nullptr;
    if (NXCreateColorButtonControl(window_of(parent), r.left, r.top, r.width(), r.height(), &c) != noErr)
        return nullptr;
    set_control_id(c, id);
    set_control_reference(c, reference);
    auto* w = static_cast<pref_window*>(parent->window());
    QObject::connect(static_cast<QToolButton*>(c), &QToolButton::clicked, c, [w, c] { control_hit(w, c); });
    return finish(c, parent, name);
}

// ---- colour buttons ---------------------------------------------------------------------------

namespace {
int set_picture(ControlRef button, const QColor& colour)
{
    auto* b = dynamic_cast<NXColorButton*>(button);
    if (!b) return 1;
    QPicture pic;
    QPainter p(&pic);
    p.fillRect(QRect(0, 0, b->width(), b->height()).adjusted(3, 3, -3, -3), colour);
    p.end();
    b->picture = pic;
    b->setProperty("nx_textcolor", colour.name());
    Draw1Control(b);
    return 0;
}
}  // namespace

int set_cpic_content(ControlRef button, winschemedf* pen)
{
    pen->pred = std::min(pen->pred, 255u);
    pen->pgreen = std::min(pen->pgreen, 255u);
    pen->pblue = std::min(pen->pblue, 255u);
    return set_picture(button, QColor(static_cast<int>(pen->pred), static_cast<int>(pen->pgreen),
                                      static_cast<int>(pen->pblue)));
}

int set_editorcpic_content(ControlRef button, const rgb16& c)
{
    return set_picture(button, QColor(c.red / 257, c.green / 257, c.blue / 257));
}

}  // namespace carbon::prefs
