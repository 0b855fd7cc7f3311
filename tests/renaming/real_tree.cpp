// SPDX-License-Identifier: MIT
#include "real_tree.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vastrel::testing {

namespace {

// Reads a real directory tree into a TreeState keyed by inode, and carries out other programs'
// acts on the tree with direct system calls. A content that create() writes in full goes into
// required_, writeOff() takes it out when an act destroys it on purpose, and lost() compares what
// is left there with a fresh scan. hold() and freeze() keep descriptors open and directories
// immutable until releaseAll(), which the destructor runs before it deletes the tree.
std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void scanDir(const std::string &root, const std::string &relative, TreeState &state)
{
    const std::string path = relative.empty() ? root : root + "/" + relative;
    struct stat self {};
    if (::lstat(path.c_str(), &self) != 0)
        return;
    // The path is noted before the directory is opened, so one that cannot be read still has its
    // inode in paths but no entry in dirs.
    state.paths[relative] = self.st_ino;
    DIR *dir = ::opendir(path.c_str());
    if (!dir)
        return;
    // Indexing creates the map even when nothing is in it, which tells an empty directory from an
    // unreadable one.
    std::map<std::string, TreeState::Entry> &entries = state.dirs[self.st_ino];
    std::vector<std::string> subdirectories;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        // A name that vanished since readdir is skipped. Links are not followed, so a symbolic
        // link is recorded with its own inode and as neither regular nor directory.
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        entries[name] = {st.st_ino, S_ISREG(st.st_mode), S_ISDIR(st.st_mode)};
        if (S_ISREG(st.st_mode)) {
            state.linkCounts[st.st_ino] = st.st_nlink;
            // Hard links share an inode, so the content is read once however many names reach it.
            if (!state.contents.count(st.st_ino))
                state.contents[st.st_ino] = readAll(path + "/" + name);
        } else if (S_ISDIR(st.st_mode)) {
            subdirectories.push_back(name);
        }
    }
    ::closedir(dir);
    // Recursion waits until the directory is closed, so one directory stream at a time is open at
    // any depth.
    for (const std::string &name : subdirectories)
        scanDir(root, relative.empty() ? name : relative + "/" + name, state);
}

} // namespace

std::optional<std::uint64_t> TreeState::lookupIn(std::uint64_t dir, const std::string &name) const
{
    const auto entries = dirs.find(dir);
    if (entries == dirs.end())
        return std::nullopt;
    const auto entry = entries->second.find(name);
    if (entry == entries->second.end())
        return std::nullopt;
    return entry->second.inode;
}

std::optional<std::uint64_t> TreeState::lookup(const std::string &dir,
                                               const std::string &name) const
{
    const auto path = paths.find(dir);
    if (path == paths.end())
        return std::nullopt;
    return lookupIn(path->second, name);
}

RealTree::RealTree(const std::string &root) : root_(root)
{
    // mkdir fails on an existing path too, so a tree cannot start with entries left by something
    // else.
    if (::mkdir(root_.c_str(), 0700) != 0)
        throw std::runtime_error("cannot make " + root_);
}

