// SPDX-License-Identifier: MIT
#pragma once
// What the run knows of one directory: how its names compare and how each kind of rename treats
// a change of case there, as the run's own probe learned them, and the names it listed.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "renaming/file_services.h"
#include "renaming/move_reasons.h"
#include "renaming/spelling_table.h"

namespace vastrel::moving {

// Listings one directory may cost a run beyond its walk, whatever other programs do meanwhile.
constexpr int MaxReadBacks = 6;

inline MoveOutcome failed(const std::string &reason) { return MoveOutcome::refused(reason); }
inline MoveOutcome leftAside(Placement placement, const std::string &reason,
                             const std::string &name)
{
    return {placement, reason, name};
}

// How names compare in a directory, as a probe of the run's own showed.
enum class CaseRule : unsigned char { Unknown, Folds, Respects };

// How a case-only change is made in a directory that folds case, as learned on the probe's file.
enum class CaseStep : unsigned char {
    NoReplace, // one no-replace rename respells (Windows' own volumes)
    InPlace,   // one plain rename respells (exfat-fuse, FUSE FAT)
    Temporary, // neither respells: two no-replace renames through a temporary name (Linux's own
               // FAT, Wine's volume)
    Link,      // neither respells and there is no no-replace rename: none is safe (a link
               // is not, where names fold: see case_mover.h)
};

// Whether a volume's links were tried in a directory.
enum class LinkRule : unsigned char { Untried, Work, Missing };

// Where a directory that respects case no longer reaches a name that was asked to stay as it is.
constexpr const char *GoneReason = "no entry has this name any more";

// The listed spellings of a name, ignoring ASCII case.
inline std::vector<std::string> spellingsIn(const std::vector<std::string> &names,
                                            const std::string &name)
{
    std::vector<std::string> found;
    for (const std::string &listed : names) {
        if (equalsIgnoringAsciiCase(listed, name))
            found.push_back(listed);
    }
    return found;
}

inline bool holds(const std::vector<std::string> &names, const std::string &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}
struct KnownDirectory {
    std::unique_ptr<DirectoryAccess> access;
    std::string openFailure;
    bool probed = false;
    CaseRule rule = CaseRule::Unknown;
    std::string probeFailure; // the system's reason where no probe could be made
    CaseStep caseStep = CaseStep::Link;
    bool hidesSpellings = false; // the listing did not show the probe's name as it was made
    LinkRule links = LinkRule::Untried;
    bool noReplaceMissing = false;  // a no-replace rename was refused as unsupported here
    bool noReplaceWorked = false;   // a no-replace rename was made here
    bool walked = false;            // listed for a walk, which finishes here
    std::optional<Spellings> names; // the run's own listing, kept current with its renames
    int readBacks = 0;
    bool waitedForStaleName = false;
    bool hidesOpenTargets = false; // a rename onto an open spelling moved the probe aside

    bool readBacksSpent() const { return readBacks >= MaxReadBacks; }

    // Where a case change is one no-replace rename, which nothing another program does can turn
    // into a replacing one: it may go by path, whatever directory the path names by then.
    bool movesByPath() const
    {
        return access && rule == CaseRule::Respects && noReplaceWorked && !noReplaceMissing
               && !hidesSpellings && !names;
    }

    // A fresh listing; empty when the directory's read-backs are spent or it cannot be read whole.
    std::optional<std::vector<std::string>> readBack()
    {
        if (readBacksSpent())
            return std::nullopt;
        ++readBacks;
        std::optional<std::vector<std::string>> listed = access->listNames();
        if (!listed)
            readBacks = MaxReadBacks; // unreadable now, unreadable later
        return listed;
    }

    // Whether a fresh listing holds `name` in exactly this spelling and no other.
    bool listsOnlyAs(const std::string &name)
    {
        const std::optional<std::vector<std::string>> listed = readBack();
        if (!listed)
            return false;
        const std::vector<std::string> spellings = spellingsIn(*listed, name);
        return spellings.size() == 1 && spellings.front() == name;
    }

    // Whether no listed entry holds the name in any spelling; false when that cannot be told.
    bool nameFree(const std::string &name)
    {
        const std::optional<std::vector<std::string>> listed = readBack();
        return listed && spellingsIn(*listed, name).empty();
    }

