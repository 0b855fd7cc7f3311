// SPDX-License-Identifier: MIT
#pragma once
// The run's MovePath: renames that change only the ASCII case of one name in its own directory,
// at about the cost of the system's own renames on every kind of volume.
//
// On a volume that respects case the no-replace rename protects any other entry. A plain
// (replacing) rename is used only in a directory that folds case, as a probe of the run's own
// shows: it creates a file under a fresh name no other program can foresee, then tries to create
// that name's other-case spelling, both exclusively. A directory that respects case creates the
// second; only one that folds case refuses it, since the only entry that spelling can reach is
// the probe's file, which no other program knows of. No listing, refusal, lookup or read-back
// proves folding: another program can remove a twin, rename an entry back or hide a name between
// our step and our look, and every one of those was once taken for proof. Whether the volume
// folds is a property of the directory, not of its contents, so what the probe showed holds for
// the rest of the run in the directory held open (a directory that respects case cannot be made
// to fold while it has entries). What each kind of rename does with a change of case (respell,
// do nothing, refuse) is then learned on the probe's file too, unwatched by anyone. Twins the
// run's own listing holds (Wine over a volume that respects case shows them) are never touched.
// Stale knowledge can make a rename fail, never replace another entry.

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
