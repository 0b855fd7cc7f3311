// SPDX-License-Identifier: MIT
// Two runs of the tool over one folder of the fake volume, their calls taken in turns (not one
// whole run between two calls of the other): nothing lost, no line of either lies, nothing of the
// tool's kind left unnamed, and every entry ends in the case one of the runs asked for.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "interleaving.h"
#include "turns.h"

namespace vastrel::fake {
namespace {

// One case of the suite: a volume behaviour plus the case each of the two runs asks for. `name` is
// printed in failure reports and becomes the test's name suffix, so it must be unique and hold
// only letters, digits and underscores.
struct TwoRuns {
    const char *name;
    Behaviour behaviour;
    CaseMode first;
    CaseMode second;
};

// GoogleTest finds this by argument-dependent lookup; without it, a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const TwoRuns &runs, std::ostream *out) { *out << runs.name; }

// The names differ by more than case, so no two of them fold to the same target. "notes.txt" is
// already lower case, which leaves a lower-case run nothing to change there while an upper-case
// run still has work.
const std::vector<std::string> Names{"Report.TXT", "notes.txt", "Other.Txt"};

struct Outcome2 {
    std::size_t calls = 0;
    std::vector<std::string> problems;
};

// Plays one interleaving on a fresh volume, then gathers what both watches and the volume itself
// recorded. Each file's content is its original path, so a file can still be recognised after its
// name has changed.
Outcome2 runTwo(const TwoRuns &runs, std::size_t lead, std::size_t stride)
{
    Volume volume;
    Volume::Dir &dir = volume.dirs.at(volume.makeDir("/v/d/", runs.behaviour));
    for (const std::string &name : Names)
        volume.create(dir, name, "/v/d/" + name, ByProgram);
    Outcome2 outcome;
    testing::Turns turns(lead, stride);
    Services services[2] = {Services(volume, "77"), Services(volume, "78")};
    std::vector<std::string> problems[2];
    RunWatch watches[2] = {RunWatch(volume, services[0], problems[0]),
                           RunWatch(volume, services[1], problems[1])};
    for (int run = 0; run < 2; ++run) {
        // `run` is captured by value because the hook is called after this loop has ended.
        services[run].beforeCall = [&, run](const std::string &call) {
            // Once this returns, the run holds the turn until its next call or its end, so the
            // counter, the volume and both watches are touched by one thread at a time without a
            // lock here.
            turns.before(run);
            ++outcome.calls;
            for (RunWatch &watch : watches)
                watch.mark();
            watches[run].listing(call);
        };
    }
    const CaseMode modes[2] = {runs.first, runs.second};
    const auto runOne = [&](int run) {
        RenameRun({RenameMode::Directory, modes[run], "/v/d", {}, PathStyle::Posix}, services[run],
                  [&](const Attempt &attempt) { watches[run].attempt(attempt); });
        // Hands the turn over for good; without it the other run would wait forever in its next
        // `before`.
        turns.finished(run);
    };
    // Must start before run 0 does: with `lead` 0 the first turn belongs to run 1, and run 0
    // blocks in its first call until then.
    std::thread second(runOne, 1);
    runOne(0);
    second.join();

    std::vector<std::string> &all = outcome.problems;
    for (const std::vector<std::string> &some : problems)
        all.insert(all.end(), some.begin(), some.end());
    volume.releaseAll();
    for (const Loss &loss : volume.losses)
        all.push_back("\"" + loss.content + "\" lost by run " + loss.by + "'s " + loss.how);
    for (const std::string &damage : volume.damaged)
        all.push_back("run " + damage);
    for (const std::string &step : volume.forbidden)
        all.push_back("run " + step);
    // A leftover is accepted when a line of either run names it, whichever run made it.
    std::set<std::string> leftAs;
    for (const RunWatch &watch : watches)
        leftAs.insert(watch.leftAs.begin(), watch.leftAs.end());
    for (const auto &[id, folder] : volume.dirs) {
        for (const Link &link : folder.links) {
            if (toolKind(link.name) && !leftAs.count(link.name))
                all.push_back("left behind with no line naming it: " + link.name);
            if (volume.files.at(link.inode).links > 1)
                all.push_back("two names for one file: " + link.name);
        }
    }
    const Volume::State end = volume.state();
    for (const std::string &name : Names) {
        bool found = false;
        for (const CaseMode mode : modes) {
            const auto inode = volume.lookup(end, "/v/d/", ApplyCase(name, mode), true);
            // The content must match too, so another file sitting under the wanted name does not
            // count. For "Report.TXT" with lower and upper runs, either spelling will do.
            found = found || (inode && volume.files.at(*inode).content == "/v/d/" + name);
        }
        if (!found)
            all.push_back("/v/d/" + name + " ends in neither run's case");
    }
    return outcome;
}

class TwoRunsCallByCall : public ::testing::TestWithParam<TwoRuns> {};

// The first run's first calls alone, for every count of them, then turns of one, two or three
// calls each.
TEST_P(TwoRunsCallByCall, LoseNothingAndNoLineLies)
{
    const TwoRuns &runs = GetParam();
    const std::size_t calls = runTwo(runs, 1000, 1).calls; // the first whole, then the second
    int interleavings = 0;
    int failing = 0;
    std::string examples;
    // `calls` counts both runs, so the highest leads exceed what the first run makes alone; it
    // then ends early and `finished` passes the turn on. With 20 calls this gives 21 leads and 63
    // interleavings.
    for (std::size_t lead = 0; lead <= calls; ++lead) {
        for (const std::size_t stride : {1, 2, 3}) {
            const Outcome2 outcome = runTwo(runs, lead, stride);
            ++interleavings;
            if (outcome.problems.empty())
                continue;
            // Every failure is counted, but only the first three are described, to keep the
            // message readable.
            if (++failing > 3)
                continue;
            examples += std::string("\n  ") + runs.name + " | lead " + std::to_string(lead)
                        + ", turns of " + std::to_string(stride);
            for (const std::string &problem : outcome.problems)
                examples += "\n    " + problem;
        }
    }
    // Setting the variable to any value prints the tally, even when nothing fails.
    if (std::getenv("VASTREL_INTERLEAVING_REPORT") != nullptr)
        std::printf("# two runs %s: %d of %d interleavings fail\n", runs.name, failing,
                    interleavings);
    EXPECT_EQ(failing, 0) << "of " << interleavings << examples;
}

// Each behaviour is tried with two runs that want opposite cases and with two that want the same
// one.
INSTANTIATE_TEST_SUITE_P(
    Volumes, TwoRunsCallByCall,
    ::testing::Values(TwoRuns{"no_replace_lower_upper", Ext4, CaseMode::Lower, CaseMode::Upper},
                      TwoRuns{"no_replace_lower_twice", Ext4, CaseMode::Lower, CaseMode::Lower},
                      TwoRuns{"link_lower_upper", NoFlag, CaseMode::Lower, CaseMode::Upper},
                      TwoRuns{"link_upper_twice", NoFlag, CaseMode::Upper, CaseMode::Upper},
                      TwoRuns{"in_place_lower_upper", ExfatFuse, CaseMode::Lower, CaseMode::Upper},
                      TwoRuns{"in_place_lower_twice", ExfatFuse, CaseMode::Lower, CaseMode::Lower},
                      TwoRuns{"two_steps_lower_upper", LinuxFat, CaseMode::Lower, CaseMode::Upper},
                      TwoRuns{"two_steps_upper_twice", LinuxFat, CaseMode::Upper, CaseMode::Upper}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace vastrel::fake
