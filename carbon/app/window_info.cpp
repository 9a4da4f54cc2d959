// carbon/app/window_info.cpp: window records, lookup by kind, showing and hiding, cursors.
#include "carbon/app/window_info.h"

#include <algorithm>
#include <list>
#include <map>

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "carbon/menus/usermenu.h"
#include "engine/base/frontend.h"
#include "gui/driver.h"
#include "gui/fitting.h"
#include "gui/frames.h"
#include "gui/menus.h"
#include "engine/interp/startup.h"
#include "gui/screen.h"

short current_cursor = -1234;
unsigned char WAITCURSOR = 0;

namespace {

std::map<QWidget*, window_info*>& records()
{
    static std::map<QWidget*, window_info*> m;
    return m;
}

// The program's windows front to back: a window comes to the front when it is made, shown or
// activated.
std::list<QPointer<QWidget>>& stacking()
{
    static std::list<QPointer<QWidget>> l;
    return l;
}

void to_front(QWidget* w)
{
    auto& l = stacking();
    l.remove_if([w](const QPointer<QWidget>& p) { return p.isNull() || p == w; });
    l.push_front(w);
}

class activation_watch : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate)
            if (auto* w = qobject_cast<QWidget*>(o); w && records().count(w)) to_front(w);
        return false;
    }
};

void watch(QWidget* w)
{
    static activation_watch watcher;
    w->installEventFilter(&watcher);
}

}  // namespace

void InitializeWindowInfo(window_info* wi)
{
    int32_t kind = wi->kind;
    *wi = window_info{};
    wi->kind = kind;
}

window_info* GetWindowInfo(QWidget* window)
{
    auto it = records().find(window);
    return it == records().end() ? nullptr : it->second;
}

int MyGetWindowKind(QWidget* window)
{
    window_info* wi = GetWindowInfo(window);
    return wi ? wi->kind : -1;
}

QWidget* MyGetFrontMostWindowOfKind(int kind)
{
    for (const auto& p : stacking())
        if (p && MyGetWindowKind(p) == kind) return p;
    return nullptr;
}

QWidget* MyGetNextWindowOfKind(QWidget* window, int kind)
{
    if (!window) return nullptr;
    bool past = false;
    for (const auto& p : stacking()) {
        if (!p) continue;
        if (past && MyGetWindowKind(p) == kind) return p;
        if (p == window) past = true;
    }
    return nullptr;
}

int MyNewWindow(window_info* wi, const char* title, int kind)
{
    wi->kind = kind;
    InitializeWindowInfo(wi);
    wi->settings = kind >= 0 && kind < carbon::wk_count ? &carbon::gPrefs.windows[kind] : nullptr;
    auto* w = new QWidget(nullptr, Qt::Window);
    if (title) w->setWindowTitle(QString::fromUtf8(title));
    if (wi->settings) {
        const qdrect& b = wi->settings->bounds;
        w->setGeometry(b.left, b.top, std::max(b.width(), 1), std::max(b.height(), 1));
        bool found = false;
        w->setFont(font_with_name(QString::fromUtf8(wi->settings->fontName), wi->settings->fontSize, &found));
    }
    wi->window = w;
    records()[w] = wi;
    // The dump tells the record beside the window.
    driver_set_window_record(w, [w] {
        const window_info* r = GetWindowInfo(w);
        if (!r) return std::string("window_info: none");
        std::string out = "window_info: kind=" + std::to_string(r->kind);
        if (const carbon::window_prefs* p = r->settings) {
            const qdrect& b = p->bounds;
            out += " visible=" + std::to_string(p->visible) + " bounds=" + std::to_string(b.top) + "," +
                   std::to_string(b.left) + "," + std::to_string(b.bottom) + "," + std::to_string(b.right) +
                   " font=" + dq(std::string(p->fontName)) + " " + std::to_string(p->fontSize & 0xFFFF);
        }
        return out;
    });
    watch(w);
    to_front(w);
    return 0;
}

void MyDisposeWindow(window_info* wi)
{
    QWidget* w = wi->window;
    if (!w) return;
    if (window_info* attached = GetWindowInfo(w)) {
        delete attached->timer;
        attached->timer = nullptr;
        records().erase(w);
        InitializeWindowInfo(attached);
    }
    stacking().remove_if([w](const QPointer<QWidget>& p) { return p.isNull() || p == w; });
    delete w;
    InitializeWindowInfo(wi);
}

void MyCheckOverToolBar(QWidget* window)
{
    if (!window || !carbon::bToolBarAnchor || MyGetWindowKind(window) == carbon::wk_toolbar) return;
    QRect s = layout_screen();
    // The anchored toolbar's band lies below the menu bar.
    int top = s.top() + carbon::layout_metrics{}.menubar + carbon::toolbar_band();
    QRect frame = window->frameGeometry();
    if (frame.top() < top) window->move(window->x(), window->y() + top - frame.top());
}

void place_new_window(QWidget* win, bool clear_of_command)
{
    const QMargins m = wm_frame_margins(win);
    const QRect vis = layout_visible_screen();
    QRect frame(win->geometry().topLeft() - QPoint(m.left(), m.top()), win->size().grownBy(m));
    if (!vis.contains(frame)) {
        frame = fit_inside(frame, vis);
        // By its inside, as the kind's bounds are given: a move of a window is one of its frame.
        win->setGeometry(QRect(frame.topLeft() + QPoint(m.left(), m.top()), win->size()));
    }
    QWidget* cmd = clear_of_command ? MyGetFrontMostWindowOfKind(carbon::wk_command) : nullptr;
    if (!cmd || !cmd->isVisible()) return;
    const QRect c = window_frame(cmd);
    if (!frame.intersects(c)) return;
    if (const QRect ended = end_above(frame, c); ended != frame) {
        win->resize(win->width(), win->height() - (frame.height() - ended.height()));
        return;
    }
    const QRect clear = clear_of(frame, vis, {c}, frame.height() * 2 / 3);
    if (clear.intersects(c)) return;
    win->setGeometry(clear.marginsRemoved(m));
}

