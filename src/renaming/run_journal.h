// SPDX-License-Identifier: MIT
#pragma once
// What a run renamed, in the order it did so: each entry's directory (as the run joined names to
// it), the name it had, the name it got, and what that new name reached right afterwards. The
// window keeps the last run's journal in memory so that the run can be undone; nothing of it is
// written anywhere.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "renaming/file_identity.h"

namespace vastrel {

class RunJournal {
public:
    struct Entry {
        std::uint32_t directory = 0; // index into directories()
        std::string from;
        std::string to;
        std::optional<FileIdentity> identity; // of directory + to, right after the rename
    };

    // Without identities (a fake file layer) the journal records none and an undo goes by the
    // listing alone.
    explicit RunJournal(EntryIdentities *identities = nullptr) : identities_(identities) {}

    // Called right after the entry `from` of `directory` was renamed to `to`.
    void renamed(const std::string &directory, const std::string &from, const std::string &to);

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    const std::vector<Entry> &entries() const { return entries_; }
    const std::string &directory(const Entry &entry) const { return directories_[entry.directory]; }
    EntryIdentities *identities() const { return identities_; }
    void clear();

private:
    std::uint32_t directoryIndex(const std::string &directory);

    EntryIdentities *identities_;
    std::vector<std::string> directories_;
    std::unordered_map<std::string, std::uint32_t> directoryIndices_;
    std::vector<Entry> entries_;
};

} // namespace vastrel
