// The evaluators of _XTLLCalc and the panel integrands: gradients and negative Hessians against
// central differences of the log likelihood (rule held), the two forms against each other, the
// todo 0 and vanishing-panel rules, the integrands' derivatives, the moment-matching adaptation
// and the mode search on integrands of known shape.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/codes.h"
#include "engine/interp/interp_state.h"
#include "engine/numerics/numerics.h"
#include "stats/survival_panel/survival_panel_internal.h"
#include "stats/survival_panel/survival_panel_state.h"

namespace {

// 3 panels (4, 1 and 3 rows), two covariates and a constant; a log offset per panel.
struct fixture {
    redf_problem p;
    std::vector<double> s = {0.7, 1.3, 0.9}, h = {0.4, -0.6, 0.1};   // per panel
    explicit fixture(int family, int nquad = 8, bool logf = true)
    {
        p.family = family;
        p.cons = 1;
        p.nbeta = 3;
        p.nobs_in = 8;
        const double x1[] = {0.5, -1.2, 0.3, 1.1, -0.4, 0.9, -0.7, 0.2};
        const double x2[] = {1, 0, 0, 1, 1, 0, 1, 0};
        const double yb[] = {1, 0, 1, 1, 0, 1, 0, 0};
        const double yc[] = {2, 0, 1, 4, 0, 3, 1, 0};
        const double yr[] = {0.7, -0.3, 1.4, 0.2, -1.1, 0.8, 0.1, -0.6};
        const double w[] = {2, 2, 2, 2, 1, 3, 3, 3};
        const double lf[] = {-2.5, -2.5, -2.5, -2.5, -0.5, -2, -2, -2};
        const int codes[] = {1, 2, 3, 4, 1, 4, 2, 3};
        for (int i = 0; i < 8; ++i) {
            p.x.insert(p.x.end(), {x1[i], x2[i], 1.0});
            const double y = family == fam_poisson ? yc[i] : family == fam_intreg ? yr[i] : yb[i];
            p.y.push_back(y);
            p.y2.push_back(yr[i] + 0.5);
            p.code.push_back(codes[i]);
            p.lgy.push_back(nxlgma(y + 1));
            p.sign.push_back(y == 0 ? -1 : 1);
            p.wt.push_back(w[i]);
            if (logf) p.logf.push_back(lf[i]);
        }
        p.xb.assign(8, 0);
        p.panel = {0, 4, 5, 8};
        p.nquad = nquad;
        p.a.resize(nquad);
        p.w.resize(nquad);
        std::vector<double> scratch(nquad + 2);
        EXPECT_EQ(gauss_hermite(nquad, p.a.data(), p.w.data(), scratch.data()), 0);
        p.sc.assign(8 * 4 + 4 * 5 + 25 + 8, 0);
        switch (family) {
        case fam_logit: p.evaluator = oldfunclogit, p.evaluator2 = funclogit2; break;
        case fam_probit: p.evaluator = oldfuncprobit, p.evaluator2 = funcprobit2; break;
        case fam_cloglog: p.evaluator = oldfunccloglog, p.evaluator2 = funccloglog2; break;
        case fam_poisson: p.evaluator = oldfuncpoisson, p.evaluator2 = funcpoisson2; break;
        default: p.evaluator = oldfuncintreg, p.evaluator2 = funcintreg2;
        }
        redf_p = &p;
    }
    ~fixture() { redf_p = nullptr; }
    int k() const { return p.nbeta + (p.family == fam_intreg ? 2 : 1); }
    // lnf over the panels with the linear predictor X b; form 0 older, 1 current at (s, h).
    double eval(const std::vector<double>& b, int form, int todo = 0, std::vector<double>* g = nullptr,
                std::vector<double>* H = nullptr)
    {
        for (int i = 0; i < 8; ++i) {
            double v = 0;
            for (int j = 0; j < 3; ++j) v += p.x[i * 3 + j] * b[j];
            p.xb[i] = v;
        }
        std::vector<double> gg(matsize, 0), HH(static_cast<size_t>(matsize) * matsize, 0);
        double L = 0;
        for (int i = 0; i < 3; ++i) {
            const int first = p.panel[i], last = p.panel[i + 1] - 1;
            const int rc = form ? p.evaluator2(first, last, b.data(), todo, &L, gg.data(), HH.data(), s[i], h[i])
                                : p.evaluator(first, last, b.data(), todo, &L, gg.data(), HH.data());
            EXPECT_EQ(rc, 0);
        }
        for (int i = 0; i < k(); ++i)
            for (int j = 0; j < i; ++j) HH[i * matsize + j] = HH[j * matsize + i];
        if (g) *g = gg;
        if (H) *H = HH;
        return L;
    }
};

struct bcase {
    int family;
    std::vector<double> b;
};
const bcase bcases[] = {
    {fam_logit, {0.8, -0.3, -0.2, 0.4}},      {fam_probit, {0.4, -0.5, 0.2, -0.3}},
    {fam_probit, {0.4, -0.5, 0.2, -2.0}},     {fam_cloglog, {0.3, 0.4, -0.6, -0.4}},
    {fam_poisson, {0.2, -0.3, 0.1, -0.7}},    {fam_intreg, {0.5, -0.4, 0.1, 0.6, 0.8}},
    {fam_intreg, {0.5, -0.4, 0.1, -0.6, 0.8}}, {fam_intreg, {0.5, -0.4, 0.1, 0.6, -1.3}},
};

TEST(XtllEval, DerivativesMatchCentralDifferences)
{
    for (const auto& c : bcases)
        for (int form : {0, 1}) {
            fixture fx(c.family);
            const int k = fx.k();
            ASSERT_EQ(static_cast<int>(c.b.size()), k);
            std::vector<double> g, H;
            fx.eval(c.b, form, 1, &g, &H);
            for (int j = 0; j < k; ++j) {
                const double e = 1e-5;
                std::vector<double> bp = c.b, bm = c.b;
                bp[j] += e;
                bm[j] -= e;
                const double fd = (fx.eval(bp, form) - fx.eval(bm, form)) / (2 * e);
                EXPECT_NEAR(g[j], fd, 1e-6 * (1 + std::fabs(fd))) << c.family << " form " << form << " g " << j;
                std::vector<double> gp, gm;
                fx.eval(bp, form, 1, &gp);
                fx.eval(bm, form, 1, &gm);
                for (int i = 0; i < k; ++i) {
                    const double hd = -(gp[i] - gm[i]) / (2 * e);
                    EXPECT_NEAR(H[i * matsize + j], hd, 1e-6 * (1 + std::fabs(hd)))
                        << c.family << " form " << form << " H " << i << "," << j;
                }
            }
        }
}

TEST(XtllEval, FormsAgreeWherePartsSay)
{
    for (const auto& c : bcases) {
        fixture fx(c.family);
        std::vector<double> g0, H0, g1, H1;
        // At s = 1, h = 0 the current form is the older form, to the bit.
        fx.s = {1, 1, 1};
        fx.h = {0, 0, 0};
        const double l0 = fx.eval(c.b, 0, 1, &g0, &H0), l1 = fx.eval(c.b, 1, 1, &g1, &H1);
        EXPECT_EQ(l0, l1) << c.family;
        EXPECT_EQ(g0, g1) << c.family;
        EXPECT_EQ(H0, H1) << c.family;
        // At s = sigma_u, h = 0 the likelihoods agree; the effect's derivatives do not (fixed nodes).
        const double n = c.b[3];
        const double su = c.family == fam_intreg ? std::fabs(n) : std::exp(n / 2);
        fx.s = {su, su, su};
        const double l2 = fx.eval(c.b, 1, 1, &g1);
        EXPECT_NEAR(l2, l0, 1e-12 * std::fabs(l0)) << c.family;
        EXPECT_NE(g1[3], g0[3]) << c.family;
    }
}

TEST(XtllEval, TodoZeroTouchesOnlyTheProbitEffectEntries)
{
    for (const auto& c : bcases)
        for (int form : {0, 1}) {
            fixture fx(c.family);
            std::vector<double> g, H, g1, H1;
            const double l = fx.eval(c.b, form, 0, &g, &H);
            EXPECT_EQ(l, fx.eval(c.b, form, 1, &g1, &H1));
            const int k = fx.k();
            for (int i = 0; i < k; ++i)
                for (int j = 0; j < k; ++j) {
                    const bool kept = form == 1 && c.family == fam_probit && i == 3 && j == 3;
                    if (kept) EXPECT_NEAR(H[i * matsize + j], H1[i * matsize + j], 1e-14);
                    else EXPECT_EQ(H[i * matsize + j], 0) << c.family << " form " << form;
                }
            for (int i = 0; i < k; ++i) {
                if (form == 1 && c.family == fam_probit && i == 3) EXPECT_NEAR(g[i], g1[i], 1e-14);
                else EXPECT_EQ(g[i], 0) << c.family << " form " << form;
            }
        }
}

TEST(XtllEval, VanishingPanelLeavesTheTotalMissing)
{
    for (int form : {0, 1}) {
        fixture fx(fam_probit, 8, false);
        // Panel 1 contradicts an extreme predictor at every node: its likelihood underflows.
        for (int t = 0; t < 4; ++t) fx.p.sign[t] = -1, fx.p.xb[t] = 40;
        const std::vector<double> b = {0.2, -0.1, 0.3, -0.5};
        std::vector<double> g(matsize, 0), H(static_cast<size_t>(matsize) * matsize, 0);
        double L = -5;
        auto run = [&](int first, int last, int i) {
            return form ? fx.p.evaluator2(first, last, b.data(), 1, &L, g.data(), H.data(), fx.s[i], fx.h[i])
                        : fx.p.evaluator(first, last, b.data(), 1, &L, g.data(), H.data());
        };
        EXPECT_EQ(run(0, 3, 0), 0);
        EXPECT_EQ(L, misval) << form;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(g[i], 0) << form;
        // A later panel with a likelihood adds to g and H, and the total stays missing.
        EXPECT_EQ(run(5, 7, 2), 0);
        EXPECT_EQ(L, misval) << form;
        EXPECT_NE(g[0], 0) << form;
    }
}

TEST(XtllEval, NegativeSigmaUFlipsItsEntries)
{
    for (int form : {0, 1}) {
        fixture fx(fam_intreg);
        std::vector<double> bp = {0.5, -0.4, 0.1, 0.6, 0.8}, bm = bp;
        bm[3] = -0.6;
        if (form) fx.s = {0.6, 0.6, 0.6}, fx.h = {0, 0, 0};
        std::vector<double> gp, Hp, gm, Hm;
        const double lp = fx.eval(bp, form, 1, &gp, &Hp), lm = fx.eval(bm, form, 1, &gm, &Hm);
        EXPECT_EQ(lp, lm);
        for (int i = 0; i < 5; ++i) {
            EXPECT_DOUBLE_EQ(gm[i], i == 3 ? -gp[i] : gp[i]);
            for (int j = 0; j < 5; ++j) {
                const bool flip = (i == 3) != (j == 3);
                EXPECT_DOUBLE_EQ(Hm[i * matsize + j], flip ? -Hp[i * matsize + j] : Hp[i * matsize + j]);
            }
        }
    }
}

TEST(XtllEval, ZeroSigmaUMakesTheAdaptedPanelMissing)
{
    fixture fx(fam_intreg);
    std::vector<double> g, H;
    EXPECT_EQ(fx.eval({0.5, -0.4, 0.1, 0, 0.8}, 1, 1, &g, &H), misval);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g[i], 0);
}

