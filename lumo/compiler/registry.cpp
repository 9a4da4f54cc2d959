// lumo/compiler/registry.cpp: the built-in registry's rows, their lookup, and the dispatch
// table cbilist they index.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/build.h"
#include "engine/interp/interp_state.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/registry.h"
#include "lumo/compiler/types.h"
#include "lumo/runtime/runtime_state.h"

namespace {

// Rows in slot order, aliases after the first name of their slot; the two rows of date stand
// together, the version-10 row (368) first, so the lookup can step from one to the other.
// Columns: name, slot, result element type, result organisation, fewest and most arguments.
const bis_entry bis_rows[bis_nrows + 1] = {
    {"rows", 1, 1, 1, 1, 1},
    {"cols", 2, 1, 1, 1, 1},
    {"sizeof", 3, 1, 1, 1, 1},
    {"exit", 5, 0, 0, 0, 1},
    {"_error", 6, 0, 0, 1, 2},
    {"I", 7, 1, 0, 1, 2},
    {"J", 8, 0, 0, 3, 3},
    {"rowshape", 9, 0, 0, 2, 2},
    {"isreal", 10, 1, 1, 1, 1},
    {"isstring", 11, 1, 1, 1, 1},
    {"abs", 12, 1, 0, 1, 1},
    {"sqrt", 13, 4, 0, 1, 1},
    {"log", 14, 4, 0, 1, 1},
    {"ln", 14, 4, 0, 1, 1},
    {"exp", 15, 4, 0, 1, 1},
    {"uniform", 16, 1, 0, 2, 2},
    {"runiform", 16, 1, 0, 2, 2},
    {"_svd_2", 17, 0, 0, 3, 3},
    {"ginvr", 18, 1, 0, 1, 1},
    {"nx_rclear", 19, 0, 0, 0, 0},
    {"nx_eclear", 20, 0, 0, 0, 0},
    {"nx_sclear", 21, 0, 0, 0, 0},
    {"errprintf", 22, 0, 0, 1, 200},
    {"printf", 23, 0, 0, 1, 200},
    {"fopen", 24, 1, 1, 2, 3},
    {"_fopen", 25, 1, 1, 2, 3},
    {"fclose", 26, 0, 0, 1, 1},
    {"_fclose", 27, 1, 1, 1, 1},
    {"fstatus", 28, 1, 1, 1, 1},
    {"callersversion", 29, 1, 1, 0, 0},
    {"factorial", 30, 1, 0, 1, 1},
    {"sin", 31, 4, 0, 1, 1},
    {"cos", 32, 4, 0, 1, 1},
    {"tan", 33, 4, 0, 1, 1},
    {"asinr", 34, 1, 0, 1, 1},
    {"acosr", 35, 1, 0, 1, 1},
    {"atanr", 36, 1, 0, 1, 1},
    {"lngamma", 37, 4, 0, 1, 1},
    {"trunc", 38, 1, 0, 1, 1},
    {"round", 39, 1, 0, 1, 2},
    {"lnfactorial", 40, 1, 0, 1, 1},
    {"chebyeval", 41, 1, 0, 4, 4},
    {"order", 42, 1, 4, 2, 2},
    {"_collate", 43, 0, 0, 2, 2},
    {"eltype", 44, 2, 1, 1, 1},
    {"rowmissing", 45, 1, 4, 1, 1},
    {"rownonmissing", 46, 1, 4, 1, 1},
    {"colmissing", 47, 1, 3, 1, 1},
    {"colnonmissing", 48, 1, 3, 1, 1},
    {"rowsum", 49, 4, 4, 1, 2},
    {"colsum", 50, 4, 3, 1, 2},
    {"floor", 51, 1, 0, 1, 1},
    {"ceil", 52, 1, 0, 1, 1},
    {"valofexternal", 53, 0, 0, 1, 1},
    {"strreverse", 54, 2, 0, 1, 1},
    {"_makesymmetric", 55, 0, 0, 1, 1},
    {"direxists", 56, 1, 1, 1, 1},
    {"more", 57, 0, 0, 0, 0},
    {"nx_local", 58, 0, 0, 1, 2},
    {"nx_global", 59, 0, 0, 1, 2},
    {"nx_numscalar", 60, 0, 0, 1, 2},
    {"nx_strscalar", 61, 0, 0, 1, 2},
    {"nx_matrix", 62, 0, 0, 1, 2},
    {"nx_matrixrowstripe", 63, 0, 0, 1, 2},
    {"nx_matrixcolstripe", 64, 0, 0, 1, 2},
    {"nx_dir", 65, 2, 4, 3, 4},
    {"Re", 66, 1, 0, 1, 1},
    {"Im", 67, 1, 0, 1, 1},
    {"C", 68, 3, 0, 1, 2},
    {"issymmetriconly", 69, 1, 1, 1, 1},
    {"conj", 70, 4, 0, 1, 1},
    {"arg", 71, 1, 0, 1, 1},
    {"iscomplex", 72, 1, 1, 1, 1},
    {"epsilon", 73, 1, 1, 1, 1},
    {"_fft", 74, 0, 0, 1, 1},
    {"_invfft", 75, 0, 0, 1, 1},
    {"all", 76, 1, 1, 1, 1},
    {"any", 77, 1, 1, 1, 1},
    {"allof", 78, 1, 1, 2, 2},
    {"anyof", 79, 1, 1, 2, 2},
    {"_nx_store", 80, 0, 0, 3, 3},
    {"_chdir", 81, 1, 1, 1, 1},
    {"pwd", 82, 2, 1, 0, 0},
    {"length", 83, 1, 1, 1, 1},
    {"nx_nvar", 84, 1, 1, 0, 0},
    {"nx_nobs", 85, 1, 1, 0, 0},
    {"_nx_data", 86, 1, 1, 2, 2},
    {"nx_data", 87, 1, 0, 2, 3},
    {"displayas", 88, 0, 0, 1, 1},
    {"strlen", 89, 1, 0, 1, 1},
    {"substr", 90, 2, 0, 2, 3},
    {"ascii", 91, 1, 3, 1, 1},
    {"char", 92, 2, 1, 1, 1},
    {"strpos", 93, 1, 0, 2, 2},
    {"indexnot", 94, 1, 0, 2, 2},
    {"strlower", 95, 2, 0, 1, 1},
    {"strupper", 96, 2, 0, 1, 1},
    {"strltrim", 97, 2, 0, 1, 1},
    {"strrtrim", 98, 2, 0, 1, 1},
    {"strtrim", 99, 2, 0, 1, 1},
    {"strmatch", 100, 1, 0, 2, 2},
    {"strproper", 101, 2, 0, 1, 1},
    {"bufsub", 102, 0, 0, 3, 3},
    {"rowmaxabs", 103, 1, 4, 1, 1},
    {"colmaxabs", 104, 1, 3, 1, 1},
    {"_editmissing", 105, 0, 0, 2, 2},
    {"isfleeting", 106, 1, 1, 1, 1},
    {"reldif", 107, 1, 0, 2, 2},
    {"mreldif", 108, 1, 1, 2, 2},
    {"uniformseed", 109, 0, 0, 0, 1},
    {"rseed", 109, 0, 0, 0, 1},
    {"_transposeonly", 110, 0, 0, 1, 1},
    {"nx_varindex", 111, 1, 3, 1, 2},
    {"_nx_varindex", 112, 1, 3, 1, 2},
    {"J2", 113, 0, 0, 3, 3},
    {"nx_sdata", 114, 2, 0, 2, 3},
    {"_nx_sdata", 115, 2, 1, 2, 2},
    {"_nx_sstore", 116, 0, 0, 3, 3},
    {"nx_store", 117, 0, 0, 3, 4},
    {"nx_sstore", 118, 0, 0, 3, 4},
    {"error", 119, 1, 1, 1, 1},
    {"mreldifsym", 120, 1, 1, 1, 1},
    {"orgtype", 121, 2, 1, 1, 1},
    {"nx_view", 122, 0, 0, 3, 4},
    {"nx_sview", 123, 0, 0, 3, 4},
    {"lumo_representation", 124, 2, 1, 1, 1},
    {"nx_replacematrix", 125, 0, 0, 2, 2},
    {"_invsym", 126, 0, 0, 1, 2},
    {"invsym", 127, 1, 0, 1, 2},
    {"cross", 128, 1, 0, 2, 5},
    {"crossdev", 129, 1, 0, 4, 7},
    {"nx_subview", 130, 0, 0, 4, 4},
    {"quadcross", 131, 1, 0, 2, 5},
    {"quadcrossdev", 132, 1, 0, 4, 7},
    {"sum", 133, 4, 1, 1, 2},
    {"quadrowsum", 134, 4, 4, 1, 2},
    {"quadcolsum", 135, 4, 3, 1, 2},
    {"quadsum", 136, 4, 1, 1, 2},
    {"rowminmax", 137, 1, 0, 1, 2},
    {"colminmax", 138, 1, 0, 1, 2},
    {"minmax", 139, 1, 3, 1, 2},
    {"missing", 140, 1, 1, 1, 1},
    {"nonmissing", 141, 1, 1, 1, 1},
    {"nx_viewvars", 142, 1, 3, 1, 1},
    {"nx_viewobs", 143, 1, 0, 1, 1},
    {"nx_varname", 144, 2, 3, 1, 2},
    {"tokens", 145, 2, 3, 1, 2},
    {"nx_tsrevar", 146, 1, 3, 1, 1},
    {"nexum", 147, 0, 0, 1, 3},
    {"_nexum", 148, 1, 1, 1, 3},
    {"nx_macroexpand", 149, 2, 1, 1, 1},
    {"_nx_macroexpand", 150, 1, 1, 2, 2},
    {"findexternal", 151, 5, 1, 1, 1},
    {"crexternal", 152, 5, 1, 1, 1},
    {"rmexternal", 153, 0, 0, 1, 1},
    {"display", 154, 0, 0, 1, 2},
    {"sprintf", 155, 2, 1, 1, 200},
    {"displayflush", 156, 0, 0, 0, 0},
    {"fgetnl", 157, 2, 0, 1, 1},
    {"_fgetnl", 158, 2, 0, 1, 1},
    {"fget", 159, 2, 0, 1, 1},
    {"_fget", 160, 2, 0, 1, 1},
    {"fread", 161, 2, 0, 2, 2},
    {"_fread", 162, 2, 0, 2, 2},
    {"fwrite", 163, 0, 0, 2, 2},
    {"_fwrite", 164, 1, 1, 2, 2},
    {"fput", 165, 0, 0, 2, 2},
    {"_fput", 166, 1, 1, 2, 2},
    {"fseek", 167, 0, 0, 3, 3},
    {"_fseek", 168, 1, 1, 3, 3},
    {"ftruncate", 169, 0, 0, 1, 1},
    {"_ftruncate", 170, 1, 1, 1, 1},
    {"tmpfilename", 171, 2, 1, 0, 0},
    {"unlink", 172, 0, 0, 1, 1},
    {"_unlink", 173, 1, 1, 1, 1},
    {"fputmatrix", 174, 0, 0, 2, 2},
    {"_fputmatrix", 175, 1, 1, 2, 2},
    {"fgetmatrix", 176, 0, 0, 1, 1},
    {"_fgetmatrix", 177, 0, 0, 1, 1},
    {"betaden", 178, 1, 0, 3, 3},
    {"Binomial", 179, 1, 0, 3, 3},
    {"binormal", 180, 1, 0, 3, 3},
    {"chi2", 181, 1, 0, 2, 2},
    {"chi2tail", 182, 1, 0, 2, 2},
    {"dgammapda", 183, 1, 0, 2, 2},
    {"dgammapdx", 184, 1, 0, 2, 2},
    {"dgammapdada", 185, 1, 0, 2, 2},
    {"dgammapdadx", 186, 1, 0, 2, 2},
    {"dgammapdxdx", 187, 1, 0, 2, 2},
    {"F", 188, 1, 0, 3, 3},
    {"Fden", 189, 1, 0, 3, 3},
    {"Ftail", 190, 1, 0, 3, 3},
    {"gammaden", 191, 1, 0, 4, 4},
    {"gammap", 192, 1, 0, 2, 2},
    {"ibeta", 193, 1, 0, 3, 3},
    {"invbinomial", 194, 1, 0, 3, 3},
    {"invchi2", 195, 1, 0, 2, 2},
    {"invchi2tail", 196, 1, 0, 2, 2},
    {"invF", 197, 1, 0, 3, 3},
    {"invFtail", 198, 1, 0, 3, 3},
    {"invgammap", 199, 1, 0, 2, 2},
    {"invibeta", 200, 1, 0, 3, 3},
    {"invnchi2", 201, 1, 0, 3, 3},
    {"invnFtail", 202, 1, 0, 4, 4},
    {"invnibeta", 203, 1, 0, 4, 4},
    {"invnormal", 204, 1, 0, 1, 1},
    {"invttail", 205, 1, 0, 2, 2},
    {"nbetaden", 206, 1, 0, 4, 4},
    {"nchi2", 207, 1, 0, 3, 3},
    {"nFden", 208, 1, 0, 4, 4},
    {"nFtail", 209, 1, 0, 4, 4},
    {"nibeta", 210, 1, 0, 4, 4},
    {"normal", 211, 1, 0, 1, 1},
    {"normalden", 212, 1, 0, 1, 3},
    {"npnchi2", 213, 1, 0, 3, 3},
    {"tden", 214, 1, 0, 2, 2},
    {"ttail", 215, 1, 0, 2, 2},
    {"atan2", 216, 1, 0, 2, 2},
    {"mod", 217, 1, 0, 2, 2},
    {"comb", 218, 1, 0, 2, 2},
    {"digamma", 219, 1, 0, 1, 1},
    {"trigamma", 220, 1, 0, 1, 1},
    {"ispointer", 221, 1, 1, 1, 1},
    {"_lud2_la", 222, 0, 0, 3, 3},
    {"_luinv_la", 223, 1, 1, 2, 3},
    {"_lusolve_la", 224, 1, 1, 2, 3},
    {"_hqrdp_la", 225, 0, 0, 3, 3},
    {"_hqrdmult", 226, 0, 0, 4, 4},
    {"_hqrdq1", 227, 0, 0, 2, 2},
    {"args", 228, 1, 1, 0, 0},
    {"swap", 231, 0, 0, 2, 2},
    {"setbreakintr", 232, 1, 1, 1, 1},
    {"querybreakintr", 233, 1, 1, 0, 0},
    {"breakkey", 234, 1, 1, 0, 0},
    {"breakkeyreset", 235, 0, 0, 0, 0},
    {"_transpose", 236, 0, 0, 1, 1},
    {"_conj", 237, 0, 0, 1, 1},
    {"mindouble", 238, 1, 1, 0, 0},
    {"maxdouble", 239, 1, 1, 0, 0},
    {"smallestdouble", 240, 1, 1, 0, 0},
    {"dir", 241, 2, 4, 3, 4},
    {"isview", 242, 1, 1, 1, 1},
    {"nx_addobs", 243, 0, 0, 1, 2},
    {"_nx_addobs", 244, 1, 1, 1, 2},
    {"nx_addvar", 245, 1, 3, 2, 3},
    {"_nx_addvar", 246, 1, 3, 2, 3},
    {"nx_tempname", 247, 2, 3, 0, 1},
    {"nx_tempfilename", 248, 2, 3, 0, 1},
    {"nx_dropvar", 249, 0, 0, 1, 1},
    {"nx_keepvar", 250, 0, 0, 1, 1},
    {"nx_dropobsin", 251, 0, 0, 1, 1},
    {"nx_dropobsif", 252, 0, 0, 1, 1},
    {"nx_keepobsin", 253, 0, 0, 1, 1},
    {"nx_keepobsif", 254, 0, 0, 1, 1},
    {"nx_updata", 255, 0, 0, 0, 1},
    {"nx_vartype", 256, 2, 1, 1, 1},
    {"nx_isnumvar", 257, 1, 1, 1, 1},
    {"nx_isstrvar", 258, 1, 1, 1, 1},
    {"nx_varrename", 259, 0, 0, 2, 2},
    {"nx_varformat", 260, 0, 0, 1, 2},
    {"nx_isfmt", 261, 1, 1, 1, 1},
    {"nx_isnumfmt", 262, 1, 1, 1, 1},
    {"nx_isstrfmt", 263, 1, 1, 1, 1},
    {"nx_isname", 264, 1, 1, 1, 1},
    {"nx_varlabel", 265, 0, 0, 1, 2},
    {"nx_varvaluelabel", 266, 0, 0, 1, 2},
    {"nx_vlexists", 267, 1, 1, 1, 1},
    {"nx_vldrop", 268, 0, 0, 1, 1},
    {"nx_vlmap", 269, 2, 0, 2, 2},
    {"nx_vlsearch", 270, 1, 0, 2, 2},
    {"nx_vlload", 271, 0, 0, 3, 3},
    {"nx_vlmodify", 272, 0, 0, 3, 3},
    {"opcount", 273, 1, 4, 0, 0},
    {"c", 274, 0, 1, 1, 1},
    {"pathisurl", 275, 1, 1, 1, 1},
    {"pathisabs", 276, 1, 1, 1, 1},
    {"pathasciisuffix", 277, 1, 1, 1, 1},
    {"pathnexumsuffix", 278, 1, 1, 1, 1},
    {"pathsuffix", 279, 2, 1, 1, 1},
    {"pathrmsuffix", 280, 2, 1, 1, 1},
    {"pathbasename", 281, 2, 1, 1, 1},
    {"pathjoin", 282, 2, 1, 2, 2},
    {"adosubdir", 283, 2, 1, 1, 1},
    {"_svd_la", 284, 1, 1, 2, 4},
    {"_testflopin", 285, 0, 0, 1, 1},
    {"_testflopout", 286, 0, 0, 1, 1},
    {"_cholesky", 287, 0, 0, 1, 1},
    {"_editvalue", 288, 0, 0, 3, 3},
    {"_mkdir", 289, 1, 1, 1, 2},
    {"missingof", 290, 0, 1, 1, 1},
    {"direxternal", 291, 2, 4, 1, 1},
    {"_rmdir", 292, 1, 1, 1, 1},
    {"_eigen_la", 293, 1, 1, 6, 6},
    {"_symeigen_la", 294, 1, 1, 4, 4},
    {"issymmetric", 295, 1, 1, 1, 1},
    {"isrealvalues", 296, 1, 1, 1, 1},
    {"_ghk", 297, 5, 3, 3, 4},
    {"favorspeed", 298, 1, 1, 0, 0},
    {"_fillmissing", 299, 0, 0, 1, 1},
    {"sys_linkcount", 300, 1, 1, 1, 1},
    {"mreldifre", 301, 1, 1, 1, 1},
    {"diagonal", 302, 4, 4, 1, 1},
    {"subinstr", 303, 2, 0, 3, 4},
    {"subinword", 304, 2, 0, 3, 4},
    {"strofreal", 305, 2, 0, 1, 2},
    {"byteorder", 306, 1, 1, 0, 0},
    {"nexumversion", 307, 1, 1, 0, 0},
    {"nexumsetversion", 308, 0, 0, 0, 1},
    {"_strtoreal", 309, 1, 1, 2, 2},
    {"bufput", 310, 0, 0, 5, 5},
    {"bufget", 311, 0, 0, 4, 6},
    {"bufbfmtlen", 312, 1, 1, 1, 1},
    {"bufbfmtisnum", 313, 1, 1, 1, 1},
    {"stritrim", 314, 2, 0, 1, 1},
    {"regexm", 315, 1, 0, 2, 2},
    {"regexr", 316, 2, 0, 3, 3},
    {"regexs", 317, 2, 0, 0, 1},
    {"_svy", 318, 0, 0, 29, 29},
    {"_robust", 319, 0, 0, 23, 23},
    {"lnnormal", 320, 1, 0, 1, 1},
    {"lnnormalden", 321, 1, 0, 1, 3},
    {"ghalton", 322, 1, 4, 3, 3},
    {"sys_memory", 323, 1, 0, 0, 0},
    {"date", 368, 1, 0, 2, 3},
    {"date", 324, 1, 0, 2, 3},
    {"yearly", 325, 1, 0, 2, 3},
    {"halfyearly", 326, 1, 0, 2, 3},
    {"quarterly", 327, 1, 0, 2, 3},
    {"monthly", 328, 1, 0, 2, 3},
    {"weekly", 329, 1, 0, 2, 3},
    {"month", 330, 1, 0, 1, 1},
    {"day", 331, 1, 0, 1, 1},
    {"year", 332, 1, 0, 1, 1},
    {"yofd", 332, 1, 0, 1, 1},
    {"dow", 333, 1, 0, 1, 1},
    {"dofy", 334, 1, 0, 1, 1},
    {"dofh", 335, 1, 0, 1, 1},
    {"dofq", 336, 1, 0, 1, 1},
    {"dofm", 337, 1, 0, 1, 1},
    {"dofw", 338, 1, 0, 1, 1},
    {"dofd", 339, 1, 0, 1, 1},
    {"hofd", 340, 1, 0, 1, 1},
    {"qofd", 341, 1, 0, 1, 1},
    {"mofd", 342, 1, 0, 1, 1},
    {"wofd", 343, 1, 0, 1, 1},
    {"halfyear", 344, 1, 0, 1, 1},
    {"quarter", 345, 1, 0, 1, 1},
    {"week", 346, 1, 0, 1, 1},
    {"doy", 347, 1, 0, 1, 1},
    {"yw", 348, 1, 0, 2, 2},
    {"ym", 349, 1, 0, 2, 2},
    {"yq", 350, 1, 0, 2, 2},
    {"yh", 351, 1, 0, 2, 2},
    {"mdy", 352, 1, 0, 3, 3},
    {"select", 353, 0, 0, 2, 2},
    {"nx_select", 354, 0, 0, 3, 3},
    {"timer_clear", 355, 0, 0, 0, 1},
    {"timer_on", 356, 0, 0, 1, 1},
    {"timer_off", 357, 0, 0, 1, 1},
    {"timer_value", 358, 1, 3, 1, 1},
    {"colshape", 359, 0, 0, 2, 2},
    {"minindex", 360, 0, 0, 4, 4},
    {"trace_AVBV", 361, 1, 1, 3, 3},
    {"_diag", 362, 0, 0, 2, 2},
    {"trace_ABBAV", 363, 1, 1, 3, 3},
    {"Cofc", 364, 1, 0, 1, 1},
    {"cofC", 365, 1, 0, 1, 1},
    {"clock", 366, 1, 0, 2, 3},
    {"Clock", 367, 1, 0, 2, 3},
    {"hours", 369, 1, 0, 1, 1},
    {"minutes", 370, 1, 0, 1, 1},
    {"seconds", 371, 1, 0, 1, 1},
    {"hh", 372, 1, 0, 1, 1},
    {"hhC", 373, 1, 0, 1, 1},
    {"mm", 374, 1, 0, 1, 1},
    {"mmC", 375, 1, 0, 1, 1},
    {"ss", 376, 1, 0, 1, 1},
    {"ssC", 377, 1, 0, 1, 1},
    {"dofc", 378, 1, 0, 1, 1},
    {"dofC", 379, 1, 0, 1, 1},
    {"cofd", 380, 1, 0, 1, 1},
    {"Cofd", 381, 1, 0, 1, 1},
    {"fmtwidth", 382, 1, 0, 1, 1},
    {"gammaptail", 383, 1, 0, 2, 2},
    {"invgammaptail", 384, 1, 0, 2, 2},
    {"nameexternal", 385, 2, 1, 1, 1},
    {"msofhours", 386, 1, 0, 1, 1},
    {"msofminutes", 387, 1, 0, 1, 1},
    {"msofseconds", 388, 1, 0, 1, 1},
    {"dhms", 389, 1, 0, 4, 4},
    {"Cdhms", 390, 1, 0, 4, 4},
    {"mdyhms", 391, 1, 0, 6, 6},
    {"Cmdyhms", 392, 1, 0, 6, 6},
    {"ibetatail", 393, 1, 0, 3, 3},
    {"invibetatail", 394, 1, 0, 3, 3},
    {"binomialtail", 395, 1, 0, 3, 3},
    {"binomial", 396, 1, 0, 3, 3},
    {"invbinomialtail", 397, 1, 0, 3, 3},
    {"_tokenget", 398, 2, 1, 7, 7},
    {"runningsum", 399, 4, 2, 1, 2},
    {"_runningsum", 400, 0, 0, 2, 3},
    {"quadrunningsum", 401, 4, 2, 1, 2},
    {"_quadrunningsum", 402, 0, 0, 2, 3},
    {"_substr", 403, 0, 0, 3, 3},
    {"floatround", 404, 1, 0, 1, 1},
    {"hms", 405, 1, 0, 3, 3},
    {"Chms", 406, 1, 0, 3, 3},
    {"setmore", 407, 0, 0, 0, 1},
    {"setmoreonexit", 408, 0, 0, 1, 1},
    {"nx_estversion", 409, 1, 1, 0, 0},
    {"nx_sys_getusb", 410, 0, 0, 3, 3},
    {"nx_sys_putusb", 411, 0, 0, 3, 3},
    {"nx_sys_getusbstripe", 412, 0, 0, 3, 3},
    {"nx_sys_putusbstripe", 413, 0, 0, 3, 3},
    {"nx_sys_getematrix", 414, 0, 0, 3, 3},
    {"nx_sys_putematrix", 415, 0, 0, 3, 3},
    {"nx_sys_lastest", 416, 0, 0, 0, 2},
    {"fautoclose", 417, 0, 0, 1, 1},
    {"i_xtgm_get_G", 418, 1, 1, 11, 11},
    {"i_xtgm_update_Zgamma", 419, 0, 0, 10, 10},
    {"i_xtgm_get_gamma", 420, 1, 4, 7, 7},
    {"i_xtgm_increment_index", 421, 1, 1, 6, 6},
    {"_xtdpd_mkzi", 422, 0, 0, 7, 7},
    {"_xtdpd_glsaccum3i", 423, 0, 0, 8, 8},
    {"_xtdpd_getpinfoi", 424, 0, 0, 4, 4},
    {"_xtdpd_inmult3i", 425, 0, 0, 18, 18},
    {"_xtdpd_inmult4i", 426, 0, 0, 10, 10},
    {"_xtdpd_update_tinfoi", 427, 0, 0, 7, 7},
    {"_xtdpd_level_mka2i", 428, 0, 0, 13, 13},
    {"_xtdpd_mka3ji", 429, 0, 0, 10, 10},
    {"_xtdpd_mka3j_zL0i", 430, 0, 0, 16, 16},
    {"_xtdpd_mka3j_sysi", 431, 0, 0, 17, 17},
    {"_xtdpd_mkzlev_infoi", 432, 0, 0, 2, 2},
    {"i_xtgm_get_mu_and_V", 433, 1, 1, 8, 8},
    {"_2x2", 434, 1, 0, 4, 4},
    {"i_xtgm_bbsetup", 435, 0, 0, 6, 6},
    {"i_xtgm_setZaugZb", 436, 0, 0, 8, 8},
    {"i_xtgm_finishZaug", 437, 0, 0, 7, 7},
    {"i_xtgm_cpyin", 438, 0, 0, 4, 4},
    {"hash1", 439, 1, 1, 1, 3},
    {"_dmatrix_u", 440, 0, 0, 2, 2},
    {"_lmatrix_u", 441, 0, 0, 2, 2},
    {"_kmatrix_u", 442, 0, 0, 3, 3},
    {"_vec_u", 443, 0, 0, 2, 2},
    {"_vech_u", 444, 0, 0, 2, 2},
    {"_DMD_PDmean_u", 445, 0, 0, 4, 4},
    {"_DMD_GETvarsb_u", 446, 0, 0, 4, 4},
    {"rnormal", 447, 1, 0, 4, 4},
    {"rdiscrete", 448, 1, 0, 3, 3},
    {"rpoisson", 449, 1, 0, 3, 3},
    {"rgamma", 450, 1, 0, 4, 4},
    {"rbinomial", 451, 1, 0, 4, 4},
    {"rbeta", 452, 1, 0, 4, 4},
    {"rhypergeometric", 453, 1, 0, 5, 5},
    {"rnbinomial", 454, 1, 0, 4, 4},
    {"_replacevalues", 455, 1, 0, 3, 3},
    {"hypergeometric", 456, 1, 0, 4, 4},
    {"rt", 457, 1, 0, 3, 3},
    {"hypergeometricp", 458, 1, 0, 4, 4},
    {"nbinomialp", 459, 1, 0, 3, 3},
    {"nbinomial", 460, 1, 0, 3, 3},
    {"nbinomialtail", 461, 1, 0, 3, 3},
    {"invnbinomial", 462, 1, 0, 3, 3},
    {"invnbinomialtail", 463, 1, 0, 3, 3},
    {"binomialp", 464, 1, 0, 3, 3},
    {"poissonp", 465, 1, 0, 2, 2},
    {"poisson", 466, 1, 0, 2, 2},
    {"poissontail", 467, 1, 0, 2, 2},
    {"invpoisson", 468, 1, 0, 2, 2},
    {"invpoissontail", 469, 1, 0, 2, 2},
    {"", 0, 0, 0, 0, 0},
};

constexpr int date_v10_slot = 368;

const char* const older_lacks[] = {
    "_2x2", "i_xtgm_get_mu_and_V", "i_xtgm_bbsetup", "i_xtgm_setZaugZb", "i_xtgm_finishZaug",
    "i_xtgm_cpyin", "hash1", "_dmatrix_u", "_lmatrix_u", "_kmatrix_u", "_vec_u", "_vech_u",
    "_DMD_PDmean_u", "_DMD_GETvarsb_u", "rnormal", "rdiscrete", "rpoisson", "rgamma",
    "rbinomial", "rbeta", "rhypergeometric", "rnbinomial", "_replacevalues", "hypergeometric",
    "rt", "hypergeometricp", "runiform", "rseed", "nbinomialp", "nbinomial", "nbinomialtail",
    "invnbinomial", "invnbinomialtail", "binomialp", "poissonp", "poisson", "poissontail",
    "invpoisson", "invpoissontail",
};

// First row of each name: the answers of a linear first-match scan, without the scan.
std::unordered_map<std::string_view, int>& first_row()
{
    static std::unordered_map<std::string_view, int> index;
    return index;
}

std::vector<lumo_builtin_slot>& installed()
{
    static std::vector<lumo_builtin_slot> rows;
    return rows;
}

// "name()" of each slot, for the stand-ins' error lines.
std::array<std::string, bis_nslots>& slot_names()
{
    static std::array<std::string, bis_nslots> names;
    return names;
}

void opnoop(int) {}

// The handler of a slot whose built-in has not landed: it names itself and fails.
template <int Slot>
void standin(int)
{
    m_xeqerrid = slot_names()[Slot].c_str();
    m_xrc = 3996;
}

template <size_t... S>
constexpr std::array<lumo_builtin_fn*, sizeof...(S)> make_standins(std::index_sequence<S...>)
{
    return {&standin<int(S)>...};
}
constexpr auto standins = make_standins(std::make_index_sequence<bis_nslots>{});

}  // namespace

