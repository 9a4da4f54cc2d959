// dialogs/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include <cstdio>

#include "dialogs/dialogs.h"
#include "engine/base/frontend.h"
#include "dialogs/dlg_internal.h"
#include "engine/interp/interp.h"

