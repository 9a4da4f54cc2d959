// _fft() and _invfft(): golden values made by testdata/fft.py (a transcription of the radix-2
// steps, matched bit for bit, and numpy's transforms to 1e-13), the argument checks, missing
// values, empty and one-element vectors, Break.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "lumo/builtins_core/bitest.h"
#include "tests/support/engine_fixture.h"

namespace {

struct fcase {
    std::string name, fn;
    std::vector<double> re, im, want_re, want_im, np_re, np_im;
};

std::vector<fcase> golden()
{
    std::ifstream in(nxtest::testdata(__FILE__, "fft.golden"));
    std::vector<fcase> cases;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string tag;
        std::getline(f, tag, '\t');
        if (tag == "case") {
            fcase c;
            std::getline(f, c.name, '\t');
            std::getline(f, c.fn, '\t');
            cases.push_back(c);
            continue;
        }
        if (tag == "end") continue;
        std::string count, word;
        std::getline(f, count, '\t');
        std::vector<double> v;
        while (f >> word) v.push_back(std::strtod(word.c_str(), nullptr));
        fcase& c = cases.back();
        std::vector<double>* dst = tag == "re" ? &c.re : tag == "im" ? &c.im : tag == "want_re" ? &c.want_re
                                  : tag == "want_im" ? &c.want_im : tag == "numpy_re" ? &c.np_re : &c.np_im;
        *dst = v;
    }
    return cases;
}

class LumoFft : public BuiltinTest {
protected:
    void TearDown() override
    {
        stopflag = 0;
        BuiltinTest::TearDown();
    }
    // Calls fn on h and gives back h's two planes (h keeps a reference of its own).
    static std::vector<double> planes(lumo_matrix* h)
    {
        return std::vector<double>(rdata(h), rdata(h) + 2 * nelem(h));
    }
};

TEST_F(LumoFft, MatchesTheTranscriptionBitForBitAndNumpyTo1e13)
{
    std::vector<fcase> cases = golden();
    ASSERT_EQ(cases.size(), 30u);
    for (const fcase& c : cases) {
        int n = int(c.re.size());
        for (bool column : {false, true}) {
            lumo_matrix* h = cx(column ? n : 1, column ? 1 : n, c.re, c.im, "h");
            ASSERT_EQ(call(c.fn.c_str(), {h}).rc, 0) << c.name;
            double worst = 0;
            for (int k = 0; k < n; ++k) {
                double re = rdata(h)[k], im = rdata(h)[n + k];
                // Bit for bit: the same operations in the same order; -0 and 0 alike.
                EXPECT_EQ(re, c.want_re[size_t(k)]) << c.name << " re " << k;
                EXPECT_EQ(im, c.want_im[size_t(k)]) << c.name << " im " << k;
                double d = std::hypot(re - c.np_re[size_t(k)], im - c.np_im[size_t(k)]);
                worst = std::max(worst, d / (std::hypot(c.np_re[size_t(k)], c.np_im[size_t(k)]) + 1));
            }
            EXPECT_LT(worst, 1e-13) << c.name;
            m_rmglobalmat("h");
        }
    }
}

