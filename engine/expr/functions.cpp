// engine/expr/functions.cpp: the function tables and the compiling of function calls.
// Names match exactly, case included. The operation words are what the evaluator dispatches on.
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/build.h"
#include "engine/data/data.h"
#include "engine/expr/exprint.h"
#include "engine/expr/plugboard.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {
struct cl1_row {
    const char* name;
    int16_t op;
    uint8_t nargs;
    uint8_t argtype;   // 0 number, 1 string, 128 no arguments
    uint8_t restype;   // 0 number, 1 string
    int16_t lastver;   // read only in oldcl1_f
};

const cl1_row cl1_f[] = {
    // one number to a number
    {"abs", op_abs, 1, 0, 0, 0}, {"log", op_log, 1, 0, 0, 0}, {"exp", op_exp, 1, 0, 0, 0},
    {"sqrt", op_sqrt, 1, 0, 0, 0}, {"trunc", op_trunc, 1, 0, 0, 0}, {"int", op_trunc, 1, 0, 0, 0},
    {"float", op_float, 1, 0, 0, 0}, {"group", op_group, 1, 0, 0, 0}, {"normal", op_normal, 1, 0, 0, 0},
    {"normprob", op_normal, 1, 0, 0, 0}, {"lnnormal", op_lnnormal, 1, 0, 0, 0},
    {"lnormal", op_lnnormal, 1, 0, 0, 0}, {"invnormal", op_invnormal, 1, 0, 0, 0},
    {"atan", op_atan, 1, 0, 0, 0}, {"sin", op_sin, 1, 0, 0, 0}, {"cos", op_cos, 1, 0, 0, 0},
    {"sign", op_sign, 1, 0, 0, 0}, {"_result", op_result, 1, 0, 0, 0}, {"lngamma", op_lngamma, 1, 0, 0, 0},
    {"_hyp2f1", op_hyp2f1, 1, 0, 0, 0}, {"ln", op_log, 1, 0, 0, 0}, {"log10", op_log10, 1, 0, 0, 0},
    {"dow", op_dow, 1, 0, 0, 0}, {"day", op_day, 1, 0, 0, 0}, {"month", op_month, 1, 0, 0, 0},
    {"year", op_year, 1, 0, 0, 0}, {"yofd", op_year, 1, 0, 0, 0}, {"lnfactorial", op_lnfactorial, 1, 0, 0, 0},
    {"tan", op_tan, 1, 0, 0, 0}, {"asin", op_asin, 1, 0, 0, 0}, {"acos", op_acos, 1, 0, 0, 0},
    {"digamma", op_digamma, 1, 0, 0, 0}, {"trigamma", op_trigamma, 1, 0, 0, 0}, {"dofy", op_dofy, 1, 0, 0, 0},
    {"dofh", op_dofh, 1, 0, 0, 0}, {"dofq", op_dofq, 1, 0, 0, 0}, {"dofm", op_dofm, 1, 0, 0, 0},
    {"dofw", op_dofw, 1, 0, 0, 0}, {"dofd", op_dofd, 1, 0, 0, 0}, {"hofd", op_hofd, 1, 0, 0, 0},
    {"qofd", op_qofd, 1, 0, 0, 0}, {"mofd", op_mofd, 1, 0, 0, 0}, {"wofd", op_wofd, 1, 0, 0, 0},
    {"halfyear", op_halfyear, 1, 0, 0, 0}, {"quarter", op_quarter, 1, 0, 0, 0}, {"week", op_week, 1, 0, 0, 0},
    {"doy", op_doy, 1, 0, 0, 0}, {"floor", op_floor, 1, 0, 0, 0}, {"ceil", op_ceil, 1, 0, 0, 0},
    {"logit", op_logit, 1, 0, 0, 0}, {"invlogit", op_invlogit, 1, 0, 0, 0},
    {"cloglog", op_cloglog, 1, 0, 0, 0}, {"invcloglog", op_invcloglog, 1, 0, 0, 0},
    {"tanh", op_tanh, 1, 0, 0, 0}, {"atanh", op_atanh, 1, 0, 0, 0}, {"Cofc", op_Cofc, 1, 0, 0, 0},
    {"cofC", op_cofC, 1, 0, 0, 0}, {"hours", op_hours, 1, 0, 0, 0}, {"minutes", op_minutes, 1, 0, 0, 0},
    {"seconds", op_seconds, 1, 0, 0, 0}, {"hh", op_hh, 1, 0, 0, 0}, {"mm", op_mm, 1, 0, 0, 0},
    {"ss", op_ss, 1, 0, 0, 0}, {"hhC", op_hhC, 1, 0, 0, 0}, {"mmC", op_mmC, 1, 0, 0, 0},
    {"ssC", op_ssC, 1, 0, 0, 0}, {"dofc", op_dofc, 1, 0, 0, 0}, {"dofC", op_dofC, 1, 0, 0, 0},
    {"cofd", op_cofd, 1, 0, 0, 0}, {"Cofd", op_Cofd, 1, 0, 0, 0}, {"msofhours", op_msofhours, 1, 0, 0, 0},
    {"msofminutes", op_msofminutes, 1, 0, 0, 0}, {"msofseconds", op_msofseconds, 1, 0, 0, 0},
    {"rpoisson", op_rpoisson, 1, 0, 0, 0}, {"rt", op_rt, 1, 0, 0, 0}, {"rchi2", op_rchi2, 1, 0, 0, 0},
    // no arguments to a number
    {"uniform", op_uniform, 0, 128, 0, 0}, {"uniform0", op_uniform0, 0, 128, 0, 0},
    {"_by", op_by, 0, 128, 0, 0}, {"_bylastcall", op_bylastcall, 0, 128, 0, 0},
    {"_byindex", op_byindex, 0, 128, 0, 0}, {"_byn1", op_byn1, 0, 128, 0, 0},
    {"_byn2", op_byn2, 0, 128, 0, 0}, {"runiform", op_uniform, 0, 128, 0, 0},
    {"replay", op_replay, 0, 0, 0, 0},
    // two numbers to a number
    {"mod", op_mod, 2, 0, 0, 0}, {"tprob", op_tprob, 2, 0, 0, 0}, {"chi2", op_chi2, 2, 0, 0, 0},
    {"_chi2_old", op_chi2_old, 2, 0, 0, 0}, {"chi2tail", op_chi2tail, 2, 0, 0, 0},
    {"_chi2tail_old", op_chi2tail_old, 2, 0, 0, 0}, {"invchi2", op_invchi2, 2, 0, 0, 0},
    {"_invchi2_old", op_invchi2_old, 2, 0, 0, 0}, {"invchi2tail", op_invchi2tail, 2, 0, 0, 0},
    {"_invchi2tail_old", op_invchi2tail_old, 2, 0, 0, 0}, {"chiprob", op_chi2tail_old, 2, 0, 0, 0},
    {"comb", op_comb, 2, 0, 0, 0}, {"_gammap_old", op_gammap_old, 2, 0, 0, 0},
    {"gammap", op_gammap, 2, 0, 0, 0}, {"gammaptail", op_gammaptail, 2, 0, 0, 0},
    {"dgammapda", op_dgammapda, 2, 0, 0, 0}, {"dgammapdx", op_dgammapdx, 2, 0, 0, 0},
    {"dgammapdada", op_dgammapdada, 2, 0, 0, 0}, {"dgammapdadx", op_dgammapdadx, 2, 0, 0, 0},
    {"dgammapdxdx", op_dgammapdxdx, 2, 0, 0, 0}, {"_invgammap_old", op_invgammap_old, 2, 0, 0, 0},
    {"invgammap", op_invgammap, 2, 0, 0, 0}, {"invgammaptail", op_invgammaptail, 2, 0, 0, 0},
    {"atan2", op_atan2, 2, 0, 0, 0}, {"_lnbk", op_lnbk, 2, 0, 0, 0}, {"_dibk", op_dibk, 2, 0, 0, 0},
    {"_tribk", op_tribk, 2, 0, 0, 0}, {"reldif", op_reldif, 2, 0, 0, 0}, {"yw", op_yw, 2, 0, 0, 0},
    {"ym", op_ym, 2, 0, 0, 0}, {"yq", op_yq, 2, 0, 0, 0}, {"yh", op_yh, 2, 0, 0, 0},
    {"ttail", op_ttail, 2, 0, 0, 0}, {"_ttail_old", op_ttail_old, 2, 0, 0, 0},
    {"invttail", op_invttail, 2, 0, 0, 0}, {"_invttail_old", op_invttail_old, 2, 0, 0, 0},
    {"serset", op_serset, 2, 0, 0, 0}, {"chop", op_chop, 2, 0, 0, 0}, {"tden", op_tden, 2, 0, 0, 0},
    {"rbeta", op_rbeta, 2, 0, 0, 0}, {"rgamma", op_rgamma, 2, 0, 0, 0},
    {"rbinomial", op_rbinomial, 2, 0, 0, 0}, {"rnbinomial", op_rnbinomial, 2, 0, 0, 0},
    {"poisson", op_poisson, 2, 0, 0, 0}, {"poissontail", op_poissontail, 2, 0, 0, 0},
    {"poissonp", op_poissonp, 2, 0, 0, 0}, {"invpoisson", op_invpoisson, 2, 0, 0, 0},
    {"invpoissontail", op_invpoissontail, 2, 0, 0, 0},
    // three numbers to a number
    {"fprob", op_Ftail, 3, 0, 0, 0}, {"invfprob", op_invFtail, 3, 0, 0, 0}, {"Ftail", op_Ftail, 3, 0, 0, 0},
    {"F", op_F, 3, 0, 0, 0}, {"_Ftail_old", op_Ftail_old, 3, 0, 0, 0}, {"_F_old", op_F_old, 3, 0, 0, 0},
    {"invFtail", op_invFtail, 3, 0, 0, 0}, {"invF", op_invF, 3, 0, 0, 0},
    {"_invFtail_old", op_invFtail_old, 3, 0, 0, 0}, {"_invF_old", op_invF_old, 3, 0, 0, 0},
    {"nchi", op_nchi2, 3, 0, 0, 0}, {"nchi2", op_nchi2, 3, 0, 0, 0}, {"invnchi", op_invnchi2, 3, 0, 0, 0},
    {"invnchi2", op_invnchi2, 3, 0, 0, 0}, {"_invnchi2_old", op_invnchi2_old, 3, 0, 0, 0},
    {"npnchi", op_npnchi2_old, 3, 0, 0, 0}, {"npnchi2", op_npnchi2, 3, 0, 0, 0},
    {"_npnchi2_old", op_npnchi2_old, 3, 0, 0, 0}, {"binomialtail", op_binomialtail, 3, 0, 0, 0},
    {"binomial", op_binomial, 3, 0, 0, 0}, {"_Binomial_old", op_Binomial_old, 3, 0, 0, 0},
    {"invbinomial", op_invbinomial, 3, 0, 0, 0}, {"invbinomialtail", op_invbinomialtail, 3, 0, 0, 0},
    {"_invbinomial_old", op_invbinomial_old, 3, 0, 0, 0}, {"binorm", op_binormal, 3, 0, 0, 0},
    {"binormal", op_binormal, 3, 0, 0, 0}, {"ibeta", op_ibeta, 3, 0, 0, 0},
    {"_ibeta_old", op_ibeta_old, 3, 0, 0, 0}, {"ibetatail", op_ibetatail, 3, 0, 0, 0},
    {"mdy", op_mdy, 3, 0, 0, 0}, {"_Eabsk", op_Eabsk, 3, 0, 0, 0}, {"clip", op_clip, 3, 0, 0, 0},
    {"betaden", op_betaden, 3, 0, 0, 0}, {"invibeta", op_invibeta, 3, 0, 0, 0},
    {"_invibeta_old", op_invibeta_old, 3, 0, 0, 0}, {"invibetatail", op_invibetatail, 3, 0, 0, 0},
    {"Fden", op_Fden, 3, 0, 0, 0}, {"E1overkBin", op_E1overkBin, 3, 0, 0, 0},
    {"E1overkHyp", op_E1overkHyp, 3, 0, 0, 0}, {"hms", op_hms, 3, 0, 0, 0}, {"Chms", op_Chms, 3, 0, 0, 0},
    {"rhypergeometric", op_rhypergeometric, 3, 0, 0, 0}, {"binomialp", op_binomialp, 3, 0, 0, 0},
    {"nbinomial", op_nbinomial, 3, 0, 0, 0}, {"nbinomialtail", op_nbinomialtail, 3, 0, 0, 0},
    {"nbinomialp", op_nbinomialp, 3, 0, 0, 0}, {"invnbinomial", op_invnbinomial, 3, 0, 0, 0},
    {"invnbinomialtail", op_invnbinomialtail, 3, 0, 0, 0},
    // four numbers to a number
    {"autocode", op_autocode, 4, 0, 0, 0}, {"gammaden", op_gammaden, 4, 0, 0, 0},
    {"nbetaden", op_nbetaden, 4, 0, 0, 0}, {"nibeta", op_nibeta, 4, 0, 0, 0},
    {"invnibeta", op_invnibeta, 4, 0, 0, 0}, {"_invnibeta_old", op_invnibeta_old, 4, 0, 0, 0},
    {"nFden", op_nFden, 4, 0, 0, 0}, {"nFtail", op_nFtail, 4, 0, 0, 0},
    {"invnFtail", op_invnFtail, 4, 0, 0, 0}, {"_invnFtail_old", op_invnFtail_old, 4, 0, 0, 0},
    {"dhms", op_dhms, 4, 0, 0, 0}, {"Cdhms", op_Cdhms, 4, 0, 0, 0},
    {"hypergeometric", op_hypergeometric, 4, 0, 0, 0}, {"hypergeometricp", op_hypergeometricp, 4, 0, 0, 0},
    // six numbers to a number
    {"mdyhms", op_mdyhms, 6, 0, 0, 0}, {"Cmdyhms", op_Cmdyhms, 6, 0, 0, 0},
    // one string to a number
    {"length", op_strlen, 1, 1, 0, 0}, {"strlen", op_strlen, 1, 1, 0, 0}, {"real", op_real, 1, 1, 0, 0},
    {"cls", op_cls, 1, 1, 0, 0}, {"wordcount", op_wordcount, 1, 1, 0, 0},
    {"fmtwidth", op_fmtwidth, 1, 1, 0, 0},
    // one string to a string
    {"lower", op_lower, 1, 1, 1, 0}, {"upper", op_upper, 1, 1, 1, 0}, {"proper", op_proper, 1, 1, 1, 0},
    {"strlower", op_lower, 1, 1, 1, 0}, {"strupper", op_upper, 1, 1, 1, 0},
    {"strproper", op_proper, 1, 1, 1, 0}, {"itrim", op_itrim, 1, 1, 1, 0}, {"ltrim", op_ltrim, 1, 1, 1, 0},
    {"rtrim", op_rtrim, 1, 1, 1, 0}, {"trim", op_trim, 1, 1, 1, 0}, {"stritrim", op_itrim, 1, 1, 1, 0},
    {"strltrim", op_ltrim, 1, 1, 1, 0}, {"strrtrim", op_rtrim, 1, 1, 1, 0}, {"strtrim", op_trim, 1, 1, 1, 0},
    {"reverse", op_reverse, 1, 1, 1, 0}, {"strreverse", op_reverse, 1, 1, 1, 0},
    {"scls", op_scls, 1, 1, 1, 0}, {"strsubdp", op_strsubdp, 1, 1, 1, 0},
    // two strings to a number; three strings to a string
    {"strpos", op_strpos, 2, 1, 0, 0}, {"index", op_strpos, 2, 1, 0, 0}, {"match", op_match, 2, 1, 0, 0},
    {"strmatch", op_match, 2, 1, 0, 0}, {"regex", op_regexm, 2, 1, 0, 0}, {"regexm", op_regexm, 2, 1, 0, 0},
    {"indexnot", op_indexnot, 2, 1, 0, 0}, {"regexr", op_regexr, 3, 1, 1, 0},
    // numbers to a string
    {"regexs", op_regexs, 1, 0, 1, 0}, {"char", op_char, 1, 0, 1, 0}, {"strserset", op_strserset, 2, 0, 1, 0},
    {nullptr, 0, 0, 0, 0, 0},
};

