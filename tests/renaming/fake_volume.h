// SPDX-License-Identifier: MIT
#pragma once
// An in-memory volume for the rename run's races, at the grain of the system's own calls: files
// are inodes with a content and a link count, names are links in directories that respect or
// fold case, and every change records who made it. The run reaches it through FileServices, so
// another program (or another run) can be made to act before any single call.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/ascii_text.h"
#include "folded_name.h"
#include "renaming/file_services.h"
#include "renaming/paths.h"

namespace vastrel::fake {

// What a rename onto another spelling of the entry's own name does where names fold.
enum class Self : unsigned char { Respell, Nothing, Refuse };

struct Behaviour {
    const char *name;
    bool foldsCase;
    bool noReplaceFlag;          // false: the kernel refuses RENAME_NOREPLACE (NFS, ntfs-3g, FUSE)
    Self noReplaceSelf;          // where names fold
    Self plainSelf;              // where names fold (Linux's own FAT, Wine: Nothing)
    bool hardLinks;              // FAT and exFAT have none
    bool listsLowerCase = false; // the listing hides stored spellings (lowntfs-3g ignore_case)
    // Folds case unseen by the system (a FUSE volume: lowntfs-3g ignore_case): the system's name
    // cache keeps each spelling apart, so a spelling looked at can still reach, for the system, a
    // file another program has since replaced through another spelling, while renames and
    // unlinks go by name; and the volume gives a gone file's number to the next file made.
    bool foldsUnseen = false;
    // libfuse's path interface without hard_remove (exfat-fuse): a rename onto a name open
    // elsewhere first moves what that name reaches to a hidden name, removed at its last close;
    // where names fold that is the renamed file itself.
    bool hidesOpenTargets = false;
    // Folds case in lookups but stores names as another system made them, twins included (Wine
    // over a volume that respects case, where Linux programs made both spellings).
    bool storesTwins = false;
};

using testing::folded;

// The run's own kind of name: any run's probe or temporary.
inline bool toolKind(std::string_view name)
{
    return toLowerAscii(name).find(".vastrel-") != std::string::npos;
}

inline constexpr const char *ByProgram = "program"; // who: another program, not the tool

struct Link {
    std::string name; // as stored
    int inode;
    bool byOther = false; // a hard link another program made
};

// A content that lost its last name, and who took it.
struct Loss {
    std::string content;
    std::string by; // a run's tag, or ByProgram
    std::string how;
};

class Volume {
public:
    struct Dir {
        int id;
        Behaviour behaviour;
        std::vector<Link> links;
        bool locked = false; // made read-only (chmod a-w): every change in it fails
    };
    struct File {
        std::string content;
        int links = 0;
        bool madeByTool = false;
        bool aimedAt = false;   // another program removed or replaced one of its names
        bool directory = false; // a folder another program made, with whatever it holds
    };
    // Names and paths as they stood at one moment.
    struct State {
        std::map<std::string, int> paths;
        std::map<int, std::vector<Link>> links;
    };

    std::map<std::string, int> paths; // directory prefix ("/v/d/") -> directory id
    std::map<int, Dir> dirs;
    std::map<int, File> files;
    std::vector<Loss> losses;
    std::vector<std::string> damaged;   // renames of the tool that changed more than ASCII case
    std::vector<std::string> forbidden; // steps of the tool of a kind the run may not make
    std::vector<std::string> changes;   // who made each change, in order
    int nextId = 1;
    // Where a volume folds case unseen: the system's name cache, (directory, exact spelling) ->
    // file, and the numbers of gone files, which the volume gives again.
    std::map<std::pair<int, std::string>, int> cached;
    std::vector<int> freedNumbers;
    // Spellings held open, as libfuse keeps its nodes: by the exact name opened, following a
    // rename of that very name.
    struct Hold {
        int id;
        int dir;
        std::string name;
        std::string hiddenBy; // who renamed onto it while open, where it was moved aside
    };
    std::vector<Hold> holds;
    int nextHold = 1;
    int hiddenNames = 0;
    bool failNext = false; // the next change a run makes fails, as a failing disk's would

