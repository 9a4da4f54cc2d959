// generate and replace through their typed loops over blocks give the bytes, the storage types
// and the messages of the same work kept to one observation at a time (a string test in the
// expression keeps it there): comparisons and truth values stored without a row of doubles,
// "variable op literal" computed in one loop, a replace of a variable by its own value with a
// constant read, computed and stored in one pass. Missing and extended missing values, every
// storage type, if and in, and the records out of observation order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/testdata.h"
#include "engine/interp/interp_state.h"
#include "tests/support/engine_fixture.h"

namespace {

// More observations than five blocks hold, the last block short.
constexpr int n_obs = 1300;

const int all_types[] = {nx_byte, nx_int, nx_long, nx_float, nx_double, nx_obyte, nx_oint, nx_olong, nx_ofloat, nx_odouble};
const char* const type_words[] = {"byte", "int", "long", "float", "double"};

// Values around the comparison and the storage types' edges, missing and extended missing ones.
const double values[] = {
    50, 51, 50.5, 49.999, 0.0, -0.0, -1, 100, 101, -127, 0.1, 7.25, -3.5, 32740, 32741,
    2147483620, 1e10, -1e300, 0x1.fffffffffffffp+1022, misval, nxmissing(1), nxmissing(26), 1e-300, 1000,
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(),
};
// Bits a float may hold that no store makes: infinities, NaNs of either sign, a '.' off the
// letters' grid. They read as missing values, some of them as the same one.
const uint32_t odd_floats[] = {0x7F800000u, 0xFF800000u, 0x7FC00000u, 0xFFC00000u, 0x7F800001u, 0x7F000001u, 0x7F000800u};

class GenBlocks : public ::testing::Test {
protected:
    std::vector<std::string> sources;   // one variable of every storage type

    void SetUp() override
    {
        fresh_dataset(1 << 23);
        vernum = 1000;
        ASSERT_EQ(nxtest::run_line("set obs " + std::to_string(n_obs)), 0);
        ASSERT_EQ(nxtest::run_line("generate double c = mod(_n*13, 7)"), 0);
        const int nv = sizeof values / sizeof values[0];
        for (int t : all_types) {
            std::string name = "s" + std::to_string(t);
            ASSERT_EQ(addvar(name.c_str(), t), 0);
            for (int j = 1; j <= n_obs; ++j) store(nvar, j, values[(j * 7 + t) % nv]);
            if (t == nx_float || t == nx_ofloat)
                for (int j = 5, k = 0; j <= n_obs; j += 11, ++k) std::memcpy(dtaptr(nvar, j), &odd_floats[k % 7], 4);
            sources.push_back(name);
        }
        i_nvar = nvar;
    }
    void TearDown() override { vernum = 1000; }

    // Observations exchanged in the first half: the map is not the identity there (and is
    // from mapdirty on), so blocks are read both through it and in sequence.
    static void shuffle()
    {
        for (int j = 1; j <= 350; j += 3) exch(j, 701 - j);
        ASSERT_NE(mapj[0], 0);
    }

