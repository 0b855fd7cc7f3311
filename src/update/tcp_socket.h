// SPDX-License-Identifier: MIT
#pragma once
// The one small socket layer under the HTTP client: POSIX sockets, or Winsock on Windows. Its
// policy is written once (tcp_socket.cpp) over the plain calls of tcp_socket_system.h.
// Every wait has a limit, the connection attempt and the name resolution included, and every
// wait ends early, as a failure, when a stop is requested.

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

#include "update/clock.h"

namespace vastrel {

class TcpSocket {
public:
    enum class Received { Data, Closed, TimedOut, Failed };

    explicit TcpSocket(std::stop_token stop = {}) : stop_(std::move(stop)) {}
    ~TcpSocket();
    TcpSocket(const TcpSocket &) = delete;
    TcpSocket &operator=(const TcpSocket &) = delete;

    // Resolves the host and tries its addresses in turn until one accepts, or the deadline passes.
    bool connect(const std::string &host, std::uint16_t port, Clock::time_point deadline);
    // Sends everything, waiting for room at most until the deadline.
    bool sendAll(std::string_view data, Clock::time_point deadline);
    // Waits at most waitMs for at least one byte.
    Received receive(char *buffer, std::size_t capacity, std::size_t &received, int waitMs);
    void close();

private:
    // A SOCKET on Windows, a file descriptor elsewhere; all bits set when there is none.
    std::uintptr_t handle_ = ~std::uintptr_t{0};
    std::stop_token stop_;
};

// Milliseconds left until the deadline, never negative, rounded up so a last fraction still waits.
int millisecondsLeft(Clock::time_point deadline);

} // namespace vastrel
