// engine/files/dirlist.cpp: the listing of the dir command, read with system calls and
// laid out like the long (-l) and column (-C) listings of the system's ls with -F marks.
// The pattern is matched here (glob(3) with tilde expansion); no shell ever sees it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <glob.h>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/output/output.h"

namespace {
struct entry {
    std::string name;    // as shown
    std::string path;    // for stat and readlink
    struct stat st;
    bool ok;
};

char kind_mark(mode_t m)
{
    if (S_ISDIR(m)) return '/';
    if (S_ISLNK(m)) return '@';
    if (S_ISFIFO(m)) return '|';
    if (S_ISSOCK(m)) return '=';
    if (S_ISREG(m) && (m & 0111)) return '*';
    return 0;
}

std::string marked(const entry& e, bool longform)
{
    std::string s = e.name;
    if (!e.ok) return s;
    if (longform && S_ISLNK(e.st.st_mode)) {
        char target[4096];
        ssize_t n = ::readlink(e.path.c_str(), target, sizeof target - 1);
        if (n >= 0) {
            target[n] = '\0';
            s += " -> ";
            s += target;
            struct stat ts;
            if (::stat(e.path.c_str(), &ts) == 0)
                if (char c = kind_mark(ts.st_mode)) s += c;
        }
        return s;
    }
    if (char c = kind_mark(e.st.st_mode)) s += c;
    return s;
}

std::string modestring(mode_t m)
{
    std::string s(10, '-');
    s[0] = S_ISDIR(m) ? 'd' : S_ISLNK(m) ? 'l' : S_ISFIFO(m) ? 'p' : S_ISSOCK(m) ? 's'
         : S_ISCHR(m) ? 'c' : S_ISBLK(m) ? 'b' : '-';
    const char rwx[] = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i)
        if (m & (0400 >> i)) s[1 + i] = rwx[i];
    if (m & S_ISUID) s[3] = (m & 0100) ? 's' : 'S';
    if (m & S_ISGID) s[6] = (m & 0010) ? 's' : 'S';
    if (m & S_ISVTX) s[9] = (m & 0001) ? 't' : 'T';
    return s;
}

std::string owner_name(uid_t u)
{
    if (struct passwd* p = ::getpwuid(u)) return p->pw_name;
    return std::to_string(u);
}

std::string group_name(gid_t g)
{
    if (struct group* p = ::getgrgid(g)) return p->gr_name;
    return std::to_string(g);
}

