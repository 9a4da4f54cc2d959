// console/folders.cpp: where the installation and the user's own folders are.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/frontend.h"
#include "engine/base/installdir.h"

namespace {

bool copy_out(const std::string& path, char* buf, size_t cap)
{
    if (path.size() < 2 || path.size() + 1 > cap) return false;
    std::memcpy(buf, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

int fe_install_dir(char* buf) { return copy_out(find_install_dir(), buf, nexum_dir_len) ? 0 : 1; }

int fe_user_dir(char* buf)
{
    std::string base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) base = x;
    else if (const char* h = std::getenv("HOME"); h && *h) base = std::string(h) + "/.local/share";
    else return 1;
    std::string dir = base + "/nexum";
    // Made when missing, parents included.
    for (size_t i = 1; i <= dir.size(); ++i)
        if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0755);
    return copy_out(dir, buf, nexum_dir_len) ? 0 : 1;
}
