// lumo/builtins_core/files_test.cpp: fopen() of a web file read through the file handles,
// against a server that the test runs on 127.0.0.1 (it answers a fixed number of connections,
// then stops by itself).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/files/files_state.h"
#include "lumo/builtins_core/bitest.h"
#include "tests/support/engine_fixture.h"

namespace {

// Answers every request with one canned response and closes the connection.
class one_reply_server {
public:
    int port = 0;
    one_reply_server(std::string reply, int connections) : reply_(std::move(reply)), left_(connections)
    {
        lfd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(lfd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(lfd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(lfd_, 4);
        socklen_t len = sizeof a;
        ::getsockname(lfd_, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        th_ = std::thread([this] { run(); });
    }
    ~one_reply_server()
    {
        ::shutdown(lfd_, SHUT_RDWR);
        ::close(lfd_);
        th_.join();
    }
    std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

private:
    int lfd_;
    std::string reply_;
    int left_;
    std::thread th_;

    void run()
    {
        while (left_-- > 0) {
            int c = ::accept(lfd_, nullptr, nullptr);
            if (c < 0) return;
            std::string req;
            char buf[1024];
            while (req.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, static_cast<size_t>(n));
            }
            ::send(c, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }
};

class Files : public BuiltinTest {
protected:
    nxtest::scratch_dir scratch{"nxlumofiles"};
    void SetUp() override
    {
        BuiltinTest::SetUp();
        hosttimeout = 5;
        readtimeout = 5;
    }
};

// A web file opens for reading only; its lines, ends of line of every kind and its bytes (a zero
// byte among them) come back exactly, then the end of the file.
TEST_F(Files, WebFileReadsExactly)
{
    const std::string body = std::string("alpha\nbeta\r\ngamma\rdelta") + '\0' + "\xff tail";
    one_reply_server srv("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body, 2);
    const std::string url = srv.url("/data.txt");

    outcome fh = call("fopen", {str(url.c_str()), str("r")});
    ASSERT_EQ(fh.rc, 0);
    const double h = fh.d();
    for (const char* want : {"alpha", "beta", "gamma"}) {
        outcome line = call("fget", {s(h)});
        ASSERT_EQ(line.rc, 0);
        EXPECT_EQ(line.s(), want);
    }
    outcome rest = call("fget", {s(h)});
    EXPECT_EQ(rest.s(), std::string("delta") + '\0' + "\xff tail");
    EXPECT_EQ(call("fget", {s(h)}).rows(), 0);
    EXPECT_EQ(call("fstatus", {s(h)}).d(), -1);
    ASSERT_EQ(call("fclose", {s(h)}).rc, 0);

    outcome fh2 = call("fopen", {str(url.c_str()), str("r")});
    ASSERT_EQ(fh2.rc, 0);
    outcome all = call("fread", {s(fh2.d()), s(1000)});
    EXPECT_EQ(all.s(), body);
    EXPECT_EQ(call("fread", {s(fh2.d()), s(1000)}).rows(), 0);
    ASSERT_EQ(call("fclose", {s(fh2.d())}).rc, 0);

    // writing is refused before any traffic
    EXPECT_EQ(call("_fopen", {str(url.c_str()), str("w")}).d(), -633);
}

}  // namespace
