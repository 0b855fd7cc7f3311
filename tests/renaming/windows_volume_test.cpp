// SPDX-License-Identifier: MIT
// Windows only: the run on a volume that ignores case (the Windows lane runs it on Wine's, whose
// MoveFileW accepts a case-only change and keeps the old spelling), moves that must be refused,
// and the Windows path forms: forward slashes, a drive-relative name, a drive letter's colon,
// paths over MAX_PATH and names ending in a dot or a space.
// Under Wine, MoveFileW refuses an existing target by a lookup before a plain rename, not in one
// atomic step as Windows does: these tests show what it refuses, never that a host program
// racing it could not be replaced.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "run_checks.h"
#include "temp_dir.h"

namespace vastrel {
namespace {

namespace fs = std::filesystem;
using testing::anyTemporary;
using testing::failedLines;
using testing::InDirectory;
using testing::runDirectory;
using testing::runFiles;
using testing::RunLog;
using testing::sorted;
using testing::TempDir;

void addAttributes(const fs::path &path, DWORD flags)
{
    const std::wstring wide = path.wstring();
    ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), ::GetFileAttributesW(wide.c_str()) | flags));
}

void clearAttributes(const fs::path &path, DWORD flags)
{
    const std::wstring wide = path.wstring();
    ::SetFileAttributesW(wide.c_str(), ::GetFileAttributesW(wide.c_str()) & ~flags);
}

bool ignoresCase(const TempDir &dir)
{
    TempDir probe(dir.path(), "probe");
    probe.write("probe", "");
    return fs::exists(probe.at("PROBE"));
}

class CaseIgnoringVolume : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ignoresCase(dir))
            GTEST_SKIP() << dir.text() << " distinguishes case";
    }
    std::string arrow(const std::string &from, const std::string &to) const
    {
        return dir.prefix() + from + " >> " + dir.prefix() + to;
    }

    TempDir dir;
};

TEST_F(CaseIgnoringVolume, UpperThenLowerChangeTheSpellingOfEveryEntry)
{
    dir.write("plain.txt", "plain");
    dir.write("Mixed.Case", "mixed");
    dir.write("READ-only.Txt", "locked");
    dir.write("sys.DAT", "system");
    dir.write(".profile", "dot");
    dir.write("\xF0\x9F\x98\x80note.txt", "emoji"); // 😀note.txt
    dir.makeDir("Plain Folder");
    dir.write("Plain Folder/Inner.txt", "inner");
    dir.makeDir("hidden folder");
    ASSERT_NO_FATAL_FAILURE(addAttributes(dir.at("READ-only.Txt"), FILE_ATTRIBUTE_READONLY));
    ASSERT_NO_FATAL_FAILURE(addAttributes(dir.at("sys.DAT"), FILE_ATTRIBUTE_SYSTEM));
    ASSERT_NO_FATAL_FAILURE(addAttributes(dir.at("hidden folder"), FILE_ATTRIBUTE_HIDDEN));

    const RunLog upper = runDirectory(dir.text(), CaseMode::Upper);
    EXPECT_EQ(sorted(upper.lines),
              sorted({arrow("plain.txt", "PLAIN.TXT"), arrow("Mixed.Case", "MIXED.CASE"),
                      arrow("READ-only.Txt", "READ-ONLY.TXT"), arrow("sys.DAT", "SYS.DAT"),
                      arrow(".profile", ".PROFILE"),
                      arrow("\xF0\x9F\x98\x80note.txt", "\xF0\x9F\x98\x80NOTE.TXT"),
                      arrow("hidden folder", "HIDDEN FOLDER")}));
    EXPECT_EQ(dir.names(),
              sorted({".PROFILE", "HIDDEN FOLDER", "MIXED.CASE", "PLAIN.TXT", "Plain Folder",
                      "READ-ONLY.TXT", "SYS.DAT", "\xF0\x9F\x98\x80NOTE.TXT"}));

    const RunLog lower = runDirectory(dir.text(), CaseMode::Lower);
    EXPECT_EQ(lower.lines.size(), 7u);
    EXPECT_EQ(dir.names(),
              sorted({".profile", "hidden folder", "mixed.case", "plain.txt", "Plain Folder",
                      "read-only.txt", "sys.dat", "\xF0\x9F\x98\x80note.txt"}));
    EXPECT_FALSE(anyTemporary(dir.names()));

    // Contents and flags travel with the entries.
    EXPECT_EQ(dir.read("plain.txt"), "plain");
    EXPECT_EQ(dir.read("mixed.case"), "mixed");
    EXPECT_EQ(dir.read("read-only.txt"), "locked");
    EXPECT_EQ(dir.read("sys.dat"), "system");
    EXPECT_EQ(dir.read(".profile"), "dot");
    EXPECT_EQ(dir.read("\xF0\x9F\x98\x80note.txt"), "emoji");
    EXPECT_EQ(dir.names("Plain Folder"), std::vector<std::string>{"Inner.txt"});
    EXPECT_NE(::GetFileAttributesW(dir.at("read-only.txt").wstring().c_str())
                  & FILE_ATTRIBUTE_READONLY,
              0u);
    clearAttributes(dir.at("read-only.txt"), FILE_ATTRIBUTE_READONLY);
    clearAttributes(dir.at("sys.dat"), FILE_ATTRIBUTE_SYSTEM);
}

