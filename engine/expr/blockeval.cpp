// engine/expr/blockeval.cpp: the evaluator run over a block of observations at once.
// Each stack entry is a row of xblock_obs values, one per observation of the block, and each
// instruction is one loop over its row(s): the dispatch is paid once a block, not once a value,
// and the simple loops vectorise. Leaves are gathered from the records with the storage type
// switched once. The value of every operation comes from the same rows (evalops.h) as the
// one-observation evaluator, so both give the same bits; a program with anything outside
// those rows (strings, matrices, sums, state, random numbers other than one uniform draw) is
// refused at planning and the caller keeps the one-observation path. One draw of the uniform
// generator per observation comes out in the same order a block at a time: a row of draws,
// one for each observation of the block in turn; a running sum (sum()) goes through the
// block's observations in turn likewise.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/data/data.h"
#include "engine/expr/evalops.h"
#include "engine/expr/runsum.h"
#include "engine/interp/interp_state.h"
#include "engine/parse/parse_state.h"

namespace {
constexpr int B = xblock_obs;

// seq > 0: the block is observations seq, seq+1, ... (n of them) whose records lie in
// sequence (the map is the identity there), so the map is not read; lanes past n repeat the
// last value, as they repeat the last observation otherwise.
// Flattened: the reads must inline, so that the storage type folds away in each copy.
template <unsigned char T>
[[gnu::flatten]] void gather(const var_cursor& c, const int* js, int seq, int n, double* r)
{
    if (seq > 0) {
        const char* p = c.base + static_cast<int64_t>(seq - 1) * c.width;
        for (int i = 0; i < n; ++i) r[i] = nxget(T, p + i * c.width);
        std::fill(r + n, r + B, r[n - 1]);
        return;
    }
    for (int i = 0; i < B; ++i) r[i] = nxget(T, c.at(js[i]));
}

// sum(variable) for a block: the sums into out, the last before fin() returned.
template <unsigned char T>
double sum_var(const var_cursor& c, const int* js, int seq, int n, int first, double* acc, double* out)
{
    const auto put = [out](int i, double s) { out[i] = s; };
    return seq > 0 ? running_sum<T, true>(c, js, seq, n, first, acc, put)
                   : running_sum<T, false>(c, js, 0, n, first, acc, put);
}

double sum_var(int v, const int* js, int seq, int n, int first, double* acc, double* out)
{
    var_cursor c = varcursor(v);
    switch (c.type) {
    case nx_byte: return sum_var<nx_byte>(c, js, seq, n, first, acc, out);
    case nx_int: return sum_var<nx_int>(c, js, seq, n, first, acc, out);
    case nx_long: return sum_var<nx_long>(c, js, seq, n, first, acc, out);
    case nx_float: return sum_var<nx_float>(c, js, seq, n, first, acc, out);
    case nx_double: return sum_var<nx_double>(c, js, seq, n, first, acc, out);
    case nx_obyte: return sum_var<nx_obyte>(c, js, seq, n, first, acc, out);
    case nx_oint: return sum_var<nx_oint>(c, js, seq, n, first, acc, out);
    case nx_olong: return sum_var<nx_olong>(c, js, seq, n, first, acc, out);
    case nx_ofloat: return sum_var<nx_ofloat>(c, js, seq, n, first, acc, out);
    case nx_odouble: return sum_var<nx_odouble>(c, js, seq, n, first, acc, out);
    default: return sum_var<0>(c, js, seq, n, first, acc, out);
    }
}

void gather_var(int v, const int* js, int seq, int n, double* r)
{
    var_cursor c = varcursor(v);
    switch (c.type) {
    case nx_byte: gather<nx_byte>(c, js, seq, n, r); break;
    case nx_int: gather<nx_int>(c, js, seq, n, r); break;
    case nx_long: gather<nx_long>(c, js, seq, n, r); break;
    case nx_float: gather<nx_float>(c, js, seq, n, r); break;
    case nx_double: gather<nx_double>(c, js, seq, n, r); break;
    case nx_obyte: gather<nx_obyte>(c, js, seq, n, r); break;
    case nx_oint: gather<nx_oint>(c, js, seq, n, r); break;
    case nx_olong: gather<nx_olong>(c, js, seq, n, r); break;
    case nx_ofloat: gather<nx_ofloat>(c, js, seq, n, r); break;
    case nx_odouble: gather<nx_odouble>(c, js, seq, n, r); break;
    default: std::fill(r, r + B, misval); break;
    }
}

// out[i] = fin(r[i]) for the n results of a block. Nearly every block holds only numbers and
// `.`, which fin() leaves alone: one cheap loop finds whether any value is something else, and
// only such a block takes fin()'s full test; the others are copied.
void finish_row(const double* r, int n, double* out)
{
    double other = 0;   // a double, so that the loop vectorises
    for (int i = 0; i < n; ++i)
        other = (int{std::fabs(r[i]) <= max_nxdouble} | int{r[i] == misval}) != 0 ? other : 1.0;
    if (other != 0)
        for (int i = 0; i < n; ++i) out[i] = xarith::fin(r[i]);
    else
        std::copy(r, r + n, out);
}
}  // namespace

