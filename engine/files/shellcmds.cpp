// engine/files/shellcmds.cpp: the shell, ! and winexec commands.
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"

int command()
{
    if (gettok_next_char() == '!' || *peektok_chr() == '!') {
        gettok(prsestd);
        return xcommand();
    }
    if (byvar) return error(190);
    char* rest = peektok_chr();
    if (!*rest) {
        c_outlev = 3;
        spout21("shell command requires an operating system command");
        newline();
        return 198;
    }
    c_outlev = 1;
    return nishell(rest);
}

int xwinexec()
{
    if (byvar) return error(190);
    char* rest = peektok_chr();
    if (!*rest) return error(198);
    return newwinexec(rest);
}
