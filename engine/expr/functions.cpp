// engine/expr/functions.cpp: the function tables and the compiling of function calls.
// Names match exactly, case included. The operation words are what the evaluator dispatches on.
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/expr/exprint.h"
#include "engine/expr/plugboard.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"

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
    {"abs", 19, 1, 0, 0, 0}, {"log", 55, 1, 0, 0, 0}, {"exp", 56, 1, 0, 0, 0}, {"sqrt", 57, 1, 0, 0, 0},
    {"trunc", 72, 1, 0, 0, 0}, {"int", 72, 1, 0, 0, 0}, {"float", 53, 1, 0, 0, 0}, {"group", 73, 1, 0, 0, 0},
    {"normal", 58, 1, 0, 0, 0}, {"normprob", 58, 1, 0, 0, 0}, {"lnnormal", 253, 1, 0, 0, 0},
    {"lnormal", 253, 1, 0, 0, 0}, {"invnormal", 59, 1, 0, 0, 0}, {"atan", 60, 1, 0, 0, 0},
    {"sin", 61, 1, 0, 0, 0}, {"cos", 62, 1, 0, 0, 0}, {"sign", 63, 1, 0, 0, 0}, {"_result", 92, 1, 0, 0, 0},
    {"lngamma", 64, 1, 0, 0, 0}, {"_hyp2f1", 241, 1, 0, 0, 0}, {"ln", 55, 1, 0, 0, 0}, {"log10", 65, 1, 0, 0, 0},
    {"dow", 94, 1, 0, 0, 0}, {"day", 95, 1, 0, 0, 0}, {"month", 96, 1, 0, 0, 0}, {"year", 97, 1, 0, 0, 0},
    {"yofd", 97, 1, 0, 0, 0}, {"lnfactorial", 106, 1, 0, 0, 0}, {"tan", 66, 1, 0, 0, 0}, {"asin", 67, 1, 0, 0, 0},
    {"acos", 68, 1, 0, 0, 0}, {"digamma", 70, 1, 0, 0, 0}, {"trigamma", 71, 1, 0, 0, 0}, {"dofy", 146, 1, 0, 0, 0},
    {"dofh", 147, 1, 0, 0, 0}, {"dofq", 148, 1, 0, 0, 0}, {"dofm", 149, 1, 0, 0, 0}, {"dofw", 150, 1, 0, 0, 0},
    {"dofd", 151, 1, 0, 0, 0}, {"hofd", 152, 1, 0, 0, 0}, {"qofd", 153, 1, 0, 0, 0}, {"mofd", 154, 1, 0, 0, 0},
    {"wofd", 155, 1, 0, 0, 0}, {"halfyear", 156, 1, 0, 0, 0}, {"quarter", 157, 1, 0, 0, 0},
    {"week", 158, 1, 0, 0, 0}, {"doy", 159, 1, 0, 0, 0}, {"floor", 196, 1, 0, 0, 0}, {"ceil", 197, 1, 0, 0, 0},
    {"logit", 235, 1, 0, 0, 0}, {"invlogit", 236, 1, 0, 0, 0}, {"cloglog", 237, 1, 0, 0, 0},
    {"invcloglog", 238, 1, 0, 0, 0}, {"tanh", 239, 1, 0, 0, 0}, {"atanh", 240, 1, 0, 0, 0},
    {"Cofc", 302, 1, 0, 0, 0}, {"cofC", 303, 1, 0, 0, 0}, {"hours", 310, 1, 0, 0, 0}, {"minutes", 311, 1, 0, 0, 0},
    {"seconds", 312, 1, 0, 0, 0}, {"hh", 313, 1, 0, 0, 0}, {"mm", 314, 1, 0, 0, 0}, {"ss", 315, 1, 0, 0, 0},
    {"hhC", 316, 1, 0, 0, 0}, {"mmC", 317, 1, 0, 0, 0}, {"ssC", 318, 1, 0, 0, 0}, {"dofc", 319, 1, 0, 0, 0},
    {"dofC", 320, 1, 0, 0, 0}, {"cofd", 321, 1, 0, 0, 0}, {"Cofd", 322, 1, 0, 0, 0},
    {"msofhours", 328, 1, 0, 0, 0}, {"msofminutes", 329, 1, 0, 0, 0}, {"msofseconds", 330, 1, 0, 0, 0},
    {"rpoisson", 338, 1, 0, 0, 0}, {"rt", 342, 1, 0, 0, 0}, {"rchi2", 343, 1, 0, 0, 0},
    // no arguments to a number
    {"uniform", 98, 0, 128, 0, 0}, {"uniform0", 20, 0, 128, 0, 0}, {"_by", 184, 0, 128, 0, 0},
    {"_bylastcall", 185, 0, 128, 0, 0}, {"_byindex", 186, 0, 128, 0, 0}, {"_byn1", 300, 0, 128, 0, 0},
    {"_byn2", 301, 0, 128, 0, 0}, {"runiform", 98, 0, 128, 0, 0}, {"replay", 140, 0, 0, 0, 0},
    // two numbers to a number
    {"mod", 90, 2, 0, 0, 0}, {"tprob", 16, 2, 0, 0, 0}, {"chi2", 292, 2, 0, 0, 0}, {"_chi2_old", 187, 2, 0, 0, 0},
    {"chi2tail", 293, 2, 0, 0, 0}, {"_chi2tail_old", 14, 2, 0, 0, 0}, {"invchi2", 294, 2, 0, 0, 0},
    {"_invchi2_old", 188, 2, 0, 0, 0}, {"invchi2tail", 295, 2, 0, 0, 0}, {"_invchi2tail_old", 193, 2, 0, 0, 0},
    {"chiprob", 14, 2, 0, 0, 0}, {"comb", 105, 2, 0, 0, 0}, {"_gammap_old", 15, 2, 0, 0, 0},
    {"gammap", 296, 2, 0, 0, 0}, {"gammaptail", 297, 2, 0, 0, 0}, {"dgammapda", 230, 2, 0, 0, 0},
    {"dgammapdx", 231, 2, 0, 0, 0}, {"dgammapdada", 232, 2, 0, 0, 0}, {"dgammapdadx", 233, 2, 0, 0, 0},
    {"dgammapdxdx", 234, 2, 0, 0, 0}, {"_invgammap_old", 102, 2, 0, 0, 0}, {"invgammap", 298, 2, 0, 0, 0},
    {"invgammaptail", 299, 2, 0, 0, 0}, {"atan2", 248, 2, 0, 0, 0}, {"_lnbk", 215, 2, 0, 0, 0},
    {"_dibk", 216, 2, 0, 0, 0}, {"_tribk", 217, 2, 0, 0, 0}, {"reldif", 108, 2, 0, 0, 0}, {"yw", 170, 2, 0, 0, 0},
    {"ym", 171, 2, 0, 0, 0}, {"yq", 172, 2, 0, 0, 0}, {"yh", 173, 2, 0, 0, 0}, {"ttail", 261, 2, 0, 0, 0},
    {"_ttail_old", 189, 2, 0, 0, 0}, {"invttail", 266, 2, 0, 0, 0}, {"_invttail_old", 190, 2, 0, 0, 0},
    {"serset", 194, 2, 0, 0, 0}, {"chop", 199, 2, 0, 0, 0}, {"tden", 243, 2, 0, 0, 0}, {"rbeta", 336, 2, 0, 0, 0},
    {"rgamma", 337, 2, 0, 0, 0}, {"rbinomial", 339, 2, 0, 0, 0}, {"rnbinomial", 341, 2, 0, 0, 0},
    {"poisson", 344, 2, 0, 0, 0}, {"poissontail", 345, 2, 0, 0, 0}, {"poissonp", 346, 2, 0, 0, 0},
    {"invpoisson", 347, 2, 0, 0, 0}, {"invpoissontail", 348, 2, 0, 0, 0},
    // three numbers to a number
    {"fprob", 258, 3, 0, 0, 0}, {"invfprob", 263, 3, 0, 0, 0}, {"Ftail", 258, 3, 0, 0, 0}, {"F", 259, 3, 0, 0, 0},
    {"_Ftail_old", 80, 3, 0, 0, 0}, {"_F_old", 191, 3, 0, 0, 0}, {"invFtail", 263, 3, 0, 0, 0},
    {"invF", 264, 3, 0, 0, 0}, {"_invFtail_old", 101, 3, 0, 0, 0}, {"_invF_old", 192, 3, 0, 0, 0},
    {"nchi", 99, 3, 0, 0, 0}, {"nchi2", 99, 3, 0, 0, 0}, {"invnchi", 280, 3, 0, 0, 0}, {"invnchi2", 280, 3, 0, 0, 0},
    {"_invnchi2_old", 100, 3, 0, 0, 0}, {"npnchi", 103, 3, 0, 0, 0}, {"npnchi2", 281, 3, 0, 0, 0},
    {"_npnchi2_old", 103, 3, 0, 0, 0}, {"binomialtail", 260, 3, 0, 0, 0}, {"binomial", 269, 3, 0, 0, 0},
    {"_Binomial_old", 82, 3, 0, 0, 0}, {"invbinomial", 270, 3, 0, 0, 0}, {"invbinomialtail", 265, 3, 0, 0, 0},
    {"_invbinomial_old", 83, 3, 0, 0, 0}, {"binorm", 107, 3, 0, 0, 0}, {"binormal", 107, 3, 0, 0, 0},
    {"ibeta", 257, 3, 0, 0, 0}, {"_ibeta_old", 81, 3, 0, 0, 0}, {"ibetatail", 267, 3, 0, 0, 0},
    {"mdy", 93, 3, 0, 0, 0}, {"_Eabsk", 174, 3, 0, 0, 0}, {"clip", 198, 3, 0, 0, 0}, {"betaden", 220, 3, 0, 0, 0},
    {"invibeta", 262, 3, 0, 0, 0}, {"_invibeta_old", 221, 3, 0, 0, 0}, {"invibetatail", 268, 3, 0, 0, 0},
    {"Fden", 222, 3, 0, 0, 0}, {"E1overkBin", 249, 3, 0, 0, 0}, {"E1overkHyp", 250, 3, 0, 0, 0},
    {"hms", 331, 3, 0, 0, 0}, {"Chms", 332, 3, 0, 0, 0}, {"rhypergeometric", 340, 3, 0, 0, 0},
    {"binomialp", 349, 3, 0, 0, 0}, {"nbinomial", 350, 3, 0, 0, 0}, {"nbinomialtail", 351, 3, 0, 0, 0},
    {"nbinomialp", 352, 3, 0, 0, 0}, {"invnbinomial", 353, 3, 0, 0, 0}, {"invnbinomialtail", 354, 3, 0, 0, 0},
    // four numbers to a number
    {"autocode", 86, 4, 0, 0, 0}, {"gammaden", 219, 4, 0, 0, 0}, {"nbetaden", 223, 4, 0, 0, 0},
    {"nibeta", 224, 4, 0, 0, 0}, {"invnibeta", 271, 4, 0, 0, 0}, {"_invnibeta_old", 225, 4, 0, 0, 0},
    {"nFden", 226, 4, 0, 0, 0}, {"nFtail", 227, 4, 0, 0, 0}, {"invnFtail", 272, 4, 0, 0, 0},
    {"_invnFtail_old", 228, 4, 0, 0, 0}, {"dhms", 324, 4, 0, 0, 0}, {"Cdhms", 325, 4, 0, 0, 0},
    {"hypergeometric", 355, 4, 0, 0, 0}, {"hypergeometricp", 356, 4, 0, 0, 0},
    // six numbers to a number
    {"mdyhms", 326, 6, 0, 0, 0}, {"Cmdyhms", 327, 6, 0, 0, 0},
    // one string to a number
    {"length", 24, 1, 1, 0, 0}, {"strlen", 24, 1, 1, 0, 0}, {"real", 25, 1, 1, 0, 0}, {"cls", 200, 1, 1, 0, 0},
    {"wordcount", 214, 1, 1, 0, 0}, {"fmtwidth", 323, 1, 1, 0, 0},
    // one string to a string
    {"lower", 30, 1, 1, 1, 0}, {"upper", 31, 1, 1, 1, 0}, {"proper", 242, 1, 1, 1, 0}, {"strlower", 30, 1, 1, 1, 0},
    {"strupper", 31, 1, 1, 1, 0}, {"strproper", 242, 1, 1, 1, 0}, {"itrim", 252, 1, 1, 1, 0},
    {"ltrim", 32, 1, 1, 1, 0}, {"rtrim", 33, 1, 1, 1, 0}, {"trim", 34, 1, 1, 1, 0}, {"stritrim", 252, 1, 1, 1, 0},
    {"strltrim", 32, 1, 1, 1, 0}, {"strrtrim", 33, 1, 1, 1, 0}, {"strtrim", 34, 1, 1, 1, 0},
    {"reverse", 175, 1, 1, 1, 0}, {"strreverse", 175, 1, 1, 1, 0}, {"scls", 201, 1, 1, 1, 0},
    {"strsubdp", 251, 1, 1, 1, 0},
    // two strings to a number; three strings to a string
    {"strpos", 27, 2, 1, 0, 0}, {"index", 27, 2, 1, 0, 0}, {"match", 182, 2, 1, 0, 0}, {"strmatch", 182, 2, 1, 0, 0},
    {"regex", 245, 2, 1, 0, 0}, {"regexm", 245, 2, 1, 0, 0}, {"indexnot", 244, 2, 1, 0, 0},
    {"regexr", 246, 3, 1, 1, 0},
    // numbers to a string
    {"regexs", 247, 1, 0, 1, 0}, {"char", 205, 1, 0, 1, 0}, {"strserset", 195, 2, 0, 1, 0},
    {nullptr, 0, 0, 0, 0, 0},
};

