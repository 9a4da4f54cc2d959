// gui/driver.cpp: stdin mode, the event script and the transcript of the test driver. The
// actions themselves are in driver_actions.cpp.
#include "gui/driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include <QApplication>
#include <QThread>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "engine/interp/interp_state.h"
#include "gui/app.h"
#include "gui/driver_internal.h"
#include "gui/winrec.h"

namespace {

bool on = false;
bool stdin_feeds = false;
bool batch_run = false;
bool ended = false;
bool waiting_for_command = false;
void (*submit_line)(const std::string&) = nullptr;

// The next line of standard input, read ahead so that its kind is known.
bool have_pending = false;
std::string pending;

bool read_ahead()
{
    if (have_pending) return true;
    if (ended) return false;
    static char* buf = nullptr;
    static size_t cap = 0;
    std::fflush(stdout);
    ssize_t n;
    // A signal interrupts the wait for the next line: that is no end of the script. SIGTERM and
    // SIGHUP end the run as they do elsewhere (the script's end would be an exit with 0).
    while ((n = getline(&buf, &cap, stdin)) < 0 && errno == EINTR && !std::feof(stdin)) {
        end_run_if_signalled();
        std::clearerr(stdin);
    }
    if (n < 0) {
        ended = true;
        return false;
    }
    while (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r')) --n;
    pending.assign(buf, static_cast<size_t>(n));
    have_pending = true;
    return true;
}

bool pending_is_action() { return on && pending.rfind("@@ ", 0) == 0; }

// A modal window nobody will answer (the next line is a command line, or the script has ended)
// ends as Escape would end it; whatever ignores Escape is rejected or closed. True when it went.
bool end_as_escape(QWidget* m)
{
    QPointer<QWidget> guard(m);
    QWidget* target = m->focusWidget() ? m->focusWidget() : m;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QApplication::sendEvent(target, &press);
    if (guard && guard->isVisible() && driver_internal::answerable_window() == guard.data()) {
        if (auto* d = qobject_cast<QDialog*>(guard.data())) d->reject();
        else guard->close();
    }
    return !guard || !guard->isVisible() || driver_internal::answerable_window() != guard.data();
}

// A popped-up menu is written to the transcript once, with its items, as an alert is.
void announce_popup(QWidget* popup)
{
    static QPointer<QWidget> announced;
    auto* m = qobject_cast<QMenu*>(popup);
    if (!m || announced == popup) return;
    announced = popup;
    QStringList titles;
    for (QAction* a : m->actions()) titles << (a->isSeparator() ? QStringLiteral("-") : a->text());
    driver_shown("menu", m->title(), QString(), titles);
}

// When the engine last stopped waiting for input (it has computed since, unless it waits again).
int64_t computing_since = 0;
constexpr int64_t computing_patience_ms = 1000;

// Delivers what the window system has queued (activations, exposures), which a pass handles only
// after its timers, the script's among them. False when that changed which window is key, so the
// script looks again at the next pass.
bool settle_window_system()
{
    QWidget* key = QApplication::activeWindow();
    driver_internal::event_wait settling;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return QApplication::activeWindow() == key;
}

// Actions that are running: the next action waits until this one has returned, unless the
// first opened a modal window.
int running_actions = 0;

// One step of the script, at event passes where the engine waits, works or runs a modal loop:
// an action runs at once (its modal loops run the lines after it); a command line waits until
// the engine asks for one, the ring is empty and nothing modal is up; a modal window or loop that
// the next line (a command line) will not answer ends as Escape would. True when it did something.
bool script_step()
{
    QWidget* modal = driver_internal::answerable_window();
    if (modal && modal == QApplication::activePopupWidget()) announce_popup(modal);
    if (!driver_internal::wait_lets_line(modal)) return false;
    QWidget* user_loop = modal ? nullptr : driver_internal::user_loop_target();
    const bool answering = modal || user_loop;
    // Keys typed ahead are read first, so an action never overtakes the line before it; while the
    // engine has been at work for a while they wait for it, and a person acts meanwhile on what
    // shows (a Break).
    const bool at_work = !waiting_for_command && !nexum_waiting && monotonic_ms() - computing_since >= computing_patience_ms;
    if (!answering && kbhead != kbtail && !at_work) return false;
    // A modal loop whose window has just been answered unwinds first: what the answer started
    // (a submitted command, an inserted text) comes before the next line.
    if (!answering && QThread::currentThread()->loopLevel() > 0) return false;
    if (read_ahead() && pending_is_action()) {
        // While the engine computes, a person acts on what shows only once it has been at work
        // for a while (a Break of a long run); in its waits (a sleep, -more-, a modal loop, the
        // prompt) at once.
        const bool computing = nexum_busy && !nexum_waiting && !engine_waits_for_time();
        if (!answering && computing && monotonic_ms() - computing_since < computing_patience_ms) return false;
        // What the window system has queued comes first (an activation asked for since the
        // last pass): the action meets the window a person would see in front.
        if (!settle_window_system()) return true;
        if (!have_pending || driver_internal::answerable_window() != modal) return true;
        std::string action = pending.substr(3);
        have_pending = false;
        // Lines run inside this action only in a modal window or loop it opens.
        driver_internal::event_wait inside;
        ++running_actions;
        driver_run_action(action);
        --running_actions;
        return true;
    }
    // A command line next, or the end of the script: what is up ends as Escape would end it.
    if (modal) return end_as_escape(modal);
    if (user_loop) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
        QApplication::sendEvent(user_loop, &press);
        return false;
    }
    if (!have_pending) {
        set_pass_hook(nullptr);
        return false;
    }
    if (!waiting_for_command || running_actions || (NXApp && NXApp->nexumModalWindow())) return false;
    std::string line = pending;
    have_pending = false;
    if (submit_line) submit_line(line);
    return true;
}

std::map<std::string, QPointer<QWidget>>& named()
{
    static std::map<std::string, QPointer<QWidget>> m;
    return m;
}

}  // namespace

