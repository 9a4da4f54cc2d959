// dialogs/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include <cstdio>

#include "dialogs/dialogs.h"
#include "engine/base/frontend.h"
#include "dialogs/dlg_internal.h"
#include "engine/interp/interp.h"


// The focus handlers of the VARLIST and EXP control kinds: nothing to target until the
// Variables-window target of a field lands.
void vl_onwm_setfocus(void*) {}
void exp_onwm_setfocus(void*) {}
