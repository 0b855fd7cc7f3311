// SPDX-License-Identifier: MIT
// A real volume that ignores case: ./dev test mounts an exFAT image and names it in
// VASTREL_EXFAT_DIR. Case-only renames must change the spelling the directory lists.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "run_checks.h"
#include "temp_dir.h"

namespace vastrel {
namespace {

using testing::anyTemporary;
using testing::failedLines;
using testing::runDirectory;
using testing::runFiles;
using testing::RunLog;
using testing::runLogged;
using testing::sorted;
using testing::TempDir;

class ExfatVolume : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *root = std::getenv("VASTREL_EXFAT_DIR");
        if (!root || !*root || !std::filesystem::is_directory(testing::pathFrom(root)))
            GTEST_SKIP() << "no test environment: VASTREL_EXFAT_DIR names no mounted exFAT "
                            "volume (./dev test mounts one)";
        outer_ = std::make_unique<TempDir>(testing::pathFrom(root), "exfat");
        // One level down, so ".." is a plain folder rather than the volume's root (which a
        // Windows layer reports as a mount point, a flag that gets it renamed like a file).
        dir_ = std::make_unique<TempDir>(outer_->path(), "case");
        dir_->write("probe", "");
        const bool ignoresCase = std::filesystem::exists(dir_->at("PROBE"));
        std::filesystem::remove(dir_->at("probe"));
        if (!ignoresCase)
            GTEST_SKIP() << "no test environment: VASTREL_EXFAT_DIR (" << root
                         << ") does not ignore case: not mounted?";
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

    // A leading dot is no flag on Linux: there .cache is a plain directory, left alone.
    const bool dotDir = testing::DotDirectoryIsRenamed;
    auto with = [&](std::vector<std::string> items, const std::string &item) {
        if (dotDir)
            items.push_back(item);
        return sorted(items);
    };
    const RunLog upper = runDirectory(dir().text(), CaseMode::Upper);
    EXPECT_EQ(sorted(upper.lines),
              with({arrow("a.txt", "A.TXT"), arrow("B.TXT", "B.TXT"), arrow("café.txt", "CAFé.TXT"),
                    arrow("Mixed.Case", "MIXED.CASE")},
                   arrow(".cache", ".CACHE")));
    EXPECT_EQ(dir().names(), sorted({dotDir ? ".CACHE" : ".cache", "A.TXT", "B.TXT", "CAFé.TXT",
                                     "MIXED.CASE", "sub"}));

    const RunLog lower = runDirectory(dir().text(), CaseMode::Lower);
    EXPECT_EQ(sorted(lower.lines),
              with({arrow("A.TXT", "a.txt"), arrow("B.TXT", "b.txt"), arrow("CAFé.TXT", "café.txt"),
                    arrow("MIXED.CASE", "mixed.case")},
                   arrow(".CACHE", ".cache")));
    EXPECT_EQ(dir().names(), (std::vector<std::string>{".cache", "a.txt", "b.txt", "café.txt",
                                                       "mixed.case", "sub"}));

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
    const RunLog result = runLogged(
        {RenameMode::IndividualFiles, CaseMode::Upper, "", {listed, listed}}, systemFileServices());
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
    EXPECT_FALSE(outcome.ok());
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
        ASSERT_TRUE(testing::movePath(p + "flip.txt", p + "FLIP.TXT").ok()) << round;
        EXPECT_EQ(dir().names(), std::vector<std::string>{"FLIP.TXT"}) << round;
        ASSERT_TRUE(testing::movePath(p + "FLIP.TXT", p + "flip.txt").ok()) << round;
        EXPECT_EQ(dir().names(), std::vector<std::string>{"flip.txt"}) << round;
    }
    EXPECT_EQ(dir().read("flip.txt"), "f");
}

std::string numbered(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "img_%05d.jpg", i);
    return name;
}

TEST_F(ExfatVolume, TwoThousandEntriesUpperThenLower)
{
    constexpr int Count = 2000;
    std::vector<std::string> lower;
    for (int i = 0; i < Count; ++i) {
        lower.push_back(numbered(i));
        dir().write(lower.back(), lower.back());
    }
    std::vector<std::string> upper;
    for (const std::string &name : lower)
        upper.push_back(ApplyCase(name, CaseMode::Upper));
    std::sort(lower.begin(), lower.end());
    std::sort(upper.begin(), upper.end());

    const RunLog up = runDirectory(dir().text(), CaseMode::Upper);
    EXPECT_EQ(up.lines.size(), static_cast<std::size_t>(Count));
    EXPECT_EQ(failedLines(up.lines), 0u);
    EXPECT_EQ(dir().names(), upper);
    const RunLog down = runDirectory(dir().text(), CaseMode::Lower);
    EXPECT_EQ(failedLines(down.lines), 0u);
    EXPECT_EQ(dir().names(), lower);
    EXPECT_FALSE(anyTemporary(dir().names()));
    for (const int i : {0, 999, Count - 1})
        EXPECT_EQ(dir().read(numbered(i)), numbered(i));
}

// A listed path typed in another case than the stored name: the stored name takes the spelling
// asked for, even where the typed text already is that spelling.
TEST_F(ExfatVolume, ListedPathTypedInAnotherCaseIsRespelled)
{
    dir().write("abc", "a");
    dir().write("Mixed.txt", "m");
    const RunLog result =
        runFiles({dir().prefix() + "ABC", dir().prefix() + "mixed.TXT"}, CaseMode::Upper);
    EXPECT_EQ(result.lines,
              (std::vector<std::string>{arrow("ABC", "ABC"), arrow("mixed.TXT", "MIXED.TXT")}));
    EXPECT_EQ(dir().names(), (std::vector<std::string>{"ABC", "MIXED.TXT"}));
    EXPECT_EQ(dir().read("ABC"), "a");
}

