// stats/survival_panel/cox_internal.h: what the files of the cox command share: the work
// record of one fit, the sorted record list, the likelihood pass, residuals and baseline
// functions. Other subsystems use survival_panel.h.
//
// The sample is read out of the dataset once into typed arrays (covariates row by row, times,
// weights, offsets), and the records are sorted once by packed keys; every later pass (each
// likelihood evaluation, residuals, baseline functions) is one walk over those arrays.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/estimation/estimation.h"

// A vector whose resize leaves new doubles uninitialised: the covariate block is written whole
// right after it is sized, and zeroing it first would touch its pages twice.
template <class T>
struct uninit_allocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = uninit_allocator<U>;
    };
    uninit_allocator() = default;
    template <class U>
    uninit_allocator(const uninit_allocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};
using cox_block = std::vector<double, uninit_allocator<double>>;

// Tie methods (HandleTies).
constexpr int ties_breslow = 1, ties_efron = 2, ties_exactm = 3, ties_exactp = 4;

// Record status.
constexpr unsigned char st_fail = 1, st_entry = 2, st_censor = 3;

struct cox_problem {
    // ---- options ---------------------------------------------------------------------------
    int32_t strata_vars[5] = {};
    int32_t n_strata = 0;
    std::vector<int32_t> tvc_vars;       // variables of tvc
    int32_t n_tvc = 0;
    int32_t time_var = 0;                // exit time: first variable of the varlist
    int32_t t0_var = 0;                  // entry time variable (0 none)
    int32_t dead_var = 0;                // failure indicator (0: every exit is a failure)
    int32_t id_var = 0;                  // subject of tvid data (0 none)
    int32_t offset_var = 0;
    int32_t basesurv_var = 0, basehc_var = 0, basechazard_var = 0;
    int32_t esr_first = 0, sch_first = 0, scaledsch_first = 0;   // first of K new variables
    int32_t gampen_var = 0;
    int32_t n_cov = 0;                   // covariates of the varlist
    int32_t n_coef = 0;                  // n_cov + n_tvc + n_groups
    int32_t n_groups = 0;                // frailty groups
    int32_t n_obs = 0;                   // observations marked into the sample
    int32_t n_sample = 0;
    double weight_sum = 0;
    double frailty_theta = 0;
    std::vector<double> matfrom;         // starting values (row 1 of matfrom), empty: none
    bool has_matfrom = false, has_id = false, plain_sums = false, want_refine = true, want_testb = false;
    bool want_esr = false, want_sch = false, want_scaledsch = false, ties_found = false;
    bool want_adjust = true, has_tvc = false, has_theta = false, evaluate_only = false;
    bool want_lnf = false, want_gradient = false, want_hessian = false;
    bool has_weights = false;
    robust_request robust_req;           // robust, cluster(); its score variable is mgale()
    int32_t obs_list = 0;                // long work variable: the sample's observations (robust)
    int32_t esr_scores = 0;              // first of the K score variables the robust variance reads
    std::string texp_text;
    std::string lnf_name, gradient_name, hessian_name;

    std::vector<unsigned char> inmark;   // by observation: 1 in the sample

    // ---- the sample (member i = 0..n_sample-1; in exit-record order once sorted) ----------
    std::vector<int32_t> obs;            // observation number of sample member i
    cox_block X;                         // n_sample x n_cov covariates, row-major
    std::vector<double> Z;               // n_sample x n_tvc tvc variables, row-major
    std::vector<double> off;             // offsets (empty: none)
    std::vector<double> w;               // weights (empty: none)
    std::vector<int32_t> grp;            // frailty group 0..n_groups-1 (empty: none)
    std::vector<double> t0, t;           // entry and exit times
    std::vector<double> ft;              // time-function value at the member's failure
    std::vector<unsigned char> dead;     // 1 the exit is a failure
    std::vector<int32_t> stratum;        // stratum rank
    // What centring the covariates (a fit about their means) took out of every index: the
    // baseline functions, which are those of covariates 0, add it back.
    double base_shift = 0;

    // ---- the record list, sorted ------------------------------------------------------------
    // rec[pos] = i + 1 for member i's entry record, -(i + 1) for its exit record.
    std::vector<int32_t> rec;
    std::vector<unsigned char> rstart;   // 1 where a stratum begins

