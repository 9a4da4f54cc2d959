// engine/expr/fn_strmisc.cpp: abbrev(), strsubdp() and replay().
#include <cmath>
#include <cstring>

#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/interp/macros.h"
#include "engine/parse/parse.h"

void abvarfcn(char* s, double n)
{
    ltrim(s);
    rtrim(s);
    if (!(n < misval) || std::isnan(n)) return;
    double r = std::floor(n + 0.5);
    int w = r < 1 ? 1 : r > 244 ? 244 : static_cast<int>(r);
    const char* a = tsabvar(s, w);
    if (a && a != s) std::memmove(s, a, std::strlen(a) + 1);
}

void strsubdp(char* s)
{
    if (!nexum_dpc) return;
    for (; *s; ++s)
        if (*s == '.') *s = ',';
}

// 1 when the running program was called to show its last results again: its arguments (local
// macro 0) are absent, blank, or only options after a comma.
double replayfcn()
{
    const char* args = macptr("_0");
    if (!args) return 1;
    while (*args == ' ' || *args == '\t') ++args;
    return *args == '\0' || *args == ',' ? 1 : 0;
}
