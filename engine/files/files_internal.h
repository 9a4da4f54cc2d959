// engine/files/files_internal.h: helpers shared by the files of this folder only.
#pragma once
#include <cstddef>
#include <string>
#include <sys/stat.h>

// Opens a URL through a temporary web copy (flags as nx_open); descriptor or minus a code.
int web_open(const char* url, int flags);
// nx_open2 whose new file is never wider than the permission bits of limit.
int nx_open2_within(const char* name, int flags, unsigned limit);
// True when path names a file directly inside the private temporary folder.
bool intmpdir(const char* path);
// True when path is a scratch name this process took with scratch_beside and may still write.
bool our_scratch_name(const char* path);
// True for a FIFO, a device or a socket: what a writer must never remove or rename over.
bool not_regular(const struct stat& st);

// The names rule of the readers that name variables after foreign text (insheet, odbc load,
// fdause, xmluse of a spreadsheet): the name itself when a new variable may have it (no
// reserved word, no storage type) and no variable but self has it; else fallback; else the
// first free v# (var# when clip). 0 with the name in out, or 9263. The caller gives the text
// as the variable's label when the name is not the text.
int foreign_varname(const std::string& name, const std::string& fallback, bool clip, int self, std::string& out);

// A reader whose file said its data are sorted by the sort list in memory checks the claim over
// the observations in memory, in one pass, once the data are in (xmluse, which cannot look as it
// reads): the list is cut to the keys that hold, with a note naming the claim.
void check_sort_claim();
