// SPDX-License-Identifier: MIT
#pragma once
// Races made systematic: the run is stopped before every call it makes into the file layer, and
// another program (or another run of the tool) does one ordinary thing there, or two at two
// such points. After each interleaving: no content is lost but one another program replaced or
// deleted on purpose, no line that reads as a success is false, nothing is left but the run's
// own temporaries, each named in its line, and every entry nobody else touched ends as asked.

#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fake_volume.h"
#include "renaming/case_mover.h"
#include "renaming/rename_run.h"

namespace vastrel::fake {

inline const Behaviour Ext4{.name = "ext4",
                            .foldsCase = false,
                            .noReplaceFlag = true,
                            .noReplaceSelf = Self::Respell,
                            .plainSelf = Self::Respell,
                            .hardLinks = true};
// ntfs-3g's default mount, NFS, sshfs, ext4 behind a layer that refuses the flag.
inline const Behaviour NoFlag{.name = "no_flag",
                              .foldsCase = false,
                              .noReplaceFlag = false,
                              .noReplaceSelf = Self::Respell,
                              .plainSelf = Self::Respell,
                              .hardLinks = true};
inline const Behaviour ExfatFuse{.name = "exfat_fuse",
                                 .foldsCase = true,
                                 .noReplaceFlag = false,
                                 .noReplaceSelf = Self::Refuse,
                                 .plainSelf = Self::Respell,
                                 .hardLinks = false,
                                 .hidesOpenTargets = true};
inline const Behaviour LinuxFat{.name = "linux_fat",
                                .foldsCase = true,
                                .noReplaceFlag = true,
                                .noReplaceSelf = Self::Refuse,
                                .plainSelf = Self::Nothing,
                                .hardLinks = false};
// Lists every name in lower case, and folds case unseen by the system.
inline const Behaviour LowNtfs{.name = "lowntfs_ignore_case",
                               .foldsCase = true,
                               .noReplaceFlag = false,
                               .noReplaceSelf = Self::Refuse,
                               .plainSelf = Self::Respell,
                               .hardLinks = true,
                               .listsLowerCase = true,
                               .foldsUnseen = true};

// Wine over a volume that respects case, as the POSIX layer would meet it: lookups and creates
// fold case, the plain rename respells, and twins other programs made are stored and listed.
inline const Behaviour WineOverExt4{.name = "wine_over_ext4",
                                    .foldsCase = true,
                                    .noReplaceFlag = false,
                                    .noReplaceSelf = Self::Refuse,
                                    .plainSelf = Self::Respell,
                                    .hardLinks = false,
                                    .storesTwins = true};

// What another program does at one point of the run.
enum class Act {
    CreateWanted,    // a new file under the name the run is asked to make
    SaveOld,         // an editor's atomic save: a temporary renamed over the old name
    SaveOldThenNext, // the same, then the temporary of its next save made
    AsideOld,        // the entry under its old name moved to another name
    Back,            // what was moved aside put back; else the new spelling renamed to the old
    Respell,         // the entry given a third spelling
    DeleteOld,
    RunUpper, // the tool itself, over the whole folder
    RunLower,
    FolderReplaced, // the folder moved away and a new one of the same name put in its place
    FolderAside,
    FolderBack, // the folder moved away put back
    HoldWanted, // the entry opened under the spelling the run is asked to make, and kept open
    HoldOld,    // the same under its old spelling (a viewer showing it)
    // The folder moved away and one that respects case put in its place, holding the entry and
    // another file under the name the run is asked to make.
    FolderRespectingCase,
    // A run of the tool that crashed mid-move under the same process number: its temporary of
    // the entry, holding a file of its own, is there under the name this run would make.
    Leftover,
    Locked,        // the folder made read-only (chmod a-w): every later change in it fails
    FailingStep,   // the run's next change fails with EIO, as a failing disk's would
    LinkedByOther, // another program makes a second name for the entry, a hard link
    FolderInPlace  // the entry moved aside and a folder made under its old name
};

inline constexpr Act AllActs[] = {Act::CreateWanted,   Act::SaveOld,      Act::SaveOldThenNext,
                                  Act::AsideOld,       Act::Back,         Act::Respell,
                                  Act::DeleteOld,      Act::RunUpper,     Act::RunLower,
                                  Act::FolderReplaced, Act::FolderAside,  Act::FolderBack,
                                  Act::HoldWanted,     Act::HoldOld,      Act::FolderRespectingCase,
                                  Act::Leftover,       Act::Locked,       Act::FailingStep,
                                  Act::LinkedByOther,  Act::FolderInPlace};

const char *actName(Act act);

struct Folder {
    std::string prefix; // "/v/d/"
    std::vector<std::string> names;
    const Behaviour *behaviour = nullptr; // where not the strategy's
};

struct Strategy {
    const char *name;
    Behaviour behaviour;
    RenameMode mode;
    CaseMode caseMode;
    std::vector<Folder> folders;
    std::vector<std::string> fileList; // individual files mode
    std::string targetFolder;          // where the other program acts
    std::string target;                // the entry it acts on, by its old name
    bool followsPath = false;          // known-bad: the run's held directories are their paths
    // Where the volume leaves no safe step: the reason an untouched entry is refused with.
    const char *refusal = nullptr;
    // The same for single entries, by name (twins).
    std::map<std::string, const char *> refusedEntries = {};
};

inline void PrintTo(const Strategy &strategy, std::ostream *out) { *out << strategy.name; }

struct Planned {
    std::size_t at; // before this call of the run (0: its first)
    Act act;
};

bool involves(const std::vector<Planned> &plan, std::initializer_list<Act> acts);

struct Outcome {
    std::vector<std::string> calls;
    std::size_t performed = 0;
    std::vector<std::string> problems;
};

// One run's lines, each checked the moment the run hands it out against what the volume held
// during its attempt.
class RunWatch {
public:
    RunWatch(Volume &volume, const Services &services, std::vector<std::string> &problems)
        : volume_(volume), services_(services), tag_(services.tag), problems_(problems)
    {
        mark();
    }
    // The volume as it stands, unless nothing changed since the last mark.
    void mark()
    {
        if (marks_.empty() || marks_.back().changes != volume_.changes.size())
            marks_.push_back({volume_.snapshot(), volume_.changes.size()});
        if (!sinceListing_.empty() && sinceListing_.back().changes != volume_.changes.size())
            sinceListing_.push_back(marks_.back());
    }
    void attempt(const Attempt &attempt);
    // The run reads a listing now: a name it shows already as asked needs no step, and its line
    // speaks of the entry as listed, from the run's first listing on.
    void listing(const std::string &call)
    {
        if (sinceListing_.empty()
            && (call.rfind("EnumerateEntries", 0) == 0 || call.rfind("listNames", 0) == 0)) {
            mark();
            sinceListing_.push_back(marks_.back());
        }
    }
    std::vector<std::string> leftAs; // temporaries the failed attempts name
    // Every attempt's record, with the number of changes the volume had seen when it came.
    struct Record {
        std::string from; // the old path
        MoveOutcome outcome;
        std::size_t changes;
    };
    std::vector<Record> records;
    bool changedByOthersSince(std::size_t changes) const
    {
        for (std::size_t i = changes; i < volume_.changes.size(); ++i) {
            if (volume_.changes[i] != tag_)
                return true;
        }
        return false;
    }

private:
    struct Mark {
        std::shared_ptr<const Volume::State> state;
        std::size_t changes;
    };
    Volume &volume_;
    const Services &services_;
    std::string tag_;
    std::vector<std::string> &problems_;
    std::vector<Mark> marks_;        // since the attempt began
    std::vector<Mark> sinceListing_; // since the run's first listing
};

// One interleaving: the strategy's run, with the planned actions before the planned calls.
class Interleaving {
public:
    Interleaving(const Strategy &strategy, std::vector<Planned> plan);
    Outcome run();

private:
    void fill(const Folder &folder, const std::string &contentPrefix);
    void perform(Act act);
    // Another run of the tool, whole, over the folder the other program works in.
    void runTool(CaseMode mode);
    void checkVolume();
    // Whether any act of another program may have reached the entry: any act on the folder as a
    // whole, or any act at all on the entry the other program works on.
    bool touched(const std::string &prefix, const std::string &name) const;
    // The run did its job: every entry nobody else touched ends under its wanted name, with one
    // success for it, or where the volume leaves no safe step, refused with that reason and
    // still under its old name; a name of the run's own that a record names is there unless
    // another program changed something since.
    void checkProgress(const RunWatch &watch);

