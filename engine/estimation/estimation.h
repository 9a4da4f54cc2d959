// engine/estimation/estimation.h: Stored results and estimation framework: r(), e(), s(), posting, tests, robust and survey variance.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where the saved regression record (the block "regress" of class 5, whose layout
// stats/linear/linear.h keeps) holds mse and df_r, for readers of its bytes.
constexpr size_t regress_record_mse_at = 5 * sizeof(double);
constexpr size_t regress_record_dfr_at = 14 * sizeof(double);

// ---- stored results ---------------------------------------------------------------------------
// Four families of results, read by name: r() (the last r-class command or program), e() (the
// last estimation), s() (macros of s-class programs) and return() (what the running r-class
// program is building; it becomes r() when the program ends). Each result is a block of the
// named-object store under a type that says its family and kind (doc/stored-results.md); the
// first twenty r() and e() scalars sit in fixed slots (estimation_state.h) instead.
// Routines that serve all families take a family code:
constexpr int rf_r = 3, rf_return = 4, rf_e = 5, rf_s = 6;
// What a lookup answers: the store types of user scalars, of top-level locals and of user
// matrices, which callers compare against.
constexpr int rk_none = 0, rk_scalar = 15, rk_macro = 3361, rk_matrix = 9;

// Lookups. Each records its hit for the value routines below, which must follow it with no
// other lookup in between. r(): fixed slots, then scalars, macros, matrices. e(): the same;
// e(b), e(V) and e(sample) are not results here (their callers test those names). return():
// the running level's. s(): macros only.
int retval_find(const char* name);
int estval_find(const char* name);
int myretval_find(const char* name);
int sretval_find(const char* name);
int gretval_find(int family, const char* name);   // any other family: rk_none
void retval_not_found();
// The last hit as a number: a scalar's value, else missing.
double retval_get_as_double();
// A number as "%18.0g" text without blanks into dst (at least 19 bytes).
void sendbackasstr(char* dst, double value);
// The last hit as text into dst (size bytes): a scalar as sendbackasstr, a macro cut to
// size - 1 characters, "matrix" for a matrix, "" when nothing was found.
void retval_get_as_string(char* dst, int size);
// The last hit as a number: 0 and *out for a scalar, or for a macro that reads as a number
// (its first 243 characters); 1 otherwise.
int retval_get_as_double_any(double* out);
// The text of the last hit when it was a macro, else null; valid until the result changes.
const char* retval_get_strptr();
double estval_get_double(const char* name);        // the e() scalar, or missing
void estuseshort(const char* name, char* dst, int size);   // the e() macro, "" when absent

// Setting r(). The set routines do not look for an earlier result of the name (erase it
// first when it may exist). When the store has no room it prints its message and the value
// is lost: they return 0 all the same.
int retval_set_scalar(const char* name, double value);
int retval_set_local(const char* name, const char* text);   // an empty text stores nothing
void retval_reset_scalar(const char* name, double value);   // only a scalar in a fixed slot
void retval_erase(const char* name);                        // every r() result of the name

// Setting e(); 0, or 950 after the store's message.
int estval_set_scalar(const char* name, double value);
int estval_reset_scalar(const char* name, double value);    // erase, then set (moves to the end)
int estval_set_local(const char* name, const char* text);
int estval_reset_local(const char* name, const char* text);
void estval_erase(const char* name);
// e() results kept beside their old-style "S_E_" globals.
int estval_save_vcetype(const char* text);     // S_E_vce and e(vcetype)
int estval_resave_vcetype(const char* text);
int estval_save_clustvar(const char* text);    // S_E_cvn and e(clustvar)
int estval_save_N_clust(int n);                // S_E_cn and e(N_clust)
void estval_erase_N_clust();
void estval_erase_clustvar();
// Readers falling back on the globals; dst holds at least 244 bytes.
void estval_use_N_clust(char* dst);
void estval_use_clustvar(char* dst);
void estval_use_vcetype(char* dst);
void estval_use_prefix(char* dst);

// Setting return() of the running level; 0, or 950 after the store's message.
int myretval_reset_scalar(const char* name, double value);
int myretval_reset_local(const char* name, const char* text);   // an empty text only erases
void myretval_erase(const char* name);
void myretval_clear();
// return add: r() joins return() and is cleared; the Break flag.
int myretval_add();

// Setting s(); 0, or 950 after the store's message.
int sretval_reset_local(const char* name, const char* text);    // an empty text only erases
void sretval_clear();

