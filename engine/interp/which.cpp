// engine/interp/which.cpp: the which command: where a command is found.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "net/net.h"

namespace {

void errline(const std::string& text)
{
    unsigned char lev = c_outlev;
    c_outlev = 3;
    spout21(text.c_str());
    newline();
    c_outlev = lev;
}

void pathline(const char* path)
{
    unsigned char lev = c_outlev;
    c_outlev = 0;
    spout21(path);
    newline();
    c_outlev = lev;
}

bool has_suffix(const std::string& s, std::initializer_list<const char*> list)
{
    for (const char* x : list)
        if (s == x) return true;
    return false;
}

// The version lines of a help file: lines beginning "{* *!".
int help_version_lines(const char* path)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) return 0;
    char line[1024];
    unsigned char lev = c_outlev;
    c_outlev = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "{* *!", 5) != 0) continue;
        line[std::strcspn(line, "\r\n")] = '\0';
        spout21(line);
        newline();
        if (stopflag) break;
    }
    c_outlev = lev;
    std::fclose(f);
    return stopflag ? 1 : 0;
}

// Plug-in version texts: "*!" up to the line end, after each "pluginversionnumber".
int vernum_plugin(const char* path)
{
    if (s_outlev >= 3) return 0;
    FILE* f = std::fopen(path, "rb");
    if (!f) return 0;
    std::string data;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        data.append(buf, n);
        search_event();
        if (stopflag) break;
    }
    std::fclose(f);
    static const char sig[] = "pluginversionnumber*!";
    unsigned char lev = c_outlev;
    c_outlev = 0;
    for (size_t at = data.find(sig); at != std::string::npos; at = data.find(sig, at + 1)) {
        size_t from = at + sizeof sig - 3;   // the "*!"
        size_t end = data.find_first_of(std::string("\r\n\0", 3), from);
        if (end == std::string::npos || end - from > 80) continue;
        spout21(data.substr(from, end - from).c_str());
        newline();
    }
    c_outlev = lev;
    return stopflag ? 1 : 0;
}

int vers_other(const std::string& name, const std::string& suffix, bool all)
{
    std::string base = name.substr(0, name.size() - suffix.size());
    char path[1024];
    int found = 0;
    for (int k = 1; srchado(base.c_str(), suffix.c_str() + 1, k, path); ++k) {
        if (all) newline();
        pathline(path);
        ++found;
        int rc = 0;
        if (has_suffix(suffix, {".nxhlp", ".NXHLP", ".hlp", ".HLP", ".ihlp", ".IHLP"})) rc = help_version_lines(path);
        else if (suffix == ".plugin") rc = vernum_plugin(path);
        else if (pathasciisuffix(path)) rc = display_file(path, false, false);
        if (rc || stopflag) return 1;
        if (!all) break;
    }
    if (!found) {
        errline("file " + name + " not found along adopath");
        return 111;
    }
    return 0;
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
        std::string suffix = word.substr(dot);
        if (suffix != ".ado") {
            if (pathnexumsuffix(word.c_str())) return vers_other(word, suffix, all);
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
    if (chkname(word.c_str(), 0) == 0) {
        char path[1024];
        for (int k = 1; srchado(word.c_str(), "ado", k, path); ++k) {
            if (found || all) newline();
            pathline(path);
            found = true;
            if (display_file(path, false, false) || stopflag) return 1;
            if (!all) break;
        }
    }
    if (!found) {
        errline("command " + word + " not found as either built-in or ado-file");
        return 111;
    }
    return 0;
}