TEST_F(LumoFft, InverseUndoesTheTransformWithExactZeros)
{
    std::vector<double> re = {0.5, -1.25, 3, 0.125, 7, -2, 0, 1}, im(8, 0.0);
    lumo_matrix* h = cx(8, 1, re, im, "h");
    ASSERT_EQ(call("_fft", {h}).rc, 0);
    ASSERT_EQ(call("_invfft", {h}).rc, 0);
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR(rdata(h)[k], re[size_t(k)], 1e-15) << k;
        EXPECT_EQ(rdata(h)[8 + k], 0.0) << k;   // exactly 0, not rounding noise
    }
    // The examples of the definition: (0,1,0,0) gives (1, i, -1, -i), and back.
    lumo_matrix* g = cx(1, 4, {0, 1, 0, 0}, {0, 0, 0, 0}, "g");
    ASSERT_EQ(call("_fft", {g}).rc, 0);
    std::vector<double> want = {1, 0, -1, 0, 0, 1, 0, -1};
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(rdata(g)[k], want[size_t(k)], 1e-15) << k;
    ASSERT_EQ(call("_invfft", {g}).rc, 0);
    EXPECT_EQ(planes(g), (std::vector<double>{0, 1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(LumoFft, ChecksAndEdgeCases)
{
    struct bad {
        const char* what;
        lumo_matrix* (*make)();
        int rc;
    };
    const bad cases[] = {
        {"length 6", [] { return cx(1, 6, {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0}); }, 3200},
        {"2 x 2", [] { return cx(2, 2, {1, 2, 3, 4}, {0, 0, 0, 0}); }, 3200},
        {"real", [] { return mat(1, 4, {1, 0, 0, 0}); }, 3252},
        {"string", [] { return str("a"); }, 3252},
        {"view", [] { return m_mktview(lumo_real, 1, 4, 1); }, 3103},
    };
    for (const bad& b : cases)
        for (const char* name : {"_fft", "_invfft"}) {
            outcome o = call(name, {b.make()});
            EXPECT_EQ(o.rc, b.rc) << b.what << " " << name;
            EXPECT_EQ(o.errid, std::string(name) + "()") << b.what;
        }
    // Empty vectors are left alone; one element is its own transform either way.
    for (const char* name : {"_fft", "_invfft"}) {
        lumo_matrix* e = cx(1, 0, {}, {}, "e");
        outcome o = call(name, {e});
        EXPECT_EQ(o.rc, 0);
        EXPECT_TRUE(o.isvoid());
        EXPECT_EQ(e->cols, 0);
        lumo_matrix* one = cx(1, 1, {0.75}, {-2.5}, "one");
        ASSERT_EQ(call(name, {one}).rc, 0);
        EXPECT_EQ(planes(one), (std::vector<double>{0.75, -2.5}));
        m_rmglobalmat("one");
        // A missing value fills the vector with missing values, without an error.
        lumo_matrix* m = cx(4, 1, {1, misval, 0, 0}, {0, 0, 0, 0}, "m");
        ASSERT_EQ(call(name, {m}).rc, 0);
        for (double v : planes(m)) EXPECT_EQ(v, misval);
        m_rmglobalmat("m");
        m_rmglobalmat("e");
    }
}

// The cache-ordered transform against the stage-by-stage one it replaces (the route taken when
// its tables cannot be had), bit for bit in both directions: lengths below, at and past the
// block of the small stages, with one or two large stages left, and values that make NaNs and
// infinities along the way (values from 2^1023 up are missing: they take another road).
TEST_F(LumoFft, BothRoutesGiveTheSameBits)
{
    const double awkward[] = {-0.0, 8e307, -HUGE_VAL, std::nan(""), -std::nan(""), 5e-324, -1.7e308};
    for (int bits : {1, 2, 3, 5, 11, 12, 13, 14, 15, 16}) {
        const int n = 1 << bits;
        for (bool odd : {false, true}) {
            std::vector<double> re(static_cast<size_t>(n)), im(static_cast<size_t>(n));
            for (int k = 0; k < n; ++k) {
                re[size_t(k)] = std::sin(k * 0.37) * (k % 5 + 1);
                im[size_t(k)] = std::cos(k * 0.11) - 0.5;
                // a few awkward values in the second set only, where the sums turn them into NaNs
                if (odd && k % 1009 == 3) re[size_t(k)] = awkward[(k / 1009) % 7];
            }
            for (const char* fn : {"_fft", "_invfft"}) {
                std::vector<double> got[2];
                for (int route = 0; route < 2; ++route) {
                    lumo_matrix* h = cx(1, n, re, im, "h");
                    mo_fail_alloc_at = route;   // 1: the tables refused
                    outcome o = call(fn, {h});
                    ASSERT_EQ(o.rc, 0) << fn << " of 2^" << bits << " route " << route << ": " << o.printed;
                    mo_fail_alloc_at = 0;
                    got[route] = planes(h);
                    m_rmglobalmat("h");
                }
                for (size_t k = 0; k < got[0].size(); ++k)
                    ASSERT_EQ(std::bit_cast<uint64_t>(got[0][k]), std::bit_cast<uint64_t>(got[1][k]))
                        << fn << " of 2^" << bits << (odd ? " with awkward values" : "") << ", element " << k;
            }
        }
    }
}

TEST_F(LumoFft, BreakStopsWithStatus1)
{
    lumo_matrix* h = cx(1, 8, {1, 2, 3, 4, 5, 6, 7, 8}, std::vector<double>(8, 0.0), "h");
    stopflag = 1;
    EXPECT_EQ(call("_fft", {h}).rc, 1);
    stopflag = 0;
}

}  // namespace
