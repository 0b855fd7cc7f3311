// SPDX-License-Identifier: MIT
#include "update/tcp_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <memory>

#include "update/tcp_socket_wait.h"
#include <mutex>

namespace vastrel {

namespace {

constexpr std::uintptr_t noSocket = ~std::uintptr_t{0};

SOCKET socketOf(std::uintptr_t handle) { return static_cast<SOCKET>(handle); }

bool startWinsock()
{
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        WSADATA data;
        started = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return started;
}

// 1 ready, 0 timed out, -1 failed or stopped. A failed connection attempt shows in the exception
// set.
int waitFor(SOCKET socket, bool forWriting, int waitMs, const std::stop_token &stop)
{
    return waitInSlices(waitMs, stop, [socket, forWriting](int sliceMs) {
        fd_set wanted;
        fd_set failed;
        FD_ZERO(&wanted);
        FD_ZERO(&failed);
        FD_SET(socket, &wanted);
        FD_SET(socket, &failed);
        timeval limit{sliceMs / 1000, (sliceMs % 1000) * 1000};
        int ready = ::select(0, forWriting ? nullptr : &wanted, forWriting ? &wanted : nullptr,
                             &failed, &limit);
        if (ready == SOCKET_ERROR)
            return -1;
        if (ready == 0)
            return 0;
        return FD_ISSET(socket, &failed) && !FD_ISSET(socket, &wanted) ? -1 : 1;
    });
}

} // namespace

TcpSocket::~TcpSocket() { close(); }

void TcpSocket::close()
{
    if (handle_ != noSocket) {
        ::closesocket(socketOf(handle_));
        handle_ = noSocket;
    }
}

bool TcpSocket::connect(const std::string &host, std::uint16_t port, Clock::time_point deadline)
{
    close();
    if (!startWinsock())
        return false;
    const AddressList addresses = resolveStreamAddresses(host, port, deadline, stop_);
    if (!addresses || stop_.stop_requested())
        return false;
    addrinfo *found = addresses.get();

    for (addrinfo *address = found; address; address = address->ai_next) {
        SOCKET socket = ::socket(address->ai_family, address->ai_socktype, address->ai_protocol);
        if (socket == INVALID_SOCKET)
            continue;
        handle_ = static_cast<std::uintptr_t>(socket);
        u_long nonBlocking = 1;
        if (::ioctlsocket(socket, FIONBIO, &nonBlocking) != 0) {
            close();
            continue;
        }
        // Non-blocking, so a host that never answers costs no more than the time that is left.
        if (::connect(socket, address->ai_addr, static_cast<int>(address->ai_addrlen)) == 0)
            return true;
        if (::WSAGetLastError() == WSAEWOULDBLOCK) {
            int ready = waitFor(socket, true, millisecondsLeft(deadline), stop_);
            int error = 0;
            int length = sizeof error;
            if (ready == 1
                && ::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error),
                                &length)
                       == 0
                && error == 0)
                return true;
            if (ready == 0) {
                close();
                return false;
            }
        }
        close();
        if (millisecondsLeft(deadline) == 0 || stop_.stop_requested())
            return false;
    }
    return false;
}

bool TcpSocket::sendAll(std::string_view data, Clock::time_point deadline)
{
    if (handle_ == noSocket)
        return false;
    SOCKET socket = socketOf(handle_);
    while (!data.empty()) {
        int piece = data.size() > 65536 ? 65536 : static_cast<int>(data.size());
        int sent = ::send(socket, data.data(), piece, 0);
        if (sent > 0) {
            data.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent == SOCKET_ERROR && ::WSAGetLastError() == WSAEWOULDBLOCK) {
            if (waitFor(socket, true, millisecondsLeft(deadline), stop_) != 1)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

TcpSocket::Received TcpSocket::receive(char *buffer, std::size_t capacity, std::size_t &received,
                                       int waitMs)
{
    received = 0;
    if (handle_ == noSocket)
        return Received::Failed;
    SOCKET socket = socketOf(handle_);
    int piece = capacity > 65536 ? 65536 : static_cast<int>(capacity);
    auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int ready = waitFor(socket, false, millisecondsLeft(deadline), stop_);
        if (ready == 0)
            return Received::TimedOut;
        if (ready < 0)
            return Received::Failed;
        int got = ::recv(socket, buffer, piece, 0);
        if (got > 0) {
            received = static_cast<std::size_t>(got);
            return Received::Data;
        }
        if (got == 0)
            return Received::Closed;
        if (::WSAGetLastError() == WSAEWOULDBLOCK)
            continue;
        return Received::Failed;
    }
}

} // namespace vastrel
