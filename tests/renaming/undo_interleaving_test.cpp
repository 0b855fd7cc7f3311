// SPDX-License-Identifier: MIT
// The undo under every interleaving of another program's one or two ordinary actions, over the
// in-memory volume: the run is made undisturbed, then its undo is stopped before every call.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "interleaving.h"

namespace vastrel::fake {
namespace {

Strategy undoOf(Strategy strategy, const char *name)
{
    strategy.name = name;
    strategy.undo = true;
    return strategy;
}

const std::vector<std::string> Report{"Report.TXT", "notes.txt"};

// Each kind of step the mover combines, on the kind of volume that calls for it.
const std::vector<Strategy> &undoStrategies()
{
    static const std::vector<Strategy> all{
        undoOf(overFolder("", Ext4, CaseMode::Lower, Report, "Report.TXT"),
               "undo_no_replace_lower"),
        undoOf(overFolder("", Ext4, CaseMode::Upper, Report, "Report.TXT"),
               "undo_no_replace_upper"),
        undoOf(overFolder("", ExfatFuse, CaseMode::Lower, Report, "Report.TXT"),
               "undo_in_place_lower"),
        undoOf(overFolder("", ExfatFuse, CaseMode::Upper, Report, "Report.TXT"),
               "undo_in_place_upper"),
        undoOf(overFolder("", LinuxFat, CaseMode::Lower, Report, "Report.TXT"),
               "undo_two_steps_lower"),
        undoOf(overFolder("", LinuxFat, CaseMode::Upper, Report, "Report.TXT"),
               "undo_two_steps_upper"),
        undoOf(overFolder("", NoFlag, CaseMode::Lower, Report, "Report.TXT"), "undo_link_lower"),
        undoOf(overFolder("", NoFlag, CaseMode::Upper, Report, "Report.TXT"), "undo_link_upper"),
        undoOf(individualFiles("", Ext4, AcrossFolders), "undo_files_across_folders"),
        undoOf(individualFiles("", ExfatFuse, AcrossFolders), "undo_files_across_folding_folders")};
    return all;
}

// Interleavings known to fail on this code, by strategy and first act (alone or with any second),
// as VASTREL_INTERLEAVING_REPORT=1 prints them.
//
// Every row is the run's one exposure, met by the undo's same moves: on exfat-fuse an entry
// another program holds open under exactly the spelling the undo gives back, while it is stored
// in another, goes aside at the rename onto that spelling and is gone at that program's last
// close; the volume has neither the no-replace flag nor links, and the line says where the file
// may be.
const std::map<std::string, int> &undoExpectedFailures()
{
    static const std::map<std::string, int> known{
        {"undo_in_place_lower | create_wanted", 78},
        {"undo_in_place_lower | save_old", 78},
        {"undo_in_place_lower | save_old_then_next", 78},
        {"undo_in_place_lower | back", 78},
        {"undo_in_place_lower | respell", 45},
        {"undo_in_place_lower | run_upper", 45},
        {"undo_in_place_lower | run_lower", 78},
        {"undo_in_place_lower | folder_back", 78},
        {"undo_in_place_lower | hold_wanted", 1530},
        {"undo_in_place_lower | hold_old", 78},
        {"undo_in_place_lower | leftover", 78},
        {"undo_in_place_lower | failing_step", 20},
        {"undo_in_place_lower | linked_by_other", 78},
        {"undo_in_place_lower | folder_in_place", 78},
        {"undo_in_place_upper | create_wanted", 91},
        {"undo_in_place_upper | save_old", 91},
        {"undo_in_place_upper | save_old_then_next", 91},
        {"undo_in_place_upper | back", 91},
        {"undo_in_place_upper | respell", 55},
        {"undo_in_place_upper | run_upper", 91},
        {"undo_in_place_upper | run_lower", 55},
        {"undo_in_place_upper | folder_back", 91},
        {"undo_in_place_upper | hold_wanted", 1771},
        {"undo_in_place_upper | hold_old", 91},
        {"undo_in_place_upper | leftover", 91},
        {"undo_in_place_upper | failing_step", 28},
        {"undo_in_place_upper | linked_by_other", 91},
        {"undo_in_place_upper | folder_in_place", 91},
        {"undo_files_across_folding_folders | create_wanted", 78},
        {"undo_files_across_folding_folders | save_old", 78},
        {"undo_files_across_folding_folders | save_old_then_next", 78},
        {"undo_files_across_folding_folders | back", 78},
        {"undo_files_across_folding_folders | respell", 45},
        {"undo_files_across_folding_folders | run_upper", 45},
        {"undo_files_across_folding_folders | run_lower", 78},
        {"undo_files_across_folding_folders | folder_back", 78},
        {"undo_files_across_folding_folders | hold_wanted", 4650},
        {"undo_files_across_folding_folders | hold_old", 325},
        {"undo_files_across_folding_folders | leftover", 78},
        {"undo_files_across_folding_folders | failing_step", 20},
        {"undo_files_across_folding_folders | linked_by_other", 78},
        {"undo_files_across_folding_folders | folder_in_place", 78},
    };
    return known;
}

class EveryUndoInterleaving : public ::testing::TestWithParam<std::tuple<Strategy, Act>> {};

// Nothing lost, no line lies, and every entry nobody else touched gets its old name back with a
// success line: an undo that does nothing fails the interleaving without an act.
TEST_P(EveryUndoInterleaving, LosesNothingNoLineLiesAndGivesOldNamesBack)
{
    const auto &[strategy, act] = GetParam();
    const Tally tally = explore(strategy, act);
    int failing = 0;
    for (const auto &[cell, count] : tally.failing)
        failing += count;
    const std::string cell = std::string(strategy.name) + " | " + actName(act);
    const auto known = undoExpectedFailures().find(cell);
    const int expected = known == undoExpectedFailures().end() ? 0 : known->second;
    if (std::getenv("VASTREL_INTERLEAVING_REPORT") != nullptr) {
        if (failing > 0)
            std::printf("        {\"%s\", %d},\n", cell.c_str(), failing);
        std::printf("# %s: %d of %d interleavings fail\n", cell.c_str(), failing,
                    tally.interleavings);
        for (const auto &[kind, count] : tally.kinds)
            std::printf("#   %s: %d\n", kind.c_str(), count);
    }
    std::string examples;
    for (const auto &[name, some] : tally.examples) {
        for (const std::string &example : some)
            examples += "\n  " + example;
    }
    EXPECT_EQ(failing, expected) << "of " << tally.interleavings << examples;
}

INSTANTIATE_TEST_SUITE_P(Strategies, EveryUndoInterleaving,
                         ::testing::Combine(::testing::ValuesIn(undoStrategies()),
                                            ::testing::ValuesIn(AllActs)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_"
                                    + actName(std::get<1>(info.param));
                         });

} // namespace
} // namespace vastrel::fake