// Clearing whole families.
void retval_clear();    // r() (start of an r-class command)
void retval_zap();      // r(), visiting the store whatever retval_flag says
void estval_clear();    // e(), the last-estimation code and every "S_E_" global
void estval_partial_clear_for_post();    // the saved matrices and the code; e() stays
void estval_partial_clear_for_huber();   // e() scalars and macros; matrices stay
// The fixed slots become store blocks in slot order; 0, or 950 with the slots untouched.
int estval_internal_to_dynamic();
int retval_internal_to_dynamic();
// End of an r-class program: r() is replaced by the ending level's return() (the program
// epilogue calls it, with typelmac still the ending level's).
void myretval_to_retval();

// The estimation class of the last-estimation code lastest: 0 no results, 1 regression-like,
// 2 analysis of variance, 3 other likelihood estimators, 4 multinomial logit, 5 quantile
// regression, 6 and 7 posted without and with equation names, 8 hc2/hc3 regression, 9 manova.
int leclass();

// Listings and name lists.
// return list, ereturn list, sreturn list: all results of the family or those named at the
// tokenizer; a return code.
int retval_parse_and_list(int family);
// The blank-separated names of one kind (1 scalars, 2 macros, 3 matrices, 4 functions) of a
// family into dest (macrolen bytes); 0, or 1000 when they would not fit in a macro.
int retvals_dir(int family, int kind, char* dest);
int retval_debug();

// Result matrix names. A typed matrix name is 34 bytes: a letter ('m' user, 'r' r(), 'e' e(),
// 'R' return() of the running level) and the name with its NUL.
// Reads the next token (parentheses kept inside it): "r(name)", "e(name)", "return(name)" or a
// plain matrix name. Mode 0 takes plain names only; 1 any family, for reading; 2 for storing:
// r() is 198, e() outside an e-class program 152, return() outside an r-class program 151.
// 0, or the code after its message.
int parseexmatname(char* out, int mode);
void sprexmatname(char* dst, const char* typed);                   // "e(x)", "r(x)", "return(x)", "x"
void exmatpname(char* dst, const char* what, const char* typed);   // what and the name so written
int exmatnotfound(const char* typed);   // "matrix e(x) not found", 111
int exscanotfound(const char* typed);   // "scalar e(x) not found", 111
int exmatexists(const char* typed);     // "matrix e(x) already defined", 110
// Whether e(b) or e(V) (letter 'b' or 'V' with the e() matrix type 27) exists as "_b" or "VCE";
// 0 for anything else. Leaves the current matrix class at 5.
int hasmatforretval(int type, int letter);
// The "matrices:" section of a listing of the family (rf_r or rf_e) whose matrix type is
// type; the Break flag.
int matdirforretval(int family, int type);

// ---- held results -----------------------------------------------------------------------------------
// Abandons e() (and with drop the e(sample) variable "(e)"): estimators leave through it when
// they fail. 1 when Break is pending, else 950.
int ab_est(int drop);
int ab_tmp();           // removes the internal temporary matrices; 1 or 950 as ab_est
void estirestore(int slot);
void estikill(int slot);
void zapesti();         // drops every held estimates slot
const char* estidir_one(int slot);   // the hold name, "" for a free slot
// Moves every block of a type whose name begins with "S_E_" to target, or removes them (-1).
void mv_s_e(int type, int target);
// What a program or do-file level saves of the held results when it starts; the epilogue
// runs the level's automatic restore and drops the holds under its temporary names (those
// made since the temporary-name counter value `since`).
struct held_level_mark {
    int estrestore;
    unsigned char hastmp_hreturn;
};
void held_prolog(held_level_mark* mark);
void held_epilog(const held_level_mark& mark, int since);
// discard: abandons e() with its e(sample) variable, drops every held estimate, removes
// every "S_E_" global macro.
void held_discard();

// ---- declaring an estimation, marking its sample, posting results ------------------------------
// The estimation sample of the current command (set by setfa): the marker variable (1 in the
// sample), the long 0/1-outcome code (1 outcome 0, 2 otherwise, 0 outside) and the double
// weights (0 outside); 0 when not made.
extern int fastaccess0, fastaccess1, fastaccess2;
// 1 while the command running accepts a sample of fewer than two observations (dclestcmd
// clears it; a command sets it before setfa).
extern unsigned char anysumok;
// The name of the hidden variable behind e(sample), which lists of variables leave out.
extern const char esamplename[4];

