// carbon/dialogs/progdlg_win.cpp: the window of the programmable dialog: the control table made
// into controls at twice their dialog units, keys, clicks and paste kept in step with the macros,
// button commands run inside the dialog's modal loop, and the place remembered when it closes.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <cstring>

#include "carbon/app/carbon.h"
#include "carbon/app/prefs.h"
#include "carbon/app/window_info.h"
#include "carbon/controls/constructors.h"
#include "carbon/controls/listmgr.h"
#include "carbon/dialogs/progdlg.h"
#include "engine/base/frontend.h"
#include "engine/data/data_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "gui/actions.h"
#include "gui/driver.h"
#include "gui/screen.h"

namespace carbon::progdlg {
namespace {

const QChar bullet(0x2022);

bool is_field(int kind)
{
    return kind == k_edit || kind == k_password || kind == k_scombo || kind == k_mcombo || kind == k_ssimple ||
           kind == k_msimple;
}

QLineEdit* field_of(int i)
{
    control_def& c = st().dctls[i];
    return is_field(c.kind) ? qobject_cast<QLineEdit*>(c.primary) : nullptr;
}

QString qs(const std::string& s) { return QString::fromUtf8(s.c_str(), static_cast<int>(s.size())); }
std::string bytes(const QString& s) { return s.toUtf8().toStdString(); }

// The control's rectangle in window pixels.
qdrect rect_of(const control_def& c) { return {2 * c.y, 2 * c.x, 2 * (c.y + c.h), 2 * (c.x + c.w)}; }

void place(QWidget* w, QWidget* window, const qdrect& r)
{
    place_control(w, window, r, 0);
    w->show();
}

// nxunloadec: the field's whole text (a password field's hidden text) into its macro.
void unload(int i)
{
    control_def& c = st().dctls[i];
    QLineEdit* e = field_of(i);
    if (!e) return;
    mac_write(c.name, c.kind == k_password ? c.hidden : bytes(e->text()));
}

// nxcheckbtn
void check_value(int i, bool from_macro)
{
    control_def& c = st().dctls[i];
    bool on = check_on(mac_read(c.name));
    if (!from_macro) on = !on;
    mac_write(c.name, on ? "1" : "0");
    if (auto* b = qobject_cast<QAbstractButton*>(c.primary)) b->setChecked(on);
}

// CheckRadioButton
void check_radio(int first, int last, int selected)
{
    for (int k = first; k <= last; ++k)
        if (auto* b = qobject_cast<QAbstractButton*>(st().dctls[k].primary)) b->setChecked(k == selected);
}

// nxradiobtn: count > 0 reads the group ending at i from i's macro; 0 selects the clicked i.
void radio_value(int i, int count)
{
    state& s = st();
    int first = i;
    while (first > 0 && s.dctls[first].kind != k_radbegin) --first;
    if (count > 0) {
        int pos = radio_position(mac_read(s.dctls[i].name), count);
        check_radio(first, i, first + pos - 1);
        mac_write(s.dctls[i].name, std::to_string(pos));
        return;
    }
    if (s.dctls[i].kind == k_radbegin) first = i;
    int last = i;
    while (s.dctls[last].kind != k_radend && last + 1 < s.NumCtls) ++last;
    check_radio(first, last, i);
    mac_write(s.dctls[i].name, std::to_string(i - first + 1));
}

void fill_items(int i, bool refill)
{
    control_def& c = st().dctls[i];
    std::vector<std::string> items = split_items(mac_read(c.text), static_cast<char>(c.option));
    if (c.kind == k_scombo || c.kind == k_mcombo) {
        if (!c.menu) return;
        if (refill) c.menu->clear();
        for (const std::string& it : items) c.menu->addAction(qs(it));
    } else if (auto* l = dynamic_cast<NXList*>(c.secondary)) {
        LSetDrawingMode(false, l);
        if (refill) l->delRows(0, 0);
        for (const std::string& it : items) {
            int row = l->addRows(1, l->rowCount());
            l->setCell(row, it);
        }
        LSetDrawingMode(true, l);
    }
}

void set_field_text(int i, const std::string& text)
{
    control_def& c = st().dctls[i];
    QLineEdit* e = field_of(i);
    if (!e) return;
    if (c.kind == k_password) {
        c.hidden = text;
        e->setText(QString(qs(text).size(), bullet));
    } else {
        e->setText(qs(text));
    }
}

// A chosen item into the field: replacing it (selected whole) or inserted after a blank.
void put_item(int i, const QString& item, bool replace)
{
    QLineEdit* e = field_of(i);
    if (!e) return;
    if (replace) {
        e->setText(item);
        e->selectAll();
    } else {
        e->insert(QStringLiteral(" ") + item);
    }
    unload(i);
}

class prog_window;
void close_dialog();
void press_button(int i);

// Focus moves over the text fields, circularly.
void move_focus(bool backward)
{
    state& s = st();
    if (s.NumCtls == 0) return;
    int k = s.curtab;
    for (int n = 0; n < s.NumCtls; ++n) {
        k = (k + (backward ? s.NumCtls - 1 : 1)) % s.NumCtls;
        if (field_of(k)) break;
    }
    if (k == s.curtab || !field_of(k)) return;
    s.curtab = k;
    QLineEdit* e = field_of(k);
    e->setFocus(Qt::OtherFocusReason);
    e->selectAll();
}

// A key in a password field: the hidden text follows the visible bullets.
bool password_key(int i, QLineEdit* e, QKeyEvent* k)
{
    control_def& c = st().dctls[i];
    QString hidden = qs(c.hidden);
    int a = e->selectionStart() >= 0 ? e->selectionStart() : e->cursorPosition();
    int b = e->selectionStart() >= 0 ? a + static_cast<int>(e->selectedText().size()) : a;
    switch (k->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Delete: return true;
    case Qt::Key_Left:
    case Qt::Key_Right: return false;   // the visible caret moves; the hidden text needs none
    case Qt::Key_Backspace:
        if (a == b && a > 0) --a;
        hidden.remove(a, b - a);
        break;
    default: {
        QString t = k->text();
        if (t.isEmpty() || !t[0].isPrint()) return true;
        hidden.replace(a, b - a, t);
        c.hidden = bytes(hidden);
        e->insert(QString(t.size(), bullet));
        return true;
    }
    }
    c.hidden = bytes(hidden);
    e->setText(QString(hidden.size(), bullet));
    e->setCursorPosition(a);
    return true;
}

class prog_window : public QDialog {
public:
    explicit prog_window(const QString& title)
    {
        setObjectName(QStringLiteral("progdlg"));
        setWindowTitle(title);
        bool found = false;
        setFont(font_with_name(QStringLiteral("Geneva"), 9, &found));
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        register_action(this, "past", {[](int) { paste(); }, nullptr});
        register_action(this, "paste:", {[](int) { paste(); }, nullptr});
        register_action(this, "sizP", {[](int) {}, [](int, QString*) { return false; }});
    }

