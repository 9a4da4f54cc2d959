// net/netcmd.cpp: the net command: the current download site, going to sites, describing
// packages, the settings, and its Viewer forms (net pages, the site history, remote help).
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/interp/macros.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "net/net_state.h"
#include "net/pkg.h"

bool in_viewer() { return !isasterm(); }

void rclink(int rc)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "{search r(%d):r(%d);}\n", rc, rc);
    newline();
    spoutvml(buf);
    spoutdiv(2);
}

void backlink() { spoutvml("({back:click here to return to the previous screen})\n"); }

void set_default_adodir()
{
    if (!user_set_adodir || !adodir[0]) {
        char p[512] = "PLUS";
        mapdirname(p);
        std::snprintf(adodir, sizeof adodir, "%s", p);
    }
}

int fnamecpy(char* out, const char* given)
{
    std::string text = given;
    const char* token = unquote_location(text.data());
    const size_t n = std::strlen(token);
    if (n >= 1 && n <= 498) {
        std::memcpy(out, token, n + 1);
        return 0;
    }
    if (!isnetorado) return error(198);
    std::string shown = n == 0 ? std::string("<nothing>") : std::string(token, 19) + "..." + (token + n - 15);
    return errline(198, {"The file or URL specified, ", shown.c_str(), ", is invalid"});
}

int mypathsplit(const char* path, char* dir, char* name)
{
    char d[1100], f[1100];
    pathsplit(path, d, f);
    if (std::strlen(f) > 79) return errline(198, {f, ": filename too long"});
    std::strcpy(dir, d);
    std::strcpy(name, f);
    return 0;
}

