// net/rows.cpp: the rows this folder hands to the engine (engine/interp/subsystem.h): its
// command rows, each placed after the word it has always followed in its chain, and its settings.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/interp/settings.h"
#include "engine/interp/startup.h"
#include "engine/interp/subsystem.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "net/net.h"
#include "net/net_state.h"

namespace {

const builtin_placement commands[] = {
    {"about_dlg", {"ado", 3, h0<nxado>, 0, 0, 0}},
    {"char", {"checksum", 8, h0<cksum>, 0, 0, 0}},
    {"noisily", {"net", 3, h0<nxnet>, 0, 0, 0}},
    {"net", {"news", 4, h0<nxnews>, 0, 0, 0}},
    {"unzipfile", {"update", 6, h0<nxupdate>, 0, 0, 0}},
    {"continue", {"copy", 4, h0<nxcopyfile>, 0, 0, 0}},
    {"copy", {"cp", 2, h0<nxcopyfile>, 0, 600, 0}},
    {"memory", {"mkdir", 5, h0<nxmkdir>, 0, 0, 0}},
    {"rm", {"rmdir", 5, h0<nxrmdir>, 0, 0, 0}},
};

// ---- settings ----------------------------------------------------------------------------------

// No system-wide proxy store to ask on this platform.
int GetHTTPProxySetting(char* host, int, int* port)
{
    host[0] = '\0';
    *port = 0;
    return 0;
}

int s_proxytext(const setting_row& e)
{
    std::string v;
    if (int rc = setting_text(&v)) return rc;
    if (int rc = vereol(1)) return rc;
    std::snprintf(static_cast<char*>(e.var), 499, "%s", v.c_str());
    // The password is never written to the preferences (save_proxy).
    if (e.var == httpproxypw) textmarkup("({cmd:set httpproxypw} kept for this session only)\n");
    else setting_recorded(e.word);
    return 0;
}

int s_httpproxy(const setting_row&)
{
    unsigned char v = 0;
    if (int rc = onoffwrk(&v, 0)) return rc;
    if (v) {
        int init = httpproxyhost[0] == '\0';
        setting_option o[] = {{"init", 4, &init}};
        if (int rc = setting_options(o, 1)) return rc;
        char host[499];
        int port = 0;
        if (init && GetHTTPProxySetting(host, sizeof host, &port)) {
            std::snprintf(httpproxyhost, sizeof httpproxyhost, "%s", host);
            httpproxyport = port;
            textmarkup("(httpproxyhost and port obtained from operating system)\n");
        }
    } else {
        setting_consume_rest();
    }
    nexum_httpproxy = v;
    setting_recorded("httpproxy");
    return 0;
}

int s_httpproxyauth(const setting_row&)
{
    unsigned char v = 0;
    if (int rc = onoffwrk(&v, 1)) return rc;
    nexum_httpproxyauth = v;
    setting_recorded("httpproxyauth");
    return 0;
}

int s_update_flag(const setting_row& e)
{
    unsigned char v = 0;
    if (int rc = onoffwrk(&v, 0)) return rc;
    setting_consume_rest();
    *static_cast<unsigned char*>(e.var) = v;
    prefsavenint("set_w", e.key, v);
    return record_prefs();
}

int s_update_interval(const setting_row&)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    setting_consume_rest();
    if (int rc = chkrange("update_interval", v, 0, 100)) return rc;
    update_interval = v;
    prefsavenint("set_w", "update_interval", v);
    return record_prefs();
}

int v_pw(const setting_row&, std::string* s, double*) { return setting_string(s, httpproxypw[0] ? "*" : ""); }
int q_pw(const setting_row&, std::string* s, double*) { return setting_string(s, std::string(std::strlen(httpproxypw), '*')); }

using K = set_kind;
using V = var_kind;
using namespace setting_lines;

