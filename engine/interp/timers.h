// engine/interp/timers.h: timers, time of day and the profiler.
#pragma once
#include <cstdint>

struct time_stamp {
    int32_t hour;          // local hour 0-23; 0 without the calendar part
    int32_t minute;        // calendar part only
    int32_t second;        // calendar part only
    int32_t seconds;       // since 1 January 1970, 00:00 UTC
    int32_t milliseconds;  // 0-999 within that second
    int32_t month;         // 1-12, calendar part only
    int32_t day;           // 1-31, calendar part only
    int32_t year;          // calendar part only
};
// Fills seconds and milliseconds; with calendar also the local date and time of day, without
// it sets hour to 0 and leaves the other calendar fields alone.
void gettime(time_stamp* ts, int calendar);
// Elapsed time as whole seconds (*secs) and the remaining hundredths (*hund).
void timediff(const time_stamp* start, const time_stamp* end, long* secs, long* hund);
double timediff_sec(const time_stamp* start, const time_stamp* end);
// The interval timers 1-100; numbers outside are ignored (the command refuses them first).
void nxintvtimer_clear(int n);   // -1: all
void nxintvtimer_on(int n);
void nxintvtimer_off(int n);
void nxintvtimer_report(int n, double* seconds, double* count);   // missing outside 1-100
extern time_stamp preupdatetime;   // taken after the profile do-files ran

// Built-in command handlers: called by the dispatcher with the tokenizer after the
// command word; each reads the rest of the line itself and returns a return code.
// The comment names the words it serves.
int nxintvtimer();                      // timer