TEST_F(CaseIgnoringVolume, ListedPathsInTheOldSpellingStillFindTheirFiles)
{
    dir.write("Report.Final.DOCX", "report");
    const std::string listed = dir.prefix() + "Report.Final.DOCX";
    const RunLog first = runFiles({listed}, CaseMode::Lower);
    EXPECT_EQ(first.lines,
              std::vector<std::string>{arrow("Report.Final.DOCX", "report.final.docx")});
    EXPECT_EQ(dir.names(), std::vector<std::string>{"report.final.docx"});

    // The list keeps the old spelling; a later upper run goes through it.
    const RunLog second = runFiles({listed}, CaseMode::Upper);
    EXPECT_EQ(second.lines,
              std::vector<std::string>{arrow("Report.Final.DOCX", "REPORT.FINAL.DOCX")});
    EXPECT_EQ(dir.names(), std::vector<std::string>{"REPORT.FINAL.DOCX"});
    EXPECT_EQ(dir.read("REPORT.FINAL.DOCX"), "report");
}

TEST_F(CaseIgnoringVolume, MoveOntoAnotherEntryIsRefusedAndNothingIsLost)
{
    dir.write("one.txt", "1");
    dir.write("two.txt", "2");
    dir.makeDir("Folder");
    dir.write("Folder/in.txt", "in");
    const std::vector<std::string> before = dir.names();
    const std::string p = dir.prefix();
    const struct {
        std::string from, to;
    } moves[] = {
        {.from = "one.txt", .to = "two.txt"}, // another entry
        {.from = "one.txt", .to = "TWO.TXT"}, // another entry, reached through another case
        {.from = "ONE.TXT", .to = "Two.Txt"}, // both sides in another case than stored
        {.from = "one.txt", .to = "folder"},  // a folder
        {.from = "Folder", .to = "TWO.txt"},  // a folder onto a file
    };
    for (const auto &move : moves) {
        const MoveOutcome outcome = testing::movePath(p + move.from, p + move.to);
        EXPECT_FALSE(outcome.ok()) << move.from << " -> " << move.to;
        EXPECT_FALSE(outcome.reason.empty()) << move.from << " -> " << move.to;
        EXPECT_EQ(dir.names(), before) << move.from << " -> " << move.to;
    }
    EXPECT_EQ(dir.read("one.txt"), "1");
    EXPECT_EQ(dir.read("two.txt"), "2");
    EXPECT_EQ(dir.names("Folder"), std::vector<std::string>{"in.txt"});
}

TEST_F(CaseIgnoringVolume, FiveHundredEntriesUpperThenLower)
{
    constexpr int Count = 500;
    std::vector<std::string> lower, upper;
    for (int i = 0; i < Count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "img_%04d.jpg", i);
        dir.write(name, name);
        lower.push_back(name);
        upper.push_back(ApplyCase(name, CaseMode::Upper));
    }
    lower = sorted(lower);
    upper = sorted(upper);
    for (const CaseMode mode : {CaseMode::Upper, CaseMode::Lower}) {
        const RunLog result = runDirectory(dir.text(), mode);
        ASSERT_EQ(result.lines.size(), static_cast<std::size_t>(Count));
        ASSERT_EQ(failedLines(result.lines), 0u) << result.lines.front();
        EXPECT_EQ(dir.names(), mode == CaseMode::Upper ? upper : lower);
    }
    EXPECT_EQ(dir.read("img_0499.jpg"), "img_0499.jpg");
}

