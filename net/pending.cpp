// net/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "net/net.h"
#include "engine/interp/interp.h"

int nxupdate() { return not_yet_implemented("update"); }


// Stand-ins until the web search of the package installer lands.
int netsearch(const char*, const char*, const char*, const char*) { return not_yet_implemented("net search"); }
int netsearchcmd() { return not_yet_implemented("net search"); }
