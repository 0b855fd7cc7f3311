// SPDX-License-Identifier: MIT
#pragma once
// How the in-memory volumes that fold case compare names.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/ascii_text.h"

namespace vastrel::testing {

// A name as a volume that folds case compares it: ASCII letters, and the two-byte Latin-1
// capitals (É as é, as NTFS does), which is all the tests spell.
inline std::string folded(std::string_view name)
{
    std::string result = toLowerAscii(name);
    for (std::size_t i = 0; i + 1 < result.size(); ++i) {
        if (static_cast<unsigned char>(result[i]) != 0xC3)
            continue;
        const auto next = static_cast<unsigned char>(result[i + 1]);
        if (next >= 0x80 && next <= 0x9E && next != 0x97) // not ×
            result[i + 1] = static_cast<char>(next + 0x20);
        ++i;
    }
    return result;
}

} // namespace vastrel::testing
