// engine/expr/clock.h: decomposition of clock values and the leap-second table, shared by the
// clock functions and the date-time display formats.
#pragma once

struct clock_parts {
    double day;
    int hour;
    int minute;
    int second;        // 60 inside a leap second
    int millisecond;
};

// 0 when v (unit 'c' plain, 'C' with leap seconds) splits into a supported day and a time.
int clockdecomp(clock_parts* cp, char unit, double v);
int make_leapsectabs();          // 0 when the leap-second tables are built
void reset_leapsectabs();        // forget the tables (they are read again on the next need)
bool isleapsecday(double d);
