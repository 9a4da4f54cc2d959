// The sandwich about the centred regressors: a straight line on x near 1e6, whose exact
// sandwich is known in closed form (the slope's Sum s^2 (x - m)^2 / Sxx^2, the intercept's
// Sum s^2 (1/n - m (x - m) / Sxx)^2), robust and clustered, with any centre; and the test of an
// ill-conditioned matrix with the double-double pieces it rests on; the map of a centred
// likelihood fit's coefficients back to the raw regressors', against T b and T V T' formed
// directly, where every entry is an integer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/codes.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "engine/numerics/numerics.h"

namespace {

// x = 1e6 - 1, 1e6 + 1 in turn, 16 of them: m = 1e6 and Sxx = 16, so that (X'X)^-1 is exact in
// double and the closed forms exact in long double.
constexpr int n = 16;
double xval(int i) { return 1e6 + (i % 2 ? -1 : 1); }
double score(int i) { return static_cast<double>((i * 7) % 5) - 1.5; }

std::vector<double> bread()
{
    const double m = 1e6, sxx = 16;
    return {1 / sxx, -m / sxx, -m / sxx, 1.0 / n + m * m / sxx};
}

struct exact_v {
    long double slope = 0, cons = 0;
};

// paired: observations i and i + 1 share a group
exact_v exact(bool paired)
{
    const long double m = 1e6L, sxx = 16;
    exact_v v;
    for (int i = 1; i <= n; i += paired ? 2 : 1) {
        long double ts = 0, tc = 0;
        for (int j = i; j < i + (paired ? 2 : 1); ++j) {
            const long double t = xval(j) - m;
            ts += score(j) * t / sxx;
            tc += score(j) * (1.0L / n - m * t / sxx);
        }
        v.slope += ts * ts;
        v.cons += tc * tc;
    }
    return v;
}

void expect_close(double got, long double want, double digits)
{
    EXPECT_LT(std::fabs(static_cast<long double>(got) - want) / want, std::pow(10.0, -digits)) << got << " " << static_cast<double>(want);
}

TEST(CentredSandwich, StraightLineFarFromZeroRobust)
{
    const std::vector<double> D = bread();
    const exact_v want = exact(false);
    // any centre gives the same variance: the means, a point beside them, zero (the raw frame)
    for (const double c : {1e6, 1e6 - 7.25, 0.0}) {
        centred_sandwich sw(2, D.data(), 2, c != 0, &c, n);
        EXPECT_TRUE(sw.exact());
        for (int i = 1; i <= n; ++i) {
            const double x[2] = {xval(i), 1};
            sw.add(x, score(i), 1);
        }
        double V[4];
        sw.result(1, V, 2);
        EXPECT_EQ(V[1], V[2]);
        // in double-double throughout, the raw frame too on a sample this small
        expect_close(V[0], want.slope, 15.5);
        expect_close(V[3], want.cons, 15.5);
    }
}

TEST(CentredSandwich, StraightLineFarFromZeroClustered)
{
    const std::vector<double> D = bread();
    const exact_v want = exact(true);
    const double c = 1e6 + 3;
    centred_sandwich sw(2, D.data(), 2, true, &c, n);
    for (int i = 1; i <= n; i += 2) {
        for (int j = i; j < i + 2; ++j) {
            const double x[2] = {xval(j), 1};
            sw.add_to_group(x, score(j));
        }
        sw.close_group();
    }
    double V[4];
    sw.result(1, V, 2);
    expect_close(V[0], want.slope, 15.5);
    expect_close(V[3], want.cons, 15.5);
    // a factor scales the meat
    double V2[4];
    sw.result(2.5, V2, 2);
    expect_close(V2[3], 2.5L * want.cons, 15.5);
}

TEST(CentredSandwich, DroppedCoefficientStaysZero)
{
    // the middle coefficient dropped: its row and column of D are zero, and of V exactly so
    const double D[9] = {2, 0, -1, 0, 0, 0, -1, 0, 3};
    const double c[2] = {5, 7};
    centred_sandwich sw(3, D, 3, true, c, 4);
    for (int i = 0; i < 4; ++i) {
        const double x[3] = {5.0 + i, 7.0 - i, 1};
        sw.add(x, 0.5 * i - 1, 1);
    }
    double V[9];
    sw.result(1, V, 3);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(V[3 + j], 0.0);
        EXPECT_EQ(V[j * 3 + 1], 0.0);
    }
    EXPECT_GT(V[0], 0);
}

