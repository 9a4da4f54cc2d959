// engine/interp/prefix.cpp: the prefix commands capture, quietly, noisily, break and nobreak.
// Each takes the next word as the command word and runs it through the dispatcher.
#include <cstring>

#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"

namespace {

// The command word after a prefix; a ":" right after the prefix is skipped.
void prefixed_cmd()
{
    setcmd();
    if (cmd[0] == ':' && cmd[1] == '\0') setcmd();
}

}  // namespace

int capture()
{
    prefixed_cmd();
    int rc;
    {
        outlev_guard saved(s_outlev, 5);
        rc = selreq();
    }
    nvar = i_nvar;
    if (procflg) {
        captrc = rc;
        // A Break inside a captured command stops only that command.
        stopflag = altstopflag = 0;
    }
    return 0;
}

int quietly(int variant)
{
    unsigned char saved = s_outlev;
    if (procflg) {
        if (variant) {
            if (s_outlev != 5) s_outlev = 3;
        } else {
            s_outlev = vernum <= 219 ? 0 : ls_outlev;
        }
    }
    unsigned char set_to = s_outlev;
    prefixed_cmd();
    int rc = selreq();
    nvar = i_nvar;
    // A command that changed the threshold itself (set output) keeps its change.
    if (s_outlev == set_to) s_outlev = saved;
    return rc;
}

int setbreak(int on)
{
    int was_on = stopflag_val == 1;
    if (on) {
        if (was_on) return was_on;
        stopflag_val = 1;
        altstopflag_val = 0;
        stopflag = altstopflag;   // a Break asked for while it was off takes effect now
        altstopflag = 0;
    } else {
        if (!was_on) return was_on;
        stopflag_val = 0;
        altstopflag_val = 1;
        altstopflag = stopflag;
        stopflag = 0;
    }
    return was_on;
}

int breakon(int variant)
{
    setcmd();
    int old = setbreak(variant);
    int rc = selreq();
    nvar = i_nvar;
    setbreak(old);
    return rc;
}
