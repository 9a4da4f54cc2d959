// lumo/builtins_estimation/svy.cpp: _svy(), weighted totals, means and ratios of several
// variables in several groups, directly standardized or poststratified, with the design-based
// covariance of all estimates from the stage machinery of _robust().
//
// Estimate e = j*G + h is variable (or ratio pair) j in group h. A row's plain or standardized
// score touches only its own group's estimates, so such scores travel as the nv values of one
// group and unit totals are summed sparsely; poststratified scores touch every estimate and
// travel dense. Centred unit totals reach the K x K matrices in batched rank updates; where
// every unit is one row, a stratum's rows are gathered per group (running means and
// co-moments) and its contribution is formed once from those, exactly centred.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "engine/base/codes.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_estimation/builtins_estimation.h"
#include "lumo/builtins_estimation/estframe.h"
#include "lumo/builtins_estimation/stagewalk.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

namespace {

constexpr int nargs = 29;

lumo_matrix* arg(int k) { return bicore::arg(nargs, k); }

using bestim::intarg;
using bestim::remake;
using bestim::rowsrc;
using bicore::breakpoll;
using bicore::fail;

// Identifier column -> 0-based index; below 1 or missing -> -1. The largest index + 1 is returned.
int64_t ids(const rowsrc& src, int64_t col, std::vector<int32_t>& out, bool* below)
{
    int64_t top = 0;
    *below = false;
    out.resize(size_t(src.rows));
    for (int64_t i = 0; i < src.rows; ++i) {
        double v = src.at(i, col);
        if (v >= 1 && v < 2147483648.0) {
            auto k = static_cast<int32_t>(v);
            out[size_t(i)] = k - 1;
            top = std::max<int64_t>(top, k);
        } else {
            out[size_t(i)] = -1;
            *below = true;
        }
    }
    return top;
}

// Adds the outer products of batched vectors to the upper triangle of a k x k matrix: rows are
// gathered, already scaled by the square root of their factor, and added a block at a time so
// that each row of the target is walked once per block.
struct rankblock {
    static constexpr int nb = 32;
    int64_t k = 0;
    double* target = nullptr;
    std::vector<double> rows;
    std::vector<int64_t> lead;   // first nonzero of each gathered row
    int used = 0;

    void open(int64_t kk, double* a)
    {
        k = kk;
        target = a;
        rows.assign(size_t(nb * k), 0.0);
        lead.assign(nb, 0);
        used = 0;
    }
    // Adds fac * (z - c)(z - c)'; nothing when fac <= 0. c may be null (zero).
    void push(double fac, const double* z, const double* c)
    {
        if (!(fac > 0)) return;
        double sf = std::sqrt(fac);
        double* r = rows.data() + int64_t(used) * k;
        int64_t first = k;
        for (int64_t j = 0; j < k; ++j) {
            r[j] = sf * (c ? z[j] - c[j] : z[j]);
            if (r[j] != 0 && first == k) first = j;
        }
        if (first == k) return;
        lead[size_t(used)] = first;
        if (++used == nb) flush();
    }
    void flush()
    {
        if (used == 0) return;
        int64_t from = k;
        for (int u = 0; u < used; ++u) from = std::min(from, lead[size_t(u)]);
        // four gathered rows per walk of a target row
        int64_t u4 = used - used % 4;
        for (int64_t a = from; a < k; ++a) {
            double* out = target + a * k;
            for (int64_t u = 0; u < u4; u += 4) {
                const double* r0 = rows.data() + u * k;
                const double* r1 = r0 + k;
                const double* r2 = r1 + k;
                const double* r3 = r2 + k;
                double x0 = r0[a], x1 = r1[a], x2 = r2[a], x3 = r3[a];
                if (x0 == 0 && x1 == 0 && x2 == 0 && x3 == 0) continue;
                for (int64_t b = a; b < k; ++b) out[b] += x0 * r0[b] + x1 * r1[b] + x2 * r2[b] + x3 * r3[b];
            }
            for (int64_t u = u4; u < used; ++u) {
                const double* r = rows.data() + u * k;
                double x = r[a];
                if (x == 0) continue;
                for (int64_t b = a; b < k; ++b) out[b] += x * r[b];
            }
        }
        used = 0;
    }
};

struct svy_work {
    int64_t n = 0, v = 0, G = 0, K = 0, nv = 0, kind = 0;
    rowsrc Y, wt, stdm, fpc, strata, units, post;
    std::vector<int32_t> grp, sid, pid;   // group, standard stratum, poststratum (0-based, -1 none)
    lumo_matrix* sample = nullptr;
    bool hassample = false, wantV = false, wantsrs = false, hasstd = false, haspost = false;
    bool stratumfactor = false, sparse = true;
    double *b = nullptr, *V = nullptr, *Vsrs = nullptr, *Vsrssub = nullptr;
    double *errcode = nullptr, *obscount = nullptr, *npop = nullptr;
    double *postsize = nullptr, *posttotal = nullptr, *stdweight = nullptr, *stdpop = nullptr;
    double *nstrata = nullptr, *nsingle = nullptr, *ncertain = nullptr;
    std::vector<double> total, stdtotal, posttot, postpop, Vwork, meanscore, fpcprod;
    std::vector<int64_t> idA, idB;
    int64_t S = 0, P = 0, L = 0, singleunit = 0, stdwithin = 0;
    double postscale = 1.0, W = 0, Wsub = 0, Nsub = 0, Nzero = 0;
    bool census1 = false, singleton = false;
    double units1 = 0, strata1 = 0, nempty = 0, Nempty = 0, Wempty = 0;
    rankblock vb, sb, ssb;   // onto Vwork, Vsrs, Vsrssub

