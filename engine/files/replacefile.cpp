// engine/files/replacefile.cpp: writing a file whole through a scratch file beside it.
// The scratch file lies in the target's folder so that the final rename never crosses a
// file system; it keeps the mode of the file it replaces.
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "engine/base/frontend.h"
#include "engine/files/files.h"
#include "engine/files/files_internal.h"

int replace_file::open(const char* name, bool replace, bool note)
{
    abandon();
    cleanfn(name, work_, 0);
    struct stat old;
    bool existed = ::stat(work_, &old) == 0;
    if (existed && !replace) return fierr(602, work_);
    if (!existed && replace && note) fierr(698, work_);
    if (!scratch_beside(work_, tmp_, sizeof tmp_)) return fierr(603, work_);
    fd_ = nx_open2(tmp_, fl_write | fl_quiet);
    if (fd_ < 0) {
        fd_ = -1;
        return fierr(603, work_);
    }
    if (existed) ::fchmod(fd_, old.st_mode & 07777);
    return 0;
}

int replace_file::commit()
{
    if (fd_ < 0) return fierr(603, work_);
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) {
        fe_remove(tmp_);
        return fierr(699, nullptr);
    }
    if (::rename(tmp_, work_) != 0) {
        fe_remove(tmp_);
        return fierr(603, work_);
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
