// engine/interp/debugcmd.cpp: the debug command, internal state for developers and support.
// Only the Lumo section is here so far; the other section words answer "not yet implemented".
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/interp/interp.h"
#include "engine/output/output.h"

namespace {

// A new line, the name after a rule of hyphens at the result level; the text level follows.
int group_header(const char* name)
{
    newline();
    int n = static_cast<int>(std::strlen(name));
    int dashes = n > 78 ? 8 : 78 - n;
    c_outlev = 0;
    std::string line(static_cast<size_t>(dashes), '-');
    line += ' ';
    line += name;
    line += '\n';
    int rc = spout21(line.c_str());
    c_outlev = 1;
    return rc;
}

}  // namespace

int debug()
{
    char word[504];
    std::snprintf(word, sizeof word, "%s", gettok(prsestd));
    outlev_guard lev;
    if (!word[0]) {
        c_outlev = 1;
        spoutvml("{p}\nall basics sizes term memory map\nlumo\nobstest os retvals{break}\n"
                 "only shown if specified:  class\n{p_end}\n");
        return 0;
    }
    if (std::strcmp(word, "lumo") == 0) {
        if (int rc = group_header("Lumo")) return rc;
        lumo_link.dbug();
        return 0;
    }
    static const char* const pending[] = {"all", "basics", "sizes", "term", "memory", "map",
                                          "obstest", "os", "retvals", "class"};
    for (const char* w : pending)
        if (std::strcmp(word, w) == 0) return not_yet_implemented(("debug " + std::string(w)).c_str());
    return 0;
}
