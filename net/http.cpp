// net/http.cpp: the HTTP/1.0 client behind every URL the file layer opens or copies: one GET,
// directly or through a proxy, the body written to the file layer's descriptor.
//
// The engine has one thread: sockets are non-blocking and every wait is a poll() of at most
// 20 ms, after which the front end handles its events and Break and the time-outs are checked.
// The first failure of a transfer is sticky (seriousweberror): later steps return it at once.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/base/build.h"
#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "net/net.h"
#include "net/net_state.h"


namespace {

net_clock clock_hook = nullptr;

// Seconds of the clock the waits and the progress bar go by.
double now_s()
{
    if (clock_hook) return clock_hook();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr int wait_slice_ms = 20;
constexpr int cache_uses = 20;   // one lookup serves the download and up to 21 more

struct host_cache {
    char name[499] = "";
    uint32_t addr = 0;
    int uses = 0;
} hostcache;

net_resolver resolver = nullptr;
char redirect_location[512];

// The bounds of the transfer under way, from its kind (syswebget); none outside one.
struct transfer_bounds {
    long long max_bytes = -1;
    double deadline = HUGE_VAL;   // on the clock of now_s
} bounds;

bool past_deadline() { return now_s() >= bounds.deadline; }

int system_resolver(const char* host, uint32_t* addr)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &res) != 0 || !res) return 1;
    *addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(res);
    return 0;
}

bool tracing() { return nexum_debug != 0; }

void trace(const char* text)
{
    if (!tracing()) return;
    outlev_guard lev(outlev_error);
    spout21(text);
    newline();
}

void tracef(const char* fmt, int v)
{
    if (!tracing()) return;
    char line[96];
    std::snprintf(line, sizeof line, fmt, v);
    trace(line);
}

// The socket calls, each traced under set debug with its arguments and result.
int nx_socket(int domain, int type, int protocol)
{
    int r = ::socket(domain, type, protocol);
    if (tracing()) {
        char line[96];
        std::snprintf(line, sizeof line, "socket(%d,%d,%d) = %d", domain, type, protocol, r);
        trace(line);
    }
    return r;
}

int nx_connect(int sock, const sockaddr_in* addr)
{
    int r = ::connect(sock, reinterpret_cast<const sockaddr*>(addr), sizeof *addr);
    if (tracing()) {
        int e = errno;
        char line[96];
        std::snprintf(line, sizeof line, "connect(%d,%p,%d) = %d", sock, static_cast<const void*>(addr),
                      static_cast<int>(sizeof *addr), r);
        trace(line);
        errno = e;
    }
    return r;
}

int nx_getsockopt(int sock, int level, int option, int* value, socklen_t* len)
{
    int r = ::getsockopt(sock, level, option, value, len);
    if (tracing()) {
        int e = errno;
        char line[128];
        std::snprintf(line, sizeof line, "getsockopt(%d,%d,%d,%p,%p) = %d", sock, level, option,
                      static_cast<void*>(value), static_cast<void*>(len), r);
        trace(line);
        errno = e;
    }
    return r;
}

ssize_t nx_send(int sock, const char* buf, size_t len, int flags)
{
    ssize_t r = ::send(sock, buf, len, flags);
    if (tracing()) {
        int e = errno;
        char line[128];
        std::snprintf(line, sizeof line, "send(%d,%p,%d,%x) = %d)", sock, static_cast<const void*>(buf),
                      static_cast<int>(len), static_cast<unsigned>(flags), static_cast<int>(r));
        trace(line);
        errno = e;
    }
    return r;
}

bool echoing() { return (entertainflg || nexum_debug) && s_outlev <= 2; }

int fail(int code)
{
    if (seriousweberror == 0) seriousweberror = code;
    return seriousweberror;
}

// Whole seconds since start.
long elapsed_s(double start) { return static_cast<long>(now_s() - start); }

