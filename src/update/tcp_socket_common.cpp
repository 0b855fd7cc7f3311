// SPDX-License-Identifier: MIT
#include "update/tcp_socket.h"

#include <algorithm>
#include <limits>

#include "update/tcp_socket_wait.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif

namespace vastrel {

// Turns deadlines and stop requests into bounded waits and resolves host names under the same two
// limits. A deadline is converted to whole milliseconds, clamped to the range of int, and spent in
// short slices with a look at the stop token before each.
int millisecondsLeft(Clock::time_point deadline)
{
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, std::numeric_limits<int>::max()));
}

// Calls waitOnce until it returns something other than 0, which is passed on unchanged. A waitMs
// of 120 takes slices of about 50, 50 and 20; a waitMs of 0 still makes one call.
int waitInSlices(int waitMs, const std::stop_token &stop, const std::function<int(int)> &waitOnce)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, waitMs));
    for (;;) {
        if (stop.stop_requested())
            return -1;
        const int left = millisecondsLeft(deadline);
        const int ready = waitOnce(std::min(left, StopCheckMs));
        if (ready != 0)
            return ready;
        // A stop that arrived during the last slice counts before the timeout.
        if (millisecondsLeft(deadline) == 0)
            return stop.stop_requested() ? -1 : 0;
    }
}

void AddressListDeleter::operator()(addrinfo *list) const { ::freeaddrinfo(list); }

AddressList resolveStreamAddresses(const std::string &host, std::uint16_t port,
                                   Clock::time_point deadline, const std::stop_token &stop)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    // The lambda holds copies, since its thread may outlive this call and the caller's host
    // string.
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

} // namespace vastrel