// ---- integrands --------------------------------------------------------------------------------

struct panel_of {
    fixture fx;
    adap_panel ap;
    panel_of(int family, double sigu) : fx(family)
    {
        for (int i = 0; i < 8; ++i) fx.p.xb[i] = 0.3 * fx.p.x[i * 3] - 0.2;
        adap_bind(&ap, &fx.p);
        adap_family(&ap, family);
        ap.sigu = sigu;
        ap.sige = 0.7;
        ap.first = 0;
        ap.last = 3;
    }
};

TEST(Integrand, DerivativesMatchCentralDifferences)
{
    for (int family : {fam_probit, fam_logit, fam_cloglog, fam_poisson, fam_intreg})
        for (double a : {-1.3, 0.0, 0.8}) {
            panel_of pp(family, 0.9);
            adap_panel& ap = pp.ap;
            const double e = 1e-5;
            double f, f1, f2, fp, fm, f1p, f1m;
            ASSERT_EQ(ap.fn(&f, &ap, a), 0);
            ap.dfn(&f1, &ap, a);
            ap.d2fn(&f2, &ap, a);
            ap.fn(&fp, &ap, a + e);
            ap.fn(&fm, &ap, a - e);
            ap.dfn(&f1p, &ap, a + e);
            ap.dfn(&f1m, &ap, a - e);
            EXPECT_NEAR(f1, (fp - fm) / (2 * e), 1e-7 * (1 + std::fabs(f1))) << family << " " << a;
            EXPECT_NEAR(f2, (f1p - f1m) / (2 * e), 1e-7 * (1 + std::fabs(f2))) << family << " " << a;
        }
}

