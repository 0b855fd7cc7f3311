// SPDX-License-Identifier: MIT
// The socket calls on POSIX systems.
#include "update/tcp_socket_system.h"

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace vastrel::sockets {

namespace {

// Maps the plain socket calls onto POSIX functions and translates their return values and errno
// into the shared enums. A handle from open is non-blocking, so startConnect, send and receive
// return at once, and waitOnce is the one place that sleeps, in poll.
int fdOf(Handle socket) { return static_cast<int>(socket); }

bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }

// Must run directly after the call it judges, because a negative count is explained by errno. Zero
// depends on the direction: from recv it means the peer ended the stream, from send it counts as a
// failure.
Transfer transferred(ssize_t bytes, Transfer::Result onZero)
{
    if (bytes > 0)
        return {Transfer::Moved, static_cast<std::size_t>(bytes)};
    if (bytes == 0)
        return {onZero, 0};
    return {wouldBlock() ? Transfer::WouldBlock : Transfer::Failed, 0};
}

} // namespace

bool start() { return true; }

Handle open(const addrinfo &address)
{
    const int fd =
        ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0)
        return NoSocket;
    // The existing flags are read first so that adding O_NONBLOCK keeps the others.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        ::close(fd);
        return NoSocket;
    }
    return static_cast<Handle>(fd);
}

void close(Handle socket) { ::close(fdOf(socket)); }

Connecting startConnect(Handle socket, const addrinfo &address)
{
    if (::connect(fdOf(socket), address.ai_addr, address.ai_addrlen) == 0)
        return Connecting::Connected;
    // An interrupted connect goes on in the background, like one in progress.
    return errno == EINPROGRESS || errno == EINTR ? Connecting::Pending : Connecting::Failed;
}

bool connectFailed(Handle socket)
{
    // Reading SO_ERROR also clears it, so the outcome can be asked for only once per attempt. A
    // failing getsockopt counts as a failed connection too.
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(fdOf(socket), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0;
}

Waiting waitOnce(Handle socket, bool forWriting, int waitMs)
{
    pollfd entry{fdOf(socket), static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, waitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // Error and hang-up conditions also make poll return a positive count, so Ready only means
        // that the next call will not block; connectFailed, send or receive then finds out what
        // happened.
        return ready < 0 ? Waiting::Failed : ready == 0 ? Waiting::TimedOut : Waiting::Ready;
    }
}

Transfer send(Handle socket, std::string_view data)
{
#ifdef MSG_NOSIGNAL
    constexpr int flags = MSG_NOSIGNAL; // a closed peer is an error, not a signal that ends us
#else
    constexpr int flags = 0;
#endif
    // Only an interruption by a signal is repeated here; a full send buffer goes back as
    // WouldBlock, for the caller to wait.
    for (;;) {
        const ssize_t sent = ::send(fdOf(socket), data.data(), data.size(), flags);
        if (sent < 0 && errno == EINTR)
            continue;
        return transferred(sent, Transfer::Failed);
    }
}

Transfer receive(Handle socket, char *buffer, std::size_t capacity)
{
    for (;;) {
        const ssize_t got = ::recv(fdOf(socket), buffer, capacity, 0);
        if (got < 0 && errno == EINTR)
            continue;
        return transferred(got, Transfer::Closed);
    }
}

} // namespace vastrel::sockets
