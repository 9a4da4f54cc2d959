// lumo/compiler/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "lumo/compiler/compiler.h"
#include "engine/interp/interp.h"

int lumo_clear() { return not_yet_implemented("lumo_clear"); }
int lumo_describe() { return not_yet_implemented("lumo_describe"); }
int lumo_drop() { return not_yet_implemented("lumo_drop"); }
int lumo_llib() { return not_yet_implemented("lumo_llib"); }
int lumo_memory() { return not_yet_implemented("lumo_memory"); }
int lumo_losave() { return not_yet_implemented("lumo_losave"); }
int lumo_rename() { return not_yet_implemented("lumo_rename"); }
int lumo_which() { return not_yet_implemented("lumo_which"); }