namespace {

// The words a site text may begin with: CD and DISKETTE, NEXUM (the maker's site), the system
// directories; then a leading "~". 0 or a code.
int site_words(char* text)
{
    if (int rc = subcd(text, 1)) return rc;
    if (int rc = subdiskette(text, 1)) return rc;
    subnexum(text);
    // Only a system word is replaced: other texts keep their form (no separator added).
    char mapped[512];
    std::snprintf(mapped, sizeof mapped, "%s", text);
    mapdirname(mapped);
    const size_t n = std::strlen(text);
    if (!(std::strncmp(mapped, text, n) == 0 && (mapped[n] == '\0' || std::strcmp(mapped + n, "/") == 0)))
        std::snprintf(text, 512, "%s", mapped);
    fixdirectoryorurl(text);
    return 0;
}

void not_a_site(const char* s, bool url)
{
    outlev_guard lev(outlev_error);
    hilite_plain(s);
    spout21(" either");
    newline();
    if (url) {
        spout21("  1)  is not a valid URL, or");
        newline();
        spout21("  2)  could not be contacted, or");
        newline();
        spout21("  3)  is not a Nexum download site (has no nexum.toc file).");
        newline();
    } else {
        spout21("  1)  does not exist or");
        newline();
        spout21("  2)  is not a Nexum download directory (has no nexum.toc file).");
        newline();
    }
    if (fromdirverified) {
        newline();
        spout21("current site is still ");
        spout21(fromdir);
        newline();
    }
}

// Nothing may follow the last argument.
int at_end() { return gettok(prsefls)[0] ? error(198) : 0; }

int nxnet_setfrom()
{
    char s[512];
    if (int rc = fnamecpy(s, gettok(prsefls))) return rc;
    if (int rc = at_end()) return rc;
    return setfromdir(s, 1);
}

int nxnet_cd_u(const char* token)
{
    char d[512];
    if (int rc = fnamecpy(d, token)) return rc;
    if (int rc = site_words(d)) return rc;
    if (!d[0]) return error(198);
    char target[1100];
    if (pathisabs(d)) {
        std::snprintf(target, sizeof target, "%s", d);
    } else if (!fromdir[0]) {
        return errline(198, {"from not yet set"});
    } else if (d[0] == '.') {
        std::string t = d;
        if (t.size() > 1 && (t.back() == '/' || t.back() == '\\')) t.pop_back();
        if (t == ".") {
            fromdirverified = 0;
            std::snprintf(target, sizeof target, "%s", fromdir);
        } else if (t == "..") {
            char dir[1100];
            pathsplit(fromdir, dir, nullptr);
            std::snprintf(target, sizeof target, "%s", dir);
        } else {
            return error(198);
        }
    } else {
        pathjoin(target, fromdir, d);
    }
    if (std::strlen(target) > 498) return error(198);
    return setfromdir(target, 1);
}

int nxnet_cd()
{
    std::string tok = gettok(prsefls);
    if (tok.empty()) return error(198);
    if (int rc = at_end()) return rc;
    return nxnet_cd_u(tok.c_str());
}

int nxnet_link()
{
    char name[499];
    if (int rc = subnamecpy(name, gettok(prsefls))) return rc;
    if (int rc = at_end()) return rc;
    if (!fromdirverified) setfromdir(fromdir, 0);
    int found = -1;
    if (fromdirverified)
        for (int i = 0; i < thetoc.n && found < 0; ++i)
            if (thetoc.kind[i] == 2 && std::strcmp(thetoc.link[i], name) == 0) found = i;
    if (found < 0) return errline(111, {name, " not found"});
    char target[1100];
    if (pathisabs(thetoc.name[found])) std::snprintf(target, sizeof target, "%s", thetoc.name[found]);
    else pathjoin(target, fromdir, thetoc.name[found]);
    if (std::strlen(target) > 498) return error(198);
    return setfromdir(target, 1);
}

// Makes site current and displays its package name in full, with how to install it.
int describe_from(const char* site, const char* name)
{
    if (int rc = setfromdir(site, 0)) return rc;
    auto r = std::make_unique<package_record>();
    if (int rc = loadpkgfile(fromdir, name, r.get())) return rc;
    return listpkg(r.get(), 1 | 4);
}

int nxnet_desc()
{
    std::string tok = gettok(prsefls);
    char site[1100] = "", name[499];
    const bool path = !tok.empty() && pathisabs(tok[0] == '"' ? tok.c_str() + 1 : tok.c_str());
    if (path) {
        char p[512];
        if (int rc = fnamecpy(p, tok.c_str())) return rc;
        if (int rc = mypathsplit(p, site, name)) return rc;
    } else if (int rc = subnamecpy(name, tok.c_str())) {
        return rc;
    }
    int rc = readoptions();
    if (rc) return rc < 0 ? error(198) : rc;
    char from[499] = "";
    if (!path) findargasis("from", 2, from, sizeof from);
    if ((rc = chkopt())) return rc;
    suffixfilename(name, ".pkg");
    if (!path) std::snprintf(site, sizeof site, "%s", from[0] ? from : fromdir);
    return describe_from(site, name);
}

int nxnet_nxb(bool journal)
{
    char base[499] = "";
    macuseshort(journal ? "S_NJ" : "S_NXB", base, 432);
    std::string b = base[0] ? base : std::string(nexum_site()) + (journal ? "nj/" : "nxb/");
    std::string number = gettok(prsefls);
    for (char& c : number) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto whole = [](const std::string& s) {
        if (s.empty() || s.size() > 9) return false;
        for (char c : s)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        return true;
    };
    char dirname[64];
    if (journal) {
        if (number.compare(0, 2, "nj") == 0) number.erase(0, 2);
        const size_t dash = number.find('-');
        if (dash == std::string::npos || !whole(number.substr(0, dash)) || !whole(number.substr(dash + 1)))
            return error(198);
        std::snprintf(dirname, sizeof dirname, "nj%d-%d", std::atoi(number.substr(0, dash).c_str()),
                      std::atoi(number.substr(dash + 1).c_str()));
    } else {
        if (number.compare(0, 3, "nxb") == 0) number.erase(0, 3);
        if (!number.empty() && number[0] == '-') number.erase(0, 1);
        if (!whole(number)) return error(198);
        std::snprintf(dirname, sizeof dirname, "nxb%d", std::atoi(number.c_str()));
    }
    char dir[1100];
    pathjoin(dir, b.c_str(), dirname);
    if (std::strlen(dir) > 498) return error(198);
    std::string pkg = gettok(prsefls);
    if (pkg.empty()) return setfromdir(dir, 1);
    char name[499];
    if (int rc = subnamecpy(name, pkg.c_str())) return rc;
    if (int rc = at_end()) return rc;
    for (char* p = name; *p; ++p)
        if (*p == '.') *p = '_';
    std::strcat(name, ".pkg");
    return describe_from(dir, name);
}

int nxnet_query()
{
    set_default_adodir();
    spout21("from    ");
    hilite_plain(fromdir);
    newline();
    spout21("ado     ");
    hilite_plain(adodir);
    newline();
    spout21("other   ");
    if (otherdir[0]) hilite_plain(otherdir);
    else spout21("(current directory)");
    newline();
    return 0;
}

int nxnet_set_u(bool ado)
{
    char* dest = ado ? adodir : otherdir;
    unsigned char& user = ado ? user_set_adodir : user_set_otherdir;
    const char* t = gettok(prsefls);
    if (!t[0]) {
        dest[0] = '\0';
        user = 0;
        return 0;
    }
    char d[512];
    if (int rc = fnamecpy(d, t)) return rc;
    if (int rc = at_end()) return rc;
    if (int rc = site_words(d)) return rc;
    if (int rc = dirwriteable(d, 1)) return rc;
    std::snprintf(dest, 499, "%.498s", d);
    user = 1;
    return 0;
}

int nxnet_set()
{
    const std::string w = gettok(prsestd);
    if (w == "from") return nxnet_setfrom();
    if (w == "ado") return nxnet_set_u(true);
    if (w == "other") return nxnet_set_u(false);
    return error(198);
}

}  // namespace

