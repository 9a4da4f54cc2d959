// engine/data/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "engine/data/data.h"
#include "engine/interp/interp.h"

int nxdesccmd() { return not_yet_implemented("_describe"); }
int labelcmd() { return not_yet_implemented("_label"); }
int nxmove() { return not_yet_implemented("_move"); }
int nxassert() { return not_yet_implemented("assert"); }
int charcmd() { return not_yet_implemented("char"); }
int compress() { return not_yet_implemented("compress"); }
int countcmd() { return not_yet_implemented("count"); }
int clistcmd() { return not_yet_implemented("clist"); }
int decode() { return not_yet_implemented("decode"); }
int drop(int variant) { return not_yet_implemented(variant == 0 ? "drop" : "keep"); }
int datatimer() { return not_yet_implemented("datatimer"); }
int encode() { return not_yet_implemented("encode"); }
int expand() { return not_yet_implemented("expand"); }
int formatcmd() { return not_yet_implemented("format"); }
int listcmd(int variant) { return not_yet_implemented(variant == 1 ? "flist" : "list"); }
int gen() { return not_yet_implemented("generate"); }
int input() { return not_yet_implemented("input"); }
int examine() { return not_yet_implemented("inspect"); }
int nxorder() { return not_yet_implemented("order"); }
int outsheet() { return not_yet_implemented("outsheet"); }
int renam() { return not_yet_implemented("rename"); }
int replace() { return not_yet_implemented("replace"); }
int sort() { return not_yet_implemented("sort"); }
int sortmapj() { return not_yet_implemented("sortmapj"); }

// Replaced by the characteristics of the dataset issue.
void charload(const char* /*owner*/, const char* /*name*/, char* dest) { dest[0] = '\0'; }
