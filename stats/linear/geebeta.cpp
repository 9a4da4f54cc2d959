// stats/linear/geebeta.cpp: one pass of the GEE estimating equations (_GEEBT) with the family
// and link formulas. Update pass: xx = sum D'Rinv W D, xy = sum D'Rinv W z. Variance pass
// (phi() given): xx = sum g D'Rinv D, xy = sum of the panel score outer products, the scale
// sum added to phi(), and on request the score variable.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/sweep.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/linear/gee_internal.h"
#include "stats/linear/linear.h"

namespace {

enum gee_link { gl_log = 1, gl_logit, gl_recip, gl_probit, gl_ident, gl_cloglog, gl_nbinom, gl_power, gl_opower };
enum gee_family { gf_poiss = 1, gf_binom, gf_gamma, gf_gauss, gf_nbinom, gf_igauss };

int setlink(const char* w)
{
    static const char* const words[] = {"log", "logit", "recip", "probit", "", "cloglog", "nbinom", "power", "opower"};
    for (int i = 0; i < 9; ++i)
        if (words[i][0] && std::strcmp(w, words[i]) == 0) return i + 1;
    return gl_ident;
}

int setfamily(const char* w)
{
    static const char* const words[] = {"poiss", "binom", "gamma", "gauss", "nbinom", "igauss"};
    for (int i = 0; i < 6; ++i)
        if (std::strcmp(w, words[i]) == 0) return i + 1;
    return 0;
}

// A value fails its check when missing (at or above the missing value) or not finite; the
// missing check alone lets a NaN or minus infinity through, as the formulas expect.
bool bad(double v) { return !(v < misval) || !std::isfinite(v); }
bool badmiss(double v) { return v >= misval; }

int diverging() { return errline(430, "estimates diverging"); }

struct gee_beta_ctx {
    int mui = 0, Nv = 0, wvar = 0, depv = 0, scorev = 0, byv = 0, tv = 0;
    bool score = false, robust = false, fwt = false, varpass = false, con = true;
    int k = 0, nx = 0, T = 0;
    double acc = 0, kk = 0, pw = 0;
    int link = gl_ident, family = gf_gauss, corr = gc_none;
    std::vector<int> xvars;
    std::vector<double> b1, R;                 // b1: k; R: T x T
    std::vector<double> D, e, V, q, p, mu;     // D: T x k (row a = panel observation a), 4 spare
    std::vector<double> wvec, wm;              // update pass: the weights, weight times M's row
    std::vector<double> Rinv, M, u, h;         // Rinv: T x T (cnt x cnt used); M: k x T
    std::vector<double> work;                  // matsize x matsize for the sweep
    std::vector<unsigned char> pattern, cached;
    bool havecache = false;
    int cnt = 0;
    std::vector<double> xx, xy;                // k x k full, both triangles summed once
    std::vector<double> sx;                    // k: one panel's sums of a column of xx
};

// Mean, derivative and score factor of one observation from its linear predictor.
int linkstep(const gee_beta_ctx& c, double eta, double N, double* mu, double* dmu, double* p)
{
    double m = 0, d = 0, sf = 0;
    const bool want = c.score;
    const int fam = c.family;
    auto logp = [&](double mm) {
        switch (fam) {
        case gf_poiss: return 1.0;
        case gf_binom: return 1 / (1 - mm / N);
        case gf_gamma: return 1 / mm;
        case gf_gauss: return mm;
        case gf_nbinom: return 1 / (1 + c.kk * mm);
        default: return 1 / (mm * mm);
        }
    };
    switch (c.link) {
    case gl_log:
    logcase:
        m = nxexp(eta);
        if (badmiss(m)) return diverging();
        d = m;
        if (c.link == gl_power && bad(m / N)) return diverging();
        if (want) {
            sf = logp(m);
            if (bad(sf)) return diverging();
        }
        break;
    case gl_logit:
    logitcase: {
        double ex = nxexp(eta);
        m = N * ex / (ex + 1);
        if (bad(m)) return diverging();
        d = m * (1 - m / N);
        if (bad(d)) return diverging();
        sf = 1;
        break;
    }
    case gl_recip: {
        m = 1 / eta;
        d = -m * m;
        if (bad(m) || bad(d) || bad(1 / m)) return diverging();
        if (want) {
            switch (fam) {
            case gf_poiss: sf = -m; break;
            case gf_binom: sf = -N / (N / m - 1); break;
            case gf_gamma: sf = -1; break;
            case gf_gauss: sf = -m * m; break;
            case gf_nbinom: sf = -1 / (1 / m + c.kk); break;
            default: sf = -1 / m; break;
            }
            if (bad(sf)) return diverging();
        }
        break;
    }
    case gl_probit: {
        double Phi = nxnormal(eta);
        if (badmiss(Phi)) return diverging();
        double phi = std::exp(-0.5 * eta * eta) / std::sqrt(2 * M_PI);
        if (bad(phi)) return diverging();
        m = N * Phi;
        if (bad(m)) return diverging();
        if (want) {
            sf = phi / ((1 - Phi) * Phi);
            if (bad(sf)) return diverging();
        }
        d = N * phi;
        if (bad(d)) return diverging();
        break;
    }
    case gl_cloglog: {
        double ex = nxexp(eta);
        if (badmiss(ex)) return diverging();
        m = N * (1 - std::exp(-ex));
        if (bad(m)) return diverging();
        d = nxexp(eta - ex);
        if (badmiss(d)) return diverging();
        if (want) {
            sf = N * ex / m;
            if (bad(sf)) return diverging();
        }
        break;
    }
    case gl_nbinom: {
        double ex = nxexp(eta);
        if (badmiss(ex)) return diverging();
        m = c.kk * ex / (1 - ex);
        if (bad(m)) return diverging();
        d = m / (1 - ex);
        sf = 1;
        break;
    }
    case gl_power:
        if (std::fabs(c.pw) <= 1e-15) goto logcase;
        if (badmiss(eta)) return diverging();
        m = nxpow(eta, 1 / c.pw);
        if (badmiss(m)) return diverging();
        d = m / (c.pw * eta);
        if (bad(d)) return diverging();
        if (want) {
            const double pe = c.pw * eta;
            switch (fam) {
            case gf_poiss: sf = 1 / pe; break;
            case gf_binom: sf = 1 / (pe * (1 - m / N)); break;
            case gf_gamma: sf = 1 / (pe * m); break;
            case gf_gauss: sf = m / pe; break;
            case gf_nbinom: sf = 1 / (pe * (1 + c.kk * eta * eta)); break;
            default: sf = 1 / (pe * m * m); break;
            }
            if (bad(sf)) return diverging();
        }
        break;
    case gl_opower: {
        if (std::fabs(c.pw) <= 1e-15) goto logitcase;
        const double base = 1 + c.pw * eta;
        const double t = nxpow(base, 1 / c.pw);
        if (badmiss(t) || bad(t)) return diverging();
        const double r = t / base / ((t + 1) * (t + 1));
        if (bad(r)) return diverging();
        m = N * t / (t + 1);
        d = N * r;
        if (want) {
            sf = N / (base * ((t + 1) * N - t));
            if (bad(sf)) return diverging();
        }
        break;
    }
    default:
        m = eta;
        d = 1;
        break;
    }
    *mu = m;
    *dmu = d;
    *p = sf;
    return 0;
}

double variance(const gee_beta_ctx& c, double mu, double N)
{
    switch (c.family) {
    case gf_poiss: return mu;
    case gf_binom: return N * std::max((mu / N) * (1 - mu / N), 1e-24);
    case gf_gamma: return mu * mu;
    case gf_nbinom: return mu * (mu / c.kk + 1);
    case gf_igauss: return mu * mu * mu;
    default: return 1;
    }
}

// The inverse of R restricted to the panel's time points into c.Rinv (cnt x cnt), reused
// while the pattern stays the same. 0, 1 after a Break, 909, or 9651 for a time position
// outside 0..T-1 or repeated within the panel.
int getrinv(gee_beta_ctx& c, int s, int m)
{
    const int T = c.T;
    std::fill(c.pattern.begin(), c.pattern.end(), 0);
    for (int a = 0; a < m; ++a) {
        int pos = a;
        if (c.tv) {
            const double t = nexum_data(c.tv, s + a);
            const double pp = t < misval ? std::trunc(t) - 1 : -1;
            pos = (pp >= 0 && pp < T) ? static_cast<int>(pp) : -1;
        }
        if (pos < 0 || c.pattern[pos]) return error(9651);
        c.pattern[pos] = 1;
    }
    if (c.havecache && c.pattern == c.cached) return 0;
    c.cached = c.pattern;
    c.havecache = false;
    std::vector<int> at;
    at.reserve(static_cast<size_t>(m));
    for (int i = 0; i < T; ++i)
        if (c.pattern[i]) at.push_back(i);
    const int cnt = static_cast<int>(at.size());
    if (c.work.empty()) c.work.assign(static_cast<size_t>(matsize) * matsize, 0.0);
    for (int i = 0; i < cnt; ++i)
        for (int j = 0; j < cnt; ++j)
            c.work[static_cast<size_t>(i) * matsize + j] = c.R[static_cast<size_t>(at[i]) * T + at[j]];
    if (int rc = matrin(c.work.data(), 0, cnt - 1, -1)) return rc;
    for (int i = 0; i < cnt; ++i)
        for (int j = 0; j < cnt; ++j)
            c.Rinv[static_cast<size_t>(i) * T + j] = c.work[static_cast<size_t>(i) * matsize + j];
    c.cnt = cnt;
    c.havecache = true;
    return 0;
}

int geebeta_u2(gee_beta_ctx& c, int s, int e)
{
    if (poll_break()) return 1;
    const int m = e - s + 1;
    if (m > c.T) return error(134);
    if (int rc = getrinv(c, s, m)) return rc;
    const int k = c.k, T = c.T;
    double* D = c.D.data();
    for (int a = 0; a < m; ++a) {
        double* row = D + static_cast<size_t>(a) * k;
        for (int j = 0; j < c.nx; ++j) row[j] = nexum_data(c.xvars[j], s + a);
        if (c.con) row[k - 1] = 1;
    }
    for (int a = 0; a < m; ++a) {
        const int j = s + a;
        const double N = nexum_data(c.Nv, j);
        double mu = 0, dmu = 0, p = 0;
        if (int rc = linkstep(c, nexum_data(c.mui, j), N, &mu, &dmu, &p)) return rc;
        if (c.link != gl_ident) {
            store(c.mui, j, mu);
            mu = nexum_data(c.mui, j);
        }
        c.mu[a] = mu;
        c.p[a] = p;
        double* row = D + static_cast<size_t>(a) * k;
        for (int jj = 0; jj < k; ++jj) row[jj] *= dmu;
        const double y = nexum_data(c.depv, j);
        if (c.varpass) {
            c.e[a] = y - mu;
        } else {
            double lin = 0;
            for (int jj = 0; jj < k; ++jj) lin += row[jj] * c.b1[jj];
            c.e[a] = y + lin - mu;
        }
    }
    if (poll_break()) return 1;
    for (int a = 0; a < m; ++a) {
        if (c.family == gf_gauss) {
            c.V[a] = c.q[a] = 1;
            continue;
        }
        c.V[a] = variance(c, c.mu[a], nexum_data(c.Nv, s + a));
        const double qa = 1 / std::sqrt(c.V[a]);
        c.q[a] = qa;
        double* row = D + static_cast<size_t>(a) * k;
        for (int jj = 0; jj < k; ++jj) row[jj] *= qa;
        c.e[a] *= qa;
    }
    const double g = nexum_data(c.wvar, s);
    if (c.varpass) {
        double ss = 0;
        for (int a = 0; a < m; ++a) ss += c.e[a] * c.e[a];
        c.acc += g * ss / m;
    }

    // M = D'Rinv (k x m), or D' for the independence structure outside a robust pass.
    const double* Ri = c.Rinv.data();
    const bool plain = c.corr == gc_indep && !(c.varpass && c.robust);
    double* M = c.M.data();
    const double mscale = (c.varpass && c.robust && !c.fwt) ? g : 1;
    for (int j = 0; j < k; ++j) {
        double* mr = M + static_cast<size_t>(j) * T;
        if (plain) {
            for (int a = 0; a < m; ++a) mr[a] = D[static_cast<size_t>(a) * k + j];
            continue;
        }
        for (int a = 0; a < m; ++a) mr[a] = 0;
        for (int b = 0; b < m; ++b) {
            const double dbj = D[static_cast<size_t>(b) * k + j];
            if (dbj == 0) continue;
            const double* rr = Ri + static_cast<size_t>(b) * T;
            for (int a = 0; a < m; ++a) mr[a] += dbj * rr[a];
        }
        if (mscale != 1)
            for (int a = 0; a < m; ++a) mr[a] *= mscale;
    }
    if (poll_break()) return 1;

    if (!c.varpass) {
        for (int j = 0; j < k; ++j) {
            const double* mr = M + static_cast<size_t>(j) * T;
            double sy = 0;
            for (int a = 0; a < m; ++a) sy += c.wvec[a] * mr[a] * c.e[a];
            c.xy[j] += sy;
        }
        // Each panel's sums over its observations in order, side by side over j (rowsums), and
        // then one add each into xx.
        for (int j2 = 0; j2 < k; ++j2) {
            const double* mr = M + static_cast<size_t>(j2) * T;
            for (int a = 0; a < m; ++a) c.wm[a] = c.wvec[a] * mr[a];
            std::fill(c.sx.begin(), c.sx.begin() + j2 + 1, 0.0);
            rowsums(c.wm.data(), D, k, m, 0, j2 + 1, c.sx.data());
            for (int j = 0; j <= j2; ++j) c.xx[static_cast<size_t>(j) * k + j2] += c.sx[j];
        }
        return 0;
    }

    // Variance pass: u = M e; g enters once through the weight, or twice through M.
    const double gw = (c.robust && !c.fwt) ? 1 : g;
    for (int j = 0; j < k; ++j) {
        const double* mr = M + static_cast<size_t>(j) * T;
        double sj = 0;
        for (int a = 0; a < m; ++a) sj += mr[a] * c.e[a];
        c.u[j] = sj;
    }
    for (int j2 = 0; j2 < k; ++j2) {
        const double* mr = M + static_cast<size_t>(j2) * T;
        std::fill(c.sx.begin(), c.sx.begin() + j2 + 1, 0.0);
        rowsums(mr, D, k, m, 0, j2 + 1, c.sx.data());
        for (int j = 0; j <= j2; ++j) {
            c.xy[static_cast<size_t>(j) * k + j2] += c.u[j] * gw * c.u[j2];
            c.xx[static_cast<size_t>(j) * k + j2] += gw * c.sx[j];
        }
    }
    if (c.score) {
        for (int a = 0; a < m; ++a) {
            const double* rr = Ri + static_cast<size_t>(a) * T;
            double ha = 0;
            for (int b = 0; b < m; ++b) ha += rr[b] * c.e[b];
            const double sc = c.link == gl_ident ? c.q[a] * ha : c.p[a] * c.V[a] * c.q[a] * ha;
            store(c.scorev, s + a, sc);
        }
    }
    return 0;
}

// Reads a number macro as the ado-file leaves it: 0 when empty or unreadable.
double macnum(const char* key)
{
    char buf[40];
    macuseshort(key, buf, 33);
    double v = 0;
    if (std::sscanf(buf, "%lf", &v) != 1) v = 0;
    return v;
}

}  // namespace

