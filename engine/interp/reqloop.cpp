// engine/interp/reqloop.cpp: the request loop: read a line, expand, dispatch, report.
#include <cstdio>
#include <cstring>

#include "engine/interp/interp.h"
#include "engine/output/output.h"

int getreq(int /*fromprog*/, int promptmode)
{
    for (;;) {
        if (readcons(console, conslen, promptmode)) return 1;
        char* p = console;
        while (*p == ' ') ++p;
        if (*p == '\0' || *p == '*') continue;
        settok(console);
        return 0;
    }
}

static void present()
{
    c_outlev = 2;
    if (runprog) return;
    if (globalrc == 0) return;
    if (globalrc == 1) {
        c_outlev = 3;
        spout20("");
        spoutvml("{hline 2}Break{hline 2}\n");
        c_outlev = 2;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "{search r(%d):r(%d);}", globalrc, globalrc);
    spout_setcoloroflev();
    spoutvml(buf);
    newline();
}

int doreq()
{
    stopflag = altstopflag = 0;
    exitflg = 0;
    globalrc = macexp();
    if (globalrc == 0) {
        char* t = gettok(prsestd);
        std::strncpy(cmd, t, 32);
        cmd[32] = '\0';
        globalrc = selreq();
        if (exitflg) {
            if (gexitflg) sexit(0);
            exitflg = 0;
            return 0;
        }
    }
    present();
    return 1;
}
