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
// The maker's site, NEXUM_SITE read at start-up (net/paths.cpp: site_of_environment).
extern const std::string nexum_site_url;
std::string site_of_environment();