namespace driver_internal {
namespace {
// The actions and waits that run, innermost last, each with the modal window that was up when it
// began (null: none, or gone since); and the loops waiting for the user opened inside them.
struct wait_entry {
    bool user_loop = false;
    QPointer<QWidget> modal_before;
    QPointer<QWidget> loop_target;
};
std::vector<wait_entry> waits;
}  // namespace

event_wait::event_wait() { waits.push_back({false, answerable_window(), nullptr}); }

QWidget* answerable_window()
{
    // A menu popped up runs a loop of its own as a modal window does, above any modal window.
    if (QWidget* p = QApplication::activePopupWidget()) return p;
    return QApplication::activeModalWidget();
}

event_wait::~event_wait() { waits.pop_back(); }

bool wait_lets_line(QWidget* modal)
{
    // Each action or wait under way lets lines in only through a modal window or a loop waiting
    // for the user opened since it began.
    bool loop_above = false;
    for (auto it = waits.rbegin(); it != waits.rend(); ++it) {
        if (it->user_loop) {
            loop_above = true;
            continue;
        }
        if (!loop_above && (!modal || modal == it->modal_before.data())) return false;
    }
    return true;
}

QWidget* user_loop_target()
{
    for (auto it = waits.rbegin(); it != waits.rend(); ++it)
        if (it->user_loop) return it->loop_target ? it->loop_target.data() : QApplication::focusWidget();
    return nullptr;
}

std::map<QWidget*, text_view_hooks>& text_views()
{
    static std::map<QWidget*, text_view_hooks> m;
    return m;
}
std::map<QWidget*, frame_hooks>& frames()
{
    static std::map<QWidget*, frame_hooks> m;
    return m;
}
std::map<QWidget*, std::function<void(bool, int, int, int, int)>>& cell_grids()
{
    static std::map<QWidget*, std::function<void(bool, int, int, int, int)>> m;
    return m;
}
std::map<QWidget*, std::function<QMenu*(QPoint)>>& context_menus()
{
    static std::map<QWidget*, std::function<QMenu*(QPoint)>> m;
    return m;
}
std::map<QWidget*, std::function<std::string()>>& window_records()
{
    static std::map<QWidget*, std::function<std::string()>> m;
    return m;
}
}  // namespace driver_internal

driver_user_loop::driver_user_loop(QWidget* target)
{
    driver_internal::waits.push_back({true, nullptr, target});
    wake_pass_hook();
}

driver_user_loop::~driver_user_loop()
{
    for (auto it = driver_internal::waits.end(); it != driver_internal::waits.begin();) {
        --it;
        if (it->user_loop) {
            driver_internal::waits.erase(it);
            break;
        }
    }
}

bool driver_on()
{
    static const bool v = [] {
        const char* e = std::getenv("NEXUM_TEST_DRIVER");
        return e && std::strcmp(e, "1") == 0;
    }();
    return v;
}

bool stdin_mode() { return stdin_feeds; }

