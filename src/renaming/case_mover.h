// SPDX-License-Identifier: MIT
#pragma once
// The run's MovePath: renames that change only the ASCII case of one name in its own directory,
// at about the cost of the system's own renames on every kind of volume.
//
// On a volume that respects case the no-replace rename protects any other entry; on one that
// ignores case the target can only be the entry itself. What a directory does with a case-only
// change (respell in place, do nothing, refuse) is learned from the first entry that needs it,
// with one read-back listing, and reused for every other entry of that directory in the run.
// Every step is an atomic no-replace rename, or a plain rename onto another spelling of the
// entry's own name in a directory shown in this run to ignore case: stale knowledge can make a
// rename fail, never replace another entry.

#include <memory>
#include <string>
#include <unordered_map>

#include "renaming/file_services.h"
#include "renaming/paths.h"

namespace vastrel {

// How the caller came by the old name: from the directory's own listing, or typed by the user
// (a listed file), whose stored spelling may differ in case.
enum class NameSource { Listed, Typed };

// The reason logged where a volume has neither a rename that refuses to replace nor a way to
// change a name's case in place.
inline constexpr const char *NoSafeRenameReason =
    "this volume cannot rename without the risk of replacing another file";

class CaseMover {
public:
    explicit CaseMover(FileServices &files);
    ~CaseMover();
    CaseMover(const CaseMover &) = delete;
    CaseMover &operator=(const CaseMover &) = delete;

    // Gives the entry `name` of `directory` the name `wanted`; a failure says why, and where the
    // entry was left when that is not under either name.
    MoveOutcome move(const std::string &directory, const std::string &name,
                     const std::string &wanted, NameSource source);
    // The same for two full paths in one directory.
    MoveOutcome MovePath(const std::string &oldPath, const std::string &newPath,
                         PathStyle style = NativePathStyle);

private:
    struct Directory;
    Directory &open(const std::string &directory);
    MoveOutcome respell(Directory &dir, const std::string &stored, const std::string &wanted);
    MoveOutcome throughTemporary(Directory &dir, const std::string &stored,
                                 const std::string &wanted);
    std::string temporaryName(const std::string &stored);

    FileServices &files_;
    std::unordered_map<std::string, std::unique_ptr<Directory>> directories_;
    // The directory of the last move: a run's moves come a directory at a time.
    const std::string *lastKey_ = nullptr;
    Directory *last_ = nullptr;
};

} // namespace vastrel
