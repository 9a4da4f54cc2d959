// stats/survival_panel/survival_panel_internal.h: what the files of this folder share: the
// dynamic-panel workspace, the algebra on named matrices of the VAR commands, the records of
// _byobs. Other subsystems use survival_panel.h.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/matrix/matrix.h"
#include "engine/parse/parse_state.h"

// ==== dynamic-panel instrument workspace ========================================================
// One run of _xtzw, _xta2, _xtzv or _xtwhw. The instrument matrix Z_i of the current panel and
// every sum live in dense arrays; the named matrices receive them when the run has succeeded.
struct zwi_work {
    // Names of the matrices (at most 32 characters); "" when the option was not given.
    char a2name[33], wtname[33], hwname[33], wwname[33], zhname[33], zvname[33];
    char aname[33], zwname[33], zyname[33], zimat[33], zitname[33], hzname[33], hztname[33];
    // Made flags, in the order of the matrices each command creates (see xtabond.cpp).
    unsigned char made[8];
    int touse, ivar, tvar;              // variable numbers from the options
    std::vector<int> instvar, indvar;   // variables of the instmac and indmac lists
    std::vector<int> ztime, zlag, zivar;   // time, lag and variable of each zivars entry
    std::vector<int> wvar;              // variables of the wvmac list
    int imax, tmin, tmax, lags;
    int first;                          // first observation of the current panel (0: none yet)
    int ninst;                          // instrument columns
    int nw;                             // w variables
    int nrows;                          // rows of Z_i: tmax - lags - 1
    int curid;                          // panel being processed
    int instwords, indwords, wwords, zwords;
    // Names of the six local macros, each an underscore followed by the macro name.
    char zivars[34], timac[34], lvmac[34], instmac[34], wvmac[34], indmac[34];
    std::vector<double> z;              // Z_i, nrows x ninst, row-major
};

// The shared option readers and panel machinery (xtabond.cpp).
int zparse(zwi_work* w);
int wparse(zwi_work* w);
int mkzvari(zwi_work* w);
int mkwvari(zwi_work* w);
int getinfo(int* first, int ivar, int panel);
int mkz(zwi_work* w);
// Prints "internal vovevuv error" and ": detail" when given; returns 298.
int xtaerr(const char* detail);

// ==== algebra on named matrices (namedmat.cpp) ================================================
// Each routine tests the dimensions of its operands and output before it writes anything and
// returns 0, 503 after its diagnostic, or 498 (notgmat_error). A symmetric output written in
// place (madd2, smprod) is walked over its stored triangle only, so each cell changes once.
int mprod(matrix_handle* A, matrix_handle* B, matrix_handle* Z);
int mprodt(matrix_handle* A, matrix_handle* B, matrix_handle* Z);
int miprod(matrix_handle* A, matrix_handle* b, int row, double* out);
int miprod2(matrix_handle* A, matrix_handle* B, int row, matrix_handle* z);
int iprod(matrix_handle* a, matrix_handle* b, double* out);
int madd(matrix_handle* A, matrix_handle* B, matrix_handle* Z);
int madd2(matrix_handle* A, matrix_handle* B);
int msub(matrix_handle* A, matrix_handle* B, matrix_handle* Z);
void smprod(matrix_handle* A, double s);
int smprod2(matrix_handle* A, matrix_handle* B, double s);
void initm(matrix_handle* A, double s);
int kron(matrix_handle* A, matrix_handle* B, matrix_handle* Z);
int oprods(matrix_handle* X, matrix_handle* W, matrix_handle* Y, matrix_handle* OUT, matrix_handle* WORK);
int oprods2(matrix_handle* x, matrix_handle* W, matrix_handle* y, double* out, matrix_handle* work);
int dim_error(const char* text);
int misalloc_error(const char* text, int erows, int ecols, int rrows, int rcols);
int notvec_error(const char* text);
int notgmat_error(const char* text);
void putoutint(int n);

// ==== _byobs records (byobs.cpp) ================================================================
// Named objects of type 33, named "k" for the record of subcommand k and "k.j" for its pieces.
constexpr int byobs_dmtype = 33;
constexpr int byobs_maxcmds = 128;

struct byobs_update {
    double missval;                    // stored when the expression is missing
    int target;                        // 1-based target variable
    compiled_expression* ifpgm;        // saved copy of the if clause (piece k.1), or null
    compiled_expression exp;           // the right-hand side
};

struct byobs_score {
    double missval;                    // stored when the score is missing; replaces missing values
    int target;
    compiled_expression* ifpgm;        // piece k.3, or null
    char bname[33];                    // coefficient row vector
    char mvname[33];                   // missvec, "" when absent
    matrix_handle b, mv;               // opened when the block is linked
    ts_recipe** recipes;               // piece k.2: one recipe (or null) per scored column, or null
    int* vars;                         // piece k.1: variable per scored column, 0 for _cons
    int first, last;                   // 0-based column range of the equation in b
};