    int mgale_var() const { return robust_req.userscore ? robust_req.scorevar : 0; }
    int k() const { return n_coef; }
    int nk() const { return n_cov + n_tvc; }   // coefficients that get residuals
    int member(int pos) const { return (rec[pos] > 0 ? rec[pos] : -rec[pos]) - 1; }
    bool is_exit(int pos) const { return rec[pos] < 0; }
    unsigned char status(int pos) const { return rec[pos] > 0 ? st_entry : dead[member(pos)] ? st_fail : st_censor; }
    double rtime(int pos) const { return rec[pos] > 0 ? t0[member(pos)] : t[member(pos)]; }
    double weight(int i) const { return w.empty() ? 1.0 : w[i]; }
    // The covariate vector of member i at time-function value f into x (k doubles); its
    // linear predictor (offset included) is returned.
    double setvals(int i, const double* b, double f, double* x) const;
    // The linear predictor alone.
    double setindex(int i, const double* b, double f) const;
};

extern cox_problem* cox_p;
extern int HandleTies;

// ---- the sample and the record order (coxsample.cpp) ------------------------------------------
int marksample(cox_problem* cp, const ml_problem* ml);
int addfoft(cox_problem* cp);
// The sample's keys (observation numbers, times, status, strata, time-function values) in
// data order; after the sort, its covariates, offsets, weights and groups in member order.
int readkeys(cox_problem* cp);
int readcovariates(cox_problem* cp);
int fixvt0(cox_problem* cp);
int sortdata(cox_problem* cp);

// ---- the likelihood pass (coxlf.cpp) ------------------------------------------------------------
// The evaluator handed to doopt: f = -log L, g its gradient, H its Hessian (matsize-strided).
int cox2lf(ml_problem* ml, const double* b, double* f, double* g, double* H, int derivs);

// ---- the exact tie methods (coxexact.cpp) ----------------------------------------------------
// Scratch arrays kept from one tie group to the next.
struct exactp_scratch {
    std::vector<double> rows;   // (d + 1) rows of the recursion
    std::vector<double> r;      // the scaled r, when scaling is needed
};
struct exactm_scratch {
    std::vector<double> z, u, E, g, G;
};
// Packed pairs a <= b of k coefficients: (a, b) at b (b + 1) / 2 + a.
inline int cox_pair(int a, int b) { return b * (b + 1) / 2 + a; }
// The exact partial likelihood's sums of d tied failures (2 <= d < n) among the n members at
// risk, in pool order: r (n) their e^{x'b}, X (n x k, row-major) their covariates. S = e_d(r)
// and, with derivs, S1 (k) and S2 (packed pairs) its first and second derivatives, all times
// e^{-lnshift} (lnshift is 0 unless e_d would leave the range of a double): ln e_d =
// ln S + lnshift. Returns 0, or 1 on Break.
int exactp_sums(int n, int d, int k, const double* r, const double* X, bool derivs, exactp_scratch* ws,
                double* S, double* S1, double* S2, double* lnshift);
// Tie groups whose pools are the first n members of one list (r, X), sorted by n: one walk
// along the list gives every group what exactp_sums gives it on its own prefix, bit for bit.
struct exactp_group {
    int pos = 0, n = 0, d = 0;   // the group's first record, pool size, failures
    double S = 0, shift = 0;
    std::vector<double> S1, S2;
};
int exactp_nested(int k, const double* r, const double* X, bool derivs, std::vector<exactp_group>& groups,
                  exactp_scratch* ws);
// The exact marginal likelihood's integral I of d tied failures, by the 15-point Gauss-Laguerre
// rule: e (d) their e^{x'b}, w (d) their weights, X (d x k) their covariates; S0 > 0, S1 (k) and
// S2 (packed pairs) the risk-set sums without them. With derivs D1 (k) and D2 (packed pairs) are
// its first and second derivatives. Returns 0, or 1 on Break.
int exactm_sums(int d, int k, const double* e, const double* w, const double* X, double S0, const double* S1,
                const double* S2, bool derivs, exactm_scratch* ws, double* I, double* D1, double* D2);
// Nodes and weights of the rule, elements 1..15 (element 0 is not read).
extern const double lagx[16], lagw[16];

// ---- residuals and baseline functions (coxresid.cpp) -----------------------------------------
// wexp = w * exp(x'b) of every member (tvc terms at 0).
void cox2wexpI(const cox_problem* cp, const double* b, std::vector<double>* wexp, double shift = 0);
int cox2baseline(cox_problem* cp, const double* b);
// Martingale residuals into mg, efficient score residuals into esr (n_sample x nk, or empty
// when not wanted) and Schoenfeld residuals into sch (likewise), per member.
int cox2resid(cox_problem* cp, const double* b, std::vector<double>* mg, std::vector<double>* esr,
              std::vector<double>* sch);
// Bisection or closed form of the baseline survivor factor (kind 0) or the cumulative hazard
// increment (kind 1) of a failure group with members c (w e^{x'b}) and u (e^{x'b}).
double solveeq(const double* c, const double* u, const double* wt, int m, int kind, double s0, bool testb);
