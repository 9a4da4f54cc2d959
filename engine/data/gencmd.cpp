// engine/data/gencmd.cpp: generate and replace, with storage-type promotion and their count lines.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "engine/data/cmdutil.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/expr/runsum.h"
#include "engine/expr/expr_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

int change_vartype(int var, int newtype, int n);
void tmsg(const char* name, int from, int to);

void plural(int count)
{
    spout21(count == 1 ? " " : "s ");
}

void missmsg(int count, int nl)
{
    if (count == 0) return;
    outlev_guard lev(1);
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%d missing value", count);
    spout21(buf);
    plural(count);
    spout21("generated)");
    if (nl) newline();
}

void nvalues(int n)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%d value", n);
    spout21(buf);
    plural(n);
}

void lineends()
{
    spout21(")");
    newline();
}

int chkint(int type) { return type == nx_byte || type == nx_int || type == nx_long; }

int promoted_vartype(int t, double v)
{
    if (t == nx_double || t == nx_float || v >= misval) return t;
    if (v != std::floor(v)) return t == nx_long ? nx_double : nx_float;
    if (std::fabs(v) >= 2147483648.0) return nx_double;
    if (t >= nx_obyte && t <= nx_odouble) return t;
    if (t == nx_byte && v >= -127 && v <= 100) return nx_byte;
    if ((t == nx_byte || t == nx_int) && v >= -32767 && v <= 32740) return nx_int;
    if ((t == nx_byte || t == nx_int || t == nx_long) && v >= -2147483647 && v <= 2147483620) return nx_long;
    return nx_double;
}

int doupnum(int var, int* newtype, double v)
{
    int old = typlist[var - 1];
    int t = promoted_vartype(old, v);
    *newtype = old;
    if (t == old) return 0;
    if (int rc = change_vartype(var, t, nobs)) return rc;
    *newtype = t;
    return 0;
}

int doupstr(int var, int width, int n)
{
    (void)n;
    bool over = width > nx_strmax;
    if (over) width = nx_strmax;
    if (width > typlist[var - 1])
        if (int rc = change_vartype(var, width, nobs)) return rc;
    return over ? -1 : 0;
}

