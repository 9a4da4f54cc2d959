// engine/files/filenames.cpp: file names as the user writes them: home expansion, the
// default directory, the default extension, device names and URL tests.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>

#include "engine/files/files.h"
#include "engine/parse/parse.h"

static inline bool issep(char c) { return c == '/' || c == '\\' || c == ':'; }

static void copycut(char* dst, const char* src, size_t cap)
{
    size_t n = std::strlen(src);
    if (n >= cap) n = cap - 1;
    std::memmove(dst, src, n);
    dst[n] = '\0';
}

int isrel(const char* p)
{
    if (p[0] == '.' || p[0] == '/' || p[0] == '\\') return 0;
    if (p[0] != '\0' && p[1] == ':') return 0;
    return 1;
}

// A run of letters followed by "://" starting at p; the run may be empty when allowed.
static bool letters_then_scheme_end(const char* p, bool allow_empty)
{
    const char* q = p;
    while (std::isalpha(static_cast<unsigned char>(*q))) ++q;
    if (q == p && !allow_empty) return false;
    return std::strncmp(q, "://", 3) == 0;
}

int iswebfilename(const char* name)
{
    if (std::strlen(name) <= 3) return 0;
    return letters_then_scheme_end(name + 1, true);
}

// Protocol characters are letters, digits and "-": ftp-x://h and 1://h are URLs, ://h is not.
int pathisurl(const char* path)
{
    if (!path) return 0;
    const char* q = path;
    while (std::isalnum(static_cast<unsigned char>(*q)) || *q == '-') ++q;
    return q != path && std::strncmp(q, "://", 3) == 0;
}

void lclexpand(char* buf)
{
    if (buf[0] != '~') return;
    const char* home = nullptr;
    if (buf[1] == '\0') {
        home = std::getenv("HOME");
    } else {
        struct passwd* pw = ::getpwnam(buf + 1);
        if (pw) home = pw->pw_dir;
    }
    if (home) copycut(buf, home, fnlen);
}

// Drops one trailing period, but never the one of a name that is "." or ".." or ends in
// "/." or "/..": those name folders, and dropping the period would name another one.
static void drop_trailing_period(char* name)
{
    size_t n = std::strlen(name);
    if (n == 0 || name[n - 1] != '.') return;
    size_t start = n;
    while (start > 0 && name[start - 1] != '/') --start;
    const char* last = name + start;
    if (std::strcmp(last, ".") == 0 || std::strcmp(last, "..") == 0) return;
    name[n - 1] = '\0';
}

void prochome(char* name, int keepperiod)
{
    if (name[0] == '~') {
        const char* slash = std::strchr(name, '/');
        size_t headlen = slash ? static_cast<size_t>(slash - name) : std::strlen(name);
        char head[fnlen];
        copycut(head, name, headlen + 1 < fnlen ? headlen + 1 : fnlen);
        lclexpand(head);
        char out[2 * fnlen];
        std::strcpy(out, head);
        if (slash) std::strncat(out, slash, fnlen);
        copycut(name, out, fnlen);
    }
    if (!keepperiod) drop_trailing_period(name);
}

int cleanfn(const char* src, char* tgt, int allowdev)
{
    copycut(tgt, src, fnlen);
    prochome(tgt, 0);
    size_t n = std::strlen(tgt);
    if (allowdev && n > 0 && tgt[n - 1] == ':') {
        tgt[n - 1] = '\0';
        return 1;
    }
    return 0;
}

void dfltprfx(char* name)
{
    if (filepf[0] == '\0' || issep(name[0])) return;
    // A URL or a home-relative name is complete already.
    if (iswebfilename(name) || name[0] == '~') return;
    char out[2 * fnlen + 2];
    std::strcpy(out, filepf);
    size_t n = std::strlen(out);
    if (!issep(out[n - 1])) std::strcat(out, "/");
    std::strncat(out, name, fnlen);
    out[498] = '\0';
    std::strcpy(name, out);
}

void dflttype(const char* ext)
{
    dfltprfx(filesp);
    size_t n = std::strlen(filesp);
    if (n == 0 || filesp[n - 1] == ':') return;
    // A stream or a device keeps its name: /dev/stdout.csv would be a new file beside it.
    if (stream_descriptor(filesp) >= 0) return;
    if (std::strncmp(filesp, "/dev/", 5) == 0) {
        struct stat st;
        if (::stat(filesp, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return;
    }
    bool url = pathisurl(filesp);
    for (size_t i = n; i-- > 0;) {
        char c = filesp[i];
        if (c == '/' || (!url && (c == '\\' || c == ':'))) break;
        if (c == '.') return;
    }
    if (n + 1 + std::strlen(ext) >= sizeof filesp) return;
    std::strcat(filesp, ".");
    std::strcat(filesp, ext);
}
