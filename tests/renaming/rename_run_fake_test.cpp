// SPDX-License-Identifier: MIT
// The rename run against a small in-memory file layer, for what a disk here cannot show:
// Windows attribute words, failing moves, listings that fail, and the order of the calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <utility>

#include "renaming/case_mover.h"
#include "renaming/rename_run.h"
#include "run_checks.h"

namespace vastrel {
namespace {

using testing::RunLog;

// Paths and moves only: every move succeeds unless told otherwise, the directory's listing
// cannot be read back, and both of its probe's files can be made (it respects case), so the
// run's own calls are all there is to see.
class FakeFiles : public FileServices {
public:
    // Looked up by exact text: "C:\\Data" and "C:\\Data\\" are two different entries, so a test
    // must give the spelling that the run will ask about.
    std::set<std::string> directories;
    std::set<std::string> files;
    // When false, the listing call is still logged, but it returns CannotStart before touching the
    // caller's list.
    bool listingStarts = true;
    // The default is larger than any entry count, so the whole list is given. With three entries
    // and a value of 2, two are given and the listing ends as Broken; a value equal to the count
    // still ends as Complete.
    std::size_t stopAfter = std::string::npos; // entries a listing gives before it breaks
    // What the directory lists, in order.
    struct Listed {
        std::string name;
        std::uint32_t attributes = 0;
        // False marks a name that merely stands in for the stored one. The flag travels with the
        // entry into the listing, since the bytes of the name alone cannot tell.
        bool exactName = true;
    };
    std::vector<Listed> entries;
    // Keyed by the full path, directory prefix included, as in "/srv/locked"; a bare name would
    // never match.
    std::map<std::string, std::string> moveFailures; // old path -> reason
    // Checked before moveFailures, so a path held by both throws. The attempt is logged first in
    // either case.
    std::set<std::string> throwOnMove;               // old paths whose move throws
    // One log for the file layer and its open directories, in call order. Some tests add their own
    // "line ..." entries to it, to see where the output falls between the calls. Steps such as
    // renameInPlace, linkNew and removeFile leave no entry.
    std::vector<std::string> calls;

