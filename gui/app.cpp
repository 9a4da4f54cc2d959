// gui/app.cpp: the application object pumped inside the engine's polls, the polling hooks, the
// timed wait and the sleep command, and the signals (Break, termination).
#include "gui/app.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QSocketNotifier>
#include <QCloseEvent>
#include <QTimer>

#include <QWidget>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "gui/driver.h"
#include "gui/frames.h"
#include "gui/instance.h"
#include "gui/recovery.h"

NXApplication* NXApp = nullptr;
int sstate = 0;
int64_t lastsec = 0;
int64_t lasttime = 0;

namespace {

pass_hook the_hook = nullptr;
bool (*busy_pass_due)() = nullptr;
QTimer* wake_timer = nullptr;   // ends a waiting pass after 10 ms

volatile std::sig_atomic_t break_requested = 0;

void on_sigint(int) { break_requested = 1; }

// SIGTERM and SIGHUP end the run in order where the engine may run: the signal only wakes the
// event loop (through the pipe, also inside a modal window's loop), which keeps the Do-file
// Editor's unsaved text and ends the run as sexit_on_signal does. An engine that does not poll
// within a few seconds is ended as before: only the temporary files go.
volatile std::sig_atomic_t term_sig = 0;
int term_pipe[2] = {-1, -1};
constexpr unsigned term_grace_s = 5;

void end_at_once(int)
{
    remove_instance_socket();
    rmtmpdir_on_signal();
    std::signal(term_sig, SIG_DFL);
    std::raise(term_sig);
}

void on_terminate(int sig)
{
    if (term_sig) return;
    term_sig = sig;
    if (term_pipe[1] >= 0) {
        const char c = 1;
        if (::write(term_pipe[1], &c, 1) < 0) { /* the alarm ends the run then */ }
    }
    std::signal(SIGALRM, end_at_once);
    alarm(term_grace_s);
}

void end_for_signal()
{
    keep_unsaved_texts(unsaved_editor_texts());
    // Later starts would knock at a socket nobody answers.
    remove_instance_socket();
    sexit_on_signal(term_sig);
}

// The Break action; in a batch run it also cancels the job.
void take_break()
{
    break_requested = 0;
    stopflag = stopflag_val;
    altstopflag = altstopflag_val;
    if (batchmode) batchmodecanceled = 1;
}

}  // namespace

void nx_break() { take_break(); }

void end_run_if_signalled()
{
    if (term_sig) end_for_signal();
}

int64_t monotonic_ms()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

namespace {

// While the program's modal window (the Data Editor) is minimized, every other window ignores
// clicks and keys, and without a taskbar nothing would bring it back: a press of a button or a key
// anywhere in the program does. The X server's events are seen before Qt drops those of the
// blocked windows.
class minimized_modal_filter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || !message || !NXApp) return false;
        const auto* bytes = static_cast<const unsigned char*>(message);
        // The core protocol's key and button presses, and the input extension's (a generic
        // event whose type, at byte 8, is 2 for a key and 4 for a button), which Qt asks for.
        constexpr int key_press = 2, button_press = 4, generic = 35;
        int kind = bytes[0] & 0x7f;
        if (kind == generic) kind = bytes[8] | bytes[9] << 8;
        QWidget* modal = NXApp->nexumModalWindow();
        if ((kind == key_press || kind == button_press) && modal && modal->isMinimized())
            QTimer::singleShot(0, modal, [modal] { window_to_front(modal); });
        return false;
    }
};

}  // namespace

NXApplication::NXApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    NXApp = this;
    setQuitOnLastWindowClosed(false);
    static minimized_modal_filter filter;
    installNativeEventFilter(&filter);
}

NXApplication::~NXApplication()
{
    if (NXApp == this) NXApp = nullptr;
}

void NXApplication::run()
{
    wake_timer = new QTimer(this);
    wake_timer->setSingleShot(true);
    eventLoop();
}

