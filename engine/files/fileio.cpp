// engine/files/fileio.cpp: the file layer: opens by the name the user wrote, web copies,
// bounded reads and writes, the error-latching writer, and the switch that makes the
// n-th system call fail so that tests can break any file operation on purpose.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/files/files_internal.h"
#include "engine/files/files_state.h"
#include "engine/interp/programs.h"
#include "engine/output/output.h"

// ---- fault injection ---------------------------------------------------------------------
namespace {
struct fault_counter {
    long at = 0;      // the call that fails, 0 none
    long seen = 0;    // calls since armed
    // True when this call is the one to fail.
    bool hit()
    {
        if (at == 0) return false;
        return ++seen == at;
    }
};
fault_counter f_write, f_write_eio, f_read, f_open, f_full;
bool f_fired = false;
bool f_disk_full = false;   // set by f_full: every later write finds no room
}  // namespace

void io_fail_write_at(int n) { f_write = fault_counter{n, 0}; }
void io_write_error_at(int n) { f_write_eio = fault_counter{n, 0}; }
void io_disk_full_at(int n) { f_full = fault_counter{n, 0}; }
void io_fail_read_at(int n) { f_read = fault_counter{n, 0}; }
void io_fail_open_at(int n) { f_open = fault_counter{n, 0}; }
bool io_fault_fired() { return f_fired; }
void io_faults_clear()
{
    f_write = f_write_eio = f_read = f_open = f_full = fault_counter{};
    f_fired = false;
    f_disk_full = false;
}

static ssize_t sys_write_once(int fd, const void* buf, size_t n)
{
    if (f_write.hit() || f_disk_full) {
        f_fired = true;
        errno = ENOSPC;
        return -1;
    }
    if (f_write_eio.hit()) {
        f_fired = true;
        errno = EIO;
        return -1;
    }
    if (f_full.hit()) {
        // As a filling disk does: part of the bytes are stored and the count says so, with
        // no error; the next write is refused.
        f_fired = true;
        f_disk_full = true;
        if (n < 2) {
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, buf, n / 2);
    }
    return ::write(fd, buf, n);
}

// The failure's errno is kept for the message said later, which tells a full disk from a
// reader that went away (a pipe closed at its other end).
static ssize_t sys_write(int fd, const void* buf, size_t n)
{
    ssize_t r = sys_write_once(fd, buf, n);
    last_write_err = r < 0 ? errno : 0;
    return r;
}

// A signal that cuts a wait for data short (a FIFO, a terminal) is a Break when the front end
// says so: -1 with errno EINTR and stopflag set, the caller returns 1. After any other signal
// the read waits again.
static ssize_t sys_read(int fd, void* buf, size_t n)
{
    if (f_read.hit()) {
        f_fired = true;
        errno = EIO;
        return -1;
    }
    for (;;) {
        ssize_t r = ::read(fd, buf, n);
        if (r >= 0 || errno != EINTR) return r;
        search_event_now();
        if (stopflag) {
            errno = EINTR;
            return -1;
        }
    }
}

// Every open of the layer passes here, so that a test can make it fail.
static int sys_open(const char* path, int oflags, unsigned mode)
{
    if (f_open.hit()) {
        f_fired = true;
        errno = EACCES;
        return -1;
    }
    return fe_open_mode(path, oflags, mode);
}

// ---- bounded transfers ------------------------------------------------------------------------
constexpr int onecall_max = 32768;   // counts below this move in one call
constexpr int piece = 16384;

template <class Buf, class Call>
static int pieces32(Buf buf, int n, Call call)
{
    if (n < onecall_max) return static_cast<int>(call(buf, static_cast<size_t>(n < 0 ? 0 : n)));
    int done = 0;
    while (done < n) {
        int want = n - done < piece ? n - done : piece;
        ssize_t r = call(buf + done, static_cast<size_t>(want));
        if (r < 0) return static_cast<int>(r);
        if (r == 0) break;
        done += static_cast<int>(r);
    }
    return done;
}

template <class Buf, class Call>
static int64_t pieces64(Buf buf, int64_t n, Call call)
{
    int64_t done = 0;
    while (done < n) {
        int64_t want = n - done < piece ? n - done : piece;
        ssize_t r = call(buf + done, static_cast<size_t>(want));
        if (r < 0) return -1;
        if (r == 0) break;
        done += r;
    }
    return done;
}

int nexum_read(int fd, void* buf, int n)
{
    return pieces32(static_cast<char*>(buf), n, [fd](char* b, size_t k) { return sys_read(fd, b, k); });
}

