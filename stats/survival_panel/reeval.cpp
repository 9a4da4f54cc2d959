// stats/survival_panel/reeval.cpp: the per-panel likelihoods of _XTRENORM with exact gradients
// and Hessians: a normal panel effect integrated out by the Gauss-Hermite rule for probit, logit,
// complementary log-log, Poisson and interval regression; linear regression in closed form.
//
// For one panel, L = sum_m P_m with P_m = W_m prod_t f_t(xb_t + shift a_m). With D_m the gradient
// of ln P_m and H_m its Hessian, the gradient of ln L is sum P_m D_m / L and its Hessian
// (sum P_m (D_m D_m' + H_m)) / L - g g'. The blocks of sum P_m H_m that pair a coefficient with
// anything are sums over observations of x_t times per-observation node sums, which are kept for
// the panel, so each block costs one pass over the observations instead of one per node.
//
// The one-parameter families are differentiated in theta = ln(rho/(1 - rho)) directly:
// S = sqrt(2 rho/(1 - rho)) = sqrt(2) exp(theta/2), so dS/dtheta = S/2 and d2S/dtheta2 = S/4,
// which is the chain rule through rho without its 1 - rho cancellations.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "engine/matrix/matrix_state.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse_state.h"
#include "stats/survival_panel/survival_panel_internal.h"
#include "stats/survival_panel/survival_panel_state.h"

