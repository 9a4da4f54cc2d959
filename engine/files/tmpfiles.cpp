// engine/files/tmpfiles.cpp: temporary file names. Every name lies in one folder private
// to the process (mode 0700) that is made on first use and removed with its files at exit,
// so other users can neither read our scratch data nor plant links under our names.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "engine/files/files.h"
#include "engine/files/files_internal.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"

constexpr int tmpfctr_max = 1544000000;   // then the counter starts again at 1
static int tmp_owner_pid = 0;             // the process that made the folder and removes it

static int next_counter(int v) { return v >= tmpfctr_max ? 1 : v + 1; }

// Temporary names are formed with the folder cut to 470 characters; the private folder
// ("/nexum-<pid>-<mark>-XXXXXX", a process number of up to 7 digits, a mark of 12) must fit
// within that.
constexpr size_t tmpdir_max = 470;
constexpr size_t tmp_base_max = tmpdir_max - 34;

// ---- the mark of this run's host ------------------------------------------------------------------
// A folder may be shared with other machines, and with containers on this one, whose process
// numbers mean nothing here. Names of files that outlive a killed run (scratch files beside
// their targets, the private folder) carry a mark of the host's name, its boot and the
// process-number space of the run, so that only the runs this process table speaks for are
// ever judged ended by it.
constexpr size_t mark_len = 12;