void NXApplication::eventLoop()
{
    if (break_requested) take_break();
    // While the engine works, take what is queued and go back at once.
    bool busy = nexum_busy && !nexum_waiting;
    if (busy) {
        if (busy_pass_due && !busy_pass_due()) return;
        singlePassEventUntilDate(0);
        return;
    }
    singlePassEventUntilDate(monotonic_ms() + 10);
    if (break_requested) take_break();
}

bool NXApplication::singlePassEventUntilDate(int64_t deadline_ms)
{
    bool handled;
    if (deadline_ms <= 0) {
        handled = QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents);
    } else {
        int64_t wait = deadline_ms - monotonic_ms();
        if (wait < 0) wait = 0;
        if (wake_timer) wake_timer->start(static_cast<int>(wait));
        handled = QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents |
                                                                     QEventLoop::WaitForMoreEvents);
        if (wake_timer) wake_timer->stop();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The modal window's session ends once its window is gone.
    if (modal_ && !modal_->isVisible()) makeNexumModalWindow(nullptr);
    return handled;
}

void NXApplication::makeNexumModalWindow(QWidget* window)
{
    if (window == modal_) return;
    if (modal_) modal_->setWindowModality(Qt::NonModal);
    modal_ = window;
    if (window) {
        bool shown = window->isVisible();
        if (shown) window->hide();   // modality applies when a window is shown
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
    }
}

QWidget* NXApplication::previousKeyWindow(QWidget* leaving) const
{
    for (auto it = key_order_.rbegin(); it != key_order_.rend(); ++it) {
        QWidget* w = it->data();
        if (!w || w == leaving || !w->isVisible() || w->isHidden()) continue;
        if (w->isModal() && w != QApplication::activeModalWidget()) continue;
        return w;
    }
    return nullptr;
}

bool NXApplication::lastKeyWindowWas(QWidget* window) const
{
    for (auto it = key_order_.rbegin(); it != key_order_.rend(); ++it) {
        QWidget* w = it->data();
        if (w == window) return true;
        if (w && w->isVisible()) return false;
    }
    return false;
}

void NXApplication::nx_windowWillClose(QWidget* window)
{
    // Key, or about to be again (a sheet that just went handed it back).
    if (!window || (QApplication::activeWindow() != window && !lastKeyWindowWas(window))) return;
    // The key window goes: the one key before it takes its place, else the first other
    // visible window.
    QWidget* next = previousKeyWindow(window);
    if (!next) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == window || !w->isVisible() || w->isHidden() || (w->windowFlags() & Qt::ToolTip) == Qt::ToolTip) continue;
            if (w->windowFlags() & Qt::FramelessWindowHint) continue;
            next = w;
            break;
        }
    }
    if (!next) return;
    next->raise();
    next->activateWindow();
}

bool NXApplication::notify(QObject* receiver, QEvent* event)
{
    // A window closes only when its close was not refused (a sheet's Cancel): only then does
    // the key pass to another window.
    if (event->type() == QEvent::Close && receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow()) {
        QPointer<QWidget> w = static_cast<QWidget*>(receiver);
        bool done = false;
        try {
            done = QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        } catch (...) {
        }
        if (w && event->isAccepted()) nx_windowWillClose(w);
        return done;
    }
    if (receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow()) {
        auto* w = static_cast<QWidget*>(receiver);
        switch (event->type()) {
        case QEvent::WindowActivate:
            if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) break;
            std::erase_if(key_order_, [w](const QPointer<QWidget>& p) { return !p || p == w; });
            key_order_.emplace_back(w);
            break;
        case QEvent::Hide:
            // The key window that goes (a panel answered, a window closed or hidden) gives the
            // key back to the window that had it before.
            if (QApplication::activeWindow() == w || lastKeyWindowWas(w))
                if (QWidget* back = previousKeyWindow(w)) back->activateWindow();
            [[fallthrough]];
        case QEvent::Show:
            // A window that shows or goes may be what the script waits for (a modal loop to answer).
            wake_pass_hook();
            break;
        default: break;
        }
    }
    // A handler's exception ends at the event it came from, never inside Qt.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
    }
    return false;
}

