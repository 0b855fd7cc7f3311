// SPDX-License-Identifier: MIT
#include "real_interleaving.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "check_then_rename.h"
#include "forwarding_access.h"
#include "pausing_services.h"
#include "real_tree.h"
#include "renaming/file_identity.h"
#include "renaming/own_names.h"
#include "renaming/run_journal.h"
#include "renaming/undo_run.h"
#include "turns.h"

namespace vastrel::testing {

// Turns a rename race into a repeatable test: a real directory tree is filled, a rename run or its
// undo goes over it, and a hook before its calls lets another program act at chosen call numbers.
// Watch keeps snapshots of the tree and holds each reported success against them; checkTree and
// the progress checks then judge the final tree. Interleaving drives one run with planned acts,
// runTwoRuns drives two on two threads. A hook must take its snapshot before it counts a change,
// because Watch excuses a success that no longer holds only if that count has grown since.
const char *actName(RealAct act)
{
    switch (act) {
    case RealAct::CreateWanted:
        return "create_wanted";
    case RealAct::SaveOld:
        return "save_old";
    case RealAct::AsideOld:
        return "aside";
    case RealAct::Back:
        return "back";
    case RealAct::Respell:
        return "respell";
    case RealAct::DeleteOld:
        return "delete";
    case RealAct::HardLink:
        return "hard_link";
    case RealAct::DirectoryInPlace:
        return "directory_in_place";
    case RealAct::SymlinkInPlace:
        return "symlink_in_place";
    case RealAct::OwnKindPresent:
        return "own_kind_present";
    case RealAct::HoldWanted:
        return "hold_wanted";
    case RealAct::HoldOld:
        return "hold_old";
    case RealAct::Frozen:
        return "frozen";
    case RealAct::RunUpper:
        return "run_upper";
    case RealAct::RunLower:
        return "run_lower";
    case RealAct::FolderReplaced:
        return "folder_replaced";
    case RealAct::FolderAside:
        return "folder_aside";
    case RealAct::FolderBack:
        return "folder_back";
    }
    // Reached only by a value that is none of the enumerators, as the switch has a case for each
    // of them.
    return "?";
}

namespace {

struct RelativePath {
    std::string directory; // relative to the tree's root, "" for the root
    std::string name;
};

// Whether a call can change the tree; the tree is read again only after one, or an act.
bool changesTree(const std::string &call)
{
    // Matched at the start of the call's text only. "rename" has no trailing space, so calls that
    // merely begin with it count too. A changing call under any other prefix would leave Watch
    // using an old scan.
    for (const char *kind : {"rename", "link ", "create ", "unlink "}) {
        if (call.rfind(kind, 0) == 0)
            return true;
    }
    return false;
}

// One run's (or undo's) lines, each checked the moment it is handed out against what the tree
// held during its attempt. `others` counts what anyone but this run has done so far; `version`
// what anyone may have changed.
class Watch {
public:
    // The tree, both counters and the problem list are kept by reference: they must outlive the
    // Watch, and the hooks advance the counters while it lives. The first mark here means marks_
    // is never empty, which the back() calls in the other methods rely on.
    Watch(const RealTree &tree, const std::size_t &others, const std::size_t &version,
          std::string who, std::vector<std::string> &problems)
        : tree_(tree), others_(others), version_(version), who_(std::move(who)), problems_(problems)
    {
        mark();
    }

    // The tree as it stands, unless nothing changed since the last mark.
    void mark()
    {
        // Both counters start at 0, so the null check is what forces the first scan. After that a
        // scan is made only when version_ has moved, and marks in between share the same state.
        if (!scanned_ || scannedAt_ != version_) {
            scanned_ = std::make_shared<const TreeState>(tree_.scan());
            scannedAt_ = version_;
        }
        const std::shared_ptr<const TreeState> &state = scanned_;
        // An equal tree still gets a new mark when others_ has grown, so the last mark always
        // carries the current count. With the same tree at counts 0 and 1 there are two marks.
        if (marks_.empty() || !(*marks_.back().state == *state) || marks_.back().changes != others_)
            marks_.push_back({std::move(state), others_});
        // Empty means no listing was read yet, and then nothing is collected. Here states are
        // compared by pointer, so an equal tree from a later scan may be added again; that only
        // repeats a state.
        if (!sinceListing_.empty()
            && (sinceListing_.back().state != marks_.back().state
                || sinceListing_.back().changes != marks_.back().changes))
            sinceListing_.push_back(marks_.back());
    }

