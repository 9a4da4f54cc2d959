// graphics/classes/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "graphics/classes/classes.h"
#include "engine/interp/interp.h"

int cls() { return not_yet_implemented("_cls"); }
int nxclass() { return not_yet_implemented("class"); }
int stypopcmd() { return not_yet_implemented("stypop"); }
int cls_clscmd() { return not_yet_implemented("class"); }
// Replaced by the class system's name resolution.
#include <string>
int cls_value_text(std::string&) { return not_yet_implemented("file classwrite"); }
