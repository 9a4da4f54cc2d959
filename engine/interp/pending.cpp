// engine/interp/pending.cpp: stand-ins for interpreter services that have not landed yet.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/interp/settings.h"
#include "engine/parse/parse.h"
#include "engine/output/output.h"

// ---- memory manager: replaced by the memory manager's own allocation and resizing ----------------
char* adv0mod16(char* p)
{
    return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(p) + 15) & ~uintptr_t{15});
}
char* dec0mod16(char* p)
{
    return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t{15});
}

void free_data_area()
{
    std::free(begin_of_memory);
    begin_of_memory = nullptr;
    syslrecl = maxvar = tmaxobs = maxobs = 0;
    mapj = nullptr;
    cddaptr = vlblptr = xtraptr = nullptr;
    memorysize = 0;
    cur_tm = totalmemory = 0;
}

int alloc_data_area(uint64_t a)
{
    if (a < 1024) return 3;
    int64_t n = static_cast<int64_t>((a - 16) / 204);
    if (n < 20) return 3;
    int64_t w = 200, vars = 200;
    if (n >= 2147483648LL) {
        w = maxlrecl;
        vars = maxmaxvar;
        n = static_cast<int64_t>((a - 16) / static_cast<uint64_t>(w + 4));
        if (n > 2147483647LL) return 4;
    }
    if (a < static_cast<uint64_t>(n * (w + 4) + 16)) return 9;
    char* area = static_cast<char*>(std::malloc(a));
    if (!area) return 5;
    begin_of_memory = area;
    cur_tm = totalmemory = a;
    mapj = reinterpret_cast<int32_t*>(area);
    for (int64_t i = 0; i < n; ++i) mapj[i] = static_cast<int32_t>(i);
    xtraptr = adv0mod16(reinterpret_cast<char*>(mapj + n));
    cddaptr = vlblptr = dec0mod16(area + a);
    memorysize = vlblptr - xtraptr;
    tmaxobs = static_cast<int>(n);
    int64_t m = memorysize / w;
    if (tmaxobs < m) {
        memorysize = (w * n) & ~int64_t{15};
        cddaptr = vlblptr = xtraptr + memorysize;
        m = memorysize / w;
        tmaxobs = static_cast<int>(m);
    }
    maxobs = static_cast<int>(m);
    maxvar = static_cast<int>(vars);
    syslrecl = static_cast<int>(w);
    return 0;
}

int alloc_fixed_u()
{
    maxlrecl = 12 * maxmaxvar;
    size_t v = static_cast<size_t>(maxmaxvar);
    varlist = static_cast<char(*)[33]>(std::calloc(v, 33));
    typlist = static_cast<unsigned char*>(std::calloc(v, 1));
    fmtlist = static_cast<char(*)[49]>(std::calloc(v, 49));
    lbllist = static_cast<char(*)[33]>(std::calloc(v, 33));
    mapi = static_cast<int32_t*>(std::calloc(v, 4));
    srtlist = static_cast<int16_t*>(std::calloc(v + 1, 2));
    varlist_vr = static_cast<int32_t*>(std::calloc(v + 1, 4));
    varlist_rcp = static_cast<varlist_recipe*>(std::calloc(v + 1, sizeof(varlist_recipe)));
    if (!varlist || !typlist || !fmtlist || !lbllist || !mapi || !srtlist || !varlist_vr || !varlist_rcp)
        return 1;
    lnvar = i_nvar = nvar = 0;
    srtlist[0] = 0;
    maxvrl = maxmaxvar;
    cur_fixed = v * (33 + 1 + 49 + 33 + 4 + 4 + sizeof(varlist_recipe)) + 2 * (v + 1);
    return 0;
}

uint64_t cur_fixed = 0;
uint64_t cur_matmem = 0;
int matsize = 200;
int adosize = 1000;

int news_alloc()
{
    if (!varlist && alloc_fixed_u()) return 5;
    if (totalmemory == 0 || totalmemory < 102400) totalmemory = 1048576;
    return alloc_data_area(totalmemory);
}

// ---- settings owned by others: replaced by their owners ----------------------------------------
// set memory, matsize, maxobs, old_maxvar: replaced by the memory settings.
int set_memory_word(const char* word)
{
    std::string w = std::string("set ") + word;
    return not_yet_implemented(w.c_str());
}
// Replaced by the dialog system's count of open dialogs.
int ndialogs_exist = 0;

unsigned char nexum_dpc = 0;

// ---- old numbered results: replaced by the interpreter's own ---------------------------------------
double usresult[21];
void killus()
{
    retval_clear();
    for (double& u : usresult) u = misval;
}

// ---- built-in commands whose implementation has not landed ---------------------------------------
// Each answers "<word>: not yet implemented" (r(199)) until its implementation replaces the line.

int byprefix(int variant) { return not_yet_implemented(variant == 0 ? "by" : "bysort"); }
int cbeep() { return not_yet_implemented("beep"); }
int debug() { return not_yet_implemented("debug"); }
int discard() { return not_yet_implemented("discard"); }
int dbcmd(const char* word) { return not_yet_implemented(word); }
int elsecmd() { return not_yet_implemented("else"); }
int forvals() { return not_yet_implemented("forvalues"); }
int foreach() { return not_yet_implemented("foreach"); }
int haver_cmd() { return not_yet_implemented("haver"); }
int ifcmd(int variant) { return not_yet_implemented(variant == 0 ? "if" : "while"); }
int inviewer() { return not_yet_implemented("inviewer"); }
int more() { return not_yet_implemented("more"); }
int prefcmd() { return not_yet_implemented("pref"); }
int plugin() { return not_yet_implemented("plugin"); }
int pgm() { return not_yet_implemented("program"); }
int nxintvtimer() { return not_yet_implemented("timer"); }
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

// ---- file search path: replaced by the ado-path search; only the name as given, which failed ----------
int srchfile(char*, int) { return 0; }

// ---- by prefix: replaced by the by prefix -----------------------------------------------------------
unsigned char nexum_adobycontext = 0;

// ---- foreach: replaced by blocks and loops ---------------------------------------------------------
void foreachrest(char* buf) { buf[0] = '\0'; }

// ---- graph jitter seeds: replaced by the graphics jitter generator ----------------------------------
int jseed()
{
    static uint32_t s = 1;
    s = static_cast<uint32_t>((static_cast<uint64_t>(s) * 48271u) % 2147483647u);
    return static_cast<int>(s);
}

// ---- matrices: replaced by the matrix layer ---------------------------------------------------------
bool matdebug(void* /*block*/, int* /*rows*/, int* /*cols*/) { return false; }

// ---- settings, request loop, by prefix: replaced by their owners ----------------------------------
unsigned char nexum_di_g = 0;     // set di_g
unsigned char byvar = 0;          // the by prefix's state
int bynvaronexit = -1;            // the by prefix's: variables left after the run


// ---- programs: replaced by the program store's lookup; no program is defined yet ----------------
const char* pgmproperties(const char*) { return nullptr; }
