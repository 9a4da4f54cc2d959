// stats/multivariate/factor_internal.h: what the factor-analysis files of this folder share:
// the record of the last analysis, dense work matrices, the class-5 store objects they leave,
// the tables, the ML road and the rotation engine. Included only from this folder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ml_problem;

// The state of the last factor analysis, saved whole as the block "factor" (class 5, tag 8,
// element count nvars). Its byte layout is what held estimates copy and read back.
struct factor_record {
    double mineigen;      // eigenvalue threshold of the principal methods
    double ltolerance;    // varimax convergence tolerance
    double power;         // promax power; during ML the smallest discrepancy seen
    double ll_0;          // ML log likelihood of the independence model
    int32_t nobs_used;    // observations accumulated
    double* work;         // transient; meaningless once a command returns
    int32_t nvars;        // p: variables kept
    int32_t nfactors;     // k: factors retained
    int32_t nrotated;     // m: factors rotated
    int32_t method;       // 0 pc, 1 pcf, 2 pf, 3 ml, 4 ipf
    int32_t rotation;     // 0 none, 1 varimax, 2 promax
    int32_t bartlett;
    int32_t nscores;
    int32_t use_rotated;
    int32_t nevals;       // likelihood evaluations of the current ML optimisation
    int32_t citerate;     // -1: none
    int32_t protect;      // extra ML searches; -1 random start
    unsigned char covariance, use_formats, constant, means, co_inverted, rotated, score_vars, boundary,
        trace, auto_factors, horst;
    unsigned char flag12;   // always 0
    char name[33];          // always empty
};

constexpr int factor_tag = 8, facml_tag = 3, names_tag = 9;
constexpr int method_pc = 0, method_pcf = 1, method_pf = 2, method_ml = 3, method_ipf = 4;

// What a replay of ML needs beside the record: the block "facml" (class 5, tag 3).
struct facml_record {
    double value;         // the maximum (minus the smallest discrepancy)
    int32_t N;
    int32_t iterations;
    unsigned char status;
};

namespace factor {

// A dense row-major matrix.
struct dense {
    int r = 0, c = 0;
    std::vector<double> a;
    dense() = default;
    dense(int rows, int cols, double v = 0) : r(rows), c(cols), a(static_cast<size_t>(rows) * cols, v) {}
    double& operator()(int i, int j) { return a[static_cast<size_t>(i) * c + j]; }
    double operator()(int i, int j) const { return a[static_cast<size_t>(i) * c + j]; }
};
dense mul(const dense& x, const dense& y);        // x y
dense tmul(const dense& x, const dense& y);       // x' y
dense transpose(const dense& x);
dense identity(int n);
// Symmetric eigen decomposition: values descending, vectors in the columns; 0 or a code.
int eigen(const dense& s, std::vector<double>* values, dense* vectors);
// Inverse by the sweep operator (rows below tolerance become zeros); 0 or a code.
int sweepinv(dense* s);
// General inverse (LU); 0 or 504 for a singular matrix.
int luinv(dense* s);

// Class-5 store objects. Each store returns 0 or 950 (message printed by the store).
int put(const char* name, const dense& m);
int putsym(const char* name, const dense& m);
int putvec(const char* name, const std::vector<double>& v);
bool get(const char* name, dense* m);              // false when absent
bool getvec(const char* name, std::vector<double>* v);
void drop(const char* name);
int save_record(const factor_record& rec);
bool load_record(factor_record* rec);
int save_names(const std::vector<std::string>& names);
bool load_names(std::vector<std::string>* names);

// Tables. The Break flag unless said otherwise.
int prevals(const factor_record& rec);
// type 0 unrotated loadings ("Ld"), 1 rotated ("L"), 2 scoring coefficients ("B"); 950
// when "Nam" is missing.
int preval(const factor_record& rec, int type);

// The ML road after the starting uniquenesses are in "Psibest" (R in co); prints what the
// estimation prints up to the loading table. 0 or a code.
int mlfactor(factor_record* rec, const dense& co, int notableout, ml_problem* ml);
// The tests of an ML fit (printing them when print is set); sets r(chi2_0) .. r(df_1).
int fprtest(const factor_record& rec, double ll, int print);

// The rotation engine: "Ld" (p x k) in, "L", "M", "V", "A", "B" (and "M2") out. 0, 1 after
// a Break, or a code. print: notes, the record saved as "factor", the rotated table.
int rotate1(factor_record* rec, int print);

}  // namespace factor