const cl1_row oldcl1_f[] = {
    {"invchi", 104, 2, 0, 0, 600}, {"invt", 17, 2, 0, 0, 600}, {nullptr, 0, 0, 0, 0, 0},
};

struct cl2_row {
    const char* name;
    int16_t op;
    uint8_t fewest, most, argtype, restype;
};
const cl2_row cl2_f[] = {
    {"recode", 78, 3, 255, 0, 0}, {"irecode", 204, 2, 255, 0, 0}, {"max", 87, 2, 255, 0, 0},
    {"min", 88, 2, 255, 0, 0},    {"round", 89, 1, 2, 0, 0},      {nullptr, 0, 0, 0, 0, 0},
};

struct cl3_row {
    const char* name;
    int16_t op;
};
const cl3_row cl3_f[] = {
    {"trace", 44}, {"det", 45}, {"rowsof", 47}, {"colsof", 48}, {"diag0cnt", 52},
    {"matmissing", 208}, {"issym", 229}, {"issymmetric", 229}, {nullptr, 0},
};

struct cl4_row {
    const char* name;
    int16_t op;
    uint8_t nargs, argtype;   // argument type: 0 number, 2 matrix
};
const cl4_row cl4_f[] = {
    {"I", 113, 1, 0},       {"J", 114, 3, 0},        {"matuniform", 115, 2, 0}, {"syminv", 127, 1, 2},
    {"invsym", 127, 1, 2},  {"corr", 128, 1, 2},     {"diag", 129, 1, 2},       {"vecdiag", 130, 1, 2},
    {"cholesky", 131, 1, 2}, {"inv", 132, 1, 2},     {"vec", 207, 1, 2},        {"hadamard", 206, 2, 2},
    {nullptr, 0, 0, 0},
};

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
        if (op == 98 && vernum < 320) op = 20;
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