namespace {


// Counts kept across the groups of one by run.
int g_missing;
bool g_explicit, g_autostr;
int r_changes, r_tomiss, r_trunc, r_typemiss;

// Stores v at p in type T and says whether the variable now holds a missing value there: a
// missing result, or a number the type cannot hold (200 in a byte), which is counted with them.
template <unsigned char T> inline bool put_missing(char* p, double v)
{
    nxput(T, p, v);
    return nxget(T, p) >= misval;
}

template <unsigned char T>
[[gnu::flatten]] int put_run(const var_cursor& c, int j0, int n, const double* x)
{
    int missing = 0;   // counted in the same loop: the values are read once
    if (j0 - 1 >= mapdirty) {   // the map is the identity here: records in sequence
        char* p = c.base + static_cast<int64_t>(j0 - 1) * c.width;
        for (int i = 0; i < n; ++i) missing += put_missing<T>(p + i * c.width, x[i]);
        return missing;
    }
    for (int i = 0; i < n; ++i) missing += put_missing<T>(c.at(j0 + i), x[i]);
    return missing;
}

// Stores x[0..n) into observations j0.. of c's variable, as store() does one at a time, and
// returns how many of them are missing there.
int put_block(const var_cursor& c, int j0, int n, const double* x)
{
    switch (c.type) {
    case nx_byte: return put_run<nx_byte>(c, j0, n, x);
    case nx_int: return put_run<nx_int>(c, j0, n, x);
    case nx_long: return put_run<nx_long>(c, j0, n, x);
    case nx_float: return put_run<nx_float>(c, j0, n, x);
    case nx_double: return put_run<nx_double>(c, j0, n, x);
    default: {
        int missing = 0;
        for (int i = 0; i < n; ++i) {
            nxput(c.type, c.at(j0 + i), x[i]);
            missing += nxget(c.type, c.at(j0 + i)) >= misval;
        }
        return missing;
    }
    }
}

// The bytes of 0, 1 and '.' in one storage type: a block of truth values is stored by copying
// them, without converting a double per observation.
struct truth_bytes {
    char b[3][8];
    explicit truth_bytes(unsigned char type)
    {
        std::memset(b, 0, sizeof b);
        nxput(type, b[0], 0.0);
        nxput(type, b[1], 1.0);
        nxput(type, b[2], misval);
    }
};

// Observations j0 .. j0+n-1 of c's variable (W bytes wide) get 1 where val[i], else 0; '.'
// where in is given and in[i] is false. Seq: the map is the identity here.
template <int W, bool Seq>
void put_truth_run(const var_cursor& c, int j0, int n, const bool* in, const bool* val, const truth_bytes& tb)
{
    char* const first = c.base + static_cast<int64_t>(j0 - 1) * c.width;
    for (int i = 0; i < n; ++i) {
        char* p = Seq ? first + i * c.width : c.at(j0 + i);
        const int k = in && !in[i] ? 2 : static_cast<int>(val[i]);
        std::memcpy(p, tb.b[k], W);
    }
}

template <int W>
void put_truth_run(const var_cursor& c, int j0, int n, const bool* in, const bool* val, const truth_bytes& tb)
{
    if (j0 - 1 >= mapdirty) put_truth_run<W, true>(c, j0, n, in, val, tb);
    else put_truth_run<W, false>(c, j0, n, in, val, tb);
}

void put_truth(const var_cursor& c, int j0, int n, const bool* in, const bool* val, const truth_bytes& tb)
{
    switch (c.type) {
    case nx_byte: case nx_obyte: put_truth_run<1>(c, j0, n, in, val, tb); break;
    case nx_int: case nx_oint: put_truth_run<2>(c, j0, n, in, val, tb); break;
    case nx_long: case nx_olong: case nx_float: case nx_ofloat: put_truth_run<4>(c, j0, n, in, val, tb); break;
    default: put_truth_run<8>(c, j0, n, in, val, tb); break;
    }
}


// A float's new value xi stored at p (old: what nxget gave before), counted as change()
// counts it.
inline void float_store(char* p, double old, double xi, int& changes, int& tomiss)
{
    // Compared as stored bits: different bits read as different values except among the
    // missing and NaN patterns, which nxget() folds together, so only there are the values
    // read back and compared.
    uint32_t ob, nb;
    std::memcpy(&ob, p, 4);
    nxput(nx_float, p, xi);
    std::memcpy(&nb, p, 4);
    if (nb == ob) return;
    const bool nmis = !(std::bit_cast<float>(nb) < fltmis);
    if (nmis && !(std::bit_cast<float>(ob) < fltmis)) {
        const double back = nxget(nx_float, p);
        if (std::memcmp(&back, &old, sizeof back) == 0) return;
    }
    ++changes;
    tomiss += nmis;
}

// A float's own value at p with a constant that is not missing (value.raw), where neither the
// value nor the result is missing and the result is a single in range: stored and counted as
// nxget, value, nxput and float_store would, without their tests for the other cases; false,
// with nothing done, for those. The range is tested on the single: a magnitude above 2^-127
// and below 2^127 after rounding means the double was within [2^-127, 2^127) too (rounding
// keeps order and both bounds are singles), where nxput converts plainly; a result rounded
// onto a bound takes the full path.
template <class V>
inline bool float_self_fast(char* p, const V& value, int& changes)
{
    uint32_t ob;
    std::memcpy(&ob, p, 4);
    const float f = std::bit_cast<float>(ob);
    if (!(f < fltmis)) return false;
    const uint32_t nb = std::bit_cast<uint32_t>(static_cast<float>(value.raw(static_cast<double>(f))));
    if ((nb & 0x7FFFFFFFu) - 0x00400001u >= 0x7F000000u - 0x00400001u) return false;
    std::memcpy(p, &nb, 4);
    changes += nb != ob;
    return true;
}

// replace's change of the observations of j0.. that sel marks, for storage type T, counted as
// change() in replace counts them, in one pass: the mask read, the old value read, the new one
// (value(i, old)) compared with it and stored where it differs. Stops before the first
// observation whose value needs a wider type (when promoting), leaves that value in *stop and
// returns how many it has done. Seq: the map is the identity here, the records walked in sequence.
// Flattened: the reads and stores must inline, so that the storage type folds away.
template <unsigned char T, bool Seq, class V>
[[gnu::flatten]] int replace_typed(const var_cursor& c, int j0, int n, const bool* sel, V value, bool promote, double* stop)
{
    // The counts stay in registers during the loop (a store through a char pointer could
    // otherwise be taken for a write to them).
    int changes = 0, tomiss = 0, trunc = 0, typemiss = 0;
    char* const first = c.base + static_cast<int64_t>(j0 - 1) * c.width;
    int i = 0;
    bool plain = false;
    if constexpr (T == nx_float && requires { V::op; }) plain = value.plain();
    for (; i < n; ++i) {
        if (!sel[i]) continue;
        char* p = Seq ? first + i * c.width : c.at(j0 + i);
        if constexpr (T == nx_float && requires { V::op; }) {
            if (plain && float_self_fast(p, value, changes)) [[likely]] continue;
        }
        const double old = nxget(T, p);
        const double xi = value(i, old);
        if constexpr (T == nx_float) {
            float_store(p, old, xi, changes, tomiss);
        } else {
            if (std::memcmp(&xi, &old, sizeof xi) == 0) continue;
            if constexpr (T != nx_double)
                if (promote && promoted_vartype(T, xi) != T) {
                    *stop = xi;
                    break;
                }
            nxput(T, p, xi);
            ++changes;
            tomiss += xi >= misval;
            if constexpr (T != nx_double) {
                double back = nxget(T, p);
                if (back != xi && !(back >= misval && xi >= misval && back == xi)) {
                    if (back >= misval && xi < misval) {
                        ++typemiss;
                        ++tomiss;
                    } else if (back < misval) {
                        ++trunc;
                    }
                }
            }
        }
    }
    r_changes += changes;
    r_tomiss += tomiss;
    r_trunc += trunc;
    r_typemiss += typemiss;
    return i;
}

// The new values of a replace: a block of them (x[i]), one for all (x[0]), or "v op k" of the
// variable's own old value, read, computed and stored in the same loop.
struct from_block {
    const double* x;
    double operator()(int i, double) const { return x[i]; }
};
struct from_const {
    double x;
    double operator()(int, double) const { return x; }
};
template <char Op>
struct from_self {
    static constexpr char op = Op;
    double k;
    double operator()(int, double old) const
    {
        const double r = xarith::apply<Op>(old, k);
        return std::fabs(r) <= max_nxdouble ? r : xarith::fin(r);   // fin()'s full test only off the numbers
    }
    // With k not missing (and not a zero divisor), a value that is not missing gives the
    // plain operation: xarith::apply without its tests.
    bool plain() const { return !xarith::mis(k) && (Op != '/' || k != 0); }
    double raw(double a) const
    {
        if constexpr (Op == '+') return a + k;
        else if constexpr (Op == '-') return a - k;
        else if constexpr (Op == '*') return a * k;
        else return a / k;
    }
};

// f.template operator()<Op>(args...) for the arithmetic operator op ('/' for any other).
template <class F, class... A>
decltype(auto) with_op(char op, F& f, A... args)
{
    switch (op) {
    case '+': return f.template operator()<'+'>(args...);
    case '-': return f.template operator()<'-'>(args...);
    case '*': return f.template operator()<'*'>(args...);
    default: return f.template operator()<'/'>(args...);
    }
}

// replace_typed of a float's own value with a constant that is not missing (value.plain()),
// every observation of j0 .. j0+n-1 selected: one loop with no mask and no promotion (a float
// stays a float). Seq as above.
template <bool Seq, class V>
[[gnu::flatten]] void replace_float_self(const var_cursor& c, int j0, int n, V value)
{
    int changes = 0, tomiss = 0;
    char* const first = c.base + static_cast<int64_t>(j0 - 1) * c.width;
    for (int i = 0; i < n; ++i) {
        char* p = Seq ? first + i * c.width : c.at(j0 + i);
        if (float_self_fast(p, value, changes)) [[likely]] continue;
        const double old = nxget(nx_float, p);
        float_store(p, old, value(i, old), changes, tomiss);
    }
    r_changes += changes;
    r_tomiss += tomiss;
}

template <unsigned char T, class V>
int replace_typed(const var_cursor& c, int j0, int n, const bool* sel, V value, bool promote, double* stop)
{
    return j0 - 1 >= mapdirty ? replace_typed<T, true>(c, j0, n, sel, value, promote, stop)
                              : replace_typed<T, false>(c, j0, n, sel, value, promote, stop);
}

// The typed loop for variable v's present type; 0 (nothing done) for the old types, which
// take change() one at a time (*stop then gets the first observation's new value).
template <class V>
int replace_run(int v, int j0, int n, const bool* sel, V value, bool promote, double* stop)
{
    var_cursor c = varcursor(v);
    switch (c.type) {
    case nx_byte: return replace_typed<nx_byte>(c, j0, n, sel, value, promote, stop);
    case nx_int: return replace_typed<nx_int>(c, j0, n, sel, value, promote, stop);
    case nx_long: return replace_typed<nx_long>(c, j0, n, sel, value, promote, stop);
    case nx_float: return replace_typed<nx_float>(c, j0, n, sel, value, promote, stop);
    case nx_double: return replace_typed<nx_double>(c, j0, n, sel, value, promote, stop);
    default: *stop = value(0, nexum_data(v, j0)); return 0;
    }
}

// A value source seen from observation i of its block on.
template <class V>
V shifted(V value, int) { return value; }
inline from_block shifted(from_block value, int i) { return from_block{value.x + i}; }

// replace_run over observations j0 .. j0+n-1, each observation it stops at going through
// change (which promotes; the loop then resumes in the new type).
template <class V, class Change>
void replace_block(int v, int j0, int n, const bool* sel, V value, bool promote, Change&& change)
{
    for (int i = 0; i < n;) {
        double stop = 0;
        i += replace_run(v, j0 + i, n - i, sel + i, shifted(value, i), promote, &stop);
        if (i < n && sel[i]) change(j0 + i, stop);
        ++i;
    }
}

// sum(variable) (src, with the sum acc it carries) over observations nobs1 .. nobs2 into the
// double variable v, read, added and stored in one loop a block, as the block program's values
// stored block by block would be: put(p, s, a, b) stores sum s at record p and counts it in a
// and b, which are added to *na and *nb (the counts stay in registers during the loop, where
// a store through a char pointer could be taken for a write to them). False, with nothing
// done, for a summed variable of an old storage type.
template <class Put>
bool sum_pass(int src, double* acc, int v, Put&& put, int* na, int* nb)
{
    const var_cursor s = varcursor(src), d = varcursor(v);
    auto each = [&]<unsigned char T>() {
        for (int j0 = nobs1; j0 <= nobs2; j0 += xblock_obs) {
            if (poll_break()) break;
            const int n = nobs2 - j0 + 1 < xblock_obs ? nobs2 - j0 + 1 : xblock_obs;
            int a = 0, b = 0;
            if (j0 - 1 >= mapdirty) {
                char* q = d.base + static_cast<int64_t>(j0 - 1) * d.width;
                outz = running_sum<T, true>(s, nullptr, j0, n, nobs1, acc, [&](int i, double x) { put(q + i * d.width, x, a, b); });
            } else {
                outz = running_sum<T, false>(s, nullptr, j0, n, nobs1, acc, [&](int i, double x) { put(d.at(j0 + i), x, a, b); });
            }
            *na += a;
            *nb += b;
        }
    };
    switch (s.type) {
    case nx_byte: each.template operator()<nx_byte>(); return true;
    case nx_int: each.template operator()<nx_int>(); return true;
    case nx_long: each.template operator()<nx_long>(); return true;
    case nx_float: each.template operator()<nx_float>(); return true;
    case nx_double: each.template operator()<nx_double>(); return true;
    default: return false;
    }
}

}  // namespace

