// engine/interp/prefs.cpp: the preferences store, a sorted text file of section, key and value
// records (format in doc/preferences.md). The working copy is held in memory in key order;
// the real file changes only in prefwrite, through "<file>.new" with "<file>.bak" kept.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {
constexpr size_t max_seckey = 96;   // section, blank and key
constexpr size_t max_value = 498;
constexpr size_t max_line = 694;
}  // namespace

struct pref_store {
    std::string basedir;
    std::string basefile;
    bool fileexists = false;
    bool updated = false;
    // Why the last post failed: the code (603 the new file could not be made, 693 a write or a
    // rename failed, 699 the disk is full) and the system's error number.
    int fail_code = 0;
    int fail_errno = 0;
    // (section, key) -> value; byte order of std::string is the file's order.
    std::map<std::pair<std::string, std::string>, std::string> recs;
};

pref_store* prefH = nullptr;

namespace {

std::string realpath_of(const pref_store* s) { return s->basedir + s->basefile; }

// Splits one record; false when it has no blank after the section or is too long.
bool splitrec(const std::string& line, std::string* sec, std::string* key, std::string* val)
{
    size_t b1 = line.find(' ');
    if (b1 == std::string::npos || b1 == 0) return false;
    size_t b2 = line.find(' ', b1 + 1);
    size_t keyend = b2 == std::string::npos ? line.size() : b2;
    if (keyend > max_seckey || keyend == b1 + 1) return false;
    *sec = line.substr(0, b1);
    *key = line.substr(b1 + 1, keyend - b1 - 1);
    *val = b2 == std::string::npos ? "" : line.substr(b2 + 1, max_value);
    return true;
}

// Moves a file that cannot be read as a store aside as "<file>.bad".
void setaside(const std::string& path)
{
    std::string bad = path + ".bad";
    std::remove(bad.c_str());
    if (std::rename(path.c_str(), bad.c_str()) != 0) std::remove(path.c_str());
}

// Reads the real file; false when it must be set aside (the store then starts empty).
bool readfile(pref_store* s, FILE* f)
{
    std::string line;
    std::pair<std::string, std::string> last;
    bool have_last = false, pending_cr = false, any = false, ended = true;
    int c;
    auto take = [&]() -> bool {
        std::string sec, key, val;
        if (!splitrec(line, &sec, &key, &val)) return false;
        auto k = std::make_pair(sec, key);
        if (have_last && !(last < k)) return false;
        last = k;
        have_last = true;
        if (!val.empty()) s->recs[k] = val;
        line.clear();
        return true;
    };
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n' && pending_cr) {
            pending_cr = false;
            continue;
        }
        pending_cr = false;
        if (c == '\r' || c == '\n') {
            pending_cr = c == '\r';
            if (!take()) return false;
            ended = true;
            continue;
        }
        ended = false;
        line.push_back(static_cast<char>(c));
        if (line.size() > max_line) return false;
    }
    if (std::ferror(f)) return false;
    if (any && !ended) return false;
    return true;
}

bool badprefname(const char* t)
{
    return !t || !*t || std::strchr(t, '\r') || std::strchr(t, '\n');
}

std::string blanks_to_underscores(const char* t)
{
    std::string r(t);
    for (char& c : r)
        if (c == ' ') c = '_';
    return r;
}

// Writes the records through "<file>.new"; the old file becomes "<file>.bak". 1 on failure,
// with the reason in fail_code and fail_errno.
int posttoreal(pref_store* s)
{
    auto failed = [s](int code, int err) {
        s->fail_code = disk_full(err) ? 699 : code;
        s->fail_errno = err;
        return 1;
    };
    std::string real = realpath_of(s), nw = real + ".new", bak = real + ".bak";
    std::remove(nw.c_str());
    int fd = ::open(nw.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return failed(603, errno);
    std::string out;
    for (const auto& [k, v] : s->recs) {
        out += k.first;
        out += ' ';
        out += k.second;
        out += ' ';
        out += v;
        out += eolchar;
    }
    int err = 0;
    if (lnexum_write(fd, out.data(), static_cast<int64_t>(out.size())) != static_cast<int64_t>(out.size()))
        err = errno ? errno : EIO;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err) {
        std::remove(nw.c_str());
        return failed(693, err);
    }
    if (!s->fileexists) {
        if (std::rename(nw.c_str(), real.c_str()) != 0) {
            err = errno;
            std::remove(nw.c_str());
            return failed(693, err);
        }
        s->fileexists = true;
        s->updated = false;
        return 0;
    }
    std::remove(bak.c_str());
    if (std::rename(real.c_str(), bak.c_str()) != 0) {
        err = errno;
        std::remove(nw.c_str());
        return failed(693, err);
    }
    if (std::rename(nw.c_str(), real.c_str()) != 0) {
        err = errno;
        std::remove(nw.c_str());
        std::rename(bak.c_str(), real.c_str());
        return failed(693, err);
    }
    s->updated = false;
    return 0;
}

}  // namespace

