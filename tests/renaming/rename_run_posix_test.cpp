// SPDX-License-Identifier: MIT
// The rename run on this system's own disk against what a desktop does meanwhile: another
// program moving files about, a run over more directories than a process may hold open, and
// the no-replace rename by linking for volumes without the kernel's flag.

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "renaming/file_services_posix.h"
#include "temp_dir.h"

namespace vastrel {
namespace {

using testing::runDirectory;
using testing::runFiles;
using testing::RunLog;
using testing::TempDir;

// Two names that differ in case only can live side by side only where case counts.
bool caseSensitive(const TempDir &dir)
{
    TempDir probe(dir.path(), "probe");
    probe.write("x", "");
    probe.write("X", "");
    return probe.names().size() == 2;
}

bool noReplaceRename(const TempDir &dir, const std::string &from, const std::string &to)
{
    return ::renameat2(AT_FDCWD, dir.at(from).c_str(), AT_FDCWD, dir.at(to).c_str(),
                       RENAME_NOREPLACE)
           == 0;
}

// Every content under some name, and the names holding each.
std::map<std::string, std::string> contentsByName(const TempDir &dir)
{
    std::map<std::string, std::string> result;
    for (const std::string &name : dir.names())
        result[name] = dir.read(name);
    return result;
}

// Twin pairs (notesN beside NOTESN) while another program keeps moving one twin of each pair
// aside and back with no-replace renames, as a sync client or a file manager might: it never
// removes or replaces anything. Whatever the run learns meanwhile, no content is lost and a line
// that reads as done names a rename that was made.
TEST(RenameRunRace, TwinsMovedAsideAndBackMidRunLoseNothing)
{
    TempDir dir;
    if (!caseSensitive(dir))
        GTEST_SKIP() << "the temporary directory ignores case";
    constexpr int Pairs = 200;
    for (int i = 0; i < Pairs; ++i) {
        dir.write("notes" + std::to_string(i), "lower" + std::to_string(i));
        dir.write("NOTES" + std::to_string(i), "upper" + std::to_string(i));
    }
    for (const bool typed : {false, true}) {
        std::atomic<bool> stop{false};
        std::thread mover([&] {
            for (int round = 0; !stop; ++round) {
                const std::string twin = "NOTES" + std::to_string(round % Pairs);
                if (noReplaceRename(dir, twin, twin + ".aside"))
                    noReplaceRename(dir, twin + ".aside", twin);
            }
        });
        std::vector<std::string> list;
        for (int i = 0; i < Pairs; ++i)
            list.push_back(dir.prefix() + "notes" + std::to_string(i));
        const RunLog run =
            typed ? runFiles(list, CaseMode::Upper) : runDirectory(dir.text(), CaseMode::Upper);
        stop = true;
        mover.join();

        std::multiset<std::string> contents;
        for (const auto &[name, content] : contentsByName(dir))
            contents.insert(content);
        ASSERT_EQ(contents.size(), 2u * Pairs) << (typed ? "typed" : "listed");
        for (int i = 0; i < Pairs; ++i) {
            EXPECT_EQ(contents.count("lower" + std::to_string(i)), 1u) << i;
            EXPECT_EQ(contents.count("upper" + std::to_string(i)), 1u) << i;
        }
        // A line without a failure moved notesN's content away from notesN.
        for (const std::string &line : run.lines) {
            if (line.find(" (failed: ") != std::string::npos)
                continue;
            const std::string name =
                line.substr(dir.prefix().size(), line.find(" >> ") - dir.prefix().size());
            EXPECT_NE(dir.read(name), "lower" + name.substr(5)) << line;
        }
        EXPECT_FALSE(testing::anyTemporary(dir.names()));
    }
}

// Listed files in more directories than the process may hold open at once.
TEST(RenameRunRace, FilesInThousandsOfDirectoriesUnderALowDescriptorLimit)
{
    TempDir dir;
    constexpr int Directories = 5000;
    std::vector<std::string> list;
    for (int d = 0; d < Directories; ++d) {
        const std::string sub = "d" + std::to_string(d);
        dir.makeDir(sub);
        dir.write(sub + "/a.txt", "a");
        dir.write(sub + "/b.txt", "b");
        list.push_back(dir.prefix() + sub + "/a.txt");
    }
    for (int d = 0; d < Directories; ++d)
        list.push_back(dir.prefix() + "d" + std::to_string(d) + "/b.txt");

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(256, saved.rlim_cur);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    const RunLog run = runFiles(list, CaseMode::Upper);
    ::setrlimit(RLIMIT_NOFILE, &saved);

    ASSERT_EQ(run.lines.size(), list.size());
    EXPECT_EQ(testing::failedLines(run.lines), 0u) << run.lines.front();
    for (int d = 0; d < Directories; d += 499)
        EXPECT_EQ(dir.names("d" + std::to_string(d)), (std::vector<std::string>{"A.TXT", "B.TXT"}));
}

// The no-replace rename of volumes without the kernel's flag (NFS, sshfs), shown here on a disk
// that has the flag.
class LinkingRename : public ::testing::Test {
protected:
    void SetUp() override
    {
        fd_ = ::open(dir_.text().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd_, 0);
    }
    void TearDown() override { ::close(fd_); }
    StepOutcome rename(const std::string &from, const std::string &to)
    {
        return renameByLinking(fd_, from, to);
    }

    TempDir dir_;
    int fd_ = -1;
};

TEST_F(LinkingRename, RenamesAFileAndNeverReplaces)
{
    dir_.write("a.txt", "a");
    dir_.write("b.txt", "b");
    EXPECT_EQ(rename("a.txt", "c.txt").result, StepResult::Done);
    const StepOutcome onto = rename("c.txt", "b.txt");
    EXPECT_EQ(onto.result, StepResult::Taken);
    EXPECT_EQ(onto.reason, "File exists");
    EXPECT_EQ(rename("gone", "x").result, StepResult::Failed);
    EXPECT_EQ(contentsByName(dir_),
              (std::map<std::string, std::string>{{"b.txt", "b"}, {"c.txt", "a"}}));
}

TEST_F(LinkingRename, OnlyRegularFilesAreMovedSo)
{
    dir_.makeDir("sub");
    ASSERT_EQ(::symlink("sub", dir_.at("link").c_str()), 0);
    EXPECT_EQ(rename("sub", "SUB").result, StepResult::Unsupported);
    EXPECT_EQ(rename("link", "LINK").result, StepResult::Unsupported);
    EXPECT_EQ(dir_.names(), (std::vector<std::string>{"link", "sub"}));
}

} // namespace
} // namespace vastrel