xblock::xblock(compiled_expression* rec, int target) : rec_(rec)
{
    if (!rec || rec->type != 0 || rec->matwk || rec->lastw < 0 || rec->lastw >= maxpgm) return;
    int d = 0, deepest = 0, last = 0;
    bool in_missing = false;
    int back[3] = {-1, -1, -1};   // where the three operations before this one start
    // The subscript the operations just before op_varsub leave on top: _N, _n, _n + 1 or _n + a
    // literal that is not negative, that is an observation at or after the one being written.
    auto forward = [&] {
        auto op_at = [&](int k) { return back[k] >= 0 ? rec->pgm[back[k]] : -1; };
        if (op_at(0) == op_N || op_at(0) == op_n) return true;
        if (op_at(0) != op_add || op_at(2) != op_n) return false;
        if (op_at(1) == op_cons) return true;
        return op_at(1) == op_lit && !(systak[rec->pgm[back[1] + 1] - 1] < 0);
    };
    for (int i = 0; i <= rec->lastw;) {
        const int at = i;
        const int op = rec->pgm[i++];
        last = op;
        if (i + opcode_operands(op) > rec->lastw + 1) return;   // an operand past the end
        const int k = opcode_operands(op) > 0 ? rec->pgm[i] : 0;
        int pops, pushes = 1;
        switch (op) {
        case op_lit: case op_var: case op_n: case op_N: case op_cons: pops = 0; break;
        case op_varsub:
            // Another observation of the variable being written depends on the order of the
            // pass, unless it is one not yet written: the block's values are all taken before
            // any is stored, as each observation's is before its own store.
            if (k == target && !forward()) return;
            if (back[0] >= 0 && rec->pgm[back[0]] == op_N) at_last_.push_back(at);
            pops = 1;
            break;
        case op_dup: pops = 1; pushes = 2; break;
        case op_mstart:
            if (in_missing) return;   // the one flag of missing() does not nest
            in_missing = true;
            pops = pushes = 0;
            break;
        case op_mnum: if (!in_missing) return; pops = 1; pushes = 0; break;
        case op_mend: if (!in_missing) return; in_missing = false; pops = 0; break;
        case op_group: pops = 1; break;
        case op_uniform:
            if (draws_) return;
            draws_ = true;
            pops = 0;
            break;
        case op_sum:
            if (k < 1 || k > maxsums) return;
            pops = 1;
            break;
        case op_round: if (k != 1 && k != 2) return; pops = k; break;
#define NX_PLAN(name, value) case name:
        NX_PURE1(NX_PLAN) pops = 1; break;
        NX_PURE2(NX_PLAN) pops = 2; break;
        NX_PURE3(NX_PLAN) pops = 3; break;
        NX_PURE4(NX_PLAN) pops = 4; break;
        NX_PURE6(NX_PLAN) pops = 6; break;
        NX_PUREK(NX_PLAN) if (k < 1 || k > 255) return; pops = k; break;
#undef NX_PLAN
        default: return;
        }
        switch (op) {
        case op_var: case op_n: case op_group: case op_uniform: case op_sum: uniform_ = false; break;
        case op_varsub: if (at_last_.empty() || at_last_.back() != at) uniform_ = false; break;
        default: break;
        }
        switch (op) {
        case op_lit: case op_var: case op_n: case op_N: case op_cons: case op_dup:
        case op_mstart: case op_mnum: case op_mend: case op_not: case op_neg: case op_abs:
        case op_or: case op_and: case op_eq: case op_ne: case op_ge: case op_le: case op_lt: case op_gt:
        case op_add: case op_sub: case op_mul: case op_div: break;
        default: cheap_ = false; break;
        }
        i += opcode_operands(op);
        back[2] = back[1];
        back[1] = back[0];
        back[0] = at;
        if (d < pops) return;
        d += pushes - pops;
        deepest = std::max(deepest, d);
    }
    if (d != 1 || in_missing) return;
    depth_ = deepest;
    stack_.assign(static_cast<size_t>(deepest) * B, 0.0);
    ok_ = true;
    switch (last) {
    case op_not: case op_or: case op_and: case op_eq: case op_ne: case op_ge: case op_le: case op_lt: case op_gt:
        truth_ = true;
        break;
    default: break;
    }
    // A running sum of a variable (sum(x)) is read, added and finished in one loop.
    sumvar_ = rec->lastw == 3 && rec->pgm[0] == op_var && rec->pgm[2] == op_sum;
    // A variable compared with a literal (x > 50, the usual condition) runs as one loop.
    if (rec->lastw == 4 && rec->pgm[0] == op_var && rec->pgm[2] == op_lit) {
        switch (rec->pgm[4]) {
#define NX_PLAN(name, value) case name:
        NX_PURE2(NX_PLAN) binlit_ = rec->pgm[4]; break;
#undef NX_PLAN
        default: break;
        }
        switch (binlit_) {
        case op_eq: case op_ne: case op_ge: case op_le: case op_lt: case op_gt: cmplit_ = binlit_; binlit_ = 0; break;
        default: break;
        }
    }
}

