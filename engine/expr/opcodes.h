// engine/expr/opcodes.h: the instruction set of compiled expressions, kept in one place.
// The compiler emits these words, the evaluator and the matrix operations dispatch on them,
// and the data commands walk programs by them. The numbers are fixed: programs are words of
// int16_t, and every number keeps its meaning.
//
// A program is a sequence of operation words in postfix order; each is followed by as many
// operand words as its row says (k below: an index into a pool, a variable number or an
// argument count). Everything else an operation needs is on the evaluator's stacks.
#pragma once
#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

// X(name, number, operand words). Numbers rise; the gaps are numbers no operation uses.
#define NX_OPCODES(X)                                                                               \
    X(op_or, 1, 0)                                                                                  \
    X(op_and, 2, 0)                                                                                 \
    X(op_eq, 3, 0)                                                                                  \
    X(op_ne, 4, 0)                                                                                  \
    X(op_ge, 5, 0)                                                                                  \
    X(op_le, 6, 0)                                                                                  \
    X(op_lt, 7, 0)                                                                                  \
    X(op_gt, 8, 0)                                                                                  \
    X(op_add, 9, 0)                                                                                 \
    X(op_sub, 10, 0)                                                                                \
    X(op_mul, 11, 0)                                                                                \
    X(op_pow, 12, 0)                                                                                \
    X(op_div, 13, 0)                                                                                \
    X(op_chi2tail_old, 14, 0)                                                                       \
    X(op_gammap_old, 15, 0)                                                                         \
    X(op_tprob, 16, 0)                                                                              \
    X(op_invt, 17, 0)                                                                               \
    X(op_not, 18, 0)                                                                                \
    X(op_abs, 19, 0)                                                                                \
    X(op_uniform0, 20, 0)       /* uniform() before version 3.2 */                                  \
    X(op_lit, 21, 1)            /* pushes literal k of the number pool (1-based) */                 \
    X(op_sum, 22, 1)            /* running sum k of the program (sum()) */                          \
    X(op_sadd, 23, 0)           /* string + */                                                      \
    X(op_strlen, 24, 0)                                                                             \
    X(op_real, 25, 0)                                                                               \
    X(op_date_old2, 26, 0)      /* date() before version 10 */                                      \
    X(op_strpos, 27, 0)                                                                             \
    X(op_string, 28, 1)         /* k arguments (1 or 2) */                                          \
    X(op_substr, 29, 0)                                                                             \
    X(op_lower, 30, 0)                                                                              \
    X(op_upper, 31, 0)                                                                              \
    X(op_ltrim, 32, 0)                                                                              \
    X(op_rtrim, 33, 0)                                                                              \
    X(op_trim, 34, 0)                                                                               \
    X(op_slit, 35, 1)           /* pushes the string at offset k of the string pool */              \
    X(op_svarsub, 36, 1)        /* string variable k at the subscript on top */                     \
    X(op_svar, 37, 1)           /* string variable k in this observation */                         \
    X(op_seq, 38, 0)            /* string == */                                                     \
    X(op_sge, 39, 0)            /* string >= */                                                     \
    X(op_sle, 40, 0)            /* string <= */                                                     \
    X(op_slt, 41, 0)            /* string < */                                                      \
    X(op_sgt, 42, 0)            /* string > */                                                      \
    X(op_sne, 43, 0)            /* string != */                                                     \
    X(op_trace, 44, 0)                                                                              \
    X(op_det, 45, 0)                                                                                \
    X(op_mreldif, 46, 0)                                                                            \
    X(op_rowsof, 47, 0)                                                                             \
    X(op_colsof, 48, 0)                                                                             \
    X(op_rownumb, 49, 0)                                                                            \
    X(op_colnumb, 50, 0)                                                                            \
    X(op_subel, 51, 0)          /* one element of a subscripted matrix */                           \
    X(op_diag0cnt, 52, 0)                                                                           \
    X(op_float, 53, 0)                                                                              \
    X(op_neg, 54, 0)            /* unary minus */                                                   \
    X(op_log, 55, 0)                                                                                \
    X(op_exp, 56, 0)                                                                                \
    X(op_sqrt, 57, 0)                                                                               \
    X(op_normal, 58, 0)                                                                             \
    X(op_invnormal, 59, 0)                                                                          \
    X(op_atan, 60, 0)                                                                               \
    X(op_sin, 61, 0)                                                                                \
    X(op_cos, 62, 0)                                                                                \
    X(op_sign, 63, 0)                                                                               \
    X(op_lngamma, 64, 0)                                                                            \
    X(op_log10, 65, 0)                                                                              \
    X(op_tan, 66, 0)                                                                                \
    X(op_asin, 67, 0)                                                                               \
    X(op_acos, 68, 0)                                                                               \
    X(op_normalden1, 69, 0)     /* normalden(x) */                                                  \
    X(op_digamma, 70, 0)                                                                            \
    X(op_trigamma, 71, 0)                                                                           \
    X(op_trunc, 72, 0)                                                                              \
    X(op_group, 73, 0)                                                                              \
    X(op_var, 74, 1)            /* numeric variable k in this observation */                        \
    X(op_varsub, 75, 1)         /* numeric variable k at the subscript on top */                    \
    X(op_n, 76, 0)              /* _n */                                                            \
    X(op_N, 77, 0)              /* _N */                                                            \
    X(op_recode, 78, 1)         /* k arguments */                                                   \
    X(op_cond, 79, 1)           /* k arguments (3 or 4), numeric branches */                        \
    X(op_Ftail_old, 80, 0)                                                                          \
    X(op_ibeta_old, 81, 0)                                                                          \
    X(op_Binomial_old, 82, 0)                                                                       \
    X(op_invbinomial_old, 83, 0)                                                                    \
    X(op_cons, 84, 0)           /* _cons */                                                         \
    X(op_rc, 85, 0)             /* _rc */                                                           \
    X(op_autocode, 86, 0)                                                                           \
    X(op_max, 87, 1)            /* k arguments */                                                   \
    X(op_min, 88, 1)            /* k arguments */                                                   \
    X(op_round, 89, 1)          /* k arguments (1 or 2) */                                          \
    X(op_mod, 90, 0)                                                                                \
    X(op_coef, 91, 1)           /* reserved for coefficients; its operand is skipped */             \
    X(op_result, 92, 0)         /* _result() */                                                     \
    X(op_mdy, 93, 0)                                                                                \
    X(op_dow, 94, 0)                                                                                \
    X(op_day, 95, 0)                                                                                \
    X(op_month, 96, 0)                                                                              \
    X(op_year, 97, 0)                                                                               \
    X(op_uniform, 98, 0)                                                                            \
    X(op_nchi2, 99, 0)                                                                              \
    X(op_invnchi2_old, 100, 0)                                                                      \
    X(op_invFtail_old, 101, 0)                                                                      \
    X(op_invgammap_old, 102, 0)                                                                     \
    X(op_npnchi2_old, 103, 0)                                                                       \
    X(op_invchi, 104, 0)                                                                            \
    X(op_comb, 105, 0)                                                                              \
    X(op_lnfactorial, 106, 0)                                                                       \
    X(op_binormal, 107, 0)                                                                          \
    X(op_reldif, 108, 0)                                                                            \
    X(op_tsvar, 109, 2)         /* operator text at pool offset k1, then variable k2 */             \
    X(op_scond, 110, 1)         /* k arguments (3 or 4), string branches */                         \
    X(op_str2mat, 111, 0)       /* string to matrix name */                                         \
    X(op_matname, 112, 1)       /* matrix whose name is at pool offset k */                         \
    X(op_I, 113, 0)                                                                                 \
    X(op_J, 114, 0)                                                                                 \
    X(op_matuniform, 115, 0)                                                                        \
    X(op_mneg, 116, 0)          /* matrix unary minus */                                            \
    X(op_maddnum, 117, 0)       /* number + matrix */                                               \
    X(op_madd, 118, 0)                                                                              \
    X(op_num2mat, 119, 0)       /* number to 1 x 1 matrix */                                        \
    X(op_mmul, 120, 0)                                                                              \
    X(op_mdivnum, 121, 0)       /* matrix / number */                                               \
    X(op_mmulnum, 122, 0)       /* matrix * number, either side */                                  \
    X(op_transpose, 123, 0)                                                                         \
    X(op_coljoin, 124, 0)                                                                           \
    X(op_rowjoin, 125, 0)                                                                           \
    X(op_kron, 126, 0)                                                                              \
    X(op_syminv, 127, 0)                                                                            \
    X(op_corr, 128, 0)                                                                              \
    X(op_diag, 129, 0)                                                                              \
    X(op_vecdiag, 130, 0)                                                                           \
    X(op_cholesky, 131, 0)                                                                          \
    X(op_inv, 132, 0)                                                                               \
    X(op_sweep, 133, 0)                                                                             \
    X(op_get, 134, 0)                                                                               \
    X(op_dup, 135, 0)           /* duplicates the number on top */                                  \
    X(op_subnames, 136, 1)      /* row (k 1) or column (k 2) range of a name in a subscript */      \
    X(op_subname, 137, 1)       /* row (k 1) or column (k 2) index of a name */                     \
    X(op_submat, 138, 0)        /* a submatrix */                                                   \
    X(op_el, 139, 0)                                                                                \
    X(op_replay, 140, 0)                                                                            \
    X(op_normalden2, 141, 0)    /* normalden(x, s) */                                               \
    X(op_date_old3, 142, 0)     /* date() before version 10, with top year */                       \
    X(op_ematrix, 143, 1)       /* e() matrix named at pool offset k */                             \
    X(op_rmatrix, 144, 1)       /* r() matrix named at pool offset k */                             \
    X(op_returnmatrix, 145, 1)  /* return() matrix named at pool offset k */                        \
    X(op_dofy, 146, 0)                                                                              \
    X(op_dofh, 147, 0)                                                                              \
    X(op_dofq, 148, 0)                                                                              \
    X(op_dofm, 149, 0)                                                                              \
    X(op_dofw, 150, 0)                                                                              \
    X(op_dofd, 151, 0)                                                                              \
    X(op_hofd, 152, 0)                                                                              \
    X(op_qofd, 153, 0)                                                                              \
    X(op_mofd, 154, 0)                                                                              \
    X(op_wofd, 155, 0)                                                                              \
    X(op_halfyear, 156, 0)                                                                          \
    X(op_quarter, 157, 0)                                                                           \
    X(op_week, 158, 0)                                                                              \
    X(op_doy, 159, 0)                                                                               \
    X(op_yearly2, 160, 0)                                                                           \
    X(op_yearly3, 161, 0)                                                                           \
    X(op_halfyearly2, 162, 0)                                                                       \
    X(op_halfyearly3, 163, 0)                                                                       \
    X(op_quarterly2, 164, 0)                                                                        \
    X(op_quarterly3, 165, 0)                                                                        \
    X(op_monthly2, 166, 0)                                                                          \
    X(op_monthly3, 167, 0)                                                                          \
    X(op_weekly2, 168, 0)                                                                           \
    X(op_weekly3, 169, 0)                                                                           \
    X(op_yw, 170, 0)                                                                                \
    X(op_ym, 171, 0)                                                                                \
    X(op_yq, 172, 0)                                                                                \
    X(op_yh, 173, 0)                                                                                \
    X(op_Eabsk, 174, 0)                                                                             \
    X(op_reverse, 175, 0)                                                                           \
    X(op_subinstr, 176, 0)                                                                          \
    X(op_subinword, 177, 0)                                                                         \
    X(op_inrange, 178, 0)                                                                           \
    X(op_sinrange, 179, 0)      /* inrange() of strings */                                          \
    X(op_inlist, 180, 1)        /* k numeric arguments */                                           \
    X(op_sinlist, 181, 1)       /* k string arguments */                                            \
    X(op_match, 182, 0)                                                                             \
    X(op_abbrev, 183, 0)                                                                            \
    X(op_by, 184, 0)            /* _by() */                                                         \
    X(op_bylastcall, 185, 0)                                                                        \
    X(op_byindex, 186, 0)                                                                           \
    X(op_chi2_old, 187, 0)                                                                          \
    X(op_invchi2_old, 188, 0)                                                                       \
    X(op_ttail_old, 189, 0)                                                                         \
    X(op_invttail_old, 190, 0)                                                                      \
    X(op_F_old, 191, 0)                                                                             \
    X(op_invF_old, 192, 0)                                                                          \
    X(op_invchi2tail_old, 193, 0)                                                                   \
    X(op_serset, 194, 0)                                                                            \
    X(op_strserset, 195, 0)                                                                         \
    X(op_floor, 196, 0)                                                                             \
    X(op_ceil, 197, 0)                                                                              \
    X(op_clip, 198, 0)                                                                              \
    X(op_chop, 199, 0)                                                                              \
    X(op_cls, 200, 0)                                                                               \
    X(op_scls, 201, 0)                                                                              \
    X(op_plural2, 202, 0)                                                                           \
    X(op_plural3, 203, 0)                                                                           \
    X(op_irecode, 204, 1)       /* k arguments */                                                   \
    X(op_char, 205, 0)                                                                              \
    X(op_hadamard, 206, 0)                                                                          \
    X(op_vec, 207, 0)                                                                               \
    X(op_matmissing, 208, 0)                                                                        \
    X(op_mstart, 209, 0)        /* missing(): start */                                              \
    X(op_mnum, 210, 0)          /* missing(): test a number */                                      \
    X(op_mstr, 211, 0)          /* missing(): test a string */                                      \
    X(op_mend, 212, 0)          /* missing(): push the result */                                    \
    X(op_word, 213, 0)                                                                              \
    X(op_wordcount, 214, 0)                                                                         \
    X(op_lnbk, 215, 0)                                                                              \
    X(op_dibk, 216, 0)                                                                              \
    X(op_tribk, 217, 0)                                                                             \
    X(op_normalden3, 218, 0)    /* normalden(x, m, s) */                                            \
    X(op_gammaden, 219, 0)                                                                          \
    X(op_betaden, 220, 0)                                                                           \
    X(op_invibeta_old, 221, 0)                                                                      \
    X(op_Fden, 222, 0)                                                                              \
    X(op_nbetaden, 223, 0)                                                                          \
    X(op_nibeta, 224, 0)                                                                            \
    X(op_invnibeta_old, 225, 0)                                                                     \
    X(op_nFden, 226, 0)                                                                             \
    X(op_nFtail, 227, 0)                                                                            \
    X(op_invnFtail_old, 228, 0)                                                                     \
    X(op_issym, 229, 0)                                                                             \
    X(op_dgammapda, 230, 0)                                                                         \
    X(op_dgammapdx, 231, 0)                                                                         \
    X(op_dgammapdada, 232, 0)                                                                       \
    X(op_dgammapdadx, 233, 0)                                                                       \
    X(op_dgammapdxdx, 234, 0)                                                                       \
    X(op_logit, 235, 0)                                                                             \
    X(op_invlogit, 236, 0)                                                                          \
    X(op_cloglog, 237, 0)                                                                           \
    X(op_invcloglog, 238, 0)                                                                        \
    X(op_tanh, 239, 0)                                                                              \
    X(op_atanh, 240, 0)                                                                             \
    X(op_hyp2f1, 241, 0)                                                                            \
    X(op_proper, 242, 0)                                                                            \
    X(op_tden, 243, 0)                                                                              \
    X(op_indexnot, 244, 0)                                                                          \
    X(op_regexm, 245, 0)                                                                            \
    X(op_regexr, 246, 0)                                                                            \
    X(op_regexs, 247, 0)                                                                            \
    X(op_atan2, 248, 0)                                                                             \
    X(op_E1overkBin, 249, 0)                                                                        \
    X(op_E1overkHyp, 250, 0)                                                                        \
    X(op_strsubdp, 251, 0)                                                                          \
    X(op_itrim, 252, 0)                                                                             \
    X(op_lnnormal, 253, 0)                                                                          \
    X(op_lnnormalden1, 254, 0)                                                                      \
    X(op_lnnormalden2, 255, 0)                                                                      \
    X(op_lnnormalden3, 256, 0)                                                                      \
    X(op_ibeta, 257, 0)                                                                             \
    X(op_Ftail, 258, 0)                                                                             \
    X(op_F, 259, 0)                                                                                 \
    X(op_binomialtail, 260, 0)                                                                      \
    X(op_ttail, 261, 0)                                                                             \
    X(op_invibeta, 262, 0)                                                                          \
    X(op_invFtail, 263, 0)                                                                          \
    X(op_invF, 264, 0)                                                                              \
    X(op_invbinomialtail, 265, 0)                                                                   \
    X(op_invttail, 266, 0)                                                                          \
    X(op_ibetatail, 267, 0)                                                                         \
    X(op_invibetatail, 268, 0)                                                                      \
    X(op_binomial, 269, 0)                                                                          \
    X(op_invbinomial, 270, 0)                                                                       \
    X(op_invnibeta, 271, 0)                                                                         \
    X(op_invnFtail, 272, 0)                                                                         \
    X(op_invnchi2, 280, 0)                                                                          \
    X(op_npnchi2, 281, 0)                                                                           \
    X(op_chi2, 292, 0)                                                                              \
    X(op_chi2tail, 293, 0)                                                                          \
    X(op_invchi2, 294, 0)                                                                           \
    X(op_invchi2tail, 295, 0)                                                                       \
    X(op_gammap, 296, 0)                                                                            \
    X(op_gammaptail, 297, 0)                                                                        \
    X(op_invgammap, 298, 0)                                                                         \
    X(op_invgammaptail, 299, 0)                                                                     \
    X(op_byn1, 300, 0)                                                                              \
    X(op_byn2, 301, 0)                                                                              \
    X(op_Cofc, 302, 0)                                                                              \
    X(op_cofC, 303, 0)                                                                              \
    X(op_clock2, 304, 0)                                                                            \
    X(op_clock3, 305, 0)                                                                            \
    X(op_Clock2, 306, 0)                                                                            \
    X(op_Clock3, 307, 0)                                                                            \
    X(op_date2, 308, 0)         /* date() and daily() */                                            \
    X(op_date3, 309, 0)         /* date() and daily(), with top year */                             \
    X(op_hours, 310, 0)                                                                             \
    X(op_minutes, 311, 0)                                                                           \
    X(op_seconds, 312, 0)                                                                           \
    X(op_hh, 313, 0)                                                                                \
    X(op_mm, 314, 0)                                                                                \
    X(op_ss, 315, 0)                                                                                \
    X(op_hhC, 316, 0)                                                                               \
    X(op_mmC, 317, 0)                                                                               \
    X(op_ssC, 318, 0)                                                                               \
    X(op_dofc, 319, 0)                                                                              \
    X(op_dofC, 320, 0)                                                                              \
    X(op_cofd, 321, 0)                                                                              \
    X(op_Cofd, 322, 0)                                                                              \
    X(op_fmtwidth, 323, 0)                                                                          \
    X(op_dhms, 324, 0)                                                                              \
    X(op_Cdhms, 325, 0)                                                                             \
    X(op_mdyhms, 326, 0)                                                                            \
    X(op_Cmdyhms, 327, 0)                                                                           \
    X(op_msofhours, 328, 0)                                                                         \
    X(op_msofminutes, 329, 0)                                                                       \
    X(op_msofseconds, 330, 0)                                                                       \
    X(op_hms, 331, 0)                                                                               \
    X(op_Chms, 332, 0)                                                                              \
    X(op_rnormal0, 333, 0)      /* rnormal() */                                                     \
    X(op_rnormal1, 334, 0)      /* rnormal(m) */                                                    \
    X(op_rnormal2, 335, 0)      /* rnormal(m, s) */                                                 \
    X(op_rbeta, 336, 0)                                                                             \
    X(op_rgamma, 337, 0)                                                                            \
    X(op_rpoisson, 338, 0)                                                                          \
    X(op_rbinomial, 339, 0)                                                                         \
    X(op_rhypergeometric, 340, 0)                                                                   \
    X(op_rnbinomial, 341, 0)                                                                        \
    X(op_rt, 342, 0)                                                                                \
    X(op_rchi2, 343, 0)                                                                             \
    X(op_poisson, 344, 0)                                                                           \
    X(op_poissontail, 345, 0)                                                                       \
    X(op_poissonp, 346, 0)                                                                          \
    X(op_invpoisson, 347, 0)                                                                        \
    X(op_invpoissontail, 348, 0)                                                                    \
    X(op_binomialp, 349, 0)                                                                         \
    X(op_nbinomial, 350, 0)                                                                         \
    X(op_nbinomialtail, 351, 0)                                                                     \
    X(op_nbinomialp, 352, 0)                                                                        \
    X(op_invnbinomial, 353, 0)                                                                      \
    X(op_invnbinomialtail, 354, 0)                                                                  \
    X(op_hypergeometric, 355, 0)                                                                    \
    X(op_hypergeometricp, 356, 0)

