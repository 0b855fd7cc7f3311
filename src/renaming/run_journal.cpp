// SPDX-License-Identifier: MIT
#include "renaming/run_journal.h"

namespace vastrel {

void RunJournal::renamed(const std::string &directory, const std::string &from,
                         const std::string &to)
{
    Entry entry;
    entry.directory = directoryIndex(directory);
    entry.from = from;
    entry.to = to;
    if (identities_)
        entry.identity = identities_->identify(directory + to);
    entries_.push_back(std::move(entry));
}

void RunJournal::clear()
{
    entries_.clear();
    entries_.shrink_to_fit();
    directories_.clear();
    directoryIndices_.clear();
}

std::uint32_t RunJournal::directoryIndex(const std::string &directory)
{
    // A run works through one directory after another: the last one used is the usual answer.
    if (!entries_.empty() && directories_[entries_.back().directory] == directory)
        return entries_.back().directory;
    const auto [it, added] =
        directoryIndices_.try_emplace(directory, static_cast<std::uint32_t>(directories_.size()));
    if (added)
        directories_.push_back(directory);
    return it->second;
}

} // namespace vastrel
