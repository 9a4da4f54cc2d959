// graphics/display_list/serset.h: sersets, the data series that graphs plot, kept apart from
// the dataset in paged temporary files; the smoothers that derive new series from them; and
// the nice axis scales of both graph systems.
//
// One serset at a time is current, with a window of its records in memory. Readers that need
// another serset borrow it and give it back (lending protocol), through `serset_lend`:
//   serset_lend lend;
//   if (serset_set(s) == 0) { ... serset_no(), serset_data(j, i) ... }
// Observation and variable numbers are 0-based here.
#pragma once
#include <cstdint>

constexpr int ser_maxsets = 2000;      // ids 0..1999
constexpr int ser_maxvars = 100;
constexpr int ser_window = 400000;     // bytes of records kept in memory
constexpr int ser_maxrecl = 1600;      // widest record
constexpr int ser_hdrlen = 12016;      // header image at the start of each temporary file

// ---- the store ------------------------------------------------------------------------------
void serset_init();                    // clears the table (start-up)
void serset_discard();                 // abandons the current serset and drops them all
void serset_borrow(int* id);           // the current id, -1 when none
void serset_return(int id);            // back to id (-1: none current)
// The caller's current serset comes back whatever the borrower did.
struct serset_lend {
    int saved = -1;
    serset_lend() { serset_borrow(&saved); }
    ~serset_lend() { serset_return(saved); }
    serset_lend(const serset_lend&) = delete;
    serset_lend& operator=(const serset_lend&) = delete;
};
int serset_set(int id);                // 0 current now, 1 cannot be
int serset_no();                       // N of the current serset, -1 when none
int serset_nvars();                    // k of the current serset, 0 when none
int serset_vartype(int j);
double serset_min(int j);
double serset_max(int j);
double serset_data(int j, int i);
char* serset_sdata(int j, int i, char* buf);   // buf: at least 245 bytes
const char* serset_varname(int j);     // "" when out of range
const char* serset_varfmt(int j);
int serset_drop(int id);               // 0 dropped, 1 out of range or free
// The variable named by text (a name, with operator text, or a 1-based number): its 0-based
// number, or -111 / -198 after the message when report is set.
int serset_varnum(const char* text, int report);
int chk_inuse();                       // 0, or 198 after "no serset in use"
void serinit_set_retvals();            // r(N), r(k), r(id) of the current serset

// ---- building a serset ----------------------------------------------------------------------
void serinit_begin();
int serinit_addvar(const char* name, const char* format, int type);   // 1 when k is 100 already
int serinit_finish_addvar();           // 0, 102, 1001 or 103
char* addobs();                        // the new record's bytes in the window; null on failure
// Up to want new records in a row in the window (*got of them, at least 1), zeroed as addobs
// leaves one unless the caller writes every byte of them (clear false); null on failure.
char* addobs_run(int want, int* got, bool clear = true);
void ser_store(char* rec, int j, double x);
void ser_sstore(char* rec, int j, const char* text);
void serinit_finish();
void abortcur();
char* findobs(int i);                  // record i in the window, paged in; null out of range
// As findobs, with *n the count of records from i on that follow it in the window (at least 1).
char* findobs_run(int i, int* n);
// A failed write or read while paging: 0, or 693 / 692 (kept until the next begin or set).
int serset_ioerr();

// ---- expression functions serset(i, j) and strserset(i, j), 1-based --------------------------
double xeq_serset(double a1, double a2);
void xeq_strserset(char* out, double a1, double a2);

// ---- natural cubic splines and median bands ---------------------------------------------------
constexpr int ser_maxknots = 200;
// Fills b, c, d (n-1 entries) with the natural cubic spline through (x[i], y[i]), n >= 3.
void cubnatspline(int n, const double* x, const double* y, double* b, double* c, double* d);
// Points of the curve through the n knots with k steps per interval: each (y, x) is handed to
// put, which returns non-zero to stop (the result then). n <= 2 or k <= 0 gives the knots.
// Break is polled before each interior point (1).
template <class Put>
int spline_points(int n, const double* x, const double* y, int k, Put put);

