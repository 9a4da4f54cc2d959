// The random-effects evaluators: each family's gradient and Hessian against central
// differences of its own likelihood (with weights, offsets, a negative sigma, every censoring
// code), the panel floor, the one-node reduction to the pooled model, the Mills ratio and the
// Gauss-Hermite rule's identities.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/interp/interp_state.h"
#include "engine/numerics/numerics.h"
#include "stats/survival_panel/survival_panel_internal.h"
#include "stats/survival_panel/survival_panel_state.h"

namespace {

// A record of 3 panels (4, 1 and 3 rows) with two regressors and a constant.
struct fixture {
    redf_problem p;
    explicit fixture(int family, int nquad = 8)
    {
        p.family = family;
        p.nreg = 2;
        p.cons = 1;
        p.nbeta = 3;
        p.neq = family == fam_regress || family == fam_intreg ? 3 : 2;
        p.nobs_in = 8;
        p.first = 1;
        const double x1[] = {0.5, -1.2, 0.3, 1.1, -0.4, 0.9, -0.7, 0.2};
        const double x2[] = {1, 0, 0, 1, 1, 0, 1, 0};
        const double yb[] = {1, 0, 1, 1, 0, 1, 0, 0};
        const double yc[] = {2, 0, 1, 4, 0, 3, 1, 0};
        const double yr[] = {0.7, -0.3, 1.4, 0.2, -1.1, 0.8, 0.1, -0.6};
        const double w[] = {2, 2, 2, 2, 1, 3, 3, 3};
        const double o[] = {0.1, -0.1, 0, 0.2, 0, -0.2, 0.1, 0};
        const int codes[] = {1, 2, 3, 4, 1, 4, 2, 3};
        for (int i = 0; i < 8; ++i) {
            p.x.insert(p.x.end(), {x1[i], x2[i], 1.0});
            const double y = family == fam_poisson ? yc[i] : family >= fam_regress ? yr[i] : yb[i];
            p.y.push_back(y);
            p.y2.push_back(yr[i] + 0.5);
            p.code.push_back(codes[i]);
            p.lgy.push_back(nxlgma(y + 1));
            p.sign.push_back(y == 0 ? -1 : 1);
            p.wt.push_back(w[i]);
            p.off.push_back(o[i]);
        }
        p.xb.assign(8, 0);
        p.panel = {0, 4, 5, 8};
        p.nquad = nquad;
        p.a.resize(nquad);
        p.w.resize(nquad);
        std::vector<double> scratch(nquad + 2);
        EXPECT_EQ(gauss_hermite(nquad, p.a.data(), p.w.data(), scratch.data()), 0);
        p.sc.assign(7 * 4 + 3 * 5 + 25 + 6 + 8, 0);
        p.evaluator = redf_evaluator_of(family);
        redf_p = &p;
    }
    ~fixture() { redf_p = nullptr; }
    int k() const { return p.nbeta + p.neq - 1; }
    // The criterion f = -ln L with its gradient and Hessian (matsize stride, mirrored).
    double eval(std::vector<double> b, std::vector<double>* g = nullptr, std::vector<double>* H = nullptr)
    {
        redf_xb(&p, b.data());
        std::vector<double> gg(matsize, 0), HH(static_cast<size_t>(matsize) * matsize, 0);
        double acc = 0;
        p.ncd = 0;
        const int mode = g ? 1 : 0;
        for (size_t i = 0; i + 1 < p.panel.size(); ++i)
            EXPECT_EQ(p.evaluator(p.panel[i], p.panel[i + 1] - 1, b.data(), mode, &acc, gg.data(), HH.data()), 0);
        if (g) *g = gg;
        if (H) {
            for (int i = 0; i < k(); ++i)
                for (int j = 0; j < i; ++j) HH[i * matsize + j] = HH[j * matsize + i];
            *H = HH;
        }
        return -acc;
    }
};

TEST(Reeval, DerivativesMatchCentralDifferences)
{
    struct {
        int family;
        std::vector<double> b;
    } cases[] = {
        {fam_probit, {0.4, -0.5, 0.2, 0.3}},   {fam_probit, {0.4, -0.5, 0.2, -3.0}},
        {fam_logit, {0.8, -0.3, -0.2, 0.9}},   {fam_cloglog, {0.3, 0.4, -0.6, -0.4}},
        {fam_poisson, {0.2, -0.3, 0.1, -0.7}}, {fam_regress, {0.5, -0.4, 0.1, 0.6, 0.8}},
        {fam_regress, {0.5, -0.4, 0.1, -0.6, 0.8}}, {fam_intreg, {0.5, -0.4, 0.1, 0.6, 0.8}},
        {fam_intreg, {0.5, -0.4, 0.1, 0.6, -1.3}},
    };
    for (const auto& c : cases) {
        fixture fx(c.family);
        const int k = fx.k();
        ASSERT_EQ(static_cast<int>(c.b.size()), k);
        std::vector<double> g, H;
        fx.eval(c.b, &g, &H);
        for (int j = 0; j < k; ++j) {
            const double h = 1e-5;
            std::vector<double> bp = c.b, bm = c.b;
            bp[j] += h;
            bm[j] -= h;
            const double fd = (fx.eval(bp) - fx.eval(bm)) / (2 * h);
            EXPECT_NEAR(g[j], fd, 1e-6 * (1 + std::fabs(fd))) << "family " << c.family << " gradient " << j;
            std::vector<double> gp, gm;
            fx.eval(bp, &gp);
            fx.eval(bm, &gm);
            for (int i = 0; i < k; ++i) {
                const double hd = (gp[i] - gm[i]) / (2 * h);
                EXPECT_NEAR(H[i * matsize + j], hd, 1e-6 * (1 + std::fabs(hd)))
                    << "family " << c.family << " Hessian " << i << "," << j;
            }
        }
    }
}

// One node at 0 with weight sqrt(pi): every quadrature family is its pooled model.
TEST(Reeval, OneNodeIsThePooledModel)
{
    for (int family : {fam_probit, fam_logit, fam_cloglog, fam_poisson, fam_intreg}) {
        fixture fx(family, 1);
        std::vector<double> b = {0.3, -0.2, 0.1, 0.5};
        if (family == fam_intreg) b.push_back(0.9);
        redf_xb(&fx.p, b.data());
        double pooled = 0;
        for (int t = 0; t < 8; ++t) {
            const double z = fx.p.xb[t], q = fx.p.sign[t], y = fx.p.y[t];
            double lf = 0;
            switch (family) {
            case fam_probit: lf = std::log(normalp(q * z)); break;
            case fam_logit: lf = -std::log1p(std::exp(-q * z)); break;
            case fam_cloglog: lf = q > 0 ? std::log(1 - std::exp(-std::exp(z))) : -std::exp(z); break;
            case fam_poisson: lf = z * y - std::exp(z) - std::lgamma(y + 1); break;
            default: {
                const double r1 = (y - z) / 0.9, r2 = (fx.p.y2[t] - z) / 0.9;
                switch (fx.p.code[t]) {
                case 1: lf = -(r1 * r1 + std::log(2 * M_PI * 0.81)) / 2; break;
                case 2: lf = std::log(normalp(r2)); break;
                case 3: lf = std::log(normalp(-r1)); break;
                default: lf = std::log(normalp(r2) - normalp(r1));
                }
            }
            }
            pooled += fx.p.wt[fx.p.panel[t < 4 ? 0 : t < 5 ? 1 : 2]] * lf;
        }
        EXPECT_NEAR(-fx.eval(b), pooled, 1e-12) << "family " << family;
    }
}

TEST(Reeval, UnderflowingPanelIsFlooredAndCounted)
{
    fixture fx(fam_probit);
    // Every outcome contradicts an extreme predictor: each node's product underflows.
    for (auto& s : fx.p.sign) s = -1;
    const double f = fx.eval({0, 0, 40, -14});
    EXPECT_EQ(fx.p.ncd, 3);
    const double want = -(2 + 1 + 3) * std::log(1e-307 / std::sqrt(M_PI));
    EXPECT_NEAR(f, want, 1e-9 * want);
}

TEST(Reeval, MillsRatio)
{
    struct {
        int q;
        double z, want, tol;
    } cases[] = {
        // Exact values (mpmath); the far tail is the asymptotic series.
        {1, 0, 0.7978845608028654, 1e-15},  {1, -40, 40.02496884720726, 1e-12},
        {-1, 40, -40.02496884720726, 1e-12}, {1, -30.5, 30.53271677066016, 1e-10},
        {1, -29.9, 29.93337041129988, 1e-10}, {-1, 2, -2.37321553282284, 1e-12},
    };
    for (const auto& c : cases) EXPECT_NEAR(millsratio(c.q, c.z), c.want, c.tol) << c.q << " " << c.z;
}

TEST(Reeval, HermiteRuleIdentities)
{
    for (int n = 1; n <= 195; ++n) {
        std::vector<double> a(n), w(n), s(n + 2);
        ASSERT_EQ(gauss_hermite(n, a.data(), w.data(), s.data()), 0) << n;
        double sum = 0;
        for (int m = 0; m < n; ++m) {
            sum += w[m];
            // The middle node of an odd rule is computed (a root near 0), the others mirrored.
            if (2 * m + 1 == n) EXPECT_LT(std::fabs(a[m]), 1e-15) << n;
            else EXPECT_EQ(a[m], -a[n - 1 - m]) << n;
            if (m > 0) {
                EXPECT_LT(a[m], a[m - 1]) << n;
            }
        }
        EXPECT_NEAR(sum, std::sqrt(M_PI), 1e-11) << n;
    }
}

}  // namespace
