// SPDX-License-Identifier: MIT
#pragma once
// Races made systematic over the system's own file layer: the run (or the undo of one) is stopped
// before every call it makes into the real system, over a real directory tree in the build
// folder, and another program does one ordinary thing there for real, or two at two such points.
// After each interleaving: no content is lost but one another program destroyed on purpose, no
// line that reads as a success is false, nothing is left but the run's own temporaries, each named
// in its line, and every entry no other program touched ends as asked, with a success line.

#include <cstddef>
#include <string>
#include <vector>

#include "renaming/rename_run.h"

namespace vastrel::testing {

// What another program does at one point.
enum class RealAct {
    CreateWanted, // a new file under the name the run is asked to make
    SaveOld,      // an editor's atomic save over the old name
    AsideOld,     // the entry moved to another name
    Back,         // what was moved aside put back; else the new spelling renamed to the old
    Respell,      // the entry given a third spelling
    DeleteOld,
    HardLink,         // a second name for the entry, as a backup tool makes
    DirectoryInPlace, // the entry moved aside and a directory made under its name
    SymlinkInPlace,   // the entry moved aside and a symbolic link to it made under its name
    OwnKindPresent,   // a crashed run's probe and temporary of the entry, with this run's tag
    HoldWanted,       // the name asked for opened, and kept open
    HoldOld,
    Frozen,   // the folder made immutable: every step there fails (EPERM)
    RunUpper, // the tool itself, over the whole folder
    RunLower,
    FolderReplaced, // the folder moved away and a new one of the same name put in its place
    FolderAside,
    FolderBack, // the folder moved away put back
};

inline constexpr RealAct AllRealActs[] = {
    RealAct::CreateWanted,   RealAct::SaveOld,          RealAct::AsideOld,
    RealAct::Back,           RealAct::Respell,          RealAct::DeleteOld,
    RealAct::HardLink,       RealAct::DirectoryInPlace, RealAct::SymlinkInPlace,
    RealAct::OwnKindPresent, RealAct::HoldWanted,       RealAct::HoldOld,
    RealAct::Frozen,         RealAct::RunUpper,         RealAct::RunLower,
    RealAct::FolderReplaced, RealAct::FolderAside,      RealAct::FolderBack};

const char *actName(RealAct act);

struct RealFolder {
    std::string path; // relative to the tree's root: "d"
    std::vector<std::string> names;
};

// The layer under the run, below the pauses.
enum class RealLayer : unsigned char {
    System, // the system's own (the build folder's ext4)
    NoFlag, // the same refusing the no-replace flag, as NFS and many FUSE volumes do
    KnownBadCheckThenRename, // known-bad: a look at the target, then the plain rename
};

struct RealStrategy {
    const char *name;
    RealLayer layer;
    RenameMode mode;
    CaseMode caseMode;
    std::vector<RealFolder> folders;
    std::vector<std::string> fileList; // relative paths, individual files mode
    std::string targetFolder;          // where the other program acts
    std::string target;                // the entry it acts on, by its name before the run
    bool undo = false;                 // the interleavings are of the undo of the undisturbed run
};

struct RealPlanned {
    std::size_t at; // before this call (0: the first)
    RealAct act;
};

struct RealOutcome {
    std::vector<std::string> calls;
    std::size_t performed = 0;
    std::vector<std::string> problems;
    std::size_t successes = 0;
    std::size_t directoriesRenamed = 0; // by a success line, put there by another program
};

// One interleaving, in a fresh tree under `base`.
RealOutcome runRealInterleaving(const std::string &base, const RealStrategy &strategy,
                                const std::vector<RealPlanned> &plan);

// Two runs of the tool over one folder, call by call: `first` makes its first `lead` calls
// alone, then the other run and it take turns of `stride` calls each, the other first.
struct TwoRuns {
    CaseMode first;
    CaseMode second;
    std::size_t lead;
    std::size_t stride;
};
RealOutcome runTwoRuns(const std::string &base, const RealStrategy &strategy, const TwoRuns &turns);

} // namespace vastrel::testing
