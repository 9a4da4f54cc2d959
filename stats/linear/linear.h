// stats/linear/linear.h: Linear-model estimators: regress, two-stage least squares, quantile, GEE and Huber regression.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/base/text.h"
#include "engine/estimation/estimation.h"
#include "engine/matrix/sweep.h"

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int geebeta();                          // _GEEBT
int geeucorr();                         // _GEEUC
int geercorr();                         // _GEERC
int huber();                            // _huber
int regress();                          // _regress
int quant();                            // _qreg

// ---- Wald test of zero coefficients -------------------------------------------------------------
// The chi-squared statistic b' V^-1 b that coefficients 0..n-1 are jointly zero, with its degrees
// of freedom. V is the n x n variance (matsize-strided) and must also be stored as "VCE" of the
// current matrix class: it is reloaded from there after a first sweep finds the coefficients the
// inversion drops. The excluded rows (ended by -1) are left out of the test. a is the rank
// expected (-1 none): a rank below it, or with a = -1 any dropped coefficient, gives the missing
// statistic. On return b holds 0 for the dropped and excluded coefficients and V the generalised
// inverse of the restricted variance. Prints nothing; after a Break the caller tests stopflag.
void tzero(int* df, double* chi2, int a, int n, const int* excluded, double* b, double* V);
// tzero of every coefficient but the constant, which is the last (n - 1) when cons is set.
// centre (n - 1 values, or null): the regressors' means, about which the dropped coefficients
// are found (V is then the raw variance, "VCE" as before).
void tzerocons(int* df, double* chi2, int a, int n, int cons, double* b, double* V, const double* centre = nullptr);

// ---- the regression results record ----------------------------------------------------------------
// The block "regress" of the store's class 5 (tag 2, length integer k, the coefficient count),
// written by regression and analysis of variance, read by the results table, prediction, the
// readers of e(V) (mse scales the unscaled "VCE" of classes 1 and 2) and the Lumo exchange of
// saved results, which reads the fields by position: keep the layout.
struct regress_record {
    double sumy;            // weighted sum of y
    double sumsqy;          // weighted sum of squares of y (about the mean when centred)
    double rss, tss, mss;   // residual, total and model sums of squares
    double mse;             // mean squared error (1 under mse1)
    double r2, r2_a, F;
    double spare[4];        // always 0
    double N;               // observations, or the sum of frequency or importance weights
    int32_t df_r;           // residual degrees of freedom
    int32_t df_t;           // total degrees of freedom: N - 1 with a constant or tsscons, else N
    int32_t rank;           // coefficients not dropped
    int32_t df_m;           // model degrees of freedom
    int32_t reserved;       // always -1
    char depname[33];       // dependent variable
    char depop[20];         // its time-series operator text ("L2D."), "" none
    unsigned char cons;     // the model has a constant (the command's, or the user's under hascons)
    unsigned char hascons;  // the user declared that the regressors hold the constant
    unsigned char weighted; // weights other than frequency weights
    unsigned char centred;  // the accumulation was centred
    unsigned char flags[4]; // spare, 0
};
static_assert(offsetof(regress_record, mse) == regress_record_mse_at, "readers of e(V) take mse here");

// The end of a regression-like fit (least squares, and the analysis-of-variance variant that
// solves from the inverse): writes the record back as "regress" (k coefficients), refreshes
// the old numbered results and posts the weights, e(N), e(df_m), e(df_r), e(F), e(r2),
// e(rmse), e(mss), e(rss), e(r2_a), e(ll) (0 < rss < missing), e(ll_0) (with a constant),
// e(scorevars) (scorevar not 0), e(estat_cmd), e(model) "ols" and e(predict) "regres_p".
// 0, or 950 with e() cleared.
int reg2post(const regress_record& rec, int k, const char* estat_cmd, int scorevar);
// The regression step of anova over the record, "xTy" and "VCE" its design left: b from the
// inverse, the sums of squares from the normal equations, depshift added to the constant
// (the first coefficient), then reg2post with "anova_estat". A return code.
int anoreg2(double depshift);
// The results table of the last regression (lastest 1, 11, 20) or analysis of variance (2):
// mask (null: all) picks the coefficient rows, beta shows standardised coefficients, eform a
// title (null or "": none) for exponentiated ones, plus ends with a junction. 0, 1 (Break),
// 301, 908 or 909.
int reg3(const unsigned char* mask, int beta, int header, const char* eform, int plus);
static_assert(offsetof(regress_record, df_r) == regress_record_dfr_at, "five ints follow fourteen doubles");
static_assert(offsetof(regress_record, cons) == 14 * sizeof(double) + 20 + 53, "flags after the names");

// What this subsystem hands to the engine at start-up (rows.cpp).
struct subsystem;
extern const subsystem linear_subsystem;