    // The run reads a listing now: a name it shows already as asked needs no step, and its line
    // speaks of the entry as listed. A walk's lines are of the folder it opened and listed,
    // wherever that is now.
    void listing(const std::string &call, const std::string &walkedDirectory)
    {
        // Pins the folder by inode at the first matching open. Later the path may name a
        // replacement folder, while the walk goes on in the one it opened.
        if (!walkedDirectory.empty() && !walked_ && call.rfind("open directory ", 0) == 0) {
            const auto path = marks_.back().state->paths.find(walkedDirectory);
            if (path != marks_.back().state->paths.end())
                walked_ = path->second;
        }
        if (call != "EnumerateEntries" && call != "listNames")
            return;
        // Only the first listing starts the history; from then on mark() extends it.
        if (sinceListing_.empty()) {
            mark();
            sinceListing_.push_back(marks_.back());
        }
    }

    void attempt(const Attempt &attempt);

    // One per attempt, refused ones included. `changes` is the value of others_ when the line was
    // handed out, so checkProgress can tell whether anyone acted after it.
    struct Record {
        std::string from; // relative
        MoveOutcome outcome;
        std::size_t changes;
    };
    std::vector<Record> records;
    std::set<std::string> leftAs;
    std::size_t successes = 0;
    std::size_t directoriesRenamed = 0;
    // Strictly greater: a state marked at count 2 is excused only once the count is 3 or more.
    bool changedByOthersSince(std::size_t changes) const { return others_ > changes; }

private:
    // A snapshot and the value of others_ when it was taken. States are immutable and shared, so
    // copying a list of marks copies no tree.
    struct Mark {
        std::shared_ptr<const TreeState> state;
        std::size_t changes;
    };
    RelativePath relative(std::string_view directory, std::string_view name) const
    {
        // No separator is put in, so the directory has to bring its own trailing slash. With root
        // "/b/t0", "/b/t0/d/" and "a" give "d/a", split into "d" and "a"; a file right under the
        // root gives "" and its name. A path outside the root keeps its full form.
        std::string path = std::string(directory).append(name);
        const std::string root = tree_.root() + "/";
        if (path.rfind(root, 0) == 0)
            path.erase(0, root.size());
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return {"", path};
        return {path.substr(0, slash), path.substr(slash + 1)};
    }

