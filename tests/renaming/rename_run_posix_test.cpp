// SPDX-License-Identifier: MIT
// The rename run on this system's own disk against what a desktop does meanwhile: another
// program moving files about, a run over more directories than a process may hold open, and
// renames on volumes without the kernel's no-replace flag.

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "forwarding_access.h"
#include "save_race.h"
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

// Volumes without the kernel's no-replace flag (NFS, sshfs, ntfs-3g), shown here on a disk that
// has it: a regular file goes through a fresh name and a link, and no step removes a name
// another program can reach.
class WithoutFlag : public ::testing::Test {
protected:
    MoveOutcome move(const std::string &from, const std::string &to)
    {
        return mover_.move(dir_.prefix(), from, to);
    }

    TempDir dir_;
    testing::WithoutNoReplaceFlag files_{systemFileServices()};
    CaseMover mover_{files_};
};

TEST_F(WithoutFlag, RenamesAFileAndNeverReplaces)
{
    dir_.write("a.txt", "a");
    dir_.write("b.txt", "b");
    dir_.write("Mixed.txt", "m");
    EXPECT_TRUE(move("a.txt", "c.txt").ok());
    EXPECT_TRUE(move("Mixed.txt", "MIXED.TXT").ok());
    const MoveOutcome onto = move("c.txt", "b.txt");
    EXPECT_FALSE(onto.ok());
    EXPECT_EQ(onto.reason, "File exists");
    EXPECT_EQ(move("gone", "x").reason, "no entry has this name any more");
    EXPECT_EQ(contentsByName(dir_), (std::map<std::string, std::string>{
                                        {"MIXED.TXT", "m"}, {"b.txt", "b"}, {"c.txt", "a"}}));
    // One name each: nothing is left linked twice.
    struct stat st {};
    ASSERT_EQ(::stat(dir_.at("c.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);
}

TEST_F(WithoutFlag, OnlyRegularFilesAreMovedSo)
{
    dir_.makeDir("sub");
    ASSERT_EQ(::symlink("sub", dir_.at("link").c_str()), 0);
    EXPECT_EQ(move("sub", "SUB").reason, NoSafeRenameReason);
    EXPECT_EQ(move("link", "LINK").reason, NoSafeRenameReason);
    EXPECT_EQ(dir_.names(), (std::vector<std::string>{"link", "sub"}));
}

// Individual files: a folder moved aside and replaced by a new one of the same name while the
// run is in it. The rest of the list is renamed in the new folder, which its paths name, and the
// old folder's files stay as they are.
TEST(RenameRunRace, FolderReplacedMidRunIsOpenedAfresh)
{
    TempDir dir;
    dir.makeDir("photos");
    dir.write("photos/a.jpg", "old a");
    dir.write("photos/b.jpg", "old b");
    // Another program acts right after the run's first rename in the folder.
    class Swapping final : public FileServices {
    public:
        explicit Swapping(const TempDir &dir) : dir_(dir) {}
        bool IsExistingDirectory(const std::string &path) override
        {
            return systemFileServices().IsExistingDirectory(path);
        }
        bool IsExistingFile(const std::string &path) override
        {
            return systemFileServices().IsExistingFile(path);
        }
        std::unique_ptr<DirectoryAccess> openDirectory(const std::string &directory,
                                                       std::string &reason) override
        {
            class Access final : public testing::ForwardingAccess {
            public:
                Access(std::unique_ptr<DirectoryAccess> inner, Swapping &owner)
                    : ForwardingAccess(std::move(inner)), owner_(owner)
                {
                }
                StepOutcome renameNoReplace(const std::string &from, const std::string &to) override
                {
                    const StepOutcome step = ForwardingAccess::renameNoReplace(from, to);
                    if (!owner_.swapped_) {
                        owner_.swapped_ = true;
                        std::filesystem::rename(owner_.dir_.at("photos"), owner_.dir_.at("aside"));
                        owner_.dir_.makeDir("photos");
                        owner_.dir_.write("photos/b.jpg", "new b");
                    }
                    return step;
                }

            private:
                Swapping &owner_;
            };
            std::unique_ptr<DirectoryAccess> inner =
                systemFileServices().openDirectory(directory, reason);
            if (!inner)
                return nullptr;
            return std::make_unique<Access>(std::move(inner), *this);
        }
        std::string processTag() override { return systemFileServices().processTag(); }
        void pause(int milliseconds) override { systemFileServices().pause(milliseconds); }

    private:
        const TempDir &dir_;
        bool swapped_ = false;
    };
    Swapping files(dir);
    const RunLog run =
        testing::runLogged({RenameMode::IndividualFiles,
                            CaseMode::Upper,
                            "",
                            {dir.prefix() + "photos/a.jpg", dir.prefix() + "photos/b.jpg"}},
                           files);
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             dir.prefix() + "photos/a.jpg >> " + dir.prefix() + "photos/A.JPG",
                             dir.prefix() + "photos/b.jpg >> " + dir.prefix() + "photos/B.JPG"}));
    EXPECT_EQ(dir.read("photos/B.JPG"), "new b");
    EXPECT_EQ(dir.names("aside"), (std::vector<std::string>{"A.JPG", "b.jpg"}));
    EXPECT_EQ(dir.read("aside/b.jpg"), "old b");
}

// An editor saving files atomically while the run renames them: every save exists afterwards.
TEST(RenameRunRace, AtomicSavesOnAVolumeWithoutTheFlagLoseNothing)
{
    TempDir dir;
    if (!caseSensitive(dir))
        GTEST_SKIP() << "the temporary directory ignores case";
    testing::WithoutNoReplaceFlag files(systemFileServices());
    EXPECT_TRUE(testing::lostNothing(testing::raceAtomicSaves(dir.path(), files, 20, 40)));
}

} // namespace
} // namespace vastrel
