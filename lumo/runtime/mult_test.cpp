// The operators on the value stack: products against committed golden files (testdata/
// products.txt, made by testdata/make_products.py: a plain replay of the summation order and
// numpy), results that reuse their operand, and a Break inside a product.
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "lumo/runtime/ops_internal.h"
#include "lumo/runtime/testlumo.h"

namespace {

class OpsTest : public LumoTest {
protected:
    void SetUp() override
    {
        LumoTest::SetUp();
        lumostakinit();
        base = m_stak;
    }
    void TearDown() override
    {
        stopflag = 0;
        while (m_stak > base) m_pop();
        LumoTest::TearDown();
    }
    lumo_matrix** base = nullptr;

    // A temporary of n doubles per plane; complex when im is not empty.
    static lumo_matrix* mat(int rows, int cols, const std::vector<double>& v, bool cx)
    {
        lumo_matrix* x = m_mkmat(m_tname, cx ? lumo_complex : lumo_real, uint64_t(rows), uint64_t(cols));
        if (!v.empty()) std::memcpy(x->data, v.data(), v.size() * sizeof(double));
        return x;
    }
    // Pushes a and b, runs op; the result on top or null with the status.
    static lumo_matrix* run(void (*op)(), lumo_matrix* a, lumo_matrix* b)
    {
        m_push(a);
        m_push(b);
        op();
        return m_xrc ? nullptr : *m_stak;
    }
};

struct product_case {
    std::string name;
    int r = 0, k = 0, n = 0;
    bool cxa = false, cxb = false;
    std::vector<double> a, b, replay;
    std::vector<std::string> numpy;
};

std::vector<double> hexline(std::istringstream& in)
{
    std::vector<double> v;
    for (std::string w; in >> w;) v.push_back(std::strtod(w.c_str(), nullptr));
    return v;
}

std::vector<product_case> read_products()
{
    std::string here = __FILE__;
    std::ifstream f(here.substr(0, here.find_last_of('/')) + "/testdata/products.txt");
    std::vector<product_case> out;
    for (std::string line; std::getline(f, line);) {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        if (tag == "case") {
            out.emplace_back();
            auto& c = out.back();
            int ca, cb;
            in >> c.name >> c.r >> c.k >> c.n >> ca >> cb;
            c.cxa = ca, c.cxb = cb;
        } else if (tag == "A") {
            out.back().a = hexline(in);
        } else if (tag == "B") {
            out.back().b = hexline(in);
        } else if (tag == "replay") {
            out.back().replay = hexline(in);
        } else if (tag == "numpy") {
            for (std::string w; in >> w;) out.back().numpy.push_back(w);
        }
    }
    return out;
}

TEST_F(OpsTest, ProductsMatchTheReplayBitForBitAndNumpy)
{
    auto cases = read_products();
    ASSERT_GE(cases.size(), 11u);
    for (const auto& c : cases) {
        lumo_matrix* p = run(opmult, mat(c.r, c.k, c.a, c.cxa), mat(c.k, c.n, c.b, c.cxb));
        ASSERT_NE(p, nullptr) << c.name << " rc " << m_xrc;
        bool cx = c.cxa || c.cxb;
        ASSERT_EQ(p->eltype, cx ? lumo_complex : lumo_real) << c.name;
        ASSERT_EQ(p->rows, c.r);
        ASSERT_EQ(p->cols, c.n);
        size_t n = c.replay.size();
        ASSERT_EQ(n, size_t(c.r) * size_t(c.n) * (cx ? 2 : 1));
        for (size_t e = 0; e < n; ++e) {
            double got = rdata(p)[e];
            EXPECT_EQ(std::memcmp(&got, &c.replay[e], sizeof got), 0)
                << c.name << " element " << e << ": " << got << " vs " << c.replay[e];
            if (c.numpy[e] == ".") continue;
            double want = std::strtod(c.numpy[e].c_str(), nullptr);
            EXPECT_LE(std::fabs(got - want), 1e-12 * (1 + std::fabs(want))) << c.name << " element " << e;
        }
        m_pop();
    }
}

TEST_F(OpsTest, ResultsReuseAnUnsharedOperand)
{
    auto tmp = [](int r, int c) {
        lumo_matrix* x = m_mkmat(m_tname, lumo_real, uint64_t(r), uint64_t(c));
        for (int64_t k = 0; k < nelem(x); ++k) rdata(x)[k] = double(k + 1);
        return x;
    };
    struct {
        const char* what;
        void (*op)();
        bool named;     // the matrix operand also has a name
        bool same;      // the result is that operand
        double second;  // the result's element 2 (the operand's is 2)
    } cases[] = {
        {"scalar * temporary", opmult, false, true, 4},
        {"scalar * named", opmult, true, false, 4},
        {"temporary :+ scalar", opcadd, false, true, 4},
        {"named :+ scalar", opcadd, true, false, 4},
        {"temporary :< scalar", opclt, false, true, 0},
    };
    for (const auto& c : cases) {
        lumo_matrix* m = tmp(2, 3);
        if (c.named) m_setname(m, "nm");
        if (c.named) ++m->cnt;
        lumo_matrix* s = m_mktsmatsto(2);
        lumo_matrix* r = c.op == opmult ? run(c.op, s, m) : run(c.op, m, s);
        ASSERT_NE(r, nullptr) << c.what;
        EXPECT_EQ(r == m, c.same) << c.what;
        EXPECT_EQ(rdata(r)[1], c.second) << c.what;
        EXPECT_EQ(rdata(m)[1], c.same ? c.second : 2.0) << c.what;
        m_pop();
        if (c.named) mo_drop(m);
    }
    // the transpose of an unshared vector is the same object, of a named matrix a new one
    lumo_matrix* v = tmp(1, 3);
    m_push(v);
    optrans();
    EXPECT_EQ(*m_stak, v);
    EXPECT_EQ(v->rows, 3);
    m_pop();
}

TEST_F(OpsTest, BreakEndsAProductWithNoResult)
{
    for (void (*op)() : {opmult, opcadd}) {
        lumo_matrix* a = mat(40, 40, std::vector<double>(1600, 1.0), false);
        lumo_matrix* b = mat(40, 40, std::vector<double>(1600, 2.0), false);
        m_push(a);
        m_push(b);
        lumo_matrix** top = m_stak;
        stopflag = 1;
        op();
        stopflag = 0;
        EXPECT_EQ(m_xrc, 1);
        EXPECT_EQ(m_stak, top);
        EXPECT_EQ(m_stak[0], b);
        EXPECT_EQ(m_stak[-1], a);
        m_xrc = 0;
        m_xeqerrid = nullptr;
        m_pop();
        m_pop();
    }
}

// An operator given a view onto the dataset gives what it gives the same values as an array.
TEST_F(OpsTest, ViewOperandsActAsTheirArrays)
{
    ASSERT_EQ(addvar("x", nx_double), 0);
    ASSERT_EQ(addvar("y", nx_double), 0);
    nobs = 4;
    const double xs[] = {1, 0, misval, -2}, ys[] = {0.5, 3, 4, 0};
    for (int j = 1; j <= 4; ++j) store(1, j, xs[j - 1]), store(2, j, ys[j - 1]);
    auto view = [] {
        lumo_matrix* v = m_mktview(lumo_real, 1, 4, 2);
        vvars(v)[0] = 1;
        vvars(v)[1] = 2;
        vobs(v)[0] = 1;
        return v;
    };
    auto array = [] { return realmat(m_tname, 4, 2, {1, 0.5, 0, 3, misval, 4, -2, 0}); };
    auto left = [] { return realmat(m_tname, 2, 4, {1, 2, 0, 4, 0, -1, 0, 2}); };
    auto right = [] { return realmat(m_tname, 2, 3, {1, 0, 2, 0, 3, -1}); };
    auto one = [] { return m_mktsmatsto(2); };
    auto sub = [] { return realmat(m_tname, 1, 2, {2, 1}); };
    struct {
        const char* what;
        void (*op)();
        lumo_matrix* (*a)();   // null: the view or array is A
        lumo_matrix* (*b)();   // null: the view or array is B (or the only operand)
    } cases[] = {
        {"M * V", opmult, +left, nullptr},   {"V * M", opmult, nullptr, +right},
        {"s * V", opmult, +one, nullptr},    {"V :+ s", opcadd, nullptr, +one},
        {"V :< s", opclt, nullptr, +one},    {"V == V", opee, nullptr, nullptr},
        {"V'", optrans, nullptr, nullptr},   {"-V", opneg, nullptr, nullptr},
        {"!V", opnot, nullptr, nullptr},     {"V[|2,1|]", oprsubscr, nullptr, +sub},
    };
    for (const auto& c : cases) {
        lumo_matrix* got[2];
        for (int form = 0; form < 2; ++form) {
            auto operand = [&] { return form ? view() : array(); };
            bool unary = c.op == optrans || c.op == opneg || c.op == opnot;
            m_push(c.a ? c.a() : operand());
            if (!unary) m_push(c.b ? c.b() : operand());
            c.op();
            ASSERT_EQ(m_xrc, 0) << c.what << " form " << form;
            got[form] = *m_stak;
        }
        EXPECT_EQ(got[1]->viewkind, 0) << c.what;
        EXPECT_TRUE(matricesequal(got[0], got[1])) << c.what;
        m_pop();
        m_pop();
    }
}

}  // namespace
