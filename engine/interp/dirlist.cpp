// engine/interp/dirlist.cpp: directory listing for the engine's users of file lists.
// Kinds follow symbolic links, so a link to a folder is listed as a folder.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/interp/interp.h"

int nx_dir_open(dir_listing* dl, const char* path)
{
    dl->open = 0;
    std::string p = (path && *path) ? path : ".";
    if (p.size() > 498) return 1;
    if (p[0] == '~') {
        const char* home = std::getenv("HOME");
        p = std::string(home ? home : "") + p.substr(1);
    }
    if (p[0] != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return 1;
        std::string c = cwd;
        p = (p == ".") ? c : (c == "/" ? "/" + p : c + "/" + p);
    }
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.size() > 498) return 1;
    DIR* d = opendir(p.c_str());
    if (!d) return 1;
    dl->dir = d;
    std::memcpy(dl->path, p.c_str(), p.size() + 1);
    dl->pathlen = static_cast<int>(p.size());
    dl->open = 1;
    return 0;
}

int nx_dir_next(dir_listing* dl, int kind, dir_entry* ent)
{
    if (!dl->open) return 1;
    DIR* d = static_cast<DIR*>(dl->dir);
    while (dirent* e = readdir(d)) {
        size_t nl = std::strlen(e->d_name);
        if (dl->pathlen + 1 + nl > 498) continue;
        std::string full = (dl->pathlen == 1 && dl->path[0] == '/') ? std::string("/") + e->d_name
                                                                      : std::string(dl->path) + "/" + e->d_name;
        struct stat st;
        if (stat(full.c_str(), &st) != 0) continue;
        int k = S_ISDIR(st.st_mode) ? 2 : S_ISREG(st.st_mode) ? 1 : 3;
        if (k == 2 && (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)) continue;
        if (kind != -1 && kind != k) continue;
        std::memcpy(ent->name, e->d_name, nl + 1);
        ent->kind = k;
        return 0;
    }
    ent->name[0] = '\0';
    ent->kind = 0;
    return 1;
}

void nx_dir_close(dir_listing* dl)
{
    if (dl->open) closedir(static_cast<DIR*>(dl->dir));
    dl->open = 0;
}

std::string nx_getcd()
{
    char buf[4096];
    if (!::getcwd(buf, sizeof buf)) return "./";
    std::string s = buf;
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}
