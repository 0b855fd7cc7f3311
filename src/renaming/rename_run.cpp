// SPDX-License-Identifier: MIT
#include "renaming/rename_run.h"

#include <unordered_map>

#include "common/ascii_text.h"
#include "renaming/case_mover.h"
#include "renaming/run_journal.h"

namespace vastrel {

namespace {

// Every byte of a multi-byte character stays as it is.
void applyCaseInPlace(std::string &name, CaseMode mode)
{
    if (mode == CaseMode::Upper)
        upperAsciiInPlace(name);
    else
        lowerAsciiInPlace(name);
}

} // namespace

std::string ApplyCase(std::string_view name, CaseMode mode)
{
    std::string changed;
    ApplyCase(name, mode, changed);
    return changed;
}

void ApplyCase(std::string_view name, CaseMode mode, std::string &changed)
{
    changed.assign(name);
    applyCaseInPlace(changed, mode);
}

namespace {

// The dry run's listing: read through the directory alone, as the run's probe is a step.
ListingEnd listWithoutSteps(FileServices &files, const std::string &directory,
                            DirectoryListing &entries)
{
    std::string reason;
    const std::unique_ptr<DirectoryAccess> access = files.openDirectory(directory, reason);
    return access ? access->EnumerateEntries(entries) : ListingEnd::CannotStart;
}

// The dry run's twins, as the run's own listing shows them: names alike but for ASCII case,
// each of which the run refuses to change. Counted by the folded name.
std::unordered_map<std::string, unsigned> foldedNames(const DirectoryListing &entries)
{
    std::unordered_map<std::string, unsigned> counts;
    std::string folded;
    for (const DirectoryListing::Entry entry : entries) {
        if (isOwnName(entry.name))
            continue;
        folded.assign(entry.name);
        lowerAsciiInPlace(folded);
        ++counts[folded];
    }
    return counts;
}

} // namespace

RunSummary RenameRun(const RenameRequest &request, FileServices &files,
                     const AttemptSink &onAttempt, RunJournal *journal)
{
    CaseMover mover(files);
    RunSummary summary;
    auto logAttempt = [&](std::string_view oldDirectory, std::string_view oldName,
                          std::string_view newDirectory, std::string_view newName,
                          const MoveOutcome &outcome) {
        // A dry run's line is no attempt, unless the run would refuse without a step.
        if (!request.dryRun || !outcome.ok())
            ++summary.attempts;
        if (!outcome.ok())
            ++summary.failed;
        if (onAttempt)
            onAttempt({oldDirectory, oldName, newDirectory, newName, outcome, request.dryRun});
    };
    // A dry run makes no step; what it cannot know before acting is not told.
    auto moveOrMark = [&](const std::string &directory, const std::string &name,
                          const std::string &newName) {
        return request.dryRun ? MoveOutcome{} : mover.move(directory, name, newName);
    };
    // Only a change of name is kept: an entry whose name was already right was not touched.
    auto keep = [&](const std::string &directory, const std::string &name,
                    const std::string &newName, std::uint64_t listedNumber,
                    const MoveOutcome &outcome) {
        if (journal && !request.dryRun && outcome.ok() && newName != name)
            journal->renamed(directory, name, newName, listedNumber);
        return outcome;
    };

    if (request.renameMode == RenameMode::Directory) {
        if (!files.IsExistingDirectory(request.directoryText)) {
            summary.listing = ListingEnd::CannotStart;
            return summary;
        }
        const std::string prefix = DirectoryPrefix(request.directoryText, request.style);
        // The walk and the renames go through one open directory. A listing that cannot start
        // processes nothing; one that stops part-way processes what it read.
        DirectoryListing entries;
        summary.listing =
            request.dryRun ? listWithoutSteps(files, prefix, entries) : mover.list(prefix, entries);
        const auto twins =
            request.dryRun ? foldedNames(entries) : std::unordered_map<std::string, unsigned>{};
        std::string folded;
        // What the dry run can tell without a step: a twin the run would refuse to change.
        auto dryOutcome = [&](const std::string &entryName) {
            folded.assign(entryName);
            lowerAsciiInPlace(folded);
            const auto found = twins.find(folded);
            return found != twins.end() && found->second > 1 ? MoveOutcome::refused(TwinReason)
                                                             : MoveOutcome{};
        };
        std::string name, newName; // the entry's names, in buffers reused for every entry
        for (const DirectoryListing::Entry entry : entries) {
            // The directory flag alone marks a plain directory (and "." and ".."): left alone, as
            // is every probe and temporary of a run, this one's or another's.
            if ((entry.attributes & ~attr::Directory) == 0 || isOwnName(entry.name))
                continue;
            name.assign(entry.name);
            ApplyCase(name, request.caseMode, newName);
            if (request.dryRun && newName == name)
                continue;
            // A name that stands in for one without an exact spelling is never acted on.
            logAttempt(prefix, name, prefix, newName,
                       !entry.exactName ? MoveOutcome::refused(UnconvertibleNameReason)
                       : request.dryRun ? dryOutcome(name)
                                        : keep(prefix, name, newName, entry.fileNumber,
                                               mover.move(prefix, name, newName)));
        }
    } else {
        // Buffers reused for every listed file.
        SplitPath parts;
        std::string newName;
        for (const std::string &listed : request.fileList) {
            // Asked through the directory the move uses, so both land in the same one.
            // The look also gives the number the entry has on its volume, which the move keeps.
            SplitFilePath(listed, request.style, parts);
            std::uint64_t number = 0;
            if (isOwnName(parts.name)
                || !mover.isExistingFile(parts.directory, parts.name, &number))
                continue;
            ApplyCase(parts.name, request.caseMode, newName);
            if (request.dryRun && newName == parts.name)
                continue;
            logAttempt(listed, {}, parts.directory, newName,
                       keep(parts.directory, parts.name, newName, number,
                            moveOrMark(parts.directory, parts.name, newName)));
        }
    }
    return summary;
}

} // namespace vastrel
