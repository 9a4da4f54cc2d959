// carbon/dialogs/window.cpp: dialog windows of the dialog-box language in nexum-carbon: the window
// (a window_info record of kind 10), its layout and placement, the tab control with its panes, the
// button row, the window's event handler and the dlgwin_* hooks the engine builds a window through.
#include <algorithm>
#include <cstring>
#include <string>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "carbon/app/carbon.h"
#include "carbon/app/prefs.h"
#include "carbon/controls/constructors.h"
#include "carbon/dialogs/dlgwin_internal.h"
#include "dialogs/dialogs.h"
#include "engine/base/frontend.h"
#include "gui/app.h"
#include "gui/driver.h"
#include "gui/fitting.h"
#include "gui/frames.h"

namespace {

double num_member(cls_key object, const char* name)
{
    cls_key k = object ? cls_keyofnm_inclass(object, name) : nullkey;
    return k && cls_type(k) == cls_t_double ? cls_get_num(k) : -1e300;
}

std::string str_member(cls_key object, const char* name)
{
    cls_key k = object ? cls_keyofnm_inclass(object, name) : nullkey;
    const char* s = k ? cls_get_str(k) : nullptr;
    return s ? s : "";
}

void* blob_pointer(cls_key object, const char* name)
{
    cls_key k = object ? cls_keyofnm_inclass(object, name) : nullkey;
    const void* b = k ? cls_get_blob(k) : nullptr;
    void* p = nullptr;
    if (b) std::memcpy(&p, b, sizeof p);
    return p;
}

QWidget* as_widget(void* h) { return static_cast<QWidget*>(h); }

std::vector<carbon_dialog*>& records()
{
    static std::vector<carbon_dialog*> list;
    return list;
}

void name_front()
{
    auto& list = carbon_dialog_list();
    driver_name_window("dialog", list.empty() ? nullptr : list.front());
}

// Every placement of a dialog window is a move: the resource keeps its place and, for a top-level
// dialog, the settings keep the dialog position.
void dialog_moved(QWidget* w, cls_key resource)
{
    if (!resource) return;
    const QPoint p = w->geometry().topLeft();
    nx_dlg_saveposition(resource, p.x(), p.y());
    if (num_member(resource, "_dlg_isChild") == 1) return;
    qdrect& b = carbon::gPrefs.windows[dialog_window_kind].bounds;
    const int width = b.width(), height = b.height();
    b.left = p.x();
    b.top = p.y();
    b.right = b.left + width;
    b.bottom = b.top + height;
}

void place_content(QWidget* w, int x, int y);

// dwin_proc: the window's one event handler.
class dwin_filter : public QObject {
public:
    dwin_filter(carbon_dialog* d, QObject* window) : QObject(window), d_(d) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        QWidget* w = d_->info.window;
        // A released dialog's window still gets what was queued for it (the activation of its
        // first showing, when a click ended it first): its controls and objects are gone.
        if (o != w || !carbon_dialog_of(w)) return false;
        switch (e->type()) {
        case QEvent::Close:
            e->ignore();
            if (!d_->closing) nx_close_window(w);
            return true;
        case QEvent::Move:
            dialog_moved(w, static_cast<cls_key>(carbon_reference(w)));
            if (w->geometry().topLeft() != d_->placed) user_moved();
            return false;
        case QEvent::WindowActivate: {
            auto& list = carbon_dialog_list();
            auto it = std::find(list.begin(), list.end(), w);
            if (it != list.end()) {
                list.erase(it);
                list.insert(list.begin(), w);
                name_front();
            }
            nx_ctl_get_focus(w);
            return false;
        }
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            return dialog_key(w, k->key(), k->modifiers());
        }
        default: return false;
        }
    }

private:
    carbon_dialog* d_;

    // A move the program did not make is the user's. Qt reports it only once it happened, so the
    // window snaps to the screen's edges and its neighbours when it has rested for a moment.
    void user_moved()
    {
        if (!d_->snap) {
            d_->snap = new QTimer(d_->info.window);
            d_->snap->setSingleShot(true);
            d_->snap->setInterval(250);
            carbon_dialog* d = d_;
            QObject::connect(d_->snap, &QTimer::timeout, d_->info.window, [d] {
                QPoint p;
                if (snap_user_moved_window(d->info.window, &p)) place_content(d->info.window, p.x(), p.y());
            });
        }
        d_->snap->start();
    }
};

// Positions are the content's top-left corner, as the window system reports the window's bounds.
void place_content(QWidget* w, int x, int y)
{
    if (carbon_dialog* d = carbon_dialog_of(w)) {
        d->placed = QPoint(x, y);
        if (d->snap) d->snap->stop();   // the program's place is not snapped
    }
    w->setGeometry(QRect(QPoint(x, y), w->size()));
}

