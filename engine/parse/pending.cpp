// engine/parse/pending.cpp: stand-ins for parsing pieces that have not landed yet.
#include <cctype>
#include <cstring>

#include "engine/output/output.h"
#include "engine/parse/parse.h"

// Replaced by the name checks of the parser.
int chkname(const char* name, int report)
{
    size_t n = std::strlen(name);
    bool ok = n > 0 && n <= 32 && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_');
    for (size_t i = 0; ok && i < n; ++i)
        ok = std::isalnum(static_cast<unsigned char>(name[i])) || name[i] == '_' ||
             static_cast<unsigned char>(name[i]) >= 128;
    if (ok) return 0;
    if (report) {
        unsigned char lev = c_outlev;
        c_outlev = 3;
        if (n == 0) {
            spout21("nothing found where name expected");
        } else {
            spout21(name);
            spout21(" invalid name");
        }
        newline();
        c_outlev = lev;
    }
    return 198;
}
