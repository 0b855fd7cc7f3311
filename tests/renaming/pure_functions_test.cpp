// SPDX-License-Identifier: MIT
// The pure helpers of the rename run, in both path styles.

#include <gtest/gtest.h>

#include <map>

#include "renaming/rename_run.h"

namespace vastrel {
namespace {

struct CaseRow {
    const char *name;
    CaseMode mode;
    const char *expected;
};

class ApplyCaseTest : public ::testing::TestWithParam<CaseRow> {};

TEST_P(ApplyCaseTest, ChangesOnlyAsciiLetters)
{
    const CaseRow &row = GetParam();
    EXPECT_EQ(ApplyCase(row.name, row.mode), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ApplyCaseTest,
    ::testing::Values(CaseRow{"img_01.jpg", CaseMode::Upper, "IMG_01.JPG"},
                      CaseRow{"café.txt", CaseMode::Upper, "CAFé.TXT"},
                      CaseRow{"STRASSE_Ä.TXT", CaseMode::Lower, "strasse_Ä.txt"},
                      CaseRow{"Report.Final.DOCX", CaseMode::Lower, "report.final.docx"},
                      CaseRow{"Ωμέγα Привет.txt", CaseMode::Upper, "Ωμέγα Привет.TXT"},
                      CaseRow{"ÉCOLE.TXT", CaseMode::Lower, "École.txt"},
                      CaseRow{"B.TXT", CaseMode::Upper, "B.TXT"},
                      CaseRow{".cache", CaseMode::Upper, ".CACHE"},
                      CaseRow{"", CaseMode::Upper, ""},
                      CaseRow{"\xff\xfe"
                              "ab\x80",
                              CaseMode::Upper,
                              "\xff\xfe"
                              "AB\x80"}));

TEST(ApplyCaseBytes, EveryByteMapsAsciiOnlyAndKeepsLength)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string upper = ApplyCase(all, CaseMode::Upper);
    const std::string lower = ApplyCase(all, CaseMode::Lower);
    ASSERT_EQ(upper.size(), 256u);
    ASSERT_EQ(lower.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        const int expectUpper = (b >= 'a' && b <= 'z') ? b - 0x20 : b;
        const int expectLower = (b >= 'A' && b <= 'Z') ? b + 0x20 : b;
        EXPECT_EQ(static_cast<unsigned char>(upper[b]), expectUpper) << "byte " << b;
        EXPECT_EQ(static_cast<unsigned char>(lower[b]), expectLower) << "byte " << b;
    }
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

INSTANTIATE_TEST_SUITE_P(
    Texts, DirectoryPrefixTest,
    ::testing::Values(
        PrefixRow{PathStyle::Windows, "C:\\Photos", "C:\\Photos\\"},
        PrefixRow{PathStyle::Windows, "C:\\Data", "C:\\Data\\"},
        PrefixRow{PathStyle::Windows, "C:\\Data\\", "C:\\Data\\"},
        PrefixRow{PathStyle::Windows, "C:\\Data/", "C:\\Data/"},
        PrefixRow{PathStyle::Windows, "D:", "D:\\"}, PrefixRow{PathStyle::Windows, "", "\\"},
        PrefixRow{PathStyle::Windows, "C:\\\\a\\..\\b \\\\", "C:\\\\a\\..\\b \\\\"},
        PrefixRow{PathStyle::Windows, "C:\\x ", "C:\\x \\"},
        PrefixRow{PathStyle::Posix, "/data", "/data/"},
        PrefixRow{PathStyle::Posix, "/data/", "/data/"},
        PrefixRow{PathStyle::Posix, "/data//", "/data//"},
        PrefixRow{PathStyle::Posix, "dir\\", "dir\\/"}, PrefixRow{PathStyle::Posix, "D:", "D:/"},
        PrefixRow{PathStyle::Posix, ".", "./"}, PrefixRow{PathStyle::Posix, "", "/"}));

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
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SplitFilePathTest,
    ::testing::Values(SplitRow{PathStyle::Windows, "C:\\Docs\\Report.Final.DOCX", "C:\\Docs\\",
                               "Report.Final.DOCX"},
                      SplitRow{PathStyle::Windows, "C:\\MyDocs\\a.txt", "C:\\MyDocs\\", "a.txt"},
                      SplitRow{PathStyle::Windows, "C:x.txt", "C:", "x.txt"},
                      SplitRow{PathStyle::Windows, "a\\b/c.txt", "a\\b/", "c.txt"},
                      SplitRow{PathStyle::Windows, "a/b\\c.txt", "a/b\\", "c.txt"},
                      SplitRow{PathStyle::Windows, "notes.txt", "", "notes.txt"},
                      SplitRow{PathStyle::Windows, "C:\\dir\\", "C:\\dir\\", ""},
                      SplitRow{PathStyle::Windows, "", "", ""},
                      SplitRow{PathStyle::Posix, "/home/u/Report.DOCX", "/home/u/", "Report.DOCX"},
                      SplitRow{PathStyle::Posix, "C:\\Docs\\a.txt", "", "C:\\Docs\\a.txt"},
                      SplitRow{PathStyle::Posix, "a:b/c:d", "a:b/", "c:d"},
                      SplitRow{PathStyle::Posix, "notes.txt", "", "notes.txt"},
                      SplitRow{PathStyle::Posix, "/", "/", ""}));

struct ExtentRow {
    int current;
    std::vector<std::string> lines;
    int expected;
};

class FitLogExtentTest : public ::testing::TestWithParam<ExtentRow> {};

TEST_P(FitLogExtentTest, KeepsTheLargerOfCurrentAndWidest)
{
    const std::map<std::string, int> widths{{"a", 120}, {"b", 300}, {"c", 200}, {"", 0}};
    const ExtentRow &row = GetParam();
    const int extent = FitLogExtent(row.lines, row.current,
                                    [&](const std::string &line) { return widths.at(line); });
    EXPECT_EQ(extent, row.expected);
}

INSTANTIATE_TEST_SUITE_P(Extents, FitLogExtentTest,
                         ::testing::Values(ExtentRow{250, {"a", "b", "c"}, 300},
                                           ExtentRow{400, {"a", "b", "c"}, 400},
                                           ExtentRow{0, {"c", "a"}, 200},
                                           ExtentRow{300, {"b"}, 300}, ExtentRow{75, {}, 75},
                                           ExtentRow{0, {""}, 0}));

} // namespace
} // namespace vastrel
