// stats/tables/tables_internal.h: the scan of the observations a statistic uses (summarize,
// _pctile), the two-way table and the exact tests behind it.
#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engine/base/compiler.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/parse/parse.h"
#include "stats/tables/tables.h"

// The observations of nobs1..nobs2 a statistic uses, as far as the if clause says, and their
// weights as the weight expression gives them, a block at a time. The if and weight programs
// run in blocks where they can, and a weight that is one variable is left for the caller to
// read from the records; programs that draw random numbers, whose state a refused weight
// part-way through a block would leave elsewhere, go one observation at a time as sumgetwgt
// takes them, and so does whatever the block evaluator refuses.
class used_obs {
public:
    used_obs();
    // The weight variable the caller reads itself (its values as stored; xeq would give their
    // fin()), 0 when run() gives the weights.
    int column() const { return wblocks_ ? wvar_ : 0; }
    // Observations j0 .. j0+n-1 (n <= xblock_obs): sel[i] whether j0+i is in the if clause,
    // and unless column(), w[i] its weight where it is (1 without weights). Returns n, or one
    // past the first observation whose weight is refused where the weights go one at a time
    // (none is taken after it).
    int run(int j0, int n, bool* sel, double* w);
    // Whether run() takes whole blocks with no draw, and a weight evaluated at an observation
    // the caller then leaves out costs nothing and changes nothing (a variable, or a cheap
    // program): a caller with rules of its own may look at the values first and stop anywhere
    // in a block, as one going an observation at a time would.
    bool free() const { return free_; }
    // Without weights, whether the if clause is a variable stored as an integer against a
    // number, as *t tests it (xblock::int_compare): a caller may read that variable itself.
    bool int_condition(xblock::int_test* t) const { return ifclause && !weclause && sblocks_ && bp_.cond.int_compare(t); }

private:
    xblock_pass bp_;
    int wvar_ = 0;           // the weight is this variable
    bool wblocks_ = false;   // the weights are taken a block at a time
    bool sblocks_ = false;   // the if program runs in blocks
    bool free_ = false;      // see free()
};

// The weight rule of sumgetwgt on a weight's value as xeq gives it: whether it leaves the
// observation out (missing or 0), and whether it is refused (negative, except iweights; a
// frequency weight that is not an integer). Written without calls, for the loops below.
inline bool wgt_skipped(double w) { return !(w < misval) || w == 0; }
inline bool wgt_refused(double w, int type)
{
    if (type == 8) return false;
    if (w < 0) return true;
    // w is not negative: below 2^52 its truncation is its floor, and above it is whole
    return type == 2 && w < 0x1p52 && static_cast<double>(static_cast<int64_t>(w)) != w;
}

// The rule of sumgetwgt for a weight w already evaluated: -1 skip, 0 use, or the code after
// its message.
int sumwgt_rule(double w);

// The weight rule of the tables (tbuse): sumgetwgt's, but a negative weight is refused
// whatever its type; tbwgt_rule gives its code after the message.
inline bool tbwgt_refused(double w, int type) { return w < 0 || wgt_refused(w, type); }
int tbwgt_rule(double w);

// The values (and weights) a statistic that orders them keeps, in the scan's order: scratch
// arrays for every observation of the range, so that a later call reuses their pages.
struct kept_values {
    big_array<double> x, w;
    size_t n = 0;
    // Room for nobs1..nobs2 (w too when wgt); throws std::bad_alloc when memory runs out.
    explicit kept_values(bool wgt);
    void add(double v, double wt, bool wgt)
    {
        x[n] = v;
        if (wgt) w[n] = wt;
        ++n;
    }
};
// Puts the kept values (and weights, when wgt) in the order of a stable sort by x < y.
void sort_kept(kept_values* k, bool wgt);