namespace {

constexpr double floor_l = 1e-307;
const double sqrtpi = std::sqrt(M_PI);

bool poll_rarely()
{
    if (++poll_counter >= poll_rate_rarely) search_event();
    return stopflag != 0;
}

// What a family gives at one observation and one node: the likelihood factor (or its log for
// the log-space families), d ln f/d eta, d2 ln f/d eta2 and, for the families with sigma_e,
// d ln f/d sigma_e, d2 ln f/d eta d sigma_e and d2 ln f/d sigma_e2.
struct kern_out {
    double f, s, h, e, he, hee;
};

struct probit_k {
    static constexpr bool logspace = false, two = false;
    const signed char* q;
    void operator()(int t, double z, bool d, kern_out& o) const
    {
        const int qq = q[t];
        const double qz = qq * z;
        const double F = normalp(qz);
        o.f = F;
        if (!d) return;
        const double s = qz >= -30 ? qq * std::exp(-z * z / 2) / std::sqrt(double2p) / F : millsratio(qq, z);
        o.s = s;
        o.h = -s * (z + s);
    }
};

struct logit_k {
    static constexpr bool logspace = false, two = false;
    const signed char* q;
    void operator()(int t, double z, bool d, kern_out& o) const
    {
        const int qq = q[t];
        const double F = 1 / (std::exp(-qq * z) + 1);
        o.f = F;
        if (!d) return;
        o.s = qq * (1 - F);
        o.h = -F * (1 - F);
    }
};

struct cloglog_k {
    static constexpr bool logspace = false, two = false;
    const signed char* q;
    void operator()(int t, double z, bool d, kern_out& o) const
    {
        const double ez = std::exp(z);
        if (q[t] > 0) {
            const double F = -std::expm1(-ez);
            o.f = F;
            if (!d) return;
            const double s = std::exp(z - ez) / F;
            o.s = s;
            o.h = s == 0 ? 0 : -s * (s + ez - 1);
        } else {
            o.f = std::exp(-ez);
            if (!d) return;
            o.s = -ez;
            o.h = -ez;
        }
    }
};

struct poisson_k {
    static constexpr bool logspace = true, two = false;
    const double *y, *lgy;
    void operator()(int t, double z, bool d, kern_out& o) const
    {
        const double ez = std::exp(z);
        o.f = z * y[t] - ez - lgy[t];
        if (!d) return;
        o.s = y[t] - ez;
        o.h = -ez;
    }
};

double phi(double r) { return std::exp(-r * r / 2) / std::sqrt(double2p); }

struct intreg_k {
    static constexpr bool logspace = false, two = true;
    const double *y1, *y2;
    const int* code;
    double se;
    // A one-sided observation, f = Phi(q r): the derivatives through r = (y - eta)/se.
    void censored(int q, double r, kern_out& o) const
    {
        const double l = millsratio(q, r);
        const double lrr = -l * (r + l);
        const double re = -1 / se, rs = -r / se, res = 1 / (se * se), rss = 2 * r / (se * se);
        o.s = l * re;
        o.e = l * rs;
        o.h = lrr * re * re;
        o.he = lrr * re * rs + l * res;
        o.hee = lrr * rs * rs + l * rss;
    }
    void operator()(int t, double eta, bool d, kern_out& o) const
    {
        switch (code[t]) {
        case 1: {
            const double r = (y1[t] - eta) / se;
            o.f = std::exp(-(r * r + std::log(double2p * se * se)) / 2);
            if (!d) return;
            const double s2 = se * se;
            o.s = r / se;
            o.h = -1 / s2;
            o.e = (r * r - 1) / se;
            o.he = -2 * r / s2;
            o.hee = (1 - 3 * r * r) / s2;
            return;
        }
        case 2: {
            const double r = (y2[t] - eta) / se;
            o.f = normalp(r);
            if (d) censored(1, r, o);
            return;
        }
        case 3: {
            const double r = (y1[t] - eta) / se;
            o.f = normalp(-r);
            if (d) censored(-1, r, o);
            return;
        }
        default: {
            const double r1 = (y1[t] - eta) / se, r2 = (y2[t] - eta) / se;
            // The difference taken in the tail where both terms are small keeps its digits.
            const double D = r1 > 0 ? normalp(-r1) - normalp(-r2) : normalp(r2) - normalp(r1);
            o.f = D;
            if (!d) return;
            if (!(D > floor_l)) {
                o.s = o.h = o.e = o.he = o.hee = 0;
                return;
            }
            const double p1 = phi(r1), p2 = phi(r2), s2 = se * se;
            // r_i: d/deta = -1/se, d/dse = -r_i/se, d2/deta dse = 1/se^2, d2/dse2 = 2 r_i/se^2.
            const double fe = (p2 - p1) * (-1 / se);
            const double fs = -(p2 * r2 - p1 * r1) / se;
            const double fee = -(r2 * p2 - r1 * p1) / s2;
            const double fes = -(r2 * p2 * r2 - r1 * p1 * r1) / s2 + (p2 - p1) / s2;
            const double fss = -(r2 * p2 * r2 * r2 - r1 * p1 * r1 * r1) / s2 + 2 * (p2 * r2 - p1 * r1) / s2;
            o.s = fe / D;
            o.e = fs / D;
            o.h = fee / D - o.s * o.s;
            o.he = fes / D - o.s * o.e;
            o.hee = fss / D - o.e * o.e;
            return;
        }
        }
    }
};

// The negated Hessian and the gradient of ln L_i (kk entries, row-major kk x kk) go into the
// accumulators, times the panel weight.
void accumulate(int kk, double wgt, const double* gl, const double* Hn, double* g, double* H)
{
    for (int j = 0; j < kk; ++j) {
        g[j] -= wgt * gl[j];
        double* Hj = H + static_cast<size_t>(j) * matsize;
        const double* Hnj = Hn + static_cast<size_t>(j) * kk;
        for (int k = j; k < kk; ++k) Hj[k] += wgt * Hnj[k];
    }
}

template <class K>
int panel_quad(const K& kern, int first, int last, const double* b, int mode, double* ll, double* g, double* H)
{
    redf_problem& P = *redf_p;
    const int p = P.nbeta, T = last - first + 1, n = P.nquad;
    constexpr int nanc = K::two ? 2 : 1;
    const int kk = p + nanc;
    const bool d = mode != 0;
    double shift, cu, c2u;
    if constexpr (K::two) {
        shift = M_SQRT2 * std::fabs(b[p]);
        cu = M_SQRT2;
        c2u = 0;
    } else {
        shift = std::sqrt(2 * std::exp(b[p]));
        cu = shift / 2;
        c2u = shift / 4;
    }
    const double wgt = P.wt[first];
    const double* xb = P.xb.data() + first;
    const double* X = P.x.data() + static_cast<size_t>(first) * p;
    double* s = P.sc.data();
    double *h = s + T, *he = h + T, *Oh = he + T, *Ohc = Oh + T, *Ohe = Ohc + T;
    double *D = Ohe + T, *GD = D + kk, *DD = GD + kk;
    if (d) std::memset(Oh, 0, sizeof(double) * (3 * static_cast<size_t>(T) + kk + kk + kk * kk));
    double L = 0, Huu = 0, Hue = 0, Hee = 0;
    kern_out o{};
    for (int m = 0; m < n; ++m) {
        if (poll_rarely()) return stopflag;
        const double am = P.a[m], sh = shift * am;
        double acc = K::logspace ? 0 : 1;
        double sS = 0, sH = 0, sE = 0, sHE = 0, sHEE = 0;
        for (int t = 0; t < T; ++t) {
            kern(first + t, xb[t] + sh, d, o);
            if constexpr (K::logspace) acc += o.f;
            else acc *= o.f;
            if (d) {
                s[t] = o.s;
                h[t] = o.h;
                sS += o.s;
                sH += o.h;
                if constexpr (K::two) {
                    he[t] = o.he;
                    sE += o.e;
                    sHE += o.he;
                    sHEE += o.hee;
                }
            }
        }
        double Pi = acc;
        if constexpr (K::logspace) {
            Pi = std::exp(acc);
            if (Pi < floor_l) Pi = floor_l;
        }
        const double Pm = P.w[m] * Pi;
        L += Pm;
        if (!d || Pm == 0) continue;
        for (int j = 0; j < p; ++j) D[j] = 0;
        for (int t = 0; t < T; ++t) {
            const double* xt = X + static_cast<size_t>(t) * p;
            for (int j = 0; j < p; ++j) D[j] += s[t] * xt[j];
        }
        const double cm = cu * am;
        D[p] = cm * sS;
        if constexpr (K::two) D[p + 1] = sE;
        for (int j = 0; j < kk; ++j) {
            const double pd = Pm * D[j];
            GD[j] += pd;
            double* DDj = DD + static_cast<size_t>(j) * kk;
            for (int k = j; k < kk; ++k) DDj[k] += pd * D[k];
        }
        for (int t = 0; t < T; ++t) {
            Oh[t] += Pm * h[t];
            Ohc[t] += Pm * cm * h[t];
            if constexpr (K::two) Ohe[t] += Pm * he[t];
        }
        Huu += Pm * (cm * cm * sH + c2u * am * sS);
        if constexpr (K::two) {
            Hue += Pm * cm * sHE;
            Hee += Pm * sHEE;
        }
    }
    if (L <= floor_l) {
        ++P.ncd;
        L = floor_l;
    }
    *ll += wgt * std::log(L / sqrtpi);
    if (!d) return 0;
    // DD becomes sum P_m (D_m D_m' + H_m) over the upper triangle.
    for (int t = 0; t < T; ++t) {
        if (poll_rarely()) return stopflag;
        const double* xt = X + static_cast<size_t>(t) * p;
        for (int j = 0; j < p; ++j) {
            double* DDj = DD + static_cast<size_t>(j) * kk;
            const double xo = xt[j] * Oh[t];
            for (int k = j; k < p; ++k) DDj[k] += xo * xt[k];
            DDj[p] += xt[j] * Ohc[t];
            if constexpr (K::two) DDj[p + 1] += xt[j] * Ohe[t];
        }
    }
    DD[static_cast<size_t>(p) * kk + p] += Huu;
    if constexpr (K::two) {
        DD[static_cast<size_t>(p) * kk + p + 1] += Hue;
        DD[static_cast<size_t>(p + 1) * kk + p + 1] += Hee;
    }
    for (int j = 0; j < kk; ++j) GD[j] /= L;
    for (int j = 0; j < kk; ++j) {
        double* DDj = DD + static_cast<size_t>(j) * kk;
        for (int k = j; k < kk; ++k) DDj[k] = GD[j] * GD[k] - DDj[k] / L;
    }
    if constexpr (K::two) {
        // sigma = |parameter|: first derivatives take the parameter's sign.
        const double sg[2] = {b[p] >= 0 ? 1.0 : -1.0, b[p + 1] >= 0 ? 1.0 : -1.0};
        for (int a = 0; a < 2; ++a) {
            const int c = p + a;
            GD[c] *= sg[a];
            for (int j = 0; j <= c; ++j) DD[static_cast<size_t>(j) * kk + c] *= sg[a];
            for (int k = c; k < kk; ++k) DD[static_cast<size_t>(c) * kk + k] *= sg[a];
        }
    }
    accumulate(kk, wgt, GD, DD, g, H);
    return 0;
}

// ---- linear regression in closed form ------------------------------------------------------------

// A value with its first and second derivatives in (sigma_u, sigma_e).
struct jet {
    double v, d0, d1, h00, h01, h11;
};
jet operator+(const jet& a, const jet& b)
{
    return {a.v + b.v, a.d0 + b.d0, a.d1 + b.d1, a.h00 + b.h00, a.h01 + b.h01, a.h11 + b.h11};
}
jet operator*(const jet& a, const jet& b)
{
    return {a.v * b.v,
            a.d0 * b.v + a.v * b.d0,
            a.d1 * b.v + a.v * b.d1,
            a.h00 * b.v + 2 * a.d0 * b.d0 + a.v * b.h00,
            a.h01 * b.v + a.d0 * b.d1 + a.d1 * b.d0 + a.v * b.h01,
            a.h11 * b.v + 2 * a.d1 * b.d1 + a.v * b.h11};
}
jet scale(const jet& a, double c) { return {a.v * c, a.d0 * c, a.d1 * c, a.h00 * c, a.h01 * c, a.h11 * c}; }
// f(a) for f with value f0, derivative f1 and second derivative f2 at a.v.
jet apply(const jet& a, double f0, double f1, double f2)
{
    return {f0,
            f1 * a.d0,
            f1 * a.d1,
            f2 * a.d0 * a.d0 + f1 * a.h00,
            f2 * a.d0 * a.d1 + f1 * a.h01,
            f2 * a.d1 * a.d1 + f1 * a.h11};
}
jet jinv(const jet& a) { return apply(a, 1 / a.v, -1 / (a.v * a.v), 2 / (a.v * a.v * a.v)); }
jet jlog(const jet& a) { return apply(a, std::log(a.v), 1 / a.v, -1 / (a.v * a.v)); }

}  // namespace

