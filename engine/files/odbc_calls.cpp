// engine/files/odbc_calls.cpp: the thread an odbc command talks to its database on, and the
// Break that ends a wait on a silent server (odbc_internal.h).
#include <dirent.h>
#include <sched.h>
#include <linux/futex.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/single_threaded.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/base/poll.h"
#include "engine/files/odbc_internal.h"

namespace {

// The states of the hand-over, beyond those of the header: the thread asleep waiting for a call,
// and a call under way while the engine's thread sleeps waiting for its result. A side that
// goes to sleep says so first, so the other makes the system call that wakes it only then.
// A result not yet taken stays one while the thread sleeps (st_done_asleep): the engine's
// thread may wake later than the other goes to sleep.
constexpr int st_idle = 0, st_posted = 1, st_done = 2, st_quit = 3, st_asleep = 4, st_waited = 5, st_done_asleep = 6;
inline bool asleep(int s) { return s == st_asleep || s == st_done_asleep; }
inline bool done(int s) { return s == st_done || s == st_done_asleep; }

// Rounds of a spin before a side sleeps, where the two threads are not kept to one processor:
// some microseconds, what a call answered from the driver's own memory takes. Longer calls (a
// server's round trip, a block of rows) sleep: a longer spin would take a processor from the
// server or the driver on a busy machine. On one processor a spin only keeps the other waiting.
constexpr int spin_rounds = 200;
// How often the engine's thread looks for events and a Break while a call waits.
constexpr long poll_ms = 20;

inline void relax() { __builtin_ia32_pause(); }

void futex_wait(std::atomic<int>& a, int expected, long ms)
{
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    syscall(SYS_futex, reinterpret_cast<int*>(&a), FUTEX_WAIT_PRIVATE, expected, ms >= 0 ? &ts : nullptr, nullptr, 0);
}
void futex_wake(std::atomic<int>& a)
{
    syscall(SYS_futex, reinterpret_cast<int*>(&a), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

// Each socket open now, as its descriptor and inode (a descriptor closed and used again for
// another socket is another socket).
template <class F>
void each_socket(F&& f)
{
    DIR* d = opendir("/proc/self/fd");
    if (!d) return;
    const int self = dirfd(d);
    while (dirent* e = readdir(d)) {
        char* end = nullptr;
        const long fd = std::strtol(e->d_name, &end, 10);
        if (end == e->d_name || *end || fd == self) continue;
        struct stat st {};
        if (fstat(static_cast<int>(fd), &st) == 0 && S_ISSOCK(st.st_mode)) f(static_cast<int>(fd), static_cast<unsigned long>(st.st_ino));
    }
    closedir(d);
}

// The address a socket is connected to, as a person would name the server.
std::string peer_name(int fd)
{
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) return "";
    char host[INET6_ADDRSTRLEN] = "";
    if (a.ss_family == AF_UNIX) return reinterpret_cast<sockaddr_un&>(a).sun_path;
    if (a.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<sockaddr_in&>(a);
        inet_ntop(AF_INET, &in.sin_addr, host, sizeof host);
        return std::string(host) + ":" + std::to_string(ntohs(in.sin_port));
    }
    if (a.ss_family == AF_INET6) {
        const auto& in = reinterpret_cast<sockaddr_in6&>(a);
        inet_ntop(AF_INET6, &in.sin6_addr, host, sizeof host);
        return "[" + std::string(host) + "]:" + std::to_string(ntohs(in.sin6_port));
    }
    return "";
}

}  // namespace

server_calls::server_calls()
{
    // Signals are the engine's thread's: none reaches a driver's wait on this one, and a write
    // into a socket shut by a Break fails with EPIPE rather than raising SIGPIPE.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    // Both threads keep to the processor the engine's runs on, for the command: they take turns,
    // never run at once, and so share one cache. On two processors each call would fetch the
    // driver's records and the values bound from the other's cache: a tenth more time for an
    // insert of many rows.
    const int cpu = sched_getcpu();
    if (cpu >= 0 && pthread_getaffinity_np(pthread_self(), sizeof mask_, &mask_) == 0 && CPU_ISSET(cpu, &mask_)) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        pinned_ = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
    }
    // A program without threads of its own (nexum) keeps one memory arena: the driver's
    // allocations on this thread would otherwise go to one of their own, which gives its pages
    // back after every block of rows and faults them in again (a tenth more time for a load).
    static const bool keep_one_arena = __libc_single_threaded && mallopt(M_ARENA_MAX, 1) == 1;
    (void)keep_one_arena;
    thread_ = std::thread([this] { loop(); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

server_calls::~server_calls()
{
    if (asleep(state_.exchange(st_quit, std::memory_order_acq_rel))) futex_wake(state_);
    thread_.join();
    if (pinned_) pthread_setaffinity_np(pthread_self(), sizeof mask_, &mask_);
}

void server_calls::loop()
{
    for (;;) {
        int s = state_.load(std::memory_order_acquire);
        for (int i = 0; i < (pinned_ ? 0 : spin_rounds) && s != st_posted && s != st_waited && s != st_quit; ++i) {
            relax();
            s = state_.load(std::memory_order_acquire);
        }
        if (s == st_quit) return;
        if (s != st_posted && s != st_waited) {
            const int sleep = s == st_done || s == st_done_asleep ? st_done_asleep : st_asleep;
            if (state_.compare_exchange_strong(s, sleep, std::memory_order_acq_rel)) futex_wait(state_, sleep, -1);
            continue;
        }
        result_ = fn_(arg_);
        if (state_.exchange(st_done, std::memory_order_acq_rel) == st_waited) futex_wake(state_);
    }
}

void server_calls::mark_sockets()
{
    before_.clear();
    each_socket([this](int fd, unsigned long ino) { before_.emplace(fd, ino); });
    marked_ = true;
}

int server_calls::shut_sockets()
{
    int shut = 0;
    if (marked_)
        each_socket([&](int fd, unsigned long ino) {
            if (before_.count({fd, ino})) return;
            if (peer_.empty()) peer_ = peer_name(fd);
            shutdown(fd, SHUT_RDWR);
            ++shut;
        });
    return shut;
}

short server_calls::post(short (*fn)(void*), void* arg, void (*cancel)(void*), void* cancel_arg, long within_ms)
{
    const auto began = std::chrono::steady_clock::now();
    fn_ = fn;
    arg_ = arg;
    if (asleep(state_.exchange(st_posted, std::memory_order_acq_rel))) futex_wake(state_);
    int s = state_.load(std::memory_order_acquire);
    for (int i = 0; i < (pinned_ ? 0 : spin_rounds) && !done(s); ++i) {
        relax();
        s = state_.load(std::memory_order_acquire);
    }
    bool interrupted = broke_;
    while (!done(s)) {
        if (s == st_posted && !state_.compare_exchange_strong(s, st_waited, std::memory_order_acq_rel)) continue;
        futex_wait(state_, st_waited, poll_ms);
        if (done(s = state_.load(std::memory_order_acquire))) break;
        search_event();
        if (interrupted) {
        } else if (stopflag) {
            interrupted = broke_ = true;
            if (!shut_sockets() && cancel) cancel(cancel_arg);
        } else if (within_ms > 0 && std::chrono::steady_clock::now() - began >= std::chrono::milliseconds(within_ms)) {
            interrupted = timed_out_ = true;
            shut_sockets();
        }
        s = state_.load(std::memory_order_acquire);
    }
    return result_;
}
