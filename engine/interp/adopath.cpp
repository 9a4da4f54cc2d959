// engine/interp/adopath.cpp: the system directories and the ado path: the word mapping, the reader of
// path entries, the three searches, the file probes and the sysdir command.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/interp/adopath.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/startup.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"

namespace {

// Output levels: results at 0, text at 1.
constexpr unsigned char text_level = 1, result_level = 0;
constexpr int adopathlen = 5400;   // S_ADO is read into this much; a longer value is cut
constexpr int entryroom = 464;     // an entry plus the suffix a search appends

struct sysdir_row {
    const char* word;
    char* dir;
    int pad;   // blanks before the word in the listing, so that the colons line up
};

const sysdir_row sysdirs[] = {
    {"NEXUM", sysdir_nexum, 3},    {"UPDATES", sysdir_updates, 1}, {"BASE", sysdir_base, 4},
    {"SITE", sysdir_site, 4},      {"PLUS", sysdir_plus, 4},       {"PERSONAL", sysdir_personal, 0},
    {"OLDPLACE", sysdir_oldplace, 0},
};

char* sysdir_of(const char* word)
{
    if (std::strcmp(word, "NXBPLUS") == 0) return sysdir_plus;
    for (const sysdir_row& r : sysdirs)
        if (std::strcmp(word, r.word) == 0) return r.dir;
    return nullptr;
}

// Start-up sets every directory and S_ADO. A program that drives the engine without it (a unit
// test) gets the same start-up values, worked out here and left unstored.
bool started() { return sysdir_oldplace[0] != '\0'; }

std::string startup_value(const char* dir)
{
    char buf[nexum_dir_len];
    std::string nx = fe_install_dir(buf) == 0 ? buf : "";
    std::string u = fe_user_dir(buf) == 0 ? buf : "";
    if (dir == sysdir_nexum) return nx;
    if (dir == sysdir_updates) return nx.empty() ? "" : nx + "ado/updates/";
    if (dir == sysdir_base) return nx.empty() ? "" : nx + "ado/base/";
    if (dir == sysdir_site) return nx.empty() ? "" : nx + "ado/site/";
    if (u.empty() && dir != sysdir_oldplace) return "";
    if (dir == sysdir_plus) return u + (realdirexists((u + "/ado/nxbplus/").c_str()) ? "/ado/nxbplus/" : "/ado/plus/");
    if (dir == sysdir_personal) return u + "/ado/personal/";
    return "~/ado/";
}

bool islocalsep(char c) { return c == '/' || c == ':' || c == '\\'; }

// A candidate probed by the searches: home folder expanded, a final period cut; what exists is
// found under that name, so a directory set as "~/..." yields real paths. False when the path
// would not fit the file layer's buffers.
bool probe(const std::string& path, std::string* found)
{
    if (path.size() >= static_cast<size_t>(fnlen) - 1) return false;
    char buf[fnlen];
    std::memcpy(buf, path.c_str(), path.size() + 1);
    prochome(buf, 0);
    if (!realfileexists(buf)) return false;
    *found = buf;
    return true;
}

std::string adopath()
{
    char buf[adopathlen + 1];
    macuseshort("S_ADO", buf, sizeof buf);
    buf[adopathlen] = '\0';
    if (!buf[0] && !started()) defaultado(buf);
    return buf;
}

// Walks the ado path for the file name f (and its alternative f2, or "" for none) with room
// for a suffix of length L; calls hit(path) for each existing candidate until it says stop.
template <class Hit>
void walk(const std::string& f, const std::string& f2, int L, bool map, Hit hit)
{
    std::string path = adopath();
    if (path.empty()) return;
    char sub[16];
    pathgetadosubdir(f.c_str(), sub);
    char entry[512];
    for (const char* pos = extr(path.c_str(), L, entry); pos; pos = extr(pos, L, entry)) {
        std::string e;
        if (map) {
            // A word whose directory is unset names no folder, not the working directory.
            if (!mapdirname(entry)[0]) continue;
            e = entry;
        } else {
            e = entry;
            if (!e.empty() && e.back() != '/') e += '/';
        }
        for (const std::string& d : {e, e + sub + "/"}) {
            std::string found;
            if (probe(d + f, &found) || (!f2.empty() && probe(d + f2, &found)))
                if (hit(found)) return;
        }
    }
}

std::string filename(const char* name, const char* suffix)
{
    return suffix && suffix[0] ? std::string(name) + "." + suffix : std::string(name);
}

int find_nth(const std::string& f, const std::string& f2, int L, int n, char* out)
{
    out[0] = '\0';
    int hits = 0;
    bool found = false;
    walk(f, f2, L, true, [&](const std::string& p) {
        if (++hits < n) return false;
        nxccpy(out, p.c_str(), 512);
        return found = true;
    });
    return found;
}

int sysdir_list()
{
    for (const sysdir_row& r : sysdirs) {
        {
            outlev_guard lev(text_level);
            dupblnk(r.pad);
            spout21(r.word);
            spout21(":  ");
        }
        outlev_guard lev(result_level);
        spout21(r.dir);
        newline();
    }
    return stopflag ? 1 : 0;
}

int sysdir_set()
{
    char word[504];
    nxccpy(word, gettok(prsestd), sizeof word);
    if (int rc = chkname(word, 1)) return rc;
    char path[1024];
    if (gettokfn(path) != 0) path[0] = '\0';
    size_t n = std::strlen(path);
    if (n == 0) return error(198);
    if (n > 498) return errline(198, {"directory name too long"});
    if (!islocalsep(path[n - 1])) {
        if (n > 497) return errline(198, {"directory name too long"});
        path[n] = '/';
        path[n + 1] = '\0';
    }
    if (gettok(prsestd)[0]) return error(198);
    if (std::strcmp(word, "NEXUM") == 0) return errline(198, {"may not reset NEXUM directory"});
    char* dir = sysdir_of(word);
    if (!dir) return errline(111, {word, " not found"});
    nxccpy(dir, path, sysdirlen);
    return 0;
}

}  // namespace

