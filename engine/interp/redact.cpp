// engine/interp/redact.cpp: keeps secrets out of echoes, the review history and logs: a line
// that sets the proxy password, gives zipfile, unzipfile or odbc a password() option, or gives
// odbc a connection string holding a password, is shown with the value masked.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>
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

// Masks the argument of every password() option after the comma of a zip command's line
// (p through password, as the commands take it). False when there is none.
bool redact_password_option(const char* line, const char* rest, std::string& out)
{
    const char* p = rest;
    char quote = 0;
    while (*p && (quote || *p != ',')) {
        if (*p == '"') quote = quote ? 0 : '"';
        ++p;
    }
    if (!*p) return false;
    out.assign(line, p);
    bool masked = false;
    while (*p) {
        const char* after;
        if (!std::isalpha(static_cast<unsigned char>(*p))) {
            out += *p++;
            continue;
        }
        std::string w = word_at(p, &after);
        out.append(p, after);
        p = after;
        if (!cmdcmp(w.c_str(), "password", 1)) continue;
        const char* q = skipblanks(p);
        if (*q != '(') continue;
        // The argument runs to its closing parenthesis; a quoted string may hold one.
        const char* e = q + 1;
        bool inq = false;
        while (*e && (inq || *e != ')')) {
            if (*e == '"') inq = !inq;
            ++e;
        }
        out.append(p, q + 1);
        out += "********";
        masked = true;
        p = e;
    }
    return masked;
}

// Masks the value of every password attribute written into a connection string (PWD= or
// PASSWORD=, in any case), as a data source name may carry one: to the next ";" or the end of
// its quoted or unquoted argument, or a braced value to its closing brace. False when there is
// none.
bool redact_connection_passwords(std::string& s)
{
    bool masked = false;
    for (size_t at = 0; at < s.size(); ++at) {
        if (at > 0 && (std::isalnum(static_cast<unsigned char>(s[at - 1])) || s[at - 1] == '_')) continue;
        size_t eq = std::string::npos;
        for (const char* key : {"pwd=", "password="}) {
            const size_t n = std::strlen(key);
            if (s.size() - at >= n && strncasecmp(s.c_str() + at, key, n) == 0) eq = at + n;
        }
        if (eq == std::string::npos) continue;
        size_t e = eq;
        if (e < s.size() && s[e] == '{') {
            for (++e; e < s.size(); ++e) {
                if (s[e] != '}') continue;
                if (e + 1 < s.size() && s[e + 1] == '}') ++e;
                else break;
            }
            if (e < s.size()) ++e;
        }
        // Inside a quoted argument the value ends at its quote; unquoted, at the option's end.
        const bool quoted = std::count(s.begin(), s.begin() + static_cast<long>(at), '"') % 2 == 1;
        while (e < s.size() && !std::strchr(quoted ? ";\"\n" : ";), \n", s[e])) ++e;
        s.replace(eq, e - eq, "********");
        masked = true;
        at = eq + 8;
    }
    return masked;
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
        if (w == "zipfile" || w == "unzipfile") return redact_password_option(line, after, out);
        if (w == "odbc") {
            bool masked = redact_password_option(line, after, out);
            if (!masked) out = line;
            return redact_connection_passwords(out) || masked;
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