void compilefcn(const char* name, const char* b, const char* e)
{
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
            eqsavop(133, -1, ty_mat);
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
            eqsavop(134, -1, ty_mat);
            setmatwork();
            return;
        }
    }

    std::string nm(name);
    auto is = [&](const char* s) { return nm == s; };

    if (is("cond")) {
        int n = args(b, e, 3, 4);
        if (argtype(2) == ty_str) {
            eqpop(ty_num, 1);
            eqpop(ty_str, n - 1);
            eqsavop(110, n, ty_str);
        } else {
            eqpop(ty_num, n);
            eqsavop(79, n, ty_num);
        }
        return;
    }
    if (is("string") || is("strofreal")) {
        int n = args(b, e, 1, 2);
        popargs(n == 1 ? "N" : "NS");
        eqsavop(28, n, ty_str);
        return;
    }
    if (is("substr")) {
        args(b, e, 3, 3);
        popargs("SNN");
        eqsavop(29, -1, ty_str);
        return;
    }
    if (is("word") || is("abbrev")) {
        args(b, e, 2, 2);
        popargs("SN");
        eqsavop(is("word") ? 213 : 183, -1, ty_str);
        return;
    }
    if (is("rownumb") || is("colnumb")) {
        args(b, e, 2, 2);
        changestr2mat();
        eqpop(ty_mat, 1);
        eqpop(ty_str, 1);
        eqsavop(is("rownumb") ? 49 : 50, -1, ty_num);
        return;
    }
    if (is("el")) {
        args(b, e, 3, 3);
        changestr2mat();
        eqpop(ty_mat, 1);
        eqpop(ty_num, 2);
        eqsavop(139, -1, ty_num);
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
        eqsavop(n == 1 ? 69 : n == 2 ? 141 : 218, -1, ty_num);
        return;
    }
    if (is("lnnormalden") || is("lnormalden") || is("lnnormald") || is("lnormald")) {
        int n = args(b, e, 1, 3);
        eqpop(ty_num, n);
        eqsavop(n == 1 ? 254 : n == 2 ? 255 : 256, -1, ty_num);
        return;
    }
    if (is("rnormal")) {
        int n = args(b, e, 0, 2);
        if (n) eqpop(ty_num, n);
        eqsavop(n == 0 ? 333 : n == 1 ? 334 : 335, -1, ty_num);
        return;
    }
    struct datefn { const char* name; int op2; int op3; };
    static const datefn datefns[] = {
        {"clock", 304, 305}, {"Clock", 306, 307}, {"yearly", 160, 161}, {"halfyearly", 162, 163},
        {"quarterly", 164, 165}, {"monthly", 166, 167}, {"weekly", 168, 169},
    };
    if (is("date") || is("daily")) {
        int n = args(b, e, 2, 3);
        popargs(n == 2 ? "SS" : "SSN");
        if (vernum < 1000) eqsavop(n == 2 ? 26 : 142, -1, ty_num);
        else eqsavop(n == 2 ? 308 : 309, -1, ty_num);
        return;
    }
    for (const datefn& d : datefns) {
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
        eqsavop(is("subinstr") ? 176 : 177, -1, ty_str);
        return;
    }
    if (is("inrange")) {
        args(b, e, 3, 3);
        bool s = argtype(2) == ty_str;
        eqpop(s ? ty_str : ty_num, 3);
        eqsavop(s ? 179 : 178, -1, ty_num);
        return;
    }
    if (is("inlist")) {
        int n = eqaprse(b, e, false);
        if (n < 2 || n > 255) aborterror(198);
        eqaprse(b, e, true);
        bool s = argtype(2) == ty_str;
        eqpop(s ? ty_str : ty_num, n);
        eqsavop(s ? 181 : 180, n, ty_num);
        return;
    }
    if (is("plural")) {
        int n = args(b, e, 2, 3);
        popargs(n == 2 ? "NS" : "NSS");
        eqsavop(n == 2 ? 202 : 203, -1, ty_str);
        return;
    }
    if (is("byteorder")) {
        constantfunction(b, e, 2.0);
        return;
    }
    static const struct { const char* name; double value; } limits[] = {
        {"maxdouble", 8.988465674311579e307},  {"mindouble", -8.988465674311579e307},
        {"epsdouble", 2.220446049250313e-16},   {"smallestdouble", 2.2250738585072014e-308},
        {"maxfloat", 1.7014117331926443e38},    {"minfloat", -1.7014117331926443e38},
        {"epsfloat", 1.1920928955078125e-07},   {"maxlong", 2147483620.0},
        {"minlong", -2147483647.0},             {"maxint", 32740.0},
        {"minint", -32767.0},                   {"maxbyte", 100.0},
        {"minbyte", -127.0},
    };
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
            args(b, e, 2, 2);
        }
        eqpop(ty_mat, 2);
        eqsavop(46, -1, ty_num);
        return;
    }
    if (is("invnorm") || (modernnames && (is("norm") || is("lnfact")))) {
        eqparse(b, e);
        eqpop(ty_num, 1);
        eqsavop(is("invnorm") ? 59 : is("norm") ? 58 : 106, -1, ty_num);
        return;
    }
    if (is("Binomial") && vernum <= 1000) {
        args(b, e, 3, 3);
        eqpop(ty_num, 3);
        eqsavop(260, -1, ty_num);
        return;
    }
    unknown(name);
}
