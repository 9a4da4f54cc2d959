// lumo/builtins_estimation/robust_test.cpp: _robust()'s batched rank updates go through BLAS
// under the engine's Break layer: the sums are those of a direct computation, and a Break
// inside the library comes back as return code 1.
#include <cmath>
#include <vector>

#include "engine/base/poll.h"
#include "engine/numerics/lapack.h"
#include "lumo/builtins_core/bitest.h"

namespace {

class RobustBlas : public BuiltinTest {
protected:
    void TearDown() override
    {
        stopflag = 0;
        lapack_break_at(0);
        BuiltinTest::TearDown();
    }
    // n rows each its own unit, unstratified (not centred), unit weights, q = 1: V = n/(n-1) S'S
    // for the scores S = y :* X.
    static constexpr int n = 40, k = 3;
    std::vector<double> X, y;
    void SetUp() override
    {
        BuiltinTest::SetUp();
        for (int i = 0; i < n; ++i) {
            y.push_back(std::sin(i * 0.7) + 0.25);
            X.insert(X.end(), {1.0, std::cos(i * 1.3), double(i % 5)});
        }
    }
    outcome robust(lumo_matrix* V)
    {
        std::vector<double> ids, one(n, 1.0);
        for (int i = 0; i < n; ++i) ids.push_back(i + 1);
        return call("_robust", {V, mat(0, 0), mat(1, 1, {0}, "Vss"), mat(1, 1, {0}, "info"), mat(1, 1, {0}, "ps"),
                                mat(1, 1, {0}, "pt"), mat(1, 1, {0}, "ns"), mat(1, 1, {0}, "nsg"), mat(1, 1, {0}, "nc"),
                                mat(n, 1, y), mat(n, k, X), s(k), mat(0, 1), mat(n, 1, one), mat(n, 1, one), s(0), s(1),
                                mat(0, 0), mat(0, 0), mat(n, 1, ids), mat(0, 0), s(0), s(1)});
    }
};

TEST_F(RobustBlas, BatchedUnitsGiveTheDirectSums)
{
    lumo_matrix* V = mat(1, 1, {0}, "V");
    long before = blas_guard_calls;
    auto o = robust(V);
    ASSERT_EQ(o.rc, 0);
    EXPECT_GE(blas_guard_calls - before, 1);
    ASSERT_EQ(V->rows, k);
    ASSERT_EQ(V->cols, k);
    for (int a = 0; a < k; ++a)
        for (int b = 0; b < k; ++b) {
            double want = 0;
            for (int i = 0; i < n; ++i) want += y[i] * X[i * k + a] * y[i] * X[i * k + b];
            want *= double(n) / (n - 1);
            EXPECT_NEAR(rdata(V)[a * k + b], want, 1e-12 * (1 + std::fabs(want))) << a << "," << b;
        }
}

TEST_F(RobustBlas, BreakInsideTheLibraryIsReturnCodeOne)
{
    lumo_matrix* V = mat(1, 1, {0}, "V");
    lapack_break_at(1);
    EXPECT_EQ(robust(V).rc, 1);
}

}  // namespace
