// SPDX-License-Identifier: MIT
#include "renaming/case_mover.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "common/ascii_text.h"

namespace vastrel {

namespace {

// The longest name, in bytes, that every volume this runs on takes; a UTF-16 volume's limit
// of 255 units is never less than 255 bytes of UTF-8.
constexpr std::size_t MaxNameBytes = 255;
// Listings one directory may cost a run beyond its walk, whatever other programs do meanwhile.
constexpr int MaxReadBacks = 6;
// Wine over FUSE keeps a name that was just looked up for about a second after its entry moved.
constexpr int StaleNameWaits = 40;
constexpr int StaleNamePauseMs = 50;

MoveOutcome failed(const std::string &reason) { return MoveOutcome::refused(reason); }
MoveOutcome leftAside(Placement placement, const std::string &reason, const std::string &name)
{
    return {placement, reason, name};
}

// A text no other program can foresee, so that none can have made a probe's name beforehand.
std::string freshToken()
{
    std::random_device source;
    std::string token;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
        token += part;
    }
    return token;
}

// Every name of the program's own kind holds this, in some case.
constexpr std::string_view OwnMark = ".vastrel-";
// A probe's name begins with this mark; its mixed case shows whether a listing keeps spellings.
constexpr std::string_view ProbeMark = ".vastrel-Probe-";

// 0-9, a-z or A-Z: every character that digitValue reads.
bool isAsciiAlnum(char c) { return digitValue(c).has_value(); }

// Whether `text` is one or more ASCII letters or digits, a '-', then one or more again.
bool isTagAndToken(std::string_view text)
{
    const std::size_t dash = text.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == text.size())
        return false;
    return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(dash), isAsciiAlnum)
           && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(dash) + 1, text.end(),
                          isAsciiAlnum);
}

bool hasNonAscii(std::string_view name)
{
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; });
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

// A hash of the ASCII-folded name, eight bytes at a time: names that differ in ASCII case only
// have the same.
std::uint64_t wideFoldHash(std::string_view name)
{
    constexpr std::uint64_t Multiplier = 0x9e3779b97f4a7c15ULL;
    std::uint64_t hash = 0xcbf29ce484222325ULL ^ name.size();
    for (std::size_t at = 0; at < name.size(); at += sizeof(std::uint64_t))
        hash = (hash ^ lowerAsciiWord(asciiWordAt(name.data(), name.size(), at))) * Multiplier;
    hash ^= hash >> 29;
    return hash * Multiplier;
}

