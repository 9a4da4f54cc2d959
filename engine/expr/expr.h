// engine/expr/expr.h: Expression compiler and evaluator.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/expr/expr_state.h"

// ---- date-time display formats ----------------------------------------------------------
// One compiled %t (or legacy %d) display format.
struct date_format {
    int32_t width;    // natural display width, or the chop width
    int32_t chop;     // 0, or the width (9 to 79) to which output is cut
    int32_t justify;  // -1 left, 0 centred, 1 right
    char unit;        // C, c, d, g, h, m, q, w or y
    char pieces[80];  // component codes, 0-terminated
};
// 0 when fmt is a valid date format (df filled); 1 when it is not one or is malformed,
// 2 when its pieces do not fit.
int compile_date_fmt(date_format* df, const char* fmt);
// Renders x by the date format into dest (512 bytes); "%9.0g" when fmt does not compile.
char* pctfmtdate(char* dest, const char* fmt, double x);
// "%t", the unit, "0" and the width clamped to 9..79.
char* fmttchopped(char* dest, char unit, int width);