    bool IsExistingDirectory(const std::string &path) override
    {
        // Logged before the lookup, so a question answered with no leaves its trace as well.
        calls.push_back("dir? " + path);
        return directories.count(path) != 0;
    }
    bool IsExistingFile(const std::string &path) override
    {
        calls.push_back("file? " + path);
        return files.count(path) != 0;
    }
    // Opening succeeds for any text and is not logged, so the first sign of an open directory in
    // the log is its probe or its listing. The reason string is left as the caller passed it.
    std::unique_ptr<DirectoryAccess> openDirectory(const std::string &directory,
                                                   std::string &) override
    {
        return std::make_unique<Directory>(*this, directory);
    }
    std::string processTag() override { return "1"; }
    // Returns at once, so a wait asked for by the code under test costs the suite no time.
    void pause(int) override {}

private:
    class Directory final : public DirectoryAccess {
    public:
        // Keeps a reference to the fake and takes the prefix as given. The fake must outlive this
        // object, and the prefix must already end in its separator, because names are appended to
        // it directly.
        Directory(FakeFiles &files, std::string prefix) : files_(files), prefix_(std::move(prefix))
        {
        }
        ListingEnd EnumerateEntries(DirectoryListing &entries) override
        {
            files_.calls.push_back("list " + prefix_ + "*");
            if (!files_.listingStarts)
                return ListingEnd::CannotStart;
            // Takes the smaller of the two counts, so a stopAfter beyond the end of the list
            // cannot index past it.
            const std::size_t count = std::min(files_.entries.size(), files_.stopAfter);
            // Comes after the CannotStart exit: a listing that never began leaves the caller's
            // list as it was, while one that breaks later has already replaced it.
            entries.clear();
            for (std::size_t i = 0; i < count; ++i)
                entries.add(files_.entries[i].name, files_.entries[i].attributes,
                            files_.entries[i].exactName);
            // Leaves before the names made by the run are added, so a broken listing holds
            // configured entries alone.
            if (count < files_.entries.size())
                return ListingEnd::Broken;
            // What the run made here shows as made: a listing that keeps stored spellings.
            for (const std::string &name : made_)
                entries.add(name, attr::Hidden);
            return ListingEnd::Complete;
        }
        std::optional<std::vector<std::string>> listNames() override { return std::nullopt; }
        bool stillNamed() override { return true; }
        // The existence test of a listed path is seen; every other name reaches a file.
        EntryType typeOf(const std::string &name, Links links) override
        {
            // Answers yes for any name and logs nothing. Tests of a directory run therefore need
            // not repeat their entries in files, and their expected call lists stay free of these
            // checks.
            if (links == Links::NotFollowed)
                return EntryType::RegularFile;
            // Written in the same form as IsExistingFile, so the log reads alike whichever of the
            // two was asked.
            files_.calls.push_back("file? " + prefix_ + name);
            return files_.files.count(prefix_ + name) != 0 ? EntryType::RegularFile
                                                           : EntryType::None;
        }
        StepOutcome renameNoReplace(const std::string &from, const std::string &to) override
        {
            const std::string oldPath = prefix_ + from;
            files_.calls.push_back("move " + oldPath + " -> " + prefix_ + to);
            // The throw follows the log entry, so the log still shows which move was under way.
            if (files_.throwOnMove.count(oldPath))
                throw std::bad_alloc();
            const auto failure = files_.moveFailures.find(oldPath);
            if (failure != files_.moveFailures.end())
                return {StepResult::Failed, failure->second};
            // A default outcome counts as a step that was done. The sets and entries are not
            // changed by it: the old path stays in files, so a later test of that path still finds
            // it.
            return {};
        }
        StepOutcome renameInPlace(const std::string &, const std::string &) override
        {
            // Together with the same answer from linkNew, this leaves renameNoReplace as the one
            // step that can move a name here, so each attempt at a move shows up in the log.
            return {StepResult::Unsupported, {}};
        }
        StepOutcome linkNew(const std::string &, const std::string &) override
        {
            return {StepResult::Unsupported, {}};
        }
        // The probe's two files are both made: a directory that respects case.
        StepOutcome createNew(const std::string &name) override
        {
            // rfind with position 0 can match at the very start only, which makes it a prefix
            // test. Letters must match exactly, so a probe file spelled in another case is made
            // without a second "probe" entry.
            if (name.rfind(".vastrel-Probe-", 0) == 0)
                files_.calls.push_back("probe " + prefix_);
            // The set compares names byte by byte, so two spellings that differ in case are two
            // entries. That is how this directory appears to respect case.
            made_.insert(name);
            return {};
        }
        StepOutcome removeFile(const std::string &name) override
        {
            // Erasing a name that is not there changes nothing and still reports success.
            made_.erase(name);
            return {};
        }

