// lumo/builtins_data/cross_test.cpp: cross(), quadcross(), crossdev(), quadcrossdev() and
// invsym()/_invsym(): golden values made by testdata/cross.py (numpy and exact rational sums),
// the same cases read through views, the argument checks, the paths and Break.
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/matrix/matrix_state.h"
#include "engine/numerics/numerics.h"
#include "lumo/builtins_data/bidata_testing.h"
#include "lumo/builtins_data/builtins_data.h"
#include "tests/support/engine_fixture.h"

namespace {

constexpr double M = misval;

// ---- golden cases ---------------------------------------------------------------------------------

struct gmat {
    std::string tag;   // "X", "w", ...; "Z:same" and "z:samex" name the object passed before
    int rows = 0, cols = 0;
    std::vector<double> v;
};
struct gcase {
    std::string name, fn;
    std::vector<gmat> args;
    gmat want, bound;
};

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

gmat parsemat(const std::vector<std::string>& f)
{
    gmat m;
    m.tag = f[0];
    std::istringstream(f[1]) >> m.rows >> m.cols;
    std::istringstream in(f.size() > 2 ? f[2] : "");
    std::string w;
    while (in >> w) m.v.push_back(w == "." ? M : std::strtod(w.c_str(), nullptr));
    return m;
}

std::vector<gcase> golden()
{
    std::ifstream in(nxtest::testdata(__FILE__, "cross.golden"));
    std::vector<gcase> cases;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f = fields(line);
        if (f[0] == "case") {
            cases.push_back({f[1], f[2], {}, {}, {}});
        } else if (f[0] == "want") {
            cases.back().want = parsemat(f);
        } else if (f[0] == "bound") {
            cases.back().bound = parsemat(f);
        } else if (f[0] != "end") {
            cases.back().args.push_back(parsemat(f));
        }
    }
    return cases;
}

class Cross : public DataBuiltinTest {
protected:
// The arguments of a case as arrays, or, with views, every operand with as many rows as Z (and a
// weight column) as a view onto new variables holding it.
static std::vector<lumo_matrix*> makeargs(const gcase& c, bool views, int* serial)
{
    std::vector<lumo_matrix*> args;
    int n = 0;
    for (const gmat& g : c.args)
        if (g.tag == "Z") n = g.rows;
    for (const gmat& g : c.args) {
        if (g.tag == "Z:same") {
            args.push_back(args[0]);
            continue;
        }
        if (g.tag == "z:samex") {
            args.push_back(args[c.args[1].tag == "x" ? 1 : 2]);
            continue;
        }
        bool asview = views && n > 0 && g.rows == n && (g.tag == "X" || g.tag == "Z" || g.tag == "w") && g.cols > 0;
        if (!asview) {
            args.push_back(mat(g.rows, g.cols, g.v));
            continue;
        }
        lumo_matrix* v = m_mktview(lumo_real, 1, g.rows, g.cols);
        for (int j = 0; j < g.cols; ++j) {
            std::vector<double> col;
            for (int i = 0; i < g.rows; ++i) col.push_back(g.v[size_t(i * g.cols + j)]);
            std::string name = "v" + std::to_string((*serial)++);
            vvars(v)[j] = num(name.c_str(), nx_double, col);
        }
        vobs(v)[0] = 1;
        args.push_back(v);
    }
    return args;
}
};

TEST_F(Cross, AgainstGoldenValues)
{
    std::vector<gcase> cases = golden();
    ASSERT_EQ(cases.size(), 39u);
    int serial = 0;
    for (const gcase& c : cases) {
        outcome o = call(c.fn.c_str(), makeargs(c, false, &serial));
        ASSERT_EQ(o.rc, 0) << c.name;
        ASSERT_EQ(o.rows(), c.want.rows) << c.name;
        ASSERT_EQ(o.cols(), c.want.cols) << c.name;
        for (size_t k = 0; k < c.want.v.size(); ++k)
            EXPECT_NEAR(o.d(int64_t(k)), c.want.v[k], c.bound.v[k]) << c.name << " element " << k;
        if (c.fn == "invsym") continue;
        // The same operands read through views give the same numbers to the bit.
        outcome ov = call(c.fn.c_str(), makeargs(c, true, &serial));
        ASSERT_EQ(ov.rc, 0) << c.name;
        EXPECT_EQ(ov.v(), o.v()) << c.name << " through views";
    }
}

