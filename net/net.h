// net/net.h: Net client and updates: the package installer, HTTP client and update command.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- ado path ---------------------------------------------------------------------------------
// 1 with the path of the n-th file name.suffix found along the ado path in out, else 0.
int srchado(const char* name, const char* suffix, int n, char* out);
// The same with two file names: in each directory name.suffix1, then name.suffix2, then the
// two in its letter subdirectory; 1 and the path of the n-th hit, else 0.
int srchado2(const char* name, const char* suffix1, const char* suffix2, int n, char* out);
// Replaces a system-directory word (NEXUM, UPDATES, BASE, SITE, PLUS, NXBPLUS, PERSONAL,
// OLDPLACE) in path (499 bytes) by its directory; otherwise makes the path end with "/".
void mapdirname(char* path);
// The letter subdirectory of the ado tree that holds the file name.
void pathgetadosubdir(const char* name, char* dest);
// The bytes after the last separator (slash, colon or backslash), or the whole path.
const char* pathbasename(const char* path);
// out = dir and file joined with one separator, leading "../" of file resolved against dir;
// out holds at least strlen(dir) + strlen(file) + 2 bytes.
char* pathjoin(char* out, const char* dir, const char* file);

// ---- web search and Viewer pages ------------------------------------------------------------
// Searches the web index for the keywords (words separated by sep) at site (null: the default
// site) in the scope letters; writes the listing as VEML into the current output. 0 or a code.
int netsearch(const char* keywords, const char* sep, const char* site, const char* scope);
// The Viewer's net page for text; a positive result is the request's result.
int nxwnet(const char* text, int flag);

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int nxado();                            // ado
int cksum();                            // checksum
int nxnet();                            // net
int nxnews();                           // news
int nxsysdir();                         // sysdir
int nxupdate();                         // update