    private:
        FakeFiles &files_;
        std::string prefix_;
        std::set<std::string> made_;
    };
};

// Runs in directory mode with an empty file list. The extent passed in is the starting value,
// which the run can raise; tests pass odd values such as 17 to see them come back unchanged.
RunLog runDirectory(FakeFiles &files, const std::string &text, CaseMode mode,
                    PathStyle style = PathStyle::Windows, int extent = 0)
{
    return testing::runLogged({RenameMode::Directory, mode, text, {}, style}, files, extent);
}

// The directory text is set to "ignored" so that any use of it would show up as an unexpected
// call, as in the empty list test, which expects no calls at all.
RunLog runFiles(FakeFiles &files, const std::vector<std::string> &list, CaseMode mode,
                PathStyle style = PathStyle::Windows, int extent = 0)
{
    return testing::runLogged({RenameMode::IndividualFiles, mode, "ignored", list, style}, files,
                              extent);
}

// --- attribute words -------------------------------------------------------------------------

struct WordRow {
    const char *name;
    std::uint32_t attributes;
    const char *line; // nullptr: the entry is skipped
};

class AttributeWordTest : public ::testing::TestWithParam<WordRow> {};

// The rows pin an equality test, not a bit test: an attribute word of exactly 0x10 is skipped
// whatever the name, while 0x11, 0x30 and 0x410 contain the same bit and are still renamed.
TEST_P(AttributeWordTest, OnlyTheDirectoryFlagAloneIsSkipped)
{
    const WordRow &row = GetParam();
    FakeFiles files;
    files.directories = {"C:\\Data"};
    files.entries = {{row.name, row.attributes}};
    const RunLog run = runDirectory(files, "C:\\Data", CaseMode::Upper);
    if (row.line) {
        EXPECT_EQ(run.lines, std::vector<std::string>{row.line});
    } else {
        EXPECT_TRUE(run.lines.empty());
        // The three calls are the directory test, the probe and the listing; a move would be the
        // fourth.
        EXPECT_EQ(files.calls.size(), 3u) << "no move for a skipped entry";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, AttributeWordTest,
    ::testing::Values(
        WordRow{.name = ".", .attributes = 0x10, .line = nullptr},
        WordRow{.name = "..", .attributes = 0x10, .line = nullptr},
        WordRow{.name = "sub", .attributes = 0x10, .line = nullptr},
        // A read-only directory's "." is renamed to itself and logged.
        WordRow{.name = ".", .attributes = 0x11, .line = "C:\\Data\\. >> C:\\Data\\."},
        WordRow{
            .name = "Hidden", .attributes = 0x12, .line = "C:\\Data\\Hidden >> C:\\Data\\HIDDEN"},
        WordRow{.name = "sys", .attributes = 0x14, .line = "C:\\Data\\sys >> C:\\Data\\SYS"},
        WordRow{.name = "arch", .attributes = 0x30, .line = "C:\\Data\\arch >> C:\\Data\\ARCH"},
        WordRow{
            .name = "packed", .attributes = 0x810, .line = "C:\\Data\\packed >> C:\\Data\\PACKED"},
        WordRow{.name = "junction",
                .attributes = 0x410,
                .line = "C:\\Data\\junction >> C:\\Data\\JUNCTION"},
        WordRow{.name = "a.txt", .attributes = 0x20, .line = "C:\\Data\\a.txt >> C:\\Data\\A.TXT"},
        WordRow{.name = "n.txt", .attributes = 0x80, .line = "C:\\Data\\n.txt >> C:\\Data\\N.TXT"},
        WordRow{.name = "odd", .attributes = 0x40000, .line = "C:\\Data\\odd >> C:\\Data\\ODD"}));

// --- directory texts -------------------------------------------------------------------------

struct TextRow {
    PathStyle style;
    const char *text;
    // The prefix the run walks with "*" added, which is how the fake logs a listing.
    const char *pattern;
    const char *line;
};

class DirectoryTextTest : public ::testing::TestWithParam<TextRow> {};

// The typed text and the walked prefix can differ: "D:" is tested as "D:" but listed as "D:\\*". A
// separator is added only when the text does not already end in one, and what counts as one
// depends on the style: after "dir\\" the Posix style still adds "/". Nothing else is tidied, so
// "..", a trailing space and a doubled "/" stay.
TEST_P(DirectoryTextTest, TestsTheTextAsTypedAndWalksItsPrefix)
{
    const TextRow &row = GetParam();
    FakeFiles files;
    // Only the exact typed text exists as a directory. A run that tested the joined prefix instead
    // would get no for "C:\\Data" and end there.
    files.directories = {row.text};
    files.entries = {{"x.txt", 0x20}};
    const RunLog run = runDirectory(files, row.text, CaseMode::Upper, row.style);
    // Must be an ASSERT: the checks below index up to calls[2], which would read past the end
    // after an early exit. Entry 1 is the probe, which comes between the two checked here.
    ASSERT_GE(files.calls.size(), 3u);
    EXPECT_EQ(files.calls[0], std::string("dir? ") + row.text);
    EXPECT_EQ(files.calls[2], std::string("list ") + row.pattern);
    EXPECT_EQ(run.lines, std::vector<std::string>{row.line});
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DirectoryTextTest,
    ::testing::Values(
        TextRow{.style = PathStyle::Windows,
                .text = "C:\\Data",
                .pattern = "C:\\Data\\*",
                .line = "C:\\Data\\x.txt >> C:\\Data\\X.TXT"},
        TextRow{.style = PathStyle::Windows,
                .text = "C:\\Data\\",
                .pattern = "C:\\Data\\*",
                .line = "C:\\Data\\x.txt >> C:\\Data\\X.TXT"},
        TextRow{.style = PathStyle::Windows,
                .text = "C:\\Data/",
                .pattern = "C:\\Data/*",
                .line = "C:\\Data/x.txt >> C:\\Data/X.TXT"},
        // A bare drive is tested as D: (its current directory) but walked from its root.
        TextRow{.style = PathStyle::Windows,
                .text = "D:",
                .pattern = "D:\\*",
                .line = "D:\\x.txt >> D:\\X.TXT"},
        TextRow{.style = PathStyle::Windows,
                .text = "C:\\a\\..\\b ",
                .pattern = "C:\\a\\..\\b \\*",
                .line = "C:\\a\\..\\b \\x.txt >> C:\\a\\..\\b \\X.TXT"},
        TextRow{.style = PathStyle::Posix,
                .text = "/data",
                .pattern = "/data/*",
                .line = "/data/x.txt >> /data/X.TXT"},
        TextRow{.style = PathStyle::Posix,
                .text = "/data/",
                .pattern = "/data/*",
                .line = "/data/x.txt >> /data/X.TXT"},
        TextRow{.style = PathStyle::Posix,
                .text = "/data//",
                .pattern = "/data//*",
                .line = "/data//x.txt >> /data//X.TXT"},
        TextRow{.style = PathStyle::Posix,
                .text = "dir\\",
                .pattern = "dir\\/*",
                .line = "dir\\/x.txt >> dir\\/X.TXT"}));

// The second name is already in upper case, yet it gets its line too, with the same path on both
// sides.
TEST(RenameRunDirectory, PhotosExampleInUpperMode)
{
    FakeFiles files;
    files.directories = {"C:\\Photos"};
    files.entries = {{"img_01.jpg", 0x20}, {"IMG_02.JPG", 0x20}};
    const RunLog run = runDirectory(files, "C:\\Photos", CaseMode::Upper);
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"C:\\Photos\\img_01.jpg >> C:\\Photos\\IMG_01.JPG",
                                        "C:\\Photos\\IMG_02.JPG >> C:\\Photos\\IMG_02.JPG"}));
}

