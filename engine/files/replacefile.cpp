// engine/files/replacefile.cpp: writing a file whole through a scratch file beside it, and the
// checks every replacing writer makes of its target first.
// The scratch file lies in the folder of the file written so that the final rename never
// crosses a file system; it keeps the mode of the file it replaces.
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/frontend.h"
#include "engine/files/files.h"
#include "engine/files/files_internal.h"

// ---- the target ----------------------------------------------------------------------------------
namespace {
constexpr int max_links = 40;   // the system's own limit of links followed in one path

bool in_group(gid_t g)
{
    if (g == ::getegid()) return true;
    int n = ::getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    n = ::getgroups(n, groups.data());
    for (int i = 0; i < n; ++i)
        if (groups[static_cast<size_t>(i)] == g) return true;
    return false;
}

// Whether the permission bits grant this process no write. The superuser may write whatever
// the bits say, so for it a file no bit lets anyone write is read-only.
bool bits_deny_write(const struct stat& st)
{
    const uid_t me = ::geteuid();
    if (me == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (st.st_uid == me) return (st.st_mode & S_IWUSR) == 0;
    return (st.st_mode & (in_group(st.st_gid) ? S_IWGRP : S_IWOTH)) == 0;
}
}  // namespace

bool not_regular(const struct stat& st)
{
    return S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISSOCK(st.st_mode);
}

bool read_only_file(const char* path)
{
    struct stat st;
    if (::stat(path, &st) != 0) return false;
    return bits_deny_write(st) || ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0;
}

int link_target(const char* name, char* real)
{
    std::string p = name;
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        if (hops == max_links) return ELOOP;
        std::vector<char> to(PATH_MAX);
        ssize_t n = ::readlink(p.c_str(), to.data(), to.size() - 1);
        if (n < 0) return errno;
        to[static_cast<size_t>(n)] = '\0';
        // A relative link is read from the folder that holds it.
        size_t slash = p.rfind('/');
        p = to[0] == '/' || slash == std::string::npos ? std::string(to.data()) : p.substr(0, slash + 1) + to.data();
    }
    if (p.size() >= static_cast<size_t>(fnlen)) return ENAMETOOLONG;
    std::memcpy(real, p.c_str(), p.size() + 1);
    return 0;
}

int stream_descriptor(const char* name)
{
    static const struct {
        const char* name;
        int fd;
    } fixed[] = {{"/dev/stdin", 0}, {"/dev/stdout", 1}, {"/dev/stderr", 2}};
    for (const auto& f : fixed)
        if (std::strcmp(name, f.name) == 0) return f.fd;
    for (const char* lead : {"/dev/fd/", "/proc/self/fd/"}) {
        const size_t n = std::strlen(lead);
        if (std::strncmp(name, lead, n) != 0) continue;
        const char* p = name + n;
        if (!*p) return -1;
        int v = 0;
        for (; *p; ++p) {
            if (*p < '0' || *p > '9' || v > 1 << 20) return -1;
            v = v * 10 + (*p - '0');
        }
        return v;
    }
    return -1;
}

int open_stream_for_write(int n)
{
    const int fl = ::fcntl(n, F_GETFL);
    if (fl < 0) return -1;
    if ((fl & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    std::fflush(nullptr);
    return ::fcntl(n, F_DUPFD_CLOEXEC, 3);
}

int write_target::check(const char* work, bool replace, bool note, bool quiet)
{
    existed = false;
    special = false;
    descriptor = -1;
    mode = 0;
    if ((descriptor = stream_descriptor(work)) >= 0) {
        // Written as the stream it is: never replaced, whatever its link names.
        std::memcpy(real, work, std::strlen(work) + 1);
        existed = special = true;
        if (!replace) return quiet ? 602 : fierr(602, work);
        if (!stream) return quiet ? 603 : fierr_not_regular(work);
        return 0;
    }
    if (int err = link_target(work, real)) {
        real[0] = '\0';
        return quiet ? 603 : fierr_why(603, work, err);
    }
    struct stat st;
    existed = ::stat(real, &st) == 0;
    if (existed) {
        mode = st.st_mode & 07777;
        special = not_regular(st);
        if (!replace) return quiet ? 602 : fierr(602, work);
        // A FIFO or a device is never removed, nor a scratch file renamed over it.
        if (special && !stream) return quiet ? 603 : fierr_not_regular(work);
        if (S_ISDIR(st.st_mode)) return quiet ? 608 : fierr_folder(work);
        if (read_only_file(real)) return quiet ? 608 : fierr(608, work);
    } else if (replace && note && !quiet) {
        fierr(698, work);
    }
    return 0;
}

int write_target::open_scratch(const char* work, int flags, unsigned limit, bool quiet, char* scratch) const
{
    int fd = -1;
    if (scratch_beside(real, scratch, fnlen)) {
        fd = nx_open2_within(scratch, (flags & (fl_public | fl_exec | fl_readwrite)) | fl_write | fl_quiet, limit);
    }
    if (fd < 0) {
        int err = errno;
        scratch[0] = '\0';
        if (!quiet) fierr_no_scratch(work, err);
        return -603;
    }
    return fd;
}

// ---- writing whole ---------------------------------------------------------------------------------
int replace_file::open(const char* name, bool replace, bool note, bool stream)
{
    abandon();
    cleanfn(name, work_, 0);
    to_.stream = stream;
    if (int rc = to_.check(work_, replace, note, false)) return rc;
    if (to_.special) {
        // Written as it is: a reader of the FIFO gets the text; nothing can be undone.
        fd_ = to_.descriptor >= 0 ? open_stream_for_write(to_.descriptor) : ::open(to_.real, O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) return fierr_why(603, work_, errno);
        direct_ = true;
        return 0;
    }
    int fd = to_.open_scratch(work_, 0, 07777, false, tmp_);
    if (fd < 0) return -fd;
    fd_ = fd;
    if (to_.existed) ::fchmod(fd_, to_.mode);
    return 0;
}

int replace_file::commit()
{
    if (fd_ < 0) return fierr(603, work_);
    int rc = ::close(fd_);
    fd_ = -1;
    if (direct_) {
        direct_ = false;
        return rc == 0 ? 0 : fierr_write(errno, 693, work_);
    }
    if (rc != 0) {
        fe_remove(tmp_);
        tmp_[0] = '\0';
        return fierr(699, nullptr);
    }
    if (::rename(tmp_, to_.real) != 0) {
        int err = errno;
        fe_remove(tmp_);
        tmp_[0] = '\0';
        return fierr_why(603, work_, err);
    }
    tmp_[0] = '\0';
    return 0;
}

void replace_file::abandon()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    direct_ = false;
    if (tmp_[0]) {
        fe_remove(tmp_);
        tmp_[0] = '\0';
    }
}

int replace_file_with(const char* name, const void* data, int64_t n, int* err)
{
    replace_file out;
    int rc = out.open(name, true, false);
    *err = errno;
    if (rc == 0 && lnexum_write(out.fd(), data, n) != n) {
        *err = errno;
        rc = 693;
    }
    if (rc == 0) {
        rc = out.commit();
        *err = errno;
    }
    if (rc != 0) out.abandon();
    return rc;
}
