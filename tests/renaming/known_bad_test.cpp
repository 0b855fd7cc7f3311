// SPDX-License-Identifier: MIT
// The explorer proves itself: a mover or layer with one fault put back (VASTREL_KNOWN_BAD names
// it, see CMakeLists.txt) runs through the interleavings of the strategies the fault is in, and
// fails where the sound code passes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "interleaving.h"

namespace vastrel::fake {
namespace {

// Looks up the one fault named by the VASTREL_KNOWN_BAD macro in a table, then runs each strategy
// listed in its row through explore and judge for every act in AllActs. The differences those
// verdicts report are gathered into one list, and the test passes only if that list is not empty.
// The macro supplies both the test's name and the lookup key, so a row's name must match the
// macro's text exactly, as its strategy names must match those of strategies().
struct KnownBad {
    const char *name;
    std::vector<std::string> strategies; // of strategies(), by name
    // A row that leaves this out gets false, and the test writes that value over the strategy's
    // own setting too.
    bool followsPath = false;            // the fake's held directories are their paths
};

const std::vector<std::string> LinkStrategies{"link_lower", "link_upper"};
const std::vector<std::string> NoReplaceStrategies{"no_replace_lower", "no_replace_upper"};

const std::vector<KnownBad> &catalogue()
{
    // Built once, so the begin() and end() taken from separate calls belong to the same vector.
    static const std::vector<KnownBad> all{
        {.name = "follows_path",
         .strategies = {"files_in_one_folding_folder", "files_across_folding_folders"},
         .followsPath = true},
        {.name = "unlinks_old_name", .strategies = LinkStrategies},
        {.name = "read_back_as_proof", .strategies = NoReplaceStrategies},
        {.name = "held_folder_unchecked",
         .strategies = {"files_in_one_folder", "files_across_folders",
                        "files_in_one_folding_folder", "files_across_folding_folders"}},
        {.name = "looks_then_renames", .strategies = NoReplaceStrategies},
        {.name = "refused_link_taken", .strategies = LinkStrategies},
        {.name = "probe_reused",
         .strategies = {"files_across_kinds_folding_first", "files_across_kinds_respecting_first"}},
        {.name = "twin_check_skipped", .strategies = {"twins_in_folding_folder"}},
        {.name = "constant_token", .strategies = LinkStrategies},
        {.name = "unlink_error_ignored", .strategies = LinkStrategies},
        {.name = "back_unlink_error_ignored", .strategies = LinkStrategies},
    };
    return all;
}

// Two steps are needed because # does not expand its argument: with the macro set to probe_reused,
// VASTREL_NAME yields "probe_reused", while VASTREL_TEXT alone would yield "VASTREL_KNOWN_BAD".
#define VASTREL_TEXT(name) #name
#define VASTREL_NAME(name) VASTREL_TEXT(name)

TEST(KnownBad, VASTREL_KNOWN_BAD)
{
    const std::string name = VASTREL_NAME(VASTREL_KNOWN_BAD);
    const auto bad = std::find_if(catalogue().begin(), catalogue().end(),
                                  [&](const KnownBad &row) { return row.name == name; });
    // ASSERT leaves the test here, before the end iterator could be dereferenced below.
    ASSERT_NE(bad, catalogue().end()) << "the catalogue has no row for " << name;
    int beyondKnown = 0, interleavings = 0;
    std::vector<std::string> differences;
    for (const std::string &strategyName : bad->strategies) {
        const auto found =
            std::find_if(strategies().begin(), strategies().end(),
                         [&](const Strategy &strategy) { return strategy.name == strategyName; });
        ASSERT_NE(found, strategies().end()) << "no strategy " << strategyName;
        // A copy, so that setting followsPath leaves the shared list of strategies as it was.
        Strategy strategy = *found;
        strategy.followsPath = bad->followsPath;
        for (const Act act : AllActs) {
            const Verdict verdict = judge(strategy, act, explore(strategy, act), false);
            beyondKnown += verdict.beyondKnown;
            interleavings += verdict.interleavings;
            // Only this list decides the result; the two sums serve the optional report.
            differences.insert(differences.end(), verdict.differences.begin(),
                               verdict.differences.end());
        }
    }
    if (std::getenv("VASTREL_INTERLEAVING_REPORT"))
        std::printf("# known-bad %s: %d of %d interleavings fail beyond the known ones, %zu cells "
                    "differ\n",
                    name.c_str(), beyondKnown, interleavings, differences.size());
    // EXPECT lets the test run on after a failure, so front() below needs its own check for an
    // empty list.
    EXPECT_FALSE(differences.empty()) << "the known-bad " << name << " passes the explorer";
    // One failing interleaving, to read what the explorer saw.
    if (!differences.empty())
        std::printf("%s\n", differences.front().c_str());
}

} // namespace
} // namespace vastrel::fake
