// gui/editpaste.cpp: the windowed programs' side of the Data Editor's paste: the clipboard copy
// the engine's reader goes through, and what a column position and a cell stand for.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/expr/expr.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse_state.h"

namespace {
std::string copy;    // the clipboard's text in the engine's bytes while a paste reads it
long cs = 0;         // the read position
std::string cell;    // the last cell text handed out
}  // namespace

bool clipopen()
{
    cs = 0;
    copy.clear();
    unsigned long n = 0;
    const char* t = fe_clipboard_text(&n);
    if (!t || n == 0) return false;
    copy.assign(t, n);
    if (!copy.empty() && copy.back() == '\0') copy.pop_back();
    return !copy.empty();
}

long clipread(char* dest, long n)
{
    if (n <= 0) return 0;
    dest[0] = '\0';
    long left = static_cast<long>(copy.size()) - cs;
    long k = std::min(n, left > 0 ? left : 0);
    if (k > 0) std::memcpy(dest, copy.data() + cs, static_cast<size_t>(k));
    cs += k;
    return k;
}

long clipseek(long pos, int mode)
{
    long size = static_cast<long>(copy.size());
    long to = mode == 0 ? pos : mode == 1 ? cs + pos : mode == 2 ? size : cs;
    if (to >= 0 && to <= size) cs = to;
    return cs;
}

int clipclose()
{
    std::string().swap(copy);
    cs = 0;
    return 0;
}

int extsvna(int col)
{
    if (col < 1 || col > lnvar) return -1;
    int v = varlist_vr[col - 1];
    return v >= 1 && v <= nvar ? v : -1;
}

// Numbers are offered for editing in a form that compares equal when the cell is left as it
// was: longs and doubles need more digits than the other types' "%9.0g".
const char* getvarcontents(int v, int obs)
{
    cell.clear();
    if (v < 1 || v > nvar || obs < 1 || obs > nobs) return cell.c_str();
    int t = typlist[v - 1];
    if (isstrtype(t)) {
        char b[strslot];
        cell = snexum_data(v, obs, b);
        return cell.c_str();
    }
    bool wide = t == nx_long || t == nx_double || t == nx_olong || t == nx_odouble;
    sreforms(wide ? "%15.0g" : "%9.0g", nexum_data(v, obs));
    const char* p = outbuf;
    while (*p == ' ') ++p;
    cell = p;
    return cell.c_str();
}
