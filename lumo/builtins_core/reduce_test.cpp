// lumo/builtins_core/reduce_test.cpp: reductions, relative differences, missing counts and
// logical tests, running sums, _diag and the traces; and the same built-ins against golden
// values made by testdata/reduce.py.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/codes.h"
#include "lumo/builtins_core/bitest.h"
#include "lumo/builtins_core/builtins_core.h"
#include "tests/support/engine_fixture.h"

namespace {

using Reduce = BuiltinTest;
constexpr double M = misval;
const double dota = std::bit_cast<double>(std::bit_cast<uint64_t>(misval) + (1ull << 40));
using V = std::vector<double>;

TEST_F(Reduce, EveryNameReachesItsHandler)
{
    const struct {
        const char* name;
        lumo_builtin_fn* fn;
    } rows[] = {
        {"colmaxabs", bicolmaxabs}, {"rowmaxabs", birowmaxabs}, {"minmax", biminmax}, {"colminmax", bicolminmax},
        {"rowminmax", birowminmax}, {"sum", bisum}, {"colsum", bicolsum}, {"rowsum", birowsum},
        {"quadsum", biquadsum}, {"quadcolsum", biquadcolsum}, {"quadrowsum", biquadrowsum}, {"reldif", bireldif},
        {"mreldif", bimreldif}, {"mreldifre", bimreldifre}, {"mreldifsym", bimreldifsym}, {"missing", bimissing},
        {"nonmissing", binonmissing}, {"colmissing", bicolmissing}, {"colnonmissing", bicolnonmissing},
        {"rowmissing", birowmissing}, {"rownonmissing", birownonmissing}, {"all", biall}, {"any", biany},
        {"allof", biallof}, {"anyof", bianyof}, {"runningsum", birunningsum}, {"quadrunningsum", biquadrunningsum},
        {"_runningsum", bi_runningsum}, {"_quadrunningsum", bi_quadrunningsum}, {"_diag", bi_diag},
        {"trace_ABBAV", bitrace_ABBAV}, {"trace_AVBV", bitrace_AVBV},
    };
    for (auto& r : rows) {
        int row = m_findbuiltin(r.name);
        ASSERT_GE(row, 0) << r.name;
        EXPECT_EQ(cbilist[size_t(bis[row].slot)], r.fn) << r.name;
    }
}

TEST_F(Reduce, ShapesMissingValuesAndOverflow)
{
    const struct {
        const char* name;
        std::vector<lumo_matrix*> args;
        int rows, cols;
        V want;
    } cases[] = {
        {"colmaxabs", {mat(0, 3)}, 1, 3, {M, M, M}},
        {"colmaxabs", {mat(3, 0)}, 1, 0, {}},
        {"rowmaxabs", {mat(2, 0)}, 2, 1, {M, M}},
        {"colmaxabs", {mat(3, 2, {-5, M, M, M, 3, dota})}, 1, 2, {5, M}},
        {"rowmaxabs", {mat(2, 2, {1, -7, M, 2})}, 2, 1, {7, 2}},
        {"minmax", {mat(1, 3, {1, M, 3})}, 1, 2, {1, 3}},
        {"minmax", {mat(1, 3, {1, M, 3}), s(1)}, 1, 2, {1, M}},
        {"minmax", {mat(1, 2, {dota, M}), s(1)}, 1, 2, {M, dota}},
        {"minmax", {mat(1, 2, {dota, M}), s(M)}, 1, 2, {M, dota}},
        {"minmax", {mat(0, 0)}, 1, 2, {M, M}},
        {"minmax", {mat(0, 0), s(1)}, 1, 2, {M, M}},
        {"colminmax", {mat(0, 2)}, 2, 2, {M, M, M, M}},
        {"colminmax", {mat(3, 2, {4, 1, M, 9, 2, 5})}, 2, 2, {2, 1, 4, 9}},
        {"rowminmax", {mat(3, 0)}, 3, 2, {M, M, M, M, M, M}},
        {"rowminmax", {mat(2, 3, {3, 1, 2, M, M, M})}, 2, 2, {1, 3, M, M}},
        {"sum", {mat(1, 3, {1, M, 2})}, 1, 1, {3}},
        {"sum", {mat(1, 3, {1, M, 2}), s(1)}, 1, 1, {M}},
        {"sum", {mat(0, 0)}, 1, 1, {0}},
        {"colsum", {mat(0, 3)}, 1, 3, {0, 0, 0}},
        {"sum", {mat(1, 2, {1e308, 1e308})}, 1, 1, {M}},
        {"sum", {mat(1, 2, {8e307, 8e307})}, 1, 1, {1.6e308}},   // finite, stored as it is
        {"sum", {mat(1, 3, {1e16, 1, -1e16})}, 1, 1, {0}},
        {"quadsum", {mat(1, 3, {1e16, 1, -1e16})}, 1, 1, {1}},
        {"colsum", {mat(2, 2, {1, M, 2, 5}), s(1)}, 1, 2, {3, M}},
        {"rowsum", {mat(2, 2, {1, M, 2, 5})}, 2, 1, {1, 7}},
        {"quadcolsum", {mat(3, 1, {1e16, 1, -1e16})}, 1, 1, {1}},
        {"quadrowsum", {mat(1, 3, {1e16, 1, -1e16}), s(1)}, 1, 1, {1}},
        {"quadsum", {mat(1, 2, {1e308, 1e308})}, 1, 1, {M}},
    };
    for (auto& c : cases) {
        outcome o = call(c.name, c.args);
        ASSERT_EQ(o.rc, 0) << c.name;
        EXPECT_EQ(o.rows(), c.rows) << c.name;
        EXPECT_EQ(o.cols(), c.cols) << c.name;
        EXPECT_EQ(o.v(), c.want) << c.name << " rows " << c.rows;
        EXPECT_EQ(o.errid, "") << c.name;
    }
}

TEST_F(Reduce, ComplexSums)
{
    EXPECT_NEAR(call("colmaxabs", {cx(2, 1, {3, 1}, {4, 0})}).d(), 5, 1e-15);
    outcome o = call("sum", {cx(1, 2, {1, M}, {2, 5})});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.r->eltype, lumo_complex);
    EXPECT_EQ(o.d(), 1);
    EXPECT_EQ(o.im(), 2);
    outcome p = call("sum", {cx(1, 2, {1, M}, {2, 5}), s(1)});
    EXPECT_EQ(p.d(), M);
    EXPECT_EQ(p.im(), M);
    outcome q = call("quadcolsum", {cx(3, 1, {1e16, 1, -1e16}, {1, 1e16, -1e16})});
    EXPECT_EQ(q.d(), 1);
    EXPECT_EQ(q.im(), 1);
}

