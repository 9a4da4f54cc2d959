// engine/parse/tokenize.cpp: the tokenize command and the splitting of a text into the
// numbered locals 1, 2, ... that it shares with parse; the local-macro helpers of the commands
// with which programs parse their arguments.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"
#include "engine/parse/progargs.h"

void pa_errtext(const std::string& text)
{
    outlev_guard lev(3);
    spout21(text.c_str());
}

int macset(const char* name, const char* value)
{
    char key[40];
    size_t cut = vernum < 700 ? 7 : 31;
    size_t n = std::strlen(name);
    if (n > cut) n = cut;
    key[0] = '_';
    std::memcpy(key + 1, name, n);
    key[n + 1] = '\0';
    return macresave(key, value) ? 950 : 0;
}

const char* pa_local(const char* name)
{
    std::string key = std::string("_") + name;
    return macptr(key.c_str());
}

void rm_arg_macros()
{
    // Collect first: removing a block while walking its type list would lose the walk.
    std::vector<std::string> doomed;
    char name[40];
    for (void* b = dmnext(nullptr, name, typelmac, nullptr); b; b = dmnext(b, name, typelmac, nullptr)) {
        if (name[0] != '_' || name[1] < '1' || name[1] > '9') continue;
        const char* p = name + 2;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '\0') doomed.emplace_back(name);
    }
    for (const std::string& k : doomed) macerase(k.c_str());
}

int gotok(const char* chars)
{
    rm_arg_macros();
    char* buf = allocmacro();
    if (!buf) return 9710;
    const char* set = (chars && *chars) ? chars : " ";
    int rc = 0;
    for (int k = 1;; ++k) {
        gettoklong(buf, set, 0);
        if (buf[0] == '\0') break;
        char name[16];
        std::snprintf(name, sizeof name, "%d", k);
        if ((rc = macset(name, buf[0] == '"' ? buf + 1 : buf)) != 0) break;
    }
    freechar(buf);
    return rc;
}

int pa_quoted_text(std::string& text)
{
    char* p = c_ptr;
    while (*p == ' ') ++p;
    if (p[0] == '"') {
        char* e = std::strchr(p + 1, '"');
        if (!e) return error(198);
        text.assign(p + 1, e);
        settok(e + 1);
        return 0;
    }
    if (p[0] == '`' && p[1] == '"') {
        int depth;
        char* r = pcompoundquotes(p, &depth);
        if (depth != 0) return error(198);
        text.assign(p + 2, r - 2);
        settok(r);
        return 0;
    }
    return -1;
}

int pa_split_rest(std::string& text)
{
    // Only options may follow the text; parse() gives the parse characters.
    if (int rc = parse_optsonly()) return rc;
    char chars[80];
    findargn("parse", 1, chars, 79, 1000);
    if (int rc = chkopt()) return rc;
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    settok(copy.data());
    return gotok(chars);
}

int nxtoken()
{
    std::string text;
    int rc = pa_quoted_text(text);
    if (rc > 0) return rc;
    if (rc < 0) {
        // Unquoted: the text runs to the first comma, which starts the options.
        char* p = c_ptr;
        while (*p == ' ') ++p;
        char* e = std::strchr(p, ',');
        if (!e) e = p + std::strlen(p);
        text.assign(p, e);
        settok(e);
    }
    return pa_split_rest(text);
}