const cl1_row oldcl1_f[] = {
    {"invchi", op_invchi, 2, 0, 0, 600}, {"invt", op_invt, 2, 0, 0, 600}, {nullptr, 0, 0, 0, 0, 0},
};

struct cl2_row {
    const char* name;
    int16_t op;
    uint8_t fewest, most, argtype, restype;
};
const cl2_row cl2_f[] = {
    {"recode", op_recode, 3, 255, 0, 0}, {"irecode", op_irecode, 2, 255, 0, 0}, {"max", op_max, 2, 255, 0, 0},
    {"min", op_min, 2, 255, 0, 0}, {"round", op_round, 1, 2, 0, 0}, {nullptr, 0, 0, 0, 0, 0},
};

struct cl3_row {
    const char* name;
    int16_t op;
};
const cl3_row cl3_f[] = {
    {"trace", op_trace}, {"det", op_det}, {"rowsof", op_rowsof}, {"colsof", op_colsof},
    {"diag0cnt", op_diag0cnt}, {"matmissing", op_matmissing}, {"issym", op_issym}, {"issymmetric", op_issym},
    {nullptr, 0},
};

struct cl4_row {
    const char* name;
    int16_t op;
    uint8_t nargs, argtype;   // argument type: 0 number, 2 matrix
};
const cl4_row cl4_f[] = {
    {"I", op_I, 1, 0}, {"J", op_J, 3, 0}, {"matuniform", op_matuniform, 2, 0}, {"syminv", op_syminv, 1, 2},
    {"invsym", op_syminv, 1, 2}, {"corr", op_corr, 1, 2}, {"diag", op_diag, 1, 2},
    {"vecdiag", op_vecdiag, 1, 2}, {"cholesky", op_cholesky, 1, 2}, {"inv", op_inv, 1, 2},
    {"vec", op_vec, 1, 2}, {"hadamard", op_hadamard, 2, 2}, {nullptr, 0, 0, 0},
};

