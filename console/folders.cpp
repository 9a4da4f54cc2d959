// console/folders.cpp: where the installation and the user's own folders are.
#include <cstring>
#include <string>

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

int fe_user_dir(char* buf) { return copy_out(find_user_dir(), buf, nexum_dir_len) ? 0 : 1; }
