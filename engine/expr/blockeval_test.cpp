// Block evaluation gives the bits of the one-observation evaluator, operation by operation, and
// refuses the programs whose values depend on the order of evaluation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/data/testdata.h"
#include "engine/expr/evalops.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/parse/parse.h"

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// Missing values, both zeros, tiny and huge numbers, the largest non-missing double, integers at
// the edges of the storage types, fractions, dates and clocks, infinities and NaN.
const std::vector<double> values = {
    0.0, -0.0, 1, -1, 0.5, -2.5, 2, 3, 7.25, 100, 101, -127, 32740, 2147483620,
    1e-300, 4.9e-324, 1e300, -1e300, 0x1.fffffffffffffp+1022, misval, nxmissing(1), nxmissing(26),
    0.999999, 1e-9, 21915, 1.7e12, -41.5, 0.25, inf, -inf, nan, 1e15,
};
// The same kinds of value within reach of the routines that count or search their way to an
// answer (comb(1e300, 1e15) loops 1e15 times whichever way it is evaluated; E1overkBin with
// huge counts sums as long).
const std::vector<double> tame = {
    0.0, -0.0, 1, -1, 0.5, -2.5, 2, 3, 7.25, 100, 101, -127, 1e-300, 4.9e-324, misval,
    nxmissing(1), nxmissing(26), 0.999999, 1e-9, 21915, -41.5, 0.25, inf, -inf, nan, 1000.5,
};

class Block : public ::testing::Test {
protected:
    static constexpr int nobs_ = 1200;
    static constexpr int nargs = 6;
    int args[nargs];    // variables holding values
    int targs[nargs];   // and tame
    compiled_expression rec{};

    void SetUp() override
    {
        fresh_dataset(1 << 22);
        vernum = 1000;
        initialize_compexp_xeq();
        ifclause = 0;
        const char* names[nargs] = {"a", "b", "c", "d", "e", "f"};
        for (int k = 0; k < nargs; ++k) {
            ASSERT_EQ(addvar(names[k], nx_double), 0);
            args[k] = nvar;
            ASSERT_EQ(addvar(("t" + std::string(names[k])).c_str(), nx_double), 0);
            targs[k] = nvar;
        }
        ASSERT_EQ(set_obs_u(nobs_), 0);
        fill(args, values);
        fill(targs, tame);
        i_nvar = nvar;
        setrange(1, nobs_, 1, nobs_);
    }
    void TearDown() override { vernum = 1000; }

    // The first two variables run through every pair of vals; the others are drawn from them.
    static void fill(const int* vars, const std::vector<double>& vals)
    {
        const int nv = static_cast<int>(vals.size());
        uint32_t seed = 12345;
        for (int j = 1; j <= nobs_; ++j) {
            int p = (j - 1) % (nv * nv);
            store(vars[0], j, vals[p % nv]);
            store(vars[1], j, vals[p / nv]);
            for (int k = 2; k < nargs; ++k) {
                seed = seed * 1664525u + 1013904223u;
                store(vars[k], j, vals[(seed >> 8) % nv]);
            }
        }
    }
    static void setrange(int a, int b, int g1, int g2)
    {
        nobs1 = a;
        nobs2 = b;
        nobss1 = g1;
        nobss2 = g2;
    }

    // A program of the given words, for a numeric result.
    void program(std::vector<int> words)
    {
        rec = compiled_expression{};
        for (size_t k = 0; k < words.size(); ++k) rec.pgm[k] = static_cast<int16_t>(words[k]);
        rec.lastw = static_cast<int>(words.size()) - 1;
        rec.lastsum = -1;
        rec.type = 0;
    }
    // Pushes the first n argument variables (tame ones for a slow op), the first one deepest.
    std::vector<int> push(int n, int op = 0) const
    {
        const bool slow = std::find(std::begin(slow_ops), std::end(slow_ops), op) != std::end(slow_ops);
        std::vector<int> w;
        for (int k = 0; k < n; ++k) w.insert(w.end(), {op_var, slow ? targs[k] : args[k]});
        return w;
    }
    static constexpr int slow_ops[] = {op_comb, op_E1overkBin};

