// engine/files/weburls_test.cpp: URLs through the file layer against a server that the
// test runs on 127.0.0.1 (tests/support/loopback_server.h).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

class Web : public ::testing::Test {
protected:
    nxtest::scratch_dir scratch{"nxweb"};
    void SetUp() override
    {
        hosttimeout = 5;
        readtimeout = 5;
    }
};
}  // namespace

TEST_F(Web, UrlsRefusedBeforeAnyTraffic)
{
    EXPECT_EQ(nx_open("http://127.0.0.1:1/x", fl_write | fl_quiet), -633);
    EXPECT_EQ(nx_open("http://127.0.0.1:1/x", fl_noweb | fl_quiet), -632);
    struct { const char* url; int want; } cases[] = {
        {"http://127.0.0.1:100000/x", 670},
        {"ftp://127.0.0.1/x", 671},
        {"http://127.0.0.1:80x", 669},
    };
    for (auto& c : cases) {
        int rc = nx_copyfile(c.url, "t.out", fl_quiet);
        EXPECT_EQ(rc, c.want) << c.url;
        EXPECT_FALSE(exists("t.out")) << c.url;
    }
}

TEST_F(Web, Downloads)
{
    nxtest::loopback_server srv(8);
    srv.replies["/"] = "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nroot";
    srv.replies["/a.txt"] = "HTTP/1.0 200 OK\r\nCONTENT-length: 5\r\n\r\nhello and more";
    srv.replies["/nolen"] = "HTTP/1.0 200 OK\r\n\r\nto the end";
    srv.replies["/short"] = "HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\nonly this";
    srv.replies["/bare"] = "HTTP/1.0 404\r\n\r\nbody anyway";
    srv.replies["/moved"] = "HTTP/1.0 301 Moved\r\nLocation: http://ELSEWHERE/x\r\n\r\n";
    srv.start();

    EXPECT_EQ(nx_copyfile(srv.url("").c_str(), "root.out", fl_quiet), 0);
    EXPECT_EQ(slurp("root.out"), "root");
    EXPECT_EQ(srv.last_request.rfind("GET / HTTP/1.0\r\n", 0), 0u) << srv.last_request;

    EXPECT_EQ(nx_copyfile(srv.url("/a.txt").c_str(), "a.out", fl_quiet), 0);
    EXPECT_EQ(slurp("a.out"), "hello");
    EXPECT_EQ(nx_copyfile(srv.url("/nolen").c_str(), "n.out", fl_quiet), 0);
    EXPECT_EQ(slurp("n.out"), "to the end");
    // A 404 without a reason phrase is still a 404: its error page is no file.
    EXPECT_EQ(nx_copyfile(srv.url("/bare").c_str(), "b.out", fl_quiet), 601);
    EXPECT_FALSE(exists("b.out"));

    // Failures leave nothing that looks complete, and never take an old file away.
    std::ofstream("keep.out") << "old";
    EXPECT_EQ(nx_copyfile(srv.url("/short").c_str(), "keep.out", fl_replace | fl_quiet), 612);
    EXPECT_EQ(slurp("keep.out"), "old");
    EXPECT_EQ(nx_copyfile(srv.url("/missing").c_str(), "m.out", fl_quiet), 601);
    EXPECT_FALSE(exists("m.out"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(nx_copyfile(srv.url("/moved").c_str(), "r.out", 0), 601);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("server says file permanently redirected to http://ELSEWHERE/x"), std::string::npos) << out;
    EXPECT_FALSE(exists("r.out"));
}

TEST_F(Web, WebCopiesOpenAsFiles)
{
    nxtest::loopback_server srv(12);
    srv.replies["/d"] = "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabc";
    srv.start();
    std::string url = srv.url("/d");
    int fds[n_webslots];
    for (int k = 0; k < n_webslots; ++k) {
        fds[k] = nx_open(url.c_str(), fl_readwrite);
        ASSERT_GE(fds[k], 0) << k;
    }
    char buf[8] = {};
    EXPECT_EQ(nexum_read(fds[3], buf, 8), 3);
    EXPECT_STREQ(buf, "abc");

    testing::internal::CaptureStdout();
    EXPECT_EQ(nx_open(url.c_str(), fl_readwrite | fl_quiet), -681);
    testing::internal::GetCapturedStdout();

    char copy[fnlen];
    gettmpfn(copy, 'W', 3);
    EXPECT_TRUE(exists(copy));
    nx_close(fds[3]);
    EXPECT_FALSE(exists(copy));
    int again = nx_open(url.c_str(), fl_readwrite);
    EXPECT_GE(again, 0);
    fds[3] = again;
    for (int fd : fds) nx_close(fd);
    for (int k = 0; k < n_webslots; ++k) EXPECT_EQ(tmpfds[k], -1);
}