TEST(RenameRunDirectory, NotADirectoryEndsTheRunAtOnce)
{
    // An empty text, the path of an existing file and a path that does not exist all take the same
    // way out.
    for (const char *text : {"", "C:\\Data\\file.txt", "C:\\Missing"}) {
        FakeFiles files;
        files.files = {"C:\\Data\\file.txt"};
        files.entries = {{"x.txt", 0x20}};
        const RunLog run = runDirectory(files, text, CaseMode::Upper, PathStyle::Windows, 17);
        EXPECT_TRUE(run.lines.empty()) << text;
        EXPECT_EQ(run.extent, 17) << text;
        // The whole log is compared, so this also proves that no directory was probed, listed or
        // changed.
        EXPECT_EQ(files.calls, std::vector<std::string>{std::string("dir? ") + text});
    }
}

TEST(RenameRunDirectory, ListingThatCannotStartRenamesNothing)
{
    FakeFiles files;
    files.directories = {"C:\\Locked"};
    files.listingStarts = false;
    files.entries = {{"x.txt", 0x20}};
    const RunLog run = runDirectory(files, "C:\\Locked", CaseMode::Lower, PathStyle::Windows, 9);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_EQ(run.extent, 9);
    // The probe precedes the listing, so it appears even though nothing can be listed afterwards.
    EXPECT_EQ(files.calls, (std::vector<std::string>{"dir? C:\\Locked", "probe C:\\Locked\\",
                                                     "list C:\\Locked\\*"}));
}

