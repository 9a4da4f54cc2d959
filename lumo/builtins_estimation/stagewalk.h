// lumo/builtins_estimation/stagewalk.h: the stage walk that _robust() and _svy() share: the
// stages in turn with their unit serials handed down, the strata of a stage as runs of rows,
// the fpc checks and factor, the counts of strata, units and singletons, the adding of a
// stage's matrix, and the design arguments and count outputs they read and make. What each
// does with its scores stays in its own pass. Meant for this folder.
//
// A work record used here has the members both built-ins name alike: n, L, singleunit,
// singleton, strata, units, idA, idB, V, Vwork, the per-stage counts nstrata, nsingle and
// ncertain, the first-stage counts units1, strata1, nempty, Nempty and Wempty, and sample with
// hassample.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_estimation/estframe.h"
#include "lumo/runtime/runtime.h"

namespace bestim {

// The design arguments: the stage count L, whole and at least 0 (3300), then strata (n rows,
// at most L columns), units and fpc (n rows, L or L - 1 columns) where given (3200), opened
// for the walk, with census1 when every first-stage fpc is 1. True with m_xrc set on failure.
template <class Work>
bool designargs(Work& w, const lumo_matrix* Lx, const lumo_matrix* strx, const lumo_matrix* unitx,
                const lumo_matrix* fpcx)
{
    if (intarg(Lx, &w.L) || w.L < 0) return bicore::fail(3300);
    auto stagecols = [&](const lumo_matrix* x) {
        return x->rows == w.n && (x->cols == w.L || x->cols == w.L - 1);
    };
    if (strx->rows > 0 && (strx->rows != w.n || strx->cols > w.L)) return bicore::fail(3200);
    if (unitx->rows > 0 && !stagecols(unitx)) return bicore::fail(3200);
    if (fpcx->rows > 0 && !stagecols(fpcx)) return bicore::fail(3200);
    return false;
}
template <class Work>
void opendesign(Work& w, const lumo_matrix* strx, const lumo_matrix* unitx, const lumo_matrix* fpcx)
{
    if (fpcx->rows > 0) {
        w.fpc.open(fpcx);
        w.census1 = w.fpc.cols > 0;
        for (int64_t i = 0; i < w.n && w.census1; ++i) w.census1 = w.fpc.at(i, 0) == 1;
    }
    if (strx->rows > 0) w.strata.open(strx);
    if (unitx->rows > 0) w.units.open(unitx);
}

// The per-stage count outputs (1 x L each, zeros), the mean score of k elements and, with more
// than one stage, the two vectors of unit serials. True (code left by m_remkmat) on failure.
template <class Work>
bool stageoutputs(Work& w, lumo_matrix* nstrx, lumo_matrix* nsingx, lumo_matrix* ncertx, int64_t k)
{
    if (remake(nstrx, 1, w.L) || remake(nsingx, 1, w.L) || remake(ncertx, 1, w.L)) return true;
    w.nstrata = rdata(nstrx);
    w.nsingle = rdata(nsingx);
    w.ncertain = rdata(ncertx);
    w.meanscore.assign(size_t(k), 0.0);
    if (w.L > 1) {
        w.idA.assign(size_t(w.n), 0);
        w.idB.assign(size_t(w.n), 0);
    }
    return false;
}

// The end of the stratum of stage s that starts at row r0: rows run on while the stage's
// stratum identifier (if the stage is stratified) and the unit serial of the stage above
// (below the first stage) stay equal. A missing identifier equals nothing, so its row is a
// stratum of its own. An unstratified first stage is one stratum.
template <class Src>
int64_t stratumend(Src& strata, bool stratified, int64_t s, const std::vector<int64_t>& parent, int64_t r0,
                   int64_t n)
{
    if (!stratified && s == 0) return n;
    const double skey = stratified ? strata.at(r0, s) : 0;
    const int64_t pkey = s > 0 ? parent[size_t(r0)] : 0;
    int64_t r1 = r0 + 1;
    while (r1 < n && !(stratified && strata.at(r1, s) != skey) && !(s > 0 && parent[size_t(r1)] != pkey)) ++r1;
    return r1;
}

// Whether a row's fpc fi agrees with its stratum's first, f.
inline bool fpcagrees(double f, double fi) { return std::fabs(f - fi) / (f + 1) <= 1e-7; }

// Records a stratum [r0, r1) of stage s in the counts and says whether it adds to the stage's
// variance. m is its unit count and f its fpc (0 without); an empty first-stage stratum adds m
// observations to the empty count when bym, else its erows rows of weight eweight, and its
// rows leave the sample.
template <class Work>
bool stratumcounts(Work& w, int64_t s, int64_t r0, int64_t r1, bool empty, double m, double f, bool bym,
                   double erows, double eweight)
{
    if (s == 0) {
        if (empty) {
            w.nempty += 1;
            if (bym) {
                w.Nempty += m;
            } else {
                w.Nempty += erows;
                w.Wempty += eweight;
            }
            if (w.hassample)
                for (int64_t i = r0; i < r1; ++i) {
                    if (isview(w.sample)) v_sto_el(w.sample, i, 0, 0.0);
                    else rdata(w.sample)[i] = 0.0;
                }
        } else {
            w.units1 += m;
            w.strata1 += 1;
        }
    }
    if (!empty) {
        w.nstrata[s] += 1;
        if (f == 1 || m == f) w.ncertain[s] += 1;
        else if (m == 1) {
            w.singleton = true;
            w.nsingle[s] += 1;
        }
    }
    return !(m == 1 && w.singleunit != 3) && !empty && f != 1 && m != f;
}

// The fpc part of a contributing stratum's factor: fac times one minus its sampling fraction
// (f itself, or m/f for a population count, which f then becomes). 0, or 462 for a count
// below the units.
inline int fpcfactor(bool fpcapplies, double m, double& f, double& fac)
{
    if (!fpcapplies) return 0;
    if (f > 1) {
        if (f < m) return 462;
        f = m / f;
    }
    fac *= 1 - f;
    return 0;
}

// Adds stage s's matrix (kk elements) into V; with singleunit 2 scaled up for the strata its
// singletons left out, or not added when they leave none.
template <class Work>
void addstage(Work& w, int64_t s, int64_t kk)
{
    double mult = 1.0;
    if (w.nsingle[s] != 0 && w.singleunit == 2) {
        double d = std::trunc(w.nstrata[s] - w.ncertain[s]);
        double t = w.nsingle[s];
        if (!(t < d)) return;
        mult = d / (d - t);
    }
    for (int64_t a = 0; a < kk; ++a) w.V[a] += mult * w.Vwork[size_t(a)];
}

// Every stage in turn: pass(w, s, laststr, lastunit, parent, next) forms stage s's matrix in
// Vwork, reading the unit serials of the stage above from parent and writing its own to next,
// and addstage adds it unless a singleton without a singleunit mode voids the variance.
// Returns 0, pass's status, or -1 after a Break between stages (m_xrc set).
template <class Work, class Pass>
int walkstages(Work& w, int64_t kk, Pass pass)
{
    const int64_t laststr = (w.strata.has() ? w.strata.cols : 0) - 1;
    const int64_t lastunit = (w.units.has() ? w.units.cols : 0) - 1;
    std::vector<int64_t> none;
    for (int64_t s = 0; s < w.L; ++s) {
        std::vector<int64_t>& parent = w.L > 1 ? (s % 2 == 0 ? w.idA : w.idB) : none;
        std::vector<int64_t>& next = w.L > 1 ? (s % 2 == 0 ? w.idB : w.idA) : none;
        if (int rc = pass(w, s, laststr, lastunit, parent, next)) return rc;
        if (bicore::breakpoll()) return -1;
        if (w.singleunit != 0 || !w.singleton) addstage(w, s, kk);
    }
    return 0;
}

// The lower triangle of a k x k matrix from its upper one.
inline void mirror(double* a, int64_t k)
{
    for (int64_t r = 0; r < k; ++r)
        for (int64_t c = r + 1; c < k; ++c) a[c * k + r] = a[r * k + c];
}

}  // namespace bestim