pref_store* prefopen(const char* basedir, const char* basefile)
{
    if (!basedir || !*basedir || std::strlen(basedir) > 498) return nullptr;
    if (!basefile || !*basefile || std::strlen(basefile) > 32) return nullptr;
    auto* s = new pref_store;
    s->basedir = basedir;
    s->basefile = basefile;
    std::string path = realpath_of(s);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return s;
    bool good = readfile(s, f);
    std::fclose(f);
    if (!good) {
        s->recs.clear();
        setaside(path);
        return s;
    }
    s->fileexists = true;
    return s;
}

void prefclose(pref_store* s) { delete s; }

char* prefget(pref_store* s, const char* section, const char* key, const char* dflt, char* dest, int n)
{
    auto give = [&](const char* v) -> char* {
        if (!v) return nullptr;
        if (n > 0) std::snprintf(dest, static_cast<size_t>(n), "%s", v);
        return dest;
    };
    if (!s || badprefname(section) || badprefname(key)) return give(dflt);
    std::string sec = blanks_to_underscores(section), k = blanks_to_underscores(key);
    if (sec.size() + 1 + k.size() > max_seckey) return give(dflt);
    auto it = s->recs.find({sec, k});
    if (it == s->recs.end()) return give(dflt);
    return give(it->second.c_str());
}

int prefgetnint(const char* section, const char* key, int dflt)
{
    char buf[499];
    if (!prefget(prefH, section, key, nullptr, buf, sizeof buf)) return dflt;
    int v;
    if (cnvstoi(buf, &v) != 0) return dflt;
    return v;
}

int prefsave(pref_store* s, const char* section, const char* key, const char* value)
{
    if (!s || badprefname(section) || badprefname(key)) return 1;
    std::string sec = blanks_to_underscores(section), k = blanks_to_underscores(key);
    if (sec.size() + 1 + k.size() > max_seckey) return 1;
    std::string v = value ? value : "";
    if (v.size() > max_value || v.find_first_of("\r\n") != std::string::npos) return 1;
    auto pk = std::make_pair(sec, k);
    if (v.empty()) {
        if (s->recs.erase(pk)) s->updated = true;
        return 0;
    }
    auto it = s->recs.find(pk);
    if (it != s->recs.end() && it->second == v) return 0;
    s->recs[pk] = v;
    s->updated = true;
    return 0;
}

int prefsavenint(const char* section, const char* key, int n)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d", n);
    return prefsave(prefH, section, key, buf);
}

int prefdel(pref_store* s, const char* section, const char* key)
{
    if (!s) return 1;
    if (key && *key) return prefsave(s, section, key, "");
    if (badprefname(section) || std::strlen(section) > max_seckey) return 1;
    std::string sec = blanks_to_underscores(section);
    auto lo = s->recs.lower_bound({sec, ""});
    auto hi = lo;
    while (hi != s->recs.end() && hi->first.first == sec) ++hi;
    if (lo == hi) return 1;
    s->recs.erase(lo, hi);
    s->updated = true;
    return 0;
}

int prefwrite(pref_store* s)
{
    if (!s) return 1;
    if (!s->updated) return 0;
    return posttoreal(s);
}

int prefexport(pref_store* s, const char* path)
{
    if (!s || !path || !*path) return 1;
    pref_store copy;
    copy.basedir = path;
    copy.recs = s->recs;
    copy.fileexists = ::access(path, F_OK) == 0;
    return posttoreal(&copy);
}

int prefimport(pref_store* s, const char* path)
{
    if (!s || !path || !*path) return 1;
    FILE* f = std::fopen(path, "rb");
    if (!f) return 1;
    pref_store copy;
    bool good = readfile(&copy, f);
    std::fclose(f);
    if (!good) return 1;
    s->recs = std::move(copy.recs);
    s->updated = true;
    return 0;
}

int get_prefs_path(char* buf)
{
    std::string dir;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) {
        dir = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return 1;
        dir = std::string(home) + "/.config";
    }
    if (dir.back() != '/') dir += '/';
    dir += "Nexum 10 Preferences/";
    if (dir.size() > 498) return 1;
    std::strcpy(buf, dir.c_str());
    return 0;
}

