// engine/base/installdir.cpp: the search for the installation folder.
#include "engine/base/installdir.h"

#include <sys/stat.h>
#include <unistd.h>
#include "build_paths.h"

namespace {

bool has_marker(const std::string& dir)
{
    struct stat st {};
    return stat((dir + "/isnexum.100").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string find_install_dir()
{
    // The system directory ships beside the executable, in PREFIX/share/nexum for a program
    // installed in PREFIX/bin, or in the source tree it was built from.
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
        candidates[count++] = up + "/share/nexum";
    }
    candidates[count++] = NEXUM_SOURCE_SYSDIR;
    for (int i = 0; i < count; ++i)
        if (has_marker(candidates[i])) return candidates[i] + "/";
    return std::string(NEXUM_SOURCE_SYSDIR) + "/";
}