// ==== random-effects likelihoods (requad.cpp, reeval.cpp, getrho.cpp, xtrenorm.cpp) =============
// The work record of one _XTRENORM, _GetRho or _GetQuad run. The commands keep it in their frame
// and point redf_p at it; getquad and the evaluators find it only there. Per-observation values
// are held in arrays over the rows of the in range (row 0 is observation nobs1), read once from
// the dataset with typed cursors, so the evaluators touch no variable and allocate nothing.
// One panel's contribution: rows first..last of the range; adds w ln L_i to *ll and, with mode
// set, -w times the gradient and the negated Hessian of ln L_i (upper triangle, matsize stride)
// to g and H. 0, or 1 after a Break.
using redf_evaluator = int (*)(int first, int last, const double* b, int mode, double* ll, double* g, double* H);
// _XTLLCalc's current form: the same with the panel's rule scale s and location h; it adds w ln L_i
// to *ll and, with todo set, the gradient and the negative Hessian of w ln L_i to g and H.
using redf_evaluator2 = int (*)(int first, int last, const double* b, int todo, double* ll, double* g, double* H,
                                double s, double h);

enum redf_family { fam_probit = 1, fam_logit, fam_cloglog, fam_poisson, fam_regress, fam_intreg };

struct redf_problem {
    int ivar = 0, depvar = 0, wgtvar = 0, offvar = 0;
    int cvar = 0;                 // censoring codes of intreg
    int logfvar = -1;             // per-panel log shifts of _GetRho, -1 none
    int nbeta = 0;                // coefficients including the constant; the first ancillary's place
    int nquad = 0;
    int qavar = 0, qwvar = 0;     // variables receiving (or holding) the rule, 0 none
    int family = 0;
    int nreg = 0;                 // regressors, the constant not counted
    int ncd = 0;                  // panels floored at 1e-307 in the latest evaluation
    int nobs_in = 0;
    int neq = 2;                  // 1 + the ancillary parameters
    unsigned char xbstale = 0, display = 1, hasll0 = 0, cons = 1, refine = 1;
    double ll0 = 0;
    redf_evaluator evaluator = nullptr;
    redf_evaluator2 evaluator2 = nullptr;   // _XTLLCalc's current form; evaluator is then its older form
    char bname[33] = "";

    // ---- the arrays over the rows of the range ----
    int first = 1;                        // observation of row 0 (nobs1)
    std::vector<double> x;                // nbeta regressors per row, the constant's 1 included
    std::vector<double> y, y2;            // dependent variable (intreg: lower, upper limit)
    std::vector<double> lgy;              // poisson: lngamma(y + 1)
    std::vector<double> off;              // offset per row, empty without one
    std::vector<double> wt;               // weight variable per row
    std::vector<double> logf;             // _GetRho's log shifts, empty without
    std::vector<int> code;                // intreg censoring code (truncated)
    std::vector<signed char> sign;        // +1 where the outcome is not 0, -1 where it is
    std::vector<double> xb;               // linear predictor
    std::vector<int> panel;               // row where each panel starts, then nobs_in
    std::vector<double> a, w;             // quadrature nodes and weights (nquad each)
    // scratch of one panel, sized by the longest panel once
    std::vector<double> sc;
};

// Gauss-Hermite rule for exp(-x^2): nodes decreasing, weights summing to sqrt(pi). scratch
// holds n + 2 doubles. 0, 1 after a Break, 801 when a root does not converge.
int gauss_hermite(int n, double* a, double* w, double* scratch);
int hermite(int n, double* z, double* w, double* scratch);
// The rule of redf_p->nquad into redf_p->a, redf_p->w and, when set, the variables qavar/qwvar.
int getquad();
// d ln Phi(q z) / dz, with the asymptotic series in the far tail.
double millsratio(int q, double z);
// ln Phi(x), accurate in the lower tail.
double lnnormal(double x);
double normalp(double x);

// The six per-panel evaluators (reeval.cpp) and the shared set-up of the record's arrays.
int funcprobit(int first, int last, const double* b, int mode, double* ll, double* g, double* H);
int funclogit(int first, int last, const double* b, int mode, double* ll, double* g, double* H);
int funccloglog(int first, int last, const double* b, int mode, double* ll, double* g, double* H);
int funcpoisson(int first, int last, const double* b, int mode, double* ll, double* g, double* H);
int funcintreg(int first, int last, const double* b, int mode, double* ll, double* g, double* H);
int funcregress(int first, int last, const double* b, int mode, double* ll, double* g, double* H);
redf_evaluator redf_evaluator_of(int family);
// Reads rows nobs1..nobs2 of the varlist (outcome(s), regressors), the weight, offset, censoring
// and panel variables into the record and splits the range into panels; sizes the scratch.
// 0 or 909 after its message.
int redf_load(redf_problem* p);
// xb = offset + X b over every row; with sign, the +1/-1 outcome code too.
void redf_xb(redf_problem* p, const double* b);
// The grid search for the starting rho (getrho.cpp); *rho receives it. 0, 1, or 430.
int getrho_search(const struct ml_problem* mp, double* rho);