    // Evaluates rec both ways at the observations js (in blocks, the last one partial) and
    // reports every observation whose bits differ.
    void same_bits(const std::string& what, const std::vector<int>& js)
    {
        xblock blk(&rec);
        ASSERT_TRUE(blk.ok()) << what;
        std::vector<double> got(js.size());
        for (size_t at = 0; at < js.size(); at += xblock_obs) {
            int n = static_cast<int>(std::min<size_t>(xblock_obs, js.size() - at));
            blk.run(js.data() + at, n, got.data() + at);
        }
        // Consecutive observations also run as a range, which reads the records in sequence
        // where the map is the identity.
        const bool consecutive = js.back() - js.front() == static_cast<int>(js.size()) - 1;
        std::vector<double> seq(js.size());
        if (consecutive)
            for (size_t at = 0; at < js.size(); at += xblock_obs)
                blk.run_seq(js[at], static_cast<int>(std::min<size_t>(xblock_obs, js.size() - at)), seq.data() + at);
        int bad = 0;
        for (size_t k = 0; k < js.size(); ++k) {
            double want = xeq(&rec, js[k]);
            if (std::memcmp(&want, &got[k], sizeof want) != 0 && ++bad <= 3)
                ADD_FAILURE() << what << " at obs " << js[k] << ": one at a time " << want << ", block " << got[k];
            if (consecutive && std::memcmp(&want, &seq[k], sizeof want) != 0 && ++bad <= 3)
                ADD_FAILURE() << what << " at obs " << js[k] << ": one at a time " << want << ", range " << seq[k];
        }
    }
    void same_bits(const std::string& what)
    {
        // every observation, then every third one (a selection), then inside a by-group
        std::vector<int> all, third, group;
        for (int j = 1; j <= nobs_; ++j) all.push_back(j);
        for (int j = 2; j <= nobs_; j += 3) third.push_back(j);
        for (int j = 300; j <= 777; ++j) group.push_back(j);
        setrange(1, nobs_, 1, nobs_);
        same_bits(what, all);
        same_bits(what + " (every third)", third);
        setrange(1, nobs_, 300, 777);
        same_bits(what + " (by-group)", group);
        setrange(1, nobs_, 1, nobs_);
    }
};

TEST_F(Block, EveryPureOperationGivesTheSameBits)
{
    struct row { int op; int arity; const char* name; };
    const row rows[] = {
#define NX_ROW1(name, value) {name, 1, #name},
#define NX_ROW2(name, value) {name, 2, #name},
#define NX_ROW3(name, value) {name, 3, #name},
#define NX_ROW4(name, value) {name, 4, #name},
#define NX_ROW6(name, value) {name, 6, #name},
        NX_PURE1(NX_ROW1) NX_PURE2(NX_ROW2) NX_PURE3(NX_ROW3) NX_PURE4(NX_ROW4) NX_PURE6(NX_ROW6)
#undef NX_ROW1
#undef NX_ROW2
#undef NX_ROW3
#undef NX_ROW4
#undef NX_ROW6
    };
    for (int version : {1000, 700}) {
        vernum = version;
        for (const row& r : rows) {
            std::vector<int> w = push(r.arity, r.op);
            w.push_back(r.op);
            program(w);
            same_bits(std::string(r.name) + " version " + std::to_string(version));
        }
    }
}

