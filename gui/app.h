// gui/app.h: the application object of the windowed programs. The engine owns the loop: events
// are handled only inside its polls (search_event, search_event_now, syssleep, EventLoop), so
// every window action runs on the engine's own stack.
#pragma once

#include <cstdint>
#include <vector>

#include <QApplication>
#include <QPointer>
#include <QWidget>

// The front end's modal state: 0 normal, 1 the Data Editor runs its own loop, 3 the graph editor.
extern int sstate;
// The second and millisecond of the last drain (poll_time, the engine's, is the least gap).
extern int64_t lastsec;
extern int64_t lasttime;

class NXApplication : public QApplication {
public:
    NXApplication(int& argc, char** argv);
    ~NXApplication() override;
    // Finishes launching and drains what is queued.
    void run();
    // Drains the queue: without waiting while the engine works, else up to 10 ms per pass.
    void eventLoop();
    // One pass that waits until the deadline (milliseconds of the monotonic clock, 0: no
    // waiting); true when something was handled.
    bool singlePassEventUntilDate(int64_t deadline_ms);
    // The window of the front end's modal session (null: none).
    void makeNexumModalWindow(QWidget* window);
    QWidget* nexumModalWindow() const { return modal_; }
    // Keeps a key window when the key window closes.
    void nx_windowWillClose(QWidget* window);
    // The window that was key last before this one (null: none left that can take it), as the
    // window system hands the key on when a window or a modal panel goes.
    QWidget* previousKeyWindow(QWidget* leaving) const;
    // The window key last, of those still up, is this one (it may just have gone).
    bool lastKeyWindowWas(QWidget* window) const;

protected:
    bool notify(QObject* receiver, QEvent* event) override;

private:
    QPointer<QWidget> modal_;
    // Windows in the order they were last key, the most recent last.
    std::vector<QPointer<QWidget>> key_order_;
};

// The one application object (null before NXApplicationMain).
extern NXApplication* NXApp;

// Makes the application object; a run without windows uses the offscreen platform, and windows
// with no display (and no platform chosen) end the start with one line and status 1.
int NXApplicationMain(int& argc, char** argv, bool windowless);
// One drain of the queue.
void EventLoop();

// A time interval: whole seconds and microseconds (below 1,000,000 after timerset).
struct timer_interval {
    int64_t sec = 0;
    int64_t usec = 0;
};
void timerset(timer_interval* t, double ms);
// Waits ms milliseconds while handling events; the Break flag (non-zero when a Break ended it).
int nx_syssleep(double ms);
// A timed wait (the sleep command, a pause of the engine's) is under way.
bool engine_waits_for_time();

// The Break action (the toolbar's Break button, SIGINT).
void nx_break();

// A SIGTERM or SIGHUP that came ends the run here and now, as its wakeup would (for a wait the
// signal interrupted, such as the read of a script line); without one it returns.
void end_run_if_signalled();

// Milliseconds of the monotonic clock.
int64_t monotonic_ms();

// Passes while the engine works: with a gap set (ms), a drain runs only when that much time has
// passed since the last one (a flag a ticking thread sets), so loops that pump at every step pay
// almost nothing (nexum-carbon); 0, the default, drains at every call.
void set_busy_pass_gap(int ms);

// Work to run at event passes, in nested loops too (the test driver's script). It answers true
// when it did something, and then runs again at the next pass; otherwise it runs again a few
// milliseconds later, or at once after wake_pass_hook.
using pass_hook = bool (*)();
void set_pass_hook(pass_hook hook);
// What the hook waits for may have come (the engine asks for a line, a window showed or went).
void wake_pass_hook();