// Typed in another case than stored: the stored name takes the spelling asked for, even where
// the typed text already is that spelling.
TEST_F(CaseIgnoringVolume, ListedPathTypedInAnotherCaseIsRespelled)
{
    dir.write("abc", "a");
    const RunLog result = runFiles({dir.prefix() + "ABC"}, CaseMode::Upper);
    EXPECT_EQ(result.lines, std::vector<std::string>{arrow("ABC", "ABC")});
    EXPECT_EQ(dir.names(), std::vector<std::string>{"ABC"});
    EXPECT_EQ(dir.read("ABC"), "a");
}

// The exFAT volume the Windows lane mounts through exfat-fuse (VASTREL_EXFAT_DIR). There,
// libfuse answers a rename onto a name some program holds open by moving that name's file aside
// and deleting it at the last close; every spelling of a name reaches one file, so a one-step
// respelling onto a spelling another program holds open would delete the file being renamed.
// The run's steps never rename onto a spelling its entry has while it has it: another program
// holding the wanted spelling open costs a refusal at most, never the file.
TEST(WindowsExfatVolume, FileHeldOpenUnderTheWantedSpellingIsKept)
{
    const char *root = std::getenv("VASTREL_EXFAT_DIR");
    if (!root || !*root || !fs::is_directory(testing::pathFrom(root)))
        GTEST_SKIP() << "no test environment: VASTREL_EXFAT_DIR names no mounted exFAT volume "
                        "(./dev test mounts one)";
    const TempDir outer(testing::pathFrom(root), "exfat");
    const TempDir dir(outer.path(), "held");
    if (!ignoresCase(dir))
        GTEST_SKIP() << "no test environment: " << root << " does not ignore case: not mounted?";
    const struct {
        std::string stored, held;
        CaseMode mode;
    } cases[] = {
        {.stored = "REPORT.TXT", .held = "report.txt", .mode = CaseMode::Lower},
        {.stored = "notes.txt", .held = "NOTES.TXT", .mode = CaseMode::Upper},
        {.stored = "Mixed.Doc", .held = "MIXED.DOC", .mode = CaseMode::Upper},
    };
    for (const auto &c : cases) {
        dir.write(c.stored, "kept " + c.stored);
        const HANDLE held = ::CreateFileW(dir.at(c.held).wstring().c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE) << c.held << ": error " << ::GetLastError();
        const RunLog result = runDirectory(dir.text(), c.mode);
        const std::vector<std::string> whileHeld = dir.names();
        ::CloseHandle(held);
        ASSERT_EQ(result.lines.size(), 1u) << c.stored;
        // Under its old name where the line says the rename failed, else under the new one.
        const std::string expected =
            failedLines(result.lines) == 0 ? ApplyCase(c.stored, c.mode) : c.stored;
        EXPECT_EQ(whileHeld, std::vector<std::string>{expected}) << result.lines.front();
        EXPECT_EQ(dir.names(), std::vector<std::string>{expected}) << result.lines.front();
        EXPECT_EQ(dir.read(expected), "kept " + c.stored) << result.lines.front();
        fs::remove(dir.at(expected));
    }
}

std::string withSlashes(std::string text)
{
    for (char &c : text) {
        if (c == '\\')
            c = '/';
    }
    return text;
}

