// SPDX-License-Identifier: MIT
#pragma once
// How the socket layer waits: every wait ends at its limit or, within StopCheckMs, at a stop
// request.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "update/clock.h"

namespace vastrel {

// The longest single wait inside the socket layer: how late a stop request may be seen.
inline constexpr int StopCheckMs = 50;

// Runs work (a name resolution, which the system gives no way to interrupt) on a thread of its
// own and waits for its result until the deadline or a stop request. Then the thread is left to
// finish alone; it owns everything it touches, so nothing waits for it, not even the exit.
template <class Work>
auto awaitOnOwnThread(Work work, Clock::time_point deadline, const std::stop_token &stop)
    -> std::optional<decltype(work())>
{
    using Result = decltype(work());
    struct Shared {
        std::mutex mutex;
        std::condition_variable_any done;
        std::optional<Result> result;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work)]() mutable {
        Result result = work();
        std::lock_guard lock(shared->mutex);
        shared->result = std::move(result);
        shared->done.notify_all();
    }).detach();
    std::unique_lock lock(shared->mutex);
    shared->done.wait_until(lock, stop, deadline, [&] { return shared->result.has_value(); });
    return std::move(shared->result);
}

} // namespace vastrel