void open_prefs()
{
    prefH = nullptr;
    char dir[504];
    if (get_prefs_path(dir)) return;
    // The parent (the user's configuration folder) may be missing as well.
    std::string parent(dir);
    parent.pop_back();
    parent = parent.substr(0, parent.rfind('/'));
    ::mkdir(parent.c_str(), 0755);
    // Only the user lists the preferences and the named sets, as only the user reads them.
    ::mkdir(dir, 0700);
    prefH = prefopen(dir, "Default Preferences");
}

void close_prefs()
{
    prefclose(prefH);
    prefH = nullptr;
}

int write_prefs() { return prefwrite(prefH); }

std::string prefs_unwritten()
{
    if (!prefH) return "the preferences could not be opened (no home or configuration folder)";
    return realpath_of(prefH) + " could not be written (" + std::strerror(prefH->fail_errno) + ")";
}

int record_prefs()
{
    if (prefH && write_prefs() == 0) return 0;
    errline(0, "preference not recorded: " + prefs_unwritten());
    return prefH ? prefH->fail_code : 603;
}

// Debug view of a store for the pref command. The store keeps no temporary files or separate
// cache: changes live in its in-memory copy until prefwrite, so those fields are constant.
void prefdump(pref_store* s, std::string* out)
{
    char buf[1400];
    std::snprintf(buf, sizeof buf,
                  "File:\n   basedir:  |%s|\n  basefile:  |%s|\nfileexists:  %d\n   updated:  %d\n"
                  "   tmpfino:  %d\n     tmpfd:  %d\n  t exists:  %d\nCache:\n         n:  %d\n      cpos:  %d\n",
                  s->basedir.c_str(), s->basefile.c_str(), s->fileexists ? 1 : 0, s->updated ? 1 : 0, 0, -1,
                  s->recs.empty() ? 0 : 1, 0, 0);
    *out = buf;
}

// ---- the value scrambler -------------------------------------------------------------------------
// Not encryption: it keeps a stored value from being read at a glance. The transform is part of
// the file format (values scrambled by any run unscramble in any later run).
namespace {

unsigned char saltbyte()
{
    static uint32_t state = 20101;   // 31-bit multiplicative congruential generator
    state = static_cast<uint32_t>((static_cast<uint64_t>(state) * 16807u) % 2147483647u);
    return static_cast<unsigned char>((static_cast<uint64_t>(state) * 256u) / 2147483647u);
}

}  // namespace

int pfencrypt(std::string* out, const std::string& text)
{
    out->clear();
    if (text.size() >= 80) return 1;
    std::vector<unsigned char> b;
    for (int i = 0; i < 4; ++i) b.push_back(saltbyte());
    b.push_back(static_cast<unsigned char>(text.size()));
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
    unsigned sums[4] = {0, 0, 0, 0};   // the previous four running sums, newest first
    unsigned s = 0;
    static const char hex[] = "0123456789abcdef";
    for (unsigned char& c : b) {
        unsigned plain = c;
        c = static_cast<unsigned char>((plain + sums[0] + sums[1] + sums[2] + sums[3]) & 0xff);
        s = (s + plain) & 0xff;
        sums[3] = sums[2];
        sums[2] = sums[1];
        sums[1] = sums[0];
        sums[0] = s;
        *out += hex[c >> 4];
        *out += hex[c & 15];
    }
    return 0;
}

int pfdecrypt(std::string* out, const std::string& text)
{
    out->clear();
    size_t n = text.size();
    if (n > 172 || n % 2 || n < 10) return 1;
    std::vector<unsigned char> b;
    for (size_t i = 0; i < n; i += 2) {
        int v = 0;
        for (size_t j = i; j < i + 2; ++j) {
            char c = text[j];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0) return 1;
            v = v * 16 + d;
        }
        b.push_back(static_cast<unsigned char>(v));
    }
    unsigned sums[4] = {0, 0, 0, 0};
    unsigned s = 0;
    for (unsigned char& c : b) {
        unsigned plain = (c + 1024u - sums[0] - sums[1] - sums[2] - sums[3]) & 0xff;
        c = static_cast<unsigned char>(plain);
        s = (s + plain) & 0xff;
        sums[3] = sums[2];
        sums[2] = sums[1];
        sums[1] = sums[0];
        sums[0] = s;
    }
    size_t len = b[4];
    if (len > 80 || 5 + len >= b.size() || b[5 + len] != 0) return 1;
    out->assign(reinterpret_cast<const char*>(b.data() + 5), len);
    return 0;
}
