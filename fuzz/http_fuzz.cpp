// fuzz/http_fuzz.cpp: the HTTP client's response reader. Each input is what a server sends
// (status line, headers, body), handed over a socket pair that the "server" closes after it;
// the body goes to a file. The reader must end with a code, never hang or overrun.
#include <cstddef>
#include <cstdint>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/files/files.h"
#include "fuzz/harness.h"
#include "net/net.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fz_init_fuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // What fits the socket's buffer goes in whole before the reader starts.
    if (size > 64 * 1024) return 0;
    fz_start();
    fz_begin();
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sv) == 0) {
        int sndbuf = 256 * 1024;
        ::setsockopt(sv[1], SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
        size_t done = 0;
        while (done < size) {
            ssize_t n = ::send(sv[1], data + done, size - done, MSG_NOSIGNAL);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::shutdown(sv[1], SHUT_WR);
        ::fcntl(sv[0], F_SETFL, ::fcntl(sv[0], F_GETFL) | O_NONBLOCK);
        int fd = nx_open("body.out", fl_write | fl_replace | fl_quiet);
        if (fd >= 0) {
            initwebdownload(&web);
            web.fd = fd;
            web.sock = sv[0];
            int saved = readtimeout;
            readtimeout = 1;
            seriousweberror = 0;
            int rc = downloadfile(&web);
            rcofwc(rc, "body.out", 1);
            seriousweberror = 0;
            readtimeout = saved;
            ::close(fd);
            web.fd = web.sock = -1;
        }
        ::close(sv[0]);
        ::close(sv[1]);
    }
    fz_end();
    return 0;
}