QAbstractButton* row_button(QWidget* window, const char* member)
{
    cls_key resource = static_cast<cls_key>(carbon_reference(window));
    std::string name = str_member(resource, member);
    cls_key b = name.empty() ? nullkey : cls_keyofnm_inclass(resource, name.c_str());
    return b ? qobject_cast<QAbstractButton*>(as_widget(blob_pointer(b, "cwnd"))) : nullptr;
}

bool press(QAbstractButton* b)
{
    if (!b || !b->isEnabled()) return false;
    b->click();
    return true;
}

QRect results_screen()
{
    QWidget* r = MyGetFrontMostWindowOfKind(carbon::wk_results);
    QScreen* s = r && r->screen() ? r->screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

// Dialog files come with packages: no window larger than the screen, with room for its title
// bar and border.
QSize dialog_size(int width, int height) { return fit_size(width, height, results_screen().adjusted(0, 0, -16, -48)); }

}  // namespace

carbon_dialog* carbon_dialog_of(QWidget* window)
{
    for (carbon_dialog* d : records())
        if (d->info.window == window) return d;
    return nullptr;
}

std::vector<QWidget*>& carbon_dialog_list()
{
    static std::vector<QWidget*> list;
    return list;
}

void* carbon_reference(QWidget* w) { return w ? reinterpret_cast<void*>(get_control_reference(w)) : nullptr; }

bool dialog_key(QWidget* window, int key, Qt::KeyboardModifiers mods)
{
    if (key == Qt::Key_Help) return IsHelpKey(5);
    const bool ret = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Shift-Return submits where there is a Submit button; OK stays the default button.
    if (ret && (mods & Qt::ShiftModifier) && press(row_button(window, "_dlg_btnsubmit"))) return true;
    if (ret) return press(row_button(window, "_dlg_btnok"));
    if (key == Qt::Key_Escape || (key == Qt::Key_Period && (mods & Qt::ControlModifier)))
        return press(row_button(window, "_dlg_btncancel"));
    return false;
}

// ---- tabs -------------------------------------------------------------------------------------------

int swap_tabs(carbon_dialog* d, int index)
{
    if (index < 0 || index >= static_cast<int>(d->panes.size())) return -5603;
    QWidget* w = d->info.window;
    QWidget* next = d->panes[static_cast<size_t>(index)];
    if (QWidget* f = w->focusWidget(); f && d->shown && d->shown->isAncestorOf(f)) {
        dutil_notifyfocus(f);
        f->clearFocus();
    }
    for (size_t i = 0; i < d->tab_buttons.size(); ++i) d->tab_buttons[i]->setChecked(static_cast<int>(i) == index);
    if (d->shown == next) return 0;
    if (d->shown) {
        d->shown->hide();
        d->shown->setEnabled(false);
    }
    next->setEnabled(true);
    next->show();
    d->shown = next;
    // The focus goes back where it was on this page, else to the page's first control.
    cls_key dialog = static_cast<cls_key>(carbon_reference(next));
    auto* last = as_widget(blob_pointer(dialog, "_dlg_lastfocused"));
    if (last && next->isAncestorOf(last) && last->isEnabled()) {
        last->setFocus(Qt::TabFocusReason);
        nx_ctl_get_focus(w);
    } else {
        nx_ctl_find_first_focus(w, next);
    }
    return 0;
}

// ---- the hooks -------------------------------------------------------------------------------------

int fe_dlg_layout(int width, int height, int ndialogs, const bool present[6], nx_dlg_layout* out)
{
    nx_dlg_layout lay;
    lay.w = width;
    lay.h = height;
    if (ndialogs > 1) {
        lay.tabs = 1;
        lay.w += 24;
        lay.h += 50;
        lay.tabview[0] = 10;
        lay.tabview[1] = 10;
        lay.tabview[2] = lay.w - 20;
        lay.tabview[3] = lay.h - 20;
        lay.pane_x = 12;
        lay.pane_y = lay.tabview[1] + 28;
    }
    bool any = false;
    for (int i = 0; i < 6; ++i) any = any || present[i];
    if (any) lay.h += 35;
    int x = lay.w - 82;
    for (int i = 0; i < 3; ++i)
        if (present[i]) {
            int* b = lay.button[i];
            b[0] = x, b[1] = lay.h - 30, b[2] = 72, b[3] = 20;
            x -= 79;
        }
    x = 10;
    for (int i = 3; i < 6; ++i)
        if (present[i]) {
            int* b = lay.button[i];
            b[0] = x, b[1] = lay.h - 30, b[2] = 20, b[3] = 20;
            x += 25;
        }
    *out = lay;
    return 1;
}

