// lumo/runtime/blocktrans_test.cpp: the blocked transpose kernel against the plain double loop,
// bit for bit, for shapes that leave every kind of edge in its tiles and pairs; and the '
// operator, which uses it for real and complex arrays (conjugating the latter).
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/codes.h"
#include "lumo/runtime/ops_internal.h"
#include "lumo/runtime/testlumo.h"

namespace {

class BlockTrans : public LumoTest {
protected:
    void SetUp() override
    {
        LumoTest::SetUp();
        lumostakinit();
        base = m_stak;
    }
    void TearDown() override
    {
        while (m_stak > base) m_pop();
        LumoTest::TearDown();
    }
    lumo_matrix** base = nullptr;
};

double value(int64_t k)
{
    const double awkward[] = {-0.0, std::nan(""), -std::nan(""), misval, misval_z, HUGE_VAL, 5e-324};
    return k % 29 == 0 ? awkward[(k / 29) % 7] : double(k) * 0.25 - 3;
}

TEST_F(BlockTrans, KernelMatchesThePlainLoop)
{
    const int64_t shapes[][2] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {2, 3}, {3, 2}, {31, 33}, {32, 32},
                                 {33, 31}, {64, 65}, {65, 64}, {97, 3}, {5, 200}};
    for (const auto& sh : shapes) {
        const int64_t r = sh[0], k = sh[1];
        std::vector<double> src(size_t(r * k)), got(size_t(r * k), 1.0), want(size_t(r * k));
        for (int64_t e = 0; e < r * k; ++e) src[size_t(e)] = value(e);
        for (int64_t i = 0; i < r; ++i)
            for (int64_t j = 0; j < k; ++j) want[size_t(j * r + i)] = src[size_t(i * k + j)];
        m_transpose_plane(got.data(), src.data(), r, k);
        for (size_t e = 0; e < got.size(); ++e)
            ASSERT_EQ(std::bit_cast<uint64_t>(got[e]), std::bit_cast<uint64_t>(want[e])) << r << " x " << k << " at " << e;
    }
}

TEST_F(BlockTrans, TheOperatorTransposesAndConjugates)
{
    for (bool complex : {false, true}) {
        const int64_t r = 77, k = 131, n = r * k;
        lumo_matrix* x = m_mkmat("X", complex ? lumo_complex : lumo_real, uint64_t(r), uint64_t(k));
        for (int64_t e = 0; e < (complex ? 2 : 1) * n; ++e) rdata(x)[e] = e % 13 == 0 ? misval : double(e) - 0.25;
        m_push(x);   // named, so shared: the result is a new matrix
        optrans();
        ASSERT_EQ(m_xrc, 0);
        lumo_matrix* t = m_stak[0];
        ASSERT_NE(t, x);
        ASSERT_EQ(t->rows, k);
        for (int64_t i = 0; i < r; ++i)
            for (int64_t j = 0; j < k; ++j) {
                ASSERT_EQ(rdata(t)[j * r + i], rdata(x)[i * k + j]);
                if (complex) {
                    const double im = rdata(x)[n + i * k + j];
                    ASSERT_EQ(rdata(t)[n + j * r + i], im >= misval ? im : -im);
                }
            }
        m_pop();
        m_rmglobalmat("X");
    }
}

}  // namespace
