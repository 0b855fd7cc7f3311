// SPDX-License-Identifier: MIT
// Where a volume has no no-replace flag, the POSIX layer makes the rename itself from the
// system's calls on the directory's descriptor. So that exactly that code runs against the
// in-memory volume, this program defines those calls: on a held fake directory's descriptor they
// act on the volume (each one a point where another program may act first), on any other they
// are the kernel's own.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fake_volume.h"
#include "renaming/file_services_posix.h"

namespace vastrel::fake {

namespace {

HeldDirectory *held(int fd)
{
    const auto found = heldDescriptors().find(fd);
    return found == heldDescriptors().end() ? nullptr : found->second;
}

int result(int error)
{
    if (error == 0)
        return 0;
    errno = error;
    return -1;
}

template <class Stat> int statHeld(HeldDirectory &dir, const char *name, Stat *st)
{
    int inode = 0, links = 0;
    if (const int error = dir.statAt(name, inode, links))
        return result(error);
    std::memset(st, 0, sizeof *st);
    st->st_dev = 1;
    st->st_ino = static_cast<ino_t>(inode);
    st->st_nlink = static_cast<nlink_t>(links);
    st->st_mode = S_IFREG | 0644;
    return 0;
}

} // namespace

StepOutcome renameWithoutFlag(int fd, const std::string &from, const std::string &to)
{
    return renameByLinking(fd, from, to);
}

} // namespace vastrel::fake

using vastrel::fake::held;

extern "C" {

int fstatat(int fd, const char *path, struct stat *st, int flags) noexcept
{
    if (vastrel::fake::HeldDirectory *dir = held(fd))
        return vastrel::fake::statHeld(*dir, path, st);
    return static_cast<int>(::syscall(SYS_newfstatat, fd, path, st, flags));
}

int fstatat64(int fd, const char *path, struct stat64 *st, int flags) noexcept
{
    if (vastrel::fake::HeldDirectory *dir = held(fd))
        return vastrel::fake::statHeld(*dir, path, st);
    return static_cast<int>(::syscall(SYS_newfstatat, fd, path, st, flags));
}

int linkat(int fromFd, const char *from, int toFd, const char *to, int flags) noexcept
{
    vastrel::fake::HeldDirectory *dir = held(fromFd);
    if (dir && toFd == fromFd)
        return vastrel::fake::result(dir->linkAt(from, to));
    if (dir || held(toFd))
        return vastrel::fake::result(EXDEV);
    return static_cast<int>(::syscall(SYS_linkat, fromFd, from, toFd, to, flags));
}

int unlinkat(int fd, const char *path, int flags) noexcept
{
    if (vastrel::fake::HeldDirectory *dir = held(fd))
        return vastrel::fake::result(dir->unlinkAt(path));
    return static_cast<int>(::syscall(SYS_unlinkat, fd, path, flags));
}

} // extern "C"
