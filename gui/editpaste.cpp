// gui/editpaste.cpp: the windowed programs' side of the Data Editor's paste: what a column
// position and a cell stand for.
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
std::string cell;    // the last cell text handed out
}  // namespace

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
