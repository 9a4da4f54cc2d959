// engine/interp/version.cpp: the version command: show or set the version under which
// commands are interpreted, or run one command under another version.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"

unsigned char mvmodern = 1;

namespace {

constexpr int highest_version = 1010;

void prver(int v, char* out, size_t size)
{
    if (v % 100) std::snprintf(out, size, "%g", v / 100.0);
    else std::snprintf(out, size, "%d.0", v / 100);
}

int badver(int v)
{
    char a[32], b[32];
    prver(highest_version, a, sizeof a);
    prver(v, b, sizeof b);
    unsigned char lev = c_outlev;
    c_outlev = 3;
    spout21("this is version ");
    spout21(a);
    spout21(" of Nexum; it cannot run version ");
    spout21(b);
    spout21(" programs");
    newline();
    c_outlev = lev;
    return 9;
}

// Reads one or two digits, optionally a point and one or two more, as version times 100.
// Returns the position after the number, or null when the text is not such a number.
const char* read_version(const char* p, int* v)
{
    int d[4] = {0, 0, 0, 0};
    int whole = 0;
    while (*p >= '0' && *p <= '9') {
        if (whole == 2) return nullptr;
        d[whole++] = *p++ - '0';
    }
    if (whole == 0) return nullptr;
    if (whole == 1) {
        d[1] = d[0];
        d[0] = 0;
    }
    if (*p == '.') {
        ++p;
        int frac = 0;
        while (*p >= '0' && *p <= '9') {
            if (frac == 2) return nullptr;
            d[2 + frac++] = *p++ - '0';
        }
    }
    *v = d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3];
    return p;
}

// Runs the command after the colon under version v, then puts the version back.
int versioncolon(int v, bool keepmissing)
{
    int oldv = vernum;
    unsigned char oldmv = mvmodern;
    vernum = v;
    if (!keepmissing) mvmodern = v >= 800;
    setcmd();
    int rc = selreq();
    nvar = i_nvar;
    vernum = oldv;
    mvmodern = oldmv;
    return rc;
}

}  // namespace

int vercmd()
{
    const char* p = c_ptr ? c_ptr : "";
    if (!procflg) {
        // A skipped block still sees the block commands behind a version prefix.
        const char* colon = std::strchr(p, ':');
        if (!colon) return 0;
        c_ptr = const_cast<char*>(colon + 1);
        setcmd();
        return selreq();
    }
    while (*p == ' ') ++p;
    if (*p == '\0') {
        killus();
        usresult[1] = vernum / 100.0;
        char text[32];
        prver(vernum, text, sizeof text);
        unsigned char lev = c_outlev;
        c_outlev = 1;
        spout21("version ");
        spout21(text);
        if (vernum < 800 && mvmodern) spout21(" (with modern treatment of missing values)");
        newline();
        c_outlev = lev;
        return 0;
    }
    int v = 0;
    p = read_version(p, &v);
    if (!p || (*p != '\0' && *p != ' ' && *p != ':' && *p != ',')) return error(198);
    if (v < 100 || v > highest_version) return badver(v);
    while (*p == ' ') ++p;
    bool keepmissing = false;
    if (*p == ',') {
        ++p;
        for (;;) {
            while (*p == ' ') ++p;
            if (*p == '\0' || *p == ':') break;
            const char* s = p;
            while (*p && *p != ' ' && *p != ':') ++p;
            std::string word(s, p);
            if (word.size() >= 3 && word.size() <= 7 && std::strncmp("missing", word.c_str(), word.size()) == 0) {
                keepmissing = true;
            } else {
                unsigned char lev = c_outlev;
                c_outlev = 3;
                spout21("option ");
                spout21(word.c_str());
                spout21(" not allowed");
                newline();
                c_outlev = lev;
                return 198;
            }
        }
    }
    if (*p == ':') {
        c_ptr = const_cast<char*>(p + 1);
        return versioncolon(v, keepmissing);
    }
    if (*p != '\0') return error(198);
    vernum = v;
    if (!keepmissing) mvmodern = v >= 800;
    return 0;
}
