// engine/estimation/robust_internal.h: the pieces of the robust variance engine that the survey
// command shares (sample tests, design keys, fpc checks, accumulation kernels). This folder only.
#pragma once
#include <cstdint>
#include <vector>

// 1 when var is 0; a string variable with stringok: its value is not empty; else the numeric
// value is not missing.
bool tousevar(int var, int obs, bool stringok);

// One number per observation of obs for a strata or PSU variable: the value of a numeric
// variable, the rank among the distinct values (byte order) of a string one. Equal values give
// equal keys and the order of keys is the order of the values.
std::vector<double> design_keys(int var, const std::vector<int32_t>& obs);

// Rows ordered by (first key, second key), either list may be empty. Identity when the keys
// are already in order, so data already sorted by the design costs no sort.
std::vector<int32_t> design_order(const std::vector<double>& k1, const std::vector<double>& k2, size_t n);

// The fpc checks of one design. check1 on every observation of a stratum (of the whole sample
// without strata; first says it is the first of it): a negative value or one that differs
// from the first are 462 after their message. check2 once per stratum with n its sampled units:
// multiplies *factor by 1 - f for a rate or 1 - n/f for a total; 462 for a value between 1
// and n or for rates mixed with totals.
struct fpc_checker {
    double first = 0;   // the stratum's first value
    int kind = 0;       // of the strata before: 0 none yet, 1 rates, 2 totals
    int check1(double f, bool first_of_stratum);
    int check2(double* factor, double f, double n);
};

// Kernels on a k x k array of row stride ld; they touch the lower triangle (row >= column).
void scalar_mult_V(int k, double* V, int ld, double a);
void addV0(int k, const double* T, double* V, int ld, double b);           // V += b T T'
void addV(int k, double* z, const double* T, double* V, int ld, double a, double b);   // z = a z - T; V += b z z'
// The SRS sums: d_j += w z_j^2 on the diagonal vector; the full lower triangle of S += w z z'.
void addVsrs(int k, const double* z, double* d, double* S, int ld, double w);
// Mirrors the lower triangle into the upper.
void symmetrize(int k, double* V, int ld);
// C = A B for k x k arrays of row stride ld (C distinct from A and B).
void matmul_k(int k, const double* A, const double* B, double* C, int ld);
