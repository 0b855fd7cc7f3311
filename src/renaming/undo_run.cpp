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
// The names are views: into the listing kept here, and for a name the undo gave back, into the
// journal being undone, which stays as it is while the undo runs.
struct Listing {
    bool complete = false;
    DirectoryListing listed;
    std::unordered_set<std::string_view> names;
    // Lower-cased, made the first time a name is missing: has another program changed its case?
    std::optional<std::unordered_set<std::string>> folded;

    bool holdsFolded(std::string_view name)
    {
        if (!folded) {
            folded.emplace();
            for (const std::string_view listedName : names)
                folded->insert(toLowerAscii(listedName));
        }
        return folded->contains(toLowerAscii(name));
    }

    // The entry `from` is now `to`: its set node is reused.
    void renamed(std::string_view from, std::string_view to)
    {
        auto node = names.extract(from);
        if (!node) {
            names.insert(to);
            return;
        }
        node.value() = to;
        names.insert(std::move(node));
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
        if (entry.directoryIndex != directoryIndex_) {
            directoryIndex_ = entry.directoryIndex;
            directory_.assign(entry.directory);
            listing_ = &listingOf(entry.directoryIndex, directory_);
        }
        from_.assign(entry.from);
        Listing &listing = *listing_;
        std::optional<FileIdentity> now;
        if (const char *reason = changedSince(entry, listing, now))
            return MoveOutcome::refused(reason);
        MoveOutcome outcome = mover_.move(directory_, entry.to, from_);
        if (outcome.ok()) {
            // The number compared just before the move is the entry's own.
            undone_.renamed(directory_, entry.to, from_, now && now->numberLasts ? now->file : 0);
            if (listing.complete)
                listing.renamed(entry.to, entry.from); // the same once folded
        }
        return outcome;
    }

private:
    Listing &listingOf(std::uint32_t index, const std::string &directory)
    {
        const auto [it, added] = listings_.try_emplace(index);
        if (added) {
            Listing &listing = it->second;
            if (mover_.list(directory, listing.listed) == ListingEnd::Complete) {
                listing.complete = true;
                listing.names.reserve(listing.listed.size());
                for (const DirectoryListing::Entry entry : listing.listed)
                    listing.names.emplace(entry.name);
            }
        }
        return it->second;
    }

    // Why the entry must be left alone, or null. Only ever a refusal: the moves themselves
    // never replace another entry whatever this finds.
    // What the new name reaches now goes to `now`, where the entry has an identity.
    const char *changedSince(const RunJournal::Entry &entry, Listing &listing,
                             std::optional<FileIdentity> &now)
    {
        if (entry.identity) {
            path_.assign(directory_).append(entry.to);
            now = done_.identities()->identify(path_);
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
        if (listing.complete && listing.names.contains(entry.from))
            return OldNameTakenReason;
        return nullptr;
    }

    const RunJournal &done_;
    RunJournal &undone_;
    CaseMover mover_;
    std::unordered_map<std::uint32_t, Listing> listings_;
    // The entry's directory and old name, and the path looked up, in buffers reused throughout.
    std::optional<std::uint32_t> directoryIndex_;
    std::string directory_;
    Listing *listing_ = nullptr; // the directory's, in listings_
    std::string from_;
    std::string path_;
};

} // namespace

void UndoRun(const RunJournal &done, FileServices &files, const AttemptSink &onAttempt,
             RunJournal &undone)
{
    Undo undo(done, files, undone);
    RunJournal::Entry entry;
    for (std::size_t index = done.size(); index-- > 0;) {
        done.read(index, entry);
        const MoveOutcome outcome = undo.undoEntry(entry);
        if (onAttempt)
            onAttempt({entry.directory, entry.to, entry.directory, entry.from, outcome});
    }
}

} // namespace vastrel
