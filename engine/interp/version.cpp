// engine/interp/version.cpp: the version command: show or set the version under which
// commands are interpreted, or run one command under another version.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"

unsigned char mvmodern = 1;

namespace {

constexpr int highest_version = 1010;
constexpr const char* borndate = "10 Jun 2010";   // the date of this build

constexpr const char* maker_site = "https://www.nexum.example";
constexpr const char* update_page = "https://www.nexum.example/support/updates";

void browse_link(const char* url)
{
    std::string link = std::string("{browse \"") + url + "\":" + url + "}";
    spoutvml(link.c_str());
}

void prver(int v, char* out, size_t size)
{
    if (v % 100) std::snprintf(out, size, "%g", v / 100.0);
    else std::snprintf(out, size, "%d.0", v / 100);
}

// The paragraph that announces a free update (to version v, or unnamed when v is 0), in the
// colour of the current output level.
void updatemsg(int v)
{
    spout_setcoloroflev();
    spoutvml("{p 5 5 2}\n");
    spoutvml("A free update");
    if (v) {
        char text[32];
        prver(v, text, sizeof text);
        spoutvml(" to version\n");
        spoutvml(text);
    }
    spoutvml(" is available; type {nexum update} and follow\n");
    spoutvml("the instructions, or visit\n");
    browse_link(update_page);
    spoutvml(".\n");
    spoutvml("If you are not connected to the Internet,\n");
    spoutvml("you can contact NexumCorp to obtain\n");
    spoutvml("the latest version.\n");
    spoutvml("{p_end}\n");
}

int badver(int v)
{
    char a[32], b[32];
    prver(highest_version, a, sizeof a);
    prver(v, b, sizeof b);
    outlev_guard lev(3);
    spout21("this is version ");
    spout21(a);
    spout21(" of Nexum; it cannot run version ");
    spout21(b);
    spout21(" programs");
    newline();
    // A later release of this version is a free update; anything else is a new version.
    if (v >= 1000 && v <= 1099) {
        updatemsg(v);
    } else {
        spout_setcoloroflev();
        spoutvml("{p 5 5 2}\n");
        spoutvml("You can purchase the latest version of Nexum by visiting\n");
        browse_link(maker_site);
        spoutvml(".\n");
        spoutvml("{p_end}\n");
    }
    return 9;
}

// The born() option: a program written for a build later than this one is refused.
int chkborn(const std::string& text)
{
    double d = nxdate(text.c_str(), "dmy", misval);
    outlev_guard lev(3);
    int rc = 0;
    if (d >= misval) {
        spout21("\"");
        spout21(text.c_str());
        spout21("\" invalid date");
        newline();
        rc = 198;
    } else if (d > nxdate(borndate, "dmy", misval)) {
        spout21("you must update the Nexum executable to run this program");
        newline();
        updatemsg(0);
        rc = 9;
    }
    return rc;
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
        outlev_guard lev(1);
        spout21("version ");
        spout21(text);
        if (vernum < 800 && mvmodern) spout21(" (with modern treatment of missing values)");
        newline();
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
            while (*p && *p != ' ' && *p != ':' && *p != '(') ++p;
            std::string word(s, p);
            if (*p == '(') {
                const char* a = ++p;
                while (*p && *p != ')') ++p;
                if (word != "born" || *p != ')') return error(198);
                std::string date(a, p++);
                if (date.size() > 80) return error(198);
                if (int rc = chkborn(date)) return rc;
            } else if (word.size() >= 3 && word.size() <= 7 && std::strncmp("missing", word.c_str(), word.size()) == 0) {
                keepmissing = true;
            } else {
                outlev_guard lev(3);
                spout21("option ");
                spout21(word.c_str());
                spout21(" not allowed");
                newline();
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
