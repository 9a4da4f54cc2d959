// gui/frames.cpp: points and pixels, and windows placed by their whole frame.
#include "gui/frames.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "engine/interp/interp_state.h"
#include "gui/driver.h"

namespace {

QMargins last_margins;

QMargins own_margins(const QWidget* w)
{
    if (!w || !w->isWindow() || !w->windowHandle()) return QMargins();
    return w->windowHandle()->frameMargins();
}

// A window counts as framed once the manager reported any margin: a frameless manager reports
// none, and settle_window_frames then waits its time out.
bool framed(const QWidget* w)
{
    const QMargins m = own_margins(w);
    if (m.isNull()) return false;
    last_margins = m;
    return true;
}

// No window manager here: the platform's frame margins, if any, are known at once.
bool frameless_platform()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}
bool nothing_frames = false;
bool settled = false;

// A window the manager frames: shown, and neither a tooltip nor a menu, which it never frames.
bool frameable(const QWidget* w)
{
    return w->isVisible() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup &&
           !w->windowFlags().testFlag(Qt::X11BypassWindowManagerHint);
}

// A window manager that has just started may have taken over the requests to map windows and still
// hold ours in its queue when it begins to wait for events, so that it frames nothing until some
// later event wakes it. Asking it for the frames of the windows it has not framed yet
// (_NET_REQUEST_FRAME_EXTENTS, sent to the root as the desktop's conventions say) is such an
// event; a manager that framed them already only answers again.
void ask_for_frames()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    static xcb_atom_t request = XCB_ATOM_NONE;
    if (request == XCB_ATOM_NONE) {
        static const char name[] = "_NET_REQUEST_FRAME_EXTENTS";
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        if (!r) return;
        request = r->atom;
        free(r);
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!frameable(w) || framed(w) || !w->windowHandle()) continue;
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = static_cast<xcb_window_t>(w->winId());
        e.type = request;
        xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&e));
    }
    xcb_flush(c);
}

// Frames that come after the start-up stopped waiting for them: watched until every shown window
// has its frame (or a second after the first came), then the program lays its windows out again.
std::function<void()> late_relayout;
QTimer* late_watch = nullptr;
QElapsedTimer late_clock;
qint64 first_framed_at = -1;
int late_ticks = 0;   // the watch's steps: every fifth asks the manager again

// The window that had the keys last. A manager that starts after the windows showed takes the
// focus for itself, so that no window has it (Return would not answer a question) until the keys
// are given back.
QPointer<QWindow> last_focus;

void give_back_focus()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    } else if (last_focus && last_focus->isVisible()) {
        last_focus->requestActivate();
    }
}

void watch_late_frames()
{
    int shown = 0, framed_now = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (frameable(w)) {
            ++shown;
            if (framed(w)) ++framed_now;
        }
    if (framed_now < shown && ++late_ticks % 5 == 0) ask_for_frames();
    if (framed_now == 0) {
        // A desktop that never frames windows is looked at less often as time goes by.
        if (late_clock.elapsed() > 60000) late_watch->setInterval(1000);
        return;
    }
    if (first_framed_at < 0) first_framed_at = late_clock.elapsed();
    if (framed_now < shown && late_clock.elapsed() - first_framed_at < 1000) return;
    late_watch->stop();
    nothing_frames = false;
    if (late_relayout) late_relayout();
    give_back_focus();
}

void start_late_watch()
{
    if (!qApp || late_watch) return;
    late_watch = new QTimer(qApp);
    late_watch->setInterval(100);
    QObject::connect(late_watch, &QTimer::timeout, watch_late_frames);
    last_focus = QGuiApplication::focusWindow();
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, late_watch, [](QWindow* w) {
        if (w) last_focus = w;
    });
    late_clock.start();
    late_watch->start();
}

}  // namespace

double point_scale()
{
    static const double scale = [] {
        QScreen* s = QGuiApplication::primaryScreen();
        const double dpi = s ? s->logicalDotsPerInchY() : 72.0;
        return std::max(1.0, dpi / 72.0);
    }();
    return scale;
}

int pt_to_px(double points) { return static_cast<int>(std::lround(points * point_scale())); }

int px_to_pt(int pixels) { return static_cast<int>(std::lround(pixels / point_scale())); }

QRect points_to_screen(const QRectF& p, const QRect& screen, double band)
{
    const int left = screen.x() + pt_to_px(p.x());
    const int top = screen.y() + pt_to_px(p.y() - band);
    return QRect(left, top, pt_to_px(p.width()), pt_to_px(p.height()));
}

