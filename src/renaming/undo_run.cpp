// SPDX-License-Identifier: MIT
#include "renaming/undo_run.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "common/ascii_text.h"
#include "renaming/case_mover.h"

namespace vastrel {

namespace {

// The names a directory listed when the undo first came to it, kept up to date with the undo's
// own renames. Empty when it could not be read whole: the moves' own refusals then decide.
struct Listing {
    bool complete = false;
    std::unordered_set<std::string> names;
    // Lower-cased, made the first time a name is missing: has another program changed its case?
    std::optional<std::unordered_set<std::string>> folded;

    bool holdsFolded(const std::string &name)
    {
        if (!folded) {
            folded.emplace();
            for (const std::string &listed : names)
                folded->insert(toLowerAscii(listed));
        }
        return folded->contains(toLowerAscii(name));
    }
};

class Undo {
public:
    Undo(const RunJournal &done, FileServices &files, RunJournal &undone)
        : done_(done), undone_(undone), mover_(files)
    {
    }

    MoveOutcome undoEntry(const RunJournal::Entry &entry)
    {
        const std::string directory(entry.directory);
        const std::string from(entry.from);
        Listing &listing = listingOf(entry.directoryIndex, directory);
        std::optional<FileIdentity> now;
        if (const char *reason = changedSince(entry, directory, from, listing, now))
            return MoveOutcome{false, reason};
        MoveOutcome outcome = mover_.move(directory, entry.to, from);
        if (outcome.ok) {
            // The number compared just before the move is the entry's own.
            undone_.renamed(directory, entry.to, from, now && now->numberLasts ? now->file : 0);
            if (listing.complete) {
                listing.names.erase(entry.to);
                listing.names.insert(from); // the same once folded
            }
        }
        return outcome;
    }

private:
    Listing &listingOf(std::uint32_t index, const std::string &directory)
    {
        const auto [it, added] = listings_.try_emplace(index);
        if (added) {
            DirectoryListing entries;
            if (mover_.list(directory, entries) == ListingEnd::Complete) {
                it->second.complete = true;
                it->second.names.reserve(entries.size());
                for (const DirectoryListing::Entry entry : entries)
                    it->second.names.emplace(entry.name);
            }
        }
        return it->second;
    }

    // Why the entry must be left alone, or null. Only ever a refusal: the moves themselves
    // never replace another entry whatever this finds.
    // What the new name reaches now goes to `now`, where the entry has an identity.
    const char *changedSince(const RunJournal::Entry &entry, const std::string &directory,
                             const std::string &from, Listing &listing,
                             std::optional<FileIdentity> &now) const
    {
        if (entry.identity) {
            now = done_.identities()->identify(directory + entry.to);
            if (!now)
                return GoneSinceRunReason;
        }
        if (listing.complete && !listing.names.contains(entry.to)) {
            // On a volume that folds case the name still reaches the entry under its new
            // spelling; its identity tells whether it is the same one.
            if (listing.holdsFolded(entry.to) && (!now || *now == *entry.identity))
                return RespelledSinceRunReason;
            return GoneSinceRunReason;
        }
        if (now && *now != *entry.identity)
            return ReplacedSinceRunReason;
        if (listing.complete && listing.names.contains(from))
            return OldNameTakenReason;
        return nullptr;
    }

    const RunJournal &done_;
    RunJournal &undone_;
    CaseMover mover_;
    std::unordered_map<std::uint32_t, Listing> listings_;
};

} // namespace

void UndoRun(const RunJournal &done, FileServices &files, const LogLineSink &onLine,
             RunJournal &undone)
{
    Undo undo(done, files, undone);
    for (std::size_t index = done.size(); index-- > 0;) {
        const RunJournal::Entry entry = done.entry(index);
        const MoveOutcome outcome = undo.undoEntry(entry);
        if (onLine) {
            const std::string directory(entry.directory);
            onLine(RunLogLine(directory + entry.to, directory + std::string(entry.from), outcome));
        }
    }
}

} // namespace vastrel
