// lumo/builtins_estimation/robust.cpp: _robust(), the design-based covariance of weighted score
// totals over stages, strata and sampling units: the middle matrix of every robust and survey
// variance. Per-observation arguments may be views; views are read in row blocks from the data
// area, never element by element and never whole.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

#include "engine/base/codes.h"
#include "engine/numerics/lapack.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_estimation/builtins_estimation.h"
#include "lumo/builtins_estimation/estframe.h"
#include "lumo/builtins_estimation/stagewalk.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

namespace {

constexpr int nargs = 23;

lumo_matrix* arg(int k) { return bicore::arg(nargs, k); }

using bicore::aview;
using bicore::breakpoll;
using bicore::fail;
using bicore::notmat;
using bicore::notrealx;

using bestim::intarg;
using bestim::remake;
using bestim::rowstream;

// Adds fac * d d' to the upper triangle of the k x k a; nothing for fac <= 0.
void addouter(double fac, const double* d, int64_t k, double* a)
{
    if (!(fac > 0)) return;
    for (int64_t r = 0; r < k; ++r) {
        double f = fac * d[r];
        if (f == 0) continue;
        double* row = a + r * k;
        for (int64_t cc = r; cc < k; ++cc) row[cc] += f * d[cc];
    }
}

// C += alpha A A' on the lower triangle of the n x n column-major C, A n x k column-major: BLAS
// dsyrk through the engine's lapack_call, so that a Break inside comes back as status 1.
int syrk_lower(int64_t n, int64_t k, double alpha, const double* a, double* c)
{
    struct call {
        int n, k;
        double alpha;
        const double* a;
        double* c;
    } args{static_cast<int>(n), static_cast<int>(k), alpha, a, c};
    auto routine = [](void* p) {
        const auto* x = static_cast<const call*>(p);
        const double one = 1.0;
        dsyrk_("L", "N", &x->n, &x->k, &x->alpha, x->a, &x->n, &one, x->c, &x->n, 1, 1);
    };
    return lapack_call(routine, &args) == 0 ? 0 : 1;
}

// fac * (z - c)(z - c)' for many vectors, added to the upper triangle of a row-major k x k
// matrix. Vectors sharing a factor are gathered and go to BLAS dsyrk together: the target's
// upper triangle is the library's lower one, and dsyrk adds vector after vector in the order
// they came, each as (fac * d_r) * d_c, so the sums are the ones addouter makes one at a time
// (it skips d_r = 0 where addouter skips fac * d_r = 0: they differ only where that underflows).
class outerbatch {
public:
    void open(int64_t k, double* target)
    {
        k_ = k;
        target_ = target;
        cap_ = std::max<int64_t>(1, 4096 / k);
        d_.assign(size_t(cap_ * k), 0.0);
        n_ = 0;
    }
    // Queues fac * (z - c)(z - c)'; nothing for fac <= 0. 0, or 1 after a Break.
    int add(double fac, const double* z, const double* c)
    {
        if (!(fac > 0)) return 0;
        if (n_ > 0 && (fac != fac_ || n_ == cap_))
            if (int rc = flush()) return rc;
        fac_ = fac;
        double* d = d_.data() + n_ * k_;
        for (int64_t j = 0; j < k_; ++j) d[j] = z[j] - c[j];
        ++n_;
        return 0;
    }
    // Adds what is queued; 0, or 1 after a Break.
    int flush()
    {
        int64_t n = n_;
        n_ = 0;
        if (n == 0) return 0;
        if (n == 1) {
            addouter(fac_, d_.data(), k_, target_);
            return 0;
        }
        return syrk_lower(k_, n, fac_, d_.data(), target_);
    }

private:
    int64_t k_ = 0, cap_ = 1, n_ = 0;
    double fac_ = 0;
    double* target_ = nullptr;
    std::vector<double> d_;
};

struct robust_work {
    int64_t n = 0, p = 0, k = 0;
    rowstream scores, X, sub, wt, fpc, strata, units, post;
    std::vector<int64_t> eqof;   // equation of each covariate column
    lumo_matrix* sample = nullptr;
    bool hassample = false;
    bool wantV = false, wantsrs = false;
    double* V = nullptr;
    double* Vsrs = nullptr;
    double* Vsrssub = nullptr;
    std::vector<double> Vwork, total, meanscore, fpcprod, postscore;
    std::vector<int64_t> idA, idB;
    double* postsize = nullptr;
    double* posttotal = nullptr;
    int64_t P = 0;
    double postscale = 1.0;
    bool haspost = false;
    int64_t L = 0, q = 0, wtype = 0, singleunit = 0;
    double wbar = 1.0, W = 0, Wsub = 0, Nsub = 0;
    int64_t N = 0;
    bool census1 = false, singleton = false;
    double *nstrata = nullptr, *nsingle = nullptr, *ncertain = nullptr;
    // first-stage counts
    double units1 = 0, strata1 = 0, nempty = 0, Nempty = 0, Wempty = 0;
    // work vectors of k elements, made once: a score, a stratum total, a unit total, a centre,
    // and the two vectors of the SRS update
    std::vector<double> u, B, z, bbar, srsa, srsb;
    // a stratum's unit totals, k each, in unit order; where rows are units, each row's score
    // and weight, k + 1 each
    std::vector<double> kept;
    outerbatch batch;

