// engine/interp/timer.cpp: the clock: time stamps with milliseconds, differences of stamps, and
// the 100 interval timers of the timer command (shared with Lumo's timer functions).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

time_stamp preupdatetime{};

namespace {

constexpr int ntimers = 100;

struct interval_timer {
    unsigned char on;
    time_stamp start;
    double seconds;
    uint32_t count_lo, count_hi;   // times started, 64 bits in two words
};

interval_timer timers[ntimers];
bool timers_not_inited = true;

void clear_one(interval_timer& t) { t = interval_timer{}; }

double count_of(const interval_timer& t) { return std::ldexp(static_cast<double>(t.count_hi), 32) + t.count_lo; }

}  // namespace

void gettime(time_stamp* ts, int calendar)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    ts->seconds = static_cast<int32_t>(now.tv_sec);
    ts->milliseconds = static_cast<int32_t>(now.tv_nsec / 1000000);
    if (!calendar) {
        ts->hour = 0;
        return;
    }
    time_t t = now.tv_sec;
    tm lt{};
    localtime_r(&t, &lt);
    ts->hour = lt.tm_hour;
    ts->minute = lt.tm_min;
    ts->second = lt.tm_sec;
    ts->month = lt.tm_mon + 1;
    ts->day = lt.tm_mday;
    ts->year = lt.tm_year + 1900;
}

void timediff(const time_stamp* start, const time_stamp* end, long* secs, long* hund)
{
    long h = 100L * (end->seconds - start->seconds) + (end->milliseconds - start->milliseconds) / 10;
    *secs = h / 100;
    *hund = h % 100;
}

double timediff_sec(const time_stamp* start, const time_stamp* end)
{
    return static_cast<double>(end->seconds - start->seconds) +
           static_cast<double>(end->milliseconds - start->milliseconds) / 1000.0;
}

void nxintvtimer_clear(int n)
{
    if (n == -1 || timers_not_inited) {
        for (interval_timer& t : timers) clear_one(t);
        timers_not_inited = false;
        return;
    }
    if (n >= 1 && n <= ntimers) clear_one(timers[n - 1]);
}

void nxintvtimer_on(int n)
{
    if (timers_not_inited) nxintvtimer_clear(-1);
    if (n < 1 || n > ntimers || timers[n - 1].on) return;
    interval_timer& t = timers[n - 1];
    t.on = 1;
    if (++t.count_lo == 0) ++t.count_hi;
    gettime(&t.start, 0);
}

void nxintvtimer_off(int n)
{
    if (timers_not_inited) nxintvtimer_clear(-1);
    if (n < 1 || n > ntimers || !timers[n - 1].on) return;
    interval_timer& t = timers[n - 1];
    time_stamp now{};
    gettime(&now, 0);
    t.on = 0;
    t.seconds += timediff_sec(&t.start, &now);
}

void nxintvtimer_report(int n, double* seconds, double* count)
{
    if (timers_not_inited) nxintvtimer_clear(-1);
    if (n < 1 || n > ntimers) {
        *seconds = *count = misval;
        return;
    }
    *seconds = timers[n - 1].seconds;
    *count = count_of(timers[n - 1]);
}

// timer clear [#] | on # | off # | list [#]
int nxintvtimer()
{
    char sub[11];
    std::snprintf(sub, sizeof sub, "%s", gettok(prsestd));
    int n = 0;
    char* t = gettok(prsenum);
    if (*t) {
        double v;
        if (cnvstoz(t, &v, 0) || v != std::floor(v) || v < 1 || v > ntimers) return error(198);
        n = static_cast<int>(v);
        if (*gettok(prsestd)) return error(198);
    }
    if (std::strcmp(sub, "clear") == 0) {
        nxintvtimer_clear(n ? n : -1);
        return 0;
    }
    if (std::strcmp(sub, "on") == 0 || std::strcmp(sub, "off") == 0) {
        if (!n) return error(198);
        if (sub[1] == 'n') nxintvtimer_on(n);
        else nxintvtimer_off(n);
        return 0;
    }
    if (std::strcmp(sub, "list") != 0) return error(198);
    int from = n ? n : 1, to = n ? n : ntimers;
    for (int i = from; i <= to; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "t%d", i);
        retval_erase(name);
        std::snprintf(name, sizeof name, "nt%d", i);
        retval_erase(name);
        double secs, count;
        nxintvtimer_report(i, &secs, &count);
        if (count == 0) continue;
        std::snprintf(name, sizeof name, "t%d", i);
        retval_set_scalar(name, secs);
        std::snprintf(name, sizeof name, "nt%d", i);
        retval_set_scalar(name, count);
        char buf[80];
        std::snprintf(buf, sizeof buf, " %3d: %9.2f /%9.0f = %12.4f", i, secs, count, secs / count);
        spout21(buf);
        if (int rc = newline()) return rc;
    }
    return 0;
}
