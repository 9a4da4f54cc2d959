// engine/files/nxzip.h: zip archives: the work structure that zipfile, unzipfile and the
// update command's unpacking fill, and the packing and extracting behind them.
#pragma once
#include <ctime>
#include <list>
#include <string>

struct NxZipfile {
    std::string name;                 // the archive file
    std::string password;             // used only when has_password
    bool has_password = false;
    int overwrite = 1;                // 1: extraction replaces existing files
    unsigned level = 6;               // 0 stores, 1-9 deflates
    std::list<std::string> paths;     // files to pack, newest first: the archive holds them so
    void* handle = nullptr;           // the archive open while zip runs
    // Bounds of what extraction writes (the update's unpacking sets them): an entry of more than
    // entry_limit(name) bytes, or an archive unpacking to more than total_limit bytes, is refused
    // and fails the extraction; null and -1 leave them open.
    long long (*entry_limit)(const char* name) = nullptr;
    long long total_limit = -1;
};

// Structure operations: 0, or 1000 when the structure or a needed argument is absent.
int initNxZipfileStructure(NxZipfile* s);   // no name or password, no paths, level 6, overwrite 1
int freeNxZipfile(NxZipfile* s);
int setNxZipfileName(NxZipfile* s, const char* name);
int setPassword(NxZipfile* s, const char* password);
int setOverwrite(NxZipfile* s, int value);            // 1 when value > 0, else 0
int setCompressionLevel(NxZipfile* s, int level);     // 0-9 kept, anything else 6
int addFileToNxZipfile(NxZipfile* s, const char* path);
// A folder, walked recursively ("path/entry"); 1000 when path is no folder, 601 when a
// listing does not open.
int addDirToNxZipfile(NxZipfile* s, const char* path);
// A file, or a folder recursively; anything else (or nothing) 601.
int addEntryToNxZipfile(NxZipfile* s, const char* path);
int isDirectory(const char* path);   // -1 cannot be examined, 1 folder, 0 anything else
int isFile(const char* path);        // -1 cannot be examined, 1 not a folder, 0 a folder

// Packs the listed paths into the archive, built under a scratch name and renamed into place
// when complete. 0, or 691 when the archive or an entry cannot be made (1 after Break).
int zip(NxZipfile* s, int quiet);
// Extracts every entry (entry null) or the named one into the current directory. An entry
// whose name is absolute, has a drive or a ".." part, or leads outside the current directory
// through a symbolic link is refused and fails the extraction. Each file is written beside
// its target and renamed over it when complete. 0, 601 (no archive) or 691; quiet 1 prints
// nothing, quiet 2 only what failed (a refused entry, an unreadable archive) without the
// progress lines.
constexpr int unzip_failures_only = 2;
int unzip(NxZipfile* s, const char* entry, int quiet);

// The modification time of name as local broken-down time (the epoch's when it cannot be
// examined or is "-").
void filetime(const char* name, std::tm* date);
// True when an entry of that name may be written below the current directory.
bool zip_entry_is_safe(const char* name);
