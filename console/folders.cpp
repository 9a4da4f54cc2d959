// console/folders.cpp: where the installation and the user's own folders are.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/frontend.h"

namespace {

bool has_marker(const std::string& dir)
{
    struct stat st {};
    return stat((dir + "/isnexum.100").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool copy_out(const std::string& path, char* buf, size_t cap)
{
    if (path.size() < 2 || path.size() + 1 > cap) return false;
    std::memcpy(buf, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

int fe_install_dir(char* buf)
{
    // The system directory ships beside the executable or in the source tree it was built from.
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string candidates[4];
    int count = 0;
    if (n > 0) {
        exe[n] = '\0';
        std::string dir(exe);
        dir.erase(dir.rfind('/'));
        candidates[count++] = dir;
        candidates[count++] = dir + "/system";
        std::string up = dir.substr(0, dir.rfind('/'));
        if (!up.empty()) candidates[count++] = up + "/system";
    }
    candidates[count++] = NEXUM_SOURCE_SYSDIR;
    for (int i = 0; i < count; ++i)
        if (has_marker(candidates[i])) return copy_out(candidates[i] + "/", buf, nexum_dir_len) ? 0 : 1;
    return copy_out(std::string(NEXUM_SOURCE_SYSDIR) + "/", buf, nexum_dir_len) ? 0 : 1;
}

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
