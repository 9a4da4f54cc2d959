// stats/anova/predict_internal.h: the working record of one _predict and the routines its
// loops share: the least-squares loop (predict.cpp), the anova and manova loops
// (predict_design.cpp) and the likelihood estimators' rules and equations (predict_ml.cpp).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/parse/parse_state.h"

// Statistic codes; the variable label of each is in predict.cpp.
enum pred_stat : int32_t {
    ps_xb = 0, ps_resid = 1, ps_stdp = 2, ps_stdr = 3, ps_hat = 4, ps_rstandard = 5,
    ps_cooksd = 6, ps_prob = 7, ps_rstudent = 8, ps_stdf = 9, ps_stddp = 10,
};
constexpr int pred_base_eq = 2048;   // the base outcome of multi-equation results

// One loaded perfect-prediction rule.
struct pred_rule {
    double value;
    int32_t var;
    uint8_t kind, outcome;
};

struct pred_state {
    int32_t statcode = ps_xb;     // may be changed by the loops of multi-equation results
    int32_t labelstat = ps_xb;    // as requested, for the label
    int32_t ncoef = 0;            // coefficients used per observation
    int32_t depvar = 0;           // dependent variable (residual statistics)
    varlist_recipe deprecipe{};   // its time-series recipe (rcp null: plain)
    int32_t offvar = 0;           // offset variable, 0 none
    int32_t constvar = 0;         // the option constant's variable, 0: the constant is 1
    int32_t nmissing = 0;
    int32_t hasdf = 0;            // df_r > 1
    int32_t perneq = 0;           // regressor slots regload fills per observation
    int32_t neq = 1;
    int32_t eq1 = -1, eq2 = -1;   // selected equations; pred_base_eq the base outcome
    int32_t newvar = 0;           // the variable being made
    int32_t lastest = 0;          // the last-estimation code
    int32_t obs = 0;              // the observation loaded
    std::vector<double> V;        // "VCE", ncoef x ncoef row by row (vstride columns)
    int32_t vstride = 0;
    std::vector<double> x, b;     // regressors of the observation; coefficients
    std::vector<pred_rule> rules;
    double offset = 0, y = 0;
    double s2 = 0, s = 1, ke = 0, dfm1 = 0, s2adj = 0;
    bool needxb = false, needy = false, needvce = false;
    bool unusable = false;
    bool asif = false, userules = false;
    bool lnoffset = false;
    bool given = false;
};

// ---- the shared steps (predict.cpp) ----------------------------------------------------------------
// The statistic of the loaded observation: missing when it cannot be computed.
double docalc(pred_state* ps);
// The linear prediction of the loaded observation over slots 0..n-1 of x against b from
// bfirst, with the rules applied and the offset added; false when a rule makes it missing.
bool linpred(const pred_state* ps, int bfirst, int n, double* xb);
// Offset of observation j into ps->offset; false when it leaves the observation unusable.
bool loadoffset(pred_state* ps, int j);
// The dependent variable of observation j into ps->y; false when missing.
bool loady(pred_state* ps, int j);
// A variable by name, abbreviations allowed unless varabbrev is off: its number, or minus
// the return code after the message.
int predfindvar(const char* name);
// Loaded "_b" (row by row) and "VCE"; 908 when larger than matsize allows, 321 absent.
int loadb(pred_state* ps, int* rows, int* cols);
// Maps coefficient names first..first+count-1 of "colnames" to variables (0 the constant)
// with their recipes; lookups fail with their code.
// False: the linear index and the residuals take the one-observation loop too (the tests
// compare the two).
extern bool predict_blocks;

struct pred_map {
    std::vector<int32_t> vars;               // -1: regressor 0
    std::vector<varlist_recipe> recipes;
    std::vector<var_cursor> cur;             // plain variables, read in place
    bool anyrecipe = false;
};
int lookup(pred_map* m, int first, int count);
// Time-series settings when any recipe is in use: rcpxeqinit's code.
int initregload(const pred_state* ps, const pred_map* m);
// Loads observation j's first perneq regressors, the offset and y; sets unusable.
void regload(pred_state* ps, const pred_map* m, int j);
// Counts a missing result and stores the value.
void predstore(pred_state* ps, int j, double v);

// ---- anova and manova (predict_design.cpp) -----------------------------------------------------------
int anopred(pred_state* ps);
int manovaoptions(pred_state* ps);
int manopred(pred_state* ps);

// ---- likelihood estimators (predict_ml.cpp) ------------------------------------------------------------
// ncoef of single-equation likelihood results: count less the ancillary parameters.
int ml1numvar(int count);
int ldrules(pred_state* ps);
// Applies the loaded rules to observation j: 0 all satisfied, 1 the value is missing, 2 xb was
// decided (into *xb).
int applyrules(const pred_state* ps, int j, double* xb);
int ml2options(pred_state* ps, int cls);
int ml2pred(pred_state* ps, int cls);
// The label of an outcome's probability after multinomial logit, "Pr(y==3)" for outcome eq1;
// empty when the results hold no outcome values.
std::string outcome_label(const pred_state* ps);
