// net/paths.cpp: string operations on file paths and URLs shared by the whole engine:
// absolute paths, base names, suffixes and their two tables, the ado letter subdirectory,
// splitting and joining, and the site words. They never touch the file system, apart from the
// home directory that fixdirectoryorurl puts in place of a leading "~" and the folder chooser
// that CD and DISKETTE open.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/base/frontend.h"
#include "engine/files/files.h"
#include "engine/output/output.h"
#include "net/net.h"
#include "net/net_state.h"

namespace {

bool issep(char c) { return c == '/' || c == ':' || c == '\\'; }

bool intable(const char* suffix, std::initializer_list<const char*> table)
{
    for (const char* s : table)
        if (std::strcmp(suffix, s) == 0) return true;
    return false;
}

}  // namespace

int isprotocolchar(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

int pathisabs(const char* path) { return pathisurl(path) || issep(path[0]); }

void changesepchar(char* text, char c)
{
    for (; *text; ++text)
        if (issep(*text)) *text = c;
}

const char* pathbasename(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (issep(*p)) base = p + 1;
    return base;
}

void pathgetsuffix(char* out, const char* path, int n)
{
    out[0] = '\0';
    const int len = static_cast<int>(std::strlen(path));
    if (len < 2) return;
    const int stop = std::max(0, len - n) + 1;
    for (int i = len - 1; i >= stop; --i) {
        if (issep(path[i])) return;
        if (path[i] == '.') {
            std::strcpy(out, path + i);
            return;
        }
    }
}

char* pathrmsuffix(char* path)
{
    for (int i = static_cast<int>(std::strlen(path)) - 1; i >= 1; --i) {
        if (issep(path[i])) break;
        if (path[i] == '.') {
            path[i] = '\0';
            break;
        }
    }
    return path;
}

int pathnexumsuffix(const char* path)
{
    char s[16];
    pathgetsuffix(s, path, 10);
    return s[0] && intable(s, {".ado", ".mnu", ".png", ".pngb", ".hlp", ".nxhlp", ".class", ".dlg", ".idlg", ".ihlp",
                               ".scheme", ".plugin", ".style", ".lumo", ".llib", ".lo", ".key", ".maint"});
}

int pathasciisuffix(const char* path)
{
    char s[16];
    pathgetsuffix(s, path, 10);
    return s[0] && intable(s, {".do", ".ado", ".mnu", ".hlp", ".nxhlp", ".class", ".lumo", ".scheme", ".style", ".key",
                               ".dlg", ".idlg", ".ihlp", ".maint", ".tut", ".raw", ".txt", ".dct", ".csv"});
}

void pathsplit(const char* path, char* dir, char* file)
{
    std::string work;
    if (!path) {
        if (dir) dir[0] = '\0';
        if (file) file[0] = '\0';
        return;
    }
    if (!path[0]) {
        if (file) file[0] = '\0';
        return;
    }
    std::string d, f;
    if (pathisurl(path)) {
        work = path;
        if (!work.empty() && work.back() == '/') work.pop_back();
        const size_t scheme = work.find("://");
        const size_t last = work.rfind('/');
        if (last != std::string::npos && last > scheme + 2) {
            d = work.substr(0, last);
            f = work.substr(last + 1);
        } else {
            d = work;
        }
    } else {
        work = path;
        for (char& c : work)
            if (issep(c)) c = '/';
        if (!work.empty() && work.back() == '/') work.pop_back();
        const size_t last = work.rfind('/');
        if (last == std::string::npos) {
            f = work;
        } else if (last >= 1) {
            d = work.substr(0, last);
            f = work.substr(last + 1);
        } else {
            d = work;
        }
    }
    if (dir) std::strcpy(dir, d.c_str());
    if (file) std::strcpy(file, f.c_str());
}

char* pathjoin(char* out, const char* dir, const char* file)
{
    if (!out) return nullptr;
    if (!dir && !file) {
        out[0] = '\0';
        return out;
    }
    if (!dir || !*dir) {
        std::strcpy(out, file ? file : "");
        return out;
    }
    if (!file || !*file) {
        std::strcpy(out, dir);
        return out;
    }
    const bool url = pathisurl(dir);
    std::string o = dir;
    const char* rest = file;
    // In a URL only "/" separates, and ".." never climbs above the host and its port.
    auto sep = [url](char c) { return url ? c == '/' : issep(c); };
    int floor = -1;
    if (url) {
        const size_t scheme = o.find("://");
        const size_t path = scheme == std::string::npos ? std::string::npos : o.find('/', scheme + 3);
        floor = static_cast<int>(path == std::string::npos ? o.size() : path);
    }
    if (std::strlen(file) >= 3) {
        while (rest[0] == '.' && rest[1] == '.' && issep(rest[2])) {
            rest += 3;
            // The last component goes; a trailing separator is passed over first.
            int i = static_cast<int>(o.size()) - 2;
            while (i >= 0 && !sep(o[static_cast<size_t>(i)])) --i;
            if (url && i < floor) {
                o.resize(static_cast<size_t>(floor));
                continue;
            }
            if (i < 0) {
                o.clear();
                break;
            }
            o.resize(static_cast<size_t>(i));
        }
    }
    if (o.empty()) {
        std::strcpy(out, rest);
        return out;
    }
    if (!*rest) {
        std::strcpy(out, o.c_str());
        return out;
    }
    const char end = o.back();
    if (url ? end != '/' : !issep(end)) o += '/';
    std::string f = rest;
    for (char& c : f)
        if (issep(c)) c = '/';
    if (!f.empty() && f[0] == '/') f.erase(0, 1);
    o += f;
    std::strcpy(out, o.c_str());
    return out;
}

bool name_stays_below(const char* name)
{
    if (!name[0] || pathisabs(name)) return false;
    const char* start = name;
    for (const char* p = name;; ++p) {
        if (*p && !issep(*p)) continue;
        if (p - start == 2 && start[0] == '.' && start[1] == '.') return false;
        if (!*p) return true;
        start = p + 1;
    }
}

std::string percent_encoded(const std::string& text, bool (*keep)(const std::string& text, size_t at))
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (keep(text, i)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool request_target_char(const std::string& text, size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    if (c <= ' ' || c >= 0x7f || std::strchr("\"#<>\\^`{|}", c)) return false;
    // A "%" that already starts an escape stays; a bare one is a byte of the name.
    if (c == '%')
        return at + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[at + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[at + 2]));
    return true;
}

void fixdirectoryorurl(char* path) { lclexpand(path); }

char* unquote_location(char* text)
{
    if (text[0] != '"') return text;
    ++text;
    const size_t n = std::strlen(text);
    if (n > 0 && text[n - 1] == '"') text[n - 1] = '\0';
    return text;
}

std::string site_of_environment()
{
    const char* env = std::getenv("NEXUM_SITE");
    std::string s = env && *env ? env : "http://www.nexum.example/";
    if (s.size() > 480) s = "http://www.nexum.example/";
    if (s.back() != '/') s += '/';
    return s;
}

const char* nexum_site() { return nexum_site_url.c_str(); }

namespace {

// The text after one leading '"' when that is allowed; the word compared there.
char* after_quote(char* text, bool strip) { return strip && text[0] == '"' ? text + 1 : text; }

int choose_folder(char* text, const char* word, int strip)
{
    char* w = after_quote(text, strip != 0);
    if (std::strcmp(w, word) != 0) return 0;
    char chosen[512] = "";
    if (!openPanelGetPath(chosen, sizeof chosen) || !chosen[0]) return errline(603, {"NXB diskette not mounted"});
    std::snprintf(text, 512, "%s", chosen);
    return 0;
}

}  // namespace

void subnexum(char* text)
{
    char* w = after_quote(text, true);
    if (std::strncmp(w, "NEXUM", 5) != 0 || (w[5] != '\0' && w[5] != '/')) return;
    std::string rest = w[5] == '/' ? std::string(w + 6) : std::string();
    std::snprintf(w, static_cast<size_t>(512 - (w - text)), "%s%s", nexum_site(), rest.c_str());
}

int subcd(char* text, int strip) { return choose_folder(text, "CD", strip); }
int subdiskette(char* text, int strip) { return choose_folder(text, "DISKETTE", strip); }
