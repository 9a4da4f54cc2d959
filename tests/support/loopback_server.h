// tests/support/loopback_server.h: a web server that a test runs on 127.0.0.1 in a thread of
// its own: canned responses by request path (404 for any other path), a bounded number of
// connections, then it stops by itself; it also stops after a time limit, so that a client
// that hangs cannot hang the test. For the tests of URLs through the file layer.
//
// A reply is the whole response as bytes (any status line, header casing or short body).
// A path in `stalls` gets no answer: the connection stays open until the server stops.
// A path in `streams` gets its head at once, then a body without end: `piece` bytes every
// `every_ms` milliseconds until the client goes away or the server stops.
// Through a proxy the request line names the whole URL, which is then the path looked up.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace nxtest {

class loopback_server {
public:
    std::map<std::string, std::string> replies;   // path -> whole response
    std::set<std::string> stalls;                  // paths that never get an answer
    struct stream_reply {
        std::string head;
        size_t piece = 65536;
        int every_ms = 0;
    };
    std::map<std::string, stream_reply> streams;   // paths whose body never ends
    std::string last_request;
    int port = 0;

    explicit loopback_server(int max_connections, int time_limit_s = 60)
        : left_(max_connections), limit_(std::chrono::seconds(time_limit_s))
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
        if (th_.joinable()) th_.join();
        ::close(lfd_);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    // Every request received so far, whole, in order.
    std::vector<std::string> requests()
    {
        std::lock_guard<std::mutex> g(mu_);
        return requests_;
    }

private:
    int lfd_;
    int left_;
    std::chrono::steady_clock::duration limit_;
    std::atomic<bool> stop_{false};
    std::thread th_;
    std::mutex mu_;
    std::vector<std::string> requests_;

    // Waits for fd to be readable while the server runs: false once it is to stop.
    bool wait_readable(int fd, std::chrono::steady_clock::time_point end)
    {
        while (!stop_ && std::chrono::steady_clock::now() < end) {
            pollfd p = {fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) return true;
        }
        return false;
    }

    // Sends the head, then pieces of the body until the client closes or the server stops;
    // a client that stops reading holds nothing up.
    void stream(int c, const stream_reply& r, std::chrono::steady_clock::time_point end)
    {
        const std::string piece(r.piece, 'x');
        std::string pending = r.head;
        auto next = std::chrono::steady_clock::now();
        while (!stop_ && std::chrono::steady_clock::now() < end) {
            if (pending.empty()) {
                if (std::chrono::steady_clock::now() < next) {
                    pollfd p = {c, 0, 0};
                    ::poll(&p, 1, 10);
                    if (p.revents & (POLLHUP | POLLERR)) return;
                    continue;
                }
                pending = piece;
                next = std::chrono::steady_clock::now() + std::chrono::milliseconds(r.every_ms);
            }
            pollfd p = {c, POLLOUT, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            if (p.revents & (POLLHUP | POLLERR)) return;
            ssize_t n = ::send(c, pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return;
            if (n > 0) pending.erase(0, static_cast<size_t>(n));
        }
    }

    void run()
    {
        auto end = std::chrono::steady_clock::now() + limit_;
        while (left_-- > 0) {
            if (!wait_readable(lfd_, end)) return;
            int c = ::accept(lfd_, nullptr, nullptr);
            if (c < 0) return;
            std::string req;
            char buf[1024];
            while (req.find("\r\n\r\n") == std::string::npos && wait_readable(c, end)) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, static_cast<size_t>(n));
            }
            {
                std::lock_guard<std::mutex> g(mu_);
                requests_.push_back(req);
                last_request = req;
            }
            std::string path = req.size() > 4 ? req.substr(4, req.find(' ', 4) - 4) : std::string();
            if (stalls.count(path)) {
                while (wait_readable(c, end) && ::recv(c, buf, sizeof buf, 0) > 0) {
                }
                ::close(c);
                continue;
            }
            if (auto st = streams.find(path); st != streams.end()) {
                stream(c, st->second, end);
                ::close(c);
                continue;
            }
            auto it = replies.find(path);
            std::string resp = it != replies.end() ? it->second : "HTTP/1.0 404 Not Found\r\n\r\n";
            ::send(c, resp.data(), resp.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }
};

}  // namespace nxtest
