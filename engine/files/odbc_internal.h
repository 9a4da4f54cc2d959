// engine/files/odbc_internal.h: the thread an odbc command talks to its database on.
#pragma once
#include <sched.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

// A driver call can wait on its server for as long as the server is silent (a connect to a
// server that accepts and never answers, a query that runs for minutes), and no driver lets a
// signal end that wait. So the calls of one odbc command run on a thread of their own while the
// engine's thread keeps handling events and looks for a Break. A load fetches a block of rows
// to a call and an insert sends hundreds to one, so the hand-over (a wake of the other thread,
// on the same processor) takes nothing noticeable from millions of rows.
//
// A Break ends the wait: the sockets the command's connection opened are shut (the driver's
// call then fails at once, as if the server had gone away), or where it opened none (a file
// database) the cancel given is called; the call's own result is then returned, and broke() is
// true from then on: the caller returns 1 without reporting the failure.
class server_calls {
public:
    server_calls();
    ~server_calls();   // the thread ends; no call is under way by then
    server_calls(const server_calls&) = delete;
    server_calls& operator=(const server_calls&) = delete;

    // The sockets open now, before the connect: those opened after them are the connection's.
    void mark_sockets();
    // Runs f() on the thread and returns its result (a driver return code). cancel, when given,
    // is called on the engine's thread after a Break where no socket can be shut.
    template <class F>
    short run(F&& f, void (*cancel)(void*) = nullptr, void* cancel_arg = nullptr)
    {
        return post(
            [](void* p) -> short { return (*static_cast<std::remove_reference_t<F>*>(p))(); }, &f, cancel,
            cancel_arg, 0);
    }
    // As run, for a connect: one still waiting after ms milliseconds has its sockets shut, as
    // for a Break, and timed_out() is true.
    template <class F>
    short run_within(F&& f, long ms)
    {
        return post([](void* p) -> short { return (*static_cast<std::remove_reference_t<F>*>(p))(); }, &f, nullptr,
                    nullptr, ms);
    }
    bool broke() const { return broke_; }
    bool timed_out() const { return timed_out_; }
    // The address of the server of the first socket shut ("/run/db.sock", "127.0.0.1:5432");
    // "" when none was.
    const std::string& peer() const { return peer_; }

private:
    short post(short (*fn)(void*), void* arg, void (*cancel)(void*), void* cancel_arg, long within_ms);
    void loop();
    int shut_sockets();

    std::atomic<int> state_{0};   // 0 idle, 1 a call posted, 2 its result ready, 3 the thread ends
    short (*fn_)(void*) = nullptr;
    void* arg_ = nullptr;
    short result_ = 0;
    bool broke_ = false;
    bool marked_ = false;
    bool timed_out_ = false;
    std::string peer_;
    std::set<std::pair<int, unsigned long>> before_;   // (descriptor, inode) of the sockets at the mark
    bool pinned_ = false;   // both threads kept to one processor; mask_ the engine's own before
    cpu_set_t mask_{};
    std::thread thread_;
};

// ---- values written into date, time and timestamp columns (odbc_values.cpp) -----------------
// What a column's type (the driver's SQL type) asks of a value written into it.
enum class column_kind : unsigned char { other, date, time, timestamp };
column_kind column_kind_of(short sqltype);

// How a variable's values are written: as they are, or as the text of a date (a %td variable
// into a DATE), a duration (a %tc variable into a TIME, as odbc load reads one) or a date and
// time (%td, %tc or %tC into a TIMESTAMP).
enum class value_form : unsigned char { plain, date, duration, timestamp_d, timestamp_c, timestamp_C };
// The form in which variable v goes into column of kind k: 0, or 109 after the message naming
// the variable and the column when its display format and the column's type cannot meet.
int value_form_for(int v, column_kind k, const std::string& column, value_form* out);
// The text of the value x (not missing) in form f ("2010-10-01", "-838:59:59", "2020-01-02
// 03:04:05.250"); false when x is no date of the years 100 to 9999.
bool form_text(value_form f, double x, std::string& out);
// "a date", "a duration", "a date and time": what a value of the form is, for a refusal.
const char* form_noun(value_form f);
