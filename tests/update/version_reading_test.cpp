// SPDX-License-Identifier: MIT
// Reading the published build number: trimming, the integer syntax, the comparison.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "product.h"
#include "update/version_reading.h"

namespace {

using vastrel::BuildNumber;
using vastrel::isNewerBuild;
using vastrel::ReadInteger;
using vastrel::trimControls;

// One row of the table. The text goes to the tests untrimmed, and an empty number means that the
// text must be refused, which is not the same as reading as 0.
struct VersionCase {
    // Becomes the last part of the test's name, so gtest needs it unique in the table and made of
    // letters, digits and underscores.
    const char *name;
    std::string text;                   // the version text as downloaded
    std::optional<std::int32_t> number; // what the trimmed text reads as
};

// Takes the literal as an array, so its length is known at compile time and NULs inside it
// survive. A std::string made from a plain pointer would end at the first NUL, leaving "\0\x01\x1F
// 20120906" empty.
template <std::size_t N> std::string bytes(const char (&literal)[N])
{
    // N counts the NUL that the language appends, so it is left off; a \0 written out at the end
    // of the literal stays.
    return std::string(literal, N - 1);
}

// Hex digits give a 32-bit pattern and the sign applies afterwards: $FFFFFFFF is -1, so -$FFFFFFFF
// is 1. Decimal text outside the signed range is refused instead. Length counts apart from value:
// 247 zeros and 8 digits make 255 characters and are read, while one more zero is refused. A 0x7F
// at the end is not trimmed, so that row has no number.
const VersionCase versionCases[] = {
    {.name = "NextBuild", .text = "20120906\r\n", .number = 20120906},
    {.name = "SameBuild", .text = "20120905\r\n", .number = 20120905},
    {.name = "OlderBuild", .text = "20120904", .number = 20120904},
    {.name = "Negative", .text = "-20120906", .number = -20120906},
    {.name = "PaddedWithBlankLines", .text = "\r\n\r\n20120906\r\n", .number = 20120906},
    {.name = "PaddedWithTabsAndBlanks", .text = "\t  20120906 \t\r\n", .number = 20120906},
    {.name = "AllControlCodesTrimmed",
     .text = bytes("\0\x01\x1F 20120906\x7F"),
     .number = std::nullopt},
    {.name = "NulAndControlsAroundAreTrimmed",
     .text = bytes("\0\x01\x1F 20120906 \x1F\0"),
     .number = 20120906},
    {.name = "PlusSign", .text = "+20120906", .number = 20120906},
    {.name = "LeadingZeros", .text = "00020120906", .number = 20120906},
    {.name = "PlusAndLeadingZeros", .text = "+0020120906", .number = 20120906},
    {.name = "DollarHex", .text = "$0133054A", .number = 20120906},
    {.name = "ZeroXHex", .text = "0x0133054A", .number = 20120906},
    {.name = "ZeroUpperXLowerCaseDigits", .text = "0X0133054a", .number = 20120906},
    {.name = "XHex", .text = "x0133054A", .number = 20120906},
    {.name = "UpperXHex", .text = "X0133054A", .number = 20120906},
    {.name = "DollarAllOnesIsMinusOne", .text = "$FFFFFFFF", .number = -1},
    {.name = "DollarTopBitIsMostNegative", .text = "$80000000", .number = INT32_MIN},
    {.name = "HexOverThirtyTwoBits", .text = "$100000000", .number = std::nullopt},
    {.name = "HexLeadingZerosBeyondEightDigits", .text = "$000000000133054A", .number = 20120906},
    {.name = "NegativeHex", .text = "-$1", .number = -1},
    {.name = "NegativeHexAllOnes", .text = "-$FFFFFFFF", .number = 1},
    {.name = "Binary", .text = "%1001100110000010101001010", .number = 20120906},
    {.name = "BinaryBadDigit", .text = "%102", .number = std::nullopt},
    {.name = "Octal", .text = "&114602512", .number = 20120906},
    {.name = "OctalBadDigit", .text = "&8", .number = std::nullopt},
    {.name = "Int32Max", .text = "2147483647", .number = INT32_MAX},
    {.name = "OnePastInt32Max", .text = "2147483648", .number = std::nullopt},
    {.name = "Int32Min", .text = "-2147483648", .number = INT32_MIN},
    {.name = "OnePastInt32Min", .text = "-2147483649", .number = std::nullopt},
    {.name = "HugeDecimal", .text = "99999999999999999999999", .number = std::nullopt},
    {.name = "Zero", .text = "0", .number = 0},
    {.name = "SecondLineWithText",
     .text = "20120906\r\nsee the web site\r\n",
     .number = std::nullopt},
    {.name = "SecondLineOfBlanks", .text = "20120906\r\n   \r\n", .number = 20120906},
    {.name = "SecondLineOfControls", .text = "20120906\r\n\t\x01\r\n", .number = 20120906},
    {.name = "InnerBlank", .text = "2012 0906", .number = std::nullopt},
    {.name = "TrailingLetter", .text = "20120906a", .number = std::nullopt},
    {.name = "Utf8ByteOrderMark",
     .text = "\xEF\xBB\xBF"
             "20120906\r\n",
     .number = std::nullopt},
    {.name = "Empty", .text = "", .number = std::nullopt},
    {.name = "OnlyBlankLines", .text = "\r\n \r\n", .number = std::nullopt},
    {.name = "SignAlone", .text = "+", .number = std::nullopt},
    {.name = "MinusAlone", .text = "-", .number = std::nullopt},
    {.name = "DoubleSign", .text = "+-5", .number = std::nullopt},
    {.name = "PrefixAlone", .text = "$", .number = std::nullopt},
    {.name = "ZeroXAlone", .text = "0x", .number = std::nullopt},
    {.name = "SignAfterPrefix", .text = "$-5", .number = std::nullopt},
    {.name = "BlankAfterPrefix", .text = "$ 5", .number = std::nullopt},
    {.name = "DoublePrefix", .text = "$0x5", .number = std::nullopt},
    {.name = "DecimalPoint", .text = "20120906.0", .number = std::nullopt},
    {.name = "HtmlPage",
     .text = "<html>\r\n<body>Not Found</body>\r\n</html>\r\n",
     .number = std::nullopt},
    {.name = "TwoHundredFiftyFiveCharacters",
     .text = std::string(247, '0') + "20120906",
     .number = 20120906},
    {.name = "TwoHundredFiftySixCharacters",
     .text = std::string(248, '0') + "20120906",
     .number = std::nullopt},
};

// Found by gtest through the argument's type, so it must stay in the namespace of VersionCase.
// Without it a failure would show the row as raw bytes.
void PrintTo(const VersionCase &c, std::ostream *out) { *out << c.name; }

class VersionTable : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionTable, ReadsAndComparesWithTheBuildNumber)
{
    const VersionCase &c = GetParam();
    // Comparing optionals keeps a refusal apart from a zero: "0" must give 0, and "" must give no
    // value.
    EXPECT_EQ(ReadInteger(trimControls(c.text)), c.number);
    // Passes the raw text, so isNewerBuild has to cope with the padding itself. The && guards the
    // dereference, and text without a number must never count as newer.
    EXPECT_EQ(isNewerBuild(c.text, BuildNumber), c.number && *c.number > BuildNumber);
}

