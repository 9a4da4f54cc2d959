// stats/multivariate/cluster_internal.h: what the cluster files of this folder share: the
// measure codes, the pair formulas, the packed triangle and the workers behind _cluster and
// _clustermat. Other subsystems use multivariate.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// ---- measure codes (prsedist) ------------------------------------------------------------
// 1-14 binary similarities, 15 correlation, 16 angle, 17-23 distances, 24 Gower's mixed one.
enum measure_code : int {
    ms_kulczynski = 1, ms_anderberg, ms_hamann, ms_matching, ms_jaccard, ms_russell, ms_dice,
    ms_antidice, ms_rogers, ms_sneath, ms_ochiai, ms_yule, ms_gower2, ms_pearson,
    ms_correlation, ms_angle, ms_lroot, ms_lpower, ms_l1, ms_l2, ms_l2squared, ms_linfinity,
    ms_canberra, ms_gower
};
inline bool is_similarity(int code) { return code >= 1 && code <= 16; }

// Linkage codes of linkclus.
enum linkage_code : int {
    lk_average = 1, lk_complete, lk_single, lk_median, lk_waverage, lk_centroid, lk_wards
};

// ---- formulas ----------------------------------------------------------------------------
// The binary similarity S of code 1-14 from the counts a, b, c, d over n variables (whole
// counts, or sums of proportions), special cases first so that nothing divides by zero.
// Hamann is ((a+d) - (b+c))/n here; the triangle stores it in its own form (pairmeas.cpp).
double binsim(int code, double a, double b, double c, double d, double n);

// The distance of code 17-23 between the value rows x and y of n variables; p is the power
// of codes 17 and 18.
double rowdist(int code, const double* x, const double* y, int n, double p);

// The values of the n variables vars at the observations obs, row by row (row r at r*n).
std::vector<double> rowvalues(const int32_t* vars, int n, const std::vector<int>& obs);

// ---- the dissimilarity triangle --------------------------------------------------------------
// Element (i-1)(i-2)/2 + j holds D(i, j), 1 <= j < i <= m; element 0 is unused.
inline int64_t tri(int64_t i, int64_t j) { return (i - 1) * (i - 2) / 2 + j; }

// Fills the triangle of the m rows (observation numbers obs[0..m-1]) by the measure `code`,
// similarities as 1 - S. 0, 1 after Break, 909 (Gower's memory) or 9385 for an unknown code.
int compdistmat(int code, const std::vector<int>& obs, int64_t m, double* d, double power);

// The strictly lower triangle of the user matrix `name` into the triangle of m rows: 0, or
// the matrix's failure after its message (111, 198, 503, 504), or 1 after Break.
int copydistmat(int64_t m, double* d, const char* name);

// The agglomeration over the triangle of m rows by the linkage `method`. ord, hgt, pht get
// positions 1..m at [0..m-1]: the leaf order, the merge heights and (after a reversal) the merge
// steps, missing elsewhere. 0, 1 after Break, 459 when no pair below missing is left, 9400
// for an unknown linkage.
int dotheclus(int method, int64_t m, double* d, std::vector<int>* ord, std::vector<double>* hgt,
              std::vector<double>* pht);

// Heights of a similarity run back to similarities: 1 - h at positions 1..m-1 (codes 1-16).
void simfixmeas(int code, std::vector<double>* hgt);

// The hierarchical linkage behind _cluster and _clustermat: reads idvar(), ordvar(), hgtvar()
// and phtvar(), adds the four variables and leaves them only on success. code 0 takes the
// dissimilarities from the matrix `matname`.
int linkclus(int code, int method, const char* matname, double power);

// computemeasures: the new double variable `newvar` gets, at every selected observation, the
// measure against observation `compare`. 0, 1, 198 after its message, or 9388 (code 24).
int compmeas(int newvar, int compare, int code, int propcompares, int propvars, double power);

// Partition clustering by k means or k medians (kmeans.cpp) and single linkage by the pointer
// representation (singclus.cpp); each reads its own options and ends with chkopt.
int kmeans(int k, int code, double power);
int singclus(int code, double power);