    const Strategy &strategy_;
    std::vector<Planned> plan_;
    Volume volume_;
    Outcome outcome_;
    std::set<std::string> leftAs_;
    std::set<std::string> leftovers_; // names of the tool's kind another run left before this one
    int otherRuns_ = 0;
};

std::string describe(const Strategy &strategy, const std::vector<Planned> &plan,
                     const Outcome &outcome);
std::string cellOf(const Strategy &strategy, const std::vector<Planned> &plan);

// What the failing interleavings show, by the faults they reveal.
struct Tally {
    std::map<std::string, int> failing; // by cell: one action, or the strategy for two
    std::map<std::string, std::vector<std::string>> examples;
    int interleavings = 0;
    std::map<std::string, int> kinds;
    int failingIn(const std::string &cell) const;
};

void record(Tally &tally, const Strategy &strategy, const std::vector<Planned> &plan,
            const Outcome &outcome);

// Every interleaving that begins with `act`: the action alone at every call, and then with every
// second action at that call or any later one; under the first of all acts, the run with no
// action as well.
Tally explore(const Strategy &strategy, Act act);

// Interleavings known to fail on this code: a row names the strategy and the action
// ("no_replace_lower | save_old"), or the first of two ("… | save_old + ..."), or the strategy
// alone for the run with no action; VASTREL_INTERLEAVING_REPORT=1 prints such rows.
const std::map<std::string, int> &expectedFailures();

// What one strategy and first action showed against the known failures: every cell whose count
// differs, with examples, and the interleavings that fail beyond the known ones.
struct Verdict {
    int failing = 0;
    int beyondKnown = 0;
    int interleavings = 0;
    std::vector<std::string> differences;
};
// With `report` it prints each failing cell as a row of the known failures, and what the failing
// interleavings show.
Verdict judge(const Strategy &strategy, Act act, const Tally &tally,
              bool report = std::getenv("VASTREL_INTERLEAVING_REPORT") != nullptr);

// A run over one folder, the other program acting on `target` there.
Strategy overFolder(const char *name, const Behaviour &behaviour, CaseMode mode,
                    const std::vector<std::string> &names, const std::string &target);
// The same where every untouched entry may be refused, with this reason alone.
Strategy refusing(Strategy strategy, const char *reason);
// Individual files, the other program acting on /v/a/Other.TXT, the last one listed.
Strategy individualFiles(const char *name, const Behaviour &behaviour,
                         std::vector<std::string> fileList);
// Individual files in a folder of one kind, then one of another, then the first again: the other
// program acts on /v/b/Notes.TXT, in the second.
Strategy acrossKinds(const char *name, const Behaviour &first, const Behaviour &second);

// A folder visited, left for another, and visited again.
extern const std::vector<std::string> AcrossFolders;
// Two files of one folder in a row: the folder may be replaced between them, so the second
// file's move must not trust what the first one found.
extern const std::vector<std::string> InOneFolder;

// The strategies the mover combines its steps into, each on the kind of volume that calls for it.
const std::vector<Strategy> &strategies();

} // namespace vastrel::fake
