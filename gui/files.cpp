// gui/files.cpp: file names and folders of the windowed programs, and the front-end hooks that
// use them. Colons and backslashes in names are separators here, as users of the windowed
// programs write them; nexum keeps names as typed.
#include "gui/files.h"

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QDir>

#include "engine/base/frontend.h"
#include "engine/base/installdir.h"
#include "engine/files/files.h"

extern char** environ;

namespace {

void put(char* dst, const std::string& s)
{
    size_t n = s.size() < mac_pathlen - 1 ? s.size() : mac_pathlen - 1;
    std::memcpy(dst, s.data(), n);
    dst[n] = '\0';
}

bool is_dir(const std::string& p)
{
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string home()
{
    const char* h = std::getenv("HOME");
    return h && *h ? h : "";
}

}  // namespace

int ismacsep(int ch) { return ch == ':' || ch == '\\' || ch == '/'; }


int mac_get_nexum_dir(char* dst)
{
    static const std::string dir = find_install_dir();
    put(dst, dir);
    return std::strlen(dst) < 2 ? 1 : 0;
}

int mac_find_folder_of_type(char* dst, const char* type, int tilde)
{
    std::string h = home(), dir;
    auto xdg = [&](const char* var, const char* under) -> std::string {
        if (const char* v = std::getenv(var); v && *v) return v;
        return h.empty() ? "" : h + under;
    };
    if (std::strcmp(type, "asup") == 0) dir = xdg("XDG_DATA_HOME", "/.local/share");
    else if (std::strcmp(type, "pref") == 0) dir = xdg("XDG_CONFIG_HOME", "/.config");
    else if (std::strcmp(type, "docs") == 0) dir = h.empty() ? "" : h + "/Documents";
    if (dir.empty()) return 1;
    if (dir.back() != '/') dir += '/';
    if (tilde && h.size() > 2 && dir.compare(0, h.size(), h) == 0) dir = "~" + dir.substr(h.size());
    put(dst, dir);
    return 0;
}

int mac_get_sysdir(char* dst)
{
    // Without a home the folder is only named, in the tilde form, and never made.
    std::string dir = find_user_dir();
    put(dst, dir.empty() ? "~/Library/Application Support/Nexum" : dir);
    return 0;
}

void get_apple_cd(char* dst)
{
    char buf[4096];
    if (!::getcwd(buf, sizeof buf)) return;
    std::string d = buf;
    if (d.empty() || d.back() != '/') d += '/';
    put(dst, d);
}

int set_apple_cd(const char* name)
{
    char path[mac_pathlen];
    nexum2applefn(name, path);
    return ::chdir(path);
}

void hfs2posix(const char* src, char* dst)
{
    // Volume first, colons between: on this system a volume is a folder of the root.
    std::string rest = src + 1, posix = "/";
    for (char c : rest) posix += c == ':' || c == '\\' || c == '/' ? '/' : c;
    struct stat st {};
    if (rest.size() && stat(posix.c_str(), &st) == 0) put(dst, posix);
    else put(dst, src);
}

// A leading "~" or "~user" of a path expanded through the file layer's lclexpand; a prefix it
// does not know stays as written.
void expand_tilde(char* path)
{
    if (path[0] != '~') return;
    std::string s = path;
    size_t end = 1;
    while (end < s.size() && !ismacsep(s[end])) ++end;
    char prefix[fnlen];
    std::snprintf(prefix, sizeof prefix, "%s", s.substr(0, end).c_str());
    lclexpand(prefix);
    put(path, prefix + s.substr(end));
}

int ispathadir(char* path)
{
    if (!is_dir(path)) return 0;
    size_t n = std::strlen(path);
    if (n && path[n - 1] != '/' && n + 1 < mac_pathlen) {
        path[n] = '/';
        path[n + 1] = '\0';
    }
    return 1;
}

void nexum2applefn(const char* src, char* dst)
{
    if (std::strcmp(src, " ") == 0) {
        get_apple_cd(dst);
        return;
    }
    char buf[mac_pathlen];
    if (src[0] == ':') {
        hfs2posix(src, buf);
        if (std::strcmp(src, ":") == 0) {
            put(dst, buf);
            return;
        }
    } else if (src[0] == '~') {
        put(buf, src);
        expand_tilde(buf);
    } else {
        put(buf, src);
    }
    for (char* p = buf; *p; ++p)
        if (*p == ':' || *p == '\\') *p = '/';
    ispathadir(buf);
    std::memmove(dst, buf, std::strlen(buf) + 1);
}

void nexum2fullpath(const char* src, char* dst)
{
    char buf[mac_pathlen];
    nexum2applefn(src, buf);
    if (buf[0] == '/') {
        put(dst, buf);
        return;
    }
    char cwd[mac_pathlen];
    cwd[0] = '\0';
    get_apple_cd(cwd);
    QString full = QDir::cleanPath(QString::fromLocal8Bit(cwd) + QString::fromLocal8Bit(buf));
    std::string f = full.toLocal8Bit().toStdString();
    if (f.size() >= mac_pathlen) f.clear();
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    put(dst, f);
}

int macopen(const char* name, int flags) { return macopen3(name, flags, 0); }

// A name longer than the conversion's buffer would come back cut, naming another file: it is
// refused instead.
static bool fits(const char* name)
{
    if (std::strlen(name) < mac_pathlen) return true;
    errno = ENAMETOOLONG;
    return false;
}

int macopen3(const char* name, int flags, unsigned mode)
{
    if (!fits(name)) return -1;
    char path[mac_pathlen];
    nexum2applefn(name, path);
    return ::open(path, flags | O_CLOEXEC, static_cast<mode_t>(mode & 0xFFFF));
}

int apple_erase(const char* name)
{
    if (!fits(name)) return -1;
    char path[mac_pathlen];
    nexum2applefn(name, path);
    return ::unlink(path);
}

void get_username(char* dst)
{
    std::string name;
    if (passwd* pw = getpwuid(getuid())) {
        name = pw->pw_gecos && *pw->pw_gecos ? pw->pw_gecos : pw->pw_name ? pw->pw_name : "";
        size_t comma = name.find(',');
        if (comma != std::string::npos) name.erase(comma);
    }
    std::snprintf(dst, 255, "%s", name.c_str());
}

int cocoa_open_application(const char* path)
{
    struct stat st {};
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode) || access(path, X_OK) != 0) return 0;
    char* argv[] = {const_cast<char*>(path), nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, path, nullptr, nullptr, argv, environ) == 0 ? 1 : 0;
}

