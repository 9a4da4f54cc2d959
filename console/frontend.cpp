// console/frontend.cpp: front-end services for a terminal or a pipe.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"

static volatile std::sig_atomic_t break_requested = 0;

static void on_sigint(int) { break_requested = 1; }

void console_init() { std::signal(SIGINT, on_sigint); }

// The Break action: what a press of Break does in the front end.
static void break_action()
{
    stopflag = stopflag_val;
    altstopflag = altstopflag_val;
}

void search_event()
{
    poll_counter = 0;
    if (break_requested) {
        break_requested = 0;
        break_action();
    }
}

void search_event_now() { if (!disable_poll) search_event(); }

int readcons(char* buf, int cap, int /*promptmode*/)
{
    std::fflush(stdout);
    if (!std::fgets(buf, cap, stdin)) return 1;
    size_t n = std::strlen(buf);
    while (n && (buf[n - 1] == '\n' || buf[n - 1] == '\r')) buf[--n] = '\0';
    // The typed line is echoed into the Results window as a command.
    unsigned char lev = c_outlev;
    c_outlev = 4;
    spout21(". ");
    spout21(buf);
    newline();
    c_outlev = lev;
    return 0;
}

void bigalert(const char* text)
{
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
}
