// SPDX-License-Identifier: MIT
#include "renaming/file_identity.h"

#include <sys/stat.h>

#include <mutex>
#include <unordered_map>
#ifdef __linux__
#include <sys/vfs.h>
#endif

namespace vastrel {

namespace {

// FUSE's own numbers last only while the kernel remembers the file.
bool numbersLast(const char *path)
{
#ifdef __linux__
    constexpr long FuseMagic = 0x65735546;
    struct statfs volume {};
    // A failed statfs counts as lasting numbers, so the identity is then compared by inode number.
    return ::statfs(path, &volume) != 0 || static_cast<long>(volume.f_type) != FuseMagic;
#else
    (void)path;
    return true;
#endif
}

class PosixEntryIdentities final : public EntryIdentities {
public:
    // A volume keeps its kind while it is mounted: asked once per device number.
    bool numbersLastOn(dev_t device, const char *path)
    {
        // Held through the statfs call too, so two threads meeting a new device do not both ask
        // about it.
        const std::lock_guard lock(mutex_);
        const auto known = byDevice_.find(device);
        if (known != byDevice_.end())
            return known->second;
        const bool lasts = numbersLast(path);
        byDevice_.emplace(device, lasts);
        return lasts;
    }

    std::optional<FileIdentity> identify(const std::string &path) override
    {
        // lstat fails on an empty path, which here means the current directory.
        const char *name = path.empty() ? "." : path.c_str();
        struct stat info {};
        if (::lstat(name, &info) != 0)
            return std::nullopt;
        FileIdentity identity;
        identity.volume = static_cast<std::uint64_t>(info.st_dev);
        identity.file = static_cast<std::uint64_t>(info.st_ino);
        identity.numberLasts = numbersLastOn(info.st_dev, name);
        // Size and time are filled in every case, but the comparison reads them only when
        // numberLasts is false.
        identity.size = static_cast<std::uint64_t>(info.st_size);
        // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005. Widening before the
        // multiplication keeps a 32-bit time_t from overflowing.
        identity.modified =
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        return identity;
    }

private:
    std::mutex mutex_;
    // Guarded by mutex_; entries stay for the life of the object.
    std::unordered_map<dev_t, bool> byDevice_;
};

} // namespace

EntryIdentities &systemEntryIdentities()
{
    // Built on the first call, so all callers share one cache and its lock.
    static PosixEntryIdentities identities;
    return identities;
}

} // namespace vastrel