// A program of literals and pure operations runs without xeq's set-up (a loop's kept
// assignment): the same bits, outz and fpe flag as xeq, for every operation of one to three
// operands over pairs of the tame values; a program reading anything else is not such a one.
TEST_F(Block, LiteralProgramsGiveXeqsBits)
{
    struct row { int op; int arity; const char* name; };
    const row rows[] = {
#define NX_ROW1(name, value) {name, 1, #name},
#define NX_ROW2(name, value) {name, 2, #name},
#define NX_ROW3(name, value) {name, 3, #name},
        NX_PURE1(NX_ROW1) NX_PURE2(NX_ROW2) NX_PURE3(NX_ROW3)
#undef NX_ROW1
#undef NX_ROW2
#undef NX_ROW3
    };
    const int nv = static_cast<int>(tame.size());
    nsystak = nv;
    for (int k = 0; k < nv; ++k) systak[k] = tame[static_cast<size_t>(k)];
    for (int version : {1000, 700}) {
        vernum = version;
        for (const row& r : rows) {
            for (int p = 0; p < nv * nv; p += r.arity == 1 ? nv : 1) {
                // Literal slots (1-based): the pair's first, its second, then the first again.
                const int slot[3] = {p % nv + 1, p / nv + 1, p % nv + 1};
                std::vector<int> w;
                for (int k = 0; k < r.arity; ++k) w.insert(w.end(), {op_lit, slot[k]});
                w.push_back(r.op);
                // Alone, and with one more operation on the result.
                if ((p + p / nv) % 2) w.insert(w.end(), {op_lit, slot[1], op_add});
                program(w);
                ASSERT_TRUE(literal_program(&rec)) << r.name;
                nx_fpeerror = 0;
                const double want = xeq(&rec, 1);
                const double want_outz = outz;
                const unsigned char want_fpe = nx_fpeerror;
                nx_fpeerror = 0;
                outz = 0;
                const double got = xeq_literals(&rec);
                EXPECT_EQ(std::memcmp(&want, &got, sizeof got), 0) << r.name << " " << p << ": " << want << " " << got;
                EXPECT_EQ(std::memcmp(&want_outz, &outz, sizeof outz), 0) << r.name << " " << p;
                EXPECT_EQ(nx_fpeerror, want_fpe) << r.name << " " << p;
            }
        }
    }
    vernum = 1000;
    const std::vector<int> others[] = {
        {op_var, args[0]},
        {op_lit, 1, op_var, args[0], op_add},
        {op_n},
        {op_lit, 1, op_round, 1},
        {op_lit, 1, op_lit, 2, op_max, 2},
    };
    for (const auto& w : others) {
        program(w);
        EXPECT_FALSE(literal_program(&rec)) << w.size();
    }
    program({op_lit, 1});
    rec.type = 1;
    EXPECT_FALSE(literal_program(&rec));
}

TEST_F(Block, OperationsWithAnArgumentCount)
{
    struct { int op; const char* name; std::vector<int> counts; } rows[] = {
#define NX_ROWK(name, value) {name, #name, {}},
        NX_PUREK(NX_ROWK)
#undef NX_ROWK
    };
    for (auto& r : rows) {
        r.counts = r.op == op_cond ? std::vector<int>{3, 4}
                 : r.op == op_max || r.op == op_min ? std::vector<int>{1, 2, 3, 6}
                 : std::vector<int>{2, 3, 4, 6};
        for (int k : r.counts) {
            std::vector<int> w = push(k, r.op);
            w.insert(w.end(), {r.op, k});
            program(w);
            same_bits(std::string(r.name) + " of " + std::to_string(k));
        }
    }
}

TEST_F(Block, LeavesSubscriptsAndMissing)
{
    nsystak = 2;
    systak[0] = 2.5;
    systak[1] = misval;
    const int a = args[0], b = args[1], c = args[2];
    struct { const char* what; std::vector<int> words; } cases[] = {
        {"literal", {op_lit, 1}},
        {"missing literal", {op_lit, 2}},
        {"_n", {op_n}},
        {"_N", {op_N}},
        {"_cons", {op_cons}},
        {"a[_n-1]", {op_n, op_cons, op_sub, op_varsub, a}},
        {"a[b]", {op_var, b, op_varsub, a}},   // subscripts missing, fractional, huge, negative
        {"a[_N] + b[_N]", {op_N, op_varsub, a, op_N, op_varsub, b, op_add}},
        {"dup", {op_var, a, op_dup, op_mul}},
        {"group(b)", {op_var, b, op_group}},
        {"group(3)", {op_lit, 1, op_group}},
        {"round(a)", {op_var, a, op_round, 1}},
        {"round(a, b)", {op_var, b, op_var, a, op_round, 2}},
        {"missing(a, b, c)", {op_mstart, op_var, a, op_mnum, op_var, b, op_mnum, op_var, c, op_mnum, op_mend}},
        {"!missing(a) & b > 2.5", {op_mstart, op_var, a, op_mnum, op_mend, op_not, op_var, b, op_lit, 1, op_gt, op_and}},
        {"a*2 + 1", {op_var, a, op_lit, 1, op_mul, op_cons, op_add}},
    };
    for (auto& cs : cases) {
        program(cs.words);
        same_bits(cs.what);
    }
}

