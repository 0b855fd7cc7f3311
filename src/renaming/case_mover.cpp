// SPDX-License-Identifier: MIT
#include "renaming/case_mover.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string_view>
#include <vector>

#include "common/ascii_text.h"

namespace vastrel {

namespace {

// The longest name, in bytes, that every volume this runs on takes; a UTF-16 volume's limit
// of 255 units is never less than 255 bytes of UTF-8.
constexpr std::size_t MaxNameBytes = 255;
// Listings one directory may cost a run, whatever other programs do to it meanwhile.
constexpr int MaxReadBacks = 6;
// Wine over FUSE keeps a name that was just looked up for about a second after its entry moved.
constexpr int StaleNameWaits = 40;
constexpr int StaleNamePauseMs = 50;

MoveOutcome failed(const std::string &reason) { return {false, reason}; }

enum class Known : unsigned char { Unknown, Yes, No };

// What a no-replace rename does with a case-only change in a directory.
enum class NoReplaceCase : unsigned char { Unknown, Respells, DoesNothing, Refused, Unsupported };

// Which of two spellings a fresh listing holds.
enum class Spelled : unsigned char { Wanted, Stored, Unclear };

std::string flippedCase(std::string name)
{
    for (char &c : name) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 0x20);
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 0x20);
    }
    return name;
}

// The listed spellings of a name, ignoring ASCII case.
std::vector<std::string> spellingsIn(const std::vector<std::string> &names, const std::string &name)
{
    std::vector<std::string> found;
    for (const std::string &listed : names) {
        if (equalsIgnoringAsciiCase(listed, name))
            found.push_back(listed);
    }
    return found;
}

bool holds(const std::vector<std::string> &names, const std::string &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// What a directory listed, grouped by the ASCII-folded name, kept current with the run's own
// renames: the stored spellings that typed names reach.
class Spellings {
public:
    explicit Spellings(const std::vector<std::string> &names)
    {
        byFold_.reserve(names.size());
        for (const std::string &name : names) {
            std::vector<std::string> &group = byFold_[toLowerAscii(name)];
            group.push_back(name);
            twins_ = twins_ || group.size() > 1;
        }
    }
    // Two names that differ in case only: the directory respects case.
    bool hasTwins() const { return twins_; }
    const std::vector<std::string> *spellingsOf(const std::string &name) const
    {
        const auto it = byFold_.find(toLowerAscii(name));
        return it == byFold_.end() ? nullptr : &it->second;
    }
    void renamed(const std::string &from, const std::string &to)
    {
        const std::string fromKey = toLowerAscii(from), toKey = toLowerAscii(to);
        if (const auto it = byFold_.find(fromKey); it != byFold_.end()) {
            std::erase(it->second, from);
            if (it->second.empty() && fromKey != toKey)
                byFold_.erase(it);
        }
        std::vector<std::string> &group = byFold_[toKey];
        if (!holds(group, to))
            group.push_back(to);
    }

private:
    std::unordered_map<std::string, std::vector<std::string>> byFold_;
    bool twins_ = false;
};

} // namespace

struct CaseMover::Directory {
    std::unique_ptr<DirectoryAccess> access;
    std::string openFailure;
    Known ignoresCase = Known::Unknown;
    NoReplaceCase noReplace = NoReplaceCase::Unknown;
    Known inPlaceRespells = Known::Unknown;
    std::optional<Spellings> typed; // read for the first typed name, then kept current
    int readBacks = 0;
    bool waitedForStaleName = false;

    bool readBacksSpent() const { return readBacks >= MaxReadBacks; }

    // A fresh listing; empty when the directory's read-backs are spent or it cannot be read.
    std::optional<std::vector<std::string>> readBack()
    {
        if (readBacksSpent())
            return std::nullopt;
        ++readBacks;
        std::optional<std::vector<std::string>> names = access->listNames();
        if (!names)
            readBacks = MaxReadBacks; // unreadable now, unreadable later
        return names;
    }

    Spelled readSpelling(const std::string &stored, const std::string &wanted)
    {
        const std::optional<std::vector<std::string>> names = readBack();
        if (!names)
            return Spelled::Unclear;
        const bool hasWanted = holds(*names, wanted);
        const bool hasStored = holds(*names, stored);
        if (hasWanted && !hasStored)
            return Spelled::Wanted;
        if (hasStored && !hasWanted)
            return Spelled::Stored;
        return Spelled::Unclear;
    }