    // dlgtepaste: never into a password field.
    static void paste()
    {
        int i = st().curtab;
        QLineEdit* e = field_of(i);
        if (!e || st().dctls[i].kind == k_password) return;
        e->paste();
        unload(i);
    }

    bool closing = false;

    void reject() override { close_dialog(); }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (!closing) {
            e->ignore();
            close_dialog();
            return;
        }
        QDialog::closeEvent(e);
    }

    // Keys outside a text field do nothing, Return and Escape included.
    void keyPressEvent(QKeyEvent* e) override { e->accept(); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        state& s = st();
        for (int i = 0; i < s.NumCtls; ++i) {
            const control_def& c = s.dctls[i];
            qdrect r = rect_of(c);
            QRect q(r.left, r.top, r.width() - 1, r.height() - 1);
            if (c.kind == k_static && (c.option == st_black || c.option == st_gray || c.option == st_white)) {
                p.setPen(c.option == st_white ? QColor(255, 255, 255) : c.option == st_black ? QColor(0, 0, 0)
                                                                                           : QColor(0x88, 0x88, 0x88));
                p.drawRect(q);
            } else if (c.kind == k_button && c.option == 1) {
                p.setPen(QPen(Qt::black, 3));
                p.drawRoundedRect(q.adjusted(-4, -4, 4, 4), 8, 8);
            } else if (is_field(c.kind)) {
                int right = c.kind == k_scombo || c.kind == k_mcombo ? r.right - 24 : r.right;
                int bottom = c.kind == k_ssimple || c.kind == k_msimple ? r.top + 20 : r.bottom;
                p.setPen(QColor(0x88, 0x88, 0x88));
                p.fillRect(QRect(r.left, r.top, right - r.left, bottom - r.top), Qt::white);
                p.drawRect(QRect(r.left, r.top, right - r.left - 1, r.bottom - r.top - 1));
                if (bottom != r.bottom) p.drawLine(r.left, bottom, r.right - 2, bottom);
            }
        }
    }
};

QPointer<prog_window>& window()
{
    static QPointer<prog_window> w;
    return w;
}

// The fields' keys and focus.
class field_filter : public QObject {
public:
    field_filter(int index, QObject* parent) : QObject(parent), i_(index) {}

protected:
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        auto* e = qobject_cast<QLineEdit*>(o);
        if (!e) return false;
        state& s = st();
        if (ev->type() == QEvent::FocusIn) {
            s.curtab = i_;
            return false;
        }
        if (ev->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(ev);
        if (k->key() == Qt::Key_Help && IsHelpKey(5)) return true;
        if (k->matches(QKeySequence::Paste)) {
            prog_window::paste();
            return true;
        }
        control_def& c = s.dctls[i_];
        // The menus' keys; a password field's bullets are never cut or pasted over.
        if (k->modifiers() & Qt::ControlModifier) return c.kind == k_password;
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (s.defbtn.has) press_button(s.defbtn.index);
            else move_focus(false);
            return true;
        case Qt::Key_Escape:
            if (s.escbtn.has) press_button(s.escbtn.index);
            else close_dialog();
            return true;
        case Qt::Key_Tab: move_focus(k->modifiers() & Qt::ShiftModifier); return true;
        case Qt::Key_Backtab: move_focus(true); return true;
        default: break;
        }
        if ((c.kind == k_edit || c.kind == k_password) && c.option > 0) {
            int have = static_cast<int>(c.kind == k_password ? qs(c.hidden).size() : e->text().size());
            if (have >= c.option) {
                gui_beep();
                return true;
            }
        }
        bool handled = false;
        if (c.kind == k_password) handled = password_key(i_, e, k);
        if (!handled) {
            e->removeEventFilter(this);
            QApplication::sendEvent(e, k);
            e->installEventFilter(this);
        }
        unload(i_);
        return true;
    }

private:
    int i_;
};

