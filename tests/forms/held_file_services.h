// SPDX-License-Identifier: MIT
#pragma once
// The system's own file services, with one hold: the run stops where it looks at a chosen listed
// path through the directory it holds (the look before each listed file's move) until the test
// lets it go, so a case can look at the window in the middle of a run whatever the machine's
// speed. The disk cannot hold a run still; nothing else is changed. A path can also be made to
// fail with an exception there, as exhausted memory would.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "../renaming/forwarding_access.h"
#include "renaming/file_services.h"

class HeldFileServices : public vastrel::FileServices {
public:
    std::string holdAt;  // the run waits at its look at this path until release()
    std::string throwAt; // after any hold, the run's look at this path throws

    void release()
    {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    bool isHolding()
    {
        const std::lock_guard lock(mutex_);
        return holding_;
    }

    bool IsExistingDirectory(const std::string &path) override
    {
        return system().IsExistingDirectory(path);
    }
    bool IsExistingFile(const std::string &path) override { return system().IsExistingFile(path); }
    std::unique_ptr<vastrel::DirectoryAccess> openDirectory(const std::string &directory,
                                                            std::string &reason) override
    {
        std::unique_ptr<vastrel::DirectoryAccess> inner = system().openDirectory(directory, reason);
        if (!inner)
            return nullptr;
        return std::make_unique<Held>(*this, directory, std::move(inner));
    }
    std::string processTag() override { return system().processTag(); }
    void pause(int milliseconds) override { system().pause(milliseconds); }

private:
    // The run looks at a listed path through the directory it holds.
    class Held final : public vastrel::testing::ForwardingAccess {
    public:
        Held(HeldFileServices &services, std::string directory,
             std::unique_ptr<vastrel::DirectoryAccess> inner)
            : ForwardingAccess(std::move(inner)), services_(services),
              directory_(std::move(directory))
        {
        }
        vastrel::EntryType typeAndNumberOf(const std::string &name, std::uint64_t &number) override
        {
            services_.examined(directory_ + name);
            return ForwardingAccess::typeAndNumberOf(name, number);
        }

    private:
        HeldFileServices &services_;
        std::string directory_;
    };

    void examined(const std::string &path)
    {
        if (path == holdAt) {
            std::unique_lock lock(mutex_);
            holding_ = true;
            changed_.wait(lock, [this] { return released_; });
            holding_ = false;
        }
        if (path == throwAt)
            throw std::runtime_error("Out of memory");
    }

    static vastrel::FileServices &system() { return vastrel::systemFileServices(); }
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    bool holding_ = false;
};
