// SPDX-License-Identifier: MIT
#include "interleaving.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "renaming/own_names.h"

namespace vastrel::fake {
namespace {

// Alternates lower and upper case over the ASCII letters, starting low: "Report.TXT" becomes
// "rEpOrT.tXt", since the dot does not advance the alternation. A name already spelled so is given
// in capitals instead. The result thus differs from the name whenever it holds an ASCII letter;
// without one it comes back unchanged.
std::string thirdSpelling(const std::string &name)
{
    std::string result = name;
    bool upper = false;
    for (char &c : result) {
        if (toLowerAscii(c) != toUpperAscii(c)) { // a letter
            c = upper ? toUpperAscii(c) : toLowerAscii(c);
            upper = !upper;
        }
    }
    return result == name ? toUpperAscii(name) : result;
}

// Drops the last character whatever it is, so the argument must end in the slash: "/v/d/" gives
// "/v/d".
std::string withoutSlash(const std::string &prefix) { return prefix.substr(0, prefix.size() - 1); }

// The process tag of the run explored; other runs of the tool take the next ones.
constexpr const char *RunTag = "77";

// Acts after which a step of the run may fail whatever it is: no entry there is untouched.
constexpr std::initializer_list<Act> FailingActs{Act::Locked, Act::FailingStep};

// Asked for lower case, the first name changes and the second needs no step; asked for upper case,
// it is the second that changes and the first that needs none.
const std::vector<std::string> Report{"Report.TXT", "notes.txt"};
// The literal is split because a hex escape takes in every hex digit that follows, and the C of
// "COLE" is one.
const std::string Ecole = "\xC3\x89" // É
                          "COLE.txt";

} // namespace

// These words are part of the cell names under which failures are counted, and judge() looks the
// same names up in expectedFailures(). Changing one here without changing it there parts a count
// from its expected number.
const char *actName(Act act)
{
    switch (act) {
    case Act::CreateWanted:
        return "create_wanted";
    case Act::SaveOld:
        return "save_old";
    case Act::SaveOldThenNext:
        return "save_old_then_next";
    case Act::AsideOld:
        return "aside";
    case Act::Back:
        return "back";
    case Act::Respell:
        return "respell";
    case Act::DeleteOld:
        return "delete";
    case Act::RunUpper:
        return "run_upper";
    case Act::RunLower:
        return "run_lower";
    case Act::FolderReplaced:
        return "folder_replaced";
    case Act::FolderAside:
        return "folder_aside";
    case Act::FolderBack:
        return "folder_back";
    case Act::HoldWanted:
        return "hold_wanted";
    case Act::HoldOld:
        return "hold_old";
    case Act::FolderRespectingCase:
        return "folder_respecting_case";
    case Act::Leftover:
        return "leftover";
    case Act::Locked:
        return "locked";
    case Act::FailingStep:
        return "failing_step";
    case Act::LinkedByOther:
        return "linked_by_other";
    case Act::FolderInPlace:
        return "folder_in_place";
    }
    return "?";
}

// True when at least one planned act is among those given, so an empty plan involves nothing.
bool involves(const std::vector<Planned> &plan, std::initializer_list<Act> acts)
{
    return std::any_of(plan.begin(), plan.end(), [&](const Planned &planned) {
        return std::find(acts.begin(), acts.end(), planned.act) != acts.end();
    });
}

// A success: the entry the old path named during the attempt is stored exactly as the new name
// now, or was so stored by this run before someone else changed it again. "a >> a" may also
// speak of the entry as the run's listing showed it.
void RunWatch::attempt(const Attempt &attempt)
{
    // Marks the state in which the attempt ended, so that the checks below have a last mark to
    // compare with "now".
    mark();
    const MoveOutcome &outcome = attempt.outcome;
    const SplitPath from =
        SplitFilePath(std::string(attempt.oldDirectory).append(attempt.oldName), PathStyle::Posix);
    const SplitPath to =
        SplitFilePath(std::string(attempt.newDirectory).append(attempt.newName), PathStyle::Posix);
    // The earlier marks go in front, so the newest one stays last; the test for "now" below
    // depends on that order.
    if (outcome.ok() && from.name == to.name && !sinceListing_.empty())
        marks_.insert(marks_.begin(), sinceListing_.begin(), sinceListing_.end());
    // The number of changes so far is kept with the record. checkProgress() uses it to tell
    // whether another program acted after this line was given.
    records.push_back({std::string(attempt.oldDirectory).append(attempt.oldName), outcome,
                       volume_.changes.size()});
    if (!outcome.leftAs.empty())
        leftAs.push_back(outcome.leftAs);
    if (outcome.ok()) {
        const std::string line = logLine(attempt);
        // The old name is one the volume stores, but for the case of ASCII letters (a typed path
        // may differ so): else the new name was made from a spelling the volume does not hold.
        for (const Mark &mark : marks_) {
            // Case differences of ASCII letters pass, but a stored "É" named as "é" is reported,
            // as the two differ in other bytes. One report for a line is enough, hence the break.
            const std::string stored = volume_.storedName(*mark.state, from.directory, from.name);
            if (!stored.empty() && !equalsIgnoringAsciiCase(stored, from.name)) {
                problems_.push_back("run " + tag_ + " says \"" + line + "\" of an entry stored as "
                                    + stored);
                break;
            }
        }
        // The folders the path named during the attempt: one moved in the middle of it may
        // have been checked just before it moved, which no run can tell. A walk's lines are of
        // the folder it listed, wherever that is now.
        std::set<int> folders;
        if (services_.walked)
            folders.insert(*services_.walked);
        for (const Mark &mark : marks_) {
            if (const auto path = mark.state->paths.find(from.directory);
                path != mark.state->paths.end())
                folders.insert(path->second);
        }
        // First come the files that the old name led to at some mark, in the folders gathered
        // above. The new name must then lead to one of these: a different file that merely bears
        // the new name does not make the line true.
        std::set<int> reached;
        for (const Mark &mark : marks_) {
            for (const int folder : folders) {
                if (const auto inode = volume_.lookupIn(*mark.state, folder, from.name, false))
                    reached.insert(*inode);
            }
        }
        // Later marks overwrite earlier ones, so this ends as the last moment at which the new
        // name was stored for such a file, or empty if there was none.
        std::optional<std::size_t> stored;
        for (std::size_t i = 0; i < marks_.size(); ++i) {
            for (const int folder : folders) {
                const auto inode = volume_.lookupIn(*marks_[i].state, folder, to.name, true);
                if (inode && reached.count(*inode))
                    stored = i;
            }
        }
        // With four marks, index 3 means the name still stands. Index 1 means it stood and went,
        // which is accepted if someone else changed the volume after that mark. With no index at
        // all the line is reported, and the test of stored keeps it from being read.
        const bool now = stored && *stored + 1 == marks_.size();
        if (!now && !(stored && changedByOthersSince(marks_[*stored].changes)))
            problems_.push_back("run " + tag_ + " says \"" + line + "\", which is not so");
    }
    // The next attempt starts from the state this one ended in, so what happens before its first
    // call is covered too.
    marks_.clear();
    mark();
}

// Each file's content is its own full path, such as "/v/d/Report.TXT", because the prefix passed
// is empty. checkProgress() later recognises the original file by that text, whatever name it has
// by then.
Interleaving::Interleaving(const Strategy &strategy, std::vector<Planned> plan)
    : strategy_(strategy), plan_(std::move(plan))
{
    for (const Folder &folder : strategy.folders)
        fill(folder, "");
}

// Runs the tool once over the volume. The hook before each call numbers the call and performs the
// acts planned for that number, so another program acts between two steps of the run. The volume's
// end state and the run's lines are judged afterwards.
Outcome Interleaving::run()
{
    Services services(volume_, RunTag);
    services.followsPath = strategy_.followsPath;
    RunWatch watch(volume_, services, outcome_.problems);
    services.beforeCall = [&](const std::string &call) {
        // This mark holds the state before the planned acts and the later one the state after
        // them. Without both, a name that was right for just a moment between two calls would be
        // missed.
        watch.mark();
        const std::size_t index = outcome_.calls.size();
        outcome_.calls.push_back(call);
        bool acted = false;
        // Index 0 is the point before the first call. Two acts may share a point and are then
        // performed in the order of the plan. Each is counted even if it finds nothing to act on,
        // because explore() uses the count to see whether the run lasted long enough.
        for (const Planned &planned : plan_) {
            if (planned.at == index) {
                perform(planned.act);
                ++outcome_.performed;
                acted = true;
            }
        }
        // What the call itself meets.
        if (acted)
            watch.mark();
        // The watch hears of the call after the acts, when the volume is as the call will find it.
        watch.listing(call);
    };
    RenameRequest request{strategy_.mode, strategy_.caseMode, withoutSlash(strategy_.targetFolder),
                          strategy_.fileList, PathStyle::Posix};
    RenameRun(request, services, [&](const Attempt &attempt) { watch.attempt(attempt); });
    services.beforeCall = nullptr;
    // The names given in the run's lines must be known before checkVolume(), which reports other
    // leftover names. checkProgress() comes last and so sees the volume after everything held has
    // been let go.
    leftAs_.insert(watch.leftAs.begin(), watch.leftAs.end());
    checkVolume();
    checkProgress(watch);
    return outcome_;
}

// Makes a folder and its files, with the folder's own behaviour if it has one and the strategy's
// otherwise. The content prefix sets the files of a remade folder apart from the first ones, so
// one cannot be taken for the other.
void Interleaving::fill(const Folder &folder, const std::string &contentPrefix)
{
    const Behaviour &behaviour = folder.behaviour ? *folder.behaviour : strategy_.behaviour;
    Volume::Dir &dir = volume_.dirs.at(volume_.makeDir(folder.prefix, behaviour));
    for (const std::string &name : folder.names) {
        // Here two spellings of one name must both come to be stored although lookups fold case,
        // so the files are placed rather than created.
        if (behaviour.storesTwins)
            volume_.place(dir, name, contentPrefix + folder.prefix + name);
        else
            volume_.create(dir, name, contentPrefix + folder.prefix + name, ByProgram);
    }
}

// Does what another program would do at this point, working from the strategy's target. For
// Report.TXT in /v/d/ and lower case, the wanted name is report.txt, the name aside
// Report.TXT.aside and the moved folder /v/d.old/.
void Interleaving::perform(Act act)
{
    const std::string &old = strategy_.target;
    const std::string wanted = ApplyCase(old, strategy_.caseMode);
    const std::string &prefix = strategy_.targetFolder;
    const std::string aside = old + ".aside";
    const std::string movedFolder = withoutSlash(prefix) + ".old/";
    // Looked up anew for each act, as an earlier one may have moved the folder away. It is then
    // null, and the acts on entries do nothing.
    Volume::Dir *dir = volume_.dirAt(prefix);
    switch (act) {
    case Act::CreateWanted:
        if (dir)
            volume_.create(*dir, wanted, "made by another program", ByProgram);
        break;
    // The way many editors save: the new text goes into ".Report.TXT.swp", which is then renamed
    // to the old name. If the first step fails, the old file is left alone.
    case Act::SaveOld:
    case Act::SaveOldThenNext:
        if (dir && volume_.create(*dir, "." + old + ".swp", "saved", ByProgram) == 0)
            volume_.renamePlain(*dir, "." + old + ".swp", old, ByProgram);
        // No letter in its name: no run changes it.
        if (dir && act == Act::SaveOldThenNext)
            volume_.create(*dir, "#0001", "the next save", ByProgram);
        break;
    case Act::AsideOld:
        if (dir)
            volume_.renamePlain(*dir, old, aside, ByProgram);
        break;
    // Takes back what was done to the name: the move aside if that entry exists, else the run's
    // own rename if the wanted spelling is stored exactly.
    case Act::Back:
        if (dir && volume_.linkAt(*dir, aside))
            volume_.renamePlain(*dir, aside, old, ByProgram);
        else if (dir && volume_.lookup(volume_.state(), prefix, wanted, true))
            volume_.renamePlain(*dir, wanted, old, ByProgram);
        break;
    // Renames from the spelling the volume stores, which may no longer be the strategy's own where
    // the folder folds case.
    case Act::Respell:
        if (dir) {
            if (const Link *link = volume_.linkAt(*dir, old))
                volume_.renamePlain(*dir, link->name, thirdSpelling(old), ByProgram);
        }
        break;
    case Act::DeleteOld:
        if (dir)
            volume_.unlink(*dir, old, ByProgram);
        break;
    // A whole second run over the folder takes place inside one step of the first.
    case Act::RunUpper:
    case Act::RunLower:
        runTool(act == Act::RunUpper ? CaseMode::Upper : CaseMode::Lower);
        break;
    // The folder is remade under its old path with the same names but contents that begin with
    // "restored ". It is made only if the move succeeded, since otherwise the path is still taken.
    case Act::FolderReplaced:
        if (volume_.moveDir(prefix, movedFolder)) {
            for (const Folder &folder : strategy_.folders) {
                if (folder.prefix == prefix)
                    fill(folder, "restored ");
            }
        }
        break;
    case Act::FolderAside:
        volume_.moveDir(prefix, movedFolder);
        break;
    // The new folder respects case whatever the old one did, so what the run learnt from the old
    // one no longer holds. Both spellings can stand side by side in it, and a file with the wanted
    // name is added for that purpose.
    case Act::FolderRespectingCase:
        if (volume_.moveDir(prefix, movedFolder)) {
            Volume::Dir &fresh = volume_.dirs.at(volume_.makeDir(prefix, Ext4));
            for (const Folder &folder : strategy_.folders) {
                for (const std::string &name : folder.names) {
                    if (folder.prefix == prefix)
                        volume_.create(fresh, name, "restored " + prefix + name, ByProgram);
                }
            }
            volume_.create(fresh, wanted, "made by another program", ByProgram);
        }
        break;
    // The folder now at the path has to make way before the first one can return. After
    // FolderAside there may be none, so the result of that move is not looked at.
    case Act::FolderBack:
        if (volume_.dirAt(movedFolder)) {
            volume_.moveDir(prefix, withoutSlash(prefix) + ".new/");
            volume_.moveDir(movedFolder, prefix);
        }
        break;
    // The file stays held until checkVolume() releases everything at the end.
    case Act::HoldWanted:
    case Act::HoldOld:
        if (dir)
            volume_.hold(*dir, act == Act::HoldWanted ? wanted : old);
        break;
    // The parked file takes the temporary name that belongs to this entry and this run's own tag,
    // so the run may find that name in use. It is remembered so that checkVolume() does not blame
    // the run for it.
    case Act::Leftover:
        if (dir) {
            const std::string parked = moving::temporaryName(old, RunTag);
            if (volume_.create(*dir, parked, "parked by a crashed run", ByProgram) == 0)
                leftovers_.insert(parked);
        }
        break;
    // The lock is set directly on the folder, so the change is entered by hand; otherwise
    // changedByOthersSince() would have no entry for it.
    case Act::Locked:
        if (dir) {
            dir->locked = true;
            volume_.changes.emplace_back(ByProgram);
        }
        break;
    case Act::FailingStep:
        volume_.failNext = true;
        break;
    case Act::LinkedByOther:
        // No letter in its name: no run changes it.
        if (dir)
            volume_.link(*dir, old, "#0002", ByProgram);
        break;
    // Needs the old name present and the name aside free, so that the rename displaces no other
    // entry before the folder takes the old name.
    case Act::FolderInPlace:
        if (dir && volume_.linkAt(*dir, old) && !volume_.linkAt(*dir, aside)) {
            volume_.renamePlain(*dir, volume_.linkAt(*dir, old)->name, aside, ByProgram);
            volume_.makeFolderEntry(*dir, old, "a folder another program made");
        }
        break;
    }
}

// Other runs get the tags 78, 79 and so on, which keeps their doings apart from those of run 77.
// Each has its own watch and reports into the same list of problems, so it is held to the same
// rules. Its hook performs no planned acts, so runs do not nest any deeper.
void Interleaving::runTool(CaseMode mode)
{
    Services services(volume_, std::to_string(78 + otherRuns_++));
    RunWatch watch(volume_, services, outcome_.problems);
    services.beforeCall = [&](const std::string &call) {
        watch.mark();
        watch.listing(call);
    };
    // The other run takes in the target folder whole, even where the strategy itself works from a
    // list of files.
    RenameRun(
        {RenameMode::Directory, mode, withoutSlash(strategy_.targetFolder), {}, PathStyle::Posix},
        services, [&](const Attempt &attempt) { watch.attempt(attempt); });
    leftAs_.insert(watch.leftAs.begin(), watch.leftAs.end());
}

// Judges the volume as it stands after the run: contents lost, steps a run may not make, names
// left over and files with two names. It relies on leftAs_ and leftovers_ being complete.
void Interleaving::checkVolume()
{
    // The other programs let go: what a volume moved aside while they held it goes now.
    volume_.releaseAll();
    std::vector<std::string> &problems = outcome_.problems;
    // What another program overwrites or deletes is its own doing; a loss counts here when a run
    // caused it.
    for (const Loss &loss : volume_.losses) {
        if (loss.by != ByProgram)
            problems.push_back("\"" + loss.content + "\" lost by run " + loss.by + "'s "
                               + loss.how);
    }
    for (const std::string &damage : volume_.damaged)
        problems.push_back("run " + damage);
    for (const std::string &step : volume_.forbidden)
        problems.push_back("run " + step);
    // Where a step may fail, the run's probe (an empty file of its own) may stay: its unlink
    // failed too, and nothing of anyone's is in it.
    const bool mayFail = involves(plan_, FailingActs);
    // A file the run left under a second name of its own is named in that name's line; a name
    // another program linked is its own business.
    std::map<int, int> names;
    // Files that some line names by the name they were left under. They may keep a second name,
    // because the user has been told of it.
    std::set<int> named;
    for (const auto &[id, dir] : volume_.dirs) {
        for (const Link &link : dir.links) {
            const Volume::File &file = volume_.files.at(link.inode);
            // A name of the tool's own form is accepted in three cases: a line gave it, a planned
            // act put it there, or a step may have failed and the tool made the file itself.
            if (toolKind(link.name) && !leftAs_.count(link.name) && !leftovers_.count(link.name)
                && !(mayFail && file.madeByTool))
                problems.push_back("left behind with no line naming it: " + link.name);
            if (leftAs_.count(link.name))
                named.insert(link.inode);
            if (!link.byOther && !(mayFail && file.madeByTool))
                ++names[link.inode];
        }
    }
    // A file counted under both Report.TXT and report.txt has two names here, and is a problem
    // unless one of its names was given in a line.
    for (const auto &[inode, count] : names) {
        if (count > 1 && !named.count(inode))
            problems.push_back("two names for one file: " + volume_.files.at(inode).content);
    }
}

// Whether the plan may have had a hand in an entry, in which case checkProgress() asks nothing of
// it. With the target Report.TXT moved aside, notes.txt beside it is untouched and must still be
// dealt with; after a second run over the folder it counts as touched.
bool Interleaving::touched(const std::string &prefix, const std::string &name) const
{
    if (involves(plan_, {Act::FailingStep}))
        return true; // a step of any entry
    if (plan_.empty() || prefix != strategy_.targetFolder)
        return false;
    return name == strategy_.target
           || involves(plan_, {Act::RunUpper, Act::RunLower, Act::FolderReplaced, Act::FolderAside,
                               Act::FolderBack, Act::FolderRespectingCase})
           || involves(plan_, FailingActs);
}

// Looks at the lines rather than the volume. A name said to be left must exist, unless others
// changed something since. Each untouched entry that the run was asked to rename must have one
// line and end as that line says.
void Interleaving::checkProgress(const RunWatch &watch)
{
    std::vector<std::string> &problems = outcome_.problems;
    const Volume::State end = volume_.state();
    for (const RunWatch::Record &record : watch.records) {
        // Once another program has acted after the line, the name may rightly be gone.
        if (record.outcome.leftAs.empty() || watch.changedByOthersSince(record.changes))
            continue;
        // In the folder the run held, wherever that is now.
        const bool there =
            std::any_of(volume_.dirs.begin(), volume_.dirs.end(), [&](const auto &dir) {
                return volume_.lookupIn(end, dir.first, record.outcome.leftAs, true).has_value();
            });
        if (!there)
            problems.push_back("\"" + record.from + "\" said to be left as " + record.outcome.leftAs
                               + ", which is not there");
    }
    for (const Folder &folder : strategy_.folders) {
        for (const std::string &name : folder.names) {
            const std::string path = folder.prefix + name;
            // In directory mode the run is asked for the entries of the target folder; otherwise
            // just the listed paths count.
            const bool asked =
                strategy_.mode == RenameMode::Directory
                    ? folder.prefix == strategy_.targetFolder
                    : std::count(strategy_.fileList.begin(), strategy_.fileList.end(), path) != 0;
            if (!asked || touched(folder.prefix, name))
                continue;
            // A listing that hides stored spellings names the entry as it lists it.
            const bool listsLower =
                (folder.behaviour ? *folder.behaviour : strategy_.behaviour).listsLowerCase;
            const auto isOfEntry = [&](const RunWatch::Record &record) {
                return record.from == path || (listsLower && folded(record.from) == folded(path));
            };
            const auto records =
                std::count_if(watch.records.begin(), watch.records.end(), isOfEntry);
            const auto record = std::find_if(watch.records.begin(), watch.records.end(), isOfEntry);
            // No record means the run passed the entry over in silence, more than one that it
            // reported it twice. The loop moves on, since with no record there is nothing to read
            // below.
            if (records != 1) {
                problems.push_back("untouched " + path + " has " + std::to_string(records)
                                   + " records, not one");
                continue;
            }
            const MoveOutcome &outcome = record->outcome;
            // A reason set for this one name comes before the strategy's general one. If neither
            // is set the pointer is null, and a refusal is then a problem.
            const auto single = strategy_.refusedEntries.find(name);
            const char *refusal =
                single != strategy_.refusedEntries.end() ? single->second : strategy_.refusal;
            // A refusal is right with exactly the expected reason, and with the entry reported as
            // not moved.
            const bool refusedRightly = !outcome.ok() && refusal && outcome.reason == refusal
                                        && outcome.placement == Placement::Unmoved;
            if (!outcome.ok() && !refusedRightly)
                problems.push_back("untouched " + path + " refused: " + outcome.reason);
            // An entry rightly refused must keep its name, any other must have the new one. The
            // content is compared with the original path, so a different file under the right name
            // does not pass.
            const std::string endName = refusedRightly ? name : ApplyCase(name, strategy_.caseMode);
            const auto inode = volume_.lookup(end, folder.prefix, endName, true);
            if (!inode || volume_.files.at(*inode).content != path)
                problems.push_back("untouched " + path + " does not end as " + folder.prefix
                                   + endName);
        }
    }
}

// The number and text of the call tell where each act came in. The call is read with at(), which
// throws for a point the run did not reach, so the outcome must come from a run that reached every
// planned point.
std::string describe(const Strategy &strategy, const std::vector<Planned> &plan,
                     const Outcome &outcome)
{
    std::string text = strategy.name;
    for (const Planned &planned : plan) {
        text += std::string(" | ") + actName(planned.act) + " before call "
                + std::to_string(planned.at) + " (" + outcome.calls.at(planned.at) + ")";
    }
    for (const std::string &problem : outcome.problems)
        text += "\n    " + problem;
    return text;
}

// A cell is the strategy and its acts without their points, such as "link_lower | aside". An empty
// plan gives the strategy's name alone.
std::string cellOf(const Strategy &strategy, const std::vector<Planned> &plan)
{
    std::string cell = strategy.name;
    for (std::size_t i = 0; i < plan.size(); ++i)
        cell += std::string(i == 0 ? " | " : " + ") + actName(plan[i].act);
    return cell;
}

// Adds one interleaving to the tally. Failures are counted by cell, which is what judge()
// compares, and sorted into kinds for the printed report.
void record(Tally &tally, const Strategy &strategy, const std::vector<Planned> &plan,
            const Outcome &outcome)
{
    ++tally.interleavings;
    if (outcome.problems.empty())
        return;
    // Plans of two acts are gathered under the first one, as in "link_lower | aside + ...".
    // judge() builds the same texts, so the two places must agree.
    const std::string cell =
        plan.size() < 2 ? cellOf(strategy, plan) : cellOf(strategy, {plan.front()}) + " + ...";
    ++tally.failing[cell];
    std::vector<std::string> &examples = tally.examples[cell];
    const std::string description = describe(strategy, plan, outcome);
    // Three accounts are kept for each cell, while the count goes on.
    if (examples.size() < 3)
        examples.push_back(description);
    // VASTREL_INTERLEAVING_SHOW=text prints every failing interleaving whose account holds it.
    if (const char *show = std::getenv("VASTREL_INTERLEAVING_SHOW");
        show && description.find(show) != std::string::npos)
        std::printf("%s\n", description.c_str());

    std::set<std::string> kinds;
    // The kinds are found by the wording of the problems that the watch and checkVolume() write.
    // Rewording a message there would drop it from its kind here without any error. A set is used
    // so that an interleaving counts once for a kind however many problems show it.
    for (const std::string &problem : outcome.problems) {
        if (problem.find("'s unlink ") != std::string::npos && !toolKind(problem))
            kinds.insert("a name another program reaches unlinked, content lost");
        else if (problem.find(" lost by ") != std::string::npos)
            kinds.insert("content lost otherwise");
        if (problem.find("two names") != std::string::npos)
            kinds.insert("a file left with two names");
        if (problem.find("left behind") != std::string::npos)
            kinds.insert("a probe or temporary left behind unnamed");
        if (problem.find("which is not so") != std::string::npos)
            kinds.insert(involves(plan, {Act::FolderReplaced, Act::FolderAside, Act::FolderBack,
                                         Act::FolderRespectingCase})
                             ? "false success line, folder moved"
                             : "false success line, otherwise");
        if (problem.find("a name another program can reach") != std::string::npos
            || problem.find("with a plain rename") != std::string::npos)
            kinds.insert("a step of a kind the run may not make");
        if (problem.find("stored as") != std::string::npos)
            kinds.insert("a spelling the volume does not store");
    }
    // By the faults the first attack on this code found (an interleaving may show several):
    // 1, the no-flag path's unlink of a name another program can reach; 2, another run's
    // changes to this run's probe and temporaries; 3, a folder moved away and replaced; 4, a
    // listing that hides stored spellings.
    const auto has = [&](const char *kind) { return kinds.count(kind) != 0; };
    const bool withRun = involves(plan, {Act::RunUpper, Act::RunLower});
    const bool withFolder = involves(
        plan, {Act::FolderReplaced, Act::FolderAside, Act::FolderBack, Act::FolderRespectingCase});
    const bool falseLine =
        has("false success line, folder moved") || has("false success line, otherwise");
    bool unlinkedReachable = false, replacingRename = false;
    for (const std::string &problem : outcome.problems) {
        unlinkedReachable =
            unlinkedReachable
            || problem.find("a name another program can reach") != std::string::npos;
        replacingRename =
            replacingRename || problem.find("with a plain rename") != std::string::npos;
    }
    std::set<std::string> faults;
    if (unlinkedReachable || has("a file left with two names"))
        faults.insert("{fault 1}");
    if (withRun
        && (has("a probe or temporary left behind unnamed") || has("false success line, otherwise")
            || replacingRename || has("content lost otherwise")))
        faults.insert("{fault 2}");
    if (withFolder && falseLine)
        faults.insert("{fault 3}");
    if (has("a spelling the volume does not store"))
        faults.insert("{fault 4}");
    // The marks in braces join the kinds and are counted with them, so one failing interleaving
    // adds to several lines of the report.
    kinds.insert(faults.begin(), faults.end());
    // By what the other side did: a folder moved, else another run, else files alone.
    if (involves(plan, {Act::FolderReplaced, Act::FolderAside, Act::FolderBack,
                        Act::FolderRespectingCase}))
        kinds.insert("[a folder moved]");
    else if (involves(plan, {Act::RunUpper, Act::RunLower}))
        kinds.insert("[another run of the tool]");
    else
        kinds.insert("[files alone]");
    // The run without any act is counted under "one action" as well, since its plan also has fewer
    // than two.
    for (const std::string &kind : kinds)
        ++tally.kinds[(plan.size() < 2 ? "one action: " : "two actions: ") + kind];
}

// Tries one act at every point of the run, then the same act followed by each act at each later
// point. Every plan gets an Interleaving of its own and so a fresh volume.
Tally explore(const Strategy &strategy, Act act)
{
    Tally tally;
    const Outcome alone = Interleaving(strategy, {}).run();
    // The undisturbed run is the same whatever the act, so it is recorded with the first act
    // alone; otherwise it would be counted once for each act. judge() expects its cell under the
    // same condition.
    if (act == AllActs[0])
        record(tally, strategy, {}, alone);
    const std::size_t calls = alone.calls.size();
    for (std::size_t at = 0; at < calls; ++at) {
        const std::vector<Planned> plan{{at, act}};
        record(tally, strategy, plan, Interleaving(strategy, plan).run());
    }
    for (std::size_t first = 0; first < calls; ++first) {
        for (const Act then : AllActs) {
            // The second point starts at the first, so both acts may come before the same call. It
            // has no fixed end because the first act may make the run longer or shorter: a count
            // below two tells that the run finished before the second act was due, and that plan
            // is not recorded.
            for (std::size_t second = first;; ++second) {
                const std::vector<Planned> plan{{first, act}, {second, then}};
                const Outcome outcome = Interleaving(strategy, plan).run();
                if (outcome.performed < 2)
                    break; // the run ended before the second point
                record(tally, strategy, plan, outcome);
            }
        }
    }
    return tally;
}

// A strategy over the single folder /v/d/, with one of its names as the target of the acts.
Strategy overFolder(const char *name, const Behaviour &behaviour, CaseMode mode,
                    const std::vector<std::string> &names, const std::string &target)
{
    return {.name = name,
            .behaviour = behaviour,
            .mode = RenameMode::Directory,
            .caseMode = mode,
            .folders = {{.prefix = "/v/d/", .names = names}},
            .fileList = {},
            .targetFolder = "/v/d/",
            .target = target};
}

// Takes a finished strategy and returns it with a reason that checkProgress() accepts for its
// untouched entries. A successful rename still passes too.
Strategy refusing(Strategy strategy, const char *reason)
{
    strategy.refusal = reason;
    return strategy;
}

// The target is Other.TXT, so Report.TXT beside it and Notes.TXT in the second folder show whether
// the run still deals with the rest of its list. A file missing from the list is not asked for.
Strategy individualFiles(const char *name, const Behaviour &behaviour,
                         std::vector<std::string> fileList)
{
    return {.name = name,
            .behaviour = behaviour,
            .mode = RenameMode::IndividualFiles,
            .caseMode = CaseMode::Lower,
            .folders = {{.prefix = "/v/a/", .names = {"Report.TXT", "Other.TXT"}},
                        {.prefix = "/v/b/", .names = {"Notes.TXT"}}},
            .fileList = std::move(fileList),
            .targetFolder = "/v/a/",
            .target = "Other.TXT"};
}

// The second folder gets its behaviour by pointer, so the object passed must outlive the strategy.
// The target lies in that folder, so the acts fall where the kind of volume changes.
Strategy acrossKinds(const char *name, const Behaviour &first, const Behaviour &second)
{
    Strategy strategy = individualFiles(name, first, AcrossFolders);
    strategy.folders.back().behaviour = &second;
    strategy.targetFolder = "/v/b/";
    strategy.target = "Notes.TXT";
    return strategy;
}

// The list goes from /v/a/ to /v/b/ and back, so the run meets the first folder again after
// working in another.
const std::vector<std::string> AcrossFolders{"/v/a/Report.TXT", "/v/b/Notes.TXT", "/v/a/Other.TXT"};
const std::vector<std::string> InOneFolder{"/v/a/Report.TXT", "/v/a/Other.TXT"};

// Wine over a volume that respects case: lookups fold, and both spellings of a name another
// system made are listed. Neither twin is touched, but the one already as asked needs no step.
Strategy twins()
{
    // The acts aim at Notes.TXT, which leaves both twins untouched by acts on single files.
    // Report.TXT may then be refused with TwinReason, while report.txt must have a success line.
    Strategy strategy = overFolder("twins_in_folding_folder", WineOverExt4, CaseMode::Lower,
                                   {"Report.TXT", "report.txt", "Notes.TXT"}, "Notes.TXT");
    strategy.refusedEntries = {{"Report.TXT", TwinReason}};
    return strategy;
}

const std::vector<Strategy> &strategies()
{
    // Built once, on the first call; later calls return the same objects, so references to them
    // stay good.
    static const std::vector<Strategy> all{
        overFolder("no_replace_lower", Ext4, CaseMode::Lower, Report, "Report.TXT"),
        overFolder("no_replace_upper", Ext4, CaseMode::Upper, Report, "Report.TXT"),
        overFolder("in_place_lower", ExfatFuse, CaseMode::Lower, Report, "Report.TXT"),
        overFolder("in_place_upper", ExfatFuse, CaseMode::Upper, Report, "Report.TXT"),
        overFolder("two_steps_lower", LinuxFat, CaseMode::Lower, Report, "Report.TXT"),
        overFolder("two_steps_upper", LinuxFat, CaseMode::Upper, Report, "Report.TXT"),
        overFolder("link_lower", NoFlag, CaseMode::Lower, Report, "Report.TXT"),
        overFolder("link_upper", NoFlag, CaseMode::Upper, Report, "Report.TXT"),
        // The entry needs no change: what its line says rests on the probe's learning alone.
        overFolder("probe_respects_case", Ext4, CaseMode::Lower, {"notes.txt"}, "notes.txt"),
        overFolder("probe_folds_case", LinuxFat, CaseMode::Lower, {"notes.txt"}, "notes.txt"),
        overFolder("in_place_no_change", ExfatFuse, CaseMode::Lower, {"notes.txt"}, "notes.txt"),
        // Any byte but the ASCII letters may be stored otherwise than listed: no safe step.
        refusing(overFolder("hidden_listing", LowNtfs, CaseMode::Upper, {Ecole}, Ecole),
                 HiddenSpellingReason),
        // Listed in lower case: the run renames by a spelling the other program does not use.
        // No safe step there: a link that cannot tell the file the system reaches from the one
        // the volume stores. The refusal is the least the run may do.
        refusing(overFolder("folds_unseen_lower", LowNtfs, CaseMode::Lower, Report, "Report.TXT"),
                 NoSafeRenameReason),
        refusing(overFolder("folds_unseen_upper", LowNtfs, CaseMode::Upper, Report, "Report.TXT"),
                 NoSafeRenameReason),
        individualFiles("files_across_folders", Ext4, AcrossFolders),
        individualFiles("files_across_folding_folders", ExfatFuse, AcrossFolders),
        individualFiles("files_in_one_folder", Ext4, InOneFolder),
        individualFiles("files_in_one_folding_folder", ExfatFuse, InOneFolder),
        // Each folder's kind is its own: what one showed says nothing of the next.
        acrossKinds("files_across_kinds_folding_first", ExfatFuse, Ext4),
        acrossKinds("files_across_kinds_respecting_first", Ext4, LinuxFat), twins()};
    return all;
}

int Tally::failingIn(const std::string &cell) const
{
    const auto found = failing.find(cell);
    return found == failing.end() ? 0 : found->second;
}

// Compares the failures of one act with the expected ones, cell by cell. Too few is a difference
// as well as too many, so the table has to follow when a failure goes away.
Verdict judge(const Strategy &strategy, Act act, const Tally &tally, bool report)
{
    const std::string name = strategy.name;
    std::vector<std::string> ownCells{name + " | " + actName(act),
                                      name + " | " + actName(act) + " + ..."};
    // Here the undisturbed run is counted, as explore() recorded it with this act.
    if (act == AllActs[0])
        ownCells.push_back(name);
    Verdict verdict;
    verdict.interleavings = tally.interleavings;
    for (const std::string &cell : ownCells) {
        const int count = tally.failingIn(cell);
        verdict.failing += count;
        const auto known = expectedFailures().find(cell);
        const int expected = known == expectedFailures().end() ? 0 : known->second;
        // Printed in the form of a table entry, and whether or not the count was expected.
        if (report && count > 0)
            std::printf("        {\"%s\", %d},\n", cell.c_str(), count);
        if (count == expected)
            continue;
        // With 4 expected, 6 failures add 2 here and 3 add nothing, though both are listed as
        // differences.
        verdict.beyondKnown += std::max(count - expected, 0);
        std::string difference = cell + ": " + std::to_string(count) + " interleavings fail, "
                                 + std::to_string(expected) + " expected";
        if (const auto examples = tally.examples.find(cell); examples != tally.examples.end()) {
            for (const std::string &example : examples->second)
                difference += "\n  " + example;
        }
        verdict.differences.push_back(std::move(difference));
    }
    if (report) {
        std::printf("# %s | %s: %d of %d interleavings fail\n", strategy.name, actName(act),
                    verdict.failing, tally.interleavings);
        for (const auto &[kind, count] : tally.kinds)
            std::printf("#   %s: %d\n", kind.c_str(), count);
    }
    return verdict;
}

} // namespace vastrel::fake
