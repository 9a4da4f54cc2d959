// stats/linear/qreg.cpp: the _qreg command: quantile (weighted least absolute deviation)
// regression by simplex steps over basic solutions, leaving r() and the old numbered results
// for the driving ado-file.
//
// The fit keeps k observations exactly fitted (the basis), its matrix factorised as A P = L U
// with only the rows from an exchanged position on refactorised. Residuals, signs, slopes and
// the line search's candidates live in work variables of the dataset (single precision where
// they are floats), so the sample is bounded only by the data area. Each iteration makes three
// passes over the observations: slopes, line search, residual update.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "stats/linear/linear.h"

namespace {

constexpr int qreg_lastest = 15;
constexpr double big_step = 1e38;

// The _qreg fields of a fit beside the shared options record.
struct qreg_options {
    ml_problem pb;
    double q = 0.5;
    double accuracy = 1e-10;
    double tolerance = 0;   // accuracy times the initial objective once the fit starts
    double objective = 0;
    unsigned char convcode = 0;
};

// Raw access to work variables of known storage type: the passes read and write them
// through these without a per-element type switch.
inline float fget(const var_cursor& c, int j)
{
    float f;
    std::memcpy(&f, c.at(j), 4);
    return f;
}
inline void fput(const var_cursor& c, int j, float f) { std::memcpy(c.at(j), &f, 4); }
inline int32_t lget(const var_cursor& c, int j)
{
    int32_t n;
    std::memcpy(&n, c.at(j), 4);
    return n;
}
inline void lput(const var_cursor& c, int j, int32_t n) { std::memcpy(c.at(j), &n, 4); }
inline double dget(const var_cursor& c, int j)
{
    double d;
    std::memcpy(&d, c.at(j), 8);
    return d;
}

// One fit: the work arrays (1-based, matsize long), the data cursors and the work variables.
struct qfit {
    qreg_options* o = nullptr;
    int k = 0, ms = 0;
    bool cons = false, weighted = false;
    double* A = nullptr;   // factorised basis, element (l, j) at (l - 1) + (j - 1) * ms
    int* basis = nullptr;  // B_1..B_k
    int* perm = nullptr;   // pivot column of each row
    double *yB = nullptr, *b = nullptr, *d = nullptr, *z = nullptr;
    int scan = 0;          // the last observation examined by the initial row scan

    var_cursor mark{}, wt{}, y{};
    std::vector<var_cursor> x;   // regressors 1..k - cons (index 0 unused)
    int rvar = 0, svar = 0, vvar = 0, ovar = 0;
    var_cursor rc{}, sc{}, vc{}, oc{};

    // Regressors far from zero beside their spread (ml_problem::centre_fit): the fit runs on
    // (x - cm) / cs, cs a power of two, and its coefficients are moved back at the end; else
    // cm 0 and cs 1 and the values are read as they are.
    bool centred = false;
    std::vector<double> cm, cs;   // 1..k - cons (index 0 unused)

