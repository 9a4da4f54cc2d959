// lumo/builtins_data/bidata_internal.h: what the dataset built-ins share: the argument checks
// in the order the handlers apply them, the result helpers, and the readers of observation and
// variable specifications and of selection variables that the reads, the stores and the views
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
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

namespace bidata {

// Argument k (0-based, the first deepest) of a built-in called with argc arguments.
inline lumo_matrix* arg(int argc, int k) { return m_stak[k + 1 - argc]; }

inline bool fail(int code)
{
    m_xrc = code;
    return true;
}

// ---- the checks, by code ------------------------------------------------------------------------
inline bool notmat(const lumo_matrix* x) { return mo_type(x) != mo_matrix_type && fail(3102); }
inline bool aview(const lumo_matrix* x) { return isview(x) && fail(3103); }
inline bool notview(const lumo_matrix* x) { return !isview(x) && fail(3104); }
inline bool notrealx(const lumo_matrix* x) { return x->eltype != lumo_real && fail(3253); }
inline bool notstring(const lumo_matrix* x) { return x->eltype != lumo_string_t && fail(3254); }
inline bool notrealorstr(const lumo_matrix* x) { return x->eltype != lumo_real && x->eltype != lumo_string_t && fail(3255); }
inline bool not1x1(const lumo_matrix* x) { return (x->rows != 1 || x->cols != 1) && fail(3204); }
inline bool notrow(const lumo_matrix* x) { return x->rows > 1 && fail(3202); }
inline bool notcol(const lumo_matrix* x) { return x->cols > 1 && fail(3203); }

// Element k (row-major) of a real x, array or view.
inline double relem(const lumo_matrix* x, int64_t k)
{
    return isview(x) ? v_el1(x, k) : static_cast<const double*>(x->data)[k];
}
// Element k of a string x, array or view (buf: 245 bytes or more for a view).
std::string selem(const lumo_matrix* x, int64_t k);

// A string scalar temporary holding text; null after 3900.
lumo_matrix* strscalar(const char* text);
// A string temporary of rows x cols holding texts in row order; null after 3900.
lumo_matrix* strmatrix(int64_t rows, int64_t cols, const std::vector<std::string>& texts);

// Rounds to the nearest integer, halves upward, saturating at the int range.
int roundint(double v);

// ---- results --------------------------------------------------------------------------------------
// Releases the argc arguments, pushes result (a temporary; null: its maker reported the failure,
// nothing changes) in their place and clears m_xeqerrid.
void finish(int argc, lumo_matrix* result);
// As finish with a new real 1 x 1 holding v.
void finishdbl(int argc, double v);
// Releases the arguments and leaves void.
void finishvoid(int argc);

// Owns a temporary until it is handed to the stack: a failing handler frees it on the way out.
struct tmp_guard {
    lumo_matrix* x = nullptr;
    tmp_guard() = default;
    explicit tmp_guard(lumo_matrix* m) : x(m) {}
    tmp_guard(const tmp_guard&) = delete;
    tmp_guard& operator=(const tmp_guard&) = delete;
    ~tmp_guard()
    {
        if (x && x->cnt <= 0) mo_free(x);
    }
    lumo_matrix* release()
    {
        lumo_matrix* r = x;
        x = nullptr;
        return r;
    }
};

// A handler's error name, set on entry.
inline void enter(const char* errid) { m_xeqerrid = errid; }

// ---- specifications shared by reads, stores and views ---------------------------------------------
// getvarnum's results besides a variable number.
constexpr int gv_none = 0;       // no selection variable
constexpr int gv_dropmiss = -1;  // drop observations in which any requested variable is missing
constexpr int gv_error = -2;     // m_xrc set
// Modes of getvarnum.
constexpr int gv_list = 0;       // an element of a variable specification
constexpr int gv_storesel = 1;   // the selection variable of a store
constexpr int gv_readsel = 3;    // the selection variable of a read or a view

// Resolves element k of a variable specification, or a selection variable, by mode.
int getvarnum(const lumo_matrix* spec, int64_t k, int mode);
// Whether spec is the real 1 x 1 missing value: every variable but "(e)".
bool allvars(const lumo_matrix* spec);
// Resolves the whole variable specification into vars; false with m_xrc set.
bool fill_in_ivar(std::vector<int>& vars, const lumo_matrix* spec);
// Row r of the observation specification i as the range first..last (empty when last is
// first - 1); false when the row is out of range (the caller sets 3300).
bool getrange(const lumo_matrix* i, int64_t r, int* first, int* last);

// The checks of the variable specification j (3102, 3103, 3255, 3202), of the observation
// specification i (3102, 3103, 3253, 3203) and of a selection variable (3102, 3103, 3255, 3204).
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
