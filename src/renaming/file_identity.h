// SPDX-License-Identifier: MIT
#pragma once
// Which file a name reaches: the volume and the file's number on it (device and inode, or the
// Windows volume serial and file id). Where the system makes the numbers up as it goes (a FUSE
// volume such as exfat-fuse hands out new ones once it has forgotten a file), the file's size
// and time of last change stand in for the number. An undo compares what a name reaches now with
// what it reached right after the run renamed it, so that a file another program has put there
// since is left alone. Only ever a reason to refuse: a number can be reused, and a volume that
// makes its numbers up may hand out new ones, so a match proves nothing and a mismatch only stops a
// rename.

#include <cstdint>
#include <optional>
#include <string>

namespace vastrel {

struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool numberLasts = true; // false where the system may renumber the same file
    std::uint64_t size = 0;
    std::int64_t modified = 0; // in the system's own units

    friend bool operator==(const FileIdentity &a, const FileIdentity &b)
    {
        if (a.volume != b.volume || a.numberLasts != b.numberLasts)
            return false;
        return a.numberLasts ? a.file == b.file : a.size == b.size && a.modified == b.modified;
    }
};

class EntryIdentities {
public:
    virtual ~EntryIdentities() = default;
    // What the path reaches, without following a symbolic link in its last part; none when it
    // reaches nothing or the system cannot tell.
    virtual std::optional<FileIdentity> identify(const std::string &path) = 0;
};

// The platform's own.
EntryIdentities &systemEntryIdentities();

} // namespace vastrel