int setfromdir(const char* site, int list)
{
    if (!(std::strcmp(site, fromdir) == 0 && fromdirverified)) {
        char s[512];
        if (int rc = fnamecpy(s, site)) return rc;
        if (int rc = site_words(s)) return rc;
        if (!pathisabs(s)) return errline(198, {s, " is not an absolute path or a URL"});
        if (!(fromdirverified && std::strcmp(fromdir, s) == 0)) {
            char url[1100], tmp[fnlen];
            pathjoin(url, s, "nexum.toc");
            mktmpfn(tmp);
            if (int rc = nx_usercopyfile(url, tmp, 0)) {
                fe_remove(tmp);
                // A Break says nothing of the site.
                if (rc != 1) not_a_site(s, pathisurl(s) != 0);
                return rc;
            }
            nxsio_stream st;
            if (nxsio_open(&st, tmp, 1, 0)) {
                fe_remove(tmp);
                return 9610;
            }
            fromdirverified = 0;
            const int rc = loadtocfile_u(&thetoc, &st);
            nxsio_close(&st);
            fe_remove(tmp);
            if (rc) return rc;
            if (thetoc.off) return errline(696, {s, " is temporarily unavailable"});
            std::snprintf(fromdir, sizeof fromdir, "%.498s", s);
            fromdirverified = 1;
        }
    }
    return list ? listtoc(&thetoc) : 0;
}

int nxnet_u(int fresh, int* news, const char* request)
{
    const std::string w = gettok(prsestd);
    if (news) *news = 0;
    if (w.empty()) return setfromdir(fromdir, 1);
    if (w == "cd") {
        if (request) fromdirverified = 0;
        return nxnet_cd();
    }
    if (cmdcmp(w.c_str(), "describe", 1)) return nxnet_desc();
    if (w == "nxb" || w == "NXB") return nxnet_nxb(false);
    if (w == "nj" || w == "NJ") return nxnet_nxb(true);
    if (w == "from") {
        if (request) fromdirverified = 0;
        return nxnet_setfrom();
    }
    if (w == "get" || cmdcmp(w.c_str(), "install", 3)) return nxnet_get(w != "get", fresh);
    if (w == "uninstall") {
        ungettok();
        return nxado_u(3, fresh);
    }
    if (w == "link") return nxnet_link();
    if (cmdcmp(w.c_str(), "query", 1)) return nxnet_query();
    if (w == "set") return nxnet_set();
    if (w == "clear") {
        net_forget_host();
        return 0;
    }
    if (w == "news") {
        if (news) *news = 1;
        return nxnews_u();
    }
    if (cmdcmp(w.c_str(), "search", 3)) return netsearchcmd();
    return request ? 198 : error(198);
}

int nxnet()
{
    outlev_guard lev(outlev_result);
    isnetorado = 1;
    const int saved = tmpfctr;
    const int rc = nxnet_u(1, nullptr, nullptr);
    rmtmpfn(saved);
    isnetorado = 0;
    return rc;
}

