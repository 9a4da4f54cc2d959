// engine/files/webclient.cpp: a small HTTP/1.0 client behind `syswebget`, with the
// file-existence and erase helpers and the web status to return code mapping. It stands
// in for the package installer's net client, which replaces this file when it lands.
//
// One GET over a TCP socket; waits use poll() with short slices so that Break and the
// time-outs are honoured without spinning. The first failure of a transfer is sticky
// (`seriousweberror`), as the file layer expects.
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/output/output.h"

http_stream web;

int realfileexists(const char* name)
{
    char path[fnlen];
    fe_path_of(name, path);
    int fd = ::open(path, O_RDONLY);
    if (fd < 0) return 0;
    ::close(fd);
    return 1;
}

int realfileerase(const char* name, int loud)
{
    if (fe_remove(name) == 0 || errno == ENOENT) return 0;
    if (loud) {
        outlev_guard lev(3);
        spoutvml("{p 0 4}");
        spout21("file ");
        spout21(name);
        spout21(" cannot be modified or erased;");
        newline();
        spout21("likely cause is read-only");
        newline();
        spout21("directory or file");
        newline();
        spoutvml("{p_end}");
    }
    return 608;
}

int initwebdownload(http_stream* st)
{
    st->fd = -1;
    st->port = 80;
    st->sock = -1;
    st->path[0] = '\0';
    st->host[0] = '\0';
    return 0;
}

// Stand-in: downloads are not checked against checksum files until the net client lands.
int verifycksum(const char*, const char*, int) { return 0; }

namespace {
using clock_type = std::chrono::steady_clock;

// The result of a wait: ready, Break, time-out or a failure of poll itself.
enum class waited { ready, brk, timeout, failed };

waited wait_for(int sock, short events, clock_type::time_point start, int limit_s)
{
    for (;;) {
        struct pollfd p = {sock, events, 0};
        int r = ::poll(&p, 1, 100);
        if (r > 0) return waited::ready;
        if (r < 0 && errno != EINTR) return waited::failed;
        search_event();
        if (stopflag) return waited::brk;
        auto secs = std::chrono::duration_cast<std::chrono::seconds>(clock_type::now() - start).count();
        if (secs >= limit_s) return waited::timeout;
    }
}

int fail(int code)
{
    if (seriousweberror == 0) seriousweberror = code;
    return seriousweberror;
}

struct reader {
    int sock;
    char buf[1025];
    int pos = 0, fill = 0;
    int endcode = 0;   // 0 data may follow; else 1000 end, 1001 error, 1002 Break, 1003 time-out

    int refill()
    {
        auto start = clock_type::now();
        for (;;) {
            ssize_t r = ::recv(sock, buf, 1024, 0);
            if (r > 0) {
                pos = 0;
                fill = static_cast<int>(r);
                return 0;
            }
            if (r == 0) return endcode = 1000;
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return endcode = 1001;
            switch (wait_for(sock, POLLIN, start, readtimeout)) {
            case waited::ready: break;
            case waited::brk: return endcode = 1002;
            case waited::timeout: return endcode = 1003;
            case waited::failed: return endcode = 1001;
            }
        }
    }

    int getc()
    {
        if (endcode) return endcode;
        if (pos >= fill && refill()) return endcode;
        return static_cast<unsigned char>(buf[pos++]);
    }