int funcprobit(int first, int last, const double* b, int mode, double* ll, double* g, double* H)
{
    return panel_quad(probit_k{redf_p->sign.data()}, first, last, b, mode, ll, g, H);
}

int funclogit(int first, int last, const double* b, int mode, double* ll, double* g, double* H)
{
    return panel_quad(logit_k{redf_p->sign.data()}, first, last, b, mode, ll, g, H);
}

int funccloglog(int first, int last, const double* b, int mode, double* ll, double* g, double* H)
{
    return panel_quad(cloglog_k{redf_p->sign.data()}, first, last, b, mode, ll, g, H);
}

int funcpoisson(int first, int last, const double* b, int mode, double* ll, double* g, double* H)
{
    return panel_quad(poisson_k{redf_p->y.data(), redf_p->lgy.data()}, first, last, b, mode, ll, g, H);
}

int funcintreg(int first, int last, const double* b, int mode, double* ll, double* g, double* H)
{
    const redf_problem& P = *redf_p;
    const intreg_k k{P.y.data(), P.y2.data(), P.code.data(), std::fabs(b[P.nbeta + 1])};
    return panel_quad(k, first, last, b, mode, ll, g, H);
}

int funcregress(int first, int last, const double* b, int mode, double* ll, double* g, double* H)
{
    redf_problem& P = *redf_p;
    const int p = P.nbeta, T = last - first + 1, kk = p + 2;
    const double su = std::fabs(b[p]), se = std::fabs(b[p + 1]);
    const double wgt = P.wt[first];
    const double* X = P.x.data() + static_cast<size_t>(first) * p;
    double E1 = 0, E2 = 0;
    for (int t = 0; t < T; ++t) {
        const double r = P.y[first + t] - P.xb[first + t];
        E1 += r;
        E2 += r * r;
    }
    // l = -1/2 [a E2 - c E1^2 + ln G + (2T - 2) ln se + T ln 2 pi], a = 1/se^2, c = su^2/(G se^2).
    const jet js{su, 1, 0, 0, 0, 0}, je{se, 0, 1, 0, 0, 0};
    const jet s2 = js * js, e2 = je * je;
    const jet G = scale(s2, T) + e2;
    const jet a = jinv(e2);
    const jet c = s2 * jinv(G * e2);
    const jet lg = jlog(G) + scale(jlog(je), 2.0 * T - 2);
    const double lv = -0.5 * (a.v * E2 - c.v * E1 * E1 + lg.v + T * std::log(double2p));
    *ll += wgt * lv;
    if (!mode) return 0;
    double* gl = P.sc.data();
    double* Hn = gl + kk;
    std::memset(gl, 0, sizeof(double) * (kk + static_cast<size_t>(kk) * kk));
    // Through the coefficients: dE1/db_j = -X_j, dE2/db_j = -2 XE_j.
    double* Xs = Hn + static_cast<size_t>(kk) * kk;   // sum of x_j
    double* XE = Xs + p;                              // sum of x_j e
    for (int j = 0; j < p; ++j) Xs[j] = XE[j] = 0;
    for (int t = 0; t < T; ++t) {
        const double r = P.y[first + t] - P.xb[first + t];
        const double* xt = X + static_cast<size_t>(t) * p;
        for (int j = 0; j < p; ++j) {
            Xs[j] += xt[j];
            XE[j] += xt[j] * r;
        }
        // -d2l/db_j db_k = a XX_jk - c X_j X_k: the first part here, the second below.
        for (int j = 0; j < p; ++j) {
            double* Hj = Hn + static_cast<size_t>(j) * kk;
            const double ax = a.v * xt[j];
            for (int k = j; k < p; ++k) Hj[k] += ax * xt[k];
        }
    }
    for (int j = 0; j < p; ++j) {
        gl[j] = a.v * XE[j] - c.v * E1 * Xs[j];
        double* Hj = Hn + static_cast<size_t>(j) * kk;
        for (int k = j; k < p; ++k) Hj[k] -= c.v * Xs[j] * Xs[k];
        // d2l/db_j dsigma = -c_sigma E1 X_j + a_sigma XE_j.
        Hj[p] = -(-c.d0 * E1 * Xs[j] + a.d0 * XE[j]);
        Hj[p + 1] = -(-c.d1 * E1 * Xs[j] + a.d1 * XE[j]);
    }
    const double E11 = E1 * E1;
    gl[p] = -0.5 * (a.d0 * E2 - c.d0 * E11 + lg.d0);
    gl[p + 1] = -0.5 * (a.d1 * E2 - c.d1 * E11 + lg.d1);
    Hn[static_cast<size_t>(p) * kk + p] = 0.5 * (a.h00 * E2 - c.h00 * E11 + lg.h00);
    Hn[static_cast<size_t>(p) * kk + p + 1] = 0.5 * (a.h01 * E2 - c.h01 * E11 + lg.h01);
    Hn[static_cast<size_t>(p + 1) * kk + p + 1] = 0.5 * (a.h11 * E2 - c.h11 * E11 + lg.h11);
    const double sg[2] = {b[p] >= 0 ? 1.0 : -1.0, b[p + 1] >= 0 ? 1.0 : -1.0};
    for (int q = 0; q < 2; ++q) {
        const int cidx = p + q;
        gl[cidx] *= sg[q];
        for (int j = 0; j <= cidx; ++j) Hn[static_cast<size_t>(j) * kk + cidx] *= sg[q];
        for (int k = cidx; k < kk; ++k) Hn[static_cast<size_t>(cidx) * kk + k] *= sg[q];
    }
    accumulate(kk, wgt, gl, Hn, g, H);
    return 0;
}