namespace {
template <class C>
void compare_row(const double* x, double k, bool modern, int n, double* out, C cmp)
{
    for (int i = 0; i < n; ++i) out[i] = cmp(x[i], k, modern);
}
}  // namespace

void xblock::run(const int* js, int n, double* out) { run_(js, n, 0, out); }

void xblock::run_seq(int j0, int n, double* out)
{
    if (n <= 0) return;
    int js[B];
    for (int i = 0; i < n; ++i) js[i] = j0 + i;
    run_(js, n, j0 - 1 >= mapdirty ? j0 : 0, out);
}

namespace {
// Values of c's variable at observations j0 .. j0+n-1 (records in sequence) that cmp against k
// gives as true; *last gets the last comparison's value.
template <unsigned char T, class C>
[[gnu::flatten]] int count_cmp(const var_cursor& c, int j0, int n, double k, bool modern, C cmp, double* last)
{
    const char* p = c.base + static_cast<int64_t>(j0 - 1) * c.width;
    int hits = 0;
    for (int i = 0; i < n; ++i) hits += cmp(nxget(T, p + i * c.width), k, modern) != 0.0;
    *last = cmp(nxget(T, p + static_cast<int64_t>(n - 1) * c.width), k, modern);
    return hits;
}

template <class C>
int count_cmp(int v, int j0, int n, double k, bool modern, C cmp, double* last)
{
    const var_cursor c = varcursor(v);
    switch (c.type) {
    case nx_byte: return count_cmp<nx_byte>(c, j0, n, k, modern, cmp, last);
    case nx_int: return count_cmp<nx_int>(c, j0, n, k, modern, cmp, last);
    case nx_long: return count_cmp<nx_long>(c, j0, n, k, modern, cmp, last);
    case nx_float: return count_cmp<nx_float>(c, j0, n, k, modern, cmp, last);
    case nx_double: return count_cmp<nx_double>(c, j0, n, k, modern, cmp, last);
    case nx_obyte: return count_cmp<nx_obyte>(c, j0, n, k, modern, cmp, last);
    case nx_oint: return count_cmp<nx_oint>(c, j0, n, k, modern, cmp, last);
    case nx_olong: return count_cmp<nx_olong>(c, j0, n, k, modern, cmp, last);
    case nx_ofloat: return count_cmp<nx_ofloat>(c, j0, n, k, modern, cmp, last);
    case nx_odouble: return count_cmp<nx_odouble>(c, j0, n, k, modern, cmp, last);
    default: return -1;
    }
}
}  // namespace

