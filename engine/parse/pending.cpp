// engine/parse/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include <cstring>

#include "engine/parse/parse.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"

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

// Stand-in until the standard parser's name checks land.

int chkname(const char* name, int report)
{
    static const char bad[] = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|.";
    size_t n = std::strlen(name);
    bool ok = n > 0 && n <= 32 && (name[0] == '_' || (name[0] >= 'a' && name[0] <= 'z') ||
                                   (name[0] >= 'A' && name[0] <= 'Z'));
    for (size_t i = 0; ok && i < n; ++i)
        if (name[i] == ' ' || std::strchr(bad, name[i])) ok = false;
    if (ok) return 0;
    if (report) {
        unsigned char lev = c_outlev;
        c_outlev = 3;
        if (n == 0) {
            spout21("nothing found where name expected");
        } else {
            spout21(name);
            spout21(" invalid name");
        }
        newline();
        c_outlev = lev;
    }
    return 198;
}
