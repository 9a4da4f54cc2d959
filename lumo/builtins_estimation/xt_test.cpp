// lumo/builtins_estimation/xt_test.cpp: the random-effects GLM and dynamic-panel built-ins: every
// case of testdata/xt.golden (made by testdata/xt.py from numpy and statsmodels' families over
// random gappy panels) replayed at 1e-12 relative, then the argument checks and the sizes the
// callers owe.
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "lumo/builtins_core/bitest.h"
#include "tests/support/engine_fixture.h"

namespace {

using XtBuiltins = BuiltinTest;
constexpr double M = misval;

std::vector<double> values(lumo_matrix* x) { return std::vector<double>(rdata(x), rdata(x) + nelem(x)); }
double num(const std::string& w) { return w == "." ? misval : std::stod(w); }

// "R rows cols v..." from the stream, as a named real matrix.
lumo_matrix* readmat(std::istringstream& in, const std::string& name)
{
    std::string tag;
    int r = 0, c = 0;
    in >> tag >> r >> c;
    lumo_matrix* x = m_mkmat(name.c_str(), lumo_real, uint64_t(r), uint64_t(c));
    for (int64_t k = 0; k < int64_t(r) * c; ++k) {
        std::string w;
        in >> w;
        rdata(x)[k] = num(w);
    }
    return x;
}

struct expected {
    int rows = 0, cols = 0;
    std::vector<double> v;
};
expected readexp(std::istringstream& in)
{
    expected e;
    std::string tag;
    in >> tag >> e.rows >> e.cols;
    for (int64_t k = 0; k < int64_t(e.rows) * e.cols; ++k) {
        std::string w;
        in >> w;
        e.v.push_back(num(w));
    }
    return e;
}

// Equal in shape and every element within 1e-12 relative (missing only to missing).
::testing::AssertionResult close(const lumo_matrix* x, const expected& e)
{
    if (x->rows != e.rows || x->cols != e.cols)
        return ::testing::AssertionFailure() << "shape " << x->rows << "x" << x->cols << ", want " << e.rows << "x" << e.cols;
    for (size_t k = 0; k < e.v.size(); ++k) {
        double a = static_cast<const double*>(x->data)[k], b = e.v[k];
        bool ok = (is_missing(a) || is_missing(b)) ? a == b : std::fabs(a - b) <= 1e-12 * (std::fabs(b) + 1);
        if (!ok) return ::testing::AssertionFailure() << "element " << k << ": " << a << ", want " << b;
    }
    return ::testing::AssertionSuccess();
}

std::vector<std::vector<std::string>> cases()
{
    std::string here = __FILE__;
    std::ifstream in(here.substr(0, here.find_last_of('/')) + "/testdata/xt.golden");
    std::vector<std::vector<std::string>> all;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("case ", 0) == 0) all.emplace_back();
        if (!all.empty()) all.back().push_back(line);
    }
    return all;
}