namespace {
// Observations j0 .. j0+n-1 of c's variable (records in sequence) compared with k, into sel;
// how many are true.
template <unsigned char T, class C>
[[gnu::flatten]] int select_cmp(const var_cursor& c, int j0, int n, double k, bool modern, C cmp, bool* sel)
{
    const char* p = c.base + static_cast<int64_t>(j0 - 1) * c.width;
    int hits = 0;
    for (int i = 0; i < n; ++i) {
        const bool s = cmp(nxget(T, p + i * c.width), k, modern) != 0.0;
        sel[i] = s;
        hits += s;
    }
    return hits;
}

template <class C>
int select_cmp(int v, int j0, int n, double k, bool modern, C cmp, bool* sel)
{
    const var_cursor c = varcursor(v);
    switch (c.type) {
    case nx_byte: return select_cmp<nx_byte>(c, j0, n, k, modern, cmp, sel);
    case nx_int: return select_cmp<nx_int>(c, j0, n, k, modern, cmp, sel);
    case nx_long: return select_cmp<nx_long>(c, j0, n, k, modern, cmp, sel);
    case nx_float: return select_cmp<nx_float>(c, j0, n, k, modern, cmp, sel);
    case nx_double: return select_cmp<nx_double>(c, j0, n, k, modern, cmp, sel);
    case nx_obyte: return select_cmp<nx_obyte>(c, j0, n, k, modern, cmp, sel);
    case nx_oint: return select_cmp<nx_oint>(c, j0, n, k, modern, cmp, sel);
    case nx_olong: return select_cmp<nx_olong>(c, j0, n, k, modern, cmp, sel);
    case nx_ofloat: return select_cmp<nx_ofloat>(c, j0, n, k, modern, cmp, sel);
    case nx_odouble: return select_cmp<nx_odouble>(c, j0, n, k, modern, cmp, sel);
    default: return -1;
    }
}
}  // namespace

namespace {
// Observations j0 .. j0+n-1 of t's variable (records in sequence), tested as stored, into sel:
// no conversion to double and no branch on the outcome. How many are true.
template <unsigned char T>
int select_int(const var_cursor& c, int j0, int n, const xblock::int_test& t, bool* sel)
{
    const char* p = c.base + static_cast<int64_t>(j0 - 1) * c.width;
    int hits = 0;
    for (int i = 0; i < n; ++i) {
        const bool s = t(stored_int<T>(p + i * c.width));
        sel[i] = s;
        hits += s;
    }
    return hits;
}
}  // namespace

bool xblock::int_compare(int_test* t) const
{
    using namespace evalops;
    if (!ok_ || !cmplit_) return false;
    const int v = rec_->pgm[1];
    const double k = systak[rec_->pgm[3] - 1];
    if (!(std::fabs(k) <= std::numeric_limits<double>::max() && k < misval)) return false;
    const unsigned char type = typlist[v - 1];
    const int64_t top = type == nx_byte ? max_nxbyte : type == nx_int ? max_nxint : type == nx_long ? max_nxlong : 0;
    if (!top) return false;
    constexpr double bottom = -4294967296.0;   // below every stored integer
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min(), highest = std::numeric_limits<int64_t>::max();
    // The least integer not below k (up to top + 1: above it lie only missing values) and the
    // largest not above it (up to top).
    const int64_t up = static_cast<int64_t>(std::clamp(std::ceil(k), bottom, static_cast<double>(top + 1)));
    const int64_t down = static_cast<int64_t>(std::clamp(std::floor(k), bottom, static_cast<double>(top)));
    const bool whole = k == std::trunc(k) && k >= bottom && k <= static_cast<double>(top);
    *t = int_test{v, type, 1, 0, false};   // nothing
    switch (cmplit_) {
    case op_eq: case op_ne:
        if (whole) t->lo = t->hi = static_cast<int64_t>(k);
        t->out = cmplit_ == op_ne;
        break;
    case op_lt: t->lo = lowest, t->hi = up - 1; break;
    case op_ge: t->lo = up, t->hi = highest; break;
    case op_le: t->lo = lowest, t->hi = down; break;
    default: t->lo = down + 1, t->hi = highest; break;
    }
    return true;
}

