// SPDX-License-Identifier: MIT
// The strategies: which steps a move makes, from what the run knows of the directory.
#include "renaming/case_mover.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "common/ascii_text.h"
#include "renaming/directory_knowledge.h"

namespace vastrel {

using namespace moving;

namespace {

bool hasNonAscii(std::string_view name)
{
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; });
}

} // namespace

CaseMover::CaseMover(FileServices &files) : files_(files) {}

CaseMover::~CaseMover() = default;

KnownDirectory *CaseMover::known(const std::string &directory)
{
    if (!held_.empty() && held_.front().first == directory)
        return held_.front().second.get();
    const auto found = byPath_.find(directory);
    return found == byPath_.end() ? nullptr : found->second->second.get();
}

KnownDirectory &CaseMover::open(const std::string &directory)
{
    pathChecked_ = nullptr;
    // An existence test asked just before has made the check, and a walked directory is finished
    // where it was listed: its entries are the ones the walk read there.
    const KnownDirectory *checked = std::exchange(justChecked_, nullptr);
    // The directory used last is the usual answer: found without hashing its path.
    std::optional<Held::iterator> found;
    if (!held_.empty() && held_.front().first == directory) {
        found = held_.begin();
    } else if (const auto known = byPath_.find(directory); known != byPath_.end()) {
        found = known->second;
    }
    if (found) {
        const KnownDirectory &known = *(*found)->second;
        if (known.access && !known.walked && &known != checked && !known.access->stillNamed()) {
            // Another directory has taken the path: what was learned was learned of the old one.
            byPath_.erase(directory);
            held_.erase(*found);
        } else {
            if (*found != held_.begin())
                held_.splice(held_.begin(), held_, *found);
            return *held_.front().second;
        }
    }
    if (held_.size() >= MaxOpenDirectories) {
        byPath_.erase(held_.back().first);
        held_.pop_back();
    }
    auto dir = std::make_unique<KnownDirectory>();
    dir->access = files_.openDirectory(directory, dir->openFailure);
    if (!dir->access && dir->openFailure.empty())
        dir->openFailure = "the directory cannot be opened";
    held_.emplace_front(directory, std::move(dir));
    byPath_.emplace(directory, held_.begin());
    return *held_.front().second;
}

ListingEnd CaseMover::list(const std::string &directory, DirectoryListing &entries)
{
    entries.clear();
    KnownDirectory &dir = open(directory);
    if (!dir.access)
        return ListingEnd::CannotStart;
    // The walk's listing is read while the probe's first file exists, so it also shows, at no
    // cost, whether the listing keeps stored spellings.
    std::optional<ListingEnd> end;
    probe(dir, [&](const std::string &probeName) -> std::optional<bool> {
        end = dir.access->EnumerateEntries(entries);
        if (*end != ListingEnd::Complete)
            return std::nullopt;
        return std::any_of(
            entries.begin(), entries.end(),
            [&](const DirectoryListing::Entry &entry) { return entry.name == probeName; });
    });
    if (!end)
        end = dir.access->EnumerateEntries(entries);
    dir.walked = true;
    // Only a whole listing tells which names have twins; the probe's own name is none of them.
    // Where the directory does not fold case (the probe decided that for good) the names only
    // ever serve to find twins: without any, nothing asks for them again, and a directory of
    // 100 000 entries need not keep a second copy of its names for the run.
    if (*end == ListingEnd::Complete && dir.rule != CaseRule::Folds && !mayHoldTwins(entries)) {
        dir.names.reset();
    } else if (*end == ListingEnd::Complete) {
        dir.names.emplace();
        dir.names->reserve(entries.size(), entries.nameBytes());
        for (const DirectoryListing::Entry entry : entries) {
            if (!isOwnName(entry.name))
                dir.names->add(entry.name);
        }
        dir.names->listed();
        if (dir.rule != CaseRule::Folds && !dir.names->anyTwins())
            dir.names.reset();
    }
    return *end;
}

