// SPDX-License-Identifier: MIT
#include "update/version_reading.h"

namespace vastrel {

std::string_view trimControls(std::string_view text)
{
    auto isControl = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isControl(text.back()))
        text.remove_suffix(1);
    return text;
}

namespace {

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

} // namespace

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
    if (text.empty())
        return std::nullopt;

    // Decimal keeps to the signed range; the other bases take all 32 bits as two's complement.
    const std::uint64_t limit = base == 10 ? (negative ? 2147483648u : 2147483647u) : 0xFFFFFFFFu;
    std::uint64_t magnitude = 0;
    for (char c : text) {
        int digit = digitValue(c);
        if (digit >= static_cast<int>(base))
            return std::nullopt;
        magnitude = magnitude * base + static_cast<unsigned>(digit);
        if (magnitude > limit)
            return std::nullopt;
    }
    auto bits = static_cast<std::uint32_t>(magnitude);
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
