// SPDX-License-Identifier: MIT
#include "renaming/run_journal.h"

#include <algorithm>

#include "common/ascii_text.h"

namespace vastrel {

namespace {

// Names are packed into blocks of this size; a block is reserved whole, so the views into it stay.
constexpr std::size_t NameBlockBytes = 1 << 20;

} // namespace

void RunJournal::renamed(const std::string &directory, const std::string &from,
                         const std::string &to)
{
    Record record;
    record.directory = directoryIndex(directory);
    record.fromSize = static_cast<std::uint32_t>(from.size());
    if (to == toLowerAscii(from))
        record.newName = NewName::Lower;
    else if (to == toUpperAscii(from))
        record.newName = NewName::Upper;
    else
        record.toSize = static_cast<std::uint32_t>(to.size());
    record.block =
        pack(from, record.newName == NewName::Stored ? std::string_view(to) : std::string_view(),
             record.at);
    if (identities_) {
        if (const std::optional<FileIdentity> identity = identities_->identify(directory + to)) {
            record.hasIdentity = true;
            record.volume = identity->volume;
            record.numberLasts = identity->numberLasts;
            if (identity->numberLasts) {
                record.first = identity->file;
            } else {
                record.first = identity->size;
                record.second = static_cast<std::uint64_t>(identity->modified);
            }
        }
    }
    records_.push_back(record);
}

RunJournal::Entry RunJournal::entry(std::size_t index) const
{
    const Record &record = records_[index];
    const std::string &block = names_[record.block];
    Entry entry;
    entry.directoryIndex = record.directory;
    entry.directory = directories_[record.directory];
    entry.from = std::string_view(block).substr(record.at, record.fromSize);
    switch (record.newName) {
    case NewName::Lower:
        entry.to = toLowerAscii(entry.from);
        break;
    case NewName::Upper:
        entry.to = toUpperAscii(entry.from);
        break;
    case NewName::Stored:
        entry.to = std::string_view(block).substr(record.at + record.fromSize, record.toSize);
        break;
    }
    if (record.hasIdentity) {
        FileIdentity identity;
        identity.volume = record.volume;
        identity.numberLasts = record.numberLasts;
        if (record.numberLasts) {
            identity.file = record.first;
        } else {
            identity.size = record.first;
            identity.modified = static_cast<std::int64_t>(record.second);
        }
        entry.identity = identity;
    }
    return entry;
}

void RunJournal::clear()
{
    records_.clear();
    records_.shrink_to_fit();
    names_.clear();
    names_.shrink_to_fit();
    directories_.clear();
    directoryIndices_.clear();
}

std::uint32_t RunJournal::directoryIndex(const std::string &directory)
{
    // A run works through one directory after another: the last one used is the usual answer.
    if (!records_.empty() && directories_[records_.back().directory] == directory)
        return records_.back().directory;
    const auto [it, added] =
        directoryIndices_.try_emplace(directory, static_cast<std::uint32_t>(directories_.size()));
    if (added)
        directories_.push_back(directory);
    return it->second;
}

std::uint32_t RunJournal::pack(std::string_view from, std::string_view to, std::uint32_t &at)
{
    const std::size_t bytes = from.size() + to.size();
    if (names_.empty() || names_.back().capacity() - names_.back().size() < bytes) {
        names_.emplace_back().reserve(std::max(bytes, NameBlockBytes));
    }
    std::string &block = names_.back();
    at = static_cast<std::uint32_t>(block.size());
    block.append(from).append(to);
    return static_cast<std::uint32_t>(names_.size() - 1);
}

} // namespace vastrel
