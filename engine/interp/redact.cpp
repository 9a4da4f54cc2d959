// engine/interp/redact.cpp: keeps the proxy password out of echoes, the review
// history and logs: a line that sets it is shown with its value masked.
#include <cctype>
#include <cstring>
#include <string>

#include "engine/interp/interp.h"

namespace {
const char* skipblanks(const char* p)
{
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}
// The word at p (letters, digits, underscores) and the position after it.
std::string word_at(const char* p, const char** after)
{
    const char* q = p;
    while (*q && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
    *after = q;
    return std::string(p, q);
}
}  // namespace

bool redact_secrets(const char* line, std::string& out)
{
    const char* p = skipblanks(line);
    // The echo of a do-file line starts with its prompt.
    if ((p[0] == '.' || p[0] == '>') && p[1] == ' ') p = skipblanks(p + 2);
    const char* after;
    for (;;) {
        std::string w = word_at(p, &after);
        if (w.empty()) return false;
        if (cmdcmp(w.c_str(), "capture", 3) || cmdcmp(w.c_str(), "quietly", 1) ||
            cmdcmp(w.c_str(), "noisily", 1)) {
            p = skipblanks(after);
            if (*p == ':') p = skipblanks(p + 1);
            continue;
        }
        if (!cmdcmp(w.c_str(), "set", 2)) return false;
        break;
    }
    p = skipblanks(after);
    std::string w = word_at(p, &after);
    if (w != "httpproxypw") return false;
    const char* rest = skipblanks(after);
    if (!*rest || *rest == '\n') return false;
    out.assign(line, rest);
    out += "********";
    size_t len = std::strlen(rest);
    if (len && rest[len - 1] == '\n') out += '\n';
    return true;
}