std::string timestring(time_t t)
{
    static const char* mon[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    struct tm tm;
    ::localtime_r(&t, &tm);
    time_t now = std::time(nullptr);
    const long six_months = 31556952L / 2;
    char buf[32];
    if (t > now - six_months && t <= now + 60 * 60)
        std::snprintf(buf, sizeof buf, "%s %2d %02d:%02d", mon[tm.tm_mon], tm.tm_mday, tm.tm_hour, tm.tm_min);
    else
        std::snprintf(buf, sizeof buf, "%s %2d  %d", mon[tm.tm_mon], tm.tm_mday, tm.tm_year + 1900);
    return buf;
}

void out_line(const std::string& s)
{
    spout21(s.c_str());
    newline();
}

void long_listing(const std::vector<entry>& es, bool total)
{
    if (total) {
        long long blocks = 0;
        for (auto& e : es)
            if (e.ok) blocks += e.st.st_blocks;
        out_line("total " + std::to_string(blocks / 2));
    }
    size_t wl = 0, wu = 0, wg = 0, ws = 0;
    struct row { std::string mode, links, user, group, size, time, name; };
    std::vector<row> rows;
    for (auto& e : es) {
        if (!e.ok) continue;
        row r{modestring(e.st.st_mode), std::to_string(e.st.st_nlink), owner_name(e.st.st_uid),
              group_name(e.st.st_gid), std::to_string(e.st.st_size), timestring(e.st.st_mtime),
              marked(e, true)};
        wl = std::max(wl, r.links.size());
        wu = std::max(wu, r.user.size());
        wg = std::max(wg, r.group.size());
        ws = std::max(ws, r.size.size());
        rows.push_back(std::move(r));
    }
    for (auto& r : rows) {
        std::string s = r.mode + ' ' + std::string(wl - r.links.size(), ' ') + r.links + ' ' + r.user +
                        std::string(wu - r.user.size(), ' ') + ' ' + r.group +
                        std::string(wg - r.group.size(), ' ') + ' ' + std::string(ws - r.size.size(), ' ') +
                        r.size + ' ' + r.time + ' ' + r.name;
        out_line(s);
    }
}

// Names down the columns, as many columns as fit the line width (two blanks between).
void column_listing(const std::vector<entry>& es)
{
    std::vector<std::string> names;
    for (auto& e : es) names.push_back(marked(e, false));
    if (names.empty()) return;
    const size_t width = 80;
    size_t n = names.size(), cols = 1;
    std::vector<size_t> colw;
    for (size_t c = n; c >= 1; --c) {
        size_t rows = (n + c - 1) / c;
        size_t used = (n + rows - 1) / rows;   // columns really used
        std::vector<size_t> w(used, 0);
        for (size_t i = 0; i < n; ++i) w[i / rows] = std::max(w[i / rows], names[i].size());
        size_t total = 0;
        for (size_t k = 0; k < used; ++k) total += w[k] + (k + 1 < used ? 2 : 0);
        if (total < width || c == 1) {
            cols = used;
            colw = w;
            break;
        }
    }
    size_t rows = (n + cols - 1) / cols;
    for (size_t r = 0; r < rows; ++r) {
        std::string s;
        for (size_t c = 0; c < cols; ++c) {
            size_t i = c * rows + r;
            if (i >= n) break;
            bool last = c + 1 == cols || (c + 1) * rows + r >= n;
            s += names[i];
            if (!last) s += std::string(colw[c] - names[i].size() + 2, ' ');
        }
        out_line(s);
    }
}

void listing(const std::vector<entry>& es, bool wide, bool total)
{
    if (wide) column_listing(es);
    else long_listing(es, total);
}

std::vector<entry> folder_entries(const std::string& dir)
{
    std::vector<entry> es;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return es;
    while (struct dirent* de = ::readdir(d)) {
        if (de->d_name[0] == '.') continue;
        entry e;
        e.name = de->d_name;
        e.path = dir + "/" + e.name;
        e.ok = ::lstat(e.path.c_str(), &e.st) == 0;
        es.push_back(std::move(e));
        poll_break();
    }
    ::closedir(d);
    std::sort(es.begin(), es.end(), [](const entry& a, const entry& b) { return a.name < b.name; });
    return es;
}
}  // namespace

// Lists spec (empty: the working directory). With literal the text is one name,
// not a pattern. Returns 0, or 1 after a Break.
int dirlist(const char* spec, bool wide, bool literal)
{
    outlev_guard lev(1);
    std::vector<std::string> operands;
    if (spec[0] == '\0') {
        operands.push_back(".");
    } else if (literal) {
        operands.push_back(spec);
    } else {
        glob_t g;
        int r = ::glob(spec, GLOB_TILDE | GLOB_BRACE | GLOB_NOSORT, nullptr, &g);
        if (r == 0)
            for (size_t i = 0; i < g.gl_pathc; ++i) operands.push_back(g.gl_pathv[i]);
        else
            operands.push_back(spec);   // no match: reported below as missing
        ::globfree(&g);
        std::sort(operands.begin(), operands.end());
    }

    std::vector<entry> files;
    std::vector<std::string> dirs;
    for (auto& op : operands) {
        entry e;
        e.name = e.path = op;
        if (::lstat(op.c_str(), &e.st) != 0) {
            c_outlev = 3;
            out_line("ls: cannot access '" + op + "': No such file or directory");
            c_outlev = 1;
            continue;
        }
        e.ok = true;
        if (S_ISDIR(e.st.st_mode)) dirs.push_back(op);
        else files.push_back(std::move(e));
    }
    bool headers = operands.size() > 1;
    bool first = true;
    if (!files.empty()) {
        listing(files, wide, false);
        first = false;
    }
    for (auto& d : dirs) {
        if (stopflag) break;
        if (!first) out_line("");
        first = false;
        if (headers) out_line(d + ":");
        listing(folder_entries(d), wide, true);
    }
    return stopflag ? 1 : 0;
}
