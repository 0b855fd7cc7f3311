// SPDX-License-Identifier: MIT
// File services on POSIX systems: the attribute word is made from the entry's metadata, and
// the rename steps work relative to a directory held open.

#include "renaming/file_services.h"
#include "renaming/paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vastrel {

namespace {

// The C calls stop at a NUL byte, so such a text would name a different path than it shows.
bool usable(const std::string &path) { return path.find('\0') == std::string::npos; }

std::string reasonText(int error) { return reasonFromMessage(std::strerror(error)); }

bool isDotEntry(std::string_view name) { return name == "." || name == ".."; }

bool looksHidden(std::string_view name)
{
    return !name.empty() && name[0] == '.' && !isDotEntry(name);
}

std::uint32_t attributeWord(const struct stat &st, std::string_view name)
{
    std::uint32_t word = 0;
    if (S_ISDIR(st.st_mode))
        word |= attr::Directory;
    if (S_ISLNK(st.st_mode))
        word |= attr::ReparsePoint;
    if (looksHidden(name))
        word |= attr::Hidden;
    if ((st.st_mode & S_IWUSR) == 0)
        word |= attr::ReadOnly;
    if (word == 0)
        word = attr::Normal;
    return word;
}

// "." and ".." carry the word of the directory they name, hidden flag included, as on Windows.
std::uint32_t dotEntryWord(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return attr::Directory;
    std::string name;
    if (char *resolved = ::realpath(path.c_str(), nullptr)) {
        name = SplitFilePath(resolved, PathStyle::Posix).name;
        std::free(resolved);
    }
    return attributeWord(st, name);
}

// When the entry cannot be examined (a directory we may list but not search), the listing's
// own type keeps the skip rule meaningful.
std::uint32_t wordFromListing(unsigned char type, std::string_view name)
{
    std::uint32_t word = 0;
    if (type == DT_DIR)
        word |= attr::Directory;
    if (type == DT_LNK)
        word |= attr::ReparsePoint;
    if (looksHidden(name))
        word |= attr::Hidden;
    if (word == 0)
        word = attr::Normal;
    return word;
}

StepOutcome stepFailure(int error)
{
    if (error == EEXIST || error == ENOTEMPTY)
        return {StepResult::Taken, reasonText(error)};
    // EINVAL: the volume refuses the flag (exfat-fuse does); ENOSYS: the kernel has no such call.
    if (error == EINVAL || error == ENOSYS)
        return {StepResult::Unsupported, reasonText(error)};
    return {StepResult::Failed, reasonText(error)};
}

// The directory is held open, so every step of a run lands in the directory whose behaviour the
// run learned, even when another program moves it away or puts another in its place.
class PosixDirectory final : public DirectoryAccess {
public:
    explicit PosixDirectory(int fd) : fd_(fd) {}
    ~PosixDirectory() override { ::close(fd_); }
    PosixDirectory(const PosixDirectory &) = delete;
    PosixDirectory &operator=(const PosixDirectory &) = delete;

    std::optional<std::vector<std::string>> listNames() override
    {
        const int listing = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (listing < 0)
            return std::nullopt;
        DIR *dir = ::fdopendir(listing);
        if (!dir) {
            ::close(listing);
            return std::nullopt;
        }
        std::vector<std::string> names;
        while (const dirent *entry = ::readdir(dir))
            names.emplace_back(entry->d_name);
        ::closedir(dir);
        return names;
    }

    bool reaches(const std::string &name) override
    {
        struct stat st {};
        return usable(name) && ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    }

    StepOutcome renameNoReplace(const std::string &from, const std::string &to) override
    {
        if (!usable(from) || !usable(to))
            return {StepResult::Failed, reasonText(EINVAL)};
#ifdef __linux__
        if (::renameat2(fd_, from.c_str(), fd_, to.c_str(), RENAME_NOREPLACE) == 0)
            return {};
        return stepFailure(errno);
#else
        return {StepResult::Unsupported, reasonText(ENOSYS)};
#endif
    }

    StepOutcome renameInPlace(const std::string &from, const std::string &to) override
    {
        if (!usable(from) || !usable(to))
            return {StepResult::Failed, reasonText(EINVAL)};
        if (::renameat(fd_, from.c_str(), fd_, to.c_str()) == 0)
            return {};
        return {StepResult::Failed, reasonText(errno)};
    }

private:
    int fd_;
};

class PosixFileServices final : public FileServices {
public:
    bool IsExistingDirectory(const std::string &path) override
    {
        struct stat st {};
        return usable(path) && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    bool IsExistingFile(const std::string &path) override
    {
        struct stat st {};
        return usable(path) && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    }

    bool EnumerateEntries(const std::string &pattern,
                          const std::function<void(const DirectoryEntry &)> &onEntry) override
    {
        if (!usable(pattern) || pattern.empty() || pattern.back() != '*')
            return false;
        // The prefix is taken literally: no other character of it is a wildcard here.
        const std::string prefix = pattern.substr(0, pattern.size() - 1);
        DIR *dir = ::opendir(prefix.empty() ? "." : prefix.c_str());
        if (!dir)
            return false;
        // The whole listing first: readdir is undefined while entries are renamed under it.
        // Entries are examined relative to the open directory: the same lstat, without walking
        // the prefix again for each of them.
        const int directoryFd = ::dirfd(dir);
        std::vector<DirectoryEntry> entries;
        while (const dirent *entry = ::readdir(dir)) {
            DirectoryEntry item{entry->d_name, 0};
            struct stat st {};
            if (isDotEntry(item.name))
                item.attributes = dotEntryWord(prefix + item.name);
            else if (::fstatat(directoryFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                item.attributes = attributeWord(st, item.name);
            else
                item.attributes = wordFromListing(entry->d_type, item.name);
            entries.push_back(std::move(item));
        }
        ::closedir(dir);
        for (const DirectoryEntry &entry : entries)
            onEntry(entry);
        return true;
    }

    std::unique_ptr<DirectoryAccess> openDirectory(const std::string &directory,
                                                   std::string &reason) override
    {
        const std::string path = directory.empty() ? "." : directory;
        if (!usable(path)) {
            reason = reasonText(EINVAL);
            return nullptr;
        }
#ifdef O_PATH
        // Renames need only search permission; a listing opens its own descriptor.
        const int flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
        const int fd = ::open(path.c_str(), flags);
        if (fd < 0) {
            reason = reasonText(errno);
            return nullptr;
        }
        return std::make_unique<PosixDirectory>(fd);
    }

    std::string processTag() override { return std::to_string(::getpid()); }

    void pause(int milliseconds) override
    {
        ::usleep(static_cast<useconds_t>(milliseconds) * 1000);
    }
};

} // namespace

FileServices &systemFileServices()
{
    static PosixFileServices services;
    return services;
}

} // namespace vastrel