    double y(int64_t i, int64_t j) const { return Y.p[i * v + j]; }
    // Pass-2 weight.
    double wprime(int64_t i) const
    {
        if (stratumfactor) return 1.0;
        return haspost ? wt.p[i] * postscale : wt.p[i];
    }
    // The weight of the mean score: pass 2's without the stratum factor.
    double wmean(int64_t i) const { return haspost ? wt.p[i] * postscale : wt.p[i]; }
    double& stw(int64_t s, int64_t h) const { return stdweight[s * G + h]; }
    double& stp(int64_t s, int64_t h) const { return stdpop[s * G + h]; }
    double stt(int64_t s, int64_t e) const { return stdtotal[size_t(s * v * G + e)]; }

    // Plain or standardized score of row i in group h >= 0: element j*G + h is vals[j].
    void sparsescore(int64_t i, int64_t h, double* vals) const
    {
        const double* yi = Y.p + i * v;
        if (kind == 1) {
            for (int64_t j = 0; j < nv; ++j) vals[j] = yi[j];
            return;
        }
        if (!hasstd) {
            if (kind == 2) {
                double N = npop[h];
                for (int64_t j = 0; j < nv; ++j)
                    vals[j] = N == 0 ? 0.0 : (yi[j] * N - total[size_t(j * G + h)]) / (N * N);
            } else {
                for (int64_t j = 0; j < nv; ++j) {
                    double Tx = total[size_t((2 * j + 1) * G + h)], Ty = total[size_t(2 * j * G + h)];
                    vals[j] = Tx == 0 ? 0.0 : (yi[2 * j] * Tx - yi[2 * j + 1] * Ty) / (Tx * Tx);
                }
            }
            return;
        }
        int64_t s = sid[size_t(i)];
        double pi = stw(s, h);
        if (kind == 2) {
            double M = stp(s, h);
            for (int64_t j = 0; j < nv; ++j)
                vals[j] = M == 0 ? 0.0 : pi * (yi[j] * M - stt(s, j * G + h)) / (M * M);
        } else {
            for (int64_t j = 0; j < nv; ++j) {
                double Tx = stt(s, (2 * j + 1) * G + h), Ty = stt(s, 2 * j * G + h);
                vals[j] = Tx == 0 ? 0.0 : pi * (yi[2 * j] * Tx - yi[2 * j + 1] * Ty) / (Tx * Tx);
            }
        }
    }