// The same folded to 32 bits, for the groups of names a directory keeps.
std::uint32_t foldHash(std::string_view name)
{
    const std::uint64_t hash = wideFoldHash(name);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

// Whether two of the listed names may differ in ASCII case only, their own kind's left out: only
// then do their hashes agree, so where no two agree there are no twins. The hashes are wide
// enough that 100 000 names seldom share one by chance, and a table finds a shared one at a few
// steps a name.
bool mayHoldTwins(const DirectoryListing &entries)
{
    // An open table at most half full; a hash is kept with its lowest bit set, so 0 marks a free
    // slot (two hashes that then agree only ever cost the exact check).
    std::size_t slots = 16;
    while (slots < 2 * entries.size())
        slots *= 2;
    std::vector<std::uint64_t> table(slots, 0);
    for (const DirectoryListing::Entry entry : entries) {
        if (isOwnName(entry.name))
            continue;
        const std::uint64_t hash = wideFoldHash(entry.name) | 1;
        for (std::size_t slot = (hash >> 17) & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
            if (table[slot] == hash)
                return true;
            if (table[slot] == 0) {
                table[slot] = hash;
                break;
            }
        }
    }
    return false;
}

// What a directory listed, grouped by the ASCII-folded name, kept current with the run's own
// renames: the stored spellings that typed names reach. A directory of 100 000 entries is
// listed whole, so each name is kept once, packed into one buffer, and the groups are a sorted
// vector of (hash of the folded name, index) pairs. A run's renames change case, which keeps a
// name's place; only the rare other rename inserts into the vector.
class Spellings {
public:
    void reserve(std::size_t names, std::size_t bytes)
    {
        spans_.reserve(names);
        bytes_.reserve(bytes);
        byFold_.reserve(names);
    }
    // A listed name; listed() ends the listing.
    void add(std::string_view name)
    {
        const std::uint32_t index = append(name);
        byFold_.push_back(Key{foldHash(name), index});
    }
    // Sorts the groups; only the listing makes twins known.
    void listed()
    {
        std::sort(byFold_.begin(), byFold_.end());
        for (auto first = byFold_.begin(); first != byFold_.end() && !twins_;) {
            const auto last = std::find_if(first, byFold_.end(),
                                           [&](const Key &key) { return key.hash != first->hash; });
            for (auto a = first; a != last && !twins_; ++a) {
                for (auto b = std::next(a); b != last && !twins_; ++b)
                    twins_ = equalsIgnoringAsciiCase(spelling(a->index), spelling(b->index));
            }
            first = last;
        }
    }
    // Whether any two listed names differ in case only.
    bool anyTwins() const { return twins_; }
    // Whether `name` is known in exactly this spelling.
    bool holds(std::string_view name) const
    {
        bool found = false;
        forEachOf(name, [&](std::uint32_t index) { found = found || spelling(index) == name; });
        return found;
    }
    // Whether another listed name differs from this one in case only.
    bool twinned(std::string_view name) const
    {
        if (!twins_)
            return false;
        int members = 0;
        forEachOf(name, [&](std::uint32_t) { ++members; });
        return members > 1;
    }
    // The first known spelling of `name` other than itself (in the order they became known), or
    // none.
    std::optional<std::string> spellingOtherThan(std::string_view name) const
    {
        const Span *found = nullptr;
        forEachOf(name, [&](std::uint32_t index) {
            const Span &span = spans_[index];
            if (spelling(index) != name && (!found || span.order < found->order))
                found = &span;
        });
        if (!found)
            return std::nullopt;
        return std::string(std::string_view(bytes_).substr(found->at, found->size));
    }
    void renamed(std::string_view from, std::string_view to)
    {
        // Every listed `from` goes; `to` joins its group unless it is there already. A change of
        // case keeps the name's place in the buffer and takes it to the end of its group.
        const bool caseOnly = equalsIgnoringAsciiCase(from, to);
        std::optional<std::uint32_t> respelled;
        std::vector<std::uint32_t> gone;
        bool toHeld = false;
        forEachOf(from, [&](std::uint32_t index) {
            const std::string_view listed = spelling(index);
            if (listed == from && caseOnly && !respelled)
                respelled = index;
            else if (listed == from)
                gone.push_back(index);
            else if (listed == to)
                toHeld = true;
        });
        if (!caseOnly)
            forEachOf(to, [&](std::uint32_t index) { toHeld = toHeld || spelling(index) == to; });
        for (const std::uint32_t index : gone)
            erase(index);
        if (respelled) {
            if (toHeld) {
                erase(*respelled);
                return;
            }
            Span &span = spans_[*respelled];
            bytes_.replace(span.at, span.size, to); // the same length, the same fold
            span.order = nextOrder_++;
            return;
        }
        if (!toHeld) {
            const Key key{foldHash(to), append(to)};
            byFold_.insert(std::upper_bound(byFold_.begin(), byFold_.end(), key), key);
        }
    }

private:
    struct Span {
        std::size_t at = 0;
        std::uint32_t size = 0;
        std::uint32_t order = 0; // when the spelling became known
    };
    struct Key {
        std::uint32_t hash = 0;
        std::uint32_t index = 0;
        friend auto operator<=>(const Key &, const Key &) = default;
    };

    std::string_view spelling(std::uint32_t index) const
    {
        const Span &span = spans_[index];
        return std::string_view(bytes_).substr(span.at, span.size);
    }
    std::uint32_t append(std::string_view name)
    {
        spans_.push_back(
            Span{bytes_.size(), static_cast<std::uint32_t>(name.size()), nextOrder_++});
        bytes_.append(name);
        return static_cast<std::uint32_t>(spans_.size() - 1);
    }
    // Calls `visit` with the index of every known spelling of `name`.
    template <typename Visit> void forEachOf(std::string_view name, Visit visit) const
    {
        const std::uint32_t hash = foldHash(name);
        for (auto it = std::lower_bound(byFold_.begin(), byFold_.end(), Key{hash, 0});
             it != byFold_.end() && it->hash == hash; ++it) {
            if (equalsIgnoringAsciiCase(spelling(it->index), name))
                visit(it->index);
        }
    }
    void erase(std::uint32_t index)
    {
        const Key key{foldHash(spelling(index)), index};
        const auto it = std::lower_bound(byFold_.begin(), byFold_.end(), key);
        if (it != byFold_.end() && *it == key)
            byFold_.erase(it);
    }

    std::string bytes_;
    std::vector<Span>
        spans_; // a name that went keeps its bytes: renames other than of case are few
    std::vector<Key> byFold_;
    std::uint32_t nextOrder_ = 0;
    bool twins_ = false;
};

} // namespace

