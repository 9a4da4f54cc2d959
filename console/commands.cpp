// console/commands.cpp: built-in commands that belong to the front end.
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "console/console.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"

// sleep #: waits # milliseconds, letting Break end the wait.
int nxsleep()
{
    const char* t = gettok(prsenum);
    char* end = nullptr;
    errno = 0;
    long ms = std::strtol(t, &end, 10);
    if (!*t || *end || ms < 0 || errno) return error(198);
    if (*gettok(prsestd)) return error(198);
    timespec stop{};
    clock_gettime(CLOCK_MONOTONIC, &stop);
    stop.tv_sec += ms / 1000;
    stop.tv_nsec += (ms % 1000) * 1000000L;
    if (stop.tv_nsec >= 1000000000L) {
        stop.tv_nsec -= 1000000000L;
        ++stop.tv_sec;
    }
    for (;;) {
        search_event_now();
        if (stopflag) return 1;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        long left_ms = (stop.tv_sec - now.tv_sec) * 1000 + (stop.tv_nsec - now.tv_nsec) / 1000000;
        if (left_ms <= 0) return 0;
        timespec nap{0, (left_ms < 10 ? left_ms : 10) * 1000000L};
        nanosleep(&nap, nullptr);
    }
}