int gen()
{
    if (byvar <= 1) {
        // A clause keyword as the new name would end the varlist before it: say it is reserved.
        tok_position at;
        stattok(&at);
        std::string name = gettok(prsestd);
        if (cvtype(name.c_str()) || name == "str") name = gettok(prsestd);
        const bool assigned = std::strcmp(gettok(prsestd), "=") == 0;
        resettok(&at);
        if (assigned && iskeyword_name(name.c_str())) return chkreskeywrds(name.c_str());
        g_explicit = g_autostr = false;
        const char* t = gettok(prsestd);
        if (std::strcmp(t, "str") == 0) {
            if (std::strcmp(gettok(prsestd), "=") != 0) {
                g_autostr = g_explicit = true;
                ungettok();
            } else {
                // "str" names the variable: read it again as the list.
                ungettok();
                pushtok("str");
            }
        } else {
            if (cvtype(t)) g_explicit = true;
            ungettok();
        }
    }
    wable = 1;
    wprogtype = 3;
    vexists = 0;
    vable = 1;
    byable = 0;
    if (int rc = parse()) return rc;
    if (lnvar < 1) return error(102);
    if (lnvar > 1) return error(103);
    int v = varlist_vr[0];
    bool strexp = wepgm.type == 1;
    if (byvar <= 1) {
        if (g_autostr || (!g_explicit && strexp && vernum >= 800)) {
            std::string name(varlist[v - 1]);
            --nvar;
            if (int rc = addvar(name.c_str(), 1)) return rc;
            v = nvar;
            varlist_vr[0] = v;
            g_autostr = true;
        }
    }
    if (isstrtype(typlist[v - 1]) != strexp) return error(109);
    // A new string variable starts empty everywhere: a widening copies every observation,
    // including those not computed yet, and a save writes every byte of each slot.
    if (strexp && byvar <= 1)
        for (int j = 1; j <= nobs; ++j) sstore(v, j, "");
    s_updata(v);
    bool report = s_outlev <= 2;
    if (byvar <= 1) g_missing = 0;
    if (!byvar) {
        for (int j = 1; j < nobs1; ++j) {
            if (strexp) sstore(v, j, "");
            else store(v, j, misval);
        }
        for (int j = nobs2 + 1; j <= nobs; ++j) {
            if (strexp) sstore(v, j, "");
            else store(v, j, misval);
        }
        g_missing = (nobs1 - 1) + (nobs - nobs2);
    }
    if (!strexp) {
        var_cursor c = varcursor(v);
        // The block programs cost more to set up than a group of a few observations under by
        // takes one at a time.
        std::optional<xblock_pass> pass;
        if (!byvar || nobs2 - nobs1 >= 8) pass.emplace(v);
        int sv, unused = 0;
        double* acc;
        if (pass && pass->ok() && !ifclause && c.type == nx_double && pass->value.sum_of(&sv, &acc) &&
            sum_pass(
                sv, acc, v,
                [](char* p, double x, int& missing, int&) {
                    std::memcpy(p, &x, 8);
                    missing += x >= misval;
                },
                &g_missing, &unused)) {
            // sum(x) into a double: read, added and stored in one loop
        } else if (pass && pass->ok()) {
            xblock_pass& bp = *pass;
            const bool truth = bp.value.truth();
            const truth_bytes tb(c.type);
            bool in[xblock_obs], val[xblock_obs];
            double x[xblock_obs];
            // A value the same at every observation (x[_N]/_N) is evaluated once.
            const bool once = !ifclause && bp.value.uniform();
            for (int j0 = nobs1; j0 <= nobs2; j0 += xblock_obs) {
                if (poll_break()) break;
                const int n = nobs2 - j0 + 1 < xblock_obs ? nobs2 - j0 + 1 : xblock_obs;
                // A value that is only ever 0 or 1 is stored from its truth, with no row of
                // doubles between: what bp.run() does where it evaluates the whole block.
                if (truth && (!ifclause || (j0 - 1 >= mapdirty && bp.value.cheap()))) {
                    if (ifclause) g_missing += n - bp.cond.select_seq(j0, n, in);
                    bp.value.select_seq(j0, n, val);
                    put_truth(c, j0, n, ifclause ? in : nullptr, val, tb);
                    continue;
                }
                if (!once) {
                    bp.run(j0, n, in, x);
                } else if (j0 == nobs1) {
                    bp.value.run_seq(j0, 1, x);
                    std::fill(x + 1, x + xblock_obs, x[0]);
                }
                g_missing += put_block(c, j0, n, x);
            }
        } else {
            for (int j = nobs1; j <= nobs2; ++j) {
                if (poll_break()) break;
                double x = selobs(j) ? xeq(&wepgm, j) : misval;
                nxput(c.type, c.at(j), x);
                if (nxget(c.type, c.at(j)) >= misval) ++g_missing;
            }
        }
    } else {
        char buf[strslot];
        bool widen = g_autostr;
        for (int j = nobs1; j <= nobs2; ++j) {
            if (poll_break()) break;
            if (!selobs(j)) {
                sstore(v, j, "");
                ++g_missing;
                continue;
            }
            sxeq(&wepgm, j, buf);
            int len = static_cast<int>(std::strlen(buf));
            if (len == 0) ++g_missing;
            if (widen && len > typlist[v - 1]) {
                int rc = doupstr(v, len, nobs);
                if (rc > 0) return rc;
                if (rc < 0) widen = false;
            }
            sstore(v, j, buf);
        }
    }
    if (stopflag) return 1;
    i_nvar = nvar;
    if (byvar && !lastby) return 0;
    if (report) missmsg(g_missing, 1);
    return 0;
}

