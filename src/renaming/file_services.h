#pragma once
// The file services behind the rename run: the one seam between the run and the system.

#include <cstdint>
#include <functional>
#include <string>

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

class FileServices {
public:
    virtual ~FileServices() = default;
    virtual bool IsExistingDirectory(const std::string &path) = 0;
    virtual bool IsExistingFile(const std::string &path) = 0;
    // pattern is a directory prefix followed by "*". Reports each entry in the system's order;
    // returns false when the enumeration cannot start.
    virtual bool EnumerateEntries(const std::string &pattern,
                                  const std::function<void(const DirectoryEntry &)> &onEntry) = 0;
    // Never replaces another entry; a case-only change of the same entry changes its spelling.
    virtual MoveOutcome MovePath(const std::string &oldPath, const std::string &newPath) = 0;
};

// The real services of the platform this program is built for.
FileServices &SystemFileServices();

} // namespace vastrel
