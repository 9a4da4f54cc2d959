// net/net_state.h: all global state of the net client and updates.
#pragma once
#include <string>

// The HTTP proxy (set httpproxy...).
extern unsigned char nexum_httpproxy, nexum_httpproxyauth;
extern char httpproxyhost[499], httpproxyuser[499], httpproxypw[499];
extern int httpproxyport;
// Update checks (set update_query, update_prompt, update_interval: days between checks).
extern unsigned char update_query, update_prompt;
extern int update_interval;
// The maker's site, NEXUM_SITE read at start-up (net/paths.cpp: site_of_environment); tests
// point it at a server of their own.
extern std::string nexum_site_url;
std::string site_of_environment();
// The package installer: the current site (verified once thetoc holds its table of contents),
// where net install puts ado-tree files and where net get puts ancillary files (empty: the
// working directory), the flag of a running net, ado or news command, the Viewer's site history.
extern char fromdir[499];
extern unsigned char fromdirverified;
extern char adodir[499];
extern unsigned char user_set_adodir;
extern char otherdir[499];
extern unsigned char user_set_otherdir;
extern unsigned char isnetorado;
extern char fromdirstack[20][499];
extern int fromdirpos;
// The update command: its current site (empty: the maker's download site), where that site's
// marker file says the updates lie (ending in "/"), and whether the site was verified.
extern char update_fromdir[128];
extern char directed_fromdir[128];
extern unsigned char from_is_verified;
// The bounds of a download by file kind (http.cpp): a file larger than its row allows, or not
// complete within its row's time, ends the transfer whatever the per-read time-outs say. A URL's
// last name picks the row by its suffix (".ado") or as a whole ("update"); the last row, with
// no names, holds every other file. Tests lower a row for a moment.
struct download_kind {
    const char* what;        // the kind as messages name it
    const char* names;       // suffixes and whole names, blank-separated
    long long max_bytes;
    int max_seconds;
};
extern download_kind download_kinds[];
extern const int n_download_kinds;
