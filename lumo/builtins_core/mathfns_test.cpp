// lumo/builtins_core/mathfns_test.cpp: complex parts, the elementwise mathematical functions,
// chebyeval(), the wrappers over scalar functions with their shapes and checks, the clock
// builders and the date parsers; every wrapper also against testdata/wrappers.golden.
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "engine/base/codes.h"
#include "engine/interp/interp_state.h"
#include "engine/numerics/numerics.h"
#include "lumo/builtins_core/bitest.h"
#include "lumo/builtins_core/builtins_core.h"
#include "tests/support/engine_fixture.h"

namespace {

using MathFns = BuiltinTest;
constexpr double M = misval;
const double dota = std::bit_cast<double>(std::bit_cast<uint64_t>(misval) + (1ull << 40));
using V = std::vector<double>;

TEST_F(MathFns, ComplexParts)
{
    EXPECT_EQ(call("abs", {mat(1, 3, {-3, 2, dota})}).v(), (V{3, 2, M}));
    EXPECT_NEAR(call("abs", {cx(1, 1, {3}, {4})}).d(), 5, 1e-15);
    EXPECT_EQ(call("abs", {str("a")}).rc, 3251);
    EXPECT_EQ(call("Im", {cx(1, 2, {dota, 1}, {5, 2})}).v(), (V{dota, 2}));
    outcome c = call("C", {s(1), s(M)});
    EXPECT_EQ(c.d(), M);
    EXPECT_EQ(c.im(), M);
    outcome c2 = call("C", {mat(2, 1, {1, 2}), mat(1, 3, {3, 4, 5})});
    EXPECT_EQ(c2.rows(), 2);
    EXPECT_EQ(c2.cols(), 3);
    EXPECT_EQ(c2.v(), (V{1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(call("C", {mat(2, 2), mat(3, 1)}).rc, 3200);
    EXPECT_EQ(call("C", {mat((1), 1), str("a")}).rc, 3253);
    EXPECT_EQ(call("C", {str("a")}).rc, 3251);
    outcome j = call("conj", {cx(1, 2, {1, 1}, {2, M})});
    EXPECT_EQ(j.im(0), -2);
    EXPECT_EQ(j.im(1), M);
    lumo_matrix* x = mat(1, 2, {1, 2}, "X");
    EXPECT_EQ(call("conj", {x}).r, x);
    EXPECT_EQ(call("arg", {mat(1, 1)}).rc, 3252);
    EXPECT_NEAR(call("arg", {cx(1, 1, {-1}, {0})}).d(), std::numbers::pi, 1e-15);
    EXPECT_EQ(call("Re", {x}).r, x);

    ASSERT_EQ(nxtest::run_line("clear"), 0);
    ASSERT_EQ(nxtest::run_line("set obs 2"), 0);
    ASSERT_EQ(nxtest::run_line("generate double v = _n"), 0);
    lumo_matrix* vw = view(1, 1, 2);
    vw->cnt = 1;
    EXPECT_EQ(call("Re", {vw}).r, vw);
    EXPECT_EQ(call("Im", {vw}).rc, 3103);
    EXPECT_EQ(call("sqrt", {vw}).v(), (V{1, std::sqrt(2.0)}));
    EXPECT_EQ(nxtest::run_line("assert v == _n"), 0);
    mo_drop(vw);
}

TEST_F(MathFns, ElementwiseFunctions)
{
    const struct {
        const char* name;
        lumo_matrix* z;
        V re, im;
    } cases[] = {
        {"sqrt", mat(1, 2, {-4, 9}), {M, 3}, {}},
        {"sqrt", cx(1, 2, {-4, 0}, {0, 0}), {0, 0}, {2, 0}},
        {"exp", cx(1, 2, {0, 0}, {std::numbers::pi, std::numbers::pi / 2}), {-1, 0}, {0, 1}},
        {"ln", mat(1, 2, {0, 1}), {M, 0}, {}},
        {"ln", cx(1, 1, {-1}, {0}), {0}, {std::numbers::pi}},
        {"factorial", mat(1, 4, {3, 2.5, 170, 0}), {6, M, M, 1}, {}},
        {"lnfactorial", mat(1, 1, {0}), {0}, {}},
        {"lngamma", mat(1, 3, {0, 1, 2}), {M, 0, 0}, {}},
        {"asinr", mat(1, 3, {1, -1, 2}), {std::numbers::pi / 2, -std::numbers::pi / 2, M}, {}},
    };
    for (auto& c : cases) {
        outcome o = call(c.name, {c.z});
        ASSERT_EQ(o.rc, 0) << c.name;
        ASSERT_EQ(o.v().size(), c.re.size()) << c.name;
        for (size_t k = 0; k < c.re.size(); ++k) EXPECT_NEAR(o.d(int64_t(k)), c.re[k], 1e-15) << c.name << k;
        for (size_t k = 0; k < c.im.size(); ++k) EXPECT_NEAR(o.im(int64_t(k)), c.im[k], 1e-15) << c.name << k;
        EXPECT_EQ(o.r->eltype, c.im.empty() ? lumo_real : lumo_complex) << c.name;
    }
    for (const char* name : {"asinr", "acosr", "atanr", "factorial", "lnfactorial"})
        EXPECT_EQ(call(name, {cx(1, 1, {0}, {0})}).rc, 3253) << name;
    EXPECT_EQ(call("sin", {str("a")}).rc, 3251);

    // An unshared temporary works in place; a named variable is left as it is.
    lumo_matrix* t = mat(1, 1, {0});
    outcome o = call("sin", {t});
    EXPECT_EQ(o.r, t);
    lumo_matrix* named = mat(1, 1, {0}, "N");
    outcome p = call("sin", {named});
    EXPECT_NE(p.r, named);
    EXPECT_EQ(rdata(named)[0], 0);
}

TEST_F(MathFns, Chebyshev)
{
    EXPECT_NEAR(call("chebyeval", {mat(1, 2, {0, 1}), s(-1), s(1), s(0.3)}).d(), 0.3, 1e-15);
    EXPECT_EQ(call("chebyeval", {mat(1, 1, {2}), s(-1), s(1), mat(1, 3, {-1, 0, 1})}).v(), (V{1, 1, 1}));
    EXPECT_EQ(call("chebyeval", {mat(1, 2, {0, 1}), s(-1), s(1), s(2)}).d(), M);
    EXPECT_EQ(call("chebyeval", {mat(1, 2, {0, 1}), s(1), s(1), s(1)}).d(), M);
    EXPECT_EQ(call("chebyeval", {mat(1, 2, {0, M}), s(-1), s(1), s(0)}).d(), M);
    const struct {
        std::vector<lumo_matrix*> args;
        int rc;
    } bad[] = {
        {{mat(1, 2), s(-1), s(1), mat(0, 0)}, 3200},
        {{mat(1, 0), s(-1), s(1), s(0)}, 3200},
        {{mat(1, 2), s(-1), mat(1, 0), s(0)}, 3200},
        {{mat(2, 1), s(-1), s(1), s(0)}, 3204},
        {{mat(1, 2), mat(1, 2), s(1), s(0)}, 3204},
        {{mat(1, 2), s(-1), s(1), str("a")}, 3253},
    };
    for (auto& b : bad) EXPECT_EQ(call("chebyeval", b.args).rc, b.rc);
}

TEST_F(MathFns, WrapperShapesAndChecks)
{
    outcome a = call("mod", {mat(2, 3, {1, 2, 3, 4, 5, 6}), mat(2, 1, {4, 5}), });
    EXPECT_EQ(a.v(), (V{1, 2, 3, 4, 0, 1}));
    outcome b = call("normalden", {mat(2, 3), mat(2, 1, {1, 1}), s(1)});
    EXPECT_EQ(b.rows(), 2);
    EXPECT_EQ(b.cols(), 3);
    EXPECT_EQ(call("mod", {mat(2, 3), mat(3, 1)}).rc, 3200);
    EXPECT_EQ(call("mod", {mat(0, 3), mat(0, 3)}).cols(), 3);
    EXPECT_EQ(call("mod", {mat(0, 3), s(1)}).rc, 3200);
    lumo_function* f = mo_allocfcn("f", 8);
    EXPECT_EQ(call("mod", {str("a"), f}).rc, 3102);
    EXPECT_EQ(call("mod", {str("a"), s(1)}).rc, 3253);
    EXPECT_EQ(call("floor", {s(dota)}).d(), dota);
    EXPECT_EQ(call("normalden", {s(dota)}).d(), M);
    EXPECT_EQ(call("dgammapda", {str("a"), s(1)}).errid, "dgammapda");
    EXPECT_EQ(call("ttail", {str("a"), s(1)}).errid, "ttail()");
    EXPECT_EQ(call("year", {s(0)}).d(), call("yofd", {s(0)}).d());
    EXPECT_EQ(call("dow", {s(1e12)}).d(), M);
}

// The rounding built-ins take arrays in blocks and views element by element; round(X, u) with one
// unit takes the block road, with a unit per element the one-by-one road. Each must give the
// engine's scalar functions' bits, element for element, whatever the shape.
TEST_F(MathFns, RoundingBuiltinsGiveTheScalarBitsOnEveryRoad)
{
    const V awkward = {-0.0, 0.5, -0.5, 1.5, -2.5, 0.7, -0.7, 1e-300, -1e-300, 0x1p52 + 1, -0x1p53, M, dota,
                       -HUGE_VAL, std::nan(""), -std::nan(""), 3.25, -3.75, 1e300, 2.0 / 3, -1.0 / 3};
    const auto bits = [](double x) { return std::bit_cast<uint64_t>(x); };
    const struct {
        const char* name;
        double (*f)(double);
    } ones[] = {{"floor", nxfloor}, {"ceil", nxceil}, {"trunc", nxint}, {"round", [](double x) { return nxround(x, 1); }}};
    for (const auto& c : ones)
        for (const auto& sh : {std::pair{3, 7}, std::pair{21, 1}, std::pair{1, 21}}) {
            outcome o = call(c.name, {mat(sh.first, sh.second, awkward)});
            ASSERT_EQ(o.rc, 0) << c.name;
            ASSERT_EQ(o.rows(), sh.first);
            ASSERT_EQ(o.cols(), sh.second);
            for (size_t k = 0; k < awkward.size(); ++k)
                EXPECT_EQ(bits(o.d(int64_t(k))), bits(c.f(awkward[k]))) << c.name << " of " << awkward[k];
        }
    for (double u : {1.0, 0.25, -3.0, 0.0, M, 1e-310}) {
        outcome one = call("round", {mat(3, 7, awkward), s(u)});
        outcome each = call("round", {mat(3, 7, awkward), mat(3, 7, V(21, u))});
        ASSERT_EQ(one.rc, 0);
        ASSERT_EQ(each.rc, 0);
        for (size_t k = 0; k < awkward.size(); ++k) {
            EXPECT_EQ(bits(one.d(int64_t(k))), bits(nxround(awkward[k], u))) << "round(" << awkward[k] << ", " << u << ")";
            EXPECT_EQ(bits(each.d(int64_t(k))), bits(one.d(int64_t(k)))) << "round(" << awkward[k] << ", " << u << ")";
        }
    }
    EXPECT_EQ(call("round", {mat(0, 3), s(1)}).rc, 3200);
    EXPECT_EQ(call("floor", {mat(0, 3)}).cols(), 3);
    EXPECT_EQ(call("round", {str("a"), s(1)}).rc, 3253);

    // a view: the one-by-one road, the same values
    ASSERT_EQ(nxtest::run_line("clear"), 0);
    ASSERT_EQ(nxtest::run_line("set obs 6"), 0);
    ASSERT_EQ(nxtest::run_line("generate double v = (_n - 3.5) * 0.75"), 0);
    ASSERT_EQ(nxtest::run_line("replace v = .a in 6"), 0);
    lumo_matrix* vw = view(1, 1, 6);
    vw->cnt = 1;
    for (const auto& c : ones) {
        outcome o = call(c.name, {vw});
        ASSERT_EQ(o.rc, 0) << c.name;
        for (int k = 0; k < 6; ++k) {
            const double x = k == 5 ? dota : (k + 1 - 3.5) * 0.75;
            EXPECT_EQ(bits(o.d(k)), bits(c.f(x))) << c.name << " of view element " << k;
        }
    }
    mo_drop(vw);
}

TEST_F(MathFns, ClocksAndParsers)
{
    EXPECT_EQ(call("Chms", {s(23), s(59), s(60)}).d(), M);
    EXPECT_EQ(call("mdyhms", {mat(3, 1, {1, 2, 3}), s(1), s(2000), s(0), s(0), s(0)}).rows(), 3);
    EXPECT_EQ(call("mdyhms", {s(1), s(1), s(2000), s(0), s(0), mat(1, 3)}).cols(), 3);
    for (int k = 0; k < 6; ++k) {
        std::vector<lumo_matrix*> args;
        for (int j = 0; j < 6; ++j) args.push_back(j == k ? str("a") : s(1));
        EXPECT_EQ(call("mdyhms", args).rc, 3253) << k;
    }
    EXPECT_EQ(call("clock", {str("2010-02-03 10:11:12"), str("YMDhms")}).d(), 1580811072000.0);
    EXPECT_EQ(call("date", {str("03feb2010"), str("DMY")}).d(), 18296);
    outcome two = call("clock", {strmat(2, 1, {"2010-02-03 10:11:12", "x"}), str("YMDhms")});
    EXPECT_EQ(two.rows(), 2);
    EXPECT_EQ(two.d(1), M);
    EXPECT_EQ(call("clock", {str("2010"), s(1)}).rc, 3254);
    EXPECT_EQ(call("weekly", {str("2010w5"), str("YW")}).d(), call("weekly", {str("2010w5"), str("YW"), s(M)}).d());
    EXPECT_EQ(call("weekly", {str("2010w5"), str("YW"), str("x")}).rc, 3253);
}

TEST_F(MathFns, AgainstGoldenValues)
{
    std::ifstream in(nxtest::testdata(__FILE__, "wrappers.golden"));
    ASSERT_TRUE(in.good());
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string name, tol, args, want;
        std::getline(f, name, '\t');
        std::getline(f, tol, '\t');
        std::getline(f, args, '\t');
        std::getline(f, want, '\t');
        std::vector<lumo_matrix*> a;
        std::istringstream as(args);
        double d;
        while (as >> d) a.push_back(s(d));
        // Binomial is a name only up to version 10.
        const int saved = vernum;
        if (name == "Binomial") vernum = 1000;
        outcome o = call(name.c_str(), a);
        vernum = saved;
        ASSERT_EQ(o.rc, 0) << line;
        const double got = o.d();
        if (want == ".") {
            EXPECT_EQ(got, M) << line;
        } else {
            const double w = std::stod(want), t = std::stod(tol);
            EXPECT_NEAR(got, w, t * std::max(1.0, std::fabs(w))) << line;
        }
        ++checked;
    }
    EXPECT_GT(checked, 200);
}

}  // namespace