int xblock::select_seq(int j0, int n, bool* sel)
{
    if (n <= 0) return 0;
    if (cmplit_ && j0 - 1 >= mapdirty) {
        using namespace evalops;
        const int v = rec_->pgm[1];
        const double k = systak[rec_->pgm[3] - 1];
        const bool modern = vernum >= 800;
        int hits;
        // A number (not a missing value) against a variable stored as an integer.
        if (int_test t; int_compare(&t)) {
            const var_cursor c = varcursor(v);
            hits = t.type == nx_byte  ? select_int<nx_byte>(c, j0, n, t, sel)
                   : t.type == nx_int ? select_int<nx_int>(c, j0, n, t, sel)
                                      : select_int<nx_long>(c, j0, n, t, sel);
            outz = sel[n - 1] ? 1.0 : 0.0;
            return hits;
        }
        switch (cmplit_) {
        case op_eq: hits = select_cmp(v, j0, n, k, modern, NX_CMP(==), sel); break;
        case op_ne: hits = select_cmp(v, j0, n, k, modern, NX_CMP(!=), sel); break;
        case op_ge: hits = select_cmp(v, j0, n, k, modern, NX_CMP(>=), sel); break;
        case op_le: hits = select_cmp(v, j0, n, k, modern, NX_CMP(<=), sel); break;
        case op_lt: hits = select_cmp(v, j0, n, k, modern, NX_CMP(<), sel); break;
        default: hits = select_cmp(v, j0, n, k, modern, NX_CMP(>), sel); break;
        }
        if (hits >= 0) {
            outz = sel[n - 1] ? 1.0 : 0.0;
            return hits;
        }
    }
    double t[B];
    run_seq(j0, n, t);
    int m = 0;
    for (int i = 0; i < n; ++i) {
        sel[i] = t[i] != 0.0;
        m += sel[i];
    }
    return m;
}

bool xblock::sum_of(int* var, double** acc) const
{
    if (!ok_ || !sumvar_) return false;
    *var = rec_->pgm[1];
    *acc = &rec_->sum[rec_->pgm[3] - 1];
    return true;
}

bool xblock::literal(double* v) const
{
    if (!ok_ || rec_->lastw != 1 || rec_->pgm[0] != op_lit) return false;
    *v = evalops::fin(systak[rec_->pgm[1] - 1]);
    return true;
}

bool xblock::variable(int* var) const
{
    if (!ok_ || rec_->lastw != 1 || rec_->pgm[0] != op_var) return false;
    *var = rec_->pgm[1];
    return true;
}

bool xblock::arith_literal(int* var, char* op, double* k) const
{
    if (!ok_) return false;
    switch (binlit_) {
    case op_add: *op = '+'; break;
    case op_sub: *op = '-'; break;
    case op_mul: *op = '*'; break;
    case op_div: *op = '/'; break;
    default: return false;
    }
    *var = rec_->pgm[1];
    *k = systak[rec_->pgm[3] - 1];
    return true;
}