RealTree::~RealTree()
{
    // Frozen directories must be released first, because an immutable directory refuses the
    // removal of its entries.
    releaseAll();
    // Nothing of the tree stays, whatever the run or the acts left in it.
    std::vector<std::string> stack{root_};
    // Parents are listed before their children, so the reverse walk below empties each directory
    // before its rmdir: root, root/a, root/a/b go in the order b, a, root.
    std::vector<std::string> order;
    while (!stack.empty()) {
        const std::string path = stack.back();
        stack.pop_back();
        order.push_back(path);
        if (DIR *dir = ::opendir(path.c_str())) {
            while (const dirent *entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name == "." || name == "..")
                    continue;
                struct stat st {};
                const std::string child = path + "/" + name;
                // lstat sees a link to a directory as a link, so it is unlinked and its target is
                // not entered.
                if (::lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                    stack.push_back(child);
                else
                    ::unlink(child.c_str());
            }
            ::closedir(dir);
        }
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        ::rmdir(it->c_str());
}

std::string RealTree::at(const std::string &relative) const
{
    return relative.empty() ? root_ : root_ + "/" + relative;
}

TreeState RealTree::scan() const
{
    TreeState state;
    scanDir(root_, "", state);
    return state;
}

bool RealTree::exists(const std::string &relative) const
{
    struct stat st {};
    return ::lstat(at(relative).c_str(), &st) == 0;
}

bool RealTree::makeDir(const std::string &relative)
{
    return ::mkdir(at(relative).c_str(), 0700) == 0;
}

bool RealTree::create(const std::string &relative, const std::string &content)
{
    // O_EXCL makes an existing name a failure, so create() never overwrites a file.
    const int fd = ::open(at(relative).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written =
        ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    ::close(fd);
    // A short write returns false and leaves the content out of required_, so it cannot be counted
    // as lost later.
    if (written)
        required_.insert(content);
    return written;
}

bool RealTree::move(const std::string &from, const std::string &to)
{
    // The kernel checks the target and renames in one step, so a file that appears under the new
    // name in between is not replaced.
    return ::renameat2(AT_FDCWD, at(from).c_str(), AT_FDCWD, at(to).c_str(), RENAME_NOREPLACE) == 0;
}

// Whatever the name reaches is given up, even where another name reaches it too: a run's
// temporary that still does is the run's to remove, as the saved version is what the user kept.
void RealTree::writeOff(const std::string &relative)
{
    struct stat st {};
    if (::lstat(at(relative).c_str(), &st) == 0 && S_ISREG(st.st_mode))
        required_.erase(readAll(at(relative)));
}

bool RealTree::saveOver(const std::string &relative, const std::string &content)
{
    // The temporary lies in the same folder as its target: "d/Report.TXT" gives cut 2 and
    // "d/.Report.TXT.swp"; without a slash cut is 0.
    const std::size_t cut = relative.rfind('/') == std::string::npos ? 0 : relative.rfind('/') + 1;
    const std::string temporary = relative.substr(0, cut) + "." + relative.substr(cut) + ".swp";
    if (!create(temporary, content))
        return false;
    // The old content has to be read before the rename replaces it.
    writeOff(relative);
    return ::rename(at(temporary).c_str(), at(relative).c_str()) == 0;
}

bool RealTree::remove(const std::string &relative)
{
    writeOff(relative);
    return ::unlink(at(relative).c_str()) == 0;
}

bool RealTree::hardLink(const std::string &existing, const std::string &name)
{
    if (::link(at(existing).c_str(), at(name).c_str()) != 0)
        return false;
    struct stat st {};
    if (::lstat(at(name).c_str(), &st) == 0)
        linkedByOthers_.insert(st.st_ino);
    return true;
}

bool RealTree::symlink(const std::string &target, const std::string &name)
{
    return ::symlink(target.c_str(), at(name).c_str()) == 0;
}

bool RealTree::hold(const std::string &relative)
{
    // O_NONBLOCK keeps the open from waiting when the name is a FIFO without a writer.
    const int fd = ::open(at(relative).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    held_.push_back(fd);
    return true;
}

bool RealTree::freeze(const std::string &relative)
{
    const int fd = ::open(at(relative).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The present flags are read first so that setting the immutable one keeps the others. Either
    // call may fail, for lack of support or privilege, and then nothing is recorded for release.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags |= FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    if (done)
        frozen_.push_back(at(relative));
    return done;
}

void RealTree::releaseAll()
{
    for (const int fd : held_)
        ::close(fd);
    held_.clear();
    for (const std::string &path : frozen_) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            continue;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    frozen_.clear();
}

std::vector<std::string> RealTree::lost() const
{
    const TreeState state = scan();
    std::set<std::string> present;
    // Presence goes by content, not by name or inode, so a renamed file still counts as kept.
    for (const auto &[inode, content] : state.contents)
        present.insert(content);
    std::vector<std::string> result;
    for (const std::string &content : required_) {
        if (!present.count(content))
            result.push_back(content);
    }
    return result;
}

} // namespace vastrel::testing
