// SPDX-License-Identifier: MIT
// File services on POSIX systems: the attribute word is made from the entry's metadata, and
// the rename steps work relative to a directory held open.

#include "renaming/file_services.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vastrel {

namespace {

// The C calls stop at a NUL byte, so such a text would name a different path than it shows.
bool usable(const std::string &path) { return path.find('\0') == std::string::npos; }

// The system's text for an error, in English whatever the user's locale, as every log line is.
std::string reasonText(int error)
{
    static const locale_t english = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    return reasonFromMessage(english ? ::strerror_l(error, english) : std::strerror(error));
}

// No hidden flag for a leading dot: on Linux a dot-directory is a program's own (.git), skipped
// like every plain directory, and a dot-file is processed like every file. No read-only flag for
// a directory either: a folder without write permission is common on Linux, and with the flag it
// would be renamed while a writable one beside it is skipped.
std::uint32_t attributeWord(const struct stat &st)
{
    std::uint32_t word = 0;
    if (S_ISDIR(st.st_mode))
        word |= attr::Directory;
    if (S_ISLNK(st.st_mode))
        word |= attr::ReparsePoint;
    if (!S_ISDIR(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
        word |= attr::ReadOnly;
    if (word == 0)
        word = attr::Normal;
    return word;
}

// When the entry cannot be examined (a directory we may list but not search), the listing's
// own type keeps the skip rule meaningful.
std::uint32_t wordFromListing(unsigned char type)
{
    std::uint32_t word = 0;
    if (type == DT_DIR)
        word |= attr::Directory;
    if (type == DT_LNK)
        word |= attr::ReparsePoint;
    if (word == 0)
        word = attr::Normal;
    return word;
}

// The attribute word an entry of the listing gets. Only a directory's word needs the entry's
// metadata (a file always carries a flag besides the directory flag), so a file or a link the
// listing already types is not examined.
// "." and ".." are looked up through the link they are, so they carry the word of the directory
// they name, as on Windows.
std::uint32_t entryWord(int directoryFd, const dirent &entry)
{
    if (entry.d_type != DT_DIR && entry.d_type != DT_UNKNOWN)
        return wordFromListing(entry.d_type);
    struct stat st {};
    if (::fstatat(directoryFd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
        return attributeWord(st);
    return wordFromListing(entry.d_type);
}

// Reads a directory whole from its own descriptor, which it closes. A readdir failure is told
// apart from the end of the listing.
template <class OnEntry> ListingEnd readListing(int listingFd, OnEntry &&onEntry)
{
    if (listingFd < 0)
        return ListingEnd::CannotStart;
    DIR *dir = ::fdopendir(listingFd);
    if (!dir) {
        ::close(listingFd);
        return ListingEnd::CannotStart;
    }
    ListingEnd end = ListingEnd::Complete;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0)
                end = ListingEnd::Broken;
            break;
        }
        onEntry(::dirfd(dir), *entry);
    }
    ::closedir(dir);
    return end;
}

StepOutcome stepFailure(int error)
{
    if (error == EEXIST || error == ENOTEMPTY)
        return {StepResult::Taken, reasonText(error)};
    return {StepResult::Failed, reasonText(error)};
}

bool sameEntry(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

EntryType typeOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return EntryType::RegularFile;
    if (S_ISDIR(mode))
        return EntryType::Directory;
    if (S_ISLNK(mode))
        return EntryType::SymbolicLink;
    return EntryType::Other;
}

// The directory is held open, so every step of a run lands in the directory whose behaviour the
// run learned, even when another program moves it away or puts another in its place.
class OpenFile final : public HeldFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() override { ::close(fd_); }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

private:
    int fd_;
};

class PosixDirectory final : public DirectoryAccess {
public:
    PosixDirectory(int fd, std::string path, const struct stat &opened)
        : fd_(fd), path_(std::move(path)), opened_(opened)
    {
    }
    ~PosixDirectory() override { ::close(fd_); }
    PosixDirectory(const PosixDirectory &) = delete;
    PosixDirectory &operator=(const PosixDirectory &) = delete;

    ListingEnd EnumerateEntries(DirectoryListing &entries) override
    {
        entries.clear();
        return readListing(openListing(), [&](int listingFd, const dirent &entry) {
            entries.add(entry.d_name, entryWord(listingFd, entry), true,
                        static_cast<std::uint64_t>(entry.d_ino));
        });
    }

    std::optional<std::vector<std::string>> listNames() override
    {
        std::vector<std::string> names;
        const ListingEnd end = readListing(
            openListing(), [&](int, const dirent &entry) { names.emplace_back(entry.d_name); });
        if (end != ListingEnd::Complete)
            return std::nullopt;
        return names;
    }

    bool stillNamed() override
    {
        struct stat now {};
        return ::stat(path_.c_str(), &now) == 0 && sameEntry(now, opened_);
    }

    EntryType typeOf(const std::string &name, Links links) override
    {
        struct stat st {};
        const int flags = links == Links::Followed ? 0 : AT_SYMLINK_NOFOLLOW;
        if (!usable(name) || ::fstatat(fd_, name.c_str(), &st, flags) != 0)
            return EntryType::None;
        return typeOfMode(st.st_mode);
    }

