// SPDX-License-Identifier: MIT
// The run, its undo and a second run of the tool interleaved with other programs over the
// system's own file layer, on a real directory tree in the build folder: see real_interleaving.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "real_interleaving.h"
#include "temp_dir.h"

namespace vastrel::testing {
// The strategy's name in a failing case's parameters.
void PrintTo(const RealStrategy &strategy, std::ostream *out) { *out << strategy.name; }
} // namespace vastrel::testing

using namespace vastrel;
using namespace vastrel::testing;

namespace {

bool reporting() { return std::getenv("VASTREL_INTERLEAVING_REPORT") != nullptr; }

// A tree of its own for each test, in the build folder.
class RealTrees {
public:
    RealTrees()
    {
        std::filesystem::create_directories(VASTREL_REAL_TREES);
        dir_ = std::make_unique<TempDir>(VASTREL_REAL_TREES, "interleaving");
    }
    std::string base() const { return dir_->text(); }

private:
    std::unique_ptr<TempDir> dir_;
};

std::string describe(const RealStrategy &strategy, const std::vector<RealPlanned> &plan,
                     const RealOutcome &outcome)
{
    std::string text = strategy.name;
    for (const RealPlanned &planned : plan) {
        text += std::string(" | ") + actName(planned.act) + " before call "
                + std::to_string(planned.at) + " (" + outcome.calls.at(planned.at) + ")";
    }
    for (const std::string &problem : outcome.problems)
        text += "\n    " + problem;
    return text;
}

RealStrategy overFolder(const char *name, RealLayer layer, CaseMode mode, bool undo = false)
{
    return {.name = name,
            .layer = layer,
            .mode = RenameMode::Directory,
            .caseMode = mode,
            .folders = {{.path = "d", .names = {"Report.TXT", "notes.txt"}}},
            .fileList = {},
            .targetFolder = "d",
            .target = "Report.TXT",
            .undo = undo};
}

// Individual files, the other program acting on a/Other.TXT, the last one listed.
RealStrategy individualFiles(const char *name, RealLayer layer, std::vector<std::string> list,
                             bool undo = false)
{
    return {.name = name,
            .layer = layer,
            .mode = RenameMode::IndividualFiles,
            .caseMode = CaseMode::Lower,
            .folders = {{.path = "a", .names = {"Report.TXT", "Other.TXT"}},
                        {.path = "b", .names = {"Notes.TXT"}}},
            .fileList = std::move(list),
            .targetFolder = "a",
            .target = "Other.TXT",
            .undo = undo};
}

const std::vector<std::string> AcrossFolders{"a/Report.TXT", "b/Notes.TXT", "a/Other.TXT"};
const std::vector<std::string> InOneFolder{"a/Report.TXT", "a/Other.TXT"};

const std::vector<RealStrategy> &strategies()
{
    static const std::vector<RealStrategy> all{
        overFolder("no_replace_lower", RealLayer::System, CaseMode::Lower),
        overFolder("no_replace_upper", RealLayer::System, CaseMode::Upper),
        overFolder("link_lower", RealLayer::NoFlag, CaseMode::Lower),
        overFolder("link_upper", RealLayer::NoFlag, CaseMode::Upper),
        individualFiles("files_across_folders", RealLayer::System, AcrossFolders),
        individualFiles("files_in_one_folder", RealLayer::System, InOneFolder),
        individualFiles("files_by_link", RealLayer::NoFlag, AcrossFolders),
        overFolder("undo_no_replace_lower", RealLayer::System, CaseMode::Lower, true),
        overFolder("undo_no_replace_upper", RealLayer::System, CaseMode::Upper, true),
        overFolder("undo_link_lower", RealLayer::NoFlag, CaseMode::Lower, true),
        individualFiles("undo_files_across_folders", RealLayer::System, AcrossFolders, true),
        individualFiles("undo_files_by_link", RealLayer::NoFlag, AcrossFolders, true)};
    return all;
}

// Every interleaving of one act at one call; the failing ones are listed.
struct Tally {
    int interleavings = 0;
    int failing = 0;
    std::size_t directoriesRenamed = 0;
    std::vector<std::string> examples;
};

void count(Tally &tally, const RealStrategy &strategy, const std::vector<RealPlanned> &plan,
           const RealOutcome &outcome)
{
    ++tally.interleavings;
    tally.directoriesRenamed += outcome.directoriesRenamed;
    if (outcome.problems.empty())
        return;
    ++tally.failing;
    if (tally.examples.size() < 3)
        tally.examples.push_back(describe(strategy, plan, outcome));
}

class RealLayerInterleaving : public ::testing::TestWithParam<std::tuple<RealStrategy, RealAct>> {};

// Acts a later "back" undoes, whatever lies between.
bool undoneByBack(RealAct act)
{
    switch (act) {
    case RealAct::AsideOld:
    case RealAct::Respell:
    case RealAct::DirectoryInPlace:
    case RealAct::SymlinkInPlace:
    case RealAct::FolderAside:
    case RealAct::FolderReplaced:
        return true;
    default:
        return false;
    }
}

// A second act comes within this many calls of the first, but a "back" after an act it undoes,
// which comes at any later call: the real system's calls are slow enough that the whole square
// of every strategy would take many minutes.
constexpr std::size_t SecondActWindow = 4;

// The act alone before every call, then with a second act of another program at that call or
// a later one.
TEST_P(RealLayerInterleaving, LosesNothingNoLineLiesAndDoesItsJob)
{
    const auto &[strategy, act] = GetParam();
    const RealTrees trees;
    Tally tally;
    const RealOutcome alone = runRealInterleaving(trees.base(), strategy, {});
    count(tally, strategy, {}, alone);
    // The undisturbed run renames every entry: a run that does nothing fails here.
    EXPECT_GT(alone.successes, 0U);
    const std::size_t calls = alone.calls.size();
    for (std::size_t at = 0; at < calls; ++at) {
        const std::vector<RealPlanned> plan{{at, act}};
        count(tally, strategy, plan, runRealInterleaving(trees.base(), strategy, plan));
    }
    for (std::size_t first = 0; first < calls; ++first) {
        for (const RealAct then :
             {RealAct::CreateWanted, RealAct::SaveOld, RealAct::Back, RealAct::FolderBack}) {
            const bool anyLater =
                undoneByBack(act) && (then == RealAct::Back || then == RealAct::FolderBack);
            for (std::size_t second = first; anyLater || second < first + SecondActWindow;
                 ++second) {
                const std::vector<RealPlanned> plan{{first, act}, {second, then}};
                const RealOutcome outcome = runRealInterleaving(trees.base(), strategy, plan);
                if (outcome.performed < 2)
                    break;
                count(tally, strategy, plan, outcome);
            }
        }
    }
    if (reporting())
        std::printf("# %s | %s: %d of %d interleavings fail (%zu calls alone), %zu directories "
                    "renamed\n",
                    strategy.name, actName(act), tally.failing, tally.interleavings, calls,
                    tally.directoriesRenamed);
    std::string examples;
    for (const std::string &example : tally.examples)
        examples += "\n  " + example;
    EXPECT_EQ(tally.failing, 0) << "of " << tally.interleavings << examples;
}

INSTANTIATE_TEST_SUITE_P(Strategies, RealLayerInterleaving,
                         ::testing::Combine(::testing::ValuesIn(strategies()),
                                            ::testing::ValuesIn(AllRealActs)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_"
                                    + actName(std::get<1>(info.param));
                         });

// Known-bad, which the explorer must catch: the no-replace rename as a look at the target and
// then the plain rename. A file another program makes under the wanted name between the two
// calls is replaced; the real layer's atomic step never replaces it.
TEST(RealLayerKnownBad, CheckThenRenameIsCaught)
{
    const RealTrees trees;
    for (const RealLayer layer : {RealLayer::KnownBadCheckThenRename, RealLayer::System}) {
        for (RealStrategy strategy :
             {overFolder("check_then_rename", layer, CaseMode::Lower),
              individualFiles("check_then_rename_files", layer, InOneFolder)}) {
            const std::size_t calls = runRealInterleaving(trees.base(), strategy, {}).calls.size();
            int failing = 0;
            int lost = 0;
            for (std::size_t at = 0; at < calls; ++at) {
                const RealOutcome outcome =
                    runRealInterleaving(trees.base(), strategy, {{at, RealAct::CreateWanted}});
                failing += !outcome.problems.empty();
                lost += std::any_of(outcome.problems.begin(), outcome.problems.end(),
                                    [](const std::string &problem) {
                                        return problem.find("\" lost") != std::string::npos;
                                    });
            }
            const bool bad = layer == RealLayer::KnownBadCheckThenRename;
            if (reporting())
                std::printf("# known-bad %s over the %s layer: %d of %zu interleavings fail, %d "
                            "with a loss\n",
                            strategy.name, bad ? "check-then-rename" : "real", failing, calls,
                            lost);
            if (bad)
                EXPECT_GT(lost, 0) << strategy.name << ": the check then rename was not caught";
            else
                EXPECT_EQ(failing, 0) << strategy.name;
        }
    }
}

// A second run of the tool, started while the first one runs, their calls taken in turns.
struct TwoRunCase {
    const char *name;
    RealLayer layer;
    CaseMode first;
    CaseMode second;
};

void PrintTo(const TwoRunCase &runs, std::ostream *out) { *out << runs.name; }

class TwoRunsCallByCall : public ::testing::TestWithParam<TwoRunCase> {};

// The first run's first calls alone, for every count of them, then turns of one, two or three
// calls each.
TEST_P(TwoRunsCallByCall, LoseNothingAndNoLineLies)
{
    const TwoRunCase &runs = GetParam();
    const RealTrees trees;
    RealStrategy strategy = overFolder(runs.name, runs.layer, runs.first);
    strategy.folders.front().names = {"Report.TXT", "notes.txt", "Other.Txt"};
    const std::size_t calls = runRealInterleaving(trees.base(), strategy, {}).calls.size();
    Tally tally;
    for (std::size_t lead = 0; lead <= calls; ++lead) {
        for (const std::size_t stride : {1, 2, 3}) {
            const RealOutcome outcome =
                runTwoRuns(trees.base(), strategy, {runs.first, runs.second, lead, stride});
            ++tally.interleavings;
            if (outcome.problems.empty())
                continue;
            ++tally.failing;
            if (tally.examples.size() < 3) {
                std::string text = std::string(runs.name) + " | lead " + std::to_string(lead)
                                   + ", turns of " + std::to_string(stride);
                for (const std::string &problem : outcome.problems)
                    text += "\n    " + problem;
                tally.examples.push_back(text);
            }
        }
    }
    if (reporting())
        std::printf("# two runs %s: %d of %d interleavings fail (%zu calls alone)\n", runs.name,
                    tally.failing, tally.interleavings, calls);
    std::string examples;
    for (const std::string &example : tally.examples)
        examples += "\n  " + example;
    EXPECT_EQ(tally.failing, 0) << "of " << tally.interleavings << examples;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TwoRunsCallByCall,
    ::testing::Values(
        TwoRunCase{"lower_and_upper", RealLayer::System, CaseMode::Lower, CaseMode::Upper},
        TwoRunCase{"lower_twice", RealLayer::System, CaseMode::Lower, CaseMode::Lower},
        TwoRunCase{"by_link_lower_and_upper", RealLayer::NoFlag, CaseMode::Lower, CaseMode::Upper},
        TwoRunCase{"by_link_upper_twice", RealLayer::NoFlag, CaseMode::Upper, CaseMode::Upper}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
