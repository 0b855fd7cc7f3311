// SPDX-License-Identifier: MIT
// The rename run with the system's own file services on real, fresh directories.

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include "temp_dir.h"

namespace vastrel {
namespace {

using testing::byteWidth;
using testing::runDirectory;
using testing::runFiles;
using testing::RunLog;
using testing::runLogged;
using testing::sorted;
using testing::TempDir;

// Runs the rename over fresh temporary directories through the system's file services, then
// compares the logged lines with the names and contents left on disk. Most tests fill a TempDir,
// call runDirectory or runFiles, and build the expected lines with arrow(). Lines are sorted
// before comparison where a directory run logs several, while a file list is checked in its own
// order. The tests under the non-Windows branch cover case twins, raw bytes, permissions and
// symbolic links.
void makeHidden(const TempDir &dir, const std::string &name)
{
#ifdef _WIN32
    const std::wstring path = dir.at(name).wstring();
    ::SetFileAttributesW(path.c_str(), ::GetFileAttributesW(path.c_str()) | FILE_ATTRIBUTE_HIDDEN);
#else
    (void)dir;
    (void)name; // the leading dot is what hides it here
#endif
}

// The prefix is joined as it stands, so it must bring its own separator: "d/", "a.txt" and "A.TXT"
// give "d/a.txt >> d/A.TXT".
std::string arrow(const std::string &prefix, const std::string &from, const std::string &to)
{
    return prefix + from + " >> " + prefix + to;
}

// The second run starts from what the first one left, so the lower-case lines have the upper-case
// names on their left. B.TXT is logged in the first run although its name stays the same, and the
// plain folder "sub" is in neither log.
TEST(RenameRunDisk, UpperThenLowerOnTheDesignsExample)
{
    TempDir dir;
    dir.write("a.txt", "alpha");
    dir.write("B.TXT", "bravo");
    dir.makeDir("sub");
    dir.makeDir(".cache");
    dir.write(".cache/inner", "kept");
    makeHidden(dir, ".cache");
    const std::string p = dir.prefix();

    // Whether a dot directory is renamed depends on this constant, so the expected lines, names
    // and extent all branch on it.
    const bool dotDir = testing::DotDirectoryIsRenamed;
    // The list is taken by value, so adding the dot directory's line touches only this copy.
    auto with = [&](std::vector<std::string> items, const std::string &item) {
        if (dotDir)
            items.push_back(item);
        return sorted(items);
    };

    const RunLog upper = runDirectory(dir.text(), CaseMode::Upper);
    EXPECT_EQ(sorted(upper.lines), with({arrow(p, "a.txt", "A.TXT"), arrow(p, "B.TXT", "B.TXT")},
                                        arrow(p, ".cache", ".CACHE")));
    const std::string cache = dotDir ? ".CACHE" : ".cache";
    EXPECT_EQ(dir.names(), sorted({cache, "A.TXT", "B.TXT", "sub"}));
    EXPECT_EQ(dir.read("A.TXT"), "alpha");
    EXPECT_EQ(dir.read("B.TXT"), "bravo");
    // The file inside keeps its lower-case name even if its folder was renamed: the run does not
    // descend.
    EXPECT_EQ(dir.read(cache + "/inner"), "kept");

    const RunLog lower = runDirectory(dir.text(), CaseMode::Lower);
    EXPECT_EQ(sorted(lower.lines), with({arrow(p, "A.TXT", "a.txt"), arrow(p, "B.TXT", "b.txt")},
                                        arrow(p, ".CACHE", ".cache")));
    // Both branches end alike here, with .cache either renamed back or never touched.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{".cache", "a.txt", "b.txt", "sub"}));
    // The extent is that of the longest line. ".cache" has six characters against five for
    // "a.txt", so its line wins when it is logged; otherwise the two file lines tie.
    EXPECT_EQ(lower.extent,
              byteWidth(dotDir ? arrow(p, ".CACHE", ".cache") : arrow(p, "A.TXT", "a.txt")));
}

TEST(RenameRunDisk, MissingDirectoryOrAFileGivesNothing)
{
    TempDir dir;
    dir.write("file.txt", "x");
    // The three texts are an empty one, a file where a directory is expected, and a path that does
    // not exist.
    for (const std::string &text :
         {std::string(), dir.prefix() + "file.txt", dir.prefix() + "gone"}) {
        // The extent goes in as 33 and must come back as 33, since no line was logged to change
        // it.
        const RunLog result =
            runLogged({RenameMode::Directory, CaseMode::Upper, text, {}}, systemFileServices(), 33);
        EXPECT_TRUE(result.lines.empty()) << text;
        EXPECT_EQ(result.extent, 33) << text;
    }
    // Naming the file as the directory must not rename the file itself either.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"file.txt"});
}

TEST(RenameRunDisk, NonAsciiNamesChangeOnlyTheirAsciiLetters)
{
    TempDir dir;
    dir.write("café.txt", "1");
    dir.write("Ωμέγα.txt", "2");
    runDirectory(dir.text(), CaseMode::Upper);
    // Only a to z change: "é" stays small between capitals, and in the Greek name just the
    // extension is altered.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"CAFé.TXT", "Ωμέγα.TXT"}));

    TempDir other;
    // The same rule downwards: "Ä" stays a capital while the letters around it become small.
    other.write("STRASSE_Ä.TXT", "3");
    const RunLog lower = runDirectory(other.text(), CaseMode::Lower);
    EXPECT_EQ(lower.lines,
              std::vector<std::string>{arrow(other.prefix(), "STRASSE_Ä.TXT", "strasse_Ä.txt")});
    EXPECT_EQ(other.names(), std::vector<std::string>{"strasse_Ä.txt"});
    EXPECT_EQ(other.read("strasse_Ä.txt"), "3");
}

TEST(RenameRunDisk, TrailingSeparatorsShowAsTyped)
{
    std::vector<std::string> suffixes{"/", "//"};
    // A backslash separates folders only in Windows paths; elsewhere it is an ordinary character
    // in a name.
    if (NativePathStyle == PathStyle::Windows)
        suffixes.push_back("\\");
    for (const std::string &suffix : suffixes) {
        TempDir dir;
        dir.write("x.txt", "x");
        // The typed text serves as the line's prefix, so a doubled slash must appear on both sides
        // of the arrow.
        const std::string text = dir.text() + suffix;
        const RunLog result = runDirectory(text, CaseMode::Upper);
        EXPECT_EQ(result.lines, std::vector<std::string>{arrow(text, "x.txt", "X.TXT")}) << suffix;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"X.TXT"}) << suffix;
    }
}