    // One look for a file, two for a link.
    EntryType typeAndNumberOf(const std::string &name, std::uint64_t &number) override
    {
        number = 0;
        struct stat st {};
        if (!usable(name) || ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return EntryType::None;
        number = static_cast<std::uint64_t>(st.st_ino);
        return S_ISLNK(st.st_mode) ? typeOf(name, Links::Followed) : typeOfMode(st.st_mode);
    }

    StepOutcome renameNoReplace(const std::string &from, const std::string &to) override
    {
        if (!usable(from) || !usable(to))
            return {StepResult::Failed, reasonText(EINVAL)};
#ifdef __linux__
        if (flag_ != Flag::Missing) {
            if (::renameat2(fd_, from.c_str(), fd_, to.c_str(), RENAME_NOREPLACE) == 0) {
                flag_ = Flag::Works;
                return {};
            }
            const int error = errno;
            // Until a flagged rename has worked here, EINVAL says the volume refuses the flag
            // (exfat-fuse and ntfs-3g do; a refusal for a name that is taken comes before the
            // volume is asked); after that it is this rename's own failure.
            if (error == ENOSYS || (error == EINVAL && flag_ == Flag::Untried))
                flag_ = Flag::Missing;
            else
                return stepFailure(error);
        }
#endif
        return {StepResult::Unsupported, {}};
    }

    // On exfat-fuse (libfuse's path interface without hard_remove) a program holding the entry
    // open under the wanted spelling makes libfuse move that very file to a ".fuse_hidden…" name
    // before the rename and delete it at the last close: `exec 3<report.txt; mv REPORT.TXT
    // report.txt; exec 3<&-` loses it with no code of ours. That volume has neither the
    // no-replace flag nor links, so no other allowed step exists there; the mover takes no step
    // for a name already as asked, and its probe learns whether the volume does this.
    StepOutcome renameInPlace(const std::string &from, const std::string &to) override
    {
        if (!usable(from) || !usable(to))
            return {StepResult::Failed, reasonText(EINVAL)};
        if (::renameat(fd_, from.c_str(), fd_, to.c_str()) == 0)
            return {};
        return {StepResult::Failed, reasonText(errno)};
    }

    StepOutcome linkNew(const std::string &existing, const std::string &name) override
    {
        if (!usable(existing) || !usable(name))
            return {StepResult::Failed, reasonText(EINVAL)};
        if (::linkat(fd_, existing.c_str(), fd_, name.c_str(), 0) == 0)
            return {};
        const int error = errno;
        // A volume without links.
        if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EXDEV)
            return {StepResult::Unsupported, reasonText(error)};
        return stepFailure(error);
    }

    StepOutcome createNew(const std::string &name) override
    {
        if (!usable(name))
            return {StepResult::Failed, reasonText(EINVAL)};
        const int fd =
            ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return stepFailure(errno);
        // Closed at once: FUSE keeps a removed file that is still open under a hidden name.
        ::close(fd);
        return {};
    }

    StepOutcome removeFile(const std::string &name) override
    {
        if (!usable(name))
            return {StepResult::Failed, reasonText(EINVAL)};
        if (::unlinkat(fd_, name.c_str(), 0) != 0)
            return {StepResult::Failed, reasonText(errno)};
        return {};
    }

    std::unique_ptr<HeldFile> holdOpen(const std::string &name) override
    {
        if (!usable(name))
            return nullptr;
        const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            return nullptr;
        return std::make_unique<OpenFile>(fd);
    }

private:
    // Whether this directory's volume takes the kernel's no-replace flag.
    enum class Flag : unsigned char { Untried, Works, Missing };

    int openListing() const { return ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

    int fd_;
    std::string path_;   // as opened
    struct stat opened_; // the directory's identity when opened
    Flag flag_ = Flag::Untried;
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

    // One look for a file, two for a link.
    std::optional<EntryType> typeAndNumberOfPath(const std::string &path,
                                                 std::uint64_t &number) override
    {
        number = 0;
        struct stat st {};
        if (!usable(path) || ::lstat(path.c_str(), &st) != 0)
            return EntryType::None;
        number = static_cast<std::uint64_t>(st.st_ino);
        if (!S_ISLNK(st.st_mode))
            return typeOfMode(st.st_mode);
        return ::stat(path.c_str(), &st) == 0 ? typeOfMode(st.st_mode) : EntryType::None;
    }

    StepOutcome renameNoReplaceByPath(const std::string &from, const std::string &to) override
    {
#ifdef __linux__
        if (!usable(from) || !usable(to))
            return {StepResult::Failed, reasonText(EINVAL)};
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return {};
        const int error = errno;
        // The flag refused: the caller takes the steps through the held directory, which learn it.
        if (error == ENOSYS || error == EINVAL)
            return {StepResult::Unsupported, {}};
        return stepFailure(error);
#else
        (void)from;
        (void)to;
        return {StepResult::Unsupported, {}};
#endif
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
        struct stat opened {};
        if (::fstat(fd, &opened) != 0) {
            reason = reasonText(errno);
            ::close(fd);
            return nullptr;
        }
        return std::make_unique<PosixDirectory>(fd, path, opened);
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
