/*
 * Serves one fixed HTTP reply on the loopback interface. The constructor binds and listens, reads
 * back the real port and starts a thread; that thread accepts connections one at a time and hands
 * each to answer(), which replies the same whatever was asked. The destructor raises the stop
 * flag, joins the thread and then closes the listener. A failed setup leaves the listener at -1
 * and starts no thread.
 */
#include "app/LocalProbe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"

namespace tenpin::app {

namespace {

constexpr int kPollMs = 50;
constexpr char kReply[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Reads the request's head (up to its blank line, a second at most) and answers it.
void answer(int fd) {
    std::string head;
    char buffer[1024];
    for (int waited = 0; head.find("\r\n\r\n") == std::string::npos && waited < 1000;) {
        pollfd p{fd, POLLIN, 0};
        // Each poll that brings nothing adds 50, so twenty of them reach 1000 and the reply goes
        // out without a full head.
        if (::poll(&p, 1, kPollMs) <= 0) {
            waited += kPollMs;
            continue;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0 || head.size() > 16384) {
            break;
        }
        head.append(buffer, static_cast<size_t>(n));
    }
    const char* at = kReply;
    // The array's size counts its closing NUL, which must not go on the wire.
    size_t left = sizeof kReply - 1;
    while (left > 0) {
        // send() may take only part of the reply, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed peer into an error instead of a SIGPIPE, whose default action ends the process.
        const ssize_t n = ::send(fd, at, left, MSG_NOSIGNAL);
        if (n <= 0) {
            break;
        }
        at += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace

LocalProbe::LocalProbe(int port) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        Log::error(std::string("probe: no socket: ") + std::strerror(errno));
        return;
    }
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // getsockname() overwrites addr with the bound address, so a requested port of 0 comes out
    // below as the port the system picked.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        Log::error("probe: cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                   std::strerror(errno));
        ::close(listener_);
        listener_ = -1;
        return;
    }
    port_ = ntohs(addr.sin_port);
    // Started last, because serve() reads listener_ from its first step.
    thread_ = std::thread([this] { serve(); });
}

LocalProbe::~LocalProbe() {
    // The order matters: the thread must be gone before the descriptor it polls is closed. The
    // short poll timeout is what lets it notice the flag while nobody connects.
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

std::string LocalProbe::url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/generate_204";
}

void LocalProbe::serve() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) {
            continue;
        }
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        answer(fd);
        ::close(fd);
        // Counts connections dealt with, including those whose reply could not be sent.
        ++answered_;
    }
}

}  // namespace tenpin::app