    // What each kind of rename does with a change of case, tried on the probe's file.
    CaseStep learnCaseStep(const std::string &name, const std::string &other)
    {
        const StepOutcome noReplace = access->renameNoReplace(name, other);
        if (noReplace.result == StepResult::Done && listsOnlyAs(other))
            return CaseStep::NoReplace;
        const StepOutcome inPlace = access->renameInPlace(name, other);
        if (inPlace.result == StepResult::Done && listsOnlyAs(other))
            return CaseStep::InPlace;
        return noReplace.result == StepResult::Unsupported ? CaseStep::Link : CaseStep::Temporary;
    }

    // Whether a rename onto a spelling another program holds open moves the file aside first
    // (libfuse without hard_remove, as exfat-fuse is mounted): the probe's file, stored as
    // `stored`, is held open under `other` and respelled onto it. Where names fold that target is
    // the file itself, which then waits under a hidden name until its last close; the probe's
    // own file is the only one the run can try this on, as no other program knows of it.
    bool learnHiding(const std::string &stored, const std::string &other)
    {
        const std::unique_ptr<HeldFile> held = access->holdOpen(other);
        if (!held)
            return false;
        return access->renameInPlace(stored, other).result != StepResult::Done
               && access->typeOf(other, Links::NotFollowed) == EntryType::None;
    }

    // The reason for a respell that failed: where the volume moves open targets aside and no
    // spelling reaches the entry any more, the file may be waiting under the volume's hidden
    // name, which the run cannot tell from another program's delete.
    std::string respellFailure(const std::string &wanted, const StepOutcome &step)
    {
        if (step.result == StepResult::Unsupported)
            return NoSafeRenameReason;
        if (hidesOpenTargets && access->typeOf(wanted, Links::NotFollowed) == EntryType::None)
            return step.reason + "; " + MovedAsideReason;
        return step.reason;
    }

    void knowNames()
    {
        if (names)
            return;
        if (const std::optional<std::vector<std::string>> listed = readBack()) {
            names.emplace();
            for (const std::string &name : *listed)
                names->add(name);
            names->listed();
        }
    }

    bool twinned(const std::string &name) const { return names && names->twinned(name); }

    // A name the listing showed already as asked: only a look, so that the line does not speak
    // of an entry another program has removed since.
    MoveOutcome stillThere(const std::string &name)
    {
        // The folder itself and its parent (a Windows listing may give them flags that bring them
        // here) are there while the folder is held, and a long-form path cannot name them.
        if (name == "." || name == "..")
            return {};
        return access->typeOf(name, Links::NotFollowed) != EntryType::None ? MoveOutcome{}
                                                                           : failed(GoneReason);
    }

    // Whether the run's own listing shows `name` stored in exactly this spelling, so that a name
    // asked to stay as it is needs no step. A step it does not need is not harmless: a FUSE volume
    // first moves an open target aside, and where names fold that target is the file itself.
    // Where the listing hides stored spellings the run cannot tell, and makes the step.
    bool listsStoredAs(const std::string &name)
    {
        if (rule == CaseRule::Respects)
            return true; // a spelling reaches only itself
        if (hidesSpellings || rule == CaseRule::Unknown)
            return false;
        knowNames();
        return names && names->holds(name);
    }

    // A spelling of `wanted` other than itself, to respell from in a directory that folds case:
    // the listed one where the run knows it, else the other case of every letter.
    std::string otherSpelling(const std::string &wanted) const
    {
        if (names) {
            if (std::optional<std::string> listed = names->spellingOtherThan(wanted))
                return std::move(*listed);
        }
        return flippedCase(wanted);
    }

    void note(const std::string &from, const std::string &to)
    {
        if (names)
            names->renamed(from, to);
    }

    // Where the way back was refused too: the line names the fresh name only while it reaches an
    // entry. A system that checks and then renames (Wine's own no-replace move) can have moved
    // the file on while reporting a failure, and then the run cannot tell where it is.
    MoveOutcome leftAs(const std::string &from, const std::string &fresh, const std::string &reason)
    {
        if (access->typeOf(fresh, Links::NotFollowed) == EntryType::None)
            return failed(reason + "; " + WhereaboutsUnknownReason + fresh);
        note(from, fresh);
        return leftAside(Placement::Aside, reason, fresh);
    }

    // What the one step that makes a change did, as the move's outcome.
    MoveOutcome finished(const std::string &from, const std::string &to, const StepOutcome &step)
    {
        if (step.result != StepResult::Done)
            return failed(step.result == StepResult::Unsupported ? NoSafeRenameReason
                                                                 : step.reason);
        note(from, to);
        return {};
    }
};

} // namespace vastrel::moving