QLineEdit* make_field(int i, QWidget* w, const qdrect& r)
{
    auto* e = new QLineEdit(w);
    e->setObjectName(QString::number(i + 1));
    e->setFrame(false);
    e->setFont(w->font());
    place(e, w, r);
    e->installEventFilter(new field_filter(i, e));
    // Edits the field makes itself (a cut through its own keys) reach the macro too.
    if (st().dctls[i].kind != k_password) QObject::connect(e, &QLineEdit::textEdited, e, [i] { unload(i); });
    return e;
}

// create_dialog_window
void build(prog_window* w)
{
    state& s = st();
    s.curtab = 0;
    bool focused = false;
    int group = 0;
    for (int i = 0; i < s.NumCtls; ++i) {
        control_def& c = s.dctls[i];
        c.primary = c.secondary = nullptr;
        c.menu = nullptr;
        const qdrect r = rect_of(c);
        const QString name = QString::number(i + 1);
        ControlRef made = nullptr;
        switch (c.kind) {
        case k_check:
            NXCreateCheckBoxControl(w, r.left, r.top, r.width(), r.height(), c.text, 0, false, &made);
            c.primary = made;
            QObject::connect(static_cast<QCheckBox*>(made), &QCheckBox::clicked, w, [i] { check_value(i, false); });
            check_value(i, true);
            break;
        case k_static: {
            if (c.option == st_black || c.option == st_gray || c.option == st_white) break;
            std::string text = mac_read(c.name);
            NXCreateStaticTextControl(w, r.left, r.top, r.width(), r.height(), text.c_str(), &made);
            auto* l = static_cast<QLabel*>(made);
            l->setAlignment(c.option == st_right ? Qt::AlignRight | Qt::AlignTop
                            : c.option == st_center ? Qt::AlignHCenter | Qt::AlignTop
                                                    : Qt::AlignLeft | Qt::AlignTop);
            c.primary = made;
            break;
        }
        case k_button: {
            NXCreatePushButtonControl(w, r.left, r.top, r.width(), r.height(), c.text, false, &made);
            auto* b = static_cast<QPushButton*>(made);
            b->setAutoDefault(false);
            c.primary = made;
            QObject::connect(b, &QPushButton::clicked, w, [i] { press_button(i); });
            if (s.defbtn.has && s.defbtn.index == i) s.defbtn.control = made;
            if (s.hlpbtn.has && s.hlpbtn.index == i) s.hlpbtn.control = made;
            if (s.escbtn.has && s.escbtn.index == i) s.escbtn.control = made;
            break;
        }
        case k_edit:
        case k_password:
        case k_ssimple:
        case k_msimple:
        case k_scombo:
        case k_mcombo: {
            const bool combo = c.kind == k_scombo || c.kind == k_mcombo;
            qdrect fr = combo ? qdrect{r.top + 4, r.left + 4, r.bottom - 4, r.right - 24 - 4}
                              : qdrect{r.top + 4, r.left + 4, r.top + 20 - 4, r.right - 4};
            QLineEdit* e = make_field(i, w, fr);
            c.primary = e;
            set_field_text(i, mac_read(c.name));
            e->selectAll();
            if (!focused) {
                focused = true;
                s.curtab = i;
            }
            if (combo) {
                auto* arrow = new QToolButton(w);
                arrow->setObjectName(name + QStringLiteral(".button"));
                place(arrow, w, {r.top, r.right - 22, r.bottom - 1, r.right});
                c.menu = new QMenu(arrow);
                // Named for the test driver, whose set chooses from the menu of a button.
                arrow->setProperty("nx_menu", QVariant::fromValue(static_cast<QObject*>(c.menu)));
                c.secondary = arrow;
                const bool replace = c.kind == k_scombo;
                QObject::connect(c.menu, &QMenu::triggered, w, [i, replace](QAction* a) {
                    if (QLineEdit* f = field_of(i)) f->setFocus(Qt::MouseFocusReason);
                    put_item(i, a->text(), replace);
                });
                QObject::connect(arrow, &QToolButton::clicked, w, [arrow, i] {
                    if (QMenu* m = st().dctls[i].menu) m->popup(arrow->mapToGlobal(QPoint(0, arrow->height())));
                });
                fill_items(i, false);
            } else if (c.kind == k_ssimple || c.kind == k_msimple) {
                auto* l = new NXList(w);
                l->setObjectName(name + QStringLiteral(".list"));
                l->setFont(w->font());
                l->setFocusPolicy(Qt::NoFocus);
                l->setSelFlags(lOnlyOne | lNoNilHilite);
                const int line = l->fontMetrics().height();
                l->setCellHeight(line);
                int top = r.top + 21;
                int rows = std::max(0, (r.bottom - top) / std::max(line, 1));
                qdrect lr{top, r.left + 1, top + rows * line, r.right};
                place(l, w, lr);
                c.h = (lr.bottom - r.top + 21) / 2 + 1;
                c.secondary = l;
                const bool replace = c.kind == k_ssimple;
                QObject::connect(l, &QAbstractItemView::clicked, w, [i, l, replace](const QModelIndex& idx) {
                    if (!idx.isValid() || !l->isSelected(idx.row())) return;
                    st().curtab = i;
                    if (QLineEdit* f = field_of(i)) f->setFocus(Qt::MouseFocusReason);
                    put_item(i, qs(l->rowText(idx.row())), replace);
                });
                fill_items(i, false);
            }
            break;
        }
        case k_radbegin:
        case k_radio:
        case k_radend: {
            group = c.kind == k_radbegin ? 1 : group + 1;
            NXCreateRadioButtonControl(w, r.left, r.top, r.width(), r.height(), c.text, 0, &made);
            auto* b = static_cast<QRadioButton*>(made);
            b->setAutoExclusive(false);
            c.primary = made;
            QObject::connect(b, &QRadioButton::clicked, w, [i] { radio_value(i, 0); });
            if (c.kind == k_radend) radio_value(i, group);
            break;
        }
        default: break;
        }
        if (made) {
            made->setObjectName(name);
            set_control_reference(made, i);
            made->show();
        }
    }
    if (QLineEdit* e = field_of(s.curtab)) e->setFocus(Qt::OtherFocusReason);
}

