// SPDX-License-Identifier: MIT
#pragma once
// What a run renamed, in the order it did so: each entry's directory (as the run joined names to
// it), the name it had, the name it got, and what that new name reached right afterwards. The
// window keeps the last run's journal in memory so that the run can be undone; nothing of it is
// written anywhere. A run of 100 000 entries keeps a journal as long, so it is kept compact: each
// directory once, each entry's names and identity packed into large blocks (a new name that is the
// old one in lower or upper case is not stored again, an identity is the integers its comparison
// reads), and per entry only where its bytes begin.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "renaming/file_identity.h"

namespace vastrel {

class RunJournal {
public:
    struct Entry {
        std::uint32_t directoryIndex = 0; // the same for every entry of one directory
        std::string_view directory;
        std::string_view from;
        std::string to;
        std::optional<FileIdentity> identity; // of directory + to, right after the rename
    };

    // Without identities (a fake file layer) the journal records none and an undo goes by the
    // listing alone.
    explicit RunJournal(EntryIdentities *identities = nullptr) : identities_(identities) {}

    // Called right after the entry `from` of `directory` was renamed to `to`; what `to` reaches
    // is looked up.
    void renamed(const std::string &directory, const std::string &from, const std::string &to);
    // The same where the caller knows the file's number on its volume from just before the
    // rename (the listing's, or the identity an undo compared). A rename keeps the number, so
    // once the first such number in a directory has matched what a lookup gives, on a volume
    // where numbers last, the numbers stand for what `to` reaches there and nothing more is
    // looked up. A file another program put under the old name before the rename has another
    // number, which an undo refuses as it refuses any change. Elsewhere (0, a mismatch, numbers
    // that do not last) `to` is looked up.
    void renamed(const std::string &directory, const std::string &from, const std::string &to,
                 std::uint64_t fileNumber);

    bool empty() const { return records_.empty(); }
    std::size_t size() const { return records_.size(); }
    // The entry renamed `index`-th; its views last until the journal is next changed.
    Entry entry(std::size_t index) const;
    // The same into `entry`, whose new name's buffer is reused.
    void read(std::size_t index, Entry &entry) const;
    EntryIdentities *identities() const { return identities_; }
    void clear();

private:
    // Where an entry's bytes begin: names_[block], from `at` on. They hold, in this order: a
    // byte of flags (how the new name is had, what identity there is), the directory's index,
    // the old name's size and the old name, the new name's size and the new name where it is
    // stored, then the identity: the volume's index and its one or two integers. Sizes and
    // indices are written in 7-bit groups, so a short name's size is one byte.
    struct Record {
        std::uint32_t block = 0;
        std::uint32_t at = 0;
    };

    std::uint32_t directoryIndex(const std::string &directory);
    std::uint32_t volumeIndex(std::uint64_t volume);
    std::string &blockFor(std::size_t bytes, Record &record);

    EntryIdentities *identities_;
    std::vector<std::string> directories_;
    // Whether a directory's known numbers matched the system's, checked on the first one.
    struct DirectoryNumbers {
        bool checked = false;
        bool agree = false;
        std::uint64_t volume = 0;
    };
    std::vector<DirectoryNumbers> numbers_; // by directory index
    void add(const std::string &directory, const std::string &from, const std::string &to,
             const std::optional<FileIdentity> &identity);
    std::unordered_map<std::string, std::uint32_t> directoryIndices_;
    std::uint32_t lastDirectory_ = 0;    // the one the last entry used
    std::vector<std::uint64_t> volumes_; // the few volumes the identities name
    std::deque<Record> records_;         // grows without copying what it holds
    std::deque<std::string> names_;      // blocks of entries, each reserved once and never moved
};

} // namespace vastrel