int fe_dlg_place(void* win, void* resource)
{
    QWidget* w = as_widget(win);
    cls_key r = static_cast<cls_key>(resource);
    if (!w || !r) return 0;
    int x = -1, y = -1;
    cls_key pos = cls_keyofnm_inclass(r, "_dlg_POSITION");
    if (pos) {
        x = static_cast<int>(num_member(pos, "xloc"));
        y = static_cast<int>(num_member(pos, "yloc"));
    }
    // (-1, -1) is what a dialog never placed keeps; any other position is where it last was.
    const bool saved = pos && !(x == -1 && y == -1);
    bool tile = false;
    if (!saved) {
        carbon::window_prefs& wp = carbon::gPrefs.windows[dialog_window_kind];
        x = wp.bounds.left;
        y = wp.bounds.top;
        const std::string parent = str_member(r, "_parent");
        cls_key pk = num_member(r, "_dlg_isChild") == 1 && !parent.empty() ? cls_keyofnm(parent.c_str()) : nullkey;
        if (pk) {
            cls_key ppos = cls_keyofnm_inclass(pk, "_dlg_POSITION");
            x = ppos ? static_cast<int>(num_member(ppos, "xloc")) : 10;
            y = ppos ? static_cast<int>(num_member(ppos, "yloc")) : 10;
        }
        tile = true;
        if (wp.center) {
            QRect s = results_screen();
            x = s.x() + (s.width() - w->width()) / 2;
            y = s.y() + (s.height() - w->height()) / 2;
            wp.center = 0;
        }
    }
    if (tile && !carbon_dialog_list().empty()) {
        QRect s = results_screen();
        qdpoint p = get_tile_pos({y, x, y + w->height(), x + w->width()}, 30, 30, true,
                                 {s.top(), s.left(), s.bottom() + 1, s.right() + 1}, 22, carbon::toolbar_band());
        x = p.h;
        y = p.v;
    }
    place_content(w, x, y);
    dialog_moved(w, r);
    return 1;
}

void* dlgwin_create(const char* title, int width, int height, int modal)
{
    auto* d = new carbon_dialog;
    if (MyNewWindow(&d->info, title ? title : "", dialog_window_kind) || !d->info.window) {
        delete d;
        return nullptr;
    }
    QWidget* w = d->info.window;
    d->modal = modal != 0;
    Qt::WindowFlags f = Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (!d->modal) f |= Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;
    w->setWindowFlags(f);
    w->setFont(nx_small_system_font());
    w->setFixedSize(dialog_size(width, height));
    w->installEventFilter(new dwin_filter(d, w));
    records().push_back(d);
    return w;
}

void dlgwin_release(void* win)
{
    QWidget* w = as_widget(win);
    carbon_dialog* d = carbon_dialog_of(w);
    if (!d) return;
    auto& list = carbon_dialog_list();
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    records().erase(std::remove(records().begin(), records().end(), d), records().end());
    name_front();
    w->hide();
    // Released from inside a click of its own buttons: it goes once that click has returned.
    QTimer::singleShot(0, [d] {
        MyDisposeWindow(&d->info);
        delete d;
    });
}

void dlgwin_settitle(void* win, const char* title)
{
    if (QWidget* w = as_widget(win)) w->setWindowTitle(QString::fromUtf8(title ? title : ""));
}

void dlgwin_setsize(void* win, int width, int height)
{
    if (QWidget* w = as_widget(win)) w->setFixedSize(dialog_size(width, height));
}

void dlgwin_getsize(void* win, int* width, int* height)
{
    QWidget* w = as_widget(win);
    *width = w ? w->width() : 0;
    *height = w ? w->height() : 0;
}

void dlgwin_center(void* win)
{
    QWidget* w = as_widget(win);
    if (!w) return;
    QRect s = results_screen();
    place_content(w, s.x() + (s.width() - w->width()) / 2, s.y() + (s.height() - w->height()) / 2);
}

void dlgwin_set_topleft(void* win, double x, double y)
{
    QWidget* w = as_widget(win);
    if (!w) return;
    // A place that shows nothing of the dialog gives way to the centre; a dialog as large as the
    // screen moves until the whole of it shows (its title bar above it, its border around).
    const QRect s = results_screen();
    const QRect centred(s.x() + (s.width() - w->width()) / 2, s.y() + (s.height() - w->height()) / 2, w->width(),
                        w->height());
    const QRect content = s.adjusted(8, 40, -8, -8);
    const QRect f = fit_frame(x, y, w->width(), w->height(), s, centred);
    const bool screenful = w->width() >= content.width() || w->height() >= content.height();
    const QPoint p = (screenful ? fit_inside(f, content) : f).topLeft();
    place_content(w, p.x(), p.y());
}

