// engine/files/copyfile.cpp: copying local files and URLs, web copies opened as files,
// and making and removing folders.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/interp/services.h"
#include "engine/files/files_internal.h"
#include "engine/output/output.h"

// Downloads from the user-contributed package archive are retried when broken off.
static const char archive_server[] = "http://archive.nexum-packages.org/";
constexpr int copy_block = 65536;

// Puts an append target back to its old length, or erases a scratch or new target.
static void undo_target(const char* target, int tfd, int flags, off_t oldsize)
{
    if (flags & fl_append) {
        if (::ftruncate(tfd, oldsize) != 0) { /* nothing more can be done */ }
        ::close(tfd);
        return;
    }
    ::close(tfd);
    char work[fnlen];
    cleanfn(target, work, 0);
    fe_remove(work);
}

// Opens the file the copy is written into. A new or replaced target is written as a scratch
// file beside it (its name left in scratch) and renamed over it when complete, so a full disk
// or a Break never takes the old file away; an append or a device is written in place
// (scratch left empty). With keep_mode a replaced file keeps its mode, as with every replacing
// writer (an installed file takes its source's instead). Descriptor, or minus a code.
static int open_copy_target(const char* target, int flags, char* scratch, unsigned limit = 07777, bool keep_mode = false)
{
    scratch[0] = '\0';
    char work[fnlen];
    int isdev = cleanfn(target, work, flags & fl_device);
    if ((flags & fl_append) || isdev || intmpdir(work)) return nx_open2(target, flags | fl_write);
    bool quiet = flags & fl_quiet;
    write_target to;
    if (int rc = to.check(work, flags & fl_replace, true, quiet)) return -rc;
    int fd = to.open_scratch(work, flags, limit, quiet, scratch);
    if (fd >= 0 && to.existed && keep_mode) {
        unsigned m = to.mode;
        if (flags & fl_public) m |= (flags & fl_exec) ? 0555u : 0444u;
        ::fchmod(fd, m & limit);
    }
    return fd;
}

int real_copyfile(const char* source, const char* target, int flags)
{
    return nx_copyfile_within(source, target, flags, 07777);
}

static int copy_staged(const char* source, const char* target, int flags, unsigned limit, char* staged, bool keep_mode)
{
    staged[0] = '\0';
    int sfd = nx_open2(source, (flags & ~(fl_write | fl_append | fl_replace)) | fl_readwrite);
    if (sfd < 0) return -sfd;
    char scratch[fnlen];
    int tfd = open_copy_target(target, flags, scratch, limit, keep_mode);
    if (tfd < 0) {
        ::close(sfd);
        return -tfd;
    }
    const char* into = scratch[0] ? scratch : target;
    off_t oldsize = 0;
    if (flags & fl_append) {
        struct stat st;
        if (::fstat(tfd, &st) == 0) oldsize = st.st_size;
    }
    std::vector<char> buf(copy_block);
    int n;
    while ((n = nexum_read(sfd, buf.data(), copy_block)) > 0) {
        if (poll_break()) {
            ::close(sfd);
            undo_target(into, tfd, flags, oldsize);
            return 1;
        }
        if (nexum_write(tfd, buf.data(), n) != n) {
            ::close(sfd);
            undo_target(into, tfd, flags, oldsize);
            return fierr(699, nullptr);
        }
    }
    ::close(sfd);
    if (n < 0) {
        undo_target(into, tfd, flags, oldsize);
        char work[fnlen];
        cleanfn(source, work, 0);
        return fierr(603, work);
    }
    if (::close(tfd) != 0) {
        char work[fnlen];
        cleanfn(into, work, 0);
        fe_remove(work);
        return fierr(699, nullptr);
    }
    std::memcpy(staged, scratch, fnlen);
    return 0;
}

int nx_copyfile_staged(const char* source, const char* target, int flags, unsigned limit, char* staged)
{
    return copy_staged(source, target, flags, limit, staged, false);
}

int nx_commit_staged(char* staged, const char* target)
{
    if (!staged[0]) return 0;
    char work[fnlen], real[fnlen];
    cleanfn(target, work, 0);
    int rc = 0, err = link_target(work, real);
    if (err == 0 && ::rename(staged, real) != 0) err = errno;
    if (err) {
        fe_remove(staged);
        rc = fierr_why(603, work, err);
    }
    staged[0] = '\0';
    return rc;
}