TEST_F(XtBuiltins, GoldenReplays)
{
    auto all = cases();
    ASSERT_GT(all.size(), 400u);
    std::map<std::string, int> seen;
    int n = 0;
    for (auto& c : all) {
        std::istringstream head(c[0]);
        std::string word, name;
        int nargs = 0;
        head >> word >> name >> nargs;
        ++seen[name];
        std::string label = name + " #" + std::to_string(seen[name]);
        size_t at = 1;
        std::vector<lumo_matrix*> args;
        std::map<std::string, lumo_matrix*> named;
        if (c[at].rfind("data ", 0) == 0) {
            std::istringstream in(c[at++]);
            std::string var;
            int nobs = 0;
            in >> word >> nobs >> var;
            ASSERT_EQ(nxtest::run_line("clear"), 0);
            ASSERT_EQ(nxtest::run_line("set obs " + std::to_string(nobs)), 0);
            ASSERT_EQ(nxtest::run_line("generate double " + var + " = ."), 0);
            for (int j = 1; j <= nobs; ++j) {
                std::string w;
                in >> w;
                store(1, j, num(w));
            }
        }
        for (int k = 0; k < nargs; ++k) {
            std::string an = "c" + std::to_string(n) + "a" + std::to_string(k);
            std::istringstream in(c[at++]);
            std::string tag;
            in >> tag;
            if (tag == "R") {
                std::istringstream again(c[at - 1]);
                args.push_back(readmat(again, an));
            } else if (tag == "S") {
                std::string text;
                in >> text;
                lumo_matrix* s = m_mkmat(an.c_str(), lumo_string_t, 1, 1);
                selreplace(sdata(s), 0, text.data(), int64_t(text.size()));
                args.push_back(s);
            } else if (tag == "SAME") {
                int which = 0;
                in >> which;
                args.push_back(args[size_t(which)]);
            } else {
                ASSERT_EQ(tag, "P") << label;
                int nt = 0;
                in >> nt;
                lumo_matrix* p = m_mkmat(an.c_str(), lumo_pointer, uint64_t(nt), 1);
                for (int t = 0; t < nt; ++t) {
                    std::istringstream tl(c[at++]);
                    std::string tn = an + "_" + std::to_string(t);
                    if (c[at - 1] == "N") continue;
                    lumo_matrix* target = readmat(tl, tn);
                    named[std::to_string(k) + "." + std::to_string(t)] = target;
                    pelreplace(pdata(p), t, target);
                }
                args.push_back(p);
            }
        }
        int rc = 0;
        std::istringstream(c[at++]) >> word >> rc;
        outcome o = call(name.c_str(), args);
        ASSERT_EQ(o.rc, rc) << label << " printed " << o.printed;
        for (; at < c.size() && c[at] != "end"; ++at) {
            std::istringstream in(c[at]);
            in >> word;
            if (word == "res") {
                if (c[at] == "res void") {
                    EXPECT_TRUE(o.isvoid()) << label;
                } else {
                    expected e = readexp(in);
                    EXPECT_TRUE(close(o.r, e)) << label << " result";
                }
            } else if (word == "out") {
                std::string which;
                in >> which;
                lumo_matrix* x = which.find('.') != std::string::npos ? named[which] : args[size_t(std::stoi(which))];
                expected e = readexp(in);
                EXPECT_TRUE(close(x, e)) << label << " argument " << which;
            } else if (word == "var") {
                std::string var;
                in >> var;
                for (int j = 1; j <= nobs; ++j) {
                    std::string w;
                    in >> w;
                    double a = nexum_data(1, j), b = num(w);
                    EXPECT_TRUE(is_missing(b) ? a == b : std::fabs(a - b) <= 1e-12 * (std::fabs(b) + 1))
                        << label << " " << var << "[" << j << "] = " << a << ", want " << b;
                }
            }
        }
        ++n;
    }
    EXPECT_EQ(seen.size(), 21u);
}

