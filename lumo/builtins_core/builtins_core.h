// lumo/builtins_core/builtins_core.h: Lumo's core built-ins: shape and type queries, the ways
// to end execution and raise errors, matrix creation and reshaping, in-place edits,
// transposition, symmetry tests and the pattern matrices of matrix calculus.
//
// Each handler follows the built-in protocol: called with its argument count, it finds that
// many arguments on the value stack (the first deepest), stores its error name in m_xeqerrid,
// checks them in its fixed order and either replaces them by one result (void for the in-place
// ones) and clears m_xeqerrid, or sets m_xrc and leaves the stack as it was. frame.cpp installs
// them in their registry slots.
#pragma once
#include "lumo/runtime/runtime.h"

// ---- services for other folders --------------------------------------------------------------
// 1 when x is a square matrix equal to its conjugate transpose (Hermitian for complex), else 0.
// Never an error; anything that is not a square matrix of a known element type gives 0.
int issym(const lumo_matrix* x);
// 1 when x is a square matrix equal to its plain transpose, else 0.
int issymonly(const lumo_matrix* x);
// Rearranges x's data into the row-major order of its transpose, leaving the recorded rows and
// columns for the caller to swap; a large x may get a new block of storage (when one can be had;
// else it is rearranged where it lies). 0, or 1 with m_xrc set: 3102 not a matrix, 3251 not
// real or complex, 3103 a view, 3900 the visited set of a large non-square x not allocated (x
// unchanged).
int m_transposeonly(lumo_matrix* x);

// ---- shape and type queries, exit and errors -------------------------------------------------
void birows(int argc);
void bicols(int argc);
void bilength(int argc);
void bisizeof(int argc);
void bieltype(int argc);
void biorgtype(int argc);
void biisreal(int argc);
void biiscomplex(int argc);
void biisstring(int argc);
void biispointer(int argc);
void biisrealvalues(int argc);
void bifavorspeed(int argc);
void bisys_linkcount(int argc);
void biexit(int argc);
void bierror(int argc);
void bi_error(int argc);

// ---- creation and reshaping --------------------------------------------------------------------
void biI(int argc);
void biJ(int argc);
void biJ2(int argc);
void biuniform(int argc);       // uniform(), runiform()
void biuniformseed(int argc);   // uniformseed(), rseed()
void bimissingof(int argc);
void bidiagonal(int argc);
void bicolshape(int argc);
void birowshape(int argc);
void bi_fillmissing(int argc);

// ---- edits in place and double-range constants -----------------------------------------------
void bi_editvalue(int argc);
void bi_editmissing(int argc);
void bi_replacevalues(int argc);
void biswap(int argc);
void bimaxdouble(int argc);
void bimindouble(int argc);
void bismallestdouble(int argc);

// ---- transposition and conjugation in place --------------------------------------------------
void bi_transposeonly(int argc);
void bi_transpose(int argc);
void bi_conj(int argc);

// ---- symmetry and epsilon ----------------------------------------------------------------------
void biissymmetric(int argc);
void biissymmetriconly(int argc);
void bi_makesymmetric(int argc);
void biepslon(int argc);

// ---- vectorization and pattern matrices --------------------------------------------------------
void bi_vech_u(int argc);
void bi_vec_u(int argc);
void bi_kmatrix_u(int argc);
void bi_lmatrix_u(int argc);
void bi_dmatrix_u(int argc);

// ---- reductions and relative differences -------------------------------------------------------
void bicolmaxabs(int argc);
void birowmaxabs(int argc);
void biminmax(int argc);
void bicolminmax(int argc);
void birowminmax(int argc);
void bisum(int argc);
void bicolsum(int argc);
void birowsum(int argc);
void biquadsum(int argc);
void biquadcolsum(int argc);
void biquadrowsum(int argc);
void bireldif(int argc);
void bimreldif(int argc);
void bimreldifre(int argc);
void bimreldifsym(int argc);

// ---- missing-value and logical tests -----------------------------------------------------------
void bimissing(int argc);
void binonmissing(int argc);
void bicolmissing(int argc);
void bicolnonmissing(int argc);
void birowmissing(int argc);
void birownonmissing(int argc);
void biall(int argc);
void biany(int argc);
void biallof(int argc);
void bianyof(int argc);

// ---- running sums and missing-value repair ------------------------------------------------------
void birunningsum(int argc);
void biquadrunningsum(int argc);
void bi_runningsum(int argc);
void bi_quadrunningsum(int argc);
// Sets elements from .. to - 1 of the real or complex vector y (array or view) to missing.
void fillmissing(lumo_matrix* y, int64_t from, int64_t to);
// From y's first infinite or undefined element (either part) to n, missing; else nothing.
void fixnans(lumo_matrix* y, int64_t n);

