// SPDX-License-Identifier: MIT
#include "update/tcp_socket.h"

#include <algorithm>
#include <limits>

#include "update/tcp_socket_wait.h"

namespace vastrel {

int millisecondsLeft(Clock::time_point deadline)
{
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, std::numeric_limits<int>::max()));
}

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
        if (millisecondsLeft(deadline) == 0)
            return stop.stop_requested() ? -1 : 0;
    }
}

} // namespace vastrel