// Failed checks leave the arguments (the harness checks the stack) and the code; the sizes the
// callers owe are refused before anything is written.
TEST_F(XtBuiltins, Refusals)
{
    lumo_function* f = mo_allocfcn("f", 8);
    auto P1 = [](lumo_matrix* target) {
        lumo_matrix* p = m_mkmat(m_tname, lumo_pointer, 1, 1);
        pelreplace(pdata(p), 0, target);
        return p;
    };
    auto Pn = [](int n) { return m_mkmat(m_tname, lumo_pointer, uint64_t(n), 1); };
    lumo_matrix* y = mat(3, 1, {1, 0, 2}, "y");   // named: they serve several calls
    lumo_matrix* E = mat(3, 2, {.1, .2, .3, .4, .5, .6}, "E");
    const struct {
        const char* name;
        std::vector<lumo_matrix*> args;
        int rc;
    } bad[] = {
        {"i_xtgm_get_G", {f, y, E, s(0), s(1), s(3), s(1), s(1), s(1), str("p"), s(M)}, 3102},
        {"i_xtgm_get_G", {mat(1, 3), y, E, s(0), s(1), s(3), s(1), s(1), s(1), str("p"), s(M)}, 3203},
        {"i_xtgm_get_G", {y, view(1, 1, 3), E, s(0), s(1), s(3), s(1), s(1), s(1), str("p"), s(M)}, 3103},
        {"i_xtgm_get_G", {y, y, E, s(0), s(1), s(3), s(1), s(1), s(1), s(1), s(M)}, 3254},
        {"i_xtgm_get_G", {y, y, E, s(0), s(1), s(3), s(1), s(1), mat(1, 2), str("p"), s(M)}, 3200},   // A not square
        {"i_xtgm_get_G", {y, y, E, s(0), s(1), s(3), s(1), s(1), mat(2, 2), str("p"), s(M)}, 3200},   // u shorter than A
        {"i_xtgm_get_G", {y, y, E, s(0), s(1), s(4), s(1), s(1), s(1), str("p"), s(M)}, 3200},        // rows beyond y
        {"i_xtgm_get_G", {y, y, E, s(0), s(1), s(3), s(3), s(3), s(1), str("p"), s(M)}, 3300},        // level beyond E
        {"i_xtgm_get_mu_and_V", {mat(2, 2), s(1), s(3), y, E, mat(3, 1), str("p"), s(M)}, 3200},     // W too short
        {"i_xtgm_increment_index", {mat(1, 2), s(1), s(2), P1(mat(1, 2)), Pn(1), mat(2, 2)}, 3010},
        {"i_xtgm_increment_index", {mat(2, 1), s(1), s(2), P1(mat(1, 2)), P1(mat(1, 2)), mat(2, 2)}, 3202},
        {"i_xtgm_get_gamma", {mat(1, 1), mat(1, 1, {1}), mat(1, 1, {1}), s(1), Pn(1), mat(1, 1, {1}), P1(mat(1, 1))}, 3010},
        {"i_xtgm_get_gamma", {mat(1, 1), mat(1, 1, {1}), mat(1, 1, {1}), s(2), Pn(1), mat(1, 1, {1}), Pn(1)}, 3300},
        {"i_xtgm_get_gamma", {mat(1, 1), mat(1, 1, {1}), mat(1, 1, {2}), s(1), P1(mat(1, 1)), mat(1, 1, {1}), P1(mat(1, 1))}, 3200},
        {"i_xtgm_bbsetup", {mat(1, 2), mat(1, 1, {1}), Pn(1), mat(1, 1, {1}), s(1), s(1)}, 3010},
        {"i_xtgm_bbsetup", {mat(1, 2), mat(1, 1, {1}), P1(mat(1, 1)), mat(1, 1, {2}), s(1), s(1)}, 3300},
        {"i_xtgm_cpyin", {mat(2, 2), s(2), mat(2, 1), mat(1, 1)}, 3200},
        {"i_xtgm_cpyin", {mat(2, 2), s(0), mat(1, 1), mat(1, 1)}, 3300},
        {"_xtdpd_inmult3i", {mat(2, 2), s(1), s(1), s(2), s(2), mat(2, 2), s(1), s(1), s(2), s(2), mat(2, 2), s(1), s(1), s(2),
                             s(2), s(0), s(0), mat(1, 2)}, 3204},
        {"_xtdpd_glsaccum3i", {mat(1, 1), mat(1, 2), mat(1, 1), mat(1, 1), s(1), mat(1, 1), mat(1, 1), mat(1, 1)}, 3205},
        {"_xtdpd_glsaccum3i", {mat(1, 1), mat(1, 1, {1}), mat(1, 4, {1, 1, 0, 2}), mat(1, 1), s(1), mat(1, 1), mat(1, 1), mat(1, 1)}, 3300},
        {"_xtdpd_inmult4i", {mat(1, 1, {1}), s(1), s(2), mat(1, 1), mat(1, 1), mat(1, 1), mat(1, 1), mat(1, 1), mat(1, 1), mat(1, 1)}, 3200},
        {"_xtdpd_inmult4i", {mat(1, 1, {1}), s(1), s(1), mat(2, 2), mat(1, 1), mat(1, 1), mat(1, 1), mat(1, 1), mat(1, 1), mat(1, 1)}, 3201},
        {"_xtdpd_mka3j_zL0i", {mat(1, 1), mat(1, 1), mat(1, 1), mat(1, 1), mat(1, 1), mat(1, 7), mat(1, 3), s(0), s(2), mat(1, 1),
                               mat(1, 2), mat(2, 1), mat(1, 1), mat(1, 1), mat(1, 1), mat(1, 1)}, 3999},
        {"_xtdpd_mka3j_zL0i", {mat(1, 1), mat(1, 1), mat(1, 1), mat(1, 1), mat(1, 1), mat(1, 7), mat(1, 3), s(0), s(3), mat(1, 1),
                               mat(1, 1), mat(2, 1), mat(1, 1), mat(1, 1), mat(1, 1), mat(1, 1)}, 3200},
        {"_xtdpd_mka3j_sysi", {mat(1, 1), mat(1, 1), mat(1, 1), mat(1, 2), mat(1, 1), mat(1, 1), mat(1, 7), mat(1, 3), s(0), s(3),
                               mat(1, 1), mat(1, 1), mat(3, 1), mat(1, 1), mat(1, 1), mat(1, 1), mat(1, 1)}, 3999},
        {"_xtdpd_mkzi", {s(0), s(3), mat(1, 4), mat(1, 8), mat(2, 4), s(1), mat(1, 2)}, 3200},   // q is not Z's row length
        // arguments checked from the last: a non-real n, everything else valid
        {"_xtdpd_update_tinfoi", {mat(1, 2), s(1), s(2), s(1), str("1"), str("t"), mat(2, 4)}, 3253},
        {"_xtdpd_update_tinfoi", {str("P"), s(1), s(2), s(1), s(1), str("t"), str("T")}, 3253},
        {"_xtdpd_mkzlev_infoi", {mat(1, 4), mat(1, 3)}, 3200},
        {"_xtdpd_mkzlev_infoi", {view(1, 1, 1), mat(1, 3)}, 3103},
        {"_xtdpd_getpinfoi", {mat(1, 7, {1, 2}), mat(2, 4), mat(1, 2), s(1)}, 3300},   // no variable 1
    };
    for (auto& c : bad) {
        outcome o = call(c.name, c.args);
        EXPECT_EQ(o.rc, c.rc) << c.name;
        EXPECT_EQ(o.errid, std::string(c.name) + "()");
    }
}

