// net/http_test.cpp: the HTTP client against servers the tests run on 127.0.0.1
// (tests/support/loopback_server.h): the request it sends, directly and through a proxy, the
// replies it accepts and refuses, time-outs, Break, the checksum test and the host cache.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <string>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/files/files_state.h"
#include "engine/interp/interp_state.h"
#include "net/net.h"
#include "net/net_state.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"

namespace {

using nxtest::exists;
using nxtest::run_line;
using nxtest::slurp;

class Http : public ::testing::Test {
protected:
    nxtest::scratch_dir scratch{"nxhttp"};
    void SetUp() override
    {
        hosttimeout = 5;
        readtimeout = 5;
        nexum_httpproxy = nexum_httpproxyauth = 0;
        httpproxyhost[0] = '\0';
        nexum_checksum = 0;
        entertainflg = 0;
        net_forget_host();
    }
    void TearDown() override
    {
        nexum_httpproxy = nexum_httpproxyauth = 0;
        nexum_checksum = 0;
        entertainflg = 0;
        set_net_resolver(nullptr);
        net_forget_host();
    }
};

std::string ok(const std::string& body) { return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body; }

// A port on 127.0.0.1 that nothing listens on.
int closed_port()
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

}  // namespace

TEST_F(Http, RequestIsExactAndTheLogShowsProgress)
{
    nxtest::loopback_server srv(4);
    srv.replies["/a.txt"] = ok("served bytes\r\nline two\n");
    srv.replies["/nolen"] = "HTTP/1.0 200 OK\r\n\r\nto the end";
    srv.replies["/abc"] = ok("abc");
    srv.start();
    const std::string hostport = "127.0.0.1:" + std::to_string(srv.port);

    std::string out;
    ASSERT_EQ(run_line("set netdebug on"), 0);
    ASSERT_EQ(run_line("copy " + srv.url("/a.txt") + " b.txt", &out), 0) << out;
    EXPECT_EQ(slurp("b.txt"), "served bytes\r\nline two\n");
    EXPECT_EQ(srv.last_request, "GET /a.txt HTTP/1.0\r\n"
                                "Connection: Keep-Alive\r\n"
                                "User-Agent: Nexum/BK 10.1 (22.10.1.559) on Macintosh 64-bit\r\n"
                                "Host: " + hostport + "\r\n"
                                "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
                                "\r\n");
    EXPECT_NE(out.find("looking up host...\nopening connection (local)...\ncontacting host...\n"
                       "requesting link...\nreceiving...\nPercent complete: 0...done\n"),
              std::string::npos)
        << out;
    ASSERT_EQ(run_line("copy " + srv.url("/nolen") + " n.txt", &out), 0) << out;
    EXPECT_EQ(slurp("n.txt"), "to the end");
    EXPECT_NE(out.find("receiving...\ndone\n"), std::string::npos) << out;
    run_line("set netdebug off");
    // checksum of a URL fetches it into a temporary file of its own.
    ASSERT_EQ(run_line("checksum " + srv.url("/abc"), &out), 0) << out;
    EXPECT_EQ(out, "Checksum for " + srv.url("/abc") + " = 1219131554, size = 3\n");
}

// What a request line may not hold goes out percent-encoded; an escape already written stays.
TEST_F(Http, RequestPathIsPercentEncoded)
{
    const struct {
        const char* typed;
        const char* sent;
    } cases[] = {
        {"/my data.dta", "/my%20data.dta"},
        {"/Z\xc3\xbcrich.dta", "/Z%C3%BCrich.dta"},
        {"/d/x%231.ado", "/d/x%231.ado"},
        {"/100%.txt", "/100%25.txt"},
        {"/a\"b#c{d}.txt", "/a%22b%23c%7Bd%7D.txt"},
        {"/get?x=1&y=2", "/get?x=1&y=2"},
    };
    nxtest::loopback_server srv(static_cast<int>(std::size(cases)));
    for (const auto& c : cases) srv.replies[c.sent] = ok(c.typed);
    srv.start();
    for (const auto& c : cases) {
        std::remove("e.txt");
        EXPECT_EQ(nx_copyfile(srv.url(c.typed).c_str(), "e.txt", fl_quiet), 0) << c.typed;
        EXPECT_EQ(slurp("e.txt"), c.typed);
    }
}

