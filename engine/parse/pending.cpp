// engine/parse/pending.cpp: the least of the name and number checks that the macro commands
// need; replaced by the command-line parsing issue.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/output/output.h"
#include "engine/parse/parse.h"

int chkname(const char* name, int report)
{
    static const char bad[] = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|.` ";
    size_t n = std::strlen(name);
    bool ok = n > 0 && n <= 32 && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_');
    for (size_t i = 0; ok && i < n; ++i)
        if (std::strchr(bad, name[i])) ok = false;
    if (ok) return 0;
    if (report) {
        if (n == 0) {
            c_outlev = 3;
            spout21("nothing found where name expected");
            newline();
        } else {
            error2(1, name);
        }
    }
    return 198;
}

int chklmname(char* key, const char* name)
{
    if (!name || !*name) {
        c_outlev = 3;
        spout21("nothing found where local macro name expected");
        newline();
        return 198;
    }
    std::string k = std::string("_") + name;
    if (k.size() > 32) {
        c_outlev = 3;
        spout21("local macro name ");
        spout21(name);
        spout21(" too long");
        newline();
        return 198;
    }
    if (int rc = chkname(k.c_str(), 0)) {
        error2(1, name);
        return rc;
    }
    std::strcpy(key, k.c_str());
    return 0;
}

int cnvstoz(const char* text, double* out, int allowmissing)
{
    while (*text == ' ') ++text;
    if (allowmissing && text[0] == '.' &&
        (text[1] == '\0' || (text[1] >= 'a' && text[1] <= 'z' && text[2] == '\0'))) {
        *out = 8.98846567431158e307;
        return 0;
    }
    if (!*text) return 1;
    char* end;
    errno = 0;
    double v = std::strtod(text, &end);
    if (end == text || *end) return 1;
    *out = v;
    return 0;
}
