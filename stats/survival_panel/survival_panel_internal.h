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