    // `reached` has just reached an entry. A listing that holds the entry under one other
    // spelling alone shows the directory ignores case; one with two spellings shows it does not.
    void learnIgnoresCase(const std::string &reached)
    {
        if (ignoresCase != Known::Unknown)
            return;
        const std::optional<std::vector<std::string>> names = readBack();
        if (!names)
            return;
        const std::vector<std::string> spellings = spellingsIn(*names, reached);
        if (spellings.size() > 1)
            ignoresCase = Known::No;
        else if (spellings.size() == 1 && spellings.front() != reached)
            ignoresCase = Known::Yes;
    }

    // Whether no listed entry holds the name in any spelling; false when that cannot be told.
    bool nameFree(const std::string &name)
    {
        const std::optional<std::vector<std::string>> names = readBack();
        return names && spellingsIn(*names, name).empty();
    }

    // The stored spelling a typed name reaches: the typed one when it is listed or none is.
    std::string storedSpelling(const std::string &name)
    {
        if (!typed && ignoresCase == Known::Unknown) {
            // The name exists; when its other-case spelling reaches nothing, the directory
            // respects case and what exists under a name is stored so.
            const std::string flipped = flippedCase(name);
            if (flipped != name && !access->reaches(flipped))
                ignoresCase = Known::No;
        }
        if (ignoresCase == Known::No)
            return name;
        if (!typed) {
            if (const std::optional<std::vector<std::string>> names = readBack()) {
                typed.emplace(*names);
                if (typed->hasTwins())
                    ignoresCase = Known::No;
            }
        }
        const std::vector<std::string> *group = typed ? typed->spellingsOf(name) : nullptr;
        if (!group || group->size() != 1)
            return name;
        return group->front();
    }

    void note(const std::string &from, const std::string &to)
    {
        if (typed)
            typed->renamed(from, to);
    }
};

CaseMover::CaseMover(FileServices &files) : files_(files) {}

CaseMover::~CaseMover() = default;

CaseMover::Directory &CaseMover::open(const std::string &directory)
{
    if (last_ && *lastKey_ == directory)
        return *last_;
    const auto [it, added] = directories_.try_emplace(directory);
    if (added) {
        it->second = std::make_unique<Directory>();
        it->second->access = files_.openDirectory(directory, it->second->openFailure);
        if (!it->second->access && it->second->openFailure.empty())
            it->second->openFailure = "the directory cannot be opened";
    }
    lastKey_ = &it->first;
    last_ = it->second.get();
    return *last_;
}

MoveOutcome CaseMover::MovePath(const std::string &oldPath, const std::string &newPath,
                                PathStyle style)
{
    const SplitPath from = SplitFilePath(oldPath, style);
    const SplitPath to = SplitFilePath(newPath, style);
    if (from.directory != to.directory)
        return failed("not a rename within one directory");
    return move(from.directory, from.name, to.name, NameSource::Typed);
}

MoveOutcome CaseMover::move(const std::string &directory, const std::string &name,
                            const std::string &wanted, NameSource source)
{
    Directory &dir = open(directory);
    if (!dir.access)
        return failed(dir.openFailure);
    if (!equalsIgnoringAsciiCase(name, wanted)) {
        // Not a change of case: the no-replace rename alone is safe.
        const StepOutcome step = dir.access->renameNoReplace(name, wanted);
        if (step.result == StepResult::Done) {
            dir.note(name, wanted);
            return {};
        }
        return failed(step.result == StepResult::Unsupported ? NoSafeRenameReason : step.reason);
    }
    // A typed name may reach an entry stored in another case; that entry is the one to respell.
    const std::string stored = source == NameSource::Typed ? dir.storedSpelling(name) : name;
    if (stored == wanted)
        return {};
    return respell(dir, stored, wanted);
}