// Estimators call it first: makes the variable "(e)" (byte, all 0, kept after the command)
// unless it exists or the dataset is empty; fastaccess0 names it. The creation's code.
int dclestcmd();
// Without use_e a byte work variable becomes fastaccess0 (with it, "(e)" already is).
int createfa0(int use_e);
// Marks the sample of the parsed command over its range: if/in, no missing value in the
// varlist or in the optional variables x1, x3 (numeric) and x2 (numeric, or string and not
// empty), a usable weight. kind 3 also makes the outcome code fastaccess1. 0; 401 for
// non-integer fweights; 2000 "no observations" or 2001 "insufficient observations" unless
// the command set anysumok (estimation_state.h); 1 after a Break; a creation's code.
int setfa(int use_e, int kind, int x1, int x2, int x3);
// A string variable in the parsed varlist or among `more` (0 stands for none) is r(109), printed
// as "NAME is a string variable; type mismatch"; 0 otherwise. setfa asks it for the varlist, x1 and x3; an estimator that
// marks its sample otherwise asks it before any work.
int numeric_vars(const std::vector<int>& more = {});
// An estimator's failure code for a by-loop: negative becomes 2000; under by, 2000 and 2001
// become 0 so that the other groups run; anything else unchanged.
int ret2000(int rc);

// The record "gamma" (store type 5, tag 5, length the columns of b or -1) that ereturn post
// leaves for ereturn display.
struct posting_record {
    int32_t N;                 // obs(), 1000000 when not given
    int32_t columns;           // columns of b, -1 without b
    unsigned char eqnames;     // the column names of b carry equation names
    unsigned char has_b, has_V;
    char depname[54];          // depname(), NUL-terminated
};
// The posted record, or null.
const posting_record* get_posting_record();

// Posting routines of the built-in estimators. Each returns 0, or 950 after the store's
// message, unless said otherwise.
int postcmds(const char* cmd, const char* depvar);   // S_E_cmd, S_E_depv, e(cmd), e(depvar)
int postcmd(const char* cmd, int var);               // the same with variable var's name
// e(N), e(ll_0) (when not missing), e(ll), e(df_m); with df_r not -1 e(df_r) and e(F), else
// e(chi2); e(chi2type), e(r2_p), e(offset) (variable number, 0 none), and the weight.
int ml_post(int wald, double N, double df_m, double df_r, int offset, double ll_0, double ll, double stat);
int post_weight();                                   // e(wtype), e(wexp) of the weight clause
int ml_post_score(int first, int n);                 // e(scorevars): n variables from first
int ml_repost_chi2(int wald, double df_m, double chi2);
// The old numbered results 1, 2, 3, 5, 6, 7 from e(N), e(ll), e(df_m), e(df_r), e(chi2) or
// e(F), e(r2_p).
void set_old_usresult();

// Equation references: the 0-based equation named by text ("#2", a name, a quoted name, or a
// value of "_bv"), -1 for none, 2048 for the last equation when it carries no coefficients.
int getereqno(const char* text);
// The display name of equation k into dst (at least 34 bytes).
void veqno(int k, char* dst);

// ---- constraints and tests ------------------------------------------------------------------------
// Builds "Cns" from text (a list of constraint numbers, or the name of a user matrix, copied
// unchecked) over the coefficients of the results of estimation code `code`; the caller
// removes any earlier "Cns" first. The last-estimation code is put back afterwards. A return
// code; 111 ("constraint" and the not-found message for "Cns") when no constraint was defined.
int mkconstr(int code, const char* text);
// Lists the rows of "Cns" as equations, or with to_r saves them as r(cns1).. and r(k).
int diconstr(int code, bool to_r);

// What _test after anova uses of the analysis-of-variance subsystem, which fills the row when
// it lands (null until then: tests after anova then find no design). Designs and test records
// are opaque; every routine returns 0 or a code after its message.
struct anova_test_services {
    void* (*load)();                           // a working copy of "anova", null without memory
    void (*release)(void* design);             // null is ignored
    void* (*alloc_tdf)(void* design);          // a test record, null without memory
    void (*free_tdf)(void* record);            // null is ignored
    // Parses the rest of the line: flags[0] symbolic given, flags[1] no term named.
    int (*refprse)(void* design, int* flags, void* tested, void* errors);
    int (*reftest)(void* design, void* tested, void* errors);
    // Builds "H" for the tested terms; its row count and the row of "L" of each of its rows.
    int (*anohypo)(void* design, void* tested, int* rows, int* params, double* work);
    // The label of design column i in up to three pieces (each at least 81 bytes).
    void (*anohead)(void* design, int column, char* p1, char* p2, char* p3);
    // The label of design column i in listings (at least 81 bytes).
    void (*anoterm)(void* design, int column, char* out);
};
extern anova_test_services anova_tests;

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int estimate(int variant);              // _estimates (3), estimates (1), ereturn (2)
int test();                             // _test
int mlmatbysum();                       // _mlmatbysum
int usreturn();                         // _return
int robustus();                         // _robust
int rmcoll();                           // _rmcoll
int svy();                              // _svy
int constr();                           // constraint
int mleval();                           // mleval
int mlsum();                            // mlsum
int mlvecsum();                         // mlvecsum
int mlmatsum();                         // mlmatsum
int mlmatbysum2();                      // mlmatbysum
int retcmd();                           // return
int sretcmd();                          // sreturn
// The subcommands of ereturn that post and show estimation results.
int mlpost();                           // ereturn post
int mlrepost();                         // ereturn repost
int matout();                           // ereturn display

