// net/pkg.cpp: package files (NAME.pkg) read into package records, the record's file list,
// and the display of a package (summary or full description).
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/base/build.h"
#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/output/output.h"
#include "net/net.h"
#include "net/net_state.h"
#include "net/pkg.h"

namespace {

// The platform's words in package files; the older build has its own.
std::string platform_word() { return older_build() ? "MAC" : "MACINTEL64"; }
std::string platform_word2() { return older_build() ? "mac.osx" : "mac64.osx"; }

std::string trim(const char* p)
{
    while (*p == ' ') ++p;
    std::string s = p;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

int too_long() { return error(640); }

bool issep(char c) { return c == '/' || c == ':' || c == '\\'; }

const char* rebase(const package_record* from, package_record* to, const char* p)
{
    if (p >= from->pool && p < from->pool + sizeof from->pool) return to->pool + (p - from->pool);
    return p;
}

}  // namespace

void pkg_clear(package_record* r)
{
    r->version = 1;
    r->index = 0;
    r->uid = -1;
    r->used = r->nfiles = r->ndesc = 0;
    r->source = r->name = "";
    r->date[0] = '\0';
}

void pkg_copy(package_record* to, const package_record* from)
{
    std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), sizeof *to);
    to->source = rebase(from, to, from->source);
    to->name = rebase(from, to, from->name);
    for (int i = 0; i < from->nfiles; ++i) {
        to->file[i] = rebase(from, to, from->file[i]);
        to->srcname[i] = from->srcname[i] ? rebase(from, to, from->srcname[i]) : nullptr;
    }
    for (int i = 0; i < from->ndesc; ++i) to->desc[i] = rebase(from, to, from->desc[i]);
}

const char* addtopkgbuf(package_record* r, const char* text)
{
    const int n = static_cast<int>(std::strlen(text));
    if (r->used + n + 1 > 8399) return nullptr;
    char* out = r->pool + r->used;
    std::memcpy(out, text, static_cast<size_t>(n) + 1);
    r->used += n + 1;
    return out;
}

int lpf_f(package_record* r, const char* rest, char letter, int trk)
{
    if (r->nfiles >= 100) return too_long();
    const std::string name = trim(rest);
    const char* c = addtopkgbuf(r, name.c_str());
    if (!c) return too_long();
    const int i = r->nfiles++;
    r->file[i] = c;
    r->srcname[i] = nullptr;
    r->place[i] = trk || letter == 'F' || pathnexumsuffix(c) ? 1 : 0;
    r->status[i] = -1;
    return 0;
}

int lpf_g(package_record* r, const char* rest, char letter)
{
    std::string words[3];
    int nw = 0;
    for (const char* p = rest; *p && nw < 3;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        const char* q = p;
        while (*q && *q != ' ') ++q;
        words[nw++].assign(p, q);
        p = q;
    }
    if (nw == 0) return 0;
    if (words[0] != platform_word() && words[0] != platform_word2()) return 0;
    if (nw == 1) {
        const std::string shown = std::string("\"") + letter + " " + words[0] + "\"";
        errline(0, {shown.c_str()});
        return error(641);
    }
    const std::string& target = nw == 3 ? words[2] : words[1];
    if (r->nfiles >= 100) return too_long();
    const char* c = addtopkgbuf(r, target.c_str());
    if (!c) return too_long();
    const char* src = nullptr;
    if (nw == 3 && words[1] != words[2]) {
        src = addtopkgbuf(r, words[1].c_str());
        if (!src) return too_long();
    }
    const int i = r->nfiles++;
    r->file[i] = c;
    r->srcname[i] = src;
    r->place[i] = letter == 'G' || pathnexumsuffix(c) ? 1 : 0;
    r->status[i] = -1;
    return 0;
}

int lpf_h(package_record* r, const char* rest)
{
    const std::string name = trim(rest);
    for (int i = 0; i < r->nfiles; ++i)
        if (name == pathbasename(r->file[i])) return 0;
    outlev_guard lev(outlev_error);
    const std::string p = "{p 0 4}package does not contain " + vml_escape(name) + " for " + platform_word() +
                          " platform{p_end}\n";
    spoutvml(p.c_str());
    return 601;
}