void close_dialog()
{
    state& s = st();
    prog_window* w = window();
    if (!w || w->closing) return;
    w->closing = true;
    s.dlgx = w->geometry().x() / 2;
    s.dlgy = w->geometry().y() / 2;
    for (int i = 0; i < s.NumCtls; ++i) {
        s.dctls[i].primary = s.dctls[i].secondary = nullptr;
        s.dctls[i].menu = nullptr;
    }
    s.defbtn.control = s.hlpbtn.control = s.escbtn.control = nullptr;
    s.dlgwinisup = false;
    w->done(0);
}

void press_button(int i)
{
    state& s = st();
    if (s.running_button || !s.dlgwinisup) return;
    auto* b = qobject_cast<QAbstractButton*>(s.dctls[i].primary);
    const uint32_t t0 = TickCount();
    if (b) b->setDown(true);
    int rc = dobuttonaction(i);
    // The button stays down long enough to be seen.
    while (b && TickCount() - t0 < 16) QThread::msleep(5);
    if (b && s.dlgwinisup) b->setDown(false);
    s.dlgrc = rc;
    if (!s.dlgwinisup) return;
    refresh();
    if (closing_code(rc)) close_dialog();
}

}  // namespace

QDialog* window_if_up() { return window(); }

int dobuttonaction(int i)
{
    state& s = st();
    // The whole macro is the command; an empty one runs nothing.
    int len = 0;
    const char* text = macfind(s.dctls[i].name, &len);
    std::string line = text && len > 1 ? std::string(text) : std::string();
    if (line.find_first_not_of(' ') == std::string::npos) return 0;
    s.running_button = true;
    std::string saved_console(console);
    char saved_cmd[sizeof cmd];
    std::memcpy(saved_cmd, cmd, sizeof cmd);
    command_state saved{};
    save_cmd_state(&saved);
    const unsigned char saved_exit = exitflg;
    int rc = 0;
    {
        tok_borrow borrowed;
        size_t n = std::min(line.size(), static_cast<size_t>(conslen - 1));
        std::memcpy(console, line.data(), n);
        console[n] = '\0';
        settok(console);
        setcmd();
        rc = selreq();
        nvar = i_nvar;   // the command's work variables go
        spoutflush();
    }
    restore_cmd_state(&saved);
    i_nvar = nvar;   // what the command kept stays when window dialog ends
    exitflg = saved_exit;
    std::memcpy(cmd, saved_cmd, sizeof cmd);
    std::memcpy(console, saved_console.c_str(), saved_console.size() + 1);
    s.running_button = false;
    return rc;
}

