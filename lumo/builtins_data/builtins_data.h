// lumo/builtins_data/builtins_data.h: Lumo's dataset built-ins: copies between the dataset and
// matrices, views that copy nothing, variable lookup and properties, dataset edits, value labels
// and time-series operated variables; and the cross products and the symmetric inverse by sweeping.
//
// Also the linear algebra over LAPACK: the LU, Cholesky and pivoted QR decompositions, the
// inverse and the solver from LU, the singular value decomposition and the eigensystems, and
// the reordering between Lumo and LAPACK storage (lapack_internal.h), each changing its
// arguments in place; and the engine's own singular value decomposition with the generalized
// inverse over it.
//
// Each handler follows the built-in protocol: called with its argument count, it finds that many
// arguments on the value stack (the first deepest), stores its error name in m_xeqerrid, checks
// them in its fixed order and either replaces them by one result (void for the ones that change
// the dataset or an argument) and clears m_xeqerrid, or sets m_xrc and leaves the stack as it
// was. frame.cpp installs them in their registry slots.
#pragma once
#include "engine/parse/parse_state.h"
#include "lumo/runtime/runtime.h"

// ---- services for other folders --------------------------------------------------------------
// The variable named name: 1 to nvar, or a negative code (-111 not found, minus the name check's
// code for an invalid name). Without abbrev only the exact name is found; with it, also a unique
// abbreviation when varabbrev is on. With report a failure prints its message and sets m_xrc to
// 3500; without, a name not found is silent (an invalid name or an ambiguous abbreviation still
// prints when abbrev is on).
int nxu_varindex(const char* name, int abbrev, int report);
// Resolves the operated name ops.name into *v and its recipe: 0, or non-zero after the message
// and m_xrc 3598 (report) or silently (quiet).
int nxu_tsvarindex(ts_recipe* r, int* v, const char* name, int report);
// The Cholesky factor of the real or complex square array A in place, exactly as _cholesky
// leaves it (L below and on the diagonal, 0 above). 0 when factored; 1 when A is not positive
// definite or holds a missing value, and also after a Break (m_xrc 1) or an illegal argument
// (m_xrc 3930), A then in its failure state (missing on and below the diagonal). For a complex
// A the reordering may fail with m_xrc set (3900) and A left as it was.
int nxu_cholesky(lumo_matrix* A);

// ---- dataset access ------------------------------------------------------------------------------
void binx_data(int argc);
void binx_sdata(int argc);
void bi_nx_data(int argc);
void bi_nx_sdata(int argc);
void binx_store(int argc);
void binx_sstore(int argc);
void bi_nx_store(int argc);
void bi_nx_sstore(int argc);
void binx_nobs(int argc);
void binx_nvar(int argc);
void binx_estversion(int argc);

// ---- variable lookup and properties --------------------------------------------------------------
void binx_varindex(int argc);
void bi_nx_varindex(int argc);
void binx_varname(int argc);
void binx_vartype(int argc);
void binx_isnumvar(int argc);
void binx_isstrvar(int argc);
void binx_varformat(int argc);
void binx_varlabel(int argc);
void binx_varvaluelabel(int argc);
void binx_varrename(int argc);
void binx_isfmt(int argc);
void binx_isnumfmt(int argc);
void binx_isstrfmt(int argc);
void binx_isname(int argc);

// ---- views -----------------------------------------------------------------------------------------
void binx_view(int argc);
void binx_sview(int argc);
void binx_subview(int argc);
void binx_viewvariables(int argc);
void binx_viewobservations(int argc);
void biisview(int argc);
void bilumo_rep(int argc);

// ---- dataset edits ---------------------------------------------------------------------------------
void binx_dropobsif(int argc);
void binx_keepobsif(int argc);
void binx_dropobsin(int argc);
void binx_keepobsin(int argc);
void binx_dropvar(int argc);
void binx_keepvar(int argc);
void binx_addvar(int argc);
void bi_nx_addvar(int argc);
void binx_addobs(int argc);
void bi_nx_addobs(int argc);
void binx_updata(int argc);

// ---- value labels ----------------------------------------------------------------------------------
void binx_vlexists(int argc);
void binx_vldrop(int argc);
void binx_vlload(int argc);
void binx_vlmodify(int argc);
void binx_vlmap(int argc);
void binx_vlsearch(int argc);

// ---- time-series operated variables ----------------------------------------------------------------
void binx_tsrevar(int argc);

// ---- stored matrices and their stripes ---------------------------------------------------------
void binx_matrix(int argc);
void binx_replacematrix(int argc);
void binx_matrixrowstripe(int argc);
void binx_matrixcolstripe(int argc);

// ---- scalars, macros, c() values and result clears ----------------------------------------------
void binx_numscalar(int argc);
void binx_strscalar(int argc);
void binx_local(int argc);
void binx_global(int argc);
void bic_lc(int argc);
void binx_rclear(int argc);
void binx_eclear(int argc);
void binx_sclear(int argc);

// ---- running commands ----------------------------------------------------------------------------
void binexum(int argc);
void bi_nexum(int argc);
void binx_macroexpand(int argc);
void bi_nx_macroexpand(int argc);

// ---- name listings and temporary names -----------------------------------------------------------
void binx_dir(int argc);
void binx_tempname(int argc);
void binx_tempfilename(int argc);

// ---- cross products and the symmetric inverse ----------------------------------------------------
void bicrossproduct(int argc);
void biquadcrossproduct(int argc);
void bidcrossproduct(int argc);
void biquaddcrossproduct(int argc);
void bisyminv(int argc);
void bi_syminv(int argc);

// ---- linear algebra over LAPACK ----------------------------------------------------------------------
void bi_testflopin(int argc);
void bi_testflopout(int argc);
void bi_lud2_la(int argc);
void bi_luinv_la(int argc);
void bi_lusolve_la(int argc);
void bi_cholesky(int argc);
void bi_hqrdp_la(int argc);
void bi_hqrdmult(int argc);
void bi_hqrdq1(int argc);
void bi_svd_la(int argc);
void bi_seigen_work_la(int argc);
void bi_eigen_work_la(int argc);

// ---- the engine's own singular value decomposition and generalized inverse ---------------------
void bisvd_2(int argc);
void biginv(int argc);

// ---- the Fourier transform (own radix-2 code) ---------------------------------------------------
void bifft(int argc);
void biifft(int argc);

// What this folder hands to the engine at start-up (frame.cpp): its handlers' registry slots.
struct subsystem;
extern const subsystem lumo_data_subsystem;