int loadpkgfile_u(package_record* r, nxsio_stream* s, int trk)
{
    if (trk) pkg_clear(r);
    r->version = 1;
    r->uid = -1;
    // A file's mark, before its first line; a tracking file read on package by package keeps its bytes.
    nxsio_skip_bom(s);
    char buf[200];
    for (;;) {
        const int rc = nxsio_get(s, buf, sizeof buf);
        if (rc == 0) return -1;
        if (rc < 0) return 692;
        for (char* q = buf; *q; ++q)
            if (*q == '\t') *q = ' ';
        const char k = buf[0];
        const bool word = buf[1] == ' ';       // the kind letter and a blank
        const bool alone = buf[1] == '\0';
        const char* rest = buf + 1;
        if (k == '\0' || k == '*' || trim(buf).empty()) continue;
        if (k == 'e' && (word || alone)) return 0;
        if (k == 'v' && word) {
            const int v = netsetver(buf);
            if (v > 3) {
                pkg_refuse_version(v);
                return 610;
            }
            if (v > 0) r->version = v;
            continue;
        }
        if (k == 'd' && (word || alone)) {
            if (r->ndesc >= 100) continue;
            const char* c = addtopkgbuf(r, trim(rest).c_str());
            if (!c) return too_long();
            r->desc[r->ndesc++] = c;
            continue;
        }
        if ((k == 'f' || k == 'F') && word) {
            if (int e = lpf_f(r, rest, k, trk)) return e;
            continue;
        }
        if (!trk && (k == 'g' || k == 'G') && word) {
            if (int e = lpf_g(r, rest, k)) return e;
            continue;
        }
        if (!trk && k == 'h' && word) {
            if (int e = lpf_h(r, rest)) return e;
            continue;
        }
        if (trk && word && (k == 'S' || k == 'N' || k == 'D' || k == 'U')) {
            const std::string v = trim(rest);
            if (k == 'U') {
                char* end = nullptr;
                const long u = std::strtol(v.c_str(), &end, 10);
                r->uid = !v.empty() && *end == '\0' && u >= 0 && u < 2147483647L ? static_cast<int>(u) : -1;
            } else if (k == 'D') {
                std::snprintf(r->date, sizeof r->date, "%.11s", v.c_str());
            } else {
                const char* c = addtopkgbuf(r, v.c_str());
                if (!c) return too_long();
                (k == 'S' ? r->source : r->name) = c;
            }
            continue;
        }
        // Any other line is kept as a further description line, when it fits.
        if (r->ndesc >= 100) continue;
        if (const char* c = addtopkgbuf(r, trim(buf).c_str())) r->desc[r->ndesc++] = c;
    }
}

void today_stamp(char* date)
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    mkwdate(date, tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
}

int loadpkgfile(const char* site, const char* name, package_record* r)
{
    r->nfiles = r->ndesc = 0;
    r->index = 0;
    r->used = 0;
    char joined[1100], dir[1100], file[1100];
    pathjoin(joined, site, name);
    pathsplit(joined, dir, file);
    const char* s = addtopkgbuf(r, dir);
    const char* n = s ? addtopkgbuf(r, file) : nullptr;
    if (!n) return too_long();
    r->source = s;
    r->name = n;
    today_stamp(r->date);
    char tmp[fnlen];
    mktmpfn(tmp);
    int rc = nx_usercopyfile(joined, tmp, 0);
    if (rc == 0) {
        nxsio_stream st;
        if (nxsio_open(&st, tmp, 1, 0)) {
            rc = 9610;
        } else {
            rc = loadpkgfile_u(r, &st, 0);
            nxsio_close(&st);
            if (rc == -1) rc = 0;
        }
    }
    fe_remove(tmp);
    if (rc) {
        outlev_guard lev(outlev_error);
        spout21("could not load ");
        hilite_plain(file);
        spout21(" from ");
        hilite_plain(dir);
        newline();
    }
    return rc;
}

void editpkg(package_record* r, int keepado, int keepanc)
{
    int k = 0;
    for (int i = 0; i < r->nfiles; ++i) {
        if (r->place[i] ? !keepado : !keepanc) continue;
        r->file[k] = r->file[i];
        r->srcname[k] = r->srcname[i];
        r->place[k] = r->place[i];
        r->status[k] = r->status[i];
        ++k;
    }
    r->nfiles = k;
}

void count_filetypes(int* nanc, int* nado, const package_record* r)
{
    *nanc = *nado = 0;
    for (int i = 0; i < r->nfiles; ++i) ++*(r->place[i] ? nado : nanc);
}

void displaypkgname(int version, const char* name)
{
    std::string n = name;
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".pkg") == 0) n.resize(n.size() - 4);
    hilite(version, version >= 2 ? vml_escape(n).c_str() : n.c_str());
}

namespace {

void pkg_heading(const package_record* r, int flags)
{
    char idx[24];
    if (r->index > 0 && !(flags & 8)) {
        std::snprintf(idx, sizeof idx, "[%d] ", r->index);
        spoutvml(idx);
    }
    spoutvml("package ");
    displaypkgname(r->version, r->name);
    spoutvml(" from ");
    spout21(r->source);
    newline();
}

bool is_help_file(const char* name)
{
    char suffix[504];
    pathgetsuffix(suffix, name, 12);
    return std::strcmp(suffix, ".nxhlp") == 0 || std::strcmp(suffix, ".hlp") == 0;
}

}  // namespace