    // Opens a name and keeps it open: none where it reaches nothing.
    std::optional<int> hold(const Dir &dir, const std::string &name)
    {
        if (find(dir, name) < 0)
            return std::nullopt;
        holds.push_back({nextHold, dir.id, name, {}});
        return nextHold++;
    }
    bool heldOpen(const Dir &dir, const std::string &name) const
    {
        return std::any_of(holds.begin(), holds.end(),
                           [&](const Hold &h) { return h.dir == dir.id && h.name == name; });
    }
    // Closes one hold; at the last close of a name moved aside, that name is removed.
    void release(int id)
    {
        const auto it =
            std::find_if(holds.begin(), holds.end(), [&](const Hold &h) { return h.id == id; });
        if (it == holds.end())
            return;
        const Hold closed = *it;
        holds.erase(it);
        if (closed.hiddenBy.empty() || heldOpen(dirs.at(closed.dir), closed.name))
            return;
        Dir &dir = dirs.at(closed.dir);
        if (const int at = find(dir, closed.name); at >= 0) {
            drop(dir, at, closed.hiddenBy, "rename onto a name held open, which went aside");
            changes.push_back(closed.hiddenBy);
        }
    }
    // Every program lets go of what it holds.
    void releaseAll()
    {
        while (!holds.empty())
            release(holds.front().id);
    }

    int makeDir(const std::string &prefix, const Behaviour &behaviour)
    {
        const int id = nextId++;
        dirs[id] = Dir{.id = id, .behaviour = behaviour, .links = {}};
        paths[prefix] = id;
        changes.emplace_back(ByProgram);
        return id;
    }
    Dir *dirAt(const std::string &prefix)
    {
        const auto found = paths.find(prefix);
        return found == paths.end() ? nullptr : &dirs.at(found->second);
    }
    // A program moves a directory to another path (false where the new one is taken).
    bool moveDir(const std::string &from, const std::string &to)
    {
        const auto found = paths.find(from);
        if (found == paths.end() || paths.count(to))
            return false;
        paths[to] = found->second;
        paths.erase(found);
        changes.emplace_back(ByProgram);
        return true;
    }

    State state() const
    {
        State s{paths, {}};
        for (const auto &[id, dir] : dirs)
            s.links[id] = dir.links;
        return s;
    }
    // The same, made once for each point between two changes.
    std::shared_ptr<const State> snapshot()
    {
        if (!snapshot_ || snapshotAt_ != changes.size()) {
            snapshot_ = std::make_shared<const State>(state());
            snapshotAt_ = changes.size();
        }
        return snapshot_;
    }
    // The inode a name reaches in a state, as the directory compares names; exact: only the
    // stored spelling counts.
    std::optional<int> lookup(const State &s, const std::string &prefix, const std::string &name,
                              bool exact) const
    {
        const auto path = s.paths.find(prefix);
        if (path == s.paths.end())
            return std::nullopt;
        const std::vector<Link> &links = s.links.at(path->second);
        const bool folds = !exact && dirs.at(path->second).behaviour.foldsCase;
        if (const int at = find(links, name, folds); at >= 0)
            return links[static_cast<std::size_t>(at)].inode;
        return std::nullopt;
    }

    // The same in one directory, wherever it is.
    std::optional<int> lookupIn(const State &s, int dirId, const std::string &name,
                                bool exact) const
    {
        const auto held = s.links.find(dirId);
        if (held == s.links.end())
            return std::nullopt; // not made yet then
        const std::vector<Link> &links = held->second;
        if (const int at = find(links, name, !exact && dirs.at(dirId).behaviour.foldsCase); at >= 0)
            return links[static_cast<std::size_t>(at)].inode;
        return std::nullopt;
    }
    // The stored spelling of what a name reaches in a state; empty where it reaches nothing.
    std::string storedName(const State &s, const std::string &prefix, const std::string &name) const
    {
        const auto path = s.paths.find(prefix);
        if (path == s.paths.end())
            return {};
        const std::vector<Link> &links = s.links.at(path->second);
        const int at = find(links, name, dirs.at(path->second).behaviour.foldsCase);
        return at < 0 ? std::string() : links[static_cast<std::size_t>(at)].name;
    }