TEST_F(Reduce, ArgumentChecks)
{
    lumo_function* f = mo_allocfcn("f", 8);
    const struct {
        const char* name;
        std::vector<lumo_matrix*> args;
        int rc;
    } bad[] = {
        {"colmaxabs", {f}, 3102},
        {"colmaxabs", {str("a")}, 3251},
        {"minmax", {str("a")}, 3253},
        {"minmax", {cx(1, 1, {1}, {1})}, 3253},
        {"minmax", {mat(1, 1), mat(1, 2)}, 3204},
        {"minmax", {mat(1, 1), str("a")}, 3253},
        {"sum", {str("a")}, 3251},
        {"sum", {mat(1, 1), mat(1, 2)}, 3204},
        {"sum", {str("a"), str("b")}, 3253},   // the flag is checked first
        {"quadrowsum", {mat(1, 1), f}, 3102},
        {"reldif", {mat(2, 2), mat(2, 3)}, 3200},
        {"reldif", {str("a"), mat(1, 1)}, 3251},
        {"mreldif", {mat(1, 1), str("a")}, 3251},
        {"mreldifsym", {mat(2, 3)}, 3205},
        {"mreldifsym", {str("a")}, 3251},
        {"missing", {str("a")}, 3251},
        {"colnonmissing", {f}, 3102},
        {"all", {cx(1, 1, {1}, {0})}, 3253},
        {"any", {str("a")}, 3253},
        {"anyof", {mat(2, 2), mat(1, 2)}, 3204},
        {"allof", {f, s(1)}, 3102},
        {"runningsum", {mat(0, 0)}, 3201},
        {"runningsum", {mat(2, 2)}, 3201},
        {"runningsum", {str("a")}, 3251},
        {"runningsum", {mat(1, 2), mat(1, 2)}, 3204},
        {"runningsum", {mat(1, 2), str("a")}, 3253},
        {"_runningsum", {cx(1, 2, {0, 0}, {0, 0}), mat(1, 2)}, 3250},
        {"_runningsum", {mat(2, 1), mat(1, 2)}, 3200},
        {"_quadrunningsum", {f, mat(1, 2)}, 3102},
        {"_diag", {mat(3, 3), mat(2, 1)}, 3200},
        {"_diag", {mat(3, 3), mat(2, 2)}, 3201},
        {"_diag", {mat(3, 3), str("a")}, 3251},
        {"trace_ABBAV", {str("a"), mat(1, 1), mat(1, 1)}, 3253},
        {"trace_ABBAV", {mat(2, 2), mat(2, 2), mat(1, 2)}, 3203},
        {"trace_AVBV", {mat(2, 2), mat(2, 2), mat(3, 1)}, 3200},
        {"trace_AVBV", {mat(2, 3), mat(2, 3), mat(2, 1)}, 3200},
    };
    for (auto& c : bad) {
        outcome o = call(c.name, c.args);
        EXPECT_EQ(o.rc, c.rc) << c.name;
        EXPECT_EQ(o.errid, std::string(c.name) + "()") << c.name;
    }
}