namespace usedscan_detail {
// f over observations j0 .. j0+m-1: a copy of f in locals of its own with no call in the loop,
// so that its sums stay in registers (a call would make the compiler keep them in memory
// across it, and so would stores that might reach them); the copy goes back into f at the end.
// T (Tw): the storage type of x (of the weight) read from records in sequence at p (pw);
// 0: the values already in x (w). The records are read in the loop that adds them, so that
// reading them overlaps the sums. Sel: sel[i] says which are in the if clause; Wgt: the
// weights are checked, and *stop gets the index of a refused one, where f stopped.
// Not packed in vectors: the sum and its error term side by side in one register put a shuffle
// on each addition's path.
template <unsigned char T, unsigned char Tw, bool Sel, bool Wgt, class F>
[[gnu::noinline, gnu::flatten, NX_GCC_OPTIMIZE("no-tree-slp-vectorize")]] int
feed(F& f, int j0, int m, const char* p, const char* pw, int64_t width, const double* x, const double* w,
     const bool* sel, int* stop)
{
    F g = f;
    int r = 0;
    const int type = wgttype;
    for (int i = 0; i < m; ++i, p += width, pw += width) {
        if constexpr (Sel)
            if (!sel[i]) continue;
        double wt = 1.0;
        if constexpr (Wgt) {
            wt = Tw ? xarith::fin(nxget(Tw, pw)) : w[i];
            if (wgt_skipped(wt)) continue;
            if (wgt_refused(wt, type)) {
                *stop = i;
                break;
            }
        }
        const double v = T ? nxget(T, p) : x[i];
        if (v >= misval) continue;
        if ((r = g(j0 + i, v, wt))) break;
    }
    f = g;
    return r;
}

// F says `static constexpr bool both_read = true` to have a weight variable read beside x in
// its loop (an instance for each pair of storage types) instead of ahead of it.
template <class F>
constexpr bool both_read()
{
    if constexpr (requires { F::both_read; }) return F::both_read;
    else return false;
}

template <unsigned char T, bool Sel, class F>
int feed_both(F& f, const var_cursor& c, const var_cursor& cw, int j0, int m, const bool* sel, int* stop)
{
    const char* p = c.base + static_cast<int64_t>(j0 - 1) * c.width;
    const char* pw = cw.base + static_cast<int64_t>(j0 - 1) * c.width;
    switch (cw.type) {
    case nx_byte: return feed<T, nx_byte, Sel, true>(f, j0, m, p, pw, c.width, nullptr, nullptr, sel, stop);
    case nx_int: return feed<T, nx_int, Sel, true>(f, j0, m, p, pw, c.width, nullptr, nullptr, sel, stop);
    case nx_long: return feed<T, nx_long, Sel, true>(f, j0, m, p, pw, c.width, nullptr, nullptr, sel, stop);
    case nx_float: return feed<T, nx_float, Sel, true>(f, j0, m, p, pw, c.width, nullptr, nullptr, sel, stop);
    default: return feed<T, nx_double, Sel, true>(f, j0, m, p, pw, c.width, nullptr, nullptr, sel, stop);
    }
}

// feed for observations j0 .. j0+m-1 of c's variable; wvar: the weight variable to read (0:
// the weights are in w already, or there are none).
template <bool Sel, bool Wgt, class F>
int feed(F& f, const var_cursor& c, int wvar, int j0, int m, double* x, double* w, const bool* sel, int* stop)
{
    const bool seq = j0 - 1 >= mapdirty;
    const bool modern = c.type >= nx_byte;
    if constexpr (Wgt && both_read<F>()) {
        if (wvar && seq && modern) {
            const var_cursor cw = varcursor(wvar);
            if (cw.type >= nx_byte) switch (c.type) {
                case nx_byte: return feed_both<nx_byte, Sel>(f, c, cw, j0, m, sel, stop);
                case nx_int: return feed_both<nx_int, Sel>(f, c, cw, j0, m, sel, stop);
                case nx_long: return feed_both<nx_long, Sel>(f, c, cw, j0, m, sel, stop);
                case nx_float: return feed_both<nx_float, Sel>(f, c, cw, j0, m, sel, stop);
                default: return feed_both<nx_double, Sel>(f, c, cw, j0, m, sel, stop);
                }
        }
    }
    if (Wgt && wvar) {
        read_column(varcursor(wvar), j0, m, w);
        for (int i = 0; i < m; ++i) w[i] = xarith::fin(w[i]);
    }
    const char* p = c.base + static_cast<int64_t>(j0 - 1) * c.width;
    if (seq) switch (c.type) {
        case nx_byte: return feed<nx_byte, 0, Sel, Wgt>(f, j0, m, p, p, c.width, x, w, sel, stop);
        case nx_int: return feed<nx_int, 0, Sel, Wgt>(f, j0, m, p, p, c.width, x, w, sel, stop);
        case nx_long: return feed<nx_long, 0, Sel, Wgt>(f, j0, m, p, p, c.width, x, w, sel, stop);
        case nx_float: return feed<nx_float, 0, Sel, Wgt>(f, j0, m, p, p, c.width, x, w, sel, stop);
        case nx_double: return feed<nx_double, 0, Sel, Wgt>(f, j0, m, p, p, c.width, x, w, sel, stop);
        default: break;
        }
    // through the map, and the old storage types
    read_column(c, j0, m, x);
    return feed<0, 0, Sel, Wgt>(f, j0, m, p, p, 0, x, w, sel, stop);
}
}  // namespace usedscan_detail