    static int find(const std::vector<Link> &links, const std::string &name, bool folds)
    {
        for (std::size_t i = 0; i < links.size(); ++i) {
            if (links[i].name == name)
                return static_cast<int>(i);
        }
        if (folds) {
            const std::string key = folded(name);
            for (std::size_t i = 0; i < links.size(); ++i) {
                if (folded(links[i].name) == key)
                    return static_cast<int>(i);
            }
        }
        return -1;
    }
    int find(const Dir &dir, const std::string &name) const
    {
        return find(dir.links, name, dir.behaviour.foldsCase);
    }
    const Link *linkAt(const Dir &dir, const std::string &name) const
    {
        const int at = find(dir, name);
        return at < 0 ? nullptr : &dir.links[static_cast<std::size_t>(at)];
    }
    // The file a spelling reaches for the system: where the volume folds case unseen, the one its
    // name cache remembers for that spelling, else the volume's (then remembered).
    std::optional<int> systemLookup(const Dir &dir, const std::string &name)
    {
        if (dir.behaviour.foldsUnseen) {
            if (const auto found = cached.find({dir.id, name}); found != cached.end())
                return found->second;
        }
        const Link *link = linkAt(dir, name);
        if (!link)
            return std::nullopt;
        if (dir.behaviour.foldsUnseen)
            cached[{dir.id, name}] = link->inode;
        return link->inode;
    }

    // Where a change fails for a reason of its own, whatever it would do: its errno value.
    int failure(const Dir &dir, const std::string &who)
    {
        if (dir.locked)
            return EACCES;
        if (failNext && who != ByProgram) {
            failNext = false;
            return EIO;
        }
        return 0;
    }

    // Another system makes a name where this one would refuse it: twins beside each other.
    void place(Dir &dir, const std::string &name, const std::string &content)
    {
        const int inode = nextId++;
        files[inode] = File{.content = content, .links = 1};
        dir.links.push_back({name, inode});
        changes.emplace_back(ByProgram);
    }

    // The system's calls, each by `who`; 0 or an errno value.
    int create(Dir &dir, const std::string &name, const std::string &content,
               const std::string &who)
    {
        if (const int error = failure(dir, who))
            return error;
        if (find(dir, name) >= 0)
            return EEXIST;
        int inode = 0;
        if (dir.behaviour.foldsUnseen && !freedNumbers.empty()) {
            inode = freedNumbers.back();
            freedNumbers.pop_back();
        } else {
            inode = nextId++;
        }
        files[inode] = File{.content = content, .links = 1, .madeByTool = who != ByProgram};
        dir.links.push_back({name, inode});
        if (dir.behaviour.foldsUnseen)
            cached[{dir.id, name}] = inode;
        changes.push_back(who);
        return 0;
    }
    int unlink(Dir &dir, const std::string &name, const std::string &who)
    {
        if (const int error = failure(dir, who))
            return error;
        const int at = find(dir, name);
        if (at < 0)
            return ENOENT;
        if (who != ByProgram && !toolKind(dir.links[static_cast<std::size_t>(at)].name))
            forbidden.push_back(who + " unlinked " + name + ", a name another program can reach");
        if (dir.behaviour.hidesOpenTargets && heldOpen(dir, name))
            return hideTarget(dir, name, who);
        drop(dir, at, who, "unlink " + name);
        cached.erase({dir.id, name});
        changes.push_back(who);
        return 0;
    }
    // The system links the file it knows the name by; one that lost its last name, never.
    int link(Dir &dir, const std::string &from, const std::string &to, const std::string &who)
    {
        if (const int error = failure(dir, who))
            return error;
        const std::optional<int> source = systemLookup(dir, from);
        if (!source)
            return ENOENT;
        if (!dir.behaviour.hardLinks || files.at(*source).directory)
            return EPERM;
        if (find(dir, to) >= 0)
            return EEXIST;
        const int inode = *source;
        if (files.at(inode).links == 0)
            return ENOENT;
        ++files.at(inode).links;
        dir.links.push_back({to, inode, who == ByProgram});
        if (dir.behaviour.foldsUnseen)
            cached[{dir.id, to}] = inode;
        changes.push_back(who);
        return 0;
    }
    // RENAME_NOREPLACE where the volume takes it; EINVAL where it does not.
    int renameNoReplace(Dir &dir, const std::string &from, const std::string &to,
                        const std::string &who)
    {
        if (!dir.behaviour.noReplaceFlag)
            return EINVAL;
        if (const int error = failure(dir, who))
            return error;
        const int source = find(dir, from);
        if (source < 0)
            return ENOENT;
        const int target = find(dir, to);
        if (target >= 0 && target != source)
            return EEXIST;
        // An open name that reaches nothing: moving it aside fails, and so does the rename.
        if (target < 0 && dir.behaviour.hidesOpenTargets && heldOpen(dir, to))
            return ENOENT;
        if (target == source && dir.links[static_cast<std::size_t>(source)].name != to) {
            if (dir.behaviour.noReplaceSelf == Self::Refuse)
                return EEXIST;
            if (dir.behaviour.noReplaceSelf == Self::Nothing)
                return 0;
        }
        respell(dir, source, to, who);
        followHolds(dir, from, to);
        return 0;
    }
    // rename(2): replaces whatever the target reaches.
    int renamePlain(Dir &dir, const std::string &from, const std::string &to,
                    const std::string &who)
    {
        if (const int error = failure(dir, who))
            return error;
        int source = find(dir, from);
        if (source < 0)
            return ENOENT;
        const int target = find(dir, to);
        // A plain rename replaces what its target names: the run may only make one onto a
        // fresh name of its own, or onto another spelling of the entry's own name where names
        // fold.
        if (who != ByProgram && !(dir.behaviour.foldsCase && equalsIgnoringAsciiCase(from, to))
            && !(toolKind(to) && target < 0))
            forbidden.push_back(who + " renamed " + from + " to " + to
                                + " with a plain rename, which replaces what the name reaches");
        if (dir.behaviour.hidesOpenTargets && heldOpen(dir, to)) {
            if (const int error = hideTarget(dir, to, who))
                return error;
            if (find(dir, from) < 0)
                return ENOENT; // it was the file itself
            return renamePlain(dir, from, to, who);
        }
        if (target == source) {
            if (dir.links[static_cast<std::size_t>(source)].name != to
                && dir.behaviour.plainSelf == Self::Respell)
                respell(dir, source, to, who);
            return 0;
        }
        if (target >= 0) {
            // Two names of one file: POSIX says the rename does nothing.
            if (dir.links[static_cast<std::size_t>(target)].inode
                == dir.links[static_cast<std::size_t>(source)].inode)
                return 0;
            const bool shifts = target < source;
            drop(dir, target, who, "rename " + from + " over " + to);
            if (shifts)
                --source;
        }
        const int moved = dir.links[static_cast<std::size_t>(source)].inode;
        respell(dir, source, to, who);
        followHolds(dir, from, to);
        if (dir.behaviour.foldsUnseen) {
            // The spelling renamed by takes what the system remembered for it to the new name;
            // every other spelling keeps what it remembered.
            const auto remembered = cached.find({dir.id, from});
            const int file = remembered != cached.end() ? remembered->second : moved;
            if (remembered != cached.end())
                cached.erase(remembered);
            cached[{dir.id, to}] = file;
        }
        return 0;
    }
    // A program makes a folder under a name; its content stands for what it holds.
    int makeFolderEntry(Dir &dir, const std::string &name, const std::string &content)
    {
        if (const int error = create(dir, name, content, ByProgram))
            return error;
        files.at(dir.links.back().inode).directory = true;
        return 0;
    }
    EntryType typeOfFile(int inode) const
    {
        return files.at(inode).directory ? EntryType::Directory : EntryType::RegularFile;
    }

