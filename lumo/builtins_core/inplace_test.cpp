// lumo/builtins_core/inplace_test.cpp: edits in place, the double-range constants,
// transposition and conjugation, the symmetry tests, epsilon, and vec, vech and the pattern
// matrices against golden files made by testdata/patterns.py.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/codes.h"
#include "lumo/builtins_core/bitest.h"
#include "lumo/builtins_core/builtins_core.h"
#include "tests/support/engine_fixture.h"

namespace {

using InPlace = BuiltinTest;
constexpr double M = misval;
const double dota = std::bit_cast<double>(std::bit_cast<uint64_t>(misval) + (1ull << 40));

std::vector<double> values(lumo_matrix* x) { return std::vector<double>(rdata(x), rdata(x) + nelem(x)); }
std::vector<double> imag(lumo_matrix* x) { return std::vector<double>(rdata(x) + nelem(x), rdata(x) + 2 * nelem(x)); }

TEST_F(InPlace, EditValue)
{
    lumo_matrix* x = mat(1, 4, {0, 1, M, dota}, "X");
    ASSERT_EQ(call("_editvalue", {x, s(0), s(M)}).rc, 0);
    EXPECT_EQ(values(x), (std::vector<double>{M, 1, M, dota}));
    ASSERT_EQ(call("_editvalue", {x, s(M), s(0)}).rc, 0);
    EXPECT_EQ(values(x), (std::vector<double>{0, 1, 0, dota}));   // .a is not .

    lumo_matrix* c = cx(1, 3, {1, 1, 1}, {0, 1e-300, 0}, "C");
    ASSERT_EQ(call("_editvalue", {c, s(1), s(2)}).rc, 0);
    EXPECT_EQ(values(c), (std::vector<double>{2, 1, 2}));
    ASSERT_EQ(call("_editvalue", {c, cx(1, 1, {1}, {1e-300}), cx(1, 1, {M}, {7})}).rc, 0);
    EXPECT_EQ(values(c), (std::vector<double>{2, M, 2}));
    EXPECT_EQ(imag(c)[1], M);   // a missing real part carries into the imaginary part

    lumo_matrix* t = m_mkmat("S", lumo_string_t, 1, 3);
    selreplace(sdata(t), 1, "ab", 2);
    ASSERT_EQ(call("_editvalue", {t, str(""), str("z")}).rc, 0);
    EXPECT_EQ(sel(t, 0) + sel(t, 1) + sel(t, 2), "zabz");
    ASSERT_EQ(call("_editvalue", {t, str("ab"), str("")}).rc, 0);
    EXPECT_EQ(sdata(t)[1], nullptr);

    ASSERT_EQ(nxtest::run_line("set obs 1"), 0);
    ASSERT_EQ(nxtest::run_line("generate double v = 1"), 0);
    lumo_function* f = mo_allocfcn("f", 8);
    lumo_matrix* y = mat(1, 1, {1}, "Y");
    const struct {
        std::vector<lumo_matrix*> args;
        int rc;
    } bad[] = {
        {{f, s(0), s(1)}, 3102},
        {{m_mkmat(m_tname, lumo_pointer, 1, 1), s(0), s(1)}, 3256},
        {{view(1, 1, 1), s(0), s(1)}, 3103},
        {{mat(2, 2), mat(1, 2), s(1)}, 3204},
        {{mat(2, 2), s(1), f}, 3102},
        {{mat(2, 2), cx(1, 1, {1}, {0}), s(1)}, 3253},
        {{cx(1, 1, {1}, {0}), str("a"), s(1)}, 3251},
        {{strmat(1, 1, {"a"}), s(1), str("b")}, 3254},
        {{y, y, s(1)}, 3002},
    };
    for (auto& c : bad) {
        outcome o = call("_editvalue", c.args);
        EXPECT_EQ(o.rc, c.rc) << c.rc;
        EXPECT_EQ(o.errid, "_editvalue()");
    }
    EXPECT_EQ(call("_editvalue", {mat(1, 1, {0}), view(1, 1, 1), s(5)}).rc, 0);   // a real view operand
}

TEST_F(InPlace, EditMissingAndReplaceValues)
{
    lumo_matrix* x = mat(1, 4, {M, dota, misval_z, 3}, "X");
    ASSERT_EQ(call("_editmissing", {x, s(0)}).rc, 0);
    EXPECT_EQ(values(x), (std::vector<double>{0, 0, 0, 3}));
    lumo_matrix* c = cx(1, 2, {M, 1}, {5, 2}, "C");
    ASSERT_EQ(call("_editmissing", {c, s(0)}).rc, 0);
    EXPECT_EQ(values(c), (std::vector<double>{0, 1}));
    EXPECT_EQ(imag(c), (std::vector<double>{0, 2}));
    EXPECT_EQ(call("_editmissing", {str("a"), s(0)}).rc, 3251);
    EXPECT_EQ(call("_editmissing", {mat(1, 1), cx(1, 1, {1}, {1})}).rc, 3253);
    EXPECT_EQ(call("_editmissing", {mat(1, 1), mat(2, 1)}).rc, 3204);

    lumo_matrix* r = mat(2, 3, {1, 2, 3, 4, 5, 6}, "R");
    ASSERT_EQ(call("_replacevalues", {r, mat(2, 3, {1, 0, 0, 0, 0, M}), s(9)}).rc, 0);
    EXPECT_EQ(values(r), (std::vector<double>{9, 2, 3, 4, 5, 9}));
    ASSERT_EQ(call("_replacevalues", {r, mat(2, 3, {1, 1, 1, 0, 0, 0}), mat(1, 3, {7, 8, 9})}).rc, 0);
    EXPECT_EQ(values(r), (std::vector<double>{7, 8, 9, 4, 5, 9}));
    ASSERT_EQ(call("_replacevalues", {r, mat(2, 3, {0, 0, 0, 1, 1, 1}), mat(2, 1, {0, -1})}).rc, 0);
    EXPECT_EQ(values(r), (std::vector<double>{7, 8, 9, -1, -1, -1}));
    ASSERT_EQ(call("_replacevalues", {r, mat(2, 3, {M, M, M, M, M, M}), mat(2, 3, {1, 2, 3, 4, 5, 6})}).rc, 0);
    EXPECT_EQ(values(r), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(call("_replacevalues", {r, mat(3, 2), s(1)}).rc, 3200);
    EXPECT_EQ(call("_replacevalues", {r, mat(2, 3), mat(2, 2)}).rc, 3200);
    EXPECT_EQ(call("_replacevalues", {str("a"), mat(2, 3), s(1)}).rc, 3253);
    ASSERT_EQ(nxtest::run_line("set obs 1"), 0);
    ASSERT_EQ(nxtest::run_line("generate double v = 1"), 0);
    EXPECT_EQ(call("_replacevalues", {view(1, 1, 1), s(1), s(1)}).rc, 3103);
}

TEST_F(InPlace, SwapAndConstants)
{
    lumo_matrix* a = mat(2, 3, {1, 2, 3, 4, 5, 6}, "A");
    lumo_matrix* b = m_mkmat("B", lumo_string_t, 1, 1);
    selreplace(sdata(b), 0, "s", 1);
    ASSERT_EQ(call("swap", {a, b}).rc, 0);
    EXPECT_EQ(a->eltype, lumo_string_t);
    EXPECT_EQ(sel(a, 0), "s");
    EXPECT_EQ(b->rows, 2);
    EXPECT_EQ(rdata(b)[5], 6);
    EXPECT_STREQ(a->name, "A");
    EXPECT_EQ(call("swap", {a, a}).rc, 0);
    EXPECT_EQ(sel(a, 0), "s");
    EXPECT_EQ(call("swap", {a, mo_allocfcn("f", 8)}).rc, 3102);

    EXPECT_EQ(call("maxdouble", {}).d(), 8.9884656743115785e+307);
    EXPECT_EQ(call("mindouble", {}).d(), -1.7976931348623157e+308);
    EXPECT_EQ(call("smallestdouble", {}).d(), 2.2250738585072014e-308);
}

// The transpose of a real r x k matrix holding 0, 1, 2, ... in row-major order.
void expect_transposed(lumo_matrix* x, int r, int k)
{
    ASSERT_EQ(x->rows, k);
    ASSERT_EQ(x->cols, r);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < r; ++j) ASSERT_EQ(rdata(x)[i * r + j], j * k + i) << r << "x" << k << " at " << i << "," << j;
}

TEST_F(InPlace, TransposeEveryShape)
{
    // 45 x 46 needs an allocated visited set, 40 x 50 fits the local one
    const int shapes[][2] = {{2, 3}, {3, 2}, {1, 5}, {5, 1}, {0, 3}, {4, 4}, {45, 46}, {40, 50}, {7, 300}};
    for (auto& sh : shapes) {
        lumo_matrix* x = mat(sh[0], sh[1], {}, "X");
        for (int k = 0; k < sh[0] * sh[1]; ++k) rdata(x)[k] = k;
        ASSERT_EQ(call("_transposeonly", {x}).rc, 0);
        expect_transposed(x, sh[0], sh[1]);
        m_rmglobalmat("X");
    }
    // complex: both planes follow the same cycles
    lumo_matrix* big = m_mkmat("B", lumo_complex, 45, 46);
    for (int k = 0; k < 45 * 46; ++k) {
        rdata(big)[k] = k;
        rdata(big)[45 * 46 + k] = -k;
    }
    ASSERT_EQ(call("_transposeonly", {big}).rc, 0);
    for (int i = 0; i < 46; ++i)
        for (int j = 0; j < 45; ++j) {
            ASSERT_EQ(rdata(big)[i * 45 + j], j * 46 + i);
            ASSERT_EQ(rdata(big)[45 * 46 + i * 45 + j], -(j * 46 + i));
        }
    lumo_matrix* c = cx(2, 3, {0, 1, 2, 3, 4, 5}, {10, 11, 12, 13, 14, 15}, "C");
    ASSERT_EQ(call("_transposeonly", {c}).rc, 0);
    EXPECT_EQ(values(c), (std::vector<double>{0, 3, 1, 4, 2, 5}));
    EXPECT_EQ(imag(c), (std::vector<double>{10, 13, 11, 14, 12, 15}));
    ASSERT_EQ(call("_transpose", {c}).rc, 0);
    EXPECT_EQ(values(c), (std::vector<double>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(imag(c), (std::vector<double>{-10, -11, -12, -13, -14, -15}));
}

// Large arrays go through the blocked kernel into a new block, or, when none can be had, move in
// place: both must give the plain transpose's bits, the awkward values (NaNs, -0, missing
// values) included, for shapes that leave odd edges in the kernel's tiles and pairs.
TEST_F(InPlace, LargeTransposesByEitherRouteGiveTheSameBits)
{
    const double awkward[] = {-0.0, std::nan(""), -std::nan(""), M, dota, HUGE_VAL, -HUGE_VAL, 5e-324};
    const struct {
        int rows, cols;
        bool complex;
    } shapes[] = {{181, 183, false}, {183, 181, false}, {190, 190, false}, {3, 11001, false},
                  {11001, 3, false},  {257, 129, false}, {200, 171, true},  {185, 185, true}};
    for (const auto& sh : shapes)
        for (bool fallback : {false, true}) {
            const int64_t n = int64_t(sh.rows) * sh.cols, planes = sh.complex ? 2 : 1;
            lumo_matrix* x = m_mkmat("X", sh.complex ? lumo_complex : lumo_real, uint64_t(sh.rows), uint64_t(sh.cols));
            for (int64_t k = 0; k < planes * n; ++k) rdata(x)[k] = k % 97 == 0 ? awkward[(k / 97) % 8] : double(k) * 0.5;
            const std::vector<double> before(rdata(x), rdata(x) + planes * n);
            mo_fail_alloc_at = fallback ? 1 : 0;   // the new block refused: the elements move in place
            ASSERT_EQ(call("_transposeonly", {x}).rc, 0) << sh.rows << " x " << sh.cols;
            mo_fail_alloc_at = 0;
            ASSERT_EQ(x->rows, sh.cols);
            for (int64_t p = 0; p < planes; ++p)
                for (int64_t i = 0; i < sh.rows; ++i)
                    for (int64_t j = 0; j < sh.cols; ++j)
                        ASSERT_EQ(std::bit_cast<uint64_t>(rdata(x)[p * n + j * sh.rows + i]),
                                  std::bit_cast<uint64_t>(before[size_t(p * n + i * sh.cols + j)]))
                            << sh.rows << " x " << sh.cols << (fallback ? " in place" : " blocked") << ", plane " << p
                            << ", element " << i << "," << j;
            m_rmglobalmat("X");
        }
}

TEST_F(InPlace, TransposeConjugatesAndRefuses)
{
    lumo_matrix* z = cx(1, 2, {1, 3}, {2, -4}, "Z");
    ASSERT_EQ(call("_transpose", {z}).rc, 0);
    EXPECT_EQ(z->rows, 2);
    EXPECT_EQ(z->cols, 1);
    EXPECT_EQ(imag(z), (std::vector<double>{-2, 4}));
    lumo_matrix* w = cx(1, 2, {1, 3}, {2, -4}, "W");
    ASSERT_EQ(call("_transposeonly", {w}).rc, 0);
    EXPECT_EQ(imag(w), (std::vector<double>{2, -4}));

    // (., 5) and (1, .): _transpose looks at the imaginary part, _conj at both
    lumo_matrix* m = cx(1, 3, {M, 1, 2}, {5, M, 0}, "M");
    ASSERT_EQ(call("_transpose", {m}).rc, 0);
    EXPECT_EQ(imag(m)[0], -5);
    EXPECT_EQ(imag(m)[1], M);
    EXPECT_TRUE(std::signbit(imag(m)[2]));
    lumo_matrix* n = cx(1, 3, {M, 1, 2}, {5, M, 3}, "N");
    ASSERT_EQ(call("_conj", {n}).rc, 0);
    EXPECT_EQ(imag(n), (std::vector<double>{5, M, -3}));

    ASSERT_EQ(nxtest::run_line("set obs 2"), 0);
    ASSERT_EQ(nxtest::run_line("generate double v = _n"), 0);
    outcome v = call("_transpose", {view(1, 1, 2)});
    EXPECT_EQ(v.rc, 3103);
    EXPECT_EQ(v.errid, "_transpose()");
    EXPECT_EQ(call("_conj", {view(1, 1, 2)}).rc, 0);
    EXPECT_EQ(call("_conj", {mat(2, 2, {1, 2, 3, 4})}).rc, 0);
    EXPECT_EQ(call("_transpose", {str("a")}).rc, 3251);
    EXPECT_EQ(call("_transposeonly", {mo_allocfcn("f", 8)}).rc, 3102);
    EXPECT_EQ(call("_conj", {str("a")}).rc, 3251);
}

TEST_F(InPlace, TransposeOfALargeMatrixFailsCleanly)
{
    lumo_matrix* x = mat(45, 46, {}, "X");
    for (int k = 0; k < 45 * 46; ++k) rdata(x)[k] = k;
    mo_fail_alloc_at = 1;
    outcome o = call("_transposeonly", {x});
    mo_fail_alloc_at = 0;
    EXPECT_EQ(o.first, 3900);
    EXPECT_EQ(x->rows, 45);
    for (int k = 0; k < 45 * 46; ++k) ASSERT_EQ(rdata(x)[k], k);
}

TEST_F(InPlace, SymmetryTests)
{
    lumo_matrix* p1 = m_mkmat("P1", lumo_real, 1, 1);
    lumo_matrix* p2 = m_mkmat("P2", lumo_real, 1, 1);
    lumo_matrix* ptrs = m_mkmat(m_tname, lumo_pointer, 2, 2);
    pelreplace(pdata(ptrs), 1, p1);
    pelreplace(pdata(ptrs), 2, p2);
    lumo_matrix* same = m_mkmat(m_tname, lumo_pointer, 2, 2);
    pelreplace(pdata(same), 1, p1);
    pelreplace(pdata(same), 2, p1);
    const struct {
        const char* what;
        lumo_matrix* x;
        int sym, symonly;
    } cases[] = {
        {"2 x 3", mat(2, 3), 0, 0},
        {"0 x 0", mat(0, 0), 1, 1},
        {"1 x 1 complex 1+2i", cx(1, 1, {1}, {2}), 0, 1},
        {"Hermitian", cx(2, 2, {1, 2, 2, 4}, {0, 3, -3, 0}), 1, 0},
        {"complex symmetric", cx(2, 2, {1, 2, 2, 4}, {0, 3, 3, 0}), 0, 1},
        {"-0 on the diagonal", cx(1, 1, {1}, {-0.0}), 1, 1},
        {"missing mirrors, any imaginary parts", cx(2, 2, {1, M, M, 1}, {0, 4, 9, 0}), 1, 0},
        {"real . and .", mat(2, 2, {1, M, M, 1}), 1, 1},
        {"real . and .a", mat(2, 2, {1, M, dota, 1}), 0, 0},
        {"strings", strmat(2, 2, {"a", "b", "b", ""}), 1, 1},
        {"strings differ", strmat(2, 2, {"a", "b", "c", ""}), 0, 0},
        {"distinct pointers", ptrs, 0, 0},
        {"one pointer", same, 1, 1},
    };
    for (auto& c : cases) {
        EXPECT_EQ(issym(c.x), c.sym) << c.what;
        EXPECT_EQ(issymonly(c.x), c.symonly) << c.what;
        ++c.x->cnt;   // held across both calls; the handlers must agree and leave x as it was
        outcome a = call("issymmetric", {c.x});
        outcome b = call("issymmetriconly", {c.x});
        EXPECT_EQ(a.d(), c.sym) << c.what;
        EXPECT_EQ(b.d(), c.symonly) << c.what;
        mo_drop(c.x);
    }
    EXPECT_EQ(call("issymmetric", {mo_allocfcn("f", 8)}).rc, 3102);
    ASSERT_EQ(nxtest::run_line("set obs 2"), 0);
    ASSERT_EQ(nxtest::run_line("generate double v = 1"), 0);
    lumo_matrix* v = m_mktview(lumo_real, 1, 2, 2);
    vvars(v)[0] = vvars(v)[1] = 1;
    vobs(v)[0] = 1;
    EXPECT_EQ(call("issymmetric", {v}).d(), 1);
}

TEST_F(InPlace, MakeSymmetricAndEpsilon)
{
    lumo_matrix* x = mat(2, 2, {1, 9, 2, 3}, "X");
    ASSERT_EQ(call("_makesymmetric", {x}).rc, 0);
    EXPECT_EQ(values(x), (std::vector<double>{1, 2, 2, 3}));
    lumo_matrix* c = cx(2, 2, {5, 0, 2, 4}, {1, 0, 3, 0}, "C");
    ASSERT_EQ(call("_makesymmetric", {c}).rc, 0);
    EXPECT_EQ(values(c), (std::vector<double>{5, 2, 2, 4}));
    EXPECT_EQ(imag(c), (std::vector<double>{0, -3, 3, 0}));
    lumo_matrix* m = cx(2, 2, {1, 0, M, 1}, {0, 0, 7, 0}, "MC");
    ASSERT_EQ(call("_makesymmetric", {m}).rc, 0);
    EXPECT_EQ(imag(m)[1], M);
    EXPECT_EQ(call("_makesymmetric", {mat(2, 3)}).rc, 3205);
    EXPECT_EQ(call("_makesymmetric", {strmat(1, 1, {"a"})}).rc, 3251);

    const struct {
        double x, want;
    } eps[] = {{1, std::ldexp(1.0, -52)}, {-8, std::ldexp(1.0, -49)}, {dota, M}, {0, 0}};
    for (auto& e : eps) {
        outcome o = call("epsilon", {s(e.x)});
        ASSERT_EQ(o.rc, 0);
        EXPECT_EQ(o.d(), e.want) << e.x;
    }
    lumo_matrix* named = mat(1, 1, {1}, "E");
    outcome o = call("epsilon", {named});
    EXPECT_NE(o.r, named);
    EXPECT_EQ(rdata(named)[0], 1);   // a named argument is never the result
    EXPECT_EQ(call("epsilon", {mat(2, 2)}).rc, 3204);
    EXPECT_EQ(call("epsilon", {mat(0, 0)}).rc, 3204);
    EXPECT_EQ(call("epsilon", {str("a")}).rc, 3253);
}

TEST_F(InPlace, VecAndVech)
{
    lumo_matrix* v = mat(6, 1, {}, "V");
    ASSERT_EQ(call("_vec_u", {mat(2, 3, {1, 2, 3, 4, 5, 6}), v}).rc, 0);
    EXPECT_EQ(values(v), (std::vector<double>{1, 4, 2, 5, 3, 6}));
    lumo_matrix* h = cx(3, 1, {0, 0, 0}, {0, 0, 0}, "H");
    ASSERT_EQ(call("_vech_u", {cx(2, 2, {1, 2, 3, 4}, {5, 6, 7, 8}), h}).rc, 0);
    EXPECT_EQ(values(h), (std::vector<double>{1, 3, 4}));
    EXPECT_EQ(imag(h), (std::vector<double>{5, 7, 8}));
    EXPECT_EQ(call("_vech_u", {mat(0, 0), mat(0, 1)}).rc, 0);
    const struct {
        const char* name;
        std::vector<lumo_matrix*> args;
        int rc;
    } bad[] = {
        {"_vech_u", {mat(2, 3), mat(3, 1)}, 3205},
        {"_vech_u", {mat(2, 2), mat(2, 2)}, 3201},
        {"_vech_u", {mat(2, 2), mat(1, 3)}, 3200},
        {"_vech_u", {mat(2, 2), cx(3, 1, {0, 0, 0}, {0, 0, 0})}, 3250},
        {"_vech_u", {mat(2, 2), mat(4, 1)}, 3200},
        {"_vech_u", {strmat(1, 1, {"a"}), strmat(1, 1, {"b"})}, 3250},
        {"_vec_u", {strmat(1, 2, {"a", "b"}), strmat(1, 1, {"b"})}, 3200},
        {"_vec_u", {mat(1, 1), mat(1, 1)}, 0},
        {"_vec_u", {mo_allocfcn("f", 8), mat(1, 1)}, 3102},
    };
    for (auto& c : bad) {
        outcome o = call(c.name, c.args);
        EXPECT_EQ(o.rc, c.rc) << c.name << " " << c.rc;
    }
    lumo_matrix* y = mat(1, 1, {3}, "Y");
    EXPECT_EQ(call("_vec_u", {y, y}).rc, 3002);
}

// The golden pattern matrices: "K m n rows cols", "L n 0 rows cols" or "D n 0 rows cols", then
// the rows.
struct golden {
    char kind;
    int a, b, rows, cols;
    std::vector<double> v;
};
std::vector<golden> goldens()
{
    std::string here = __FILE__;
    std::ifstream in(here.substr(0, here.find_last_of('/')) + "/testdata/patterns.txt");
    std::vector<golden> out;
    golden g;
    while (in >> g.kind >> g.a >> g.b >> g.rows >> g.cols) {
        g.v.assign(size_t(g.rows) * size_t(g.cols), 0);
        for (double& d : g.v) in >> d;
        out.push_back(g);
    }
    return out;
}

TEST_F(InPlace, PatternMatricesMatchTheGoldenFiles)
{
    std::vector<golden> all = goldens();
    ASSERT_EQ(all.size(), 14u);
    for (const golden& g : all) {
        // a destination of 5s: the ones are written over it, everything else stays
        lumo_matrix* p = mat(g.rows, g.cols, std::vector<double>(g.v.size(), 5), "P");
        outcome o = g.kind == 'K' ? call("_kmatrix_u", {p, s(g.a), s(g.b)})
                    : g.kind == 'L' ? call("_lmatrix_u", {p, s(g.a)})
                                    : call("_dmatrix_u", {p, s(g.a)});
        ASSERT_EQ(o.rc, 0) << g.kind << g.a << g.b;
        EXPECT_TRUE(o.isvoid());
        for (size_t k = 0; k < g.v.size(); ++k)
            ASSERT_EQ(rdata(p)[k], g.v[k] == 1 ? 1 : 5) << g.kind << " " << g.a << " " << g.b << " at " << k;
        m_rmglobalmat("P");
    }
}

TEST_F(InPlace, PatternMatrixChecks)
{
    lumo_matrix* k = mat(6, 6, std::vector<double>(36, 0), "K");
    ASSERT_EQ(call("_kmatrix_u", {k, s(2.9), s(3)}).rc, 0);
    const int ones[][2] = {{1, 1}, {2, 3}, {3, 5}, {4, 2}, {5, 4}, {6, 6}};
    int count = 0;
    for (int k2 = 0; k2 < 36; ++k2) count += rdata(k)[k2] == 1;
    EXPECT_EQ(count, 6);
    for (auto& o : ones) EXPECT_EQ(rdata(k)[(o[0] - 1) * 6 + o[1] - 1], 1);
    const struct {
        const char* name;
        std::vector<lumo_matrix*> args;
        int rc;
    } bad[] = {
        {"_kmatrix_u", {mat(6, 5), s(2), s(3)}, 3205},
        {"_kmatrix_u", {mat(6, 6), mat(2, 1), s(3)}, 3204},
        {"_kmatrix_u", {mat(6, 6), s(2), str("a")}, 3253},
        {"_kmatrix_u", {mat(6, 6), s(2), s(2)}, 3200},
        {"_kmatrix_u", {mat(6, 6), s(-2), s(-3)}, 3200},
        {"_kmatrix_u", {strmat(1, 1, {"a"}), s(1), s(1)}, 3253},
        {"_lmatrix_u", {mat(3, 4), s(2)}, 0},
        {"_lmatrix_u", {mat(3, 3), s(2)}, 3200},
        {"_lmatrix_u", {mat(3, 4), mat(1, 2)}, 3204},
        {"_dmatrix_u", {mat(4, 3), s(2)}, 0},
        {"_dmatrix_u", {mat(3, 4), s(2)}, 3200},
        {"_dmatrix_u", {mat(0, 0), s(0)}, 0},
        {"_dmatrix_u", {mat(0, 0), s(M)}, 3200},
    };
    for (auto& c : bad) {
        outcome o = call(c.name, c.args);
        EXPECT_EQ(o.rc, c.rc) << c.name << " " << c.rc;
    }
}

}  // namespace