    const RealTree &tree_;
    const std::size_t &others_;
    const std::size_t &version_;
    std::shared_ptr<const TreeState> scanned_;
    std::size_t scannedAt_ = 0;
    std::string who_;
    std::vector<std::string> &problems_;
    std::vector<Mark> marks_;        // since the attempt began
    std::vector<Mark> sinceListing_; // since the first listing
    std::optional<std::uint64_t> walked_;
};

// A success: the entry the old path named during the attempt is stored exactly as the new name
// now, or was so stored before another program changed something again.
void Watch::attempt(const Attempt &attempt)
{
    mark();
    const MoveOutcome &outcome = attempt.outcome;
    const RelativePath from = relative(attempt.oldDirectory, attempt.oldName);
    const RelativePath to = relative(attempt.newDirectory, attempt.newName);
    records.push_back({from.directory + "/" + from.name, outcome, others_});
    if (!outcome.leftAs.empty())
        leftAs.insert(outcome.leftAs);
    if (outcome.ok()) {
        ++successes;
        // The window runs from the end of the previous attempt to now. It is a copy, because the
        // listing history may be put in front of it for this one check.
        std::vector<Mark> marks = marks_;
        // An entry already spelled as asked gets its line without a step of its own, maybe long
        // after the listing, so what the name meant at any time since the listing counts. The
        // older marks go in front, which keeps the current state last, as the test for `now`
        // needs.
        if (from.name == to.name)
            marks.insert(marks.begin(), sinceListing_.begin(), sinceListing_.end());
        // Every folder the old directory path named during the window, by inode, plus the pinned
        // one. If the folder was swapped midway, both the old and the new one are searched.
        std::set<std::uint64_t> folders;
        if (walked_)
            folders.insert(*walked_);
        for (const Mark &mark : marks) {
            if (const auto path = mark.state->paths.find(from.directory);
                path != mark.state->paths.end())
                folders.insert(path->second);
        }
        // Inodes the old name stood for at some moment of the window. There can be several, for
        // example when an editor's save put a new file under the name.
        std::set<std::uint64_t> reached;
        for (const Mark &mark : marks) {
            for (const std::uint64_t folder : folders) {
                if (const auto inode = mark.state->lookupIn(folder, from.name))
                    reached.insert(*inode);
            }
        }
        // Ends as the last mark in which the new name leads to one of those inodes. Example: "ab"
        // is inode 7 in mark 0 and "AB" is inode 7 in mark 1, so stored is 1.
        std::optional<std::size_t> stored;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            for (const std::uint64_t folder : folders) {
                const auto inode = marks[i].state->lookupIn(folder, to.name);
                if (inode && reached.count(*inode))
                    stored = i;
            }
        }
        // With two marks and stored at 1 the success holds now. If a third mark shows "AB" gone,
        // the line is still accepted when others_ has grown past the count in mark 1; if nobody
        // else acted it is a problem, as it is when stored was never set.
        const bool now = stored && *stored + 1 == marks.size();
        if (!now && !(stored && changedByOthersSince(marks[*stored].changes)))
            problems_.push_back(who_ + " says \"" + logLine(attempt) + "\", which is not so");
        // A directory another program put in a listed file's place: counted, not a fault (it
        // loses nothing), though folders are otherwise left as they are.
        if (now) {
            for (const std::uint64_t folder : folders) {
                const auto entries = marks.back().state->dirs.find(folder);
                if (entries == marks.back().state->dirs.end())
                    continue;
                const auto entry = entries->second.find(to.name);
                if (entry != entries->second.end() && entry->second.directory
                    && from.name != to.name) {
                    ++directoriesRenamed;
                    // Counts at most one per line, even if several of the folders hold such a
                    // directory.
                    break;
                }
            }
        }
    }
    // Starts the next attempt's window with the state this one ended in. Clearing without marking
    // again would leave marks_ empty.
    marks_.clear();
    mark();
}

// Alternates lower and upper case, starting with lower; characters without case are kept and use
// up no turn. "file.txt" becomes "fIlE.tXt". If that equals the input, as with "a", the upper case
// form is used; a name with no ASCII letters comes back unchanged.
std::string thirdSpelling(const std::string &name)
{
    std::string result = name;
    bool upper = false;
    for (char &c : result) {
        if (toLowerAscii(c) != toUpperAscii(c)) {
            c = upper ? toUpperAscii(c) : toLowerAscii(c);
            upper = !upper;
        }
    }
    return result == name ? toUpperAscii(name) : result;
}

// The tag another process would give its names.
std::string otherTag(int run)
{
    // Runs in this test share one process and so one process tag. The suffix, "x0" or "x1" for
    // instance, keeps their names apart.
    return systemFileServices().processTag() + "x" + std::to_string(run);
}

// The layers under a run, from the system up to what the mover is given.
class Layers {
public:
    // Members are built in declaration order, and each layer is built over one declared before it,
    // so the order of the fields matters. The checking layer sits above the pauses: its look at
    // the target and its rename are separate calls, and an act can fall between them.
    Layers(RealLayer layer, BeforeCall before, std::string tag = {})
        : noFlag_(systemFileServices()),
          paused_(layer == RealLayer::NoFlag ? static_cast<FileServices &>(noFlag_)
                                             : systemFileServices(),
                  std::move(before), std::move(tag)),
          checking_(paused_),
          top_(layer == RealLayer::KnownBadCheckThenRename ? static_cast<FileServices &>(checking_)
                                                           : paused_)
    {
    }
    FileServices &top() { return top_; }

private:
    WithoutNoReplaceFlag noFlag_;
    PausingServices paused_;
    CheckThenRename checking_;
    // Refers to a member of this same object, so what top() returns is valid only while this
    // Layers lives.
    FileServices &top_;
};

// Gives each tree its own directory, t0, t1 and so on, also when tests in one process ask from
// several threads.
std::atomic<unsigned> treeCounter{0};

std::string freshTreePath(const std::string &base)
{
    return base + "/t" + std::to_string(treeCounter++);
}

// Each file's content is its own relative path, such as "d/ab". That is how the final checks
// recognise a file after it was renamed.
void fill(RealTree &tree, const RealStrategy &strategy)
{
    for (const RealFolder &folder : strategy.folders) {
        tree.makeDir(folder.path);
        for (const std::string &name : folder.names)
            tree.create(folder.path + "/" + name, folder.path + "/" + name);
    }
}

// Strategies hold paths relative to the tree's root; the request gets them placed in this tree.
// The folder is passed in directory mode only.
RenameRequest requestFor(const RealTree &tree, const RealStrategy &strategy, CaseMode mode)
{
    std::vector<std::string> files;
    for (const std::string &path : strategy.fileList)
        files.push_back(tree.at(path));
    return {strategy.mode, mode,
            strategy.mode == RenameMode::Directory ? tree.at(strategy.targetFolder) : "", files,
            PathStyle::Posix};
}

// Everything that holds at the end of any interleaving, whoever ran: nothing lost, no file left
// with two names by a run, nothing of the tool's kind left but what a line names.
// A probe in a folder another program froze may have no way out; no line is about a probe.
void checkTree(RealTree &tree, const std::set<std::string> &leftAs,
               const std::set<std::string> &planted, bool frozen,
               std::vector<std::string> &problems)
{
    tree.releaseAll();
    for (const std::string &content : tree.lost())
        problems.push_back("\"" + content + "\" lost");
    const TreeState end = tree.scan();
    // A second name is the run's fault unless a line names it as the run's own.
    std::map<std::uint64_t, std::vector<std::string>> unexplained;
    // Collects by inode the names that neither a line nor another program's hard link accounts
    // for. Link counts cover the whole tree, so the two names may be in different folders.
    for (const auto &[dir, entries] : end.dirs) {
        for (const auto &[name, entry] : entries) {
            const bool probe = startsWithIgnoringAsciiCase(name, ".vastrel-probe-");
            const bool explained = leftAs.count(name) || (frozen && probe);
            if (entry.regular && end.linkCounts.at(entry.inode) > 1
                && !tree.linkedByOthers().count(entry.inode) && !explained)
                unexplained[entry.inode].push_back(name);
            if (isOwnName(name) && !planted.count(name) && !explained)
                problems.push_back("left behind with no line naming it: " + name);
        }
    }
    for (const auto &names : unexplained) {
        // One unexplained name is the file's proper one. If a file is "AB" and also a temporary
        // that a line names, only "AB" is collected and nothing is reported; if no line names the
        // temporary, both are collected and both are reported.
        if (names.second.size() > 1) {
            for (const std::string &name : names.second)
                problems.push_back("two names for one file: " + name);
        }
    }

    for (const std::string &name : planted) {
        // Searched for in every directory, since a folder act may have carried the planted file
        // along with its folder.
        const bool there = std::any_of(end.dirs.begin(), end.dirs.end(), [&](const auto &dir) {
            return dir.second.count(name) != 0;
        });
        if (!there)
            problems.push_back("a crashed run's " + name + " moved or removed");
    }
}

// One tree and one run, used once: run() consumes the outcome. The strategy is held by reference
// and must outlive the object.
class Interleaving {
public:
    Interleaving(const std::string &base, const RealStrategy &strategy,
                 std::vector<RealPlanned> plan)
        : strategy_(strategy), plan_(std::move(plan)), tree_(freshTreePath(base))
    {
        fill(tree_, strategy_);
        folder_ = strategy_.targetFolder;
        const std::string changed = ApplyCase(strategy_.target, strategy_.caseMode);
        // For an undo the tested part starts after the run has renamed, so the roles swap: with
        // target "ab" and upper case, old_ is "AB" and wanted_ is "ab".
        old_ = strategy_.undo ? changed : strategy_.target;
        wanted_ = strategy_.undo ? strategy_.target : changed;
    }