// ---- the paths and the edge cases ---------------------------------------------------------------------

TEST_F(Cross, CancellationAndScalars)
{
    auto ones = [] { return col({1, 1, 1}); };
    auto big = [] { return col({1e16, 1, -1e16}); };
    EXPECT_EQ(call("cross", {ones(), big()}).d(), 0);
    EXPECT_EQ(call("quadcross", {ones(), big()}).d(), 1);
    // A scalar X stands for a column of copies; a missing one uses no row.
    EXPECT_EQ(call("cross", {s(2), mat(3, 2, {1, 2, M, 3, 4, 5})}).v(), (std::vector<double>{10, 14}));
    EXPECT_EQ(call("cross", {s(M), mat(2, 2, {1, 2, 3, 4})}).v(), (std::vector<double>{0, 0}));
}

TEST_F(Cross, NoColumnsCountsTheUsedRows)
{
    lumo_matrix* e = mat(4, 0);
    EXPECT_EQ(call("cross", {e, s(1), e, s(1)}).v(), (std::vector<double>{4}));
    lumo_matrix* f = mat(4, 0);
    EXPECT_EQ(call("cross", {f, s(1), col({1, 2, M, 4}), f, s(1)}).v(), (std::vector<double>{7}));
    lumo_matrix* g = mat(0, 3);
    outcome o = call("cross", {g, g});
    EXPECT_EQ(o.v(), std::vector<double>(9, 0.0));
}

TEST_F(Cross, PathsAndFlags)
{
    // The same object with different flags takes the general path: (p + 1) x p.
    lumo_matrix* x = mat(4, 2, {1, 2, 3, 4, M, 5, 6, 0});
    outcome g = call("cross", {x, s(1), x, s(0)});
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.v(), (std::vector<double>{46, 14, 14, 20, 10, 6}));
    // A missing xc appends the constant; 0 does not.
    lumo_matrix* y = mat(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(call("cross", {y, s(M), y, s(0)}).v(), (std::vector<double>{10, 14, 14, 20, 4, 6}));
    // A 1 x 1 weight scales; a missing one gives zeros; a weight of 1 changes nothing.
    struct {
        const char* fn;
        double w;
        std::vector<double> want;
    } weights[] = {
        {"cross", 2, {20, 28, 28, 40}},
        {"cross", M, {0, 0, 0, 0}},
        {"quadcross", M, {0, 0, 0, 0}},
        {"cross", 1, {10, 14, 14, 20}},
    };
    for (auto& c : weights) {
        lumo_matrix* z = mat(2, 2, {1, 2, 3, 4});   // a call releases its temporaries
        EXPECT_EQ(call(c.fn, {z, s(c.w), z}).v(), c.want) << c.fn << " " << c.w;
    }
    // Zero weights are allowed, negative ones enter as given.
    lumo_matrix* z = mat(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(call("cross", {z, col({0, -1}), z}).v(), (std::vector<double>{-9, -12, -12, -16}));
}

// Rows of different scales in every order: the symmetric path mirrors exactly, and quadcross's
// errors kept in the upper triangle end where they belong.
TEST_F(Cross, SymmetricPathIsExactlySymmetric)
{
    std::vector<double> v;
    for (int k = 0; k < 7 * 60; ++k) v.push_back(std::ldexp(std::sin(k * 1.7), (k * 13) % 60 - 30));
    for (const char* fn : {"cross", "quadcross"}) {
        lumo_matrix* x = mat(60, 7, v);
        outcome o = call(fn, {x, s(1), x, s(1)});
        ASSERT_EQ(o.rows(), 8);
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) EXPECT_EQ(o.d(i * 8 + j), o.d(j * 8 + i)) << fn << i << j;
        // The general path forms every element the same way.
        outcome g = call(fn, {mat(60, 7, v), s(1), mat(60, 7, v), s(1)});
        EXPECT_EQ(g.v(), o.v()) << fn;
    }
}

