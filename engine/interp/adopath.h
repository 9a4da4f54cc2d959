// engine/interp/adopath.h: the system directories and the ado path, and the searches along it
// that autoload, which, help, search, the plug-in loader and the installer use.
#pragma once

// The words NEXUM, UPDATES, BASE, SITE, PLUS (also NXBPLUS), PERSONAL and OLDPLACE name the
// system directories (sysdir_* of engine/interp/interp_state.h). The ado path is the global
// S_ADO, entries separated by ";", an entry in "..." or `"..."' kept whole.
// A path buffer of 512 bytes holding exactly a word becomes its directory; any other non-empty
// text gets a "/" unless it ends with a separator (only "/" counts for a URL). Returns path.
char* mapdirname(char* path);
// The next entry of the ado-path text rest into entry (512 bytes), quotes removed; the position
// behind it, or null at the end, at a missing closing quote or for an entry longer than
// 464 - L characters (L: the length of the suffix the search appends).
const char* extr(const char* rest, int L, char* entry);
// 1 with the path (512 bytes) of the n-th (from 1) name.suffix (name alone for a null or empty
// suffix) along the ado path, in each entry E probing E/F, then E/S/F (S: the letter
// subdirectory of F); else 0.
int srchado(const char* name, const char* suffix, int n, char* out);
// The same with two alternatives per place: name.suffix1, else name.suffix2.
int srchado2(const char* name, const char* suffix1, const char* suffix2, int n, char* out);
// The first name.suffix along the ado path with its entries as written (system words are not
// mapped); 1 with the path in filesp, else 0. The plug-in loader then tries srchado.
int srchplugin(const char* name, const char* suffix);
// Probes that print nothing: readable file (not a directory), writable file, listable directory.
// realfileexists and realfileerase are declared with the file layer (engine/files/files.h).
int realfilenotro(const char* path);
int realdirexists(const char* path);

// The letter subdirectory of a file name along the ado path: "style" for a .style file, else the
// name's first character.
void pathgetadosubdir(const char* name, char* dest);

int nxsysdir();   // the sysdir command