// ---- the built-in maximum-likelihood estimators' problem record ---------------------------------
// One per estimation: filled by the option reader, reduced before iterating, iterated by the
// optimizer, read by the posting and output routines. Estimators may embed it in records of
// their own.
struct ml_problem {
    double value = 0;            // out: the log likelihood (the criterion with its sign reversed)
    double ll_0 = 0;             // log likelihood of the constant-only model (missing when none)
    double tolerance = 1e-4;     // coefficient tolerance
    double ltolerance = 0;       // criterion tolerance
    double nrtolerance = 1e-5;   // scaled-gradient tolerance; -1 switched off
    double ymean = 0, ysd = 0;   // outcome mean and standard deviation
    double ysum = 0, ycomp = 0;  // outcome sum (positive outcomes) and N minus it
    double wsums[6] = {};        // weighted classification sums
    int32_t counts[6] = {};      // classification counts
    int32_t N = 0;               // observations used
    int32_t offset = 0;          // offset variable, 0 none
    int32_t k_nocons = 0;        // coefficients without the constant
    int32_t k = 0;               // coefficients
    int32_t iterate = 16000;     // iteration limit
    int32_t iterations = 0;      // out: iterations made
    int32_t code = 0;            // the model (3 probit, 4 logit, 21 and 22 their asis forms, 1 continuous)
    unsigned char cons = 1;      // the model has a constant
    unsigned char collinear = 0; // 1 keep collinear regressors
    unsigned char trace = 0;
    unsigned char weighted = 0;
    unsigned char tol_given = 0, ltol_given = 0;
    unsigned char log = 1;       // print the iteration log
    unsigned char zeroconv = 0;  // a criterion of exactly 0 counts as converged
    // out: 0 running, 1 converged on the coefficients, 2 on the criterion, 3 iteration limit,
    // 4 the final Hessian had to be modified.
    unsigned char status = 0;
    char depvar[33] = "";
    char crittype[32] = "log likelihood";
    unsigned char crittype_given = 0;
    int32_t n_anc = 0;           // ancillary parameters shown by the output
    // Set by the reduction with post: the starting coefficients (the linear regression of the
    // outcome on the kept regressors, the constant last) and the regressors' means.
    std::vector<double> b0, means;
    // Set by the estimator before the reduction: it can fit about the means, so the reduction
    // judges collinearity there (a constant in the model). Set by the reduction then: the raw
    // cross products of the regressors and the constant are ill-conditioned (a regressor far from
    // zero beside its spread), so the fit should be taken about the means (ml_centre_sample in
    // stats/ml, _qreg's own).
    unsigned char fits_centred = 0;
    unsigned char centre_fit = 0;
};

// ---- reduction of the regressor list before maximum likelihood ------------------------------------
// On the parsed varlist (place 0 the outcome, then the regressors) and the sample marked by
// setfa (the 0/1 outcome code in fastaccess1 for codes 3 and 4): removes regressors that
// predict a 0/1 outcome perfectly (with the observations they predict) and collinear ones,
// printing a note for each. 0, a return code, or negative when estimation is impossible
// (the message printed; ret2000 makes it 2000).
int qdvredux(int post, ml_problem* problem, int newline_first);
// Sets problem->N from a count or a sum of frequency weights: r(1400) through nobs_overflow
// when it is beyond what N holds (as the accumulators refuse such a sum).
int set_fit_nobs(ml_problem* problem, double N);
// The refusal of a number of observations N that a count cannot hold: under weights a line
// saying that their sum is what is too large, then "numerical overflow"; returns 1400.
int nobs_overflow(double N);
// The largest number of observations a fit counts.
constexpr double max_fit_nobs = 2147483647.0;
// One removal, kept for redisplay and e(rules). type 1: x != value predicts outcome; 2 and 3:
// x above (below) value predicts the data except where x equals it; 4: collinear.
struct ml_rule {
    double value;
    int32_t count;
    std::string name, op;
    unsigned char type, outcome;   // outcome 1 success, 0 failure, 2 neither
};
// The rules of the last reduction with post, kept in the saved estimation record "rules" and
// so cleared and held with e().
std::vector<ml_rule> ml_rules();
void clear_ml_rules();
int pr_rules();         // every stored rule again after a blank line; the Break flag
// e(rules): one row per rule (type, value, outcome with -1 for neither, observations
// removed), its row names the regressors; a 1 x 4 row of zeros without rules. 0 or 950.
int erulesmat();
// Accumulators of the 0/1-outcome evaluators. qdvidx: one observation (1 when it adds to the
// likelihood, 0 outside the sample or completely determined); x receives the regressors
// (1 for the constant), xb the index clamped to +-limit, w the weight.
void qdvinit(ml_problem* problem, double* ll, double* g, double* H, int mode);
int qdvidx(ml_problem* problem, const double* b, int obs, int* y, double* x, double* xb, double limit, double* w);
int qdvclos(ml_problem* problem, double* H, int symmetric);

