// engine/files/pending.cpp: the least of the file layer that the store file and tempfile
// need; replaced by the file-layer issue.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "engine/files/files.h"

static bool wr_failed = false;

void wrinit() { wr_failed = false; }

int wr(int fd, const void* data, size_t len)
{
    if (wr_failed) return 1;
    const char* p = static_cast<const char*>(data);
    while (len) {
        ssize_t n = ::write(fd, p, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            wr_failed = true;
            return 1;
        }
        p += n;
        len -= static_cast<size_t>(n);
    }
    return 0;
}

int tmpfctr = 0;

void mktmpfn(char* dest)
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwx";
    const char* dir = std::getenv("NEXUMTMP");
    if (!dir || !*dir) dir = std::getenv("TMPDIR");
    if (!dir || !*dir) dir = "/tmp";
    if (++tmpfctr > 1544000000) tmpfctr = 1;
    char num[7];
    int v = tmpfctr;
    for (int k = 5; k >= 0; --k) {
        num[k] = digits[v % 34];
        v /= 34;
    }
    num[6] = '\0';
    std::snprintf(dest, 504, "%s/S%c%05d.%s", dir, '_', static_cast<int>(getpid()) % 100000, num);
}
