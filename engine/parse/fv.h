// engine/parse/fv.h: the records of a factor-variable varlist, kept in the named-object store.
// A command that allows factor variables finds its table of contents in parinfo.fvtoc.
#pragma once
#include <cstdint>

#include "engine/parse/parse_state.h"

// Store types of the records; fv_cleanup removes every block of all of them.
constexpr int fvt_toc = 3795, fvt_termlocs = 3845, fvt_var = 3895, fvt_varinfo = 3945, fvt_factor = 3995,
              fvt_factorinfo = 4045, fvt_factorlevels = 4095, fvt_factormeans = 4145, fvt_inter = 4195,
              fvt_interinfo = 4245, fvt_interlevels = 4295, fvt_intermeans = 4345, fvt_ivarlocs = 4395,
              fvt_ivar = 4445;
constexpr int fv_maxterms = 2048;     // entries of the term list
constexpr int fv_maxinter = 20;       // factors (and continuous variables) per interaction

enum fv_kind { fv_kvar = 0, fv_kfactor = 1, fv_kinter = 2 };

struct fv_term {
    int32_t omit;        // the term has been dropped
    int32_t kind;        // fv_kind
    void* info;          // fv_varinfo, fv_factorinfo or fv_interinfo
    int16_t varnum;      // variable and factor terms: the variable holding the values
    char fname[33];      // factor terms: the factor's name as typed, without its base
    ts_recipe* recipe;   // variable terms: the recipe in the recipe heap, or null
    int16_t realvar;     // variable terms: the operated variable
    char name[33];       // variable terms: the name (operated name with operators)
};

struct fv_varinfo {
    double mean;
    unsigned char done;
};

// basepref: 0 default, 1 the most frequent level, 2 the level baselevel, 3 no base.
struct fv_factorinfo {
    double* means;       // per level: its share of the sum of weights
    int32_t* levels;     // level values, ascending
    int32_t nlevels;
    int32_t basepref;
    int32_t baselevel;
    int32_t reserved[4];
};

struct fv_interinfo {
    fv_term* factors[fv_maxinter];
    fv_term* vars[fv_maxinter];
    double* means;       // per combination: weighted share (times the continuous variables)
    int32_t* levels;     // per combination fv_maxinter values, the first nfactors used
    int32_t nlevels, nfactors, nvars;
};

struct fv_ivar {
    int32_t kind;
    fv_term* term;
    void* info;
    int32_t reserved[4];
};

// state: 0 created, 1 allocated, 2 terms parsed, 4 information computed, 5 indicators built.
struct fv_toc {
    int32_t state, nterms, nvars, nfactors, ninteractions;
    int32_t N;           // observations used
    double sum_w;        // sum of weights
    int32_t nivars, ndropped;
    fv_term** termlist;
    fv_ivar** ivarlocs;  // matsize entries; the first nivars - ndropped are active
    unsigned char fixed; // operated variable terms were replaced by work variables
};

extern unsigned char use_fv;   // the command works on the indicator variables

void fv_cleanup();
fv_toc* fv_new_toc();
// Information over the marked sample (fastaccess0, weights fastaccess2): 0 or a return code.
int fv_setinfo(fv_toc* toc);
int fv_build_ivars(fv_toc* toc);
double fv_data(fv_toc* toc, int i, int j);
double fv_mean(fv_toc* toc, int i);
double fv_sum(fv_toc* toc, int i);
int fv_drop(fv_toc* toc, int i);
int fv_fixrcp(fv_toc* toc);
int fv_fixvarlist(fv_toc* toc);
const char* fv_realopvarname(const ts_recipe* r, int v);
const char* fv_term_realopvarname(const fv_term* t);
const char* fv_ivar_realopvarname(const fv_ivar* iv);

// Switches between an ordinary parsed varlist and the indicator variables of parinfo.fvtoc.
int fv_parinfo_lnvar();
double fv_parinfo_data(int i, int j);
int fv_parinfo_drop(int i);
int fv_parinfo_ivars();
int fv_parinfo_setinfo();
int fv_parinfo_fixrcp();
int fv_set_use_fv();