// ==== panel integrands, adaptation and the evaluators of _XTLLCalc ============================
// (reintegrand.cpp, getadap.cpp, reeval2.cpp, xtllcalc.cpp)

// One panel of _GetAdap or _XTLLCalc: the arrays are those of the command's redf_problem, indexed
// by row of its range; the integrands read nothing else.
struct adap_panel;
using adap_fn = int (*)(double* out, adap_panel* ap, double a);

struct adap_panel {
    const double* b = nullptr;          // coefficients (_GetAdap only)
    const double* xb = nullptr;         // linear predictor per row, offset included
    const double* y = nullptr;          // count (poisson) or lower limit (intreg)
    const double* y2 = nullptr;         // upper limit (intreg)
    const int* code = nullptr;          // censoring type (intreg)
    const signed char* sgn = nullptr;   // +1 where the outcome is not 0, -1 where it is
    const double* lgy = nullptr;        // poisson: ln Gamma(y + 1)
    int first = 0, last = -1;           // rows of the panel
    const double* logf = nullptr;       // per-row log offsets F, null for none
    double sigu = 1;                    // sd of the panel effect
    double shat = 1;                    // result: scale of the adapted rule
    double fmax = 0;                    // result of the mode search: the integrand at the mode
    double hh = 0;                      // result: location of the adapted rule
    double sige = 1;                    // sd of the observation error (intreg)
    adap_fn fn = nullptr, dfn = nullptr, d2fn = nullptr;
};

// The integrand f(a) of one panel (the panel likelihood at effect a times the normal density of
// a), its first and second derivatives in a. 0, or 1 after a Break. f is misval when exp overflows.
int probitfunc(double* out, adap_panel* ap, double a);
int logitfunc(double* out, adap_panel* ap, double a);
int cloglogfunc(double* out, adap_panel* ap, double a);
int poissonfunc(double* out, adap_panel* ap, double a);
int intregfunc(double* out, adap_panel* ap, double a);
int dprobitfuncdn(double* out, adap_panel* ap, double a);
int dlogitfuncdn(double* out, adap_panel* ap, double a);
int dcloglogfuncdn(double* out, adap_panel* ap, double a);
int dpoissonfuncdn(double* out, adap_panel* ap, double a);
int dintregfuncdn(double* out, adap_panel* ap, double a);
int d2probitfuncdn(double* out, adap_panel* ap, double a);
int d2logitfuncdn(double* out, adap_panel* ap, double a);
int d2cloglogfuncdn(double* out, adap_panel* ap, double a);
int d2poissonfuncdn(double* out, adap_panel* ap, double a);
int d2intregfuncdn(double* out, adap_panel* ap, double a);
// The intreg integrand with the log offset *F given (ap->logf is not read); with update set and
// the panel's log likelihood S(a) not missing, *F becomes S(a).
int intregfunc_logF(double* out, adap_panel* ap, double* F, int update, double a);
// Sets fn, dfn and d2fn for a family code; false for a code without integrands.
bool adap_family(adap_panel* ap, int family);
// Points the panel's arrays at the record's (rows of its range).
void adap_bind(adap_panel* ap, const redf_problem* p);
// Moment-matching adaptation of one panel to the rule p->a, p->w (p->nquad nodes): shat and hh
// receive the posterior sd and mean; ap->logf may become null. 0, or 1 after a Break.
int adaphermite2(const redf_problem* p, adap_panel* ap);
// The mode search of _GetAdap: hh, shat (location 0 and scale 1 when it fails) and fmax.
int adaphermite(adap_panel* ap);

// The evaluators of _XTLLCalc, current form (adapted rule) and older form (plain rule).
int funclogit2(int first, int last, const double* b, int todo, double* ll, double* g, double* H, double s, double h);
int funcprobit2(int first, int last, const double* b, int todo, double* ll, double* g, double* H, double s, double h);
int funccloglog2(int first, int last, const double* b, int todo, double* ll, double* g, double* H, double s, double h);
int funcpoisson2(int first, int last, const double* b, int todo, double* ll, double* g, double* H, double s, double h);
int funcintreg2(int first, int last, const double* b, int todo, double* ll, double* g, double* H, double s, double h);
int oldfunclogit(int first, int last, const double* b, int todo, double* ll, double* g, double* H);
int oldfuncprobit(int first, int last, const double* b, int todo, double* ll, double* g, double* H);
int oldfunccloglog(int first, int last, const double* b, int todo, double* ll, double* g, double* H);
int oldfuncpoisson(int first, int last, const double* b, int todo, double* ll, double* g, double* H);
int oldfuncintreg(int first, int last, const double* b, int todo, double* ll, double* g, double* H);

// Reads rows nobs1..nobs2 for _XTLLCalc and _GetAdap: outcome(s), censoring code, sign, panel
// weight and log offsets when their variables are set, the linear predictor from xbvar when it
// is above 0, with covariates the p->nbeta columns of x (covariate i the varlist variable after
// the outcomes, the constant 1 for the last when cons is set); splits the range into panels and
// sizes the evaluators' scratch. 0 or 909 after its message.
int adap_load(redf_problem* p, int xbvar, bool covariates);
