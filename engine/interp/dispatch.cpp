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
    c_outlev = 3;
    spout21("unrecognized command:  ");
    spout21(cmd);
    newline();
    return 199;
}
