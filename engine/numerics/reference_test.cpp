// Checks the distribution functions, their inverses and the log-gamma family against the
// committed reference table (testdata/dist2_reference.tsv, computed with mpmath in 40
// digits by testdata/make_reference.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/numerics/numerics.h"
#include "engine/numerics/ratio_kernels.h"
#include "engine/numerics/reference_rows.h"

namespace {

using f1 = double (*)(double);
using f2 = double (*)(double, double);
using f3 = double (*)(double, double, double);

// The kernel's two outputs, with y = 1 - x as a caller computes it.
double bratio_w(double a, double b, double x)
{
    double y = 1 - x, w, w1;
    int ierr;
    bratio(&a, &b, &x, &y, &w, &w1, &ierr);
    return ierr ? 0x1p1023 : w;
}
double bratio_w1(double a, double b, double x)
{
    double y = 1 - x, w, w1;
    int ierr;
    bratio(&a, &b, &x, &y, &w, &w1, &ierr);
    return ierr ? 0x1p1023 : w1;
}

const std::map<std::string, f1> one_arg = {
    {"nxlgma", nxlgma}, {"mygamma", mygamma}, {"lnfact", lnfact}};
const std::map<std::string, f2> two_args = {
    {"gammap2", gammap2},         {"gammaptail2", gammaptail2}, {"chi2cumm2", chi2cumm2},
    {"chi2tail2", chi2tail2},     {"poisson", poisson},         {"poissontail", poissontail},
    {"poissonp", poissonp},       {"ttest2", ttest2},           {"ttail2", ttail2},
    {"comb", comb},               {"invgammap2", invgammap2},   {"invgammaptail2", invgammaptail2},
    {"invchi2cumm2", invchi2cumm2}, {"invchi2tail2", invchi2tail2}, {"invttail2", invttail2},
    {"invttest2", invttest2},     {"invpoisson", invpoisson},   {"invpoissontail", invpoissontail}};
const std::map<std::string, f3> three_args = {
    {"fcumm2", fcumm2},           {"ftail2", ftail2},           {"ibeta2", ibeta2},
    {"ibetatail2", ibetatail2},   {"biprob2", biprob2},         {"biprobcumm2", biprobcumm2},
    {"binomialp", binomialp},     {"nbinomial", nbinomial},     {"nbinomialtail", nbinomialtail},
    {"nbinomialp", nbinomialp},   {"invfcumm2", invfcumm2},     {"invftail2", invftail2},
    {"invibeta2", invibeta2},     {"invibetatail2", invibetatail2},
    {"invbiprobtail2", invbiprobtail2}, {"invbiprobcumm2", invbiprobcumm2},
    {"invnbinomial", invnbinomial}, {"invnbinomialtail", invnbinomialtail},
    {"bratio_w", bratio_w},       {"bratio_w1", bratio_w1}};

std::string table_path()
{
    std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/')) + "/testdata/dist2_reference.tsv";
}

TEST(Reference, EveryRowAgrees)
{
    std::map<std::string, int> seen;
    int rows = 0;
    ASSERT_TRUE(nxref::for_each_row(table_path(), [&](const nxref::row& r) {
        const std::vector<double>& a = r.args;
        const size_t n = a.size();
        double got;
        if (n == 1 && one_arg.count(r.name))
            got = one_arg.at(r.name)(a[0]);
        else if (n == 2 && two_args.count(r.name))
            got = two_args.at(r.name)(a[0], a[1]);
        else if (n == 3 && three_args.count(r.name))
            got = three_args.at(r.name)(a[0], a[1], a[2]);
        else {
            ADD_FAILURE() << "unknown row: " << r.line;
            return;
        }
        ++rows;
        ++seen[r.name];
        EXPECT_NEAR(got, r.want, r.tol * std::fabs(r.want) + 1e-300) << r.line;
    })) << table_path();
    EXPECT_GT(rows, 500);
    // every function of the table is exercised
    EXPECT_EQ(seen.size(), one_arg.size() + two_args.size() + three_args.size());
}

}  // namespace