    // One line with CR and CR LF turned into LF; 0, or the sticky failure code.
    int readline(char* line, int size)
    {
        if (seriousweberror) return seriousweberror;
        int n = 0;
        for (;;) {
            int c = getc();
            if (c >= 1000) {
                static const int code_of_end[] = {6, 7, 1, 21};
                return fail(code_of_end[c - 1000]);
            }
            if (c == '\r') {
                if (pos < fill || (!endcode && refill() == 0)) {
                    if (buf[pos] == '\n') ++pos;
                }
                c = '\n';
            }
            if (n >= size - 2) return fail(8);
            line[n++] = static_cast<char>(c);
            if (c == '\n') break;
        }
        line[n] = '\0';
        return 0;
    }
};

int connect_to(const http_stream* st, int* sock_out)
{
    struct addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* res = nullptr;
    char port[16];
    std::snprintf(port, sizeof port, "%d", st->port);
    if (::getaddrinfo(st->host, port, &hints, &res) != 0 || !res) return 2;
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) {
        ::freeaddrinfo(res);
        return fail(3);
    }
    int fl = ::fcntl(s, F_GETFL);
    if (fl < 0 || ::fcntl(s, F_SETFL, fl | O_NONBLOCK) < 0) {
        ::close(s);
        ::freeaddrinfo(res);
        return 16;
    }
    int r = ::connect(s, res->ai_addr, res->ai_addrlen);
    ::freeaddrinfo(res);
    if (r != 0) {
        if (errno != EINPROGRESS) {
            ::close(s);
            return fail(4);
        }
        switch (wait_for(s, POLLOUT, clock_type::now(), hosttimeout)) {
        case waited::ready: break;
        case waited::brk: ::close(s); return fail(1);
        case waited::timeout: ::close(s); return fail(21);
        case waited::failed: ::close(s); return fail(4);
        }
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            ::close(s);
            return fail(4);
        }
    }
    *sock_out = s;
    return 0;
}

int send_all(int sock, const char* text)
{
    if (seriousweberror) return seriousweberror;
    size_t len = std::strlen(text), done = 0;
    auto start = clock_type::now();
    while (done < len) {
        ssize_t r = ::send(sock, text + done, len - done, MSG_NOSIGNAL);
        if (r > 0) {
            done += static_cast<size_t>(r);
            continue;
        }
        if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return fail(5);
        switch (wait_for(sock, POLLOUT, start, readtimeout)) {
        case waited::ready: break;
        case waited::brk: return fail(1);
        case waited::timeout: return fail(21);
        case waited::failed: return fail(5);
        }
    }
    return 0;
}

int makerequest(const http_stream* st)
{
    if (seriousweberror) return seriousweberror;
    char line[2300];
    std::snprintf(line, sizeof line, "GET %s HTTP/1.0\r\n", st->path);
    send_all(st->sock, line);
    // The body is read until the server closes, so ask it to close.
    send_all(st->sock, "Connection: close\r\n");
    send_all(st->sock, "User-Agent: Nexum/BK 10.1 (22.10.1.559) on Linux 64-bit\r\n");
    std::snprintf(line, sizeof line, "Host: %s:%d\r\n", st->host, st->port);
    send_all(st->sock, line);
    send_all(st->sock, "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n");
    send_all(st->sock, "\r\n");
    return seriousweberror;
}

// The status code of a status line, -1 when there is none, -2 when it is not a number.
int status_of(const char* line)
{
    const char* p = std::strchr(line, ' ');
    if (!p) return -1;
    ++p;
    const char* q = p;
    while (*q && *q != ' ' && *q != '\n') ++q;
    if (*q != ' ' || q - p >= 5 || q == p) return -1;
    int v = 0;
    for (const char* d = p; d < q; ++d) {
        if (!std::isdigit(static_cast<unsigned char>(*d))) return -2;
        v = v * 10 + (*d - '0');
    }
    return v;
}

char redirect_location[512];

