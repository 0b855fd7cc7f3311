# SPDX-License-Identifier: MIT
# The POSIX layer's no-replace rename made as a look at the target, then a plain rename where it
# reached nothing: another program's file made between the two is replaced. The layer calls
# the test's other program in that gap (betweenLookAndRename), where the system would let it act.
known_bad_edit([==[#include <unistd.h>
]==]
[==[#include <unistd.h>

void betweenLookAndRename(int directory, const char *name);
]==])
known_bad_edit([==[            if (::renameat2(fd_, from.c_str(), fd_, to.c_str(), RENAME_NOREPLACE) == 0) {]==]
[==[            struct stat seen {};
            const bool taken = ::fstatat(fd_, to.c_str(), &seen, AT_SYMLINK_NOFOLLOW) == 0;
            if (!taken)
                betweenLookAndRename(fd_, to.c_str());
            errno = EEXIST;
            if (!taken && ::renameat(fd_, from.c_str(), fd_, to.c_str()) == 0) {]==])
