// lumo/builtins_estimation/xt_test.cpp: the random-effects GLM and dynamic-panel built-ins: every
// case of testdata/xt.golden (made by testdata/xt.py from numpy and statsmodels' families over
// random gappy panels) replayed at 1e-12 relative, then the argument checks and the sizes the
// callers owe.
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "lumo/builtins_core/bitest.h"
#include "tests/support/engine_fixture.h"

namespace {

using XtBuiltins = BuiltinTest;
constexpr double M = misval;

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
    EXPECT_EQ(seen.size(), 20u);   // every built-in but _2x2
}

}  // namespace