TEST(Integrand, ValuesAtTheEdges)
{
    // A panel whose log likelihood is 0 (logit, huge predictor, outcomes 1): f(0) = 1/(sqrt(2 pi) su).
    panel_of pp(fam_logit, 1.7);
    for (int i = 0; i < 4; ++i) pp.fx.p.xb[i] = 60, pp.fx.p.sign[i] = 1;
    pp.ap.logf = nullptr;
    double f;
    logitfunc(&f, &pp.ap, 0);
    EXPECT_DOUBLE_EQ(f, 1 / (std::sqrt(2 * M_PI) * 1.7));
    // An offset that pushes S - F past 709 overflows: missing.
    std::vector<double> big(8, -800);
    pp.ap.logf = big.data();
    logitfunc(&f, &pp.ap, 0);
    EXPECT_EQ(f, misval);
    // cloglog's zero outcomes add -exp(eta) to S, S1 and S2 alike: f'/f and f''/f follow.
    panel_of cl(fam_cloglog, 1.0);
    for (int i = 0; i < 4; ++i) cl.fx.p.sign[i] = -1;
    cl.ap.logf = nullptr;
    double g0, g1, g2;
    cloglogfunc(&g0, &cl.ap, 0.2);
    dcloglogfuncdn(&g1, &cl.ap, 0.2);
    d2cloglogfuncdn(&g2, &cl.ap, 0.2);
    double S = 0;
    for (int i = 0; i < 4; ++i) S -= std::exp(cl.fx.p.xb[i] + 0.2);
    EXPECT_NEAR(g0, std::exp(S) * std::exp(-0.02) / std::sqrt(2 * M_PI), 1e-15);
    EXPECT_NEAR(g1, g0 * (S - 0.2), 1e-14);
    EXPECT_NEAR(g2, -g0 - 0.2 * g1 + g1 * S + g0 * S, 1e-14);
}

