// stats/survival_panel/survival_panel_state.cpp: definitions of survival_panel_state.h.
#include "stats/survival_panel/survival_panel_state.h"

zwi_work* zwi_g = nullptr;
fevd_record* fevd_g = nullptr;
sfevd_record* qf_g = nullptr;
varf_record* vf_g = nullptr;
redf_problem* redf_p = nullptr;
int mat_num = 0;
bool brace_found = false;
bool had_brace = false;
char* brace_ptr = nullptr;
int sort_trunc_dex = 0;
