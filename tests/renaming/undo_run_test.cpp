// SPDX-License-Identifier: MIT
// The undo of a run on real directories: the temporary folder's volume, and the exFAT volume
// that ./dev test mounts (VASTREL_EXFAT_DIR), which ignores case.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "renaming/undo_run.h"
#include "temp_dir.h"

namespace vastrel {
namespace {

namespace fs = std::filesystem;
using testing::anyTemporary;
using testing::sorted;
using testing::TempDir;

enum class Volume { Temporary, Exfat };

std::string volumeName(const ::testing::TestParamInfo<Volume> &info)
{
    return info.param == Volume::Exfat ? "Exfat" : "Temporary";
}

// A fresh folder on the volume, and the runs and undos with the system's services, each kept
// with its log and its journal as the window keeps them.
class UndoOnVolume : public ::testing::TestWithParam<Volume> {
protected:
    void SetUp() override
    {
        if (GetParam() == Volume::Temporary) {
            dir_ = std::make_unique<TempDir>();
        } else {
            const char *root = std::getenv("VASTREL_EXFAT_DIR");
            if (!root || !*root || !fs::is_directory(testing::pathFrom(root)))
                GTEST_SKIP() << "no test environment: VASTREL_EXFAT_DIR names no mounted exFAT "
                                "volume (./dev test mounts one)";
            outer_ = std::make_unique<TempDir>(testing::pathFrom(root), "exfat");
            dir_ = std::make_unique<TempDir>(outer_->path(), "undo");
        }
        // What the volume does is seen, not assumed: the temporary folder folds case under Wine.
        dir_->write("probe", "");
        foldsCase_ = fs::exists(dir_->at("PROBE"));
        fs::remove(dir_->at("probe"));
        if (GetParam() == Volume::Exfat && !foldsCase_)
            GTEST_SKIP() << "no test environment: VASTREL_EXFAT_DIR does not ignore case: not "
                            "mounted?";
    }
    void TearDown() override
    {
        dir_.reset();
        outer_.reset();
    }

    const TempDir &dir() const { return *dir_; }
    bool foldsCase() const { return foldsCase_; }
    std::string arrow(const std::string &from, const std::string &to,
                      const std::string &reason = {}) const
    {
        std::string line = dir().prefix() + from + " >> " + dir().prefix() + to;
        if (!reason.empty())
            line += " (failed: " + reason + ")";
        return line;
    }

