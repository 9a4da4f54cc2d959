// net/toc.cpp: a download site's table of contents (nexum.toc) read into the site table and
// listed, and the markup helpers for texts that come from a site.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/output/output.h"
#include "net/net_state.h"
#include "net/pkg.h"

// Output captured without a markup context (a program driving the engine) has no links.
remote_links::remote_links()
{
    if (vml_cur) vmlset_linkkinds(vml_cur, 22, 24);
}
remote_links::~remote_links()
{
    if (vml_cur) vmlset_linkkinds(vml_cur, 21, 23);
}

void myspoutsetver(int version) { spoutvml(version >= 2 ? "{veml}\n" : "{n6hlp}\n"); }

void fixtxt() { spoutvml("{veml}\n"); }

void myspoutcmdlnk(int version, const char* cmd, const char* args, const char* text)
{
    std::string s;
    if (version >= 2) s = std::string("{") + cmd + " " + args + ":" + text + "}";
    else s = std::string("@") + cmd + ":" + args + "!" + text + "@";
    spoutvml(s.c_str());
}

void myspouthelptext(int version, const char* topic, const char* text)
{
    std::string s = version >= 2 ? std::string("{help ") + topic + ":" + text + "}"
                                 : std::string("@") + topic + "!" + text + "@";
    spoutvml(s.c_str());
}

// Texts from a site are markup of their version, highlighted as such.
void hilite(int version, const char* text)
{
    if (version >= 2) {
        spouthi(2, text);
        return;
    }
    const std::string s = std::string("^") + text + "^";
    spoutvml(s.c_str());
}

void hilite_plain(const char* text) { spouthi(2, vml_escape(text).c_str()); }