const bis_edition bis_current = {{}, bis_nslots, true};
const bis_edition bis_older = {older_lacks, 433, false};

int init_bis()
{
    auto& index = first_row();
    index.clear();
    try {
        index.reserve(bis_nrows);
        for (int i = 0; bis_rows[i].name[0]; ++i) index.emplace(bis_rows[i].name, i);
    } catch (const std::bad_alloc&) {
        index.clear();
        bis = nullptr;
        return 1;
    }
    bis = bis_rows;
    return 0;
}

void free_bis()
{
    if (!bis) return;
    first_row().clear();
    bis = nullptr;
}

namespace {
// The rows the older build's registry lacks.
bool absent_in_older_build(std::string_view name)
{
    static const std::string_view absent[] = {
        "_2x2", "i_xtgm_get_mu_and_V", "i_xtgm_bbsetup", "i_xtgm_setZaugZb", "i_xtgm_finishZaug",
        "i_xtgm_cpyin", "hash1", "_dmatrix_u", "_lmatrix_u", "_kmatrix_u", "_vec_u", "_vech_u",
        "_DMD_PDmean_u", "_DMD_GETvarsb_u", "rnormal", "rdiscrete", "rpoisson", "rgamma", "rbinomial",
        "rbeta", "rhypergeometric", "rnbinomial", "_replacevalues", "hypergeometric", "rt",
        "hypergeometricp", "runiform", "rseed", "nbinomialp", "nbinomial", "nbinomialtail",
        "invnbinomial", "invnbinomialtail", "binomialp", "poissonp", "poisson", "poissontail",
        "invpoisson", "invpoissontail",
    };
    for (std::string_view a : absent)
        if (a == name) return true;
    return false;
}
}  // namespace

