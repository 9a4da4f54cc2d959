// engine/matrix/sweep.h: the cross products of the estimation sample (accum.cpp) and the
// sweep-operator inversion of a work array (sweep.cpp), which estimation, the matrix commands
// and the statistical subsystems share.
#pragma once
#include "engine/base/text.h"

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

// rowsums: H[c + t] += the sum over rows r < n, in their order, of a[r] * rows[r * kp + c + t],
// for t < w: each element a sum of its own with one term a row, the same as adding one row after
// another into H (no fused multiply-add). rows must hold three readable doubles past column
// c + w - 1 of its last row. The kernel of sums whose order is one observation after another
// (the evaluators' mlmatsum and the binary models' Hessians) taken over a block of rows.
void rowsums(const double* a, const double* rows, int kp, int n, int c, int w, double* H);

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