TEST_F(Http, ThroughAProxy)
{
    nxtest::loopback_server origin(1), proxy(3);
    proxy.replies[origin.url("/a.txt")] = ok("via proxy");
    proxy.start();
    nexum_httpproxy = nexum_httpproxyauth = 1;
    std::snprintf(httpproxyhost, sizeof httpproxyhost, "127.0.0.1");
    httpproxyport = proxy.port;
    std::snprintf(httpproxyuser, sizeof httpproxyuser, "user");
    std::snprintf(httpproxypw, sizeof httpproxypw, "pass");

    ASSERT_EQ(nx_copyfile(origin.url("/a.txt").c_str(), "p.txt", fl_quiet), 0);
    EXPECT_EQ(slurp("p.txt"), "via proxy");
    const std::string req = proxy.last_request;
    EXPECT_EQ(req.rfind("GET " + origin.url("/a.txt") + " HTTP/1.0\r\n"
                        "Proxy-Authorization: Basic dXNlcjpwYXNz\r\n"
                        "Proxy-Connection: Keep-Alive\r\n"
                        "User-Agent: Nexum/BK 10.1 (22.10.1.559) on Macintosh 64-bit\r\n"
                        "Host: 127.0.0.1:" + std::to_string(origin.port) + "\r\n",
                        0),
              0u)
        << req;
    // A 404 through the proxy names the host as well.
    EXPECT_EQ(nx_copyfile(origin.url("/none").c_str(), "q.txt", fl_quiet), 661);

    // Under set debug every socket call is traced; the credentials never are.
    std::string trace;
    ASSERT_EQ(run_line("set debug on"), 0);
    ASSERT_EQ(run_line("copy " + origin.url("/a.txt") + " t.txt", &trace), 0) << trace;
    run_line("set debug off");
    for (const char* want : {"socket(2,1,0) = ", "connect(", "send 1:\nsend(", "sends complete:\n"})
        EXPECT_NE(trace.find(want), std::string::npos) << want << "\n" << trace;
    EXPECT_EQ(trace.find("dXNlcjpwYXNz"), std::string::npos);
    EXPECT_EQ(trace.find("pass"), std::string::npos);

    httpproxyhost[0] = '\0';
    std::string out;
    EXPECT_EQ(run_line("copy " + origin.url("/a.txt") + " r.txt", &out), 660);
    EXPECT_NE(out.find("proxy host not found"), std::string::npos) << out;
    EXPECT_EQ(proxy.requests().size(), 3u);
}

TEST_F(Http, RepliesMapToReturnCodes)
{
    nxtest::loopback_server srv(17);
    const std::string loc = srv.url("/New/Place.txt");
    srv.replies["/bare404"] = "HTTP/1.0 404\r\n\r\nerror page";
    srv.replies["/e500"] = "HTTP/1.0 500 Internal\r\n\r\n";
    srv.replies["/e401"] = "HTTP/1.1 401 Unauthorized\r\n\r\n";
    srv.replies["/e403"] = "HTTP/1.0   403\r\n\r\n";
    srv.replies["/e418"] = "HTTP/1.0 418 Teapot\r\n\r\n";
    srv.replies["/e100"] = "HTTP/1.0 100 Continue\r\n\r\n";
    srv.replies["/notstatus"] = "ICY 200 OK\r\n\r\nbody";
    srv.replies["/fourdigits"] = "HTTP/1.0 2000 OK\r\n\r\nbody";
    srv.replies["/short"] = "HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\nonly this";
    srv.replies["/huge"] = "HTTP/1.0 200 OK\r\nContent-Length: 1234567890123456789\r\n\r\nx";
    srv.replies["/tight"] = "HTTP/1.0 200 OK\r\ncontent-LENGTH:\t 5\r\n\r\nhello and more";
    srv.replies["/moved"] = "HTTP/1.0 301 Moved\r\nLocation: " + loc + "\r\n\r\n";
    srv.replies["/temp"] = "HTTP/1.0 302 Found\r\n\r\n";
    srv.replies["/zero"] = "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n";
    srv.start();

    struct {
        const char* path;
        int rc;
        const char* says;   // part of the message; null: none checked
    } cases[] = {
        {"/bare404", 601, "not found"},
        {"/e500", 675, "server reported server error"},
        {"/e401", 673, "authorization required by server"},
        {"/e403", 672, "server refused to send file"},
        {"/e418", 672, nullptr},
        {"/e100", 674, "unexpected response from server"},
        {"/notstatus", 674, nullptr},
        {"/fourdigits", 674, nullptr},
        {"/short", 612, "unexpected end of file"},
        {"/huge", 674, nullptr},
        {"/moved", 601, nullptr},
        {"/temp", 601, "server says file temporarily redirected but did not give new location"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(run_line(std::string("copy ") + srv.url(c.path) + " t.out", &out), c.rc) << c.path << out;
        if (c.says) {
            EXPECT_NE(out.find(c.says), std::string::npos) << c.path << out;
        }
        EXPECT_FALSE(exists("t.out")) << c.path;
    }
    std::string out;
    run_line("copy " + srv.url("/moved") + " t.out", &out);
    EXPECT_NE(out.find("file " + srv.url("/moved") + " not found\nserver says file permanently redirected to " + loc +
                       "\n"),
              std::string::npos)
        << out;

    EXPECT_EQ(nx_copyfile(srv.url("/tight").c_str(), "tight.out", fl_quiet), 0);
    EXPECT_EQ(slurp("tight.out"), "hello");
    EXPECT_EQ(nx_copyfile(srv.url("/zero").c_str(), "zero.out", fl_quiet), 0);
    EXPECT_EQ(slurp("zero.out"), "");
    // The transfer's own result for a body cut short is 6, sticky; copy reports it as 612.
    seriousweberror = 0;
    EXPECT_EQ(web1_copyfile(srv.url("/short").c_str(), "short.out", fl_write | fl_replace), 6);
    EXPECT_EQ(seriousweberror, 6);
    EXPECT_FALSE(exists("short.out"));
    seriousweberror = 0;
}

TEST_F(Http, AddressesThatAreRefusedOrUnreachable)
{
    struct {
        std::string url;
        int rc;
        const char* says;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(closed_port()) + "/a", 677,
         "remote connection failed -- see help r(677) for troubleshooting"},
        {"ftp://h/a", 671, "unknown network protocol"},
        {"http://127.0.0.1:100000/a", 670, nullptr},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(run_line("copy " + c.url + " t.out", &out), c.rc) << c.url.substr(0, 40);
        if (c.says) {
            EXPECT_NE(out.find(c.says), std::string::npos) << out;
        }
    }
    // A path of more than 2047 characters is no URL of ours.
    const std::string longurl = "http://127.0.0.1/" + std::string(2048, 'p');
    EXPECT_EQ(nx_copyfile(longurl.c_str(), "t.out", fl_quiet), 669);
}

