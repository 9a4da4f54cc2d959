// stats/linear/regress_internal.h: what the passes of linear regression share inside this folder:
// the options, the first pass (normal equations), the second (solution and fit statistics), the
// scores and the results table.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/estimation/estimation.h"
#include "stats/linear/linear.h"

// The estimation options of _regress, read once per command (per by-group under by).
struct regress_options {
    int dof = -1;                    // residual degrees of freedom forced by dof(), -1 none
    unsigned char means = 0;         // summary table of the accumulation
    unsigned char constant = 1;      // the model has a constant
    unsigned char hascons = 0;       // the regressors already span the constant
    unsigned char bmat = 0;          // b from the inverse times X'y
    unsigned char rssmat = 0;        // rss from the normal equations, no data pass
    unsigned char format = 1;        // summary table in the variables' formats
    unsigned char mse1 = 0;          // variance not scaled
    unsigned char tsscons = 0;       // tss about the mean without a constant
    unsigned char checkorder = 1;    // order condition of two-stage least squares
    char depname[274] = "";          // name posted as the dependent variable ("" the first element)
    std::vector<double> qb;          // coefficients of the extended-precision road (empty: not taken)
};

// What the second pass needs of the robust request: the variance kind and where the scores go.
struct regress_vce {
    unsigned char robust = 0;        // robust, cluster, pweight, hc2 or hc3 variance
    unsigned char hc = 0;            // 2 or 3: HC2 or HC3 scores
    int cluster = 0;                 // cluster variable, 0 none
    int scorevar = 0;                // score variable (named or work), 0 none
    unsigned char score_named = 0;   // score() named it: kept and posted as e(scorevars)
    robust_request req;              // the engine's request, read by robustopts
    // Two-stage least squares: the regressors of the sandwich are the projected ones, the
    // matrix mapname times the instruments at varlist positions mapfirst..mapend - 1 (and 1).
    const char* mapname = nullptr;
    int mapfirst = 0, mapend = 0;
    const double* Alo = nullptr;     // what the refined inverse leaves beyond A (k x k), null none
    const double* centre = nullptr;  // the regressors' means (centred accumulation), null none
};

// The sample observation codes and weights come from the marking (fastaccess1, fastaccess2).
// First and second pass over a matsize x matsize work array and a work row.
int reg1(regress_options* o, int cluster, double* A, double* row);
int reg2(regress_options* o, regress_vce* vce, double* A, double* b, double* q);
// The residual scores w e (or, with hc 2 or 3, w e / sqrt(1 - h) and w e / (1 - h), h the
// leverage x' V x of the unweighted row, V the unscaled inverse in A). Sets *lev1 when an
// observation has leverage exactly 1. 0 or 1 (Break).
// sc (null: raw residuals at b): the residuals about the means of the centred accumulation (sums
// the regressors' weighted sums, sumy y's, N the sum of the weights), exact: in double-double,
// at b + blo when blo is given (what the refinement's solution keeps beyond b's doubles).
struct score_centre {
    const double* sums;
    double N, sumy;
    bool exact;
    const double* blo = nullptr;
};
int reg2score(int scorevar, const double* b, int k, int cons, const score_centre* sc = nullptr);
// sc as for reg2score; the leverage then about the means, with Vlo what the refined inverse
// leaves beyond V (k x k) or null.
int reg2score2(int scorevar, int hc, const double* b, double* x, const double* V, int k, int cons, int* lev1,
               const score_centre* sc = nullptr, const double* Vlo = nullptr);
// The robust side of the command: reading robust, cluster(), score(), hc2 and hc3 (hc2 and hc3
// are not read with instruments or a cluster; a named score variable is made and kept by the
// option reader); the work variable for the scores. Each returns 0 or a code after its message.
int regress_robust_options(regress_vce* vce, bool iv);
int regress_robust_prepare(regress_vce* vce);
// The sandwich over the scores in vce->scorevar: A holds the unscaled inverse on entry and the
// robust variance on return; *df_r becomes the robust degrees of freedom. lev1: an observation
// had leverage 1 (the variance is then 0).
int regress_robust(regress_vce* vce, double* A, double* row, int rank, double N, int cons, int k, int lev1, int* df_r);
// Two-stage least squares (an instrument list in the varlist): both passes. idlist reorders the
// varlist (y, endogenous regressors, exogenous ones, excluded instruments; r and end bound the
// instrument list) and returns the position of the first exogenous regressor.
int regress_iv(regress_options* o, regress_vce* vce);
int idlist(int r, int end);
// The weighted residual sum of squares at b (k coefficients, the constant last) over the marked
// sample, with the regressors at varlist positions 1..k - cons. 0 or 1 (Break).
int reg2rss(const double* b, int k, int cons, double* rss);
// reg2post for two-stage least squares: e(model) "iv", e(predict) "regriv_p", no e(ll), e(ll_0)
// or e(estat_cmd).
int reg2postiv(const regress_record& rec, int k, int scorevar);

// The old numbered results 1-9 from the record.
void regrslt(const regress_record& r);