redf_evaluator redf_evaluator_of(int family)
{
    switch (family) {
    case fam_probit: return funcprobit;
    case fam_logit: return funclogit;
    case fam_cloglog: return funccloglog;
    case fam_poisson: return funcpoisson;
    case fam_regress: return funcregress;
    case fam_intreg: return funcintreg;
    default: return nullptr;
    }
}

// ---- the record's arrays ------------------------------------------------------------------------------

namespace {

// Reads variable v over rows into out with one typed cursor.
void readcol(int v, int from, int rows, double* out, int stride)
{
    const var_cursor c = varcursor(v);
    for (int i = 0; i < rows; ++i) out[static_cast<size_t>(i) * stride] = nxget(c.type, c.at(from + i));
}

bool same_panel(int v, int j, int k)
{
    const int t = typlist[v - 1];
    if (isstrtype(t)) return std::memcmp(dtaptr(v, j), dtaptr(v, k), static_cast<size_t>(t)) == 0;
    return nexum_data(v, j) == nexum_data(v, k);
}

}  // namespace

int redf_load(redf_problem* p)
{
    if (int rc = numeric_vars({p->depvar, p->cvar, p->wgtvar, p->offvar, p->logfvar})) return rc;
    const int rows = p->nobs_in, from = p->first, nb = p->nbeta;
    const int ylead = p->family == fam_intreg ? 2 : 1;
    try {
        p->x.assign(static_cast<size_t>(rows) * nb, 1.0);
        for (int j = 0; j < p->nreg; ++j) readcol(varlist_vr[j + ylead], from, rows, p->x.data() + j, nb);
        p->y.resize(rows);
        readcol(p->depvar, from, rows, p->y.data(), 1);
        if (p->family == fam_intreg) {
            p->y2.resize(rows);
            readcol(varlist_vr[1], from, rows, p->y2.data(), 1);
            std::vector<double> c(rows);
            readcol(p->cvar, from, rows, c.data(), 1);
            p->code.resize(rows);
            for (int i = 0; i < rows; ++i) p->code[i] = c[i] < misval ? static_cast<int>(c[i]) : 0;
        }
        if (p->family == fam_poisson) {
            p->lgy.resize(rows);
            for (int i = 0; i < rows; ++i) p->lgy[i] = nxlgma(p->y[i] + 1);
        }
        p->sign.resize(rows);
        for (int i = 0; i < rows; ++i) p->sign[i] = p->y[i] == 0 ? -1 : 1;
        p->wt.resize(rows);
        readcol(p->wgtvar, from, rows, p->wt.data(), 1);
        p->off.clear();
        if (p->offvar > 0) {
            p->off.resize(rows);
            readcol(p->offvar, from, rows, p->off.data(), 1);
        }
        p->logf.clear();
        if (p->logfvar > 0) {
            p->logf.resize(rows);
            readcol(p->logfvar, from, rows, p->logf.data(), 1);
        }
        p->xb.assign(rows, 0.0);
        p->panel.clear();
        int tmax = 0;
        for (int i = 0; i < rows;) {
            int k = i + 1;
            while (k < rows && same_panel(p->ivar, from + i, from + k)) ++k;
            p->panel.push_back(i);
            if (k - i > tmax) tmax = k - i;
            i = k;
        }
        p->panel.push_back(rows);
        const size_t kk = static_cast<size_t>(nb) + 2;
        p->sc.assign(7 * static_cast<size_t>(tmax) + 3 * kk + kk * kk + 2 * static_cast<size_t>(nb) + 8, 0.0);   // panel_quad: 6 T + 2 kk + kk^2
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    return 0;
}

void redf_xb(redf_problem* p, const double* b)
{
    const int rows = p->nobs_in, nb = p->nbeta;
    const double* X = p->x.data();
    const bool off = !p->off.empty();
    for (int i = 0; i < rows; ++i) {
        const double* xi = X + static_cast<size_t>(i) * nb;
        double s = off ? p->off[i] : 0;
        for (int j = 0; j < nb; ++j) s += b[j] * xi[j];
        p->xb[i] = s;
    }
}
