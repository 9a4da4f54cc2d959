// net/updsite.cpp: update sites and their marker file, the update dates (local, on a site and
// remembered in the preferences) and the contents files of ado-file updates.
#include <cctype>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/files/files.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "net/net_state.h"
#include "net/update.h"

std::string official_update_location() { return std::string(nexum_site()) + "updates/"; }

std::string update_site()
{
    return update_fromdir[0] ? std::string(update_fromdir) : std::string(nexum_site());
}

std::string site_join(const std::string& dir, const std::string& file)
{
    if (dir.empty() || dir.back() == '/') return dir + file;
    return dir + "/" + file;
}

void cleanbuf(char* text)
{
    for (char* p = text; *p; ++p) {
        if (*p == '\t') *p = ' ';
        if (*p == '\r' || *p == '\n') {
            *p = '\0';
            break;
        }
    }
    size_t n = std::strlen(text);
    while (n && text[n - 1] == ' ') text[--n] = '\0';
    size_t lead = 0;
    while (text[lead] == ' ') ++lead;
    if (lead) std::memmove(text, text + lead, n - lead + 1);
}

const char* getshortlentok(std::string& out, const char* text)
{
    out.clear();
    while (*text == ' ') ++text;
    if (!*text) return nullptr;
    while (*text && *text != ' ') {
        if (out.size() < 127) out += *text;
        ++text;
    }
    return text;
}

const char* extractdate(std::string& out, const char* line)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s", line);
    cleanbuf(buf);
    out.clear();
    std::string w;
    const char* p = getshortlentok(w, buf);
    if (!p || w.size() >= 20) return line + std::strlen(line);
    out = w;
    if (w.size() <= 2) {
        for (int k = 0; k < 2; ++k) {
            const char* q = getshortlentok(w, p);
            if (!q || out.size() + 1 + w.size() >= 20) break;
            out += " " + w;
            p = q;
        }
    }
    // The position in the caller's line behind the date.
    const size_t lead = std::strspn(line, " \t");
    return line + std::min(std::strlen(line), lead + static_cast<size_t>(p - buf));
}

namespace {

int days_from_civil(int y, int m, int d)
{
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

int mapdate(const char* text)
{
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    std::string s;
    for (const char* p = text; *p; ++p)
        if (*p != ' ') s += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    size_t i = 0;
    int day = 0, year = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i < 2) day = day * 10 + (s[i++] - '0');
    if (i == 0) return 0;
    const size_t m0 = i;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
    if (i - m0 < 3) return 0;
    int month = 0;
    for (int k = 0; k < 12; ++k)
        if (s.compare(m0, 3, months[k]) == 0) month = k + 1;
    if (!month) return 0;
    const size_t y0 = i;
    // Only four digits make a year; more are counted, not added up.
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
        if (i - y0 < 4) year = year * 10 + (s[i] - '0');
    if (i != s.size() || i - y0 != 4) return 0;
    static const int mdays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day < 1 || day > mdays[month - 1]) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap) return 0;
    const int n = days_from_civil(year, month, day) - days_from_civil(1960, 1, 1);
    return n == 0 ? 1 : n;   // 0 stands for "no date"
}

int invalid_update_site(const char* name, int disk, int quiet)
{
    if (!quiet) {
        // A paragraph: a long site name wraps at a blank, never inside a word.
        outlev_guard lev(outlev_error);
        spoutvml("{p 0 4}");
        spout21(name);
        spout21(disk ? " is not a valid update disk" : " is not a valid update site");
        spoutvml("{p_end}\n");
    }
    return 610;
}

int certificate_fail(int reason, const char* name, int quiet)
{
    if (nexum_debug && !quiet) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "reason %d", reason);
        spout21(buf);
        newline();
    }
    return invalid_update_site(name, 0, quiet);
}

