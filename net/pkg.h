// net/pkg.h: the package installer inside net/: the site table of contents, package records,
// the tracking file of installed packages and the pieces the net, ado and news commands share.
#pragma once
#include <cstdint>

#include "net/net.h"

// ---- site table of contents (toc.cpp) -------------------------------------------------------------
struct toc_table {
    int32_t version = 1;
    int32_t used = 0;
    int32_t n = 0;     // t, p and l entries
    int32_t nd = 0;    // d lines
    const char* desc[50] = {};
    const char* name[150] = {};   // NAME, or TARGET of a link
    const char* text[150] = {};
    const char* link[150] = {};   // LINKNAME of l entries
    unsigned char kind[150] = {}; // 0 directory, 1 package, 2 link
    char pool[9800] = {};
    unsigned char off = 0;
};
extern toc_table thetoc;   // the current site's (net_state.cpp)

const char* addtotocbuf(toc_table* t, const char* text);
int loadtocfile_u(toc_table* t, nxsio_stream* s);   // 0, 610 or 692
int netsetver(const char* line);
int listtoc(const toc_table* t);
// The refusal of a file format version above 3 (nexum.toc and package files), before 610.
void toc_refuse_version(int v);
void pkg_refuse_version(int v);

// ---- markup of texts from a site ------------------------------------------------------------------
// Version 1 is the old help markup, 2 and 3 VEML. Each switch sends its mode line at a line start.
void myspoutsetver(int version);
void myspoutcmdlnk(int version, const char* cmd, const char* args, const char* text);
void myspouthelptext(int version, const char* topic, const char* text);
void hilite(int version, const char* text);          // markup text highlighted
void hilite_plain(const char* text);                  // our own text (a path) highlighted
void fixtxt();                                        // back to VEML at a line start
// Command links in text from a download site run as remote links while one of these lives.
struct remote_links {
    remote_links();
    ~remote_links();
    remote_links(const remote_links&) = delete;
    remote_links& operator=(const remote_links&) = delete;
};

// ---- package records (pkg.cpp) ----------------------------------------------------------------------
struct package_record {
    int32_t version = 1;
    int32_t index = 0;
    int32_t uid = -1;
    int32_t used = 0;
    int32_t nfiles = 0;
    int32_t ndesc = 0;
    const char* source = "";
    const char* name = "";
    const char* file[100] = {};
    const char* srcname[100] = {};
    unsigned char place[100] = {};
    const char* desc[100] = {};
    int32_t status[100] = {};
    char date[12] = {};
    char pool[8400] = {};
    package_record() = default;
    package_record(const package_record&) = delete;
    package_record& operator=(const package_record&) = delete;
};
void pkg_clear(package_record* r);
void pkg_copy(package_record* to, const package_record* from);   // pointers moved to to's pool
const char* addtopkgbuf(package_record* r, const char* text);
int loadpkgfile_u(package_record* r, nxsio_stream* s, int trk);
int lpf_f(package_record* r, const char* rest, char letter, int trk);
int lpf_g(package_record* r, const char* rest, char letter);
int lpf_h(package_record* r, const char* rest);
int loadpkgfile(const char* site, const char* name, package_record* r);
void editpkg(package_record* r, int keepado, int keepanc);
void count_filetypes(int* nanc, int* nado, const package_record* r);
int listpkg(const package_record* r, int flags);
void displaypkgname(int version, const char* name);
void suffixfilename(char* name, const char* suffix);   // name holds 499 bytes
int subnamecpy(char* out, const char* token);          // 0 or 198; out holds 80 bytes
void today_stamp(char* date);                           // 12 bytes

// ---- tracking file (trk.cpp) -----------------------------------------------------------------------
struct pkg_selector {
    int32_t index = -1;
    int32_t uid = -1;
    char name[80] = "";
    char source[499] = "";
};
int open_trkfile(nxsio_stream* s, const char* dir);
int createtrkfile(const char* path, int number);
int write_line(nxsio_stream* s, const char* text);
void writepkgdesc(nxsio_stream* s, const package_record* r, int letters);
int getcuruid(int* out, const char* dir);
int addtotrkcopy(const char* trk, const char* work, int* out);
int addtotrk(const char* dir, package_record* r);
int loadpkgfromtrkfile(package_record* r, const pkg_selector* sel, const char* dir);
int dir_trkfile(nxsio_stream* s, const pkg_selector* sel, int* count, const char* find, int describe);
int cmpfilestatus(const char* dir, const char* file, int index);
void setfilestatus(package_record* r, const char* dir);
int rmcomponents(package_record* r, const char* dir);
int parse_pkgid(pkg_selector* sel, int required);
int pkgmatch(const package_record* r, const pkg_selector* sel);
int strmatch(const char* a, const char* b);
int anypkgmatch(const package_record* r, const char* text);
int renamefile(const char* from, const char* to, int rmfirst, int verbose);
// Whether a stored tracking-file name is L/BASE with L the letter subdirectory of BASE.
bool trk_name_is_safe(const char* stored);

// ---- the net command (netcmd.cpp) -------------------------------------------------------------------
int fnamecpy(char* out, const char* token);   // 0 or 198; out holds 499 bytes
int setfromdir(const char* site, int list);
int mypathsplit(const char* path, char* dir, char* name);
int nxnet_u(int fresh, int* news, const char* request);
void set_default_adodir();
bool in_viewer();
void rclink(int rc);   // the Viewer's return-code link and a divider
void backlink();

// ---- installation, ado and news (install.cpp, ado.cpp) ----------------------------------------------
int nxnet_get(int install, int fresh);
int nxado_u(int form, int fresh);
int nxado_erase();
int nxnews_u();
