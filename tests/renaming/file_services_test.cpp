// SPDX-License-Identifier: MIT
// The system's file services on their own: existence tests, listing words, no-replace moves.

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "temp_dir.h"

namespace vastrel {
namespace {

using testing::TempDir;

// The entries of a directory and their words, as the run reads them: through the directory it
// holds open. Empty when it cannot be opened or read whole.
std::optional<std::map<std::string, std::uint32_t>> wordsIn(const std::string &directory)
{
    // The reason is not passed on: a caller learns from the empty result alone that the words
    // could not be read.
    std::string reason;
    const std::unique_ptr<DirectoryAccess> access =
        systemFileServices().openDirectory(directory, reason);
    DirectoryListing entries;
    // A listing that ended any other way is dropped with the entries it did give, so a partial one
    // cannot pass for a smaller directory.
    if (!access || access->EnumerateEntries(entries) != ListingEnd::Complete)
        return std::nullopt;
    std::map<std::string, std::uint32_t> words;
    // A map would hide a name listed twice, so the result of emplace is checked: a repeat fails
    // the calling test here, and the first word is the one kept.
    for (const DirectoryListing::Entry entry : entries)
        EXPECT_TRUE(words.emplace(entry.name, entry.attributes).second) << "twice: " << entry.name;
    return words;
}

// Whether a reason can be put into a longer line as it is: "File exists" passes, "File
// exists.\r\n" does not. An empty reason fails too, and is tested first because back() needs a
// character.
bool endsClean(const std::string &reason)
{
    return !reason.empty() && reason.back() != '.' && reason.back() != ' ' && reason.back() != '\n'
           && reason.back() != '\r';
}

TEST(FileServicesExistence, TellsDirectoriesFilesAndNothing)
{
    TempDir dir;
    dir.write("file.txt", "x");
    dir.makeDir("sub");
    FileServices &files = systemFileServices();
    struct Row {
        std::string path;
        bool directory;
        bool file;
    };
    // The last two paths hold a NUL byte. A system call reads a path up to its first NUL, so it
    // would find "file.txt" and "sub" there; expecting false for both tests demands that the whole
    // text counts. The length 4 keeps the NUL, which a plain literal would lose.
    const std::vector<Row> rows{
        {.path = dir.text(), .directory = true, .file = false},
        {.path = dir.prefix(), .directory = true, .file = false},
        {.path = dir.prefix() + "sub", .directory = true, .file = false},
        {.path = dir.prefix() + "file.txt", .directory = false, .file = true},
        {.path = dir.prefix() + "gone", .directory = false, .file = false},
        {.path = std::string(), .directory = false, .file = false},
        {.path = dir.prefix() + "file.txt" + std::string(1, '\0') + "x",
         .directory = false,
         .file = false},
        {.path = dir.prefix() + std::string("sub\0", 4), .directory = false, .file = false}};
    for (const Row &row : rows) {
        EXPECT_EQ(files.IsExistingDirectory(row.path), row.directory) << row.path;
        EXPECT_EQ(files.IsExistingFile(row.path), row.file) << row.path;
    }
}

TEST(FileServicesListing, ReportsEveryEntryOnceWithTheDirectoryWord)
{
    TempDir dir;
    dir.write("f.txt", "x");
    dir.makeDir("sub");
    std::optional<std::map<std::string, std::uint32_t>> seen = wordsIn(dir.prefix());
    ASSERT_TRUE(seen);
    ASSERT_TRUE(seen->count("f.txt") && seen->count("sub"));
    // Which flags a plain file carries differs between systems, so just two things are asked of
    // its word: some bit other than the directory flag, and not that flag itself.
    EXPECT_NE((*seen)["f.txt"] & ~attr::Directory, 0u);
    EXPECT_EQ((*seen)["f.txt"] & attr::Directory, 0u);
    EXPECT_NE((*seen)["sub"] & attr::Directory, 0u);
}

TEST(FileServicesListing, MissingDirectoryCannotStart)
{
    TempDir dir;
    dir.write("file.txt", "x");
    // Both paths end in a separator, as a directory's text does. The second names an existing
    // file, which must fail to open as a directory just as a missing one does.
    EXPECT_FALSE(wordsIn(dir.prefix() + "gone" + testing::NativeSeparator));
    EXPECT_FALSE(wordsIn(dir.prefix() + "file.txt" + testing::NativeSeparator));
}

TEST(FileServicesMove, NeverReplacesAnotherEntry)
{
    TempDir dir;
    dir.write("a.txt", "first");
    dir.write("b.txt", "second");
    // The target is another file, so besides the refusal both names and both contents are
    // compared: a move that replaced b.txt and then reported failure would show in them.
    const MoveOutcome outcome = testing::movePath(dir.prefix() + "a.txt", dir.prefix() + "b.txt");
    EXPECT_FALSE(outcome.ok());
    EXPECT_TRUE(endsClean(outcome.reason)) << "[" << outcome.reason << "]";
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(dir.read("a.txt"), "first");
    EXPECT_EQ(dir.read("b.txt"), "second");
}

TEST(FileServicesMove, SamePathSucceedsAndChangesNothing)
{
    TempDir dir;
    dir.write("Same.txt", "s");
    EXPECT_TRUE(testing::movePath(dir.prefix() + "Same.txt", dir.prefix() + "Same.txt").ok());
    // A path that names nothing has no spelling to keep: that is said, not taken as done.
    EXPECT_FALSE(testing::movePath(dir.prefix() + "none", dir.prefix() + "none").ok());
    EXPECT_EQ(dir.names(), std::vector<std::string>{"Same.txt"});
}

TEST(FileServicesMove, CaseOnlyChangeChangesTheListedSpelling)
{
    TempDir dir;
    dir.write("mixed.Txt", "m");
    // On a volume that folds case the new name already reaches the file itself, which must not
    // count as a name taken. The listed names are compared because a lookup there would find
    // either spelling.
    const MoveOutcome outcome =
        testing::movePath(dir.prefix() + "mixed.Txt", dir.prefix() + "MIXED.TXT");
    EXPECT_TRUE(outcome.ok()) << outcome.reason;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"MIXED.TXT"});
    EXPECT_EQ(dir.read("MIXED.TXT"), "m");
}

