// The operators + and - on the value stack.
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/base/codes.h"
#include "lumo/runtime/testlumo.h"

namespace {

class AddSubTest : public LumoTest {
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
    static lumo_matrix* tmp(int rows, int cols, std::initializer_list<double> v)
    {
        return realmat(m_tname, rows, cols, v);
    }
    static lumo_matrix* cplx(double re, double im)
    {
        lumo_matrix* x = m_mkmat(m_tname, lumo_complex, 1, 1);
        rdata(x)[0] = re;
        rdata(x)[1] = im;
        return x;
    }
};

TEST_F(AddSubTest, ResultsAndErrors)
{
    const double m = misval;
    struct {
        const char* what;
        std::function<lumo_matrix*()> a, b;
        bool plus;
        int rc;
        int eltype, rows, cols;
        std::vector<double> want;   // real plane then imaginary plane
        const char* str;
    } cases[] = {
        {"2 + 3", [] { return tmp(1, 1, {2}); }, [] { return tmp(1, 1, {3}); }, true, 0, 0, 1, 1, {5}, nullptr},
        {". + 3", [] { return tmp(1, 1, {misval}); }, [] { return tmp(1, 1, {3}); }, true, 0, 0, 1, 1, {m}, nullptr},
        {".a + 3", [] { return tmp(1, 1, {misval * 1.0001}); }, [] { return tmp(1, 1, {3}); }, true, 0, 0, 1, 1, {m}, nullptr},
        {"8e307 + 8e307", [] { return tmp(1, 1, {8e307}); }, [] { return tmp(1, 1, {8e307}); }, true, 0, 0, 1, 1, {1.6e308}, nullptr},
        {"1e308 + 1e308", [] { return tmp(1, 2, {1e308, 1}); }, [] { return tmp(1, 2, {1e308, 1}); }, true, 0, 0, 1, 2, {m, 2}, nullptr},
        {"5 - 7", [] { return tmp(1, 1, {5}); }, [] { return tmp(1, 1, {7}); }, false, 0, 0, 1, 1, {-2}, nullptr},
        {"1x1 + 1x3", [] { return tmp(1, 1, {1}); }, [] { return tmp(1, 3, {1, 2, 3}); }, true, 3200, 0, 0, 0, {}, nullptr},
        {"void + void", [] { return tmp(0, 0, {}); }, [] { return tmp(0, 0, {}); }, true, 0, 0, 0, 0, {}, nullptr},
        {"matrix - matrix", [] { return tmp(2, 2, {1, 2, 3, 4}); }, [] { return tmp(2, 2, {4, 3, 2, misval}); }, false, 0, 0, 2, 2, {-3, -1, 1, m}, nullptr},
        {"(1+2i) + 3", [] { return cplx(1, 2); }, [] { return tmp(1, 1, {3}); }, true, 0, -1, 1, 1, {4, 2}, nullptr},
        {"3 - (1+2i)", [] { return tmp(1, 1, {3}); }, [] { return cplx(1, 2); }, false, 0, -1, 1, 1, {2, -2}, nullptr},
        {"(. + 2i) + 3", [] { return cplx(misval, 2); }, [] { return tmp(1, 1, {3}); }, true, 0, -1, 1, 1, {m, m}, nullptr},
        {"(1 + .i) - 3", [] { return cplx(1, misval); }, [] { return tmp(1, 1, {3}); }, false, 0, -1, 1, 1, {m, m}, nullptr},
        {"(. + 1i) + (1 + 1i)", [] { return cplx(misval, 1); }, [] { return cplx(1, 1); }, true, 0, -1, 1, 1, {m, 2}, nullptr},
        {"ab + cd", [] { return strmat(1, 1, {"ab"}); }, [] { return strmat(1, 1, {"cd"}); }, true, 0, -3, 1, 1, {}, "abcd"},
        {"\"\" + \"\"", [] { return strmat(1, 1, {""}); }, [] { return strmat(1, 1, {""}); }, true, 0, -3, 1, 1, {}, ""},
        {"string + real", [] { return strmat(1, 1, {"a"}); }, [] { return tmp(1, 1, {1}); }, true, 3250, 0, 0, 0, {}, nullptr},
        {"real + string", [] { return tmp(1, 1, {1}); }, [] { return strmat(1, 1, {"a"}); }, true, 3250, 0, 0, 0, {}, nullptr},
        {"string - string", [] { return strmat(1, 1, {"a"}); }, [] { return strmat(1, 1, {"b"}); }, false, 3253, 0, 0, 0, {}, nullptr},
        {"pointer + pointer", [] { return m_mkmat(m_tname, lumo_pointer, 1, 1); }, [] { return m_mkmat(m_tname, lumo_pointer, 1, 1); }, true, 3012, 0, 0, 0, {}, nullptr},
        {"pointer - real", [] { return m_mkmat(m_tname, lumo_pointer, 1, 1); }, [] { return tmp(1, 1, {1}); }, false, 3012, 0, 0, 0, {}, nullptr},
    };
    for (auto& c : cases) {
        lumo_matrix* a = c.a();
        lumo_matrix* b = c.b();
        m_push(a);
        m_push(b);
        m_xrc = 0;
        c.plus ? opplus() : opsub();
        EXPECT_EQ(m_xrc, c.rc) << c.what;
        if (c.rc) {
            // a failing instruction leaves its operands
            EXPECT_EQ(m_stak - base, 2) << c.what;
            EXPECT_TRUE(m_stak[0] == b && m_stak[-1] == a) << c.what;
            m_xrc = 0;
            m_pop();
            m_pop();
            continue;
        }
        ASSERT_EQ(m_stak - base, 1) << c.what;
        lumo_matrix* r = *m_stak;
        EXPECT_EQ(r->cnt, 1) << c.what;
        EXPECT_EQ(r->eltype, c.eltype) << c.what;
        EXPECT_EQ(r->rows, c.rows) << c.what;
        EXPECT_EQ(r->cols, c.cols) << c.what;
        if (c.str) {
            EXPECT_EQ(sel(r, 0), c.str) << c.what;
        } else {
            for (size_t k = 0; k < c.want.size(); ++k) EXPECT_EQ(rdata(r)[k], c.want[k]) << c.what << " " << k;
        }
        m_pop();
    }
}

TEST_F(AddSubTest, ScalarsAreReusedInPlace)
{
    lumo_matrix* a = tmp(1, 1, {2});
    m_push(a);
    m_push(tmp(1, 1, {3}));
    opplus();
    EXPECT_EQ(*m_stak, a);
    EXPECT_EQ(rdata(a)[0], 5);
}

TEST_F(AddSubTest, NamedOperandsAreNotOverwritten)
{
    lumo_matrix* x = realmat("x", 1, 3, {1, 2, 3});
    m_push(x);
    m_push(x);
    opplus();
    ASSERT_EQ(m_xrc, 0);
    lumo_matrix* r = *m_stak;
    EXPECT_NE(r, x);
    EXPECT_EQ(rdata(r)[2], 6);
    EXPECT_EQ(rdata(x)[2], 3);
    EXPECT_EQ(x->cnt, 1);
    lumo_matrix* s = realmat("s", 1, 1, {4});
    m_push(s);
    m_push(s);
    opsub();
    EXPECT_NE(*m_stak, s);
    EXPECT_EQ(rdata(*m_stak)[0], 0);
    EXPECT_EQ(rdata(s)[0], 4);
}

// The array kernels run four elements at a time: every length around the block, every special
// value in every lane, the result written over an operand.
TEST_F(AddSubTest, ArrayKernelsEveryLaneAndTail)
{
    const double inf = HUGE_VAL;
    const double pool[] = {1, -2.5, misval, misval * 1.5, NAN, inf, -inf, 8e307, 1e308, 0, -1e308, 3};
    const int npool = int(std::size(pool));
    auto rule = [](double x, double y, bool plus) {
        if (x >= misval || y >= misval) return misval;
        double s = plus ? x + y : x - y;
        return std::isfinite(s) ? s : misval;
    };
    for (int eltype : {int(lumo_real), int(lumo_complex)})
        for (bool plus : {true, false})
            for (int n = 0; n <= 9; ++n) {
                lumo_matrix* a = m_mkmat(m_tname, eltype, 1, uint64_t(n));
                lumo_matrix* b = m_mkmat(m_tname, eltype, 1, uint64_t(n));
                int64_t len = eltype == lumo_complex ? 2 * n : n;
                std::vector<double> want(static_cast<size_t>(len));
                for (int64_t k = 0; k < len; ++k) {
                    rdata(a)[k] = pool[(k * 5 + n) % npool];
                    rdata(b)[k] = pool[(k * 7 + 3 * n + 1) % npool];
                    want[size_t(k)] = rule(rdata(a)[k], rdata(b)[k], plus);
                }
                m_push(a);
                m_push(b);
                plus ? opplus() : opsub();
                ASSERT_EQ(m_xrc, 0);
                ASSERT_EQ(*m_stak, a) << "an unshared operand holds the result";
                for (int64_t k = 0; k < len; ++k)
                    EXPECT_EQ(rdata(a)[k], want[size_t(k)]) << eltype << plus << " n " << n << " k " << k;
                m_pop();
            }
}

TEST_F(AddSubTest, FunctionOperandIs3102)
{
    lumo_function* f = mo_allocfcn("f", 8);
    m_push(f);
    m_push(tmp(1, 1, {1}));
    opplus();
    EXPECT_EQ(m_xrc, 3102);
    m_xrc = 0;
}

}  // namespace