// A variable compared with a literal runs as one fused loop: every comparison, literals
// present, missing and extended missing, under both versions' rules.
TEST_F(Block, VariableAgainstALiteral)
{
    nsystak = 4;
    systak[0] = 2.5;
    systak[1] = misval;
    systak[2] = nxmissing(1);
    systak[3] = -0.0;
    const int ops[] = {op_eq, op_ne, op_ge, op_le, op_lt, op_gt};
    for (int version : {1000, 700}) {
        vernum = version;
        for (int op : ops)
            for (int lit = 1; lit <= nsystak; ++lit) {
                program({op_var, args[0], op_lit, lit, op});
                same_bits("op " + std::to_string(op) + " literal " + std::to_string(lit) + " version " +
                          std::to_string(version));
            }
    }
}

// count_seq counts what the one-observation evaluator gives as true, for a variable of every
// storage type against literals, under both versions' rules, with records in order and through
// a shuffled map; the last value is left in outz as evaluating it leaves it.
TEST_F(Block, CountsAsTheValuesDo)
{
    // Missing values, fractions, whole numbers in every type's range and at its edges, and
    // numbers beyond them.
    const double lits[] = {2.5,   misval, nxmissing(1), 0,     -0.0,       2,          -2.5,        100,
                           101,   -127,   -128,         32740, 32741,      2147483620, 2147483621, 7.25,
                           1e300, -1e300, -4294967297.0, -1,   -32767.5,   21915};
    nsystak = 0;
    for (double l : lits) systak[nsystak++] = l;
    const int types[] = {nx_byte, nx_int, nx_long, nx_float, nx_double, nx_obyte, nx_oint, nx_olong, nx_ofloat, nx_odouble};
    std::vector<int> vars;
    for (int t : types) {
        ASSERT_EQ(addvar(("t" + std::to_string(t)).c_str(), t), 0);
        vars.push_back(nvar);
        for (int j = 1; j <= nobs_; ++j) store(nvar, j, nexum_data(args[0], j));
    }
    i_nvar = nvar;
    const int ops[] = {op_eq, op_ne, op_ge, op_le, op_lt, op_gt};
    for (bool shuffled : {false, true}) {
        if (shuffled)
            for (int j = 1; j <= 500; j += 7) exch(j, 501 - j);
        for (int version : {1000, 700}) {
            vernum = version;
            for (int v : vars)
                for (int op : ops)
                    for (int lit = 1; lit <= nsystak; ++lit) {
                        program({op_var, v, op_lit, lit, op});
                        xblock blk(&rec);
                        ASSERT_TRUE(blk.ok());
                        int want = 0, got = 0;
                        for (int j = 1; j <= nobs_; ++j) want += xeq(&rec, j) != 0.0;
                        const double last = xeq(&rec, nobs_);
                        outz = -1;
                        for (int j0 = 1; j0 <= nobs_; j0 += xblock_obs)
                            got += blk.count_seq(j0, std::min(xblock_obs, nobs_ - j0 + 1));
                        EXPECT_EQ(got, want) << exvtype(typlist[v - 1]) << " op " << op << " literal " << lit
                                             << " version " << version << (shuffled ? " shuffled" : "");
                        EXPECT_EQ(std::memcmp(&outz, &last, sizeof last), 0) << exvtype(typlist[v - 1]) << " op " << op;
                        // The selection of the same observations, value by value.
                        bool sel[xblock_obs];
                        int picked = 0, wrong = 0;
                        for (int j0 = 1; j0 <= nobs_; j0 += xblock_obs) {
                            const int n = std::min(xblock_obs, nobs_ - j0 + 1);
                            picked += blk.select_seq(j0, n, sel);
                            for (int i = 0; i < n; ++i) wrong += sel[i] != (xeq(&rec, j0 + i) != 0.0);
                        }
                        EXPECT_EQ(picked, want) << exvtype(typlist[v - 1]) << " op " << op;
                        EXPECT_EQ(wrong, 0) << exvtype(typlist[v - 1]) << " op " << op << " literal " << lit;
                    }
        }
    }
}

TEST_F(Block, EveryStorageTypeIsGatheredAsStored)
{
    const int types[] = {nx_byte, nx_int, nx_long, nx_float, nx_double, nx_obyte, nx_oint, nx_olong, nx_ofloat, nx_odouble};
    for (int t : types) {
        ASSERT_EQ(addvar(("t" + std::to_string(t)).c_str(), t), 0);
        int v = nvar;
        for (int j = 1; j <= nobs_; ++j) store(v, j, nexum_data(args[0], j));
        i_nvar = nvar;
        program({op_var, v, op_neg});
        same_bits(std::string("type ") + exvtype(t));
    }
}

