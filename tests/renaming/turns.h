// SPDX-License-Identifier: MIT
#pragma once
// Two runs of the tool on two threads, one call at a time: the run that holds the turn keeps it
// until its next call, when the order may hand it to the other. The first run makes its first
// `lead` calls alone, then the other run and it take turns of `stride` calls each, the other
// first; once one run has ended the other goes on alone.

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace vastrel::testing {

class Turns {
public:
    Turns(std::size_t lead, std::size_t stride) : lead_(lead), stride_(stride) { holder_ = next(); }

    // Before each call of `run` (0 or 1) into the file layer.
    void before(int run)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return holder_ == run; });
        if (!done_[1 - run] && next() != run) {
            holder_ = 1 - run;
            changed_.notify_all();
            changed_.wait(lock, [&] { return holder_ == run; });
        }
        ++count_[run];
    }
    // When `run` has ended.
    void finished(int run)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return holder_ == run; });
        done_[run] = true;
        holder_ = 1 - run;
        changed_.notify_all();
    }

private:
    int next() const
    {
        if (count_[0] < lead_)
            return 0;
        const std::size_t extra = count_[0] - lead_;
        return count_[1] < (extra / stride_ + 1) * stride_ ? 1 : 0;
    }

    std::size_t lead_;
    std::size_t stride_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int holder_ = 0;
    std::size_t count_[2] = {0, 0};
    bool done_[2] = {false, false};
};

} // namespace vastrel::testing