void nx_drop_staged(char* staged)
{
    if (staged[0]) fe_remove(staged);
    staged[0] = '\0';
}

int nx_copyfile_within(const char* source, const char* target, int flags, unsigned limit)
{
    char staged[fnlen];
    if (int rc = copy_staged(source, target, flags, limit, staged, true)) return rc;
    return nx_commit_staged(staged, target);
}

int web1_copyfile(const char* url, const char* target, int flags)
{
    if (int rc = net_link().web_open(&web)) return rc;
    if (std::strlen(url) <= 3) return 11;
    int i = 0;
    while (std::isalpha(static_cast<unsigned char>(url[i]))) ++i;
    if (i < 1 || i > 9 || url[i] != ':' || url[i + 1] != '/' || url[i + 2] != '/') return 11;
    char scheme[16];
    for (int k = 0; k < i; ++k) scheme[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(url[k])));
    scheme[i] = '\0';
    if (std::strcmp(scheme, "http") != 0) return 11;
    const char* rest = url + i + 3;

    size_t hl = std::strcspn(rest, "/:");
    if (hl == 0 || hl >= sizeof web.host) return 13;
    std::memcpy(web.host, rest, hl);
    web.host[hl] = '\0';
    const char* p = rest + hl;
    if (*p == ':') {
        ++p;
        if (std::isdigit(static_cast<unsigned char>(*p))) {
            long port = 0;
            while (std::isdigit(static_cast<unsigned char>(*p))) {
                port = port * 10 + (*p - '0');
                if (port > 99999) return 12;
                ++p;
            }
            web.port = static_cast<int>(port);
        }
    }
    if (*p == '\0') {
        std::strcpy(web.path, "/");
    } else {
        if (*p != '/') return 13;
        if (std::strlen(p) >= sizeof web.path) return 13;
        std::strcpy(web.path, p);
    }

    int fd = nx_open2(target, flags);
    if (fd < 0) return fd;
    web.fd = fd;
    int r = net_link().web_get(&web, !(flags & fl_quiet));
    ::close(fd);
    web.fd = -1;
    if (r != 0) {
        char work[fnlen];
        cleanfn(target, work, 0);
        fe_remove(work);
    }
    return r;
}

// Downloads url into the file `into` (created afresh); retries broken transfers from the
// package archive. Returns the web status.
static int download(const char* url, const char* into, int flags)
{
    bool retry = std::strncmp(url, archive_server, sizeof archive_server - 1) == 0;
    int status = 0;
    for (int attempt = 0; attempt < (retry ? 10 : 1); ++attempt) {
        seriousweberror = 0;
        status = web1_copyfile(url, into, flags);
        if (status != 6 && status != 7) break;
    }
    return status;
}

int nx_copyfile(const char* source, const char* target, int flags)
{
    flags |= fl_write;
    if (!iswebfilename(source)) return real_copyfile(source, target, flags);
    seriousweberror = 0;
    char work[fnlen];
    cleanfn(target, work, 0);
    if (intmpdir(work)) return net_link().web_code(download(source, target, flags), source, flags & fl_quiet);

    // A user's file: download whole into a scratch file first, so that a transfer broken
    // off never leaves a partial file, nor takes the old one away.
    struct stat st;
    bool existed = ::lstat(work, &st) == 0;
    if (existed && !(flags & (fl_replace | fl_append))) {
        if (!(flags & fl_quiet)) fierr(602, work);
        return 602;
    }
    char scratch[fnlen];
    int modes = flags & (fl_public | fl_exec);
    char dev[fnlen];
    if (!(flags & fl_append) && !cleanfn(target, dev, flags & fl_device)) {
        // A new or replaced file: the scratch lies beside it and is renamed over it, so the
        // body is written once.
        int fd = open_copy_target(target, flags | fl_quiet | fl_replace, scratch);
        if (fd < 0) return flags & fl_quiet ? -fd : fierr(-fd, work);
        ::close(fd);
        int rc = net_link().web_code(download(source, scratch, fl_quiet | fl_write | fl_replace | modes), source, flags & fl_quiet);
        char real[fnlen];
        int err = rc ? 0 : link_target(work, real);
        if (rc == 0 && err == 0 && ::rename(scratch, real) != 0) err = errno;
        if (err) rc = flags & fl_quiet ? 603 : fierr_why(603, work, err);
        if (rc) {
            fe_remove(scratch);
            return rc;
        }
        if (!existed && (flags & fl_replace) && !(flags & fl_quiet)) fierr(698, work);
        return 0;
    }
    mktmpfn(scratch);
    // The scratch file is ours: its open says nothing; the transfer's failure is reported below.
    int status = download(source, scratch, fl_quiet | fl_write | fl_replace);
    int rc = net_link().web_code(status, source, flags & fl_quiet);
    if (rc == 0) rc = real_copyfile(scratch, target, flags);
    fe_remove(scratch);
    return rc;
}