// One slice of a wait: 0 go on, -2 Break, -3 time-out.
int wait_slice(int sock, short events, double start, int limit_s)
{
    pollfd p = {sock, events, 0};
    ::poll(&p, 1, wait_slice_ms);
    // Events are due whether or not the socket is ready (the front end keeps to its own pace): a
    // server that sends a little every few milliseconds must not keep the windows from drawing.
    search_event();
    if (stopflag) return -2;
    if (p.revents) return 0;
    if (elapsed_s(start) >= limit_s) return -3;
    return 0;
}

// 0 connected, -1 failed, -2 Break, -3 time-out.
int nbconnect(int sock, const sockaddr_in& addr)
{
    int r = nx_connect(sock, &addr);
    if (r == 0) return 0;
    if (errno != EINPROGRESS) {
        tracef("connect: SOCKET_ERROR: %d", errno);
        return -1;
    }
    const double start = now_s();
    for (;;) {
        pollfd p = {sock, POLLOUT, 0};
        int n = ::poll(&p, 1, wait_slice_ms);
        if (n < 0 && errno != EINTR) {
            tracef("select: SOCKET_ERROR: %d", errno);
            return -1;
        }
        if (n > 0) {
            int err = 0;
            socklen_t len = sizeof err;
            if (nx_getsockopt(sock, SOL_SOCKET, SO_ERROR, &err, &len) != 0) {
                tracef("getsockopt: SOCKET_ERROR: %d", errno);
                return -1;
            }
            if (err) {
                tracef("select: SOCKET_ERROR: %d", err);
                return -1;
            }
            return 0;
        }
        search_event();
        if (stopflag) return -2;
        if (elapsed_s(start) >= hosttimeout) return -3;
    }
}

int establishconnection(int* sock_out, const sockaddr_in& addr)
{
    if (seriousweberror) return seriousweberror;
    entertain("opening connection (local)...");
    int s = nx_socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) {
        tracef("socket: SOCKET_ERROR: %d", errno);
        return fail(3);
    }
    int fl = ::fcntl(s, F_GETFL);
    if (fl < 0 || ::fcntl(s, F_SETFL, fl | O_NONBLOCK) < 0) {
        trace(fl < 0 ? "could not get socket control flags" : "could not set socket nonblocking");
        ::close(s);
        return 16;
    }
    entertain("contacting host...");
    int r = nbconnect(s, addr);
    if (r == 0) {
        *sock_out = s;
        return 0;
    }
    ::close(s);
    return fail(r == -3 ? 21 : r == -2 ? 1 : nexum_httpproxy ? 18 : 4);
}

int sendtoserver(int sock, const std::string& text)
{
    if (seriousweberror) return seriousweberror;
    size_t done = 0;
    const double start = now_s();
    int r = 0;
    while (done < text.size()) {
        ssize_t n = nx_send(sock, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n >= 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            tracef("send: SOCKET_ERROR: %d", errno);
            r = -1;
            break;
        }
        if ((r = wait_slice(sock, POLLOUT, start, readtimeout)) != 0) break;
    }
    if (done == text.size()) return 0;
    tracef("send failed with %d", static_cast<int>(done));
    return fail(r == -3 ? 21 : r == -2 ? 1 : nexum_httpproxy ? 19 : 5);
}

