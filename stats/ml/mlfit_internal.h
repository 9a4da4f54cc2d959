// stats/ml/mlfit_internal.h: what the built-in likelihood estimators of 0/1, ordered, censored
// and multinomial outcomes share (this folder only): the saved "probit" record, the sample laid
// out in memory for the evaluators, the posting of b and V, and the by-group memory of a fit
// that stopped at its iteration limit.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/matrix/sweep.h"

struct ml_problem;
struct ml_centring;

// The saved record "probit" (store type 5, tag 3, length the coefficient count): the problem
// record's fields in the order that the Lumo exchange of saved results reads them.
struct prob_record {
    double ll, ll_0, tolerance, ltolerance, nrtolerance;
    double ymean, ysd;
    double ysum, ycomp;          // positive and zero outcomes (weighted)
    double wsums[4];             // weighted outcome-by-side counts
    double wdet[2];              // weighted completely determined failures, successes
    int32_t counts[4];           // outcome-by-side counts
    int32_t det[2];              // completely determined failures, successes
    int32_t N, offset, k_nocons, k, n_anc, ndet, iterate, iterations, code;
    unsigned char cons, collinear, trace, weighted, nonfw, tol_given, ltol_given, log, zeroconv, status;
    char depvar[33];
    char depop[20];
    char other[33];
    char crittype[32];
    unsigned char crittype_given;
    void* pointer;               // null once saved
};
constexpr int prob_record_tag = 3;

// Saves pb (with the operator text, the determined count and the lastest code) as "probit";
// 0 or 950.
int save_prob_record(const ml_problem& pb, const char* depop, int ndet, int code, bool nonfw);
// Reads "probit" back into pb; false when there is none. depop (20 bytes) and ndet optional.
bool load_prob_record(ml_problem* pb, char* depop = nullptr, int* ndet = nullptr, unsigned char* nonfw = nullptr);

// The sample of one fit: the rows of the marked observations, their regressors (varlist
// positions 1..nreg) and, when asked, 1 for the constant last; the dependent value, the weight
// (1 without weights) and the offset (0 without one). Plain regressors are read in place from
// the data area (an observation's values lie together), so a large sample is not copied;
// regressors with time-series operators are copied into x.
#include "engine/data/data.h"
struct ml_sample {
    int n = 0;                    // rows
    int p = 0;                    // columns of x
    bool cons = false;
    bool direct = false;          // read the regressors in place
    std::vector<int32_t> obs;
    std::vector<int> vars;        // the regressors' variables (direct)
    std::vector<var_cursor> cols;
    std::vector<double> x;        // n x p, row by row (copied)
    std::vector<double> y, w, off;
    bool has_offset = false;
    // Row i's regressors: in x, or read into buf (p doubles).
    const double* row(int i, double* buf) const
    {
        if (!direct) return x.data() + static_cast<size_t>(i) * p;
        const int j = obs[i];
        const int nr = static_cast<int>(cols.size());
        for (int q = 0; q < nr; ++q) buf[q] = nxget(cols[q].type, cols[q].at(j));
        if (cons) buf[p - 1] = 1;
        return buf;
    }
    // After variables were added or moved: the cursors again.
    void refresh();
};
// Rows where the marker variable is not 0 (within the in-range observations); 1 after a Break.
int load_ml_sample(ml_sample* s, int marker, int nreg, bool cons, int offset);

struct robust_design;
// The sample of a fit handed to the sandwich: a marker of its rows (the clustered designs
// rewrite it into an index), the weight work variable, N and the sum of the weights the fit
// used, which the clustered designs take as given; 0 or a work variable's return code.
int robust_sample(robust_design* d, const ml_sample& s, double N);

// The regressors of a sample about centres and orthonormal (ml_centring in engine/estimation): S's
// regressors become (x - m) A in a copy of their own (the constant last stays 1), m the centres
// given (the reduction's means); 0 or 1 after a Break.
int ml_centre_sample(ml_sample* S, const std::vector<double>& centres, ml_centring* c);
// callrobust on d into V; for a centred fit (cen) the sandwich is taken in the fit's own
// coordinates, where its bread and meat are well conditioned (d's first nr regressors become
// work variables holding S's fitted regressors; Vfit, matsize-strided, the fit's variance there
// on entry and its sandwich there on return), then moved back into V (k x k). 0 or a return code.
int ml_robust(robust_design* d, const ml_sample& S, int nr, const ml_centring* cen, int k, double* V,
              std::vector<double>& Vfit);

// Stores "_b" (1 x k) and "VCE" (k x k from the matsize-strided V) in the saved class; 0 or 950.
int store_b_V(const double* b, const double* V, int k);
// The stripe "colnames": names of varlist positions 1..nreg, then the extra names.
int make_colnames(int nreg, const std::vector<std::string>& extra);

// The remembered "stopped at the iteration limit" of a by-loop: cleared at the first group (and
// always without by); 430 is returned after the last group (or at once without by).
struct by_convergence {
    void start();                 // at the start of every group
    int finish(int rc);           // the group's code: 430 remembered, then given at the end
};

// The name and operator text of varlist position pos.
void element_name(int pos, std::string* op, std::string* name);

// The e() matrix name as a 1 x n row; 0 or 950.
int post_e_row(const char* name, const std::vector<double>& v);
// A value as the text of variable var's value label, or printed with fmt when it has none.
std::string value_text(int var, double v, const char* fmt);

// The regressors' block of a minus-Hessian, the upper triangle of sum_i c_j(i) x_ij x_il over
// columns j <= l < ncols: the observations are kept a block at a time with two factors each and
// added by rowsums, each element's terms in the observations' order, as one at a time.
// flush's coef(u, v, x_ij) gives c_j(i) from an observation's factors, in the expression's own
// order of operations, so the terms have the bits they had.
class hess_rows {
public:
    static constexpr int block = 256;
    hess_rows(int k, int ncols, bool on)
        : ncols_(ncols), kp_((k + 3) / 4 * 4), rows_(on ? static_cast<size_t>(block) * kp_ + 4 : 0),
          u_(on ? block : 0), v_(on ? block : 0), c_(on ? block : 0)
    {
    }
    // Keeps x's first ncols values and the factors; the block is added to hk when it fills.
    template <class Coef> void add(const double* x, double u, double v, double* hk, int ld, Coef coef)
    {
        std::copy(x, x + ncols_, rows_.begin() + static_cast<std::ptrdiff_t>(n_) * kp_);
        u_[n_] = u;
        v_[n_] = v;
        if (++n_ == block) flush(hk, ld, coef);
    }
    template <class Coef> void flush(double* hk, int ld, Coef coef)
    {
        for (int j = 0; j < ncols_ && n_ > 0; ++j) {
            for (int r = 0; r < n_; ++r) c_[r] = coef(u_[r], v_[r], rows_[static_cast<size_t>(r) * kp_ + j]);
            rowsums(c_.data(), rows_.data(), kp_, n_, j, ncols_ - j, hk + static_cast<size_t>(j) * ld);
        }
        n_ = 0;
    }

private:
    int ncols_, kp_, n_ = 0;
    std::vector<double> rows_, u_, v_, c_;
};