int listpkg(const package_record* r, int flags)
{
    const int v = r->version;
    const bool viewer = !isasterm();
    remote_links remote;
    char buf[1200];
    if (!(flags & 1)) {
        newline();
        myspoutsetver(v);
        pkg_heading(r, flags);
        if (flags & 16) {
            dupblnk(6);
            std::snprintf(buf, sizeof buf, "describe [*%d]", r->uid);
            myspoutcmdlnk(v, "ado", buf, r->ndesc ? r->desc[0] : "(click here to list files)");
        } else if (r->ndesc) {
            dupblnk(6);
            hilite(v, r->desc[0]);
            newline();
        }
        fixtxt();
        return stopflag != 0;
    }
    outlev_guard lev(outlev_result);
    auto interrupted = [] {
        if (!poll_break()) return false;
        fixtxt();
        return true;
    };
    spoutdiv(2);
    myspoutsetver(v);
    pkg_heading(r, flags);
    fixtxt();
    spoutdiv(2);
    newline();
    myspoutsetver(v);
    hilite(v, "TITLE");
    if (flags & 32) {
        dupblnk(48);
        std::snprintf(buf, sizeof buf, "uninstall [*%d]", r->uid);
        myspoutcmdlnk(v, "adorm", buf, "(click here to uninstall)");
    }
    newline();
    dupblnk(6);
    spoutvml(r->ndesc ? r->desc[0] : "(none)");
    newline();
    newline();
    hilite(v, "DESCRIPTION/AUTHOR(S)");
    newline();
    if (r->ndesc <= 1) {
        dupblnk(6);
        spoutvml("(none)");
        newline();
    }
    for (int i = 1; i < r->ndesc; ++i) {
        if (interrupted()) return 1;
        dupblnk(6);
        spoutvml(r->desc[i]);
        newline();
    }
    int nanc, nado;
    count_filetypes(&nanc, &nado, r);
    const int L = static_cast<int>(std::strlen(r->name));
    if (r->nfiles == 0) {
        newline();
        hilite(v, "INSTALLATION AND ANCILLARY FILES");
        newline();
        dupblnk(6);
        spoutvml("(none)");
        newline();
    }
    for (int place : {1, 0}) {
        if (!(place ? nado : nanc)) continue;
        newline();
        hilite(v, place ? "INSTALLATION FILES" : "ANCILLARY FILES");
        if (flags & 4) {
            const char* word = place ? "install" : "get";
            if (viewer) {
                dupblnk(place ? 34 : 37);
                spoutvml("(");
                std::snprintf(buf, sizeof buf, "%s %s", word, r->name);
                myspoutcmdlnk(v, "net", buf, place ? "click here to install" : "click here to get");
                spoutvml(")");
            } else {
                const int pad = (place ? 41 : 44) - L;
                dupblnk(pad > 0 ? pad : 1);
                spoutvml("(type ");
                hilite(v, place ? "net install" : "net get");
                spoutvml(" ");
                spout21(r->name);
                spoutvml(")");
            }
        }
        newline();
        for (int i = 0; i < r->nfiles; ++i) {
            if (r->place[i] != place) continue;
            if (interrupted()) return 1;
            dupblnk(6);
            if (viewer && place && is_help_file(r->file[i])) {
                if (flags & 4) {
                    char url[1100];
                    pathjoin(url, r->source, r->file[i]);
                    std::snprintf(buf, sizeof buf, "\"%s\"", url);
                    myspoutcmdlnk(v, "rnethelp", buf, r->file[i]);
                } else {
                    std::string topic = pathbasename(r->file[i]);
                    topic = topic.substr(0, topic.find('.'));
                    myspouthelptext(v, topic.c_str(), r->file[i]);
                }
            } else {
                spout21(r->file[i]);
            }
            newline();
        }
    }
    if (flags & 2) {
        newline();
        hilite(v, "INSTALLED ON");
        newline();
        dupblnk(6);
        const char* d = r->date;
        while (*d == ' ') ++d;
        spout21(d);
        newline();
    }
    fixtxt();
    spoutdiv(2);
    return stopflag != 0;
}

void suffixfilename(char* name, const char* suffix)
{
    const int n = static_cast<int>(std::strlen(name));
    if (n > 0 && name[n - 1] == '.') {
        name[n - 1] = '\0';
        return;
    }
    for (int i = n - 1; i >= 2; --i) {
        if (issep(name[i])) break;
        if (name[i] == '.') return;
    }
    if (n + std::strlen(suffix) > 498) return;
    std::strcat(name, suffix);
}

int subnamecpy(char* out, const char* token)
{
    if (token[0] == '"') ++token;
    const size_t n = std::strlen(token);
    if (n == 0 || n >= 80 || issep(token[0])) return error(198);
    std::memcpy(out, token, n + 1);
    // A name that leaves its site ("../x") is refused, as such names in package files are.
    if (!name_stays_below(out)) return errline(198, {out, " invalid; \"..\" not allowed in a name"});
    return 0;
}