    RealOutcome run()
    {
        // While false the hook does nothing. The undisturbed run before an undo goes through the
        // same layers, at a time when there is no Watch yet, and its calls must not use up call
        // numbers.
        bool live = !strategy_.undo;
        std::unique_ptr<Watch> watch;
        const std::string walked =
            strategy_.mode == RenameMode::Directory && !strategy_.undo ? folder_ : "";
        const BeforeCall hook = [&](const std::string &call) {
            if (!live)
                return;
            watch->mark();
            // The number of this call, from 0, which RealPlanned::at is compared with. A planned
            // point beyond the last call is never reached, and outcome_.performed then stays below
            // the size of the plan.
            const std::size_t index = outcome_.calls.size();
            outcome_.calls.push_back(call);
            bool acted = false;
            for (const RealPlanned &planned : plan_) {
                if (planned.at == index) {
                    perform(planned.act);
                    ++outcome_.performed;
                    // Counted even if the act found nothing to do, such as deleting an entry
                    // already gone. It comes after the mark above, so the state before the act
                    // keeps the lower count.
                    ++others_;
                    ++version_;
                    acted = true;
                }
            }
            if (acted)
                watch->mark();
            watch->listing(call, walked);
            // The call itself happens after this hook returns, so the raised version makes the
            // next mark scan again and see its effect. Raised before listing(), it would have an
            // unchanged tree scanned twice.
            version_ += changesTree(call);
        };
        Layers layers(strategy_.layer, hook);
        // Shares the hook with the file layer, so identity lookups are numbered as calls too and
        // acts can be planned before them.
        PausingIdentities identities(systemEntryIdentities(), hook);
        RunJournal journal(&identities);
        if (strategy_.undo)
            RenameRun(
                requestFor(tree_, strategy_, strategy_.caseMode), layers.top(),
                [](const Attempt &) {}, &journal);
        live = true;
        // Made after the preparing run, so the first mark is the tree the tested run or undo
        // starts from.
        watch = std::make_unique<Watch>(tree_, others_, version_, "the run", outcome_.problems);
        if (strategy_.undo) {
            RunJournal undone(&identities);
            UndoRun(
                journal, layers.top(), [&](const Attempt &a) { watch->attempt(a); }, undone);
        } else {
            RenameRun(requestFor(tree_, strategy_, strategy_.caseMode), layers.top(),
                      [&](const Attempt &a) { watch->attempt(a); });
        }
        live = false;
        leftAs_.insert(watch->leftAs.begin(), watch->leftAs.end());
        outcome_.successes = watch->successes;
        outcome_.directoriesRenamed = watch->directoriesRenamed;
        checkTree(tree_, leftAs_, planted_,
                  std::any_of(plan_.begin(), plan_.end(),
                              [](const RealPlanned &p) { return p.act == RealAct::Frozen; }),
                  outcome_.problems);
        checkProgress(*watch);
        // A member is not moved from implicitly on return, hence the explicit move; the object is
        // not used again.
        return std::move(outcome_);
    }

private:
    void perform(RealAct act)
    {
        const std::string old = folder_ + "/" + old_;
        const std::string wanted = folder_ + "/" + wanted_;
        const std::string aside = old + ".aside";
        const std::string moved = folder_ + ".old";
        // performed is raised only after the act, so the first act writes " #0" and the second "
        // #1". Two acts of the same kind thus make different contents, and the loss of one can be
        // told from the other.
        const std::string mark = " #" + std::to_string(outcome_.performed);
        switch (act) {
        case RealAct::CreateWanted:
            tree_.create(wanted, "made by another program" + mark);
            break;
        case RealAct::SaveOld:
            tree_.saveOver(old, "saved by another program" + mark);
            break;
        case RealAct::AsideOld:
            tree_.move(old, aside);
            break;
        case RealAct::Back:
            if (!tree_.move(aside, old))
                tree_.move(wanted, old);
            break;
        case RealAct::Respell:
            tree_.move(old, folder_ + "/" + thirdSpelling(old_));
            break;
        case RealAct::DeleteOld:
            tree_.remove(old);
            break;
        case RealAct::HardLink:
            tree_.hardLink(old, old + ".bak");
            break;
        case RealAct::DirectoryInPlace:
            // The directory is made only if the entry could be moved away. If it is already gone,
            // the act leaves the tree as it is.
            if (tree_.move(old, aside))
                tree_.makeDir(old);
            break;
        case RealAct::SymlinkInPlace:
            // The link's target is a bare name, so it resolves within the folder the link is in.
            if (tree_.move(old, aside))
                tree_.symlink(old_ + ".aside", old);
            break;
        case RealAct::OwnKindPresent: {
            // A crashed run whose process id this run now has.
            const std::string tag = systemFileServices().processTag();
            for (const std::string &name :
                 {moving::probeName(tag), moving::temporaryName(old_, tag)}) {
                // Only names really created here are remembered, because checkTree demands that
                // each planted one still exists at the end.
                if (tree_.create(folder_ + "/" + name, "a crashed run's " + name))
                    planted_.insert(name);
            }
            break;
        }
        case RealAct::HoldWanted:
            tree_.hold(wanted);
            break;
        case RealAct::HoldOld:
            tree_.hold(old);
            break;
        case RealAct::Frozen:
            tree_.freeze(folder_);
            break;
        case RealAct::RunUpper:
        case RealAct::RunLower:
            runTool(act == RealAct::RunUpper ? CaseMode::Upper : CaseMode::Lower);
            break;
        case RealAct::FolderReplaced:
            // The new files carry "restored" contents, not the path that fill() writes, so they
            // can't pass for the originals that went away with the old folder.
            if (tree_.move(folder_, moved)) {
                tree_.makeDir(folder_);
                for (const RealFolder &folder : strategy_.folders) {
                    if (folder.path != folder_)
                        continue;
                    for (const std::string &name : folder.names)
                        tree_.create(folder_ + "/" + name, "restored " + name + mark);
                }
            }
            break;
        case RealAct::FolderAside:
            tree_.move(folder_, moved);
            break;
        case RealAct::FolderBack:
            // With no folder set aside nothing happens. Otherwise the current one steps out of the
            // way first, so the name is free for the old one.
            if (tree_.exists(moved)) {
                tree_.move(folder_, folder_ + ".new");
                tree_.move(moved, folder_);
            }
            break;
        }
    }