struct datefn_row {
    const char* name;
    int op2, op3;   // with two and with three arguments
};
const datefn_row datefns[] = {
    {"clock", op_clock2, op_clock3},         {"Clock", op_Clock2, op_Clock3},
    {"yearly", op_yearly2, op_yearly3},      {"halfyearly", op_halfyearly2, op_halfyearly3},
    {"quarterly", op_quarterly2, op_quarterly3}, {"monthly", op_monthly2, op_monthly3},
    {"weekly", op_weekly2, op_weekly3},
};

struct limit_row {
    const char* name;
    double value;
};
const limit_row limits[] = {
    {"maxdouble", 8.988465674311579e307},  {"mindouble", -8.988465674311579e307},
    {"epsdouble", 2.220446049250313e-16},   {"smallestdouble", 2.2250738585072014e-308},
    {"maxfloat", 1.7014117331926443e38},    {"minfloat", -1.7014117331926443e38},
    {"epsfloat", 1.1920928955078125e-07},   {"maxlong", 2147483620.0},
    {"minlong", -2147483647.0},             {"maxint", 32740.0},
    {"minint", -32767.0},                   {"maxbyte", 100.0},
    {"minbyte", -127.0},
};

// The names compilefcn compiles by code of their own after the tables; a name missing here is
// an unknown function, so this list is the whole of them.
const char* const coded_f[] = {
    "sweep", "nullmat", "get", "cond", "string", "strofreal", "substr", "word", "abbrev",
    "rownumb", "colnumb", "el", "sum", "scalar", "matrix", "variable", "r", "return", "e", "s",
    "_caller", "has_eprop", "missing", "mi", "normalden", "normd", "normden", "lnnormalden",
    "lnormalden", "lnnormald", "lnormald", "rnormal", "date", "daily",
    "d", "h", "m", "q", "w", "y", "tC", "tc", "td", "th", "tm", "tq", "tw",
    "tin", "twithin", "subinstr", "subinword", "inrange", "inlist", "plural", "byteorder", "c",
    "mreldif", "invnorm", "norm", "lnfact", "Binomial",
};