void dlgwin_get_topleft(void* win, double* x, double* y)
{
    QWidget* w = as_widget(win);
    QPoint p = w ? w->geometry().topLeft() : QPoint();
    *x = p.x();
    *y = p.y();
}

void dlgwin_cascade(void*, double x, double y, double* nx, double* ny)
{
    *nx = x + 30;
    *ny = y + 30;
}

// The tab control: a strip of tabs along the top of its rectangle, over the panes.
void* dlgwin_add_tabview(void* win, int x, int y, int width, int height, void* key)
{
    carbon_dialog* d = carbon_dialog_of(as_widget(win));
    if (!d) return nullptr;
    auto* t = new QWidget(d->info.window);
    t->setObjectName("tabs");
    t->setGeometry(x, y, width, height);
    t->setFont(nx_small_system_font());
    set_control_reference(t, reinterpret_cast<intptr_t>(key));
    t->show();
    d->tabs = t;
    return t;
}

void dlgwin_add_tabitem(void* tabview, int, const char* label, void* pane)
{
    QWidget* t = as_widget(tabview);
    carbon_dialog* d = t ? carbon_dialog_of(t->window()) : nullptr;
    QWidget* p = as_widget(pane);
    if (!d || !p) return;
    const int index = static_cast<int>(d->tab_buttons.size());
    auto* b = new QToolButton(t);
    b->setText(QString::fromUtf8(label ? label : ""));
    b->setObjectName("tab:" + QString::number(index + 1));
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setFont(nx_small_system_font());
    const int left = index == 0 ? 2 : d->tab_buttons.back()->geometry().right() + 1;
    b->setGeometry(left, 0, std::max(40, b->sizeHint().width()), 20);
    b->show();
    QObject::connect(b, &QToolButton::clicked, b, [d, index] { swap_tabs(d, index); });
    d->tab_buttons.push_back(b);
    // Every pane starts hidden and disabled; the first is shown once made.
    p->hide();
    p->setEnabled(false);
    if (index == 0) swap_tabs(d, 0);
}

void dlgwin_set_tablabel(void* tabview, int index, const char* label)
{
    QWidget* t = as_widget(tabview);
    carbon_dialog* d = t ? carbon_dialog_of(t->window()) : nullptr;
    if (!d || index < 0 || index >= static_cast<int>(d->tab_buttons.size())) return;
    QAbstractButton* b = d->tab_buttons[static_cast<size_t>(index)];
    b->setText(QString::fromUtf8(label ? label : ""));
    b->resize(std::max(40, b->sizeHint().width()), 20);
    for (size_t i = static_cast<size_t>(index) + 1; i < d->tab_buttons.size(); ++i)
        d->tab_buttons[i]->move(d->tab_buttons[i - 1]->geometry().right() + 1, 0);
}

void* nx_get_tab_item(void* tabview, int index, int* count)
{
    QWidget* t = as_widget(tabview);
    carbon_dialog* d = t ? carbon_dialog_of(t->window()) : nullptr;
    if (count) *count = d ? static_cast<int>(d->panes.size()) : 0;
    if (!d || index < 0 || index >= static_cast<int>(d->panes.size())) return nullptr;
    swap_tabs(d, index);
    return d->panes[static_cast<size_t>(index)];
}

void* dlgwin_add_pane(void* win, void* parent, int x, int y, int width, int height, void* key)
{
    carbon_dialog* d = carbon_dialog_of(as_widget(win));
    if (!d) return nullptr;
    auto* p = new QWidget(d->info.window);
    p->setGeometry(x, y, width, height);
    p->setProperty("nx_pane", true);
    set_control_reference(p, reinterpret_cast<intptr_t>(key));
    char name[33] = "";
    cls_ptr(static_cast<cls_key>(key), nullptr, nullptr, name);
    p->setObjectName(name);
    (void)parent;
    p->show();
    d->panes.push_back(p);
    if (!d->tabs) d->shown = p;
    else if (d->tabs) p->raise();
    return p;
}