TEST(WindowsPaths, ForwardSlashesAreSeparatorsToo)
{
    TempDir dir;
    dir.makeDir("Sub");
    dir.write("Sub/Report.DOCX", "r");
    dir.write("Sub/Other.TXT", "o");
    const std::string slashed = withSlashes(dir.text()) + "/Sub";

    // Typed with slashes only: the run adds its backslash, and the lines show the text as typed.
    const RunLog walked = runDirectory(slashed, CaseMode::Lower);
    EXPECT_EQ(sorted(walked.lines),
              sorted({slashed + "\\Other.TXT >> " + slashed + "\\other.txt",
                      slashed + "\\Report.DOCX >> " + slashed + "\\report.docx"}));
    EXPECT_EQ(dir.names("Sub"), (std::vector<std::string>{"other.txt", "report.docx"}));

    // Listed paths split at the last slash or backslash, whichever comes last.
    const RunLog listed =
        runFiles({slashed + "/report.docx", dir.prefix() + "Sub/other.txt"}, CaseMode::Upper);
    EXPECT_EQ(listed.lines,
              (std::vector<std::string>{slashed + "/report.docx >> " + slashed + "/REPORT.DOCX",
                                        dir.prefix() + "Sub/other.txt >> " + dir.prefix()
                                            + "Sub/OTHER.TXT"}));
    EXPECT_EQ(dir.names("Sub"), (std::vector<std::string>{"OTHER.TXT", "REPORT.DOCX"}));
}

TEST(WindowsPaths, DriveRelativeNameSplitsAtTheColon)
{
    TempDir dir;
    dir.write("Name.TXT", "n");
    const std::string drive = dir.text().substr(0, 2);
    ASSERT_EQ(drive[1], ':') << dir.text();
    InDirectory here(dir.path());
    // "C:Name.TXT" is Name.TXT in drive C's current directory, here the test's folder.
    const RunLog result = runFiles({drive + "Name.TXT"}, CaseMode::Lower);
    EXPECT_EQ(result.lines, std::vector<std::string>{drive + "Name.TXT >> " + drive + "name.txt"});
    EXPECT_EQ(dir.names(), std::vector<std::string>{"name.txt"});
    EXPECT_EQ(dir.read("name.txt"), "n");
}

// What these tests make and check goes through the long form itself: std::filesystem's calls
// would alter the names or stop at MAX_PATH, the very limits under test.
std::wstring longForm(const std::string &text)
{
    return L"\\\\?\\" + testing::pathFrom(text).wstring();
}

void makeDirectoryLong(const std::string &text)
{
    ASSERT_TRUE(::CreateDirectoryW(longForm(text).c_str(), nullptr))
        << text << ": error " << ::GetLastError();
}

