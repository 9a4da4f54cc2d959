// stats/linear/linear.h: Linear-model estimators: regress, two-stage least squares, quantile, GEE and Huber regression.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/base/text.h"

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int geebeta();                          // _GEEBT
int geeucorr();                         // _GEEUC
int geercorr();                         // _GEERC
int huber();                            // _huber
int regress();                          // _regress
int quant();                            // _qreg

// ---- cross-product accumulation -----------------------------------------------------------------
// A is a matsize x matsize work array (element (i, j) at i * matsize + j); row and column 0
// stand for the constant, 1..k for the elements of the parsed varlist (fv_parinfo_lnvar).
// On return A(0,0) is the count (the sum of weights for fweights, pweights and iweights),
// row and column 0 the weighted sums and 1..k the weighted cross products, raw or centred on
// the means. aweights are normalised to mean 1 and written back into the weight variable.
//
// buildraw: the passes alone over a sample already marked (fastaccess1 nonzero, or the
// marker); mode 1 reads the k elements, mode 2 the outcome indicator and then elements
// 2..k; minmax also records each element's extremes. 0 or 1 (Break).
int buildraw(int* count, double* A, float* mins, float* maxs, int minmax, int mode, int centre);
// buildmtx: marks the sample (setfa with marker as its use_e, kind 3, extra as its second
// variable), accumulates, checks the count (2000 unless anysumok; 1400 above 2^31 - 1),
// prints "(obs=N)" for obsline or summary and the summary table for summary (format: each
// variable's display format). 0, 1, 908, 909, 1400, 2000 or setfa's code.
int buildmtx(int marker, double* A, int obsline, int summary, int format, int* centre, int extra);
// buildrc: buildmtx into the covariance (covariance set) or correlation matrix of the
// elements, divisor N - 1; row 0 then holds N and the means (or zeros without centre);
// keepsd leaves the standard deviations on the diagonal of a correlation matrix.
int buildrc(double* A, int summary, int format, int centre, int covariance, int keepsd);

// ---- sweep-operator inversion -----------------------------------------------------------------
// Inverts the symmetric block first..last of a matsize-strided work array in place (the
// upper triangle is read; the full result is written). Pivots: the forced rows (absolute
// indices, ended by -1) first, then the largest remaining diagonal; lastrow (absolute, or
// below first for none) is swept last. Rows below their tolerance are dropped as zeros.
// 0, 1 after a Break, or 909.
int matrinf(double* a, int first, int last, const int* forced, int lastrow);
int matrin(double* a, int first, int last, int lastrow);
// A work array of `rows` rows (at least one) at the matsize stride, those rows zeroed, from the
// scratch blocks of engine/base: asked at scratch_held_min at least, so that it lands on huge
// pages and the next work array of the command takes the block again, its pages already in
// place (fresh small pages are slow to fault in on a virtual machine). Null when memory runs out.
big_array<double> work_rows(int rows);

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
void tzerocons(int* df, double* chi2, int a, int n, int cons, double* b, double* V);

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
static_assert(offsetof(regress_record, mse) == 5 * sizeof(double), "readers of e(V) take mse here");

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
static_assert(offsetof(regress_record, df_r) == 14 * sizeof(double), "five ints follow fourteen doubles");
static_assert(offsetof(regress_record, cons) == 14 * sizeof(double) + 20 + 53, "flags after the names");

// What this subsystem hands to the engine at start-up (rows.cpp).
struct subsystem;
extern const subsystem linear_subsystem;