    // Runs the request and keeps what it renamed as the journal to undo.
    std::vector<std::string> run(RenameRequest request)
    {
        std::vector<std::string> lines;
        journal_.clear();
        RenameRun(
            request, systemFileServices(),
            [&](const Attempt &attempt) { lines.push_back(logLine(attempt)); }, &journal_);
        return lines;
    }
    std::vector<std::string> runDirectory(CaseMode mode)
    {
        return run({RenameMode::Directory, mode, dir().text(), {}});
    }
    // Undoes the journal kept last; what the undo renamed is kept in its place.
    std::vector<std::string> undo()
    {
        std::vector<std::string> lines;
        RunJournal undone(&systemEntryIdentities());
        UndoRun(
            journal_, systemFileServices(),
            [&](const Attempt &attempt) { lines.push_back(logLine(attempt)); }, undone);
        journal_ = std::move(undone);
        return lines;
    }
    const RunJournal &journal() const { return journal_; }
    // Each entry's identity is what its new name reaches now, as the system tells it.
    void expectIdentitiesAsOnDisk() const
    {
        for (std::size_t i = 0; i < journal_.size(); ++i) {
            const RunJournal::Entry entry = journal_.entry(i);
            const std::optional<FileIdentity> now =
                systemEntryIdentities().identify(std::string(entry.directory) + entry.to);
            ASSERT_TRUE(now) << entry.to;
            ASSERT_TRUE(entry.identity) << entry.to;
            EXPECT_EQ(*entry.identity, *now) << entry.to;
        }
    }

private:
    std::unique_ptr<TempDir> outer_;
    std::unique_ptr<TempDir> dir_;
    bool foldsCase_ = false;
    RunJournal journal_{&systemEntryIdentities()};
};

TEST_P(UndoOnVolume, DirectoryRunThenUndoThenRedo)
{
    const std::vector<std::string> original{"My Trip To Paris.JPG", "Ärger Über.Txt", "already.txt",
                                            "café MENU.Pdf", "sub"};
    for (const std::string &name : original) {
        if (name != "sub")
            dir().write(name, name);
    }
    dir().makeDir("sub");
    dir().write("sub/Inner.TXT", "inner");

    const std::vector<std::string> runLines = runDirectory(CaseMode::Lower);
    // Only ASCII letters change: "Ä" and "Ü" stay.
    const std::vector<std::string> lowered{"already.txt", "café menu.pdf", "my trip to paris.jpg",
                                           "sub", "Ärger Über.txt"};
    ASSERT_EQ(dir().names(), sorted(lowered));
    // The name that was already right was not touched, so the undo has nothing to do with it.
    EXPECT_EQ(journal().size(), 3U);
    expectIdentitiesAsOnDisk();

    const std::vector<std::string> undoLines = undo();
    EXPECT_EQ(dir().names(), sorted(original));
    expectIdentitiesAsOnDisk();
    EXPECT_EQ(dir().names("sub"), std::vector<std::string>{"Inner.TXT"});
    for (const std::string &name : original) {
        if (name != "sub") {
            EXPECT_EQ(dir().read(name), name);
        }
    }
    // Newest first: the run's renames in the opposite order, each line the other way round.
    std::vector<std::string> expected;
    for (const std::string &line : runLines) {
        const std::size_t arrowAt = line.find(" >> ");
        const std::string from = line.substr(0, arrowAt);
        const std::string to = line.substr(arrowAt + 4);
        if (from != to)
            expected.insert(expected.begin(), to + " >> " + from);
    }
    EXPECT_EQ(undoLines, expected);

    // Undoing the undo renames the same entries again, in the run's own order.
    const std::vector<std::string> redoLines = undo();
    EXPECT_EQ(dir().names(), sorted(lowered));
    expectIdentitiesAsOnDisk();
    std::vector<std::string> renamedByRun;
    for (const std::string &line : runLines) {
        const std::size_t arrowAt = line.find(" >> ");
        if (line.substr(0, arrowAt) != line.substr(arrowAt + 4))
            renamedByRun.push_back(line);
    }
    EXPECT_EQ(redoLines, renamedByRun);
    EXPECT_FALSE(anyTemporary(dir().names()));
}

TEST_P(UndoOnVolume, FilesRunUndoneAcrossTwoFolders)
{
    dir().makeDir("One");
    dir().makeDir("two");
    dir().write("One/Mixed Case.txt", "1");
    dir().write("two/lower.md", "2");
    dir().write("two/ALREADY.TXT", "3");
    const std::string sep(1, testing::NativeSeparator);
    const std::vector<std::string> list{dir().prefix() + "One" + sep + "Mixed Case.txt",
                                        dir().prefix() + "two" + sep + "lower.md",
                                        dir().prefix() + "two" + sep + "ALREADY.TXT"};
    run({RenameMode::IndividualFiles, CaseMode::Upper, "", list});
    ASSERT_EQ(dir().names("One"), std::vector<std::string>{"MIXED CASE.TXT"});
    ASSERT_EQ(dir().names("two"), (std::vector<std::string>{"ALREADY.TXT", "LOWER.MD"}));
    expectIdentitiesAsOnDisk();

    const std::vector<std::string> lines = undo();
    expectIdentitiesAsOnDisk();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         dir().prefix() + "two" + sep + "LOWER.MD >> " + list[1],
                         dir().prefix() + "One" + sep + "MIXED CASE.TXT >> " + list[0]}));
    // The list's paths name the files again.
    for (const std::string &path : list)
        EXPECT_TRUE(fs::is_regular_file(testing::pathFrom(path))) << path;
    EXPECT_EQ(dir().names("One"), std::vector<std::string>{"Mixed Case.txt"});
    EXPECT_EQ(dir().names("two"), (std::vector<std::string>{"ALREADY.TXT", "lower.md"}));
}

#ifndef _WIN32
// A listed link is renamed itself, and the journal knows it as the link, not as its target.
TEST_P(UndoOnVolume, FilesRunRecordsALinkAsItself)
{
    dir().write("target.txt", "t");
    std::error_code error;
    fs::create_symlink("target.txt", dir().at("Link.TXT"), error);
    if (error)
        GTEST_SKIP() << "no symbolic links here: " << error.message();
    run({RenameMode::IndividualFiles, CaseMode::Lower, "", {dir().prefix() + "Link.TXT"}});
    ASSERT_EQ(dir().names(), (std::vector<std::string>{"link.txt", "target.txt"}));
    ASSERT_EQ(journal().size(), 1U);
    expectIdentitiesAsOnDisk();
    EXPECT_NE(journal().entry(0).identity,
              systemEntryIdentities().identify(dir().prefix() + "target.txt"));
    undo();
    EXPECT_EQ(dir().names(), (std::vector<std::string>{"Link.TXT", "target.txt"}));
}
#endif

// What another program does to "b.txt" (renamed by the run from "B.txt") before the undo.
enum class Change { Removed, RenamedAway, Respelled, Replaced, NewFileUnderOldName };

struct ChangeCase {
    const char *label;
    Change change;
    // The reason the undo's line gives on a volume that keeps case and on one that folds it.
    const char *reasonKeeping;
    const char *reasonFolding;
    // The names the folder lists afterwards, apart from the other entry the undo restores.
    std::vector<std::string> leftKeeping;
    std::vector<std::string> leftFolding;
};

