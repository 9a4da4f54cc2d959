// console/termchars.cpp: whether the terminal takes UTF-8. Stray 8-bit bytes are recoded for
// it by append_utf8 (engine/output/charset.cpp), which the windowed front end shares.
#include <cstring>
#include <string>

#include "console/console.h"
#include "engine/output/output.h"

namespace {

bool names_utf8(const char* v)
{
    for (const char* p = v; *p; ++p) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(p[0]) == 'u' && lower(p[1]) == 't' && lower(p[2]) == 'f') {
            const char* q = p + 3;
            if (*q == '-') ++q;
            if (q[0] == '8') return true;
        }
    }
    return false;
}

}  // namespace

bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang)
{
    // The first one set decides, as for the C library's own choice of LC_CTYPE.
    for (const char* v : {lc_all, lc_ctype, lang})
        if (v && *v) return names_utf8(v);
    return false;
}