    double& F(int l, int j) const { return A[(l - 1) + static_cast<size_t>(j - 1) * ms]; }
    double xv(int i, int j) const
    {
        const double v = nxget(x[j].type, x[j].at(i));
        return centred ? (v - cm[static_cast<size_t>(j)]) / cs[static_cast<size_t>(j)] : v;
    }
    bool in_sample(int i) const { return *mark.at(i) == 1; }
    double w(int i) const { return weighted ? dget(wt, i) : 1.0; }
    double yv(int i) const { return nxget(y.type, y.at(i)); }
    // x_ij, the constant column 1.
    double golook(int i, int j) const
    {
        if (cons && j == k) return 1.0;
        return xv(i, j);
    }
    // x_i'v for a coefficient-indexed vector v.
    double iprod(int i, const double* v) const
    {
        double s = cons ? v[k] : 0.0;
        const int nx = cons ? k - 1 : k;
        for (int j = 1; j <= nx; ++j) s += xv(i, j) * v[j];
        return s;
    }
    double psi(int s) const { return s > 0 ? 2 * o->q : s < 0 ? 2 * (o->q - 1) : 0.0; }
};


// Builds and factorises rows p0..k of the basis matrix. Initial mode (1) takes the next
// sample observations in data order after the last one examined; exchange mode (0) takes the
// observation recorded at each position, and when its row finds no pivot above tol, the
// following sample observations, recording the one used. The last observation used, or -1
// when the observations run out.
int qrupdate(qfit& f, int p0, int initial, double tol)
{
    const int k = f.k;
    int* perm = f.perm;
    int last = 0;
    for (int l = p0; l <= k; ++l) {
        int i = initial ? f.scan : f.basis[l] - 1;
        bool first_try = !initial;
        int piv = 0;
        for (;;) {
            if (first_try) {
                i = f.basis[l];
                first_try = false;
            } else {
                do ++i;
                while (i <= nobs && !f.in_sample(i));
                if (i > nobs) {
                    if (initial) f.scan = nobs;
                    return -1;
                }
            }
            const double wi = f.w(i);
            for (int j = 1; j <= k; ++j) f.F(l, j) = wi * f.golook(i, j);
            for (int m = 1; m < l; ++m) {
                const double h = f.F(l, perm[m]);
                if (h == 0) continue;
                for (int n = m + 1; n <= k; ++n) f.F(l, perm[n]) -= h * f.F(m, perm[n]);
            }
            piv = l;
            double best = std::fabs(f.F(l, perm[l]));
            for (int p = l + 1; p <= k; ++p) {
                const double a = std::fabs(f.F(l, perm[p]));
                if (a > best) {
                    best = a;
                    piv = p;
                }
            }
            if (best > tol) break;
        }
        if (initial) f.scan = i;
        std::swap(perm[piv], perm[l]);
        f.basis[l] = i;
        const double p = f.F(l, perm[l]);
        for (int n = l + 1; n <= k; ++n) f.F(l, perm[n]) /= p;
        last = i;
    }
    return last;
}

// Solves A x = rhs (x by coefficient) when rhs_1..rhs_nz are zero; nz + 1.
int calbet(const qfit& f, int nz, double* x, const double* rhs)
{
    const int k = f.k;
    const int* perm = f.perm;
    for (int l = 1; l <= nz; ++l) x[perm[l]] = 0;
    for (int l = nz + 1; l <= k; ++l) {
        double s = rhs[l];
        for (int m = nz + 1; m < l; ++m) s -= f.F(l, perm[m]) * x[perm[m]];
        x[perm[l]] = s / f.F(l, perm[l]);
    }
    for (int l = k - 1; l >= 1; --l) {
        double s = x[perm[l]];
        for (int n = l + 1; n <= k; ++n) s -= f.F(l, perm[n]) * x[perm[n]];
        x[perm[l]] = s;
    }
    return nz + 1;
}

// Solves A'z = d (z by basis position).
void luset(const qfit& f, double* z, const double* d)
{
    const int k = f.k;
    const int* perm = f.perm;
    for (int l = 1; l <= k; ++l) {
        double s = d[perm[l]];
        for (int m = 1; m < l; ++m) s -= f.F(m, perm[l]) * z[m];
        z[l] = s;
    }
    for (int l = k; l >= 1; --l) {
        double s = z[l];
        for (int n = l + 1; n <= k; ++n) s -= f.F(n, perm[l]) * z[n];
        z[l] = s / f.F(l, perm[l]);
    }
}

// b from the current basis: the fit through its k observations.
void basis_solution(qfit& f)
{
    for (int l = 1; l <= f.k; ++l) f.yB[l] = f.w(f.basis[l]) * f.yv(f.basis[l]);
    calbet(f, 0, f.b, f.yB);
    for (int l = 1; l <= f.k; ++l) f.yB[l] = 0;
}

// d += c * x_i.
void addrow(qfit& f, int i, double c)
{
    if (c == 0) return;
    for (int j = 1; j <= f.k; ++j) f.d[j] += c * f.golook(i, j);
}

// The initial basic solution: residuals, signs, objective, d and the working tolerance.
int quant1a(qfit& f)
{
    const int k = f.k;
    if (k > matsize) return error(908);
    f.rvar = addwrkvar(nx_float, 1);
    f.svar = addwrkvar(nx_long, 0);
    f.vvar = addwrkvar(nx_float, 0);
    f.ovar = addwrkvar(nx_long, 0);
    for (int v : {f.rvar, f.svar, f.vvar, f.ovar})
        if (v < 0) return -v;
    // Cursors after the variables exist: adding them may move the data area.
    f.mark = varcursor(fastaccess0);
    if (f.weighted) f.wt = varcursor(fastaccess2);
    f.y = varcursor(varlist_vr[0]);
    f.x.assign(static_cast<size_t>(k) + 1, var_cursor{});
    const int nx = k - (f.cons ? 1 : 0);
    for (int j = 1; j <= nx; ++j) f.x[j] = varcursor(varlist_vr[j]);
    f.centred = f.o->pb.centre_fit && f.cons && nx > 0;
    if (f.centred) {
        // about the reduction's means, in units of a power of two near the spread (exact scaling)
        f.cm.assign(static_cast<size_t>(k) + 1, 0.0);
        f.cs.assign(static_cast<size_t>(k) + 1, 1.0);
        for (int j = 1; j <= nx; ++j) {
            const double m = j - 1 < static_cast<int>(f.o->pb.means.size()) ? f.o->pb.means[static_cast<size_t>(j - 1)] : 0;
            compsum ss;
            double n = 0;
            for (int i = nobs1; i <= nobs2; ++i) {
                if (!f.in_sample(i)) continue;
                const double d = nxget(f.x[j].type, f.x[j].at(i)) - m;
                ss.add(d * d);
                n += 1;
            }
            const double sd = n > 0 ? std::sqrt(ss.value() / n) : 0;
            f.cm[static_cast<size_t>(j)] = m;
            f.cs[static_cast<size_t>(j)] = centring_unit(sd);
        }
        if (poll_break()) return 1;
    }
    f.rc = varcursor(f.rvar);
    f.sc = varcursor(f.svar);
    f.vc = varcursor(f.vvar);
    f.oc = varcursor(f.ovar);

    qreg_options& o = *f.o;
    o.convcode = 0;
    for (int j = 1; j <= k; ++j) {
        f.d[j] = 0;
        f.perm[j] = j;
        f.basis[j] = 0;
    }
    f.scan = 0;
    if (qrupdate(f, 1, 1, o.accuracy) < 0) return error(2001);
    basis_solution(f);

    double F = 0;
    for (int i = nobs1; i <= nobs2; ++i) {
        if (poll_break()) return 1;
        if (!f.in_sample(i)) continue;
        const float r = static_cast<float>(f.yv(i) - f.iprod(i, f.b));
        fput(f.rc, i, r);
        const int s = r < 0 ? -1 : 1;
        lput(f.sc, i, s);
        F += f.w(i) * r * f.psi(s);
    }
    o.objective = F;
    for (int l = 1; l <= k; ++l) lput(f.sc, f.basis[l], 0);
    for (int i = nobs1; i <= nobs2; ++i) {
        if (poll_break()) return 1;
        if (!f.in_sample(i)) continue;
        const int s = lget(f.sc, i);
        if (s) addrow(f, i, f.w(i) * f.psi(s));
    }
    o.tolerance = o.accuracy * F;
    return 0;
}

void show_iteration(int it, double F)
{
    char head[64];
    std::snprintf(head, sizeof head, "Iteration %2d: sum of abs. weighted deviations = ", it);
    // The text at the text level (outlev_result), the value at the result level (outlev_proc).
    {
        outlev_guard lev(outlev_result);
        spout21(head);
    }
    {
        outlev_guard lev(outlev_proc);
        reforms("%10.0g", F);
    }
    newline();
}

// The coefficients, five to a line, and one more newline. The Break flag.
int show_trace(const qfit& f)
{
    outlev_guard lev(outlev_result);
    for (int j = 1; j <= f.k; ++j) {
        spout21((j - 1) % 5 == 0 ? "            " : "  ");
        reforms("%9.0g", f.b[j]);
        if (j % 5 == 0) newline();
        if (poll_break()) return stopflag;
    }
    newline();
    return 0;
}

// The line search's candidate list: breakpoints (step, observation) at positions 1..n, with an
// indexed heap over the positions so that the entry with the largest step (the first
// position among equal steps) is found without a scan; the list can hold a good part of the
// sample early in a fit. Removing an entry moves the last one into its place.
class candidates {
public:
    void clear()
    {
        t_.assign(1, 0.0f);
        obs_.assign(1, 0);
        slot_.assign(1, 0);
        heap_.clear();
    }
    int size() const { return static_cast<int>(heap_.size()); }
    float step(int p) const { return t_[static_cast<size_t>(p)]; }
    int obs(int p) const { return obs_[static_cast<size_t>(p)]; }
    void append(float t, int i)
    {
        t_.push_back(t);
        obs_.push_back(i);
        slot_.push_back(static_cast<int>(heap_.size()));
        heap_.push_back(static_cast<int>(t_.size()) - 1);
        up(heap_.size() - 1);
    }
    // The position of the largest step, 0 when the list is empty.
    int top() const { return heap_.empty() ? 0 : heap_[0]; }
    // Entry p becomes (t, i).
    void replace(int p, float t, int i)
    {
        const float old = t_[static_cast<size_t>(p)];
        t_[static_cast<size_t>(p)] = t;
        obs_[static_cast<size_t>(p)] = i;
        const size_t h = static_cast<size_t>(slot_[static_cast<size_t>(p)]);
        if (t > old) up(h);
        else down(h);
    }
    void remove(int p)
    {
        const size_t n = t_.size() - 1;
        take_out(static_cast<size_t>(slot_[static_cast<size_t>(p)]));
        if (static_cast<size_t>(p) != n) {
            // The last entry moves to position p: same step, earlier position.
            t_[static_cast<size_t>(p)] = t_[n];
            obs_[static_cast<size_t>(p)] = obs_[n];
            const size_t h = static_cast<size_t>(slot_[n]);
            heap_[h] = p;
            slot_[static_cast<size_t>(p)] = static_cast<int>(h);
            up(h);
        }
        t_.pop_back();
        obs_.pop_back();
        slot_.pop_back();
    }

private:
    std::vector<float> t_;
    std::vector<int32_t> obs_, slot_, heap_;
    // Whether position a comes before position b: a larger step, or an equal one earlier.
    bool before(int a, int b) const
    {
        const float ta = t_[static_cast<size_t>(a)], tb = t_[static_cast<size_t>(b)];
        return ta > tb || (ta == tb && a < b);
    }
    void place(size_t h, int p)
    {
        heap_[h] = p;
        slot_[static_cast<size_t>(p)] = static_cast<int>(h);
    }
    void up(size_t h)
    {
        const int p = heap_[h];
        while (h > 0) {
            const size_t parent = (h - 1) / 2;
            if (!before(p, heap_[parent])) break;
            place(h, heap_[parent]);
            h = parent;
        }
        place(h, p);
    }
    void down(size_t h)
    {
        const int p = heap_[h];
        const size_t n = heap_.size();
        for (;;) {
            size_t c = 2 * h + 1;
            if (c >= n) break;
            if (c + 1 < n && before(heap_[c + 1], heap_[c])) ++c;
            if (!before(heap_[c], p)) break;
            place(h, heap_[c]);
            h = c;
        }
        place(h, p);
    }
    void take_out(size_t h)
    {
        const int last = heap_.back();
        heap_.pop_back();
        if (h == heap_.size()) return;
        place(h, last);
        up(h);
        down(static_cast<size_t>(slot_[static_cast<size_t>(last)]));
    }
};

// The simplex iterations. 0, 1 after a Break, or a code after its message.
int quant1b(qfit& f)
{
    qreg_options& o = *f.o;
    const int k = f.k;
    const double tol = o.tolerance;
    const double q = o.q;
    const double psi_pos = 2 * q, psi_neg = 2 * (q - 1);
    std::vector<double> delta(static_cast<size_t>(k) + 1, 0.0);
    candidates list;
    int it = 1;
    for (; it <= o.pb.iterate; ++it) {
        show_iteration(it, o.objective);
        if (poll_break()) return 1;
        if (o.pb.trace) {
            if (show_trace(f)) return stopflag;
        }
        spoutflush();

        // The leaving position: the largest rate of descent, later positions winning ties.
        luset(f, f.z, f.d);
        int l = 0, s = 0;
        double g = 0;
        for (int p = 1; p <= k; ++p) {
            const double zp = f.z[p];
            const int sp = zp < 0 ? -1 : 1;
            const double rate = sp > 0 ? zp + psi_neg : -(zp + psi_pos);
            if (rate >= tol && (l == 0 || rate >= g)) {
                l = p;
                s = sp;
                g = rate;
            }
        }
        if (l == 0) {
            o.convcode = 1;
            break;
        }

        // Direction: A delta = e_l.
        f.yB[l] = 1;
        calbet(f, l - 1, delta.data(), f.yB);
        f.yB[l] = 0;

        // Slopes.
        const bool weighted = f.weighted;
        const int nx = f.cons ? k - 1 : k;
        for (int i = nobs1; i <= nobs2; ++i) {
            if (poll_break()) return 1;
            if (!f.in_sample(i)) continue;
            if (lget(f.sc, i) == 0) {
                fput(f.vc, i, 0.0f);
                continue;
            }
            double xd = f.cons ? delta[k] : 0.0;
            for (int j = 1; j <= nx; ++j) xd += f.xv(i, j) * delta[j];
            fput(f.vc, i, static_cast<float>(s * f.w(i) * xd));
        }

        // Line search: the breakpoint beyond which the objective would rise again.
        const double half = g / 2;
        double acc = tol, last = 0, G = big_step, tmin = big_step;
        int smallest = 0, enter = 0;
        list.clear();
        for (int i = nobs1; i <= nobs2; ++i) {
            if (poll_break()) return 1;
            if (!f.in_sample(i)) continue;
            const double v = fget(f.vc, i);
            const double a = v * lget(f.sc, i);
            if (a <= tol) continue;
            double t = fget(f.rc, i) / v;
            if (weighted) t *= f.w(i);
            if (t > 0 && t < tmin) {
                tmin = t;
                smallest = i;
            }
            if (t >= G) continue;
            acc += a;
            double rest = acc - last;
            if (rest < half) {
                list.append(static_cast<float>(t), i);
                continue;
            }
            for (;;) {
                acc = rest;
                G = t;
                const int at = list.top();
                if (at == 0 || !(list.step(at) > G)) {
                    last = a;
                    enter = i;
                    break;
                }
                const int m = list.obs(at);
                last = fget(f.vc, m) * lget(f.sc, m);
                rest -= last;
                if (rest >= half) {
                    list.remove(at);
                    continue;
                }
                enter = m;
                G = list.step(at);
                list.replace(at, static_cast<float>(t), i);
                break;
            }
        }
        if (tmin == big_step) break;   // no positive step along this ray
        if (enter == 0) {
            G = fget(f.rc, smallest) / fget(f.vc, smallest);
            if (weighted) G *= f.w(smallest);
            {
                outlev_guard lev(outlev_result);
                spout21("(small step)");
                newline();
            }
            enter = smallest;
            list.clear();
        }

        // Sign changes of the breakpoints crossed.
        for (int e = 1; e <= list.size(); ++e) {
            const int m = list.obs(e);
            const int sm = lget(f.sc, m);
            addrow(f, m, -2.0 * sm * f.w(m));
            lput(f.sc, m, -sm);
        }

        // Exchange at position l.
        const int M = f.basis[l], E = enter;
        f.basis[l] = E;
        fput(f.vc, M, static_cast<float>(s));
        addrow(f, M, f.w(M) * f.psi(-s));
        addrow(f, E, -f.w(E) * f.psi(lget(f.sc, E)));
        lput(f.sc, M, -s);
        lput(f.sc, E, 0);
        std::vector<int> before(f.basis + l, f.basis + k + 1);
        if (qrupdate(f, l, 0, tol) < 0) return error(2001);
        // A row without a pivot was replaced by a later observation: what left the basis
        // takes the sign of its residual, what joined it sign 0, and d follows.
        for (int p = l; p <= k; ++p) {
            const int old = before[static_cast<size_t>(p - l)];
            if (std::find(f.basis + l, f.basis + k + 1, old) != f.basis + k + 1) continue;
            const int so = fget(f.rc, old) < 0 ? -1 : 1;
            lput(f.sc, old, so);
            addrow(f, old, f.w(old) * f.psi(so));
        }
        for (int p = l; p <= k; ++p) {
            const int now = f.basis[p];
            if (std::find(before.begin(), before.end(), now) != before.end()) continue;
            addrow(f, now, -f.w(now) * f.psi(lget(f.sc, now)));
            lput(f.sc, now, 0);
        }

        // Residuals and objective.
        double F = 0;
        for (int i = nobs1; i <= nobs2; ++i) {
            if (poll_break()) return 1;
            if (!f.in_sample(i)) continue;
            const double wi = f.w(i);
            const float r = static_cast<float>(fget(f.rc, i) - fget(f.vc, i) * G / wi);
            fput(f.rc, i, r);
            const int si = lget(f.sc, i);
            F += wi * (si > 0 ? psi_pos : si < 0 ? psi_neg : 0.0) * r;
        }
        o.objective = F;
        for (int j = 1; j <= k; ++j) f.b[j] += s * G * delta[j];

        acc -= half;
        if (acc < tol) {
            outlev_guard lev(outlev_proc);
            spout21("note:  alternate solutions exist");
            newline();
        }
    }
    if (it > o.pb.iterate) o.convcode = 3;
    basis_solution(f);
    // The residuals and objective of the final coefficients: the passes above move them by
    // single-precision steps, and the finishing step reads their signs (the basis is exact).
    // The objective from those residuals in double, summed compensated: the float residuals of
    // the passes keep some seven digits.
    for (int l = 1; l <= k; ++l) fput(f.rc, f.basis[l], 0.0f);
    compsum F;
    for (int i = nobs1; i <= nobs2; ++i) {
        if (poll_break()) return 1;
        if (!f.in_sample(i)) continue;
        const int si = lget(f.sc, i);
        if (si == 0) continue;
        const double r = f.yv(i) - f.iprod(i, f.b);
        fput(f.rc, i, static_cast<float>(r));
        F.add(f.w(i) * (r < 0 ? psi_neg : psi_pos) * r);
    }
    o.objective = F.value();
    usresult[7] = it;
    retval_set_scalar("ic", it);
    return stopflag;
}

// The finishing step: W, the raw quantile and its objective, the density estimate, the
// stored matrices and record, the results.
int quant1c(qfit& f)
{
    qreg_options& o = *f.o;
    const int k = f.k;
    const double q = o.q;
    ab_est(0);
    int N1 = 0;
    double W = 0;
    for (int i = nobs1; i <= nobs2; ++i) {
        if (poll_break()) return 1;
        if (!f.in_sample(i)) continue;
        ++N1;
        lput(f.oc, N1, i);
        W += f.w(i);
    }
    if (N1 == 0) {
        error(2000);   // its message answers 0; an empty sample is this command's failure
        return 2000;
    }

    // Raw quantile.
    if (int rc = sortvar0(varlist_vr[0], f.ovar, 1, N1)) return rc;
    int h = 0;
    if (!f.weighted) {
        const double hp = std::floor((N1 + 1) * q);
        h = hp < 1 ? 1 : hp > N1 ? N1 : static_cast<int>(hp);
    } else {
        double run = 0;
        for (h = 1; h < N1; ++h) {
            run += f.w(lget(f.oc, h));
            if (run / W >= q) break;
        }
    }
    const double qv = f.yv(lget(f.oc, h));
    double rdev = 0;
    for (int i = nobs1; i <= nobs2; ++i) {
        if (poll_break()) return 1;
        if (!f.in_sample(i)) continue;
        const double e = f.yv(i) - qv;
        rdev += f.w(i) * e * (e > 0 ? 2 * q : 2 * (q - 1));
    }

    // Density of the residuals at zero.
    if (int rc = sortvar0(f.rvar, f.ovar, 1, N1)) return rc;
    auto wp = [&](int p) { return f.w(lget(f.oc, p)); };
    auto rp = [&](int p) { return static_cast<double>(fget(f.rc, lget(f.oc, p))); };
    double run = 0;
    int h2 = 1;
    for (h2 = 1; h2 <= N1; ++h2) {
        run += wp(h2);
        if (run / W >= q) break;
    }
    if (h2 > N1) h2 = N1;
    double A = run - q * W;
    double B = wp(h2) - A;
    const double sq = nxsqrt(W);
    int j1 = h2, j2 = h2;
    while (j1 < N1 && (rp(j1) <= 0 || sq > A)) {
        ++j1;
        A += wp(j1);
    }
    while (j2 > 1 && (rp(j2) >= 0 || sq > B)) {
        --j2;
        B += wp(j2);
    }
    const double gap = rp(j1) - rp(j2);
    const double fr = gap > 0 ? (std::min(sq, B) + std::min(sq, A) - k) / W / gap : gap;
    usresult[10] = fr;
    usresult[15] = j1;
    usresult[16] = j2;
    retval_set_scalar("f_r", fr);
    retval_set_scalar("j1_r", j1);
    retval_set_scalar("j2_r", j2);

    // Back to the raw regressors: b_j = beta_j / s_j and the constant beta_c - sum m_j b_j; the
    // direction vector d (sums of w psi x) the other way, d_j = s_j d'_j + m_j d'_c.
    if (f.centred) {
        const int nx = k - 1;
        ddouble bc{f.b[k], 0};
        for (int j = 1; j <= nx; ++j) {
            f.b[j] /= f.cs[static_cast<size_t>(j)];
            bc.add_prod(-f.cm[static_cast<size_t>(j)], f.b[j]);
            f.d[j] = f.cs[static_cast<size_t>(j)] * f.d[j] + f.cm[static_cast<size_t>(j)] * f.d[k];
        }
        f.b[k] = bc.value();
    }

    // Stored matrices, stripe and record.
    const int saved = dynmattype;
    dynmattype = mt_saved;
    bool ok = vecstor("mns", f.d, 1, k) != nullptr;
    if (ok) {
        dmrm(dmfind0("colnames", mt_colnames));
        mstripe_element* cn = make_mstripe("colnames", mt_colnames, k);
        ok = cn != nullptr;
        for (int j = 0; ok && j < k; ++j) {
            if (f.cons && j == k - 1) put_simple_mstripe(cn, j, nullptr, nullptr, "_cons");
            else put_simple_mstripe(cn, j, nullptr, nullptr, varlist[varlist_vr[j + 1] - 1]);
        }
    }
    if (ok) ok = vecstor("_b", f.b, 1, k) != nullptr;
    dynmattype = saved;
    if (ok) {
        regress_record rec{};
        rec.sumy = qv;
        rec.mse = 1.0;
        rec.N = o.pb.N;
        rec.df_r = o.pb.N - k;
        rec.rank = k;
        rec.reserved = -1;
        std::snprintf(rec.depname, sizeof rec.depname, "%s", varlist[varlist_vr[0] - 1]);
        rec.cons = f.cons ? 1 : 0;
        rec.hascons = 1;
        rec.centred = 0;
        ok = dmsave2("regress", mt_saved, k, 2, &rec, sizeof rec) != nullptr;
    }
    if (!ok) return ab_est(0);

    lastest = qreg_lastest;
    lastest_op = 0;
    int n32 = 0;
    ztol(&n32, o.pb.N);
    const double vals[] = {static_cast<double>(n32), W, static_cast<double>(k - 1), o.objective,
                           q, qv, rdev, static_cast<double>(o.convcode)};
    const int slots[] = {1, 2, 3, 9, 11, 12, 13, 14};
    const char* names[] = {"N", "sum_w", "df_m", "sum_adev", "q", "q_v", "sum_rdev", "convcode"};
    for (int i = 0; i < 8; ++i) {
        usresult[slots[i]] = vals[i];
        retval_set_scalar(names[i], vals[i]);
    }
    return stopflag;
}

int quantwrk(qfit& f)
{
    if (int rc = quant1a(f)) return rc;
    if (int rc = quant1b(f)) return rc;
    if (int rc = quant1c(f)) return rc;
    return stopflag;
}

int quant1(qreg_options& o)
{
    const size_t ms = static_cast<size_t>(matsize);
    std::unique_ptr<double[]> A(new (std::nothrow) double[ms * ms]());
    std::unique_ptr<double[]> vecs(new (std::nothrow) double[4 * (ms + 1)]());
    std::unique_ptr<int[]> ints(new (std::nothrow) int[2 * (ms + 1)]());
    if (!A || !vecs || !ints) return error(909);
    qfit f;
    f.o = &o;
    f.ms = matsize;
    f.cons = o.pb.cons != 0;
    f.k = (lnvar - 1) + (f.cons ? 1 : 0);
    f.weighted = weclause != 0;
    f.A = A.get();
    f.yB = vecs.get();
    f.b = f.yB + ms + 1;
    f.d = f.b + ms + 1;
    f.z = f.d + ms + 1;
    f.basis = ints.get();
    f.perm = f.basis + ms + 1;
    return quantwrk(f);
}

}  // namespace

