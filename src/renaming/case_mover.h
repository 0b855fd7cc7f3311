// SPDX-License-Identifier: MIT
#pragma once
// The moves of the run and the undo: renames that change only the ASCII case of one name in its
// own directory, at about the cost of the system's own renames on every kind of volume.
//
// The only steps a move makes, and no other:
//   A. an atomic no-replace rename (renameNoReplace), refused where the target reaches an entry;
//   B. a plain rename onto a fresh name no other program can foresee (renameInPlace onto a
//      temporary name holding a random token);
//   C. a link of such a fresh name to a wanted name (linkNew, refused where the name is taken),
//      then the unlink of the fresh name, which only the run knows;
//   D. a plain rename of an entry onto another spelling of its own name in a directory a probe
//      of the run's own showed to fold case.
// No step removes or replaces a name another program can reach, and nothing is checked and then
// acted on: a look only ever decides to refuse.
//
// The strategies, and why no ordinary interleaving of another program loses a byte:
//   - No-replace (A): one atomic step; whatever the target names, it is refused.
//   - In place (D, exfat-fuse, FUSE FAT): in a directory that folds case the wanted spelling can
//     only reach the entry itself; if another program put a new entry under the old name, the
//     same holds for that entry: it is respelled, not replaced.
//   - Through a temporary (A then A, Linux's own FAT, Wine's volume): both renames are
//     no-replace. A refused second step puts the entry back with a third no-replace rename, and
//     where even that is refused (another program took the old name) the line says where the
//     entry is left.
//   - Through a link (B, C; where the no-replace flag is missing: ntfs-3g, NFS, many FUSE
//     volumes): old name -> fresh name moves whatever the old name holds at that instant (a save
//     made just before moves along; one made after stays under the old name, a new entry). The
//     link to the wanted name is refused where another entry holds it; then the fresh name is
//     linked back to the old one, refused in turn where the old name was taken meanwhile, and the
//     line says the entry is left under the fresh name. Only a name that reaches the entry under
//     another name as well (the fresh one) is ever unlinked. Only regular files go this way, on a
//     directory whose links were tried on a probe file of the run's own, and only where the
//     probe showed the directory to respect case. A FUSE volume that folds case (lowntfs-3g -o
//     ignore_case) does it unseen by the system, whose name cache keeps each spelling apart: a
//     spelling the run looked at can still reach, in that cache, a file another program has
//     since replaced through another spelling. The rename goes by name, so the volume moves the
//     new file to the fresh name, while the link goes by the file the cache remembers, whose
//     number the volume may meanwhile have given to another program's next file; the unlink of
//     the fresh name would then remove the new file. So there no step is safe and the change
//     is refused (volumes that fold case in the system itself have the no-replace rename).
// The probe and the temporary names are of the program's own kind (isOwnName): a run leaves every
// such entry alone, so no run can falsify another's probe or move its temporary.
//
// On a volume that respects case the no-replace rename protects any other entry, whatever
// directory its path names at that instant: so once a directory is shown to respect case and to
// take the no-replace rename, a listed file there is looked at and renamed by its path alone, two
// calls, without the held directory and its check. Only the steps that rest on what the run
// learned of a directory (the respell in one that folds case, the link through a fresh name) go
// through the held directory. A file replaced by a directory between the look and the rename
// may have its case changed: nothing is lost. A plain
// (replacing) rename onto a spelling of the entry's own name is used only in a directory that
// folds case, as a probe of the run's own shows: it creates a file under a fresh name no other
// program can foresee, then tries to create that name's other-case spelling, both exclusively. A
// directory that respects case creates the second; only one that folds case refuses it, since
// the only entry that spelling can reach is the probe's file, which no other program knows of.
// No listing, refusal, lookup or read-back proves folding: another program can remove a twin,
// rename an entry back or hide a name between our step and our look, and every one of those was
// once taken for proof. Whether the volume folds is a property of the directory, not of its
// contents, so what the probe showed holds for the rest of the run in the directory held open,
// and outside a walk a directory is held only while its path still names it. What each kind of
// rename does with a change of case (respell, do nothing, refuse) is then learned on the probe's
// file too, unwatched by anyone. The probe's name is made in mixed case: a listing that does not
// show it as made hides stored spellings (lowntfs-3g -o ignore_case lists every name in lower
// case), and there a change of a name with bytes beyond ASCII is refused, as its stored spelling is
// unknown. Twins the run's own listing holds (Wine over a volume that respects case shows them) are
// never touched. Stale knowledge can make a rename fail, never replace another entry.

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "renaming/file_services.h"
#include "renaming/move_reasons.h"
#include "renaming/own_names.h"
#include "renaming/paths.h"

namespace vastrel {

namespace moving {
struct KnownDirectory;
} // namespace moving

class CaseMover {
public:
    explicit CaseMover(FileServices &files);
    ~CaseMover();
    CaseMover(const CaseMover &) = delete;
    CaseMover &operator=(const CaseMover &) = delete;

    // The entries of `directory`, read through the same open directory the moves there use; a
    // complete listing is also what the run knows of the directory's names. The moves of a walk
    // are made in the directory listed, even if another takes its path meanwhile; every other
    // move uses a held directory only while its path still names it.
    ListingEnd list(const std::string &directory, DirectoryListing &entries);
    // Gives the entry `name` of `directory` the name `wanted`; a failure says why, and where the
    // entry was left when that is not under either name.
    MoveOutcome move(const std::string &directory, const std::string &name,
                     const std::string &wanted);
    // Whether `name` in `directory` reaches an entry that is not a directory (following a link),
    // asked through the same held directory the moves there use. `fileNumber`, where given, gets
    // the number of the entry the name is (see DirectoryAccess::typeAndNumberOf), or 0.
    bool isExistingFile(const std::string &directory, const std::string &name,
                        std::uint64_t *fileNumber = nullptr);
    // The same for two full paths in one directory.
    MoveOutcome MovePath(const std::string &oldPath, const std::string &newPath,
                         PathStyle style = NativePathStyle);

    // Directories held open at once; the least recently used is closed past that, and what was
    // learned of it goes with it.
    static constexpr std::size_t MaxOpenDirectories = 32;

private:
    using Directory = moving::KnownDirectory;
    Directory &open(const std::string &directory);
    // A listing read while the probe's first file exists: whether it shows the file's name as
    // made, or none where it cannot be read whole.
    using Listing = std::function<std::optional<bool>(const std::string &probeName)>;
    void probe(Directory &dir, const Listing &whileMade = {});
    MoveOutcome respellFolding(Directory &dir, const std::string &name, const std::string &wanted);
    MoveOutcome withoutReplacing(Directory &dir, const std::string &from,
                                 const std::string &wanted);
    MoveOutcome throughTemporary(Directory &dir, const std::string &from,
                                 const std::string &wanted);
    MoveOutcome throughLink(Directory &dir, const std::string &from, const std::string &wanted);
    bool linksWork(Directory &dir);

    FileServices &files_;
    using Held = std::list<std::pair<std::string, std::unique_ptr<Directory>>>;
    Held held_; // most recently used first
    std::unordered_map<std::string, Held::iterator> byPath_;
    const Directory *justChecked_ = nullptr; // opened, or checked, by the call just before
    // Looked at by path by the call just before, in a directory where the move may go by path.
    const Directory *pathChecked_ = nullptr;
    // The paths of the steps by path, in buffers reused for every entry.
    std::string fromPath_, toPath_;
    Directory *known(const std::string &directory);
};

} // namespace vastrel
