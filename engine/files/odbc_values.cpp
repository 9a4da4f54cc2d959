// engine/files/odbc_values.cpp: how odbc insert and update write a variable into a date, time
// or timestamp column (odbc_internal.h). A date or a clock value is a number of days or
// milliseconds, which a database would read as digits of its own (a MariaDB DATE takes 10101 as
// 2001-01-01): such a column gets the value as the variable shows it, in ISO text, which every
// driver passes on and every server reads; a TIME gets a duration as odbc load reads one (signed
// milliseconds, hours past 24).
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/data/data.h"
#include "engine/expr/clock.h"
#include "engine/expr/expr.h"
#include "engine/files/odbc_internal.h"
#include "engine/output/output.h"

column_kind column_kind_of(short sqltype)
{
    switch (sqltype) {
    case 9: case 91: return column_kind::date;
    case 10: case 92: return column_kind::time;
    case 11: case 93: return column_kind::timestamp;
    default: return column_kind::other;
    }
}

namespace {

const char* kind_name(column_kind k)
{
    return k == column_kind::date ? "DATE" : k == column_kind::time ? "TIME" : "TIMESTAMP";
}

// What a column of the kind takes, as the refusal says it.
const char* kind_takes(column_kind k)
{
    return k == column_kind::date ? "a %td date" : k == column_kind::time ? "a %tc duration" : "a %td date or a %tc clock";
}

// "YYYY-MM-DD" of a day, false when the day is none of the years 100 to 9999.
bool day_text(double d, char* out, size_t n)
{
    const int m = nxmdy(d, 1), dd = nxmdy(d, 2), y = nxmdy(d, 3);
    if (m < 1 || m > 12 || dd < 1 || y < 100) return false;
    std::snprintf(out, n, "%04d-%02d-%02d", y, m, dd);
    return true;
}

}  // namespace

int value_form_for(int v, column_kind k, const std::string& column, value_form* out)
{
    *out = value_form::plain;
    const int t = typlist[v - 1];
    // A string goes as it is, for the server to read; so does anything into another column.
    if (k == column_kind::other || isstrtype(t)) return 0;
    date_format df{};
    const char* fmt = fmtlist[v - 1];
    const char unit = compile_date_fmt(&df, fmt) == 0 ? df.unit : 0;
    switch (k) {
    case column_kind::date:
        if (unit == 'd') *out = value_form::date;
        break;
    case column_kind::time:
        if (unit == 'c') *out = value_form::duration;
        break;
    default:
        if (unit == 'd') *out = value_form::timestamp_d;
        else if (unit == 'c') *out = value_form::timestamp_c;
        else if (unit == 'C') *out = value_form::timestamp_C;
        break;
    }
    if (*out != value_form::plain) return 0;
    return errline(109, std::string("variable ") + varlist[v - 1] + " has format " + fmt + "; column " + column + " is a " +
                            kind_name(k) + ", which takes " + kind_takes(k));
}

bool form_text(value_form f, double x, std::string& out)
{
    char buf[64];
    switch (f) {
    case value_form::plain: return false;
    case value_form::date:
    case value_form::timestamp_d:
        if (!day_text(std::floor(x), buf, sizeof buf)) return false;
        out = buf;
        if (f == value_form::timestamp_d) out += " 00:00:00";
        return true;
    case value_form::duration: {
        // Whole milliseconds, with the sign in front of the hours, however many.
        const double ms = std::fabs(std::round(x));
        const double h = std::floor(ms / 3600000);
        const long rest = static_cast<long>(ms - h * 3600000);
        const int mi = static_cast<int>(rest / 60000), s = static_cast<int>(rest / 1000 % 60), milli = static_cast<int>(rest % 1000);
        std::snprintf(buf, sizeof buf, "%s%02.0f:%02d:%02d", x < 0 && ms > 0 ? "-" : "", h, mi, s);
        out = buf;
        if (milli) {
            std::snprintf(buf, sizeof buf, ".%03d", milli);
            out += buf;
        }
        return true;
    }
    case value_form::timestamp_c:
    case value_form::timestamp_C: {
        clock_parts cp{};
        if (clockdecomp(&cp, f == value_form::timestamp_C ? 'C' : 'c', std::round(x)) != 0) return false;
        if (!day_text(cp.day, buf, sizeof buf)) return false;
        out = buf;
        std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", cp.hour, cp.minute, cp.second);
        out += buf;
        if (cp.millisecond) {
            std::snprintf(buf, sizeof buf, ".%03d", cp.millisecond);
            out += buf;
        }
        return true;
    }
    }
    return false;
}

const char* form_noun(value_form f)
{
    return f == value_form::date ? "a date" : f == value_form::duration ? "a duration" : "a date and time";
}
