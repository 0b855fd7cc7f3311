// SPDX-License-Identifier: MIT
// NTFS through Debian's FUSE drivers, which have no no-replace rename: ./dev test mounts one image
// with ntfs-3g (respects case) as VASTREL_NTFS_DIR and one with lowntfs-3g -o ignore_case (folds
// case and lists every name in lower case) as VASTREL_NTFS_NOCASE_DIR.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "renaming/case_mover.h"
#include "run_checks.h"
#include "save_race.h"
#include "temp_dir.h"

namespace vastrel {
namespace {

using testing::failedLines;
using testing::runDirectory;
using testing::runFiles;
using testing::RunLog;
using testing::sorted;
using testing::TempDir;

// A directory of its own on the volume a variable names, or a skip that says why.
class NtfsVolume : public ::testing::Test {
protected:
    void open(const char *variable)
    {
        const char *root = std::getenv(variable);
        if (!root || !*root || !std::filesystem::is_directory(testing::pathFrom(root)))
            GTEST_SKIP() << "no test environment: " << variable
                         << " names no mounted NTFS volume (./dev test mounts one)";
        dir_ = std::make_unique<TempDir>(testing::pathFrom(root), "ntfs");
    }
    const TempDir &dir() const { return *dir_; }
    std::string arrow(const std::string &from, const std::string &to) const
    {
        return dir().prefix() + from + " >> " + dir().prefix() + to;
    }
    void TearDown() override { dir_.reset(); }

    // The atomic saver's race: every save exists afterwards and no line that reads as done lies.
    void raceAtomicSaves(testing::NameCache cache)
    {
        EXPECT_TRUE(testing::lostNothing(
            testing::raceAtomicSaves(dir().path(), systemFileServices(), 12, 30, cache)));
    }

private:
    std::unique_ptr<TempDir> dir_;
};

class Ntfs3g : public NtfsVolume {
protected:
    void SetUp() override { open("VASTREL_NTFS_DIR"); }
};

class LowNtfs3gIgnoringCase : public NtfsVolume {
protected:
    void SetUp() override { open("VASTREL_NTFS_NOCASE_DIR"); }
};

TEST_F(Ntfs3g, UpperThenLowerThroughALink)
{
    dir().write("a.txt", "alpha");
    dir().write("Mixed.Case", "mixed");
    dir().write("café.txt", "cafe");
    dir().write("twin", "lower");
    dir().write("TWIN", "upper");
    ASSERT_EQ(dir().names().size(), 5u) << "ntfs-3g respects case";

    const RunLog upper = runDirectory(dir().text(), CaseMode::Upper);
    EXPECT_EQ(failedLines(upper.lines), 1u) << "only the twin to change is refused";
    EXPECT_EQ(dir().names(), sorted({"A.TXT", "MIXED.CASE", "CAFé.TXT", "TWIN", "twin"}));
    const RunLog lower = runDirectory(dir().text(), CaseMode::Lower);
    EXPECT_EQ(dir().names(), sorted({"a.txt", "mixed.case", "café.txt", "TWIN", "twin"}));
    EXPECT_EQ(dir().read("a.txt"), "alpha");
    EXPECT_EQ(dir().read("café.txt"), "cafe");
    EXPECT_EQ(dir().read("TWIN"), "upper");
    EXPECT_EQ(dir().read("twin"), "lower");
}

TEST_F(Ntfs3g, AtomicSavesOfTheOldNamesLoseNothing)
{
    raceAtomicSaves(testing::NameCache::Coherent);
}

// Another run's probe and temporary are left alone and get no line.
TEST_F(Ntfs3g, NamesOfTheProgramsOwnKindAreLeftAlone)
{
    dir().write(".vastrel-Probe-12-0123abcd", "");
    dir().write("report.txt.vastrel-12-89abcdef01234567", "kept");
    dir().write("plain.txt", "p");
    const RunLog upper = runDirectory(dir().text(), CaseMode::Upper);
    EXPECT_EQ(upper.lines, std::vector<std::string>{arrow("plain.txt", "PLAIN.TXT")});
    EXPECT_EQ(dir().names(), sorted({".vastrel-Probe-12-0123abcd",
                                     "report.txt.vastrel-12-89abcdef01234567", "PLAIN.TXT"}));
}

// The listing shows every name in lower case, and the volume folds case unseen by the system: no
// step can change a name's case safely there. Every change is refused with its reason, a name with
// bytes beyond ASCII for its hidden stored spelling first, and every name keeps its content.
TEST_F(LowNtfs3gIgnoringCase, EveryCaseChangeIsRefusedWithItsReason)
{
    dir().write("Report.Txt", "report");
    dir().write("École.txt", "ecole");
    const RunLog upper = runDirectory(dir().text(), CaseMode::Upper);
    ASSERT_EQ(upper.lines.size(), 2u);
    EXPECT_EQ(
        sorted(upper.lines),
        sorted({arrow("report.txt", "REPORT.TXT") + " (failed: " + NoSafeRenameReason + ")",
                arrow("école.txt", "éCOLE.TXT") + " (failed: " + HiddenSpellingReason + ")"}));
    // Typed as stored: É is no ASCII letter, and still no change of case can be made safely.
    const RunLog files =
        runFiles({dir().prefix() + "École.txt", dir().prefix() + "Report.Txt"}, CaseMode::Lower);
    EXPECT_EQ(files.lines,
              (std::vector<std::string>{
                  arrow("École.txt", "École.txt") + " (failed: " + HiddenSpellingReason + ")",
                  arrow("Report.Txt", "report.txt") + " (failed: " + NoSafeRenameReason + ")"}));
    EXPECT_EQ(dir().read("Report.Txt"), "report");
    EXPECT_EQ(dir().read("École.txt"), "ecole");
    EXPECT_EQ(dir().names(), sorted({"report.txt", "école.txt"})) << "as listed: nothing added";
}

// A save racing the run, where the system's name cache and the volume can disagree on what a
// spelling reaches (see case_mover.h): no save is lost and no line reads as done falsely.
TEST_F(LowNtfs3gIgnoringCase, AtomicSavesOfTheOldNamesLoseNothing)
{
    raceAtomicSaves(testing::NameCache::FoldsBehindIt);
}

} // namespace
} // namespace vastrel