int makerequest(const http_stream* st)
{
    if (seriousweberror) return seriousweberror;
    entertain("requesting link...");
    const bool proxy = nexum_httpproxy != 0;
    // A name's blanks and non-ASCII bytes go out percent-encoded: a request line cannot hold them.
    const std::string path = percent_encoded(st->path, request_target_char);
    std::string line = proxy ? "GET http://" + std::string(st->host) + ":" + std::to_string(st->port) + path
                             : "GET " + path;
    trace("send 1:");
    sendtoserver(st->sock, line + " HTTP/1.0\r\n");
    // The password goes into the request only, never into a trace.
    if (proxy && nexum_httpproxyauth)
        sendtoserver(st->sock, "Proxy-Authorization: Basic " +
                                   uucodeit(std::string(httpproxyuser) + ":" + httpproxypw) + "\r\n");
    trace("send 2:");
    sendtoserver(st->sock, proxy ? "Proxy-Connection: Keep-Alive\r\n" : "Connection: Keep-Alive\r\n");
    trace("send 3:");
    sendtoserver(st->sock, older_build() ? "User-Agent: Nexum/10.0 (Macintosh)\r\n"
                                         : "User-Agent: Nexum/BK 10.1 (22.10.1.559) on Macintosh 64-bit\r\n");
    trace("send 4:");
    sendtoserver(st->sock, "Host: " + std::string(st->host) + ":" + std::to_string(st->port) + "\r\n");
    trace("send 5:");
    sendtoserver(st->sock, "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n");
    trace("send 6:");
    sendtoserver(st->sock, "\r\n");
    trace("sends complete:");
    return seriousweberror;
}

// Reads from the socket: a count, 0 at the end of the data, -1 error, -2 Break, -3 time-out,
// -4 the whole transfer past its time.
int nbread(int sock, char* buf, int size)
{
    const double start = now_s();
    for (;;) {
        if (past_deadline()) return -4;
        ssize_t n = ::recv(sock, buf, static_cast<size_t>(size), 0);
        if (n >= 0) return static_cast<int>(n);
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            tracef("read: SOCKET_ERROR: %d", errno);
            return -1;
        }
        if (int r = wait_slice(sock, POLLIN, start, readtimeout)) return r;
    }
}

// The response as a stream of characters with CR and CR LF turned into LF.
struct response_reader {
    int sock;
    char buf[1 << 16];
    int pos = 0, fill = 0;
    int endcode = 0;   // 0 data may follow; else 1000 end, 1001 error, 1002 Break, 1003 time-out,
                       // 1004 the whole transfer's time-out

    int rawchar()
    {
        if (endcode) return endcode;
        if (pos >= fill) {
            int n = nbread(sock, buf, 1024);
            if (n <= 0) return endcode = n == 0 ? 1000 : n == -1 ? 1001 : n == -2 ? 1002 : n == -3 ? 1003 : 1004;
            pos = 0;
            fill = n;
        }
        return static_cast<unsigned char>(buf[pos++]);
    }

    int mappedchar()
    {
        int c = rawchar();
        if (c != '\r') return c;
        // CR LF is one line end; after a lone CR the next byte stays unread.
        int d = rawchar();
        if (d != '\n' && d < 1000) --pos;
        return '\n';
    }

    // One line, its LF kept: 0, or the sticky failure.
    int readline(char* line, int size)
    {
        if (seriousweberror) return seriousweberror;
        int n = 0;
        for (;;) {
            int c = mappedchar();
            if (c >= 1000) {
                static const int code_of_end[] = {6, 7, 1, 21, 23};
                return fail(code_of_end[c - 1000]);
            }
            if (n >= size - 2) return fail(8);
            line[n++] = static_cast<char>(c);
            if (c == '\n') break;
        }
        line[n] = '\0';
        return 0;
    }
};

bool isblank_(char c) { return c == ' ' || c == '\t'; }
bool isdigit_(char c) { return c >= '0' && c <= '9'; }

// The code of a status line "HTTP/" version, blanks, three digits, then the end or a blank
// and a reason phrase; -1 for any other line.
int status_code(const char* line)
{
    if (std::strncmp(line, "HTTP/", 5) != 0) return -1;
    const char* p = line + 5;
    if (!isdigit_(*p)) return -1;
    while (isdigit_(*p) || *p == '.') ++p;
    if (!isblank_(*p)) return -1;
    while (isblank_(*p)) ++p;
    if (!isdigit_(p[0]) || !isdigit_(p[1]) || !isdigit_(p[2])) return -1;
    if (p[3] != '\n' && !isblank_(p[3])) return -1;
    return (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
}

// The value of header `name` (lower case, colon included) in line, or null.
const char* header_value(const char* line, const char* name)
{
    size_t n = std::strlen(name);
    if (::strncasecmp(line, name, n) != 0) return nullptr;
    const char* v = line + n;
    while (isblank_(*v)) ++v;
    return v;
}

}  // namespace