TEST_F(Cross, Deviations)
{
    std::vector<double> xv = {1, 2, 3, M, 4, 8, 2, 2};
    lumo_matrix* x = mat(4, 2, xv);
    lumo_matrix* m = row({1, 2});
    outcome a = call("crossdev", {x, m, x, m});
    outcome b = call("crossdev", {mat(4, 2, xv), row({1, 2}), mat(4, 2, xv), row({1, 2})});
    EXPECT_EQ(a.v(), b.v());
    EXPECT_EQ(a.v(), (std::vector<double>{10, 18, 18, 36}));
    // With constants and the constant's own mean: the corner is the used rows times ex squared.
    for (const char* fn : {"crossdev", "quadcrossdev"}) {
        lumo_matrix* y = mat(4, 2, xv);
        lumo_matrix* mm = row({1, 2, 0.5});
        outcome c = call(fn, {y, s(1), mm, y, s(1), mm});
        outcome d = call(fn, {mat(4, 2, xv), s(1), row({1, 2, 0.5}), mat(4, 2, xv), s(1), row({1, 2, 0.5})});
        EXPECT_EQ(c.v(), d.v()) << fn;
        EXPECT_EQ(c.d(8), 3 * 0.25) << fn;
        EXPECT_EQ(c.d(6), 0.5 * 4) << fn;   // ex times the deviation sums
    }
    // Zero means give cross's numbers, weights and flags included.
    lumo_matrix* z = mat(4, 2, xv);
    EXPECT_EQ(call("crossdev", {z, s(1), row({0, 0}), col({1, 2, 3, 4}), z, s(0), row({0, 0})}).v(),
              call("cross", {mat(4, 2, xv), s(1), col({1, 2, 3, 4}), mat(4, 2, xv), s(0)}).v());
    // A missing mean anywhere gives zeros of the full shape.
    lumo_matrix* w = mat(4, 2, xv);
    EXPECT_EQ(call("crossdev", {w, s(1), row({0, 0, M}), w, s(0), row({0, 0})}).v(), std::vector<double>(6, 0.0));
}

TEST_F(Cross, ArgumentChecks)
{
    struct {
        const char* fn;
        std::vector<lumo_matrix*> args;
        int rc;
    } cases[] = {
        {"cross", {mat(2, 2), mat(2, 2, {1, 1, 1, 1}), mat(2, 2)}, 3201},       // 2 x 2 weight
        {"cross", {mat(2, 2), mat(3, 2)}, 3200},                                // rows differ
        {"cross", {mat(2, 2), col({1, 2, 3}), mat(2, 2)}, 3200},                // weight length
        {"cross", {mat(2, 2), row({1, 2}), mat(2, 2), s(1)}, 3204},             // xc not 1 x 1
        {"cross", {mat(2, 2), str1("a")}, 3253},
        {"cross", {str1("a"), mat(2, 2)}, 3253},
        {"crossdev", {mat(2, 2), s(0), row({1, 2, 3}), mat(2, 2), s(0), row({1, 2, 3})}, 3200},
        {"crossdev", {mat(2, 2), row({1, 2, 3}), mat(2, 2), row({1, 2})}, 3200},   // general path too
        {"crossdev", {mat(2, 2), col({1, 2}), mat(2, 2), row({1, 2})}, 3202},
        {"crossdev", {mat(2, 2), mat(0, 0), mat(2, 2), row({1, 2})}, 3202},
        {"crossdev", {mat(2, 2), row({1, 2}), mat(2, 2), col({1, 2})}, 3202},
    };
    for (auto& c : cases) {
        outcome o = call(c.fn, c.args);
        EXPECT_EQ(o.rc, c.rc) << c.fn;
        EXPECT_EQ(o.errid, std::string(c.fn) + "()");
    }
}

// A Break ends a pass over 10 million rows at its first poll, the arguments left in place.
TEST_F(Cross, BreakDuringAViewOfTenMillionRows)
{
    num("x", nx_double, {1, 2, 3});
    for (const char* fn : {"cross", "quadcross"}) {
        lumo_matrix* v = view(1, 1, 10000000);
        stopflag = 1;
        outcome o = call(fn, {v, s(1), v, s(1)});
        stopflag = 0;
        EXPECT_EQ(o.rc, 1) << fn;
    }
}

// ---- the order of the sums, to the bit -----------------------------------------------------------

