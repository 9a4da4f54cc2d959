// engine/files/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "engine/files/files.h"
#include "engine/interp/interp.h"

int datasignature() { return not_yet_implemented("_datasignature"); }
int nxfilecmd() { return not_yet_implemented("file"); }
int filefilter() { return not_yet_implemented("filefilter"); }
int xdump() { return not_yet_implemented("hexdump"); }
int odbc_cmd() { return not_yet_implemented("odbc"); }