int quant()
{
    killus();
    if (int rc = dclestcmd()) return rc;
    vable = 0;
    byable = 3;
    opable = 0;
    wgtable = 0;
    wgtallowt = 1 | 2;
    if (int rc = parse()) return rc;
    if (byvar) return error(190);
    qreg_options o;
    o.pb.log = 1;
    if (int rc = mlopts(&o.pb, 4, 3, 4, 2, 2, 0)) return rc;
    double v = 0;
    if (findoptv("accuracy", 2, &v, 1, 0) == 1) o.accuracy = v;
    if (findoptv("quantile", 2, &v, 1, 0) == 1) o.q = v;
    if (!(o.q > 0 && o.q < 1)) return errline(198, "quantile must be between 0 and 1");
    if (int rc = findlevel(1)) return rc;
    if (vrange) {
        o.pb.code = qreg_lastest;
        o.pb.fits_centred = 1;
        o.pb.cons = static_cast<unsigned char>(findopt("constant", 1, 1));
        o.pb.collinear = 0;
        if (lnvar <= 1 && !o.pb.cons) return error(102);
        // The sample marking reads a string value as present; the fit needs numbers.
        if (int rc = numeric_vars()) return rc;
        // A weight without a type is an aweight before the sample marking and the reduction
        // read it, so that it is normalised as one.
        wgtdflt(1);
        int rc = setfa(1, 0, 0, 0, 0);
        if (!rc) rc = qdvredux(1, &o.pb, 1);
        if (rc) return ret2000(rc);
    }
    if (int rc = chkopt()) return rc;
    if (!vrange) return 0;
    const int rc = quant1(o);
    return rc < 0 ? 0 : rc;
}