    std::vector<std::string> list(const Dir &dir) const
    {
        std::vector<std::string> names;
        for (const Link &link : dir.links)
            names.push_back(dir.behaviour.listsLowerCase ? folded(link.name) : link.name);
        return names;
    }

private:
    std::shared_ptr<const State> snapshot_;
    std::size_t snapshotAt_ = 0;

    // Moves what a held name reaches to a hidden name of the volume's own, to remove at its
    // last close.
    int hideTarget(Dir &dir, const std::string &name, const std::string &who)
    {
        const int at = find(dir, name);
        if (at < 0)
            return ENOENT;
        const std::string hidden = ".fuse_hidden" + std::to_string(++hiddenNames);
        dir.links[static_cast<std::size_t>(at)].name = hidden;
        changes.push_back(who);
        for (Hold &h : holds) {
            if (h.dir == dir.id && h.name == name) {
                h.name = hidden;
                h.hiddenBy = who;
            }
        }
        return 0;
    }
    // A held name renamed keeps its hold under the new name.
    void followHolds(const Dir &dir, const std::string &from, const std::string &to)
    {
        for (Hold &h : holds) {
            if (h.dir == dir.id && h.name == from)
                h.name = to;
        }
    }
    void respell(Dir &dir, int at, const std::string &to, const std::string &who)
    {
        Link &link = dir.links[static_cast<std::size_t>(at)];
        if (who != ByProgram && !toolKind(link.name) && !toolKind(to)
            && toLowerAscii(link.name) != toLowerAscii(to))
            damaged.push_back(who + " stored " + link.name + " as " + to);
        link.name = to;
        changes.push_back(who);
    }
    void drop(Dir &dir, int at, const std::string &who, const std::string &how)
    {
        const int inode = dir.links[static_cast<std::size_t>(at)].inode;
        dir.links.erase(dir.links.begin() + at);
        File &file = files.at(inode);
        // A content whose name another program removed or replaced is gone on purpose, even
        // where the run still held it under another name then.
        file.aimedAt = file.aimedAt || who == ByProgram;
        if (--file.links == 0 && !file.madeByTool)
            losses.push_back({file.content, file.aimedAt ? ByProgram : who, how});
        if (file.links == 0 && dir.behaviour.foldsUnseen)
            freedNumbers.push_back(inode);
    }
};

// The system's reason for an errno value, as the POSIX layer words it.
inline StepOutcome stepOutcome(int error)
{
    if (error == 0)
        return {};
    std::string reason = reasonFromMessage(std::strerror(error));
    return {error == EEXIST ? StepResult::Taken : StepResult::Failed, std::move(reason)};
}

class Services;

// One directory held open: it follows the directory, not its path, like a descriptor.
class HeldDirectory final : public DirectoryAccess {
public:
    HeldDirectory(Services &services, int dirId, std::string prefix)
        : services_(services), dirId_(dirId), prefix_(std::move(prefix))
    {
    }

