// stats/ml/clogit_internal.h: the conditional logistic likelihood shared by _clogit and
// _clogit_lf (this folder only).
#pragma once
#include <cstdint>
#include <vector>

// The kept groups of a conditional logit, laid out for evaluation: the observations of each
// group at consecutive positions (negatives before positives), the covariates and the offset
// already centred on their group means (the conditional likelihood does not see a constant
// added to every index of a group, and centring keeps the indexes small).
struct clogit_groups {
    int K = 0;                      // covariates
    bool has_offset = false;
    std::vector<double> x;          // K centred covariates per position
    std::vector<double> off;        // centred offset per position (empty without one)
    std::vector<unsigned char> y;   // outcome (0 or 1) per position
    std::vector<int32_t> obs;       // the observation of each position
    std::vector<int32_t> start;     // first position of each group; start.back() = positions
    std::vector<int32_t> m;         // positives per group
    std::vector<double> w;          // weight per group (1 without weights)
    bool many = false;              // some group has two or more positives

    int groups() const { return static_cast<int>(m.size()); }
    int positions() const { return static_cast<int>(y.size()); }
    // Appends a group: n observations, their covariate rows (K each, not yet centred), offsets
    // (null without), outcomes and observation numbers. Centres the group's columns.
    void add_group(int n, const double* xrows, const double* offs, const unsigned char* ys, const int32_t* obsno,
                   double weight);
};

// The log likelihood at beta (natural sign) into *ll and, by level, its gradient (level >= 1,
// K doubles) and the negative of its Hessian, the weighted sum of the groups' conditional
// covariances of the covariate sums (level 2, K x K full, row stride `stride`). With score
// (positions doubles, level >= 1) each position receives the derivative of its group's log
// likelihood with respect to its index: the outcome minus the conditional probability that it
// is among the positives, unweighted. Without covariates only the value is computed.
// 0, or 1 after a Break.
int clogit_eval(const clogit_groups& d, const double* beta, int level, double* ll, double* grad, double* cov,
                int stride, double* score);

// log C(n, k) as a sum of k' = min(k, n - k) logarithms; 0 for k' = 0.
double logcomb(int n, int k);