TEST_F(Reduce, RelativeDifferences)
{
    const struct {
        const char* name;
        std::vector<lumo_matrix*> args;
        double want;
    } cases[] = {
        {"reldif", {s(1), s(1)}, 0},
        {"reldif", {s(M), s(M)}, 0},
        {"reldif", {s(1), s(M)}, M},
        {"reldif", {s(3), s(1)}, 1},
        {"reldif", {cx(1, 1, {3}, {4}), s(0)}, 5},
        {"mreldif", {mat(0, 3), mat(0, 3)}, 0},
        {"mreldif", {mat(1, 3, {1, 2, 3}), mat(1, 3, {1, M, 3})}, M},
        {"mreldif", {mat(1, 2, {3, 1}), mat(1, 2, {1, 1})}, 1},
        {"mreldifre", {mat(1, 2, {1, 2})}, 0},
        {"mreldifre", {cx(1, 1, {0}, {1})}, 0.5},
        {"mreldifsym", {mat(2, 2, {1, 2, 2, 1})}, 0},
        {"mreldifsym", {mat(2, 2, {1, 3, 1, 1})}, 1},
        {"mreldifsym", {cx(1, 1, {1}, {1})}, 2 / (std::sqrt(2.0) + 1)},
        {"mreldifsym", {mat(0, 0)}, 0},
    };
    for (auto& c : cases) {
        outcome o = call(c.name, c.args);
        ASSERT_EQ(o.rc, 0) << c.name;
        EXPECT_DOUBLE_EQ(o.d(), c.want) << c.name;
    }
    ASSERT_EQ(nxtest::run_line("clear"), 0);
    ASSERT_EQ(nxtest::run_line("set obs 3"), 0);
    ASSERT_EQ(nxtest::run_line("generate double v = _n"), 0);
    outcome v = call("reldif", {view(1, 1, 3), mat(3, 1, {1, 1, 1})});
    EXPECT_EQ(v.v(), (V{0, 0.5, 1}));
    EXPECT_EQ(call("mreldifsym", {view(1, 1, 3)}).rc, 3103);
}