bool progress_bar_due(double elapsed, long long got, long long length, bool older)
{
    if (length <= 0 || got <= 0) return false;
    if (older && elapsed < 1.0) return false;
    return elapsed * static_cast<double>(length) / static_cast<double>(got) > 2.0;
}

namespace {

// The bar, and the status field's percentage, which says how much has come also while no bar shows
// (a transfer that stalls halfway) or the bar hides the field.
void progress_step(long long got, long long length, double start, bool* shown, int* value, int* percent)
{
    if (length <= 0) return;
    if (int p = static_cast<int>(got * 100 / length); p != *percent) {
        *percent = p;
        drawstatus(("Percent complete: " + std::to_string(p)).c_str());
    }
    if (!*shown) {
        double secs = now_s() - start;
        if (progress_bar_due(secs, got, length, older_build())) {
            show_progress(0);
            *shown = true;
        }
    }
    if (*shown) {
        int v = static_cast<int>(got * 1000 / length / 25);
        if (v != *value) {
            *value = v;
            set_progress_value(v);
        }
    }
}

}  // namespace

int downloadfile(http_stream* st)
{
    if (seriousweberror) return seriousweberror;
    wrinit();
    entertain("receiving...");
    const double start = now_s();
    static response_reader rd;
    rd.sock = st->sock;
    rd.pos = rd.fill = rd.endcode = 0;
    char line[2048];
    if (int rc = rd.readline(line, sizeof line)) {
        tracef("readline returned %d", rc);
        return rc;
    }
    int code = status_code(line);
    bool redirect = code == 301 || code == 302;
    if (code >= 500 && code <= 599) return fail(500);
    if (code == 401) return fail(401);
    if (code == 404) return 404;
    if (code >= 400 && code <= 499) return fail(400);
    if (!redirect && !(code >= 200 && code <= 299)) return fail(10);

    long long length = -1;
    redirect_location[0] = '\0';
    for (;;) {
        if (stopflag) return 1;
        if (int rc = rd.readline(line, sizeof line)) {
            tracef("readline returned %d", rc);
            return rc;
        }
        if (line[0] == '\n') break;
        if (redirect) {
            if (const char* v = header_value(line, "location:")) {
                std::snprintf(redirect_location, sizeof redirect_location, "%.*s",
                              static_cast<int>(std::strcspn(v, "\r\n")), v);
                return fail(code);
            }
        } else if (const char* v = header_value(line, "content-length:")) {
            int digits = 0;
            long long n = 0;
            for (; isdigit_(v[digits]); ++digits)
                if (digits < 18) n = n * 10 + (v[digits] - '0');
            if (digits > 18) return fail(10);
            if (digits > 0) length = n;
        }
    }
    if (redirect) return fail(code);
    // A file announced larger than its kind allows is refused before a byte of it is written.
    const auto too_many = [](long long n) { return bounds.max_bytes >= 0 && n > bounds.max_bytes; };
    if (too_many(length)) return fail(22);

    // What came with the headers, then the rest straight from the socket into the file.
    long long got = 0;
    if (rd.pos < rd.fill) {
        long long n = rd.fill - rd.pos;
        if (length >= 0 && n > length) n = length;
        if (too_many(n)) return fail(22);
        if (wr(st->fd, rd.buf + rd.pos, static_cast<int>(n))) return fail(9);
        got = n;
    }
    if (length > 0) {
        entertainbegin("Percent complete: 0");
    } else {
        show_progress(1);
    }
    bool shown = false;
    int value = -1, percent = 0, r = 1;
    while (length != 0 && (length < 0 || got < length)) {
        int want = sizeof rd.buf;
        if (length > 0 && length - got < want) want = static_cast<int>(length - got);
        r = nbread(st->sock, rd.buf, want);
        if (r < 1) break;
        if (poll_break()) {
            hide_progress();
            if (length > 0) entertainend();
            return 1;
        }
        if (too_many(got + r)) {
            hide_progress();
            if (length > 0) entertainend();
            return fail(22);
        }
        got += r;
        progress_step(got, length, start, &shown, &value, &percent);
        if (wr(st->fd, rd.buf, r)) {
            hide_progress();
            if (length > 0) entertainend();
            return fail(9);
        }
    }
    hide_progress();
    if (r < 0 && length > 0) entertainend();
    if (r == -2) return 1;
    if (r == -1) return fail(7);
    if (r == -3) return fail(21);
    if (r == -4) return fail(23);
    if (length < 0) {
        entertain("done");
        return 0;
    }
    if (length > 0) {
        entertaincont("...done");
        entertainend();
    } else {
        entertain("done");
    }
    return got < length ? fail(6) : 0;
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

void set_net_resolver(net_resolver r) { resolver = r; }
void set_net_clock(net_clock c) { clock_hook = c; }

void net_forget_host() { hostcache = host_cache{}; }

namespace {

// The bounds of one transfer, lifted again on every way out.
struct bounds_guard {
    explicit bounds_guard(const download_kind& k)
    {
        bounds.max_bytes = k.max_bytes;
        bounds.deadline = now_s() + k.max_seconds;
    }
    ~bounds_guard() { bounds = transfer_bounds{}; }
    bounds_guard(const bounds_guard&) = delete;
    bounds_guard& operator=(const bounds_guard&) = delete;
};

// The last name of a URL or path, without a query, in lower case.
std::string last_name(const char* url)
{
    std::string s = url ? url : "";
    s = s.substr(0, s.find_first_of("?#"));
    const size_t slash = s.find_last_of('/');
    if (slash != std::string::npos) s.erase(0, slash + 1);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An amount of bytes or seconds as messages show it.
std::string bytes_text(long long n)
{
    if (n >= (1LL << 20) && n % (1LL << 20) == 0) return std::to_string(n >> 20) + " MB";
    return std::to_string(n) + " bytes";
}

std::string seconds_text(int n)
{
    if (n >= 60 && n % 60 == 0) return std::to_string(n / 60) + (n == 60 ? " minute" : " minutes");
    return std::to_string(n) + (n == 1 ? " second" : " seconds");
}

}  // namespace

const download_kind& download_kind_of(const char* url)
{
    const std::string name = last_name(url);
    const size_t dot = name.rfind('.');
    const std::string suffix = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    for (int i = 0; i < n_download_kinds - 1; ++i) {
        const std::string names = std::string(" ") + download_kinds[i].names + " ";
        if ((!suffix.empty() && names.find(" " + suffix + " ") != std::string::npos) ||
            (!name.empty() && name[0] != '.' && names.find(" " + name + " ") != std::string::npos))
            return download_kinds[i];
    }
    return download_kinds[n_download_kinds - 1];
}

int syswebget(http_stream* st, int /*loud*/)
{
    bounds_guard bounded(download_kind_of(st->path));
    entertain("looking up host...");
    const bool proxy = nexum_httpproxy != 0;
    const char* host = proxy ? httpproxyhost : st->host;
    const int port = proxy ? httpproxyport : st->port;
    if (!host[0]) {
        entertain(nullptr);
        return 20;
    }
    uint32_t addr = 0;
    if (std::strcmp(host, hostcache.name) == 0 && hostcache.uses <= cache_uses) {
        addr = hostcache.addr;
        ++hostcache.uses;
    } else {
        if ((resolver ? resolver : system_resolver)(host, &addr) != 0) {
            net_forget_host();
            tracef("gethostbyname: error %d", errno);
            entertain(nullptr);
            return proxy ? 20 : 2;
        }
        std::snprintf(hostcache.name, sizeof hostcache.name, "%s", host);
        hostcache.addr = addr;
        hostcache.uses = 0;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    sa.sin_addr.s_addr = addr;
    int sock = -1;
    int rc = establishconnection(&sock, sa);
    if (rc == 0) {
        st->sock = sock;
        rc = makerequest(st);
        if (rc == 0) rc = downloadfile(st);
        ::close(sock);
        st->sock = -1;
    }
    entertain(nullptr);
    return rc;
}

int rcofwc(int status, const char* name, int quiet)
{
    if (status == 0) return 0;
    if (status < 0) return -status;
    static const struct {
        int status, rc;
    } plain[] = {
        {1, 1},     {2, 631},   {3, 678},   {4, 677},   {5, 676},   {6, 612},   {7, 691},
        {10, 674},  {11, 671},  {12, 670},  {13, 669},  {14, 668},  {15, 667},  {16, 665},
        {18, 663},  {19, 662},  {20, 660},  {21, 2},    {400, 672}, {401, 673}, {500, 675},
    };
    for (const auto& p : plain) {
        if (p.status != status) continue;
        if (!quiet && p.rc != 1) error(p.rc);
        return p.rc;
    }
    switch (status) {
    case 8:
        return quiet ? 691 : errline(691, {"line too long from server"});
    case 22:
    case 23:
        if (!quiet) {
            const download_kind& k = download_kind_of(name);
            const std::string text = std::string(name ? name : "file") +
                                     (status == 22 ? " is larger than the limit of " + bytes_text(k.max_bytes)
                                                   : " did not arrive within the limit of " + seconds_text(k.max_seconds)) +
                                     " for " + k.what;
            errline(status == 22 ? 691 : 2, text);
        }
        return status == 22 ? 691 : 2;
    case 9:
        return quiet ? 699 : fierr(699, name);
    case 404:
        if (nexum_httpproxy) return quiet ? 661 : fierr(661, name);
        return quiet ? 601 : fierr(601, name);
    case 301:
    case 302:
        if (!quiet) {
            outlev_guard lev(outlev_error);
            spout21(name ? "file " : "file");
            if (name) spout21(name);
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
        return 601;
    default:
        if (!quiet) {
            char text[48];
            std::snprintf(text, sizeof text, "web error %d", status);
            errline(679, {text});
        }
        return 679;
    }
}

std::string uucodeit(const std::string& text)
{
    static const char abc[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((text.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < text.size(); i += 3) {
        uint32_t v = uint32_t(uint8_t(text[i])) << 16 | uint32_t(uint8_t(text[i + 1])) << 8 | uint8_t(text[i + 2]);
        out += abc[v >> 18];
        out += abc[(v >> 12) & 63];
        out += abc[(v >> 6) & 63];
        out += abc[v & 63];
    }
    if (size_t left = text.size() - i) {
        uint32_t v = uint32_t(uint8_t(text[i])) << 16 | (left == 2 ? uint32_t(uint8_t(text[i + 1])) << 8 : 0);
        out += abc[v >> 18];
        out += abc[(v >> 12) & 63];
        out += left == 2 ? abc[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// ---- the status field and its echo -------------------------------------------------------------
void entertain(const char* text)
{
    if (!text || !text[0]) {
        drawstatus(nullptr);
        return;
    }
    drawstatus(text);
    if (!echoing()) return;
    outlev_guard lev(1);   // the echo is text
    spout21(text);
    newline();
}

void entertainbegin(const char* text)
{
    if (!text || !text[0]) {
        drawstatus(nullptr);
        return;
    }
    drawstatus(text);
    if (!echoing()) return;
    outlev_guard lev(1);   // the echo is text
    spout21(text);
}

void entertaincont(const char* text)
{
    char shown[512];
    getcurstat(shown, sizeof shown);
    std::string s = std::string(shown) + (text ? text : "");
    drawstatus(s.c_str());
    if (!echoing() || !text) return;
    outlev_guard lev(1);   // the echo is text
    spout21(text);
}

void entertainend()
{
    if (echoing()) newline();
    drawstatus(nullptr);
}