int loadupdatefile(nxsio_stream* s, std::string& location, const char* site, int web, int quiet)
{
    char line[128];
    for (;;) {
        const int got = nxsio_get(s, line, sizeof line);
        if (got < 0) return invalid_update_site(site, !web, quiet);
        if (got == 0) {
            if (!quiet) {
                outlev_guard lev(outlev_error);
                spout21(site);
                newline();
                spout21("does not contain updates for Nexum 10.1");
                newline();
            }
            return 610;
        }
        cleanbuf(line);
        if (web && !update_override && std::strcmp(line, "OFF") == 0) {
            if (!quiet) {
                outlev_guard lev(outlev_error);
                spout21(site);
                spout21(" is temporarily unavailable");
                newline();
            }
            return 696;
        }
        const char* blank = std::strchr(line, ' ');
        if (!blank) continue;
        if (std::string(static_cast<const char*>(line), blank) != "1010") continue;
        char rest[128];
        std::snprintf(rest, sizeof rest, "%s", blank + 1);
        cleanbuf(rest);
        if (!rest[0]) continue;
        location = rest;
        return 0;
    }
}

int cpdirname(char* out, const char* given, int allowurl)
{
    std::string quoted = given;
    const char* text = unquote_location(quoted.data());
    if (std::strlen(text) > 127) return error(198);
    if (pathisurl(text)) {
        if (!allowurl) return error(198);
        std::snprintf(out, 128, "%s", text);
        return 0;
    }
    char path[fnlen];
    std::snprintf(path, sizeof path, "%s", text);
    fixdirectoryorurl(path);
    std::string full = path;
    if (full.empty()) return error(198);
    if (full[0] != '/') {
        char cwd[fnlen];
        fe_get_cwd(cwd);
        full = site_join(cwd, full);
    }
    if (full.size() > 127) return error(198);
    std::snprintf(out, 128, "%s", full.c_str());
    return 0;
}

int apply_site_words(char* text)
{
    if (int rc = subcd(text, 1)) return rc;
    if (int rc = subdiskette(text, 1)) return rc;
    subnexum(text);
    return 0;
}

int setfrom(const char* site_in, int quiet)
{
    char site[128];
    if (from_is_verified && update_fromdir[0] && std::strcmp(site_in, update_fromdir) == 0) {
        std::snprintf(site, sizeof site, "%s", update_fromdir);
    } else {
        char words[512];
        std::snprintf(words, sizeof words, "%s", site_in);
        if (int rc = apply_site_words(words)) return rc;
        if (int rc = cpdirname(site, words, 1)) return rc;
    }
    const bool web = pathisurl(site) != 0;
    if (!quiet) {
        spout21(web ? "(contacting " : "(examining ");
        spout21(site);
        spout21(")");
        newline();
        spoutflush();
    }
    char tmp[fnlen];
    mktmpfn(tmp);
    if (int rc = nx_copyfile(site_join(site, "nexum.upd").c_str(), tmp, fl_quiet)) {
        fe_remove(tmp);
        if (!web) return invalid_update_site(site, 1, quiet);
        if (!quiet) {
            outlev_guard lev(outlev_error);
            spoutvml("{p 0 4}");
            spout21(site);
            spout21(" did not respond or is not a valid update site");
            spoutvml("{p_end}\n");
        }
        return rc < 0 ? -rc : rc;
    }
    nxsio_stream s;
    if (nxsio_open(&s, tmp, 1, 0)) {
        fe_remove(tmp);
        return 9610;
    }
    std::string location;
    int rc = loadupdatefile(&s, location, site, web, quiet);
    nxsio_close(&s);
    fe_remove(tmp);
    if (rc) return rc;

    std::string directed;
    if (!web) {
        if (pathisurl(location.c_str())) return invalid_update_site(site, 1, quiet);
        directed = location[0] == '/' ? location : site_join(site, location);
    } else {
        directed = pathisurl(location.c_str()) ? location : site_join(site, location);
        // The test compares texts only: a site cannot name another location as official.
        const std::string official = official_update_location();
        if (directed.size() <= 5 || official.size() <= 5) return certificate_fail(104, site, quiet);
        std::string cmp = directed;
        const bool want_slash = official.back() == '/';
        if (want_slash && cmp.back() != '/') cmp += '/';
        if (!want_slash && cmp.back() == '/') cmp.pop_back();
        if (cmp != official) return certificate_fail(106, site, quiet);
    }
    if (directed.back() != '/') directed += '/';
    if (directed.size() > 127) return invalid_update_site(site, !web, quiet);
    std::snprintf(update_fromdir, sizeof update_fromdir, "%s", site);
    std::snprintf(directed_fromdir, sizeof directed_fromdir, "%s", directed.c_str());
    from_is_verified = 1;
    return 0;
}