TEST_F(Reduce, MissingCountsAndLogicalTests)
{
    const struct {
        const char* name;
        std::vector<lumo_matrix*> args;
        int rows, cols;
        V want;
    } cases[] = {
        {"missing", {mat(0, 0)}, 1, 1, {0}},
        {"nonmissing", {mat(0, 0)}, 1, 1, {0}},
        {"colmissing", {mat(0, 3)}, 1, 3, {0, 0, 0}},
        {"rowmissing", {mat(0, 3)}, 0, 1, {}},
        {"missing", {mat(2, 2, {1, M, dota, 4})}, 1, 1, {2}},
        {"nonmissing", {mat(2, 2, {1, M, dota, 4})}, 1, 1, {2}},
        {"colmissing", {mat(2, 2, {1, M, dota, 4})}, 1, 2, {1, 1}},
        {"colnonmissing", {mat(2, 2, {1, M, M, M})}, 1, 2, {1, 0}},
        {"rowmissing", {mat(2, 2, {M, M, 3, 4})}, 2, 1, {2, 0}},
        {"rownonmissing", {mat(2, 2, {M, M, 3, 4})}, 2, 1, {0, 2}},
        {"missing", {cx(1, 2, {1, M}, {M, 0})}, 1, 1, {1}},   // a missing imaginary part alone is not missing
        {"all", {mat(0, 0)}, 1, 1, {0}},
        {"any", {mat(0, 0)}, 1, 1, {0}},
        {"all", {mat(1, 2, {M, M})}, 1, 1, {1}},
        {"any", {mat(1, 2, {0, 0})}, 1, 1, {0}},
        {"all", {mat(1, 3, {1, 0, 2})}, 1, 1, {0}},
        {"allof", {mat(0, 2), mat(0, 0)}, 1, 1, {1}},
        {"allof", {mat(1, 2), mat(0, 0)}, 1, 1, {0}},
        {"anyof", {mat(0, 2), s(1)}, 1, 1, {0}},
        {"anyof", {mat(1, 2, {1, 2}), cx(1, 1, {2}, {0})}, 1, 1, {1}},
        {"anyof", {mat(1, 2, {1, 2}), cx(1, 1, {2}, {1})}, 1, 1, {0}},
        {"anyof", {cx(1, 2, {1, 2}, {0, 1}), cx(1, 1, {2}, {1})}, 1, 1, {1}},
        {"anyof", {cx(1, 2, {1, 2}, {0, 1}), s(2)}, 1, 1, {0}},
        {"anyof", {strmat(1, 2, {"a", "b"}), s(1)}, 1, 1, {0}},
        {"allof", {strmat(1, 2, {"a", "b"}), s(1)}, 1, 1, {0}},
        {"allof", {strmat(1, 2, {"a", "a"}), str("a")}, 1, 1, {1}},
        {"anyof", {strmat(1, 2, {"", "b"}), str("")}, 1, 1, {1}},
        {"allof", {mat(1, 2, {M, M}), s(M)}, 1, 1, {1}},
        {"allof", {mat(1, 2, {M, M}), s(dota)}, 1, 1, {0}},
        {"anyof", {m_mkmat(m_tname, lumo_pointer, 1, 2), m_mkmat(m_tname, lumo_pointer, 1, 1)}, 1, 1, {1}},
        {"anyof", {mat(1, 2, {1, 2}), str("1")}, 1, 1, {0}},
    };
    for (auto& c : cases) {
        outcome o = call(c.name, c.args);
        ASSERT_EQ(o.rc, 0) << c.name;
        EXPECT_EQ(o.rows(), c.rows) << c.name;
        EXPECT_EQ(o.cols(), c.cols) << c.name;
        EXPECT_EQ(o.v(), c.want) << c.name;
    }
    // A view of a string variable compares through the dataset.
    ASSERT_EQ(nxtest::run_line("clear"), 0);
    ASSERT_EQ(nxtest::run_line("set obs 2"), 0);
    ASSERT_EQ(nxtest::run_line("generate double v = cond(_n == 1, 0, .)"), 0);
    EXPECT_EQ(call("colmissing", {view(1, 1, 2)}).v(), (V{1}));
    EXPECT_EQ(call("any", {view(1, 1, 1)}).v(), (V{0}));
}

