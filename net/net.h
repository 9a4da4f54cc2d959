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

// ---- paths (paths.cpp) --------------------------------------------------------------------------
// Separators: "/", ":" and "\" in local paths. A URL (files.h pathisurl) begins with protocol
// characters (letters, digits, "-") and "://". Outputs are caller buffers of 504 bytes.
int isprotocolchar(int c);
int pathisabs(const char* path);                 // a URL, or a separator first
void changesepchar(char* text, char c);          // every separator becomes c, in place
const char* pathbasename(const char* path);      // behind the last separator, or the whole path
// The suffix (its "." included) among the last n - 1 bytes, "" when a separator comes first,
// when there is none, or when the path is shorter than 2 bytes; a first-byte "." never counts.
void pathgetsuffix(char* out, const char* path, int n);
char* pathrmsuffix(char* path);                  // cuts the suffix off in place
void pathgetadosubdir(const char* name, char* dest);   // "style", or the first character
int pathnexumsuffix(const char* path);           // the system's own file kinds
int pathasciisuffix(const char* path);           // text file kinds
void pathsplit(const char* path, char* dir, char* file);
char* pathjoin(char* out, const char* dir, const char* file);   // out holds both lengths + 2
void fixdirectoryorurl(char* path);              // a leading "~" expanded in place

// ---- web search and Viewer pages ------------------------------------------------------------
// Searches the web index for the keywords (words separated by sep) at site (null: the default
// site) in the scope letters; writes the listing as VEML into the current output. 0 or a code.
int netsearch(const char* keywords, const char* sep, const char* site, const char* scope);
// The Viewer's net page for text; a positive result is the request's result.
int nxwnet(const char* text, int flag);
// The Viewer's page of a file or URL: "file [, asis veml help adopath]". The Break flag, or a
// code after the request was shown.
int nxwview(const char* text);

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int nxado();                            // ado
int cksum();                            // checksum
int nxnet();                            // net
int nxnews();                           // news
int nxsysdir();                         // sysdir
int nxupdate();                         // update