// ---- the Newton-Raphson optimizer ------------------------------------------------------------------
// The evaluator fills, at b (k doubles), the criterion f to minimise, its gradient g and its
// Hessian H (k x k, matsize-strided); a non-zero code ends the optimization.
using ml_evaluator = int (*)(ml_problem* problem, const double* b, double* f, double* g, double* H, int mode);
// kind 1 inverts with plain sweeps, 0 with the retrying inversion (status 4 when it raised the
// diagonal). On return b holds the estimates, H the inverse Hessian; value, iterations and
// status are set. 0, 430, 909, 1 (Break) or the evaluator's code.
int doopt(int kind, ml_problem* problem, ml_evaluator eval, double* b, double* g, double* H);
int lclinv(int kind, double* H, int k);
// The options iterate, tolerance, ltolerance, nrtolerance, trace, log, offset (offset_min 0:
// not allowed) and crittype into the record; 0 or 198 after the message.
int mlopts(ml_problem* problem, int iterate_min, int tol_min, int ltol_min, int trace_min, int log_min,
           int offset_min);
int tolopt(const char* name, int minlen, double* value, unsigned char* given, double dflt);

// ---- robust variance engine -------------------------------------------------------------------------
// Turns a model-based variance D (k x k) and per-observation equation scores into the sandwich
// D M D, M the outer products of the score contributions summed under a sampling design: none,
// clusters (PSUs), strata, or PSUs within strata; weights, a finite-population correction and a
// subpopulation are optional. Optionally also the simple-random-sampling (SRS) variance.
struct varlist_recipe;
struct robust_design {
    int32_t neq = 1;             // equations, one score variable each
    int32_t nlist = 0;           // entries of the regressor list
    int32_t nparm = 0;           // order k of D (the lengths of all equation ranges)
    int32_t vclass = 0;          // class of D: 5 saved results, 9 user matrix, 19 temporary
    // An index variable (long) whose rows 1..nused hold observation numbers; with nused 0 on
    // entry a sample marker (nonzero in the sample), which the strata and PSU designs rewrite
    // into an index; 0: the engine marks the sample itself from the command's if, in and weight.
    int32_t idxvar = 0;
    int32_t nused = 0;
    int32_t minus = 1;           // small-sample count q; 0 switches the small-sample factors off
    int32_t wvar = 0;            // weight variable (double) of a caller's sample; 0 every weight 1
    int32_t stratavar = 0, psuvar = 0;   // numeric or string; 0 none
    int32_t fpcvar = 0;          // 0 none
    int32_t subpopvar = 0;       // 0 none; observations where it is 0 are outside
    int32_t nsub = 0;            // out: sample observations in the subpopulation
    int32_t nstrata = 0;         // out
    const int32_t* scorevars = nullptr;   // [neq]
    int32_t (*eqrange)[2] = nullptr;      // [neq] first and last regressor-list position
    const int32_t* reglist = nullptr;     // [nlist] variable numbers, 0 the constant 1
    // [nlist] parallel to reglist: the time-series recipe of each entry (rcp null: plain); null
    // for none. Read only while the recipe heap is in use.
    const varlist_recipe* recipes = nullptr;
    double n = 0;                // observations (the sum of the fweights under fweights)
    double nclust = 0;           // out: PSUs (n without a PSU variable)
    double sumw = 0;             // sum of the weights of the sample
    double sumwsub = 0;          // the same inside the subpopulation
    unsigned char inorder = 0;   // the index is in dataset order
    unsigned char fatal = 0;     // singleton strata, one PSU, too few observations are errors
    unsigned char srssubpop = 0; // SRS variance from the subpopulation's counts
    unsigned char psuword = 0;   // messages say "PSU" (1) or "cluster" (0)
    unsigned char wantsrs = 0;   // also compute the SRS variance into srsname
    unsigned char zeroweight = 0;   // weight-0 observations stay (not under fweights)
    const char* vname = nullptr;    // D in the store (classes 5 and 9)
    const char* srsname = nullptr;  // user matrix receiving the SRS variance
};
// Defaults for a caller over the parsed varlist: one equation, the regressor list the varlist
// after its first variable and then the constant (nlist = nparm = lnvar), q 1, everything else 0.
void robustsvyinit(robust_design* d);
// For estimators: V is the k x k matsize-strided work array holding D; on success it holds
// D M D, and e(vcetype) is "Robust" with e(clustvar), e(N_clust) for a PSU variable. 0 or a
// return code (908, 909, 950, 460-463, 401, 402, 1 after a Break).
int callrobust(robust_design* d, double* V);
// For _robust: D is the matrix vname of class vclass, replaced by the result (class 5 "VCE"
// also updates e()). A return code as callrobust.
int alloc_v(robust_design* d);
// The computation into V (k x k, matsize-strided), D read from the store for classes 5 and 9 or
// from V itself for class 19.
int rob_alloc(robust_design* d, double* V);

