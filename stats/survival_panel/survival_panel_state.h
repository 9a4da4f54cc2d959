// stats/survival_panel/survival_panel_state.h: all global state of the survival, panel and
// time-series commands. Each pointer is set only while its command runs.
#pragma once

struct zwi_work;
struct fevd_record;
struct sfevd_record;
struct varf_record;
struct redf_problem;

extern zwi_work* zwi_g;        // workspace of the running _xtzw, _xta2, _xtzv or _xtwhw
extern fevd_record* fevd_g;    // record of the running _fevdstd
extern sfevd_record* qf_g;     // record of the running _sfevdstd
extern varf_record* vf_g;      // record of the running _varfstd
extern redf_problem* redf_p;   // record of the running _XTRENORM, _GetRho or _GetQuad

// _kalman1: counter of the work matrices "m01", "m02", ... (type 19) of the running call.
extern int mat_num;

// _byobs: where the closing brace of the block stands.
extern bool brace_found;       // the closing brace has been reached
extern bool had_brace;         // the current line was cut at a brace (a NUL written over it)
extern char* brace_ptr;        // where the line was cut
extern int sort_trunc_dex;     // smallest sort-key position of a target variable (maxvrl: none)
