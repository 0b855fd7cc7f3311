// SPDX-License-Identifier: MIT
#pragma once
// The seam between TcpSocket and the system: one file per platform (POSIX sockets, Winsock)
// makes these plain calls and nothing more. How they are combined into a connection attempt
// with a deadline, and into waits that see a stop request, is decided once, in tcp_socket.cpp.

#include <cstddef>
#include <cstdint>
#include <string_view>

struct addrinfo;

namespace vastrel::sockets {

// A SOCKET on Windows, a file descriptor elsewhere.
using Handle = std::uintptr_t;
inline constexpr Handle NoSocket = ~Handle{0};

// Starts the system's socket library, once for the process; false when it cannot be started.
bool start();

// A stream socket for the address, non-blocking and not inherited by child processes;
// NoSocket when the system refuses one.
Handle open(const addrinfo &address);
void close(Handle socket);

enum class Connecting { Connected, Pending, Failed };
// Starts connecting the non-blocking socket; a Pending attempt ends when the socket is ready
// for writing, and connectFailed() then tells how it ended.
Connecting startConnect(Handle socket, const addrinfo &address);
// The outcome of a finished connection attempt (SO_ERROR): true when it failed.
bool connectFailed(Handle socket);

enum class Waiting { Ready, TimedOut, Failed };
// One wait of at most waitMs until the socket is ready for reading, or for writing.
Waiting waitOnce(Handle socket, bool forWriting, int waitMs);

struct Transfer {
    enum Result { Moved, Closed, WouldBlock, Failed } result;
    std::size_t bytes; // with Moved
};
// One send or receive of at least a byte; an interrupted call is repeated. Closed only from
// receive: the peer ended the stream.
Transfer send(Handle socket, std::string_view data);
Transfer receive(Handle socket, char *buffer, std::size_t capacity);

} // namespace vastrel::sockets
