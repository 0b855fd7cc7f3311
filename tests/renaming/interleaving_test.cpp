// SPDX-License-Identifier: MIT
// Every strategy under every interleaving of another program's one or two ordinary actions.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "interleaving.h"

namespace vastrel::fake {
namespace {

// One strategy and the first action of each interleaving: the action alone at every call, and
// then with every second action at that call or any later one.
class EveryInterleaving : public ::testing::TestWithParam<std::tuple<Strategy, Act>> {};

TEST_P(EveryInterleaving, LosesNothingAndNoLineLies)
{
    const auto &[strategy, act] = GetParam();
    const std::string name = strategy.name;
    const Verdict verdict = judge(strategy, act, explore(strategy, act));
    for (const std::string &difference : verdict.differences)
        ADD_FAILURE() << difference;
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