const setting_row settings[] = {
    {.word = "httpproxy", .minlen = 9, .kind = K::custom, .vk = V::flag, .var = &nexum_httpproxy, .setter = s_httpproxy,
     .query = {Q(sg_network, 4, nullptr, ql_rule)}, .clist = C(sg_network, 4)},
    {.word = "httpproxyhost", .kind = K::custom, .vk = V::text, .var = httpproxyhost, .setter = s_proxytext,
     .query = {Q(sg_network, 5, nullptr, ql_escape)}, .clist = C(sg_network, 5)},
    {.word = "httpproxyport", .kind = K::int_now, .vk = V::integer, .var = &httpproxyport, .lo = 1, .hi = 32000, .recorded = true,
     .query = {Q(sg_network, 6)}, .clist = C(sg_network, 6, "=", true)},
    {.word = "httpproxyauth", .minlen = 10, .kind = K::custom, .vk = V::flag, .var = &nexum_httpproxyauth,
     .setter = s_httpproxyauth, .query = {Q(sg_network, 7, nullptr, ql_rule)}, .clist = C(sg_network, 7)},
    {.word = "httpproxyuser", .kind = K::custom, .vk = V::text, .var = httpproxyuser, .setter = s_proxytext,
     .query = {Q(sg_network, 8, nullptr, ql_escape)}, .clist = C(sg_network, 8)},
    {.word = "httpproxypw", .kind = K::custom, .vk = V::text, .var = httpproxypw, .setter = s_proxytext, .value = v_pw,
     .query = {Q(sg_network, 9, nullptr, 0, "", q_pw)}, .clist = C(sg_network, 9)},
    {.word = "update_query", .kind = K::custom, .vk = V::flag, .var = &update_query, .key = "update_query", .loads = true,
     .setter = s_update_flag, .query = {Q(sg_update, 1), D(7, onoffnote)}, .clist = C(sg_update, 1)},
    {.word = "update_interval", .kind = K::custom, .vk = V::integer, .var = &update_interval, .key = "update_interval",
     .loads = true, .setter = s_update_interval, .query = {Q(sg_update, 2), D(8)}, .clist = C(sg_update, 2)},
    {.word = "update_prompt", .kind = K::custom, .vk = V::flag, .var = &update_prompt, .key = "update_prompt", .loads = true,
     .setter = s_update_flag, .query = {Q(sg_update, 3), D(9, onoffnote)}, .clist = C(sg_update, 3)},
};

// ---- the proxy in section "internet" of the preferences, as every front end keeps it ----------

unsigned char flag_of(const char* section, const char* key, unsigned char dflt)
{
    return static_cast<unsigned char>(prefgetnint(section, key, dflt) != 0);
}

void load_proxy()
{
    nexum_httpproxy = flag_of("internet", "usehttpproxy", nexum_httpproxy);
    prefget(prefH, "internet", "httpproxyhost", httpproxyhost, httpproxyhost, sizeof httpproxyhost);
    httpproxyport = prefgetnint("internet", "httpproxyport", httpproxyport);
    nexum_httpproxyauth = flag_of("internet", "usehttpproxyauth", nexum_httpproxyauth);
    prefget(prefH, "internet", "httpproxyuser", httpproxyuser, httpproxyuser, sizeof httpproxyuser);
    // A password stored by an earlier release is still read; this one never writes it.
    char scrambled[499];
    if (prefget(prefH, "internet", "httpproxy_pw", nullptr, scrambled, sizeof scrambled)) {
        std::string pw;
        if (pfdecrypt(&pw, scrambled) == 0) std::snprintf(httpproxypw, sizeof httpproxypw, "%s", pw.c_str());
    }
}

void save_proxy()
{
    prefsavenint("internet", "usehttpproxy", nexum_httpproxy);
    prefsave(prefH, "internet", "httpproxyhost", httpproxyhost);
    prefsavenint("internet", "httpproxyport", httpproxyport);
    prefsavenint("internet", "usehttpproxyauth", nexum_httpproxyauth);
    prefsave(prefH, "internet", "httpproxyuser", httpproxyuser);
    // The proxy password is kept for the session only: a scrambled copy on disk would be
    // readable by anyone who can read the file.
    prefdel(prefH, "internet", "httpproxy_pw");
}

// ---- start-up ------------------------------------------------------------------------------------

void update_notes(int* counter)
{
    if (need_update_swap())
        note(counter, "New executable previously downloaded; type -{nexum update swap}- to install");
    nxupdate_startup_query(counter);
}

void update_query_now() { nxupdate_startup_query(nullptr); }

const net_services services = {nxwnet,    nxwview,         nxwado,   nxwnethelp, nxwupdate,
                               netsearch, initwebdownload, syswebget, rcofwc,     verifycksum};

}  // namespace

const subsystem net_subsystem = {
    .name = "net",
    .commands = commands,
    .settings = settings,
    .hooks = {.notes = update_notes,
              .first_prompt = update_query_now,
              .frontend_load = load_proxy,
              .frontend_save = save_proxy},
    .net = &services,
};