static std::string first_line(const char* path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

const char* host_mark()
{
    static char mark[mark_len + 1] = {};
    if (mark[0]) return mark;
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    std::string who = host;
    who += '\n' + first_line("/proc/sys/kernel/random/boot_id") + '\n';
    struct stat ns;
    if (::stat("/proc/self/ns/pid", &ns) == 0) who += std::to_string(ns.st_dev) + ':' + std::to_string(ns.st_ino);
    uint64_t h = 14695981039346656037ull;   // FNV-1a
    for (unsigned char c : who) h = (h ^ c) * 1099511628211ull;
    std::snprintf(mark, sizeof mark, "%012" PRIx64, static_cast<uint64_t>(h & 0xffffffffffffull));
    return mark;
}

// Whether a process number of this host's process table names no process (ESRCH): one we
// may not ask about, or one that runs, is taken as live.
static bool ended(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

static std::string size_words(int64_t bytes)
{
    const double b = static_cast<double>(bytes);
    char size[32];
    if (b >= 1e9) std::snprintf(size, sizeof size, "%.1f GB", b / 1e9);
    else if (b >= 1e6) std::snprintf(size, sizeof size, "%.1f MB", b / 1e6);
    else std::snprintf(size, sizeof size, "%.0f KB", std::ceil(b / 1e3));
    return size;
}

static size_t base_length(const char* v)
{
    size_t n = std::strlen(v);
    while (n > 1 && v[n - 1] == '/') --n;   // no doubled separator
    return n;
}

std::string tmp_base_pick(const char* nexumtmp, const char* tmpdir_env, std::string* warning)
{
    std::string refused;
    std::string base = "/tmp";
    const char* names[2] = {"NEXUMTMP", "TMPDIR"};
    const char* values[2] = {nexumtmp, tmpdir_env};
    for (int i = 0; i < 2; ++i) {
        const char* v = values[i];
        if (!v || !*v) continue;
        size_t n = base_length(v);
        if (n > tmp_base_max) {
            // Names formed there would be cut and point outside the private folder.
            refused += refused.empty() ? names[i] : std::string(" and ") + names[i];
            continue;
        }
        base.assign(v, n);
        break;
    }
    warning->clear();
    if (!refused.empty())
        *warning = refused + (refused.find(' ') != std::string::npos ? " are" : " is") + " longer than " +
                   std::to_string(tmp_base_max) + " characters; temporary files go in " + base;
    return base;
}

// The base folder and the warning about it, chosen once for the run.
static std::string chosen_base, base_warning;

static const std::string& tmp_base()
{
    if (chosen_base.empty()) chosen_base = tmp_base_pick(std::getenv("NEXUMTMP"), std::getenv("TMPDIR"), &base_warning);
    return chosen_base;
}

std::string tmp_base_check()
{
    tmp_base();
    return base_warning;
}

int init_tmp()
{
    if (tmpdir[0]) return 0;
    unix_pid = static_cast<int>(::getpid());
    const std::string& base = tmp_base();
    char path[fnlen];
    int n = static_cast<int>(base.size());
    std::snprintf(path, sizeof path, "%s/nexum-%d-%s-XXXXXX", base.c_str(), unix_pid, host_mark());
    if (::mkdtemp(path)) {
        std::strcpy(tmpdir, path);
        tmp_owner_pid = unix_pid;
        static bool registered = false;
        if (!registered) {
            std::atexit(rmtmpdir);
            registered = true;
        }
        return 0;
    }
    // No private folder: names still form, in the base folder itself.
    std::snprintf(tmpdir, sizeof tmpdir, "%.*s", n, base.c_str());
    return 603;
}

void rmtmpdir()
{
    // A child process that ends (a failed exec after fork) must not take our folder.
    if (!tmpdir[0] || tmp_owner_pid == 0 || ::getpid() != tmp_owner_pid) return;
    if (DIR* d = ::opendir(tmpdir)) {
        while (struct dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            char p[2 * fnlen];
            std::snprintf(p, sizeof p, "%s/%s", tmpdir, e->d_name);
            ::unlink(p);
        }
        ::closedir(d);
    }
    ::rmdir(tmpdir);
    tmpdir[0] = '\0';
    tmp_owner_pid = 0;
}

// The scratch files beside their targets: a save or copy renames its file over the target, or
// removes it, when it ends; a signal that ends the run first must take it. A slot is reused once
// its file is gone (names carry the process number and a counter, so none comes back).
namespace {
constexpr int n_scratch = 16;
char scratch_names[n_scratch][fnlen];
volatile std::sig_atomic_t scratch_set[n_scratch];
volatile pid_t scratch_pid = 0;
int scratch_next = 0;   // the slot taken when none is free
}  // namespace

// The scratch name of target with this counter, in out; false (errno) when none can be made.
static bool scratch_name(const char* target, size_t dirlen, const char* base, int counter, char* out, size_t cap)
{
    char tail[64];
    const int tn = std::snprintf(tail, sizeof tail, ".%d-%d-%s.part", static_cast<int>(::getpid()), counter, host_mark());
    // The folder's limit of a name's length, and the buffer, bound the name: a base too long for
    // both is cut at the start of a character, so that long names can be written too.
    const std::string dir(target, dirlen);
    long name_max = ::pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
    if (name_max <= 0) name_max = 255;
    const long buf_room = static_cast<long>(std::min(cap, static_cast<size_t>(fnlen))) - 1 - static_cast<long>(dirlen);
    const long room = std::min(name_max, buf_room) - 1 - tn;   // 1: the leading period
    const size_t baselen = std::strlen(base);
    size_t keep = baselen;
    if (static_cast<long>(keep) > room) {
        keep = room > 0 ? static_cast<size_t>(room) : 0;
        while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xc0) == 0x80) --keep;
    }
    // A target whose own name passes the limit can never be made, whatever its scratch file.
    if ((keep == 0 && baselen > 0) || static_cast<long>(baselen) > name_max || room < 0) {
        errno = ENAMETOOLONG;
        return false;
    }
    const int n = std::snprintf(out, cap, "%.*s.%.*s%s", static_cast<int>(dirlen), target, static_cast<int>(keep), base, tail);
    if (n <= 0 || static_cast<size_t>(n) >= cap) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

bool scratch_beside(const char* target, char* out, size_t cap)
{
    static int counter = 0;
    const char* slash = std::strrchr(target, '/');
    const size_t dirlen = slash ? static_cast<size_t>(slash - target + 1) : 0;
    const char* base = slash ? slash + 1 : target;
    // A name already there (what a run of the same process number left when it was killed, as
    // a container's first process is each time) is passed over: the file is made new.
    for (int tries = 0;; ++tries) {
        if (!scratch_name(target, dirlen, base, ++counter, out, cap)) return false;
        struct stat st;
        if (::lstat(out, &st) != 0) break;
        if (tries == 100) {
            errno = EEXIST;
            return false;
        }
    }
    const int n = static_cast<int>(std::strlen(out));
    int slot = -1;
    for (int k = 0; k < n_scratch && slot < 0; ++k)
        if (!scratch_set[k] || ::access(scratch_names[k], F_OK) != 0) slot = k;
    if (slot < 0) slot = scratch_next++ % n_scratch;
    scratch_set[slot] = 0;   // a signal meanwhile passes over the half-written name
    std::memcpy(scratch_names[slot], out, static_cast<size_t>(n) + 1);
    scratch_set[slot] = 1;
    scratch_pid = ::getpid();
    return true;
}

bool our_scratch_name(const char* path)
{
    if (scratch_pid != ::getpid()) return false;
    for (int k = 0; k < n_scratch; ++k)
        if (scratch_set[k] && std::strcmp(scratch_names[k], path) == 0) return true;
    return false;
}

// The process number in a scratch name of scratch_beside (".BASE.PID-N-MARK.part") that
// carries this host's mark, or 0.
static long scratch_owner(const char* name)
{
    size_t n = std::strlen(name);
    if (name[0] != '.' || n < 7 + mark_len + 6 || std::strcmp(name + n - 5, ".part") != 0) return 0;
    const char* mark = name + n - 5 - mark_len;
    if (mark[-1] != '-' || std::strncmp(mark, host_mark(), mark_len) != 0) return 0;
    std::string stem(name + 1, static_cast<size_t>(mark - 1 - (name + 1)));   // BASE.PID-N
    size_t dot = stem.rfind('.');
    if (dot == std::string::npos || dot == 0) return 0;
    const char* p = stem.c_str() + dot + 1;
    char* end;
    long pid = std::strtol(p, &end, 10);
    if (end == p || *end != '-' || !std::isdigit(static_cast<unsigned char>(end[1]))) return 0;
    for (const char* q = end + 1; *q; ++q)
        if (!std::isdigit(static_cast<unsigned char>(*q))) return 0;
    return pid > 0 ? pid : 0;
}

// ---- the leftovers of ended runs ------------------------------------------------------------------
namespace {
int64_t removed_bytes = 0;

int remove_entry(const char* path, const struct stat* st, int kind, struct FTW*)
{
    if (kind == FTW_DP) ::rmdir(path);
    else if (kind == FTW_F) {
        if (::unlink(path) == 0) removed_bytes += st->st_size;
    } else if (kind == FTW_SL || kind == FTW_SLN) {
        ::unlink(path);   // the link itself, never what it points to
    }
    return 0;
}

// The process number of a private folder name ("nexum-PID-MARK-XXXXXX") of this host, or 0.
long folder_owner(const char* name)
{
    if (std::strncmp(name, "nexum-", 6) != 0) return 0;
    char* end;
    long pid = std::strtol(name + 6, &end, 10);
    if (end == name + 6 || *end != '-') return 0;
    const char* mark = end + 1;
    const char* after = mark + mark_len;
    if (std::strlen(mark) != mark_len + 7 || *after != '-' || std::strncmp(mark, host_mark(), mark_len) != 0)
        return 0;
    return pid;
}

// Reads folder dir and removes each entry of this user whose name owner() gives to a process
// that has ended: a regular file, or (folders) a folder with all it holds.
scratch_sweep sweep_folder(std::string dir, long (*owner)(const char*), bool folders)
{
    scratch_sweep done;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return done;
    done.scanned = true;
    if (dir.back() != '/') dir += '/';
    const uid_t me = ::geteuid();
    while (struct dirent* e = ::readdir(d)) {
        if (!ended(owner(e->d_name))) continue;
        const std::string path = dir + e->d_name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || st.st_uid != me || path == tmpdir) continue;
        if (folders && S_ISDIR(st.st_mode)) {
            removed_bytes = 0;
            ::nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
            if (::access(path.c_str(), F_OK) == 0) continue;
            st.st_size = removed_bytes;
        } else if (folders || !S_ISREG(st.st_mode) || ::unlink(path.c_str()) != 0) {
            continue;
        }
        ++done.files;
        done.bytes += st.st_size;
    }
    ::closedir(d);
    return done;
}
}  // namespace