TEST(RenameRunDisk, ListedFilesSkipWhatVanishedOrIsADirectory)
{
    TempDir dir;
    dir.write("Report.Final.DOCX", "report");
    dir.write("KEEP.TXT", "keep");
    dir.makeDir("Sub");
    const std::string p = dir.prefix();
    // The missing file and the folder leave no line and do not stop the run, as KEEP.TXT after
    // them is still renamed.
    const std::vector<std::string> list{p + "Report.Final.DOCX", p + "gone.txt", p + "Sub",
                                        p + "KEEP.TXT"};
    const RunLog result = runFiles(list, CaseMode::Lower);
    EXPECT_EQ(result.lines,
              (std::vector<std::string>{arrow(p, "Report.Final.DOCX", "report.final.docx"),
                                        arrow(p, "KEEP.TXT", "keep.txt")}));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"Sub", "keep.txt", "report.final.docx"}));
    EXPECT_EQ(dir.read("report.final.docx"), "report");
}

TEST(RenameRunDisk, SameFileListedTwiceIsProcessedTwice)
{
    TempDir dir;
    dir.write("A.TXT", "a");
    const std::string path = dir.prefix() + "A.TXT";
    // The name is already in capitals, so the path is still valid for the second entry, and each
    // entry logs the name as mapped to itself.
    const RunLog result = runFiles({path, path}, CaseMode::Upper);
    EXPECT_EQ(result.lines, (std::vector<std::string>{path + " >> " + path, path + " >> " + path}));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"A.TXT"});
}

#ifndef _WIN32

// Two names that differ in case only can live side by side only where case counts.
bool caseSensitive(const TempDir &dir)
{
    // Where case is ignored, the second write reaches the first file and one name remains; two
    // names mean that case counts.
    TempDir probe(dir.path(), "probe");
    probe.write("x", "");
    probe.write("X", "");
    return probe.names().size() == 2;
}