    // Another run of the tool, whole, over the folder the other program works in.
    void runTool(CaseMode mode)
    {
        // This run is whole within one pause of the tested run, so nobody else acts during it.
        // With the count fixed at 0, no success that has ceased to be true is excused.
        const std::size_t none = 0;
        std::unique_ptr<Watch> watch;
        Layers layers(
            RealLayer::System,
            [&](const std::string &call) {
                watch->mark();
                watch->listing(call, folder_);
                // The version is shared with the outer Watch, which therefore scans again after
                // this run's changes.
                version_ += changesTree(call);
            },
            otherTag(++otherRuns_));
        watch = std::make_unique<Watch>(tree_, none, version_, "another run", outcome_.problems);
        RenameRun({RenameMode::Directory, mode, tree_.at(folder_), {}, PathStyle::Posix},
                  layers.top(), [&](const Attempt &a) { watch->attempt(a); });
        // Names this run reports as left behind are accounted for in checkTree like those of the
        // tested run.
        leftAs_.insert(watch->leftAs.begin(), watch->leftAs.end());
    }

    bool folderWide() const
    {
        return std::any_of(plan_.begin(), plan_.end(), [](const RealPlanned &planned) {
            switch (planned.act) {
            case RealAct::Frozen:
            case RealAct::RunUpper:
            case RealAct::RunLower:
            case RealAct::FolderReplaced:
            case RealAct::FolderAside:
            case RealAct::FolderBack:
                return true;
            default:
                return false;
            }
        });
    }

