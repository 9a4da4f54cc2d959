// tests/support/loopback_server.h: a web server that a test runs on 127.0.0.1 in a thread of
// its own: canned responses by request path (404 for any other path), a bounded number of
// connections, then it stops by itself. For the tests of URLs through the file layer.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

namespace nxtest {

class loopback_server {
public:
    std::map<std::string, std::string> replies;   // path -> whole response
    std::string last_request;
    int port = 0;

    explicit loopback_server(int max_connections) : left_(max_connections)
    {
        lfd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(lfd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(lfd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(lfd_, 16);
        socklen_t len = sizeof a;
        ::getsockname(lfd_, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    loopback_server(const loopback_server&) = delete;
    loopback_server& operator=(const loopback_server&) = delete;
    // Serving starts here, once the replies are set.
    void start() { th_ = std::thread([this] { run(); }); }
    ~loopback_server()
    {
        stop_ = true;
        ::shutdown(lfd_, SHUT_RDWR);
        ::close(lfd_);
        if (th_.joinable()) th_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

private:
    int lfd_;
    int left_;
    std::atomic<bool> stop_{false};
    std::thread th_;

    void run()
    {
        while (!stop_ && left_-- > 0) {
            int c = ::accept(lfd_, nullptr, nullptr);
            if (c < 0) return;
            std::string req;
            char buf[1024];
            while (req.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, static_cast<size_t>(n));
            }
            last_request = req;
            std::string path = req.size() > 4 ? req.substr(4, req.find(' ', 4) - 4) : std::string();
            auto it = replies.find(path);
            std::string resp = it != replies.end() ? it->second : "HTTP/1.0 404 Not Found\r\n\r\n";
            ::send(c, resp.data(), resp.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }
};

}  // namespace nxtest
