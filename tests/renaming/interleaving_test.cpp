// SPDX-License-Identifier: MIT
// Every strategy under every interleaving of another program's one or two ordinary actions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "interleaving.h"

namespace vastrel::fake {
namespace {

// Interleavings known to fail on this code: a row names the strategy and the action
// ("no_replace_lower | save_old"), or the first of two ("… | save_old + ..."), or the strategy
// alone for the run with no action; VASTREL_INTERLEAVING_REPORT=1 prints such rows.
//
// Every row is the one exposure left: where a volume moves an open target aside (exfat-fuse), an
// entry another program holds open under exactly the spelling asked for, while it is stored in
// another, goes aside at the rename that gives it that spelling, and is gone at that program's
// last close. Every way to give the entry that spelling ends with a rename onto it, and the volume
// has neither the no-replace flag nor links, so closing it means giving up its case changes; the
// line says where the file may be. An entry held under its stored spelling, or needing no change,
// is never at risk (no step is made for it).
const std::map<std::string, int> &expectedFailures()
{
    static const std::map<std::string, int> known{
        {"in_place_lower | create_wanted + ...", 91},
        {"in_place_lower | save_old + ...", 95},
        {"in_place_lower | save_old_then_next + ...", 95},
        {"in_place_lower | back + ...", 91},
        {"in_place_lower | respell + ...", 91},
        {"in_place_lower | run_upper + ...", 91},
        {"in_place_lower | run_lower + ...", 45},
        {"in_place_lower | folder_replaced + ...", 25},
        {"in_place_lower | folder_back + ...", 91},
        {"in_place_lower | hold_wanted", 13},
        {"in_place_lower | hold_wanted + ...", 1564},
        {"in_place_lower | hold_old + ...", 91},
        {"in_place_upper | create_wanted + ...", 91},
        {"in_place_upper | save_old + ...", 95},
        {"in_place_upper | save_old_then_next + ...", 95},
        {"in_place_upper | back + ...", 91},
        {"in_place_upper | respell + ...", 91},
        {"in_place_upper | run_upper + ...", 45},
        {"in_place_upper | run_lower + ...", 91},
        {"in_place_upper | folder_replaced + ...", 25},
        {"in_place_upper | folder_back + ...", 91},
        {"in_place_upper | hold_wanted", 13},
        {"in_place_upper | hold_wanted + ...", 1564},
        {"in_place_upper | hold_old + ...", 91},
        {"in_place_no_change | respell + ...", 92},
        {"in_place_no_change | run_upper + ...", 92},
        {"in_place_no_change | hold_wanted + ...", 20},
        {"in_place_no_change | hold_old + ...", 20},
        {"files_across_folding_folders | create_wanted + ...", 496},
        {"files_across_folding_folders | save_old + ...", 496},
        {"files_across_folding_folders | save_old_then_next + ...", 496},
        {"files_across_folding_folders | back + ...", 496},
        {"files_across_folding_folders | respell + ...", 496},
        {"files_across_folding_folders | run_upper + ...", 496},
        {"files_across_folding_folders | run_lower + ...", 496},
        {"files_across_folding_folders | folder_replaced + ...", 829},
        {"files_across_folding_folders | folder_back + ...", 496},
        {"files_across_folding_folders | hold_wanted", 31},
        {"files_across_folding_folders | hold_wanted + ...", 5608},
        {"files_across_folding_folders | hold_old + ...", 496},
        {"files_in_one_folding_folder | create_wanted + ...", 153},
        {"files_in_one_folding_folder | save_old + ...", 153},
        {"files_in_one_folding_folder | save_old_then_next + ...", 153},
        {"files_in_one_folding_folder | back + ...", 153},
        {"files_in_one_folding_folder | respell + ...", 153},
        {"files_in_one_folding_folder | run_upper + ...", 153},
        {"files_in_one_folding_folder | run_lower + ...", 153},
        {"files_in_one_folding_folder | folder_replaced + ...", 318},
        {"files_in_one_folding_folder | folder_back + ...", 153},
        {"files_in_one_folding_folder | hold_wanted", 17},
        {"files_in_one_folding_folder | hold_wanted + ...", 1884},
        {"files_in_one_folding_folder | hold_old + ...", 153},
    };
    return known;
}

// One strategy and the first action of each interleaving: the action alone at every call, and
// then with every second action at that call or any later one.
class EveryInterleaving : public ::testing::TestWithParam<std::tuple<Strategy, Act>> {};

TEST_P(EveryInterleaving, LosesNothingAndNoLineLies)
{
    const auto &[strategy, act] = GetParam();
    const std::string name = strategy.name;
    Tally tally = explore(strategy, act);
    std::vector<std::string> ownCells{name + " | " + actName(act),
                                      name + " | " + actName(act) + " + ..."};
    if (act == AllActs[0])
        ownCells.push_back(name);

    // VASTREL_INTERLEAVING_REPORT=1 prints the tally: the counts below, and what they show.
    const bool report = std::getenv("VASTREL_INTERLEAVING_REPORT") != nullptr;
    int failing = 0;
    for (const std::string &cell : ownCells) {
        const int count = tally.failingIn(cell);
        failing += count;
        const auto known = expectedFailures().find(cell);
        const int expected = known == expectedFailures().end() ? 0 : known->second;
        if (report && count > 0)
            std::printf("        {\"%s\", %d},\n", cell.c_str(), count);
        if (count == expected)
            continue;
        std::string examples;
        for (const std::string &example : tally.examples[cell])
            examples += "\n  " + example;
        ADD_FAILURE() << cell << ": " << count << " interleavings fail, " << expected << " expected"
                      << examples;
    }
    if (report)
        printTally(std::string(strategy.name) + " | " + actName(act), failing, tally);
}

INSTANTIATE_TEST_SUITE_P(Strategies, EveryInterleaving,
                         ::testing::Combine(::testing::ValuesIn(strategies()),
                                            ::testing::ValuesIn(AllActs)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_"
                                    + actName(std::get<1>(info.param));
                         });

// Where the volume takes the no-replace rename and respects case, a listed file after the first
// of its folder is looked at and renamed by its path alone: two calls.
TEST(FilesByPath, TwoCallsForEachFileAfterTheFirstOfItsFolder)
{
    const Outcome outcome =
        Interleaving(individualFiles("files_in_one_folder", Ext4, InOneFolder), {}).run();
    EXPECT_TRUE(outcome.problems.empty());
    ASSERT_GE(outcome.calls.size(), 2U);
    const std::vector<std::string> last(outcome.calls.end() - 2, outcome.calls.end());
    EXPECT_EQ(last, (std::vector<std::string>{
                        "lstat /v/a/Other.TXT",
                        "renameat2 NOREPLACE by path /v/a/Other.TXT -> /v/a/other.txt"}));
    // The first file of the folder went through the held folder, which showed the no-replace
    // rename working there.
    EXPECT_NE(std::find(outcome.calls.begin(), outcome.calls.end(),
                        "renameat2 NOREPLACE Report.TXT -> report.txt"),
              outcome.calls.end());
}

// Known-bad: the one-step respell of a folding folder made by path. Once the folder is replaced
// by one that respects case, the plain rename replaces the file holding the wanted name; the
// explorer must catch that, and the real mover must not do it.
TEST(FilesByPath, RespellByPathInAReplacedFolderIsCaught)
{
    Strategy strategy = individualFiles("respell_by_path", ExfatFuse, InOneFolder);
    for (const bool byPath : {true, false}) {
        strategy.followsPath = byPath;
        const std::size_t calls = Interleaving(strategy, {}).run().calls.size();
        int failing = 0;
        for (std::size_t at = 0; at < calls; ++at)
            failing +=
                !Interleaving(strategy, {{at, Act::FolderRespectingCase}}).run().problems.empty();
        if (byPath)
            EXPECT_GT(failing, 0) << "the respell by path was not caught";
        else
            EXPECT_EQ(failing, 0);
    }
}

} // namespace
} // namespace vastrel::fake