namespace {

std::string trim(const char* p)
{
    while (*p == ' ') ++p;
    std::string s = p;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// A file-name token: a text in double quotes, or a run up to a blank, a quote or a delimiter.
std::string toc_token(const char*& p)
{
    while (*p == ' ') ++p;
    std::string out;
    if (*p == '"') {
        ++p;
        while (*p && *p != '"') out += *p++;
        if (*p == '"') ++p;
        return out;
    }
    while (*p && !std::strchr(" \"'`;,<>()=[]{}|", *p)) out += *p++;
    return out;
}

void toc_version_refused(int v, const char* kind)
{
    char num[16];
    std::snprintf(num, sizeof num, "%d", v);
    errline(0, {"your version of Nexum does not understand version ", num, kind});
    outlev_guard lev(outlev_error);
    spoutvml("you should update your copy of Nexum -- see help {help update}\n");
}

}  // namespace

const char* addtotocbuf(toc_table* t, const char* text)
{
    const int n = static_cast<int>(std::strlen(text));
    if (t->used + n + 1 > 9799) return nullptr;
    char* out = t->pool + t->used;
    std::memcpy(out, text, static_cast<size_t>(n) + 1);
    t->used += n + 1;
    return out;
}

int netsetver(const char* line)
{
    if (line[0] != 'v' || line[1] != ' ') return 0;
    const char* p = line + 1;
    while (*p == ' ') ++p;
    std::string num(p, strnlen(p, 3));
    while (!num.empty() && num.back() == ' ') num.pop_back();
    if (num.empty()) return 0;
    for (char c : num)
        if (c < '0' || c > '9') return 0;
    return std::atoi(num.c_str());
}

void toc_refuse_version(int v) { toc_version_refused(v, " nexum.toc files;"); }
void pkg_refuse_version(int v) { toc_version_refused(v, " package files;"); }

int loadtocfile_u(toc_table* t, nxsio_stream* s)
{
    t->version = 1;
    t->used = t->n = t->nd = 0;
    t->off = 0;
    nxsio_skip_bom(s);
    char buf[200];
    for (;;) {
        int rc = nxsio_get(s, buf, sizeof buf);
        if (rc == 0) return 0;
        if (rc < 0) return 692;
        for (char* q = buf; *q; ++q)
            if (*q == '\t') *q = ' ';
        if (std::strcmp(buf, "OFF") == 0) {
            t->off = 1;
            return 0;
        }
        const char k = buf[0];
        if (!k || (buf[1] != ' ' && !(k == 'd' && buf[1] == '\0'))) continue;
        const char* rest = buf + 1;
        if (k == 'd') {
            if (t->nd >= 50) continue;
            if (const char* c = addtotocbuf(t, trim(rest).c_str())) t->desc[t->nd++] = c;
        } else if (k == 't' || k == 'p' || k == 'l') {
            if (t->n >= 150) return 0;
            const int i = t->n;
            t->link[i] = nullptr;
            if (k == 'l') {
                t->link[i] = addtotocbuf(t, toc_token(rest).c_str());
                if (!t->link[i]) return 0;
            }
            t->name[i] = addtotocbuf(t, toc_token(rest).c_str());
            t->text[i] = t->name[i] ? addtotocbuf(t, trim(rest).c_str()) : nullptr;
            if (!t->text[i]) return 0;
            t->kind[i] = k == 't' ? 0 : k == 'p' ? 1 : 2;
            t->n++;
        } else if (k == 'v') {
            const int v = netsetver(buf);
            if (v > 3) {
                toc_refuse_version(v);
                return 610;
            }
            if (v > 0) t->version = v;
        }
    }
}

int listtoc(const toc_table* t)
{
    const int v = t->version;
    remote_links remote;
    myspoutsetver(v);
    spoutdiv(v >= 2 ? 2 : 1);
    spout21(fromdir);
    newline();
    if (t->nd > 0) hilite(v, t->desc[0]);
    else spoutvml("(no title)");
    newline();
    if (spoutdiv(v >= 2 ? 2 : 1)) {
        fixtxt();
        return 1;
    }
    if (t->nd > 1) {
        newline();
        for (int i = 1; i < t->nd; ++i) {
            spoutvml(t->desc[i]);
            if (newline()) {
                fixtxt();
                return 1;
            }
        }
    }
    int count[3] = {0, 0, 0};
    for (int i = 0; i < t->n; ++i) count[t->kind[i]]++;
    if (t->n == 0) {
        fixtxt();
        newline();
        spoutvml("This site provides additions and other materials for use with Nexum but\n");
        spoutvml("provides no table of contents.  No doubt you have a memo from somebody\n");
        spoutvml("telling you what you can -");
        hilite(2, "net install");
        spoutvml("- and -");
        hilite(2, "net get");
        spoutvml("-.\n");
        spoutdiv(2);
        return 0;
    }
    static const char* const heads[3] = {"DIRECTORIES you could -", "PACKAGES you could -", "PLACES you could -"};
    static const char* const words[3] = {"net cd", "net describe", "net link"};
    static const char* const tails[3] = {"- to:", "-:", "- to:"};
    static const char* const subs[3] = {"cd", "describe", "link"};
    for (int kind : {2, 0, 1}) {
        if (!count[kind]) continue;
        newline();
        spoutvml(heads[kind]);
        hilite(v, words[kind]);
        spoutvml(tails[kind]);
        newline();
        for (int i = 0; i < t->n; ++i) {
            if (t->kind[i] != kind) continue;
            if (poll_break()) {
                fixtxt();
                return 1;
            }
            const char* nm = kind == 2 ? t->link[i] : t->name[i];
            dupblnk(4);
            if (!nm[0] || std::strcmp(nm, "-") == 0) {
                dupblnk(18);
            } else {
                const std::string args = std::string(subs[kind]) + " " + nm;
                myspoutcmdlnk(v, "net", args.c_str(), nm);
                const int len = static_cast<int>(std::strlen(nm));
                dupblnk(len < 18 ? 18 - len : 1);
            }
            spoutvml(t->text[i]);
            newline();
        }
    }
    spoutdiv(v >= 2 ? 2 : 1);
    fixtxt();
    return stopflag != 0;
}
