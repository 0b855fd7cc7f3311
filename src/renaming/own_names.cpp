// SPDX-License-Identifier: MIT
#include "renaming/own_names.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "common/ascii_text.h"

namespace vastrel {

namespace {

// The longest name, in bytes, that every volume this runs on takes; a UTF-16 volume's limit
// of 255 units is never less than 255 bytes of UTF-8.
constexpr std::size_t MaxNameBytes = 255;

// A text no other program can foresee, so that none can have made a probe's name beforehand.
std::string freshToken()
{
    std::random_device source;
    std::string token;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
        token += part;
    }
    return token;
}

// Every name of the program's own kind holds this, in some case.
constexpr std::string_view OwnMark = ".vastrel-";
// A probe's name begins with this mark; its mixed case shows whether a listing keeps spellings.
constexpr std::string_view ProbeMark = ".vastrel-Probe-";

// 0-9, a-z or A-Z: every character that digitValue reads.
bool isAsciiAlnum(char c) { return digitValue(c).has_value(); }

// Whether `text` is one or more ASCII letters or digits, a '-', then one or more again.
bool isTagAndToken(std::string_view text)
{
    const std::size_t dash = text.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == text.size())
        return false;
    return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(dash), isAsciiAlnum)
           && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(dash) + 1, text.end(),
                          isAsciiAlnum);
}

} // namespace

bool isOwnName(std::string_view name)
{
    // Most names hold no '-': the quick answer for them.
    if (name.find('-') == std::string_view::npos)
        return false;
    // A probe: the mark, then the process tag and a token.
    if (startsWithIgnoringAsciiCase(name, ProbeMark))
        return name.size() > ProbeMark.size();
    // A temporary: any name, the mark, then the process tag and a token (a counter once). Only
    // the last mark can be followed by nothing but letters, digits and one '-'.
    for (std::size_t at = name.size() + 1 > OwnMark.size() ? name.size() + 1 - OwnMark.size() : 0;
         at-- > 0;) {
        if (equalsIgnoringAsciiCase(name.substr(at, OwnMark.size()), OwnMark))
            return isTagAndToken(name.substr(at + OwnMark.size()));
    }
    return false;
}

namespace moving {

std::string probeName(const std::string &tag)
{
    return std::string(ProbeMark) + tag + "-" + freshToken();
}

std::string temporaryName(const std::string &stored, const std::string &tag)
{
    const std::string suffix = std::string(OwnMark) + tag + "-" + freshToken().substr(0, 16);
    std::size_t keep = stored.size();
    if (keep + suffix.size() > MaxNameBytes) {
        keep = MaxNameBytes > suffix.size() ? MaxNameBytes - suffix.size() : 0;
        // Cut at a character boundary, so the kept part is still valid UTF-8.
        while (keep > 0 && (static_cast<unsigned char>(stored[keep]) & 0xC0) == 0x80)
            --keep;
    }
    return stored.substr(0, keep) + suffix;
}

} // namespace moving
} // namespace vastrel
