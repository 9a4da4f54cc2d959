// engine/estimation/logit_testing.h: the test-only 0/1-outcome (logit) estimator's criterion and
// output capture, shared by the optimizer's and the robust road's unit tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "engine/output/output.h"
#include "engine/parse/parse_state.h"

namespace nxtest {

// What f writes to standard output; its return code in *rc.
inline std::string captured(const std::function<int()>& f, int* rc)
{
    testing::internal::CaptureStdout();
    *rc = f();
    spoutflush();
    return testing::internal::GetCapturedStdout();
}

// The logit criterion through the 0/1-outcome accumulators: f = -ll, g its gradient, H its
// Hessian.
inline int logit_eval(ml_problem* pb, const double* b, double* f, double* g, double* H, int mode)
{
    double ll = 0;
    qdvinit(pb, &ll, g, H, 2);
    std::vector<double> x(pb->k);
    for (int j = nobs1; j <= nobs2; ++j) {
        int y;
        double xb, w;
        if (!qdvidx(pb, b, j, &y, x.data(), &xb, 18, &w)) continue;
        const double p = 1 / (1 + std::exp(-xb));
        ll += w * (y ? std::log(p) : std::log1p(-p));
        const double r = w * (p - y), h = w * p * (1 - p);
        for (int i = 0; i < pb->k; ++i) {
            g[i] += r * x[i];
            for (int m = i; m < pb->k; ++m) H[static_cast<size_t>(i) * matsize + m] += h * x[i] * x[m];
        }
    }
    *f = -ll;
    (void)mode;
    return qdvclos(pb, H, 1);
}

}  // namespace nxtest