int xblock::count_seq(int j0, int n)
{
    if (n <= 0) return 0;
    if (cmplit_ && j0 - 1 >= mapdirty) {
        using namespace evalops;
        rec_->nobs1 = nobs1;
        rec_->nobs2 = nobs2;
        rec_->nobss1 = nobss1;
        rec_->nobss2 = nobss2;
        const int v = rec_->pgm[1];
        const double k = systak[rec_->pgm[3] - 1];
        const bool modern = vernum >= 800;
        double last = 0;
        int hits;
        switch (cmplit_) {
        case op_eq: hits = count_cmp(v, j0, n, k, modern, NX_CMP(==), &last); break;
        case op_ne: hits = count_cmp(v, j0, n, k, modern, NX_CMP(!=), &last); break;
        case op_ge: hits = count_cmp(v, j0, n, k, modern, NX_CMP(>=), &last); break;
        case op_le: hits = count_cmp(v, j0, n, k, modern, NX_CMP(<=), &last); break;
        case op_lt: hits = count_cmp(v, j0, n, k, modern, NX_CMP(<), &last); break;
        default: hits = count_cmp(v, j0, n, k, modern, NX_CMP(>), &last); break;
        }
        if (hits >= 0) {
            outz = last;
            return hits;
        }
    }
    double out[B];
    run_seq(j0, n, out);
    int hits = 0;
    for (int i = 0; i < n; ++i) hits += out[i] != 0.0;
    return hits;
}