char* mapdirname(char* path)
{
    if (char* dir = sysdir_of(path)) {
        nxccpy(path, dir[0] || started() ? dir : startup_value(dir).c_str(), sysdirlen);
        return path;
    }
    size_t n = std::strlen(path);
    if (n == 0 || n >= 502) return path;   // room for the "/" in a buffer of the file layer
    bool ends = pathisurl(path) ? path[n - 1] == '/' : islocalsep(path[n - 1]);
    if (!ends) {
        path[n] = '/';
        path[n + 1] = '\0';
    }
    return path;
}

const char* extr(const char* rest, int L, char* entry)
{
    const char* p = rest;
    while (*p == ';' || *p == ' ') ++p;
    if (!*p) return nullptr;
    const char *s, *e, *after;
    if (p[0] == '"') {
        s = p + 1;
        e = std::strchr(s, '"');
        if (!e) return nullptr;
        after = e + 1;
    } else if (p[0] == '`' && p[1] == '"') {
        s = p + 2;
        int depth = 1;
        const char* q = s;
        for (; *q; ++q) {
            if (q[0] == '`' && q[1] == '"') {
                ++depth;
                ++q;
            } else if (q[0] == '"' && q[1] == '\'') {
                if (--depth == 0) break;
                ++q;
            }
        }
        if (!*q) return nullptr;
        e = q;
        after = q + 2;
    } else {
        s = p;
        e = std::strchr(p, ';');
        if (!e) e = p + std::strlen(p);
        after = e;
    }
    if (e - s > entryroom - L) return nullptr;
    std::memcpy(entry, s, static_cast<size_t>(e - s));
    entry[e - s] = '\0';
    return after;
}

void pathgetadosubdir(const char* name, char* dest)
{
    // A style file's suffix is the whole ".style" after at least one character of name.
    const size_t len = std::strlen(name);
    if (len > 6 && std::strcmp(name + len - 6, ".style") == 0) {
        std::strcpy(dest, "style");
        return;
    }
    dest[0] = name[0];
    dest[1] = '\0';
}

int srchado(const char* name, const char* suffix, int n, char* out)
{
    int L = suffix ? static_cast<int>(std::strlen(suffix)) : 0;
    return find_nth(filename(name, suffix), "", L, n, out);
}

int srchado2(const char* name, const char* suffix1, const char* suffix2, int n, char* out)
{
    int L = static_cast<int>(std::max(std::strlen(suffix1), std::strlen(suffix2)));
    return find_nth(filename(name, suffix1), filename(name, suffix2), L, n, out);
}

int srchplugin(const char* name, const char* suffix)
{
    bool found = false;
    int L = suffix ? static_cast<int>(std::strlen(suffix)) : 0;
    walk(filename(name, suffix), "", L, false, [&](const std::string& p) {
        nxccpy(filesp, p.c_str(), sizeof filesp);
        return found = true;
    });
    return found;
}

// A directory is not a file, although it opens for reading. A FIFO is opened without waiting
// for a writer.
int realfileexists(const char* name)
{
    char path[fnlen];
    fe_path_of(name, path);
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    struct stat st;
    if (fd < 0) {
        // Without a descriptor to spare the open says nothing of the file: its status tells.
        if (errno != EMFILE && errno != ENFILE) return 0;
        return ::stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
    }
    bool file = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return file;
}

int realfilenotro(const char* name)
{
    char path[fnlen];
    fe_path_of(name, path);
    // Without waiting for a reader: a FIFO that has none (ENXIO) is judged by its bits. Without
    // a descriptor to spare (EMFILE, ENFILE) the open says nothing of the file: 0, errno kept.
    int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) ::close(fd);
    else if (errno != ENXIO) return 0;
    // The superuser opens any file for writing: the permission bits tell it a read-only one.
    errno = 0;
    return read_only_file(path) ? 0 : 1;
}

int realdirexists(const char* name)
{
    char path[fnlen];
    fe_path_of(name, path);
    DIR* d = ::opendir(path);
    if (!d) return 0;
    ::closedir(d);
    return 1;
}

int realfileerase(const char* name, int loud)
{
    if (realdirexists(name)) return loud ? fierr_folder(name) : 608;
    if (!realfilenotro(name)) {
        // No descriptor to spare is no read-only file: the file stays, and the reason is said.
        if (errno == EMFILE || errno == ENFILE) return loud ? fierr_why(603, name, errno) : 603;
        return loud ? fierr(608, name) : 608;
    }
    if (fe_remove(name) == 0) return 0;
    if (loud) {
        outlev_guard lev(outlev_error);
        spoutvml("{p 0 4}");
        spout21("file ");
        spout21(name);
        spout21(" cannot be modified or erased;");
        newline();
        spout21("likely cause is read-only");
        newline();
        spout21("directory or file");
        newline();
        spoutvml("{p_end}\n");
    }
    return 608;
}

int nxsysdir()
{
    if (byvar) return error(190);
    const char* t = gettok(prsestd);
    if (!t[0]) return sysdir_list();
    std::string w = t;
    if (w.size() <= 4 && std::strncmp(w.c_str(), "list", w.size()) == 0) {
        if (gettok(prsestd)[0]) return error(198);
        return sysdir_list();
    }
    if (w == "set") return sysdir_set();
    return error(198);
}