TEST(DoubleDouble, ProductsAndDifferencesExact)
{
    ddouble a;
    a.add_prod(1 + 0x1p-30, 1 + 0x1p-30);   // 1 + 2^-29 + 2^-60
    EXPECT_EQ(a.hi, 1 + 0x1p-29);
    EXPECT_EQ(a.lo, 0x1p-60);
    const ddouble d = dd_of_diff(1e16, 1.5);   // 1e16 - 1.5 is not a double
    EXPECT_EQ(d.hi + d.lo, 1e16 - 1.5);
    EXPECT_EQ(static_cast<long double>(d.hi) + d.lo, 1e16L - 1.5L);
    const ddouble p = dd_mul(ddouble{1 + 0x1p-30, 0}, ddouble{1 - 0x1p-30, 0});   // 1 - 2^-60
    EXPECT_EQ(p.hi, 1.0);
    EXPECT_EQ(p.lo, -0x1p-60);
}

TEST(IllConditioned, ScaledFactorSpan)
{
    const double I[4] = {1, 0, 0, 1};
    EXPECT_FALSE(ill_conditioned(2, I, 2));
    const double mild[4] = {4, 0.9 * 2 * 3, 0.9 * 2 * 3, 9};   // correlation .9: factor 1 and .44
    EXPECT_FALSE(ill_conditioned(2, mild, 2));
    const double near[4] = {4, 0.999 * 2 * 3, 0.999 * 2 * 3, 9};   // .999: 1 and .045
    EXPECT_TRUE(ill_conditioned(2, near, 2));
    const double singular[4] = {1, 1, 1, 1};
    EXPECT_TRUE(ill_conditioned(2, singular, 2));
    // a dropped (zero) row is left out
    const double dropped[9] = {1, 0, 0.1, 0, 0, 0, 0.1, 0, 1};
    EXPECT_FALSE(ill_conditioned(3, dropped, 3));
}

}  // namespace