TEST_F(Reduce, RunningSums)
{
    const struct {
        const char* name;
        std::vector<lumo_matrix*> args;
        V want;
    } cases[] = {
        {"runningsum", {mat(1, 3, {1, M, 2})}, {1, 1, 3}},
        {"runningsum", {mat(1, 3, {1, M, 2}), s(1)}, {1, M, M}},
        {"runningsum", {mat(1, 3, {1, M, 2}), s(M)}, {1, M, M}},
        {"runningsum", {mat(1, 4, {-8e307, -8e307, -8e307, 5})}, {-8e307, -1.6e308, M, M}},
        {"runningsum", {mat(1, 3, {1, -INFINITY, 2})}, {1, M, M}},
        {"runningsum", {mat(1, 3, {1, NAN, 2})}, {1, 1, 3}},
        {"runningsum", {mat(1, 3, {1, NAN, 2}), s(1)}, {1, M, M}},
        {"runningsum", {mat(1, 4, {-8e307, -8e307, -8e307, M}), s(1)}, {-8e307, -1.6e308, M, M}},
        {"runningsum", {mat(1, 2, {1e308, 1})}, {0, 1}},   // 1e308 lies above misval: missing
        {"runningsum", {mat(1, 3, {1e16, 1, -1e16})}, {1e16, 1e16, 0}},
        {"quadrunningsum", {mat(1, 3, {1e16, 1, -1e16})}, {1e16, 1e16, 1}},
        {"runningsum", {mat(1, 0)}, {}},
        {"runningsum", {mat(0, 1)}, {}},
    };
    for (auto& c : cases) {
        outcome o = call(c.name, c.args);
        ASSERT_EQ(o.rc, 0) << c.name;
        EXPECT_EQ(o.v(), c.want) << c.name << " " << c.want.size();
    }
    outcome z = call("runningsum", {cx(3, 1, {1, M, 2}, {1, 7, 1})});
    EXPECT_EQ(z.rows(), 3);
    EXPECT_EQ(z.v(), (V{1, 1, 3}));
    EXPECT_EQ(std::vector<double>(rdata(z.r) + 3, rdata(z.r) + 6), (V{1, 1, 2}));

    lumo_matrix* x = mat(1, 3, {1, 2, 3}, "X");
    ASSERT_EQ(call("_runningsum", {x, x}).rc, 0);
    EXPECT_EQ(std::vector<double>(rdata(x), rdata(x) + 3), (V{1, 3, 6}));

    ASSERT_EQ(nxtest::run_line("clear"), 0);
    ASSERT_EQ(nxtest::run_line("set obs 3"), 0);
    ASSERT_EQ(nxtest::run_line("generate double v = 0"), 0);
    ASSERT_EQ(call("_quadrunningsum", {view(1, 1, 3), mat(3, 1, {1e16, 1, -1e16})}).rc, 0);
    EXPECT_EQ(nxtest::run_line("assert v == 1e16 in 1/2"), 0);
    EXPECT_EQ(nxtest::run_line("assert v == 1 in 3"), 0);
}

TEST_F(Reduce, DiagonalsAndTraces)
{
    lumo_matrix* A = mat(2, 3, {0, 0, 0, 0, 0, 0}, "A");
    ASSERT_EQ(call("_diag", {A, s(5)}).rc, 0);
    EXPECT_EQ(std::vector<double>(rdata(A), rdata(A) + 6), (V{5, 0, 0, 0, 5, 0}));

    lumo_matrix* B = mat(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "B");
    ASSERT_EQ(call("_diag", {B, cx(1, 3, {10, 20, 30}, {1, 2, 3})}).rc, 0);
    ASSERT_EQ(B->eltype, lumo_complex);
    EXPECT_EQ(std::vector<double>(rdata(B), rdata(B) + 9), (V{10, 2, 3, 4, 20, 6, 7, 8, 30}));
    EXPECT_EQ(std::vector<double>(rdata(B) + 9, rdata(B) + 18), (V{1, 0, 0, 0, 2, 0, 0, 0, 3}));

    for (lumo_matrix* v : {s(1), mat(1, 0), mat(0, 1), cx(1, 1, {1}, {1})}) {
        lumo_matrix* E = mat(0, 3, {}, "E");
        ASSERT_EQ(call("_diag", {E, v}).rc, 0);
        EXPECT_EQ(E->eltype, lumo_real);
    }
    lumo_matrix* C = cx(2, 2, {1, 1, 1, 1}, {1, 1, 1, 1}, "C");
    ASSERT_EQ(call("_diag", {C, mat(2, 1, {7, 8})}).rc, 0);
    EXPECT_EQ(std::vector<double>(rdata(C), rdata(C) + 8), (V{7, 1, 1, 8, 0, 1, 1, 0}));

    const struct {
        const char* name;
        std::vector<lumo_matrix*> args;
        double want;
    } traces[] = {
        {"trace_ABBAV", {mat(2, 2, {1, M, M, 1}), mat(2, 2, {1, 0, 0, 1}), mat(2, 1, {1, 1})}, M},
        {"trace_ABBAV", {mat(1, 1, {2}), mat(1, 1, {3}), mat(1, 1, {M})}, M},   // v only enters the arithmetic
        {"trace_ABBAV", {mat(2, 2, {1, 2, 2, 1}), mat(2, 2, {3, 1, 1, 2}), mat(2, 1, {1, 2})}, 180},
        {"trace_AVBV", {mat(1, 1, {2}), mat(1, 1, {3}), mat(1, 1, {4})}, 0},
        {"trace_AVBV", {mat(2, 2, {1, 0, 0, 1}), mat(2, 2, {5, 0, 0, 5}), mat(2, 1, {1, 1})}, 0},
        {"trace_AVBV", {mat(2, 2, {0, 2, 2, 0}), mat(2, 2, {0, 3, 3, 0}), mat(2, 1, {5, 7})}, 2 * 2 * 3 * 5 * 7},
        {"trace_ABBAV", {mat(0, 0), mat(0, 0), mat(0, 1)}, 0},
        {"trace_AVBV", {mat(0, 0), mat(0, 0), mat(0, 1)}, 0},
    };
    for (auto& c : traces) {
        outcome o = call(c.name, c.args);
        ASSERT_EQ(o.rc, 0) << c.name;
        EXPECT_EQ(o.d(), c.want) << c.name;
    }
}

}  // namespace