// ---- robust variance of the built-in estimators ------------------------------------------------
// The Huber/White sandwich and its clustered form for estimators with one equation whose scores
// they compute themselves.
struct robust_request {
    int32_t scorevar = 0;        // each observation's (weighted) score; 0 every score 1
    int32_t clustvar = 0;        // 0 none
    unsigned char wantrobust = 0, pweight = 0, userscore = 0, hc2 = 0;
    int32_t firstx = 0;          // first of consecutive regressor variables; 0 the varlist after its first
    int32_t touse = 0;           // sample marker, or index variable when nused > 0
    int32_t nused = 0;
    int32_t wvar = 0;            // weight work variable
    int32_t nreg = 0;            // regressors without the constant
    int32_t minus = 1;
    int32_t mapfirst = 0, mapend = 0;   // varlist positions of the raw variables of the mapped form
    const char* mapname = nullptr;      // the mapping matrix (nreg rows) of the mapped form
    double n = 0;                // observations on entry; clusters after a clustered computation
    unsigned char cons = 1, mapped = 0, regadj = 0, hc3 = 0, unitmult = 0;
    int32_t dfr = 0;             // out: residual degrees of freedom
    const double* vlo = nullptr; // what D leaves beyond V's doubles (k x k, row stride k), null none
    const double* centre = nullptr;   // the regressors' means when the caller has them, null: a pass
};
// The sandwich D M D formed about the centre of the regressors (sandwich.cpp): with a constant
// (the last coefficient) the bread is moved to the coefficients of the centred regressors, the
// meat summed from the scores of the centred regressors and the product moved back, all in
// double-double; the meat itself in double-double on an ill-conditioned bread or a sample of at
// most careful_sample observations. Without a constant the same in the raw coordinates.
struct ddouble;
// The map between the coefficients and those of the regressors about their centres: cpos[j] the
// coefficient of the constant of j's equation (-1 for a constant, or a regressor of an equation
// without one), m[j] j's centre. bread gives K D K' (Dlo: what D leaves, k x k, or null); shift
// T A T' for T = I + sign m_j e_cpos(j) e_j'; product J Dc M Dc J' into V (row stride vld,
// symmetric, zero where D's diagonal is), all in double-double.
struct sandwich_frame {
    std::vector<int> cpos;
    std::vector<double> m;
    static sandwich_frame single(int k, bool cons, const double* centre);   // one equation, constant last
    std::vector<ddouble> bread(int k, const double* D, int ld, const double* Dlo) const;
    std::vector<ddouble> shift(int k, const std::vector<ddouble>& A, double sign) const;
    // L A L' for L = I - m_j e_j e_cpos(j)': sums of outer products of raw scores (or regressors)
    // moved to those of the centred ones.
    std::vector<ddouble> centred(int k, const std::vector<ddouble>& A) const;
    void product(int k, const std::vector<ddouble>& Dc, const std::vector<ddouble>& M, const double* D, int ld,
                 double* V, int vld) const;
};
// The regressors of a likelihood fit about centres and made orthonormal over the sample, for a fit
// whose raw cross products are ill-conditioned (ml_problem::centre_fit): the optimiser's steps,
// the Hessian and its sweep then keep the digits that raw regressors lose to one far from zero,
// and a regressor nearly a combination of others about the means (year and its square) keeps a
// direction of its own, so no ridge on the Hessian's diagonal stalls the steps along it. The fit's
// regressors are z = (x - m) A, A upper triangular; the raw coefficients of a block of them are
// A times the fit's; what the centres take out of the index goes to the terms that absorb a
// shift of it (a constant loses m'b, each cut point of an ordered model gains it); ancillary
// parameters stay.
struct ml_centring {
    std::vector<double> m;        // centre of each regressor
    std::vector<double> A;        // nr x nr, row-major, upper triangular
    // The coefficients' layout; empty: the regressors' in order, then the constant when the
    // coefficients are one more than the regressors. A block's regressors lie together in order.
    std::vector<int> reg;         // of each coefficient, the regressor it multiplies (-1 none)
    // The moves of the centres: coefficient cpos[i] gains sign m[i] b_i (cpos[i] -1: none).
    std::vector<sandwich_frame> moves;
    std::vector<double> signs;
    int nr() const { return static_cast<int>(m.size()); }
};
// A power of two near sd (1 when sd is 0 or not finite): scaling by it and its undoing are exact.
double centring_unit(double sd);
// The regressors of a sample, already about c's centres (x: n rows of stride ld, the first nr
// columns), into orthonormal ones (each of mean square 1): units of a power of two near their
// spread, then the Cholesky factor of their cross products; c's map A from them.
void ml_orthonormalise(ml_centring* c, double* x, size_t n, size_t ld);
// The layout of neq equations of c's regressors, each with a constant last when cons (sign -1),
// then k - neq (regressors + cons) ancillary parameters.
void ml_layout_equations(ml_centring* c, int k, int neq, bool cons);
// The layout of an ordered model: the regressors, then k - regressors cut points (sign +1).
void ml_layout_cuts(ml_centring* c, int k);
// b (k; null none) and V (k x k, matsize-strided; null none) from the fit's coefficients back to the raw
// regressors', the products in double-double.
void ml_uncentre(const ml_centring& c, int k, double* b, double* V);
// Rows R (r x k, row stride ld) of constraints R b = q on the raw coefficients into the rows on
// the fit's (R times the map from the fit's coefficients to the raw).
void ml_centre_rows(const ml_centring& c, int k, double* R, int r, int ld);
// The fit's coefficients of nr raw regressors' coefficients b (one block, in place).
void ml_centre_coefs(const ml_centring& c, double* b);
// Per-observation derivatives with respect to the fit's coefficients of one block (r, nr values)
// into those with respect to the raw ones, A^-T r, in place; a row with a missing value stays.
void ml_raw_scores(const ml_centring& c, double* r);
class centred_sandwich {
public:
    // D the model-based variance (k x k, row stride ld, the constant last when cons); centre the
    // k - 1 regressors' centre (any point near their means: the result does not depend on it);
    // nobs the observations to come.
    centred_sandwich(int k, const double* D, int ld, bool cons, const double* centre, double nobs,
                     const double* Dlo = nullptr);   // Dlo: what D leaves (k x k, row stride k)
    ~centred_sandwich();
    void add(const double* x, double s, double f);   // M += f (s z)(s z)', z = (x - centre, 1)
    void add_to_group(const double* x, double s);    // the group's total of s z ...
    void close_group();                              // ... joins M as its outer product
    void result(double a, double* V, int ld) const;  // V = D (a M) D, symmetric
    bool exact() const { return exact_; }

private:
    void scores(const double* x, double s);
    void outer(const ddouble* z, double f);
    void outer_plain(const double* z, double f);
    int k_;
    bool cons_, exact_ = false;
    sandwich_frame frame_;
    std::vector<double> D_, m_, Mp_, zp_, tp_;
    std::vector<ddouble> Dc_, M_, z_, t_;
};
// K D K' of centred_sandwich, rounded (k x k, row stride k): the bread of the coefficients of the
// regressors about centre (k - 1 values), the constant last. Dlo as there.
std::vector<double> centred_bread(int k, const double* D, int ld, const double* Dlo, const double* centre);
// The options robust, cluster() and score() (minimum abbreviations; score_min 0: no score
// option; score_name null: "score"). 0 or a return code (403 norobust with pweights).
int robustopts(robust_request* r, int cluster_min, int robust_min, int score_min, const char* score_name);
int findcluster(int minlen);     // the variable of cluster(), 0 when absent; -rc on failure
// Creates the variable named by the option (double, all missing): its number, 0 when absent or
// in a by-group other than the last, -rc on failure.
int findscore(int minlen, const char* name);
int setrobust(robust_request* r);     // a work variable as scorevar when robust is wanted
void resetrobust(robust_request* r);  // the request for the estimation sample of setfa
// V (k x k, matsize-strided, k = nreg + cons) from D to D M D; u a work vector of matsize
// doubles. "VCE" keeps the model-based D; e(vcetype), e(clustvar), e(N_clust) are set.
int robust(robust_request* r, double* V, double* u);
int myrobust(robust_request* r, double* V, double* u);
int resscore(robust_request* r);      // the user's score variable divided by the weight
// Score variables of estimators with several equations: *first the first of count new
// variables named by text (a list of names or a stub followed by "*", numbered from suffix),
// or work variables when wanted and text is empty; 0 otherwise. 0 or a return code.
int setscorevars(int* first, int want_work, int count, const char* text, int suffix);
void makescorevarsreal(int count, const char* text);