// The documented sums written the plain way: rows in ascending order, one addition per term, the
// quad forms through compsum. Data without missing values; zeros and mixed scales throughout.
std::vector<double> plainsums(const std::vector<double>& X, const std::vector<double>& Z, int n, int p, int q,
                              const std::vector<double>& w, const std::vector<double>& xm,
                              const std::vector<double>& zm, bool sym, bool quad, bool dev)
{
    const int r = p + 1, s = sym ? r : q + 1;
    std::vector<compsum> acc(static_cast<size_t>(r * s));
    std::vector<double> a(static_cast<size_t>(r)), b(static_cast<size_t>(s));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < p; ++j) a[size_t(j)] = dev ? X[size_t(i * p + j)] - xm[size_t(j)] : X[size_t(i * p + j)];
        a[size_t(p)] = 1;
        for (int l = 0; l < q; ++l) b[size_t(l)] = dev ? Z[size_t(i * q + l)] - zm[size_t(l)] : Z[size_t(i * q + l)];
        b[size_t(q)] = 1;
        const double f = w.empty() ? 1.0 : w[size_t(i)];
        for (int j = 0; j < r; ++j) {
            const double o = sym ? (w.empty() ? a[size_t(j)] : f * a[size_t(j)]) : f * a[size_t(j)];
            if (!dev && (sym ? a[size_t(j)] : o) == 0) continue;
            for (int l = 0; l < (sym ? j + 1 : s); ++l) {
                const double t = o * (sym ? a[size_t(l)] : b[size_t(l)]);
                compsum& c = acc[size_t(j * s + l)];
                if (quad) c.add(t);
                else c.sum += t;
            }
        }
    }
    std::vector<double> R(static_cast<size_t>(r * s));
    for (int j = 0; j < r; ++j)
        for (int l = 0; l < s; ++l) {
            const compsum& c = acc[size_t(sym && l > j ? l * s + j : j * s + l)];
            R[size_t(j * s + l)] = quad ? c.value() : c.sum;
        }
    return R;
}

TEST_F(Cross, SumsKeepTheirOrderToTheBit)
{
    const int n = 203, p = 6, q = 3;   // rows not a multiple of any grouping
    std::vector<double> X, Z, w, xm, zm;
    uint64_t st = 88172645463325252u;
    auto next = [&] {
        st ^= st << 13, st ^= st >> 7, st ^= st << 17;
        int k = int(st % 10);
        if (k < 2) return k ? -0.0 : 0.0;
        return std::ldexp(double(int64_t(st >> 11) % 1000001 - 500000), int(st % 80) - 60);
    };
    for (int k = 0; k < n * p; ++k) X.push_back(next());
    for (int k = 0; k < n * q; ++k) Z.push_back(next());
    for (int k = 0; k < n; ++k) w.push_back(k % 7 ? std::ldexp(1.0 + k, -3) : 0.0);
    for (int k = 0; k < p; ++k) xm.push_back(next());
    for (int k = 0; k < q; ++k) zm.push_back(next());
    for (int c = 0; c < 16; ++c) {
        const bool sym = c & 1, weighted = c & 2, quad = c & 4, dev = c & 8;
        std::string fn = std::string(quad ? "quad" : "") + (dev ? "crossdev" : "cross");
        std::vector<lumo_matrix*> args;
        lumo_matrix* x = mat(n, p, X);
        lumo_matrix* m = dev ? row(xm) : nullptr;
        args.push_back(x);
        args.push_back(s(1));
        if (dev) args.push_back(m);
        if (weighted) args.push_back(col(w));
        args.push_back(sym ? x : mat(n, q, Z));
        args.push_back(s(1));
        if (dev) args.push_back(sym ? m : row(zm));
        outcome o = call(fn.c_str(), args);
        ASSERT_EQ(o.rc, 0) << fn;
        std::vector<double> want = plainsums(X, sym ? X : Z, n, p, sym ? p : q, weighted ? w : std::vector<double>(), xm,
                                             sym ? xm : zm, sym, quad, dev);
        std::vector<double> got = o.v();
        ASSERT_EQ(got.size(), want.size()) << fn;
        EXPECT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(double)), 0)
            << fn << (sym ? " symmetric" : " general") << (weighted ? " weighted" : "");
    }
}

