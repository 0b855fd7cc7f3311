// SPDX-License-Identifier: MIT
// The version reading against a second, plainer reading built on std::from_chars.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "update/version_reading.h"

namespace {

// Aborts when the integer reader and the reference here differ on the same trimmed bytes, in the
// value or in whether there is one. The reference takes an optional sign, then an optional base
// prefix, then digits up to the end. The entry point also checks the trimming and the build
// comparison that rest on this reading.
std::optional<std::int32_t> reference(std::string_view text)
{
    if (text.empty() || text.size() > 255)
        return std::nullopt;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    for (auto [prefix, prefixBase] : {std::pair<std::string_view, int>{"0x", 16},
                                      {"0X", 16},
                                      {"$", 16},
                                      {"x", 16},
                                      {"X", 16},
                                      {"%", 2},
                                      {"&", 8}}) {
        if (text.starts_with(prefix)) {
            base = prefixBase;
            text.remove_prefix(prefix.size());
            // One prefix at most: without the break "0x$1F" would lose both and read as 31.
            break;
        }
    }
    if (text.empty())
        return std::nullopt;
    // Being unsigned, it makes from_chars refuse a minus, so a second sign as in "--5" fails.
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    if (base == 10) {
        // Decimal keeps to the signed range, whose negative side reaches one further.
        if (value > (negative ? 2147483648u : 2147483647u))
            return std::nullopt;
        return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value)
                                                  : static_cast<std::int64_t>(value));
    }
    if (value > 0xFFFFFFFFu)
        return std::nullopt;
    auto bits = static_cast<std::uint32_t>(value);
    // Other bases may fill all 32 bits and wrap: "$FFFFFFFF" gives -1, "-$FFFFFFFF" gives 1.
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char *>(data), size);
    std::string_view trimmed = vastrel::trimControls(text);
    if (!trimmed.empty()
        && (static_cast<unsigned char>(trimmed.front()) <= 32
            || static_cast<unsigned char>(trimmed.back()) <= 32))
        std::abort();
    if (vastrel::ReadInteger(trimmed) != reference(trimmed))
        std::abort();
    auto number = vastrel::ReadInteger(trimmed);
    // The untrimmed text must give the same answer as the trimmed number, and unreadable text
    // counts as not newer.
    if (vastrel::isNewerBuild(text, 20120905) != (number && *number > 20120905))
        std::abort();
    return 0;
}