// ---- estimation output tables ----------------------------------------------------------------------
// The 78-column coefficient table: a 12-column stub, the bar, coefficient, standard error, z or
// t, p-value and confidence interval. Rules and labels at the text level, numbers at the
// result level; names from users and data are never read as markup. Each returns the Break
// flag unless said otherwise.
int oo_init();                  // no pending dependent variable; the top rule
int oo_init_straightline();     // the same, with a rule of 78 columns
int oo_close();                 // the bottom rule
int oo_closeplus();             // the separator, for a table that other rows follow
int oo_stub(const char* eqname);   // the separator, then the equation's line (null: none)
int spoutbar(int no_bar);
// The stub of a header line: the name (with its operator under time-series results).
int outlongname(const char* name, const char* op, int no_bar);
// The header block of the likelihood estimators: title, Number of obs; model test, likelihood.
int oo_ml1(const ml_problem* problem, const char* title);
int oo_ml2(const ml_problem* problem);
int displayll(const char* label, double value);   // the printed width
int prtol(double value);                           // the printed width
// Queues a dependent variable for the column header.
int oo_depvar(const char* name);
// Column header. df -1 z statistics, >= 0 t with df degrees of freedom, -2 no variance (the
// coefficient title only). op is the dependent variable's operator text.
int oo_rchdr(int df, const char* title, const char* depname, const char* op, int no_bar, int beta);
int oo_chdr(const char* title);         // df from e(df_r), for the pending dependent variable
int oo_chdr_noV(const char* title);
int old_oo_chdr(int df, const char* title);