enum opcode : int {
#define NX_OPCODE_ENUM(name, number, operands) name = number,
    NX_OPCODES(NX_OPCODE_ENUM)
#undef NX_OPCODE_ENUM
};

struct opcode_row {
    std::string_view name;   // as written in code, "op_add"
    int number;
    int operands;            // operand words that follow the operation word
};

inline constexpr opcode_row opcode_table[] = {
#define NX_OPCODE_ROW(name, number, operands) {#name, number, operands},
    NX_OPCODES(NX_OPCODE_ROW)
#undef NX_OPCODE_ROW
};

// The row of an operation word, or null for a number no operation uses.
constexpr const opcode_row* opcode_of(int op)
{
    for (const opcode_row& r : opcode_table)
        if (r.number == op) return &r;
    return nullptr;
}

inline constexpr int opcode_limit = opcode_table[std::size(opcode_table) - 1].number + 1;

// Operand words by operation word, for walking programs quickly.
inline constexpr auto opcode_operand_words = [] {
    std::array<unsigned char, opcode_limit> a{};
    for (const opcode_row& r : opcode_table) a[r.number] = static_cast<unsigned char>(r.operands);
    return a;
}();

// Operand words that follow operation word op (0 for a number no operation uses).
constexpr int opcode_operands(int op)
{
    return op > 0 && op < opcode_limit ? opcode_operand_words[op] : 0;
}

// A program word is an int16_t, and one number means one operation.
constexpr bool opcode_numbers_ok()
{
    int last = 0;
    for (const opcode_row& r : opcode_table) {
        if (r.number <= last || r.number > INT16_MAX) return false;
        last = r.number;
    }
    return true;
}
static_assert(opcode_numbers_ok(), "opcode numbers must rise, each used once, and fit a program word");