    int64_t pid(int64_t i) { return static_cast<int64_t>(post.at(i, 0)); }
    double wprime(int64_t i) { return haspost ? wt.at(i, 0) * postscale : wt.at(i, 0); }
    bool inside(int64_t i) { return static_cast<int64_t>(sub.at(i, 0)) > 0; }
    // The running product of sampling fractions; without stages below the first it is 1.
    double fpcp(int64_t i) const { return fpcprod.empty() ? 1.0 : fpcprod[size_t(i)]; }

    // The score vector of row i into u.
    void score(int64_t i, double* u)
    {
        if (!haspost) {
            if (!inside(i)) {
                std::fill(u, u + k, 0.0);
                return;
            }
            const double* s = scores.row(i);
            const double* x = X.row(i);
            for (int64_t j = 0; j < k; ++j) u[j] = s[eqof[size_t(j)]] * x[j];
            return;
        }
        int64_t ps = pid(i) - 1;
        double Np = postsize[ps], Wp = posttotal[ps];
        if (Wp == 0) {
            std::fill(u, u + k, 0.0);
            return;
        }
        double c = Np / (Wp * Wp);
        const double* ps_row = postscore.data() + ps * k;
        bool in = static_cast<int64_t>(sub.at(i, 0)) != 0;
        const double* s = scores.row(i);
        const double* x = X.row(i);
        for (int64_t j = 0; j < k; ++j) {
            double a = in ? s[eqof[size_t(j)]] * Wp * x[j] : 0.0;
            u[j] = c * (a - ps_row[j]);
        }
    }
};

// Validates the poststrata and forms their sizes and weight totals.
int postinit(robust_work& w, bool* allone)
{
    *allone = true;
    for (int64_t i = 0; i < w.n; ++i) {
        int64_t ps = w.pid(i) - 1;
        double size = w.post.at(i, 1);
        if (size < 0) return 465;
        double& Np = w.postsize[ps];
        if (Np == 0) Np = size;
        else if (std::fabs(size - Np) / (size + 1) > 1e-7) return 464;
        double wi = w.wt.at(i, 0);
        w.posttotal[ps] += wi;
        if (wi != 1.0) *allone = false;
    }
    return 0;
}

void pass1(robust_work& w)
{
    double W = 0, Wsub = 0, Nsub = 0;
    for (int64_t i = 0; i < w.n; ++i) {
        double wi = w.wt.at(i, 0);
        W += wi;
        if (w.inside(i)) {
            Wsub += wi;
            if (wi != 0) Nsub += 1;
        }
    }
    w.W = W;
    w.Wsub = Wsub;
    w.Nsub = Nsub;
}

void pass1_post(robust_work& w)
{
    double W = 0, Wsub = 0, Nsub = 0;
    for (int64_t i = 0; i < w.n; ++i) {
        int64_t ps = w.pid(i) - 1;
        double Wp = w.posttotal[ps];
        double f = Wp == 0 ? 0.0 : w.postscale * w.postsize[ps] / Wp;
        double wi = w.wt.at(i, 0);
        double ws = wi * f;
        W += ws;
        if (!w.inside(i)) continue;
        if (wi != 0) Nsub += 1;
        Wsub += ws;
        const double* s = w.scores.row(i);
        const double* x = w.X.row(i);
        double* prow = w.postscore.data() + ps * w.k;
        for (int64_t j = 0; j < w.k; ++j) {
            double uj = s[w.eqof[size_t(j)]] * x[j];
            w.total[size_t(j)] += uj * ws;
            prow[j] += uj * wi * w.postscale;
        }
    }
    w.W = W;
    w.Wsub = Wsub;
    w.Nsub = Nsub;
}

void totalscore(robust_work& w)
{
    double* u = w.u.data();
    std::fill(w.meanscore.begin(), w.meanscore.end(), 0.0);
    for (int64_t i = 0; i < w.n; ++i) {
        w.score(i, u);
        double wi = w.wprime(i);
        for (int64_t j = 0; j < w.k; ++j) w.meanscore[size_t(j)] += wi * u[j];
    }
    for (double& v : w.meanscore) v = w.W == 0 ? 0.0 : v / w.W;
}

// Row i's part of the SRS matrices, from its weight and score u.
void var_srs(robust_work& w, double wi, const double* u, bool in)
{
    int64_t k = w.k;
    double* a = w.srsa.data();
    double* b = w.srsb.data();
    if (!w.haspost) {
        for (int64_t j = 0; j < k; ++j) a[j] = u[j] * w.W;
        addouter(wi, a, k, w.Vsrs);
        for (int64_t j = 0; j < k; ++j) b[j] = u[j] * w.Wsub;
        addouter(wi, b, k, w.Vsrssub);
        return;
    }
    const double* t = w.total.data();
    for (int64_t j = 0; j < k; ++j) a[j] = w.W * u[j] - t[j];
    addouter(wi, a, k, w.Vsrs);
    for (int64_t j = 0; j < k; ++j) b[j] = in ? w.Wsub * u[j] - t[j] : w.Wsub * u[j];
    addouter(wi, b, k, w.Vsrssub);
}

// Room for what a stratum keeps for its second step: its unit totals, or where rows are units
// their scores and weights; a stratum that needs more reads its rows again.
constexpr int64_t unittotal_room = int64_t(1) << 20;

// One stage of pass 2: strata and units found as runs, unit totals centred and accumulated
// into Vwork. A stratum's rows are read once: its total, units and unit totals (or rows) in one
// sweep; they are read again only for the SRS matrices or when what it keeps outgrows its room.
// Returns a status (0, 1 Break, 460, 461, 462).
int pass2(robust_work& w, int64_t s, int64_t laststr, int64_t lastunit, const std::vector<int64_t>& parent,
          std::vector<int64_t>& next)
{
    const int64_t n = w.n, k = w.k;
    const bool stratified = s <= laststr;
    const bool hasunit = s <= lastunit;
    const bool fpcapplies = w.fpc.has() && w.fpc.cols > s;
    const bool writenext = hasunit && s < w.L - 1;
    const bool fw = w.wtype == 1;
    const bool wholesample = !stratified && s == 0;
    std::fill(w.Vwork.begin(), w.Vwork.end(), 0.0);
    double* u = w.u.data();
    double* B = w.B.data();
    double* z = w.z.data();
    double* bbar = w.bbar.data();
    std::vector<double>& kept = w.kept;
    int64_t serial = 0;

    int64_t r0 = 0;
    while (r0 < n) {
        const int64_t r1 = bestim::stratumend(w.strata, stratified, s, parent, r0, n);
        // First sweep: fpc checks, emptiness, the stratum total, units, their serials and totals.
        double f = 0;
        if (fpcapplies) {
            f = w.fpc.at(r0, s);
            if (f < 0) return 460;
        }
        bool empty = true;
        double erows = 0, eweight = 0;
        std::fill(B, B + k, 0.0);
        double m = 0;
        const bool sweep = !(wholesample && !hasunit) || fpcapplies;
        if (wholesample && !hasunit) {
            // m counts observations; emptiness from the sub-population weight
            m = fw ? static_cast<double>(w.N) : static_cast<double>(n);
            empty = w.Wsub == 0;
        }
        kept.clear();
        bool allkept = true;
        if (sweep) {
            double unitid = 0;
            for (int64_t i = r0; i < r1; ++i) {
                if (fpcapplies) {
                    double fi = w.fpc.at(i, s);
                    if (!bestim::fpcagrees(f, fi)) return 461;
                }
                if (wholesample && !hasunit) continue;
                double wi = w.wprime(i);
                if (empty) {
                    if (static_cast<int64_t>(w.sub.at(i, 0)) != 0 && wi != 0) empty = false;
                    else {
                        erows += 1;
                        eweight += wi;
                    }
                }
                if (!wholesample || hasunit) w.score(i, u);
                if (!wholesample)
                    for (int64_t j = 0; j < k; ++j) B[j] += wi * u[j];
                if (hasunit) {
                    double id = w.units.at(i, s);
                    if (i == r0 || !(id == unitid)) {
                        m += 1;
                        if (i != r0) {
                            ++serial;
                            if (allkept) kept.insert(kept.end(), z, z + k);
                        }
                        std::fill(z, z + k, 0.0);
                        allkept = allkept && int64_t(kept.size()) < unittotal_room;
                    }
                    unitid = id;
                    for (int64_t j = 0; j < k; ++j) z[j] += wi * u[j];
                    if (writenext) next[size_t(i)] = serial;
                } else {
                    m += fw ? std::trunc(wi) : 1.0;
                    if (allkept) {
                        kept.insert(kept.end(), u, u + k);
                        kept.push_back(wi);
                        allkept = int64_t(kept.size()) < unittotal_room;
                    }
                }
            }
            if (hasunit) {
                ++serial;
                if (allkept) kept.insert(kept.end(), z, z + k);
            }
        }
        if (breakpoll()) return 1;
        if (bestim::stratumcounts(w, s, r0, r1, empty, m, f, wholesample && !hasunit, erows, eweight)) {
            for (int64_t j = 0; j < k; ++j) bbar[j] = wholesample ? 0.0 : B[j] / m;
            double fac = m > 1 && w.q != 0 ? m / (m - 1) : 1.0;
            fac *= w.fpcp(r0);
            if (int rc = bestim::fpcfactor(fpcapplies, m, f, fac)) return rc;
            const double* centre = m >= 2 ? bbar : w.meanscore.data();
            if (hasunit) {
                if (allkept) {
                    for (size_t e = 0; e < kept.size(); e += size_t(k))
                        if (int rc = w.batch.add(fac, kept.data() + e, centre)) return rc;
                } else {
                    // unit totals again, unit by unit
                    int64_t i = r0;
                    while (i < r1) {
                        double id = w.units.at(i, s);
                        int64_t e = i + 1;
                        while (e < r1 && w.units.at(e, s) == id) ++e;
                        std::fill(z, z + k, 0.0);
                        for (int64_t r = i; r < e; ++r) {
                            w.score(r, u);
                            double wi = w.wprime(r);
                            for (int64_t j = 0; j < k; ++j) z[j] += wi * u[j];
                        }
                        if (int rc = w.batch.add(fac, z, centre)) return rc;
                        i = e;
                    }
                }
                if (s < w.L - 1)
                    for (int64_t r = r0; r < r1; ++r) w.fpcprod[size_t(r)] *= f;
                if (s == 0 && w.wantsrs)
                    for (int64_t r = r0; r < r1; ++r) {
                        w.score(r, u);
                        var_srs(w, w.wprime(r), u, w.inside(r));
                    }
            } else if (!wholesample && allkept && !(s == 0 && w.wantsrs)) {
                // every row is a unit, its score and weight kept
                for (size_t e = 0; e < kept.size(); e += size_t(k + 1)) {
                    const double* ur = kept.data() + e;
                    double wi = ur[k];
                    int rc;
                    if (fw) {
                        rc = w.batch.add(fac * wi, ur, centre);
                    } else {
                        for (int64_t j = 0; j < k; ++j) z[j] = ur[j] * wi;
                        rc = w.batch.add(fac, z, centre);
                    }
                    if (rc) return rc;
                }
            } else {
                // every row is a unit, read again
                for (int64_t i = r0; i < r1; ++i) {
                    w.score(i, u);
                    double wi = w.wprime(i);
                    if (s == 0 && w.wantsrs) var_srs(w, wi, u, w.inside(i));
                    int rc;
                    if (fw) {
                        rc = w.batch.add(fac * wi, u, centre);
                    } else {
                        for (int64_t j = 0; j < k; ++j) z[j] = u[j] * wi;
                        rc = w.batch.add(fac, z, centre);
                    }
                    if (rc) return rc;
                }
            }
        }
        r0 = r1;
    }
    return w.batch.flush();
}

void scale(double* a, int64_t k, double f)
{
    for (int64_t e = 0; e < k * k; ++e) a[e] = std::isfinite(f) ? a[e] * f : 0.0;
}

void fix_var(robust_work& w)
{
    int64_t k = w.k;
    if (w.singleunit == 0 && w.singleton) {
        std::fill(w.V, w.V + k * k, 0.0);
        if (w.wantsrs) {
            std::fill(w.Vsrs, w.Vsrs + k * k, 0.0);
            std::fill(w.Vsrssub, w.Vsrssub + k * k, 0.0);
        }
        return;
    }
    double N = static_cast<double>(w.N);
    double a = N - 1, b = w.Nsub - 1;
    double sc = 1.0;
    if (w.q > 1) sc = N > static_cast<double>(w.q) ? (N - 1) / (N - static_cast<double>(w.q)) : 0.0;
    double da = a * w.W, db = b * w.Wsub;
    if (w.wtype == 2) {
        double w2 = w.wbar * w.wbar;
        sc = w2 == 0 ? 0.0 : sc / w2;
        da *= w2;
        db *= w2;
    }
    scale(w.V, k, sc);
    bestim::mirror(w.V, k);
    if (w.wantsrs) {
        scale(w.Vsrs, k, da == 0 ? 0.0 : 1.0 / da);
        scale(w.Vsrssub, k, db == 0 ? 0.0 : 1.0 / db);
        bestim::mirror(w.Vsrs, k);
        bestim::mirror(w.Vsrssub, k);
    }
}

// The call after the checks of step 2; returns with m_xrc set on failure.
void run()
{
    robust_work w;
    lumo_matrix* Vx = arg(0);
    lumo_matrix* Vsrsx = arg(1);
    lumo_matrix* Vsubx = arg(2);
    lumo_matrix* infox = arg(3);
    lumo_matrix* psizex = arg(4);
    lumo_matrix* ptotx = arg(5);
    lumo_matrix* nstrx = arg(6);
    lumo_matrix* nsingx = arg(7);
    lumo_matrix* ncertx = arg(8);
    lumo_matrix* scx = arg(9);
    lumo_matrix* Xx = arg(10);
    lumo_matrix* eqx = arg(11);
    lumo_matrix* samplex = arg(12);
    lumo_matrix* subx = arg(13);
    lumo_matrix* wtx = arg(14);
    lumo_matrix* wtypex = arg(15);
    lumo_matrix* Lx = arg(16);
    lumo_matrix* fpcx = arg(17);
    lumo_matrix* strx = arg(18);
    lumo_matrix* unitx = arg(19);
    lumo_matrix* postx = arg(20);
    lumo_matrix* singx = arg(21);
    lumo_matrix* qx = arg(22);

    m_xrc = 0;
    if (intarg(qx, &w.q) || w.q < 0) {
        fail(3300);
        return;
    }
    if (intarg(singx, &w.singleunit) || w.singleunit < 0 || w.singleunit > 3 ||
        static_cast<const double*>(singx->data)[0] != static_cast<double>(w.singleunit)) {
        fail(3300);
        return;
    }
    if (static_cast<const double*>(qx->data)[0] != static_cast<double>(w.q)) {
        fail(3300);
        return;
    }
    w.n = scx->rows;
    w.p = scx->cols;
    if (w.n == 0) {
        fail(2000);
        return;
    }
    if (eqx->rows != 1 || eqx->cols != w.p) {
        fail(3200);
        return;
    }
    w.k = Xx->cols;
    if (w.k == 0) {
        fail(100);
        return;
    }
    if (Xx->rows != w.n) {
        fail(3200);
        return;
    }
    {
        const double* e = static_cast<const double*>(eqx->data);
        for (int64_t j = 0; j < w.p; ++j)
            if ((j == 0 && !(e[0] > 0)) || (j > 0 && !(e[j] > e[j - 1]))) {
                fail(3200);
                return;
            }
        // every covariate column must belong to an equation
        if (w.p == 0 || e[w.p - 1] != static_cast<double>(w.k)) {
            fail(3200);
            return;
        }
        w.eqof.resize(size_t(w.k));
        int64_t eq = 0;
        for (int64_t j = 0; j < w.k; ++j) {
            while (!(e[eq] > static_cast<double>(j))) ++eq;
            w.eqof[size_t(j)] = eq;
        }
    }
    w.hassample = samplex->rows > 0;
    if (w.hassample && (samplex->rows != w.n || samplex->cols != 1)) {
        fail(3200);
        return;
    }
    if (subx->rows != w.n || subx->cols != 1) {
        fail(3200);
        return;
    }
    w.sample = samplex;
    w.wantV = Vx->rows > 0;
    w.wantsrs = Vsrsx->rows > 0;
    w.total.assign(size_t(w.k), 0.0);
    if (w.wantsrs) {
        if (remake(Vsrsx, w.k, w.k) || remake(Vsubx, w.k, w.k)) return;
        w.Vsrs = rdata(Vsrsx);
        w.Vsrssub = rdata(Vsubx);
    }
    if (w.wantV) {
        if (remake(Vx, w.k, w.k)) return;
        w.V = rdata(Vx);
        w.Vwork.assign(size_t(w.k * w.k), 0.0);
    }
    if (wtx->rows != w.n || wtx->cols != 1) {
        fail(3200);
        return;
    }
    if (intarg(wtypex, &w.wtype) || w.wtype < 0 || w.wtype > 2 ||
        static_cast<const double*>(wtypex->data)[0] != static_cast<double>(w.wtype)) {
        fail(3300);
        return;
    }
    if (bestim::designargs(w, Lx, strx, unitx, fpcx)) return;
    w.scores.open(scx);
    w.X.open(Xx);
    w.sub.open(subx);
    w.wt.open(wtx);
    bestim::opendesign(w, strx, unitx, fpcx);
    // The running product of sampling fractions exists with or without fpc: without one, no
    // stage below the first adds anything, as a design without fpc is meant. A single stage
    // never changes it, so there it is read as 1 and not kept.
    if (w.L > 1) w.fpcprod.assign(size_t(w.n), 1.0);
    if (w.wantV && bestim::stageoutputs(w, nstrx, nsingx, ncertx, w.k)) return;
    w.haspost = postx->rows > 0;
    if (w.haspost) {
        if (postx->rows != w.n || postx->cols != 2) {
            fail(3200);
            return;
        }
        w.post.open(postx);
        for (int64_t i = 0; i < w.n; ++i) {
            double id = w.post.at(i, 0);
            if (!(id >= 1 && id < 2147483648.0)) {
                fail(3300);
                return;
            }
            w.P = std::max(w.P, static_cast<int64_t>(id));
        }
        if (notmat(psizex) || notmat(ptotx)) return;
        if (remake(psizex, 1, w.P) || remake(ptotx, 1, w.P)) return;
        w.postscore.assign(size_t(w.P * w.k), 0.0);
    }
    if (remake(infox, 1, 9)) return;
    for (auto* v : {&w.u, &w.B, &w.z, &w.bbar, &w.srsa, &w.srsb}) v->assign(size_t(w.k), 0.0);
    if (w.wantV) w.batch.open(w.k, w.Vwork.data());

    // Pass 1.
    if (w.haspost) {
        // posttotal and postsize may be views: work on arrays, store them back at the end
        std::vector<double> psize(size_t(w.P), 0.0), ptot(size_t(w.P), 0.0);
        w.postsize = psize.data();
        w.posttotal = ptot.data();
        bool allone = true;
        if (int rc = postinit(w, &allone)) {
            fail(rc);
            return;
        }
        if (breakpoll()) return;
        if (allone) {
            double sum = 0;
            for (double v : psize) sum += v;
            w.postscale = sum / static_cast<double>(w.n);
            for (double& v : ptot) v *= w.postscale;
        }
        pass1_post(w);
        for (int64_t j = 0; j < w.P; ++j) {
            rdata(psizex)[j] = psize[size_t(j)];
            rdata(ptotx)[j] = ptot[size_t(j)];
        }
        w.postsize = rdata(psizex);
        w.posttotal = rdata(ptotx);
    } else {
        pass1(w);
    }
    if (breakpoll()) return;
    w.N = w.n;
    if (w.wtype == 1) {
        w.N = static_cast<int64_t>(w.W);
        w.Nsub = std::trunc(w.Wsub);
    } else if (w.wtype == 2) {
        w.wbar = w.W / static_cast<double>(w.N);
    }

    double* info = rdata(infox);
    if (w.wantV) {
        if (w.singleunit == 3 || !w.strata.has()) {
            totalscore(w);
            if (breakpoll()) return;
        }
        if (int rc = bestim::walkstages(w, w.k * w.k, pass2)) {
            if (rc > 0) fail(rc);
            return;
        }
        if (w.wtype == 1) w.Nempty = std::trunc(w.Wempty);
        fix_var(w);
        info[0] = static_cast<double>(w.N) - w.Nempty;
        info[1] = w.strata1;
        info[2] = w.units1;
        info[3] = w.W - w.Wempty;
        info[7] = w.singleton ? 1 : 0;
        info[8] = w.nempty;
    } else {
        info[0] = static_cast<double>(w.N);
        info[3] = w.W;
    }
    info[4] = w.Nsub;
    info[5] = w.Wsub;
    info[6] = w.census1 ? 1 : 0;
}

}  // namespace

void bi_robust(int argc)
{
    (void)argc;
    m_xeqerrid = "_robust()";
    if (breakpoll()) return;
    static const int order[] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
    for (int a : order) {
        lumo_matrix* x = arg(a);
        if (notmat(x)) return;
        bool arrayonly = a <= 3 || (a >= 6 && a <= 8) || a == 11 || a == 15 || a == 16 || a == 21 || a == 22;
        if (arrayonly && aview(x)) return;
        if (notrealx(x)) return;
        if (a == 14 && x->cols != 1 && fail(3203)) return;
        if ((a == 15 || a == 16 || a == 21 || a == 22) && (x->rows != 1 || x->cols != 1) && fail(3204)) return;
    }
    try {
        run();
    } catch (const std::bad_alloc&) {
        m_xrc = 3900;
    }
    if (m_xrc) return;
    lumo_matrix* result = m_mkmat(m_tname, lumo_real, 0, 0);
    if (!result) {
        m_xrc = 3996;
        return;
    }
    for (int k = 0; k < nargs; ++k) m_pop();
    m_push(result);   // the arguments' slots are free again, so this cannot overflow
    m_xeqerrid = nullptr;
}

