// engine/interp/typecmd.cpp: the type command: a file shown as text.
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/interp/typefile.h"

namespace {

int read_errno = 0;   // the errno of the failed read that read_failed took

// A read that failed: 1 when a Break cut it short, else 692 (its message is said once the
// text read before it is shown).
int read_failed()
{
    read_errno = errno;
    return stopflag || read_errno == EINTR ? 1 : 692;
}

}  // namespace

int display_file(const char* path, bool showall, bool showtabs, bool vemlcomments)
{
    int fd = nx_open(path, 0);
    if (fd < 0) return -fd;
    outlev_guard lev(0);
    unsigned char buf[512];
    char line[128];
    int n = 0, col = 0, rc = 0;
    bool keep = showall, prevcr = false;
    auto put = [&](const char* s) {
        for (; *s; ++s) {
            if (n >= 81) {
                line[n] = '\0';
                if (keep) spout21(line);
                n = 0;
            }
            line[n++] = *s;
            ++col;
            if (!showall && col == 2) keep = line[0] == '*' && line[1] == '!';
            if (!showall && vemlcomments && col == 5)
                keep = keep || std::strncmp(line, "{* *!", 5) == 0;
        }
    };
    auto endline = [&]() {
        line[n] = '\0';
        if (keep) {
            spout21(line);
            newline();
        }
        n = col = 0;
        keep = showall;
    };
    for (;;) {
        int got = nexum_read(fd, buf, sizeof buf);
        if (got < 0) rc = read_failed();
        if (got <= 0) break;
        if (stopflag) {
            rc = 1;
            break;
        }
        for (int i = 0; i < got; ++i) {
            unsigned char c = buf[i];
            if (c == '\n' || c == '\r') {
                if (c == '\n' && prevcr) {
                    prevcr = false;
                    continue;
                }
                prevcr = c == '\r';
                endline();
                continue;
            }
            prevcr = false;
            if (c == '\t') {
                if (showtabs) put("<T>");
                else
                    do put(" ");
                    while (col % 8);
            } else {
                char s[2] = {c < 32 || c >= 128 ? '.' : static_cast<char>(c), 0};
                put(s);
            }
        }
    }
    if (n) endline();
    nx_close(fd);
    if (rc > 1) fierr_why(rc, path, read_errno);
    return rc;
}

namespace {

// Sends the file to the current markup context as marked-up text.
int display_veml(const char* path)
{
    if (s_outlev >= 3) return 0;
    int fd = nx_open(path, 0);
    if (fd < 0) return -fd;
    unsigned char state = 0;
    vmlsend_genascii_begin(&state, vml_cur);
    char buf[512];
    int rc = 0;
    for (;;) {
        int got = nexum_read(fd, buf, sizeof buf);
        if (got < 0) rc = read_failed();
        if (got <= 0) break;
        if (stopflag) {
            rc = 1;
            break;
        }
        vmlsend_genascii(&state, vml_cur, buf, got);
    }
    nx_close(fd);
    spoutflush();
    if (rc > 1) fierr_why(rc, path, read_errno);
    return rc;
}

}  // namespace

int typecmd()
{
    char name[504];
    if (int rc = gettokfn(name)) return error(rc);
    if (int rc = readoptions()) return rc < 0 ? error(198) : rc;
    bool showtabs = takeopt("showtabs", 1);
    bool asis = takeopt("asis", 1);
    bool veml = takeopt("veml", 4);
    bool starbang = takeopt("starbang", 4);
    if (int rc = chkopt()) return rc;
    if (starbang && veml && !asis) return error(198);
    std::strcpy(filesp, name);
    dfltprfx(filesp);
    std::string f = filesp;
    auto ends = [&](const char* sfx) {
        size_t k = std::strlen(sfx);
        return f.size() >= k && f.compare(f.size() - k, k, sfx) == 0;
    };
    if (!asis && (veml || ends(".veml") || ends(".VEML"))) return display_veml(filesp);
    if (!asis && (ends(".nxhlp") || ends(".NXHLP") || ends(".hlp") || ends(".HLP"))) {
        if (s_outlev < 3) spoutvml("{n6hlp}\n");
        return display_veml(filesp);
    }
    return display_file(filesp, !starbang, showtabs);
}
