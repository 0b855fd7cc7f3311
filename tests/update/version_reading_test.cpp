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

struct VersionCase {
    const char *name;
    std::string text;                   // the version text as downloaded
    std::optional<std::int32_t> number; // what the trimmed text reads as
};

template <std::size_t N> std::string bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

const VersionCase versionCases[] = {
    {"NextBuild", "20120906\r\n", 20120906},
    {"SameBuild", "20120905\r\n", 20120905},
    {"OlderBuild", "20120904", 20120904},
    {"Negative", "-20120906", -20120906},
    {"PaddedWithBlankLines", "\r\n\r\n20120906\r\n", 20120906},
    {"PaddedWithTabsAndBlanks", "\t  20120906 \t\r\n", 20120906},
    {"AllControlCodesTrimmed", bytes("\0\x01\x1F 20120906\x7F"), std::nullopt},
    {"NulAndControlsAroundAreTrimmed", bytes("\0\x01\x1F 20120906 \x1F\0"), 20120906},
    {"PlusSign", "+20120906", 20120906},
    {"LeadingZeros", "00020120906", 20120906},
    {"PlusAndLeadingZeros", "+0020120906", 20120906},
    {"DollarHex", "$0133054A", 20120906},
    {"ZeroXHex", "0x0133054A", 20120906},
    {"ZeroUpperXLowerCaseDigits", "0X0133054a", 20120906},
    {"XHex", "x0133054A", 20120906},
    {"UpperXHex", "X0133054A", 20120906},
    {"DollarAllOnesIsMinusOne", "$FFFFFFFF", -1},
    {"DollarTopBitIsMostNegative", "$80000000", INT32_MIN},
    {"HexOverThirtyTwoBits", "$100000000", std::nullopt},
    {"HexLeadingZerosBeyondEightDigits", "$000000000133054A", 20120906},
    {"NegativeHex", "-$1", -1},
    {"NegativeHexAllOnes", "-$FFFFFFFF", 1},
    {"Binary", "%1001100110000010101001010", 20120906},
    {"BinaryBadDigit", "%102", std::nullopt},
    {"Octal", "&114602512", 20120906},
    {"OctalBadDigit", "&8", std::nullopt},
    {"Int32Max", "2147483647", INT32_MAX},
    {"OnePastInt32Max", "2147483648", std::nullopt},
    {"Int32Min", "-2147483648", INT32_MIN},
    {"OnePastInt32Min", "-2147483649", std::nullopt},
    {"HugeDecimal", "99999999999999999999999", std::nullopt},
    {"Zero", "0", 0},
    {"SecondLineWithText", "20120906\r\nsee the web site\r\n", std::nullopt},
    {"SecondLineOfBlanks", "20120906\r\n   \r\n", 20120906},
    {"SecondLineOfControls", "20120906\r\n\t\x01\r\n", 20120906},
    {"InnerBlank", "2012 0906", std::nullopt},
    {"TrailingLetter", "20120906a", std::nullopt},
    {"Utf8ByteOrderMark",
     "\xEF\xBB\xBF"
     "20120906\r\n",
     std::nullopt},
    {"Empty", "", std::nullopt},
    {"OnlyBlankLines", "\r\n \r\n", std::nullopt},
    {"SignAlone", "+", std::nullopt},
    {"MinusAlone", "-", std::nullopt},
    {"DoubleSign", "+-5", std::nullopt},
    {"PrefixAlone", "$", std::nullopt},
    {"ZeroXAlone", "0x", std::nullopt},
    {"SignAfterPrefix", "$-5", std::nullopt},
    {"BlankAfterPrefix", "$ 5", std::nullopt},
    {"DoublePrefix", "$0x5", std::nullopt},
    {"DecimalPoint", "20120906.0", std::nullopt},
    {"HtmlPage", "<html>\r\n<body>Not Found</body>\r\n</html>\r\n", std::nullopt},
    {"TwoHundredFiftyFiveCharacters", std::string(247, '0') + "20120906", 20120906},
    {"TwoHundredFiftySixCharacters", std::string(248, '0') + "20120906", std::nullopt},
};

void PrintTo(const VersionCase &c, std::ostream *out) { *out << c.name; }

class VersionTable : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionTable, ReadsAndComparesWithTheBuildNumber)
{
    const VersionCase &c = GetParam();
    EXPECT_EQ(ReadInteger(trimControls(c.text)), c.number);
    EXPECT_EQ(isNewerBuild(c.text, BuildNumber), c.number && *c.number > BuildNumber);
}

INSTANTIATE_TEST_SUITE_P(VersionTexts, VersionTable, testing::ValuesIn(versionCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(VersionReading, NewerIsASignedGreaterThan)
{
    EXPECT_TRUE(isNewerBuild(std::to_string(BuildNumber + 1), BuildNumber));
    EXPECT_FALSE(isNewerBuild(std::to_string(BuildNumber), BuildNumber));
    EXPECT_FALSE(isNewerBuild("$FFFFFFFF", BuildNumber));
    EXPECT_TRUE(isNewerBuild("0", -1));
    EXPECT_TRUE(isNewerBuild("$7FFFFFFF", INT32_MAX - 1));
    EXPECT_FALSE(isNewerBuild("$80000000", INT32_MIN));
}

TEST(VersionReading, TrimKeepsInnerTextAndBytesFrom127)
{
    EXPECT_EQ(trimControls(bytes(" \0\r\n a b \t\x01")), "a b");
    EXPECT_EQ(trimControls("\x7F"
                           "5\x80"),
              "\x7F"
              "5\x80");
    EXPECT_EQ(trimControls("\x20\x21\x20"), "\x21");
    EXPECT_EQ(trimControls(" \r\n\t"), "");
}

} // namespace