namespace {

// ---- golden values ---------------------------------------------------------------------------

std::vector<double> parsehex(const std::string& text)
{
    std::vector<double> v;
    std::istringstream in(text);
    std::string w;
    while (in >> w) v.push_back(w == "." ? misval : std::strtod(w.c_str(), nullptr));
    return v;
}

std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> f;
    size_t at = 0;
    for (;;) {
        size_t tab = line.find('\t', at);
        f.push_back(line.substr(at, tab - at));
        if (tab == std::string::npos) return f;
        at = tab + 1;
    }
}

TEST_F(Reduce, AgainstGoldenValues)
{
    std::ifstream in(nxtest::testdata(__FILE__, "reduce.golden"));
    ASSERT_TRUE(in.good());
    std::string line;
    int rows = 0, cols = 0, checked = 0;
    std::vector<double> x;
    std::vector<std::vector<double>> t;   // A, B, A0, B0, v of the current trace case
    int n = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> f = fields(line);
        const std::string& what = f[0];
        if (what == "X") {
            std::istringstream(f[2]) >> rows >> cols;
            x = parsehex(f[3]);
            continue;
        }
        if (what == "T") {
            n = std::stoi(f[2]);
            t.clear();
            for (size_t k = 3; k < f.size(); ++k) t.push_back(parsehex(f[k]));
            continue;
        }
        const std::vector<double> want = parsehex(f[3]);
        if (what == "traces") {
            outcome a = call("trace_ABBAV", {mat(n, n, t[0]), mat(n, n, t[1]), mat(n, 1, t[4])});
            outcome b = call("trace_AVBV", {mat(n, n, t[2]), mat(n, n, t[3]), mat(n, 1, t[4])});
            EXPECT_NEAR(a.d(), want[0], 1e-13 * std::fabs(want[0])) << line;
            EXPECT_NEAR(b.d(), want[1], 1e-13 * std::fabs(want[1]) + 1e-300) << line;
            checked += 2;
            continue;
        }
        outcome o = what == "runningsum" ? call("runningsum", {mat(1, rows * cols, x)}) : call(what.c_str(), {mat(rows, cols, x)});
        ASSERT_EQ(o.rc, 0) << line;
        std::vector<double> got = o.v();
        ASSERT_EQ(got.size(), want.size()) << line;
        const bool quad = what.rfind("quad", 0) == 0;
        for (size_t k = 0; k < want.size(); ++k) {
            if (!quad) {
                EXPECT_EQ(got[k], want[k]) << what << " " << f[1] << " element " << k;
                continue;
            }
            // Within the compensated-sum bound of the correctly rounded exact sum.
            double mag = 0;
            for (double v : x)
                if (v < misval) mag += std::fabs(v);
            const double tol = 4 * 0x1p-53 * std::fabs(want[k]) + double(x.size() * x.size()) * 0x1p-106 * mag;
            EXPECT_NEAR(got[k], want[k], tol) << what << " " << f[1] << " element " << k;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 6 * 12 + 4 * 2);
}

}  // namespace