void xblock::run_(const int* js, int n, int seq, double* out)
{
    using namespace evalops;
    if (n <= 0) return;
    rec_->nobs1 = nobs1;
    rec_->nobs2 = nobs2;
    rec_->nobss1 = nobss1;
    rec_->nobss2 = nobss2;
    const int g1 = rec_->nobss1, g2 = rec_->nobss2;
    const bool modern = vernum >= 800;

    if (sumvar_) {
        outz = sum_var(rec_->pgm[1], js, seq, n, rec_->nobs1, &rec_->sum[rec_->pgm[3] - 1], out);
        return;
    }
    // Lanes past n repeat the last observation: every loop runs the full, fixed width.
    int J[B];
    std::copy(js, js + n, J);
    std::fill(J + n, J + B, js[n - 1]);

    double* S = stack_.data();
    auto row = [S](int k) { return S + static_cast<ptrdiff_t>(k) * B; };
    if (cmplit_) {
        // The rows of op_var, op_lit and the comparison in one; a comparison is 0 or 1, so
        // fin() leaves it as it is.
        gather_var(rec_->pgm[1], J, seq, n, S);
        const double k = systak[rec_->pgm[3] - 1];
        switch (cmplit_) {
        case op_eq: compare_row(S, k, modern, n, out, NX_CMP(==)); break;
        case op_ne: compare_row(S, k, modern, n, out, NX_CMP(!=)); break;
        case op_ge: compare_row(S, k, modern, n, out, NX_CMP(>=)); break;
        case op_le: compare_row(S, k, modern, n, out, NX_CMP(<=)); break;
        case op_lt: compare_row(S, k, modern, n, out, NX_CMP(<)); break;
        default: compare_row(S, k, modern, n, out, NX_CMP(>)); break;
        }
        outz = out[n - 1];
        return;
    }
    if (binlit_) {
        // "variable op literal" (x*2, z + 1000): the operation and fin() in one loop of the
        // full width over the gathered row, as the rows of op_lit, the operation and the
        // result would give them.
        gather_var(rec_->pgm[1], J, seq, n, S);
        double* r = row(1);
        const double a1 = systak[rec_->pgm[3] - 1];
        switch (binlit_) {
#define NX_BINLIT(name, value)                                                                   \
    case name:                                                                                   \
        for (int i = 0; i < B; ++i) {                                                            \
            const double a2 = S[i];                                                              \
            r[i] = (value);                                                                      \
        }                                                                                        \
        break;
            NX_PURE2(NX_BINLIT)
#undef NX_BINLIT
        default: break;
        }
        finish_row(r, n, out);
        outz = r[n - 1];
        return;
    }
    int nt = -1;
    const int16_t* w = rec_->pgm;
    const int16_t* wend = rec_->pgm + rec_->lastw + 1;
    while (w < wend) {
        const int op = *w++;
        switch (op) {
        case op_lit: {
            double v = systak[*w++ - 1], *r = row(++nt);
            for (int i = 0; i < B; ++i) r[i] = v;
            break;
        }
        case op_var: gather_var(*w++, J, seq, n, row(++nt)); break;
        case op_n: {
            double* r = row(++nt);
            for (int i = 0; i < B; ++i) r[i] = static_cast<double>(J[i] - g1 + 1);
            break;
        }
        case op_N: {
            double v = static_cast<double>(g2 - g1 + 1), *r = row(++nt);
            for (int i = 0; i < B; ++i) r[i] = v;
            break;
        }
        case op_cons: {
            double* r = row(++nt);
            for (int i = 0; i < B; ++i) r[i] = 1.0;
            break;
        }
        case op_uniform: {
            // draws for the n observations only; the lanes past them repeat the last
            double* r = row(++nt);
            urnuni_row(r, n);
            std::fill(r + n, r + B, r[n - 1]);
            break;
        }
        case op_sum: {
            // The running sum through the block's observations in turn, as xeq adds it: it
            // starts again at the first observation of the command's range; the lanes past n
            // repeat the last.
            double* acc = &rec_->sum[*w++ - 1];
            double* r = row(nt);
            double t = *acc;
            for (int i = 0; i < n; ++i) {
                if (J[i] == rec_->nobs1) t = 0.0;
                if (!mis(r[i])) t += r[i];
                r[i] = t;
            }
            *acc = t;
            std::fill(r + n, r + B, r[n - 1]);
            break;
        }
        case op_varsub: {
            int v = *w++;
            double* r = row(nt);
            if (std::find(at_last_.begin(), at_last_.end(), w - 2 - rec_->pgm) != at_last_.end()) {
                // x[_N]: every lane at the group's last observation, read once
                const int o = subobs(static_cast<double>(g2 - g1 + 1), g1, g2);
                std::fill(r, r + B, o ? nexum_data(v, o) : misval);
                break;
            }
            // a run of lanes at one observation reads it once
            int last = 0;
            double at = misval;
            for (int i = 0; i < B; ++i) {
                const int o = subobs(r[i], g1, g2);
                if (o != last) {
                    last = o;
                    at = o ? nexum_data(v, o) : misval;
                }
                r[i] = at;
            }
            break;
        }
        case op_dup: std::copy(row(nt), row(nt) + B, row(nt + 1)); ++nt; break;
        case op_mstart: std::fill(allpresent_, allpresent_ + B, true); break;
        case op_mnum: {
            const double* r = row(nt--);
            for (int i = 0; i < B; ++i)
                if (r[i] >= misval) allpresent_[i] = false;
            break;
        }
        case op_mend: {
            double* r = row(++nt);
            for (int i = 0; i < B; ++i) r[i] = allpresent_[i] ? 0.0 : 1.0;
            break;
        }
        case op_group: {
            double* r = row(nt);
            for (int i = 0; i < B; ++i) r[i] = group_of(r[i], J[i], rec_->nobs1, rec_->nobs2);
            break;
        }
        case op_round: {
            if (*w++ == 1) {
                double* r = row(nt);
                for (int i = 0; i < B; ++i) r[i] = xk_nxround(r[i], 1.0);
            } else {
                double *r1 = row(nt), *r2 = row(nt - 1);
                for (int i = 0; i < B; ++i) r2[i] = xk_nxround(r1[i], r2[i]);
                --nt;
            }
            break;
        }
#define NX_BLOCK1(name, value)                                                                   \
    case name: {                                                                                 \
        double* r1 = row(nt);                                                                    \
        for (int i = 0; i < B; ++i) {                                                            \
            const double a1 = r1[i];                                                             \
            r1[i] = (value);                                                                     \
        }                                                                                        \
        break;                                                                                   \
    }
#define NX_BLOCK2(name, value)                                                                   \
    case name: {                                                                                 \
        double *r1 = row(nt), *r2 = row(nt - 1);                                                 \
        for (int i = 0; i < B; ++i) {                                                            \
            const double a1 = r1[i], a2 = r2[i];                                                 \
            r2[i] = (value);                                                                     \
        }                                                                                        \
        nt -= 1;                                                                                 \
        break;                                                                                   \
    }
#define NX_BLOCK3(name, value)                                                                   \
    case name: {                                                                                 \
        double *r1 = row(nt), *r2 = row(nt - 1), *r3 = row(nt - 2);                              \
        for (int i = 0; i < B; ++i) {                                                            \
            const double a1 = r1[i], a2 = r2[i], a3 = r3[i];                                     \
            r3[i] = (value);                                                                     \
        }                                                                                        \
        nt -= 2;                                                                                 \
        break;                                                                                   \
    }
#define NX_BLOCK4(name, value)                                                                   \
    case name: {                                                                                 \
        double *r1 = row(nt), *r2 = row(nt - 1), *r3 = row(nt - 2), *r4 = row(nt - 3);           \
        for (int i = 0; i < B; ++i) {                                                            \
            const double a1 = r1[i], a2 = r2[i], a3 = r3[i], a4 = r4[i];                         \
            r4[i] = (value);                                                                     \
        }                                                                                        \
        nt -= 3;                                                                                 \
        break;                                                                                   \
    }
#define NX_BLOCK6(name, value)                                                                   \
    case name: {                                                                                 \
        double *r1 = row(nt), *r2 = row(nt - 1), *r3 = row(nt - 2), *r4 = row(nt - 3);           \
        double *r5 = row(nt - 4), *r6 = row(nt - 5);                                             \
        for (int i = 0; i < B; ++i) {                                                            \
            const double a1 = r1[i], a2 = r2[i], a3 = r3[i], a4 = r4[i], a5 = r5[i], a6 = r6[i]; \
            r6[i] = (value);                                                                     \
        }                                                                                        \
        nt -= 5;                                                                                 \
        break;                                                                                   \
    }
#define NX_BLOCKK(name, value)                                                                   \
    case name: {                                                                                 \
        const int k = *w++;                                                                      \
        double args[256];                                                                        \
        double* r = row(nt - k + 1);                                                             \
        for (int i = 0; i < B; ++i) {                                                            \
            for (int m = 0; m < k; ++m) args[m] = row(nt - m)[i];                                \
            r[i] = (value);                                                                      \
        }                                                                                        \
        nt -= k - 1;                                                                             \
        break;                                                                                   \
    }
            NX_PURE1(NX_BLOCK1)
            NX_PURE2(NX_BLOCK2)
            NX_PURE3(NX_BLOCK3)
            NX_PURE4(NX_BLOCK4)
            NX_PURE6(NX_BLOCK6)
            NX_PUREK(NX_BLOCKK)
#undef NX_BLOCK1
#undef NX_BLOCK2
#undef NX_BLOCK3
#undef NX_BLOCK4
#undef NX_BLOCK6
#undef NX_BLOCKK
        default: break;   // the plan admits no other word
        }
    }
    const double* r = row(0);
    finish_row(r, n, out);
    outz = r[n - 1];
}