    ListingEnd EnumerateEntries(DirectoryListing &entries) override;
    std::optional<std::vector<std::string>> listNames() override;
    bool stillNamed() override;
    EntryType typeOf(const std::string &name, Links links) override;
    StepOutcome renameNoReplace(const std::string &from, const std::string &to) override;
    StepOutcome renameInPlace(const std::string &from, const std::string &to) override;
    StepOutcome linkNew(const std::string &existing, const std::string &name) override;
    StepOutcome createNew(const std::string &name) override;
    StepOutcome removeFile(const std::string &name) override;
    std::unique_ptr<HeldFile> holdOpen(const std::string &name) override;

private:
    Volume::Dir &dir() const;
    Services &services_;
    int dirId_;
    std::string prefix_; // the path it was opened by
};

// One run's view of the volume: its tag, and a hook called before every call into the layer.
class Services final : public FileServices {
public:
    Services(Volume &volume, std::string tag) : volume(volume), tag(std::move(tag)) {}
    Volume &volume;
    const std::string tag;
    std::function<void(const std::string &call)> beforeCall;
    std::optional<int> walked; // the directory this run's walk listed
    // Known-bad, for the explorer to catch: a held directory that is only its path, so every
    // step through it lands in whatever directory the path names by then.
    bool followsPath = false;

    void call(const std::string &what)
    {
        if (beforeCall)
            beforeCall(what);
    }

