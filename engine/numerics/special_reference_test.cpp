// Checks the first-generation, noncentral, hypergeometric, bivariate normal and Bessel
// polynomial functions against the committed reference table (testdata/special_reference.tsv,
// made in 40-digit arithmetic by testdata/make_special_reference.py, which records beside
// each function the relative precision its method gives), and the symmetric eigen solver
// against numpy's (testdata/symeigen_reference.tsv).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/numerics/numerics.h"
#include "engine/numerics/reference_rows.h"

namespace {

using f1 = double (*)(double);
using f2 = double (*)(double, double);
using f3 = double (*)(double, double, double);
using f4 = double (*)(double, double, double, double);

const std::map<std::string, f1> one_arg = {
    {"digamma", digamma}, {"trigamma", trigamma}, {"hyp2f1", hyp2f1}};
const std::map<std::string, f2> two_args = {
    {"gammap", gammap},           {"gammaptail", gammaptail},     {"chi2cumm", chi2cumm},
    {"chi2tail", chi2tail},       {"gammap_dx", gammap_dx},       {"gammap_dxdx", gammap_dxdx},
    {"gammap_da", gammap_da},     {"gammap_dada", gammap_dada},   {"gammap_dadx", gammap_dadx},
    {"invgammap", invgammap},     {"invgammaptail", invgammaptail}, {"invchi2cumm", invchi2cumm},
    {"invchi2tail", invchi2tail}, {"invchi", invchi},             {"ttail", ttail},
    {"tden", tden},               {"invttail", invttail},         {"lnbessk", lnbessk},
    {"dibessk", dibessk},         {"tribessk", tribessk}};
const std::map<std::string, f3> three_args = {
    {"ibeta", ibeta},             {"ibetatail", ibetatail},       {"betaden", betaden},
    {"fcumm", fcumm},             {"ftail", ftail},               {"fden", fden},
    {"biprob", biprob},           {"invibeta", invibeta},         {"invfcumm", invfcumm},
    {"invftail", invftail},       {"invbiprob", invbiprob},       {"nchi", nchi},
    {"invnchi", invnchi},         {"invnchi2", invnchi2},         {"npnchi", npnchi},
    {"npnchi2", npnchi2},         {"E1overkHyp", E1overkHyp},     {"E1overkBin", E1overkBin},
    {"binorm", binorm}};
const std::map<std::string, f4> four_args = {
    {"gammaden", gammaden},       {"nibeta", nibeta},             {"nbetaden", nbetaden},
    {"nftail", nftail},           {"nfden", nfden},               {"invnibeta", invnibeta},
    {"invnibeta2", invnibeta2},   {"invnftail", invnftail},       {"invnftail2", invnftail2},
    {"hypergeometricp", hypergeometricp}, {"hypergeometric", hypergeometric}};

// The beta mixtures stop when the unused Poisson weight is below 1e-10: their error is
// absolute. The chi-squared sum stops relative to itself.
const std::set<std::string> absolute_1e10 = {"nibeta", "nftail", "nbetaden", "nfden"};

std::string data_path(const char* file)
{
    std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/')) + "/testdata/" + file;
}

TEST(SpecialReference, EveryRowAgreesToItsMethodsPrecision)
{
    std::set<std::string> seen;
    int rows = 0;
    ASSERT_TRUE(nxref::for_each_row(data_path("special_reference.tsv"), [&](const nxref::row& r) {
        const std::vector<double>& a = r.args;
        const size_t n = a.size();
        double got;
        if (n == 1 && one_arg.count(r.name))
            got = one_arg.at(r.name)(a[0]);
        else if (n == 2 && two_args.count(r.name))
            got = two_args.at(r.name)(a[0], a[1]);
        else if (n == 3 && three_args.count(r.name))
            got = three_args.at(r.name)(a[0], a[1], a[2]);
        else if (n == 4 && four_args.count(r.name))
            got = four_args.at(r.name)(a[0], a[1], a[2], a[3]);
        else {
            ADD_FAILURE() << "unknown row: " << r.line;
            return;
        }
        ++rows;
        seen.insert(r.name);
        double floor = absolute_1e10.count(r.name) ? 2e-10 : 1e-300;
        EXPECT_NEAR(got, r.want, r.tol * std::fabs(r.want) + floor) << r.line;
    })) << data_path("special_reference.tsv");
    EXPECT_GT(rows, 500);
    EXPECT_EQ(seen.size(), one_arg.size() + two_args.size() + three_args.size() + four_args.size());
}

// Eigenvalues descending, eigenvectors by the sign rule, as numpy gives them after sorting
// and the same sign rule; the matrices are stored with a row stride wider than n, as the
// matrix subsystem's are.
TEST(SymEigen, AgreesWithNumpy)
{
    std::ifstream in(data_path("symeigen_reference.tsv"));
    ASSERT_TRUE(in);
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        int n;
        ss >> n;
        const int ld = n + 3;
        std::vector<double> a(ld * n, 99.0), z(ld * n, -7.0), d(n), e(n);
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++) ss >> a[i * ld + j];
        std::vector<double> w(n), v(n * n);
        for (auto& x : w) ss >> x;
        for (auto& x : v) ss >> x;
        // a copy of the upper triangle is garbage: only the lower one may be read
        std::vector<double> lower = a;
        for (int i = 0; i < n; i++)
            for (int j = i + 1; j < n; j++) lower[i * ld + j] = 1e30;
        ASSERT_EQ(tred2(n, ld, lower.data(), d.data(), e.data(), z.data()), 0);
        ASSERT_EQ(tql2(n, ld, d.data(), e.data(), z.data()), 0);
        double scale = 0;
        for (double x : w) scale = std::fmax(scale, std::fabs(x));
        for (int k = 0; k < n; k++) {
            EXPECT_NEAR(d[k], w[k], 1e-12 * scale) << "n=" << n << " k=" << k;
            // a vector whose elements sum to 0 keeps the sign the solver gives it
            double sum = 0, dot = 0;
            for (int i = 0; i < n; i++) {
                sum += v[i * n + k];
                dot += v[i * n + k] * z[i * ld + k];
            }
            double sign = std::fabs(sum) < 1e-12 && dot < 0 ? -1 : 1;
            for (int i = 0; i < n; i++)
                EXPECT_NEAR(sign * z[i * ld + k], v[i * n + k], 1e-10) << "n=" << n << " (" << i << "," << k << ")";
        }
        ++cases;
    }
    EXPECT_GE(cases, 7);
}