// Writes all n bytes. A write that stores only part of them (a disk filling up) is not the
// failure itself: the rest is written again, so that a failure comes back as -1 with its own
// errno rather than as a short count beside whatever errno an earlier call left.
static int64_t write_all(int fd, const char* p, int64_t n)
{
    int64_t done = 0;
    while (done < n) {
        int64_t left = n - done;
        size_t want = static_cast<size_t>(n < onecall_max ? left : (left < piece ? left : piece));
        ssize_t r = sys_write(fd, p + done, want);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) {   // no progress and no error: there is no room
            errno = ENOSPC;
            return -1;
        }
        done += r;
    }
    return done;
}

int nexum_write(int fd, const void* buf, int n)
{
    return static_cast<int>(write_all(fd, static_cast<const char*>(buf), n));
}

int64_t lnexum_read(int fd, void* buf, int64_t n)
{
    return pieces64(static_cast<char*>(buf), n, [fd](char* b, size_t k) { return sys_read(fd, b, k); });
}

int64_t lnexum_write(int fd, const void* buf, int64_t n) { return write_all(fd, static_cast<const char*>(buf), n); }

// ---- error-latching writer ----------------------------------------------------------------------
static int wr_errno = 0;   // errno of the write that set the latch

void wrinit()
{
    wrerrflg = 0;
    wr_errno = 0;
}

int wr(int fd, const void* buf, int n)
{
    if (wrerrflg) return 1;
    if (nexum_write(fd, buf, n) != n) {
        wrerrflg = 1;
        wr_errno = errno;
        return 1;
    }
    return 0;
}

int wrhaderror() { return wrerrflg; }
int wrerrno() { return wr_errno; }

// ---- opens --------------------------------------------------------------------------------------------
// err: the system's reason for a failed open, shown after the message and left in errno (else
// errno stays as it was).
static int open_failed(int code, const char* name, int flags, int err = 0)
{
    const int why = err ? err : errno;
    if (!(flags & fl_quiet)) fierr_why(code, name, err);
    errno = why;
    return -code;
}

// Creates (truncating) a file for writing with the permissions the flags ask for, never wider
// than the permission bits of limit.
static int create_for_write(const char* path, int flags, unsigned limit = 07777, bool beside = false)
{
    int acc = (flags & fl_readwrite) ? O_RDWR : O_WRONLY;
    // Our scratch files: never through a link, never shared, never someone else's file.
    if (intmpdir(path)) return sys_open(path, O_CREAT | O_EXCL | O_NOFOLLOW | acc, 0600);
    // A scratch name beside a target can be foreseen by others who may write in its folder: it
    // is made new, never opened through what they put there first.
    if (beside) acc |= O_EXCL | O_NOFOLLOW;
    unsigned mode = (flags & fl_exec) ? 0777u : 0666u;
    mode &= ~usermask;
    int fd;
    if (flags & fl_public) {
        mode |= (flags & fl_exec) ? 0555u : 0444u;
        mode &= limit;
        mode_t old = ::umask(0);
        fd = sys_open(path, O_CREAT | O_TRUNC | acc, mode);
        ::umask(old);
    } else {
        fd = sys_open(path, O_CREAT | O_TRUNC | acc, mode & limit);
    }
    return fd;
}

// An open for reading waits while a FIFO has no writer; a signal cuts the wait short. A Break
// ends it (-1 with errno EINTR: the caller returns 1, nothing printed); after any other signal
// the open is tried again.
static int open_for_read(const char* path)
{
    for (;;) {
        int fd = sys_open(path, O_RDONLY, 0);
        if (fd >= 0 || errno != EINTR) return fd;
        search_event_now();
        if (stopflag) {
            errno = EINTR;
            return -1;
        }
    }
}

int nx_open(const char* name, int flags)
{
    seriousweberror = 0;
    if (name[0] == '"') ++name;
    if (iswebfilename(name)) {
        int fd = web_open(name, flags);
        if (fd < 0) errno = 0;   // a web failure has no reason of the system's
        return fd;
    }
    return nx_open2(name, flags);
}

int nx_open2(const char* name, int flags) { return nx_open2_within(name, flags, 07777); }