    // Whether any act of another program may have reached the entry.
    bool touched(const std::string &folder, const std::string &name) const
    {
        // Goes by the plan, not by what was performed. With a save over "ab" planned in "d", only
        // d/ab is exempt from the progress check; with the folder frozen, everything in "d" is,
        // while other folders are still checked.
        if (plan_.empty() || folder != folder_)
            return false;
        return name == strategy_.target || folderWide();
    }

    // The job done: every entry nobody else touched ends under its wanted name with one success
    // line for it; a name of the run's own that a line names is there unless another program
    // changed something since.
    void checkProgress(const Watch &watch)
    {
        std::vector<std::string> &problems = outcome_.problems;
        const TreeState end = tree_.scan();
        for (const Watch::Record &record : watch.records) {
            // A name left behind can be demanded only if no act came after its line, since a later
            // act may have moved or removed it.
            if (record.outcome.leftAs.empty() || watch.changedByOthersSince(record.changes))
                continue;
            const bool there = std::any_of(end.dirs.begin(), end.dirs.end(), [&](const auto &d) {
                return d.second.count(record.outcome.leftAs) != 0;
            });
            if (!there)
                problems.push_back("\"" + record.from + "\" said to be left as "
                                   + record.outcome.leftAs + ", which is not there");
        }
        for (const RealFolder &folder : strategy_.folders) {
            for (const std::string &name : folder.names) {
                const std::string path = folder.path + "/" + name;
                const std::string changed = ApplyCase(name, strategy_.caseMode);
                const bool asked =
                    strategy_.mode == RenameMode::Directory
                        ? folder.path == strategy_.targetFolder
                        : std::count(strategy_.fileList.begin(), strategy_.fileList.end(), path)
                              != 0;
                // The undo tries only what the run renamed.
                if (!asked || touched(folder.path, name) || (strategy_.undo && changed == name))
                    continue;
                // Records carry the name an attempt started from, which for an undo is the changed
                // one.
                const std::string from = folder.path + "/" + (strategy_.undo ? changed : name);
                const std::string endName = strategy_.undo ? name : changed;
                const auto records =
                    std::count_if(watch.records.begin(), watch.records.end(),
                                  [&](const Watch::Record &record) { return record.from == from; });
                const auto record =
                    std::find_if(watch.records.begin(), watch.records.end(),
                                 [&](const Watch::Record &record) { return record.from == from; });
                // Applies in a forward run also to a name already in the wanted case: it needs no
                // rename but still has to get its one line.
                if (records != 1) {
                    problems.push_back("untouched " + from + " has " + std::to_string(records)
                                       + " records, not one");
                    continue;
                }
                if (!record->outcome.ok())
                    problems.push_back("untouched " + from + " refused: " + record->outcome.reason);
                // The name alone is not enough: the file under it must hold the content fill()
                // gave it. The presence test comes first because at() throws for a missing key.
                const auto inode = end.lookup(folder.path, endName);
                if (!inode || !end.contents.count(*inode) || end.contents.at(*inode) != path)
                    problems.push_back("untouched " + from + " does not end as " + folder.path + "/"
                                       + endName);
            }
        }
    }