bool coded(const char* name)
{
    for (const char* c : coded_f)
        if (!std::strcmp(c, name)) return true;
    for (const datefn_row& d : datefns)
        if (!std::strcmp(d.name, name)) return true;
    for (const limit_row& l : limits)
        if (!std::strcmp(l.name, name)) return true;
    return false;
}

// Compiles the arguments of a call and checks their count; returns the count.
int args(const char* b, const char* e, int lo, int hi)
{
    int n = eqaprse(b, e, true);
    if (n < lo || n > hi) aborterror(198);
    return n;
}

// Pops the arguments a1, a2, ... (a1 is on top) with the types given as 'N' or 'S'.
void popargs(const char* types)
{
    for (const char* t = types; *t; ++t) eqpop(*t == 'S' ? ty_str : ty_num, 1);
}

// Type of argument k (1-based) of n just compiled.
int argtype(int k) { return ct->types[ct->depth - k]; }

struct allowvn_scope {
    unsigned char vn, ex;
    allowvn_scope(unsigned char newvn, unsigned char newex) : vn(allowvn), ex(allowvn_explicit)
    {
        allowvn = newvn;
        allowvn_explicit = newex;
    }
    ~allowvn_scope()
    {
        allowvn = vn;
        allowvn_explicit = ex;
    }
};

