// SPDX-License-Identifier: MIT
#include "update/version_reading.h"

namespace vastrel {

// Reads a signed 32-bit integer in one pass: sign, then base prefix, then digits up to the end of
// the text. A single unfit character makes the whole text no number, and isNewerBuild then answers
// false, so damaged version text never announces an update.
std::optional<std::int32_t> ReadInteger(std::string_view text)
{
    if (text.empty() || text.size() > 255)
        return std::nullopt;

    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }

    unsigned base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    } else if (!text.empty()) {
        switch (text.front()) {
        case '$':
        case 'x':
        case 'X':
            base = 16;
            break;
        case '%':
            base = 2;
            break;
        case '&':
            base = 8;
            break;
        default:
            break;
        }
        if (base != 10)
            text.remove_prefix(1);
    }
    // Catches a sign or prefix with no digits after it, such as "-" or "0x".
    if (text.empty())
        return std::nullopt;

    // Decimal keeps to the signed range; the other bases take all 32 bits as two's complement.
    const std::uint64_t limit = base == 10 ? (negative ? 2147483648u : 2147483647u) : 0xFFFFFFFFu;
    std::uint64_t magnitude = 0;
    for (char c : text) {
        const auto digit = digitValue(c);
        if (!digit || *digit >= base)
            return std::nullopt;
        // Checking the limit after each digit keeps the 64-bit product far from overflowing,
        // however many digits follow.
        magnitude = magnitude * base + *digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    auto bits = static_cast<std::uint32_t>(magnitude);
    // Negating as unsigned is defined even for -2147483648. "$FFFFFFFF" reads as -1, and
    // "-$FFFFFFFF" as 1.
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

bool isNewerBuild(std::string_view versionText, std::int32_t buildNumber)
{
    auto published = ReadInteger(trimControls(versionText));
    return published && *published > buildNumber;
}

} // namespace vastrel