bool CaseMover::isExistingFile(const std::string &directory, const std::string &name,
                               std::uint64_t *fileNumber)
{
    if (fileNumber)
        *fileNumber = 0;
    if (Directory *byPath = known(directory); byPath && byPath->movesByPath()) {
        std::uint64_t number = 0;
        fromPath_.assign(directory).append(name);
        if (const std::optional<EntryType> type = files_.typeAndNumberOfPath(fromPath_, number)) {
            justChecked_ = nullptr;
            pathChecked_ = byPath;
            if (fileNumber)
                *fileNumber = number;
            return *type != EntryType::None && *type != EntryType::Directory;
        }
    }
    KnownDirectory &dir = open(directory);
    justChecked_ = &dir;
    if (!dir.access)
        return false;
    std::uint64_t number = 0;
    const EntryType type = dir.access->typeAndNumberOf(name, number);
    if (fileNumber)
        *fileNumber = number;
    return type != EntryType::None && type != EntryType::Directory;
}

MoveOutcome CaseMover::MovePath(const std::string &oldPath, const std::string &newPath,
                                PathStyle style)
{
    const SplitPath from = SplitFilePath(oldPath, style);
    const SplitPath to = SplitFilePath(newPath, style);
    if (from.directory != to.directory)
        return failed("not a rename within one directory");
    return move(from.directory, from.name, to.name);
}

MoveOutcome CaseMover::move(const std::string &directory, const std::string &name,
                            const std::string &wanted)
{
    // A change of case keeps a name of the program's own kind one, and any other name not one.
    const bool caseOnly = equalsIgnoringAsciiCase(name, wanted);
    const KnownDirectory *pathChecked = std::exchange(pathChecked_, nullptr);
    if (isOwnName(name) || (!caseOnly && isOwnName(wanted)))
        return failed(OwnNameReason);
    if (caseOnly && name != wanted && pathChecked && pathChecked == known(directory)
        && pathChecked->movesByPath()) {
        fromPath_.assign(directory).append(name);
        toPath_.assign(directory).append(wanted);
        const StepOutcome step = files_.renameNoReplaceByPath(fromPath_, toPath_);
        if (step.result == StepResult::Done)
            return {};
        if (step.result != StepResult::Unsupported)
            return failed(step.reason);
        // Where the path's volume refuses the flag, the held directory's steps learn that.
    }
    KnownDirectory &dir = open(directory);
    if (!dir.access)
        return failed(dir.openFailure);
    if (!caseOnly) {
        // Not a change of case: a rename that never replaces is safe.
        return withoutReplacing(dir, name, wanted);
    }
    probe(dir);
    if (name == wanted && dir.listsStoredAs(name))
        return dir.stillThere(name);
    // Either twin could be the one another spelling reaches: neither is touched.
    if (dir.twinned(name))
        return failed(TwinReason);
    // Only the asked ASCII letters may change: where the listing hides stored spellings, any
    // other byte of the name may be stored otherwise than listed.
    if (dir.hidesSpellings && (hasNonAscii(name) || hasNonAscii(wanted)))
        return failed(HiddenSpellingReason);
    if (dir.rule == CaseRule::Folds)
        return respellFolding(dir, name, wanted);

    // Names are compared as they are spelled here, or that cannot be told: only a rename that
    // never replaces another entry.
    if (name == wanted)
        return failed(dir.probeFailure);
    return withoutReplacing(dir, name, wanted);
}

// A case-only change in a directory shown to fold case: whatever spelling the entry has now,
// another spelling of its name reaches it and nothing else, so the step is always made.
MoveOutcome CaseMover::respellFolding(KnownDirectory &dir, const std::string &name,
                                      const std::string &wanted)
{
    // A volume that folds case in lookups may still store twins (Wine over one that respects
    // case): what the run knows of the names decides before anything moves.
    dir.knowNames();
    if (dir.twinned(name))
        return failed(TwinReason);
    const std::string from = name != wanted ? name : dir.otherSpelling(wanted);
    if (from == wanted)
        return {}; // no letter: every spelling of it is this one

    StepOutcome step;
    switch (dir.caseStep) {
    case CaseStep::NoReplace:
        step = dir.access->renameNoReplace(from, wanted);
        break;
    case CaseStep::InPlace:
        step = dir.access->renameInPlace(from, wanted);
        if (step.result != StepResult::Done)
            return failed(dir.respellFailure(wanted, step));
        break;
    case CaseStep::Temporary:
        if (dir.noReplaceMissing)
            return throughLink(dir, from, wanted);
        return throughTemporary(dir, from, wanted);
    case CaseStep::Link:
        return throughLink(dir, from, wanted);
    }
    return dir.finished(from, wanted, step);
}

} // namespace vastrel