INSTANTIATE_TEST_SUITE_P(VersionTexts, VersionTable, testing::ValuesIn(versionCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(VersionReading, NewerIsASignedGreaterThan)
{
    EXPECT_TRUE(isNewerBuild(std::to_string(BuildNumber + 1), BuildNumber));
    EXPECT_FALSE(isNewerBuild(std::to_string(BuildNumber), BuildNumber));
    // Reads as -1. Compared as unsigned it would be 4294967295 and pass for a newer build.
    EXPECT_FALSE(isNewerBuild("$FFFFFFFF", BuildNumber));
    EXPECT_TRUE(isNewerBuild("0", -1));
    EXPECT_TRUE(isNewerBuild("$7FFFFFFF", INT32_MAX - 1));
    // Both sides are INT32_MIN, and an equal build is not newer.
    EXPECT_FALSE(isNewerBuild("$80000000", INT32_MIN));
}

TEST(VersionReading, TrimKeepsInnerTextAndBytesFrom127)
{
    EXPECT_EQ(trimControls(bytes(" \0\r\n a b \t\x01")), "a b");
    // The literal is split because a hex escape takes every hex digit after it, so \x7F5 would be
    // one escape. Where char is signed, 0x80 is negative, and a plain signed comparison with the
    // blank would trim it.
    EXPECT_EQ(trimControls("\x7F"
                           "5\x80"),
              "\x7F"
              "5\x80");
    // The boundary: 0x20 is trimmed, 0x21 is kept.
    EXPECT_EQ(trimControls("\x20\x21\x20"), "\x21");
    EXPECT_EQ(trimControls(" \r\n\t"), "");
}

} // namespace