void writeLong(const std::string &text, const std::string &contents)
{
    const HANDLE file = ::CreateFileW(longForm(text).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << text << ": error " << ::GetLastError();
    DWORD written = 0;
    ::WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
    ::CloseHandle(file);
    ASSERT_EQ(written, contents.size());
}

std::string readLong(const std::string &text)
{
    const HANDLE file = ::CreateFileW(longForm(text).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "(missing)";
    char buffer[256];
    DWORD read = 0;
    ::ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    ::CloseHandle(file);
    return std::string(buffer, read);
}

// The entries of a folder, in their stored spelling, and with them removed when asked.
std::vector<std::string> namesLong(const std::string &text, bool remove = false)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW data{};
    const HANDLE find = ::FindFirstFileW((longForm(text) + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        names.push_back(testing::pathText(fs::path(name)));
        if (!remove)
            continue;
        const std::string child = text + "\\" + names.back();
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            namesLong(child, true);
            ::RemoveDirectoryW(longForm(child).c_str());
        } else {
            ::DeleteFileW(longForm(child).c_str());
        }
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return sorted(names);
}

// A folder of the test's own that it empties through the long form before TempDir removes it.
class LongPaths : public ::testing::Test {
protected:
    void TearDown() override { namesLong(dir.text(), true); }
    TempDir dir;
};

// Over MAX_PATH (260): the directory run, a listed file, and the log with the paths as typed.
// Wine itself has no such limit; Windows without the long form refuses these paths.
TEST_F(LongPaths, ThreeHundredCharacterPathsAreRenamed)
{
    std::string deep = dir.text();
    for (const char letter : {'a', 'b', 'c', 'd', 'e'}) {
        deep += "\\" + std::string(60, letter);
        ASSERT_NO_FATAL_FAILURE(makeDirectoryLong(deep));
    }
    ASSERT_GE(deep.size() + std::string("\\Alpha.TXT").size(), 300u);
    ASSERT_NO_FATAL_FAILURE(writeLong(deep + "\\Alpha.TXT", "a"));
    ASSERT_NO_FATAL_FAILURE(writeLong(deep + "\\Beta.TXT", "b"));

    const RunLog walked = runDirectory(deep, CaseMode::Lower);
    EXPECT_EQ(sorted(walked.lines), sorted({deep + "\\Alpha.TXT >> " + deep + "\\alpha.txt",
                                            deep + "\\Beta.TXT >> " + deep + "\\beta.txt"}));
    EXPECT_EQ(namesLong(deep), (std::vector<std::string>{"alpha.txt", "beta.txt"}));

    // Typed with forward slashes and a "..": the log keeps the text, the call finds the file.
    const std::string typed = withSlashes(deep) + "/../" + std::string(60, 'e') + "/alpha.txt";
    const RunLog listed = runFiles({typed}, CaseMode::Upper);
    const std::string typedUpper = typed.substr(0, typed.size() - 9) + "ALPHA.TXT";
    EXPECT_EQ(listed.lines, std::vector<std::string>{typed + " >> " + typedUpper});
    EXPECT_EQ(namesLong(deep), (std::vector<std::string>{"ALPHA.TXT", "beta.txt"}));
    EXPECT_EQ(readLong(deep + "\\ALPHA.TXT"), "a");
}

// Win32 path parsing drops a name's trailing dots and spaces, which would rename "Data" for
// "Data.": the long form reaches the entry that bears the name, and its neighbour stays.
TEST_F(LongPaths, NamesEndingInADotOrASpaceAreTheirOwnEntries)
{
    ASSERT_NO_FATAL_FAILURE(writeLong(dir.prefix() + "Data.", "dotted"));
    ASSERT_NO_FATAL_FAILURE(writeLong(dir.prefix() + "Data", "plain"));
    ASSERT_NO_FATAL_FAILURE(writeLong(dir.prefix() + "Notes ", "spaced"));
    ASSERT_NO_FATAL_FAILURE(writeLong(dir.prefix() + "Draft..", "two dots"));

    const RunLog listed = runFiles({dir.prefix() + "Data."}, CaseMode::Upper);
    EXPECT_EQ(listed.lines,
              std::vector<std::string>{dir.prefix() + "Data. >> " + dir.prefix() + "DATA."});
    EXPECT_EQ(namesLong(dir.text()),
              (std::vector<std::string>{"DATA.", "Data", "Draft..", "Notes "}));
    EXPECT_EQ(readLong(dir.prefix() + "DATA."), "dotted");
    EXPECT_EQ(readLong(dir.prefix() + "Data"), "plain");

    const RunLog walked = runDirectory(dir.text(), CaseMode::Lower);
    EXPECT_EQ(failedLines(walked.lines), 0u);
    EXPECT_EQ(namesLong(dir.text()),
              (std::vector<std::string>{"data", "data.", "draft..", "notes "}));
    EXPECT_EQ(readLong(dir.prefix() + "data."), "dotted");
    EXPECT_EQ(readLong(dir.prefix() + "notes "), "spaced");
    EXPECT_EQ(readLong(dir.prefix() + "draft.."), "two dots");
}

// A folder the Windows lane's fixture made outside Wine, named in an environment variable, as
// Wine shows it; empty where that is not to be had.
fs::path hostFolder(const char *variable, const std::string &sub = {})
{
    const char *unixPath = std::getenv(variable);
    using ToDos = WCHAR *(CDECL *)(const char *);
    const auto toDos = reinterpret_cast<ToDos>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (!unixPath || !*unixPath || !toDos)
        return {};
    WCHAR *dos = toDos((std::string(unixPath) + (sub.empty() ? "" : "/" + sub)).c_str());
    if (!dos)
        return {};
    const fs::path folder(dos);
    ::HeapFree(::GetProcessHeap(), 0, dos);
    return folder;
}

fs::path twinFolder(const char *sub) { return hostFolder("VASTREL_TWIN_DIR", sub); }

std::vector<std::string> namesIn(const fs::path &folder)
{
    std::vector<std::string> listed;
    for (const auto &entry : fs::directory_iterator(folder))
        listed.push_back(testing::pathText(entry.path().filename()));
    return sorted(listed);
}

// Wine over a Linux folder can show two entries whose names differ in case only, made outside
// Wine. No move may merge them, nor send them through a temporary name (Wine would find the
// other twin for the way back): each keeps its name and its contents; the one to change says
// why, and the one already as asked needs nothing.
TEST(WindowsTwinSpellings, BothEntriesKeepTheirNamesAndContents)
{
    const fs::path folder = twinFolder("pair");
    if (folder.empty())
        GTEST_SKIP()
            << "needs Wine and VASTREL_TWIN_DIR (the Windows lane of ./dev test sets both)";
    const std::string text = testing::pathText(folder);
    const std::string p = text + "\\";
    const auto names = [&] { return namesIn(folder); };
    // Wine opens the exact spelling first, so each name reads its own entry.
    const auto contents = [&] {
        std::string both;
        for (const char *name : {"README", "readme"}) {
            std::ifstream in(folder / name, std::ios::binary);
            both += std::string(std::istreambuf_iterator<char>(in), {}) + ";";
        }
        return both;
    };
    ASSERT_EQ(names(), (std::vector<std::string>{"README", "readme"})) << "fixture not made?";
    ASSERT_EQ(contents(), "upper;lower;");

    const RunLog upper = runDirectory(text, CaseMode::Upper);
    ASSERT_EQ(upper.lines.size(), 2u);
    const std::string why = std::string(" (failed: ") + TwinReason + ")";
    EXPECT_EQ(sorted(upper.lines),
              (std::vector<std::string>{p + "README >> " + p + "README",
                                        p + "readme >> " + p + "README" + why}));
    EXPECT_EQ(names(), (std::vector<std::string>{"README", "readme"}));
    EXPECT_EQ(contents(), "upper;lower;");

    // A third spelling names one of the two; whatever Wine makes of it, both stay.
    testing::movePath(p + "Readme", p + "README");
    testing::movePath(p + "Readme", p + "readme");
    runDirectory(text, CaseMode::Lower);
    EXPECT_EQ(names(), (std::vector<std::string>{"README", "readme"}));
    EXPECT_EQ(contents(), "upper;lower;");
    EXPECT_FALSE(anyTemporary(names()));
}

// Many twins beside photos of one spelling: the twins stay untouched, every other photo takes
// the case asked for, and no name is left damaged.
TEST(WindowsTwinSpellings, TwinsAmongPhotosAreLeftAndTheRestRenamed)
{
    const fs::path folder = twinFolder("photos");
    if (folder.empty())
        GTEST_SKIP()
            << "needs Wine and VASTREL_TWIN_DIR (the Windows lane of ./dev test sets both)";
    const std::vector<std::string> before = namesIn(folder);
    ASSERT_EQ(before.size(), 150u) << "fixture not made?";
    const RunLog upper = runDirectory(testing::pathText(folder), CaseMode::Upper);
    // Of each pair only the lower twin is refused: the upper one is listed as asked already and
    // gets its success line without a step.
    EXPECT_EQ(failedLines(upper.lines), 50u);
    std::vector<std::string> expected;
    for (int i = 10; i < 60; ++i) {
        const std::string n = std::to_string(i);
        expected.insert(expected.end(),
                        {"IMG_00" + n + ".JPG", "PIC_00" + n + ".JPG", "img_00" + n + ".jpg"});
        std::ifstream lower(folder / ("img_00" + n + ".jpg"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lower), {}), "lower" + n);
        std::ifstream single(folder / ("PIC_00" + n + ".JPG"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(single), {}), "single" + n);
    }
    EXPECT_EQ(namesIn(folder), sorted(expected));
}

// The Unix names of a folder's entries, byte for byte, through Wine: what a run leaves on disk,
// which Wine's listing cannot show, as it gives U+FFFD for every byte that is not UTF-8.
std::vector<std::string> unixNamesIn(const fs::path &folder)
{
    using ToUnix = char *(CDECL *)(const WCHAR *);
    const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) {
        char *unixPath = toUnix(entry.path().wstring().c_str());
        if (!unixPath)
            continue;
        const std::string full(unixPath);
        ::HeapFree(::GetProcessHeap(), 0, unixPath);
        names.push_back(full.substr(full.rfind('/') + 1));
    }
    return sorted(names);
}