void driver_start(bool batch, void (*submit)(const std::string& line))
{
    on = driver_on();
    batch_run = batch;
    submit_line = submit;
    struct stat st {};
    bool pipe_or_file = fstat(STDIN_FILENO, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISREG(st.st_mode) || S_ISSOCK(st.st_mode));
    stdin_feeds = pipe_or_file && !batch;
    if (stdin_feeds) set_pass_hook(script_step);
}

void driver_set_waiting_for_command(bool waiting)
{
    waiting_for_command = waiting;
    if (waiting) wake_pass_hook();
    else computing_since = monotonic_ms();
}

bool script_ended()
{
    if (!stdin_feeds) return false;
    if (have_pending) return false;
    return ended;
}

bool script_blocks_wait()
{
    if (!stdin_feeds) return false;
    if (!read_ahead()) return true;
    return !pending_is_action();
}

// A command line next in the script is typed only once the engine waits again, which a modal
// window keeps it from: nobody will answer that window either.
bool nobody_can_answer() { return batch_run || (stdin_feeds && script_blocks_wait()); }

void driver_emit(const std::string& text)
{
    if (!on) return;
    wi_echo_break_line();
    std::fflush(stdout);
    std::string line = "@@ " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

std::string dq(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

std::string dq(const QString& text) { return dq(text.toStdString()); }

std::string undq(const std::string& text, size_t* used)
{
    std::string out;
    size_t i = text.empty() || text[0] != '"' ? 0 : 1;
    for (; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char c = text[++i];
            out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
        } else {
            out += text[i];
        }
    }
    if (used) *used = i < text.size() ? i + 1 : i;
    return out;
}

void driver_shown(const char* kind, const QString& message, const QString& informative, const QStringList& buttons)
{
    driver_emit(std::string("shown ") + kind + " " + dq(message) + " " + dq(informative) + " buttons=" +
                dq(buttons.join('|')));
}

void driver_answered(const QString& button) { driver_emit("answered " + dq(button)); }

void gui_beep()
{
    driver_emit("beep");
    QApplication::beep();
}

void driver_name_window(const char* name, QWidget* window) { named()[name] = window; }

namespace {
std::function<QWidget*(const std::string&)>& resolver()
{
    static std::function<QWidget*(const std::string&)> r;
    return r;
}
}  // namespace

QString driver_title(const QWidget* window)
{
    QString t = window->windowTitle();
    return t.remove(QStringLiteral("[*]"));
}

QWidget* driver_window(const std::string& name)
{
    if (name == "key") return QApplication::activeWindow();
    if (name == "modal") return QApplication::activeModalWidget();
    if (name.rfind("title:", 0) == 0) {
        QString title = QString::fromStdString(name.substr(6));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (driver_title(w) == title) return w;
        return nullptr;
    }
    auto it = named().find(name);
    if (it != named().end()) return it->second.data();
    return resolver() ? resolver()(name) : nullptr;
}

void driver_set_window_resolver(std::function<QWidget*(const std::string&)> resolve) { resolver() = std::move(resolve); }

namespace {
// A widget's hooks go with it: a later widget at the same address must not find them.
void forget_when_destroyed(QWidget* w)
{
    QObject::connect(w, &QObject::destroyed, [w] {
        driver_internal::text_views().erase(w);
        driver_internal::context_menus().erase(w);
        driver_internal::frames().erase(w);
    });
}
}  // namespace

void driver_set_text_view(QWidget* view, text_view_hooks hooks)
{
    driver_internal::text_views()[view] = std::move(hooks);
    forget_when_destroyed(view);
}

void driver_set_cell_grid(QWidget* control, std::function<void(bool, int, int, int, int)> act)
{
    driver_internal::cell_grids()[control] = std::move(act);
}

void driver_set_context_menu(QWidget* control, std::function<QMenu*(QPoint)> build)
{
    driver_internal::context_menus()[control] = std::move(build);
    forget_when_destroyed(control);
}

void driver_set_window_record(QWidget* window, std::function<std::string()> describe)
{
    auto& m = driver_internal::window_records();
    if (!m.count(window)) QObject::connect(window, &QObject::destroyed, [window] { driver_internal::window_records().erase(window); });
    m[window] = std::move(describe);
}

void driver_set_window_frame(QWidget* window, std::function<std::vector<int>()> frame, std::function<void(int, int)> resize)
{
    driver_internal::frames()[window] = {std::move(frame), std::move(resize)};
    forget_when_destroyed(window);
}
