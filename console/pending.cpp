// console/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "console/console.h"
#include "engine/interp/interp.h"

int nxedit(int variant) { return not_yet_implemented(variant == 0 ? "browse" : "edit"); }
int doedit() { return not_yet_implemented("doedit"); }
int playsnd() { return not_yet_implemented("playsnd"); }
int nxcreatemenu() { return not_yet_implemented("wmenu"); }