// ---- diagonal replacement and traces -----------------------------------------------------------
void bi_diag(int argc);
void bitrace_ABBAV(int argc);
void bitrace_AVBV(int argc);

// ---- selection, ordering, timers, extreme values and panel helpers -----------------------------
void biselect(int argc);
void binx_select(int argc);
void biorder(int argc);
void bi_collate(int argc);
void bitimer_on(int argc);
void bitimer_off(int argc);
void bitimer_clear(int argc);
void bitimer_value(int argc);
void biminindex(int argc);
void bi_DMD_GETvarsb_u(int argc);
void bi_DMD_PDmean_u(int argc);

// ---- complex parts, elementwise mathematics, scalar-function wrappers, dates and clocks ----------
void bitrigamma(int argc);
void bidigamma(int argc);
void biceil(int argc);
void bifloor(int argc);
void bitrunc(int argc);
void bifloatround(int argc);
void binormal_lumo(int argc);
void bilnnormal(int argc);
void biinvnormal(int argc);
void biCofd(int argc);
void bicofd(int argc);
void bidofC(int argc);
void bidofc(int argc);
void bissC(int argc);
void biss(int argc);
void bimmC(int argc);
void bimm(int argc);
void bihhC(int argc);
void bihh(int argc);
void bimsofseconds(int argc);
void bimsofminutes(int argc);
void bimsofhours(int argc);
void biseconds(int argc);
void biminutes(int argc);
void bihours(int argc);
void bic1ofc0(int argc);
void bic0ofc1(int argc);
void bidoy(int argc);
void biweek(int argc);
void biquarter(int argc);
void bihalfyear(int argc);
void biwofd(int argc);
void bimofd(int argc);
void biqofd(int argc);
void bihofd(int argc);
void bidofd(int argc);
void bidofw(int argc);
void bidofm(int argc);
void bidofq(int argc);
void bidofh(int argc);
void bidofy(int argc);
void bidow(int argc);
void biyear(int argc);
void biday(int argc);
void bimonth(int argc);
void biround(int argc);
void binormalden(int argc);
void bilnnormalden(int argc);
void bicomb(int argc);
void bimod(int argc);
void bittail(int argc);
void bitden(int argc);
void biinvttail(int argc);
void biinvgammaptail(int argc);
void biinvgammap(int argc);
void biinvchi2tail(int argc);
void biinvchi2(int argc);
void bigammaptail(int argc);
void bigammap(int argc);
void bidgammapda(int argc);
void bidgammapdx(int argc);
void bidgammapdada(int argc);
void bidgammapdadx(int argc);
void bidgammapdxdx(int argc);
void biyh(int argc);
void biyq(int argc);
void biym(int argc);
void biyw(int argc);
void biatan2(int argc);
void bichi2(int argc);
void bichi2tail(int argc);
void binpnchi2(int argc);
void binchi2(int argc);
void biinvnchi2(int argc);
void biibeta(int argc);
void biibetatail(int argc);
void biinvibeta(int argc);
void biinvibetatail(int argc);
void bibetaden(int argc);
void bif(int argc);
void biftail(int argc);
void bifden(int argc);
void biinvF(int argc);
void biinvFtail(int argc);
void bibinormal(int argc);
void bibinomialcumm(int argc);
void bibinomialtail(int argc);
void bibinomial(int argc);
void biinvbinomial(int argc);
void biinvbinomialtail(int argc);
void bimdy(int argc);
void binibeta(int argc);
void binbetaden(int argc);
void biinvnibeta(int argc);
void binFden(int argc);
void binFtail(int argc);
void biinvnFtail(int argc);
void bigammaden(int argc);
void bihms(int argc);
void biChms(int argc);
void bidhms(int argc);
void biCdhms(int argc);
void bimdyhms(int argc);
void biCmdyhms(int argc);
void bidate(int argc);
void bidate_v9(int argc);
void bic0lock(int argc);
void bic1lock(int argc);
void biweekly(int argc);
void bimonthly(int argc);
void biquarterly(int argc);
void bihalfyearly(int argc);
void biyearly(int argc);
void biabs(int argc);
void biRe(int argc);
void biIm(int argc);
void biC(int argc);
void biconj(int argc);
void biarg(int argc);
void bisqrt(int argc);
void biexp(int argc);
void biln(int argc);
void bisin(int argc);
void bicos(int argc);
void bitan(int argc);
void biasinr(int argc);
void biacosr(int argc);
void biatanr(int argc);
void bilngamma(int argc);
void bifactorial(int argc);
void bilnfactorial(int argc);
void bichebyeval(int argc);
void bihash(int argc);