int m_findbuiltin(const char* name)
{
    if (!bis) return -1;
    auto& index = first_row();
    auto it = index.find(std::string_view(name));
    if (it == index.end()) return -1;
    int i = it->second;
    if (older_build()) {
        if (absent_in_older_build(name)) return -1;
    } else if (vernum > 1000 && std::strcmp(name, "Binomial") == 0) {
        return -1;
    }
    if (bis[i].slot == date_v10_slot && vernum < 1000) return i + 1;
    return i;
}

void add_lumo_builtins(std::span<const lumo_builtin_slot> rows)
{
    auto& v = installed();
    for (const lumo_builtin_slot& r : rows)
        if (std::none_of(v.begin(), v.end(), [&](const lumo_builtin_slot& x) { return x.slot == r.slot && x.fn == r.fn; }))
            v.push_back(r);
}

lumo_builtin_registrar::lumo_builtin_registrar(std::span<const lumo_builtin_slot> r) : rows(r)
{
    installed().insert(installed().end(), rows.begin(), rows.end());
}

lumo_builtin_registrar::~lumo_builtin_registrar()
{
    auto& v = installed();
    for (const lumo_builtin_slot& r : rows)
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it->slot == r.slot && it->fn == r.fn) {
                v.erase(it);
                break;
            }
}

