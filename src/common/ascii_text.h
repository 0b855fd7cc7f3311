// SPDX-License-Identifier: MIT
#pragma once
// Byte-wise text helpers shared by the rename run and the update check. Only ASCII letters and
// digits count, whatever the locale: file names and protocol words are compared exactly so.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace vastrel {

constexpr char toLowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
}
constexpr char toUpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
}

constexpr bool isAsciiLetter(char c) { return static_cast<unsigned char>((c | 0x20) - 'a') < 26; }

// Eight bytes at once, every byte apart, so that a run's many names cost a few steps each. The
// low seven bits of a byte plus 0x80 - 'A' reach the top bit from 'A' on, plus 0x80 - 'Z' - 1
// from past 'Z' on, without a carry into the next byte; a byte with its own top bit set is no
// ASCII letter. Every ASCII capital gets its 0x20 bit, nothing else changes.
constexpr std::uint64_t lowerAsciiWord(std::uint64_t word)
{
    constexpr std::uint64_t Ones = 0x0101010101010101ULL;
    const std::uint64_t low = word & (0x7f * Ones);
    const std::uint64_t capitals =
        (low + (0x80 - 'A') * Ones) & ~(low + (0x80 - 'Z' - 1) * Ones) & ~word & (0x80 * Ones);
    return word | (capitals >> 2);
}
// The same the other way: every small ASCII letter loses its 0x20 bit.
constexpr std::uint64_t upperAsciiWord(std::uint64_t word)
{
    constexpr std::uint64_t Ones = 0x0101010101010101ULL;
    const std::uint64_t low = word & (0x7f * Ones);
    const std::uint64_t smalls =
        (low + (0x80 - 'a') * Ones) & ~(low + (0x80 - 'z' - 1) * Ones) & ~word & (0x80 * Ones);
    return word & ~(smalls >> 2);
}

// The bytes from `at` on, at most eight, as one word; the missing ones are zero. The words are
// only ever mapped byte by byte or compared, so the order of the bytes in them does not matter.
inline std::uint64_t asciiWordAt(const char *bytes, std::size_t size, std::size_t at)
{
    std::uint64_t word = 0;
    if (size - at >= sizeof word) {
        std::memcpy(&word, bytes + at, sizeof word);
        return word;
    }
    for (std::size_t i = 0; at + i < size; ++i)
        word |= std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    return word;
}

template <std::uint64_t (*Map)(std::uint64_t)> void mapAsciiWords(std::string &text)
{
    const std::size_t size = text.size();
    std::size_t at = 0;
    for (; size - at >= sizeof(std::uint64_t); at += sizeof(std::uint64_t)) {
        const std::uint64_t word = Map(asciiWordAt(text.data(), size, at));
        std::memcpy(text.data() + at, &word, sizeof word);
    }
    const std::uint64_t rest = Map(asciiWordAt(text.data(), size, at));
    for (std::size_t i = 0; at + i < size; ++i)
        text[at + i] = static_cast<char>(rest >> (8 * i));
}

constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    if (std::is_constant_evaluated()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (toLowerAscii(a[i]) != toLowerAscii(b[i]))
                return false;
        return true;
    }
    for (std::size_t at = 0; at < a.size(); at += sizeof(std::uint64_t)) {
        if (lowerAsciiWord(asciiWordAt(a.data(), a.size(), at))
            != lowerAsciiWord(asciiWordAt(b.data(), b.size(), at)))
            return false;
    }
    return true;
}

// In place: every ASCII letter in lower (or upper) case, every other byte as it was.
inline void lowerAsciiInPlace(std::string &text) { mapAsciiWords<lowerAsciiWord>(text); }
inline void upperAsciiInPlace(std::string &text) { mapAsciiWords<upperAsciiWord>(text); }

constexpr bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size()
           && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

inline std::string toLowerAscii(std::string_view text)
{
    std::string result(text);
    lowerAsciiInPlace(result);
    return result;
}

inline std::string toUpperAscii(std::string_view text)
{
    std::string result(text);
    upperAsciiInPlace(result);
    return result;
}

// The text with every ASCII letter in the other case.
inline std::string flippedCase(std::string_view text)
{
    std::string result(text);
    for (char &c : result) {
        const char lower = toLowerAscii(c);
        c = lower != c ? lower : toUpperAscii(c);
    }
    return result;
}

// The text without the characters for which drop(c) is true at either end.
template <class Drop> constexpr std::string_view trimmedWhere(std::string_view text, Drop drop)
{
    while (!text.empty() && drop(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && drop(text.back()))
        text.remove_suffix(1);
    return text;
}

// The text without the given characters at either end.
constexpr std::string_view trimmed(std::string_view text, std::string_view characters)
{
    return trimmedWhere(
        text, [characters](char c) { return characters.find(c) != std::string_view::npos; });
}

// The text without characters of codes 0 to 32 (the controls and the space) at either end.
constexpr std::string_view trimControls(std::string_view text)
{
    return trimmedWhere(text, [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

// The text without the given characters at its end.
inline std::string_view trimmedEnd(std::string_view text, std::string_view characters = " \t\r\n")
{
    const std::size_t last = text.find_last_not_of(characters);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// The value of a digit in any base up to 36: 0-9, then a-z in either letter case; nullopt for
// any other character.
constexpr std::optional<unsigned> digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    const char l = toLowerAscii(c);
    if (l >= 'a' && l <= 'z')
        return static_cast<unsigned>(l - 'a' + 10);
    return std::nullopt;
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
        const auto digit = digitValue(c);
        if (!digit || *digit >= base)
            return std::nullopt;
        if (value <= cap)
            value = value * base + *digit;
    }
    return value > cap ? cap + 1 : value;
}

} // namespace vastrel