bool snap_user_moved_window(QWidget* window, QPoint* content_top_left)
{
    if (!window || !window->isVisible()) return false;
    const QRect g = window->geometry(), f = window->frameGeometry();
    snap_request req;
    req.proposed = req.content = {g.top(), g.left(), g.bottom() + 1, g.right() + 1};
    req.title_height = g.top() - f.top();
    req.drag = true;
    req.option = QGuiApplication::keyboardModifiers() & Qt::AltModifier;
    const QRect s = layout_screen();
    // The screen less the menu bar, as MyCheckOverToolBar counts it.
    req.screen = {s.top() + carbon::layout_metrics{}.menubar, s.left(), s.bottom() + 1, s.right() + 1};
    req.is_toolbar = MyGetWindowKind(window) == carbon::wk_toolbar;
    if (carbon::bToolBarAnchor) {
        req.toolbar_band = carbon::toolbar_band();
        QWidget* bar = MyGetFrontMostWindowOfKind(carbon::wk_toolbar);
        req.toolbar_visible = bar && bar->isVisible();
    }
    for (const auto& p : stacking())
        if (p && p != window && p->isVisible()) {
            const QRect n = p->frameGeometry();
            req.neighbours.push_back({n.top(), n.left(), n.bottom() + 1, n.right() + 1});
        }
    int gap = carbon::gPrefs.windowgap;
    const snap_result r = MySnapWindow(req, carbon::gPrefs.snapwindows, &gap);
    carbon::gPrefs.windowgap = gap;
    if (r.status != 0 || (req.proposed.left == g.left() && req.proposed.top == g.top())) return false;
    *content_top_left = QPoint(req.proposed.left, req.proposed.top);
    return true;
}

void MyShowWindowImmediate(QWidget* window)
{
    if (!window) return;
    MyCheckOverToolBar(window);
    if (window_info* wi = GetWindowInfo(window); wi && wi->settings) wi->settings->visible = 1;
    // Every road that shows a window (Window menu, Ctrl+digit, toolbar, -more-) brings a
    // minimized one back: without a taskbar there is no other way.
    unminimize_window(window);
    window->show();
    to_front(window);
}

void MyShowWindow(QWidget* window) { MyShowWindowImmediate(window); }

void MyHideWindow(QWidget* window)
{
    if (!window) return;
    if (window_info* wi = GetWindowInfo(window); wi && wi->settings) wi->settings->visible = 0;
    window->hide();
}

int place_window_menu_bar(QWidget* window)
{
    if (!window) return 0;
    QMenuBar* bar = window_menu_bar(window);
    const int h = bar->sizeHint().height();
    bar->setGeometry(0, 0, window->width(), h);
    bar->show();
    bar->raise();
    window->setProperty("nx_menu_band", h);
    return h;
}

int window_menu_band(const QWidget* window) { return window ? window->property("nx_menu_band").toInt() : 0; }

void closewinevt(QWidget* window)
{
    if (window) window->close();
}

void make_nexum_modal(bool modal, bool)
{
    for (const auto& [w, wi] : records())
        if (wi->kind == carbon::wk_graph_toolbar) w->setEnabled(!modal);
    if (modal) show_command_window(0);
    else select_command_window(1, 0);
    carbon::disable_menus(modal);
}

void IncremementWindowFontSize(window_info* wi, bool larger)
{
    if (!wi->settings) return;
    wi->settings->fontSize = std::clamp(wi->settings->fontSize + (larger ? 1 : -1), 6, 24);
    if (wi->window) {
        QFont f = wi->window->font();
        f.setPointSize(wi->settings->fontSize);
        wi->window->setFont(f);
        wi->window->update();
    }
}

void MySetCursor(short code)
{
    current_cursor = code;
    WAITCURSOR = code == 4 ? 1 : 0;
    if (!qApp) return;
    Qt::CursorShape shape = code == 1 ? Qt::IBeamCursor : code == 4 ? Qt::WaitCursor : code == 200 ? Qt::PointingHandCursor
                                                                                                      : Qt::ArrowCursor;
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    if (shape != Qt::ArrowCursor) QApplication::setOverrideCursor(QCursor(shape));
}

int MyGetCursor(short* code)
{
    if (code) *code = current_cursor;
    return current_cursor == 1 || current_cursor == 4 || current_cursor == 200 || current_cursor == -1234 ? 0 : 1;
}

void DoError(const char* message)
{
    if (qApp)
        for (QWidget* w : QApplication::topLevelWidgets()) w->raise();
    bigalert(0, message, "", "", "");
    sexit(0);
}

int GetScrollBarWidth() { return 15; }
int GetSmallScrollBarWidth() { return 11; }

namespace {
int bar(bool floating) { return floating ? GetSmallScrollBarWidth() : GetScrollBarWidth(); }
}  // namespace

qdrect CalcScrollV(const qdrect& port, bool floating)
{
    qdrect r = port;
    r.left = r.right - bar(floating);
    r.bottom -= bar(floating);
    return r;
}

qdrect CalcScrollH(const qdrect& port, bool floating)
{
    qdrect r = port;
    r.top = r.bottom - bar(floating);
    r.right = r.right - bar(floating) + (floating ? 0 : 1);
    return r;
}

qdrect AdjustForScrollRB(const qdrect& in, bool floating, bool at_right, bool at_bottom)
{
    qdrect r = in;
    if (at_right) r.right -= bar(floating);
    if (at_bottom) r.bottom -= bar(floating);
    return r;
}
