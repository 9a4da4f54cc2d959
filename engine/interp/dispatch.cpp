// engine/interp/dispatch.cpp: built-in command dispatch.
#include <cstdio>
#include <cstring>

#include "engine/interp/interp.h"
#include "engine/output/output.h"

int cmdcmp(const char* typed, const char* full, int minlen)
{
    size_t n = std::strlen(typed);
    if (n < static_cast<size_t>(minlen) || n > std::strlen(full)) return 0;
    return std::strncmp(typed, full, n) == 0;
}

int not_yet_implemented(const char* word)
{
    c_outlev = 3;
    spout21(word);
    spout21(": not yet implemented");
    newline();
    return 199;
}

int selreq()
{
    ++sysclock;
    if (sysclock > 2147483646) sysclock = 1;
    c_outlev = 0;
    search_event();
    if (cmd[0] == '\0' || cmd[0] == '*') return 0;
    if (!procflg) return 0;
    if (cmdcmp(cmd, "display", 2)) return displaycmd(nullptr);
    if (cmdcmp(cmd, "di_g", 4)) return di_gcmd();
    if (cmdcmp(cmd, "local", 3)) return macgen(1);
    if (cmdcmp(cmd, "global", 2)) return macgen(2);
    if (cmdcmp(cmd, "c_local", 7)) return macgen(7);
    if (cmdcmp(cmd, "macro", 2)) return macro();
    if (cmdcmp(cmd, "gettoken", 8)) return nxgettok();
    if (cmdcmp(cmd, "args", 4)) return nxargs();
    if (cmdcmp(cmd, "tempvar", 7) || cmdcmp(cmd, "tempname", 8)) return tmpvcmd(1);
    if (cmdcmp(cmd, "tempfile", 7)) return tmpvcmd(0);
    c_outlev = 3;
    spout21("unrecognized command:  ");
    spout21(cmd);
    newline();
    return 199;
}