TEST_F(Block, RangesThroughAShuffledMap)
{
    // Observations exchanged in the first half: the map is not the identity there, and is
    // past mapdirty; a range crossing that edge reads both ways.
    for (int j = 1; j <= 500; j += 7) exch(j, 501 - j);
    ASSERT_GT(mapdirty, 0);
    const int a = args[0], b = args[1];
    program({op_var, a, op_var, b, op_gt, op_var, a, op_var, b, op_mul, op_add});
    same_bits("a > b + a*b, shuffled");
    std::vector<int> edge;
    for (int j = mapdirty - 40; j <= mapdirty + 300; ++j) edge.push_back(j);
    same_bits("across the shuffled edge", edge);
}

// A pass under an if clause: which observations it selects and the values it gives there, as
// selobs() and xeq() give them, for conditions that select all, most, some, few and none of a
// block (the dense ones take the masked road, the sparse ones the packed one).
TEST_F(Block, PassUnderAnIfClause)
{
    struct { const char* cond; const char* value; } cases[] = {
        {"a < .", "b * 2 + a"},
        {"a != 7.25", "b - 1"},
        {"mod(_n, 3) > 0", "a / b"},
        {"b > 2 & a <= 1", "a + b"},
        {"mod(_n, 97) == 0", "-a"},
        {"a >= .a", "b"},
        {"0", "a"},
        {"!(a == .z | b > 0)", "a >= b"},
        {"a != 7.25", "sqrt(b) + normal(a)"},   // dense, but not cheap: packed all the same
        {"a > 2", "1"},                         // a constant is only placed
        {"b <= .", ".b"},
        {"mod(_n, 97) == 0", "-3.5"},
        {"a == .z", "1e300"},
        // Constants under conditions on missing and extended missing values, as replace
        // stores them through the mask.
        {"a >= .", ".a"},
        {"a == .a", ".z"},
        {"b < .a", "-0"},
        {"a > .z", "2.5"},
        {"a != .", "."},
    };
    auto compile = [](compiled_expression* to, const char* text) {
        static char line[256];
        std::snprintf(line, sizeof line, "%s", text);
        settok(line);
        initialize_compexp_xeq();
        return compexp(to, 0, 0, 0);
    };
    // Records in order, then through a shuffled map (the records read in sequence, then not).
    for (int round = 0; round < 4; ++round) {
        if (round == 2)
            for (int j = 1; j <= 900; j += 5) exch(j, 901 - j);
        vernum = round % 2 ? 700 : 1000;
        for (auto& cs : cases) {
            ASSERT_EQ(compile(&wepgm, cs.value), 0) << cs.value;
            ASSERT_EQ(compile(&ifpgm, cs.cond), 0) << cs.cond;
            ifclause = 1;
            xblock_pass bp(0);
            ASSERT_TRUE(bp.ok()) << cs.cond;
            int bad = 0;
            bp.each(1, nobs_, [&](int j0, int n, const bool* sel, const double* x) {
                for (int i = 0; i < n; ++i) {
                    const int j = j0 + i;
                    const bool want_sel = selobs(j);
                    const double want = want_sel ? xeq(&wepgm, j) : misval;
                    if ((sel[i] != want_sel || std::memcmp(&want, &x[i], sizeof want) != 0) && ++bad <= 3)
                        ADD_FAILURE() << cs.value << " if " << cs.cond << " at obs " << j << ": " << want
                                      << " against " << x[i];
                }
            });
        }
    }
    ifclause = 0;
}

