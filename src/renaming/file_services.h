// SPDX-License-Identifier: MIT
#pragma once
// The file services behind the rename run: the one seam between the run and the system. They
// give plain steps; what a case-only rename does with them is decided once, in CaseMover.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/ascii_text.h"
#include "renaming/directory_listing.h"

namespace vastrel {

// Windows attribute flags; other systems map their metadata onto them.
namespace attr {
inline constexpr std::uint32_t ReadOnly = 0x01;
inline constexpr std::uint32_t Hidden = 0x02;
inline constexpr std::uint32_t System = 0x04;
inline constexpr std::uint32_t Directory = 0x10;
inline constexpr std::uint32_t Archive = 0x20;
inline constexpr std::uint32_t Normal = 0x80;
inline constexpr std::uint32_t ReparsePoint = 0x400;
} // namespace attr

// Where a move left the entry.
enum class Placement : unsigned char {
    Wanted,          // under the wanted name alone: the move is done
    Unmoved,         // not moved: where it was, or wherever another program has put it
    Aside,           // under a name of the run's own (leftAs) in place of the old one
    WantedAndAside,  // under the wanted name, and a name of the run's own (leftAs) reaches it too
    UnmovedAndAside, // not moved, and a name of the run's own (leftAs) reaches it too
};

struct MoveOutcome {
    Placement placement = Placement::Wanted;
    std::string reason; // unless done: why, in the system's own short words where it gave them
    std::string leftAs; // Aside, WantedAndAside: the name of the run's own

    bool ok() const { return placement == Placement::Wanted; }
    static MoveOutcome refused(std::string reason)
    {
        return {Placement::Unmoved, std::move(reason), {}};
    }
};

// What one rename step did.
enum class StepResult {
    Done,  // the system reports the rename made (whether the spelling changed is another matter)
    Taken, // refused: the target name reaches an entry (on a volume that ignores case,
           // possibly the entry itself)
    Unsupported, // the volume or platform has no such step
    Failed,      // any other refusal; nothing changed
};

struct StepOutcome {
    StepResult result = StepResult::Done;
    std::string reason; // the system's own short description unless Done
};

// The system's message for an error as it goes into a log line: without its line end and its
// closing full stop.
inline std::string reasonFromMessage(std::string_view message)
{
    message = trimmedEnd(message);
    if (!message.empty() && message.back() == '.')
        message.remove_suffix(1);
    return std::string(message);
}

// The reason a step is refused on a name that does not convert to UTF-8 and back unchanged (on
// Windows an unpaired surrogate; under Wine a Unix name that is not UTF-8, shown with U+FFFD in
// place of each bad byte): the name the run holds is not the stored one, and a rename through
// it would store the replacement character in place of what was there.
inline constexpr const char *UnconvertibleNameReason =
    "the name does not convert to UTF-8 and back unchanged";

// How a listing ended.
enum class ListingEnd : unsigned char {
    Complete,
    CannotStart, // nothing was read
    Broken,      // the system failed part-way: what was read is not the whole directory
};

// What a name reaches in a directory.
enum class EntryType : unsigned char {
    None, // no entry
    RegularFile,
    Directory,
    SymbolicLink, // only where the link itself is asked about
    Other,        // a device, a pipe, a socket
};

// Whether a final symbolic link is followed.
enum class Links : unsigned char { NotFollowed, Followed };

// A file held open; closed when this goes.
class HeldFile {
public:
    virtual ~HeldFile() = default;
};

// One directory, opened once for a run's work in it. Names are single path components. Where
// the platform can, the directory itself is held open, so every step lands in the directory
// whose behaviour was learned even if another program moves it away meanwhile.
class DirectoryAccess {
public:
    virtual ~DirectoryAccess() = default;
    // Every entry with its attribute word, in the system's order, read whole before the run
    // renames any (a walk is undefined while entries are renamed under it).
    virtual ListingEnd EnumerateEntries(DirectoryListing &entries) = 0;
    // The names the directory lists now, as the listing spells them; empty when the listing
    // cannot be read whole.
    virtual std::optional<std::vector<std::string>> listNames() = 0;
    // Whether the path this was opened by still names this same directory (same device and
    // inode). Always true where the directory is its path.
    virtual bool stillNamed() = 0;
    // What the name reaches; on a volume that ignores case any spelling of it does.
    virtual EntryType typeOf(const std::string &name, Links links) = 0;
    // What typeOf(name, Links::Followed) gives; `number` gets the file number of the entry the
    // name itself is (a final link not followed) where the same look tells it, else 0.
    virtual EntryType typeAndNumberOf(const std::string &name, std::uint64_t &number)
    {
        number = 0;
        return typeOf(name, Links::Followed);
    }
    // An atomic rename that never replaces another entry. Unsupported where the volume has no
    // such step (Linux without the kernel's no-replace flag).
    virtual StepOutcome renameNoReplace(const std::string &from, const std::string &to) = 0;
    // The system's plain rename, which replaces whatever the target names. Only ever asked for a
    // fresh name no other program can foresee, or for another spelling of the entry's own name in
    // a directory a probe of the run's own showed to fold case, where the only entry that name
    // can reach is the entry itself. Unsupported where the platform has none.
    virtual StepOutcome renameInPlace(const std::string &from, const std::string &to) = 0;
    // Gives the entry `existing` (a regular file) the second name `name`, atomically refused
    // (Taken) where `name` reaches an entry. Unsupported where the volume or the entry has no
    // links.
    virtual StepOutcome linkNew(const std::string &existing, const std::string &name) = 0;
    // Creates an empty file `name` only if the name reaches no entry, and closes it: Taken where
    // it does.
    virtual StepOutcome createNew(const std::string &name) = 0;
    // Removes a name. Only ever asked for a name of the run's own that no other program can
    // foresee.
    virtual StepOutcome removeFile(const std::string &name) = 0;
    // Opens `name` for reading, as another program would, and keeps it open while the handle
    // lives; null where it cannot be opened or the platform keeps no such handle here. Only ever
    // asked for a probe's file of the run's own.
    virtual std::unique_ptr<HeldFile> holdOpen(const std::string &) { return nullptr; }
};

class FileServices {
public:
    virtual ~FileServices() = default;
    virtual bool IsExistingDirectory(const std::string &path) = 0;
    virtual bool IsExistingFile(const std::string &path) = 0;
    // directory is a directory part as the run joins names to it ("" for the current
    // directory). Null, with the system's reason, when it cannot be opened.
    virtual std::unique_ptr<DirectoryAccess> openDirectory(const std::string &directory,
                                                           std::string &reason) = 0;
    // Steps by path alone, for a step whose safety does not rest on which directory the path
    // names at that instant. What typeAndNumberOf gives for the path's last component, looked
    // up from the path; none where the platform offers no such look.
    virtual std::optional<EntryType> typeAndNumberOfPath(const std::string &path,
                                                         std::uint64_t &number)
    {
        number = 0;
        (void)path;
        return std::nullopt;
    }
    // An atomic rename by path that never replaces another entry: Unsupported where there is
    // none here.
    virtual StepOutcome renameNoReplaceByPath(const std::string &from, const std::string &to)
    {
        (void)from;
        (void)to;
        return {StepResult::Unsupported, {}};
    }
    // Unique to this process among running programs; part of every temporary name.
    virtual std::string processTag() = 0;
    virtual void pause(int milliseconds) = 0;
};

// The real services of the platform this program is built for.
FileServices &systemFileServices();

} // namespace vastrel
