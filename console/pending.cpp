// console/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "console/console.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"

int nxedit(int variant) { return not_yet_implemented(variant == 0 ? "browse" : "edit"); }
int doedit() { return not_yet_implemented("doedit"); }
int playsnd() { return not_yet_implemented("playsnd"); }
// Menus are the windowed programs'; in batch mode the request is ignored there too.
int nxcreatemenu() { return nokbrd ? error(8002) : not_yet_implemented("wmenu"); }
