// engine/interp/dirlist.h: directory listing.
#pragma once
#include <string>

struct dir_listing {
    void* dir;          // the system's directory handle
    int pathlen;        // length of path
    unsigned char open; // the listing is open
    char path[499];     // the folder, absolute, without a trailing "/" (unless it is "/")
};
struct dir_entry {
    char name[500];
    int kind;           // 1 regular file, 2 directory, 3 anything else
};
// 0 on success, 1 when the path is too long or cannot be opened. Empty or null path: ".".
int nx_dir_open(dir_listing* dl, const char* path);
// The next entry of kind (1 file, 2 directory, -1 any), "." and ".." skipped; 1 at the end.
int nx_dir_next(dir_listing* dl, int kind, dir_entry* ent);
void nx_dir_close(dir_listing* dl);
// The current directory, ending in "/".
std::string nx_getcd();