scratch_sweep sweep_dead_scratch(const char* target)
{
    std::string dir(target);
    size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash + 1);
    // A folder is read once a run: saving many files into one folder stays linear, and what
    // runs that end later leave is for the next run. It is known by its inode and its full
    // name, since a folder removed meanwhile may pass its inode on.
    static std::set<std::tuple<dev_t, ino_t, std::string>> swept;
    struct stat ds;
    char* full = ::realpath(dir.c_str(), nullptr);
    const std::string fullname = full ? full : dir;
    std::free(full);
    if (::stat(dir.c_str(), &ds) != 0 || !swept.emplace(ds.st_dev, ds.st_ino, fullname).second) return {};
    return sweep_folder(dir, scratch_owner, false);
}

scratch_sweep sweep_dead_tmpdirs() { return sweep_folder(tmp_base(), folder_owner, true); }

void note_swept(const scratch_sweep& s, const char* what)
{
    if (s.files == 0) return;
    std::string line = "(note: " + std::to_string(s.files) + " " + what + (s.files == 1 ? "" : "s") + " of ended runs removed, " +
                       size_words(s.bytes) + " freed)";
    outlev_guard lev(1);
    spout21(line.c_str());
    newline();
}

void rmtmpdir_on_signal()
{
    if (scratch_pid != 0 && ::getpid() == scratch_pid)
        for (int k = 0; k < n_scratch; ++k)
            if (scratch_set[k]) ::unlink(scratch_names[k]);
    if (!tmpdir[0] || tmp_owner_pid == 0 || ::getpid() != tmp_owner_pid) return;
    int dfd = ::open(tmpdir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (dfd >= 0) {
        // The raw directory records: d_ino (8), d_off (8), d_reclen (2), d_type (1), d_name.
        alignas(8) char buf[4096];
        for (;;) {
            long n = ::syscall(SYS_getdents64, dfd, buf, sizeof buf);
            if (n <= 0) break;
            for (long off = 0; off < n;) {
                unsigned short reclen;
                std::memcpy(&reclen, buf + off + 16, sizeof reclen);
                const char* name = buf + off + 19;
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) ::unlinkat(dfd, name, 0);
                off += reclen;
            }
        }
        ::close(dfd);
    }
    ::rmdir(tmpdir);
}

