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

download_kind download_kinds[] = {
    {"site and package descriptions", ".toc .pkg .trk .sum .upd update contents", 1LL << 20, 10 * 60},
    {"program files and help", ".ado .do .class .dlg .idlg .mnu .lumo .scheme .style .key .maint .hlp .nxhlp .ihlp "
                               ".tut .veml .cgi",
     16LL << 20, 30 * 60},
    {"compiled code and pictures", ".llib .lo .mo .plugin .png .pngb", 256LL << 20, 60 * 60},
    {"archives", ".zip .tgz .gz .tar", 2LL << 30, 4 * 60 * 60},
    {"other files", "", 8LL << 30, 4 * 60 * 60},
};
const int n_download_kinds = sizeof download_kinds / sizeof download_kinds[0];
