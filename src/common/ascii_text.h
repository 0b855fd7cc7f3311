// SPDX-License-Identifier: MIT
#pragma once
// Byte-wise text helpers shared by the rename run and the update check. Only ASCII letters and
// digits count, whatever the locale: file names and protocol words are compared exactly so.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vastrel {

constexpr char toLowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
}
constexpr char toUpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
}

constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (toLowerAscii(a[i]) != toLowerAscii(b[i]))
            return false;
    return true;
}

constexpr bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size()
           && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

inline std::string toLowerAscii(std::string_view text)
{
    std::string result(text);
    for (char &c : result)
        c = toLowerAscii(c);
    return result;
}

inline std::string toUpperAscii(std::string_view text)
{
    std::string result(text);
    for (char &c : result)
        c = toUpperAscii(c);
    return result;
}

// The text without the given characters at either end.
inline std::string_view trimmed(std::string_view text, std::string_view characters)
{
    const std::size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

// The text without the given characters at its end.
inline std::string_view trimmedEnd(std::string_view text, std::string_view characters = " \t\r\n")
{
    const std::size_t last = text.find_last_not_of(characters);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// The value of a run of digits in base 10 or 16 (either letter case); nullopt for an empty text
// or any other character. A value above the cap reads as cap + 1, so a huge number cannot wrap.
constexpr std::optional<std::size_t> readDigits(std::string_view text, unsigned base,
                                                std::size_t cap)
{
    if (text.empty())
        return std::nullopt;
    std::size_t value = 0;
    for (char c : text) {
        const char l = toLowerAscii(c);
        unsigned digit;
        if (l >= '0' && l <= '9')
            digit = static_cast<unsigned>(l - '0');
        else if (base == 16 && l >= 'a' && l <= 'f')
            digit = static_cast<unsigned>(l - 'a' + 10);
        else
            return std::nullopt;
        if (value <= cap)
            value = value * base + digit;
    }
    return value > cap ? cap + 1 : value;
}

} // namespace vastrel
