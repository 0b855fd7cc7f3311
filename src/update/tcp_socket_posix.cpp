// SPDX-License-Identifier: MIT
#include "update/tcp_socket.h"

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <memory>

#include "update/tcp_socket_wait.h"

namespace vastrel {

namespace {

constexpr std::uintptr_t noSocket = ~std::uintptr_t{0};

int fdOf(std::uintptr_t handle) { return static_cast<int>(handle); }

// 1 ready, 0 timed out, -1 failed or stopped.
int waitFor(int fd, short events, int waitMs, const std::stop_token &stop)
{
    return waitInSlices(waitMs, stop, [fd, events](int sliceMs) {
        pollfd entry{fd, events, 0};
        for (;;) {
            int ready = ::poll(&entry, 1, sliceMs);
            if (ready < 0 && errno == EINTR)
                continue;
            return ready < 0 ? -1 : ready;
        }
    });
}

} // namespace

TcpSocket::~TcpSocket() { close(); }

void TcpSocket::close()
{
    if (handle_ != noSocket) {
        ::close(fdOf(handle_));
        handle_ = noSocket;
    }
}

bool TcpSocket::connect(const std::string &host, std::uint16_t port, Clock::time_point deadline)
{
    close();
    const AddressList addresses = resolveStreamAddresses(host, port, deadline, stop_);
    if (!addresses || stop_.stop_requested())
        return false;
    addrinfo *found = addresses.get();

    for (addrinfo *address = found; address; address = address->ai_next) {
        int fd =
            ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0)
            continue;
        handle_ = static_cast<std::uintptr_t>(fd);
        int flags = ::fcntl(fd, F_GETFL, 0);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
            close();
            continue;
        }
        // Non-blocking, so a host that never answers costs no more than the time that is left.
        if (::connect(fd, address->ai_addr, address->ai_addrlen) == 0)
            return true;
        if (errno == EINPROGRESS || errno == EINTR) {
            int ready = waitFor(fd, POLLOUT, millisecondsLeft(deadline), stop_);
            int error = 0;
            socklen_t length = sizeof error;
            if (ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0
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
    int fd = fdOf(handle_);
    while (!data.empty()) {
#ifdef MSG_NOSIGNAL
        ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
#else
        ssize_t sent = ::send(fd, data.data(), data.size(), 0);
#endif
        if (sent > 0) {
            data.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (waitFor(fd, POLLOUT, millisecondsLeft(deadline), stop_) != 1)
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
    int fd = fdOf(handle_);
    auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int ready = waitFor(fd, POLLIN, millisecondsLeft(deadline), stop_);
        if (ready == 0)
            return Received::TimedOut;
        if (ready < 0)
            return Received::Failed;
        ssize_t got = ::recv(fd, buffer, capacity, 0);
        if (got > 0) {
            received = static_cast<std::size_t>(got);
            return Received::Data;
        }
        if (got == 0)
            return Received::Closed;
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
            continue;
        return Received::Failed;
    }
}

} // namespace vastrel
