// A real volume that ignores case: ./dev test mounts an exFAT image and names it in
// VASTREL_EXFAT_DIR. Case-only renames must change the spelling the directory lists.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "temp_dir.h"

namespace vastrel {
namespace {

using testing::byteWidth;
using testing::runDirectory;
using testing::sorted;
using testing::TempDir;

class ExfatVolume : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *root = std::getenv("VASTREL_EXFAT_DIR");
        if (!root || !*root || !std::filesystem::is_directory(testing::pathFrom(root)))
            GTEST_SKIP() << "VASTREL_EXFAT_DIR names no mounted exFAT volume (./dev test mounts one)";
        outer_ = std::make_unique<TempDir>(testing::pathFrom(root), "exfat");
        // One level down, so ".." is a plain folder rather than the volume's root (which a
        // Windows layer reports as a mount point, a flag that gets it renamed like a file).
        dir_ = std::make_unique<TempDir>(outer_->path(), "case");
        dir_->write("probe", "");
        const bool ignoresCase = std::filesystem::exists(dir_->at("PROBE"));
        std::filesystem::remove(dir_->at("probe"));
        if (!ignoresCase)
            GTEST_SKIP() << "VASTREL_EXFAT_DIR (" << root << ") does not ignore case: not mounted?";
    }
    void TearDown() override
    {
        dir_.reset();
        outer_.reset();
    }
    const TempDir &dir() const { return *dir_; }
    std::string arrow(const std::string &from, const std::string &to) const
    {
        return dir().prefix() + from + " >> " + dir().prefix() + to;
    }

private:
    std::unique_ptr<TempDir> outer_;
    std::unique_ptr<TempDir> dir_;
};

TEST_F(ExfatVolume, UpperThenLowerChangeEverySpelling)
{
    dir().write("a.txt", "alpha");
    dir().write("B.TXT", "bravo");
    dir().write("café.txt", "cafe");
    dir().write("Mixed.Case", "mixed");
    dir().makeDir("sub");
    dir().write("sub/Inner.txt", "inner");
    dir().makeDir(".cache");
    dir().write(".cache/blob", "blob");

    const RenameRunResult upper = runDirectory(dir().text(), CaseMode::Upper);
    EXPECT_EQ(sorted(upper.lines),
              sorted({arrow("a.txt", "A.TXT"), arrow("B.TXT", "B.TXT"), arrow("café.txt", "CAFé.TXT"),
                      arrow("Mixed.Case", "MIXED.CASE"), arrow(".cache", ".CACHE")}));
    EXPECT_EQ(dir().names(),
              (std::vector<std::string>{".CACHE", "A.TXT", "B.TXT", "CAFé.TXT", "MIXED.CASE", "sub"}));

    const RenameRunResult lower = runDirectory(dir().text(), CaseMode::Lower);
    EXPECT_EQ(sorted(lower.lines),
              sorted({arrow("A.TXT", "a.txt"), arrow("B.TXT", "b.txt"), arrow("CAFé.TXT", "café.txt"),
                      arrow("MIXED.CASE", "mixed.case"), arrow(".CACHE", ".cache")}));
    EXPECT_EQ(dir().names(),
              (std::vector<std::string>{".cache", "a.txt", "b.txt", "café.txt", "mixed.case", "sub"}));

    EXPECT_EQ(dir().read("a.txt"), "alpha");
    EXPECT_EQ(dir().read("b.txt"), "bravo");
    EXPECT_EQ(dir().read("café.txt"), "cafe");
    EXPECT_EQ(dir().read("mixed.case"), "mixed");
    EXPECT_EQ(dir().names("sub"), std::vector<std::string>{"Inner.txt"});
    EXPECT_EQ(dir().names(".cache"), std::vector<std::string>{"blob"});
    EXPECT_EQ(dir().read(".cache/blob"), "blob");
}

TEST_F(ExfatVolume, SameFileListedTwiceIsFoundThroughTheOldSpelling)
{
    dir().write("twice.txt", "t");
    const std::string listed = dir().prefix() + "twice.txt";
    const std::string line = listed + " >> " + dir().prefix() + "TWICE.TXT";
    const RenameRunResult result =
        RenameRun(RenameMode::IndividualFiles, CaseMode::Upper, "", {listed, listed}, 0,
                  SystemFileServices(), byteWidth);
    EXPECT_EQ(result.lines, (std::vector<std::string>{line, line}));
    EXPECT_EQ(dir().names(), std::vector<std::string>{"TWICE.TXT"});
    EXPECT_EQ(dir().read("TWICE.TXT"), "t");
}

TEST_F(ExfatVolume, MoveOntoAnotherEntryFailsAndKeepsBoth)
{
    dir().write("one.txt", "1");
    dir().write("two.txt", "2");
    const MoveOutcome outcome =
        testing::movePath(dir().prefix() + "one.txt", dir().prefix() + "TWO.TXT");
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.reason.empty());
    EXPECT_EQ(dir().names(), (std::vector<std::string>{"one.txt", "two.txt"}));
    EXPECT_EQ(dir().read("one.txt"), "1");
    EXPECT_EQ(dir().read("two.txt"), "2");
}

TEST_F(ExfatVolume, CaseOnlyMovesBackAndForthLeaveNoTemporaryBehind)
{
    dir().write("flip.txt", "f");
    const std::string p = dir().prefix();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(testing::movePath(p + "flip.txt", p + "FLIP.TXT").ok) << round;
        EXPECT_EQ(dir().names(), std::vector<std::string>{"FLIP.TXT"}) << round;
        ASSERT_TRUE(testing::movePath(p + "FLIP.TXT", p + "flip.txt").ok) << round;
        EXPECT_EQ(dir().names(), std::vector<std::string>{"flip.txt"}) << round;
    }
    EXPECT_EQ(dir().read("flip.txt"), "f");
}

} // namespace
} // namespace vastrel
