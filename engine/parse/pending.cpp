// engine/parse/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "engine/parse/parse.h"
#include "engine/interp/interp.h"

int usparsecmd() { return not_yet_implemented("_parse"); }
int confirm() { return not_yet_implemented("confirm"); }
int dumpfv() { return not_yet_implemented("dumpfv"); }
int fvdescribe() { return not_yet_implemented("fvdescribe"); }
int markcmd() { return not_yet_implemented("mark"); }
int markout() { return not_yet_implemented("markout"); }
int markscmd() { return not_yet_implemented("marksample"); }
int markin() { return not_yet_implemented("markin"); }
int numlist() { return not_yet_implemented("numlist"); }
int nxparse() { return not_yet_implemented("parse"); }
int nxsyntax() { return not_yet_implemented("syntax"); }
int testfv() { return not_yet_implemented("testfv"); }
int nxtoken() { return not_yet_implemented("tokenize"); }
int revar() { return not_yet_implemented("tsrevar"); }