TEST(FileServicesMove, FailuresGiveTheSystemsReason)
{
    TempDir dir;
    dir.write("here.txt", "h");
    // Three ways to fail: a missing source whose new name differs in case alone, a target in a
    // folder that does not exist, and a source with a NUL in it. Cut at the NUL, the last would
    // name here.txt and the move to z would succeed.
    const std::vector<std::pair<std::string, std::string>> moves{
        {dir.prefix() + "missing.txt", dir.prefix() + "MISSING.TXT"},
        {dir.prefix() + "here.txt", dir.prefix() + "no-such-dir" + testing::NativeSeparator + "x"},
        {dir.prefix() + "here.txt" + std::string(1, '\0') + "z", dir.prefix() + "z"}};
    for (const auto &[from, to] : moves) {
        const MoveOutcome outcome = testing::movePath(from, to);
        EXPECT_FALSE(outcome.ok()) << from;
        EXPECT_TRUE(endsClean(outcome.reason)) << "[" << outcome.reason << "]";
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"here.txt"});
}

#ifndef _WIN32

TEST(FileServicesPosix, FailureReasonIsTheTrimmedSystemText)
{
    TempDir dir;
    const MoveOutcome outcome =
        testing::movePath(dir.prefix() + "missing", dir.prefix() + "MISSING");
    EXPECT_EQ(outcome.reason, "No such file or directory");
}

// The log is English in every language of the program: a German desktop gives the same reason.
TEST(FileServicesPosix, FailureReasonIsEnglishWhateverTheLocale)
{
    // The value is copied because setenv may invalidate the pointer getenv gave. The pointer is
    // still tested against null later, so that a variable that was unset is unset again rather
    // than left empty.
    const char *language = std::getenv("LANGUAGE");
    const std::string savedLanguage = language ? language : "";
    const std::string savedLocale = std::setlocale(LC_ALL, nullptr);
    // C.UTF-8 is always there, and LANGUAGE picks the messages' language beside it.
    ::setenv("LANGUAGE", "de", 1);
    const bool switched =
        std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "C.UTF-8");
    const std::string local = std::strerror(ENOENT);
    TempDir dir;
    const MoveOutcome outcome =
        testing::movePath(dir.prefix() + "missing", dir.prefix() + "MISSING");
    // Locale and variable are put back before the comparison, so the tests that follow in this
    // process do not run with German settings.
    std::setlocale(LC_ALL, savedLocale.c_str());
    if (language)
        ::setenv("LANGUAGE", savedLanguage.c_str(), 1);
    else
        ::unsetenv("LANGUAGE");
    EXPECT_EQ(outcome.reason, "No such file or directory");
    // Where the system's own text stayed English, the comparison would pass even for a translated
    // reason, so the output says how little was tested.
    if (!switched || local == "No such file or directory")
        std::printf("no German messages here: the reason was only compared with English\n");
}

