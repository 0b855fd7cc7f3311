// SPDX-License-Identifier: MIT
// The socket calls on Windows (Winsock 2).
#include "update/tcp_socket_system.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>

namespace vastrel::sockets {

namespace {

// Maps the plain socket calls onto Winsock and translates its results into the shared enums. start
// has to succeed before any other call here, as Winsock refuses work until WSAStartup has run.
// Sockets are made non-blocking in open, so the waiting happens in waitOnce, through select.
SOCKET socketOf(Handle socket) { return static_cast<SOCKET>(socket); }

// Winsock counts in int: longer transfers go in pieces.
int pieceOf(std::size_t size) { return size > 65536 ? 65536 : static_cast<int>(size); }

// Reads WSAGetLastError, so no other Winsock call may come between the transfer and this one.
Transfer transferred(int bytes, Transfer::Result onZero)
{
    if (bytes > 0)
        return {Transfer::Moved, static_cast<std::size_t>(bytes)};
    if (bytes == 0)
        return {onZero, 0};
    return {::WSAGetLastError() == WSAEWOULDBLOCK ? Transfer::WouldBlock : Transfer::Failed, 0};
}

} // namespace

bool start()
{
    static std::once_flag once;
    static bool started = false;
    // The first outcome is kept for the process: after a failed start, later calls return false
    // without trying again.
    std::call_once(once, [] {
        WSADATA data;
        started = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return started;
}

Handle open(const addrinfo &address)
{
    const SOCKET socket = ::socket(address.ai_family, address.ai_socktype, address.ai_protocol);
    if (socket == INVALID_SOCKET)
        return NoSocket;
    u_long nonBlocking = 1;
    if (::ioctlsocket(socket, FIONBIO, &nonBlocking) != 0) {
        ::closesocket(socket);
        return NoSocket;
    }
    return static_cast<Handle>(socket);
}

void close(Handle socket) { ::closesocket(socketOf(socket)); }

Connecting startConnect(Handle socket, const addrinfo &address)
{
    if (::connect(socketOf(socket), address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0)
        return Connecting::Connected;
    // Winsock reports a non-blocking connect under way as WSAEWOULDBLOCK, where POSIX uses
    // EINPROGRESS.
    return ::WSAGetLastError() == WSAEWOULDBLOCK ? Connecting::Pending : Connecting::Failed;
}

bool connectFailed(Handle socket)
{
    int error = 0;
    int length = sizeof error;
    return ::getsockopt(socketOf(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error),
                        &length)
               != 0
           || error != 0;
}

// A failed connection attempt shows in the exception set.
Waiting waitOnce(Handle socket, bool forWriting, int waitMs)
{
    const SOCKET s = socketOf(socket);
    fd_set wanted;
    fd_set failed;
    FD_ZERO(&wanted);
    FD_ZERO(&failed);
    FD_SET(s, &wanted);
    FD_SET(s, &failed);
    // Splits milliseconds into seconds and microseconds: 50 becomes {0, 50000} and 1500 becomes
    // {1, 500000}.
    timeval limit{waitMs / 1000, (waitMs % 1000) * 1000};
    // Winsock ignores the first argument, so 0 will do.
    const int ready = ::select(0, forWriting ? nullptr : &wanted, forWriting ? &wanted : nullptr,
                               &failed, &limit);
    if (ready == SOCKET_ERROR)
        return Waiting::Failed;
    if (ready == 0)
        return Waiting::TimedOut;
    // Ready wins when both sets are marked. A refused connection marks only the exception set, so
    // it ends here as Failed and TcpSocket::connect moves on to the next address.
    return FD_ISSET(s, &failed) && !FD_ISSET(s, &wanted) ? Waiting::Failed : Waiting::Ready;
}

Transfer send(Handle socket, std::string_view data)
{
    // A piece may be shorter than the data: of 100000 bytes at most 65536 go in one call, and
    // sendAll comes back with the rest.
    return transferred(::send(socketOf(socket), data.data(), pieceOf(data.size()), 0),
                       Transfer::Failed);
}

Transfer receive(Handle socket, char *buffer, std::size_t capacity)
{
    return transferred(::recv(socketOf(socket), buffer, pieceOf(capacity), 0), Transfer::Closed);
}

} // namespace vastrel::sockets