int nx_usercopyfile(const char* source, const char* target, int flags)
{
    int rc = nx_copyfile(source, target, flags);
    if (rc || !iswebfilename(source) || !nexum_checksum || (flags & fl_nocksum)) return rc;
    rc = net_link().checksum(source, target, !(flags & fl_quiet));
    if (rc) {
        c_outlev = 3;
        spout21(source);
        spout21(" not copied");
        newline();
        char work[fnlen];
        cleanfn(target, work, 0);
        fe_remove(work);
    }
    return rc;
}

int web_open(const char* url, int flags)
{
    bool quiet = flags & fl_quiet;
    if (flags & (fl_write | fl_append)) return quiet ? -633 : -error(633);
    if (flags & fl_noweb) return quiet ? -632 : -error(632);
    int k = 0;
    while (k < n_webslots && tmpfds[k] != -1) ++k;
    if (k == n_webslots) return -error(681);
    char name[fnlen];
    gettmpfn(name, 'W', k);
    fe_remove(name);
    if (!nexum_checksum) flags |= fl_nocksum;
    tmpfds[k] = -2;
    if (int rc = nx_copyfile(url, name, flags)) {
        tmpfds[k] = -1;
        return -rc;
    }
    if (!(flags & fl_nocksum)) {
        if (int rc = net_link().checksum(url, name, !quiet)) {
            c_outlev = 3;
            spout21(url);
            spout21(" not downloaded");
            newline();
            tmpfds[k] = -1;
            fe_remove(name);
            return -rc;
        }
    }
    int fd = nx_open2(name, flags & ~(fl_quiet | fl_replace));
    if (fd < 0) {
        tmpfds[k] = -1;
        fe_remove(name);
        return fd;
    }
    tmpfds[k] = fd;
    return fd;
}

// ---- folders --------------------------------------------------------------------------------------------
// Copies name without one trailing '/' into out; false for "" and "/".
static bool dirname_arg(const char* name, char* out)
{
    if (name[0] == '\0' || std::strcmp(name, "/") == 0) return false;
    char raw[fnlen];
    std::strncpy(raw, name, fnlen - 1);
    raw[fnlen - 1] = '\0';
    size_t n = std::strlen(raw);
    if (n > 1 && raw[n - 1] == '/') raw[n - 1] = '\0';
    fe_path_of(raw, out);
    return true;
}

int nx_mkdir(const char* name, int pub)
{
    char path[fnlen];
    if (!dirname_arg(name, path)) return 1;
    int r;
    if (pub) {
        mode_t old = ::umask(0);
        r = ::mkdir(path, 0755);
        ::umask(old);
    } else {
        r = ::mkdir(path, 0777);
    }
    return r == 0 ? 0 : 1;
}

int nx_r_mkdir(const char* name, int pub)
{
    if (name[0] == '\0') return 1;
    if (nx_mkdir(name, pub) == 0) return 0;
    char parent[fnlen];
    std::strncpy(parent, name, fnlen - 1);
    parent[fnlen - 1] = '\0';
    char* slash = std::strrchr(parent, '/');
    if (!slash || slash == parent) return 1;
    *slash = '\0';
    if (nx_r_mkdir(parent, pub) != 0) return 1;
    return nx_mkdir(name, pub);
}

int nx_rmdir(const char* name)
{
    char path[fnlen];
    if (!dirname_arg(name, path)) return 1;
    return ::rmdir(path) == 0 ? 0 : 1;
}