// Running sums go through a block's observations in turn and carry from block to block as
// xeq carries them: the bits of xeq over every observation, over a selection and over
// observations taken out of order, with sums that start again at the first observation of the
// range (inside a block), values that are missing, infinite or NaN (they add nothing), two sums
// in one program and a sum of a sum.
TEST_F(Block, RunningSumsInTurn)
{
    const char* texts[] = {"sum(a)", "sum(a * 2) - sum(b)", "sum(sum(c) + d) / 3", "sum(e > 0) + a"};
    std::vector<int> all, third, shuffled;
    for (int j = 1; j <= nobs_; ++j) all.push_back(j);
    for (int j = 2; j <= nobs_; j += 3) third.push_back(j);
    for (int j = 1; j <= nobs_; ++j) shuffled.push_back(1 + (j * 7919) % nobs_);
    struct range { int a, b; const std::vector<int>* js; const char* what; };
    const range ranges[] = {
        {1, nobs_, &all, "every observation"}, {1, nobs_, &third, "every third"},
        {300, 1000, &all, "a range from 300"}, {1, nobs_, &shuffled, "out of order"},
    };
    for (const char* text : texts)
        for (const range& r : ranges) {
            static char line[256];
            std::snprintf(line, sizeof line, "%s", text);
            settok(line);
            initialize_compexp_xeq();
            ASSERT_EQ(compexp(&rec, 0, 0, 0), 0) << text;
            setrange(r.a, r.b, 1, nobs_);
            const std::vector<int>& js = *r.js;
            xblock blk(&rec);
            ASSERT_TRUE(blk.ok()) << text;
            EXPECT_FALSE(blk.cheap()) << text;   // never evaluated where its value is not wanted
            std::vector<double> got(js.size()), seq(js.size());
            std::fill(rec.sum, rec.sum + maxsums, 0.0);
            for (size_t at = 0; at < js.size(); at += xblock_obs)
                blk.run(js.data() + at, static_cast<int>(std::min<size_t>(xblock_obs, js.size() - at)), got.data() + at);
            const bool consecutive = &js == &all;
            std::fill(rec.sum, rec.sum + maxsums, 0.0);
            if (consecutive)
                for (size_t at = 0; at < js.size(); at += xblock_obs - 7)
                    blk.run_seq(js[at], static_cast<int>(std::min<size_t>(xblock_obs - 7, js.size() - at)), seq.data() + at);
            std::fill(rec.sum, rec.sum + maxsums, 0.0);
            int bad = 0;
            for (size_t k = 0; k < js.size(); ++k) {
                const double want = xeq(&rec, js[k]);
                if (std::memcmp(&want, &got[k], sizeof want) != 0 && ++bad <= 3)
                    ADD_FAILURE() << text << ", " << r.what << ", obs " << js[k] << ": " << want << " against " << got[k];
                if (consecutive && std::memcmp(&want, &seq[k], sizeof want) != 0 && ++bad <= 3)
                    ADD_FAILURE() << text << ", " << r.what << ", obs " << js[k] << ": " << want << " against the range's " << seq[k];
            }
        }
    setrange(1, nobs_, 1, nobs_);
}

// What may not run in blocks: anything that draws random numbers other than one uniform draw
// an observation, reads another observation of the variable being written, or works on strings
// or matrices.
TEST_F(Block, PlanningRefusesOrderDependentPrograms)
{
    ASSERT_EQ(addvar("s", 5), 0);
    i_nvar = nvar;
    struct { const char* text; int target; bool ok; } cases[] = {
        {"a*2 + 1", 0, true},
        {"a*2 + 1", 1, true},             // the target at its own observation
        {"a[_n-1] + 1", 2, true},         // another variable at another observation
        {"a[_n-1] + 1", 1, false},        // the target at another observation
        // the target where no store has reached yet: the group's last observation or ahead
        {"a[_N] / _N", 1, true},
        {"a[_n] + a", 1, true},
        {"a[_n+1] - a", 1, true},
        {"a[_n + 2.5] * 2", 1, true},
        {"a[_n + -1]", 1, false},
        {"a[_n-2]", 1, false},
        {"a[_N-1]", 1, false},
        {"a[2]", 1, false},
        {"a[b]", 1, false},
        {"a[_N] + a[_n-1]", 1, false},
        {"cond(a > 1, b, c)", 0, true},
        {"runiform()", 0, true},              // one draw an observation: in order a block at a time
        {"uniform() < .5", 0, true},
        {"uniform() + runiform()", 0, false},   // two draws an observation would come in another order
        {"rnormal(a, 1)", 0, false},
        {"sum(a)", 0, true},                  // running sums: the block's observations in turn
        {"sum(a) + sum(b) * runiform()", 0, true},
        {"s == \"x\"", 0, false},
        {"strlen(s)", 0, false},
        {"_byindex()", 0, false},
    };
    for (auto& cs : cases) {
        static char line[256];
        std::snprintf(line, sizeof line, "%s", cs.text);
        settok(line);
        initialize_compexp_xeq();
        ASSERT_EQ(compexp(&rec, 0, 0, 0), 0) << cs.text;
        EXPECT_EQ(xblock(&rec, cs.target).ok(), cs.ok) << cs.text << " target " << cs.target;
    }
}

}  // namespace