xblock_pass::xblock_pass(int target) : value(&wepgm, target), cond(&ifpgm, target) {}

// Draws in both programs would interleave observation by observation in xeq's order.
bool xblock_pass::ok() const
{
    return value.ok() && (!ifclause || (cond.ok() && !(value.draws() && cond.draws())));
}

void xblock_pass::run(int j0, int n, bool* sel, double* x)
{
    int picked[B];
    double y[B];
    if (!ifclause) {
        value.run_seq(j0, n, x);
        std::fill(sel, sel + n, true);
        return;
    }
    int m = cond.select_seq(j0, n, sel);
    if (double lit; value.literal(&lit)) {
        // A constant needs no evaluation, only its place.
        for (int i = 0; i < n; ++i) x[i] = sel[i] ? lit : misval;
        if (m) outz = lit;
        return;
    }
    // Records in sequence are read faster whole than picked through the map, so there the
    // whole block is evaluated however few are selected.
    if ((2 * m >= n || j0 - 1 >= mapdirty) && value.cheap()) {
        // Mostly selected: the value over the whole block, then masked. The program is pure
        // and of the operations that take a bounded time whatever their operands (a function
        // that searches could run long at an observation the clause leaves out), so its values
        // there change nothing and cost little.
        value.run_seq(j0, n, y);
        for (int i = 0; i < n; ++i) x[i] = sel[i] ? y[i] : misval;
        return;
    }
    m = 0;
    for (int i = 0; i < n; ++i) {
        picked[m] = j0 + i;
        m += sel[i];
    }
    if (m) value.run(picked, m, y);
    for (int i = n - 1; i >= 0; --i) x[i] = sel[i] ? y[--m] : misval;
}
