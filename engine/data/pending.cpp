// engine/data/pending.cpp: built-in commands and dataset services of this folder whose
// implementation has not landed. A command answers "<word>: not yet implemented" (r(199));
// a service keeps the layout its owner uses in the named-object store, so the owner's code
// replaces it without any change to the data.
#include <algorithm>
#include <cstring>

#include "engine/data/data.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/parse/parse.h"

int charcmd() { return not_yet_implemented("char"); }
int sort() { return not_yet_implemented("sort"); }

namespace {
constexpr int type_char = 17;   // store type
constexpr size_t char_maxtext = 67783;
}  // namespace

// ---- characteristics read by macro expansion: replaced by the char command's store ----------------
void charload(const char* /*owner*/, const char* /*name*/, char* dest) { dest[0] = '\0'; }

// ---- characteristics: replaced by the char command's store ----------------------------------------
int charsave(const char* owner, const char* name, const char* text)
{
    for (void* b = dmfind(owner, type_char, nullptr); b; b = dmnamenext(b, type_char)) {
        if (std::strcmp(static_cast<const char*>(b), name) == 0) {
            dmrm(b);
            break;
        }
    }
    if (!text || !text[0]) return 0;
    size_t n = std::min(std::strlen(text), char_maxtext);
    char* p = static_cast<char*>(dmadd(owner, type_char, static_cast<int>(n + 1), 33 + n + 1));
    if (!p) return 950;
    std::memset(p, 0, 33);
    std::strncpy(p, name, 32);
    std::memcpy(p + 33, text, n);
    p[33 + n] = '\0';
    return 0;
}

void* charnext(void* prev, const char* owner, char* ownerbuf, char* namebuf, char* textbuf)
{
    void* b;
    if (owner) {
        b = prev ? dmnamenext(prev, type_char) : dmfind(owner, type_char, nullptr);
        if (b) std::strcpy(ownerbuf, owner);
    } else {
        int len = 0;
        b = dmnext(prev, ownerbuf, type_char, &len);
    }
    if (!b) return nullptr;
    std::strcpy(namebuf, static_cast<const char*>(b));
    if (textbuf) std::strcpy(textbuf, static_cast<const char*>(b) + 33);
    return b;
}

// ---- the char extended macro function: replaced by the char command's own -----------------------
int charfcn(char* dest)
{
    dest[0] = '\0';
    return not_yet_implemented("char");
}