lumo_builtin_fn* bi_standin(int slot) { return standins[size_t(slot)]; }

void binull(int)
{
    m_xeqerrid = "null()";
    m_xrc = 3995;
}

void init_cbilist()
{
    auto& names = slot_names();
    for (const bis_entry* r = bis_rows; r->name[0]; ++r)
        if (names[size_t(r->slot)].empty()) names[size_t(r->slot)] = std::string(r->name) + "()";
    cbilist.assign(standins.begin(), standins.end());
    // A handler reads the arguments its rows allow: loaded code may pass no other count.
    std::vector<bool> rowed(bis_nslots, false);
    cbiargs.assign(bis_nslots, lumo_biargs{0, INT32_MAX});
    for (const bis_entry* r = bis_rows; r->name[0]; ++r) {
        lumo_biargs& a = cbiargs[size_t(r->slot)];
        a = rowed[size_t(r->slot)] ? lumo_biargs{std::min(a.fewest, r->minargs), std::max(a.most, r->maxargs)}
                                   : lumo_biargs{r->minargs, r->maxargs};
        rowed[size_t(r->slot)] = true;
    }
    cbilist[0] = opnoop;
    for (int s : {4, 229, 230}) cbilist[size_t(s)] = binull;
    cbilist[273] = biopcount;
    for (const lumo_builtin_slot& r : installed())
        if (r.slot > 0 && r.slot < bis_nslots && r.fn) cbilist[size_t(r.slot)] = r.fn;
    // The older build's table stops short: a later slot is a call it cannot make.
    const bis_edition& ed = older_build() ? bis_older : bis_current;
    cbilist.resize(size_t(ed.nslots));
    cbiargs.resize(size_t(ed.nslots));
}
