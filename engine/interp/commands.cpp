// engine/interp/commands.cpp: the small built-in commands of the dispatcher: push, touch and
// unabcmd.
#include <cstring>
#include <string>

#include "engine/estimation/estimation.h"
#include "engine/interp/adopath.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

int nx_push()
{
    char* rest = strip(wheretok());
    if (*rest) rollin(rest, 0);
    return 0;
}

int apple_touch()
{
    c_outlev = 0;
    spout21("The touch command has been deprecated.");
    newline();
    spoutflush();
    return stopflag;
}

namespace {

// Estimation commands that live in ado-files but are still known by their abbreviations.
struct ado_abbrev {
    const char* word;
    int minlen;
};
const ado_abbrev estimation_words[] = {
    {"cnreg", 3}, {"logit", 4}, {"mlogit", 4}, {"ologit", 4}, {"oprobit", 5},
    {"probit", 4}, {"regress", 3}, {"tobit", 3},
};

}  // namespace

int unabcmd()
{
    char word[504];
    std::strcpy(word, gettok(prsestd));
    retval_clear();
    if (!word[0]) return error(198);
    bool dot = std::strcmp(word, ".") == 0;
    if (!dot && chkname(word, 0)) {
        c_outlev = 3;
        spout21(word);
        spout21(" is an invalid command name");
        newline();
        return 198;
    }
    const char* second = gettok(prsestd);
    if (*second) {
        c_outlev = 3;
        std::string text = std::string("\"") + word + " " + second + "\" is an invalid command name";
        spout21(text.c_str());
        newline();
        return 198;
    }
    if (dot) return retval_set_local("cmd", ".");
    if (const char* full = findbuiltin(word)) return retval_set_local("cmd", full);
    for (const ado_abbrev& a : estimation_words)
        if (a.word[0] == word[0] && cmdcmp(word, a.word, a.minlen)) return retval_set_local("cmd", a.word);
    char path[1024];
    if (srchado(word, "ado", 1, path)) return retval_set_local("cmd", word);
    c_outlev = 3;
    spout21("command ");
    spout21(word);
    spout21(" not found as either built-in or ado-file");
    newline();
    return 111;
}