#ifndef _WIN32

// Another program re-creates every old name the moment it is free, and holds what it made open,
// while some originals are open too. Every original and every file it made are there afterwards.
void recreatedNamesLoseNothing(const TempDir &dir)
{
    constexpr int Count = 600;
    for (int i = 0; i < Count; ++i)
        dir.write(numbered(i), numbered(i));
    std::vector<int> held;
    for (int i = 0; i < Count; i += 60)
        held.push_back(::open(testing::pathFrom(dir.prefix() + numbered(i)).c_str(), O_RDONLY));

    std::atomic<bool> done{false};
    std::set<std::string> made;
    std::vector<int> madeOpen;
    std::thread intruder([&] {
        while (!done) {
            for (int i = 0; i < Count && !done; ++i) {
                const std::string path = dir.prefix() + numbered(i);
                const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
                if (fd < 0)
                    continue;
                const std::string contents = "intruder " + numbered(i);
                EXPECT_EQ(::write(fd, contents.data(), contents.size()),
                          static_cast<ssize_t>(contents.size()));
                made.insert(numbered(i));
                madeOpen.push_back(fd);
            }
        }
    });
    const RunLog result = runDirectory(dir.text(), CaseMode::Upper);
    done = true;
    intruder.join();
    for (const int fd : held)
        ::close(fd);
    for (const int fd : madeOpen)
        ::close(fd);

    const std::vector<std::string> names = dir.names();
    EXPECT_EQ(names.size(), Count + made.size());
    EXPECT_FALSE(anyTemporary(names));
    // Each original is under its new name or, where the run says it failed, its old one.
    std::size_t originals = 0;
    for (const std::string &name : names) {
        const std::string contents = dir.read(name);
        if (contents.rfind("intruder ", 0) == 0)
            EXPECT_EQ(made.count(contents.substr(9)), 1u) << name;
        else
            originals += contents == ApplyCase(name, CaseMode::Lower) ? 1 : 0;
    }
    EXPECT_EQ(originals, static_cast<std::size_t>(Count));
    EXPECT_EQ(result.lines.size(), static_cast<std::size_t>(Count));
}

TEST_F(ExfatVolume, AnotherProgramRecreatingNamesLosesNothing) { recreatedNamesLoseNothing(dir()); }

// Files another program holds open under their stored spellings, some already as asked, walked
// and listed. exfat-fuse first moves an open target aside before a rename onto it, and every
// spelling there reaches the one file: a name that needs no change takes no step, one that
// needs a change is renamed onto a spelling nobody holds. An open descriptor of this process
// counts as another program's for the volume. Nothing is lost when the files are let go.
TEST_F(ExfatVolume, FilesHeldOpenUnderTheirStoredSpellingsAreKept)
{
    const std::vector<std::string> stored{"thesis.txt",   "notes.md",     "a.txt",
                                          "b.txt",        "IMG_0001.JPG", "IMG_0002.JPG",
                                          "IMG_0003.JPG", "IMG_0004.JPG", "Report.TXT"};
    for (const bool walk : {true, false}) {
        for (const CaseMode mode : {CaseMode::Lower, CaseMode::Upper}) {
            std::vector<int> held;
            std::vector<std::string> list, wanted;
            for (const std::string &name : stored) {
                dir().write(name, "contents of " + name);
                held.push_back(::open(testing::pathFrom(dir().prefix() + name).c_str(), O_RDONLY));
                ASSERT_GE(held.back(), 0) << name;
                list.push_back(dir().prefix() + name);
                wanted.push_back(ApplyCase(name, mode));
            }
            const RunLog result = walk ? runDirectory(dir().text(), mode) : runFiles(list, mode);
            for (const int fd : held)
                ::close(fd);
            EXPECT_EQ(failedLines(result.lines), 0u) << result.lines.front();
            EXPECT_EQ(result.lines.size(), stored.size());
            EXPECT_EQ(dir().names(), sorted(wanted)) << "walk " << walk;
            for (std::size_t i = 0; i < stored.size(); ++i) {
                EXPECT_EQ(dir().read(wanted[i]), "contents of " + stored[i]) << wanted[i];
                std::filesystem::remove(dir().at(wanted[i]));
            }
        }
    }
}

// The same on the temporary folder's volume, which respects case here.
TEST(RecreatedNames, OnAVolumeThatRespectsCaseLoseNothing)
{
    TempDir dir;
    recreatedNamesLoseNothing(dir);
}

// The one exposure left: held open under exactly the spelling asked for while stored in
// another, the file goes aside at the rename by the volume's own doing. The line says where it
// may be, and it is there for as long as the other program holds it.
TEST_F(ExfatVolume, FileHeldUnderTheAskedSpellingIsNamedWhereTheVolumePutIt)
{
    dir().write("Report.TXT", "report");
    const int held = ::open(testing::pathFrom(dir().prefix() + "report.txt").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    const RunLog result = runDirectory(dir().text(), CaseMode::Lower);
    const std::vector<std::string> names = dir().names();
    ::close(held);
    ASSERT_EQ(result.lines.size(), 1u);
    if (names == std::vector<std::string>{"report.txt"})
        GTEST_SKIP() << "this mount does not move open targets aside (hard_remove)";
    EXPECT_EQ(result.lines.front(), arrow("Report.TXT", "report.txt")
                                        + " (failed: No such file or directory; " + MovedAsideReason
                                        + ")");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.front().rfind(".fuse_hidden", 0), 0u) << names.front();
}

#endif

} // namespace
} // namespace vastrel
