// SPDX-License-Identifier: MIT
// TcpSocket's policy, written once above the per-platform calls of tcp_socket_system.h: which
// addresses are tried and in what order, how long each wait may last, and when a stop request
// or the deadline ends the attempt.
#include "update/tcp_socket.h"

#include <algorithm>
#include <limits>

#include "update/tcp_socket_system.h"
#include "update/tcp_socket_wait.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif

namespace vastrel {

using sockets::NoSocket;
using sockets::Waiting;

int millisecondsLeft(Clock::time_point deadline)
{
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, std::numeric_limits<int>::max()));
}

namespace {

// Waits in slices of at most StopCheckMs until the socket is ready, fails, waitMs have passed,
// or a stop is requested (which counts as a failure).
Waiting waitFor(sockets::Handle socket, bool forWriting, int waitMs, const std::stop_token &stop)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, waitMs));
    for (;;) {
        if (stop.stop_requested())
            return Waiting::Failed;
        const int left = millisecondsLeft(deadline);
        const Waiting waited = sockets::waitOnce(socket, forWriting, std::min(left, StopCheckMs));
        if (waited != Waiting::TimedOut)
            return waited;
        if (millisecondsLeft(deadline) == 0)
            return stop.stop_requested() ? Waiting::Failed : Waiting::TimedOut;
    }
}

struct AddressListDeleter {
    void operator()(addrinfo *list) const { ::freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

// The stream addresses of host and port, resolved on a thread of their own (the system gives no
// way to interrupt a resolution); empty when the name does not resolve by the deadline or a stop
// is requested first.
AddressList resolveStreamAddresses(const std::string &host, std::uint16_t port,
                                   Clock::time_point deadline, const std::stop_token &stop)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    auto resolved = awaitOnOwnThread(
        [host, service = std::to_string(port), hints] {
            addrinfo *found = nullptr;
            if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0)
                found = nullptr;
            return AddressList(found);
        },
        deadline, stop);
    return resolved ? std::move(*resolved) : AddressList();
}

} // namespace

TcpSocket::~TcpSocket() { close(); }

void TcpSocket::close()
{
    if (handle_ != NoSocket) {
        sockets::close(handle_);
        handle_ = NoSocket;
    }
}

bool TcpSocket::connect(const std::string &host, std::uint16_t port, Clock::time_point deadline)
{
    close();
    if (!sockets::start())
        return false;
    const AddressList addresses = resolveStreamAddresses(host, port, deadline, stop_);
    if (!addresses || stop_.stop_requested())
        return false;

    for (const addrinfo *address = addresses.get(); address; address = address->ai_next) {
        handle_ = sockets::open(*address);
        if (handle_ == NoSocket)
            continue;
        // Non-blocking, so a host that never answers costs no more than the time that is left.
        switch (sockets::startConnect(handle_, *address)) {
        case sockets::Connecting::Connected:
            return true;
        case sockets::Connecting::Pending:
            switch (waitFor(handle_, true, millisecondsLeft(deadline), stop_)) {
            case Waiting::Ready:
                if (!sockets::connectFailed(handle_))
                    return true;
                break;
            case Waiting::TimedOut:
                close();
                return false;
            case Waiting::Failed:
                break;
            }
            break;
        case sockets::Connecting::Failed:
            break;
        }
        // This address refused; the next one may still answer in the time that is left.
        close();
        if (millisecondsLeft(deadline) == 0 || stop_.stop_requested())
            return false;
    }
    return false;
}

bool TcpSocket::sendAll(std::string_view data, Clock::time_point deadline)
{
    if (handle_ == NoSocket)
        return false;
    while (!data.empty()) {
        const sockets::Transfer sent = sockets::send(handle_, data);
        if (sent.result == sockets::Transfer::Moved)
            data.remove_prefix(sent.bytes);
        else if (sent.result != sockets::Transfer::WouldBlock
                 || waitFor(handle_, true, millisecondsLeft(deadline), stop_) != Waiting::Ready)
            return false;
    }
    return true;
}

TcpSocket::Received TcpSocket::receive(char *buffer, std::size_t capacity, std::size_t &received,
                                       int waitMs)
{
    received = 0;
    if (handle_ == NoSocket)
        return Received::Failed;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        switch (waitFor(handle_, false, millisecondsLeft(deadline), stop_)) {
        case Waiting::Ready:
            break;
        case Waiting::TimedOut:
            return Received::TimedOut;
        case Waiting::Failed:
            return Received::Failed;
        }
        const sockets::Transfer got = sockets::receive(handle_, buffer, capacity);
        switch (got.result) {
        case sockets::Transfer::Moved:
            received = got.bytes;
            return Received::Data;
        case sockets::Transfer::Closed:
            return Received::Closed;
        case sockets::Transfer::WouldBlock:
            continue;
        case sockets::Transfer::Failed:
            return Received::Failed;
        }
    }
}

} // namespace vastrel
