// SPDX-License-Identifier: MIT
#pragma once
// The file services behind the rename run: the one seam between the run and the system. They
// give plain steps; what a case-only rename does with them is decided once, in CaseMover.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ascii_text.h"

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

struct DirectoryEntry {
    std::string name; // without directory part, UTF-8 (raw bytes on POSIX)
    std::uint32_t attributes = 0;
};

struct MoveOutcome {
    bool ok = true;
    std::string reason; // the system's own short description when !ok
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

// One directory, held for the rest of a run. Names are single path components. Where the
// platform can, the directory itself is held open, so every step lands in the directory whose
// behaviour was learned even if another program moves it away meanwhile.
class DirectoryAccess {
public:
    virtual ~DirectoryAccess() = default;
    // The names the directory lists now, in their stored spelling; empty when it cannot be read.
    virtual std::optional<std::vector<std::string>> listNames() = 0;
    // Whether the name reaches an entry; on a volume that ignores case any spelling of it does.
    virtual bool reaches(const std::string &name) = 0;
    // An atomic rename that never replaces another entry.
    virtual StepOutcome renameNoReplace(const std::string &from, const std::string &to) = 0;
    // The system's plain rename, which replaces whatever the target names. Only ever asked for
    // another spelling of the entry's own name in a directory shown to ignore case, where the
    // only entry that name can reach is the entry itself.
    virtual StepOutcome renameInPlace(const std::string &from, const std::string &to) = 0;
};

class FileServices {
public:
    virtual ~FileServices() = default;
    virtual bool IsExistingDirectory(const std::string &path) = 0;
    virtual bool IsExistingFile(const std::string &path) = 0;
    // pattern is a directory prefix followed by "*". Reports each entry in the system's order;
    // returns false when the enumeration cannot start.
    virtual bool EnumerateEntries(const std::string &pattern,
                                  const std::function<void(const DirectoryEntry &)> &onEntry) = 0;
    // directory is a directory part as the run joins names to it ("" for the current
    // directory). Null, with the system's reason, when it cannot be opened.
    virtual std::unique_ptr<DirectoryAccess> openDirectory(const std::string &directory,
                                                           std::string &reason) = 0;
    // Unique to this process among running programs; part of every temporary name.
    virtual std::string processTag() = 0;
    virtual void pause(int milliseconds) = 0;
};

// The real services of the platform this program is built for.
FileServices &systemFileServices();

} // namespace vastrel