int refresh()
{
    state& s = st();
    if (!s.dlgwinisup || !window()) return 198;
    int group = 0;
    for (int i = 0; i < s.NumCtls; ++i) {
        control_def& c = s.dctls[i];
        switch (c.kind) {
        case k_check: check_value(i, true); break;
        case k_static:
            if (auto* l = qobject_cast<QLabel*>(c.primary)) l->setText(qs(mac_read(c.name)));
            break;
        case k_edit:
        case k_password: set_field_text(i, mac_read(c.name)); break;
        case k_scombo:
        case k_mcombo:
        case k_ssimple:
        case k_msimple:
            set_field_text(i, mac_read(c.name));
            fill_items(i, true);
            break;
        case k_radbegin: group = 1; break;
        case k_radio: ++group; break;
        case k_radend: radio_value(i, ++group); break;
        default: break;
        }
    }
    window()->update();
    return 0;
}

void run_dialog(const std::string& title, int x, int y, int w, int h)
{
    state& s = st();
    auto* win = new prog_window(qs(title));
    window() = win;
    // show_dialog: 2x, 2y, else centred on the screen (vertically below the menu bar and toolbar).
    carbon::layout_metrics m = carbon::current_metrics();
    int px = 2 * x, py = 2 * y;
    if (px < 0 || px > m.screen_w) px = (m.screen_w - 2 * w) / 2;
    if (py < 0 || py > m.screen_h) {
        int band = carbon::bToolBar ? carbon::toolbar_band() : 0;
        py = m.menubar + band + (m.screen_h - 2 * h - m.menubar - band) / 2;
    }
    win->setFixedSize(2 * w, 2 * h);
    win->setGeometry(px, py, 2 * w, 2 * h);
    s.dlgwinisup = true;
    build(win);
    QStringList titles;
    for (int i = 0; i < s.NumCtls; ++i)
        if (s.dctls[i].kind == k_button) titles << qs(s.dctls[i].text);
    driver_shown("window", win->windowTitle(), QString(), titles);
    if (nobody_can_answer()) {
        close_dialog();
    } else {
        // A script that goes on with a command line closes the dialog as its close box would.
        QTimer poll(win);
        QObject::connect(&poll, &QTimer::timeout, win, [] {
            if (!st().running_button && nobody_can_answer()) close_dialog();
        });
        poll.start(100);
        win->exec();
    }
    s.dlgwinisup = false;
    window() = nullptr;
    win->deleteLater();
}

}  // namespace carbon::progdlg

int focus_dialog()
{
    if (QDialog* w = carbon::progdlg::window_if_up()) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    return 0;
}