QRectF screen_to_points(const QRect& r, const QRect& screen, double band)
{
    return QRectF(px_to_pt(r.x() - screen.x()), px_to_pt(r.y() - screen.y()) + band, px_to_pt(r.width()),
                  px_to_pt(r.height()));
}

QMargins wm_frame_margins(const QWidget* window)
{
    QMargins m = own_margins(window);
    if (!m.isNull()) {
        last_margins = m;
        return m;
    }
    return last_margins;
}

QRect window_frame(const QWidget* window)
{
    if (!window) return QRect();
    return window->geometry().marginsAdded(wm_frame_margins(window));
}

void unminimize_window(QWidget* window)
{
    if (window && window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

void unmaximize_window(QWidget* window, int max_ms)
{
    if (!window || !window->isMaximized()) return;
    const QSize big = window->size();
    window->showNormal();
    if (frameless_platform() || !window->isVisible()) return;
    QElapsedTimer clock;
    clock.start();
    while (window->size() == big && clock.elapsed() < max_ms)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
}

void place_window_frame(QWidget* window, QRect frame, const QRect& within, bool keep_size)
{
    if (!window) return;
    const QMargins m = wm_frame_margins(window);
    if (keep_size) frame.setSize(window->size().grownBy(m));
    if (within.isValid()) {
        frame.setWidth(std::min(frame.width(), within.width()));
        frame.setHeight(std::min(frame.height(), within.height()));
        frame.moveLeft(std::clamp(frame.left(), within.left(), within.right() + 1 - frame.width()));
        frame.moveTop(std::clamp(frame.top(), within.top(), within.bottom() + 1 - frame.height()));
    }
    // A window's geometry is its inside; the manager's title bar and borders come around it.
    const QRect inside = frame.marginsRemoved(m);
    note_requested_size(window, keep_size ? window->size() : inside.size());
    if (!keep_size) window->resize(inside.size());
    if (window->windowHandle() && window->isVisible()) window->setGeometry(inside);
    else window->move(frame.topLeft());   // before it shows, a window's position is its frame's
}

void set_frame_columns(QWidget* window, int base, int cell, int cols, const QRect& within)
{
    if (!window || !window->isVisible() || cell <= 0 || cols < 1) return;
    if (within.isValid()) cols = std::min(cols, std::max(1, (within.width() - base) / cell));
    QRect frame = window_frame(window);
    frame.setWidth(base + cols * cell);
    place_window_frame(window, frame, within);
}

void window_to_front(QWidget* window)
{
    if (!window) return;
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

bool frame_size_holds(const QWidget* window, double width, double height)
{
    if (!(width >= 1 && height >= 1)) return false;
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    return width * point_scale() >= least.width() && height * point_scale() >= least.height();
}

bool window_frame_known(const QWidget* window)
{
    if (!window || !window->isVisible()) return false;
    return nothing_frames || frameless_platform() || framed(window);
}

bool window_frames_settled() { return settled; }

void note_requested_size(QWidget* window, const QSize& size)
{
    if (window) window->setProperty("nx_requested_size", size);
}

QSize requested_size(const QWidget* window) { return window ? window->property("nx_requested_size").toSize() : QSize(); }

bool settle_window_frames(int max_ms)
{
    struct mark {
        ~mark() { settled = true; }
    } at_end;
    if (frameless_platform()) return true;
    QElapsedTimer clock;
    clock.start();
    qint64 next_ask = 100;
    for (;;) {
        bool all = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (frameable(w) && !framed(w)) all = false;
        if (all) {
            nothing_frames = false;
            return true;
        }
        if (clock.elapsed() >= max_ms) {
            // Laid out for no manager now; a manager slower than the wait, or started later, still
            // gets the layout for its frames.
            nothing_frames = true;
            start_late_watch();
            return false;
        }
        if (clock.elapsed() >= next_ask) {
            ask_for_frames();
            next_ask += 100;
        }
        // The manager's answers arrive as events; what a person types waits for the engine's polls.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
}

void on_late_frames(std::function<void()> relayout) { late_relayout = std::move(relayout); }

bool window_places_kept()
{
    if (batchmode) return false;
    return driver_on() || !frameless_platform();
}

void when_shown(QWidget* window, std::function<void()> then)
{
    if (!window) return;
    window->winId();
    QWindow* handle = window->windowHandle();
    if (!handle || handle->isExposed()) {
        then();
        return;
    }
    struct watch : QObject {
        std::function<void()> then;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Expose && static_cast<QWindow*>(o)->isExposed()) {
                o->removeEventFilter(this);
                deleteLater();
                then();
            }
            return false;
        }
    };
    auto* w = new watch;
    w->setParent(handle);
    w->then = std::move(then);
    handle->installEventFilter(w);
}