// ---- dates ---------------------------------------------------------------------------------------
namespace {

std::string date_of_local_file(const std::string& path)
{
    int fd = nx_open(path.c_str(), fl_quiet | fl_noweb);
    if (fd < 0) return "(none)";
    char buf[81];
    int n = nexum_read(fd, buf, 80);
    nx_close(fd);
    if (n <= 0) return "(none)";
    buf[n] = '\0';
    std::string d;
    extractdate(d, buf);
    return d.empty() ? "(none)" : d;
}

std::string date_of_site_file(const std::string& rel)
{
    if (!directed_fromdir[0]) return "(none)";
    char tmp[fnlen];
    mktmpfn(tmp);
    std::string d = "(none)";
    if (nx_copyfile(site_join(directed_fromdir, rel).c_str(), tmp, fl_quiet) == 0) d = date_of_local_file(tmp);
    fe_remove(tmp);
    return d;
}

void writeupdatedate(const char* key, const std::string& date)
{
    char was[64];
    prefget(prefH, "set_w", key, "(none)", was, sizeof was);
    if (date != was) prefsave(prefH, "set_w", key, date.c_str());
}

}  // namespace

std::string get_local_adodate()
{
    std::string d = date_of_local_file(site_join(sysdir_updates, "update"));
    return d == "(none)" ? date_of_local_file(site_join(sysdir_base, "update")) : d;
}

std::string date_in_dir(const std::string& dir) { return date_of_local_file(site_join(dir, "update")); }

std::string get_local_utilitiesdate(const char* dir)
{
    return date_of_local_file(site_join(site_join(dir, "utilities"), "update"));
}

std::string get_source_adodate()
{
    std::string d = date_of_site_file("ado/update");
    writeupdatedate("adosourcedate", d);
    return d;
}

std::string get_source_execdate(const char* cls)
{
    std::string d = date_of_site_file(std::string(cls) + "/update");
    writeupdatedate("xeqsourcedate", d);
    return d;
}

std::string get_source_utilitiesdate(const char* cls)
{
    std::string d = date_of_site_file(std::string(cls) + "/utilities/update");
    writeupdatedate("utilsourcedate", d);
    return d;
}

// ---- contents files ----------------------------------------------------------------------------------

int get_fn_from_contents(nxsio_stream* s, std::string& name, std::string& display, int localdate, int url)
{
    char line[80];
    for (;;) {
        const int got = nxsio_get(s, line, sizeof line);
        if (got <= 0) return 1;
        cleanbuf(line);
        std::string date;
        const char* p = extractdate(date, line);
        if (mapdate(date.c_str()) <= localdate) continue;
        std::string w;
        p = getshortlentok(name, p);
        if (!p) continue;
        const char* q = getshortlentok(w, p);
        display = q ? w : name;
        bool relevant = true;
        if (q) {
            bool any = false, mine = false;
            while ((q = getshortlentok(w, q)) != nullptr) {
                any = true;
                if (w == platform_class) mine = true;
            }
            relevant = !any || mine;
        }
        if (!relevant) continue;
        const char* slash = std::strrchr(display.c_str(), '/');
        if (slash) display = slash + 1;
        // A name from the site stays below the update's folder and installs as a plain file name.
        if (display.empty() || display == "." || display == ".." || !name_stays_below(name.c_str())) continue;
        if (url) {
            std::string enc;
            for (char c : name) enc += c == '#' ? std::string("%23") : std::string(1, c);
            name = enc;
        }
        return 0;
    }
}

std::string resuffixfilename(const std::string& name, const std::string& suffix)
{
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + suffix;
    return name.substr(0, dot) + suffix;
}

std::string letterval(const std::string& name, int lettered)
{
    if (!lettered) return "";
    char sub[16] = "";
    pathgetadosubdir(name.c_str(), sub);
    const std::string s = sub;
    if (s == "style") return s;
    if (s.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(s[0]);
        if (std::isdigit(c) || c == '_' || std::islower(c)) return s;
    }
    return "";
}

std::string makefullname(const std::string& dir, const std::string& name, int lettered)
{
    const std::string sub = letterval(name, lettered);
    return sub.empty() ? site_join(dir, name) : site_join(site_join(dir, sub), name);
}