// A listing that stops on an error part-way: what it read is processed, as at a normal end.
TEST(RenameRunDirectory, ListingThatStopsPartWayKeepsWhatWasDone)
{
    FakeFiles files;
    files.directories = {"C:\\D"};
    files.entries = {{"a", 0x20}, {"bb", 0x20}, {"ccccccccccc", 0x20}};
    files.stopAfter = 2;
    const RunLog run = runDirectory(files, "C:\\D", CaseMode::Upper, PathStyle::Windows, 3);
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"C:\\D\\a >> C:\\D\\A", "C:\\D\\bb >> C:\\D\\BB"}));
    // The widest line written sets the extent: 7 + 4 + 7 = 18 characters for "bb", against 16 for
    // "a". The third, longest name was never read and so does not count.
    EXPECT_EQ(run.extent, static_cast<int>(std::string("C:\\D\\bb >> C:\\D\\BB").size()));
}

// Covers three outcomes in one run: a move that fails, a name already in the target case, which
// gets a plain line, and a normal move after both.
TEST(RenameRunDirectory, FailedMoveIsLoggedWithItsReasonAndTheRunGoesOn)
{
    FakeFiles files;
    files.directories = {"/srv"};
    files.entries = {{"locked", 0x80}, {"README", 0x80}, {"x", 0x80}};
    files.moveFailures = {{"/srv/locked", "Permission denied"}};
    const RunLog run = runDirectory(files, "/srv", CaseMode::Upper, PathStyle::Posix, 0);
    const std::vector<std::string> expected{
        "/srv/locked >> /srv/LOCKED (failed: Permission denied)", "/srv/README >> /srv/README",
        "/srv/x >> /srv/X"};
    EXPECT_EQ(run.lines, expected);
    // The extent counts the line as written, note included.
    EXPECT_EQ(run.extent, static_cast<int>(expected[0].size()));
}

// Two listed names that differ in case only: a change of either could reach the other, so
// neither is touched; the one to change says why, the one already as asked needs nothing.
TEST(RenameRunDirectory, ListedTwinsAreRefusedUntouched)
{
    FakeFiles files;
    files.directories = {"/srv"};
    files.entries = {{"readme", 0x80}, {"README", 0x80}, {"x", 0x80}};
    const RunLog run = runDirectory(files, "/srv", CaseMode::Upper, PathStyle::Posix, 0);
    // Built from the constant the run itself uses, so a change of wording does not break the test.
    const std::string why = std::string(" (failed: ") + TwinReason + ")";
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"/srv/readme >> /srv/README" + why,
                                        "/srv/README >> /srv/README", "/srv/x >> /srv/X"}));
    // Neither twin appears in a move. The unrelated "x" does, so a clash holds back the names
    // involved and not the whole directory.
    EXPECT_EQ(files.calls, (std::vector<std::string>{"dir? /srv", "probe /srv/", "list /srv/*",
                                                     "move /srv/x -> /srv/X"}));
}

// A listed name that stands in for a stored one without an exact UTF-8 spelling (the Windows
// layer gives U+FFFD there): refused with its reason, no step on any spelling of it, even where
// no letter would change.
TEST(RenameRunDirectory, NameWithoutAnExactSpellingIsRefusedUntouched)
{
    FakeFiles files;
    files.directories = {"C:\\D"};
    // The first and third names hold the same replacement bytes, but the third is marked exact and
    // is renamed. The refusal thus rests on the flag and not on finding U+FFFD in the name. "1999"
    // has no letter to change and is refused all the same.
    files.entries = {{.name = "photo\xEF\xBF\xBD.jpg", .attributes = 0x20, .exactName = false},
                     {.name = "1999\xEF\xBF\xBD", .attributes = 0x20, .exactName = false},
                     {.name = "kept\xEF\xBF\xBD.txt", .attributes = 0x20}};
    const RunLog run = runDirectory(files, "C:\\D", CaseMode::Upper);
    const std::string why = std::string(" (failed: ") + UnconvertibleNameReason + ")";
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "C:\\D\\photo\xEF\xBF\xBD.jpg >> C:\\D\\PHOTO\xEF\xBF\xBD.JPG" + why,
                             "C:\\D\\1999\xEF\xBF\xBD >> C:\\D\\1999\xEF\xBF\xBD" + why,
                             "C:\\D\\kept\xEF\xBF\xBD.txt >> C:\\D\\KEPT\xEF\xBF\xBD.TXT"}));
    EXPECT_EQ(files.calls, (std::vector<std::string>{
                               "dir? C:\\D", "probe C:\\D\\", "list C:\\D\\*",
                               "move C:\\D\\kept\xEF\xBF\xBD.txt -> C:\\D\\KEPT\xEF\xBF\xBD.TXT"}));
}

