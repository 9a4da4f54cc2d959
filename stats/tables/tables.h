// stats/tables/tables.h: Descriptive statistics and tables: summarize, tabulate, table, percentiles, correlate, smoothers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int _ktau();                            // _ktau
int pctile();                           // _pctile
int kdensity();                         // _KDE
int kdensity2();                        // _KDE2
int lowess();                           // _LOWESS
int correlat();                         // correlate
int fft();                              // fft
int tabulate(int variant);              // oneway (1), tabulate (0)
int summariz();                         // summarize
int nxtable();                          // tabdisp

// ---- weights --------------------------------------------------------------------------------
// The weight of observation j from the command's weight expression into *w: -1 to skip the
// observation (missing or exactly 0), 0 to use it, or after its message 402 (negative, except
// iweights) or 401 (a frequency weight that is not an integer).
int sumgetwgt(double* w, int j);

// ---- summaries --------------------------------------------------------------------------------
// The one-line summary of each element of the parsed varlist (format: each variable's own
// display format; meanonly: results only) and the detailed report. Both leave r() and the
// old numbered results of the last variable and return a return code; with output
// suppressed they compute and save exactly the same results.
int stats1(int format, int meanonly, int separator);
int univar(int format);

// ---- percentiles ------------------------------------------------------------------------------
// The k percentiles p[0..k-1] (ascending, each on the scale s: 100 for percentiles, q for the
// cut points of q quantiles) of the sorted values x[0..n-1], overwritten in place. Without
// weights (w null) the default definition averages the two middle values when n*p/s is an
// integer; altdef interpolates at (n+1)*p/s. With weights w[0..n-1] (in the order of x) and
// their total W the weighted definition applies. The Break flag.
int setpctile(const double* x, const double* w, int n, int altdef, int k, double* p, double s, double W);

// ---- shared table routines ----------------------------------------------------------------------
// Whether observation j enters a table: -1 skip (not selected; without missing, a missing value
// of some varlist element; a missing or zero weight), 0 use it with its weight (1 without
// weights) in *w, or a code after its message (402, 401, 1 after a Break).
int tbuse(int missing, int j, double* w);

// The distinct values of one variable in the order first met (for each, its first
// observation), found through a hash table. Numbers compare as doubles, strings by content.
class tb_list {
public:
    tb_list(int var, int capacity);
    ~tb_list();
    tb_list(const tb_list&) = delete;
    tb_list& operator=(const tb_list&) = delete;
    int var() const { return var_; }
    bool isstr() const { return isstr_; }
    int count() const { return static_cast<int>(obs_.size()); }
    int capacity() const { return capacity_; }
    int obs(int k) const { return obs_[static_cast<size_t>(k)]; }
    double num(int k) const { return nums_[static_cast<size_t>(k)]; }
    const char* str(int k) const;
    // The index of value x (numeric list), appending it (first met at j) when new; -134 after
    // "too many values" when the list is full.
    int addnum(double x, int j);
    int addstr(const char* s, int j);

private:
    struct impl;
    impl* s_;
    int var_;
    bool isstr_;
    int capacity_;
    std::vector<int> obs_;
    std::vector<double> nums_;
};
// The index of observation j's value in the list (tbadd of the one-way and two-way tables).
int tbadd(tb_list& list, int j);
// "too many values", and the limit that was met on a line of its own; 134.
int too_many_values(int limit);
// The display order of the list's entries: ascending values (numeric missing codes last, in
// code order; strings by strcmp), or with bycount higher frequency first and ties ascending.
std::vector<int> tbsrt(const tb_list& list);
std::vector<int> tbsrtbycnt(const tb_list& list, const std::vector<double>& freq);

// The stub header of a table: the row text broken into pieces of w-1 columns and the column
// text (may be empty) into pieces of c-1 columns, both bottom-aligned, then "{c |}"; the last
// line is left open for the caller's column headings.
int tabstub(const char* rowtext, int w, const char* coltext, int c);
// x with thousands separators right-aligned in a columns (result level).
int tabcomma(int a, double x);
// The string value of var at observation j cut to width and right-aligned in width columns.
int tbreformstr(int var, int j, int width);
// Pieces of text broken into lines of at most width columns at blanks: the n-th (from 1) into
// out, "" when there are fewer. A word longer than width is cut with hardcut, else kept whole.
std::string stringpiece(int n, int width, const char* text, int hardcut);
int nooflines(const char* text, int width);   // pieces with the hard cut, at least 1
// Moves n bytes from source to destination: one copy, or for an overlapping move toward
// higher addresses, back to front in chunks of (destination - source) bytes.
void movelblk(const void* source, void* destination, size_t n);

// What this subsystem hands to the engine at start-up (rows.cpp).
struct subsystem;
extern const subsystem tables_subsystem;