MoveOutcome CaseMover::respell(Directory &dir, const std::string &stored, const std::string &wanted)
{
    if (dir.noReplace == NoReplaceCase::Unknown || dir.noReplace == NoReplaceCase::Respells) {
        const StepOutcome step = dir.access->renameNoReplace(stored, wanted);
        switch (step.result) {
        case StepResult::Done:
            if (dir.noReplace == NoReplaceCase::Unknown) {
                // Some volumes (Wine's among them) accept a case-only change and keep the
                // old spelling: the first success in a directory is read back.
                const Spelled spelled = dir.readSpelling(stored, wanted);
                if (spelled == Spelled::Stored) {
                    dir.noReplace = NoReplaceCase::DoesNothing;
                    if (dir.ignoresCase == Known::Unknown)
                        dir.ignoresCase = Known::Yes;
                    break;
                }
                if (spelled == Spelled::Wanted || dir.readBacksSpent())
                    dir.noReplace = NoReplaceCase::Respells;
            }
            dir.note(stored, wanted);
            return {};
        case StepResult::Taken:
            dir.learnIgnoresCase(wanted);
            if (dir.ignoresCase != Known::Yes)
                return failed(step.reason); // another entry holds the name, or it cannot be told
            dir.noReplace = NoReplaceCase::Refused;
            break;
        case StepResult::Unsupported:
            dir.noReplace = NoReplaceCase::Unsupported;
            break;
        case StepResult::Failed:
            return failed(step.reason);
        }
    }
    if (dir.noReplace == NoReplaceCase::Unsupported && dir.ignoresCase == Known::Unknown
        && dir.access->reaches(wanted))
        dir.learnIgnoresCase(wanted);

    if (dir.ignoresCase == Known::Yes && dir.inPlaceRespells != Known::No) {
        const StepOutcome step = dir.access->renameInPlace(stored, wanted);
        if (step.result == StepResult::Unsupported) {
            dir.inPlaceRespells = Known::No;
        } else if (step.result != StepResult::Done) {
            return failed(step.reason);
        } else {
            const Spelled spelled = dir.inPlaceRespells == Known::Yes
                                        ? Spelled::Wanted
                                        : dir.readSpelling(stored, wanted);
            if (spelled == Spelled::Wanted
                || (spelled == Spelled::Unclear && !dir.readBacksSpent())) {
                if (spelled == Spelled::Wanted)
                    dir.inPlaceRespells = Known::Yes;
                dir.note(stored, wanted);
                return {};
            }
            // As on Linux's own FAT: a plain case-only rename there changes nothing. Where that
            // cannot be told, two no-replace steps are right either way.
            dir.inPlaceRespells = Known::No;
        }
    }
    if (dir.noReplace == NoReplaceCase::Unsupported)
        return failed(NoSafeRenameReason);
    return throughTemporary(dir, stored, wanted);
}

// A case-only change on a volume whose renames cannot make it in one step. The temporary name
// keeps the original recognisable, so an entry left there by a crash can be named back by hand.
MoveOutcome CaseMover::throughTemporary(Directory &dir, const std::string &stored,
                                        const std::string &wanted)
{
    std::string temporary;
    StepOutcome step;
    for (int tries = 0; tries < 100; ++tries) {
        temporary = temporaryName(stored);
        step = dir.access->renameNoReplace(stored, temporary);
        if (step.result != StepResult::Taken)
            break;
    }
    if (step.result == StepResult::Unsupported) {
        dir.noReplace = NoReplaceCase::Unsupported;
        return failed(NoSafeRenameReason);
    }
    if (step.result != StepResult::Done)
        return failed(step.reason);

    step = dir.access->renameNoReplace(temporary, wanted);
    if (step.result == StepResult::Taken && !dir.waitedForStaleName && dir.nameFree(wanted)) {
        // No listed entry holds the name: the refusal is the system's memory of our own entry.
        dir.waitedForStaleName = true;
        for (int waits = 0; waits < StaleNameWaits && step.result == StepResult::Taken; ++waits) {
            files_.pause(StaleNamePauseMs);
            step = dir.access->renameNoReplace(temporary, wanted);
        }
    }
    if (step.result == StepResult::Done) {
        dir.note(stored, wanted);
        return {};
    }
    if (dir.access->renameNoReplace(temporary, stored).result == StepResult::Done)
        return failed(step.reason);
    dir.note(stored, temporary);
    return failed(step.reason + "; left as " + temporary);
}

std::string CaseMover::temporaryName(const std::string &stored)
{
    static std::atomic<unsigned> counter{0};
    const std::string suffix = ".vastrel-" + files_.processTag() + "-" + std::to_string(++counter);
    std::size_t keep = stored.size();
    if (keep + suffix.size() > MaxNameBytes) {
        keep = MaxNameBytes > suffix.size() ? MaxNameBytes - suffix.size() : 0;
        // Cut at a character boundary, so the kept part is still valid UTF-8.
        while (keep > 0 && (static_cast<unsigned char>(stored[keep]) & 0xC0) == 0x80)
            --keep;
    }
    return stored.substr(0, keep) + suffix;
}

} // namespace vastrel
