// net/ado.cpp: the ado command (list, describe and uninstall installed packages), its Viewer
// form, and the news command.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "net/net_state.h"
#include "net/pkg.h"

namespace {

void banner(const char* title)
{
    newline();
    spoutdiv(2);
    hilite(2, title);
    newline();
    spoutdiv(2);
}

// The from() directory or PLUS, system words mapped and "~" expanded.
void trk_dir(char* dir, const char* from)
{
    std::string given = from;
    std::snprintf(dir, 512, "%s", from[0] ? unquote_location(given.data()) : "PLUS");
    mapdirname(dir);
    fixdirectoryorurl(dir);
}

int nxado_descdir(int describe)
{
    const bool viewer = in_viewer();
    if (viewer && !describe) banner("directory of installed user-written packages");
    pkg_selector sel;
    if (int rc = parse_pkgid(&sel, 0)) return rc;
    int rc = readoptions();
    if (rc) return rc < 0 ? error(198) : rc;
    char find[80] = "", from[499] = "";
    findargasis("find", 1, find, sizeof find);
    findargasis("from", 2, from, sizeof from);
    if ((rc = chkopt())) return rc;
    std::string f = find;
    if (!f.empty() && f[0] == '"' && f.size() >= 2 && f.back() == '"') f = f.substr(1, f.size() - 2);
    for (char& c : f) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!f.empty() && viewer) {
        spout21("all packages containing \"");
        spout21(f.c_str());
        spout21("\":");
        newline();
    }
    char dir[512];
    trk_dir(dir, from);
    int count = 0;
    nxsio_stream s;
    if (open_trkfile(&s, dir) == 0) {
        rc = dir_trkfile(&s, &sel, &count, f.c_str(), describe);
        nxsio_close(&s);
        if (rc) return rc;
    }
    if (!viewer || count > 0) return 0;
    if (describe) {
        banner("describe installed package(s)");
        newline();
        if (sel.name[0]) {
            const std::string t = "the package {hilite:" + vml_escape(sel.name) + "} is not or is no longer installed\n";
            spoutvml(t.c_str());
        } else if (sel.index == -1 && sel.uid == -1) {
            spout21("(none)");
            newline();
        } else {
            spout21("this page previously contained a description of a package that");
            newline();
            spout21("you recently uninstalled");
            newline();
        }
    } else {
        newline();
        spout21("(none)");
        newline();
    }
    spoutdiv(2);
    return 0;
}

}  // namespace

int nxado_erase()
{
    const bool viewer = in_viewer();
    if (viewer) banner("uninstall package");
    pkg_selector sel;
    if (int rc = parse_pkgid(&sel, 1)) return rc;
    int rc = readoptions();
    if (rc) return rc < 0 ? error(198) : rc;
    char from[499] = "";
    findargasis("from", 2, from, sizeof from);
    if ((rc = chkopt())) return rc;
    char dir[512];
    trk_dir(dir, from);
    auto r = std::make_unique<package_record>();
    if ((rc = loadpkgfromtrkfile(r.get(), &sel, dir))) return rc;
    listpkg(r.get(), 2 | 8);
    if ((rc = rmcomponents(r.get(), dir))) return rc;
    newline();
    spout21("(package uninstalled)");
    newline();
    if (viewer) spoutdiv(2);
    return 0;
}

int nxado_u(int form, int fresh)
{
    const std::string w = gettok(prsestd);
    if (form != 2) {
        if (w.empty() || w == ",") {
            if (w == ",") ungettok();
            return nxado_descdir(0);
        }
        if (w == "dir") return nxado_descdir(0);
        if (cmdcmp(w.c_str(), "describe", 1)) return nxado_descdir(1);
    }
    if (form != 1 && w == "uninstall") return fresh ? nxado_erase() : nxado_descdir(0);
    return form == 3 ? error(198) : 198;
}

int nxado()
{
    isnetorado = 1;
    const int saved = tmpfctr;
    const int rc = nxado_u(3, 1);
    rmtmpfn(saved);
    isnetorado = 0;
    return rc;
}

int nxwado(const char* text, int uninstall, int fresh)
{
    isnetorado = 1;
    outlev_guard lev(outlev_result);
    std::string line = text;
    int rc;
    {
        tok_borrow borrow;
        settok(line.data());
        const int saved = tmpfctr;
        cmdinit();
        c_outlev = outlev_result;
        rc = nxado_u(uninstall ? 2 : 1, fresh);
        cmdinit();
        c_outlev = outlev_result;
        rmtmpfn(saved);
    }
    fixtxt();
    if (rc) rclink(rc);
    backlink();
    isnetorado = 0;
    return rc;
}

int nxnews_u()
{
    const bool viewer = in_viewer();
    const std::string url = std::string(nexum_site()) + "nexumnews.veml";
    char tmp[fnlen];
    mktmpfn(tmp);
    int rc = nx_usercopyfile(url.c_str(), tmp, fl_quiet);
    if (rc) {
        if (viewer) spoutdiv(2);
        if (rc != 601) {
            rc = nx_usercopyfile(url.c_str(), tmp, 0);
            if (rc) return rc;
        } else {
            spout21("(no news)");
            newline();
        }
    }
    if (rc == 0) {
        nxsio_stream s;
        if (nxsio_open(&s, tmp, 1, 0)) return 9610;
        remote_links remote;
        spoutvml("{n6hlp}\n");
        char line[200];
        for (;;) {
            const int got = nxsio_get(&s, line, sizeof line);
            if (got <= 0) break;
            if (got == 2) continue;   // longer than 199 characters
            if (poll_break()) break;
            spoutvml(line);
            spoutvml("\n");
        }
        nxsio_close(&s);
        fixtxt();
    }
    fe_remove(tmp);
    if (viewer) spoutdiv(2);
    return stopflag ? 1 : 0;
}

int nxnews()
{
    outlev_guard lev(outlev_result);
    isnetorado = 1;
    const int saved = tmpfctr;
    const int rc = nxnews_u();
    rmtmpfn(saved);
    isnetorado = 0;
    return rc;
}