// The old graphs' spline curve in data units: from each knot, k steps of (x[i+1]-x[i])/k
// added up, then the exact next knot, each point handed to put(y, x). With connect style 2
// (straight lines) or n <= 2 the knots alone. Break is polled at each step (1).
template <class Put>
int pspline_points(int n, const double* x, const double* y, int k, int style, Put put);

// One observation's view for median bands: the value (after the log) and the weight.
struct band_point {
    double x, y, w;
};
// Median bands over the positions first..last (1-based) of a long work variable `order`
// holding observation numbers in increasing x. use(obs, &pt) reads one observation and says
// whether it counts. work is a second long work variable for one band's observation numbers,
// sorted by yvar (a dataset variable). The medians go to mx[], my[] (ser_maxknots each) and
// their count to *m. Returns 0 or the Break code.
struct band_spec {
    int order, work, yvar;
    int first, last;
    double xmin, xmax;
    int bands;
    bool logx;
    bool oldgraph;        // the old graphs' variant: fewer than 3 observations, xmin = xmax or
                          // B <= 1 give no bands, and xmin/xmax are not checked for missing
};
using band_use = bool (*)(int obs, band_point* pt, void* user);
int ser_bands(const band_spec& spec, band_use use, void* user, double* mx, double* my, int* m);

// ---- nice axis scales ---------------------------------------------------------------------------
int natscale2(int n, double* first, double* last, double* step, double a, double b);
int natscale1(int m, double* first, double* last, double* step, double a, double b);
// unit: 1 day, 2 week, 4 month, 8 quarter, 16 half-year, 32 year. list holds 200 values: the
// step in list[0] with list[1] missing, or the tick values ended by a missing value.
int tsnatscale2(int n, double* first, double* last, int unit, double* list, double a, double b);

// ---- implementation of spline_points ------------------------------------------------------------
int ser_poll_break();
template <class Put>
int spline_points(int n, const double* x, const double* y, int k, Put put)
{
    if (n <= 2 || k <= 0) {
        for (int i = 0; i < n; ++i)
            if (int rc = put(y[i], x[i])) return rc;
        return 0;
    }
    double b[ser_maxknots], c[ser_maxknots], d[ser_maxknots];
    cubnatspline(n, x, y, b, c, d);
    for (int i = 0; i < n - 1; ++i) {
        if (int rc = put(y[i], x[i])) return rc;
        const double dx = (x[i + 1] - x[i]) / (k + 1);
        double t = dx;
        for (int s = 0; s < k; ++s, t += dx) {
            if (ser_poll_break()) return 1;
            if (int rc = put(((d[i] * t + c[i]) * t + b[i]) * t + y[i], x[i] + t)) return rc;
        }
    }
    return put(y[n - 1], x[n - 1]);
}

template <class Put>
int pspline_points(int n, const double* x, const double* y, int k, int style, Put put)
{
    if (style == 2 || n <= 2 || k <= 0) {
        for (int i = 0; i < n; ++i)
            if (int rc = put(y[i], x[i])) return rc;
        return 0;
    }
    double b[ser_maxknots], c[ser_maxknots], d[ser_maxknots];
    cubnatspline(n, x, y, b, c, d);
    for (int i = 0; i < n - 1; ++i) {
        if (int rc = put(y[i], x[i])) return rc;
        const double dx = (x[i + 1] - x[i]) / k;
        double t = dx;
        for (int s = 0; s < k; ++s, t += dx) {
            if (ser_poll_break()) return 1;
            if (int rc = put(((d[i] * t + c[i]) * t + b[i]) * t + y[i], x[i] + t)) return rc;
        }
    }
    return put(y[n - 1], x[n - 1]);
}