// ---- the front end's file hooks ----------------------------------------------------------------

void fe_path_of(const char* name, char* path)
{
    char buf[mac_pathlen];
    nexum2applefn(name, buf);
    std::snprintf(path, fnlen, "%s", buf);
}

int fe_open(const char* name, int oflags) { return macopen(name, oflags); }
int fe_open_mode(const char* name, int oflags, unsigned mode) { return macopen3(name, oflags, mode); }
int fe_remove(const char* name) { return apple_erase(name); }
int fe_set_cwd(const char* dir) { return set_apple_cd(dir) == 0 ? 0 : 1; }

void fe_get_cwd(char* buf)
{
    // The engine shows the working directory without a trailing slash.
    char path[4096];
    if (!::getcwd(path, sizeof path - 1)) {
        std::strcpy(buf, "/");
        return;
    }
    std::strncpy(buf, path, fnlen - 1);
    buf[fnlen - 1] = '\0';
}

int fe_install_dir(char* buf)
{
    char dir[mac_pathlen];
    if (mac_get_nexum_dir(dir)) return 1;
    std::snprintf(buf, nexum_dir_len, "%s", dir);
    return 0;
}

int fe_user_dir(char* buf)
{
    char dir[mac_pathlen];
    mac_get_sysdir(dir);
    expand_tilde(dir);
    if (dir[0] != '/') return 1;
    std::snprintf(buf, nexum_dir_len, "%s", dir);
    return 0;
}
