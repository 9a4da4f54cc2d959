// The row and column joins, the element copies and the library-name splitter.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "lumo/runtime/testlumo.h"

namespace {

class JoinTest : public LumoTest {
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
    static lumo_matrix* tmp(int rows, int cols, std::initializer_list<double> v) { return realmat(m_tname, rows, cols, v); }
    static lumo_matrix* cplx(int rows, int cols, std::vector<double> re, std::vector<double> im)
    {
        lumo_matrix* x = m_mkmat(m_tname, lumo_complex, uint64_t(rows), uint64_t(cols));
        for (size_t k = 0; k < re.size(); ++k) {
            rdata(x)[k] = re[k];
            rdata(x)[re.size() + k] = im[k];
        }
        return x;
    }
    static lumo_matrix* ptrs(int rows, int cols, int eltype)
    {
        return m_mkmat(m_tname, eltype, uint64_t(rows), uint64_t(cols));
    }
};

TEST_F(JoinTest, ShapesTypesAndValues)
{
    const double m = misval;
    struct {
        const char* what;
        std::function<lumo_matrix*()> a, b;
        bool rowjoin;
        int rc;
        int eltype, rows, cols;
        std::vector<double> want;   // real plane, then the imaginary plane
    } cases[] = {
        {"(1,2) \\ (3,4)", [] { return tmp(1, 2, {1, 2}); }, [] { return tmp(1, 2, {3, 4}); }, true, 0, 0, 2, 2, {1, 2, 3, 4}},
        {"(1,2) , (3,4)", [] { return tmp(1, 2, {1, 2}); }, [] { return tmp(1, 2, {3, 4}); }, false, 0, 0, 1, 4, {1, 2, 3, 4}},
        {"(1\\2) , (3\\4)", [] { return tmp(2, 1, {1, 2}); }, [] { return tmp(2, 1, {3, 4}); }, false, 0, 0, 2, 2, {1, 3, 2, 4}},
        {"(1,2) \\ (3,4,5)", [] { return tmp(1, 2, {1, 2}); }, [] { return tmp(1, 3, {3, 4, 5}); }, true, 3200, 0, 0, 0, {}},
        {"(1\\2) , (3\\4\\5)", [] { return tmp(2, 1, {1, 2}); }, [] { return tmp(3, 1, {3, 4, 5}); }, false, 3200, 0, 0, 0, {}},
        {"J(0,2) \\ (1,2)", [] { return tmp(0, 2, {}); }, [] { return tmp(1, 2, {1, 2}); }, true, 0, 0, 1, 2, {1, 2}},
        {"J(0,0) \\ (1,2)", [] { return tmp(0, 0, {}); }, [] { return tmp(1, 2, {1, 2}); }, true, 3200, 0, 0, 0, {}},
        {"J(0,0) , J(0,0)", [] { return tmp(0, 0, {}); }, [] { return tmp(0, 0, {}); }, false, 0, 0, 0, 0, {}},
        {"1 \\ (2+3i)", [] { return tmp(1, 1, {1}); }, [] { return cplx(1, 1, {2}, {3}); }, true, 0, -1, 2, 1, {1, 2, 0, 3}},
        {". \\ (2+3i)", [] { return tmp(1, 1, {misval}); }, [] { return cplx(1, 1, {2}, {3}); }, true, 0, -1, 2, 1, {m, 2, m, 3}},
        {"(2+3i) , 1", [] { return cplx(1, 1, {2}, {3}); }, [] { return tmp(1, 1, {1}); }, false, 0, -1, 1, 2, {2, 1, 3, 0}},
        {"\"a\" \\ 1", [] { return strmat(1, 1, {"a"}); }, [] { return tmp(1, 1, {1}); }, true, 3250, 0, 0, 0, {}},
        {"1 \\ \"a\"", [] { return tmp(1, 1, {1}); }, [] { return strmat(1, 1, {"a"}); }, true, 3250, 0, 0, 0, {}},
        {"\"a\" \\ 1i", [] { return strmat(1, 1, {"a"}); }, [] { return cplx(1, 1, {0}, {1}); }, true, 3250, 0, 0, 0, {}},
        {"J(0,3,\"\") \\ J(1,3,0)", [] { return m_mkmat(m_tname, lumo_string_t, 0, 3); }, [] { return tmp(1, 3, {0, 0, 0}); }, true, 3250, 0, 0, 0, {}},
        {"pointer \\ struct", [] { return ptrs(1, 1, lumo_pointer); }, [] { return ptrs(1, 1, lumo_struct); }, true, 3250, 0, 0, 0, {}},
    };
    for (auto& c : cases) {
        lumo_matrix* a = c.a();
        lumo_matrix* b = c.b();
        m_push(a);
        m_push(b);
        m_xrc = 0;
        if (c.rowjoin) opaddr();
        else opaddc();
        EXPECT_EQ(m_xrc, c.rc) << c.what;
        if (c.rc) {
            // both operands stay, in order
            ASSERT_EQ(m_stak, base + 2) << c.what;
            EXPECT_EQ(m_stak[-1], a) << c.what;
            EXPECT_EQ(m_stak[0], b) << c.what;
        } else {
            ASSERT_EQ(m_stak, base + 1) << c.what;
            lumo_matrix* r = *m_stak;
            EXPECT_EQ(r->eltype, c.eltype) << c.what;
            EXPECT_EQ(r->rows, c.rows) << c.what;
            EXPECT_EQ(r->cols, c.cols) << c.what;
            std::vector<double> got(rdata(r), rdata(r) + c.want.size());
            EXPECT_EQ(got, c.want) << c.what;
        }
        m_xrc = 0;
        while (m_stak > base) m_pop();
    }
}

TEST_F(JoinTest, StringsPointersAndStructures)
{
    // strings: a new buffer per element, embedded NUL bytes kept, "" stays a null element
    lumo_matrix* s = strmat(1, 2, {"ab", ""});
    selreplace(sdata(s), 0, "a\0b", 3);
    ++s->cnt;   // kept past the join
    m_push(s);
    m_push(strmat(1, 2, {"c", "d"}));
    opaddr();
    ASSERT_EQ(m_xrc, 0);
    lumo_matrix* r = *m_stak;
    ASSERT_EQ(r->rows, 2);
    EXPECT_EQ(sel(r, 0), std::string("a\0b", 3));
    EXPECT_EQ(sdata(r)[1], nullptr);
    EXPECT_EQ(sel(r, 3), "d");
    EXPECT_NE(sdata(r)[0], sdata(s)[0]);
    m_pop();
    mo_drop(s);

    // pointers share their targets, each gaining a reference
    lumo_matrix* target = tmp(1, 1, {7});
    target->cnt = 1;
    lumo_matrix* p = ptrs(1, 1, lumo_pointer);
    pelreplace(pdata(p), 0, target);
    m_push(p);
    m_push(ptrs(1, 1, lumo_pointer));
    opaddc();
    ASSERT_EQ(m_xrc, 0);
    EXPECT_EQ(pdata(*m_stak)[0], target);
    EXPECT_EQ(target->cnt, 2);   // the result's and ours: the operands are gone
    m_pop();
    EXPECT_EQ(target->cnt, 1);
    mo_drop(target);

    // structures are copied deep: the result's instance is a new object
    lumo_matrix* inst = ptrs(1, 1, lumo_pointer);
    pelreplace(pdata(inst), 0, tmp(1, 1, {5}));
    lumo_matrix* st = ptrs(1, 1, lumo_struct);
    pelreplace(pdata(st), 0, inst);
    ++st->cnt;   // kept past the join
    m_push(st);
    m_push(ptrs(1, 1, lumo_struct));
    opaddr();
    ASSERT_EQ(m_xrc, 0);
    lumo_matrix* copy = pdata(*m_stak)[0];
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, inst);
    EXPECT_EQ(rdata(pdata(copy)[0])[0], 5);
    EXPECT_NE(pdata(copy)[0], pdata(inst)[0]);
    m_pop();
    mo_drop(st);
}

