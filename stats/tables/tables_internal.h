// stats/tables/tables_internal.h: the column scanner that the commands of this folder share,
// the two-way table and the exact tests behind it.
#pragma once
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/parse/parse.h"
#include "stats/tables/tables.h"

// Calls f(j, x) for observations j1..j2 of variable v, x being the numeric value (strings read
// as missing). The storage type is switched on once, so each loop reads its own raw type.
// f returns 0 to go on or a code that ends the scan; a Break ends it with 1.
template <unsigned char T, class F>
int colscan_t(const var_cursor& c, int j1, int j2, F& f)
{
    constexpr int chunk = 8192;
    for (int j0 = j1; j0 <= j2; j0 += chunk) {
        const int je = j2 - j0 < chunk ? j2 : j0 + chunk - 1;
        for (int j = j0; j <= je; ++j)
            if (int rc = f(j, nxget(T, c.at(j)))) return rc;
        if (poll_break_n(je - j0 + 1)) return 1;
    }
    return 0;
}

template <class F>
int colscan(int v, int j1, int j2, F&& f)
{
    const var_cursor c = varcursor(v);
    switch (c.type) {
    case nx_byte: return colscan_t<nx_byte>(c, j1, j2, f);
    case nx_int: return colscan_t<nx_int>(c, j1, j2, f);
    case nx_long: return colscan_t<nx_long>(c, j1, j2, f);
    case nx_float: return colscan_t<nx_float>(c, j1, j2, f);
    case nx_double: return colscan_t<nx_double>(c, j1, j2, f);
    case nx_obyte: return colscan_t<nx_obyte>(c, j1, j2, f);
    case nx_oint: return colscan_t<nx_oint>(c, j1, j2, f);
    case nx_olong: return colscan_t<nx_olong>(c, j1, j2, f);
    case nx_ofloat: return colscan_t<nx_ofloat>(c, j1, j2, f);
    case nx_odouble: return colscan_t<nx_odouble>(c, j1, j2, f);
    default: return colscan_t<0>(c, j1, j2, f);   // strings: every value missing
    }
}

// colscan over nobs1..nobs2 keeping the observations a statistic uses: in the if clause, with a
// usable weight (sumgetwgt; its error code ends the scan, even where x is missing) and x not
// missing. f(j, x, w) sees them, w being 1 without weights, and returns 0 or a code as above.
template <class F>
int usedscan(int v, F&& f)
{
    const bool iff = ifclause != 0, wgt = weclause != 0;
    return colscan(v, nobs1, nobs2, [&](int j, double x) -> int {
        if (iff && !selobs(j)) return 0;
        double w = 1;
        if (wgt) {
            int r = sumgetwgt(&w, j);
            if (r > 0) return r;
            if (r < 0) return 0;
        }
        if (x >= misval) return 0;
        return f(j, x, w);
    });
}

// ---- tables of means and the one-way analysis of variance (oneway.cpp) ------------------------------
// oneway (the parsed varlist is the response and the groups) or tabulate with summarize(name)
// (the parsed varlist holds the one or two categorical variables). *clearflag is set to 0
// once r() has been cleared.
int tas(const char* name, bool oneway, int* clearflag);

// ---- two-way tables and Fisher's exact test ------------------------------------------------------
// The two-way table of the parsed varlist (tab2.cpp); *pending is cleared once results are saved.
int tab2(int* pending);
// One statistic line of a two-way table: the label (width its display width) with "(df)" when
// df >= 0 ends in column 25, then " = " and value with "Pr = " p (chi2 kinds), "ASE = " p
// (measures), or only p in the column of the p-values (exact). The Break flag.
enum class tab2_kind { chi2, measure, exact };
int tab2prl(const char* label, int width, int df, tab2_kind kind, double value, double p);

// Tables of counts handed to the exact tests: ints, row stride fe_stride, an (R+1) x (K+1)
// block with the cells, the column totals in row R, the row totals in column K and the grand
// total at (R, K). fe_maxdim is the largest dimension the network algorithm takes.
constexpr int fe_stride = 21;
constexpr int fe_maxdim = 20;

// Fisher's exact test by listing every table with the margins (fisher.cpp): prints "Fisher's
// exact" (and for 2 x 2 the one-sided line), saves r(p_exact) (and r(p1_exact)) and the old
// results 8 (and 14); the Break flag, or 950 when its work space cannot be had.
int fet(int* table, int R, int K);
// The same enumeration without output: the two-sided p-value into *p; the Break flag.
int fet_p(const int* table, int R, int K, double* p);

// Fisher's exact test of an nr x nc table by the network algorithm (fexact.cpp). The table
// is changed (transposed when nc < nr). kmem (1..1000) caps each record pool at 10 x kmem
// blocks; nolog suppresses the enumeration log. On success the p-value goes to *p and old
// result 8. Codes: 149 (a dimension above 20), 2001 (a zero margin), 909, 910 (pools full),
// 1400 (a key or a path count beyond 64 bits), 1 (Break).
int fexact(int* table, int nr, int nc, int kmem, int nolog, double* p);

// The path bounds of the network (fexact_paths.cpp). lnf(k) = ln(k!) from a table filled up
// to the largest margin, and by log-gamma beyond it. s: nr remaining row totals (ascending,
// zeros allowed); h: nc column totals (ascending, positive); S = sum of lnf(h). feLP is never
// below the largest value of sum lnf(h) - sum lnf(n) over the tables with these margins;
// feSP is never above the smallest, and is fe_bign when no bound is available.
struct fe_lnf {
    std::vector<double> t;   // t[k] = ln(k!)
    explicit fe_lnf(int m);
    double operator()(int k) const;
};
extern const double fe_bign;
double feLP(const fe_lnf& lnf, int nr, const int* s, int nc, const int* h, double S);
double feSP(const fe_lnf& lnf, int nr, const int* s, int nc, const int* h, double S);

// ---- kernels (smooth.cpp) ----------------------------------------------------------------------
// Each is missing for a missing u and 0 outside its support (the boundary included).
double kern_epan(double u);
double kern_epan2(double u);
double kern_biweight(double u);
double kern_cosine(double u);
double kern_gaussian(double u);
double kern_parzen(double u);
double kern_rectangle(double u);   // u first rounded to a multiple of 1e-8
double kern_triangle(double u);
double kern_tricube(double u);     // lowess weights

// x, or missing when x is at or above missing or not finite.
inline double fixnan(double x)
{
    const uint64_t b = std::bit_cast<uint64_t>(x);
    if (((b >> 52) & 0x7FF) == 0x7FF) return misval;
    return x >= misval ? misval : x;
}
