// net/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "net/net.h"
#include "engine/interp/interp.h"

int nxado() { return not_yet_implemented("ado"); }
int cksum() { return not_yet_implemented("checksum"); }
int nxnet() { return not_yet_implemented("net"); }
int nxnews() { return not_yet_implemented("news"); }
int nxsysdir() { return not_yet_implemented("sysdir"); }
int nxupdate() { return not_yet_implemented("update"); }
