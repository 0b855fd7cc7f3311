// SPDX-License-Identifier: MIT
#include "folders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pairs.h"
#include "report.h"

namespace bench {

using vastrel::CaseMode;

namespace {

std::string inCase(std::string name, CaseMode mode) { return vastrel::ApplyCase(name, mode); }

} // namespace

// mkdtemp replaces the X's in place, so it gets a writable copy with its own terminating null, and
// the finished name is read back from that copy.
TempFolder::TempFolder(const std::string &base)
{
    std::string pattern = base + "/vastrel-bench-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        // Saved first, since building the message could change errno.
        const int error = errno;
        fail("cannot make a folder under " + base + ": " + std::strerror(error));
    }
    path_ = buffer.data();
}

TempFolder::~TempFolder()
{
    // With an error code remove_all reports a failed deletion without throwing, which a destructor
    // must not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// The format must take exactly one size_t and give a different name for each index, even after
// lower-casing: O_EXCL turns a repeated name into a failure. mkdir likewise fails on an existing
// path, so the folder holds only these entries.
EntryFolder::EntryFolder(std::string path, std::size_t count, const char *format)
    : path_(std::move(path))
{
    check(::mkdir(path_.c_str(), 0755) == 0, "cannot make " + path_);
    names_.reserve(count);
    char name[256];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, format, i);
        names_.push_back(inCase(name, CaseMode::Lower));
        const int fd = ::open((prefix() + names_.back()).c_str(),
                              O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
        check(fd >= 0, "cannot create " + prefix() + names_.back());
        ::close(fd);
    }
}

// names_ never changes after construction; upper_ alone decides which spelling is taken to be on
// disk.
std::string EntryFolder::currentName(std::size_t i) const
{
    return inCase(names_[i], upper_ ? CaseMode::Upper : CaseMode::Lower);
}

std::vector<std::string> EntryFolder::currentPaths() const
{
    std::vector<std::string> paths;
    paths.reserve(names_.size());
    for (std::size_t i = 0; i < names_.size(); ++i)
        paths.push_back(prefix() + currentName(i));
    return paths;
}

void EntryFolder::passed(CaseMode mode, const char *what)
{
    // Must be set before currentName is called below, so that the expected names are the ones this
    // pass should have left.
    upper_ = mode == CaseMode::Upper;
    std::size_t found = 0;
    DIR *dir = ::opendir(path_.c_str());
    check(dir != nullptr, "cannot list " + path_);
    std::set<std::string> expected;
    for (std::size_t i = 0; i < names_.size(); ++i)
        expected.insert(currentName(i));
    // Names outside the set, such as "." and "..", add 0. With 300 entries of which 2 kept their
    // old case, found is 298 and the check reports 2 of 300.
    while (const dirent *entry = ::readdir(dir))
        found += expected.count(entry->d_name);
    ::closedir(dir);
    check(found == names_.size(), std::string(what) + " left "
                                      + std::to_string(names_.size() - found) + " of "
                                      + std::to_string(names_.size()) + " entries unrenamed");
}

// The prefix must end with a slash, because names are appended to it directly. The time covers the
// listing as well as the renames.
double bareDirectoryLoop(const std::string &prefix, CaseMode mode)
{
    const Clock::time_point start = Clock::now();
    // All names are collected before the first rename, so the loop never changes a directory it is
    // still reading.
    std::vector<std::string> names;
    DIR *dir = ::opendir(prefix.c_str());
    check(dir != nullptr, "cannot list " + prefix);
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_type != DT_DIR)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::size_t failed = 0;
    for (const std::string &name : names) {
        const std::string from = prefix + name;
        const std::string to = prefix + inCase(name, mode);
        // An existing target makes the rename fail instead of being overwritten. That includes a
        // name the case change leaves as it was, so each name needs a letter that changes.
        failed += ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0;
    }
    const double seconds = secondsSince(start);
    check(failed == 0, "the bare loop failed " + std::to_string(failed) + " renames");
    return seconds;
}

// Splitting each path is part of the timed work. The directory part is joined to the new name with
// nothing between, so it has to carry its own slash.
double bareFilesLoop(const std::vector<std::string> &paths, CaseMode mode)
{
    const Clock::time_point start = Clock::now();
    std::size_t failed = 0;
    for (const std::string &path : paths) {
        const vastrel::SplitPath parts = vastrel::SplitFilePath(path);
        const std::string to = parts.directory + inCase(parts.name, mode);
        failed += ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0;
    }
    // Taken before the check, so building the message is not timed.
    const double seconds = secondsSince(start);
    check(failed == 0, "the bare loop failed " + std::to_string(failed) + " renames");
    return seconds;
}

double floorFilesLoop(const std::vector<std::string> &paths, CaseMode mode)
{
    const Clock::time_point start = Clock::now();
    std::size_t failed = 0;
    for (const std::string &path : paths) {
        struct stat st {};
        // A missing path or a directory counts as a failure, so the check below rejects the whole
        // pass. lstat does not follow links, so a link to a directory is still renamed.
        if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
            ++failed;
            continue;
        }
        const vastrel::SplitPath parts = vastrel::SplitFilePath(path);
        const std::string to = parts.directory + inCase(parts.name, mode);
        failed += ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0;
    }
    const double seconds = secondsSince(start);
    check(failed == 0, "the floor's loop failed " + std::to_string(failed) + " renames");
    return seconds;
}

// The mode is read once, before the loop, and passed() then records it. From lower case the first
// call renames to upper and the next one back to lower, so passes can be repeated without making
// the files again.
double bareDirectoryPass(EntryFolder &folder)
{
    const CaseMode mode = folder.nextMode();
    const double seconds = bareDirectoryLoop(folder.prefix(), mode);
    folder.passed(mode, "the bare loop");
    return seconds;
}

} // namespace bench
