// engine/interp/exitcmd.cpp: the exit and error commands.
#include <cstring>

#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"

namespace {

// Evaluates the expression text as an integer code; 0 or the compiler's return code.
int eval_code(const char* text, int* code)
{
    int type = 0;
    double v = 0;
    static char sbuf[2048];
    // The code is a command's own expression: without this each error command's literal stayed
    // in the pools until they overflowed.
    initialize_compexp_shared();
    if (int rc = nx_evalexp(text, &type, &v, sbuf)) return rc;
    if (type != 0) return error(109);
    *code = int4ofdouble(v);
    return 0;
}

bool blank(const char* p)
{
    while (*p == ' ') ++p;
    return *p == '\0';
}

}  // namespace

int goexit()
{
    bool interactive = !dofilep && !runprog;
    // The rest reads as "[=] exp [, options]": "exit 7" and "exit = 7" are one command.
    pfixeq();
    vable = 3;
    ifable = 3;
    oable = 3;
    wable = 0;
    wgtable = 3;
    wprogtype = 0;
    opable = 0;
    if (int rc = parse()) return rc;
    bool clear = findopt("clear", 5, 0) == 1;
    bool all = findopt("NEXUM", 5, 0) == 1;
    if (int rc = chkopt()) return rc;
    if ((interactive || all) && updata && !clear) return error(4);
    if (weclause) {
        int code = int4ofdouble(xeq(&wepgm, nobs1));
        // A by-able program under by leaves an empty group this way: not a failure.
        const bool empty_group = (code == 2000 || code == 2001) && pbs_sys.mode != 0;
        if (code && !empty_group) return code;
    }
    // An editor the user keeps open keeps the program running.
    if ((interactive || all) && CloseAllDoFileEditors()) return 1;
    exitflg = 1;
    if (interactive || all) gexitflg = 1;
    return 0;
}

int errcmd()
{
    const char* text = c_ptr ? c_ptr : "";
    if (blank(text)) return error(197);
    int code = 0;
    if (eval_code(text, &code)) return 197;
    return extended_error(code);
}

int extended_error(double value)
{
    int code = int4ofdouble(value);
    if (code == 0) return 0;
    if (code > 100000) code = 100000;
    switch (code) {
    case 100: case 101: case 110: case 111: case 132: case 133:
        error(198);
        return code;
    case 106:
        error(109);
        return code;
    case 180:
        error(7196);
        return code;
    case 182:
        return error2(6, nullptr);
    case 303:
        return veqnonf(nullptr);
    // The file codes say what happened to "file", with no name to give.
    case 601: case 602: case 603: case 608: case 609: case 610:
    case 688: case 692: case 693: case 699:
        return fierr(code, nullptr);
    case 950: {
        outlev_guard lev(3);
        spout21("insufficient memory");
        newline();
        return code;
    }
    case 2000:
    case 2001:
        if (pbs_sys.mode != 0) {
            // A by-able program under by leaves an empty group this way: the message is a
            // note of the group, the program ends as after exit, and the by loop goes on.
            const unsigned char ctx = nexum_adobycontext;
            nexum_adobycontext = 1;
            error(code);
            nexum_adobycontext = ctx;
            exitflg = 1;
            return 0;
        }
        error(code);   // the message of 2000 answers 0; the command still fails with its code
        return code;
    default:
        return error(code);
    }
}