int nx_open2_within(const char* name, int flags, unsigned limit)
{
    if (flags & fl_append) return nx_reopen(name, flags);
    char work[fnlen];
    int isdev = cleanfn(name, work, flags & fl_device);
    bool quiet = flags & fl_quiet;

    if (flags & fl_write) {
        // A symbolic link is written through: the file it names is replaced and the link stays.
        char real[fnlen];
        std::memcpy(real, work, sizeof real);
        int keep_mode = -1;   // the permission bits of the file replaced
        bool beside = false;  // a scratch name of scratch_beside
        if (const int n = isdev ? -1 : stream_descriptor(work); n >= 0) {
            // A stream of ours (/dev/stdout): written into as it is, never erased nor replaced.
            if (!(flags & fl_replace)) return open_failed(602, work, flags);
            if (!(flags & fl_stream)) {
                if (!quiet) fierr_not_regular(work);
                errno = EINVAL;
                return -603;
            }
            int fd = open_stream_for_write(n);
            if (fd < 0) return open_failed(603, work, flags, errno);
            return fd;
        }
        if (!isdev) {
            // Our own temporary names are never links we follow, and keep their own mode
            // (create_for_write).
            const bool ours = intmpdir(work);
            beside = !ours && (our_scratch_name(work) || our_scratch_name(name));
            if (!ours && !beside) {
                if (int err = link_target(work, real)) return open_failed(603, work, flags, err);
            }
            struct stat old;
            bool existed = ::lstat(real, &old) == 0;
            if (existed && !(flags & fl_replace)) return open_failed(602, work, flags);
            if (existed && S_ISDIR(old.st_mode)) {
                if (!quiet) fierr_folder(work);
                errno = EISDIR;
                return -608;
            }
            if (existed && not_regular(old)) {
                // Never removed: a stream writer writes into it as it is, any other is refused.
                if (!(flags & fl_stream)) {
                    if (!quiet) fierr_not_regular(work);
                    errno = EINVAL;
                    return -603;
                }
                if (read_only_file(real)) {
                    open_failed(608, work, flags);
                    errno = EACCES;
                    return -608;
                }
                int fd = sys_open(real, ((flags & fl_readwrite) ? O_RDWR : O_WRONLY) | O_NOCTTY, 0);
                if (fd < 0) return open_failed(603, work, flags, errno);
                return fd;
            }
            if (existed) {
                if (read_only_file(real)) {
                    open_failed(608, work, flags);
                    errno = EACCES;
                    return -608;
                }
                int rc = realfileerase(real, !quiet);
                if (rc) return -rc;
                if (!ours) keep_mode = static_cast<int>(old.st_mode & 07777);
            } else if ((flags & fl_replace) && !quiet) {
                fierr(698, work);
            }
        }
        int fd = create_for_write(real, flags, limit, beside);
        if (fd < 0) return open_failed(603, work, flags, errno);
        if (keep_mode >= 0) {
            unsigned m = static_cast<unsigned>(keep_mode);
            if (flags & fl_public) m |= (flags & fl_exec) ? 0555u : 0444u;
            ::fchmod(fd, m & limit);
        }
        return fd;
    }

    int fd = open_for_read(work);
    if (fd < 0 && errno == EINTR) return -1;
    if (fd < 0 && (flags & fl_search) && isrel(work) && srchfile(work, 0))
        fd = open_for_read(work);
    if (fd < 0 && errno == EINTR) return -1;
    // Without a descriptor to spare the file is there all the same: it could not be opened.
    if (fd < 0 && (errno == EMFILE || errno == ENFILE)) return open_failed(603, work, flags, errno);
    if (fd < 0) return open_failed(601, work, flags);
    // A folder opens on POSIX systems but cannot be read as a file.
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return open_failed(603, work, flags, EISDIR);
    }
    return fd;
}

int nx_reopen(const char* name, int flags)
{
    char work[fnlen];
    int isdev = cleanfn(name, work, flags & fl_device);
    int acc = (flags & fl_readwrite) ? O_RDWR : O_WRONLY;
    int fd;
    if (isdev) {
        fd = sys_open(work, O_CREAT | O_TRUNC | acc, 0600);
    } else {
        fd = sys_open(work, O_APPEND | acc, 0);
        // Only a file that is not there is made, after the note that says so; one that exists
        // and cannot be opened is the failure below.
        if (fd < 0 && errno == ENOENT) {
            if (!(flags & fl_quiet)) fierr(698, work);
            fd = create_for_write(work, flags);
        }
    }
    if (fd < 0) return open_failed(603, work, flags, errno);
    return fd;
}

int nx_mustreopen(const char* name, int readwrite)
{
    size_t n = std::strlen(name);
    if (n == 0 || name[n - 1] == ':') return -1;
    int fd = sys_open(name, readwrite ? O_RDWR : O_RDONLY, 0);
    return fd < 0 ? -1 : fd;
}

int nx_close(int fd)
{
    for (int k = 0; k < n_webslots; ++k) {
        if (fd >= 0 && tmpfds[k] == fd) {
            int r = ::close(fd);
            char name[fnlen];
            gettmpfn(name, 'W', k);
            fe_remove(name);
            tmpfds[k] = -1;
            return r;
        }
    }
    return ::close(fd);
}