// ---- invsym ---------------------------------------------------------------------------------------------

TEST_F(Cross, InvsymDropsCollinearRows)
{
    const std::vector<double> a = {1, 1, 2, 1, 1, 2, 2, 2, 5};
    outcome o = call("invsym", {mat(3, 3, a)});
    const std::vector<double> want = {5, 0, -2, 0, 0, 0, -2, 0, 1};
    for (size_t k = 0; k < 9; ++k) EXPECT_NEAR(o.d(int64_t(k)), want[k], 1e-12) << k;
    // Row 2 forced first: row 1 is the one dropped.
    outcome f = call("invsym", {mat(3, 3, a), s(2)});
    EXPECT_EQ(f.d(0), 0);
    EXPECT_EQ(f.d(1), 0);
    EXPECT_NEAR(f.d(4), 5, 1e-12);
    EXPECT_EQ(call("invsym", {s(-1)}).d(), 0);
    // Only the upper triangle is read.
    outcome u = call("invsym", {mat(2, 2, {4, 2, 99, 3})});
    EXPECT_EQ(u.v(), call("invsym", {mat(2, 2, {4, 2, 2, 3})}).v());
    // The reordering switch off: natural order, so row 1 stays and row 2 is dropped.
    matrind_tolr = 0;
    outcome n = call("invsym", {mat(3, 3, a)});
    matrind_tolr = 1;
    EXPECT_EQ(n.d(4), 0);
    EXPECT_NE(n.d(0), 0);
}

TEST_F(Cross, InvsymOrdersGiveTheSameInverse)
{
    const std::vector<double> a = {4, 2, 0.6, 2, 5, 1, 0.6, 1, 3};
    outcome base = call("invsym", {mat(3, 3, a)});
    for (auto ord : {std::vector<double>{3, 1}, {2}, {1, 2, 3}, {2.9, 1.5}, {}}) {
        outcome o = call("invsym", {mat(3, 3, a), row(ord)});
        ASSERT_EQ(o.rc, 0);
        for (int k = 0; k < 9; ++k) EXPECT_NEAR(o.d(k), base.d(k), 1e-15);
    }
}

TEST_F(Cross, InvsymChecksAndMissing)
{
    struct {
        std::vector<lumo_matrix*> args;
        int rc;
    } cases[] = {
        {{mat(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}), s(0)}, 3300},
        {{mat(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}), s(4)}, 3300},
        {{mat(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}), row({1, 1})}, 3300},
        {{mat(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}), row({1, 2, 3, 1})}, 3300},
        {{mat(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}), s(M)}, 3300},
        {{mat(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}), mat(2, 2, {1, 2, 3, 1})}, 3201},
        {{mat(2, 3)}, 3205},
        {{str1("a")}, 3253},
    };
    for (auto& c : cases) EXPECT_EQ(call("invsym", c.args).rc, c.rc);
    outcome m = call("invsym", {mat(2, 2, {1, M, M, 2})});
    ASSERT_EQ(m.rc, 0);
    EXPECT_EQ(m.v(), std::vector<double>(4, M));
    outcome e = call("invsym", {mat(0, 0)});
    EXPECT_TRUE(e.isvoid());
    // _invsym works in place and leaves void.
    lumo_matrix* a = mat(2, 2, {4, 2, 2, 3}, "A");
    outcome v = call("_invsym", {a});
    EXPECT_TRUE(v.isvoid());
    EXPECT_NEAR(rdata(a)[0], 3.0 / 8, 1e-16);
    EXPECT_NEAR(rdata(a)[1], -2.0 / 8, 1e-16);
    EXPECT_EQ(rdata(a)[1], rdata(a)[2]);
}

// A Break stops the sweeps: invsym leaves its argument as it was, the stack untouched.
TEST_F(Cross, InvsymBreak)
{
    const std::vector<double> a = {4, 2, 0.6, 2, 5, 1, 0.6, 1, 3};
    lumo_matrix* x = mat(3, 3, a, "A");
    stopflag = 1;
    outcome o = call("invsym", {x});
    stopflag = 0;
    EXPECT_EQ(o.rc, 1);
    EXPECT_EQ(std::vector<double>(rdata(x), rdata(x) + 9), a);
}

}  // namespace