    bool IsExistingDirectory(const std::string &path) override
    {
        call("IsExistingDirectory " + path);
        return volume.dirAt(DirectoryPrefix(path, PathStyle::Posix)) != nullptr;
    }
    bool IsExistingFile(const std::string &path) override
    {
        call("IsExistingFile " + path);
        const SplitPath parts = SplitFilePath(path, PathStyle::Posix);
        const Volume::Dir *dir = volume.dirAt(parts.directory);
        return dir && volume.find(*dir, parts.name) >= 0;
    }
    std::unique_ptr<DirectoryAccess> openDirectory(const std::string &directory,
                                                   std::string &reason) override
    {
        call("openDirectory " + directory);
        const Volume::Dir *dir = volume.dirAt(directory);
        if (!dir) {
            reason = "No such file or directory";
            return nullptr;
        }
        return std::make_unique<HeldDirectory>(*this, dir->id, directory);
    }
    std::optional<EntryType> typeAndNumberOfPath(const std::string &path,
                                                 std::uint64_t &number) override
    {
        call("lstat " + path);
        number = 0;
        const SplitPath parts = SplitFilePath(path, PathStyle::Posix);
        Volume::Dir *dir = volume.dirAt(parts.directory);
        const std::optional<int> inode = dir ? volume.systemLookup(*dir, parts.name) : std::nullopt;
        if (!inode)
            return EntryType::None;
        number = static_cast<std::uint64_t>(*inode);
        return volume.typeOfFile(*inode);
    }
    StepOutcome renameNoReplaceByPath(const std::string &from, const std::string &to) override
    {
        call("renameat2 NOREPLACE by path " + from + " -> " + to);
        const SplitPath source = SplitFilePath(from, PathStyle::Posix);
        const SplitPath target = SplitFilePath(to, PathStyle::Posix);
        Volume::Dir *dir = volume.dirAt(source.directory);
        if (!dir)
            return stepOutcome(ENOENT);
        if (target.directory != source.directory)
            return stepOutcome(EXDEV);
        const int error = volume.renameNoReplace(*dir, source.name, target.name, tag);
        return error == EINVAL ? StepOutcome{StepResult::Unsupported, {}} : stepOutcome(error);
    }
    std::string processTag() override { return tag; }
    void pause(int) override { call("pause"); }
};

inline Volume::Dir &HeldDirectory::dir() const
{
    if (services_.followsPath) {
        if (Volume::Dir *named = services_.volume.dirAt(prefix_))
            return *named;
    }
    return services_.volume.dirs.at(dirId_);
}

inline ListingEnd HeldDirectory::EnumerateEntries(DirectoryListing &entries)
{
    services_.call("EnumerateEntries");
    services_.walked = dirId_;
    entries.clear();
    const Volume::Dir &listed = dir();
    for (const Link &link : listed.links) {
        const std::string name = listed.behaviour.listsLowerCase ? folded(link.name) : link.name;
        entries.add(name, services_.volume.files.at(link.inode).directory ? attr::Directory
                                                                          : attr::Normal);
    }
    return ListingEnd::Complete;
}

inline std::optional<std::vector<std::string>> HeldDirectory::listNames()
{
    services_.call("listNames");
    return services_.volume.list(dir());
}

inline bool HeldDirectory::stillNamed()
{
    services_.call("stillNamed " + prefix_);
    const Volume::Dir *named = services_.volume.dirAt(prefix_);
    return named && (named->id == dirId_ || services_.followsPath);
}

inline EntryType HeldDirectory::typeOf(const std::string &name, Links)
{
    services_.call("fstatat " + name);
    const std::optional<int> inode = services_.volume.systemLookup(dir(), name);
    return inode ? services_.volume.typeOfFile(*inode) : EntryType::None;
}

inline StepOutcome HeldDirectory::renameNoReplace(const std::string &from, const std::string &to)
{
    services_.call("renameat2 NOREPLACE " + from + " -> " + to);
    const int error = services_.volume.renameNoReplace(dir(), from, to, services_.tag);
    return error == EINVAL ? StepOutcome{StepResult::Unsupported, {}} : stepOutcome(error);
}

inline StepOutcome HeldDirectory::renameInPlace(const std::string &from, const std::string &to)
{
    services_.call("renameat " + from + " -> " + to);
    const StepOutcome outcome =
        stepOutcome(services_.volume.renamePlain(dir(), from, to, services_.tag));
    return outcome.result == StepResult::Taken ? StepOutcome{StepResult::Failed, outcome.reason}
                                               : outcome;
}

inline StepOutcome HeldDirectory::linkNew(const std::string &existing, const std::string &name)
{
    services_.call("linkat " + existing + " -> " + name);
    const int error = services_.volume.link(dir(), existing, name, services_.tag);
    return error == EPERM ? StepOutcome{StepResult::Unsupported, {}} : stepOutcome(error);
}

inline StepOutcome HeldDirectory::createNew(const std::string &name)
{
    services_.call("create " + name);
    return stepOutcome(services_.volume.create(dir(), name, "probe", services_.tag));
}

inline StepOutcome HeldDirectory::removeFile(const std::string &name)
{
    services_.call("unlink " + name);
    const StepOutcome outcome = stepOutcome(services_.volume.unlink(dir(), name, services_.tag));
    return outcome.result == StepResult::Taken ? StepOutcome{StepResult::Failed, outcome.reason}
                                               : outcome;
}

class FakeHeldFile final : public HeldFile {
public:
    FakeHeldFile(Volume &volume, int id) : volume_(volume), id_(id) {}
    ~FakeHeldFile() override { volume_.release(id_); }
    FakeHeldFile(const FakeHeldFile &) = delete;
    FakeHeldFile &operator=(const FakeHeldFile &) = delete;

private:
    Volume &volume_;
    int id_;
};

inline std::unique_ptr<HeldFile> HeldDirectory::holdOpen(const std::string &name)
{
    services_.call("open " + name);
    const std::optional<int> id = services_.volume.hold(dir(), name);
    if (!id)
        return nullptr;
    return std::make_unique<FakeHeldFile>(services_.volume, *id);
}

} // namespace vastrel::fake