// A clock for the waits that stands still until `moving` says that the wait has begun (the
// request has reached the server; always, when not given), then moves a tenth of a second at
// each reading and asks for a Break once it reaches break_at: slices are counted, not timed.
struct stepping_clock {
    static inline double now = 0, break_at = 1e9;
    static inline std::function<bool()> moving;
    explicit stepping_clock(std::function<bool()> m = nullptr)
    {
        now = 0;
        break_at = 1e9;
        moving = std::move(m);
        set_net_clock([] {
            if (!moving || moving()) now += 0.1;
            if (now >= break_at) stopflag = 1;
            return now;
        });
    }
    ~stepping_clock()
    {
        set_net_clock(nullptr);
        moving = nullptr;
    }
};

TEST_F(Http, TimeOutAndBreakWhileWaiting)
{
    nxtest::loopback_server srv(3, 20);
    srv.stalls.insert("/stall");
    srv.stalls.insert("/stall/nexum.toc");
    srv.start();
    size_t asked = 0;
    stepping_clock clock([&] { return srv.requests().size() > asked; });
    readtimeout = 1;
    std::string out;
    EXPECT_EQ(run_line("copy " + srv.url("/stall") + " t.out", &out), 2);
    // Given up a slice or two past the limit, not before it.
    EXPECT_GE(clock.now, 1.0);
    EXPECT_LE(clock.now, 1.5);
    EXPECT_NE(out.find("connection timed out -- see help r(2) for troubleshooting"), std::string::npos) << out;

    // A Break 0.3 s into a wait of 30 s ends it at once.
    readtimeout = 30;
    asked = 1;
    clock.now = 0;
    clock.break_at = 0.3;
    int rc = nx_copyfile(srv.url("/stall").c_str(), "t.out", fl_quiet);
    stopflag = 0;
    EXPECT_EQ(rc, 1);
    EXPECT_GE(clock.now, 0.3);
    EXPECT_LT(clock.now, 1.0);
    EXPECT_FALSE(exists("t.out"));

    // A Break while net from waits for the site's table of contents tells nothing of the site.
    asked = 2;
    clock.now = 0;
    rc = run_line("net from " + srv.url("/stall"), &out);
    stopflag = 0;
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(out.find("either"), std::string::npos) << out;
}