TEST(Integrand, IntervalTypesOnOneObservation)
{
    // cvar 1, 2, 3, 4 (and 2.9 read as 2) on one observation: l of the four rows of the table.
    const double y1 = 0.3, y2 = 1.1, se = 0.7, eta = 0.2;
    const double z1 = (y1 - eta) / se, z2 = (y2 - eta) / se;
    const struct {
        int code;
        double l;
    } cases[] = {
        {1, -0.5 * (z1 * z1 + std::log(2 * M_PI * se * se))},
        {2, std::log(normalp(z2))},
        {3, std::log(normalp(-z1))},
        {4, std::log(normalp(z2) - normalp(z1))},
    };
    for (const auto& c : cases) {
        panel_of pp(fam_intreg, 1.0);
        pp.fx.p.y[0] = y1;
        pp.fx.p.y2[0] = y2;
        pp.fx.p.code[0] = c.code;
        pp.fx.p.xb[0] = eta;
        pp.ap.last = 0;
        double F = 0, f;
        intregfunc_logF(&f, &pp.ap, &F, 1, 0);
        EXPECT_NEAR(F, c.l, 1e-13) << c.code;
        EXPECT_NEAR(f, std::exp(c.l) / std::sqrt(2 * M_PI), 1e-13) << c.code;
    }
}

// ---- moment matching ------------------------------------------------------------------------------

