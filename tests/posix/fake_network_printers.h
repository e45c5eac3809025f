// Fake network printers on the loopback interface, for the suites that run
// the programs at LPT1=socket://...: a listener that takes one connection
// and reads everything, reads nothing, or resets it; and a port where none
// listens.
#pragma once

#include "tests/expected.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

enum class Family : uint8_t { ipv4, ipv6 };

// What the fake printer does with a connection.
enum class Behaviour : uint8_t {
    reads_everything,  // reads until the sending side closes, then closes
    reads_nothing,     // accepts, and neither reads nor closes
    resets_after_two,  // reads two bytes, then resets (SO_LINGER 0)
    half_closes,       // closes its sending side at once, then reads everything
    closes_unread,     // once the sending side has closed, closes without
                       // reading a byte: its system answers with a reset
};

// A listener on the loopback interface that takes one connection.
class FakePrinter {
public:
    FakePrinter(Family family, Behaviour behaviour) : behaviour_(behaviour) {
        listener_ = socket(family == Family::ipv4 ? AF_INET : AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (family == Family::ipv4) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bound_ = bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        } else {
            sockaddr_in6 address{};
            address.sin6_family = AF_INET6;
            address.sin6_addr = in6addr_loopback;
            bound_ = bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        }
        sockaddr_storage found{};
        socklen_t length = sizeof found;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&found), &length);
        port_ = ntohs(found.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&found)->sin_port
                                                 : reinterpret_cast<sockaddr_in6*>(&found)->sin6_port);
        bound_ = bound_ && listen(listener_, 1) == 0;
        if (bound_) serving_ = std::thread([this] { serve(); });
    }

    ~FakePrinter() {
        stop_ = true;
        if (serving_.joinable()) serving_.join();
        if (connection_ >= 0) close(connection_);
        close(listener_);
    }

    bool bound() const { return bound_; }
    int port() const { return port_; }
    // What it read, in hex; once the connection is over, when it reads.
    std::string received() {
        if (serving_.joinable()) serving_.join();
        return hex(received_);
    }
    bool reset_done() const { return reset_done_; }

private:
    // Waits for `fd` to be readable (or for `events`), giving up when the
    // printer is stopped.
    bool readable(int fd, short events = POLLIN) {
        while (!stop_) {
            pollfd ready{fd, events, 0};
            if (poll(&ready, 1, 50) > 0) return true;
        }
        return false;
    }

    void serve() {
        if (!readable(listener_)) return;
        connection_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection_ < 0 || behaviour_ == Behaviour::reads_nothing) return;
        if (behaviour_ == Behaviour::half_closes) shutdown(connection_, SHUT_WR);
        if (behaviour_ == Behaviour::closes_unread) {
            if (readable(connection_, POLLRDHUP)) close(connection_);
            connection_ = -1;
            return;
        }
        while (readable(connection_)) {
            char bytes[64];
            ssize_t n = read(connection_, bytes, behaviour_ == Behaviour::resets_after_two ? 2 - received_.size()
                                                                                              : sizeof bytes);
            if (n <= 0) break;
            received_.append(bytes, static_cast<size_t>(n));
            if (behaviour_ == Behaviour::resets_after_two && received_.size() == 2) {
                linger abort{1, 0};
                setsockopt(connection_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
                break;
            }
        }
        close(connection_);
        connection_ = -1;
        reset_done_ = behaviour_ == Behaviour::resets_after_two;
    }

    Behaviour behaviour_;
    int listener_ = -1;
    int connection_ = -1;
    int port_ = 0;
    bool bound_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> reset_done_{false};
    std::string received_;
    std::thread serving_;
};

// A TCP socket bound to a free port of the IPv4 loopback interface, with
// that address in `address`.
inline int bound_loopback_socket(sockaddr_in* address) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    *address = sockaddr_in{};
    address->sin_family = AF_INET;
    address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(address), sizeof *address);
    socklen_t length = sizeof *address;
    getsockname(fd, reinterpret_cast<sockaddr*>(address), &length);
    return fd;
}

// A loopback port where nothing listens: one that was bound and given up.
inline int unused_port() {
    sockaddr_in address;
    close(bound_loopback_socket(&address));
    return ntohs(address.sin_port);
}

