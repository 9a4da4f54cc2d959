// engine/base/installdir.cpp: the search for the installation folder.
#include "engine/base/installdir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "build_paths.h"

namespace {

bool has_marker(const std::string& dir)
{
    struct stat st {};
    return stat((dir + "/isnexum.100").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_dir(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string find_install_dir()
{
    // The system directory ships beside the executable, in PREFIX/share/nexum/system for a
    // program installed in PREFIX/bin, or in the source tree it was built from.
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string candidates[5];
    int count = 0;
    if (n > 0) {
        exe[n] = '\0';
        std::string dir(exe);
        dir.erase(dir.rfind('/'));
        candidates[count++] = dir;
        candidates[count++] = dir + "/system";
        std::string up = dir.substr(0, dir.rfind('/'));
        candidates[count++] = up + "/system";
        candidates[count++] = up + "/share/nexum/system";
    }
    candidates[count++] = NEXUM_SOURCE_SYSDIR;
    for (int i = 0; i < count; ++i)
        if (has_marker(candidates[i])) return candidates[i] + "/";
    return std::string(NEXUM_SOURCE_SYSDIR) + "/";
}

std::string find_user_dir()
{
    std::string base;
    // A relative XDG_DATA_HOME is to be ignored, as the desktop's rules say.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') base = x;
    else if (const char* h = std::getenv("HOME"); h && h[0] == '/') base = std::string(h) + "/.local/share";
    else return "";
    std::string dir = base + "/nexum";
    if (!is_dir(dir + "/ado") && is_dir(base + "/Nexum/ado")) dir = base + "/Nexum";
    for (size_t i = 1; i <= dir.size(); ++i)
        if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0755);
    return dir;
}