TEST(RenameRunDirectory, EachLineIsHandedOutRightAfterItsMove)
{
    FakeFiles files;
    files.directories = {"C:\\D"};
    // The two entries with 0x10 are skipped and leave neither a move nor a line; "a" is already
    // lower case and gets a line without a move; "B" gets both.
    files.entries = {{".", 0x10}, {"a", 0x20}, {"sub", 0x10}, {"B", 0x21}};
    // The sink below writes into the fake's own log, which puts lines and moves into one sequence
    // that can be compared.
    std::vector<std::string> &calls = files.calls;
    RenameRun({RenameMode::Directory, CaseMode::Lower, "C:\\D", {}, PathStyle::Windows}, files,
              [&](const Attempt &attempt) { calls.push_back("line " + logLine(attempt)); });
    // A listed name already in the target case is checked on disk, not taken from the listing:
    // this directory respects case, so the name as it stands is the stored one.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"dir? C:\\D", "probe C:\\D\\", "list C:\\D\\*",
                                        "line C:\\D\\a >> C:\\D\\a", "move C:\\D\\B -> C:\\D\\b",
                                        "line C:\\D\\B >> C:\\D\\b"}));
}

// --- individual files ------------------------------------------------------------------------

TEST(RenameRunFiles, RenamesTheNamePartAndSkipsWhatIsNotAFile)
{
    FakeFiles files;
    // In "C:x.TXT" the colon ends the directory part, so the name to change is "x.TXT".
    files.files = {"C:\\Docs\\Report.Final.DOCX", "C:\\MyDocs\\a.txt", "notes.TXT", "C:x.TXT"};
    files.directories = {"C:\\Docs\\Sub"};
    // The last path repeats the first. The fake keeps the old path in files after a move, so it is
    // found again and gets a second line: the run does not drop duplicates. The missing path and
    // the folder get no line.
    const RunLog run = runFiles(files,
                                {"C:\\Docs\\Report.Final.DOCX", "C:\\Gone\\x.txt", "C:\\Docs\\Sub",
                                 "notes.TXT", "C:x.TXT", "C:\\Docs\\Report.Final.DOCX"},
                                CaseMode::Lower);
    const std::vector<std::string> expected{
        "C:\\Docs\\Report.Final.DOCX >> C:\\Docs\\report.final.docx", "notes.TXT >> notes.txt",
        "C:x.TXT >> C:x.txt", "C:\\Docs\\Report.Final.DOCX >> C:\\Docs\\report.final.docx"};
    EXPECT_EQ(run.lines, expected);
}

// The same two paths run under both styles, so the results differ solely by what counts as a
// separator.
TEST(RenameRunFiles, DirectoryPartKeepsItsLetters)
{
    for (const PathStyle style : {PathStyle::Windows, PathStyle::Posix}) {
        FakeFiles files;
        files.files = {"C:\\MyDocs\\a.txt", "/Home/MyDocs/a.txt"};
        const RunLog run =
            runFiles(files, {"C:\\MyDocs\\a.txt", "/Home/MyDocs/a.txt"}, CaseMode::Upper, style);
        const std::vector<std::string> windows{"C:\\MyDocs\\a.txt >> C:\\MyDocs\\A.TXT",
                                               "/Home/MyDocs/a.txt >> /Home/MyDocs/A.TXT"};
        // With "/" alone as separator, backslashes and the colon belong to the name.
        const std::vector<std::string> posix{"C:\\MyDocs\\a.txt >> C:\\MYDOCS\\A.TXT",
                                             "/Home/MyDocs/a.txt >> /Home/MyDocs/A.TXT"};
        EXPECT_EQ(run.lines, style == PathStyle::Windows ? windows : posix);
    }
}