// ---- strings: extraction, search, case, trims and number conversion -----------------------------
void bisubstr(int argc);
void bi_substr(int argc);
void bibufsub(int argc);
void bistrlen(int argc);
void bistrpos(int argc);
void biindexnot(int argc);
void bireverse(int argc);
void biascii(int argc);
void bichar(int argc);
void biupper(int argc);
void bilower(int argc);
void biproper(int argc);
void bitrim(int argc);
void biltrim(int argc);
void birtrim(int argc);
void biitrim(int argc);
void bistrofreal(int argc);
void bi_strtoreal(int argc);
void bifmtwidth(int argc);
void bisubinstr(int argc);
void bisubinword(int argc);
void bistrmatch(int argc);
void biregexm(int argc);
void biregexr(int argc);
void biregexs(int argc);
void bitokens(int argc);
void bi_tokenget(int argc);
void biprintf(int argc);
void bierrprintf(int argc);
void bisprintf(int argc);
void bidisplay(int argc);
void bidisplayas(int argc);
void bidisplayflush(int argc);

// files.cpp: file input and output through the run-time's handles
void bifopen(int argc);
void bi_fopen(int argc);
void bifclose(int argc);
void bi_fclose(int argc);
void bifautoclose(int argc);
void bifget(int argc);
void bi_fget(int argc);
void bifgetnl(int argc);
void bi_fgetnl(int argc);
void bifread(int argc);
void bi_fread(int argc);
void bifwrite(int argc);
void bi_fwrite(int argc);
void bifput(int argc);
void bi_fput(int argc);
void bifgetmatrix(int argc);
void bi_fgetmatrix(int argc);
void bifputmatrix(int argc);
void bi_fputmatrix(int argc);
void bifseek(int argc);
void bi_fseek(int argc);
void biftruncate(int argc);
void bi_ftruncate(int argc);
void bifstatus(int argc);
void biunlink(int argc);
void bi_unlink(int argc);
void bitmpfilename(int argc);

// sysquery.cpp: externals, versions, the running call, -more-, Break, memory
void bidirexternal(int argc);
void bicrexternal(int argc);
void bifindexternal(int argc);
void birmexternal(int argc);
void binameexternal(int argc);
void biconof(int argc);
void bicallersversion(int argc);
void binexumversion(int argc);
void binexumsetversion(int argc);
void bibyteorder(int argc);
void biisfleeting(int argc);
void biargs(int argc);
void bisetmore(int argc);
void bisetmoreonexit(int argc);
void bimore(int argc);
void bibreakkey(int argc);
void bibreakkeyreset(int argc);
void biquerybreak(int argc);
void bisetbreak(int argc);
void bisys_memory(int argc);

// buffers.cpp: binary records in strings
void bibufput(int argc);
void bibufget(int argc);
void bibufbfmtlen(int argc);
void bibufbfmtisnum(int argc);

// paths.cpp: paths taken apart and joined, directory listings, the working directory
void bipathjoin(int argc);
void bipathbasename(int argc);
void bipathsuffix(int argc);
void bipathrmsuffix(int argc);
void biadosubdir(int argc);
void bipathnexumsuffix(int argc);
void bipathasciisuffix(int argc);
void bipathisurl(int argc);
void bipathisabs(int argc);
void bidir(int argc);
void bidirexists(int argc);
void bipwd(int argc);
void bichdir(int argc);
void bi_mkdir(int argc);
void bi_rmdir(int argc);
// ---- the GHK simulator and Halton sequences (ghk.cpp) ---------------------------------------------
void bi_ghk(int argc);
void bighalton(int argc);

// ---- held estimation-result blocks ---------------------------------------------------------------
void binx_sys_getusb(int argc);
void binx_sys_putusb(int argc);
void binx_sys_getusbstripe(int argc);
void binx_sys_putusbstripe(int argc);
void binx_sys_getematrix(int argc);
void binx_sys_putematrix(int argc);
void binx_sys_lastest(int argc);
// The estimator word of a last-estimation code ("" for none), and the code of a word (-1 for
// a word not in the table; "regress" gives 1).
const char* maple2word(int code);
int mapword2le(const char* word);

// What this folder hands to the engine at start-up (frame.cpp): its handlers' registry slots.
struct subsystem;
extern const subsystem lumo_core_subsystem;