    const RealStrategy &strategy_;
    std::vector<RealPlanned> plan_;
    RealTree tree_;
    std::string folder_, old_, wanted_;
    std::size_t others_ = 0;
    std::size_t version_ = 0;
    RealOutcome outcome_;
    std::set<std::string> leftAs_;
    std::set<std::string> planted_;
    int otherRuns_ = 0;
};

} // namespace

RealOutcome runRealInterleaving(const std::string &base, const RealStrategy &strategy,
                                const std::vector<RealPlanned> &plan)
{
    return Interleaving(base, strategy, plan).run();
}

RealOutcome runTwoRuns(const std::string &base, const RealStrategy &strategy, const TwoRuns &turns)
{
    RealTree tree(freshTreePath(base));
    fill(tree, strategy);
    RealOutcome outcome;
    Turns order(turns.lead, turns.stride);
    // others[0] counts the calls of run 1 and others[1] those of run 0, so to each Watch the
    // opposite run is the other program.
    std::size_t others[2] = {0, 0};
    std::size_t version = 0;
    std::unique_ptr<Watch> watches[2];
    std::vector<std::string> problems[2];
    std::vector<std::string> calls;
    const auto hook = [&](int run) {
        return [&, run](const std::string &call) {
            // Everything after this line, and the attempt callbacks between calls, uses state both
            // threads share without a lock. It relies on the turns letting only one run proceed at
            // a time.
            order.before(run);
            calls.push_back((run == 0 ? "a: " : "b: ") + call);
            // Both watches mark before every call, whichever run makes it, so each one's window
            // contains the states the other run produced.
            for (const auto &watch : watches)
                watch->mark();
            // Every call counts, reading ones too. The state just marked keeps the lower count: if
            // this call then undoes what the other run achieved, that run's success line is
            // excused.
            ++others[1 - run];
            watches[run]->listing(call, strategy.targetFolder);
            version += changesTree(call);
        };
    };
    const CaseMode modes[2] = {turns.first, turns.second};
    // Both must exist before either run starts, because the hook of one run marks through both.
    for (int run = 0; run < 2; ++run)
        watches[run] =
            std::make_unique<Watch>(tree, others[run], version,
                                    run == 0 ? "the first run" : "the second run", problems[run]);
    const auto runOne = [&](int run) {
        Layers layers(strategy.layer, hook(run), otherTag(run));
        RenameRun(requestFor(tree, strategy, modes[run]), layers.top(),
                  [&](const Attempt &a) { watches[run]->attempt(a); });
        // Tells the turns that this run has no more calls to make, so that the other one need not
        // take turns with it.
        order.finished(run);
    };
    std::thread second(runOne, 1);
    runOne(0);
    // Results are read only after both runs have ended. Each has its own problem list, so the
    // merged order below is the same whichever finished first.
    second.join();
    outcome.calls = std::move(calls);
    std::set<std::string> leftAs;
    for (int run = 0; run < 2; ++run) {
        outcome.problems.insert(outcome.problems.end(), problems[run].begin(), problems[run].end());
        leftAs.insert(watches[run]->leftAs.begin(), watches[run]->leftAs.end());
        outcome.successes += watches[run]->successes;
    }
    checkTree(tree, leftAs, {}, false, outcome.problems);
    // Both runs done, one after the other in effect: every entry ends in the case one of them
    // asked for, with its own content.
    const TreeState end = tree.scan();
    for (const RealFolder &folder : strategy.folders) {
        if (folder.path != strategy.targetFolder)
            continue;
        for (const std::string &name : folder.names) {
            const std::string path = folder.path + "/" + name;
            // Either case will do, as the order of the runs decides which one wins. With lower and
            // upper asked for, "ab" may end as "ab" or "AB", but must still contain "d/ab" if its
            // folder is "d".
            bool found = false;
            for (const CaseMode mode : modes) {
                const auto inode = end.lookup(folder.path, ApplyCase(name, mode));
                found = found
                        || (inode && end.contents.count(*inode) && end.contents.at(*inode) == path);
            }
            if (!found)
                outcome.problems.push_back(path + " ends in neither run's case");
        }
    }
    return outcome;
}

} // namespace vastrel::testing
