// fuzz/unzip_fuzz.cpp: the update's unpacking of its archive. Each input is a zip archive,
// extracted as update ado extracts it: into a scratch folder of its own, refusals told without
// the progress lines, every entry and the whole within bounds (here small ones). The outcome must
// be one of unzip's codes, nothing may be written outside the scratch folder, no link may be
// made, and no more may be written than the bounds allow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/files/nxzip.h"
#include "fuzz/harness.h"

namespace {

constexpr long long entry_most = 256 * 1024, total_most = 1024 * 1024;

long long entry_bound(const char*) { return entry_most; }

// The names directly in a folder, "." and ".." left out.
std::string listing(const char* dir)
{
    std::string names;
    DIR* d = ::opendir(dir);
    while (dirent* e = d ? ::readdir(d) : nullptr)
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names += std::string(e->d_name) + "/";
    if (d) ::closedir(d);
    return names;
}

long long written = 0;
int check_entry(const char*, const struct stat* st, int kind, FTW*)
{
    if (kind == FTW_SL || kind == FTW_SLN || S_ISLNK(st->st_mode)) std::abort();
    if (kind == FTW_F) written += st->st_size;
    return 0;
}

int remove_entry(const char* path, const struct stat*, int, FTW*) { return ::remove(path); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fz_init_fuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024) return 0;
    fz_start();
    fz_begin();
    ::mkdir("outer", 0700);
    ::mkdir("outer/scratch", 0700);
    fz_write("outer/ado.zip", data, size);
    char here[4096];
    if (!::getcwd(here, sizeof here)) std::abort();
    const std::string archive = std::string(here) + "/outer/ado.zip";
    if (::chdir("outer/scratch") != 0) std::abort();
    NxZipfile z;
    initNxZipfileStructure(&z);
    setNxZipfileName(&z, archive.c_str());
    setOverwrite(&z, 1);
    z.entry_limit = entry_bound;
    z.total_limit = total_most;
    const int rc = unzip(&z, nullptr, unzip_failures_only);
    freeNxZipfile(&z);
    if (::chdir(here) != 0) std::abort();
    if (rc != 0 && rc != 1 && rc != 601 && rc != 691 && rc != 699) std::abort();
    // Only the archive and the scratch folder beside each other, nothing else anywhere.
    if (listing("outer") != "ado.zip/scratch/" && listing("outer") != "scratch/ado.zip/") std::abort();
    if (listing(".") != "outer/") std::abort();
    written = 0;
    if (::nftw("outer/scratch", check_entry, 16, FTW_PHYS) != 0) std::abort();
    if (written > total_most) std::abort();
    ::nftw("outer", remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    fz_end();
    return 0;
}
