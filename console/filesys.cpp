// console/filesys.cpp: file names and the working directory for the console front end.
// Paths are POSIX already, so names pass through unchanged.
#include <cstdio>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <unistd.h>

#include "engine/base/frontend.h"
#include "engine/files/files.h"

void fe_path_of(const char* name, char* path)
{
    if (path == name) return;
    std::strncpy(path, name, fnlen - 1);
    path[fnlen - 1] = '\0';
}

int fe_open(const char* name, int oflags) { return fe_open_mode(name, oflags, 0); }

// The name is the path: it goes to the system whole, never cut to a buffer (a cut names
// another file).
int fe_open_mode(const char* name, int oflags, unsigned mode) { return ::open(name, oflags | O_CLOEXEC, mode); }

int fe_remove(const char* name) { return ::unlink(name); }

int fe_set_cwd(const char* dir)
{
    char path[fnlen];
    std::strncpy(path, dir, fnlen - 1);
    path[fnlen - 1] = '\0';
    prochome(path, 1);
    return ::chdir(path) == 0 ? 0 : 1;
}

void fe_get_cwd(char* buf)
{
    char path[4096];
    if (!::getcwd(path, sizeof path - 1)) {
        std::strcpy(buf, "/");
        return;
    }
    std::strncpy(buf, path, fnlen - 1);
    buf[fnlen - 1] = '\0';
}

// The console has no status field, progress bar or title bar: what a download puts there is
// kept only so that it reads back as set.
namespace {
std::string status_text;
}
void drawstatus(const char* text) { status_text = text ? text : ""; }
void getcurstat(char* out, int size)
{
    if (size > 0) std::snprintf(out, static_cast<size_t>(size), "%s", status_text.c_str());
}
void show_progress(int) {}
void set_progress_value(int) {}
void hide_progress() {}
void update_datafile_name(const char*) {}
