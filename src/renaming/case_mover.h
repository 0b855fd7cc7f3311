// SPDX-License-Identifier: MIT
#pragma once
// The run's MovePath: renames that change only the ASCII case of one name in its own directory,
// at about the cost of the system's own renames on every kind of volume.
//
// On a volume that respects case the no-replace rename protects any other entry. A plain
// (replacing) rename is used only in a directory that a probe of the run's own showed to fold
// case, where another spelling of a name can reach nothing but the entry itself: no listing, no
// refusal and no read-back proves that, since another program can arrange each of them. What
// a directory does with a case-only change (respell, do nothing, refuse) is learned on the
// probe's own file, once per directory, and reused: stale knowledge can make a rename fail,
// never replace another entry.

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "renaming/file_services.h"
#include "renaming/paths.h"

namespace vastrel {

// The reason logged where a volume has neither a rename that refuses to replace nor a way to
// change a name's case in place.
inline constexpr const char *NoSafeRenameReason =
    "this volume cannot rename without the risk of replacing another file";
// The reason logged for a name whose directory lists another entry spelled like it but for case:
// a change of either could reach the other.
inline constexpr const char *TwinReason = "another entry's name differs from this one in case only";

class CaseMover {
public:
    explicit CaseMover(FileServices &files);
    ~CaseMover();
    CaseMover(const CaseMover &) = delete;
    CaseMover &operator=(const CaseMover &) = delete;

    // The entries of `directory`, read through the same open directory the moves there use; a
    // complete listing is also what the run knows of the directory's names.
    ListingEnd list(const std::string &directory, std::vector<DirectoryEntry> &entries);
    // Gives the entry `name` of `directory` the name `wanted`; a failure says why, and where the
    // entry was left when that is not under either name.
    MoveOutcome move(const std::string &directory, const std::string &name,
                     const std::string &wanted);
    // The same for two full paths in one directory.
    MoveOutcome MovePath(const std::string &oldPath, const std::string &newPath,
                         PathStyle style = NativePathStyle);

    // Directories held open at once; the least recently used is closed past that, and what was
    // learned of it goes with it.
    static constexpr std::size_t MaxOpenDirectories = 32;

private:
    struct Directory;
    Directory &open(const std::string &directory);
    void probe(Directory &dir);
    MoveOutcome respellFolding(Directory &dir, const std::string &name, const std::string &wanted);
    MoveOutcome throughTemporary(Directory &dir, const std::string &from,
                                 const std::string &wanted);
    std::string temporaryName(const std::string &stored);

    FileServices &files_;
    using Held = std::list<std::pair<std::string, std::unique_ptr<Directory>>>;
    Held held_; // most recently used first
    std::unordered_map<std::string, Held::iterator> byPath_;
};

} // namespace vastrel
