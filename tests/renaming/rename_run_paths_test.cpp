// SPDX-License-Identifier: MIT
// The run on real directories with the paths people actually type: bare relative names,
// characters outside the Basic Multilingual Plane (surrogate pairs on Windows), long names.

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace vastrel {
namespace {

using testing::byteWidth;
using testing::InDirectory;
using testing::NativeSeparator;
using testing::runDirectory;
using testing::runFiles;
using testing::RunLog;
using testing::sorted;
using testing::TempDir;

TEST(RenameRunPaths, BareRelativeNamesResolveInTheCurrentDirectory)
{
    TempDir dir;
    dir.makeDir("sub");
    dir.write("sub/x.txt", "x");
    dir.write("Notes.TXT", "notes");
    InDirectory here(dir.path());

    // A bare directory name gets the separator of the platform's style; a typed "/" stays.
    const std::string joined = std::string("sub") + NativeSeparator;
    EXPECT_EQ(runDirectory("sub", CaseMode::Upper).lines,
              std::vector<std::string>{joined + "x.txt >> " + joined + "X.TXT"});
    EXPECT_EQ(dir.names("sub"), std::vector<std::string>{"X.TXT"});
    EXPECT_EQ(runDirectory("sub/", CaseMode::Lower).lines,
              std::vector<std::string>{"sub/X.TXT >> sub/x.txt"});
    EXPECT_EQ(dir.names("sub"), std::vector<std::string>{"x.txt"});

    // A listed name without any separator: the directory part is empty on both sides.
    const RunLog listed = runFiles({"Notes.TXT", "absent.txt"}, CaseMode::Lower);
    EXPECT_EQ(listed.lines, std::vector<std::string>{"Notes.TXT >> notes.txt"});
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"notes.txt", "sub"}));
    EXPECT_EQ(dir.read("notes.txt"), "notes");
}

TEST(RenameRunPaths, NamesOutsideTheBasicPlaneKeepEveryByte)
{
    TempDir outer;
    // The directory text itself carries such characters, so every path of the run does.
    const std::string folder = "\xF0\x9F\x93\x81 Fotos \xF0\x9D\x84\x9E"; // 📁 Fotos 𝄞
    outer.makeDir(folder);
    const std::string smile = "\xF0\x9F\x98\x80smile.txt";             // 😀smile.txt
    const std::string script = "\xF0\x9D\x92\x9Clpha-\xC3\x9Cn.Txt";   // 𝒜lpha-Ün.Txt
    const std::string han = "\xF0\xA0\x9C\x8E\xF0\xA0\x9C\xB1-Doc.md"; // 𠜎𠜱-Doc.md
    outer.write(folder + "/" + smile, "1");
    outer.write(folder + "/" + script, "2");
    outer.write(folder + "/" + han, "3");
    const std::string text = outer.prefix() + folder;
    const std::string p = text + NativeSeparator;

    const RunLog upper = runDirectory(text, CaseMode::Upper);
    const std::string smileUp = "\xF0\x9F\x98\x80SMILE.TXT";
    const std::string scriptUp = "\xF0\x9D\x92\x9CLPHA-\xC3\x9CN.TXT";
    const std::string hanUp = "\xF0\xA0\x9C\x8E\xF0\xA0\x9C\xB1-DOC.MD";
    EXPECT_EQ(sorted(upper.lines),
              sorted({p + smile + " >> " + p + smileUp, p + script + " >> " + p + scriptUp,
                      p + han + " >> " + p + hanUp}));
    EXPECT_EQ(outer.names(folder), sorted({smileUp, scriptUp, hanUp}));
    EXPECT_EQ(outer.read(folder + "/" + smileUp), "1");
    EXPECT_EQ(outer.read(folder + "/" + scriptUp), "2");
    EXPECT_EQ(outer.read(folder + "/" + hanUp), "3");

    // The same names reached through a listed path, back to lower case.
    const RunLog lower = runFiles({p + scriptUp}, CaseMode::Lower);
    const std::string scriptDown = "\xF0\x9D\x92\x9Clpha-\xC3\x9Cn.txt";
    EXPECT_EQ(lower.lines, std::vector<std::string>{p + scriptUp + " >> " + p + scriptDown});
    EXPECT_EQ(outer.names(folder), sorted({smileUp, scriptDown, hanUp}));
}

struct LongName {
    const char *label;
    std::string name; // at most 255 bytes: the longest name on the usual Linux and Windows volumes
    std::string upper;
};

std::string repeat(const std::string &piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

void PrintTo(const LongName &row, std::ostream *out) { *out << row.label; }

class RenameRunLongNames : public ::testing::TestWithParam<LongName> {};

TEST_P(RenameRunLongNames, AreRenamedWhole)
{
    const LongName &row = GetParam();
    ASSERT_LE(row.name.size(), 255u);
    TempDir dir;
    try {
        dir.write(row.name, "long");
    } catch (const std::exception &) {
        // Windows without long path support stops at 260 characters for the whole path.
        GTEST_SKIP() << "this system cannot make a " << row.name.size() << "-byte name under "
                     << dir.text();
    }
    const RunLog result = runDirectory(dir.text(), CaseMode::Upper);
    EXPECT_EQ(result.lines, std::vector<std::string>{dir.prefix() + row.name + " >> " + dir.prefix()
                                                     + row.upper});
    EXPECT_EQ(result.extent, byteWidth(result.lines.at(0)));
    EXPECT_EQ(dir.names(), std::vector<std::string>{row.upper});
    EXPECT_EQ(dir.read(row.upper), "long");
}

INSTANTIATE_TEST_SUITE_P(
    Names, RenameRunLongNames,
    ::testing::Values(LongName{.label = "Ascii255",
                               .name = repeat("a", 251) + ".txt",
                               .upper = repeat("A", 251) + ".TXT"},
                      LongName{.label = "TwoByteLetters",
                               .name = "Long" + repeat("\xC3\xA9", 123) + ".txt",
                               .upper = "LONG" + repeat("\xC3\xA9", 123) + ".TXT"},
                      LongName{.label = "SurrogatePairs",
                               .name = "x" + repeat("\xF0\x9F\x98\x80", 62) + ".Txt",
                               .upper = "X" + repeat("\xF0\x9F\x98\x80", 62) + ".TXT"}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
} // namespace vastrel