TEST_F(XtBuiltins, OutputsAreNotInputs)
{
    // A re-shaped output that is one of the values read would be destroyed before it is read.
    lumo_matrix* Z = mat(2, 2, {1, 2, 3, 4}, "Z");
    EXPECT_EQ(call("i_xtgm_setZaugZb", {Z, mat(1, 1), s(0), s(1), s(1), s(2), Z, mat(1, 2)}).rc, 3002);
    EXPECT_EQ(rdata(Z)[3], 4);
    lumo_matrix* P = mat(1, 1, {2}, "P");
    EXPECT_EQ(call("_xtdpd_inmult4i", {P, s(1), s(1), mat(2, 1), mat(2, 1), Z, Z, mat(1, 1), mat(1, 1), Z}).rc, 3002);
    EXPECT_EQ(call("_xtdpd_glsaccum3i", {Z, mat(1, 1, {1}), mat(1, 1), Z, s(1), mat(1, 1), mat(1, 1), Z}).rc, 3002);
    EXPECT_EQ(values(Z), (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(XtBuiltins, LoopStopsKeepWhatWasWritten)
{
    // A category beyond its count stops at that row; the rows before it keep their values.
    lumo_matrix* X = mat(3, 1, {9, 9, 9}, "X");
    outcome o = call("i_xtgm_update_Zgamma", {X, s(1), mat(3, 1, {1, 2, 3}), s(1), s(3), s(1), s(0), mat(1, 1, {2}), s(1),
                                              mat(2, 1, {10, 20})});
    EXPECT_EQ(o.rc, 3300);
    EXPECT_EQ(values(X), (std::vector<double>{10, 20, 9}));

    // A panel longer than gmax stops the derivative sum; the first panel's sum stays.
    lumo_matrix* S = mat(1, 1, {}, "S");
    outcome o2 = call("_xtdpd_mka3ji", {mat(3, 1, {1, 1, 1}), mat(3, 1, {1, 2, 3}), mat(2, 5, {0, 0, 0, 0, 1, 0, 0, 0, 0, 2}), s(2),
                               mat(3, 1, {1, 1, 1}), s(1), s(1), S, mat(1, 1), mat(1, 1)});
    EXPECT_EQ(o2.rc, 3200);
    EXPECT_EQ(values(S), (std::vector<double>{2}));   // 2 e x z'z of the one-row panel

    // Break: status 1, and what was added so far stays.
    stopflag = 1;
    outcome o3 = call("_xtdpd_glsaccum3i", {mat(1, 1, {1}), mat(1, 1, {1}), mat(1, 4, {1, 1, 0, 1}), mat(1, 1, {1}), s(1),
                                            mat(1, 1), mat(1, 1), S});
    stopflag = 0;
    EXPECT_EQ(o3.rc, 1);
}

// Arguments that may be views read the dataset as the arrays holding the same numbers do.
TEST_F(XtBuiltins, ViewsReadAsArrays)
{
    ASSERT_EQ(nxtest::run_line("set obs 4"), 0);
    ASSERT_EQ(nxtest::run_line("generate double z1 = _n"), 0);
    ASSERT_EQ(nxtest::run_line("generate double z2 = mod(_n, 2) + 1"), 0);
    lumo_matrix* Zv = m_mktview(lumo_real, 1, 4, 2);
    vvars(Zv)[0] = 1, vvars(Zv)[1] = 2, vobs(Zv)[0] = 1;
    m_setname(Zv, "Zv");
    ++Zv->cnt;   // held by its name, as a named matrix is
    lumo_matrix* Za = mat(4, 2, {1, 2, 2, 1, 3, 2, 4, 1}, "Za");
    lumo_matrix* Xv = mat(4, 1, {}, "Xv");
    lumo_matrix* Xa = mat(4, 1, {}, "Xa");
    for (int flag = 0; flag <= 1; ++flag) {
        std::vector<double> g = flag ? std::vector<double>{.5, 10, 20} : std::vector<double>{.5, 3};
        ASSERT_EQ(call("i_xtgm_update_Zgamma", {Xv, s(1), Zv, s(1), s(4), s(1), s(0), mat(1, 2, {1, 2}), s(flag), mat(int(g.size()), 1, g)}).rc, 0);
        ASSERT_EQ(call("i_xtgm_update_Zgamma", {Xa, s(1), Za, s(1), s(4), s(1), s(0), mat(1, 2, {1, 2}), s(flag), mat(int(g.size()), 1, g)}).rc, 0);
        EXPECT_EQ(values(Xv), values(Xa));
    }
    EXPECT_EQ(values(Xa), (std::vector<double>{20.5, 11, 21.5, 12}));
    lumo_matrix* Zaug = mat(1, 1, {}, "Zaug");
    lumo_matrix* Zb = mat(1, 1, {}, "Zb");
    ASSERT_EQ(call("i_xtgm_setZaugZb", {Zaug, Zb, s(1), s(2), s(2), s(3), Zv, mat(1, 2, {1, -1})}).rc, 0);
    EXPECT_EQ(values(Zaug), (std::vector<double>{2, 1, 0, 3, 2, 0, 0, 0, 0}));
    EXPECT_EQ(values(Zb), (std::vector<double>{1, 1}));
    // a panel beyond the dataset's observations; relative times into a string variable
    EXPECT_EQ(call("_xtdpd_getpinfoi", {mat(1, 7, {1, 5}), mat(5, 4), mat(1, 2), s(1)}).rc, 3200);
    ASSERT_EQ(nxtest::run_line("generate str1 s = \"a\""), 0);
    EXPECT_EQ(call("_xtdpd_getpinfoi", {mat(1, 7, {1, 4}), mat(4, 4), mat(1, 2), s(3)}).rc, 3300);
}

TEST_F(XtBuiltins, GammaKeepsMWhenAPointerIsNull)
{
    lumo_matrix* m = mat(1, 1, {5}, "m");
    lumo_matrix* U = m_mkmat(m_tname, lumo_pointer, 2, 1);
    lumo_matrix* F = m_mkmat(m_tname, lumo_pointer, 2, 1);
    pelreplace(pdata(U), 1, mat(1, 1, {1}));
    pelreplace(pdata(F), 1, mat(1, 2, {1, 1}));
    EXPECT_EQ(call("i_xtgm_get_gamma", {m, mat(1, 2, {1, 1}), mat(1, 2, {1, 1}), s(2), U, mat(1, 2, {1, 1}), F}).rc, 3010);
    EXPECT_EQ(rdata(m)[0], 5);
}

// Random small arguments, often inside the sizes and often just outside, missing or huge: every
// built-in answers with a result or a code and leaves the stack right, never touching memory
// outside its arrays (run under valgrind to see the last part).
TEST_F(XtBuiltins, RandomArgumentsAreAnsweredSafely)
{
    ASSERT_EQ(nxtest::run_line("set obs 6"), 0);
    ASSERT_EQ(nxtest::run_line("generate double t = _n"), 0);
    const struct {
        const char* name;
        const char* kinds;   // r real, p pointers to reals, s string, d a variable number
    } sigs[] = {
        {"i_xtgm_get_G", "rrrrrrrrrsr"}, {"i_xtgm_update_Zgamma", "rrrrrrrrrr"}, {"i_xtgm_get_gamma", "rrrrprp"},
        {"i_xtgm_increment_index", "rrrppr"}, {"i_xtgm_get_mu_and_V", "rrrrrrsr"}, {"_2x2", "rrrr"},
        {"i_xtgm_bbsetup", "rrprrr"}, {"i_xtgm_setZaugZb", "rrrrrrrr"}, {"i_xtgm_finishZaug", "rrrrrrr"},
        {"i_xtgm_cpyin", "rrrr"}, {"_xtdpd_getpinfoi", "rrrd"}, {"_xtdpd_update_tinfoi", "rrrrrsr"},
        {"_xtdpd_mkzlev_infoi", "rr"}, {"_xtdpd_mkzi", "rrrrrrr"}, {"_xtdpd_inmult3i", "rrrrrrrrrrrrrrrrrr"},
        {"_xtdpd_inmult4i", "rrrrrrrrrr"}, {"_xtdpd_level_mka2i", "rrrrrrrrrrrrr"}, {"_xtdpd_glsaccum3i", "rrrrrrrr"},
        {"_xtdpd_mka3ji", "rrrrrrrrrr"}, {"_xtdpd_mka3j_zL0i", "rrrrrrrrrrrrrrrr"}, {"_xtdpd_mka3j_sysi", "rrrrrrrrrrrrrrrrr"},
    };
    std::mt19937 rng(20261217);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const double vals[] = {-1, 0, 1, 1, 2, 2, 3, 4, 5, 7, 0.5, M, 1e300, -1e300};
    auto real = [&] {
        bool scalar = pick(2) == 0;
        int r = scalar ? 1 : pick(5), c = scalar ? 1 : pick(5);
        lumo_matrix* x = mat(r, c);
        for (int64_t k = 0; k < int64_t(r) * c; ++k) rdata(x)[k] = vals[pick(int(sizeof vals / sizeof vals[0]))];
        return x;
    };
    int answered = 0;
    for (auto& sig : sigs) {
        for (int it = 0; it < 1500; ++it) {
            std::vector<lumo_matrix*> args;
            for (const char* k = sig.kinds; *k; ++k) {
                if (*k == 'r') {
                    args.push_back(real());
                } else if (*k == 's') {
                    args.push_back(str(pick(2) ? "t" : "logistic"));
                } else if (*k == 'd') {
                    args.push_back(s(pick(3)));
                } else {
                    int n = pick(4);
                    lumo_matrix* p = m_mkmat(m_tname, lumo_pointer, uint64_t(n), 1);
                    for (int e = 0; e < n; ++e)
                        if (pick(5)) pelreplace(pdata(p), e, real());
                    args.push_back(p);
                }
            }
            outcome o = call(sig.name, args);
            answered += o.rc >= 0;
        }
    }
    EXPECT_EQ(answered, 21 * 1500);
}

}  // namespace