// The observations of nobs1..nobs2 a statistic uses (in the if clause, with a usable weight and
// x not missing), in order: f(j, x, w) sees them, w being 1 without weights, and returns 0 or a
// code that ends the scan. A refused weight ends it with its code after its message, at the
// observation that holds it (even where x is missing); a Break ends it with 1. The if clause
// and the weights of a run of blocks are taken first, then f sees the run's values. f is
// copied and assigned (a struct holding its sums, or std::ref of a callable).
template <class F>
int usedscan(int v, F& f)
{
    constexpr int run = 16 * xblock_obs;
    const var_cursor c = varcursor(v);
    std::optional<used_obs> u;
    if (ifclause || weclause) u.emplace();
    const int wvar = u ? u->column() : 0;
    std::unique_ptr<double[]> buf(new double[2 * run]);
    std::unique_ptr<bool[]> selbuf(new bool[run]);
    double* x = buf.get();
    double* w = x + run;
    bool* sel = selbuf.get();
    for (int j0 = nobs1; j0 <= nobs2; j0 += run) {
        const int n = nobs2 - j0 < run ? nobs2 - j0 + 1 : run;
        int m = n, stop = -1;
        if (u && (ifclause || !wvar))
            for (int i = 0; i < n && m == n; i += xblock_obs) {
                const int k = n - i < xblock_obs ? n - i : xblock_obs;
                const int got = u->run(j0 + i, k, sel + i, w + i);
                if (got < k) m = i + got;
            }
        using usedscan_detail::feed;
        int r;
        if (!weclause) r = ifclause ? feed<true, false>(f, c, 0, j0, m, x, w, sel, &stop)
                                    : feed<false, false>(f, c, 0, j0, m, x, w, sel, &stop);
        else r = ifclause ? feed<true, true>(f, c, wvar, j0, m, x, w, sel, &stop)
                          : feed<false, true>(f, c, wvar, j0, m, x, w, sel, &stop);
        if (r) return r;
        if (stop >= 0) return sumwgt_rule(wvar ? xarith::fin(nexum_data(wvar, j0 + stop)) : w[stop]);
        if (poll_break_n(n)) return 1;
    }
    return 0;
}

// ---- the values of a table ---------------------------------------------------------------------------
// The distinct values of a numeric variable entered in its tb_list in the order first met, as
// addnum enters them, and found again in loops without a call: a whole number near zero in its
// own place of a table indexed by value (read from an integer type without converting it), any
// other value through a table of bit patterns of its own. Only a value met for the first time
// goes through the list.
class value_index {
public:
    static constexpr int near_lo = -32768, near_n = 1 << 17;
    // Places that are no value's: skip, an observation a table leaves out, whose place holds the
    // entry `spare` given at construction; far, a value without a place (entry() finds it).
    static constexpr uint32_t skip = near_n, far = near_n + 1;
    // obs: how many observations will be looked up. The tables are cleared for each table made,
    // so a short range (a table in a loop of a program) gets small ones: no table by value under
    // as many observations as it has places, and a table of bit patterns for as many values as
    // the range can hold. spare: an entry beyond the list's, where skip leads. by_value: whether
    // to have a table by value at all.
    value_index(tb_list& list, int64_t obs, int spare = 0, bool by_value = true);
    // The entry of x, first met at observation j: >= 0, or -code after the message when the
    // list is full.
    int entry(double x, int j)
    {
        if (by_value_)
            if (const uint32_t u = near_of(x); u != far) return near_[u] ? near_[u] - 1 : enter(x, j, u, 0, 0);
        return entry_bits(x, j);
    }
    // The place of x: a whole number near zero has one (-0 that of 0), any other value is far.
    template <class V>
    static uint32_t near_of(V x)
    {
#if defined(__SSE2__)
        // One truncation and one comparison back: the truncation gives INT_MIN for a NaN or a
        // value beyond an int, which lands outside the places. Reading one value a record is
        // bound by memory, and fewer steps a record keep more reads in flight.
        if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) {
            int i;
            if constexpr (std::is_same_v<V, float>) i = _mm_cvttss_si32(_mm_set_ss(x));
            else i = _mm_cvttsd_si32(_mm_set_sd(x));
            const uint32_t u = static_cast<uint32_t>(i) - static_cast<uint32_t>(near_lo);
            return u < static_cast<uint32_t>(near_n) && static_cast<V>(i) == x ? u : far;
        }
#endif
        if (!(x >= near_lo && x < near_lo + near_n)) return far;
        const int i = static_cast<int>(x);
        return i == x ? static_cast<uint32_t>(i - near_lo) : far;
    }
    // The place of the value stored as type T at p (an integer type read without converting it).
    template <unsigned char T>
    static uint32_t near_at(const char* p)
    {
        if constexpr (T == nx_byte || T == nx_int || T == nx_long) {
            int32_t n;
            if constexpr (T == nx_byte) n = static_cast<signed char>(*p);
            else if constexpr (T == nx_int) {
                int16_t s;
                std::memcpy(&s, p, 2);
                n = s;
            } else std::memcpy(&n, p, 4);
            const int32_t top = T == nx_byte ? max_nxbyte : T == nx_int ? max_nxint : max_nxlong;
            const uint32_t u = static_cast<uint32_t>(n) - static_cast<uint32_t>(near_lo);
            return n <= top && u < static_cast<uint32_t>(near_n) ? u : far;
        } else if constexpr (T == nx_float) {
            float f;
            std::memcpy(&f, p, 4);
            return near_of(f);
        } else {
            double d;
            std::memcpy(&d, p, 8);
            return near_of(d);
        }
    }
    // The entry at place u (not far) of x, first met at j: as entry(x, j).
    int entry_of(uint32_t u, double x, int j) { return near_[u] ? near_[u] - 1 : enter(x, j, u, 0, 0); }
    // The table by value, for loops that read it themselves: entry + 1 at a place, 0 for a
    // value not met yet (entry_of enters it). Null without one.
    const int32_t* places() const { return by_value_ ? near_.data() : nullptr; }

