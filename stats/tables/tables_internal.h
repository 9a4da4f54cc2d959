// stats/tables/tables_internal.h: the column scanner that the commands of this folder share.
#pragma once
#include "engine/base/poll.h"
#include "engine/data/data.h"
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

// x, or missing when x is at or above missing or not finite.
inline double fixnan(double x)
{
    const uint64_t b = std::bit_cast<uint64_t>(x);
    if (((b >> 52) & 0x7FF) == 0x7FF) return misval;
    return x >= misval ? misval : x;
}
