// gui/files.h: file names and folders of the windowed programs. Names are taken as users type
// them (relative, "~" or "~user", slashes, old colon paths, backslashes) and turned into POSIX
// paths before the system sees them. Path buffers hold 498 bytes.
#pragma once

#include <cstdint>
#include <string>

constexpr int mac_pathlen = 498;

// The installation folder with a trailing slash; 0, or 1 when it is shorter than 2 characters.
int mac_get_nexum_dir(char* dst);
// The user's folder of a kind ("asup" application support, "docs" documents, "pref"
// preferences) with a trailing slash; the home folder written as "~" when tilde is set. 1 when
// the system does not know it (dst untouched).
int mac_find_folder_of_type(char* dst, const char* type, int tilde);
// The program's folder in the application-support folder ("~" form), made when missing.
int mac_get_sysdir(char* dst);
// The working directory with a trailing slash (dst unchanged when it cannot be had).
void get_apple_cd(char* dst);
int set_apple_cd(const char* name);
void hfs2posix(const char* src, char* dst);
// A leading "~" or "~user" of path expanded in place (mac_pathlen bytes); left as written when
// the home or the user is unknown.
void expand_tilde(char* path);
int ispathadir(char* path);
void nexum2applefn(const char* src, char* dst);
void nexum2fullpath(const char* src, char* dst);
int macopen(const char* name, int flags);
int macopen3(const char* name, int flags, unsigned mode);
int apple_erase(const char* name);
int ismacsep(int ch);
void get_username(char* dst);
// Starts the program at path again (a regular executable file only, without a shell); 1 or 0.
int cocoa_open_application(const char* path);