TEST(Adaphermite2, MatchesThePosteriorAndFallsBack)
{
    // 12 points: the posterior mean and sd of the effect by a fine sum.
    panel_of pp(fam_logit, 0.8);
    pp.fx.p.a.resize(12);
    pp.fx.p.w.resize(12);
    std::vector<double> scratch(14);
    ASSERT_EQ(gauss_hermite(12, pp.fx.p.a.data(), pp.fx.p.w.data(), scratch.data()), 0);
    pp.fx.p.nquad = 12;
    ASSERT_EQ(adaphermite2(&pp.fx.p, &pp.ap), 0);
    double m0 = 0, m1 = 0, m2 = 0;
    for (int i = -6000; i <= 6000; ++i) {
        const double a = i * 1e-3;
        double f;
        logitfunc(&f, &pp.ap, a);
        m0 += f, m1 += a * f, m2 += a * a * f;
    }
    const double mean = m1 / m0, sd = std::sqrt(m2 / m0 - mean * mean);
    EXPECT_NEAR(pp.ap.hh, mean, 1e-5);
    EXPECT_NEAR(pp.ap.shat, sd, 1e-5);

    // One point: the scale is 0 in every iteration, 1000 of them, then the unadapted rule.
    pp.fx.p.nquad = 1;
    pp.fx.p.a = {0};
    pp.fx.p.w = {std::sqrt(M_PI)};
    ASSERT_EQ(adaphermite2(&pp.fx.p, &pp.ap), 0);
    EXPECT_EQ(pp.ap.shat, 1);
    EXPECT_EQ(pp.ap.hh, 0);

    // Missing at every node (a missing predictor), for each family: the unadapted rule.
    for (int family : {fam_probit, fam_logit, fam_cloglog, fam_poisson, fam_intreg}) {
        panel_of q(family, 0.8);
        q.fx.p.xb.assign(8, std::nan(""));
        q.ap.shat = 0.3, q.ap.hh = 2;
        ASSERT_EQ(adaphermite2(&q.fx.p, &q.ap), 0);
        EXPECT_EQ(q.ap.shat, 1) << family;
        EXPECT_EQ(q.ap.hh, 0) << family;
    }
}

// ---- the mode search -------------------------------------------------------------------------------

// A normal bump in a, mode mu and sd sd; d2fn can be made to lie (convexity).
struct bump {
    static double mu, sd, curv;
    static int f(double* out, adap_panel*, double a)
    {
        *out = std::exp(-(a - mu) * (a - mu) / (2 * sd * sd));
        return 0;
    }
    static int f1(double* out, adap_panel* ap, double a)
    {
        double v;
        f(&v, ap, a);
        *out = -(a - mu) / (sd * sd) * v;
        return 0;
    }
    static int f2(double* out, adap_panel* ap, double a)
    {
        double v;
        f(&v, ap, a);
        const double z = (a - mu) / sd;
        *out = curv != 0 ? curv : (z * z - 1) / (sd * sd) * v;
        return 0;
    }
};
double bump::mu, bump::sd, bump::curv;

// f' exactly 0 on [2.2, 2.4] and f'' positive there: a convex point.
int flat_f(double* out, adap_panel*, double a)
{
    *out = 1 / (1 + std::fabs(a - 2.3));
    return 0;
}
int flat_f1(double* out, adap_panel*, double a)
{
    *out = a < 2.2 ? 1 : a > 2.4 ? -1 : 0;
    return 0;
}
int flat_f2(double* out, adap_panel*, double) { return *out = 1, 0; }

TEST(Adaphermite, ModeScaleAndFallbacks)
{
    const struct {
        double mu, sd, curv;
        double hh, shat, tol;
    } cases[] = {
        {2.3, 0.5, 0, 2.3, 0.5, 1e-7},            // the mode and the curvature scale
        {-0.77, 1.9, 0, -0.77, 1.9, 1e-7},
        {2 + 1e-9, 1e-8, 0, 2 + 1e-9, 1e-6, 1e-9},   // a scale below 1e-6 is raised to it
        {17, 1.0, 0, 17, 1.0, 1e-7},              // largest at the grid's end, found beyond it
        {0, 2.0, 0, 0, 1, 0},                     // f'(x0) = 0: no walk, the unadapted rule
    };
    for (const auto& c : cases) {
        adap_panel ap;
        bump::mu = c.mu, bump::sd = c.sd, bump::curv = c.curv;
        ap.fn = bump::f, ap.dfn = bump::f1, ap.d2fn = bump::f2;
        ASSERT_EQ(adaphermite(&ap), 0);
        EXPECT_NEAR(ap.hh, c.hh, c.tol) << c.mu;
        EXPECT_NEAR(ap.shat, c.shat, c.tol * 10) << c.mu;
    }
    adap_panel ap;
    ap.fn = flat_f, ap.dfn = flat_f1, ap.d2fn = flat_f2;
    ASSERT_EQ(adaphermite(&ap), 0);
    EXPECT_EQ(ap.hh, 0);
    EXPECT_EQ(ap.shat, 1);
}

}  // namespace
