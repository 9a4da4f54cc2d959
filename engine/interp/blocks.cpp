// engine/interp/blocks.cpp: block state shared by the loop constructs.
#include <string>

#include "engine/interp/interp.h"
#include "engine/output/output.h"

unsigned char breakallowed = 0;   // inside a loop body, where continue is allowed
unsigned char breakdetail = 0;    // 1 after continue, 2 after continue, break

int continuecmd()
{
    if (!breakallowed) return error(119);
    const char* p = c_ptr ? c_ptr : "";
    while (*p == ' ') ++p;
    bool brk = false;
    if (*p == ',') {
        const char* t = gettok(prsestd);   // the comma
        t = gettok(prsestd);
        std::string w = t;
        if (w.size() >= 2 && w.size() <= 5 && std::string("break").compare(0, w.size(), w) == 0) brk = true;
        else return error(198);
        if (*gettok(prsestd)) return error(198);
    } else if (*p) {
        return error(198);
    }
    breakdetail = brk ? 2 : 1;
    procflg = 0;
    return 0;
}