std::string contentsOf(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Under Wine a Unix name that is not UTF-8 shows U+FFFD for each byte that does not convert, and
// Wine finds the entry again through that spelling: a rename through it would store U+FFFD in
// place of the byte. Such names are refused with their reason and left as they are, whether the
// run lists them or the user does, and a listed one without a letter too (its line would show a
// spelling the volume does not store); a name that holds U+FFFD itself is renamed like any other.
class UnconvertibleNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = hostFolder("VASTREL_UNCONVERTIBLE_DIR");
        if (folder.empty())
            GTEST_SKIP() << "needs Wine and VASTREL_UNCONVERTIBLE_DIR (the Windows lane of "
                            "./dev test sets both)";
        p = testing::pathText(folder) + "\\";
        ASSERT_EQ(unixNamesIn(folder), untouched("kept" + Fffd + ".txt", "plain.txt"))
            << "fixture not made?";
    }
    // What the folder holds on disk with the two names that convert spelled as given.
    static std::vector<std::string> untouched(const std::string &kept, const std::string &plain)
    {
        return sorted({kept, "1999\xFF.123", "note\xED\xA0\x80.txt", "photo\xFF.jpg", plain});
    }
    std::string refused(const std::string &from, const std::string &to) const
    {
        return p + from + " >> " + p + to + " (failed: " + UnconvertibleNameReason + ")";
    }
    void expectContentsKept() const
    {
        EXPECT_EQ(contentsOf(folder / testing::pathFrom("photo" + Fffd + ".jpg")), "byte");
        EXPECT_EQ(contentsOf(folder / testing::pathFrom("note" + Fffd + Fffd + ".txt")),
                  "surrogate");
        EXPECT_EQ(contentsOf(folder / testing::pathFrom("kept" + Fffd + ".txt")), "replacement");
        EXPECT_EQ(contentsOf(folder / testing::pathFrom("1999" + Fffd + ".123")), "no letter");
    }

    const std::string Fffd = "\xEF\xBF\xBD";
    fs::path folder;
    std::string p;
};