void constantfunction(const char* b, const char* e, double v)
{
    if (eqaprse(b, e, false) != 0) aborterror(198);
    eqlit(v);
}

void unknown(const char* name)
{
    c_outlev = 3;
    std::string msg = "Unknown function ";
    msg += name;
    msg += "()";
    spout21(msg.c_str());
    newline();
    abortout(133);
}

// The name of a matrix for get() and nullmat(), compiled as a matrix name.
void matrix_by_name(const char* b, const char* e)
{
    if (e[-1] != ')') aborterror(198);
    std::string inside(b + 1, e - 1);
    if (inside.size() > 32) aborterror(198);
    eqslit(inside.c_str());
    changestr2mat();
}

bool cl1_try(const cl1_row* tab, const char* name, const char* b, const char* e, bool old)
{
    for (const cl1_row* r = tab; r->op != 0; ++r) {
        if (std::strcmp(r->name, name) != 0) continue;
        if (old && r->lastver < vernum) continue;
        int type = r->argtype == 1 ? ty_str : ty_num;
        if (r->nargs == 1) {
            eqparse(b, e);
            eqpop(type, 1);
        } else {
            int n = eqaprse(b, e, true);
            if (n != r->nargs) aborterror(198);
            if (n) eqpop(type, n);
        }
        int op = r->op;
        if (op == op_uniform && vernum < 320) op = op_uniform0;
        eqsavop(op, -1, r->restype == 1 ? ty_str : ty_num);
        return true;
    }
    return false;
}
}  // namespace

