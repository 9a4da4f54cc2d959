// net/net_state.cpp: definitions of the net client's globals.
#include "net/net_state.h"

#include <cstdio>

#include "net/pkg.h"

unsigned char nexum_httpproxy = 0, nexum_httpproxyauth = 0;
char httpproxyhost[499] = "", httpproxyuser[499] = "", httpproxypw[499] = "";
int httpproxyport = 8080;
unsigned char update_query = 1, update_prompt = 1;
int update_interval = 7;
std::string nexum_site_url = site_of_environment();
char fromdir[499] = "";
unsigned char fromdirverified = 0;
char adodir[499] = "";
unsigned char user_set_adodir = 0;
char otherdir[499] = "";
unsigned char user_set_otherdir = 0;
unsigned char isnetorado = 0;
char fromdirstack[20][499] = {};
int fromdirpos = -1;
toc_table thetoc;

namespace {
// The current site starts as the maker's download site, unverified.
[[maybe_unused]] const int fromdir_set = std::snprintf(fromdir, sizeof fromdir, "%s", nexum_site_url.c_str());
}  // namespace

char update_fromdir[128] = "";
char directed_fromdir[128] = "";
unsigned char from_is_verified = 0;