TEST_F(UnconvertibleNames, DirectoryRunRefusesThemAndRenamesTheRest)
{
    const RunLog upper = runDirectory(testing::pathText(folder), CaseMode::Upper);
    EXPECT_EQ(sorted(upper.lines),
              sorted({p + "kept" + Fffd + ".txt >> " + p + "KEPT" + Fffd + ".TXT",
                      refused("1999" + Fffd + ".123", "1999" + Fffd + ".123"),
                      refused("note" + Fffd + Fffd + ".txt", "NOTE" + Fffd + Fffd + ".TXT"),
                      refused("photo" + Fffd + ".jpg", "PHOTO" + Fffd + ".JPG"),
                      p + "plain.txt >> " + p + "PLAIN.TXT"}));
    EXPECT_EQ(unixNamesIn(folder), untouched("KEPT" + Fffd + ".TXT", "PLAIN.TXT"));
    expectContentsKept();

    const RunLog lower = runDirectory(testing::pathText(folder), CaseMode::Lower);
    EXPECT_EQ(failedLines(lower.lines), 3u);
    EXPECT_EQ(unixNamesIn(folder), untouched("kept" + Fffd + ".txt", "plain.txt"));
    expectContentsKept();
    EXPECT_FALSE(anyTemporary(unixNamesIn(folder)));
}

TEST_F(UnconvertibleNames, ListedPathsAndMovesThroughThemAreRefused)
{
    const std::string photo = "photo" + Fffd + ".jpg";
    const RunLog listed = runFiles({p + photo, p + "PHOTO" + Fffd + ".JPG"}, CaseMode::Upper);
    EXPECT_EQ(listed.lines, (std::vector<std::string>{
                                refused(photo, "PHOTO" + Fffd + ".JPG"),
                                refused("PHOTO" + Fffd + ".JPG", "PHOTO" + Fffd + ".JPG")}));
    // Nor is any other name reached through that spelling, nor that spelling made.
    for (const auto &[from, to] : std::vector<std::pair<std::string, std::string>>{
             {photo, "photo.jpg"}, {"plain.txt", "PHOTO" + Fffd + ".JPG"}}) {
        const MoveOutcome outcome = testing::movePath(p + from, p + to);
        EXPECT_FALSE(outcome.ok()) << from << " -> " << to;
        EXPECT_EQ(outcome.reason, UnconvertibleNameReason) << from << " -> " << to;
    }
    EXPECT_EQ(unixNamesIn(folder), untouched("kept" + Fffd + ".txt", "plain.txt"));
    expectContentsKept();
}

} // namespace
} // namespace vastrel