namespace {
// The program's name as the user typed it, for the line that says a display is missing.
std::string program_name = "nexum";
bool app_made = false;

[[noreturn]] void no_display_exit()
{
    const QByteArray named = qgetenv("DISPLAY").isEmpty() ? qgetenv("WAYLAND_DISPLAY") : qgetenv("DISPLAY");
    const std::string what = named.isEmpty() ? std::string("no display to open windows on")
                                             : "cannot open the display " + named.toStdString();
    std::fprintf(stderr,
                 "%s: %s: the windows need a display (DISPLAY or WAYLAND_DISPLAY); run without windows in batch "
                 "mode (-b, -e or -s) or with QT_QPA_PLATFORM=offscreen\n",
                 program_name.c_str(), what.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

// The offscreen platform says what it cannot do at every window; a user's log keeps the rest.
void filter_messages(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (msg.startsWith(QLatin1String("This plugin does not support")) || msg.contains(QLatin1String("XDG_RUNTIME_DIR")))
        return;
    // A display named but not reachable ends the start before the application exists: one line
    // saying so, not Qt's advice about plug-ins and an abort.
    if (!app_made && (type == QtFatalMsg || msg.contains(QLatin1String("could not connect to display")))) no_display_exit();
    std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
    if (type == QtFatalMsg) std::abort();
}
}  // namespace

int NXApplicationMain(int& argc, char** argv, bool windowless)
{
    qInstallMessageHandler(filter_messages);
    if (argc > 0 && argv[0]) {
        program_name = argv[0];
        if (size_t slash = program_name.rfind('/'); slash != std::string::npos) program_name.erase(0, slash + 1);
    }
    // A run without windows never needs a display; windows without one are refused at once
    // unless a platform was chosen (QT_QPA_PLATFORM=offscreen runs them headless).
    bool no_display = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (windowless) qputenv("QT_QPA_PLATFORM", "offscreen");
    else if (no_display && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) no_display_exit();
    auto* app = new NXApplication(argc, argv);
    app_made = true;
    struct sigaction sa {};
    sa.sa_handler = on_sigint;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    if (::pipe2(term_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        auto* woken = new QSocketNotifier(term_pipe[0], QSocketNotifier::Read, app);
        QObject::connect(woken, &QSocketNotifier::activated, [] { end_for_signal(); });
    }
    struct sigaction term {};
    term.sa_handler = on_terminate;
    sigfillset(&term.sa_mask);
    for (int sig : {SIGTERM, SIGHUP}) {
        // A signal ignored by whoever started us (nohup) stays ignored.
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &term, nullptr);
    }
    // A pipe or FIFO whose reader went away fails the write with its message, as a full disk
    // does; the signal's default would end the session with every unsaved change. Caught rather
    // than ignored, so that the programs we start (shell, lp, xdg-open) get the default back.
    struct sigaction pipe_sa {};
    pipe_sa.sa_handler = [](int) {};
    sigemptyset(&pipe_sa.sa_mask);
    pipe_sa.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &pipe_sa, nullptr);
    app->run();
    return 0;
}

void EventLoop()
{
    if (NXApp) NXApp->eventLoop();
    else if (break_requested) take_break();
}

namespace {
// The hook's timers, one per depth: a timer never fires again while its own handler runs, so a
// hook that opens a modal loop (an action sent from the script) gets the passes of that loop
// from the timer one deeper. Each is single-shot and re-armed after the hook: at once when it
// did something, else after idle_ms, so a loop that waits (a modal window, the Data Editor)
// sleeps between checks instead of spinning.
constexpr int idle_ms = 5;
std::vector<QTimer*> hook_timers;
size_t hook_depth = 0;

void run_hook(size_t depth);

QTimer* hook_timer_at(size_t depth)
{
    while (hook_timers.size() <= depth) {
        auto* t = new QTimer(NXApp);
        t->setSingleShot(true);
        const size_t d = hook_timers.size();
        QObject::connect(t, &QTimer::timeout, [d] { run_hook(d); });
        hook_timers.push_back(t);
    }
    return hook_timers[depth];
}

void run_hook(size_t depth)
{
    if (!the_hook || !NXApp) return;
    ++hook_depth;
    hook_timer_at(hook_depth)->start(0);
    const bool again = the_hook();
    hook_timer_at(hook_depth)->stop();
    --hook_depth;
    if (the_hook) hook_timer_at(depth)->start(again ? 0 : idle_ms);
}
}  // namespace

namespace {
// Set by a ticking thread once per gap: reading it costs next to nothing per call.
std::atomic<bool> busy_pass_ready{true};

bool busy_gap_elapsed() { return busy_pass_ready.exchange(false, std::memory_order_relaxed); }
}  // namespace

void set_busy_pass_gap(int ms)
{
    static bool ticking = false;
    busy_pass_due = ms > 0 ? busy_gap_elapsed : nullptr;
    if (ms > 0 && !ticking) {
        ticking = true;
        std::thread([ms] {
            for (;;) {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                busy_pass_ready.store(true, std::memory_order_relaxed);
            }
        }).detach();
    }
}

void set_pass_hook(pass_hook hook)
{
    the_hook = hook;
    if (!NXApp) return;
    if (hook) hook_timer_at(hook_depth)->start(0);
    else
        for (QTimer* t : hook_timers) t->stop();
}

void wake_pass_hook()
{
    if (the_hook && NXApp) hook_timer_at(hook_depth)->start(0);
}

// ---- polling hooks ----------------------------------------------------------------------------

void search_event()
{
    if (sstate != 0 && sstate != 3) return;
    poll_counter = 0;
    timeval tv{};
    gettimeofday(&tv, nullptr);
    int64_t ms = tv.tv_usec / 1000;
    if (tv.tv_sec == lastsec && static_cast<uint64_t>(ms - lasttime) < static_cast<uint64_t>(poll_time)) {
        if (break_requested) take_break();
        return;
    }
    lastsec = tv.tv_sec;
    lasttime = ms;
    EventLoop();
}

void search_event_now()
{
    if (!disable_poll) EventLoop();
}

void timerset(timer_interval* t, double ms)
{
    t->sec = 0;
    t->usec = static_cast<int64_t>(ms * 1000.0);
    if (t->usec > 999999) {
        t->sec = t->usec / 1000000;
        t->usec %= 1000000;
    }
}

namespace {
int timed_waits = 0;   // nx_syssleep calls under way
}  // namespace

bool engine_waits_for_time() { return timed_waits > 0; }

int nx_syssleep(double ms)
{
    struct counted {
        counted() { ++timed_waits; }
        ~counted() { --timed_waits; }
        counted(const counted&) = delete;
        counted& operator=(const counted&) = delete;
    } waiting;
    timer_interval d;
    timerset(&d, ms);
    timeval now{};
    if (gettimeofday(&now, nullptr) != 0) return stopflag;
    // A negative delay ends at once.
    if (d.sec < 0 || d.usec < 0) return stopflag;
    int64_t end_sec = now.tv_sec + d.sec;
    int64_t end_usec = now.tv_usec + d.usec;
    if (end_usec >= 1000000) {
        end_usec -= 1000000;
        ++end_sec;
    }
    while (gettimeofday(&now, nullptr) == 0) {
        if (now.tv_sec > end_sec || (now.tv_sec == end_sec && now.tv_usec >= end_usec) || stopflag) break;
        usleep(1000);
        EventLoop();
    }
    return stopflag;
}

void syssleep(int ms) { nx_syssleep(ms); }

// sleep #: waits # milliseconds; a Break ends the wait with 1.
int nxsleep()
{
    char tok[504];
    std::snprintf(tok, sizeof tok, "%s", gettok(prsestd));
    double ms = 0;
    if (!tok[0] || cnvstoz(tok, &ms, 0) != 0) return error2(5, tok);
    if (const char* extra = gettok(prsestd); extra[0]) return notalow(extra);
    return nx_syssleep(ms) ? 1 : 0;
}
