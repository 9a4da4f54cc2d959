// gui/driver.cpp: stdin mode, the event script and the transcript of the test driver. The
// actions themselves are in driver_actions.cpp.
#include "gui/driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include <QApplication>
#include <QThread>
#include <QDialog>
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
    ssize_t n = getline(&buf, &cap, stdin);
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

// One step of the script at every event pass where the engine waits or a modal loop runs: an
// action runs at once (its modal loops run the lines after it); a command line waits until the
// engine asks for one, the ring is empty and nothing modal is up.
void script_step()
{
    bool modal = QApplication::activeModalWidget() != nullptr;
    if (!driver_internal::wait_lets_line(QApplication::activeModalWidget())) return;
    // While a command runs, its polls take no line: an action then meets the state the command
    // leaves (a -more- wait, the next prompt) or a modal window it opened, never a race with it.
    // Keys typed ahead are read first, so an action never overtakes the line before it.
    if (!modal && ((nexum_busy && !nexum_waiting) || kbhead != kbtail)) return;
    // A modal loop whose window has just been answered unwinds first: what the answer started
    // (a submitted command, an inserted text) comes before the next line.
    if (!modal && QThread::currentThread()->loopLevel() > 0) return;
    if (!read_ahead()) {
        // Whatever is still up ends as Escape would end it.
        if (QWidget* m = QApplication::activeModalWidget()) {
            if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
            else m->close();
            return;
        }
        set_pass_hook(nullptr);
        return;
    }
    if (pending_is_action()) {
        // An action's handler may poll (a command it runs at once ends with a poll): the next
        // action waits until this one has returned, unless the first opened a modal window.
        static int running = 0;
        if (running && !modal) return;
        std::string action = pending.substr(3);
        have_pending = false;
        ++running;
        driver_run_action(action);
        --running;
        return;
    }
    if (!waiting_for_command || kbhead != kbtail || QApplication::activeModalWidget() ||
        (NXApp && NXApp->nexumModalWindow()))
        return;
    std::string line = pending;
    have_pending = false;
    if (submit_line) submit_line(line);
}

std::map<std::string, QPointer<QWidget>>& named()
{
    static std::map<std::string, QPointer<QWidget>> m;
    return m;
}

}  // namespace

namespace driver_internal {
namespace {
bool in_wait = false;
// The modal window that was up when the wait began; null once it is gone.
QPointer<QWidget> modal_before;
}  // namespace

event_wait::event_wait()
{
    in_wait = true;
    modal_before = QApplication::activeModalWidget();
}

event_wait::~event_wait()
{
    in_wait = false;
    modal_before = nullptr;
}

bool wait_lets_line(QWidget* modal) { return !in_wait || (modal && modal != modal_before.data()); }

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

void driver_set_waiting_for_command(bool waiting) { waiting_for_command = waiting; }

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

QWidget* driver_window(const std::string& name)
{
    if (name == "key") return QApplication::activeWindow();
    if (name == "modal") return QApplication::activeModalWidget();
    if (name.rfind("title:", 0) == 0) {
        QString title = QString::fromStdString(name.substr(6));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == title) return w;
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