    struct result {
        std::string out;
        int type = 0;
        std::vector<std::string> bytes;
    };
    // Runs set-up, then line, and keeps what variable y then holds and what line printed.
    static result run(const std::function<void()>& setup, const std::string& line, const char* what)
    {
        result r;
        if (setup) setup();
        EXPECT_EQ(nxtest::run_line(line, &r.out), 0) << line;
        const int v = sysfindvar("y");
        EXPECT_GT(v, 0) << what;
        if (v <= 0) return r;
        r.type = typlist[v - 1];
        for (int j = 1; j <= n_obs; ++j) r.bytes.emplace_back(dtaptr(v, j), bytlenc(r.type));
        EXPECT_EQ(nxtest::run_line("drop y"), 0);
        return r;
    }
    // Fast line against slow line, from the same set-up and the same map.
    static void same(const std::function<void()>& setup, const std::string& fast, const std::string& slow, bool shuffled)
    {
        const std::vector<int32_t> map(mapj, mapj + n_obs);
        if (shuffled) {
            ASSERT_GT(mapdirty, 0);
        }
        const result a = run(setup, fast, fast.c_str());
        ASSERT_TRUE(std::equal(map.begin(), map.end(), mapj)) << fast << ": the map moved";
        const result b = run(setup, slow, slow.c_str());
        EXPECT_EQ(a.out, b.out) << fast;
        EXPECT_EQ(a.type, b.type) << fast;
        ASSERT_EQ(a.bytes.size(), b.bytes.size()) << fast;
        int bad = 0;
        for (int j = 1; j <= n_obs; ++j)
            if (a.bytes[j - 1] != b.bytes[j - 1] && ++bad <= 3) ADD_FAILURE() << fast << ": observation " << j << " differs";
    }
    static std::string subst(std::string e, const std::string& v)
    {
        for (size_t p; (p = e.find('S')) != std::string::npos;) e.replace(p, 1, v);
        return e;
    }
};

const char* const quals[] = {"", " if c > 1", " if c == 3", " in 17/1211", " if c != 2 in 250/1100", " if S >= .a"};

TEST_F(GenBlocks, GenerateAsOneObservationAtATime)
{
    const char* exprs[] = {
        "S > 50", "S <= 0", "S == .a", "S != 51", "S >= .", "S < .z", "S > 50 & c < 4", "!S", "S == c",
        "S * 2", "S + 1000", "S - 0.5", "S / 3", "S / 0", "S * .a", "S - S", "S * 1e300",
    };
    int k = 0;
    for (int round = 0; round < 2; ++round) {
        if (round == 1) shuffle();
        for (const std::string& s : sources)
            for (const char* e : exprs)
                for (const char* q : quals) {
                    // Types and versions taken in turn: every pairing comes up across the sources.
                    const std::string t = type_words[k % 5], ver = ++k % 3 ? "" : "version 7: ";
                    const std::string ex = subst(e, s), qual = subst(q, s);
                    same(nullptr, ver + "generate " + t + " y = " + ex + qual,
                         ver + "generate " + t + " y = cond(\"a\" == \"a\", " + ex + ", 0)" + qual, round == 1);
                }
    }
}

TEST_F(GenBlocks, ReplaceAsOneObservationAtATime)
{
    const char* exprs[] = {"y + 1000", "y - 0.5", "y * 2", "y / 3", "y / 0", "y * .a", "y * 1", "y + 2147483000", "y - y", "y * 1e300"};
    const char* opts[] = {"", ", nopromote"};
    int k = 0;
    for (int round = 0; round < 2; ++round) {
        if (round == 1) shuffle();
        for (size_t i = 0; i < sources.size(); ++i)
            for (const char* e : exprs)
                for (const char* q : quals) {
                    const std::string qual = subst(q, "y"), opt = opts[++k % 2];
                    // y starts as a copy of a source, in its storage type (the old types too).
                    const int src = sysfindvar(sources[i].c_str());
                    auto setup = [src] {
                        ASSERT_EQ(addvar("y", typlist[src - 1]), 0);
                        i_nvar = nvar;
                        for (int j = 1; j <= n_obs; ++j) std::memcpy(dtaptr(nvar, j), dtaptr(src, j), bytlenc(typlist[nvar - 1]));
                    };
                    same(setup, "replace y = " + std::string(e) + qual + opt,
                         "replace y = cond(\"a\" == \"a\", " + std::string(e) + ", 0)" + qual + opt, round == 1);
                }
    }
}

// sum(S) read, added and stored in one loop, and values the same at every observation
// (S[_N] / _N, _N, a constant) evaluated once: in sequence, through a shuffled map, and under
// by with the groups' records exchanged among themselves (still sorted, the map not the identity).
TEST_F(GenBlocks, RunningSumsAndGroupValuesAsOneObservationAtATime)
{
    const char* exprs[] = {"sum(S)", "S[_N] / _N", "_N * 3 - 1", "2.5"};
    const char* qual_by[] = {"", " if c > 1", " if S < ."};
    int k = 0;
    for (int round = 0; round < 3; ++round) {
        if (round == 1) shuffle();
        if (round == 2) {
            ASSERT_EQ(nxtest::run_line("sort c"), 0);
            for (int j = 1; j < n_obs; j += 2)
                if (nexum_data(1, j) == nexum_data(1, j + 1)) exch(j, j + 1);
        }
        const std::string by = round == 2 ? "by c: " : "";
        std::vector<const char*> qs(std::begin(qual_by), std::end(qual_by));
        if (round < 2) qs.push_back(" in 17/1211");
        for (size_t i = 0; i < sources.size(); ++i)
            for (const char* e : exprs)
                for (const char* q : qs) {
                    const std::string t = type_words[k++ % 5];
                    const std::string ex = subst(e, sources[i]), qual = subst(q, sources[i]);
                    same(nullptr, by + "generate " + t + " y = " + ex + qual,
                         by + "generate " + t + " y = cond(\"a\" == \"a\", " + ex + ", 0)" + qual, round > 0);
                    // The old storage types are left out of replace here: such a variable is
                    // promoted at its first change, which the one-observation form sees in the
                    // observations after it within a block and a block's values do not.
                    const int src = sysfindvar(sources[i].c_str());
                    if (typlist[src - 1] >= nx_obyte && typlist[src - 1] <= nx_odouble) continue;
                    auto setup = [src] {
                        ASSERT_EQ(addvar("y", typlist[src - 1]), 0);
                        i_nvar = nvar;
                        for (int j = 1; j <= n_obs; ++j) std::memcpy(dtaptr(nvar, j), dtaptr(src, j), bytlenc(typlist[nvar - 1]));
                    };
                    const std::string ey = subst(e, "y"), qy = subst(q, "y");
                    same(setup, by + "replace y = " + ey + qy, by + "replace y = cond(\"a\" == \"a\", " + ey + ", 0)" + qy, round > 0);
                }
    }
}

}  // namespace