private:
    int entry_bits(double x, int j)
    {
        const uint64_t bits = std::bit_cast<uint64_t>(x == 0 ? 0.0 : x);
        uint64_t s = (bits * 0x9E3779B97F4A7C15ull) >> shift_;
        while (slots_[s] && keys_[s] != bits) s = (s + 1) & mask_;
        return slots_[s] ? slots_[s] - 1 : enter(x, j, -1, bits, s);
    }
    // Enters a value not met before in the list and in its table: its place in near_ (near >= 0),
    // else at slot of the table of bit patterns. The entry, or -code.
    [[gnu::noinline]] int enter(double x, int j, int64_t near, uint64_t bits, uint64_t slot);
    tb_list& list_;
    std::vector<int32_t> near_;    // entry + 1 of the whole number near_lo + i, 0 none; then skip's
    std::vector<uint64_t> keys_;   // bit patterns (-0 as 0)
    std::vector<int32_t> slots_;   // entry + 1, 0 empty
    bool by_value_ = false;        // near_ is there
    uint64_t mask_ = 0;            // the table of bit patterns holds mask_ + 1 slots
    int shift_ = 0;
};

// A variable over a run of tablescan's as a loop reads it: x[i] where tablescan read it into x,
// else as stored in the records from observation j0 on, the storage type switched in the loop
// (a branch that goes the same way every time).
struct run_col {
    const double* x;
    const char* p = nullptr;
    int64_t width = 0;
    unsigned char type = 0;   // 0: the values are in x
    run_col(const double* buf, int var, int j0) : x(buf)
    {
        if (buf || !var) return;
        const var_cursor c = varcursor(var);
        p = c.base + static_cast<int64_t>(j0 - 1) * c.width;
        width = c.width;
        type = c.type;
    }
    double operator[](int i) const { return type ? nxget(type, p + i * width) : x[i]; }
    // The same for a column known to be of storage type T in the records, with no switch in the
    // loop.
    template <unsigned char T>
    struct of_type {
        const char* p;
        int64_t width;
        double operator[](int i) const { return nxget(T, p + i * width); }
        // every value a whole number or missing: a frequency weight needs no test of it
        static constexpr bool whole = T == nx_byte || T == nx_int || T == nx_long;
    };
    static constexpr bool whole = false;
    // value_index::near_of of the value at i, an integer type read without converting it.
    uint32_t place(int i) const
    {
        const char* at = p + i * width;
        switch (type) {
        case 0: return value_index::near_of(x[i]);
        case nx_byte: return value_index::near_at<nx_byte>(at);
        case nx_int: return value_index::near_at<nx_int>(at);
        case nx_long: return value_index::near_at<nx_long>(at);
        case nx_float: return value_index::near_at<nx_float>(at);
        default: return value_index::near_at<nx_double>(at);
        }
    }
};

