// engine/files/files_internal.h: helpers shared by the files of this folder only.
#pragma once
#include <cstddef>

// Opens a URL through a temporary web copy (flags as nx_open); descriptor or minus a code.
int web_open(const char* url, int flags);
// nx_open2 whose new file is never wider than the permission bits of limit.
int nx_open2_within(const char* name, int flags, unsigned limit);
// True when path names a file directly inside the private temporary folder.
bool intmpdir(const char* path);