// A listener on 127.0.0.1 whose queue holds one connection, already taken: a further connect
// is never answered.
class full_listener {
public:
    int port = 0;
    full_listener()
    {
        lfd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(lfd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(lfd_, 0);
        socklen_t len = sizeof a;
        ::getsockname(lfd_, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~full_listener()
    {
        ::close(filler_);
        ::close(lfd_);
    }

private:
    int lfd_, filler_;
};

TEST_F(Http, ConnectTimeOut)
{
    full_listener host;
    stepping_clock clock;
    hosttimeout = 1;
    const std::string url = "http://127.0.0.1:" + std::to_string(host.port) + "/a";
    std::string out;
    EXPECT_EQ(run_line("copy " + url + " t.out", &out), 2);
    EXPECT_GE(clock.now, 1.0);
    EXPECT_LE(clock.now, 1.0 + 0.5);
    EXPECT_NE(out.find("connection timed out -- see help r(2) for troubleshooting"), std::string::npos) << out;
    EXPECT_FALSE(exists("t.out"));
}

TEST_F(Http, ChecksumFilesBesideTheDownload)
{
    nxtest::loopback_server srv(32);
    srv.replies["/good/a.txt"] = ok("abc");
    srv.replies["/good/a.sum"] = ok("1 3 1219131554\n");
    srv.replies["/bad/a.txt"] = ok("abd");
    srv.replies["/bad/a.sum"] = ok("1 3 1219131554\n");
    srv.replies["/two/a.txt"] = ok("abc");
    srv.replies["/two/a.sum"] = ok("1 3\n");
    srv.replies["/v2/a.txt"] = ok("anything at all");
    srv.replies["/v2/a.sum"] = ok("2 3 1219131554\n");
    srv.replies["/none/a.txt"] = ok("abc");
    srv.replies["/self/a.sum"] = ok("junk");
    srv.start();
    ASSERT_EQ(run_line("set checksum on"), 0);
    struct {
        const char* dir;
        const char* file;
        int rc;
        const char* says;
    } cases[] = {
        {"/good/", "a.txt", 0, nullptr},
        {"/bad/", "a.txt", 639, "file transmission error (checksums do not match)"},
        {"/two/", "a.txt", 616, "wrong number of values in checksum file"},
        {"/v2/", "a.txt", 0, nullptr},
        {"/none/", "a.txt", 0, nullptr},
        {"/self/", "a.sum", 0, nullptr},
    };
    for (const auto& c : cases) {
        std::string url = srv.url(std::string(c.dir) + c.file), out;
        EXPECT_EQ(run_line("copy " + url + " t.out, replace", &out), c.rc) << c.dir << out;
        EXPECT_EQ(exists("t.out"), c.rc == 0) << c.dir;
        if (c.says) {
            EXPECT_NE(out.find(c.says), std::string::npos) << out;
            EXPECT_NE(out.find(url + " not copied"), std::string::npos) << out;
        }
        std::remove("t.out");
    }
    run_line("set checksum off");
}

namespace {
int lookups = 0;
int counting_resolver(const char*, uint32_t* addr)
{
    ++lookups;
    *addr = htonl(INADDR_LOOPBACK);
    return 0;
}
int failing_resolver(const char*, uint32_t*) { return 1; }
}  // namespace

TEST_F(Http, OneLookupServesTwentyTwoDownloads)
{
    nxtest::loopback_server srv(24);
    srv.replies["/a"] = ok("x");
    srv.start();
    lookups = 0;
    set_net_resolver(counting_resolver);
    const std::string url = "http://counted.test:" + std::to_string(srv.port) + "/a";
    for (int i = 1; i <= 23; ++i) {
        ASSERT_EQ(nx_copyfile(url.c_str(), "c.out", fl_quiet | fl_replace), 0) << i;
        EXPECT_EQ(lookups, i <= 22 ? 1 : 2) << i;
    }
    set_net_resolver(failing_resolver);
    net_forget_host();
    EXPECT_EQ(nx_copyfile(url.c_str(), "d.out", fl_quiet), 631);
}

TEST(HttpBase64, EncodesWholeTexts)
{
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"user:pass", "dXNlcjpwYXNz"}};
    for (const auto& c : cases) EXPECT_EQ(uucodeit(c.in), c.out) << c.in;
    // Long credentials are encoded whole.
    std::string user(498, 'u'), pw(498, 'p');
    EXPECT_EQ(uucodeit(user + ":" + pw).size(), (997 + 2) / 3 * 4);
}

TEST(HttpStatus, ContinuedTextIsAppendedAndTheEndRestores)
{
    char shown[64];
    entertainbegin("Percent complete: 0");
    entertaincont("...done");
    getcurstat(shown, sizeof shown);
    EXPECT_STREQ(shown, "Percent complete: 0...done");
    entertainend();
    getcurstat(shown, sizeof shown);
    EXPECT_STREQ(shown, "");
}

// The determinate bar waits for a transfer expected to last over two seconds; the older build
// makes no estimate in the first second.
TEST(HttpProgress, BarOnlyForLongTransfers)
{
    struct row {
        double elapsed;
        long long got, length;
        bool older, due;
    } rows[] = {
        {0.5, 100, 1000, false, true},    // 5 s expected
        {0.5, 100, 1000, true, false},    // too early to estimate
        {1.0, 100, 1000, true, true},
        {1.5, 900, 1000, true, false},    // 1.67 s expected
        {1.0, 500, 1000, true, false},    // exactly 2 s: not above
        {3.0, 0, 1000, true, false},      // nothing received yet
        {3.0, 10, 0, false, false},       // no length: the moving bar instead
        {3.0, 10, -1, true, false},
    };
    for (const row& r : rows)
        EXPECT_EQ(progress_bar_due(r.elapsed, r.got, r.length, r.older), r.due)
            << r.elapsed << " " << r.got << "/" << r.length << " older " << r.older;
}

TEST(HttpBounds, KindsGoByTheLastName)
{
    const struct {
        const char* url;
        const char* kind;
    } cases[] = {
        {"http://h/s/nexum.toc", "site and package descriptions"},
        {"http://h/s/foo.pkg", "site and package descriptions"},
        {"http://h/updates/ado/contents", "site and package descriptions"},
        {"http://h/s/Foo.ADO", "program files and help"},
        {"http://h/websee.cgi?r=2&s=bds&k=a.dta", "program files and help"},
        {"http://h/s/x.plugin", "compiled code and pictures"},
        {"http://h/updates/mac64.osx/Nexum64.tgz", "archives"},
        {"http://h/s/auto.dta", "other files"},
        {"http://h/s/", "other files"},
        {"http://h/s/.ado", "other files"},
    };
    for (const auto& c : cases) EXPECT_STREQ(download_kind_of(c.url).what, c.kind) << c.url;
}

TEST_F(Http, AFileLargerThanItsKindOrSlowerThanItsTimeIsRefused)
{
    nxtest::loopback_server srv(4, 30);
    srv.replies["/announced.ado"] = "HTTP/1.0 200 OK\r\nContent-Length: 1099511627776\r\n\r\nprogram x\n";
    srv.streams["/endless.nxhlp"] = {"HTTP/1.0 200 OK\r\n\r\n"};
    srv.streams["/trickle.pkg"] = {"HTTP/1.0 200 OK\r\n\r\n", 1, 100};
    srv.streams["/trickle.dta"] = {"HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n", 1, 100};
    srv.start();
    // The whole-transfer time of two kinds lowered for the test; each read is far within timeout2.
    struct lowered {
        download_kind& desc = download_kinds[0];
        download_kind& other = download_kinds[n_download_kinds - 1];
        const int saved_desc = desc.max_seconds, saved_other = other.max_seconds;
        lowered() { desc.max_seconds = other.max_seconds = 1; }
        ~lowered()
        {
            desc.max_seconds = saved_desc;
            other.max_seconds = saved_other;
        }
    } times;
    // The waits go by a clock that moves a tenth of a second at each reading.
    stepping_clock clock;
    readtimeout = 30;
    const struct {
        const char* path;
        int rc;
        const char* says;
    } cases[] = {
        {"/announced.ado", 691, "/announced.ado is larger than the limit of 16 MB for program files and help\n"},
        {"/endless.nxhlp", 691, "/endless.nxhlp is larger than the limit of 16 MB for program files and help\n"},
        {"/trickle.pkg", 2, "/trickle.pkg did not arrive within the limit of 1 second for site and package descriptions\n"},
        {"/trickle.dta", 2, "/trickle.dta did not arrive within the limit of 1 second for other files\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(run_line(std::string("copy ") + srv.url(c.path) + " t.out", &out), c.rc) << c.path << out;
        for (size_t p; (p = out.find("\n> ")) != std::string::npos;) out.erase(p, 3);   // a long line wraps
        EXPECT_NE(out.find(srv.url(c.says)), std::string::npos) << c.path << out;
        EXPECT_FALSE(exists("t.out")) << c.path;
    }
}
