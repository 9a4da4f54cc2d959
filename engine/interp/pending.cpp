// engine/interp/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include <cstring>

#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

int nxargs() { return not_yet_implemented("args"); }
int byprefix(int variant) { return not_yet_implemented(variant == 0 ? "by" : "bysort"); }
int cbeep() { return not_yet_implemented("beep"); }
int typecmd() { return not_yet_implemented("type"); }
int macgen(int variant) { return not_yet_implemented(variant == 7 ? "c_local" : variant == 2 ? "global" : "local"); }
int continuecmd() { return not_yet_implemented("continue"); }
int creturn() { return not_yet_implemented("creturn"); }
int debug() { return not_yet_implemented("debug"); }
int discard() { return not_yet_implemented("discard"); }
int dbcmd(const char* word) { return not_yet_implemented(word); }
int godo(int variant) { return not_yet_implemented(variant == 0 ? "do" : variant == 4 ? "include" : "run"); }
int elsecmd() { return not_yet_implemented("else"); }
int errcmd() { return not_yet_implemented("error"); }
int goexit() { return not_yet_implemented("exit"); }
int forvals() { return not_yet_implemented("forvalues"); }
int foreach() { return not_yet_implemented("foreach"); }
int nxgettok() { return not_yet_implemented("gettoken"); }
int haver_cmd() { return not_yet_implemented("haver"); }
int ifcmd(int variant) { return not_yet_implemented(variant == 0 ? "if" : "while"); }
int inviewer() { return not_yet_implemented("inviewer"); }
int macro() { return not_yet_implemented("macro"); }
int more() { return not_yet_implemented("more"); }
int prefcmd() { return not_yet_implemented("pref"); }
int plugin() { return not_yet_implemented("plugin"); }
int pgm() { return not_yet_implemented("program"); }
int query() { return not_yet_implemented("query"); }
int set() { return not_yet_implemented("set"); }
int tmpvcmd(int variant) { return not_yet_implemented(variant == 1 ? "tempvar" : "tempfile"); }
int nxintvtimer() { return not_yet_implemented("timer"); }
int vercmd() { return not_yet_implemented("version"); }
int verscmd() { return not_yet_implemented("which"); }
int window_cmd() { return not_yet_implemented("window"); }
int opbrace() { return not_yet_implemented("{"); }

// Stand-in until ado-file autoloading lands: the word is reported as unknown.
int autoload(const char* suffix, int)
{
    bool ado = std::strcmp(suffix, "ado") == 0;
    if (chkname(cmd, 0)) {
        if (ado) {
            unsigned char lev = c_outlev;
            c_outlev = 3;
            spout21("unrecognized command:  ");
            spout21(cmd);
            spout21(" invalid command name");
            newline();
            c_outlev = lev;
        }
        return 199;
    }
    unsigned char lev = c_outlev;
    c_outlev = 3;
    spout21("unrecognized command:  ");
    spout21(cmd);
    newline();
    c_outlev = lev;
    return 199;
}

// Stand-in until the do-file reader lands: no do-file is ever open.
int rddofile(char* out, dofile_reader*, int, int, unsigned char* eof)
{
    out[0] = '\0';
    *eof = 1;
    return 0;
}
