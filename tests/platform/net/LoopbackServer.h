#pragma once
// A tiny HTTP server on 127.0.0.1 for tests: it listens on a free port, reads each request's
// head and answers every connection with the same bytes, then closes it; or, when silent, keeps
// the connection open without a word until the server goes away. Also a port that refuses.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/core/Runtime.h"
#include "platform/net/HttpRequest.h"
#include "tests/support/Frames.h"

namespace tenpin::test {

class LoopbackServer {
  public:
    // `reply` is written as it stands, `delay` after the request has arrived; an empty one
    // keeps every connection silent.
    explicit LoopbackServer(std::string reply,
                            std::chrono::milliseconds delay = std::chrono::milliseconds(0))
        : reply_(std::move(reply)), delay_(delay) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_GE(listener_, 0);
        sockaddr_in addr = loopback(0);
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(::listen(listener_, 8), 0);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int connections() const { return connections_; }

    // The reply of a status line and an empty body.
    static std::string status(int code, const std::string& reason) {
        return "HTTP/1.1 " + std::to_string(code) + " " + reason +
               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }

    // An address on 127.0.0.1 where nothing listens: a port taken and let go at once.
    static std::string refusingUrl() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = loopback(0);
        ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(s);
        return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
    }

  private:
    static sockaddr_in loopback(int port) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return addr;
    }

    void serve() {
        std::vector<int> open;
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                const int c = ::accept(listener_, nullptr, nullptr);
                if (c >= 0) {
                    ++connections_;
                    answer(c, open);
                }
            }
        }
        for (int c : open) {
            ::close(c);
        }
    }

    void answer(int c, std::vector<int>& open) {
        std::string head;
        char buf[1024];
        while (head.find("\r\n\r\n") == std::string::npos && !stop_) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) {
                continue;
            }
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) {
                break;
            }
            head.append(buf, static_cast<size_t>(n));
        }
        if (reply_.empty()) {
            open.push_back(c);  // silent: held until the server stops
            return;
        }
        const auto sendAt = std::chrono::steady_clock::now() + delay_;
        while (!stop_ && std::chrono::steady_clock::now() < sendAt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::send(c, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        ::shutdown(c, SHUT_RDWR);
        ::close(c);
    }

    std::string reply_;
    std::chrono::milliseconds delay_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

}  // namespace tenpin::test