void* dlgwin_add_pushbutton(void* win, const char* title, int x, int y, int width, int height, void* key, int keyequiv)
{
    QWidget* w = as_widget(win);
    if (!carbon_dialog_of(w)) return nullptr;
    ControlRef c = nullptr;
    if (NXCreatePushButtonControl(w, x, y, width, height, title, false, &c) != noErr || !c) return nullptr;
    auto* b = static_cast<QPushButton*>(c);
    b->setAutoDefault(false);
    if (keyequiv == 1) b->setDefault(true);
    const char* names[] = {"btn:submit", "btn:ok", "btn:cancel"};
    b->setObjectName(names[keyequiv >= 0 && keyequiv <= 2 ? keyequiv : 0]);
    set_control_reference(b, reinterpret_cast<intptr_t>(key));
    QObject::connect(b, &QPushButton::clicked, b, [b] { rsrc_onwm_command(b); });
    b->show();
    return b;
}

void* dlgwin_add_iconbutton(void* win, const char* image, int x, int y, int width, int height, void* key,
                            const char* tooltip)
{
    QWidget* w = as_widget(win);
    if (!carbon_dialog_of(w) || !image) return nullptr;
    const bool help = std::strcmp(image, "small_help") == 0, reset = std::strcmp(image, "small_reset") == 0;
    ControlRef c = nullptr;
    if (NXCreateIconButtonControl(w, x, y, width, height, help ? 2020 : reset ? 2021 : 2022, &c) != noErr || !c)
        return nullptr;
    c->setObjectName(help ? "btn:help" : reset ? "btn:reset" : "btn:copy");
    set_control_reference(c, reinterpret_cast<intptr_t>(key));
    nx_attach_tooltip(c, nullptr, tooltip);
    auto* b = static_cast<QAbstractButton*>(c);
    QObject::connect(b, &QAbstractButton::clicked, b, [b] { rsrc_onwm_command(b); });
    c->show();
    return c;
}

void dlgwin_show(void* win, int how, void* parent)
{
    QWidget* w = as_widget(win);
    carbon_dialog* d = carbon_dialog_of(w);
    if (!d) return;
    std::string inst = str_member(static_cast<cls_key>(carbon_reference(w)), "_dlg_rsrcname");
    if (inst.size() > 4 && inst.compare(inst.size() - 4, 4, "_dlg") == 0) inst.resize(inst.size() - 4);
    driver_name_window(("dialog:" + inst).c_str(), w);
    const QPoint at = w->geometry().topLeft();
    if (how == 2) {
        QWidget* pw = as_widget(parent);
        if (pw && carbon_dialog_of(pw)) {
            w->setParent(pw, w->windowFlags());
            place_content(w, at.x(), at.y());
        }
        w->setWindowModality(Qt::WindowModal);
    } else if (how == 1) {
        w->setWindowModality(Qt::ApplicationModal);
        if (NXApp) NXApp->makeNexumModalWindow(w);
        QStringList titles;
        for (const char* m : {"_dlg_btnok", "_dlg_btnsubmit", "_dlg_btncancel"})
            if (QAbstractButton* b = row_button(w, m)) titles << b->text();
        driver_shown("window", w->windowTitle(), QString(), titles);
    }
    // Every control is made now: a label takes the room its row leaves it.
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->property("nx_label").isValid()) refit_label(l);
    MyShowWindow(w);
    w->show();
    w->raise();
    w->activateWindow();
    if (!d->panes.empty()) nx_ctl_find_first_focus(w, d->shown ? d->shown : d->panes.front());
}

void dlgwin_close(void* win)
{
    QWidget* w = as_widget(win);
    carbon_dialog* d = carbon_dialog_of(w);
    if (!d) return;
    d->closing = true;
    if (NXApp && NXApp->nexumModalWindow() == w) NXApp->makeNexumModalWindow(nullptr);
    MyHideWindow(w);
    w->hide();
}

int dlgwin_iskey(void* win)
{
    QWidget* w = as_widget(win);
    return w && w->isActiveWindow() ? 1 : 0;
}

void dialog_list_add(void* win)
{
    QWidget* w = as_widget(win);
    auto& list = carbon_dialog_list();
    if (w && std::find(list.begin(), list.end(), w) == list.end()) list.insert(list.begin(), w);
    name_front();
}

void dialog_list_remove(void* win)
{
    auto& list = carbon_dialog_list();
    list.erase(std::remove(list.begin(), list.end(), as_widget(win)), list.end());
    name_front();
}

int dialog_list_count() { return static_cast<int>(carbon_dialog_list().size()); }

// The dialog windows a modal editor disables.
void dialog_windows_set_enabled(bool on)
{
    for (QWidget* w : carbon_dialog_list()) w->setEnabled(on);
}

// Child dialogs here are windows of their own, never sheets: there is nothing to close.
void dialog_close_sheets() {}

void nx_window_to_front(void* hwnd)
{
    window_to_front(as_widget(hwnd));
}