// _GEEBT [varlist], mui() N() by() wvar() depv() xx() xy() b1() R() n() [t() score() phi()
// robust fwt]; the family, link, structure and constant come from the S_X_* globals.
int geebeta()
{
    opable = 0;
    if (int rc = parse()) return rc;
    gee_beta_ctx c;
    if (vrange)
        for (int i = 0; i < lnvar; ++i) c.xvars.push_back(varlist_vr[i]);
    const struct {
        const char* name;
        int minlen;
        int* var;
    } required[] = {{"mui", 3, &c.mui}, {"N", 1, &c.Nv}, {"by", 2, &c.byv}, {"wvar", 4, &c.wvar}, {"depv", 4, &c.depv}};
    for (const auto& o : required) {
        if (int rc = gee_varopt(o.name, o.minlen, o.var)) return rc;
        if (!*o.var) return error(198);
    }
    if (int rc = gee_varopt("score", 5, &c.scorev)) return rc;
    c.score = c.scorev != 0;
    c.robust = findopt("robust", 6, 0) != 0;
    c.fwt = findopt("fwt", 3, 0) != 0;
    const std::string phiname = gee_nameopt("phi", 3);
    c.varpass = !phiname.empty();
    const std::string xxname = gee_nameopt("xx", 2), xyname = gee_nameopt("xy", 2);
    const std::string b1name = gee_nameopt("b1", 2), rname = gee_nameopt("R", 1);
    if (xxname.empty() || xyname.empty() || b1name.empty() || rname.empty()) return error(198);
    c.T = findopta("n", 1, -1);
    if (int rc = chkrange("n()", c.T, 1, matsize)) return rc;
    if (int rc = gee_varopt("t", 1, &c.tv)) return rc;
    if (int rc = chkopt()) return rc;

    char word[40];
    macuseshort("S_X_link", word, 33);
    c.link = setlink(word);
    macuseshort("S_X_mvar", word, 33);
    c.family = setfamily(word);
    macuseshort("S_X_corr", word, 33);
    c.corr = setcorr(word);
    macuseshort("S_X_con", word, 33);
    c.con = std::strcmp(word, "0") != 0;
    c.kk = macnum("S_X_nba");
    c.pw = macnum("S_X_pow");
    c.nx = static_cast<int>(c.xvars.size());
    c.k = c.nx + (c.con ? 1 : 0);
    if (c.k == 0 || c.family == 0) return error(198);
    const int k = c.k, T = c.T;
    try {
        c.D.assign(static_cast<size_t>(T) * k + 4, 0.0);   // rowsums reads past the last row's end
        c.sx.assign(static_cast<size_t>(k), 0.0);
        for (auto* v : {&c.e, &c.V, &c.q, &c.p, &c.mu, &c.wvec, &c.wm}) v->assign(static_cast<size_t>(T), 0.0);
        c.Rinv.assign(static_cast<size_t>(T) * T, 0.0);
        c.M.assign(static_cast<size_t>(k) * T, 0.0);
        c.u.assign(static_cast<size_t>(k), 0.0);
        c.xx.assign(static_cast<size_t>(k) * k, 0.0);
        c.xy.assign(static_cast<size_t>(c.varpass ? k * k : k), 0.0);
        c.pattern.assign(static_cast<size_t>(T), 0);
        c.b1.assign(static_cast<size_t>(k), 0.0);
        c.R.assign(static_cast<size_t>(T) * T, 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }

    dynmattype = mt_user;
    matrix_handle hxx, hxy, hb, hr;
    if (int rc = makeusermat(&hxx, xxname.c_str(), mk_sym, k, k)) return rc;
    if (int rc = makeusermat(&hxy, xyname.c_str(), c.varpass ? mk_sym : mk_full, k, c.varpass ? k : 1)) return rc;
    if (int rc = ismatname(b1name.c_str(), &hb)) return rc;
    if (hb.kind == mk_sparse || hb.rows != 1 || hb.cols != k) return error(503);
    for (int j = 0; j < k; ++j) c.b1[j] = matel(&hb, 0, j);
    if (int rc = ismatname(rname.c_str(), &hr)) return rc;
    if (hr.kind == mk_sparse || hr.rows != T || hr.cols != T) return error(503);
    for (int i = 0; i < T; ++i)
        for (int j = 0; j < T; ++j) c.R[static_cast<size_t>(i) * T + j] = matel(&hr, i, j);
    if (c.varpass)
        if (int rc = sclrld(phiname.c_str(), &c.acc, 1)) return rc;

    // The sums so far go out on every path, a Break included.
    auto flush = [&]() {
        dynmattype = mt_user;
        matset(xxname.c_str(), &hxx);
        matset(xyname.c_str(), &hxy);
        for (int j = 0; j < k; ++j)
            for (int j2 = j; j2 < k; ++j2) {
                matstel(&hxx, j, j2, c.xx[static_cast<size_t>(j) * k + j2]);
                if (c.varpass) matstel(&hxy, j, j2, c.xy[static_cast<size_t>(j) * k + j2]);
            }
        if (!c.varpass)
            for (int j = 0; j < k; ++j) matstel(&hxy, j, 0, c.xy[j]);
    };
    int rc = 0;
    for (int s = 1; s <= nobs && !rc;) {
        const int e = gee_panelend(c.byv, s);
        const int m = e - s + 1;
        if (!c.varpass && m <= T)
            for (int a = 0; a < m; ++a) c.wvec[a] = nexum_data(c.wvar, s + a);
        rc = geebeta_u2(c, s, e);
        s = e + 1;
    }
    flush();
    if (c.link != gl_ident || c.score) bump_updata();
    if (rc) return rc;
    if (c.varpass) return sclrsv(phiname.c_str(), &c.acc);
    return 0;
}
