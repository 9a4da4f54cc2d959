// lumo/compiler/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "lumo/compiler/compiler.h"
#include "engine/interp/interp.h"

int lumo_llib() { return not_yet_implemented("lumo_llib"); }
int lumo_losave() { return not_yet_implemented("lumo_losave"); }
int lumo_llib_describe() { return not_yet_implemented("lumo_describe using"); }
