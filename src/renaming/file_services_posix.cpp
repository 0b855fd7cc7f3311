// File services on POSIX systems: the attribute word is made from the entry's metadata, and
// renames never replace another entry.

#include "renaming/file_services.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/sysmacros.h>
#endif
#include <unistd.h>

namespace vastrel {

namespace {

// The C calls stop at a NUL byte, so such a text would name a different path than it shows.
bool usable(const std::string &path) { return path.find('\0') == std::string::npos; }

std::string reasonText(int error)
{
    std::string text = std::strerror(error);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'
                             || text.back() == '\r'))
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

MoveOutcome failure(int error) { return {false, reasonText(error)}; }

std::string directoryOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isDotEntry(std::string_view name) { return name == "." || name == ".."; }

bool looksHidden(std::string_view name) { return !name.empty() && name[0] == '.' && !isDotEntry(name); }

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
        name = nameOf(resolved);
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

// Existence of a rename target without trusting cached lookups: FUSE volumes keep a name that
// was just looked up for about a second after the entry has moved away.
int examineFresh(const std::string &path, dev_t &device, ino_t &inode)
{
#ifdef __linux__
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC,
                STATX_INO, &sx) != 0)
        return errno;
    device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    inode = sx.stx_ino;
#else
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno;
    device = st.st_dev;
    inode = st.st_ino;
#endif
    return 0;
}

bool entryExists(const std::string &path)
{
    dev_t device{};
    ino_t inode{};
    return examineFresh(path, device, inode) == 0;
}

// Returns 0 or the errno of the failure; EEXIST when another entry holds the target.
int renameNoReplace(const std::string &from, const std::string &to)
{
#ifdef __linux__
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error != EINVAL)
        return error;
#endif
    // The volume lacks the no-replace flag (or the call is invalid anyway, which the plain
    // rename reports again): check the target ourselves.
    if (entryExists(to))
        return EEXIST;
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return 0;
    return errno;
}

// Whether the directory lists exactly this spelling; empty when the listing cannot be read.
std::optional<bool> listsName(const std::string &directory, const std::string &name)
{
    DIR *dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir)
        return std::nullopt;
    bool found = false;
    while (const dirent *entry = ::readdir(dir)) {
        if (name == entry->d_name) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

enum class Identity { Different, Respell, AlreadySpelled };

// What a refused rename met at the target. The listing decides, since FUSE volumes give each
// spelling of one entry its own inode number; the inode decides only when the listing cannot be
// read. A wrong guess is harmless: every step of the two-step rename refuses to replace.
Identity identify(const std::string &oldPath, const std::string &newPath)
{
    dev_t oldDevice{}, newDevice{};
    ino_t oldInode{}, newInode{};
    if (examineFresh(oldPath, oldDevice, oldInode) != 0
        || examineFresh(newPath, newDevice, newInode) != 0 || oldDevice != newDevice)
        return Identity::Different;
    const std::string directory = directoryOf(newPath);
    const std::optional<bool> newListed = listsName(directory, nameOf(newPath));
    const std::optional<bool> oldListed = listsName(directoryOf(oldPath), nameOf(oldPath));
    if (!newListed || !oldListed)
        return oldInode == newInode ? Identity::Respell : Identity::Different;
    if (!*newListed)
        return Identity::Respell; // the volume found the new spelling only by ignoring case
    if (!*oldListed && directoryOf(oldPath) == directory
        && equalIgnoringAsciiCase(nameOf(oldPath), nameOf(newPath)))
        return Identity::AlreadySpelled; // reached through another case of its stored name
    return Identity::Different; // two listed names: two entries, even when hard-linked
}

// A case-only change on a volume that ignores case: a plain rename would do nothing there.
MoveOutcome renameThroughTemporary(const std::string &oldPath, const std::string &newPath)
{
    static std::atomic<unsigned> counter{0};
    const std::string directory = directoryOf(oldPath);
    std::string temporary;
    int error = EEXIST;
    for (int tries = 0; tries < 100 && error == EEXIST; ++tries) {
        temporary = directory + ".vastrel-" + std::to_string(::getpid()) + "-"
                    + std::to_string(++counter);
        error = renameNoReplace(oldPath, temporary);
    }
    if (error != 0)
        return failure(error);
    error = renameNoReplace(temporary, newPath);
    if (error != 0) {
        renameNoReplace(temporary, oldPath);
        return failure(error);
    }
    return {};
}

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

    MoveOutcome MovePath(const std::string &oldPath, const std::string &newPath) override
    {
        if (oldPath == newPath)
            return {};
        if (!usable(oldPath) || !usable(newPath))
            return failure(EINVAL);
        const int error = renameNoReplace(oldPath, newPath);
        if (error == 0)
            return {};
        if (error == EEXIST) {
            switch (identify(oldPath, newPath)) {
            case Identity::Respell:
                return renameThroughTemporary(oldPath, newPath);
            case Identity::AlreadySpelled:
                return {};
            case Identity::Different:
                break;
            }
        }
        return failure(error);
    }
};

} // namespace

FileServices &SystemFileServices()
{
    static PosixFileServices services;
    return services;
}

} // namespace vastrel
