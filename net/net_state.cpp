// net/net_state.cpp: definitions of the net client's globals.
#include "net/net_state.h"

unsigned char nexum_httpproxy = 0, nexum_httpproxyauth = 0;
char httpproxyhost[499] = "", httpproxyuser[499] = "", httpproxypw[499] = "";
int httpproxyport = 8080;
unsigned char update_query = 1, update_prompt = 1;
int update_interval = 7;
const std::string nexum_site_url = site_of_environment();