// The observations nobs1..nobs2 of a table of the numeric variables vs[0..nv) (nv 1 or 2), a run
// of blocks at a time, through u's if clause and weights (u null: neither): f(j0, n, x, sel, w)
// sees a run, sel[i] whether j0+i is in the if clause and w[i] its weight (there, where there
// are weights) as xeq gives it, or as stored for a weight that is one variable (xeq gives its
// fin()); x[k][i] is the value of vs[k] as nexum_data gives it. With typed, x[k] (w for a
// weight variable) is null where the records lie in sequence over the run and the variable has
// one of the storage types: f reads them in its own loop (run_col), in one pass over the
// records. f returns 0 or a code that ends the scan. u must be free(), so that a run is taken
// whole. A Break ends the scan with 1.
template <class F>
int tablescan(used_obs* u, const int* vs, int nv, bool typed, F&& f)
{
    constexpr int run = 4 * xblock_obs;
    const int wvar = u ? u->column() : 0;
    std::unique_ptr<double[]> buf(new double[3 * run]);
    std::unique_ptr<bool[]> selbuf(new bool[run]);
    double* x[2] = {buf.get(), buf.get() + run};
    double* w = buf.get() + 2 * run;
    bool* sel = selbuf.get();
    for (int j0 = nobs1; j0 <= nobs2; j0 += run) {
        const int n = nobs2 - j0 < run ? nobs2 - j0 + 1 : run;
        if (u && (ifclause || !wvar))
            for (int i = 0; i < n; i += xblock_obs) u->run(j0 + i, n - i < xblock_obs ? n - i : xblock_obs, sel + i, w + i);
        const bool seq = typed && j0 - 1 >= mapdirty;
        double* ws = w;
        if (wvar) {
            const var_cursor cw = varcursor(wvar);
            if (seq && cw.type >= nx_byte) ws = nullptr;
            else read_column(cw, j0, n, w);
        }
        double* xs[2] = {x[0], x[1]};
        for (int k = 0; k < nv; ++k) {
            const var_cursor c = varcursor(vs[k]);
            if (seq && c.type >= nx_byte) xs[k] = nullptr;
            else read_column(c, j0, n, xs[k]);
        }
        if (int rc = f(j0, n, xs, sel, ws)) return rc;
        if (poll_break_n(n)) return 1;
    }
    return 0;
}

// The rule of a table's observation, NV variables side by side: v[k] the values, wt the weight
// (as stored for a weight variable: xeq gives its fin()), in whether it is in the if clause. Wgt
// 1: weights, 2: frequency weights. Most observations take a short road with no call and no
// test that guesses, so that a condition true at random costs no wrong guess: fast() says so
// from the places of the values (value_index::near_of, near_at), and turns them into skip for
// one the if clause leaves out; the others go through obs(), which takes them as tbuse and
// tbadd do.
template <int NV, bool Sel, int Wgt>
struct table_rule {
    using values = std::array<double, NV>;
    using places = std::array<uint32_t, NV>;
    // What obs() says: rc 0 and the entry of each value, -1 when the observation is left out,
    // or a code after its message.
    struct taken {
        int rc;
        std::array<int, NV> e;
    };
    value_index* const* vx;
    bool miss;
    bool tables = true;   // every index has its table by value
    table_rule(value_index* const* v, bool m) : vx(v), miss(m)
    {
        for (int k = 0; k < NV; ++k) tables &= v[k]->places() != nullptr;
    }
    // Whether the observation is out of the if clause or has values with places and a weight
    // that is used as it is (positive and not missing, whole for frequency weights).
    bool fast(places& u, double wt, bool in) const
    {
        bool good = tables;
        for (int k = 0; k < NV; ++k) good &= u[k] != value_index::far;
        if constexpr (Wgt != 0) good &= (wt > 0) & (wt < misval);
        if constexpr (Wgt == 2) good &= ((wt + 0x1p52) - 0x1p52) == wt;
        if constexpr (Sel) {
            good |= !in & tables;
            for (int k = 0; k < NV; ++k) u[k] = in ? u[k] : value_index::skip;
        }
        return good;
    }
    // Observation j as tbuse and tbadd take it.
    [[gnu::noinline]] taken obs(values v, double wt, bool in, int j) const
    {
        taken t{-1, {}};
        if (Sel && !in) return t;
        for (int k = 0; k < NV; ++k)
            if (!miss && v[k] >= misval) return t;
        if constexpr (Wgt != 0)
            if ((t.rc = tbwgt_rule(xarith::fin(wt)))) return t;
        for (int k = 0; k < NV; ++k)
            if ((t.e[k] = vx[k]->entry(v[k], j)) < 0) {
                t.rc = -t.e[k];
                return t;
            }
        t.rc = 0;
        return t;
    }
};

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
