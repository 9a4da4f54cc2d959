// console/editpaste.cpp: the console's side of the Data Editor's paste. Its editor has no grid:
// column positions are those of the parsed varlist, rows are observations, and the clipboard is
// the in-memory one of fe_clipboard_text.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse_state.h"

namespace {
std::string cell;    // the last cell text handed out
}  // namespace

int extsvna(int col) { return col >= 1 && col <= lnvar ? varlist_vr[col - 1] : -1; }

int extsobsa_inst(void*, int row) { return row; }

// The text through the display format, as the console's paste has always compared it.
const char* getvarcontents(int v, int obs)
{
    cell.clear();
    if (v < 1 || v > nvar || obs < 1 || obs > nobs) return cell.c_str();
    if (isstrtype(typlist[v - 1])) {
        char b[strslot];
        cell = snexum_data(v, obs, b);
        return cell.c_str();
    }
    sreforms(fmtlist[v - 1], nexum_data(v, obs));
    cell = outbuf;
    size_t b = cell.find_first_not_of(' ');
    cell = b == std::string::npos ? "" : cell.substr(b);
    return cell.c_str();
}

void extpost_edit_inst(void*, int, void*) {}