int replace()
{
    vable = 1;
    wable = 1;
    wprogtype = 3;
    byable = 0;
    opable = 0;
    if (int rc = parse()) return rc;
    if (lnvar > 1) return error(103);
    if (byvar) resetopt();
    int promote = findopt("promote", 1, vernum > 319);
    if (int rc = chkopt()) return rc;
    int v = varlist_vr[0];
    bool strexp = wepgm.type == 1;
    if (isstrtype(typlist[v - 1]) != strexp) return error(109);
    if (byvar <= 1) r_changes = r_tomiss = r_trunc = r_typemiss = 0;
    int oldtype = typlist[v - 1];
    int finalrc = 0;
    bool report = s_outlev <= 2;
    if (strexp) {
        char nb[strslot], ob[strslot];
        for (int j = nobs1; j <= nobs2; ++j) {
            if (poll_break()) break;
            if (!selobs(j)) continue;
            sxeq(&wepgm, j, nb);
            if (std::strcmp(nb, snexum_data(v, j, ob)) == 0) continue;
            int len = static_cast<int>(std::strlen(nb));
            if (promote && len > typlist[v - 1]) {
                int rc = doupstr(v, len, nobs);
                if (rc > 0) {
                    promote = 0;
                    finalrc = 903;
                } else if (rc < 0) {
                    promote = 0;
                }
            }
            safe_sstore(v, j, nb);
            if (std::strcmp(snexum_data(v, j, ob), nb) != 0) ++r_trunc;
            ++r_changes;
        }
    } else {
        // One observation's change, its counts and any promotion; the same for both passes.
        auto change = [&](int j, double x) {
            int t = typlist[v - 1];
            double old = nexum_data(v, j);
            if (t == nx_float) {
                store(v, j, x);
                double back = nexum_data(v, j);
                if (std::memcmp(&back, &old, sizeof back) == 0) return;
                ++r_changes;
                if (back >= misval) ++r_tomiss;
                return;
            }
            if (std::memcmp(&x, &old, sizeof x) == 0) return;
            store(v, j, x);
            if (t != nx_double && promote) {
                int nt;
                if (doupnum(v, &nt, x) != 0) {
                    promote = 0;
                    finalrc = 903;
                } else if (nt != t) {
                    t = nt;
                    store(v, j, x);
                }
            }
            ++r_changes;
            if (x >= misval) ++r_tomiss;
            if (chkint(t)) {
                double back = nexum_data(v, j);
                if (back != x && !(back >= misval && x >= misval && back == x)) {
                    if (back >= misval && x < misval) {
                        ++r_typemiss;
                        ++r_tomiss;
                    } else if (back < misval) {
                        ++r_trunc;
                    }
                }
            }
        };
        xblock_pass bp(v);
        double lit;
        int src, sv;
        double* acc;
        char op;
        if (bp.ok() && ifclause && bp.value.literal(&lit)) {
            // A constant under an if clause: the condition's mask for each block, then the
            // constant stored through it in one pass.
            bool sel[xblock_obs];
            for (int j0 = nobs1; j0 <= nobs2; j0 += xblock_obs) {
                if (poll_break()) break;
                const int n = nobs2 - j0 + 1 < xblock_obs ? nobs2 - j0 + 1 : xblock_obs;
                if (!bp.cond.select_seq(j0, n, sel)) continue;
                outz = lit;   // as evaluating the value last leaves it
                replace_block(v, j0, n, sel, from_const{lit}, promote != 0, change);
            }
        } else if (bp.ok() && bp.value.arith_literal(&src, &op, &lit) && src == v) {
            // The variable's own value with a constant (z + 1000): read, computed, compared and
            // stored in one typed loop. Where bp.run() would evaluate only the selected
            // observations (an if clause, the map not the identity) the block path stays.
            bool sel[xblock_obs];
            double x[xblock_obs];
            auto self = [&]<char Op>(int j0, int n) {
                const from_self<Op> value{lit};
                if (ifclause && j0 - 1 < mapdirty) {
                    bp.run(j0, n, sel, x);
                    replace_block(v, j0, n, sel, from_block{x}, promote != 0, change);
                    return;
                }
                if (ifclause) bp.cond.select_seq(j0, n, sel);
                else std::fill(sel, sel + n, true);
                outz = xarith::apply<Op>(nexum_data(v, j0 + n - 1), lit);   // as bp.run() leaves it
                replace_block(v, j0, n, sel, value, promote != 0, change);
            };
            // A float, every observation selected and a constant that is not missing: its own
            // loop over runs of many blocks, with no mask (a float is never promoted).
            auto float_self = [&]<char Op>() {
                const from_self<Op> value{lit};
                if (ifclause || typlist[v - 1] != nx_float || !value.plain()) return false;
                constexpr int run = 64 * xblock_obs;
                const var_cursor c = varcursor(v);
                for (int j0 = nobs1; j0 <= nobs2; j0 += run) {
                    if (poll_break_n(run / xblock_obs)) break;
                    const int n = nobs2 - j0 + 1 < run ? nobs2 - j0 + 1 : run;
                    outz = xarith::apply<Op>(nexum_data(v, j0 + n - 1), lit);   // as bp.run() leaves it
                    if (j0 - 1 >= mapdirty) replace_float_self<true>(c, j0, n, value);
                    else replace_float_self<false>(c, j0, n, value);
                }
                return true;
            };
            const bool done = with_op(op, float_self);
            for (int j0 = nobs1; !done && j0 <= nobs2; j0 += xblock_obs) {
                if (poll_break()) break;
                const int n = nobs2 - j0 + 1 < xblock_obs ? nobs2 - j0 + 1 : xblock_obs;
                with_op(op, self, j0, n);
            }
        } else if (bp.ok() && !ifclause && typlist[v - 1] == nx_double && bp.value.sum_of(&sv, &acc) &&
                   sum_pass(
                       sv, acc, v,
                       [](char* p, double x, int& changes, int& tomiss) {
                           // as replace_typed counts a double's change
                           if (std::memcmp(p, &x, 8) == 0) return;
                           std::memcpy(p, &x, 8);
                           ++changes;
                           tomiss += x >= misval;
                       },
                       &r_changes, &r_tomiss)) {
            // sum(x) into a double: read, added, compared and stored in one loop
        } else if (bp.ok() && !ifclause && bp.value.uniform() && nobs1 <= nobs2) {
            // A value the same at every observation (x[_N]/_N): evaluated once (as each block
            // would leave outz), then stored as a constant. A subscript _N of the variable
            // itself reads the last observation, which is written last.
            double one;
            bp.value.run_seq(nobs1, 1, &one);
            bool all[xblock_obs];
            std::fill(all, all + xblock_obs, true);
            for (int j0 = nobs1; j0 <= nobs2; j0 += xblock_obs) {
                if (poll_break()) break;
                const int n = nobs2 - j0 + 1 < xblock_obs ? nobs2 - j0 + 1 : xblock_obs;
                replace_block(v, j0, n, all, from_const{one}, promote != 0, change);
            }
        } else if (bp.ok()) {
            bp.each(nobs1, nobs2, [&](int j0, int n, bool* sel, double* x) {
                // The type's own loop runs until an observation needs promotion; that one
                // goes through change(), which promotes, and the loop resumes in the new type.
                replace_block(v, j0, n, sel, from_block{x}, promote != 0, change);
            });
        } else {
            for (int j = nobs1; j <= nobs2; ++j) {
                if (poll_break()) break;
                if (selobs(j)) change(j, xeq(&wepgm, j));
            }
        }
    }
    if (r_changes) {
        s_updata(v);
        chksort();
    }
    if (report && (!byvar || lastby)) {
        outlev_guard lev(1);
        int nt = typlist[v - 1];
        if (nt != oldtype && (!isstrtype(nt) || nt > oldtype)) tmsg(varlist[v - 1], oldtype, nt);
        c_outlev = 1;
        char buf[64];
        std::snprintf(buf, sizeof buf, "(%d real change", r_changes);
        spout21(buf);
        plural(r_changes);
        spout21("made");
        if (r_tomiss) {
            std::snprintf(buf, sizeof buf, ", %d to missing", r_tomiss);
            spout21(buf);
        }
        lineends();
        if (r_trunc) {
            nvalues(r_trunc);
            spout21("truncated");
            spout21(" because of storage type)");
            newline();
        }
        if (r_typemiss) {
            nvalues(r_typemiss);
            spout21("changed to missing");
            spout21(" because of storage type)");
            newline();
        }
    }
    if (finalrc) return finalrc;
    // A Break leaves the values replaced so far, and says so: the data are half done.
    return stopflag ? 1 : 0;
}
