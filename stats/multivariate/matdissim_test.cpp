// matrix dissimilarity against references made by scipy, R and a replay of the Gower rules
// (testdata/make_cluster_reference.py), and its samples, names, sizes and failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "stats/multivariate/multivariate.h"
#include "tests/support/engine_fixture.h"

namespace {

using row = std::vector<std::string>;

std::vector<row> reference() { return nxtest::tsv_rows(nxtest::testdata(__FILE__, "dissim_reference.tsv")); }

double num(const std::string& s) { return s == "." ? misval : std::strtod(s.c_str(), nullptr); }

struct MatDissim : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        fresh_dataset();
    }
    static double el(const char* name, int i, int j)
    {
        dynmattype = mt_user;
        matrix_handle h;
        matset(name, &h);
        return matel(&h, i, j);
    }
    static int dim(const char* name)
    {
        dynmattype = mt_user;
        matrix_handle h;
        matset(name, &h);
        return h.block ? h.rows : -1;
    }
};

TEST_F(MatDissim, AgreesWithReferences)
{
    const auto rows = reference();
    std::map<std::string, row> data;
    for (const row& r : rows)
        if (r[0] == "data") data[r[1]] = r;
    int checked = 0;
    for (const row& r : rows) {
        if (r[0] != "dis") continue;
        const row& d = data.at(r[1]);
        const int m = std::atoi(d[2].c_str()), n = std::atoi(d[3].c_str());
        fresh_dataset();
        ASSERT_EQ(nxtest::run_line("quietly set obs " + std::to_string(m)), 0);
        for (int k = 1; k <= n; ++k) {
            ASSERT_EQ(nxtest::run_line("quietly generate double x" + std::to_string(k) + " = 0"), 0);
            for (int j = 1; j <= m; ++j) store(nvar, j, num(d[4 + (j - 1) * n + (k - 1)]));
        }
        const std::string cmd = "matrix dissimilarity D = x1-x" + std::to_string(n) + ", " + r[3];
        std::string out;
        ASSERT_EQ(nxtest::run_line(cmd, &out), 0) << cmd << "\n" << out;
        const int size = std::atoi(r[4].c_str());
        ASSERT_EQ(dim("D"), size) << cmd;
        for (int i = 0; i < size; ++i)
            for (int j = 0; j < size; ++j) {
                const double want = num(r[5 + i * size + j]), got = el("D", i, j);
                if (want >= misval) {
                    EXPECT_GE(got, misval) << cmd << " [" << i + 1 << "," << j + 1 << "]";
                } else {
                    EXPECT_NEAR(got, want, 1e-12 * std::max(1.0, std::fabs(want)))
                        << cmd << " [" << i + 1 << "," << j + 1 << "]";
                }
            }
        ++checked;
    }
    EXPECT_GE(checked, 100);
}

// Observations with a missing value leave (not under Gower); in variables mode the variables
// missing at a selected observation leave instead.
TEST_F(MatDissim, MissingValuesChooseTheSample)
{
    ASSERT_EQ(nxtest::run_line("quietly set obs 5"), 0);
    ASSERT_EQ(nxtest::run_line("quietly generate a = _n"), 0);
    ASSERT_EQ(nxtest::run_line("quietly generate b = cond(_n == 2, ., _n * _n)"), 0);
    ASSERT_EQ(nxtest::run_line("quietly generate c = cond(_n == 5, ., 1 - _n)"), 0);
    ASSERT_EQ(nxtest::run_line("matrix dissimilarity D = a b c"), 0);
    EXPECT_EQ(dim("D"), 3);
    EXPECT_EQ(nxtest::output_of("matrix list D"), "\nsymmetric D[3,3]\n"
                                                  "           obs1       obs3       obs4\n"
                                                  "obs1          0\n"
                                                  "obs3  8.4852814          0\n"
                                                  "obs4  15.588457  7.1414284          0\n");
    ASSERT_EQ(nxtest::run_line("matrix dissimilarity D = a b c, Gower"), 0);
    EXPECT_EQ(dim("D"), 5);
    EXPECT_EQ(nxtest::run_line("matrix dissimilarity D = a b c, variables"), 102) << "b and c leave";
    ASSERT_EQ(nxtest::run_line("matrix dissimilarity D = a b c in 1/4, variables L1"), 0);
    EXPECT_EQ(nxtest::output_of("matrix list D"), "\nsymmetric D[2,2]\n    a   c\na   0\nc  16   0\n");
    ASSERT_EQ(nxtest::run_line("matrix dissimilarity D = a b c in 3/4, variables L1"), 0);
    EXPECT_EQ(dim("D"), 3);
    EXPECT_EQ(el("D", 2, 1), 30);   // |9 - (-2)| + |16 - (-3)|
}

// The matsize bound: n + 1 <= matsize; a failure leaves an existing matrix as it was.
TEST_F(MatDissim, SizeLimitAndSurvivingMatrix)
{
    ASSERT_EQ(nxtest::run_line("quietly set matsize 400"), 0);
    ASSERT_EQ(nxtest::run_line("quietly set obs 400"), 0);
    ASSERT_EQ(nxtest::run_line("quietly generate a = _n"), 0);
    ASSERT_EQ(nxtest::run_line("matrix D = (1,2\\3,4)"), 0);
    const char* failing[] = {
        "matrix dissimilarity D = a",
        "matrix dissimilarity D = a in 1",
        "matrix dissimilarity D = a if a == 900",
        "matrix dissimilarity D = a, L2 variables observations",
        "matrix dissimilarity D = a in 1/5, Lpower(0.5)",
        "matrix dissimilarity D = a, dissim(foo)",
    };
    const int codes[] = {908, 2001, 2000, 198, 198, 198};
    for (size_t k = 0; k < std::size(failing); ++k) {
        EXPECT_EQ(nxtest::run_line(failing[k]), codes[k]) << failing[k];
        EXPECT_EQ(dim("D"), 2) << failing[k];
        EXPECT_EQ(el("D", 1, 0), 3) << failing[k];
        EXPECT_EQ(dim("<mat1>"), -1) << failing[k];
    }
    ASSERT_EQ(nxtest::run_line("matrix dissimilarity D = a in 1/399"), 0);
    EXPECT_EQ(dim("D"), 399);
    EXPECT_EQ(el("D", 398, 0), 398);
    ASSERT_EQ(nxtest::run_line("quietly set matsize 400"), 0);
}

TEST(Fixname, SeparatorsWithinTheFirst32Characters)
{
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a b.c:d", "a_b,c;d"},
        {"plain", "plain"},
        {"", ""},
        {"0123456789012345678901234567890 x.y", "0123456789012345678901234567890_x.y"},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        EXPECT_EQ(std::string(fixname(s.data())), c.out) << c.in;
    }
}

}  // namespace
