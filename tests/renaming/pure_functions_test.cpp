// SPDX-License-Identifier: MIT
// The pure helpers of the rename run, in both path styles.

#include <gtest/gtest.h>

#include <map>

#include "common/ascii_text.h"
#include "controls/log_extent.h"
#include "renaming/rename_run.h"

namespace vastrel {
namespace {

// Checks the text helpers against tables: each row type feeds one parameterised suite, whose
// single test body compares the helper's result with the row's expected value. Where a helper also
// has a form that writes into a caller's buffer, the same row runs through both forms, the buffer
// starting out with longer text. Two plain tests cover ASCII case mapping over all byte values
// instead of chosen names. A new case is normally just a new row, as the test bodies hold no
// special cases.
struct CaseRow {
    const char *name;
    CaseMode mode;
    const char *expected;
};

class ApplyCaseTest : public ::testing::TestWithParam<CaseRow> {};

TEST_P(ApplyCaseTest, ChangesOnlyAsciiLetters)
{
    const CaseRow &row = GetParam();
    // The expected text is a plain pointer, but the other side is a std::string, so this compares
    // characters and not addresses.
    EXPECT_EQ(ApplyCase(row.name, row.mode), row.expected);
    // Into a buffer that held a longer name before: the same, and nothing of that one is left.
    std::string reused = "a-longer-name-than-any-of-these-rows.txt";
    // The buffer starts with 40 characters, more than any row has; for the row with the empty name
    // it must end up empty.
    ApplyCase(row.name, row.mode, reused);
    EXPECT_EQ(reused, row.expected);
}

// Letters beyond ASCII are made of UTF-8 bytes of 0x80 and above, outside both letter ranges, so é
// stays é in CAFé.TXT. The last row is not valid UTF-8 and must still pass through byte for byte.
// Its literal is split after \xfe because a and b are hex digits and would otherwise be read as
// part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Names, ApplyCaseTest,
    ::testing::Values(
        CaseRow{.name = "img_01.jpg", .mode = CaseMode::Upper, .expected = "IMG_01.JPG"},
        CaseRow{.name = "café.txt", .mode = CaseMode::Upper, .expected = "CAFé.TXT"},
        CaseRow{.name = "STRASSE_Ä.TXT", .mode = CaseMode::Lower, .expected = "strasse_Ä.txt"},
        CaseRow{
            .name = "Report.Final.DOCX", .mode = CaseMode::Lower, .expected = "report.final.docx"},
        CaseRow{
            .name = "Ωμέγα Привет.txt", .mode = CaseMode::Upper, .expected = "Ωμέγα Привет.TXT"},
        CaseRow{.name = "ÉCOLE.TXT", .mode = CaseMode::Lower, .expected = "École.txt"},
        CaseRow{.name = "B.TXT", .mode = CaseMode::Upper, .expected = "B.TXT"},
        CaseRow{.name = ".cache", .mode = CaseMode::Upper, .expected = ".CACHE"},
        CaseRow{.name = "", .mode = CaseMode::Upper, .expected = ""},
        CaseRow{.name = "\xff\xfe"
                        "ab\x80",
                .mode = CaseMode::Upper,
                .expected = "\xff\xfe"
                            "AB\x80"}));

TEST(ApplyCaseBytes, EveryByteMapsAsciiOnlyAndKeepsLength)
{
    std::string all;
    // Byte b lands at index b, so upper[b] and lower[b] below are the results for that byte.
    // Pushing bytes one by one also gets the zero byte in, which would end a C string.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string upper = ApplyCase(all, CaseMode::Upper);
    const std::string lower = ApplyCase(all, CaseMode::Lower);
    // The loop below indexes up to 255, so a shorter result has to stop the test here.
    ASSERT_EQ(upper.size(), 256u);
    ASSERT_EQ(lower.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        // For example 'a' (97) becomes 65, while '{' (123), just past 'z', stays 123.
        const int expectUpper = (b >= 'a' && b <= 'z') ? b - 0x20 : b;
        const int expectLower = (b >= 'A' && b <= 'Z') ? b + 0x20 : b;
        // Where char is signed, byte 200 would read as -56 and never equal the expected int
        // without this cast.
        EXPECT_EQ(static_cast<unsigned char>(upper[b]), expectUpper) << "byte " << b;
        EXPECT_EQ(static_cast<unsigned char>(lower[b]), expectLower) << "byte " << b;
    }
}

// The helpers go eight bytes at a time: every pair of bytes, at every place in a word and in the
// short rest after the last whole word, against the byte-wise rule.
TEST(AsciiCaseWords, EveryBytePairAtEveryPlaceComparesAndMapsAsByteByByte)
{
    // The byte-wise rule the helpers are measured against; it takes and returns int so that bytes
    // from 128 up stay positive.
    const auto lower = [](int b) { return b >= 'A' && b <= 'Z' ? b + 0x20 : b; };
    const auto upper = [](int b) { return b >= 'a' && b <= 'z' ? b - 0x20 : b; };
    // Places 0 to 7 and 8 to 15 fall in the two words, 16 to 18 in the rest.
    constexpr std::size_t Size = 19; // two whole words and a rest of three
    for (std::size_t place = 0; place < Size; ++place) {
        for (int a = 0; a < 256; ++a) {
            // The filler is a lower-case letter on purpose: lowering must leave it and raising
            // must turn it into 'Q', so a neighbour that is skipped or wrongly changed shows up.
            std::string first(Size, 'q');
            first[place] = static_cast<char>(a);
            std::string lowered = first;
            std::string uppered = first;
            lowerAsciiInPlace(lowered);
            upperAsciiInPlace(uppered);
            // ASSERT stops at the first mismatch; with 19 places and 256 by 256 pairs, a broken
            // helper could otherwise print over a million failures.
            ASSERT_EQ(static_cast<unsigned char>(lowered[place]), lower(a))
                << "byte " << a << " at " << place;
            ASSERT_EQ(static_cast<unsigned char>(uppered[place]), upper(a))
                << "byte " << a << " at " << place;
            // Arithmetic on a whole word can carry from one byte into the next, so the untouched
            // places are checked for each value of the changed one.
            for (std::size_t other = 0; other < Size; ++other) {
                if (other != place) {
                    ASSERT_EQ(lowered[other], 'q');
                    ASSERT_EQ(uppered[other], 'Q');
                }
            }
            for (int b = 0; b < 256; ++b) {
                std::string second = first;
                second[place] = static_cast<char>(b);
                // 'A' and 'a' both lower to 97 and must compare equal. '@' (64) and '`' (96) also
                // differ by just 0x20 but are no letters, so they must compare unequal.
                ASSERT_EQ(equalsIgnoringAsciiCase(first, second), lower(a) == lower(b))
                    << "bytes " << a << " and " << b << " at " << place;
            }
        }
    }
    // One text being the start of the other is not enough: the lengths must agree too.
    EXPECT_FALSE(equalsIgnoringAsciiCase("abc", "abcd"));
    EXPECT_TRUE(equalsIgnoringAsciiCase("", ""));
}

struct PrefixRow {
    PathStyle style;
    const char *text;
    const char *expected;
};

class DirectoryPrefixTest : public ::testing::TestWithParam<PrefixRow> {};

TEST_P(DirectoryPrefixTest, EnsuresOneTrailingSeparatorAndNothingElse)
{
    const PrefixRow &row = GetParam();
    EXPECT_EQ(DirectoryPrefix(row.text, row.style), row.expected);
}

// Windows accepts either separator at the end, so "C:\\Data/" is left alone, while on POSIX a
// backslash is an ordinary character and "dir\\" still gains a slash. Nothing else is tidied:
// doubled separators, ".." and a trailing space stay. Empty text becomes a lone separator, which
// names a root and not the current directory, so a caller meaning the latter has to pass ".".
INSTANTIATE_TEST_SUITE_P(
    Texts, DirectoryPrefixTest,
    ::testing::Values(
        PrefixRow{.style = PathStyle::Windows, .text = "C:\\Photos", .expected = "C:\\Photos\\"},
        PrefixRow{.style = PathStyle::Windows, .text = "C:\\Data", .expected = "C:\\Data\\"},
        PrefixRow{.style = PathStyle::Windows, .text = "C:\\Data\\", .expected = "C:\\Data\\"},
        PrefixRow{.style = PathStyle::Windows, .text = "C:\\Data/", .expected = "C:\\Data/"},
        PrefixRow{.style = PathStyle::Windows, .text = "D:", .expected = "D:\\"},
        PrefixRow{.style = PathStyle::Windows, .text = "", .expected = "\\"},
        PrefixRow{.style = PathStyle::Windows,
                  .text = "C:\\\\a\\..\\b \\\\",
                  .expected = "C:\\\\a\\..\\b \\\\"},
        PrefixRow{.style = PathStyle::Windows, .text = "C:\\x ", .expected = "C:\\x \\"},
        PrefixRow{.style = PathStyle::Posix, .text = "/data", .expected = "/data/"},
        PrefixRow{.style = PathStyle::Posix, .text = "/data/", .expected = "/data/"},
        PrefixRow{.style = PathStyle::Posix, .text = "/data//", .expected = "/data//"},
        PrefixRow{.style = PathStyle::Posix, .text = "dir\\", .expected = "dir\\/"},
        PrefixRow{.style = PathStyle::Posix, .text = "D:", .expected = "D:/"},
        PrefixRow{.style = PathStyle::Posix, .text = ".", .expected = "./"},
        PrefixRow{.style = PathStyle::Posix, .text = "", .expected = "/"}));

// In each row the directory keeps its final separator, so directory and name joined give the path
// back unchanged.
struct SplitRow {
    PathStyle style;
    const char *path;
    const char *directory;
    const char *name;
};

class SplitFilePathTest : public ::testing::TestWithParam<SplitRow> {};

TEST_P(SplitFilePathTest, SplitsAfterTheLastSeparator)
{
    const SplitRow &row = GetParam();
    const SplitPath parts = SplitFilePath(row.path, row.style);
    EXPECT_EQ(parts.directory, row.directory);
    EXPECT_EQ(parts.name, row.name);
    // Into parts a longer path was split into before: nothing of that one is left.
    SplitPath reused{"/a/longer/directory/than/any/of/these/",
                     "a-longer-name-than-any-of-these.txt"};
    // Both parts have to be overwritten even when one is empty: "notes.txt" must clear the old
    // directory, and "C:\\dir\\" the old name.
    SplitFilePath(row.path, row.style, reused);
    EXPECT_EQ(reused.directory, row.directory);
    EXPECT_EQ(reused.name, row.name);
}

// The last separator of either kind wins on Windows: "a\\b/c.txt" splits after the slash,
// "a/b\\c.txt" after the backslash. A colon ends the directory there too, so "C:x.txt" gives "C:"
// and "x.txt". On POSIX only the slash counts, which makes "C:\\Docs\\a.txt" one single name with
// no directory.
INSTANTIATE_TEST_SUITE_P(
    Paths, SplitFilePathTest,
    ::testing::Values(
        SplitRow{.style = PathStyle::Windows,
                 .path = "C:\\Docs\\Report.Final.DOCX",
                 .directory = "C:\\Docs\\",
                 .name = "Report.Final.DOCX"},
        SplitRow{.style = PathStyle::Windows,
                 .path = "C:\\MyDocs\\a.txt",
                 .directory = "C:\\MyDocs\\",
                 .name = "a.txt"},
        SplitRow{
            .style = PathStyle::Windows, .path = "C:x.txt", .directory = "C:", .name = "x.txt"},
        SplitRow{.style = PathStyle::Windows,
                 .path = "a\\b/c.txt",
                 .directory = "a\\b/",
                 .name = "c.txt"},
        SplitRow{.style = PathStyle::Windows,
                 .path = "a/b\\c.txt",
                 .directory = "a/b\\",
                 .name = "c.txt"},
        SplitRow{
            .style = PathStyle::Windows, .path = "notes.txt", .directory = "", .name = "notes.txt"},
        SplitRow{
            .style = PathStyle::Windows, .path = "C:\\dir\\", .directory = "C:\\dir\\", .name = ""},
        SplitRow{.style = PathStyle::Windows, .path = "", .directory = "", .name = ""},
        SplitRow{.style = PathStyle::Posix,
                 .path = "/home/u/Report.DOCX",
                 .directory = "/home/u/",
                 .name = "Report.DOCX"},
        SplitRow{.style = PathStyle::Posix,
                 .path = "C:\\Docs\\a.txt",
                 .directory = "",
                 .name = "C:\\Docs\\a.txt"},
        SplitRow{.style = PathStyle::Posix, .path = "a:b/c:d", .directory = "a:b/", .name = "c:d"},
        SplitRow{
            .style = PathStyle::Posix, .path = "notes.txt", .directory = "", .name = "notes.txt"},
        SplitRow{.style = PathStyle::Posix, .path = "/", .directory = "/", .name = ""}));

struct LineRow {
    MoveOutcome outcome;
    const char *expected;
};

class LogLineTest : public ::testing::TestWithParam<LineRow> {};

// Each path in its two parts, as the walk hands them; the buffer held a longer line before.
TEST_P(LogLineTest, SaysWhereTheEntryWasLeft)
{
    const LineRow &row = GetParam();
    std::string line(200, 'x');
    writeLogLine(line, {"/d/", "Old.TXT", "/d/", "old.txt", row.outcome});
    EXPECT_EQ(line, row.expected);
    // Here each whole path sits in one of its two parts and the other is empty; the line must come
    // out the same, so it may depend only on the parts joined.
    EXPECT_EQ(logLine({"/d/Old.TXT", {}, {}, "/d/old.txt", row.outcome}), row.expected);
}

// A default outcome gives the bare line with no suffix, which is how a finished change reads.
// Aside says "left as", while the two placements that pair it with another name say "also left
// as". The reason is copied as it stands, so it may hold a semicolon of its own, as in the last
// row.
INSTANTIATE_TEST_SUITE_P(
    Placements, LogLineTest,
    ::testing::Values(LineRow{{}, "/d/Old.TXT >> /d/old.txt"},
                      LineRow{MoveOutcome::refused("File exists"),
                              "/d/Old.TXT >> /d/old.txt (failed: File exists)"},
                      LineRow{{Placement::Aside, "Input/output error", "Old.TXT.vastrel-77-ab"},
                              "/d/Old.TXT >> /d/old.txt (failed: Input/output error; left as "
                              "Old.TXT.vastrel-77-ab)"},
                      LineRow{
                          {Placement::WantedAndAside, "Permission denied", "Old.TXT.vastrel-77-ab"},
                          "/d/Old.TXT >> /d/old.txt (failed: Permission denied; also left as "
                          "Old.TXT.vastrel-77-ab)"},
                      LineRow{{Placement::UnmovedAndAside, "File exists; Permission denied",
                               "Old.TXT.vastrel-77-ab"},
                              "/d/Old.TXT >> /d/old.txt (failed: File exists; Permission denied; "
                              "also left as Old.TXT.vastrel-77-ab)"}));

struct ExtentRow {
    int current;
    std::vector<std::string> lines;
    int expected;
};

class FitLogExtentTest : public ::testing::TestWithParam<ExtentRow> {};

TEST_P(FitLogExtentTest, KeepsTheLargerOfCurrentAndWidest)
{
    // Stands in for a real text measurement. at() throws for a line that is not listed, so a new
    // row may use only these keys or must add its own.
    const std::map<std::string, int> widths{{"a", 120}, {"b", 300}, {"c", 200}, {"", 0}};
    const ExtentRow &row = GetParam();
    const int extent = FitLogExtent(row.lines, row.current,
                                    [&](const std::string &line) { return widths.at(line); });
    EXPECT_EQ(extent, row.expected);
}

// The extent grows but does not shrink: 250 with widths 120, 300 and 200 becomes 300, while 400
// stays 400 with the same lines. With no lines the current value comes back, here 75.
INSTANTIATE_TEST_SUITE_P(
    Extents, FitLogExtentTest,
    ::testing::Values(ExtentRow{.current = 250, .lines = {"a", "b", "c"}, .expected = 300},
                      ExtentRow{.current = 400, .lines = {"a", "b", "c"}, .expected = 400},
                      ExtentRow{.current = 0, .lines = {"c", "a"}, .expected = 200},
                      ExtentRow{.current = 300, .lines = {"b"}, .expected = 300},
                      ExtentRow{.current = 75, .lines = {}, .expected = 75},
                      ExtentRow{.current = 0, .lines = {""}, .expected = 0}));

} // namespace
} // namespace vastrel