int eqaprse(const char* b, const char* e, bool compile)
{
    if (eqstrip(b, e)) {
        ++b;
        --e;
        if (b == e) return 0;
    }
    int n = 0;
    const char* end = e;
    for (;;) {
        const char* p = findsplit(b, end, ',');
        const char* start = p ? p + 1 : b;
        if (compile) eqparse(start, end);
        ++n;
        if (!p) break;
        end = p;
    }
    return n;
}

// Functions the older build does not have: the random-variate generators, the Poisson and
// negative-binomial families, binomialp and the hypergeometric distribution.
static bool absent_in_older_build(const char* name)
{
    static const char* const absent[] = {
        "rnormal", "rbeta", "rgamma", "rt", "rchi2", "rpoisson", "rbinomial", "rnbinomial",
        "rhypergeometric", "poisson", "poissontail", "poissonp", "invpoisson", "invpoissontail",
        "binomialp", "nbinomial", "nbinomialtail", "nbinomialp", "invnbinomial",
        "invnbinomialtail", "hypergeometric", "hypergeometricp",
    };
    for (const char* a : absent)
        if (!std::strcmp(a, name)) return true;
    return false;
}

void compilefcn(const char* name, const char* b, const char* e)
{
    if (older_build() && absent_in_older_build(name)) unknown(name);
    if (cl1_try(cl1_f, name, b, e, false)) return;
    if (vernum < 700 && cl1_try(oldcl1_f, name, b, e, true)) return;

    for (const cl2_row* r = cl2_f; r->op != 0; ++r) {
        if (std::strcmp(r->name, name) != 0) continue;
        int n = eqaprse(b, e, false);
        if (n < r->fewest || n > r->most) aborterror(198);
        eqaprse(b, e, true);
        eqpop(r->argtype == 1 ? ty_str : ty_num, n);
        eqsavop(r->op, n, r->restype == 1 ? ty_str : ty_num);
        return;
    }

    for (const cl3_row* r = cl3_f; r->op != 0; ++r) {
        if (std::strcmp(r->name, name) != 0) continue;
        {
            allowvn_scope scope(0, 1);
            barematnames_scope bare;
            args(b, e, 1, 1);
        }
        changestr2mat();
        eqpop(ty_mat, 1);
        eqsavop(r->op, -1, ty_num);
        return;
    }

    if (allowmatops) {
        for (const cl4_row* r = cl4_f; r->op != 0; ++r) {
            if (std::strcmp(r->name, name) != 0) continue;
            args(b, e, r->nargs, r->nargs);
            eqpop(r->argtype == 2 ? ty_mat : ty_num, r->nargs);
            eqsavop(r->op, -1, ty_mat);
            setmatwork();
            return;
        }
        if (std::strcmp(name, "sweep") == 0) {
            args(b, e, 2, 2);
            eqpop(ty_mat, 1);
            eqpop(ty_num, 1);
            eqsavop(op_sweep, -1, ty_mat);
            setmatwork();
            return;
        }
        if (std::strcmp(name, "nullmat") == 0) {
            matrix_by_name(b, e);
            return;
        }
        if (std::strcmp(name, "get") == 0) {
            matrix_by_name(b, e);
            eqpop(ty_mat, 1);
            eqsavop(op_get, -1, ty_mat);
            setmatwork();
            return;
        }
    }

    if (!coded(name)) unknown(name);

    std::string nm(name);
    auto is = [&](const char* s) { return nm == s; };

    if (is("cond")) {
        int n = args(b, e, 3, 4);
        if (argtype(2) == ty_str) {
            eqpop(ty_num, 1);
            eqpop(ty_str, n - 1);
            eqsavop(op_scond, n, ty_str);
        } else {
            eqpop(ty_num, n);
            eqsavop(op_cond, n, ty_num);
        }
        return;
    }
    if (is("string") || is("strofreal")) {
        int n = args(b, e, 1, 2);
        popargs(n == 1 ? "N" : "NS");
        eqsavop(op_string, n, ty_str);
        return;
    }
    if (is("substr")) {
        args(b, e, 3, 3);
        popargs("SNN");
        eqsavop(op_substr, -1, ty_str);
        return;
    }
    if (is("word") || is("abbrev")) {
        args(b, e, 2, 2);
        popargs("SN");
        eqsavop(is("word") ? op_word : op_abbrev, -1, ty_str);
        return;
    }
    if (is("rownumb") || is("colnumb")) {
        {
            barematnames_scope bare;
            args(b, e, 2, 2);
        }
        changestr2mat();
        eqpop(ty_mat, 1);
        eqpop(ty_str, 1);
        eqsavop(is("rownumb") ? op_rownumb : op_colnumb, -1, ty_num);
        return;
    }
    if (is("el")) {
        {
            barematnames_scope bare;
            args(b, e, 3, 3);
        }
        changestr2mat();
        eqpop(ty_mat, 1);
        eqpop(ty_num, 2);
        eqsavop(op_el, -1, ty_num);
        return;
    }
    if (is("sum")) {
        eqparse(b, e);
        eqpop(ty_num, 1);
        compiled_expression* r = ct->target;
        if (r->lastsum + 1 >= maxsums) {
            c_outlev = 3;
            spout21("Too many SUMs");
            newline();
            abortout(130);
        }
        ++r->lastsum;
        eqsavop(op_sum, r->lastsum + 1, ty_num);
        return;
    }
    if (is("scalar") || is("matrix") || is("variable")) {
        bool var = is("variable");
        allowvn_scope scope(var ? 1 : 0, 1);
        eqparse(b, e);
        return;
    }
    if (is("r")) { procretval(3, b, e); return; }
    if (is("return")) { procretval(4, b, e); return; }
    if (is("e")) { procretval(5, b, e); return; }
    if (is("s")) { procretval(6, b, e); return; }
    if (is("_caller")) {
        constantfunction(b, e, caller_version() / 100.0);
        return;
    }
    if (is("has_eprop")) { has_eprop(b, e); return; }
    if (is("missing") || is("mi")) {
        if (inmissing) {
            c_outlev = 3;
            spout21("missing() may not be nested within missing()");
            newline();
            abortout(198);
        }
        inmissing = 1;
        eqsavop(op_mstart, -1, ty_none);
        // arguments are tested first to last, each right after it is computed
        if (eqstrip(b, e) && e - b > 2) {
            const char* ib = b + 1;
            const char* ie = e - 1;
            std::vector<const char*> cuts;          // top-level commas, right to left
            for (const char* q = findsplit(ib, ie, ','); q; q = findsplit(ib, q, ',')) cuts.push_back(q);
            const char* start = ib;
            for (size_t k = cuts.size() + 1; k-- > 0;) {
                const char* stop = k > 0 ? cuts[k - 1] : ie;
                eqparse(start, stop);
                int t = eqtop();
                if (t == ty_mat) aborterror(109);
                eqpop(t, 1);
                eqsavop(t == ty_str ? op_mstr : op_mnum, -1, ty_none);
                start = stop + 1;
            }
        }
        eqsavop(op_mend, -1, ty_num);
        inmissing = 0;
        return;
    }
    bool modernnames = vernum <= 999;
    if (is("normalden") || (modernnames && (is("normd") || is("normden")))) {
        int n = args(b, e, 1, 3);
        eqpop(ty_num, n);
        eqsavop(n == 1 ? op_normalden1 : n == 2 ? op_normalden2 : op_normalden3, -1, ty_num);
        return;
    }
    if (is("lnnormalden") || is("lnormalden") || is("lnnormald") || is("lnormald")) {
        int n = args(b, e, 1, 3);
        eqpop(ty_num, n);
        eqsavop(n == 1 ? op_lnnormalden1 : n == 2 ? op_lnnormalden2 : op_lnnormalden3, -1, ty_num);
        return;
    }
    if (is("rnormal")) {
        int n = args(b, e, 0, 2);
        if (n) eqpop(ty_num, n);
        eqsavop(n == 0 ? op_rnormal0 : n == 1 ? op_rnormal1 : op_rnormal2, -1, ty_num);
        return;
    }
    if (is("date") || is("daily")) {
        int n = args(b, e, 2, 3);
        popargs(n == 2 ? "SS" : "SSN");
        if (vernum < 1000) eqsavop(n == 2 ? op_date_old2 : op_date_old3, -1, ty_num);
        else eqsavop(n == 2 ? op_date2 : op_date3, -1, ty_num);
        return;
    }
    for (const datefn_row& d : datefns) {
        if (!is(d.name)) continue;
        int n = args(b, e, 2, 3);
        popargs(n == 2 ? "SS" : "SSN");
        eqsavop(n == 2 ? d.op2 : d.op3, -1, ty_num);
        return;
    }
    if (vernum <= 1099 && nm.size() == 1 && std::strchr("dhmqwy", nm[0])) {
        dopseudodatefcn(nm[0], name, b, e);
        return;
    }
    if (nm.size() == 2 && nm[0] == 't' && std::strchr("Ccdhmqw", nm[1])) {
        donewpseudodatefcn(nm[1], name, b, e);
        return;
    }
    if (is("tin") || is("twithin")) {
        dopseudoinfcn(is("twithin") ? 1 : 0, b, e);
        return;
    }
    if (is("subinstr") || is("subinword")) {
        args(b, e, 4, 4);
        popargs("SSSN");
        eqsavop(is("subinstr") ? op_subinstr : op_subinword, -1, ty_str);
        return;
    }
    if (is("inrange")) {
        args(b, e, 3, 3);
        bool s = argtype(2) == ty_str;
        eqpop(s ? ty_str : ty_num, 3);
        eqsavop(s ? op_sinrange : op_inrange, -1, ty_num);
        return;
    }
    if (is("inlist")) {
        int n = eqaprse(b, e, false);
        if (n < 2 || n > 255) aborterror(198);
        eqaprse(b, e, true);
        bool s = argtype(2) == ty_str;
        eqpop(s ? ty_str : ty_num, n);
        eqsavop(s ? op_sinlist : op_inlist, n, ty_num);
        return;
    }
    if (is("plural")) {
        int n = args(b, e, 2, 3);
        popargs(n == 2 ? "NS" : "NSS");
        eqsavop(n == 2 ? op_plural2 : op_plural3, -1, ty_str);
        return;
    }
    if (is("byteorder")) {
        constantfunction(b, e, 2.0);
        return;
    }
    for (auto& l : limits) {
        if (is(l.name)) {
            constantfunction(b, e, l.value);
            return;
        }
    }
    if (is("c")) { c_cfcn(b, e); return; }
    if (is("mreldif")) {
        {
            allowvn_scope scope(0, 1);
            barematnames_scope bare;
            args(b, e, 2, 2);
        }
        eqpop(ty_mat, 2);
        eqsavop(op_mreldif, -1, ty_num);
        return;
    }
    if (is("invnorm") || (modernnames && (is("norm") || is("lnfact")))) {
        eqparse(b, e);
        eqpop(ty_num, 1);
        eqsavop(is("invnorm") ? op_invnormal : is("norm") ? op_normal : op_lnfactorial, -1, ty_num);
        return;
    }
    if (is("Binomial") && vernum <= 1000) {
        args(b, e, 3, 3);
        eqpop(ty_num, 3);
        eqsavop(op_binomialtail, -1, ty_num);
        return;
    }
    unknown(name);
}

std::vector<const char*> expression_functions()
{
    std::vector<const char*> names;
    for (const cl1_row* t : {cl1_f, oldcl1_f})
        for (const cl1_row* r = t; r->name; ++r) names.push_back(r->name);
    for (const cl2_row* r = cl2_f; r->name; ++r) names.push_back(r->name);
    for (const cl3_row* r = cl3_f; r->name; ++r) names.push_back(r->name);
    for (const cl4_row* r = cl4_f; r->name; ++r) names.push_back(r->name);
    for (const datefn_row& d : datefns) names.push_back(d.name);
    for (const limit_row& l : limits) names.push_back(l.name);
    for (const char* c : coded_f) names.push_back(c);
    return names;
}