struct CaseMover::Directory {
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

bool isOwnName(std::string_view name)
{
    // Most names hold no '-': the quick answer for them.
    if (name.find('-') == std::string_view::npos)
        return false;
    // A probe: the mark, then the process tag and a token.
    if (startsWithIgnoringAsciiCase(name, ProbeMark))
        return name.size() > ProbeMark.size();
    // A temporary: any name, the mark, then the process tag and a token (a counter once). Only
    // the last mark can be followed by nothing but letters, digits and one '-'.
    for (std::size_t at = name.size() + 1 > OwnMark.size() ? name.size() + 1 - OwnMark.size() : 0;
         at-- > 0;) {
        if (equalsIgnoringAsciiCase(name.substr(at, OwnMark.size()), OwnMark))
            return isTagAndToken(name.substr(at + OwnMark.size()));
    }
    return false;
}

CaseMover::CaseMover(FileServices &files) : files_(files) {}

CaseMover::~CaseMover() = default;

CaseMover::Directory *CaseMover::known(const std::string &directory)
{
    if (!held_.empty() && held_.front().first == directory)
        return held_.front().second.get();
    const auto found = byPath_.find(directory);
    return found == byPath_.end() ? nullptr : found->second->second.get();
}

CaseMover::Directory &CaseMover::open(const std::string &directory)
{
    pathChecked_ = nullptr;
    // An existence test asked just before has made the check, and a walked directory is finished
    // where it was listed: its entries are the ones the walk read there.
    const Directory *checked = std::exchange(justChecked_, nullptr);
    // The directory used last is the usual answer: found without hashing its path.
    std::optional<Held::iterator> found;
    if (!held_.empty() && held_.front().first == directory) {
        found = held_.begin();
    } else if (const auto known = byPath_.find(directory); known != byPath_.end()) {
        found = known->second;
    }
    if (found) {
        const Directory &known = *(*found)->second;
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
    auto dir = std::make_unique<Directory>();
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
    Directory &dir = open(directory);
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
        if (const std::optional<EntryType> type =
                files_.typeAndNumberOfPath(directory + name, number)) {
            justChecked_ = nullptr;
            pathChecked_ = byPath;
            if (fileNumber)
                *fileNumber = number;
            return *type != EntryType::None && *type != EntryType::Directory;
        }
    }
    Directory &dir = open(directory);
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
    const Directory *pathChecked = std::exchange(pathChecked_, nullptr);
    if (isOwnName(name) || (!caseOnly && isOwnName(wanted)))
        return failed(OwnNameReason);
    if (caseOnly && name != wanted && pathChecked && pathChecked == known(directory)
        && pathChecked->movesByPath()) {
        const StepOutcome step = files_.renameNoReplaceByPath(directory + name, directory + wanted);
        if (step.result == StepResult::Done)
            return {};
        if (step.result != StepResult::Unsupported)
            return failed(step.reason);
        // Where the path's volume refuses the flag, the held directory's steps learn that.
    }
    Directory &dir = open(directory);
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

// The no-replace rename, or where the volume has none, the same made through a link.
MoveOutcome CaseMover::withoutReplacing(Directory &dir, const std::string &from,
                                        const std::string &wanted)
{
    if (dir.noReplaceMissing)
        return throughLink(dir, from, wanted);
    const StepOutcome step = dir.access->renameNoReplace(from, wanted);
    if (step.result == StepResult::Unsupported) {
        dir.noReplaceMissing = true;
        return throughLink(dir, from, wanted);
    }
    dir.noReplaceWorked = dir.noReplaceWorked || step.result == StepResult::Done;
    return dir.finished(from, wanted, step);
}

// Once per directory, before its first case-only change: a fresh file no other program can know
// of, then its other-case spelling. Only a directory that folds case refuses the second, and
// then the file shows, unwatched by anyone, what each kind of rename does with a change of case.
void CaseMover::probe(Directory &dir, const Listing &whileMade)
{
    if (dir.probed)
        return;
    dir.probed = true;
    const std::string name = std::string(ProbeMark) + files_.processTag() + "-" + freshToken();
    const std::string other = flippedCase(name);
    const StepOutcome made = dir.access->createNew(name);
    if (made.result != StepResult::Done) {
        dir.probeFailure = made.reason;
        return;
    }
    // A listing that cannot be read cannot show stored spellings either.
    std::optional<bool> shown;
    if (whileMade) {
        shown = whileMade(name);
    } else if (const std::optional<std::vector<std::string>> listed = dir.readBack()) {
        shown = holds(*listed, name);
    }
    dir.hidesSpellings = !shown || !*shown;
    const StepOutcome second = dir.access->createNew(other);
    if (second.result == StepResult::Done) {
        dir.rule = CaseRule::Respects;
        dir.access->removeFile(other);
    } else if (second.result == StepResult::Taken) {
        dir.rule = CaseRule::Folds;
        dir.caseStep = dir.learnCaseStep(name, other);
        // Only the plain rename onto another spelling meets what another program holds open.
        if (dir.caseStep == CaseStep::InPlace)
            dir.hidesOpenTargets = dir.learnHiding(other, name);
    } else {
        dir.probeFailure = second.reason;
    }
    // Either spelling reaches the file where the directory folds case.
    dir.access->removeFile(name);
}

// A case-only change in a directory shown to fold case: whatever spelling the entry has now,
// another spelling of its name reaches it and nothing else, so the step is always made.
MoveOutcome CaseMover::respellFolding(Directory &dir, const std::string &name,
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

// A case-only change on a volume whose renames cannot make it in one step.
MoveOutcome CaseMover::throughTemporary(Directory &dir, const std::string &from,
                                        const std::string &wanted)
{
    std::string temporary;
    StepOutcome step;
    for (int tries = 0; tries < 100; ++tries) {
        temporary = temporaryName(from);
        step = dir.access->renameNoReplace(from, temporary);
        if (step.result != StepResult::Taken)
            break;
    }
    if (step.result == StepResult::Unsupported) {
        // The flag is missing (the kernel refuses a taken name before the volume is asked, so
        // learning on the probe's own spelling could not show it).
        dir.noReplaceMissing = true;
        return throughLink(dir, from, wanted);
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
        dir.note(from, wanted);
        return {};
    }
    if (dir.access->renameNoReplace(temporary, from).result == StepResult::Done)
        return failed(step.reason);
    return dir.leftAs(from, temporary, step.reason);
}

// Whether the directory's volume has links, tried once on a file of the run's own.
bool CaseMover::linksWork(Directory &dir)
{
    if (dir.links != LinkRule::Untried)
        return dir.links == LinkRule::Work;
    dir.links = LinkRule::Missing;
    const std::string name = std::string(ProbeMark) + files_.processTag() + "-" + freshToken();
    const std::string second = name + "-link";
    if (dir.access->createNew(name).result != StepResult::Done)
        return false;
    if (dir.access->linkNew(name, second).result == StepResult::Done) {
        dir.links = LinkRule::Work;
        dir.access->removeFile(second);
    }
    dir.access->removeFile(name);
    return dir.links == LinkRule::Work;
}

// A rename where the volume has no no-replace rename: old name -> fresh name, link fresh ->
// wanted, unlink fresh. Only the fresh name, which no other program can know, is ever removed.
// Never in a directory that folds case: see case_mover.h.
MoveOutcome CaseMover::throughLink(Directory &dir, const std::string &from,
                                   const std::string &wanted)
{
    probe(dir);
    if (dir.rule != CaseRule::Respects)
        return failed(NoSafeRenameReason);
    const EntryType type = dir.access->typeOf(from, Links::NotFollowed);
    if (type == EntryType::None)
        return failed(GoneReason);
    if (type != EntryType::RegularFile || !linksWork(dir))
        return failed(NoSafeRenameReason);
    const std::string fresh = temporaryName(from);
    StepOutcome step = dir.access->renameInPlace(from, fresh);
    if (step.result != StepResult::Done)
        return failed(step.result == StepResult::Unsupported ? NoSafeRenameReason : step.reason);

    step = dir.access->linkNew(fresh, wanted);
    if (step.result == StepResult::Done) {
        dir.note(from, wanted);
        const StepOutcome removed = dir.access->removeFile(fresh);
        if (removed.result != StepResult::Done)
            return leftAside(Placement::WantedAndAside, removed.reason, fresh);
        return {};
    }
    const std::string reason =
        step.result == StepResult::Unsupported ? NoSafeRenameReason : step.reason;
    // Back under the old name, unless another program has taken it meanwhile.
    if (dir.access->linkNew(fresh, from).result == StepResult::Done) {
        dir.access->removeFile(fresh);
        return failed(reason);
    }
    return dir.leftAs(from, fresh, reason);
}

// Keeps the original name recognisable, so an entry left there by a crash can be named back by
// hand, and holds a token no other program can foresee, so none can have made it.
std::string CaseMover::temporaryName(const std::string &stored)
{
    const std::string suffix =
        std::string(OwnMark) + files_.processTag() + "-" + freshToken().substr(0, 16);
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