int downloadfile(http_stream* st)
{
    if (seriousweberror) return seriousweberror;
    wrinit();
    reader rd;
    rd.sock = st->sock;
    char line[2048];
    if (int rc = rd.readline(line, sizeof line)) return rc;
    int code = status_of(line);
    bool redirect = false;
    if (code == -2) return fail(10);
    if (code >= 500 && code <= 599) return fail(500);
    if (code == 401) return fail(401);
    if (code == 404) return 404;
    if (code >= 400 && code <= 499) return fail(400);
    if (code == 301 || code == 302) redirect = true;

    long long length = -1;
    redirect_location[0] = '\0';
    for (;;) {
        if (stopflag) return 1;
        if (int rc = rd.readline(line, sizeof line)) return rc;
        if (line[0] == '\n') break;
        for (char* c = line; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        if (!redirect && std::strncmp(line, "content-length: ", 16) == 0) {
            const char* d = line + 16;
            if (std::isdigit(static_cast<unsigned char>(*d))) {
                long long v = 0;
                while (std::isdigit(static_cast<unsigned char>(*d)) && v < (1LL << 50)) v = v * 10 + (*d++ - '0');
                length = v;
            }
        } else if (redirect && std::strncmp(line, "location: ", 10) == 0) {
            std::snprintf(redirect_location, sizeof redirect_location, "%.511s", line + 10);
            redirect_location[std::strcspn(redirect_location, "\r\n")] = '\0';
            return fail(code);
        }
    }
    if (redirect) return fail(code);

    long long got = 0;
    if (rd.pos < rd.fill) {
        int n = rd.fill - rd.pos;
        if (length >= 0 && n > length) n = static_cast<int>(length);
        if (wr(st->fd, rd.buf + rd.pos, n)) return fail(9);
        got += n;
    }
    char body[2048];
    auto start = clock_type::now();
    while (length < 0 || got < length) {
        ssize_t r = ::recv(st->sock, body, sizeof body, 0);
        if (r == 0) break;
        if (r < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return fail(7);
            switch (wait_for(st->sock, POLLIN, start, readtimeout)) {
            case waited::ready: continue;
            case waited::brk: return 1;
            case waited::timeout: return fail(21);
            case waited::failed: return fail(7);
            }
        }
        start = clock_type::now();
        if (poll_break()) return 1;
        int n = static_cast<int>(r);
        if (length >= 0 && got + n > length) n = static_cast<int>(length - got);
        if (wr(st->fd, body, n)) return fail(9);
        got += n;
    }
    if (length > 0 && got < length) return fail(6);
    return 0;
}
}  // namespace

int syswebget(http_stream* st, int /*loud*/)
{
    if (seriousweberror) return seriousweberror;
    int sock = -1;
    int rc = connect_to(st, &sock);
    if (rc) return rc;
    st->sock = sock;
    rc = makerequest(st);
    if (rc == 0) rc = downloadfile(st);
    ::close(sock);
    st->sock = -1;
    return rc;
}

int rcofwc(int status, const char* name, int quiet)
{
    if (status == 0) return 0;
    if (status < 0) return -status;
    struct { int status, rc; } plain[] = {
        {1, 1},     {2, 631},   {3, 678},   {4, 677},   {5, 676},   {6, 612},   {7, 691},
        {10, 674},  {11, 671},  {12, 670},  {13, 669},  {14, 668},  {15, 667},  {16, 665},
        {18, 663},  {19, 662},  {20, 660},  {21, 2},    {400, 672}, {401, 673}, {500, 675},
    };
    for (auto& p : plain) {
        if (p.status != status) continue;
        if (!quiet && p.rc != 1) error(p.rc);
        return p.rc;
    }
    outlev_guard lev;
    int rc;
    switch (status) {
    case 8:
        if (!quiet) {
            c_outlev = 3;
            spout21("line too long from server");
            newline();
        }
        rc = 691;
        break;
    case 9:
        rc = quiet ? 699 : fierr(699, name);
        break;
    case 404:
        rc = quiet ? 601 : fierr(601, name);
        break;
    case 301:
    case 302:
        if (!quiet) {
            c_outlev = 3;
            spout21("file");
            if (name) {
                spout21(" ");
                spout21(name);
            }
            spout21(" not found");
            newline();
            spout21("server says file ");
            spout21(status == 301 ? "permanently" : "temporarily");
            spout21(" redirected ");
            if (redirect_location[0]) {
                spout21("to ");
                spout21(redirect_location);
            } else {
                spout21("but did not give new location");
            }
            newline();
        }
        rc = 601;
        break;
    default:
        if (!quiet) {
            char text[48];
            std::snprintf(text, sizeof text, "web error %d", status);
            c_outlev = 3;
            spout21(text);
            newline();
        }
        rc = 679;
        break;
    }
    return rc;
}
