// lumo/builtins_data/bidata_internal.h: what the dataset built-ins share: the argument checks
// in the order the handlers apply them, the result helpers, and the readers of observation and
// variable selectors and of selection variables that the reads, the stores and the views
// have in common.
//
// Every check returns true when it fails, with m_xrc set; the handler then returns at once and
// leaves its arguments on the stack for the interpreter to release.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/parse/parse_state.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

namespace bidata {

// The frame every built-in folder shares (checks, results, the temporary guard).
using bicore::arg;
using bicore::aview;
using bicore::enter;
using bicore::fail;
using bicore::finish;
using bicore::finishdbl;
using bicore::finishvoid;
using bicore::not1x1;
using bicore::notmat;
using bicore::notrealorstr;
using bicore::notrealx;
using bicore::notstring;
using bicore::relem;
using bicore::tmp_guard;

// ---- checks of this folder ----------------------------------------------------------------------
inline bool notview(const lumo_matrix* x) { return !isview(x) && fail(3104); }
inline bool notrow(const lumo_matrix* x) { return x->rows > 1 && fail(3202); }
inline bool notcol(const lumo_matrix* x) { return x->cols > 1 && fail(3203); }

// Element k of a string x, array or view (buf: 245 bytes or more for a view).
std::string selem(const lumo_matrix* x, int64_t k);

// A string scalar temporary holding text; null after 3900.
lumo_matrix* strscalar(const char* text);
// A string temporary of rows x cols holding texts in row order; null after 3900.
lumo_matrix* strmatrix(int64_t rows, int64_t cols, const std::vector<std::string>& texts);

// Rounds to the nearest integer, halves upward, saturating at the int range.
int roundint(double v);

// ---- result names: name, r(name), e(name), s(name), c(name), owner[name] ----------------------
constexpr int id_user = 1, id_r = 2, id_e = 3, id_s = 4, id_c = 5, id_char = 6;
struct idinfo {
    int kind = 0;
    char name[33] = "";    // the result's name (for id_char the characteristic's)
    char owner[33] = "";   // id_char: _dta or a variable
};
// Parses text into id; false with m_xrc 3300 (the name check's message printed).
bool setidinfo(idinfo* id, const std::string& text);
// What is written: 0 macros, 1 scalars, 2 matrices and stripes. true with m_xrc 3300 for
// e(b), e(V), e(sample), c() and (scalars and matrices) s().
bool notputable(int what, const idinfo& id);
// The checks of a name argument in their order: matrix 3102, array 3103, string 3254, 1 x 1 3204.
inline bool badnamearg(const lumo_matrix* x) { return notmat(x) || aview(x) || notstring(x) || not1x1(x); }

// ---- selectors shared by reads, stores and views ---------------------------------------------
// getvarnum's results besides a variable number.
constexpr int gv_none = 0;       // no selection variable
constexpr int gv_dropmiss = -1;  // drop observations in which any requested variable is missing
constexpr int gv_error = -2;     // m_xrc set
// Modes of getvarnum.
constexpr int gv_list = 0;       // an element of a variable selector
constexpr int gv_storesel = 1;   // the selection variable of a store
constexpr int gv_readsel = 3;    // the selection variable of a read or a view

// Resolves element k of a variable selector, or a selection variable, by mode.
int getvarnum(const lumo_matrix* spec, int64_t k, int mode);
// Whether spec is the real 1 x 1 missing value: every variable but "(e)".
bool allvars(const lumo_matrix* spec);
// Resolves the whole variable selector into vars; false with m_xrc set.
bool fill_in_ivar(std::vector<int>& vars, const lumo_matrix* spec);
// Row r of the observation selector i as the range first..last (empty when last is
// first - 1); false when the row is out of range (the caller sets 3300).
bool getrange(const lumo_matrix* i, int64_t r, int* first, int* last);

// The checks of the variable selector j (3102, 3103, 3255, 3202), of the observation
// selector i (3102, 3103, 3253, 3203) and of a selection variable (3102, 3103, 3255, 3204).
bool badvarspec(const lumo_matrix* j);
bool badobsspec(const lumo_matrix* i);
bool badselvar(const lumo_matrix* s);

// The observations that the rows of i select, ranges in order; sel is a variable whose value 0
// deselects, gv_dropmiss (vars tested for missing values, as strings when strtest) or gv_none.
// false with m_xrc 3300 on a bad range.
struct obs_ranges {
    std::vector<std::pair<int, int>> ranges;   // first, last (non-empty)
    int64_t count = 0;                         // selected observations
};
bool collect_ranges(obs_ranges& out, const lumo_matrix* i);
// Whether observation o passes the selection.
bool selected(int sel, const std::vector<int>& vars, bool strtest, int o);
// The count of observations of the ranges that pass the selection.
int64_t count_selected(const obs_ranges& r, int sel, const std::vector<int>& vars, bool strtest);

// Widens the group bounds of time-series lookups to the whole dataset, so that lags and leads
// reach across it, and restores them on every path.
struct group_bounds {
    int32_t s1 = nobss1, s2 = nobss2;
    group_bounds(int n)
    {
        nobss1 = 1;
        nobss2 = n;
    }
    ~group_bounds()
    {
        nobss1 = s1;
        nobss2 = s2;
    }
    group_bounds(const group_bounds&) = delete;
    group_bounds& operator=(const group_bounds&) = delete;
};

}  // namespace bidata