int nxwnet(const char* text, int flag)
{
    outlev_guard lev(outlev_result);
    isnetorado = 1;
    std::string line = text;
    int news = 0, rc;
    {
        tok_borrow borrow;
        settok(line.data());
        const int saved = tmpfctr;
        cmdinit();
        c_outlev = outlev_result;
        rc = nxnet_u(flag, &news, text);
        cmdinit();
        c_outlev = outlev_result;
        rmtmpfn(saved);
    }
    if (rc) rclink(rc);
    if (!news) backlink();
    if (fromdirverified) {
        if (fromdirpos < 0 || std::strcmp(fromdirstack[fromdirpos], fromdir) != 0) {
            fromdirpos = fromdirpos + 1 >= 20 ? 0 : fromdirpos + 1;
            std::snprintf(fromdirstack[fromdirpos], sizeof fromdirstack[0], "%s", fromdir);
        }
    }
    isnetorado = 0;
    return fromdirpos + 2;
}

void nxwreset(int h)
{
    if (h <= 1 || h == fromdirpos + 2 || h - 2 >= 20) return;
    fromdirpos = h - 2;
    if (std::strcmp(fromdirstack[fromdirpos], fromdir) != 0) {
        std::snprintf(fromdir, sizeof fromdir, "%s", fromdirstack[fromdirpos]);
        fromdirverified = 0;
    }
}

namespace {

int open_remote(const char* url, nxsio_stream* s, char* tmp)
{
    mktmpfn(tmp);
    if (int rc = nx_usercopyfile(url, tmp, 0)) return rc;
    return nxsio_open(s, tmp, 1, 0) ? 601 : 0;
}

int nxwnethelp_u(const char* text)
{
    newline();
    spoutdiv(2);
    hilite(2, "display remote help file");
    newline();
    spoutdiv(2);
    newline();
    char url[512];
    std::string tok;
    {
        tok_borrow borrow;
        std::string line = text;
        settok(line.data());
        tok = gettok(prsefls);
    }
    if (int rc = fnamecpy(url, tok.c_str())) return rc;
    nxsio_stream s;
    char tmp[fnlen];
    if (int rc = open_remote(url, &s, tmp)) return rc;
    std::string shown = url;
    char first[1024];
    int got = nxsio_get(&s, first, sizeof first);
    bool skipfirst = got <= 0;
    if (got > 0 && first[0] == '.' && first[1] == 'h' && first[2] == ' ') {
        nxsio_close(&s);
        char dir[1100], suffix[504], target[1100];
        pathsplit(url, dir, nullptr);
        pathgetsuffix(suffix, url, 12);
        std::string ref = std::string(first + 3) + suffix;
        pathjoin(target, dir, ref.c_str());
        spout21(url);
        spout21(" redirects to ");
        spout21(target);
        newline();
        newline();
        shown = target;
        if (int rc = open_remote(target, &s, tmp)) return rc;
        skipfirst = true;
    }
    spoutvml("{p 0 7}Note:  Some links below may not work because you have not yet chosen to install this "
             "package.{p_end}\n");
    newline();
    newline();
    hilite_plain(shown.c_str());
    spout21(":");
    newline();
    spoutvml("{n6hlp}\n");
    if (!skipfirst) {
        spoutvml(first);
        spoutvml("\n");
    }
    bool brk = false;
    char line[1024];
    while (nxsio_get(&s, line, sizeof line) > 0) {
        if (poll_break()) {
            brk = true;
            break;
        }
        spoutvml(line);
        spoutvml("\n");
    }
    nxsio_close(&s);
    fixtxt();
    if (!brk) {
        hilite(2, "(remote file ends)");
        newline();
    }
    spoutdiv(2);
    return brk ? 1 : 0;
}

}  // namespace

int nxwnethelp(const char* text)
{
    outlev_guard lev(outlev_result);
    isnetorado = 1;
    const int saved = tmpfctr;
    int rc;
    {
        remote_links remote;
        cmdinit();
        c_outlev = outlev_result;
        rc = nxwnethelp_u(text);
    }
    rmtmpfn(saved);
    if (rc) rclink(rc);
    backlink();
    isnetorado = 0;
    return rc;
}