void gettmpfn(char* buf, char kind, int number)
{
    init_tmp();
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwx";
    char b34[7];
    unsigned v = number < 0 ? 0u : static_cast<unsigned>(number);
    for (int i = 5; i >= 0; --i) {
        b34[i] = digits[v % 34];
        v /= 34;
    }
    b34[6] = '\0';
    std::snprintf(buf, fnlen, "%.470s/S%c%05d.%s", tmpdir, kind, unix_pid, b34);
}

void mktmpfn(char* buf)
{
    tmpfctr = next_counter(tmpfctr);
    gettmpfn(buf, '_', tmpfctr);
}

void remktmpfn(char* buf, int value) { gettmpfn(buf, '_', next_counter(value)); }

// Whether counter value v was issued after `saved`, up to the current counter.
static bool issued_since(int v, int saved)
{
    if (saved <= tmpfctr) return v > saved && v <= tmpfctr;
    return v > saved || v <= tmpfctr;   // the counter wrapped meanwhile
}

static int parse_b34(const char* s)
{
    long v = 0;
    for (int i = 0; i < 6; ++i) {
        char c = s[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'x') d = c - 'a' + 10;
        else return -1;
        v = v * 34 + d;
    }
    return s[6] == '\0' ? static_cast<int>(v) : -1;
}

void rmtmpfn(int saved) { rmtmpfn_keep(saved, -1); }

void rmtmpfn_keep(int saved, int keep)
{
    if (saved == tmpfctr || !tmpdir[0]) return;
    const int kept = keep < 0 ? -1 : next_counter(keep);
    long span = saved < tmpfctr ? static_cast<long>(tmpfctr) - saved
                                : static_cast<long>(tmpfctr_max) - saved + tmpfctr;
    char name[fnlen];
    if (span <= 64) {
        for (int v = saved; v != tmpfctr;) {
            v = next_counter(v);
            if (v == kept) continue;
            gettmpfn(name, '_', v);
            ::unlink(name);
        }
        return;
    }
    // Many names: look at what exists rather than trying each number.
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "S_%05d.", unix_pid);
    size_t plen = std::strlen(prefix);
    DIR* d = ::opendir(tmpdir);
    if (!d) return;
    while (struct dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, prefix, plen) != 0) continue;
        int v = parse_b34(e->d_name + plen);
        if (v < 0 || v == kept || !issued_since(v, saved)) continue;
        char path[2 * fnlen];
        std::snprintf(path, sizeof path, "%s/%s", tmpdir, e->d_name);
        ::unlink(path);
    }
    ::closedir(d);
}

// True when path names a file directly inside the private folder.
bool intmpdir(const char* path)
{
    size_t n = std::strlen(tmpdir);
    return n > 0 && std::strncmp(path, tmpdir, n) == 0 && path[n] == '/' &&
           std::strchr(path + n + 1, '/') == nullptr;
}

int tmpcreate(const char* name)
{
    init_tmp();
    int fd = nx_open2(name, fl_write | fl_replace | fl_quiet | fl_readwrite);
    return fd < 0 ? -1 : fd;
}