TEST(RenameRunFiles, FailedMoveCarriesItsNote)
{
    FakeFiles files;
    files.files = {"C:\\a.txt", "C:\\b.txt"};
    files.moveFailures = {{"C:\\a.txt", "Access is denied"}};
    // The failing path comes first, so the second line shows that the run carries on after a
    // failure.
    const RunLog run = runFiles(files, {"C:\\a.txt", "C:\\b.txt"}, CaseMode::Upper);
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"C:\\a.txt >> C:\\A.TXT (failed: Access is denied)",
                                        "C:\\b.txt >> C:\\B.TXT"}));
}

TEST(RenameRunFiles, EachPathIsTestedThenMovedThenLogged)
{
    FakeFiles files;
    // "/d/missing" is left out, so it gets its existence test and then no probe, move or line.
    files.files = {"/d/a"};
    RenameRun({RenameMode::IndividualFiles,
               CaseMode::Upper,
               "",
               {"/d/missing", "/d/a"},
               PathStyle::Posix},
              files,
              [&](const Attempt &attempt) { files.calls.push_back("line " + logLine(attempt)); });
    // The directory is probed once, before its first change of case.
    EXPECT_EQ(files.calls, (std::vector<std::string>{"file? /d/missing", "file? /d/a", "probe /d/",
                                                     "move /d/a -> /d/A", "line /d/a >> /d/A"}));
}

TEST(RenameRunFiles, EmptyListGivesNoLinesAndKeepsTheExtent)
{
    FakeFiles files;
    const RunLog run = runFiles(files, {}, CaseMode::Upper, PathStyle::Windows, 250);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_EQ(run.extent, 250);
    // With no paths there is nothing to test or open, so the layer is not asked anything.
    EXPECT_TRUE(files.calls.empty());
}

TEST(RenameRunExtent, OnlyEverGrows)
{
    FakeFiles files;
    files.files = {"C:\\a.txt"};
    const std::string line = "C:\\a.txt >> C:\\A.TXT";
    const int width = static_cast<int>(line.size());
    // The line is 8 + 4 + 8 = 20 characters, so a start of 0 grows to 20, while the start of 400
    // below is kept. The same fake serves both runs because a move does not change its files.
    EXPECT_EQ(runFiles(files, {"C:\\a.txt"}, CaseMode::Upper, PathStyle::Windows, 0).extent, width);
    EXPECT_EQ(runFiles(files, {"C:\\a.txt"}, CaseMode::Upper, PathStyle::Windows, 400).extent, 400);
}

// A fault inside the layer is not caught: the lines so far stay with the caller's sink.
TEST(RenameRunFaults, ExceptionFromTheLayerLeavesTheRun)
{
    FakeFiles files;
    files.throwOnMove = {"C:\\b"};
    files.files = {"C:\\a", "C:\\b"};
    // Lives outside the run, so what was handed over before the exception can still be examined
    // after it.
    std::vector<std::string> handedOut;
    EXPECT_THROW(RenameRun({RenameMode::IndividualFiles,
                            CaseMode::Upper,
                            "",
                            {"C:\\a", "C:\\b"},
                            PathStyle::Windows},
                           files,
                           [&](const Attempt &attempt) { handedOut.push_back(logLine(attempt)); }),
                 std::bad_alloc);
    // "C:\\a" was handed out before "C:\\b" was tried. The path whose move threw has no line,
    // since a line follows its move.
    EXPECT_EQ(handedOut, std::vector<std::string>{"C:\\a >> C:\\A"});
}

} // namespace
} // namespace vastrel