// One coefficient row. The caller sets crit (missing: no interval) and df (-1 normal).
struct coef_row {
    double b, se, stat, p, lo, hi;
    double crit;
    int32_t df;
};
void fillcoef(int eform, coef_row* row, double b, double v);
// The multiplier of the standard error for a confidence interval at level percent: normal for
// df < 0, else Student's t with df degrees of freedom.
double coef_crit(int df, double level);
// Rows of columns from..to-1 of row eqrow of e(b) (from -1: all, the last n_anc of them
// ancillary); offset_eq picks e(offset#). 950 without "colnames", 1 after a Break.
int old_oo_ccoef2(int eform, int n_anc, int df, int eqrow, int from, int to, int offset_eq, int has_V);
int oo_ccoef2(int eform, int n_anc, int eqrow, int from, int to, int offset_eq, int has_V);
int oo_ccoef(int eform, int n_anc, int eqrow);
int old_oo_ccoef(int eform, int n_anc, int df, int eqrow);
// The offset of equation eq (-1: the only one): its name into name (244 bytes) and whether it
// is an exposure (written "ln(name)"); 0 when there is none, else 1.
int getoffsetstr(char* name, int* exposure, int eq);
int outputoffset(int eq);
int reformsb(const char* fmt, int n, double value);
// The clustering note under a table, from e(clustvar), e(N_clust) and e(prefix).
int mentioncluster();

// ---- output-table stubs -------------------------------------------------------------------------
struct mstripe_element;
// The stub of row i, width columns ending with " {c |}", at the text level. Names come from
// stripe (count elements), or with a null stripe from the parsed varlist and its operators.
// Without operators: the name shortened to 12, right-aligned. With operators, rows of one
// variable are grouped: its name on a line of its own above its first row (a row without an
// operator ends there), each row then showing its operator. The Break flag.
int divarstub(const mstripe_element* stripe, int i, int count, int width);
// An operator right-aligned so that " {c |}" ends at column width ("--" for none, "L" shown
// as "L1"); a text too long for the column is broken into lines of width-4 characters.
int display_operator(const char* op, int width);