TEST(FileServicesPosix, AttributeWordsFollowTheEntry)
{
    namespace fs = std::filesystem;
    TempDir dir;
    dir.write("plain.txt", "");
    dir.write("locked.txt", "");
    fs::permissions(dir.at("locked.txt"),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    dir.write(".hidden", "");
    dir.makeDir("sub");
    dir.makeDir(".hdir");
    dir.makeDir("rodir");
    // The directory stays empty, so it can still be removed afterwards: that needs write
    // permission on its parent, not on itself.
    fs::permissions(dir.at("rodir"), fs::perms::owner_write, fs::perm_options::remove);
    // One link leads to a file and one to nothing, yet the same word is expected of both: a link
    // is described as itself and not followed.
    fs::create_symlink("plain.txt", dir.at("link"));
    fs::create_symlink("gone", dir.at("dangling"));
    dir.makeDir(".hdir/inner");

    // A file's word needs only its listed type: whatever else is true of it, a file always carries
    // a flag besides the directory flag. Directories are examined.
    const std::map<std::string, std::uint32_t> expected{
        {"plain.txt", attr::Normal},  {"locked.txt", attr::Normal},     {".hidden", attr::Normal},
        {"sub", attr::Directory},     {".hdir", attr::Directory},       {"rodir", attr::Directory},
        {"link", attr::ReparsePoint}, {"dangling", attr::ReparsePoint}, {".", attr::Directory},
        {"..", attr::Directory}};
    // The whole map is compared, so an entry too many fails as well as a wrong word, and a listing
    // that could not be read equals no map.
    EXPECT_EQ(wordsIn(dir.prefix()), expected);

    // "." and ".." speak for the directory they name; neither a leading dot nor a missing write
    // permission is a flag of a directory on Linux.
    EXPECT_EQ(
        wordsIn(dir.prefix() + ".hdir/inner/"),
        (std::map<std::string, std::uint32_t>{{".", attr::Directory}, {"..", attr::Directory}}));
    const std::optional<std::map<std::string, std::uint32_t>> inReadOnly =
        wordsIn(dir.prefix() + "rodir/");
    ASSERT_TRUE(inReadOnly);
    EXPECT_EQ(inReadOnly->at("."), attr::Directory);
}

TEST(FileServicesPosix, DirectoryTextIsTakenLiterally)
{
    TempDir dir;
    // Read as a pattern, "a*b" would match "axb" as well, and other.txt could turn up in the
    // listing.
    dir.makeDir("a*b");
    dir.write("a*b/in.txt", "");
    dir.makeDir("axb");
    dir.write("axb/other.txt", "");
    const std::optional<std::map<std::string, std::uint32_t>> words =
        wordsIn(dir.prefix() + "a*b/");
    ASSERT_TRUE(words);
    std::vector<std::string> names;
    for (const auto &[name, word] : *words)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "in.txt"}));
}

TEST(FileServicesPosix, HardLinksUnderTwoSpellingsAreBothKept)
{
    TempDir dir;
    dir.write("readme", "shared");
    std::error_code error;
    // The overload with an error code does not throw where links are refused or the second
    // spelling already reaches the first file; the test is then skipped.
    std::filesystem::create_hard_link(dir.at("readme"), dir.at("README"), error);
    if (error || dir.names().size() != 2)
        GTEST_SKIP() << "no hard links under two spellings here";
    // The two names differ in case alone and lead to one file, so this looks like a change of
    // spelling. POSIX rename does nothing and reports success for two links to the same file,
    // hence the demand for a refusal with both names still there.
    const MoveOutcome outcome = testing::movePath(dir.prefix() + "readme", dir.prefix() + "README");
    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.reason, "File exists");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"README", "readme"}));
}

#endif

} // namespace
} // namespace vastrel