TEST(RenameRunDiskPosix, ReadmeBesideREADMEKeepsBothAndSaysSo)
{
    TempDir dir;
    if (!caseSensitive(dir))
        GTEST_SKIP() << "the temporary directory ignores case";
    dir.write("readme", "lower");
    dir.write("README", "upper");
    const std::string p = dir.prefix();
    const RunLog result = runDirectory(dir.text(), CaseMode::Upper);
    // "readme" cannot take the name its twin holds, so its line carries the reason and the file
    // stays. README already has its wanted name and gets a plain line.
    const std::string why = std::string(" (failed: ") + TwinReason + ")";
    EXPECT_EQ(sorted(result.lines),
              sorted({arrow(p, "readme", "README") + why, arrow(p, "README", "README")}));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"README", "readme"}));
    EXPECT_EQ(dir.read("readme"), "lower");
    EXPECT_EQ(dir.read("README"), "upper");
}

TEST(RenameRunDiskPosix, NameThatIsNotUtf8IsRenamedByteForByte)
{
    TempDir dir;
    // These bytes are not valid UTF-8: 0xff and 0xfe never occur in it, and 0x80 cannot stand
    // alone. The "-" and "." after the escapes also end them, as a hex digit there would be read
    // as part of the escape.
    const std::string odd = "\xff\xfe-name\x80.txt";
    dir.write(odd, "raw");
    dir.write("plain.txt", "p");
    const RunLog upper = runDirectory(dir.text(), CaseMode::Upper);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"PLAIN.TXT", "\xff\xfe-NAME\x80.TXT"}));
    EXPECT_EQ(dir.read("\xff\xfe-NAME\x80.TXT"), "raw");
    EXPECT_EQ(upper.lines.size(), 2u);

    // Listing the new name and lowering it must give back the first name exactly, odd bytes
    // included.
    const std::string listed = dir.prefix() + "\xff\xfe-NAME\x80.TXT";
    const RunLog lower = runFiles({listed}, CaseMode::Lower);
    EXPECT_EQ(lower.lines, std::vector<std::string>{listed + " >> " + dir.prefix() + odd});
    EXPECT_EQ(dir.read(odd), "raw");
}

// A folder without write permission is as plain a subfolder as a writable one: both are
// skipped, and a run in the read-only folder itself logs its files alone, not "." or "..".
TEST(RenameRunDiskPosix, ReadOnlyAndWritableSubfoldersAreBothSkipped)
{
    TempDir dir;
    dir.makeDir("RoSub");
    dir.makeDir("RwSub");
    dir.write("Note.txt", "n");
    dir.write("RoSub/X.txt", "x");
    // Write permission goes only after X.txt is in place. Reading and searching stay allowed, so
    // the folder can still be listed.
    std::filesystem::permissions(dir.at("RoSub"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    const RunLog upper = runDirectory(dir.text(), CaseMode::Upper);
    EXPECT_EQ(upper.lines, std::vector<std::string>{arrow(dir.prefix(), "Note.txt", "NOTE.TXT")});
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"NOTE.TXT", "RoSub", "RwSub"}));

    // Whether the file can be renamed there depends on who runs the test (root may); that it is
    // the one line does not.
    const std::string p = dir.prefix() + "RoSub/";
    const RunLog inside = runLogged(
        {RenameMode::Directory, CaseMode::Lower, dir.prefix() + "RoSub", {}}, systemFileServices());
    ASSERT_EQ(inside.lines.size(), 1u) << ::testing::PrintToString(inside.lines);
    // rfind from position 0 tests for a prefix, so the line passes with or without a failure
    // reason after the new name.
    EXPECT_EQ(inside.lines.front().rfind(arrow(p, "X.txt", "x.txt"), 0), 0u)
        << inside.lines.front();
}

TEST(RenameRunDiskPosix, SymbolicLinkIsRenamedNotFollowed)
{
    TempDir dir;
    dir.makeDir("target");
    dir.write("target/inner.txt", "in");
    // The link's target is relative to its own folder, so renaming the link there leaves it
    // pointing at the same directory.
    std::filesystem::create_directory_symlink("target", dir.at("link"));
    const RunLog result = runDirectory(dir.text(), CaseMode::Upper);
    EXPECT_EQ(result.lines, std::vector<std::string>{arrow(dir.prefix(), "link", "LINK")});
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"LINK", "target"}));
    // An unchanged inner.txt shows that the run did not go through the link.
    EXPECT_EQ(dir.names("target"), std::vector<std::string>{"inner.txt"});
    EXPECT_TRUE(std::filesystem::is_symlink(dir.at("LINK")));
}

#endif

} // namespace
} // namespace vastrel
