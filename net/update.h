// net/update.h: the update command's sites, dates and contents files, shared inside net/
// (and by its fuzz target).
#pragma once
#include <string>

#include "net/net.h"
#include "net/net_state.h"

// The platform this build updates.
inline constexpr const char* platform_class = "mac64.osx";
inline constexpr const char* platform_genclass = "MACINTEL64";
inline constexpr const char* platform_appname = "Nexum64";
inline constexpr const char* build_date = "10 Jun 2010";

// The update command's current site and its update location are in net_state.h.
std::string update_site();
std::string official_update_location();
std::string site_join(const std::string& dir, const std::string& file);

// Tabs become blanks, the text ends at the first CR or LF, surrounding blanks go.
void cleanbuf(char* text);
// The next blank-delimited word (at most 127 characters kept); null when none is left.
const char* getshortlentok(std::string& out, const char* text);
// The date at the start of line ("10 Jun 2010" or "10jun2010"); the position behind it.
const char* extractdate(std::string& out, const char* line);
// The date's day number from 1 Jan 1960; 0 when the text is no date ("(none)").
int mapdate(const char* text);

int invalid_update_site(const char* name, int disk, int quiet);   // 610
int certificate_fail(int reason, const char* name, int quiet);    // 610
// The location of this release's updates from a marker file: 0, 610 or 696.
int loadupdatefile(nxsio_stream* s, std::string& location, const char* site, int web, int quiet);
// A site or directory text into out (128 bytes): URL (when allowed) or an absolute path; 0 or 198.
int cpdirname(char* out, const char* text, int allowurl);
int apply_site_words(char* text);   // CD, DISKETTE and NEXUM; 0 or a code
// Verifies the site and makes it current: 0, 198, 610, 696, 9610 or the copy's code.
int setfrom(const char* site, int quiet);

std::string get_local_adodate();                      // UPDATES/update, else BASE/update
std::string date_in_dir(const std::string& dir);      // DIR/update
std::string get_local_utilitiesdate(const char* dir);
std::string get_source_adodate();                     // these three also remember the date
std::string get_source_execdate(const char* cls);
std::string get_source_utilitiesdate(const char* cls);

// The next entry of a contents file newer than localdate and meant for this platform: 0 with
// the file's path on the site and the installed file name, 1 at the end.
int get_fn_from_contents(nxsio_stream* s, std::string& name, std::string& display, int localdate, int url);
std::string resuffixfilename(const std::string& name, const std::string& suffix);
std::string letterval(const std::string& name, int lettered);
std::string makefullname(const std::string& dir, const std::string& name, int lettered);