namespace {

// Two regressors with centres m and a map A whose entries are integers, so that T b and T V T'
// are exact in double.
ml_centring integer_map()
{
    ml_centring c;
    c.m = {3, -5};
    c.A = {2, 7, 0, -3};   // z1 = 2 (x1 - 3), z2 = 7 (x1 - 3) - 3 (x2 + 5)
    return c;
}

// T of a layout as a dense k x k matrix: the blocks A, then each move's row gains sign m'T.
std::vector<double> dense_map(const ml_centring& c, int k)
{
    std::vector<double> T(static_cast<size_t>(k) * k, 0.0);
    const int nr = c.nr();
    for (int p = 0; p < k; ++p) {
        const int j = c.reg[static_cast<size_t>(p)];
        if (j < 0) {
            T[static_cast<size_t>(p) * k + p] = 1;
            continue;
        }
        for (int i = j; i < nr; ++i) T[static_cast<size_t>(p) * k + (p - j + i)] = c.A[static_cast<size_t>(j) * nr + i];
    }
    for (size_t f = 0; f < c.moves.size(); ++f) {
        std::vector<double> add(static_cast<size_t>(k) * k, 0.0);
        for (int p = 0; p < k; ++p) {
            const int t = c.moves[f].cpos[static_cast<size_t>(p)];
            if (t < 0) continue;
            for (int q = 0; q < k; ++q)
                add[static_cast<size_t>(t) * k + q] += c.signs[f] * c.moves[f].m[static_cast<size_t>(p)] * T[static_cast<size_t>(p) * k + q];
        }
        for (size_t e = 0; e < add.size(); ++e) T[e] += add[e];
    }
    return T;
}

TEST(CentredFit, MapBackOfEveryLayout)
{
    struct layout {
        const char* what;
        int k;
        void (*set)(ml_centring*, int);
    } layouts[] = {
        {"one equation, constant last", 3, [](ml_centring* c, int k) { ml_layout_equations(c, k, 1, true); }},
        {"two equations with constants", 6, [](ml_centring* c, int k) { ml_layout_equations(c, k, 2, true); }},
        {"constant then an ancillary parameter", 4, [](ml_centring* c, int k) { ml_layout_equations(c, k, 1, true); }},
        {"no constant, an ancillary parameter", 3, [](ml_centring* c, int k) { ml_layout_equations(c, k, 1, false); }},
        {"three cut points", 5, [](ml_centring* c, int) { ml_layout_cuts(c, 5); }},
    };
    const size_t ms = static_cast<size_t>(matsize);
    for (const layout& L : layouts) {
        ml_centring c = integer_map();
        L.set(&c, L.k);
        const int k = L.k;
        const std::vector<double> T = dense_map(c, k);
        std::vector<double> b(static_cast<size_t>(k)), V(ms * ms, 0.0), G(static_cast<size_t>(k) * k);
        for (int i = 0; i < k; ++i) {
            b[static_cast<size_t>(i)] = i + 2;
            for (int j = 0; j < k; ++j) G[static_cast<size_t>(i) * k + j] = V[i * ms + j] = i == j ? 10 + i : 1;
        }
        std::vector<double> braw = b, Vraw = V;
        ml_uncentre(c, k, braw.data(), Vraw.data());
        for (int i = 0; i < k; ++i) {
            double want = 0;
            for (int j = 0; j < k; ++j) want += T[static_cast<size_t>(i) * k + j] * b[static_cast<size_t>(j)];
            EXPECT_EQ(braw[static_cast<size_t>(i)], want) << L.what << " b" << i;
            for (int j = 0; j < k; ++j) {
                double v = 0;
                for (int a = 0; a < k; ++a)
                    for (int e = 0; e < k; ++e)
                        v += T[static_cast<size_t>(i) * k + a] * G[static_cast<size_t>(a) * k + e] * T[static_cast<size_t>(j) * k + e];
                EXPECT_EQ(Vraw[i * ms + j], v) << L.what << " V" << i << j;
            }
        }
        // a constraint row on the raw coefficients, moved to the fit's, holds at the fit's b
        std::vector<double> row(static_cast<size_t>(k));
        double rb = 0;
        for (int i = 0; i < k; ++i) {
            row[static_cast<size_t>(i)] = (i * 3) % 4 - 1;
            rb += row[static_cast<size_t>(i)] * braw[static_cast<size_t>(i)];
        }
        ml_centre_rows(c, k, row.data(), 1, k);
        double rc = 0;
        for (int i = 0; i < k; ++i) rc += row[static_cast<size_t>(i)] * b[static_cast<size_t>(i)];
        EXPECT_EQ(rc, rb) << L.what << " constraint";
    }
}

TEST(CentredFit, BlockInversesAndDroppedVariance)
{
    const ml_centring c0 = integer_map();
    // the fit's coefficients of a block's raw ones, and raw scores A^-T r (A' r_raw = r)
    double g[2] = {5, -4};
    double raw[2] = {g[0], g[1]};
    ml_centring c = c0;
    ml_layout_equations(&c, 2, 1, false);
    ml_uncentre(c, 2, raw, nullptr);
    ml_centre_coefs(c, raw);
    EXPECT_EQ(raw[0], g[0]);
    EXPECT_EQ(raw[1], g[1]);
    double r[2] = {14, 9};
    ml_raw_scores(c, r);
    EXPECT_EQ(c.A[0] * r[0], 14.0);
    EXPECT_EQ(c.A[1] * r[0] + c.A[3] * r[1], 9.0);
    double miss[2] = {misval, 1};
    ml_raw_scores(c, miss);
    EXPECT_EQ(miss[1], 1.0);
    // a dropped second regressor (zero diagonal): both slopes depend on it, and the cut point on
    // them: none keeps a variance
    ml_centring o = c0;
    ml_layout_cuts(&o, 3);
    const size_t ms = static_cast<size_t>(matsize);
    std::vector<double> b(3, 1.0), V(ms * ms, 0.0);
    V[0] = 4;
    V[2 * ms + 2] = 9;
    ml_uncentre(o, 3, b.data(), V.data());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(V[i * ms + i], 0.0) << i;
}

TEST(CentredFit, OrthonormalRegressors)
{
    // year and its square about their means: after the map, mean squares 1 and no cross
    // product, and z = (x - m) A row by row
    const int n = 31;
    std::vector<double> x(static_cast<size_t>(n) * 2), x0;
    ml_centring c;
    c.m = {2005, 0};
    for (int i = 0; i < n; ++i) c.m[1] += (1990.0 + i) * (1990.0 + i) / n;
    for (int i = 0; i < n; ++i) {
        x[static_cast<size_t>(i) * 2] = 1990.0 + i - c.m[0];
        x[static_cast<size_t>(i) * 2 + 1] = (1990.0 + i) * (1990.0 + i) - c.m[1];
    }
    x0 = x;
    ml_orthonormalise(&c, x.data(), n, 2);
    double s11 = 0, s12 = 0, s22 = 0;
    for (int i = 0; i < n; ++i) {
        const double* z = &x[static_cast<size_t>(i) * 2];
        s11 += z[0] * z[0];
        s12 += z[0] * z[1];
        s22 += z[1] * z[1];
        const double* r = &x0[static_cast<size_t>(i) * 2];
        EXPECT_NEAR(z[0], r[0] * c.A[0], 1e-12);
        EXPECT_NEAR(z[1], r[0] * c.A[1] + r[1] * c.A[3], 1e-9);
    }
    EXPECT_NEAR(s11 / n, 1, 1e-13);
    EXPECT_NEAR(s22 / n, 1, 1e-9);
    EXPECT_NEAR(s12 / n, 0, 1e-9);
}

}  // namespace
