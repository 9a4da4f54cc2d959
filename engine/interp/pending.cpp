// engine/interp/pending.cpp: services of this folder whose implementation has not landed.
#include <cstring>

#include "engine/interp/interp.h"

// Stand-in until the tokenizer's own file-name reader lands.
int gettokfn(char* dest)
{
    char* t = gettok(prsefls);
    if (t[0] == '"') {
        std::strncpy(dest, t + 1, 498);
        dest[498] = '\0';
        return dest[0] ? 0 : 7197;
    }
    if (t[0] == '\0' || std::strcmp(t, ")") == 0 || std::strcmp(t, ",") == 0) {
        dest[0] = '\0';
        return 7197;
    }
    if (dest != t) {
        std::strncpy(dest, t, 498);
        dest[498] = '\0';
    }
    return 0;
}

// Stand-in until the ado-path search lands: only the name as given, which already failed.
int srchfile(char*, int) { return 0; }