    // Poststratified score of row i into u (K values); rows outside every group are scored too.
    void densescore(int64_t i, double* u) const
    {
        std::fill(u, u + K, 0.0);
        int64_t p = pid[size_t(i)];
        double Np = postsize[p], Wp = posttotal[p];
        if (Wp == 0) return;
        double c0 = Np / (Wp * Wp);
        int64_t c = grp[size_t(i)];
        const double* yi = Y.p + i * v;
        const int64_t vg = v * G;
        if (!hasstd || kind == 1) {
            const double* pt = posttot.data() + p * vg;
            const double* pp = postpop.data() + p * G;
            for (int64_t h = 0; h < G; ++h) {
                bool in = h == c;
                if (kind == 1) {
                    for (int64_t j = 0; j < nv; ++j)
                        u[j * G + h] = c0 * ((in ? Wp * yi[j] : 0.0) - pt[j * G + h]);
                } else if (kind == 2) {
                    double Nh = npop[h];
                    if (Nh == 0) continue;
                    double d = (in ? Wp : 0.0) - pp[h];
                    for (int64_t j = 0; j < nv; ++j) {
                        double a = (in ? Wp * yi[j] : 0.0) - pt[j * G + h];
                        u[j * G + h] = c0 * (a * Nh - d * total[size_t(j * G + h)]) / (Nh * Nh);
                    }
                } else {
                    for (int64_t j = 0; j < nv; ++j) {
                        double Tx = total[size_t((2 * j + 1) * G + h)], Ty = total[size_t(2 * j * G + h)];
                        if (Tx == 0) continue;
                        double ay = (in ? Wp * yi[2 * j] : 0.0) - pt[2 * j * G + h];
                        double ax = (in ? Wp * yi[2 * j + 1] : 0.0) - pt[(2 * j + 1) * G + h];
                        u[j * G + h] = c0 * (ay * Tx - ax * Ty) / (Tx * Tx);
                    }
                }
            }
            return;
        }
        int64_t si = sid[size_t(i)];
        for (int64_t s = 0; s < S; ++s) {
            const int64_t cell = p + s * P;
            const double* pt = posttot.data() + cell * vg;
            const double* pp = postpop.data() + cell * G;
            for (int64_t h = 0; h < G; ++h) {
                bool in = h == c && s == si;
                double pi = stw(s, h);
                if (kind == 2) {
                    double M = stp(s, h);
                    if (M == 0) continue;
                    double d = (in ? Wp : 0.0) - pp[h];
                    for (int64_t j = 0; j < nv; ++j) {
                        double a = (in ? Wp * yi[j] : 0.0) - pt[j * G + h];
                        u[j * G + h] += c0 * pi * (a * M - d * stt(s, j * G + h)) / (M * M);
                    }
                } else {
                    for (int64_t j = 0; j < nv; ++j) {
                        double Tx = stt(s, (2 * j + 1) * G + h), Ty = stt(s, 2 * j * G + h);
                        if (Tx == 0) continue;
                        double ay = (in ? Wp * yi[2 * j] : 0.0) - pt[2 * j * G + h];
                        double ax = (in ? Wp * yi[2 * j + 1] : 0.0) - pt[(2 * j + 1) * G + h];
                        u[j * G + h] += c0 * pi * (ay * Tx - ax * Ty) / (Tx * Tx);
                    }
                }
            }
        }
    }
};

// A row's score, in whichever form the call uses: sparse, the nv values of group `h` (h < 0:
// the row scores zero); dense, K values.
struct rowscore {
    std::vector<double> vals, u;
    int64_t h = -1;
    void open(const svy_work& w)
    {
        vals.assign(size_t(w.nv), 0.0);
        u.assign(size_t(w.K), 0.0);
    }
    void of(const svy_work& w, int64_t i)
    {
        if (!w.sparse) {
            w.densescore(i, u.data());
            return;
        }
        h = w.grp[size_t(i)];
        if (h >= 0) w.sparsescore(i, h, vals.data());
    }
    // acc += f * score
    void addto(const svy_work& w, double f, double* acc) const
    {
        if (!w.sparse) {
            for (int64_t e = 0; e < w.K; ++e) acc[e] += f * u[size_t(e)];
            return;
        }
        if (h < 0) return;
        for (int64_t j = 0; j < w.nv; ++j) acc[j * w.G + h] += f * vals[size_t(j)];
    }
};

// ---- pass 1 -------------------------------------------------------------------------------------

int postinit(svy_work& w, bool* allone)
{
    *allone = true;
    for (int64_t i = 0; i < w.n; ++i) {
        int64_t ps = w.pid[size_t(i)];
        double size = w.post.at(i, 1);
        if (size < 0) return 465;
        double& Np = w.postsize[ps];
        if (Np == 0) Np = size;
        else if (std::fabs(size - Np) / (size + 1) > 1e-7) return 464;
        w.posttotal[ps] += w.wt.p[i];
        if (w.wt.p[i] != 1.0) *allone = false;
    }
    return 0;
}

void pass1(svy_work& w)
{
    const int64_t v = w.v, G = w.G;
    for (int64_t i = 0; i < w.n; ++i) {
        double wi = w.wt.p[i];
        w.W += wi;
        int64_t c = w.grp[size_t(i)];
        if (c < 0) continue;
        if (wi == 0) w.Nzero += 1;
        else {
            w.Nsub += 1;
            w.obscount[c] += 1;
        }
        w.Wsub += wi;
        w.npop[c] += wi;
        const double* yi = w.Y.p + i * v;
        for (int64_t j = 0; j < v; ++j) w.total[size_t(j * G + c)] += wi * yi[j];
    }
}

int pass1_stdpost(svy_work& w)
{
    const int64_t v = w.v, G = w.G, vg = v * G;
    for (int64_t i = 0; i < w.n; ++i) {
        double wi = w.wt.p[i];
        double f = 1.0;
        int64_t p = w.haspost ? w.pid[size_t(i)] : 0;
        if (w.haspost) {
            double Wp = w.posttotal[p];
            f = Wp == 0 ? 0.0 : w.postscale * w.postsize[p] / Wp;
        }
        double ws = f * wi;
        w.W += ws;
        int64_t c = w.grp[size_t(i)];
        if (c < 0) continue;
        if (wi == 0) w.Nzero += 1;
        else {
            w.Nsub += 1;
            w.obscount[c] += 1;
        }
        int64_t s = w.hasstd ? w.sid[size_t(i)] : 0;
        if (w.hasstd) {
            double sw = w.stdm.at(i, 1);
            if (sw < 0) return 467;
            double& pi = w.stw(s, c);
            if (pi == 0) pi = sw;
            else if (std::fabs(sw - pi) / (sw + 1) > 1e-7) return 466;
            w.stp(s, c) += ws;
        }
        int64_t cell = p + s * w.P;
        if (w.haspost) w.postpop[size_t(cell * G + c)] += wi * w.postscale;
        w.Wsub += ws;
        w.npop[c] += ws;
        const double* yi = w.Y.p + i * v;
        for (int64_t j = 0; j < v; ++j) {
            int64_t e = j * G + c;
            w.total[size_t(e)] += f * wi * yi[j];
            if (w.hasstd) w.stdtotal[size_t(s * vg + e)] += f * wi * yi[j];
            if (w.haspost) w.posttot[size_t(cell * vg + e)] += wi * w.postscale * yi[j];
        }
    }
    return 0;
}

// Returns true when a Break interrupted it (nothing rescaled).
bool stdrescale(svy_work& w)
{
    const int64_t S = w.S, G = w.G;
    if (w.stdwithin != 0) {
        for (int64_t h = 0; h < G; ++h) {
            double sum = 0;
            for (int64_t s = 0; s < S; ++s) sum += w.stw(s, h);
            for (int64_t s = 0; s < S; ++s) w.stw(s, h) = sum == 0 ? 1.0 : w.stw(s, h) / sum;
        }
        return false;
    }
    if (breakpoll()) return true;
    double sum = 0;
    for (int64_t e = 0; e < S * G; ++e) sum += w.stdweight[e];
    for (int64_t e = 0; e < S * G; ++e) w.stdweight[e] = sum == 0 ? 1.0 : w.stdweight[e] / sum;
    return false;
}

void fix_N(svy_work& w)
{
    for (int64_t h = 0; h < w.G; ++h)
        if (w.npop[h] == 0) w.errcode[h] = 3;
    for (int64_t j = 1; j < w.nv; ++j)
        for (int64_t h = 0; h < w.G; ++h) {
            w.obscount[j * w.G + h] = w.obscount[h];
            w.npop[j * w.G + h] = w.npop[h];
            w.errcode[j * w.G + h] = w.errcode[h];
        }
}

void fix_b(svy_work& w)
{
    const int64_t G = w.G;
    for (int64_t j = 0; j < w.nv; ++j)
        for (int64_t h = 0; h < G; ++h) {
            int64_t e = j * G + h;
            double est = 0;
            if (w.kind == 1) {
                est = w.total[size_t(e)];
            } else if (w.kind == 2 && !w.hasstd) {
                est = w.npop[e] == 0 ? 0.0 : w.total[size_t(e)] / w.npop[e];
            } else if (w.kind == 2) {
                for (int64_t s = 0; s < w.S; ++s) {
                    double M = w.stp(s, h);
                    if (M != 0) est += w.stw(s, h) * w.stt(s, e) / M;
                }
            } else if (!w.hasstd) {
                double Tx = w.total[size_t((2 * j + 1) * G + h)], Ty = w.total[size_t(2 * j * G + h)];
                if (Tx == 0) {
                    if (w.errcode[e] == 0) w.errcode[e] = 4;
                } else {
                    est = Ty / Tx;
                }
            } else {
                for (int64_t s = 0; s < w.S; ++s) {
                    double Tx = w.stt(s, (2 * j + 1) * G + h), Ty = w.stt(s, 2 * j * G + h);
                    if (Tx != 0) est += w.stw(s, h) * Ty / Tx;
                }
            }
            w.b[e] = est;
        }
}

void totalscore(svy_work& w)
{
    rowscore sc;
    sc.open(w);
    std::fill(w.meanscore.begin(), w.meanscore.end(), 0.0);
    for (int64_t i = 0; i < w.n; ++i) {
        double wi = w.wmean(i);
        if (wi == 0) continue;
        sc.of(w, i);
        sc.addto(w, wi, w.meanscore.data());
    }
    for (double& x : w.meanscore) x = w.W == 0 ? 0.0 : x / w.W;
}

// ---- simple-random-sampling matrices ------------------------------------------------------------

struct srs_acc {
    std::vector<double> a, t;
    void open(const svy_work& w)
    {
        a.assign(size_t(w.K), 0.0);
        t.assign(size_t(w.K), 0.0);
    }
};

// One row of a contributing first-stage stratum, pass-2 weight wi != 0.
void var_srs(svy_work& w, srs_acc& acc, double wi, const rowscore& sc, int64_t g)
{
    const int64_t K = w.K, G = w.G;
    if (w.kind == 1) {
        // Vsrs: w'(W u - T)(W u - T)'; Vsrssub: w'(N u - t)(N u - t)' with t the row group's totals
        std::fill(acc.a.begin(), acc.a.end(), 0.0);
        sc.addto(w, w.W, acc.a.data());
        for (int64_t e = 0; e < K; ++e) acc.a[size_t(e)] -= w.total[size_t(e)];
        w.sb.push(wi, acc.a.data(), nullptr);
        if (g < 0) return;
        double N = w.npop[g];
        std::fill(acc.t.begin(), acc.t.end(), 0.0);
        sc.addto(w, N, acc.t.data());
        for (int64_t j = 0; j < w.nv; ++j) acc.t[size_t(j * G + g)] -= w.total[size_t(j * G + g)];
        w.ssb.push(wi, acc.t.data(), nullptr);
        return;
    }
    if (!w.sparse) {
        w.sb.push(wi, sc.u.data(), nullptr);
        return;
    }
    if (sc.h < 0 || !(wi > 0)) return;
    for (int64_t j = 0; j < w.nv; ++j) {
        double f = wi * sc.vals[size_t(j)];
        if (f == 0) continue;
        double* row = w.Vsrs + (j * G + sc.h) * K;
        for (int64_t jj = j; jj < w.nv; ++jj) row[jj * G + sc.h] += f * sc.vals[size_t(jj)];
    }
}

// ---- pass 2 -------------------------------------------------------------------------------------

// Per-group running means and co-moments of the rows of one stratum, for stages whose units are
// rows: the stratum's sum of centred outer products comes from them exactly centred.
struct groupmoments {
    int64_t G = 0, nv = 0;
    std::vector<double> cnt, mean, com, d;
    std::vector<int64_t> seen;
    double zeros = 0;   // units with a zero vector
    void open(int64_t g, int64_t k)
    {
        G = g;
        nv = k;
        cnt.assign(size_t(G), 0.0);
        mean.assign(size_t(G * nv), 0.0);
        com.assign(size_t(G * nv * nv), 0.0);
        d.assign(size_t(nv), 0.0);
    }
    void reset()
    {
        for (int64_t h : seen) {
            cnt[size_t(h)] = 0;
            std::fill(mean.begin() + h * nv, mean.begin() + (h + 1) * nv, 0.0);
            std::fill(com.begin() + h * nv * nv, com.begin() + (h + 1) * nv * nv, 0.0);
        }
        seen.clear();
        zeros = 0;
    }
    // One unit whose vector is f * vals in group h.
    void add(int64_t h, double f, const double* vals)
    {
        if (cnt[size_t(h)] == 0) seen.push_back(h);
        double n1 = cnt[size_t(h)] += 1;
        double* mu = mean.data() + h * nv;
        double* C = com.data() + h * nv * nv;
        for (int64_t j = 0; j < nv; ++j) d[size_t(j)] = f * vals[j] - mu[j];
        double r = (n1 - 1) / n1;
        for (int64_t j = 0; j < nv; ++j) {
            double x = r * d[size_t(j)];
            if (x == 0) continue;
            for (int64_t jj = j; jj < nv; ++jj) C[j * nv + jj] += x * d[size_t(jj)];
        }
        for (int64_t j = 0; j < nv; ++j) mu[j] += d[size_t(j)] / n1;
    }
    // Adds fac * sum over units of (z - B/m)(z - B/m)' to the upper triangle of the k x k A,
    // B the sum of the units' vectors and m the units counted for the stratum.
    void addto(double fac, double m, double* A, int64_t K) const
    {
        if (!(fac > 0)) return;
        double mv = zeros;
        for (int64_t h : seen) mv += cnt[size_t(h)];
        double kappa = (2 * m - mv) / (m * m);
        for (int64_t h : seen) {
            const double nh = cnt[size_t(h)];
            const double* mu = mean.data() + h * nv;
            const double* C = com.data() + h * nv * nv;
            for (int64_t h2 : seen) {
                const double n2 = cnt[size_t(h2)];
                const double* mu2 = mean.data() + h2 * nv;
                for (int64_t j = 0; j < nv; ++j) {
                    int64_t e = j * G + h;
                    double* row = A + e * K;
                    for (int64_t j2 = 0; j2 < nv; ++j2) {
                        int64_t e2 = j2 * G + h2;
                        if (e2 < e) continue;
                        double x;
                        if (h == h2) {
                            int64_t a = std::min(j, j2), b = std::max(j, j2);
                            x = C[a * nv + b] + nh * mu[j] * mu[j2] * (1 - kappa * nh);
                        } else {
                            x = -kappa * nh * mu[j] * n2 * mu2[j2];
                        }
                        row[e2] += fac * x;
                    }
                }
            }
        }
    }
};

// One stage: strata and units found as runs, centred unit totals added to Vwork. Returns a
// status (0, 1 Break, 460, 461, 462).
int pass2(svy_work& w, int64_t s, int64_t laststr, int64_t lastunit, const std::vector<int64_t>& parent,
          std::vector<int64_t>& next)
{
    const int64_t n = w.n, K = w.K;
    const bool stratified = s <= laststr;
    const bool hasunit = s <= lastunit;
    const bool fpcapplies = w.fpc.has() && w.fpc.cols > s;
    const bool writenext = hasunit && s < w.L - 1;
    const bool srs = s == 0 && w.wantsrs;
    std::fill(w.Vwork.begin(), w.Vwork.end(), 0.0);
    w.vb.open(K, w.Vwork.data());
    std::vector<double> B(static_cast<size_t>(K)), z(static_cast<size_t>(K)), bbar(static_cast<size_t>(K));
    rowscore sc;
    sc.open(w);
    srs_acc acc;
    acc.open(w);
    groupmoments gm;
    const bool moments = w.sparse && !hasunit;
    if (moments) gm.open(w.G, w.nv);
    int64_t serial = 0;

    auto sameunit = [&](int64_t a, int64_t b) { return w.units.at(a, s) == w.units.at(b, s); };
    auto skipped = [&](int64_t i) {
        int64_t g = w.grp[size_t(i)];
        return g >= 0 && w.npop[g] == 0;
    };

    int64_t r0 = 0;
    while (r0 < n) {
        const int64_t r1 = bestim::stratumend(w.strata, stratified, s, parent, r0, n);
        const bool wholesample = !stratified && s == 0;
        // Stratified stages without units count only rows that carry weight; the others every row.
        const bool countall = !stratified;
        double f = 0;
        if (fpcapplies) {
            f = w.fpc.at(r0, s);
            if (f < 0) return 460;
        }
        bool empty = true;
        double erows = 0, eweight = 0, m = 0;
        std::fill(B.begin(), B.end(), 0.0);
        const bool nosweep = wholesample && !hasunit && !w.stratumfactor && !fpcapplies;
        const bool needB = !wholesample || w.stratumfactor;
        if (nosweep) {
            m = static_cast<double>(n);
            empty = w.Wsub == 0;
        } else {
            for (int64_t i = r0; i < r1; ++i) {
                if (fpcapplies) {
                    double fi = w.fpc.at(i, s);
                    if (!bestim::fpcagrees(f, fi)) return 461;
                }
                double wi = w.wprime(i);
                if (empty) {
                    if (w.grp[size_t(i)] >= 0 && wi != 0) empty = false;
                    else {
                        erows += 1;
                        eweight += wi;
                    }
                }
                if (needB && wi != 0) {
                    sc.of(w, i);
                    sc.addto(w, wi, B.data());
                }
                if (hasunit) {
                    if (i == r0 || !sameunit(i - 1, i)) {
                        m += 1;
                        if (i != r0) ++serial;
                    }
                    if (writenext) next[size_t(i)] = serial;
                } else if (countall || wi != 0) {
                    m += 1;
                }
            }
            if (hasunit) ++serial;
        }
        if (breakpoll()) return 1;
        if (bestim::stratumcounts(w, s, r0, r1, empty, m, f, nosweep, erows, eweight)) {
            if (m >= 2) {
                if (needB)
                    for (int64_t j = 0; j < K; ++j) bbar[size_t(j)] = B[size_t(j)] / m;
                else
                    for (int64_t j = 0; j < K; ++j) bbar[size_t(j)] = w.meanscore[size_t(j)] * w.W / m;
            }
            const double* centre = m >= 2 ? bbar.data() : w.meanscore.data();
            double fac;
            if (!w.stratumfactor) {
                fac = m >= 2 ? m / (m - 1) : 1.0;
            } else {
                double w0 = w.wt.p[r0];
                fac = w0 == 1 && m > 1 ? (m - 1) / m : w0;
            }
            fac *= w.fpcprod[size_t(r0)];
            if (int rc = bestim::fpcfactor(fpcapplies, m, f, fac)) return rc;
            const bool usemoments = moments && m >= 2;
            if (usemoments) gm.reset();
            int64_t i = r0;
            while (i < r1) {
                if (hasunit) {
                    int64_t e = i + 1;
                    while (e < r1 && sameunit(i, e)) ++e;
                    std::fill(z.begin(), z.end(), 0.0);
                    for (int64_t r = i; r < e; ++r) {
                        if (skipped(r)) continue;
                        if (s < w.L - 1) w.fpcprod[size_t(r)] *= f;
                        double wi = w.wprime(r);
                        if (wi == 0) continue;
                        sc.of(w, r);
                        sc.addto(w, wi, z.data());
                        if (srs) var_srs(w, acc, wi, sc, w.grp[size_t(r)]);
                    }
                    w.vb.push(fac, z.data(), centre);
                    i = e;
                    continue;
                }
                double wi = w.wprime(i);
                if (skipped(i) || (!countall && wi == 0)) {
                    ++i;
                    continue;
                }
                int64_t g = w.grp[size_t(i)];
                if (wi != 0) {
                    sc.of(w, i);
                    if (srs) var_srs(w, acc, wi, sc, g);
                }
                if (usemoments) {
                    if (wi != 0 && g >= 0) gm.add(g, wi, sc.vals.data());
                    else gm.zeros += 1;
                } else {
                    std::fill(z.begin(), z.end(), 0.0);
                    if (wi != 0) sc.addto(w, wi, z.data());
                    w.vb.push(fac, z.data(), centre);
                }
                ++i;
            }
            if (usemoments) gm.addto(fac, m, w.Vwork.data(), K);
        }
        r0 = r1;
    }
    w.vb.flush();
    if (srs) {
        w.sb.flush();
        w.ssb.flush();
    }
    return 0;
}

void fix_var(svy_work& w)
{
    const int64_t K = w.K, G = w.G;
    const bool all = w.singleunit == 0 && w.singleton;
    auto flagged = [&](int64_t e) { return all || w.errcode[e] != 0; };
    if (w.wantsrs) {
        double d = static_cast<double>(w.n) - 1 - w.Nzero;
        for (int64_t e = 0; e < K; ++e) {
            int64_t h = e % G;
            double c = G == 1 ? w.Nsub : w.obscount[h];
            double p = G == 1 ? w.Wsub : w.npop[h];
            bool few = c - 1 < 1;
            double* rs = w.Vsrs + e * K;
            double* rss = w.Vsrssub + e * K;
            for (int64_t f = e; f < K; ++f) {
                if (w.kind == 1) {
                    double dv = w.W * d;
                    rs[f] = dv == 0 ? 0.0 : rs[f] / dv;
                    rss[f] = few ? 0.0 : rss[f] / (p * (c - 1));
                } else {
                    rss[f] = few ? 0.0 : p * rs[f] / (c - 1);
                    rs[f] = d == 0 ? 0.0 : rs[f] * w.W / d;
                }
                if (!std::isfinite(rs[f])) rs[f] = 0;
                if (!std::isfinite(rss[f])) rss[f] = 0;
            }
        }
    }
    for (int64_t e = 0; e < K; ++e) {
        if (!flagged(e)) continue;
        for (int64_t f = 0; f < K; ++f) {
            int64_t a = std::min(e, f), b = std::max(e, f);
            w.V[a * K + b] = 0;
            if (w.wantsrs) {
                w.Vsrs[a * K + b] = 0;
                w.Vsrssub[a * K + b] = 0;
            }
        }
    }
    bestim::mirror(w.V, K);
    if (w.wantsrs) {
        bestim::mirror(w.Vsrs, K);
        bestim::mirror(w.Vsrssub, K);
    }
}

// The call after the checks of step 2; returns with m_xrc set on failure.
void run()
{
    svy_work w;
    lumo_matrix* bx = arg(0);
    lumo_matrix* Vx = arg(1);
    lumo_matrix* Vsrsx = arg(2);
    lumo_matrix* Vsubx = arg(3);
    lumo_matrix* infox = arg(4);
    lumo_matrix* ecx = arg(5);
    lumo_matrix* ocx = arg(6);
    lumo_matrix* npx = arg(7);
    lumo_matrix* psizex = arg(8);
    lumo_matrix* ptotx = arg(9);
    lumo_matrix* swx = arg(10);
    lumo_matrix* spx = arg(11);
    lumo_matrix* nstrx = arg(12);
    lumo_matrix* nsingx = arg(13);
    lumo_matrix* ncertx = arg(14);
    lumo_matrix* kindx = arg(15);
    lumo_matrix* Yx = arg(16);
    lumo_matrix* samplex = arg(17);
    lumo_matrix* groupx = arg(18);
    lumo_matrix* stdx = arg(19);
    lumo_matrix* withinx = arg(20);
    lumo_matrix* wtx = arg(21);
    lumo_matrix* Lx = arg(22);
    lumo_matrix* fpcx = arg(23);
    lumo_matrix* strx = arg(24);
    lumo_matrix* unitx = arg(25);
    lumo_matrix* postx = arg(26);
    lumo_matrix* singx = arg(27);
    lumo_matrix* sfx = arg(28);

    m_xrc = 0;
    if (intarg(singx, &w.singleunit) || w.singleunit < 0 || w.singleunit > 3 ||
        rdata(singx)[0] != static_cast<double>(w.singleunit)) {
        fail(3300);
        return;
    }
    {
        double k = rdata(kindx)[0];
        if (!(k >= 1 && k < 4)) {
            fail(198);
            return;
        }
        w.kind = static_cast<int64_t>(k);
    }
    w.n = Yx->rows;
    w.v = Yx->cols;
    if (w.n == 0) {
        fail(2000);
        return;
    }
    if (w.v == 0) {
        fail(100);
        return;
    }
    // Ratios come in pairs of columns: an odd count would leave a numerator without denominator.
    if (w.kind == 3 && w.v % 2 != 0) {
        fail(3200);
        return;
    }
    w.hassample = samplex->rows > 0;
    if (w.hassample && (samplex->rows != w.n || samplex->cols != 1)) {
        fail(3200);
        return;
    }
    w.sample = samplex;
    if (groupx->rows != w.n || groupx->cols != 1) {
        fail(3200);
        return;
    }
    rowsrc group;
    group.open(groupx);
    bool below = false;
    w.G = ids(group, 0, w.grp, &below);
    if (w.G < 1) {
        fail(2000);
        return;
    }
    w.nv = w.kind == 3 ? w.v / 2 : w.v;
    w.K = w.G * w.nv;
    const int64_t K = w.K;
    if (remake(bx, 1, K) || remake(ecx, 1, K) || remake(ocx, 1, K) || remake(npx, 1, K)) return;
    w.b = rdata(bx);
    w.errcode = rdata(ecx);
    w.obscount = rdata(ocx);
    w.npop = rdata(npx);
    w.total.assign(size_t(w.v * w.G), 0.0);
    w.wantsrs = Vsrsx->rows > 0;
    w.wantV = Vx->rows > 0 || w.wantsrs;
    if (w.wantsrs) {
        if (remake(Vsrsx, K, K) || remake(Vsubx, K, K)) return;
        w.Vsrs = rdata(Vsrsx);
        w.Vsrssub = rdata(Vsubx);
    }
    if (w.wantV) {
        if (remake(Vx, K, K)) return;
        w.V = rdata(Vx);
        w.Vwork.assign(size_t(K * K), 0.0);
    }
    w.hasstd = stdx->rows > 0;
    if (w.hasstd) {
        if (stdx->rows != w.n || stdx->cols != 2) {
            fail(3200);
            return;
        }
        w.stdm.open(stdx);
        w.S = ids(w.stdm, 0, w.sid, &below);
        if (below) {
            fail(3300);
            return;
        }
        w.stdwithin = std::trunc(rdata(withinx)[0]) != 0;
        w.stdtotal.assign(size_t(w.S * w.v * w.G), 0.0);
        if (remake(swx, w.S, w.G) || remake(spx, w.S, w.G)) return;
        w.stdweight = rdata(swx);
        w.stdpop = rdata(spx);
    }
    if (wtx->rows != w.n || wtx->cols != 1) {
        fail(3200);
        return;
    }
    if (bestim::designargs(w, Lx, strx, unitx, fpcx)) return;
    w.Y.open(Yx);
    w.wt.open(wtx);
    bestim::opendesign(w, strx, unitx, fpcx);
    w.fpcprod.assign(size_t(w.n), 1.0);
    if (w.wantV && bestim::stageoutputs(w, nstrx, nsingx, ncertx, K)) return;
    w.haspost = postx->rows > 0;
    if (w.haspost) {
        if (postx->rows != w.n || postx->cols != 2) {
            fail(3200);
            return;
        }
        w.post.open(postx);
        w.P = ids(w.post, 0, w.pid, &below);
        if (below) {
            fail(3300);
            return;
        }
        if (remake(psizex, 1, w.P) || remake(ptotx, 1, w.P)) return;
        w.postsize = rdata(psizex);
        w.posttotal = rdata(ptotx);
        int64_t cells = w.P * (w.hasstd ? w.S : 1);
        w.posttot.assign(size_t(cells * w.v * w.G), 0.0);
        w.postpop.assign(size_t(cells * w.G), 0.0);
    }
    {
        double sf = rdata(sfx)[0];
        w.stratumfactor = sf != 0 && !std::isnan(sf) && !is_missing(sf);
        if (w.stratumfactor && w.kind != 1) {
            fail(198);
            return;
        }
    }
    if (remake(infox, 1, 10)) return;
    w.sparse = !w.haspost;

    if (w.haspost) {
        bool allone = true;
        if (int rc = postinit(w, &allone)) {
            fail(rc);
            return;
        }
        if (breakpoll()) return;
        if (allone) {
            double sum = 0;
            for (int64_t p = 0; p < w.P; ++p) sum += w.postsize[p];
            w.postscale = sum / static_cast<double>(w.n);
            for (int64_t p = 0; p < w.P; ++p) w.posttotal[p] *= w.postscale;
        }
    }
    if (!w.hasstd && !w.haspost) {
        pass1(w);
    } else if (int rc = pass1_stdpost(w)) {
        fail(rc);
        return;
    }
    if (breakpoll()) return;
    bool broke = w.hasstd && stdrescale(w);
    fix_N(w);

    double* info = rdata(infox);
    if (w.wantV && !broke) {
        if (w.wantsrs) {
            w.sb.open(K, w.Vsrs);
            w.ssb.open(K, w.Vsrssub);
        }
        if (w.singleunit == 3 || !w.strata.has()) {
            totalscore(w);
            if (breakpoll()) return;
        }
        if (int rc = bestim::walkstages(w, K * K, pass2)) {
            if (rc > 0) fail(rc);
            return;
        }
        fix_var(w);
    }
    fix_b(w);
    if (broke) {
        fail(1);
        return;
    }
    if (w.wantV) {
        info[0] = static_cast<double>(w.n) - w.Nempty;
        info[2] = w.strata1;
        info[3] = w.units1;
        info[4] = w.W - w.Wempty;
        info[8] = w.singleton ? 1 : 0;
        info[9] = w.nempty;
    } else {
        info[0] = static_cast<double>(w.n);
        info[4] = w.W;
    }
    info[1] = static_cast<double>(w.G);
    info[5] = w.Nsub;
    info[6] = w.Wsub;
    info[7] = w.census1 ? 1 : 0;
}

}  // namespace

void bi_svy(int argc)
{
    (void)argc;
    using bicore::aview;
    using bicore::not1x1;
    using bicore::notmat;
    using bicore::notrealx;
    m_xeqerrid = "_svy()";
    if (breakpoll()) return;
    for (int a = 0; a < nargs; ++a) {
        lumo_matrix* x = arg(a);
        const bool anyx = (a >= 16 && a <= 19) || a == 21 || (a >= 23 && a <= 26);
        if (notmat(x) || (!anyx && aview(x)) || notrealx(x)) return;
        if ((a == 15 || a == 20 || a == 22 || a == 27 || a == 28) && not1x1(x)) return;
        if (a == 21 && x->cols != 1 && fail(3203)) return;
    }
    try {
        run();
    } catch (const std::bad_alloc&) {
        m_xrc = 3900;
    }
    if (m_xrc) return;
    bicore::finishvoid(nargs);
}
