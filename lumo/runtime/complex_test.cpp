// Complex scalar kernels against a committed mpmath table (testdata/cxref.tsv, made by
// testdata/make_cxref.py), and the exact and missing cases.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "lumo/runtime/runtime.h"

namespace {

std::string table_path()
{
    std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/')) + "/testdata/cxref.tsv";
}

struct cx {
    double re, im;
};
using kernel = std::function<cx(const std::vector<double>&)>;

const std::map<std::string, kernel>& kernels()
{
    auto one = [](void (*f)(double*, double*, double, double)) {
        return [f](const std::vector<double>& a) {
            cx z;
            f(&z.re, &z.im, a[0], a[1]);
            return z;
        };
    };
    auto two = [](void (*f)(double*, double*, double, double, double, double)) {
        return [f](const std::vector<double>& a) {
            cx z;
            f(&z.re, &z.im, a[0], a[1], a[2], a[3]);
            return z;
        };
    };
    static const std::map<std::string, kernel> m = {
        {"ln", one(cxln)}, {"sqrt", one(cxsqrt)}, {"exp", one(cxexp)}, {"sin", one(cxsin)},
        {"cos", one(cxcos)}, {"tan", one(cxtan)}, {"lngamma", one(cxlgma)}, {"mult", two(cxmult)},
        {"div", two(cxdiv)}, {"power", two(cxpower)},
    };
    return m;
}

bool close(double got, double want, double scale)
{
    return std::fabs(got - want) <= 1e-13 * std::max(1.0, scale);
}

TEST(CxKernels, AgreeWithTheReferenceTable)
{
    std::ifstream in(table_path());
    ASSERT_TRUE(in) << table_path();
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, '\t');) f.push_back(cell);
        std::vector<double> args;
        for (size_t i = 1; i + 2 < f.size(); ++i) args.push_back(std::stod(f[i]));
        cx z = kernels().at(f[0])(args);
        if (f[f.size() - 2] == ".") {
            EXPECT_EQ(z.re, misval) << line;
            EXPECT_EQ(z.im, misval) << line;
        } else {
            double wr = std::stod(f[f.size() - 2]), wi = std::stod(f[f.size() - 1]);
            double scale = std::hypot(wr, wi);
            EXPECT_TRUE(close(z.re, wr, scale) && close(z.im, wi, scale))
                << line << "\n got " << z.re << ", " << z.im;
        }
        ++n;
    }
    EXPECT_GT(n, 100);
}

TEST(CxKernels, ExactAndMissingCases)
{
    const double pi = 3.141592653589793, m = misval;
    struct {
        const char* what;
        std::function<void(double*, double*)> f;
        double re, im;
        bool exact;
    } cases[] = {
        {"ln(-1)", [&](double* r, double* i) { cxln(r, i, -1, 0); }, 0, pi, true},
        {"ln(1)", [&](double* r, double* i) { cxln(r, i, 1, 0); }, 0, 0, true},
        {"ln(0)", [&](double* r, double* i) { cxln(r, i, 0, 0); }, m, m, true},
        {"ln(. + 0i)", [&](double* r, double* i) { cxln(r, i, m, 0); }, m, m, true},
        {"exp(pi i)", [&](double* r, double* i) { cxexp(r, i, 0, pi); }, -1, 0, true},
        {"exp(pi/2 i)", [&](double* r, double* i) { cxexp(r, i, 0, pi / 2); }, 0, 1, true},
        {"exp(3pi/2 i)", [&](double* r, double* i) { cxexp(r, i, 0, 3 * pi / 2); }, 0, -1, true},
        {"exp(710)", [&](double* r, double* i) { cxexp(r, i, 710, 0); }, m, m, true},
        {"exp(1 + .i)", [&](double* r, double* i) { cxexp(r, i, 1, m); }, m, m, true},
        {"sqrt(-4)", [&](double* r, double* i) { cxsqrt(r, i, -4, 0); }, 0, 2, false},
        {"sqrt(0)", [&](double* r, double* i) { cxsqrt(r, i, 0, 0); }, 0, 0, true},
        {"sqrt(4)", [&](double* r, double* i) { cxsqrt(r, i, 4, 0); }, 2, 0, true},
        {"(-8)^(1/3)", [&](double* r, double* i) { cxpower(r, i, -8, 0, 1.0 / 3, 0); }, 1, std::sqrt(3.0), false},
        {"0^-1", [&](double* r, double* i) { cxpower(r, i, 0, 0, -1, 0); }, 0, 0, true},
        {"0^0", [&](double* r, double* i) { cxpower(r, i, 0, 0, 0, 0); }, 1, 0, true},
        {"(3+4i)^0", [&](double* r, double* i) { cxpower(r, i, 3, 4, 0, 0); }, 1, 0, true},
        {"2^3", [&](double* r, double* i) { cxpower(r, i, 2, 0, 3, 0); }, 8, 0, true},
        {"2^(1 + .i)", [&](double* r, double* i) { cxpower(r, i, 2, 0, 1, m); }, m, m, true},
        {"tan(i)", [&](double* r, double* i) { cxtan(r, i, 0, 1); }, 0, std::tanh(1.0), false},
        {"1e200 * 1e200", [&](double* r, double* i) { cxmult(r, i, 1e200, 0, 1e200, 0); }, m, m, true},
        {"1 / 0", [&](double* r, double* i) { cxdiv(r, i, 1, 0, 0, 0); }, m, m, true},
        {"lngamma(i)", [&](double* r, double* i) { cxlgma(r, i, 0, 1); }, m, m, true},
        {"lngamma(-3 + 2i)", [&](double* r, double* i) { cxlgma(r, i, -3, 2); }, m, m, true},
        {"lngamma(-20)", [&](double* r, double* i) { cxlgma(r, i, -20, 0.5); }, m, m, true},
        {"lngamma(1 + .i)", [&](double* r, double* i) { cxlgma(r, i, 1, m); }, m, m, true},
    };
    for (auto& c : cases) {
        double r = 0, i = 0;
        c.f(&r, &i);
        if (c.exact) {
            EXPECT_EQ(r, c.re) << c.what;
            EXPECT_EQ(i, c.im) << c.what;
        } else {
            EXPECT_NEAR(r, c.re, 1e-14) << c.what;
            EXPECT_NEAR(i, c.im, 1e-14) << c.what;
        }
    }
}

TEST(CxKernels, LngammaOfTheConjugateIsTheConjugate)
{
    for (auto z : {std::pair{3.25, 1.0}, {-20.5, 3.0}, {0.1, 10.0}, {-2.5, 0.75}, {40.0, 60.0}}) {
        double r1, i1, r2, i2;
        cxlgma(&r1, &i1, z.first, z.second);
        cxlgma(&r2, &i2, z.first, -z.second);
        EXPECT_EQ(r1, r2) << z.first;
        EXPECT_EQ(i1, -i2) << z.first;
    }
}

}  // namespace