class UndoAfterChange : public UndoOnVolume {
public:
    static const std::vector<ChangeCase> &cases()
    {
        static const std::vector<ChangeCase> table{
            {.label = "Removed",
             .change = Change::Removed,
             .reasonKeeping = GoneSinceRunReason,
             .reasonFolding = GoneSinceRunReason,
             .leftKeeping = {},
             .leftFolding = {}},
            {.label = "RenamedAway",
             .change = Change::RenamedAway,
             .reasonKeeping = GoneSinceRunReason,
             .reasonFolding = GoneSinceRunReason,
             .leftKeeping = {"elsewhere.txt"},
             .leftFolding = {"elsewhere.txt"}},
            {.label = "Respelled",
             .change = Change::Respelled,
             .reasonKeeping = GoneSinceRunReason,
             .reasonFolding = RespelledSinceRunReason,
             .leftKeeping = {"b.TXT"},
             .leftFolding = {"b.TXT"}},
            {.label = "Replaced",
             .change = Change::Replaced,
             .reasonKeeping = ReplacedSinceRunReason,
             .reasonFolding = ReplacedSinceRunReason,
             .leftKeeping = {"b.txt"},
             .leftFolding = {"b.txt"}},
            // Where the volume folds case, the old name can only come back once the entry has
            // gone from the new one.
            {.label = "NewFileUnderOldName",
             .change = Change::NewFileUnderOldName,
             .reasonKeeping = OldNameTakenReason,
             .reasonFolding = GoneSinceRunReason,
             .leftKeeping = {"B.txt", "b.txt"},
             .leftFolding = {"B.txt"}},
        };
        return table;
    }
};

TEST_P(UndoAfterChange, EntryChangedByAnotherProgramIsLeftAlone)
{
    for (const ChangeCase &c : cases()) {
        SCOPED_TRACE(c.label);
        const TempDir folder(dir().path(), c.label);
        const std::string prefix = folder.prefix();
        folder.write("A.txt", "a");
        folder.write("B.txt", "b");
        run({RenameMode::Directory, CaseMode::Lower, folder.text(), {}});
        ASSERT_EQ(folder.names(), (std::vector<std::string>{"a.txt", "b.txt"}));

        switch (c.change) {
        case Change::Removed:
            fs::remove(folder.at("b.txt"));
            break;
        case Change::RenamedAway:
            fs::rename(folder.at("b.txt"), folder.at("elsewhere.txt"));
            break;
        case Change::Respelled:
            // In two steps, as a volume that folds case takes a rename to the same entry as done.
            fs::rename(folder.at("b.txt"), folder.at("moving.tmp"));
            fs::rename(folder.at("moving.tmp"), folder.at("b.TXT"));
            break;
        case Change::Replaced:
            // A new file first, moved over the entry, as an editor saves.
            folder.write("saved.tmp", "other");
            fs::rename(folder.at("saved.tmp"), folder.at("b.txt"));
            break;
        case Change::NewFileUnderOldName:
            // The new file is made before the entry goes, so it cannot take the entry's freed
            // number (ext4 hands a freed inode out again at once).
            folder.write("new.tmp", "other");
            if (foldsCase())
                fs::remove(folder.at("b.txt"));
            fs::rename(folder.at("new.tmp"), folder.at("B.txt"));
            break;
        }

        const std::vector<std::string> lines = undo();
        const char *reason = foldsCase() ? c.reasonFolding : c.reasonKeeping;
        // The run's order is the directory's own, so the undo's is too.
        EXPECT_EQ(sorted(lines),
                  sorted({prefix + "a.txt >> " + prefix + "A.txt",
                          prefix + "b.txt >> " + prefix + "B.txt (failed: " + reason + ")"}));
        std::vector<std::string> left = foldsCase() ? c.leftFolding : c.leftKeeping;
        left.push_back("A.txt");
        EXPECT_EQ(folder.names(), sorted(left));
        EXPECT_EQ(folder.read("A.txt"), "a");
        // Whatever the other program put there keeps its contents.
        if (c.change == Change::Replaced) {
            EXPECT_EQ(folder.read("b.txt"), "other");
        }
        if (c.change == Change::NewFileUnderOldName) {
            EXPECT_EQ(folder.read("B.txt"), "other");
            if (!foldsCase()) {
                EXPECT_EQ(folder.read("b.txt"), "b");
            }
        }
        EXPECT_FALSE(anyTemporary(folder.names()));
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, UndoOnVolume, ::testing::Values(Volume::Temporary, Volume::Exfat),
                         volumeName);
INSTANTIATE_TEST_SUITE_P(Volumes, UndoAfterChange,
                         ::testing::Values(Volume::Temporary, Volume::Exfat), volumeName);

#ifndef _WIN32
// Names that are not UTF-8 at all are bytes to the run and to its undo alike.
TEST(UndoRawBytes, LatinOneNamesComeBackByteForByte)
{
    TempDir dir;
    const std::string name = "\xC9t\xE9 \xE0 Paris.JPG";
    dir.write(name, "x");
    RunJournal journal(&systemEntryIdentities());
    RenameRun({RenameMode::Directory, CaseMode::Lower, dir.text(), {}}, systemFileServices(), {},
              &journal);
    ASSERT_EQ(dir.names(), std::vector<std::string>{"\xC9t\xE9 \xE0 paris.jpg"});
    RunJournal undone(&systemEntryIdentities());
    UndoRun(journal, systemFileServices(), {}, undone);
    EXPECT_EQ(dir.names(), std::vector<std::string>{name});
    EXPECT_EQ(undone.size(), 1U);
}
#endif

} // namespace
} // namespace vastrel