TEST_F(JoinTest, ElementCopies)
{
    const double m = misval;
    lumo_matrix* c = cplx(1, 2, {0, 0}, {0, 0});
    lumo_matrix* r = tmp(1, 2, {m, 4});
    EXPECT_EQ(elcpy_x_x(c, 0, 0, r, 0, 0), 0);
    EXPECT_EQ(elcpy_x_x(c, 0, 1, r, 0, 1), 0);
    EXPECT_EQ(rdata(c)[0], m);
    EXPECT_EQ(rdata(c)[2], m);   // a missing real part gives a missing imaginary part
    EXPECT_EQ(rdata(c)[1], 4);
    EXPECT_EQ(rdata(c)[3], 0);

    m_xrc = 0;
    EXPECT_NE(elcpy_x_x(r, 0, 0, c, 0, 0), 0);
    EXPECT_EQ(m_xrc, 3250);
    m_xrc = 0;
    lumo_matrix* raw = m_mktodd(8);
    EXPECT_NE(elcpy_x_x(raw, 0, 0, r, 0, 0), 0);
    EXPECT_EQ(m_xrc, 3999);
    m_xrc = 0;

    lumo_matrix* s = strmat(1, 2, {"x", "abc"});
    lumo_matrix* e = strmat(1, 1, {""});
    EXPECT_EQ(elcpy_x_x(s, 0, 1, e, 0, 0), 0);
    EXPECT_EQ(sdata(s)[1], nullptr);
    EXPECT_EQ(elcpy_x_x(s, 0, 1, s, 0, 0), 0);
    EXPECT_EQ(sel(s, 1), "x");
    for (lumo_matrix* x : {c, r, raw, s, e}) mo_free(x);
}

TEST(Nxtpel, WalksTheList)
{
    char buf[64];
    const char* p = "base;math;;stat";
    std::vector<std::string> got;
    while ((p = nxtpel(p, buf))) got.push_back(buf);
    EXPECT_EQ(got, (std::vector<std::string>{"base", "math", "stat"}));
    EXPECT_EQ(std::string(buf), "");
    EXPECT_EQ(nxtpel(nullptr, buf), nullptr);
    EXPECT_EQ(nxtpel(" : ;", buf), nullptr);
}

}  // namespace