// The solver's own rules: the order of equal eigenvalues, unit vectors of a diagonal matrix,
// a zero-sum eigenvector left as the solver gives it, and Z in place of A.
TEST(SymEigen, OrderSignAndInPlace)
{
    {
        double a[1] = {5}, d[1], e[1];
        ASSERT_EQ(tred2(1, 1, a, d, e, a), 0);
        ASSERT_EQ(tql2(1, 1, d, e, a), 0);
        EXPECT_EQ(d[0], 5);
        EXPECT_EQ(a[0], 1);
    }
    {
        // diagonal: sorted, unit vectors with +1
        const int n = 3;
        double a[9] = {1, 0, 0, 0, 4, 0, 0, 0, 2}, d[3], e[3];
        ASSERT_EQ(tred2(n, n, a, d, e, a), 0);
        ASSERT_EQ(tql2(n, n, d, e, a), 0);
        EXPECT_EQ(d[0], 4);
        EXPECT_EQ(d[1], 2);
        EXPECT_EQ(d[2], 1);
        double want[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
        for (int i = 0; i < 9; i++) EXPECT_EQ(a[i], want[i]) << i;
    }
    {
        // equal eigenvalues keep the order found: diag(1, 3, 3) gives e2, e3, e1
        const int n = 3;
        double a[9] = {1, 0, 0, 0, 3, 0, 0, 0, 3}, d[3], e[3];
        ASSERT_EQ(tred2(n, n, a, d, e, a), 0);
        ASSERT_EQ(tql2(n, n, d, e, a), 0);
        EXPECT_EQ(d[0], 3);
        EXPECT_EQ(d[1], 3);
        EXPECT_EQ(d[2], 1);
        double want[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
        for (int i = 0; i < 9; i++) EXPECT_EQ(a[i], want[i]) << i;
    }
    {
        // (2 1 \ 1 2): 3 and 1, the first vector positive, the second summing to 0
        double a[4] = {2, 1, 1, 2}, z[4], d[2], e[2];
        ASSERT_EQ(tred2(2, 2, a, d, e, z), 0);
        ASSERT_EQ(tql2(2, 2, d, e, z), 0);
        EXPECT_NEAR(d[0], 3, 1e-15);
        EXPECT_NEAR(d[1], 1, 1e-15);
        EXPECT_NEAR(z[0], std::sqrt(0.5), 1e-15);
        EXPECT_NEAR(z[2], std::sqrt(0.5), 1e-15);
        EXPECT_NEAR(std::fabs(z[1]), std::sqrt(0.5), 1e-15);
        EXPECT_NEAR(z[1] + z[3], 0, 1e-15);
    }
}

}  // namespace
