// engine/interp/which.cpp: the which command: where a command is found.
#include <cstring>
#include <string>

#include "engine/interp/interp.h"
#include "engine/output/output.h"

namespace {

void errline(const std::string& text)
{
    unsigned char lev = c_outlev;
    c_outlev = 3;
    spout21(text.c_str());
    newline();
    c_outlev = lev;
}

}  // namespace

int verscmd()
{
    char name[504];
    if (int rc = gettokfn(name)) return error(rc);
    bool all = false;
    const char* p = c_ptr ? c_ptr : "";
    while (*p == ' ') ++p;
    if (*p == ',') {
        ++p;
        for (;;) {
            while (*p == ' ') ++p;
            if (!*p) break;
            const char* s = p;
            while (*p && *p != ' ') ++p;
            std::string w(s, p);
            if (w.size() <= 3 && std::strncmp("all", w.c_str(), w.size()) == 0) {
                all = true;
            } else {
                errline("option " + w + " not allowed");
                return 198;
            }
        }
    } else if (*p) {
        return error(198);
    }
    std::string word = name;
    size_t dot = word.rfind('.');
    if (dot != std::string::npos && word.find('/') == std::string::npos) {
        if (word.substr(dot) != ".ado") {
            errline("file " + word + " not allowable filetype");
            return 610;
        }
        word.erase(dot);
    }
    bool found = false;
    if (const char* full = findbuiltin(word.c_str())) {
        unsigned char lev = c_outlev;
        c_outlev = 1;
        spout21("built-in command:  ");
        spout21(full);
        newline();
        c_outlev = lev;
        if (!all) return 0;
        found = true;
    }
    // Ado-files along the ado path are listed here once the ado-path search lands.
    if (!found) {
        errline("command " + word + " not found as either built-in or ado-file");
        return 111;
    }
    return 0;
}
