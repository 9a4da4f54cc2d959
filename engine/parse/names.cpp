// engine/parse/names.cpp: what may be a name, and the reserved words.
#include <array>
#include <cstring>

#include "engine/output/output.h"
#include "engine/parse/parse.h"

static const char* const cls_reserved[] = {
    "Arrdropall", "Arrdropel", "Arrpop", "Arrpush", "Declare", "Global", "Local", "Super",
    "_cls", "array", "arrnels", "arrindexof", "classmv", "classname", "copy", "double",
    "dynamicmv", "exit", "instancemv", "isa", "isofclass", "new", "objkey", "objtype",
    "ref", "ref_n", "string", "superclass", "uname",
};

// The 31 characters no name may hold, and the control bytes (a tab, a line end), which no
// command reads as part of a word.
static constexpr auto bad_name_chars = [] {
    std::array<bool, 256> t{};
    for (const char* p = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|."; *p; ++p) t[static_cast<unsigned char>(*p)] = true;
    for (int c = 1; c < ' '; ++c) t[static_cast<size_t>(c)] = true;
    t[0x7F] = true;
    return t;
}();
static bool badnamechar(unsigned char c) { return bad_name_chars[c]; }

int badname(const char* text)
{
    if (!text || !*text) {
        c_outlev = 3;
        spout21("nothing found where name expected");
        newline();
        return 198;
    }
    return error2(1, text);
}

int chkname(const char* text, int report)
{
    size_t n = std::strlen(text);
    bool ok = n >= 1 && n <= 32;
    for (size_t i = 0; ok && i < n; ++i)
        if (badnamechar(static_cast<unsigned char>(text[i]))) ok = false;
    if (ok) {
        unsigned char c = static_cast<unsigned char>(text[0]);
        ok = c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    if (ok) return 0;
    return report ? badname(text) : 198;
}

int chksinglename(const char* text, int report)
{
    // A command reads a name as one word: no blank is in it either.
    if (std::strchr(text, ' ')) return report ? badname(text) : 198;
    return chkname(text, report);
}

int chklmname(char* result, const char* name)
{
    char scratch[40];
    size_t n = std::strlen(name);
    c_outlev = 3;
    if (n == 0) {
        spout21("nothing found where local macro name expected");
        newline();
        return 198;
    }
    if (n >= 32) {
        spout21("local macro name ");
        spout21(name);
        spout21(" too long");
        newline();
        return 198;
    }
    char* out = result ? result : scratch;
    out[0] = '_';
    std::memcpy(out + 1, name, n + 1);
    return chkname(out, 1);
}

int reswordmsg(const char* text)
{
    c_outlev = 3;
    spout21(text);
    spout21(" invalid name (reserved word)");
    newline();
    return 198;
}

static bool intable(const char* const* table, const char* text)
{
    for (int i = 0; table[i][0] != ' '; ++i)
        if (std::strcmp(table[i], text) == 0) return true;
    return false;
}

int iskey(const char* token) { return token[0] == '\0' || intable(keyword, token); }

bool iskeyword_name(const char* token) { return token[0] >= 'a' && token[0] <= 'z' && intable(keyword, token); }

int chkreserved(const char* text) { return intable(resword, text) ? reswordmsg(text) : 0; }

int chkreskeywrds(const char* text)
{
    return (intable(keyword, text) || intable(resword, text)) ? reswordmsg(text) : 0;
}

int cls_invalidname(int member, const char* text, int report)
{
    if (report) {
        c_outlev = 3;
        spout21(text);
        spout21(" invalid ");
        spout21(member ? "member variable" : "object");
        spout21(" identifier");
        newline();
    }
    return 198;
}

int cls_chkreserved(int member, const char* text, int report)
{
    for (const char* w : cls_reserved) {
        if (std::strcmp(w, text) != 0) continue;
        if (!member && std::strcmp(w, "new") == 0) continue;
        return cls_invalidname(member, text, report);
    }
    return 0;
}

int cls_chkname(int member, const char* text, int report)
{
    if (int rc = chkname(text, report)) return rc;
    return cls_chkreserved(member, text, report);
}

const char* getvname(const char* p, const char* end, char* out)
{
    char* o = out;
    while (p < end && *p != '[' && *p != '*') {
        if (*p == ']') {
            *o = '\0';
            return nullptr;
        }
        *o++ = *p++;
    }
    *o = '\0';
    return p;
}
